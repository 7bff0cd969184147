// Media types and format blocks: the byte layouts other code reads at fixed
// offsets, CMediaType's ownership and matching, and the type helpers.
#include <platform/dshow/MediaType.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Pins down the binary layout and the behaviour of media types without any filter or graph. Tables
// of expected offsets and sizes are compared with what the compiler lays out. The CMediaType tests
// then build types, most often through VideoInfoType, and copy, resize and match them. The last
// groups feed wave and bitmap headers to the helpers that derive subtypes, sizes and format
// blocks. The tests share no state, so they can run in any order.
struct Layout {
    const char* field;
    std::size_t actual;
    std::size_t expected;
};

// Expands to one Layout initializer. The type and field are also turned into text, so a mismatch
// is reported by the field's name.
#define TAVEX_OFFSET(type, field, expected)                                                                            \
    {                                                                                                                  \
#type "." #field, offsetof(type, field), expected                                                              \
    }
#define TAVEX_SIZE(type, expected)                                                                                     \
    {                                                                                                                  \
        "sizeof " #type, sizeof(type), expected                                                                        \
    }

// The figures follow from the fields. In VIDEOINFOHEADER two rectangles of 16 bytes and two DWORDs
// reach 40, the 8-byte frame time reaches 48, and a bitmap header of 40 gives 88; biCompression
// lies 16 into that header, at 64. The pointers take 8 bytes: in AM_MEDIA_TYPE formattype ends at
// 60, so pUnk is aligned to 64 and the whole takes 88. A build with 4-byte pointers would not
// match.
TEST(MediaTypeLayout, FieldsSitWhereStoredBlocksHaveThem)
{
    const Layout layouts[] = {
        TAVEX_SIZE(VIDEOINFOHEADER, 88),
        TAVEX_OFFSET(VIDEOINFOHEADER, rcSource, 0),
        TAVEX_OFFSET(VIDEOINFOHEADER, rcTarget, 16),
        TAVEX_OFFSET(VIDEOINFOHEADER, dwBitRate, 32),
        TAVEX_OFFSET(VIDEOINFOHEADER, dwBitErrorRate, 36),
        TAVEX_OFFSET(VIDEOINFOHEADER, AvgTimePerFrame, 40),
        TAVEX_OFFSET(VIDEOINFOHEADER, bmiHeader, 48),
        {"VIDEOINFOHEADER biCompression",
         offsetof(VIDEOINFOHEADER, bmiHeader) + offsetof(BITMAPINFOHEADER, biCompression), 64},
        TAVEX_SIZE(VIDEOINFOHEADER2, 112),
        TAVEX_OFFSET(VIDEOINFOHEADER2, AvgTimePerFrame, 40),
        TAVEX_OFFSET(VIDEOINFOHEADER2, dwInterlaceFlags, 48),
        TAVEX_OFFSET(VIDEOINFOHEADER2, dwPictAspectRatioX, 56),
        TAVEX_OFFSET(VIDEOINFOHEADER2, dwControlFlags, 64),
        TAVEX_OFFSET(VIDEOINFOHEADER2, bmiHeader, 72),
        {"VIDEOINFOHEADER2 biCompression",
         offsetof(VIDEOINFOHEADER2, bmiHeader) + offsetof(BITMAPINFOHEADER, biCompression), 88},
        TAVEX_SIZE(MPEG1VIDEOINFO, 104),
        TAVEX_OFFSET(MPEG1VIDEOINFO, cbSequenceHeader, 92),
        TAVEX_SIZE(MPEG2VIDEOINFO, 136),
        TAVEX_OFFSET(MPEG2VIDEOINFO, dwSequenceHeader, 132),
        TAVEX_SIZE(DVINFO, 32),
        TAVEX_SIZE(BITMAPINFOHEADER, 40),
        TAVEX_SIZE(WAVEFORMATEX, 18),
        TAVEX_OFFSET(WAVEFORMATEX, nChannels, 2),
        TAVEX_OFFSET(WAVEFORMATEX, nSamplesPerSec, 4),
        TAVEX_OFFSET(WAVEFORMATEX, nAvgBytesPerSec, 8),
        TAVEX_OFFSET(WAVEFORMATEX, nBlockAlign, 12),
        TAVEX_OFFSET(WAVEFORMATEX, wBitsPerSample, 14),
        TAVEX_OFFSET(WAVEFORMATEX, cbSize, 16),
        TAVEX_SIZE(WAVEFORMATEXTENSIBLE, 40),
        TAVEX_OFFSET(WAVEFORMATEXTENSIBLE, Samples, 18),
        TAVEX_OFFSET(WAVEFORMATEXTENSIBLE, dwChannelMask, 20),
        TAVEX_OFFSET(WAVEFORMATEXTENSIBLE, SubFormat, 24),
        TAVEX_SIZE(AM_MEDIA_TYPE, 88),
        TAVEX_OFFSET(AM_MEDIA_TYPE, majortype, 0),
        TAVEX_OFFSET(AM_MEDIA_TYPE, subtype, 16),
        TAVEX_OFFSET(AM_MEDIA_TYPE, bFixedSizeSamples, 32),
        TAVEX_OFFSET(AM_MEDIA_TYPE, bTemporalCompression, 36),
        TAVEX_OFFSET(AM_MEDIA_TYPE, lSampleSize, 40),
        TAVEX_OFFSET(AM_MEDIA_TYPE, formattype, 44),
        TAVEX_OFFSET(AM_MEDIA_TYPE, pUnk, 64),
        TAVEX_OFFSET(AM_MEDIA_TYPE, cbFormat, 72),
        TAVEX_OFFSET(AM_MEDIA_TYPE, pbFormat, 80),
        TAVEX_SIZE(AM_SAMPLE2_PROPERTIES, 64),
        TAVEX_OFFSET(AM_SAMPLE2_PROPERTIES, tStart, 16),
        TAVEX_OFFSET(AM_SAMPLE2_PROPERTIES, dwStreamId, 32),
        TAVEX_OFFSET(AM_SAMPLE2_PROPERTIES, pMediaType, 40),
    };
    // EXPECT rather than ASSERT, so one run lists all the fields that moved.
    for (const Layout& l : layouts)
        EXPECT_EQ(l.expected, l.actual) << l.field;
}

