// The program preferences: first-start values, the temporary folder rule,
// history texts, the recent lists' sections and their copy order.
#include <shell/settings/ManagerSettings.h>
#include <shell/settings/tests/SettingsFixture.h>

#include <utility/PathUtils.h>

#include <platform/win/AppFolders.h>

#include <QDir>

using namespace tavex::settings_test;

namespace {

using GlobalConfig = SettingsTest;

// Runs CGlobalConfig, alone or inside CManagerSettings, against a fresh store and checks what
// loading puts in place of missing or unusable values and what saving writes back. Tests seed the
// registry or the profile, load, then look at the members, the recorded boxes or the stored
// values. TempWithSeparator gives the default expected for TempDir, with its trailing separator.
// The version number and the colour array are process-wide, so the tests that change them set them
// again at their end.
CString TempWithSeparator()
{
    CString temp = QDir(tavex::TempFolder()).absolutePath();
    AddTrailingBackslash(temp);
    return temp;
}

TEST_F(GlobalConfig, AFirstStartTakesTheTemporaryAndProjectFoldersAndWritesThemAtExit)
{
    CManagerSettings settings;
    settings.LoadAll();
    const CGlobalConfig& g = settings.m_GlobalConfig;
    EXPECT_EQ(g.m_TempDir, TempWithSeparator());
    const CString projects = GetDefaultProjectFolder();
    for (const CString* folder : {&g.m_MRUOpenProjectFolder, &g.m_MRUImportFolder, &g.m_MRUBatchAddFilesProjectsFolder,
                                  &g.m_BaseProjectPath, &g.m_PreferencesSavedPath})
        EXPECT_EQ(*folder, projects);
    EXPECT_EQ(g.m_ProductionName, CString(u"Untitled"));
    EXPECT_TRUE(boxes.isEmpty());

    EXPECT_TRUE(settings.SaveAll());
    tavex::ResetRegistryForTesting();
    // Read after the reset, so the value must have reached the store and not just the settings
    // object.
    EXPECT_EQ(ReadRegistryString(ProgramKey(), u"TempDir", u""), TempWithSeparator());
}

TEST_F(GlobalConfig, ADeletedTemporaryFolderIsReplacedWithoutAMessage)
{
    const QString gone = tavex::TempFolder() + QStringLiteral("/gone");
    QDir().mkpath(gone);
    WriteRegistryString(ProgramKey(), u"TempDir", W(gone));
    // The stored path now names a folder that no longer exists, which makes Load fall back to the
    // temporary folder.
    QDir(gone).removeRecursively();
    CGlobalConfig g;
    ASSERT_TRUE(g.Load());
    EXPECT_EQ(g.m_TempDir, TempWithSeparator());
    EXPECT_TRUE(boxes.isEmpty());

    // A usable stored folder stays as it is.
    const QString kept = tavex::TempFolder() + QStringLiteral("/kept");
    QDir().mkpath(kept);
    WriteRegistryString(ProgramKey(), u"TempDir", W(kept));
    ASSERT_TRUE(g.Load());
    // The stored text comes back exactly, without the trailing separator that the default carries.
    EXPECT_EQ(g.m_TempDir, CString(kept));
}

TEST_F(GlobalConfig, WithNoUsableTemporaryFolderAtAllMessage157ShowsAndTheTextStays)
{
    // A file where the user's temporary folder would be.
    const QString temp = QDir(tavex::TempFolder()).absolutePath();
    ASSERT_TRUE(QDir(temp).removeRecursively());
    // A plain file under the folder's own name means that the path can neither serve as a folder
    // nor be created as one, so the fallback fails too.
    QFile blocker(temp);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CGlobalConfig g;
    ASSERT_TRUE(g.Load());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(u"The temporary directory used by Tavex Manager is invalid."));
    EXPECT_FALSE(g.m_TempDir.IsEmpty()); // kept as it is
    // Frees the path, so that a folder can take this name again.
    QFile::remove(temp);
}

