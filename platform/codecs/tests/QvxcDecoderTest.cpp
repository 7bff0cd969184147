// The decoder's records, framing, formats and bounds, on hand-made frames.
#include <platform/codecs/QvxcDecoder.h>

#include <platform/codecs/tests/screengen/GuardedBuffer.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <vector>

using tavex::screengen::GuardedBuffer;
using Bytes = std::vector<BYTE>;

namespace {

// Lower case matters: the query test expects the same letters in upper case to be refused.
constexpr DWORD kQvxc = mmioFOURCC('q', 'v', 'x', 'c');

// biSizeImage stays 0, which the decoder accepts as unstated and fills in for the output. A
// negative height means a top-down image.
BITMAPINFOHEADER Header(int bits, LONG width, LONG height, DWORD compression)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = compression;
    return h;
}

Bytes Zlib(const Bytes& stream)
{
    // compressBound() is zlib's worst case for this length, so compress() cannot fail for lack of
    // room.
    Bytes out(compressBound(stream.size()));
    uLongf size = out.size();
    EXPECT_EQ(compress(out.data(), &size, stream.data(), stream.size()), Z_OK);
    out.resize(size);
    return out;
}

// A decoder begun on one format, decoding frames over a guarded image that
// starts as `fill`.
class Decoder
{
public:
    // Expects a good format, since it begins decoding at once. The fill differs from the pixel
    // values used in the tests, so an unpainted byte can be told from a painted one.
    Decoder(int bits, LONG width, LONG height, BYTE fill = 0xEE)
        : in_(Header(bits, width, height, kQvxc)), out_(Header(bits, width, height, BI_RGB)), state_(QvxcOpen()),
          image_(QvxcStride(&out_) * static_cast<std::size_t>(height < 0 ? -height : height), fill)
    {
        EXPECT_EQ(QvxcDecompressBegin(state_, &in_, &out_), ICERR_OK);
    }
    ~Decoder() { EXPECT_TRUE(QvxcClose(state_)); }

    // Decodes over whatever the last frame left, as a delta needs; the image is not reset between
    // calls. The guard is checked after each frame, so the tests need not repeat it.
    LRESULT Frame(const Bytes& frame)
    {
        // ICDECOMPRESS has no field for the input's length; the decoder learns it from the input
        // header, so this has to be set anew for each frame.
        in_.biSizeImage = static_cast<DWORD>(frame.size());
        // lpInput is a plain void pointer, hence the cast on a frame that is only read.
        ICDECOMPRESS icd{0, &in_, const_cast<BYTE*>(frame.data()), &out_, image_.data(), 0};
        const LRESULT result = QvxcDecompress(state_, &icd);
        EXPECT_TRUE(image_.Intact());
        return result;
    }
    // The run-length stream as a frame: raw up to 10 bytes, else zlib.
    LRESULT Stream(const Bytes& stream) { return Frame(stream.size() <= 10 ? stream : Zlib(stream)); }

    Bytes Image() const { return image_.Bytes(); }
    std::size_t Stride() const { return QvxcStride(&out_); }

private:
    // The order of these members counts: the constructor sizes image_ with QvxcStride(&out_), so
    // out_ has to be initialised before it.
    BITMAPINFOHEADER in_;
    BITMAPINFOHEADER out_;
    QvxcState* state_;
    GuardedBuffer image_;
};

// The image bytes after painting `bytes` at `offset` over `fill`.
Bytes Painted(std::size_t size, BYTE fill, std::size_t offset, const Bytes& bytes)
{
    Bytes image(size, fill);
    // `offset` plus the length of `bytes` must stay within `size`; nothing checks it here.
    std::memcpy(image.data() + offset, bytes.data(), bytes.size());
    return image;
}

} // namespace

TEST(QvxcDecoder, EndOfBitmapAndEmptyFramesLeaveTheImage)
{
    // One decoder serves the three frames, so each also shows that the frame before it left
    // nothing behind.
    Decoder d(24, 5, 3, 0x61);
    const Bytes before = d.Image();
    EXPECT_EQ(d.Frame({0, 1}), ICERR_OK);
    EXPECT_EQ(d.Image(), before);
    // An empty frame has biSizeImage 0 and perhaps a null data pointer; it counts as success with
    // nothing to paint.
    EXPECT_EQ(d.Frame({}), ICERR_OK);
    EXPECT_EQ(d.Image(), before);
    // Records after the end of bitmap are not painted.
    EXPECT_EQ(d.Frame({0, 1, 3, 1, 2, 3}), ICERR_OK);
    EXPECT_EQ(d.Image(), before);
}