// The 18 bytes hold only if WAVEFORMATEX is packed: with normal alignment its size would be
// rounded up to 20 and the copy would read past the array. The numbers are little-endian: 22 56 00
// 00 is 0x5622, or 22050, and 44 AC 00 00 is 0xAC44, or 44100, which is 22050 times the 2 bytes of
// a block.
TEST(MediaTypeLayout, WaveFormatIsReadFromUnalignedBytes)
{
    // 22050 Hz mono 16-bit PCM, as a file's "fmt " chunk holds it.
    const unsigned char bytes[18] = {0x01, 0x00, 0x01, 0x00, 0x22, 0x56, 0x00, 0x00, 0x44,
                                     0xAC, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00, 0x00, 0x00};
    WAVEFORMATEX wfx;
    // Copied rather than cast, since the byte array need not be aligned for the structure.
    std::memcpy(&wfx, bytes, sizeof wfx);
    EXPECT_EQ(WAVE_FORMAT_PCM, wfx.wFormatTag);
    EXPECT_EQ(22050u, wfx.nSamplesPerSec);
    EXPECT_EQ(44100u, wfx.nAvgBytesPerSec);
    EXPECT_EQ(2, wfx.nBlockAlign);
    EXPECT_EQ(16, wfx.wBitsPerSample);
}

// Returns a type by value, so the format block has to survive the return. The subtype stays RGB24
// whatever bitCount is, so a caller wanting both to agree passes 24.
CMediaType VideoInfoType(WORD bitCount, LONG width, LONG height)
{
    CMediaType mt(&MEDIATYPE_Video);
    mt.SetSubtype(&MEDIASUBTYPE_RGB24);
    mt.SetFormatType(&FORMAT_VideoInfo);
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih->bmiHeader.biWidth = width;
    vih->bmiHeader.biHeight = height;
    vih->bmiHeader.biBitCount = bitCount;
    return mt;
}

