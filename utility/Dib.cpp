/*
 * Reads Windows bitmaps from memory, draws them with Qt, and creates bitmaps whose pixels can be
 * painted on. QvDIB::Attach checks a header block and derives stride, pixel pointer and row order;
 * Classify picks the format on which StoredImage and Draw depend. QvDIBSection::Create attaches
 * its QvDIB side to its own header copy and pixel block and wraps the same pixels in a QImage for
 * its QvDDB side. Because the memory is shared, painter and image have to go before the pixels.
 */
#include <utility/Dib.h>

#include <QPainter>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Copies the value out, because a field in a packed bitmap need not be aligned for its type.
template <class T> T ReadAt(const BYTE* block, SIZE_T offset)
{
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

// Largest pixel block we accept: the image size is a 32-bit field.
constexpr unsigned long long kMaxImageBytes = std::numeric_limits<DWORD>::max();

// Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes. The width must not be negative, which both callers see to.
unsigned long long StrideOf(LONG width, LONG bitCount)
{
    return (static_cast<unsigned long long>(width) * static_cast<unsigned long long>(bitCount) + 31) / 32 * 4;
}

// Maps depth, compression and masks to one of the QvDIB formats; false means the combination is
// not supported. The masks may be null, and then match no layout.
bool Classify(LONG bitCount, DWORD compression, const DWORD* masks, DWORD* format)
{
    auto masksAre = [masks](DWORD r, DWORD g, DWORD b) {
        if (!masks)
            return false;
        return ReadAt<DWORD>(reinterpret_cast<const BYTE*>(masks), 0) == r &&
               ReadAt<DWORD>(reinterpret_cast<const BYTE*>(masks), 4) == g &&
               ReadAt<DWORD>(reinterpret_cast<const BYTE*>(masks), 8) == b;
    };
    switch (bitCount) {
    case 0:
        if (compression == BI_JPEG)
            *format = QvDIB::Jpeg;
        else if (compression == BI_PNG)
            *format = QvDIB::Png;
        else
            return false;
        return true;
    case 1:
        *format = QvDIB::Mono;
        return true;
    case 2:
        *format = QvDIB::Bits2;
        return true;
    case 4:
        *format = compression == BI_RLE4 ? QvDIB::Rle4 : QvDIB::Bits4;
        return true;
    case 8:
        *format = compression == BI_RLE8 ? QvDIB::Rle8 : QvDIB::Bits8;
        return true;
    case 16:
        // Without masks 16 bits mean 5-5-5. Masks that spell out a known layout get its direct
        // format; others, such as 0x0F00, 0x00F0, 0x000F, become BitFields16 and are converted
        // pixel by pixel.
        if (compression == BI_RGB || masksAre(0x7C00, 0x03E0, 0x001F))
            *format = QvDIB::Rgb555;
        else if (compression != BI_BITFIELDS)
            return false;
        else if (masksAre(0xF800, 0x07E0, 0x001F))
            *format = QvDIB::Rgb565;
        else
            *format = QvDIB::BitFields16;
        return compression == BI_RGB || compression == BI_BITFIELDS;
    case 24:
        *format = QvDIB::Rgb24;
        return true;
    case 32:
        if (compression == BI_RGB || (compression == BI_BITFIELDS && masksAre(0xFF0000, 0x00FF00, 0x0000FF)))
            *format = QvDIB::Rgb32;
        else if (compression == BI_BITFIELDS)
            *format = QvDIB::BitFields32;
        else
            return false;
        return true;
    default:
        return false;
    }
}

// One channel of a bit-field pixel scaled to 0..255.
int Channel(DWORD pixel, DWORD mask)
{
    // An empty mask has no lowest bit, and the loop below would not find an end.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const DWORD max = mask >> shift;
    // Scales by the channel's own maximum. With mask 0x07E0 and pixel 0x0400 the shift is 5, the
    // value 32 and the maximum 63, which gives 32 * 255 / 63 = 129.
    return static_cast<int>(((pixel & mask) >> shift) * 255u / max);
}

} // namespace

void InitBitmapInfo(QvBitmapInfo256* info, LONG width, LONG height, WORD bitCount, DWORD compression)
{
    // The zeros count: Attach takes a biSizeImage of 0 as "compute it" and a biClrUsed of 0 as a
    // full colour table for depths up to 8 bits.
    std::memset(info, 0, sizeof *info);
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = bitCount;
    info->bmiHeader.biCompression = compression;
}

