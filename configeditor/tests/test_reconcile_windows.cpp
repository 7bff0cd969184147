// The reconcile windows driven as a user would: the overview's rows, the
// category window's lists and statuses, markers-only mode and the survey
// window.
#include "EditorFixture.h"

#include <configeditor/ReconcileDlg.h>
#include <configeditor/ReconcileItemsWnd.h>
#include <configeditor/ReconcileSurvey.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTableWidget>

#include <map>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_reconcile_windows {

using namespace configeditor_tests;

namespace {

// A row with a defined value of 0 is a free study type; the windows show a definition for it only
// after a match has supplied one.
CStudyInfoItem Row(LONG id, LPCWSTR text, LPCWSTR name = u"", DWORD defined = 1)
{
    CStudyInfoItem item;
    item.id = id;
    item.text = text;
    item.name = name;
    item.defined = defined;
    return item;
}

CStudyInfoItemList ListOf(std::initializer_list<CStudyInfoItem> rows)
{
    CStudyInfoItemList list;
    for (const CStudyInfoItem& row : rows)
        list.Add(row);
    return list;
}

// Builds the questions in the order given. Two calls with the same texts give surveys that the
// overview regards as the same, which the test without answers relies on.
CSurveyConfig Survey(std::initializer_list<const char16_t*> questions)
{
    CSurveyConfig survey;
    survey.SetType(2);
    for (const char16_t* text : questions) {
        CUserSurveyItem question;
        question.SetQuestion(text);
        question.SetStyle(0x10000000);
        survey.AddQuestion(question);
    }
    survey.ResetAnswers();
    return survey;
}

// Drives modal windows from inside their own DoModal. A test registers one handler per template
// id, and the hook runs the one that belongs to the window being shown. Handlers may click buttons
// that open further windows, so these calls nest.
class ReconcileWindows : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        CDialog::SetModalHook([this](CDialog* dialog) {
            const auto found = handlers.find(dialog->GetTemplateId());
            // A window that a test did not expect fails here with its template id.
            ASSERT_NE(found, handlers.end()) << dialog->GetTemplateId();
            // Copied before the call because a handler may assign a new function to any entry,
            // even its own, while it is still running.
            auto handler = found->second;
            handler(dialog);
        });
    }
    void TearDown() override
    {
        // The hook captures the fixture, so it must be gone before the fixture is.
        CDialog::SetModalHook(nullptr);
        EditorTest::TearDown();
    }
    static QString Status(CDialog* window, int id)
    {
        // A missing label reads as an empty text, so the comparison in the test fails instead of
        // following a null pointer.
        auto* label = Find<QLabel>(window->GetWidget(), id);
        return label ? label->text() : QString();
    }
    static QString Cell(CDialog* window, int list, int row, int column)
    {
        auto* table = Find<QTableWidget>(window->GetWidget(), list);
        // Reads as empty for a missing table as well as for a cell without an item.
        return table && table->item(row, column) ? table->item(row, column)->text() : QString();
    }
    static void Click(CDialog* window, int id)
    {
        // Sent to the window directly and not through the button widget, so a disabled button does
        // not hold it back. It returns after the command has been handled, including any modal
        // window the command opened.
        window->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    }
    std::map<UINT, std::function<void(CDialog*)>> handlers;
};

// Holds the lists, surveys, answers and results that a dialog is given by address, so each test
// declares it before the dialog and it outlives it.
struct Fixture {
    CStudyInfoItemList recMarkers, recMarkerScores, recTasks, recTaskScores;
    CStudyInfoItemList stMarkers, stMarkerScores, stTasks, stTaskScores;
    CSurveyConfig recSurvey, stSurvey;
    std::vector<CBaseConfigItemAnswer> answers;
    CReconcileResults results;
    // The order is fixed: markers, marker scores, tasks, task scores. The study's lists follow the
    // same order so that the categories pair up.
    CReconcileDlg::Lists Recording() const { return {&recMarkers, &recMarkerScores, &recTasks, &recTaskScores}; }
    CReconcileDlg::Lists Study() const { return {&stMarkers, &stMarkerScores, &stTasks, &stTaskScores}; }
};