TEST(CMediaType, CopiesOwnTheirFormatBlock)
{
    CMediaType original = VideoInfoType(24, 320, 240);
    CMediaType copy(original);
    EXPECT_TRUE(copy == original);
    // Equal content at different addresses: the copy has a block of its own.
    EXPECT_NE(copy.Format(), original.Format());
    // HEADER finds the bitmap header inside a VIDEOINFOHEADER block. Changing the width to 321 in
    // the copy must leave 320 in the original, and a difference in the block alone has to make the
    // two types unequal.
    HEADER(copy.Format())->biWidth = 321;
    EXPECT_EQ(320, HEADER(original.Format())->biWidth);
    EXPECT_FALSE(copy == original);

    // Assignment replaces the block; self-assignment keeps it.
    copy = original;
    EXPECT_TRUE(copy == original);
    // An assignment that freed the old block before copying would read freed memory here, as
    // source and target are the same block.
    copy = copy;
    EXPECT_EQ(320, HEADER(copy.Format())->biWidth);

    // A task-memory copy is independent too.
    AM_MEDIA_TYPE* handed = CreateMediaType(&original);
    ASSERT_NE(nullptr, handed);
    EXPECT_NE(original.pbFormat, handed->pbFormat);
    EXPECT_EQ(0, std::memcmp(original.pbFormat, handed->pbFormat, original.cbFormat));
    // Frees the structure as well as its format block, since CreateMediaType allocated both.
    DeleteMediaType(handed);
}

// With no major type set, the type is not valid, yet it already counts as fixed size with samples
// of one byte. A sample size of 0 is the mark of variable-sized samples, so SetSampleSize(0) also
// clears the fixed-size flag.
TEST(CMediaType, FreshTypeIsFixedSizeOfOneByte)
{
    const CMediaType mt;
    EXPECT_FALSE(mt.IsValid());
    EXPECT_TRUE(mt.IsFixedSize());
    EXPECT_EQ(1u, mt.GetSampleSize());
    EXPECT_EQ(nullptr, mt.Format());
    CMediaType variable;
    variable.SetSampleSize(0);
    EXPECT_FALSE(variable.IsFixedSize());
    EXPECT_EQ(0u, variable.GetSampleSize());
}

TEST(CMediaType, ReallocKeepsTheBytesThatFit)
{
    CMediaType mt;
    BYTE* block = mt.AllocFormatBuffer(4);
    std::memcpy(block, "\x01\x02\x03\x04", 4);
    // Growing from 4 to 6 bytes keeps the four old ones and expects zeros in the two new ones. The
    // returned pointer replaces the old one, as the block may have moved.
    block = mt.ReallocFormatBuffer(6);
    ASSERT_EQ(6u, mt.FormatLength());
    EXPECT_EQ(0, std::memcmp(block, "\x01\x02\x03\x04\x00\x00", 6));
    block = mt.ReallocFormatBuffer(2);
    EXPECT_EQ(0, std::memcmp(block, "\x01\x02", 2));
    mt.ResetFormatBuffer();
    EXPECT_EQ(0u, mt.FormatLength());
}

