// The encoder's frames as the decoder reads them (records, raw and zlib
// framing, room in the decoder's buffer) and the codec's compressor calls.
#include <platform/codecs/QvxcCodec.h>
#include <platform/codecs/tests/screengen/GuardedBuffer.h>
#include <platform/codecs/tests/screengen/ScreenGen.h>
#include <platform/codecs/QvxcDecoder.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

// Names of its own: the file shares a compile unit with its neighbours.
namespace qvxc_encoder_test {

using namespace tavex::codecs;
using namespace tavex::screengen;
using Bytes = std::vector<BYTE>;

namespace {

BITMAPINFOHEADER Header(int bits, LONG width, LONG height, DWORD compression = BI_RGB)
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

// Worked out here and not taken from QvxcStride(), so that a mistake in the decoder's stride
// cannot hide itself.
std::size_t Stride(int bits, int width)
{
    // Rounds the row's bits up to whole DWORDs: 9 pixels at 8 bits give (72 + 31) / 32 = 3 DWORDs,
    // or 12 bytes.
    return (static_cast<std::size_t>(bits) * width + 31) / 32 * 4;
}

// For frames longer than 10 bytes; shorter ones are raw records and would fail the check on
// uncompress().
Bytes Inflate(const Bytes& frame)
{
    Bytes out(1 << 20);
    uLongf size = out.size();
    EXPECT_EQ(uncompress(out.data(), &size, frame.data(), frame.size()), Z_OK);
    out.resize(size);
    return out;
}

// Encodes frames in order and decodes each at once; returns the frames.
std::vector<Bytes> EncodeAndCheck(const BITMAPINFOHEADER& format, const std::vector<Bytes>& images,
                                  std::vector<bool>* keys = nullptr)
{
    // Encoder and decoder each keep their state over the whole sequence, so an error in one delta
    // also shows in the frames after it.
    CQvxcEncoder encoder;
    EXPECT_EQ(encoder.Begin(format), ICERR_OK);
    BITMAPINFOHEADER in = format;
    in.biCompression = tavex::vfw::kQvxcFourCC;
    BITMAPINFOHEADER out = format;
    QvxcState* decoder = QvxcOpen();
    EXPECT_EQ(QvxcDecompressBegin(decoder, &in, &out), ICERR_OK);
    const std::size_t stride = Stride(format.biBitCount, format.biWidth);
    // The bytes of a row that hold pixels. Padding is left out of the comparison, since the
    // decoder need not reproduce it: at 8 bits and 9 pixels, 9 of 12 bytes are compared.
    const std::size_t rowBytes = static_cast<std::size_t>(format.biWidth) * (format.biBitCount / 8);
    const std::size_t rows = static_cast<std::size_t>(format.biHeight < 0 ? -format.biHeight : format.biHeight);
    // Starts as 0x5A, unlike a cleared screen, so the first frame has to paint each pixel and
    // cannot lean on zeros being there.
    GuardedBuffer image(stride * rows, 0x5A);
    std::vector<Bytes> frames;
    for (std::size_t i = 0; i < images.size(); ++i) {
        Bytes frame;
        bool key = false;
        // False leaves the choice between key and delta to the encoder, which reports it in `key`.
        EXPECT_EQ(encoder.Encode(images[i].data(), false, frame, key), ICERR_OK);
        // Callers reserve room by this bound, so a single frame above it would break them.
        EXPECT_LE(frame.size(), CQvxcEncoder::MaxFrameSize(format));
        if (keys)
            keys->push_back(key);
        // The frame's length reaches the decoder through this field alone.
        in.biSizeImage = static_cast<DWORD>(frame.size());
        ICDECOMPRESS icd{0, &in, frame.data(), &out, image.data(), 0};
        EXPECT_EQ(QvxcDecompress(decoder, &icd), ICERR_OK) << "frame " << i << " of " << frame.size() << " bytes";
        EXPECT_TRUE(image.Intact());
        for (std::size_t r = 0; r < rows; ++r)
            EXPECT_EQ(std::memcmp(image.data() + r * stride, images[i].data() + r * stride, rowBytes), 0)
                << "frame " << i << " row " << r;
        frames.push_back(frame);
    }
    QvxcClose(decoder);
    return frames;
}

} // namespace

TEST(QvxcEncoder, AnUnchangedFrameIsTheTwoByteEndOfBitmap)
{
    CScreenClip screen(64, 48, 32);
    const Bytes still = screen.Render(ScreenScene::StillDesktop, 0);
    const std::vector<Bytes> frames = EncodeAndCheck(screen.Header(), {still, still, still});
    // The first frame has nothing to build on and must carry the picture; the repeats below show
    // that it did not shrink to an empty delta.
    EXPECT_GT(frames[0].size(), 10u);
    EXPECT_EQ(frames[1], (Bytes{0, 1}));
    EXPECT_EQ(frames[2], (Bytes{0, 1}));
}

TEST(QvxcEncoder, OneChangedPixelIsADeltaARunAndTheEnd)
{
    // 8 bits: 8 bytes, stored as they stand. 32 bits: 11 bytes, which must
    // go into a zlib stream.
    struct Row {
        int bits;
        Bytes stream;
    } rows[] = {
        {8, {0, 2, 5, 2, 1, 0x42, 0, 1}},
        {32, {0, 2, 5, 2, 1, 0x42, 0x42, 0x42, 0x42, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bits);
        const BITMAPINFOHEADER format = Header(row.bits, 16, 4);
        const std::size_t stride = Stride(row.bits, 16);
        Bytes before(stride * 4, 0x10);
        Bytes after = before;
        // The four bytes of a 32-bit pixel are alike, so one memset serves both depths. Row 2,
        // column 5 is what the delta 0, 2, 5, 2 must reach from the top left corner.
        std::memset(after.data() + 2 * stride + 5 * (row.bits / 8), 0x42, row.bits / 8);
        const std::vector<Bytes> frames = EncodeAndCheck(format, {before, after});
        // Frame 1 is the delta; frame 0 is the key frame it rests on. The 10-byte limit picks how
        // to read it, the 32-bit stream being 0, 2, 5, 2, then 1 and four value bytes, then 0, 1:
        // 11 bytes.
        if (row.stream.size() <= 10)
            EXPECT_EQ(frames[1], row.stream);
        else
            EXPECT_EQ(Inflate(frames[1]), row.stream);
    }
}

TEST(QvxcEncoder, KeyFramesUseRunsLiteralsWithThePadAndEndsOfLine)
{
    // One 8-bit row of 9 pixels: a run of 4, then 5 different pixels as one
    // padded literal; then the next row.
    const BITMAPINFOHEADER format = Header(8, 9, 2);
    // 9 pixels pad to 12 bytes a row, so the second row begins at offset 12.
    Bytes image(12 * 2, 0);
    const BYTE top[9] = {7, 7, 7, 7, 1, 2, 3, 4, 5};
    std::memcpy(image.data(), top, 9);
    std::memset(image.data() + 12, 9, 9);
    const std::vector<Bytes> frames = EncodeAndCheck(format, {image});
    // Read as 4, 7 (the run); 0, 5, the five pixels and a pad 0 (the literal); 0, 0 (end of line);
    // 9, 9 (the second row); 0, 1 (end of bitmap). Without the pad a decoder would take the next 0
    // for it and lose its place.
    const Bytes expected = {4, 7, 0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 9, 9, 0, 1};
    EXPECT_EQ(Inflate(frames[0]), expected);
}

TEST(QvxcEncoder, LongRowsOfDifferentPixelsSplitIntoLiteralsOfThreeOrMore)
{
    // A literal holds at most 255 pixels; a piece of 1 or 2 left over would
    // read as a delta or an end of line.
    for (int bits : {8, 16, 32}) {
        // Widths around one and two full literals. 256 is the hard case: 255 pixels would leave 1,
        // and 0, 1 means end of bitmap; 257 would leave 2, and 0, 2 means a delta.
        for (int width : {254, 255, 256, 257, 258, 509, 510, 511, 512}) {
            SCOPED_TRACE(::testing::Message() << bits << " bits, " << width << " pixels");
            const std::size_t stride = Stride(bits, width), b = bits / 8;
            Bytes image(stride * 2, 0);
            for (std::size_t r = 0; r < 2; ++r)
                for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
                    // Neighbours differ by 7, also after the value is cut to one byte, so no two
                    // adjacent pixels are equal and the row offers no runs.
                    const std::uint32_t v = static_cast<std::uint32_t>(x * 7 + r * 3);
                    std::memcpy(image.data() + r * stride + x * b, &v, b);
                }
            // The round trip is the check: a piece read as a control code would leave pixels
            // wrong.
            EncodeAndCheck(Header(bits, width, 2), {image});
        }
    }
}

TEST(QvxcEncoder, LongerStreamsAreNeverFramedInTenBytesOrFewer)
{
    // Regular streams of ends of line deflate very well; a zlib stream of
    // 10 bytes or fewer would be read back as raw records.
    for (std::size_t length = 11; length <= 64; length += 1) {
        // Zeros are about the easiest content to deflate, so the shortest streams come closest to
        // the limit. 11 is the first length that may not be stored raw.
        const Bytes stream(length, 0);
        Bytes frame;
        ASSERT_TRUE(QvxcFrameStream(stream.data(), stream.size(), frame));
        EXPECT_GT(frame.size(), 10u) << length;
        EXPECT_EQ(Inflate(frame), stream) << length;
    }
    for (std::size_t length = 0; length <= 10; ++length) {
        const Bytes stream(length, 3);
        Bytes frame;
        ASSERT_TRUE(QvxcFrameStream(stream.data(), stream.size(), frame));
        // Stored byte for byte, the empty stream included, with nothing to mark it as raw but its
        // length.
        EXPECT_EQ(frame, stream);
    }
}

// The decoder inflates at most bytes per pixel x width x height x 2; the
// narrowest images with the least compressible content must still fit.
TEST(QvxcEncoder, FramesOfTinyImagesFitTheDecodersBuffer)
{
    std::mt19937 random(7);
    // The room is tight here: 1 x 9 at 8 bits gives 1 * 1 * 9 * 2 = 18 bytes, which nine runs of
    // one pixel would fill with nothing left for ends of line.
    for (int bits : {8, 16, 24, 32}) {
        for (int width = 1; width <= 7; ++width) {
            for (int height : {1, 2, 3, 9}) {
                SCOPED_TRACE(::testing::Message() << bits << " bits " << width << " x " << height);
                const std::size_t stride = Stride(bits, width);
                const std::size_t b = bits / 8;
                std::vector<Bytes> images;
                Bytes alternating(stride * height, 0);
                // A checkerboard: each pixel differs from its neighbours to the side and above, so
                // runs longer than one pixel cannot form within a row.
                for (std::size_t r = 0; r < static_cast<std::size_t>(height); ++r)
                    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x)
                        std::memset(alternating.data() + r * stride + x * b, ((x + r) & 1) ? 0xFF : 0x00, b);
                images.push_back(alternating);
                for (int n = 0; n < 3; ++n) {
                    Bytes noise(stride * height, 0);
                    // Noise goes into the padding as well, where the encoder may meet it between
                    // rows; the comparison in EncodeAndCheck skips those bytes.
                    for (BYTE& v : noise)
                        v = static_cast<BYTE>(random());
                    images.push_back(noise);
                }
                // One plain colour after the noise, so the last frame changes nearly the whole
                // image and yet is easy to encode.
                images.push_back(Bytes(stride * height, 0x33));
                EncodeAndCheck(Header(bits, width, height), images);
            }
        }
    }
}

