// Device-independent bitmaps (header layouts, formats, rows, drawing, DIB
// sections), font lookup, and the window and picture placement helpers.
#include <utility/Dib.h>
#include <utility/Fonts.h>
#include <utility/WindowHelpers.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A header block: the header, then masks or colours, then the pixel bytes.
std::vector<BYTE> Block(const void* header, std::size_t headerSize, const std::vector<DWORD>& after = {},
                        std::size_t pixelBytes = 0)
{
    // The vector starts out zeroed, so colours and pixels that a test doesn't set read as 0. A
    // 40-byte header with 3 masks and 16 pixel bytes gives 40 + 12 + 16 = 68 bytes.
    std::vector<BYTE> block(headerSize + after.size() * 4 + pixelBytes);
    std::memcpy(block.data(), header, headerSize);
    // An empty vector may return a null data pointer, which memcpy must not be given even for a
    // length of 0.
    if (!after.empty())
        std::memcpy(block.data() + headerSize, after.data(), after.size() * 4);
    return block;
}

// The image size field stays 0, so Attach has to work out the size from width, height and depth. A
// negative height marks rows stored top-down, and a colour count of 0 stands for the full table at
// 8 bits or fewer.
BITMAPINFOHEADER InfoHeader(LONG width, LONG height, WORD bitCount, DWORD compression = BI_RGB, DWORD colorsUsed = 0)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = compression;
    h.biClrUsed = colorsUsed;
    return h;
}