TEST_F(ReconcileWindows, NoMarkersReadMatchedWithTheirButtonsOff)
{
    // Markers, scores and surveys stay empty on both sides, so the tasks are the one category left
    // open.
    Fixture s;
    s.recTasks = ListOf({Row(1, u"Buy", u"Task 1")});
    s.stTasks = ListOf({Row(4, u"Sell", u"Task 4")});
    s.results.SetRecordingName(u"Session 3");
    s.results.SetStudyName(u"Shop");
    CReconcileDlg dialog(s.Recording(), s.Study(), &s.results, &s.recSurvey, &s.answers, &s.stSurvey, 0, 0, 2, u"Shop",
                         nullptr);
    handlers[1029] = [&](CDialog* window) {
        EXPECT_EQ(window->GetWidget()->windowTitle(), QStringLiteral("Merge Recordings Into Shop"));
        // The recording index 0 of 2 is shown counting from one.
        EXPECT_EQ(Status(window, 1775), QStringLiteral("Recording (1/2): Session 3"));
        EXPECT_EQ(Status(window, 1605), QStringLiteral("Matched"));
        // An empty category is matched and has nothing to edit, so its button is off, while the
        // mismatched tasks can be opened.
        EXPECT_FALSE(Find<QWidget>(window->GetWidget(), 1561)->isEnabled());
        EXPECT_EQ(Status(window, 1603), QStringLiteral("Mismatched"));
        EXPECT_TRUE(Find<QWidget>(window->GetWidget(), 1579)->isEnabled());
        // OK stays off until every category and the survey are matched.
        EXPECT_FALSE(Find<QWidget>(window->GetWidget(), IDOK)->isEnabled());
        Shot(window->GetWidget(), QStringLiteral("reconcile-overview"));
        // Tasks: add the recording's task as new.
        handlers[1039] = [&](CDialog* items) {
            EXPECT_TRUE(Find<QWidget>(items->GetWidget(), 1596)->isVisible());
            // The test selects no row first; the window still adds the one importing task.
            Click(items, 1596);
            EXPECT_EQ(Cell(items, 1566, 0, 1), QStringLiteral("Added As New"));
            EXPECT_TRUE(Find<QWidget>(items->GetWidget(), IDOK)->isEnabled());
            Shot(items->GetWidget(), QStringLiteral("reconcile-tasks-added"));
            Click(items, IDOK);
        };
        // The tasks window opens, runs its handler and closes within this call, so the status on
        // the next line already shows its outcome.
        Click(window, 1579);
        EXPECT_EQ(Status(window, 1603), QStringLiteral("Matched"));
        EXPECT_TRUE(Find<QWidget>(window->GetWidget(), IDOK)->isEnabled());

        // Reopening shows every task matched, OK on, the taken task not offered.
        handlers[1039] = [&](CDialog* items) {
            EXPECT_EQ(Find<QTableWidget>(items->GetWidget(), 1562)->rowCount(), 0);
            EXPECT_EQ(Find<QTableWidget>(items->GetWidget(), 1566)->rowCount(), 1);
            EXPECT_TRUE(Find<QWidget>(items->GetWidget(), IDOK)->isEnabled());
            // Cancelling the second visit must leave the first visit's match in place; the
            // overview's OK below depends on it.
            Click(items, IDCANCEL);
        };
        Click(window, 1579);
        Click(window, IDOK);
    };
    // The handler above runs inside this call, so its checks come before those that follow.
    EXPECT_EQ(dialog.DoModal(), kReconcileIdOk);
    EXPECT_TRUE(s.results.IsTaskDefsMatched());
    // The new id must lie above the study's highest, 4. The check also fails when the task was not
    // added, as an absent key looks up as -1.
    EXPECT_GT(s.results.GetTaskDefs().addedMap.Lookup(1), 4);
}

