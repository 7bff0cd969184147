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

} // namespace