TEST(QvxcDecoder, RecordsPaintAsTheirDepthLaysPixelsOut)
{
    // Counts in records are pixels, not bytes: a run of 3 at 24 bits takes one 3-byte value and
    // paints 9 bytes.
    struct Row {
        const char* what;
        int bits;
        Bytes stream;
        Bytes painted; // from the first pixel on
    } rows[] = {
        // An odd 8-bit literal is followed by a pad byte; read as a count,
        // the pad (5) would paint five pixels of 0x02.
        {"8-bit literal of 3 and its pad", 8, {0, 3, 0xA, 0xB, 0xC, 5, 2, 0x77, 0, 1}, {0xA, 0xB, 0xC, 0x77, 0x77}},
        {"8-bit even literal, no pad", 8, {0, 4, 1, 2, 3, 4, 1, 9}, {1, 2, 3, 4, 9}},
        {"16-bit literal of 3, no pad",
         16,
         {0, 3, 1, 2, 3, 4, 5, 6, 2, 0x11, 0x22},
         {1, 2, 3, 4, 5, 6, 0x11, 0x22, 0x11, 0x22}},
        {"24-bit run of 4 bytes", 24, {3, 1, 2, 3, 1, 9, 8, 7}, {1, 2, 3, 1, 2, 3, 1, 2, 3, 9, 8, 7}},
        {"32-bit run of 5 bytes", 32, {2, 1, 2, 3, 4, 1, 9, 8, 7, 6}, {1, 2, 3, 4, 1, 2, 3, 4, 9, 8, 7, 6}},
        {"32-bit literal", 32, {0, 3, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}},
        {"long 24-bit run",
         24,
         {255, 4, 5, 6},
         [] {
             Bytes b;
             // 255 is the largest count one byte can hold; at 24 bits it paints 255 * 3 = 765
             // bytes.
             for (int i = 0; i < 255; ++i)
                 b.insert(b.end(), {4, 5, 6});
             return b;
         }()},
    };
    for (const Row& row : rows) {
        // 300 pixels hold the longest run, 255, within the first row, so the expected bytes lie
        // together from offset 0.
        Decoder d(row.bits, 300, 2);
        // Several of these streams have no end of bitmap; running out of records also ends a frame
        // with success. The first has exactly 10 bytes and goes raw, while the 16-bit one has 11
        // and goes through zlib.
        ASSERT_EQ(d.Stream(row.stream), ICERR_OK) << row.what;
        EXPECT_EQ(d.Image(), Painted(d.Image().size(), 0xEE, 0, row.painted)) << row.what;
    }
}

TEST(QvxcDecoder, DeltaSkipsPixelsAndRowsAndEndOfLineFollowsIt)
{
    for (int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        // Bytes per pixel: one value in a record and one painted pixel both take this many.
        const std::size_t b = bits / 8;
        // Run of 10 (column 10), delta 5 right and 2 rows on (column 15),
        // one pixel, end of line (start of the row after), one pixel.
        Bytes stream = {10};
        stream.insert(stream.end(), b, 0x11);
        // 0, 2 opens a delta, then 5 columns and 2 rows; the last 1 is already the count of the
        // next run, whose value follows.
        stream.insert(stream.end(), {0, 2, 5, 2, 1});
        stream.insert(stream.end(), b, 0x22);
        // 0, 0 ends the line and the 1 after it is again a count. The column has to go back to 0,
        // not stay at 16.
        stream.insert(stream.end(), {0, 0, 1});
        stream.insert(stream.end(), b, 0x33);
        stream.insert(stream.end(), {0, 1});
        Decoder d(bits, 40, 6);
        ASSERT_EQ(d.Stream(stream), ICERR_OK);
        Bytes expected(d.Image().size(), 0xEE);
        // The run fills columns 0 to 9 of row 0. The delta adds to that position and gives row 2,
        // column 15, and the end of line leads to row 3, column 0.
        std::memset(expected.data(), 0x11, 10 * b);
        std::memset(expected.data() + 2 * d.Stride() + 15 * b, 0x22, b);
        std::memset(expected.data() + 3 * d.Stride(), 0x33, b);
        EXPECT_EQ(d.Image(), expected);
    }
}

