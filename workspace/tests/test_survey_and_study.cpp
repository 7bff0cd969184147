// The tree's survey and study commands: View Survey opens the recording's
// answers read-only and closes them when chosen again, Edit Survey Answers
// stores what Done collects, the study sheet's OK renames the study's list
// and announces its definitions, Add Folder on a study opens a new
// recordings folder's label, and a read-only tree's balloon shows twice.
#include "WorkspaceTestSupport.h"

#include <workspace/SorvaneTreeView.h>
#include <workspace/SurveyView.h>

#include <project/SorvaneSessionFolder.h>
#include <project/tests/ProjectTestSupport.h>

#include <resources/manager/shell_ids.h>
#include <resources/manager/workspace_ids.h>

#include <platform/win/AppProfile.h>

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace project_test;
using namespace workspace_test;

namespace {

// Owns the survey view that is on display. Handing in an empty pointer destroys the view, which is
// how a test sees that it was closed.
struct DisplayHost : tavex::workspace::SurveyDisplayHost {
    CDisplaySurveyView* GetSurveyView() override { return view.get(); }
    void SetSurveyView(std::unique_ptr<CDisplaySurveyView> v) override { view = std::move(v); }
    std::unique_ptr<CDisplaySurveyView> view;
};

// Keeps the notices in order, so a test can clear the list and then look at what one command
// announced.
struct Changes : IProjectListener {
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        seen.push_back(info);
        return TRUE;
    }
    std::vector<ProjectChangeInfo> seen;
};

// Builds a question with one answer out of two: choice 0 is Yes and choice 1 is No.
CUserSurveyItem Pick(const char16_t* text)
{
    CUserSurveyItem question;
    question.SetQuestion(text);
    question.SetStyle(kSurveyStyleSelectOne);
    for (const char16_t* choice : {u"Yes", u"No"})
        question.AddChoice(choice);
    return question;
}

// A project with one study, whose custom survey has two questions, and one recording that has
// answered only the first of them.
class SurveyStudyTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        OpenProjectIn(QStringLiteral("Survey"));
        recording = AddRecording(1);
        recording->SetName(u"Session 1");
        study = Project()->GetStudies().front();
        study->SetName(u"Usability", false);
        CSurveyConfig& survey = study->GetStudyConfig().m_survey;
        survey.SetType(kSurveyTypeCustom);
        survey.SetInstructions(u"Tell us.");
        survey.AddQuestion(Pick(u"Easy?"));
        survey.AddQuestion(Pick(u"Again?"));
        CBaseConfigItemAnswer answer;
        answer.m_choices.Add(1);
        // The first question is answered with choice 1, No. The second has an empty answer, so a
        // choice found there later must come from the edit dialog.
        recording->GetSurveyAnswers() = {answer, CBaseConfigItemAnswer()};
        tavex::workspace::SetSurveyDisplayHost(&displays);
        parentWidget = new QWidget;
        parentWidget->resize(280, 360);
        parent.Attach(parentWidget);
        ASSERT_TRUE(view.Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, RECT{0, 0, 280, 360}, &parent, 1));
        Project()->AddListener(&view);
        Project()->AddListener(&changes);
        parentWidget->show();
        view.OnInitialUpdate();
    }
    void TearDown() override
    {
        // The hooks are global and may refer to locals of the test that set them, so they are
        // cleared before anything else is taken down.
        CDialog::SetModalHook(nullptr);
        tavex::workspace::SetStudySheet(nullptr);
        tavex::workspace::SetSurveyDisplayHost(nullptr);
        displays.view.reset();
        // Both listeners leave the project while they are still whole, so no notice can reach a
        // view whose window is gone.
        Project()->RemoveListener(&changes);
        Project()->RemoveListener(&view);
        view.DestroyWindow();
        parent.Detach();
        delete parentWidget;
        ProjectTest::TearDown();
    }
    // Returns the first node with the label in depth-first order, or null if there is none. Tests
    // look nodes up again after a command, since a rebuilt tree has other nodes.
    CSuperTreeNode* Find(const CString& label)
    {
        std::vector<CSuperTreeNode*> all;
        view.CollectChildren(all, true);
        for (CSuperTreeNode* node : all)
            if (node->GetLabel() == label)
                return node;
        return nullptr;
    }
    // Asks the view for a command's state and expects it to answer for that id; the caller then
    // reads the enabled flag or the check mark.
    CCmdUI Update(UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(view.UpdateCommand(ui));
        return ui;
    }
    std::shared_ptr<FakeRecording> recording;
    CTavexStudy* study = nullptr;
    DisplayHost displays;
    Changes changes;
    QWidget* parentWidget = nullptr;
    CWnd parent;
    CSorvaneTreeView view;
};

} // namespace