TEST_F(ReconcileWindows, AFreeTypeIsDefinedAndItsUndoAsks)
{
    // The free type stands first in the study list, so row 0 of the destination table is C.
    CReconcileMarkerDefDlg model(ListOf({Row(2, u"Login"), Row(4, u"Logged in")}),
                                 ListOf({Row(3, u"", u"", 0), Row(1, u"Other")}));
    ReconcileItemTexts texts{u"Marker Definitions in Use in: Rec", u"Marker Definitions in: Study",
                             u"Match Marker Definitions", 1087};
    CReconcileItemsWnd window(model, ReconcileKind::Markers, texts, false, nullptr);
    handlers[1039] = [&](CDialog* items) {
        EXPECT_EQ(items->GetWidget()->windowTitle(), QStringLiteral("Match Marker Definitions"));
        Find<QTableWidget>(items->GetWidget(), 1562)->selectRow(0); // B
        Find<QTableWidget>(items->GetWidget(), 1563)->selectRow(0); // free C
        // Matching joins the selected row of the importing table with the selected row of the
        // destination table.
        Click(items, 1565);
        EXPECT_EQ(Cell(items, 1566, 0, 1), QStringLiteral("Defines"));
        // The definition taken from type B now shows in C's own row, and the row is marked as
        // used.
        EXPECT_EQ(Cell(items, 1563, 0, 1), QStringLiteral("Login"));
        EXPECT_EQ(Cell(items, 1563, 0, 2), QStringLiteral("In Use"));
        // Only the destination row is selected again; on the left, D is the one row that remains.
        Find<QTableWidget>(items->GetWidget(), 1563)->selectRow(0);
        Click(items, 1565); // D onto C
        EXPECT_EQ(Cell(items, 1566, 1, 1), QStringLiteral("Becomes"));
        Shot(items->GetWidget(), QStringLiteral("reconcile-markers-defines"));
        // Set before the click because the message box is answered while the click is still being
        // handled.
        recorded.answer = IDNO;
        Find<QTableWidget>(items->GetWidget(), 1566)->selectRow(0);
        Click(items, 1567);
        EXPECT_EQ(Find<QTableWidget>(items->GetWidget(), 1566)->rowCount(), 2);
        recorded.answer = IDYES;
        // The row is not selected again: the refused undo left both the rows and the selection as
        // they were.
        Click(items, 1567);
        EXPECT_EQ(Find<QTableWidget>(items->GetWidget(), 1566)->rowCount(), 0);
        EXPECT_EQ(Find<QTableWidget>(items->GetWidget(), 1562)->rowCount(), 2);
        Click(items, IDCANCEL);
    };
    EXPECT_EQ(window.DoModal(), IDCANCEL);
    // One box for the refused undo and one for the accepted undo.
    ASSERT_EQ(recorded.boxes.size(), 2u);
    EXPECT_EQ(recorded.boxes[0],
              QStringLiteral("If you remove this item, 1 other items will also be removed.  Continue?"));
}

TEST_F(ReconcileWindows, MarkersOnlyShowsItsTipOnceAndCannotBeCancelled)
{
    // The tip flag is static and may have been used up by an earlier test, so it is switched on
    // first. The two runs then show that it is spent after one window.
    CReconcileItemsWnd::SetShowUnmatchedTip(true);
    for (int run = 0; run < 2; ++run) {
        // The texts differ, so the type is still unmatched when the window opens, which is when
        // the tip applies.
        CReconcileMarkerDefDlg model(ListOf({Row(2, u"Login")}), ListOf({Row(2, u"Logout")}), true);
        CReconcileItemsWnd window(model, ReconcileKind::Markers, {}, true, nullptr);
        handlers[1039] = [&](CDialog* items) {
            EXPECT_FALSE(Find<QWidget>(items->GetWidget(), IDCANCEL)->isEnabled());
            EXPECT_FALSE(items->GetWidget()->windowFlags() & Qt::WindowCloseButtonHint);
            // The command reaches the window although the Cancel button is off, so the window
            // itself has to refuse it. Closing the widget below is a second way out that must be
            // refused too.
            Click(items, IDCANCEL);
            EXPECT_TRUE(items->GetWidget()->isVisible());
            items->GetWidget()->close();
            EXPECT_TRUE(items->GetWidget()->isVisible());
            // Both tables hold a single row and the test selects neither; the match still finds
            // its pair.
            Click(items, 1565);
            Click(items, IDOK);
        };
        EXPECT_EQ(window.DoModal(), IDOK);
        EXPECT_TRUE(model.GetObject().IsMatched());
    }
    // Two windows were shown and one tip recorded.
    ASSERT_EQ(recorded.tips.size(), 1u);
    EXPECT_EQ(recorded.tips[0], 1657u);
}