TEST(Dib, AttachClassifiesThePixelFormat)
{
    struct Case {
        WORD bitCount;
        DWORD compression;
        std::vector<DWORD> masks;
        int format; // -1: refused
    };
    // Bit count and compression alone don't settle the bit-field rows; the masks do. At 16 bits,
    // 0xF800, 0x07E0, 0x001F is 5-6-5 and gets its own format, 0x7C00, 0x03E0, 0x001F is treated
    // like plain 16-bit, and the 4-4-4 masks end up in the general one. At 32 bits the swapped red
    // and blue masks do the same.
    const Case cases[] = {
        {0, BI_JPEG, {}, QvDIB::Jpeg},
        {0, BI_PNG, {}, QvDIB::Png},
        {0, BI_RGB, {}, -1},
        {1, BI_RGB, {}, QvDIB::Mono},
        {2, BI_RGB, {}, QvDIB::Bits2},
        {4, BI_RLE4, {}, QvDIB::Rle4},
        {4, BI_RGB, {}, QvDIB::Bits4},
        {8, BI_RLE8, {}, QvDIB::Rle8},
        {8, BI_RGB, {}, QvDIB::Bits8},
        {16, BI_RGB, {}, QvDIB::Rgb555},
        {16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, QvDIB::Rgb555},
        {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, QvDIB::Rgb565},
        {16, BI_BITFIELDS, {0x0F00, 0x00F0, 0x000F}, QvDIB::BitFields16},
        {24, BI_RGB, {}, QvDIB::Rgb24},
        {32, BI_RGB, {}, QvDIB::Rgb32},
        {32, BI_BITFIELDS, {0xFF0000, 0x00FF00, 0x0000FF}, QvDIB::Rgb32},
        {32, BI_BITFIELDS, {0x0000FF, 0x00FF00, 0xFF0000}, QvDIB::BitFields32},
        {12, BI_RGB, {}, -1},
        {48, BI_RGB, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits, compression " << c.compression);
        BITMAPINFOHEADER h = InfoHeader(4, 2, c.bitCount, c.compression);
        // With 0 bits per pixel no size can be computed from the width, so the header has to state
        // the byte count; 16 lies well inside the 64 bytes appended below. The BI_RGB row gets it
        // as well, which leaves its format as the reason for the refusal.
        if (c.bitCount == 0)
            h.biSizeImage = 16;
        std::vector<DWORD> after = c.masks;
        // The table must really be present, or the pixels would be sought past the block: 4 bits
        // append 16 zeroed entries, 8 bits append 256. A bit count of 0 is left out because the
        // shift would add one entry that such a picture doesn't have.
        if (c.bitCount && c.bitCount <= 8)
            after.resize(after.size() + (1u << c.bitCount));
        // 64 pixel bytes cover the largest row of the table: 4 pixels of 48 bits take 24 bytes,
        // twice that is 48. A refusal here therefore comes from the format and not from lack of
        // room.
        std::vector<BYTE> block = Block(&h, sizeof h, after, 64);
        QvDIB dib;
        // The -1 marker works because it is compared as a signed int before the cast to DWORD. A
        // refused Attach must also leave the object without a header.
        EXPECT_EQ(dib.Attach(block.data(), nullptr, 0, block.size()), c.format >= 0);
        if (c.format >= 0)
            EXPECT_EQ(dib.GetFormat(), static_cast<DWORD>(c.format));
        else
            EXPECT_EQ(dib.GetHeader(), nullptr);
    }
}

TEST(Dib, AttachLaysOutTheThreeHeaderSizes)
{
    // 40 bytes, 8 bits, no colour count: 256 colours follow, then the bits.
    BITMAPINFOHEADER info = InfoHeader(3, 2, 8);
    // A row of 3 one-byte pixels is padded to 4 bytes, so two rows need the 8 bytes passed last.
    std::vector<BYTE> block8 = Block(&info, sizeof info, std::vector<DWORD>(256), 8);
    QvDIB dib8;
    ASSERT_TRUE(dib8.Attach(block8.data(), nullptr, 0, block8.size()));
    EXPECT_EQ(dib8.GetColorsUsed(), 256u);
    EXPECT_EQ(dib8.GetColorsImportant(), 256u);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(dib8.GetColorTable()), block8.data() + 40);
    // The table takes 256 * 4 = 1024 bytes, which puts the first pixel at offset 1064.
    EXPECT_EQ(dib8.GetBits(), block8.data() + 40 + 1024);
    EXPECT_EQ(dib8.GetStride(), 4);
    EXPECT_EQ(dib8.GetImageSize(), 8u);

    // 40 bytes with bit fields: the masks, then the bits.
    BITMAPINFOHEADER fields = InfoHeader(3, 2, 16, BI_BITFIELDS);
    // Three masks of 4 bytes move the pixels to offset 52. A row of 3 two-byte pixels is 6 bytes,
    // padded to 8, so two rows fill the 16 bytes.
    std::vector<BYTE> block16 = Block(&fields, sizeof fields, {0xF800, 0x07E0, 0x001F}, 16);
    QvDIB dib16;
    ASSERT_TRUE(dib16.Attach(block16.data(), nullptr, 0, block16.size()));
    EXPECT_EQ(reinterpret_cast<const BYTE*>(dib16.GetMasks()), block16.data() + 40);
    EXPECT_EQ(dib16.GetBits(), block16.data() + 52);
    EXPECT_EQ(dib16.GetStride(), 8);

    // 108 bytes with bit fields: the masks are inside the header.
    BITMAPV4HEADER v4{};
    v4.bV4Size = sizeof v4;
    v4.bV4Width = 2;
    v4.bV4Height = 2;
    v4.bV4Planes = 1;
    v4.bV4BitCount = 32;
    v4.bV4V4Compression = BI_BITFIELDS;
    v4.bV4RedMask = 0xFF0000;
    v4.bV4GreenMask = 0x00FF00;
    v4.bV4BlueMask = 0x0000FF;
    // Nothing is placed between header and pixels here. Code that skipped 12 bytes for masks, as
    // it must for the 40-byte header, would miss the pixels that start at 108.
    std::vector<BYTE> blockV4 = Block(&v4, sizeof v4, {}, 16);
    QvDIB dibV4;
    ASSERT_TRUE(dibV4.Attach(blockV4.data(), nullptr, 0, blockV4.size()));
    EXPECT_EQ(dibV4.GetFormat(), static_cast<DWORD>(QvDIB::Rgb32));
    EXPECT_EQ(dibV4.GetBits(), blockV4.data() + 108);

    // 12 bytes, 4 bits: sixteen three-byte colours, then the bits.
    BITMAPCOREHEADER core{sizeof(BITMAPCOREHEADER), 5, 3, 1, 4};
    // 5 pixels of 4 bits are 20 bits, which round up to 3 bytes and then to a stride of 4; three
    // rows make the last 12. The pixels begin at 12 + 16 * 3 = 60.
    std::vector<BYTE> blockCore(12 + 48 + 12);
    std::memcpy(blockCore.data(), &core, sizeof core);
    QvDIB dibCore;
    ASSERT_TRUE(dibCore.Attach(blockCore.data(), nullptr, 0, blockCore.size()));
    EXPECT_EQ(reinterpret_cast<const BYTE*>(dibCore.GetCoreColorTable()), blockCore.data() + 12);
    // The three-byte entries can't be read as four-byte ones, so the ordinary accessor answers
    // null and callers have to use the core one.
    EXPECT_EQ(dibCore.GetColorTable(), nullptr);
    EXPECT_EQ(dibCore.GetBits(), blockCore.data() + 60);
    EXPECT_EQ(dibCore.GetWidth(), 5);
    EXPECT_EQ(dibCore.GetHeight(), 3);
    EXPECT_EQ(dibCore.GetStride(), 4);
    EXPECT_EQ(dibCore.GetFormat(), static_cast<DWORD>(QvDIB::Bits4));

    // Given bits replace the computed place; other header sizes are refused.
    std::vector<BYTE> own(8);
    QvDIB given;
    // The 8 bytes are exactly two rows of 4, as the header describes. The object only points at
    // them, so the buffer has to outlive its use.
    ASSERT_TRUE(given.Attach(block8.data(), own.data(), 0, block8.size()));
    EXPECT_EQ(given.GetBits(), own.data());
    BITMAPINFOHEADER odd = InfoHeader(1, 1, 24);
    odd.biSize = 64;
    // Even with a 64-byte header, the 104 bytes would have room for the one padded pixel, so it is
    // the header size itself that is refused.
    std::vector<BYTE> blockOdd = Block(&odd, sizeof odd, {}, 64);
    QvDIB refused;
    EXPECT_FALSE(refused.Attach(blockOdd.data(), nullptr, 0, blockOdd.size()));
}