TEST(QvxcEncoder, TypingGivesDeltaFramesFarSmallerThanTheKeyFrame)
{
    for (int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        CScreenClip screen(320, 200, bits);
        std::vector<Bytes> images;
        // Six steps of one scene in order, so each picture differs from the one before by a little
        // typing.
        for (int i = 0; i < 6; ++i)
            images.push_back(screen.Render(ScreenScene::Typing, i));
        std::vector<bool> keys;
        const std::vector<Bytes> frames = EncodeAndCheck(screen.Header(), images, &keys);
        EXPECT_TRUE(keys[0]);
        for (std::size_t i = 1; i < frames.size(); ++i) {
            EXPECT_FALSE(keys[i]);
            // Each delta must be under a twentieth of the key frame: with a key frame of 10000
            // bytes, under 500.
            EXPECT_LT(frames[i].size() * 20, frames[0].size()) << "frame " << i;
        }
    }
}

TEST(QvxcCompressor, QueryTakesUncompressedImagesOfTheFourDepths)
{
    // Follows the decoder's query with the roles exchanged: BI_RGB goes in and qvxc comes out. The
    // large case needs 40000 * 40000 * 4 = 6.4 billion bytes, more than a DWORD can state.
    struct Row {
        const char* what;
        BITMAPINFOHEADER input;
        bool withOutput;
        BITMAPINFOHEADER output;
        LRESULT expected;
    } rows[] = {
        {"8 bits", Header(8, 33, 10), false, {}, ICERR_OK},
        {"16 bits", Header(16, 33, 10), false, {}, ICERR_OK},
        {"24 bits top-down", Header(24, 33, -10), false, {}, ICERR_OK},
        {"32 bits to qvxc", Header(32, 33, 10), true, Header(32, 33, 10, tavex::vfw::kQvxcFourCC), ICERR_OK},
        {"4 bits", Header(4, 33, 10), false, {}, ICERR_BADFORMAT},
        {"15 bits", Header(15, 33, 10), false, {}, ICERR_BADFORMAT},
        {"compressed input", Header(8, 33, 10, BI_RLE8), false, {}, ICERR_BADFORMAT},
        {"no width", Header(8, 0, 10), false, {}, ICERR_BADFORMAT},
        {"no height", Header(8, 10, 0), false, {}, ICERR_BADFORMAT},
        {"too large", Header(32, 40000, 40000), false, {}, ICERR_BADFORMAT},
        {"output not qvxc", Header(8, 33, 10), true, Header(8, 33, 10), ICERR_BADFORMAT},
        {"output of another depth", Header(8, 33, 10), true, Header(16, 33, 10, tavex::vfw::kQvxcFourCC),
         ICERR_BADFORMAT},
        {"output of another size", Header(8, 33, 10), true, Header(8, 34, 10, tavex::vfw::kQvxcFourCC),
         ICERR_BADFORMAT},
    };
    CQvxcCodec codec;
    for (const Row& row : rows) {
        EXPECT_EQ(codec.CompressQuery(&row.input, row.withOutput ? &row.output : nullptr), row.expected) << row.what;
        const bool good = row.expected == ICERR_OK;
        // The size call must agree with the query: a positive size for the formats it takes and
        // none for the others, so that callers do not reserve room for a format that will be
        // refused.
        EXPECT_EQ(codec.CompressGetSize(&row.input, row.withOutput ? &row.output : nullptr) > 0, good) << row.what;
    }
}