// An entry counts only when a star ends it: a*b*c gives a and b, and the open c is dropped. A text
// that begins with a star has an empty first entry and gives an empty list, even with a and b
// behind it. Of forty entries the first 32, e0 to e31, are kept.
TEST_F(GlobalConfig, HistoryTextsKeepTerminatedEntriesUpToThirtyTwo)
{
    QString forty;
    for (int i = 0; i < 40; ++i)
        forty += QStringLiteral("e%1*").arg(i);
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("a*b*c"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("*a*b*"), {}},
        {QString(), {}},
        {forty,
         [] {
             QStringList l;
             for (int i = 0; i < 32; ++i)
                 l << QStringLiteral("e%1").arg(i);
             return l;
         }()},
    };
    for (const auto& [text, expected] : cases) {
        WriteRegistryString(ProgramKey(), u"NewProjectWizardFolderMru", W(text));
        CGlobalConfig g;
        ASSERT_TRUE(g.Load());
        QStringList got;
        for (POSITION p = g.m_NewProjectWizardFolderMru.GetHeadPosition(); p;)
            got << g.m_NewProjectWizardFolderMru.GetNext(p).toQString();
        EXPECT_EQ(got, expected) << text.toStdString();
    }
}

TEST_F(GlobalConfig, AnEmptyCommonConfigListShowsTheRecordersAndTheSaveMovesItToTheCommonSection)
{
    m_profile.WriteProfileString(kRecorderRecentConfigsSection, u"File1", u"/s/rec1.tcf");
    m_profile.WriteProfileString(kRecorderRecentConfigsSection, u"File2", u"/s/rec2.tcf");
    {
        CGlobalConfig g;
        ASSERT_TRUE(g.Load());
        EXPECT_EQ((*g.GetRecentConfigList())[1], CString(u"/s/rec2.tcf"));
        // The entries came from the recorder's section, but the list already bears the common
        // section's name, and so Save writes them there.
        EXPECT_EQ(g.GetRecentConfigList()->m_strSectionName, CString(kRecentConfigsSection));
        ASSERT_TRUE(g.Save());
    }
    EXPECT_EQ(m_profile.GetProfileString(kRecentConfigsSection, u"File1"), CString(u"/s/rec1.tcf"));

    // A common list whose first entry is set is used as it is.
    m_profile.WriteProfileString(kRecentConfigsSection, nullptr, nullptr);
    // The recorder's section still holds two entries while the common one now has only File1, so
    // the empty second slot checked below shows that the two lists are not merged.
    m_profile.WriteProfileString(kRecentConfigsSection, u"File1", u"/s/common.tcf");
    CGlobalConfig g;
    ASSERT_TRUE(g.Load());
    EXPECT_EQ((*g.GetRecentConfigList())[0], CString(u"/s/common.tcf"));
    EXPECT_TRUE((*g.GetRecentConfigList())[1].IsEmpty());
}

// Copying the settings reverses the recent lists: after one copy 4.tpr stands first, and assigning
// the copy to a third object turns them back to 1, 2, 3, 4. Code that hands settings through
// copies keeps the order only with an even number of them.
TEST_F(GlobalConfig, CopyingAndAssigningBackKeepsEveryValueAndBothListsOrder)
{
    for (int i = 1; i <= 4; ++i) {
        m_profile.WriteProfileString(kRecentProjectsSection, TFormat(u"File%d", i), TFormat(u"/p/%d.tpr", i));
        m_profile.WriteProfileString(kRecentConfigsSection, TFormat(u"File%d", i), TFormat(u"/c/%d.tcf", i));
    }
    CManagerSettings settings;
    settings.LoadAll();
    settings.m_GlobalConfig.m_TransSpeed = 9;
    settings.m_GlobalConfig.m_FileSaveAsMru.Add(u"x");
    settings.m_GlobalConfig.m_FileSaveAsMru.Add(u"y");
    settings.m_WndPosConfig.m_MainWindow.InitialTab = 2;

    CManagerSettings copy(settings);
    EXPECT_EQ((*copy.m_GlobalConfig.GetRecentProjectList())[0], CString(u"/p/4.tpr")); // one copy reverses
    copy.m_GlobalConfig.m_TransSpeed = 9;
    CManagerSettings back;
    back = copy;
    const CGlobalConfig& g = back.m_GlobalConfig;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((*g.GetRecentProjectList())[i], TFormat(u"/p/%d.tpr", i + 1));
        EXPECT_EQ((*g.GetRecentConfigList())[i], TFormat(u"/c/%d.tcf", i + 1));
    }
    EXPECT_EQ(g.GetRecentProjectList()->m_strSectionName, CString(kRecentProjectsSection));
    EXPECT_EQ(g.m_TransSpeed, 9);
    // y was added last and is the head, so this history is newest first after both copies.
    EXPECT_EQ(g.m_FileSaveAsMru.GetHead(), CString(u"y"));
    EXPECT_EQ(g.m_FileSaveAsMru.GetCount(), 2);
    EXPECT_EQ(g.m_TempDir, settings.m_GlobalConfig.m_TempDir);
    EXPECT_EQ(back.m_WndPosConfig.m_MainWindow.InitialTab, 2);
}