// --- QvDDB -------------------------------------------------------------------

QvDDB::~QvDDB()
{
    Release();
}

// Besides giving the size, this creates the painter on first use, except for mono and indexed
// images. Both pointers may be null, which Create uses to get the painter alone.
bool QvDDB::GetSize(int* width, int* height)
{
    if (!m_bitmap)
        return false;
    if (!m_memoryDC && m_bitmap->format() != QImage::Format_Mono && m_bitmap->format() != QImage::Format_Indexed8) {
        m_memoryDC = std::make_unique<QPainter>(m_bitmap.get());
        if (m_bottomUp) {
            // Image row 0 holds the bottom line of a bottom-up bitmap, so the y axis is turned
            // over: in a height of 100, y = 0 maps to the edge at 100 and y = 100 to 0.
            m_memoryDC->translate(0, m_bitmap->height());
            m_memoryDC->scale(1, -1);
        }
    }
    if (width)
        *width = m_bitmap->width();
    if (height)
        *height = m_bitmap->height();
    return true;
}

void QvDDB::Release()
{
    // The painter is active on the image and has to end before the image is destroyed.
    m_memoryDC.reset();
    m_bitmap.reset();
    m_bottomUp = false;
}

// --- QvDIB -------------------------------------------------------------------

QvDIB::QvDIB() = default;

QvDIB::~QvDIB()
{
    try {
        Reset();
    } catch (...) {
    }
}

void QvDIB::Reset()
{
    // Only what the flags claim is freed, so this has to come before the flags and pointers are
    // cleared.
    if (m_flags & OwnsHeader)
        delete[] m_header;
    if (m_flags & OwnsBits)
        delete[] m_bits;
    m_palette.reset();
    m_format = 0;
    m_flags = 0;
    m_header = nullptr;
    m_bits = nullptr;
    m_coreColors = nullptr;
    m_colors = nullptr;
    m_colorsUsed = 0;
    m_colorsImportant = 0;
    m_masks = nullptr;
    m_width = 0;
    m_height = 0;
    m_imageSize = 0;
    m_stride = 0;
    m_firstRow = nullptr;
    m_rowStep = 0;
    m_planes = 1;
    m_bitCount = 1;
    m_bitsPerPixel = 1;
}

// Counts the four-byte entries behind a 40-byte header. Above 8 bits these are the colours listed
// plus three masks for bit fields; up to 8 bits a count of 0 stands for the full table, so 4 bits
// give 16.
DWORD QvDIB::GetColorTableEntries(const BITMAPINFOHEADER* header)
{
    if (!header)
        return 0;
    if (header->biBitCount > 8)
        return header->biClrUsed + (header->biCompression == BI_BITFIELDS ? 3 : 0);
    return header->biClrUsed ? header->biClrUsed : (1u << header->biBitCount);
}