TEST_F(SurveyStudyTest, ViewSurveyShowsTheRecordingsAnswersAndClosesWhenChosenAgain)
{
    view.SelectItem(Find(u"Session 1")->GetItem(), true);
    CCmdUI before = Update(33058);
    EXPECT_TRUE(before.m_enabled);
    EXPECT_EQ(before.m_check, 0);
    view.SendMessage(WM_COMMAND, 33058);
    ASSERT_TRUE(displays.view);
    CDisplaySurveyView* shown = displays.view.get();
    ASSERT_TRUE(shown->GetWidget());
    EXPECT_TRUE(shown->GetWidget()->isVisible());
    EXPECT_EQ(shown->GetWindowText(), CString(u"Satisfaction Survey - Session 1"));
    // Choice 1 of the first question, as stored by SetUp.
    EXPECT_EQ(shown->GetSurvey()->GetAnswerChoice(0, 0), 1);
    EXPECT_EQ(shown->GetSessionGuid(), recording->GetGUID());
    // Read-only: the answer controls do not take clicks.
    const std::vector<int>& ids = shown->GetQuestionControls()[0].ids;
    // The radio buttons carry their control id as object name, so the second id leads to the
    // button for No.
    auto* second = shown->GetFormWidget()->findChild<QRadioButton*>(QString::number(ids[1]));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(second->isEnabled());
    SaveShot(shown->GetWidget(), QStringLiteral("survey_view"));
    EXPECT_EQ(Update(33058).m_check, 1);
    // The same command closes the view. The pointer taken above is dead from here on, so only the
    // host is looked at.
    view.SendMessage(WM_COMMAND, 33058);
    EXPECT_FALSE(displays.view);
    EXPECT_EQ(Update(33058).m_check, 0);
}

TEST_F(SurveyStudyTest, EditSurveyAnswersStoresWhatDoneCollectsWithoutRebuildingTheTree)
{
    view.SelectItem(Find(u"Session 1")->GetItem(), true);
    // The hook works the dialog in place of a user: it picks the first choice of the second
    // question and then presses Done. It has to be set before the command that opens the dialog.
    CDialog::SetModalHook([](CDialog* dialog) {
        auto* window = static_cast<CDisplaySurveyWnd*>(dialog);
        const std::vector<int>& ids = window->GetQuestionControls()[1].ids;
        QTest::mouseClick(window->GetFormWidget()->findChild<QRadioButton*>(QString::number(ids[0])), Qt::LeftButton);
        window->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SURVEY_DONE, BN_CLICKED), 0);
    });
    CSuperTreeNode* before = Find(u"Session 1");
    changes.seen.clear();
    view.SendMessage(WM_COMMAND, 33059);
    ASSERT_EQ(recording->GetSurveyAnswers().size(), 2u);
    ASSERT_EQ(recording->GetSurveyAnswers()[1].m_choices.GetSize(), 1);
    // Choice 0 is Yes, in the answer that was empty before.
    EXPECT_EQ(recording->GetSurveyAnswers()[1].m_choices[0], 0);
    ASSERT_FALSE(changes.seen.empty());
    // Only bit 32 of the change flags is set, so the notice carries this one change and nothing
    // that stands for others.
    EXPECT_EQ(changes.seen.back().GetValue64(), 0x100000000ULL);
    // The same node is still there, which shows that storing answers did not rebuild the tree.
    EXPECT_EQ(Find(u"Session 1"), before);
}

