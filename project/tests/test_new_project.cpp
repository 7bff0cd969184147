// A new project with its first imports: the refused names and folders, the
// merge of recordings of two study identities, the tip that follows, padded
// survey answers and the folder of a project that was never saved.
#include "InstalledReadersSupport.h"
#include "TestMainFrame.h"

#include <project/ImportReconciliationDlg.h>
#include <project/MergeOptionsDlg.h>
#include <project/PasswordPromptDlg.h>
#include <project/SessionFolderServices.h>

#include <config/MarkerMap.h>
#include <resources/manager/lifecycle_ids.h>
#include <tools/packagegen/RecordingPackages.h>
#include <utility/Tips.h>

using namespace project_test;
namespace pg = tavex::packagegen;

namespace {

constexpr GUID kStudyA = {0x5A11E7C1, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kStudyB = {0x5A11E7C2, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 9}};

// Builds a study definition whose survey has the given number of questions. The count matters more
// than the text, since survey answers of imported recordings are padded up to it.
CStudyConfig Definition(const GUID& guid, const char16_t* name, int questions)
{
    CStudyConfig config;
    config.SetStudyGUID(guid);
    config.SetStudyName(name);
    CMarkerMap markers;
    markers.SetDefaults();
    config.SetMarkerMap(markers);
    for (int i = 0; i < questions; ++i) {
        CUserSurveyItem question;
        question.SetQuestion(u"How was it?");
        config.m_survey.GetQuestions().Add(question);
    }
    return config;
}

// Stands in for the tip dialog without showing a window. It writes the tip numbers into a vector
// owned by the fixture, because the dialog object itself is destroyed by its unique_ptr before a
// test can look at it.
class RecordedTip : public ITipDialog
{
public:
    explicit RecordedTip(std::vector<UINT>& shown) : m_shown(shown) {}
    void SetTip(UINT number, const CString&) override { m_shown.push_back(number); }
    void SetTextIcon(UINT) override {}
    void HideShowAgain(BOOL) override {}
    void SetTextImages(UINT, UINT, UINT, int, int) override {}
    void SetShowAgain(BOOL) override {}
    // Returns at once, so an import that shows a tip does not block the test.
    INT_PTR DoModal() override { return 1; }
    BOOL GetShowAgain() const override { return TRUE; }

private:
    std::vector<UINT>& m_shown;
};

} // namespace

class NewProjectTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        InstalledReadersTest::SetUp();
        frame.Install();
        // Each test starts with no project open, which the refusal test needs for its IsOpen
        // checks.
        Project()->Close(FALSE, FALSE);
        base = home + QStringLiteral("/Projects");
        QDir().mkpath(base);
        frame.baseProjectPath = C(base);
        definitions[0] = Definition(kStudyA, u"Alpha", 2);
        definitions[1] = Definition(kStudyB, u"Beta", 0);
        // Decides the study by the recording's identity: 0x21 gets the first definition, Alpha
        // with two questions, and any other recording gets Beta with none. Importing 0x21 and 0x22
        // together therefore yields two different studies.
        GetSessionFolderServices().studyDefinition = [this](QVXSorvaSession& recording) -> const CStudyConfig* {
            return &definitions[recording.GetGUID().Data1 == GuidOf(0x21).Data1 ? 0 : 1];
        };
        // SetScript hands back the script it replaces. The fixture keeps all three and puts them
        // back in TearDown, so later tests do not run these lambdas.
        previousPrompt = CPasswordPromptDlg::SetScript([](CPasswordPromptDlg&) -> INT_PTR { return IDCANCEL; });
        // Reads the merge member when the dialog is shown, not when the script is installed, so a
        // test may change it any time before calling NewProject.
        previousOptions = CMergeOptionsDlg::SetScript([this](CMergeOptionsDlg& dialog) -> INT_PTR {
            ++optionsShown;
            dialog.m_merge = merge ? 1 : 0;
            return IDOK;
        });
        // Picks the first entry, which is why the merged study ends up with the identity of
        // kStudyA.
        previousChoice = CImportReconciliationDlg::SetScript([this](CImportReconciliationDlg& dialog) -> INT_PTR {
            ++choicesShown;
            dialog.m_selection = 0;
            return IDOK;
        });
        SetTipDialogFactory([this](QWidget*, UINT caption) {
            tipCaptions.push_back(caption);
            return std::make_unique<RecordedTip>(tips);
        });
    }
    void TearDown() override
    {
        for (const auto& recording : Project()->GetAllSessions())
            recording->Unload();
        // The factory and the scripts capture this fixture, so they must be gone before its
        // members are destroyed.
        SetTipDialogFactory(nullptr);
        CImportReconciliationDlg::SetScript(previousChoice);
        CMergeOptionsDlg::SetScript(previousOptions);
        CPasswordPromptDlg::SetScript(previousPrompt);
        TestMainFrame::Uninstall();
        InstalledReadersTest::TearDown();
    }

    // The byte gives both the recording's identity and part of the file name, so packages made
    // with different bytes do not overwrite each other, and FindSession(GuidOf(0x21)) finds the
    // recording from Package(0x21).
    QString Package(BYTE guid)
    {
        pg::PackageSpec recipe;
        recipe.summary = Spec(guid);
        recipe.emptyMedia = {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")};
        const QString path = home + QStringLiteral("/pkg%1.rdg").arg(guid);
        EXPECT_TRUE(pg::MakeRecordingPackage(path, recipe));
        return path;
    }

    TestMainFrame frame;
    QString base;
    CStudyConfig definitions[2];
    bool merge = true;
    int optionsShown = 0;
    int choicesShown = 0;
    std::vector<UINT> tips;
    std::vector<UINT> tipCaptions;
    CPasswordPromptDlg::Script previousPrompt;
    CMergeOptionsDlg::Script previousOptions;
    CImportReconciliationDlg::Script previousChoice;
};