// Takes over a bitmap described by a header block. Null bits mean that the pixels follow the
// header and colours in the same block; a blockSize of SIZE_MAX means its length is not known. On
// failure the object is left empty, and the bitmap it held before is gone too.
bool QvDIB::Attach(const void* header, void* bits, DWORD ownership, SIZE_T blockSize)
{
    // Until the end nothing given is kept, so Reset frees none of it.
    auto refuse = [&] {
        Reset();
        // What we were handed to own is ours to free, even when refused.
        if (ownership & OwnsHeader)
            delete[] static_cast<const BYTE*>(header);
        // One block may be passed as both header and bits; it must not be deleted twice.
        if ((ownership & OwnsBits) && bits != header)
            delete[] static_cast<BYTE*>(bits);
        return false;
    };
    if (!header || blockSize < sizeof(BITMAPCOREHEADER))
        return refuse();
    Reset();
    const auto* block = static_cast<const BYTE*>(header);
    // Both header kinds begin with their own size, which tells them apart.
    const DWORD size = ReadAt<DWORD>(block, 0);
    DWORD compression = BI_RGB;
    LONG storedHeight = 0;
    unsigned long long bitsOffset = 0;

    if (size == sizeof(BITMAPINFOHEADER) || size == sizeof(BITMAPV4HEADER)) {
        if (blockSize < size)
            return refuse();
        BITMAPINFOHEADER info;
        std::memcpy(&info, block, sizeof info);
        // The most negative LONG has no positive counterpart, so its height could not be negated
        // below.
        if (info.biWidth < 0 || info.biHeight == std::numeric_limits<LONG>::min())
            return refuse();
        m_width = info.biWidth;
        // The sign is kept apart, since it alone tells the row order: negative means top-down.
        storedHeight = info.biHeight;
        m_height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
        m_planes = info.biPlanes;
        m_bitCount = info.biBitCount;
        compression = info.biCompression;
        m_imageSize = info.biSizeImage;
        m_colorsUsed = info.biClrUsed;
        m_colorsImportant = info.biClrImportant;
        if (m_colorsUsed == 0 && m_bitCount <= 8)
            m_colorsUsed = 1u << m_bitCount;
        // Indexes of this depth cannot reach further colours: 8 bits allow 256, so a count of 300
        // is refused.
        if (m_bitCount <= 8 && m_colorsUsed > (1u << m_bitCount))
            return refuse();
        if (m_colorsImportant == 0)
            m_colorsImportant = m_colorsUsed;
        unsigned long long colorsOffset = size;
        if (compression == BI_BITFIELDS) {
            // The 108-byte header holds its masks; the 40-byte one is followed by them.
            m_masks = reinterpret_cast<const DWORD*>(block + sizeof(BITMAPINFOHEADER));
            if (size == sizeof(BITMAPINFOHEADER))
                colorsOffset += 3 * sizeof(DWORD);
        }
        if (m_colorsUsed)
            m_colors = reinterpret_cast<const RGBQUAD*>(block + colorsOffset);
        // Computed in 64 bits: 0x40000000 colours would wrap to 0 bytes in 32 bits and slip past
        // the block test further down.
        bitsOffset = colorsOffset + 4ull * m_colorsUsed;
    } else if (size == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, block, sizeof core);
        m_width = core.bcWidth;
        m_height = core.bcHeight;
        storedHeight = core.bcHeight;
        m_planes = core.bcPlanes;
        m_bitCount = core.bcBitCount;
        bitsOffset = size;
        // The old header has no colour count, so the table is full, with three bytes a colour: at
        // 8 bits the pixels start at 12 + 768 = 780.
        if (m_bitCount <= 8) {
            m_colorsUsed = 1u << m_bitCount;
            m_colorsImportant = m_colorsUsed;
            m_coreColors = reinterpret_cast<const RGBTRIPLE*>(block + size);
            bitsOffset += 3ull * m_colorsUsed;
        }
    } else {
        return refuse();
    }
    if (m_bitCount > 32 || m_planes > 32)
        return refuse();
    m_bitsPerPixel = m_planes * m_bitCount;
    const unsigned long long stride = StrideOf(m_width, m_bitCount);
    const unsigned long long computedSize = stride * static_cast<unsigned long long>(m_planes) * m_height;
    if (stride > static_cast<unsigned long long>(std::numeric_limits<LONG>::max()) || computedSize > kMaxImageBytes)
        return refuse();
    m_stride = static_cast<LONG>(stride);
    // The header may leave the size at 0; the computed one is used then, such as 16 * 2 = 32 bytes
    // for 5 x 2 pixels of 24 bits.
    if (m_imageSize == 0)
        m_imageSize = static_cast<DWORD>(computedSize);
    // Up to here the mask and colour pointers have only been computed. They may be read once this
    // test has shown that they lie inside the block.
    if (bitsOffset > blockSize)
        return refuse();
    if (bits) {
        m_bits = static_cast<BYTE*>(bits);
    } else {
        if (blockSize != SIZE_MAX && bitsOffset + m_imageSize > blockSize)
            return refuse();
        m_bits = const_cast<BYTE*>(block) + bitsOffset;
    }
    // Points at the top line of the picture, with the step to the line below. A bottom-up bitmap
    // of 100 rows, one plane and a stride of 16 starts at byte 1584 and steps by -16.
    if (storedHeight < 0) {
        m_firstRow = m_bits;
        m_rowStep = m_stride;
    } else {
        // With a height of 0 there is no last row, and height - 1 would point before the block.
        m_firstRow = m_height > 0 ? m_bits + static_cast<SIZE_T>(m_height - 1) * m_stride * m_planes : m_bits;
        m_rowStep = -m_stride;
    }
    // Has to follow the block test, since it reads the masks.
    if (!Classify(m_bitCount, compression, m_masks, &m_format))
        return refuse();
    // Header and ownership are stored last, when nothing can be refused any more; an earlier flag
    // would make Reset and refuse free the same memory.
    m_header = block;
    m_flags = ownership;
    return true;
}