TEST(QvxcDecoder, RowsAreStridesApartAsEachDepthPadsThem)
{
    // Rows are padded to 4 bytes. 33 pixels need padding at three of the depths: 33 bytes become
    // 36, 66 become 68 and 99 become 100, while 132 needs none.
    struct Row {
        int bits;
        std::size_t stride;
    } rows[] = {{8, 36}, {16, 68}, {24, 100}, {32, 132}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bits);
        Decoder d(row.bits, 33, 3);
        EXPECT_EQ(d.Stride(), row.stride);
        const std::size_t b = row.bits / 8;
        // One pixel, end of line, one pixel: the second lands one stride on.
        Bytes stream = {1};
        stream.insert(stream.end(), b, 0x40);
        stream.insert(stream.end(), {0, 0, 1});
        stream.insert(stream.end(), b, 0x41);
        ASSERT_EQ(d.Stream(stream), ICERR_OK);
        Bytes expected(row.stride * 3, 0xEE);
        std::memset(expected.data(), 0x40, b);
        std::memset(expected.data() + row.stride, 0x41, b);
        EXPECT_EQ(d.Image(), expected);

        // New headers, because the Decoder keeps its own private. `out` starts with biSizeImage 0,
        // and Begin has to fill in the padded size.
        BITMAPINFOHEADER in = Header(row.bits, 33, 3, kQvxc), out = Header(row.bits, 33, 3, BI_RGB);
        QvxcState* state = QvxcOpen();
        ASSERT_EQ(QvxcDecompressBegin(state, &in, &out), ICERR_OK);
        EXPECT_EQ(out.biSizeImage, row.stride * 3);
        // The work buffer is counted from pixels without row padding, twice over: at 8 bits 1 * 33
        // * 3 * 2 = 198 bytes, though the image itself has 36 * 3 = 108.
        EXPECT_EQ(QvxcWorkBufferSize(&out), b * 33 * 3 * 2);
        QvxcClose(state);
    }
}

TEST(QvxcDecoder, FramesOverTenBytesAreZlibStreams)
{
    // Ten bytes of records as they stand decode; eleven must inflate.
    const Bytes ten = {2, 0x21, 2, 0x22, 2, 0x23, 2, 0x24, 0, 1};
    // Valid records up to a lone 0 at the end, so when this is refused below the reason is its
    // framing and not its content. Once inflated it paints 0x25, and the lone 0 just ends it.
    const Bytes eleven = {2, 0x21, 2, 0x22, 2, 0x23, 2, 0x24, 1, 0x25, 0};
    Decoder d(8, 16, 2);
    ASSERT_EQ(d.Frame(ten), ICERR_OK);
    const Bytes afterTen = Painted(32, 0xEE, 0, {0x21, 0x21, 0x22, 0x22, 0x23, 0x23, 0x24, 0x24});
    EXPECT_EQ(d.Image(), afterTen);
    EXPECT_EQ(d.Frame(eleven), ICERR_INTERNAL);
    // The refused frame must leave the last good image standing.
    EXPECT_EQ(d.Image(), afterTen);
    EXPECT_EQ(d.Frame(Zlib(eleven)), ICERR_OK);
    EXPECT_EQ(d.Image(), Painted(32, 0xEE, 0, {0x21, 0x21, 0x22, 0x22, 0x23, 0x23, 0x24, 0x24, 0x25}));
    // Even a 2-byte stream may come zlib-framed.
    EXPECT_EQ(d.Frame(Zlib({3, 0x30, 0, 1})), ICERR_OK);
    EXPECT_EQ(d.Image()[0], 0x30);
}

