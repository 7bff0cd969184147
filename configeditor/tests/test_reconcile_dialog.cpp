// The reconcile overview without its window: construction runs the
// automatic reconciliation of every category and of the survey, and
// DoModal hands the caller the results only on OK.
#include <configeditor/ReconcileDlg.h>

#include <platform/win/ui/Dialog.h>

#include <gtest/gtest.h>

namespace {

// The optional name stays empty for markers and is given for tasks. The defined flag is fixed at
// 1, so no study marker in these tests is a free type that a match could define.
CStudyInfoItem Row(LONG id, LPCWSTR text, LPCWSTR name = u"")
{
    CStudyInfoItem item;
    item.id = id;
    item.text = text;
    item.name = name;
    item.defined = 1;
    return item;
}

// Tells three survey shapes apart by one number: -1 is no survey at all, 0 is a custom survey
// without questions, and 2 is a custom survey asking "First" and "Second". Two calls with the same
// number give surveys with equal questions, while 1 and 2 differ by the second question.
CSurveyConfig SurveyOf(int questions)
{
    CSurveyConfig survey;
    // The type follows the sign and not the count, so 0 still gives a survey. With -1 the loop
    // below does not run.
    survey.SetType(questions >= 0 ? kSurveyTypeCustom : kSurveyTypeNone);
    for (int i = 0; i < questions; ++i) {
        CUserSurveyItem question;
        question.SetQuestion(i == 0 ? u"First" : u"Second");
        survey.AddQuestion(question);
    }
    return survey;
}

class ReconcileDialogTest : public ::testing::Test
{
protected:
    // The modal script is static and outlives the dialog, so it is cleared here even when an
    // assertion has ended a test early.
    void TearDown() override { CReconcileDlg::SetModalScript({}); }

    // Recording markers A "Login", tasks 3 "Pay"; the study has the same
    // marker and a different task, so the tasks stay unmatched.
    void SetUpLists(bool sameTask)
    {
        // Slots 0 and 2 hold the markers and the tasks. Slots 1 and 3, the scores, stay empty, and
        // an empty category counts as matched, so they do not hold up completion.
        recording[0].Add(Row(1, u"Login"));
        study[0].Add(Row(1, u"Login"));
        recording[2].Add(Row(3, u"Pay the bill", u"Pay"));
        // The equal task has id 7 in the study and 3 in the recording, so a mapping of 3 to 7
        // cannot be mistaken for an id carried over unchanged.
        study[2].Add(sameTask ? Row(7, u"Pay the bill", u"Pay") : Row(7, u"Log in", u"Login"));
    }

    std::unique_ptr<CReconcileDlg> Make(const CSurveyConfig& from, const CSurveyConfig& to)
    {
        // The constructor already reconciles and may write to results, so lists, answers and modes
        // must be set before this call. The index 1 counts from zero: with a count of 3 it reads
        // back as recording 2 of 3.
        return std::make_unique<CReconcileDlg>(
            CReconcileDlg::Lists{&recording[0], &recording[1], &recording[2], &recording[3]},
            CReconcileDlg::Lists{&study[0], &study[1], &study[2], &study[3]}, &results, &from, &answers, &to, 0u, 1, 3,
            CString(u"Checkout"), nullptr);
    }

    CStudyInfoItemList recording[4];
    CStudyInfoItemList study[4];
    CReconcileResults results;
    std::vector<CBaseConfigItemAnswer> answers;
};

} // namespace

TEST_F(ReconcileDialogTest, ListsThatAllMatchCompleteTheCallersResultsAtConstruction)
{
    SetUpLists(true);
    answers.resize(2);
    // Only the second answer has text, so the check further down shows that answers arrive in
    // their order and with their content.
    answers[1].m_editAnswer = u"fine";
    const CSurveyConfig survey = SurveyOf(2);
    // DoModal is not called in this test: with nothing left open, construction alone fills the
    // caller's results.
    auto dialog = Make(survey, survey);
    EXPECT_TRUE(results.IsComplete());
    EXPECT_EQ(results.GetTaskDefs().GetMapping(3), 7);
    EXPECT_EQ(results.GetMarkerDefs().GetMapping(1), 1);
    ASSERT_EQ(results.GetSurvey().size(), 2u);
    EXPECT_EQ(results.GetSurvey()[1].m_editAnswer, CString(u"fine"));
    EXPECT_EQ(dialog->GetRecordingNumber(), 2);
    EXPECT_EQ(dialog->GetRecordingCount(), 3);
}

