/*
 * Checks the hardware section of a recording's configuration: the screen and camera video formats,
 * the audio format and the folders. Settings reach a QVXSorvaHWConfig from its constructor's
 * defaults, from the SorvaneHWConfig section or from registry keys, and the tests look at what the
 * getters return or WriteSection puts out. The registry store is shared state, so the fixture
 * resets it around each test. Several tests first set values that differ from the expected ones,
 * so that a load that does nothing fails.
 */
#include "ConfigTestUtil.h"

#include <config/QVXSorvaHWConfig.h>

#include <platform/vfw/Compressors.h>
#include <platform/win/Registry.h>

using namespace configtest;

namespace {

class HardwareSettings : public ::testing::Test
{
protected:
    // The registry store follows the test's fresh home folder.
    void SetUp() override { tavex::ResetRegistryForTesting(); }
    // Resetting again keeps the keys stored by this test away from whatever runs next.
    void TearDown() override { tavex::ResetRegistryForTesting(); }

    // A failed ASSERT leaves only this helper, not the test that called it.
    static void SetString(LPCWSTR key, LPCWSTR name, LPCWSTR value)
    {
        CRegKey k;
        ASSERT_EQ(k.Create(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
        ASSERT_EQ(k.SetStringValue(name, value), ERROR_SUCCESS);
    }
    static void SetDword(LPCWSTR key, LPCWSTR name, DWORD value)
    {
        CRegKey k;
        ASSERT_EQ(k.Create(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
        ASSERT_EQ(k.SetDWORDValue(name, value), ERROR_SUCCESS);
    }
};

// Wraps the content in a complete frame, so that a test can state just the inside of the section
// it wants read.
QVXXmlString HardwareDocument(LPCWSTR content)
{
    QVXXmlString doc;
    QVXSorvaneConfigBase::StoreSection(doc, u"SorvaneHWConfig", content);
    return doc;
}

} // namespace

TEST_F(HardwareSettings, NewSettingsRecordTheScreenWithTheSuitesCodec)
{
    QVXSorvaHWConfig hw;
    DWORD code = 0;
    CString name;
    hw.m_screen.GetCodec(&code, &name);
    // The first character is the lowest byte: q, v, x, c are 0x71, 0x76, 0x78, 0x63, which gives
    // the 0x63787671 expected in the XML below.
    EXPECT_EQ(code, mmioFOURCC('q', 'v', 'x', 'c'));
    EXPECT_EQ(name, CString(u"Plindorex Screen Capture Codec"));
    DWORD rate = 0, scale = 0, unit = 0;
    hw.m_screen.GetFrameRate(rate, scale, unit);
    EXPECT_EQ(rate, 5u);
    EXPECT_EQ(scale, 1u);
    EXPECT_EQ(unit, 1u);
    EXPECT_EQ(hw.m_screen.GetQuality(), -1);
    EXPECT_EQ(hw.m_screen.GetKeyFrameInterval(), 30u);
    EXPECT_EQ(hw.m_camera.GetKeyFrameInterval(), 50u);
    EXPECT_TRUE(hw.m_camera.GetUseRecommendedCodec());
    // While the recommended codec is in use, the camera has a codec name but the code 0.
    hw.m_camera.GetCodec(&code, &name);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(name, CString(u"Windows Media Video"));
    EXPECT_EQ(hw.m_audio.GetFormatName(), CString(u"Windows Media Audio"));
    EXPECT_FALSE(hw.m_tempDir.IsEmpty());
    EXPECT_FALSE(hw.m_defOutDir.IsEmpty());

    QVXXmlString doc;
    ASSERT_EQ(hw.WriteSection(doc), 0);
    const CString section = Content(doc, u"SorvaneHWConfig");
    // Position 0 requires Screen to open the section; the checks after it accept any position, as
    // long as the text is found.
    EXPECT_EQ(section.Find(u"<Screen><FrameRate><Value>0x5</Value>\n</FrameRate>\n"), 0) << U8(section);
    // The quality of -1 is stored as an unsigned 32-bit number, hence 0xFFFFFFFF.
    EXPECT_GE(section.Find(u"<Codec><Name>Plindorex Screen Capture Codec</Name>\n<Value>0x63787671</Value>\n"
                           u"</Codec>\n<DataRate><Value>0x0</Value>\n</DataRate>\n"
                           u"<Quality><Value>0xFFFFFFFF</Value>\n</Quality>\n</Screen>\n"),
              0);
    EXPECT_GE(section.Find(u"<Camera><UseRecommendedCodec><Value>0x1</Value>\n</UseRecommendedCodec>\n"
                           u"<FrameRate>"),
              0);
    EXPECT_GE(section.Find(u"<SystemAudio><AudioFriendlyName><Name>Windows Media Audio</Name>\n"
                           u"</AudioFriendlyName>\n</SystemAudio>\n<TempDir><Name>"),
              0);
}

TEST_F(HardwareSettings, SectionRoundTrips)
{
    QVXSorvaHWConfig hw;
    hw.m_screen.SetFrameRate(30, 2);
    hw.m_screen.SetDataRate(0x12345);
    hw.m_camera.SetUseRecommendedCodec(FALSE);
    // The ampersand has to be escaped in the XML and restored on reading, or the name check below
    // fails.
    hw.m_camera.SetCodecAndName(mmioFOURCC('M', 'J', 'P', 'G'), u"Motion JPEG & more");
    hw.m_audio.SetFormatName(u"PCM");
    hw.m_tempDir = u"/tmp/rec";
    hw.m_tempSubDir = u"sub";
    hw.m_defOutDir = u"C:\\Recordings";
    QVXXmlString doc;
    ASSERT_EQ(hw.WriteSection(doc), 0);

    QVXSorvaHWConfig read;
    ASSERT_EQ(read.ReadSection(doc, TRUE), 0);
    QVXXmlString again;
    read.WriteSection(again);
    // Comparing the rewritten text also covers the stored fields that are not checked one by one.
    EXPECT_EQ(again, doc);
    DWORD code = 0;
    CString name;
    read.m_camera.GetCodec(&code, &name);
    EXPECT_EQ(name, CString(u"Motion JPEG & more"));
    EXPECT_EQ(read.m_screen.GetDataRate(), 0x12345u);
}

TEST_F(HardwareSettings, FramesPerSecondFollowTheUnit)
{
    CVideoCodecFormat format;
    format.SetFrameRate(30, 2);
    // The result is rate / (scale * unit), here 30 / (2 * 1) = 15.
    EXPECT_DOUBLE_EQ(format.GetFramesPerSecond(), 15.0);
    QVXXmlString doc(u"<F><FrameRate><Value>0x1E</Value>\n</FrameRate>\n<FrameScale><Value>0x2</Value>\n</FrameScale>\n"
                     u"<FrameRateUnit><Value>0x3C</Value>\n</FrameRateUnit>\n</F>\n");
    format.ReadXml(doc, u"F");
    // 0x1E is 30 and 0x3C is 60, so 30 / (2 * 60) = 0.25: a unit of 60 makes the rate count per
    // minute.
    EXPECT_DOUBLE_EQ(format.GetFramesPerSecond(), 0.25);
    // A scale of 0 must give 0 instead of a division by zero.
    format.SetFrameRate(1, 0);
    EXPECT_DOUBLE_EQ(format.GetFramesPerSecond(), 0.0);
}

TEST_F(HardwareSettings, CodecsAreNamedByWhatIsInstalled)
{
    CVideoCodecFormat format;
    EXPECT_EQ(format.SetCodec(0, false), 0);
    CString name;
    format.GetCodec(nullptr, &name);
    EXPECT_EQ(name, CString(u"Uncompressed"));

    const DWORD unknown = mmioFOURCC('Z', 'Q', 'Q', '9');
    EXPECT_EQ(format.SetCodec(unknown, false), 1);
    // Starting at 1 shows that GetCodec really stores the 0. The unknown code was refused, so the
    // format is still uncompressed.
    DWORD code = 1;
    format.GetCodec(&code, &name);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(name, CString(u"Uncompressed"));

    // With true the unknown code is kept, although the result is still 1, and its four characters
    // serve as the name.
    EXPECT_EQ(format.SetCodec(unknown, true), 1);
    format.GetCodec(&code, &name);
    EXPECT_EQ(code, unknown);
    EXPECT_EQ(name, CString(u"ZQQ9"));

    EXPECT_EQ(format.SetCodec(tavex::vfw::kQvxcFourCC, false), 0);
    format.GetCodec(&code, &name);
    EXPECT_EQ(name, CString(u"Plindorex Screen Capture Codec"));
}

TEST_F(HardwareSettings, CameraRecommendedCodecFlagReadsAsPresentOrOne)
{
    struct Case {
        const char16_t* content;
        BOOL use;
    };
    // A missing element counts as TRUE. When it is present, 0x1 turns the flag on but 0x2 does
    // not, so a plain test for non-zero would be wrong.
    const Case cases[] = {
        {u"<Camera><FrameRate><Value>0x7</Value>\n</FrameRate>\n</Camera>\n", TRUE},
        {u"<Camera><UseRecommendedCodec><Value>0x2</Value>\n</UseRecommendedCodec>\n</Camera>\n", FALSE},
        {u"<Camera><UseRecommendedCodec><Value>0x0</Value>\n</UseRecommendedCodec>\n</Camera>\n", FALSE},
        {u"<Camera><UseRecommendedCodec><Value>0x1</Value>\n</UseRecommendedCodec>\n</Camera>\n", TRUE},
    };
    for (const Case& c : cases) {
        QVXSorvaHWConfig hw;
        // The flag starts at the opposite of the expected value, so a read that left it alone
        // would fail, even where the element is missing.
        hw.m_camera.SetUseRecommendedCodec(!c.use);
        QVXXmlString doc = HardwareDocument(c.content);
        ASSERT_EQ(hw.ReadSection(doc, FALSE), 0);
        EXPECT_EQ(hw.m_camera.GetUseRecommendedCodec(), c.use) << U8(c.content);
    }
}

TEST_F(HardwareSettings, AudioFormatGoesBackToItsDefaultWhenTheSectionHasNone)
{
    QVXSorvaHWConfig hw;
    hw.m_audio.SetFormatName(u"PCM");
    hw.m_tempSubDir = u"kept";
    // The section has neither an audio element nor a sub-folder. The two are treated differently:
    // the audio format returns to its default, while m_tempSubDir keeps its earlier value.
    QVXXmlString doc = HardwareDocument(u"<TempDir><Name>/t</Name>\n</TempDir>\n");
    ASSERT_EQ(hw.ReadSection(doc, FALSE), 0);
    EXPECT_EQ(hw.m_audio.GetFormatName(), CString(u"Windows Media Audio"));
    EXPECT_EQ(hw.m_tempDir, CString(u"/t"));
    EXPECT_EQ(hw.m_tempSubDir, CString(u"kept"));
}

TEST_F(HardwareSettings, AudioFormatsAreNamedByTheirWaveTag)
{
    CAudioConfig audio;
    // 1 is the wave format tag of PCM.
    EXPECT_TRUE(audio.SetFormatFromAcmTag(1));
    EXPECT_EQ(audio.GetFormatName(), CString(u"PCM"));
    audio.SetDefaults();
    // 0xFFFE is the tag of the extensible wave format. It is refused, and the name is still the
    // default set just before.
    EXPECT_FALSE(audio.SetFormatFromAcmTag(0xFFFE));
    EXPECT_EQ(audio.GetFormatName(), CString(u"Windows Media Audio"));
}

TEST_F(HardwareSettings, FoldersComeFromTheApplicationsRecorderKey)
{
    const char16_t* named = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\File Settings";
    const char16_t* plain = u"Software\\Plindorex\\Tavex\\1.0\\File Settings";
    SetString(named, u"TempDirectory", u"/named/temp");
    SetString(named, u"TempSubDir", u"named-sub");
    SetString(named, u"DefOutputDir", u"/named/out");
    // The plain key gets an output folder but no temporary one, so an object without an
    // application name must keep its default for the latter.
    SetString(plain, u"DefOutputDir", u"/plain/out");

    // The name passed in selects the key level between 1.0 and File Settings.
    QVXSorvaHWConfig manager(u"Tavex Manager");
    manager.LoadFolderSettings();
    CString folder;
    manager.GetDefaultOutputFolder(folder);
    EXPECT_EQ(folder, CString(u"/named/out"));
    EXPECT_EQ(manager.m_tempDir, CString(u"/named/temp"));
    EXPECT_EQ(manager.m_tempSubDir, CString(u"named-sub"));

    QVXSorvaHWConfig recorder;
    const CString defaultTemp = recorder.m_tempDir;
    // A nonzero result does not mean that nothing was loaded: the output folder is still taken
    // from the registry.
    EXPECT_NE(recorder.LoadFromRegistry(), 0) << "codec keys are missing";
    recorder.GetDefOutDir(folder);
    EXPECT_EQ(folder, CString(u"/plain/out"));
    EXPECT_EQ(recorder.m_tempDir, defaultTemp);
}

TEST_F(HardwareSettings, CodecSettingsComeFromTheRecorderKeys)
{
    const char16_t* screenKey = u"Software\\Plindorex\\Tavex\\1.0\\Screen Video Settings";
    const char16_t* cameraKey = u"Software\\Plindorex\\Tavex\\1.0\\Camera Video Settings";
    CScreenConfig saved;
    saved.SetDefaults();
    // 12 and 99 differ from the defaults of 5 and 30, so finding them later proves that the key
    // was read.
    saved.SetFrameRate(12, 1);
    saved.SetKeyFrameInterval(99);
    ASSERT_EQ(saved.SaveToRegistry(screenKey), 0);
    // The value names must match the reader's spelling letter for letter. The camera defaults are
    // TRUE and 50, so FALSE and 75 can only come from these two values.
    SetDword(cameraKey, u"UseRecommededCodec", 0);
    SetDword(cameraKey, u"KeyFrameRate", 75);

    QVXSorvaHWConfig hw;
    hw.LoadFromRegistry();
    DWORD rate = 0, scale = 0, unit = 0;
    hw.m_screen.GetFrameRate(rate, scale, unit);
    EXPECT_EQ(rate, 12u);
    EXPECT_EQ(hw.m_screen.GetKeyFrameInterval(), 99u);
    CString name;
    hw.m_screen.GetCodec(nullptr, &name);
    EXPECT_EQ(name, CString(u"Plindorex Screen Capture Codec"));
    EXPECT_FALSE(hw.m_camera.GetUseRecommendedCodec());
    EXPECT_EQ(hw.m_camera.GetKeyFrameInterval(), 75u);

    CScreenConfig missing;
    // A key that does not exist is reported as 1.
    EXPECT_EQ(missing.LoadFromRegistry(u"Software\\Nothing"), 1);
}