TEST_F(GlobalConfig, SaveAllAfterAFailedLoadAllWritesTheDefaults)
{
    const QString store = tavex::UserRegistryPath();
    ASSERT_TRUE(QDir().mkpath(store)); // a folder in the store's place
    CManagerSettings settings;
    // The load fails because a folder stands where the store file belongs, so the objects keep the
    // values they were constructed with, and SaveAll writes those once the folder is gone.
    settings.LoadAll();
    ASSERT_TRUE(QDir(store).removeRecursively());
    tavex::ResetRegistryForTesting();
    EXPECT_TRUE(settings.SaveAll());
    HKEY key = ProgramKey();
    // The defaults passed to these reads differ from the expected values, so a value that was not
    // written cannot pass.
    EXPECT_EQ(ReadRegistryDword(key, u"TransSpeed", 0), 3u);
    EXPECT_EQ(ReadRegistryDword(key, u"DefaultCalloutDuration", 0), 5000u);
    EXPECT_EQ(ReadRegistryDword(key, u"EnabledTips", 0), 0xFFFFFFFFu);
    EXPECT_EQ(ReadRegistryString(key, u"BaseProjectPath", u""), GetDefaultProjectFolder());
    CRegKey camera;
    EXPECT_EQ(camera.Open(key, u"Analyzer\\Window Positions\\Camera", KEY_READ), ERROR_SUCCESS);
}

// The flag alone does not decide. With 0x3000 in g_WindowsVersion the answer is false although the
// flag is TRUE; with 0x2000 the flag is followed.
TEST_F(GlobalConfig, DisplayAccelerationStaysOnWindowsSix)
{
    CGlobalConfig g;
    g.m_DisableDisplayAcceleration = TRUE;
    const DWORD saved = g_WindowsVersion;
    g_WindowsVersion = 0x3000;
    EXPECT_FALSE(g.IsDisplayAccelerationDisabled());
    g_WindowsVersion = 0x2000;
    EXPECT_TRUE(g.IsDisplayAccelerationDisabled());
    g_WindowsVersion = saved;
}

TEST_F(GlobalConfig, CustomColoursRoundTripThroughTheProcessWideArray)
{
    // Save takes the colours from this array and Load fills it, so clearing the entry in between
    // proves that the value came back from the registry. RGB puts red in the lowest byte, making
    // the stored number 0x00030201.
    g_CustomColors[15] = RGB(1, 2, 3);
    CGlobalConfig g;
    ASSERT_TRUE(g.Save());
    g_CustomColors[15] = 0;
    ASSERT_TRUE(g.Load());
    EXPECT_EQ(g_CustomColors[15], RGB(1, 2, 3));
    EXPECT_EQ(ReadRegistryDword(ProgramKey(), u"CustomColor-15", 0), RGB(1, 2, 3));
    g_CustomColors[15] = 0;
}

} // namespace