TEST_F(SurveyStudyTest, TheStudySheetsOkRenamesTheStudyAndAnnouncesItsDefinitions)
{
    view.SelectItem(Find(u"Session 1")->GetItem(), true);
    // Starts at -1, so a sheet that never opened would not pass for one opened on page 0.
    int page = -1;
    bool ok = false;
    // The variable ok is captured by reference: the first call answers Cancel, and after ok is set
    // the second answers OK. The name is written to the config in both cases.
    tavex::workspace::SetStudySheet([&](CStudyConfig& config, const CStringArray& names, int asked) {
        page = asked;
        EXPECT_EQ(names.GetSize(), 1);
        config.SetStudyName(u"Renamed");
        return ok;
    });
    changes.seen.clear();
    view.SendMessage(WM_COMMAND, 32967);
    EXPECT_EQ(page, 2);
    EXPECT_TRUE(changes.seen.empty()); // Cancel announces nothing
    ok = true;
    view.SendMessage(WM_COMMAND, 33068);
    // This command opens the sheet on its first page, while 32967 opened it on page 2.
    EXPECT_EQ(page, 0);
    // The qualified call reads the name held by the folder base class, which must follow the name
    // typed into the study's config.
    EXPECT_EQ(study->CSorvaneSessionFolder::GetName(), CString(u"Renamed"));
    ASSERT_FALSE(changes.seen.empty());
    for (int flag : {6, 7, 9, 14, 15})
        EXPECT_TRUE(changes.seen.back().Flag(flag)) << flag;
    EXPECT_TRUE(Find(u"Renamed"));
}

TEST_F(SurveyStudyTest, AddFolderOnAStudyMakesARecordingsFolderAndOpensItsLabel)
{
    CSuperTreeNode* studyNode = Find(u"Usability");
    ASSERT_TRUE(studyNode);
    view.SelectItem(studyNode->GetItem(), true);
    EXPECT_TRUE(Update(1006).m_enabled);
    view.SendMessage(WM_COMMAND, 1006);
    ASSERT_EQ(study->GetSubFolders().size(), 1u);
    // The new folder is selected as well as made, so it can be inspected without searching for it.
    CSuperTreeNode* made = view.GetSelectedNode();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetKind(), 9);
    EXPECT_EQ(made->GetLabel(), CString(u"New Folder"));
    // On a recordings folder the command stays off.
    EXPECT_FALSE(Update(1006).m_enabled);
}

TEST_F(SurveyStudyTest, AReadOnlyTreesBalloonIsShownAtMostTwice)
{
    CWinAppProfile profile;
    profile.SetRegistryKey(u"Plindorex", u"Tavex");
    // The balloon count is kept in the profile, so the profile has to be in place before the first
    // refused command.
    AfxSetAppProfile(&profile);
    view.SetReadOnly(true);
    CString entry;
    entry.Format(u"Message #%d", static_cast<int>(IDS_READ_ONLY_TREE));
    view.SelectItem(Find(u"Session 1")->GetItem(), true);
    // Three refused deletions: each one requests a balloon, but the stored count stops at 2.
    for (int i = 0; i < 3; ++i)
        view.SendMessage(WM_COMMAND, 1058);
    EXPECT_EQ(AfxGetAppProfile()->GetProfileInt(kBalloonTipsSection, entry, 0), 2u);
    EXPECT_EQ(view.GetBalloonRequests(), 3);
    EXPECT_TRUE(Find(u"Session 1"));
    // The profile is a local variable, so the global pointer is cleared before it goes out of
    // scope.
    AfxSetAppProfile(nullptr);
}