// In a partial type GUID_NULL stands for "any". The full type is always the same RGB24 video with
// a VIDEOINFOHEADER block; each row varies what is asked of it.
TEST(CMediaType, MatchesPartialTypes)
{
    const CMediaType full = VideoInfoType(24, 16, 16);
    struct Case {
        const char* name;
        GUID major, sub, format;
        bool sameFormatBytes;
        bool matches;
    };
    // Once a format type is named, the format bytes have to agree too: FORMAT_VideoInfo with an
    // empty block fails, while the same type with the full type's bytes matches. In the last row
    // the bytes agree but the format type does not, so it fails.
    const Case cases[] = {
        {"anything", GUID_NULL, GUID_NULL, GUID_NULL, false, true},
        {"major only", MEDIATYPE_Video, GUID_NULL, GUID_NULL, false, true},
        {"other major", MEDIATYPE_Audio, GUID_NULL, GUID_NULL, false, false},
        {"major and subtype", MEDIATYPE_Video, MEDIASUBTYPE_RGB24, GUID_NULL, false, true},
        {"other subtype", MEDIATYPE_Video, MEDIASUBTYPE_RGB32, GUID_NULL, false, false},
        {"format type without bytes", MEDIATYPE_Video, GUID_NULL, FORMAT_VideoInfo, false, false},
        {"format type and bytes", MEDIATYPE_Video, GUID_NULL, FORMAT_VideoInfo, true, true},
        {"other format type", GUID_NULL, GUID_NULL, FORMAT_WaveFormatEx, true, false},
    };
    for (const Case& c : cases) {
        CMediaType partial;
        partial.SetType(&c.major);
        partial.SetSubtype(&c.sub);
        partial.SetFormatType(&c.format);
        if (c.sameFormatBytes)
            partial.SetFormat(full.Format(), full.FormatLength());
        EXPECT_EQ(c.matches, bool(full.MatchesPartial(&partial))) << c.name;
    }
    EXPECT_FALSE(full.IsPartiallySpecified());
    // Major type and subtype are set but no format type, and that alone makes a type partially
    // specified.
    CMediaType noFormat(&MEDIATYPE_Video);
    noFormat.SetSubtype(&MEDIASUBTYPE_RGB24);
    EXPECT_TRUE(noFormat.IsPartiallySpecified());
}

TEST(AudioMediaType, PcmCarriesNoExtraBytes)
{
    // The 22 bytes after the structure back up the cbSize claimed below, so code that went by it
    // would still read inside the array.
    unsigned char block[sizeof(WAVEFORMATEX) + 22] = {};
    auto* wfx = reinterpret_cast<WAVEFORMATEX*>(block);
    wfx->wFormatTag = WAVE_FORMAT_PCM;
    wfx->nChannels = 1;
    wfx->nSamplesPerSec = 22050;
    wfx->nAvgBytesPerSec = 44100;
    wfx->nBlockAlign = 2;
    wfx->wBitsPerSample = 16;
    wfx->cbSize = 22; // nonsense for PCM
    CMediaType mt;
    ASSERT_EQ(S_OK, CreateAudioMediaType(wfx, &mt, TRUE));
    EXPECT_EQ(MEDIATYPE_Audio, *mt.Type());
    EXPECT_EQ(MEDIASUBTYPE_PCM, *mt.Subtype());
    EXPECT_EQ(FORMAT_WaveFormatEx, *mt.FormatType());
    // The sample size comes from nBlockAlign: one channel of 16 bits is 2 bytes.
    EXPECT_EQ(2u, mt.GetSampleSize());
    // Only the bare structure of 18 bytes is kept, and cbSize is written as 0 in the copy.
    ASSERT_EQ(18u, mt.FormatLength());
    EXPECT_EQ(0, reinterpret_cast<WAVEFORMATEX*>(mt.Format())->cbSize);
}

TEST(AudioMediaType, CompressedFormatKeepsItsExtraBytesAndExtensibleItsSubtype)
{
    unsigned char mp3[sizeof(WAVEFORMATEX) + 12];
    // A different value in each byte, 1 to 30, so that a lost or shifted byte shows in the
    // comparison. The fields set afterwards overwrite some of them.
    for (std::size_t i = 0; i < sizeof mp3; ++i)
        mp3[i] = static_cast<unsigned char>(i + 1);
    auto* wfx = reinterpret_cast<WAVEFORMATEX*>(mp3);
    wfx->wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    wfx->nBlockAlign = 1;
    wfx->cbSize = 12;
    CMediaType mt;
    ASSERT_EQ(S_OK, CreateAudioMediaType(wfx, &mt, TRUE));
    // For a compressed format the subtype is built from the format tag.
    EXPECT_EQ(FOURCCMap(WAVE_FORMAT_MPEGLAYER3), *mt.Subtype());
    // 18 bytes of structure and the 12 that cbSize announces.
    ASSERT_EQ(30u, mt.FormatLength());
    EXPECT_EQ(0, std::memcmp(mp3, mt.Format(), 30));

    WAVEFORMATEXTENSIBLE ext{};
    ext.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    ext.Format.cbSize = 22;
    ext.Format.nBlockAlign = 4;
    ext.SubFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    CMediaType extensible;
    // The tag only says "extensible", so the subtype has to come from SubFormat. FALSE asks for a
    // type without a format block, hence the length of 0.
    ASSERT_EQ(S_OK, CreateAudioMediaType(&ext.Format, &extensible, FALSE));
    EXPECT_EQ(MEDIASUBTYPE_IEEE_FLOAT, *extensible.Subtype());
    EXPECT_EQ(0u, extensible.FormatLength());
}