TEST(Dib, RowsRunForwardForTopDownAndBackwardForBottomUp)
{
    // The sign of the height is the only difference between the two rounds, so stride, size and
    // reported height have to agree while the first row and the step differ.
    for (LONG height : {-3, 3}) {
        SCOPED_TRACE(height);
        BITMAPINFOHEADER h = InfoHeader(3, height, 24);
        std::vector<BYTE> block = Block(&h, sizeof h, {}, 36);
        QvDIB dib;
        ASSERT_TRUE(dib.Attach(block.data(), nullptr, 0, block.size()));
        EXPECT_EQ(dib.GetHeight(), 3) << "stored positive";
        EXPECT_EQ(dib.GetStride(), 12) << "9 bytes rounded up to 4";
        EXPECT_EQ(dib.GetImageSize(), 36u);
        EXPECT_EQ(dib.GetBitsPerPixel(), 24);
        BYTE* bits = block.data() + 40;
        if (height < 0) {
            EXPECT_EQ(dib.GetFirstRow(), bits);
            EXPECT_EQ(dib.GetRowStep(), 12);
        } else {
            // Bottom-up rows store the picture's top row last, 2 * 12 = 24 bytes in. Adding the
            // step of -12 twice from there reaches the start of the bits, so a caller can walk
            // from top to bottom without knowing the storage order.
            EXPECT_EQ(dib.GetFirstRow(), bits + 24);
            EXPECT_EQ(dib.GetRowStep(), -12);
        }
    }
}

TEST(Dib, AttachRefusesBlocksTooSmallForWhatTheyDescribe)
{
    BITMAPINFOHEADER h = InfoHeader(100, 100, 24);
    // The header asks for 100 rows of 300 bytes, 30000 in all, while only 100 bytes follow it.
    std::vector<BYTE> block = Block(&h, sizeof h, {}, 100);
    QvDIB dib;
    EXPECT_FALSE(dib.Attach(block.data(), nullptr, 0, block.size())) << "pixels past the block";
    // The smallest header accepted in these tests has 12 bytes, so with 8 not even the fields may
    // be trusted.
    EXPECT_FALSE(dib.Attach(block.data(), nullptr, 0, 8)) << "shorter than any header";
    EXPECT_FALSE(dib.Attach(nullptr, nullptr, 0));
    BITMAPINFOHEADER many = InfoHeader(1, 1, 8, BI_RGB, 300);
    // All 300 colours and the padded pixel are really there, so the refusal rests on the count
    // exceeding the 256 values of a byte.
    std::vector<BYTE> manyBlock = Block(&many, sizeof many, std::vector<DWORD>(300), 4);
    EXPECT_FALSE(dib.Attach(manyBlock.data(), nullptr, 0, manyBlock.size())) << "more colours than 8 bits hold";
    BITMAPINFOHEADER huge = InfoHeader(0x7FFFFFFF, 0x7FFFFFFF, 32);
    // One row of 0x7FFFFFFF four-byte pixels is already close to 8 GB, so size arithmetic in 32
    // bits would wrap round to a small number. Bits are passed in and no block size is, which
    // leaves the dimensions as what is wrong.
    EXPECT_FALSE(dib.Attach(&huge, reinterpret_cast<void*>(&huge), 0)) << "pixel size beyond 32 bits";
    EXPECT_EQ(dib.Draw(nullptr, RECT{}, RECT{}), -1) << "no header after a refusal";
}