TEST(QvxcCompressor, FormatIsQvxcWithTheInputsColours)
{
    CScreenClip screen(40, 30, 8);
    CQvxcCodec codec;
    // With no output the call just tells the size needed: a 40-byte header and 256 colours of 4
    // bytes, 1064 in total.
    ASSERT_EQ(codec.CompressGetFormat(screen.Format(), nullptr), 40 + 256 * 4);
    Bytes format(40 + 256 * 4, 0xEE);
    auto* out = reinterpret_cast<BITMAPINFO*>(format.data());
    ASSERT_EQ(codec.CompressGetFormat(screen.Format(), out), 40 + 256 * 4);
    EXPECT_EQ(out->bmiHeader.biCompression, tavex::vfw::kQvxcFourCC);
    EXPECT_EQ(out->bmiHeader.biWidth, 40);
    EXPECT_EQ(out->bmiHeader.biHeight, 30);
    EXPECT_EQ(out->bmiHeader.biBitCount, 8);
    // The frame's size is not known yet, so the header carries the upper bound that
    // CompressGetSize gives.
    EXPECT_EQ(out->bmiHeader.biSizeImage, codec.CompressGetSize(&screen.Header(), nullptr));
    EXPECT_EQ(std::memcmp(out->bmiColors, screen.Format()->bmiColors, 256 * 4), 0);

    CScreenClip deep(40, 30, 24);
    // At 24 bits pixels hold their colours themselves, so no table follows the header.
    EXPECT_EQ(codec.CompressGetFormat(deep.Format(), nullptr), 40);
    // A bare header with no colours behind it, so the depth has to be refused before anything past
    // the header is read.
    BITMAPINFOHEADER bad = Header(4, 40, 30);
    EXPECT_EQ(codec.CompressGetFormat(reinterpret_cast<const BITMAPINFO*>(&bad), nullptr), ICERR_BADFORMAT);
}