// At 16 bits BI_RGB means 555, and with BI_BITFIELDS the green mask decides: 0x07E0 has six bits
// and gives 565, 0x03E0 has five and gives 555. A depth without a subtype, such as 12, gives
// GUID_NULL, and a compression code becomes the subtype whatever the depth.
TEST(BitmapHelpers, SubtypeFollowsBitCountMasksAndCompression)
{
    struct {
        WORD bits;
        DWORD compression;
        DWORD greenMask;
        GUID expected;
    } const cases[] = {
        {1, BI_RGB, 0, MEDIASUBTYPE_RGB1},
        {4, BI_RGB, 0, MEDIASUBTYPE_RGB4},
        {8, BI_RGB, 0, MEDIASUBTYPE_RGB8},
        {16, BI_RGB, 0, MEDIASUBTYPE_RGB555},
        {16, BI_BITFIELDS, 0x07E0, MEDIASUBTYPE_RGB565},
        {16, BI_BITFIELDS, 0x03E0, MEDIASUBTYPE_RGB555},
        {24, BI_RGB, 0, MEDIASUBTYPE_RGB24},
        {32, BI_RGB, 0, MEDIASUBTYPE_RGB32},
        {12, BI_RGB, 0, GUID_NULL},
        {24, 0x63787671 /* qvxc */, 0, FOURCCMap(0x63787671)},
    };
    for (const auto& c : cases) {
        // A whole VIDEOINFO and not a lone header: the helper is given only the header's address
        // and finds the masks in the memory behind it.
        VIDEOINFO vi{};
        vi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        vi.bmiHeader.biBitCount = c.bits;
        vi.bmiHeader.biCompression = c.compression;
        vi.dwBitMasks[1] = c.greenMask;
        EXPECT_EQ(c.expected, GetBitmapSubtype(&vi.bmiHeader)) << c.bits << " bits";
    }
}

// Rows are padded to a multiple of 4 bytes, and the sign of the height gives only the row order.
// Both 2 and -2 therefore mean two rows of 964 bytes, 1928 in all; a negative height used as it
// stands would spoil the size.
TEST(BitmapHelpers, ImageSizePadsRowsWhateverTheRowOrder)
{
    BITMAPINFOHEADER bi{};
    bi.biWidth = 321; // 963 bytes of RGB24, padded to 964
    bi.biBitCount = 24;
    bi.biHeight = 2;
    EXPECT_EQ(964u, DIBWIDTHBYTES(bi));
    EXPECT_EQ(1928u, GetBitmapSize(&bi));
    bi.biHeight = -2; // top-down
    EXPECT_EQ(1928u, GetBitmapSize(&bi));
}

// The base of 88 is a VIDEOINFOHEADER. At 8 bits a palette of 4-byte entries is added, and
// biClrUsed of 0 means the full 256: 88 + 1024 = 1112. With 16 colours it is 88 + 64 = 152.
TEST(BitmapHelpers, FormatSizeCountsPaletteAndMasks)
{
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biBitCount = 8;
    EXPECT_EQ(88u + 256 * 4, GetBitmapFormatSize(&bi));
    bi.biClrUsed = 16;
    EXPECT_EQ(88u + 16 * 4, GetBitmapFormatSize(&bi));
    bi.biBitCount = 16;
    bi.biClrUsed = 0;
    // BI_BITFIELDS adds three masks of 4 bytes. Plain RGB at 32 bits, below, has neither masks nor
    // palette.
    bi.biCompression = BI_BITFIELDS;
    EXPECT_EQ(88u + 12, GetBitmapFormatSize(&bi));
    bi.biBitCount = 32;
    bi.biCompression = BI_RGB;
    EXPECT_EQ(88u, GetBitmapFormatSize(&bi));
}

} // namespace
