// The production and Voru zid Izid settings in the "Presenter" key: defaults,
// corrections of damaged values and round trips over a restart.
#include <shell/settings/ManagerSettings.h>
#include <shell/settings/tests/SettingsFixture.h>

#include <platform/vfw/Compressors.h>

#include <cstring>
#include <string_view>
#include <vector>

using namespace tavex::settings_test;

namespace {

using VoruZidIzidSettings = SettingsTest;

// Checks the settings kept under the Presenter subkey, mostly by saving or seeding values and
// loading them into a new CManagerSettings, which plays the part of a restart. Damaged numbers and
// audio blocks are stored raw, and the tests look at what the load makes of them. ExpectGsm
// describes the default audio block and serves both the damaged-block test and the constructor
// test. The codec state and extension tests call their functions directly.
TEST_F(VoruZidIzidSettings, DefaultsAreThoseOfTheTableAndEveryFieldSurvivesARestart)
{
    CManagerSettings fresh;
    fresh.LoadAll();
    const CVoruZidIzidConfig& d = fresh.m_VoruZidIzidConfig;
    EXPECT_EQ(d.m_crPlayerBackColor, 0);
    EXPECT_EQ(d.m_bIncludeCodec, 1);
    EXPECT_EQ(d.m_bUsePlayer, 1);
    EXPECT_EQ(d.m_bPlayerAutoplay, 1);
    EXPECT_EQ(d.m_bPlayerExit + d.m_bPlayerRepeat + d.m_bPlayerNoDrag + d.m_bRunMovie, 0);

    CManagerSettings settings;
    CVoruZidIzidConfig& c = settings.m_VoruZidIzidConfig;
    c.m_crPlayerBackColor = 0x00102030;
    c.m_bIncludeCodec = 0;
    c.m_bPlayerRepeat = 7; // any non-zero flag is written as 1
    c.m_bPlayerNoDrag = 1;
    c.m_bPackageAgain = 1;
    ASSERT_TRUE(settings.SaveAll());
    EXPECT_EQ(ReadRegistryDword(ProgramKey(u"Presenter"), u"SFXPlayerRepeat", 9), 1u);
    EXPECT_EQ(ReadRegistryDword(ProgramKey(u"Presenter"), u"SFXPlayerBackColor", 9), 0x00102030u);

    CManagerSettings again;
    again.LoadAll();
    const CVoruZidIzidConfig& r = again.m_VoruZidIzidConfig;
    EXPECT_EQ(r.m_crPlayerBackColor, 0x00102030);
    EXPECT_EQ(r.m_bIncludeCodec, 0);
    EXPECT_EQ(r.m_bPlayerRepeat, 1);
    EXPECT_EQ(r.m_bPlayerNoDrag, 1);
    EXPECT_EQ(r.m_bPackageAgain, 1);
    EXPECT_EQ(r.m_bUsePlayer, 1);
}

using ProductionSettings = SettingsTest;

// A number that is not accepted is replaced as it loads, while an accepted one stays. Formats 1, 2
// and 14 become 8, but 0 and 13 are kept; an interleave rate of 0 becomes 1; size index 25 is kept
// as the last valid one and 26 becomes 0.
TEST_F(ProductionSettings, DamagedValuesAreCorrectedAsTheyLoad)
{
    struct Case {
        const char16_t* name;
        DWORD stored;
        DWORD loaded;
    };
    const Case cases[] = {
        {u"ProductionFormat", 2, 8},   {u"ProductionFormat", 1, 8}, {u"ProductionFormat", 14, 8},
        {u"ProductionFormat", 13, 13}, {u"ProductionFormat", 0, 0}, {u"BitsPixel", 32, 0},
        {u"BitsPixel", 24, 24},        {u"InterleaveRate", 0, 1},   {u"MovieSize", 4, 0},
        {u"StdSizeIndex", 25, 25},     {u"StdSizeIndex", 26, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString() + " " + std::to_string(c.stored));
        // Values of earlier cases remain in the key, which does no harm because only the member
        // belonging to the current name is compared.
        WriteRegistryDword(ProgramKey(u"Presenter"), c.name, c.stored);
        CManagerSettings settings;
        settings.LoadAll();
        const CMovieConfig& m = settings.m_MovieConfig;
        // The last branch takes StdSizeIndex by elimination, so a new name in the table needs its
        // own branch here or it is compared with the wrong member.
        const DWORD loaded = std::u16string_view(c.name) == u"ProductionFormat" ? DWORD(m.m_nProductionFormat)
                             : std::u16string_view(c.name) == u"BitsPixel"      ? m.m_nBitsPixel
                             : std::u16string_view(c.name) == u"InterleaveRate" ? m.m_nInterleaveRate
                             : std::u16string_view(c.name) == u"MovieSize"      ? DWORD(m.m_nMovieSize)
                                                                                : m.m_nStdSizeIndex;
        EXPECT_EQ(loaded, c.loaded);
    }
}

TEST_F(ProductionSettings, TheLargestStandardSizeIsKeptOverARestart)
{
    CManagerSettings settings;
    // 25 is the upper limit that the load accepts, so a limit set one too low would turn it into 0
    // here.
    settings.m_MovieConfig.m_nStdSizeIndex = 25;
    settings.m_MovieConfig.m_nMovieConfigType = 1;
    settings.m_MovieConfig.m_bDisableTransitions = TRUE;
    ASSERT_TRUE(settings.SaveAll());
    CManagerSettings again;
    again.LoadAll();
    EXPECT_EQ(again.m_MovieConfig.m_nStdSizeIndex, 25u);
    EXPECT_EQ(again.m_MovieConfig.m_nMovieConfigType, 1);
    EXPECT_TRUE(again.m_MovieConfig.m_bDisableTransitions);
}

// A GSM 6.10 block as the table gives it.
void ExpectGsm(const CMovieConfig& m)
{
    // A fatal failure leaves only this helper and the calling test goes on, but the null block is
    // not read.
    ASSERT_NE(m.m_pAudioFormat, nullptr);
    EXPECT_EQ(m.m_pAudioFormat->wFormatTag, 49);
    EXPECT_EQ(m.m_pAudioFormat->nSamplesPerSec, 22050u);
    EXPECT_EQ(m.m_pAudioFormat->nBlockAlign, 65);
    EXPECT_EQ(m.m_pAudioFormat->cbSize, 2);
    WORD samples = 0;
    // The two bytes counted by cbSize lie straight after the 18-byte header, outside the
    // structure's own members, so they are copied out by offset.
    std::memcpy(&samples, reinterpret_cast<const BYTE*>(m.m_pAudioFormat) + 18, 2);
    EXPECT_EQ(samples, 320);
    EXPECT_EQ(m.m_strAudioCompressor, CString(u"GSM 6.10"));
}

TEST_F(ProductionSettings, AShortOrOverrunningAudioFormatFallsBackToGsm)
{
    // 10 bytes; and a PCM header whose cbSize runs past the value.
    const std::vector<BYTE> tooShort(10, 1);
    // cbSize claims 40 bytes behind the 18-byte header, 58 in all, while the value built below has
    // only four there. Trusting cbSize would read past the stored data.
    WAVEFORMATEX overrun{1, 2, 44100, 176400, 4, 16, 40};
    std::vector<BYTE> overrunBytes(sizeof(overrun) + 4);
    std::memcpy(overrunBytes.data(), &overrun, sizeof(overrun));
    for (const std::vector<BYTE>* bytes : {&tooShort, const_cast<const std::vector<BYTE>*>(&overrunBytes)}) {
        // Called for its effect on m_key, through which the next two lines write.
        ProgramKey(u"Presenter");
        m_key.SetBinaryValue(u"AviAudioFmt", bytes->data(), ULONG(bytes->size()));
        // The stored name says PCM, so ExpectGsm also shows that the name is replaced together
        // with the block and the two cannot disagree.
        m_key.SetStringValue(u"AudioCompressor", u"PCM");
        CManagerSettings settings;
        settings.LoadAll();
        ExpectGsm(settings.m_MovieConfig);
    }
    // A sound PCM block is kept, cbSize + 18 bytes written back.
    WAVEFORMATEX pcm{1, 2, 44100, 176400, 4, 16, 0};
    ProgramKey(u"Presenter");
    m_key.SetBinaryValue(u"AviAudioFmt", &pcm, sizeof(pcm));
    CManagerSettings settings;
    settings.LoadAll();
    ASSERT_NE(settings.m_MovieConfig.m_pAudioFormat, nullptr);
    EXPECT_EQ(settings.m_MovieConfig.m_pAudioFormat->nSamplesPerSec, 44100u);
    ASSERT_TRUE(settings.SaveAll());
    ULONG size = 0;
    DWORD type = 0;
    ProgramKey(u"Presenter");
    // With a null buffer the query gives only the size, here 18 because this block's cbSize is 0.
    m_key.QueryValue(u"AviAudioFmt", &type, nullptr, &size);
    EXPECT_EQ(size, 18u);
}

TEST_F(ProductionSettings, TheConstructorGivesTheDefaultsAndTheHighlightRateIsReadNotWritten)
{
    WriteRegistryDword(ProgramKey(u"Presenter"), u"Max Highlight Frame Rate", 20);
    // The constructor itself reads the highlight rate, so the value has to be stored before this
    // line; no Load follows.
    CMovieConfig m;
    EXPECT_EQ(m.m_nMaxHighlightFrameRate, 20);
    EXPECT_EQ(m.m_nMovieConfigType, 2);
    EXPECT_EQ(m.m_nProductionFormat, 8);
    ExpectGsm(m);
    m.m_nMaxHighlightFrameRate = 3;
    CManagerSettings settings;
    settings.m_MovieConfig.m_nMaxHighlightFrameRate = 3;
    ASSERT_TRUE(settings.SaveAll());
    // The member was 3 when SaveAll ran, and the stored 20 is still there: saving leaves this
    // value alone.
    EXPECT_EQ(ReadRegistryDword(ProgramKey(u"Presenter"), u"Max Highlight Frame Rate", 0), 20u);
}

TEST_F(ProductionSettings, ACodecStateSetIsReadBackAndTheScreenCodecAlwaysHasOne)
{
    const CMovieConfig m;
    BYTE* block = nullptr;
    int size = 0;
    const DWORD other = mmioFOURCC('x', 'v', 'i', 'd');
    // A codec for which no state has been set gives false, and the caller gets no block to free.
    EXPECT_FALSE(m.GetCodecConfiguration(other, &block, &size));
    const BYTE state[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(m.SetCodecConfiguration(other, state, sizeof(state)));
    ASSERT_TRUE(m.GetCodecConfiguration(other, &block, &size));
    ASSERT_EQ(size, 5);
    EXPECT_EQ(std::memcmp(block, state, 5), 0);
    // The block is an array handed over to the caller, who must release it with delete[] after
    // each successful call.
    delete[] block;

    // No state was set for this codec in the test, yet a block of at least 16 bytes comes back.
    // Its second DWORD repeats the codec's own code.
    ASSERT_TRUE(m.GetCodecConfiguration(tavex::vfw::kQvxcFourCC, &block, &size));
    EXPECT_GE(size, 16);
    DWORD head[4] = {};
    std::memcpy(head, block, 16);
    EXPECT_EQ(head[0], 2827u);
    EXPECT_EQ(head[1], tavex::vfw::kQvxcFourCC);
    delete[] block;
}

TEST(ProductionExtension, TheFormatCodeGivesTheExtension)
{
    struct Case {
        int format;
        const char16_t* in;
        const char16_t* out;
    };
    // Only the part after the last dot is replaced, so a.b.avi with format 4 becomes a.b.wmv. A
    // name without an extension gets one added, as format 0 shows, and several formats share avi.
    const Case cases[] = {{6, u"/v/name.avi", u"/v/name.velv"}, {0, u"/v/name", u"/v/name.avi"},
                          {4, u"/v/a.b.avi", u"/v/a.b.wmv"},    {1, u"/v/name.avi", u"/v/name.avi"},
                          {13, u"/v/name.avi", u"/v/name.avi"}, {9, u"/v/x.swf", u"/v/x.flv"}};
    for (const Case& c : cases) {
        CString path = c.in;
        SetProductionExtension(path, c.format);
        EXPECT_EQ(path, CString(c.out)) << c.format;
    }
}

} // namespace