TEST(QvxcCompressor, AFrameWithoutRoomWritesNothingAndTheNextIsAKeyFrame)
{
    CScreenClip screen(64, 48, 24);
    BITMAPINFOHEADER in = screen.Header();
    BITMAPINFOHEADER out = in;
    out.biCompression = tavex::vfw::kQvxcFourCC;
    CQvxcCodec codec;
    ASSERT_EQ(codec.CompressBegin(&in, &out), ICERR_OK);
    // The largest size a frame of this format may take; steps given this much must succeed.
    const DWORD room = codec.CompressGetSize(&in, &out);

    // The encoder's idea of the last image may run ahead of the file's when a frame is lost, so
    // the frame after the failed one has to be a key frame. `room` is both the buffer's size and
    // the size stated to the codec.
    struct Step {
        int scene;
        DWORD room;
        DWORD askFlags;
        LRESULT expected;
        bool key;
    } steps[] = {
        {0, room, 0, ICERR_OK, true},                   // first frame
        {1, room, 0, ICERR_OK, false},                  // typing
        {2, 8, 0, ICERR_BADSIZE, false},                // lost
        {3, room, 0, ICERR_OK, true},                   // so this one starts afresh
        {3, room, ICCOMPRESS_KEYFRAME, ICERR_OK, true}, // asked for
        {1, room, 0, ICERR_OK, false},
    };
    // What reaches the file decodes to its input, the lost frame left out.
    BITMAPINFOHEADER compressed = out, decoded = in;
    // A second codec plays the frames, so that compressing and decompressing share no state.
    CQvxcCodec player;
    ASSERT_EQ(player.DecompressBegin(&compressed, &decoded), ICERR_OK);
    GuardedBuffer shown(screen.ImageBytes());
    for (const Step& step : steps) {
        const Bytes image = screen.Render(ScreenScene::Typing, step.scene);
        // Exactly as large as stated, so that a write beyond the room hits the guard.
        GuardedBuffer target(step.room, 0x11);
        // Carries the room in and the frame's size out. A successful call overwrites it, so it is
        // set again for each step.
        out.biSizeImage = step.room;
        // Neither 0 nor a key frame mark, so the check below fails if the codec leaves the flags
        // unwritten for a delta.
        DWORD flags = 0xFFFF;
        ICCOMPRESS icc{};
        icc.dwFlags = step.askFlags;
        icc.lpbiOutput = &out;
        icc.lpOutput = target.data();
        icc.lpbiInput = &in;
        icc.lpInput = const_cast<BYTE*>(image.data());
        icc.lpdwFlags = &flags;
        ASSERT_EQ(codec.Compress(&icc), step.expected);
        EXPECT_TRUE(target.Intact());
        if (step.expected != ICERR_OK) {
            EXPECT_EQ(target.Bytes(), Bytes(step.room, 0x11));
            EXPECT_EQ(out.biSizeImage, step.room);
            // The player never sees the lost frame and still shows scene 1. A delta made against
            // scene 2 would therefore come out wrong in the next step.
            continue;
        }
        EXPECT_EQ(flags, step.key ? AVIIF_KEYFRAME : 0u);
        EXPECT_LE(out.biSizeImage, step.room);
        compressed.biSizeImage = out.biSizeImage;
        ICDECOMPRESS icd{0, &compressed, target.data(), &decoded, shown.data(), 0};
        ASSERT_EQ(player.Decompress(&icd), ICERR_OK);
        // The whole buffer can be compared here: 64 pixels of 3 bytes make 192, a multiple of 4,
        // so rows have no padding.
        EXPECT_EQ(shown.Bytes(), image);
    }
    // One pixel wider than the format compression was begun with, and than the output header still
    // states.
    BITMAPINFOHEADER other = Header(24, 65, 48);
    ICCOMPRESS icc{};
    // The input is given its full 196 * 48 bytes and the output its full room, so the format alone
    // is the reason to refuse.
    Bytes image(Stride(24, 65) * 48), target(room);
    icc.lpbiOutput = &out;
    icc.lpOutput = target.data();
    icc.lpbiInput = &other;
    icc.lpInput = image.data();
    EXPECT_EQ(codec.Compress(&icc), ICERR_BADFORMAT);
}

} // namespace qvxc_encoder_test