TEST(Dib, ColorTableEntries)
{
    struct Case {
        WORD bitCount;
        DWORD compression;
        DWORD colorsUsed;
        DWORD entries;
    };
    // Bit fields count as three entries ahead of the colours: 32 bits with 2 colours give 3 + 2 =
    // 5. Without a colour count, 8 bits or fewer mean the full table, such as 2 to the power of 4
    // = 16, and 24 bits mean none. A stated count is taken as it is, so 20 stays 20.
    const Case cases[] = {{1, BI_RGB, 0, 2},  {4, BI_RGB, 0, 16},   {8, BI_RGB, 0, 256},      {8, BI_RGB, 20, 20},
                          {24, BI_RGB, 0, 0}, {24, BI_RGB, 16, 16}, {16, BI_BITFIELDS, 0, 3}, {32, BI_BITFIELDS, 2, 5}};
    for (const Case& c : cases) {
        const BITMAPINFOHEADER h = InfoHeader(1, 1, c.bitCount, c.compression, c.colorsUsed);
        EXPECT_EQ(QvDIB::GetColorTableEntries(&h), c.entries) << c.bitCount << " bits, " << c.colorsUsed;
    }
}

// A 2 x 2 picture: red, green on the top row; blue, white below.
std::vector<BYTE> Picture32(bool topDown)
{
    // Each row is 2 * 4 = 8 bytes and needs no padding, so 16 bytes hold both. The pixels are
    // written as 0x00RRGGBB, which little-endian memory stores as blue, green, red, 0.
    BITMAPINFOHEADER h = InfoHeader(2, topDown ? -2 : 2, 32);
    std::vector<BYTE> block = Block(&h, sizeof h, {}, 16);
    const DWORD top[2] = {0x00FF0000, 0x0000FF00};
    const DWORD bottom[2] = {0x000000FF, 0x00FFFFFF};
    // Only the place of the rows changes with the storage order, never their content, so both
    // variants have to draw the same picture.
    std::memcpy(block.data() + 40 + (topDown ? 0 : 8), top, 8);
    std::memcpy(block.data() + 40 + (topDown ? 8 : 0), bottom, 8);
    return block;
}

TEST(Dib, DrawShowsThePictureUprightEitherWayTheRowsAreStored)
{
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        std::vector<BYTE> block = Picture32(topDown);
        QvDIB dib;
        ASSERT_TRUE(dib.Attach(block.data(), nullptr, 0, block.size()));
        QImage target(4, 4, QImage::Format_RGB32);
        target.fill(Qt::black);
        QPainter painter(&target);
        // The source is 2 x 2 and the target 4 x 4, so each source pixel covers a 2 x 2 square.
        // The result is the number of source rows, 2, and not the 4 rows painted.
        EXPECT_EQ(dib.Draw(&painter, RECT{0, 0, 4, 4}, RECT{0, 0, 2, 2}, COLORONCOLOR, SRCCOPY), 2);
        // Ending the painter completes the drawing on the image before its pixels are read back.
        painter.end();
        // The four corners lie in four different squares, so together they show up a vertical
        // flip, a horizontal flip and swapped colour channels.
        EXPECT_EQ(target.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(target.pixel(3, 0), qRgb(0, 255, 0));
        EXPECT_EQ(target.pixel(0, 3), qRgb(0, 0, 255));
        EXPECT_EQ(target.pixel(3, 3), qRgb(255, 255, 255));
    }
    // Bottom-up source rows count from the bottom: row 0 is the blue one.
    std::vector<BYTE> block = Picture32(false);
    QvDIB dib;
    ASSERT_TRUE(dib.Attach(block.data(), nullptr, 0, block.size()));
    QImage target(2, 1, QImage::Format_RGB32);
    QPainter painter(&target);
    EXPECT_EQ(dib.Draw(&painter, RECT{0, 0, 2, 1}, RECT{0, 0, 2, 1}), 1);
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 255));
}