// Gives the rows in stored order, so a bottom-up bitmap comes out upside down and Draw turns it.
// The direct formats wrap m_bits without copying, so the image must not outlive the pixels.
QImage QvDIB::StoredImage() const
{
    if (!m_header || !m_bits)
        return {};
    const int w = m_width;
    const int h = m_height;
    auto colorAt = [this](int i) -> QRgb {
        if (m_colors && static_cast<DWORD>(i) < m_colorsUsed) {
            RGBQUAD q;
            std::memcpy(&q, m_colors + i, sizeof q);
            return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
        if (m_coreColors && static_cast<DWORD>(i) < m_colorsUsed) {
            RGBTRIPLE t;
            std::memcpy(&t, m_coreColors + i, sizeof t);
            return qRgb(t.rgbtRed, t.rgbtGreen, t.rgbtBlue);
        }
        // Indexes beyond the table show as black: with 16 colours used at 8 bits, 16 to 255 do.
        return qRgb(0, 0, 0);
    };
    auto table = [&](int count) {
        QList<QRgb> colors;
        for (int i = 0; i < count; ++i)
            colors << colorAt(i);
        return colors;
    };
    switch (m_format) {
    case Mono: {
        QImage image(m_bits, w, h, m_stride, QImage::Format_Mono);
        image.setColorTable(table(2));
        return image;
    }
    case Bits8: {
        QImage image(m_bits, w, h, m_stride, QImage::Format_Indexed8);
        image.setColorTable(table(256));
        return image;
    }
    case Bits2:
    case Bits4: {
        // QImage has no format of 2 or 4 bits, so the indexes are spread to one byte each.
        QImage image(w, h, QImage::Format_Indexed8);
        image.setColorTable(table(1 << m_bitCount));
        const int perByte = 8 / m_bitCount;
        const int mask = (1 << m_bitCount) - 1;
        for (int y = 0; y < h; ++y) {
            const BYTE* row = m_bits + static_cast<SIZE_T>(y) * m_stride;
            uchar* out = image.scanLine(y);
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel sits in the highest bits. At 4 bits the byte 0xA3 gives 10
                // and then 3; at 2 bits pixel 5 is in byte 1, shifted by (4 - 1 - 1) * 2 = 4.
                const int shift = (perByte - 1 - x % perByte) * m_bitCount;
                out[x] = static_cast<uchar>((row[x / perByte] >> shift) & mask);
            }
        }
        return image;
    }
    case Rgb555:
        return QImage(m_bits, w, h, m_stride, QImage::Format_RGB555);
    case Rgb565:
        return QImage(m_bits, w, h, m_stride, QImage::Format_RGB16);
    case Rgb24:
        // Bitmap pixels of 24 bits are stored blue first.
        return QImage(m_bits, w, h, m_stride, QImage::Format_BGR888);
    case Rgb32:
        return QImage(m_bits, w, h, m_stride, QImage::Format_RGB32);
    case BitFields16:
    case BitFields32: {
        const DWORD r = ReadAt<DWORD>(reinterpret_cast<const BYTE*>(m_masks), 0);
        const DWORD g = ReadAt<DWORD>(reinterpret_cast<const BYTE*>(m_masks), 4);
        const DWORD b = ReadAt<DWORD>(reinterpret_cast<const BYTE*>(m_masks), 8);
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            const BYTE* row = m_bits + static_cast<SIZE_T>(y) * m_stride;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                // The pixel is widened to a DWORD in both cases, so that one Channel function
                // serves both depths.
                const DWORD pixel = m_format == BitFields16 ? ReadAt<WORD>(row, 2 * x) : ReadAt<DWORD>(row, 4 * x);
                out[x] = qRgb(Channel(pixel, r), Channel(pixel, g), Channel(pixel, b));
            }
        }
        return image;
    }
    case Jpeg:
    case Png:
        // The picture carries its own dimensions, but its byte count has to come from the header:
        // at a depth of 0 the computed size is 0, and no image results.
        return QImage::fromData(m_bits, static_cast<int>(m_imageSize));
    default:
        // Run-length encoded pixels are not drawn.
        return {};
    }
}