TEST_F(ReconcileWindows, TheSameSurveyWithoutAnswersStaysMismatchedUntilConfirmed)
{
    Fixture s;
    s.recSurvey = Survey({u"Easy?", u"Fast?"});
    s.stSurvey = Survey({u"Easy?", u"Fast?"});
    // The null pointer stands for a recording without answers. The questions are equal, but there
    // is nothing to carry over, so the survey is left for the user.
    CReconcileDlg dialog(s.Recording(), s.Study(), &s.results, &s.recSurvey, nullptr, &s.stSurvey, 0, 0, 1, u"Shop",
                         nullptr);
    handlers[1029] = [&](CDialog* window) {
        EXPECT_EQ(Status(window, 1607), QStringLiteral("Mismatched"));
        handlers[1037] = [&](CDialog* survey) {
            // The edits are searched for within the right-hand pane, so that an edit of the same
            // name elsewhere in the window cannot be picked. The fields 3030 and 3031 belong to
            // the first and the second question.
            auto* right = survey->GetWidget()->findChild<QWidget*>(QStringLiteral("21591"));
            ASSERT_NE(right, nullptr);
            right->findChild<QTextEdit*>(QStringLiteral("3030"))->setPlainText(QStringLiteral("Yes"));
            right->findChild<QTextEdit*>(QStringLiteral("3031"))->setPlainText(QStringLiteral("Quite"));
            Shot(survey->GetWidget(), QStringLiteral("reconcile-survey"));
            Click(survey, IDOK);
        };
        Click(window, 1578);
        // Confirming the survey window settles the survey, even though both sides had equal
        // questions from the start.
        EXPECT_EQ(Status(window, 1607), QStringLiteral("Matched"));
        // A second opening starts from the answers given.
        handlers[1037] = [&](CDialog* survey) {
            auto* right = survey->GetWidget()->findChild<QWidget*>(QStringLiteral("21591"));
            EXPECT_EQ(right->findChild<QTextEdit*>(QStringLiteral("3030"))->toPlainText(), QStringLiteral("Yes"));
            // Cancel here drops nothing: the answers from the first visit still reach the caller
            // through the overview's OK.
            Click(survey, IDCANCEL);
        };
        Click(window, 1578);
        Click(window, IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), kReconcileIdOk);
    ASSERT_EQ(s.results.GetSurvey().size(), 2u);
    EXPECT_EQ(s.results.GetSurvey()[0].m_editAnswer, CString(u"Yes"));
}

TEST_F(ReconcileWindows, AnswersUnlikeTheQuestionsShowEmptyOnTheLeft)
{
    const CSurveyConfig recording = Survey({u"Easy?", u"Fast?"});
    // One answer cannot be assigned to two questions, so it is not used even for the first. The
    // left side gets two empty answers, one per question.
    std::vector<CBaseConfigItemAnswer> one(1);
    one[0].m_editAnswer = u"Only one";
    CReconcileSurvey survey(recording, &one, Survey({u"Other?"}), nullptr, nullptr, u"Rec", u"Study");
    CArray<CBaseConfigItemAnswer> left;
    // The window is not shown in this test; the left survey is already filled by construction.
    survey.GetLeftSurvey().GetAnswers(left);
    ASSERT_EQ(left.GetSize(), 2);
    EXPECT_TRUE(left[0].m_editAnswer.IsEmpty());
}

} // namespace

} // namespace test_reconcile_windows