TEST(Dib, PalettedPixelsDrawThroughTheirColourTable)
{
    // 4 bits, two pixels per byte, high nibble first.
    BITMAPINFOHEADER h = InfoHeader(2, -1, 4, BI_RGB, 2);
    std::vector<BYTE> block = Block(&h, sizeof h, {0x00112233, 0x00AABBCC}, 4);
    // The pixels start after the header and two colours, at 40 + 2 * 4 = 48. In 0x10 the high
    // nibble 1 gives the left pixel the second colour, AABBCC, and the low nibble 0 gives the
    // right one the first, 112233.
    block[48] = 0x10;
    QvDIB dib;
    ASSERT_TRUE(dib.Attach(block.data(), nullptr, 0, block.size()));
    QImage target(2, 1, QImage::Format_RGB32);
    QPainter painter(&target);
    EXPECT_EQ(dib.Draw(&painter, RECT{0, 0, 2, 1}, RECT{0, 0, 2, 1}), 1);
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), qRgb(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(target.pixel(1, 0), qRgb(0x11, 0x22, 0x33));
}

TEST(DibSection, PaintsIntoItsOwnBitsInPictureCoordinates)
{
    QvBitmapInfo256 info;
    InitBitmapInfo(&info, 4, 4, 24);
    EXPECT_EQ(info.bmiHeader.biSize, 40u);
    EXPECT_EQ(info.bmiHeader.biPlanes, 1);
    // The structure was declared without an initialiser, so the last colour being 0 shows that
    // InitBitmapInfo clears the table right to its end.
    EXPECT_EQ(info.bmiColors[255].rgbRed, 0);

    QvDIBSection section;
    ASSERT_TRUE(section.Create(nullptr, info.get(), DIB_RGB_COLORS, nullptr, 0));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(section.GetSize(&width, &height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    QPainter* dc = section.GetMemoryDC();
    ASSERT_NE(dc, nullptr) << "ready for drawing after Create";
    // Only the top row is painted. The remaining rows keep the zeros of a new bitmap, which the
    // checks on the first stored byte and on the last drawn row rely on.
    dc->fillRect(QRect(0, 0, 4, 1), QColor(10, 20, 30));

    // Bottom-up: the picture's top row is the last row of the bits, as B, G, R.
    const BYTE* lastRow = section.GetBits() + 3 * section.GetStride();
    EXPECT_EQ(lastRow[0], 30);
    EXPECT_EQ(lastRow[1], 20);
    EXPECT_EQ(lastRow[2], 10);
    EXPECT_EQ(section.GetBits()[0], 0);

    QImage target(4, 4, QImage::Format_RGB32);
    // The target starts white so that the black expected in row 3 can only have been copied from
    // the section.
    target.fill(Qt::white);
    QPainter painter(&target);
    EXPECT_EQ(section.Draw(&painter, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}), 4);
    painter.end();
    EXPECT_EQ(target.pixel(2, 0), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(2, 3), qRgb(0, 0, 0));

    EXPECT_EQ(section.RefreshColorTable(), 0) << "no colour table above 8 bits";
    // A section of more than 8 bits has no colours to offer, so a general palette of 256 entries
    // is returned in place of an empty pointer.
    auto palette = CreatePaletteFromDIBSection(nullptr, section);
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->version, 0x300);
    EXPECT_EQ(palette->entries.size(), 256u) << "the halftone palette";

    // Re-creating replaces the bitmap; refused requests change nothing.
    QvBitmapInfo256 small;
    // The negative height asks for a top-down section, which IsTopDown must report after the 4 x 4
    // bottom-up one has been replaced.
    InitBitmapInfo(&small, 2, -2, 32);
    ASSERT_TRUE(section.Create(nullptr, small.get()));
    ASSERT_TRUE(section.GetSize(&width, &height));
    EXPECT_EQ(width, 2);
    EXPECT_TRUE(section.IsTopDown());
    // Only direct RGB colours and memory of its own are accepted: palette indices are refused here
    // and a file mapping handle in the next call. Both refusals have to come before the old bitmap
    // is let go.
    EXPECT_FALSE(section.Create(nullptr, small.get(), DIB_PAL_COLORS));
    EXPECT_FALSE(section.Create(nullptr, small.get(), DIB_RGB_COLORS, reinterpret_cast<HANDLE>(1)));
    // The height pointer may be null when only the width is wanted. Success shows that the 2 x 2
    // bitmap outlived both refusals.
    EXPECT_TRUE(section.GetSize(&width, nullptr));
    EXPECT_EQ(width, 2);
    section.Release();
    EXPECT_FALSE(section.GetSize(&width, &height));
}