TEST_F(ReconcileDialogTest, TheSurveyIsDecidedByTheTwoSurveys)
{
    SetUpLists(true);
    struct Case {
        const char* what;
        int fromQuestions; // -1: no survey
        int toQuestions;
        bool answersGiven;
        bool matched;
        // Held apart from matched because a survey can be settled with no answers, as when the
        // destination has no questions to answer.
        std::size_t answersHeld;
    };
    const Case cases[] = {
        {"the recording's study has none: one empty answer per destination question", -1, 2, false, true, 2},
        {"the destination has none", 2, -1, true, true, 0},
        {"the destination's survey has no questions", 2, 0, true, true, 0},
        {"the same survey keeps the recording's answers", 2, 2, true, true, 2},
        {"the same survey without answers stays open", 2, 2, false, false, 0},
        {"another survey stays open", 1, 2, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's results live through the whole loop. Without the reset, a settled case
        // would still read as matched in the next one.
        results = CReconcileResults{};
        // The clamp keeps -1 from turning into a huge unsigned size. With two questions and
        // answers given, the vector holds two empty answers.
        answers.assign(c.answersGiven ? static_cast<std::size_t>(std::max(c.fromQuestions, 0)) : 0, {});
        const CSurveyConfig from = SurveyOf(c.fromQuestions);
        const CSurveyConfig to = SurveyOf(c.toQuestions);
        auto dialog = Make(from, to);
        EXPECT_EQ(results.IsSurveyMatched(), c.matched);
        EXPECT_EQ(results.GetSurvey().size(), c.answersHeld);
        // The markers and tasks match in every case here, so completeness follows the survey
        // alone.
        EXPECT_EQ(results.IsComplete(), c.matched);
    }
}

TEST_F(ReconcileDialogTest, OkHandsOverTheEditedResultsAndCancelNothing)
{
    SetUpLists(false);
    // With no survey on either side the survey is settled, which leaves the unmatched task as the
    // one thing that blocks completion.
    const CSurveyConfig survey = SurveyOf(-1);
    {
        auto dialog = Make(survey, survey);
        EXPECT_FALSE(results.IsComplete());
        EXPECT_EQ(results.GetTaskDefs().GetMapping(3), -1);
        // The script stands in for the window: it receives the dialog, edits it as a user would,
        // and its return value becomes the result of DoModal.
        CReconcileDlg::SetModalScript([](CReconcileDlg& shown) {
            // This is a copy, so the mapping and the flag take effect only once SetTaskDefs puts
            // the object back. The flag is set by hand because the edit bypasses the category's
            // own matching.
            CReconcileObject tasks = shown.GetOwnResults().GetTaskDefs();
            tasks.AddMapping(3, 7);
            tasks.SetMatched(true);
            shown.GetOwnResults().SetTaskDefs(tasks);
            return kReconcileIdCancel;
        });
        EXPECT_EQ(dialog->DoModal(), kReconcileIdCancel);
        EXPECT_FALSE(results.IsComplete()) << "Cancel changes nothing";
        EXPECT_EQ(results.GetTaskDefs().GetMapping(3), -1);
    }
    // A new dialog starts over from the caller's results, in which task 3 is still unmapped after
    // the Cancel.
    auto dialog = Make(survey, survey);
    CReconcileDlg::SetModalScript([](CReconcileDlg& shown) {
        CReconcileObject tasks = shown.GetOwnResults().GetTaskDefs();
        tasks.AddMapping(3, 7);
        tasks.SetMatched(true);
        shown.GetOwnResults().SetTaskDefs(tasks);
        return kReconcileIdOk;
    });
    EXPECT_EQ(dialog->DoModal(), kReconcileIdOk);
    EXPECT_TRUE(results.IsComplete());
    EXPECT_EQ(dialog->GetTaskDefs().GetMapping(3), 7);
    // Two DoModal calls have run in this test by now, yet the expected count is 1, so it is no
    // running total over both scripts.
    EXPECT_EQ(CReconcileDlg::GetModalCount(), 1);

    // Without a script the window shows; closing it is Cancel.
    CReconcileDlg::SetModalScript({});
    // The OK above completed these results, so they must be emptied before the last check can show
    // that Cancel leaves them open.
    results = CReconcileResults{};
    auto unanswered = Make(survey, survey);
    // The hook closes the real window as soon as it is shown; otherwise DoModal would wait for a
    // user.
    CDialog::SetModalHook(
        [](CDialog* window) { window->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    EXPECT_EQ(unanswered->DoModal(), kReconcileIdCancel);
    // TearDown resets the script but not this hook, so it has to be removed here.
    CDialog::SetModalHook(nullptr);
    EXPECT_FALSE(results.IsComplete());
}

TEST_F(ReconcileDialogTest, MarkersOnlyHandsBackTheMarkerMatchesAlone)
{
    SetUpLists(false);
    // The mode travels in the results and must be set before Make, because the constructor already
    // hands the marker matches back.
    results.SetMarkersOnly();
    const CSurveyConfig survey = SurveyOf(1);
    // One question against two keeps the survey open, and the tasks differ as well, so the marker
    // matches come back although the rest is unsettled.
    auto dialog = Make(survey, SurveyOf(2));
    EXPECT_TRUE(results.IsMarkerDefsMatched());
    EXPECT_EQ(results.GetMarkerDefs().GetMapping(1), 1);
    EXPECT_FALSE(results.IsTaskDefsMatched()) << "the rest is not handed back";
    EXPECT_FALSE(results.IsComplete());
}