TEST(QvxcDecoder, FramesThatDoNotInflateGiveMinusFourAndPaintNothing)
{
    // 8 bits, 4 x 4: the work buffer holds 32 bytes.
    Bytes fits(30, 0);
    // 30 zeros, which read as 15 ends of line, and one run make exactly 4 * 4 * 2 = 32 bytes. The
    // stream is built for its length; what it paints is not compared.
    fits.insert(fits.end(), {1, 0x55});
    Bytes tooLong(32, 0);
    // 34 bytes once inflated, two more than the work buffer holds.
    tooLong.insert(tooLong.end(), {1, 0x55});
    const Bytes good = Zlib(fits);
    // Keeps the cut row meaningful: with 2 bytes off, the frame must still be longer than 10
    // bytes, or it would be read as raw records and succeed.
    ASSERT_GT(good.size(), 12u);
    Bytes corrupt = good;
    // The last byte belongs to the Adler-32 trailer. The data inflates in full, so just the
    // checksum can give the damage away.
    corrupt[corrupt.size() - 1] ^= 0xFF; // checksum
    struct Row {
        const char* what;
        Bytes frame;
        LRESULT expected;
    } rows[] = {
        {"eleven bytes of noise", Bytes(11, 0x99), ICERR_INTERNAL},
        {"a stream cut short", Bytes(good.begin(), good.end() - 2), ICERR_INTERNAL},
        {"a wrong checksum", corrupt, ICERR_INTERNAL},
        {"more than the work buffer", Zlib(tooLong), ICERR_INTERNAL},
        {"exactly the work buffer", good, ICERR_OK},
    };
    for (const Row& row : rows) {
        // A decoder for each row, so that a refusal cannot affect the next case.
        Decoder d(8, 4, 4);
        const Bytes before = d.Image();
        EXPECT_EQ(d.Frame(row.frame), row.expected) << row.what;
        if (row.expected != ICERR_OK) {
            EXPECT_EQ(d.Image(), before) << row.what;
        }
    }
}

TEST(QvxcDecoder, HeadersAndTrailersAreTakenAsZlibTakesThem)
{
    // Variants of one good frame; zlib's own uncompress() is the judge of
    // each, and a frame it refuses paints nothing.
    const Bytes good = Zlib({4, 0x55, 0, 0, 2, 0x66, 0, 1, 0, 0, 0, 0});
    // Replaces the two zlib header bytes and leaves the deflate data and trailer as they are.
    auto withHeader = [&](BYTE method, BYTE flags) {
        Bytes f = good;
        f[0] = method;
        // The check bits make the header a multiple of 31 unless asked not to.
        f[1] = static_cast<BYTE>(flags & ~0x1F);
        // The header read as a big-endian number must divide by 31. For method 0x78 and flags 0:
        // 0x7800 = 30720 leaves 30, so 31 - 30 = 1 is added and 0x7801 = 31 * 991. The outer % 31
        // turns 31 into 0 when nothing is left over.
        f[1] = static_cast<BYTE>(f[1] + (31 - (method * 256 + f[1]) % 31) % 31);
        return f;
    };
    Bytes badCheck = good;
    // A change of one in a multiple of 31 can never give another multiple.
    badCheck[1] ^= 0x01;
    Bytes trailing = good;
    trailing.insert(trailing.end(), {1, 2, 3});
    struct Row {
        const char* what;
        Bytes frame;
    } rows[] = {
        {"as made", good},
        {"a header that is no multiple of 31", badCheck},
        {"another method", withHeader(0x79, 0)},
        {"the largest window", withHeader(0x78, 0)},
        {"a window over 32 KiB", withHeader(0x88, 0)},
        {"the smallest window", withHeader(0x08, 0)},
        {"a preset dictionary asked for", withHeader(0x78, 0x20)},
        {"the top compression level", withHeader(0x78, 0xC0)},
        {"the trailer one byte short", Bytes(good.begin(), good.end() - 1)},
        {"bytes after the trailer", trailing},
    };
    for (const Row& row : rows) {
        // Larger than the 12-byte stream, so lack of room never decides uncompress()'s answer. The
        // decoder's own 32 bytes hold it too.
        Bytes out(64);
        uLongf size = out.size();
        // The expected result is asked of zlib for each row, not written into the table, so the
        // two must agree whatever zlib decides.
        const bool zlibTakesIt = uncompress(out.data(), &size, row.frame.data(), row.frame.size()) == Z_OK;
        Decoder d(8, 4, 4);
        const Bytes before = d.Image();
        EXPECT_EQ(d.Frame(row.frame), zlibTakesIt ? ICERR_OK : ICERR_INTERNAL) << row.what;
        if (!zlibTakesIt)
            EXPECT_EQ(d.Image(), before) << row.what;
        else
            EXPECT_EQ(d.Image(), Painted(before.size(), 0xEE, 0, {0x55, 0x55, 0x55, 0x55, 0x66, 0x66})) << row.what;
    }
}