TEST(DibSection, PalettedSectionsKeepTheirColours)
{
    QvBitmapInfo256 info;
    InitBitmapInfo(&info, 8, 8, 8);
    // The count has to be set before Create reads the header; left at 0 it would mean all 256
    // colours.
    info.bmiHeader.biClrUsed = 3;
    // RGBQUAD lists blue, green, red, whereas a palette entry starts with red. The 1 therefore has
    // to come out as blue and the 3 as red, which a plain byte copy would get wrong.
    info.bmiColors[2] = RGBQUAD{1, 2, 3, 0};
    QvDIBSection section;
    ASSERT_TRUE(section.Create(nullptr, info.get()));
    EXPECT_EQ(section.RefreshColorTable(), 3);
    auto palette = CreatePaletteFromDIBSection(nullptr, section);
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->entries.size(), 3u);
    EXPECT_EQ(palette->entries[2].peRed, 3);
    EXPECT_EQ(palette->entries[2].peBlue, 1);
}

TEST(PicturePlacement, FitSizeNeverEnlargesAndKeepsTheAspect)
{
    struct Case {
        int boxW, boxH, srcW, srcH;
        LONG cx, cy;
    };
    // The smaller of the two ratios is applied to both sides: 640 x 480 in 320 x 320 is halved to
    // 320 x 240, and 1000 x 1000 in 640 x 360 is bound by the height. A source that already fits
    // keeps its size, and a zero width gives 0 x 0 instead of a division by zero.
    const Case cases[] = {
        {320, 320, 640, 480, 320, 240}, {320, 320, 100, 50, 100, 50},     {320, 320, 480, 640, 240, 320},
        {100, 100, 300, 300, 100, 100}, {640, 360, 1000, 1000, 360, 360}, {10, 10, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the function really writes both members, even when the answer
        // is 0.
        SIZE size{-1, -1};
        FitSizeWithin(size, c.boxW, c.boxH, c.srcW, c.srcH);
        EXPECT_EQ(size.cx, c.cx) << c.srcW << "x" << c.srcH << " in " << c.boxW << "x" << c.boxH;
        EXPECT_EQ(size.cy, c.cy) << c.srcW << "x" << c.srcH << " in " << c.boxW << "x" << c.boxH;
    }
}

TEST(PicturePlacement, FitAndCentreRect)
{
    struct Case {
        RECT box;
        int srcW, srcH;
        bool fit;
        RECT expected;
    };
    // Half of the spare room goes before the picture, rounded down: 51 wide in a box from 10 to
    // 110 leaves 49, so left is 10 + 24 = 34 and right 85. For 200 in a box of 100 the spare room
    // is negative, and left stays at 0 instead of becoming -50.
    const Case cases[] = {
        {{0, 0, 320, 320}, 320, 240, false, {0, 40, 320, 280}},
        {{0, 0, 320, 320}, 640, 480, true, {0, 40, 320, 280}},
        {{10, 20, 110, 120}, 51, 20, false, {34, 60, 85, 80}},
        // Larger than the box without fitting: from the box's left and top.
        {{0, 0, 100, 100}, 200, 50, false, {0, 25, 200, 75}},
    };
    for (const Case& c : cases) {
        RECT r{};
        FitAndCentreRect(r, c.box.left, c.box.top, c.box.right, c.box.bottom, c.srcW, c.srcH, c.fit);
        // Comparing vectors lets a failure print all four edges at once.
        EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
                  std::vector<LONG>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}));
    }
}

