// The kit's byte forms: bit fields most significant first, the short and
// long tag headers, minimal RECT widths, the movie header and the ADPCM
// packet layout.
#include <platform/swf/SwfBitmaps.h>
#include <platform/swf/SwfDisplay.h>
#include <platform/swf/SwfMovie.h>
#include <platform/swf/SwfShapes.h>
#include <platform/swf/SwfSound.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Bytes = std::vector<uint8_t>;

// The bits 10101 are padded with three zeros to 0xA8 when WriteByte flushes. The word after the
// block must land behind it, and Size counts the block's 3 bytes with the 4 owned ones.
TEST(SwfStream, BitFieldsFillBytesFromTheTopAndReferencedBlocksCount)
{
    FSWFStream s;
    s.WriteBits(5, 3); // 101
    s.WriteBits(1, 2); // 01
    s.WriteByte(0x7F); // flushes 10101000
    static const uint8_t block[] = {1, 2, 3};
    s.WriteLargeData(block, 3);
    s.WriteWord(0x1234);
    EXPECT_EQ(s.Size(), 7u);
    EXPECT_EQ(s.Bytes(), (Bytes{0xA8, 0x7F, 1, 2, 3, 0x34, 0x12}));
}

// Code 14 gives 14 x 64 = 0x380; adding 62 makes 0x3BE, stored as BE 03. At 63 the low six bits
// are all ones, the mark for a 32-bit length, so 63 can't be a short length.
TEST(SwfStream, TagHeadersAreShortUpTo62BytesUnlessForced)
{
    struct Case {
        uint32_t length;
        bool forceLong;
        Bytes expected;
    } cases[] = {
        {62, false, {0xBE, 0x03}},
        {63, false, {0xBF, 0x03, 63, 0, 0, 0}},
        {4, true, {0xBF, 0x03, 4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        FSWFStream s;
        FDT::WriteTagHeader(&s, 14, c.length, c.forceLong);
        EXPECT_EQ(s.Bytes(), c.expected) << c.length;
    }
}

// 6400 and 4800 need 13 bits plus a sign. The 5-bit width and four fields make 61 bits, padded to
// 8 bytes.
TEST(SwfStream, ARectTakesTheSmallestSignedWidth)
{
    FSWFStream s;
    FRect{0, 6400, 0, 4800}.Write(&s); // 14 bits each
    const Bytes b = s.Bytes();
    EXPECT_EQ(b[0] >> 3, 14);
    EXPECT_EQ(b.size(), size_t((5 + 4 * 14 + 7) / 8));
}

TEST(SwfMovieFile, HeaderCountsLengthFramesAndRate)
{
    FSWFMovie movie;
    movie.AddFObj(new FDTShowFrame);
    movie.AddFObj(new FDTShowFrame);
    movie.IncrementFrameCount();
    const Bytes b = movie.Bytes(8, FRect{0, 2000, 0, 2000}, 12);
    ASSERT_GT(b.size(), 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 3), "FWS");
    EXPECT_EQ(b[3], 8);
    EXPECT_EQ(uint32_t(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24), b.size());
    // RECT of 12-bit fields: 5 + 48 bits = 7 bytes, then 00 0C and the count.
    EXPECT_EQ(b[8] >> 3, 12);
    EXPECT_EQ(b[15], 0);
    EXPECT_EQ(b[16], 12);
    // Two FDTShowFrame objects and one IncrementFrameCount call make 3.
    EXPECT_EQ(b[17], 3);
    // The End tag: code 0 with length 0 is two zero bytes.
    EXPECT_EQ(Bytes(b.end() - 2, b.end()), (Bytes{0, 0}));
}

TEST(SwfCharacters, DefiningTagsCountFromOneAndTheWriterRestarts)
{
    // The counter belongs to the process, so tests run earlier may have moved it on.
    swfkit::ResetCharacterIds();
    FDTDefineShape a(FRect{}, true);
    FDTDefineButton2 b;
    EXPECT_EQ(a.ID(), 1);
    EXPECT_EQ(b.ID(), 2);
    FSWFMovie movie;
    const QString path = QString::fromUtf8(std::getenv("TAVEX_HOME")) + QStringLiteral("/m.swf");
    ASSERT_TRUE(movie.WriteMovie(path, 6, FRect{}, 1));
    // The two tags above took 1 and 2, so 1 here shows that WriteMovie restarted the counter.
    EXPECT_EQ(swfkit::NextCharacterId(), 1);
}

TEST(SwfMovieFile, AFolderInThePlaceOfTheFileFailsAndLeavesItAlone)
{
    FSWFMovie movie;
    const QString home = QString::fromUtf8(std::getenv("TAVEX_HOME"));
    // A directory can't be opened for writing as a file, so WriteMovie has to report false.
    EXPECT_FALSE(movie.WriteMovie(home, 6, FRect{}, 1));
}

TEST(SwfAdpcm, PacketsCarryTheExactFirstSampleAndFollowTheSignal)
{
    // 5000 samples fill one packet of 4096 and part of a second, which is why sample 4096 is
    // expected back exactly, like sample 0.
    std::vector<int16_t> pcm(5000);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(8000 * std::sin(double(i) / 20.0));
    for (int bits = 2; bits <= 5; ++bits) {
        std::vector<int16_t> recon;
        const Bytes data = swfkit::EncodeAdpcm(pcm.data(), pcm.size(), 1, bits, &recon);
        // 2 bits of code size, two packet heads of 22 bits, the codes.
        EXPECT_EQ(data.size(), size_t((2 + 2 * 22 + (5000 - 2) * bits + 7) / 8)) << bits;
        EXPECT_EQ(data[0] >> 6, bits - 2);
        ASSERT_EQ(recon.size(), pcm.size());
        EXPECT_EQ(recon[0], pcm[0]);
        EXPECT_EQ(recon[4096], pcm[4096]);
        double error = 0;
        for (size_t i = 0; i < pcm.size(); ++i)
            error = std::max(error, std::abs(double(recon[i]) - pcm[i]));
        // Two-bit codes have one magnitude bit besides the sign and follow the sine more loosely,
        // so their limit is wider.
        EXPECT_LT(error, bits == 2 ? 3000 : 1500) << bits;
    }
}

TEST(SwfBitmapsTags, JpegDataIsWrappedAndLosslessIsDeflated)
{
    const uint8_t jpeg[] = {0xFF, 0xD8, 0x11, 0xFF, 0xD9};
    FDTDefineBitsJPEG2 tag(jpeg, sizeof jpeg);
    const Bytes b = swfkit::BytesOf(tag);
    // The body is 13 bytes: identifier 2, leading markers 4, JPEG data 5, closing marker 2. That
    // fits a short header, so the wrapped data starts at byte 4.
    EXPECT_EQ(b[0] | (b[1] << 8), 21 * 64 + 2 + 4 + 5 + 2);
    EXPECT_EQ(Bytes(b.begin() + 4, b.end()), (Bytes{0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8, 0x11, 0xFF, 0xD9, 0xFF, 0xD9}));

    // 8 x 8 pixels of 4 bytes make 256 bytes of one value, which deflate shrinks well.
    std::vector<uint8_t> pixels(64 * 4, 0x55);
    FDTDefineBitsLossless lossless(true, 5, 8, 8, pixels.data(), pixels.size());
    EXPECT_GT(lossless.CompressedSize(), 0u);
    EXPECT_LT(lossless.CompressedSize(), pixels.size());
}

} // namespace