// Returns -1 when no bitmap is attached, 0 when nothing can be drawn, and otherwise the height of
// the source rectangle.
int QvDIB::Draw(QPainter* dc, const RECT& destination, const RECT& source, int stretchMode, DWORD rasterOperation) const
{
    if (!m_header)
        return -1;
    if (!dc)
        return 0;
    QPainter::CompositionMode mode;
    switch (rasterOperation) {
    case SRCCOPY:
        mode = QPainter::CompositionMode_Source;
        break;
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SRCINVERT:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case NOTSRCCOPY:
        mode = QPainter::RasterOp_NotSource;
        break;
    default:
        // A raster operation without a Qt counterpart in this list is refused before any pixels
        // are converted.
        return 0;
    }
    const QImage image = StoredImage();
    if (image.isNull())
        return 0;
    const QRectF from(source.left, source.top, source.right - source.left, source.bottom - source.top);
    const QRectF to(destination.left, destination.top, destination.right - destination.left,
                    destination.bottom - destination.top);
    // The hint, mode and transform set below belong to the caller's painter and are undone by
    // restore.
    dc->save();
    dc->setRenderHint(QPainter::SmoothPixmapTransform, stretchMode == HALFTONE);
    dc->setCompositionMode(mode);
    // Decoded pictures come top-down; stored rows of a bottom-up bitmap are
    // turned over on the way, with the source counted from the bottom row.
    const bool turnOver = !IsTopDown() && m_format != Jpeg && m_format != Png;
    if (turnOver) {
        // The origin moves to the bottom left corner and y runs upwards. For a destination from 10
        // to 110, y = 0 lands on 110 and y = 100 on 10, so the first stored row comes out lowest.
        dc->translate(to.left(), to.bottom());
        dc->scale(1, -1);
        dc->drawImage(QRectF(0, 0, to.width(), to.height()), image, from);
    } else {
        dc->drawImage(to, image, from);
    }
    dc->restore();
    return source.bottom - source.top;
}

// --- QvDIBSection --------------------------------------------------------------

QvDIBSection::~QvDIBSection()
{
    // Painter and image go first, as both work on m_sectionBits, which is freed after this body as
    // a member.
    QvDDB::Release();
    QvDIB::Reset();
}