TEST(WindowHelpers, ClampPopupPositionKeepsThePopupInTheWorkArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget popup;
    popup.resize(200, 100);
    // Both values lie one past the last pixel of the area, unlike QRect::right() and bottom(),
    // which are one less. The expected positions below count on that.
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    struct Case {
        const char* what;
        POINT in;
        POINT out;
    };
    // The point is first pulled into the area, then the popup is fitted. A y of bottom + 300
    // becomes bottom - 1, and as 100 rows don't fit below it, the popup goes above, to bottom -
    // 101. Horizontally it is moved just far enough: right - 201 plus the width of 200 ends at
    // right - 1.
    const Case cases[] = {
        {"inside stays", {area.x() + 10, area.y() + 10}, {area.x() + 10, area.y() + 10}},
        {"near the bottom-right corner: above the point and moved left",
         {right - 50, bottom - 20},
         {right - 201, bottom - 120}},
        {"outside is pulled in first", {area.x() - 500, area.y() - 500}, {area.x(), area.y()}},
        {"past the bottom edge", {area.x() + 10, bottom + 300}, {area.x() + 10, bottom - 101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The point is changed in place while the new y is also the result, so each case works on
        // a copy and checks both.
        POINT p = c.in;
        EXPECT_EQ(ClampPopupPosition(&popup, p), c.out.y);
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
    }
    POINT p{5, 5};
    EXPECT_EQ(ClampPopupPosition(nullptr, p), 0);
}

TEST(WindowHelpers, ComboDropWidthFitsTheWidestItem)
{
    QComboBox combo;
    combo.resize(60, 20);
    // The drop-down list takes its width from the minimum width of the view, which is separate
    // from the 60 pixels of the box itself.
    const int before = combo.view()->minimumWidth();
    SetComboDropWidth(&combo);
    EXPECT_EQ(combo.view()->minimumWidth(), before) << "no items, no change";
    const QString longest = "A rather long item of the recent files list";
    combo.addItems({"short", longest, "mid length"});
    SetComboDropWidth(&combo);
    const QFontMetrics metrics(combo.font());
    // One average character is demanded on top of the text, so an exact fit with no margin isn't
    // enough.
    EXPECT_GE(combo.view()->minimumWidth(), metrics.horizontalAdvance(longest) + metrics.averageCharWidth());
}

TEST(WindowHelpers, ForceForegroundWindowActivatesTheWindow)
{
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    EXPECT_TRUE(ForceForegroundWindow(&first));
    EXPECT_EQ(QApplication::activeWindow(), &first);
    // The second call has to take activation away from a window that already holds it, which a
    // single call couldn't show.
    EXPECT_TRUE(ForceForegroundWindow(&second));
    EXPECT_EQ(QApplication::activeWindow(), &second);
    EXPECT_FALSE(ForceForegroundWindow(nullptr));
}

TEST(WindowHelpers, RegisteredWindowClassesGiveTheirObject)
{
    // Counts factory runs: registering, a refused registration and an unknown class name must not
    // create a widget, so the final count is 1.
    int made = 0;
    auto factory = [&made](QWidget* parent) {
        ++made;
        auto* w = new QWidget(parent);
        w->setObjectName("tip");
        return w;
    };
    EXPECT_TRUE(RegisterObjectWindowClass(u"TipTextWnd", factory, QBrush(Qt::yellow)));
    // Class names are compared without regard to case, so this one is a duplicate. It is refused
    // and the yellow brush stays in force, as the colour check below confirms.
    EXPECT_FALSE(RegisterObjectWindowClass(u"tiptextwnd", factory, QBrush(Qt::red))) << "the first one stays";
    QWidget dialog;
    QWidget* tip = CreateObjectWindow(u"TipTextWnd", &dialog);
    ASSERT_NE(tip, nullptr);
    // The parent owns the widget under Qt's rules, so it goes away with the dialog and nothing
    // here deletes it.
    EXPECT_EQ(tip->parentWidget(), &dialog);
    // The brush is stored in the palette under the widget's own background role; Qt paints it only
    // because automatic filling is switched on too.
    EXPECT_EQ(tip->palette().brush(tip->backgroundRole()).color(), QColor(Qt::yellow));
    EXPECT_TRUE(tip->autoFillBackground());
    EXPECT_EQ(CreateObjectWindow(u"NoSuchClass", &dialog), nullptr);
    EXPECT_EQ(made, 1);
}

// Replaces the installed faces with a fixed list, so that lookups have the same answer on every
// machine. The source is shared by the whole process, and the later lookups of installed faces
// depend on TearDown taking this list away.
class FontLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters, since the first suitable face wins. Bitmap Sans comes first but isn't
        // TrueType, so it has to be passed over, and Liberation Sans appears once for each
        // character set.
        SetFontFaceSource([] {
            return std::vector<QvFontFace>{
                {CString(u"Bitmap Sans"), ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, false},
                {CString(u"Liberation Sans"), GREEK_CHARSET, VARIABLE_PITCH | FF_SWISS, true},
                {CString(u"Liberation Sans"), ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, true},
                {CString(u"Liberation Serif"), ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN, true},
                {CString(u"Fixed Roman"), ANSI_CHARSET, FIXED_PITCH | FF_ROMAN, false},
                {CString(u"Liberation Mono"), ANSI_CHARSET, FIXED_PITCH | FF_MODERN, true},
                {CString(u"A Very Long Face Name That Does Not Fit In Thirty-One"), SYMBOL_CHARSET,
                 VARIABLE_PITCH | FF_DECORATIVE, true},
            };
        });
    }
    void TearDown() override { SetFontFaceSource(nullptr); }
};