TEST_F(NewProjectTest, ABadNameOrFolderIsRefusedWithItsMessage)
{
    QDir().mkpath(base + QStringLiteral("/Taken"));
    // Each case has one thing wrong and the rest valid, so the expected message can only come from
    // the check under test.
    struct Case {
        const char16_t* name;
        QString baseFolder;
        UINT message;
        UINT icon;
    } cases[] = {
        {u"", base, IDS_NEW_PROJECT_INVALID_NAME, MB_ICONINFORMATION},
        {u"Taken", base, IDS_NEW_PROJECT_EXISTS, MB_ICONEXCLAMATION},
        {u"Fine", home + QStringLiteral("/NoSuchBase"), IDS_NEW_PROJECT_BAD_FOLDER, MB_ICONEXCLAMATION},
        {u"Fine", QString(), IDS_NEW_PROJECT_BAD_FOLDER, MB_ICONEXCLAMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        frame.baseProjectPath = C(c.baseFolder);
        // The box count is checked per case, so boxes from the previous case must be dropped
        // first.
        boxes.clear();
        EXPECT_FALSE(Project()->NewProject(c.name, CStringArray()));
        ASSERT_EQ(boxes.size(), 1u);
        CString expected;
        expected.LoadString(c.message);
        EXPECT_EQ(boxes[0].text, Q(expected));
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, c.icon);
        EXPECT_FALSE(Project()->IsOpen());
    }
    // Both "Fine" cases named another base folder or none. This shows that the refusal did not
    // fall back to the usual base and create the project there.
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/Fine")));
}

TEST_F(NewProjectTest, WithoutImportsItHasOneEmptyStudyAndClosedUnsavedItLosesItsFolder)
{
    ASSERT_TRUE(Project()->NewProject(u"Fresh", CStringArray()));
    EXPECT_TRUE(Project()->IsOpen());
    EXPECT_TRUE(Project()->IsModified());
    EXPECT_TRUE(Project()->IsNeverSaved());
    EXPECT_EQ(Project()->GetStudies().size(), 1u);
    EXPECT_EQ(Project()->GetFileVersion(), kProjectFileVersion);
    const QString folder = base + QStringLiteral("/Fresh");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Fresh.tpr"))) << "nothing is written yet";
    EXPECT_TRUE(tips.empty());
    // Answers No to the question asked on closing, so the project closes without being saved.
    tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
        boxes.push_back(call);
        return IDNO;
    });
    EXPECT_EQ(Project()->Close(TRUE, TRUE), CManagerProject::Closed);
    // The folder was created by NewProject and no save ever claimed it, so closing removes it
    // again.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Recording 0x21 brings study Alpha and 0x22 brings Beta. The merge question and the choice of
// identity each come once, both recordings land in one study, and the other is removed.
TEST_F(NewProjectTest, RecordingsOfTwoIdentitiesAskToMergeAndTheEmptiedStudyGoes)
{
    CStringArray files;
    files.Add(C(Package(0x21)));
    files.Add(C(Package(0x22)));
    ASSERT_TRUE(Project()->NewProject(u"Merged", files));
    EXPECT_EQ(optionsShown, 1);
    EXPECT_EQ(choicesShown, 1);
    const auto studies = Project()->GetStudies();
    ASSERT_EQ(studies.size(), 1u) << "the emptied study is deleted";
    EXPECT_EQ(studies[0]->GetSessionCount(), 2);
    EXPECT_TRUE(IsEqualGUID(studies[0]->GetStudyGUID(), kStudyA));
    // Checked with ASSERT because the next lines index the first tip and the first caption.
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], IDS_TIP_MERGED);
    EXPECT_EQ(tipCaptions[0], IDS_TIP_CAPTION);
    // Padded to the first study's two questions.
    EXPECT_EQ(Project()->FindSession(GuidOf(0x21))->GetSurveyAnswers().size(), 2u);
}

TEST_F(NewProjectTest, DecliningTheMergeKeepsBothStudiesAndShowsTheDragTip)
{
    // With this false the script stores 0 in m_merge while still returning IDOK, so the user
    // declines the merge without cancelling the import. The choice of identity is then not asked.
    merge = false;
    CStringArray files;
    files.Add(C(Package(0x21)));
    files.Add(C(Package(0x22)));
    ASSERT_TRUE(Project()->NewProject(u"Apart", files));
    EXPECT_EQ(optionsShown, 1);
    EXPECT_EQ(choicesShown, 0);
    EXPECT_EQ(Project()->GetStudies().size(), 2u);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], IDS_TIP_DRAG_TO_MERGE);
    // Padding follows each recording's own study: two answers for 0x21 in Alpha, none for 0x22 in
    // Beta, which has no questions.
    EXPECT_EQ(Project()->FindSession(GuidOf(0x21))->GetSurveyAnswers().size(), 2u);
    EXPECT_TRUE(Project()->FindSession(GuidOf(0x22))->GetSurveyAnswers().empty());
}