// Makes a zeroed bitmap that can be painted on. Colours by palette index and file-mapping sections
// are not supported. A refusal before the old bitmap is released leaves it in place; if Attach
// fails later, the section is empty.
bool QvDIBSection::Create(QPainter*, const BITMAPINFO* info, UINT usage, HANDLE section, DWORD)
{
    if (!info || usage != DIB_RGB_COLORS || section)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize != sizeof(BITMAPINFOHEADER) && h.biSize != sizeof(BITMAPV4HEADER))
        return false;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min() || h.biPlanes != 1)
        return false;
    QImage::Format format;
    // Only depths that QImage can use in place are taken, because the image has to share the pixel
    // memory; 2 and 4 bits would need a converted copy.
    switch (h.biBitCount) {
    case 1:
        format = QImage::Format_Mono;
        break;
    case 8:
        format = QImage::Format_Indexed8;
        break;
    case 16:
        format = QImage::Format_RGB555;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 32:
        format = QImage::Format_RGB32;
        break;
    default:
        return false;
    }
    const bool bitFields = h.biCompression == BI_BITFIELDS;
    if (h.biCompression != BI_RGB && !(bitFields && (h.biBitCount == 16 || h.biBitCount == 32)))
        return false;
    if (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount))
        return false;
    if (bitFields) {
        DWORD masks[3];
        // The masks lie 40 bytes in for both header sizes: behind the short header, inside the
        // long one.
        std::memcpy(masks, reinterpret_cast<const BYTE*>(info) + sizeof(BITMAPINFOHEADER), sizeof masks);
        // Of the bit-field layouts, only those equal to a QImage format pass: 5-6-5 and 5-5-5 at
        // 16 bits, and 8-8-8 at 32.
        if (h.biBitCount == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F)
            format = QImage::Format_RGB16;
        else if (!(h.biBitCount == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F) &&
                 !(h.biBitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0x00FF00 && masks[2] == 0x0000FF))
            return false;
    }
    const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const unsigned long long stride = StrideOf(h.biWidth, h.biBitCount);
    const unsigned long long bytes = stride * static_cast<unsigned long long>(rows);
    if (bytes > kMaxImageBytes || stride > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        return false;
    std::unique_ptr<BYTE[]> sectionBits(new (std::nothrow) BYTE[bytes ? bytes : 1]());
    if (!sectionBits)
        return false;

    // The header block: the header, its masks and its colour table.
    DWORD entries = GetColorTableEntries(&h);
    // The long header has its masks inside, so the three that GetColorTableEntries added for them
    // are taken off again.
    if (h.biSize == sizeof(BITMAPV4HEADER) && bitFields)
        entries -= 3;
    // A short header at 8 bits with a full table takes 40 + 4 * 256 = 1064 bytes; at 16 bits with
    // masks and no colours it takes 52.
    const SIZE_T headerBytes = h.biSize + 4 * static_cast<SIZE_T>(entries);
    auto* copy = new BYTE[headerBytes];
    std::memcpy(copy, info, headerBytes);

    // The image must go before m_sectionBits is reset, since it lies on that memory.
    QvDDB::Release();
    QvDIB::Reset();
    m_sectionBits.reset();
    // The header copy passes to the QvDIB, which frees it even when it refuses. The pixels are not
    // handed over: sectionBits keeps them and frees them on failure.
    if (!Attach(copy, sectionBits.get(), OwnsHeader, headerBytes))
        return false;
    // Moving the pointer does not move the block, so m_bits stays valid.
    m_sectionBits = std::move(sectionBits);
    m_bitmap = std::make_unique<QImage>(m_sectionBits.get(), static_cast<int>(h.biWidth), static_cast<int>(rows),
                                        static_cast<qsizetype>(stride), format);
    m_bottomUp = h.biHeight > 0;
    if (h.biBitCount <= 8) {
        QList<QRgb> colors;
        // The image gets an entry for each possible index; those past m_colorsUsed are black.
        const auto count = static_cast<int>(1u << h.biBitCount);
        for (int i = 0; i < count; ++i) {
            RGBQUAD q{};
            if (static_cast<DWORD>(i) < m_colorsUsed)
                std::memcpy(&q, m_colors + i, sizeof q);
            colors << qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
        m_bitmap->setColorTable(colors);
    }
    // A bitmap without a colour table gives 0 here and gets its painter at once.
    if (RefreshColorTable() == 0)
        GetSize(nullptr, nullptr);
    return true;
}

// Copies the image's colours back into the header, so that readers of the header see the table the
// image uses. Returns the number written, or 0 for a bitmap with no such table.
int QvDIBSection::RefreshColorTable()
{
    if (!m_bitmap || !m_header || m_bitCount > 8 || !m_colors)
        return 0;
    const QList<QRgb> colors = m_bitmap->colorTable();
    // The header has room for m_colorsUsed entries only: with 16 used and 256 in the image, 16 are
    // written.
    const int count = static_cast<int>(std::min<qsizetype>(colors.size(), m_colorsUsed));
    // The colour table lives in our own copy of the header.
    auto* table = const_cast<RGBQUAD*>(m_colors);
    for (int i = 0; i < count; ++i) {
        const RGBQUAD q{static_cast<BYTE>(qBlue(colors[i])), static_cast<BYTE>(qGreen(colors[i])),
                        static_cast<BYTE>(qRed(colors[i])), 0};
        std::memcpy(table + i, &q, sizeof q);
    }
    return count;
}

std::unique_ptr<QvPalette> CreatePaletteFromDIBSection(QPainter*, const QvDIBSection& section)
{
    const BITMAPINFOHEADER* header = section.GetHeader();
    if (!header)
        return nullptr;
    // A count of 0 means as many colours as the depth allows. The shift is done in 64 bits because
    // 1 << 32 does not fit a DWORD.
    const unsigned long long colors =
        header->biClrUsed ? header->biClrUsed : (header->biBitCount >= 32 ? 1ull << 32 : 1ull << header->biBitCount);
    auto palette = std::make_unique<QvPalette>();
    // More colours than a palette of 256 can hold get a fixed one instead: 6 * 6 * 6 = 216 colours
    // in steps of 51, and 40 greys.
    if (colors > 256) {
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    palette->entries.push_back(
                        {static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0});
        for (int i = 0; i < 40; ++i) {
            // The greys run from 1 * 255 / 41 = 6 to 40 * 255 / 41 = 248; black and white are in
            // the colour cube already.
            const auto level = static_cast<BYTE>((i + 1) * 255 / 41);
            palette->entries.push_back({level, level, level, 0});
        }
        return palette;
    }
    const RGBQUAD* table = section.GetColorTable();
    for (unsigned long long i = 0; i < colors; ++i) {
        RGBQUAD q{};
        // Entries that the section's table does not have stay black, so the palette still has the
        // full count.
        if (table && i < section.GetColorsUsed())
            std::memcpy(&q, table + i, sizeof q);
        palette->entries.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
    }
    return palette;
}