TEST_F(FontLookup, FindFontFaceFallsBackThroughFamilyAndPitch)
{
    struct Case {
        const char* what;
        BYTE pitchAndFamily;
        BYTE charSet;
        const char16_t* preferred;
        const char* expected;
    };
    // The character set is a firm condition, while the rest are preferences. Fixed swiss has no
    // exact match, so the family decides and gives Liberation Sans. Fixed script has no family
    // match, so the pitch decides, and Liberation Mono beats the earlier Fixed Roman because it is
    // TrueType. With no face for the character set the name is empty.
    const Case cases[] = {
        {"the preferred face when it has the character set", VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET,
         u"Liberation Mono", "Liberation Mono"},
        {"a missing face: the first TrueType face of family and pitch", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET,
         u"Arial", "Liberation Sans"},
        {"a preferred face in another case does not count", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET,
         u"liberation serif", "Liberation Sans"},
        {"the character set must match", VARIABLE_PITCH | FF_SWISS, GREEK_CHARSET, u"Liberation Serif",
         "Liberation Sans"},
        {"family and pitch beat TrueType", FIXED_PITCH | FF_ROMAN, ANSI_CHARSET, nullptr, "Fixed Roman"},
        {"family before pitch", FIXED_PITCH | FF_SWISS, ANSI_CHARSET, nullptr, "Liberation Sans"},
        {"pitch when no face has the family", FIXED_PITCH | FF_SCRIPT, ANSI_CHARSET, nullptr, "Liberation Mono"},
        {"no criteria: the first TrueType face", 0, ANSI_CHARSET, nullptr, "Liberation Sans"},
        {"no face of the character set", VARIABLE_PITCH | FF_SWISS, HEBREW_CHARSET, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindFontFace(c.pitchAndFamily, c.charSet, c.preferred).toUtf8(), c.expected);
    }
}

TEST_F(FontLookup, CreateFontForFamilyMakesAPointFontOfTheFoundFace)
{
    QFont font("Old Face", 30);
    LOGFONT lf;
    // The size is given in tenths of a point, so 100 becomes 10.0 in the font, while the LOGFONT
    // keeps the 100 unchanged. The font's former face and its size of 30 must not survive.
    ASSERT_TRUE(CreateFontForFamily(font, 100, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, u"Arial", FW_BOLD, &lf));
    EXPECT_EQ(font.family(), "Liberation Sans");
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 10.0);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_EQ(lf.lfHeight, 100);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
    EXPECT_EQ(QString::fromUtf16(lf.lfFaceName), "Liberation Sans");

    ASSERT_TRUE(CreateFontForFamily(font, 140, VARIABLE_PITCH | FF_DECORATIVE, SYMBOL_CHARSET, nullptr, 0, &lf));
    // The name field holds 32 units including the closing zero, so a longer name is cut after 31
    // characters and still ends properly.
    EXPECT_EQ(QString::fromUtf16(lf.lfFaceName),
              QString("A Very Long Face Name That Does Not Fit In Thirty-One").left(31));
    EXPECT_EQ(lf.lfFaceName[31], 0);
}

TEST(Fonts, AMissingFaceTakesTheFontSystemsAliasAndNeverAMathFace)
{
    // The installed faces (fonts-liberation, fonts-dejavu-core).
    EXPECT_EQ(FindFontFace(VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, u"Arial").toUtf8(), "Liberation Sans");
    EXPECT_EQ(FindFontFace(VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET, u"Times New Roman").toUtf8(), "Liberation Serif");
    // This name has no alias, so the search goes by family. More than one installed family may win
    // it, hence the check for a part of the name only.
    const QString swiss = FindFontFace(VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, u"No Such Face").qt();
    EXPECT_TRUE(swiss.contains("Sans")) << swiss.toStdString();
}

TEST(Fonts, DefaultCodePageAndCharacterSet)
{
    // The two answers belong together: 1252 is the Western code page, and ANSI_CHARSET is its
    // character set.
    EXPECT_EQ(GetDefaultCodePage(), 1252u);
    EXPECT_EQ(GetDefaultCharset(), ANSI_CHARSET);
}

} // namespace