TEST(QvxcDecoder, RecordsThatWouldOverrunEndTheFrameAndKeepWhatWasPainted)
{
    // 8 bits, 4 x 2: 8 bytes of image.
    struct Row {
        // A record that does not fit is dropped whole, not clipped: after 7 of 8 pixels a run of 2
        // paints nothing and the last byte stays 0xEE. The limit is the image and not the row, so
        // the run of 6 goes on from the first row of 4 into the second.
        const char* what;
        Bytes stream;
        Bytes image;
    } rows[] = {
        {"run past the end", {4, 0xA, 3, 0xB, 2, 0xC}, {0xA, 0xA, 0xA, 0xA, 0xB, 0xB, 0xB, 0xEE}},
        {"run exactly to the end", {4, 0xA, 4, 0xB, 0, 1}, {0xA, 0xA, 0xA, 0xA, 0xB, 0xB, 0xB, 0xB}},
        {"literal past the end", {6, 0xA, 0, 3, 1, 2, 3, 0}, {0xA, 0xA, 0xA, 0xA, 0xA, 0xA, 0xEE, 0xEE}},
        {"delta out of the image", {1, 0xA, 0, 2, 0, 9, 1, 0xB}, {0xA, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"end of line past the last row",
         {1, 0xA, 0, 0, 0, 0, 1, 0xB},
         {0xA, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"literal cut short", {2, 0xA, 0, 5, 1, 2, 3}, {0xA, 0xA, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"delta cut short", {2, 0xA, 0, 2, 1}, {0xA, 0xA, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"a lone count byte", {2, 0xA, 1}, {0xA, 0xA, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Row& row : rows) {
        Decoder d(8, 4, 2);
        // A bad record ends the frame quietly; the result is still success.
        ASSERT_EQ(d.Stream(row.stream), ICERR_OK) << row.what;
        EXPECT_EQ(d.Image(), row.image) << row.what;
    }
    // A 32-bit run whose value is cut short.
    Decoder d(32, 4, 2);
    // The second run promises three pixels, but 2 of its value's 4 bytes are there, so just the
    // first pixel is painted.
    ASSERT_EQ(d.Stream({1, 1, 2, 3, 4, 3, 9, 9}), ICERR_OK);
    EXPECT_EQ(d.Image(), Painted(32, 0xEE, 0, {1, 2, 3, 4}));
}

TEST(QvxcDecoder, QueryTakesQvxcOfTheFourDepthsToTheSameImage)
{
    // The refused rows mostly depart from a good format in one field, so each pins down one check.
    // In the size row, 65536 * 16385 * 4 = 4295229440 is more than the 4294967295 a DWORD can
    // hold.
    struct Row {
        const char* what;
        BITMAPINFOHEADER input;
        // False passes a null output, which asks about the input format alone; the empty `output`
        // is then never looked at.
        bool withOutput;
        BITMAPINFOHEADER output;
        LRESULT expected;
    } rows[] = {
        {"8 bits, no output", Header(8, 33, 10, kQvxc), false, {}, ICERR_OK},
        {"16 bits", Header(16, 33, 10, kQvxc), true, Header(16, 33, 10, BI_RGB), ICERR_OK},
        {"24 bits top-down", Header(24, 33, -10, kQvxc), true, Header(24, 33, -10, BI_RGB), ICERR_OK},
        {"32 bits", Header(32, 33, 10, kQvxc), true, Header(32, 33, 10, BI_RGB), ICERR_OK},
        {"4-bit input", Header(4, 33, 10, kQvxc), false, {}, ICERR_BADFORMAT},
        {"12-bit input", Header(12, 33, 10, kQvxc), false, {}, ICERR_BADFORMAT},
        {"48-bit input", Header(48, 33, 10, kQvxc), false, {}, ICERR_BADFORMAT},
        {"other compression", Header(8, 33, 10, mmioFOURCC('Q', 'V', 'X', 'C')), false, {}, ICERR_BADFORMAT},
        {"uncompressed input", Header(8, 33, 10, BI_RGB), false, {}, ICERR_BADFORMAT},
        {"no width", Header(8, 0, 10, kQvxc), false, {}, ICERR_BADFORMAT},
        {"negative width", Header(8, -4, 10, kQvxc), false, {}, ICERR_BADFORMAT},
        {"no height", Header(8, 4, 0, kQvxc), false, {}, ICERR_BADFORMAT},
        {"beyond a DWORD image size", Header(32, 65536, 16385, kQvxc), false, {}, ICERR_BADFORMAT},
        {"output compressed", Header(8, 33, 10, kQvxc), true, Header(8, 33, 10, kQvxc), ICERR_BADFORMAT},
        {"output of another depth", Header(8, 33, 10, kQvxc), true, Header(16, 33, 10, BI_RGB), ICERR_BADFORMAT},
        {"output of another width", Header(8, 33, 10, kQvxc), true, Header(8, 32, 10, BI_RGB), ICERR_BADFORMAT},
        {"output of another height", Header(8, 33, 10, kQvxc), true, Header(8, 33, 11, BI_RGB), ICERR_BADFORMAT},
        {"output flipped", Header(8, 33, 10, kQvxc), true, Header(8, 33, -10, BI_RGB), ICERR_BADFORMAT},
    };
    QvxcState* state = QvxcOpen();
    for (const Row& row : rows)
        EXPECT_EQ(QvxcDecompressQuery(state, &row.input, row.withOutput ? &row.output : nullptr), row.expected)
            << row.what;
    QvxcClose(state);
}

TEST(QvxcDecoder, AnOutputThatStatesTooSmallAnImageIsRefused)
{
    QvxcState* state = QvxcOpen();
    BITMAPINFOHEADER in = Header(8, 33, 10, kQvxc);
    BITMAPINFOHEADER out = Header(8, 33, 10, BI_RGB);
    // 33 pixels at 8 bits take rows of 36 bytes, so ten rows need 360 and this states 359. A size
    // of 0 is different: it counts as unstated and is accepted elsewhere in these tests.
    out.biSizeImage = 36 * 10 - 1;
    EXPECT_EQ(QvxcDecompressQuery(state, &in, &out), ICERR_BADFORMAT);
    // Begin has to make the same check itself, as a caller may not have asked Query first.
    EXPECT_EQ(QvxcDecompressBegin(state, &in, &out), ICERR_BADFORMAT);
    out.biSizeImage = 36 * 10 * 2; // room to spare is fine, and kept
    EXPECT_EQ(QvxcDecompressBegin(state, &in, &out), ICERR_OK);
    EXPECT_EQ(out.biSizeImage, 36u * 10 * 2);
    QvxcClose(state);
}

TEST(QvxcDecoder, DecompressWithoutBeginChecksTheFormatsFirst)
{
    QvxcState* state = QvxcOpen();
    // Sized for the 8-bit format used further down: two rows of 33 pixels padded to 36.
    Bytes image(36 * 2, 0xEE);
    Bytes frame = {2, 0x31, 0, 1};
    // Both headers agree with each other, so it is the depth of 4 bits that has to be refused.
    BITMAPINFOHEADER in = Header(4, 33, 2, kQvxc);
    BITMAPINFOHEADER out = Header(4, 33, 2, BI_RGB);
    in.biSizeImage = static_cast<DWORD>(frame.size());
    // Holds pointers to `in` and `out`, so later changes to the headers take effect without
    // building it again.
    ICDECOMPRESS icd{0, &in, frame.data(), &out, image.data(), 0};
    EXPECT_EQ(QvxcDecompress(state, &icd), ICERR_BADFORMAT);
    EXPECT_EQ(image, Bytes(36 * 2, 0xEE));

    in.biBitCount = out.biBitCount = 8;
    EXPECT_EQ(QvxcDecompress(state, &icd), ICERR_OK);
    // Decoding without Begin must complete the output header just as Begin does.
    EXPECT_EQ(out.biSizeImage, 36u * 2);
    EXPECT_EQ(image[0], 0x31);
    EXPECT_EQ(image[1], 0x31);
    EXPECT_EQ(image[2], 0xEE);
    // A record without its formats has nothing to decode with.
    ICDECOMPRESS noOutput = icd;
    noOutput.lpbiOutput = nullptr;
    EXPECT_EQ(QvxcDecompress(state, &noOutput), ICERR_BADFORMAT);
    ICDECOMPRESS noInput = icd;
    noInput.lpbiInput = nullptr;
    EXPECT_EQ(QvxcDecompress(state, &noInput), ICERR_BADFORMAT);

    // After the end, decoding begins again with the checks.
    EXPECT_EQ(QvxcDecompressEnd(state), ICERR_OK);
    // 34 pixels still pad to 36 bytes, so the stated image size stays right and the difference in
    // width from `in` is what must be noticed.
    out.biWidth = 34;
    EXPECT_EQ(QvxcDecompress(state, &icd), ICERR_BADFORMAT);
    QvxcClose(state);
}

TEST(QvxcDecoder, TheWorkBufferFollowsTheFormatOfEachFrame)
{
    // Begun on 4 x 4 (a 32-byte work buffer), then handed a frame of
    // 16 x 16 (512 bytes) whose records take 320 bytes.
    QvxcState* state = QvxcOpen();
    BITMAPINFOHEADER in = Header(8, 4, 4, kQvxc), out = Header(8, 4, 4, BI_RGB);
    ASSERT_EQ(QvxcDecompressBegin(state, &in, &out), ICERR_OK);
    Bytes stream, expected;
    for (int row = 0; row < 16; ++row) {
        // A literal of 16 pixels; being even, it needs no pad byte at 8 bits. With its end of line
        // each row takes 2 + 16 + 2 = 20 bytes.
        stream.insert(stream.end(), {0, 16});
        for (int x = 0; x < 16; ++x) {
            // Gives each of the 256 pixels a value of its own, so a shifted or missing pixel
            // cannot go unseen.
            stream.push_back(static_cast<BYTE>(row * 16 + x));
            expected.push_back(static_cast<BYTE>(row * 16 + x));
        }
        // After row 15 this steps past the image. That ends the frame, which is harmless as the
        // last pixel is already painted.
        stream.insert(stream.end(), {0, 0});
    }
    const Bytes frame = Zlib(stream);
    // The formats arrive with the frame and without a second Begin. If the 32-byte buffer stayed
    // in use, the 320 bytes of records would not fit and the result would be ICERR_INTERNAL.
    BITMAPINFOHEADER bigIn = Header(8, 16, 16, kQvxc), bigOut = Header(8, 16, 16, BI_RGB);
    bigIn.biSizeImage = static_cast<DWORD>(frame.size());
    GuardedBuffer image(16 * 16, 0xEE);
    ICDECOMPRESS icd{0, &bigIn, const_cast<BYTE*>(frame.data()), &bigOut, image.data(), 0};
    ASSERT_EQ(QvxcDecompress(state, &icd), ICERR_OK);
    EXPECT_TRUE(image.Intact());
    EXPECT_EQ(image.Bytes(), expected);
    QvxcClose(state);
}

TEST(QvxcDecoder, DepthsBelowEightBitsAreLeftUnchanged)
{
    // The 8-bit stride of 33 pixels (36) would run past a 4-bit image (20).
    const BITMAPINFOHEADER out = Header(4, 33, 2, BI_RGB);
    GuardedBuffer image(20 * 2, 0xEE);
    const Bytes stream = {255, 0x12, 255, 0x34};
    // Called directly, because the query refuses 4-bit formats and a whole frame would never get
    // this far.
    QvxcRleDecode(&out, image.data(), stream.data(), stream.size());
    EXPECT_TRUE(image.Intact());
    EXPECT_EQ(image.Bytes(), Bytes(40, 0xEE));
}
