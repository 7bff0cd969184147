// The score scale lists of the task and marker pages: the limit of five,
// the numbering from zero or one, the checks on leaving, Tab through the
// rows, and what each mode may change and write.
#include "EditorFixture.h"

#include <configeditor/StudyDetailsSheet.h>

#include <platform/win/ui/Menu.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace configeditor_tests;

namespace {

// One page of the sheet that holds a score list. The page index goes to SetActivePage, add and
// edit are the ids of that page's buttons, and marker picks which of the study's two scales
// Scale() returns.
struct PageCase {
    const char* name;
    int page;
    int add;
    int edit;
    bool marker;
};
const PageCase kPages[] = {{"tasks", 1, 11094, 11091, false}, {"markers", 2, 11097, 11093, true}};

class ScoreScaleListTest : public EditorTest
{
protected:
    CScoreConfigBase& Scale(const PageCase& c)
    {
        // The casts give both arms of the conditional the same base type, so the result is a
        // reference into the study and a write through it changes the study itself.
        return c.marker ? static_cast<CScoreConfigBase&>(study.m_markerScores)
                        : static_cast<CScoreConfigBase&>(study.m_taskScores);
    }
    void SetScale(const PageCase& c, std::initializer_list<const char16_t*> names, bool oneBased)
    {
        CScoreConfigBase& scale = Scale(c);
        // Replaces the scale rather than adding to it. The study lives through all rounds of a
        // loop in one test, so without RemoveAll the scores of an earlier round could stay behind.
        scale.RemoveAll();
        for (const char16_t* name : names)
            scale.AddScore(name);
        scale.SetOneBased(oneBased);
    }
    // The sheet on the page of the case, shown and active.
    std::unique_ptr<CStudyDetailsPropertySheet> Open(const PageCase& c, StudyDetailsMode mode)
    {
        auto sheet = std::make_unique<CStudyDetailsPropertySheet>(&study, nullptr, nullptr);
        sheet->SetMode(mode);
        EXPECT_TRUE(sheet->Create());
        sheet->GetWidget()->show();
        // Key clicks and focus need an active window, hence the wait. These checks are EXPECT and
        // not ASSERT because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet->GetWidget()));
        EXPECT_TRUE(sheet->SetActivePage(c.page));
        return sheet;
    }
    static QTableWidget* List(CPropertySheet& sheet)
    {
        return Find<QTableWidget>(sheet.GetActivePage()->GetWidget(), CScoreScaleList::kList);
    }
    static QStringList Column(CPropertySheet& sheet, int column)
    {
        QStringList texts;
        QTableWidget* list = List(sheet);
        for (int row = 0; row < list->rowCount(); ++row)
            texts << (list->item(row, column) ? list->item(row, column)->text() : QString());
        return texts;
    }
    static void Click(CPropertySheet& sheet, int id)
    {
        // Sends the command straight to the page instead of pressing the button, so it does not
        // show whether the button is enabled. Tests check that separately where it matters.
        sheet.GetActivePage()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    }
    // Types into the open editor and confirms with Enter.
    static void TypeIntoEditor(CPropertySheet& sheet, const QString& text)
    {
        // An open cell editor is a child of the viewport. If there is none, the ASSERT leaves this
        // helper but not the test that called it.
        auto* editor = List(sheet)->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "no open edit";
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    static CScoreScaleList& Scores(CPropertySheet& sheet)
    {
        // The cast checks nothing, so a page with a score list has to be active. Both rows of
        // kPages lead to such a page.
        return static_cast<CStudyDetailsScorePageBase*>(sheet.GetActivePage())->GetScoreList();
    }

    CStudyConfig study;
};

TEST_F(ScoreScaleListTest, FiveScoresLeaveNoRoomToAdd)
{
    for (const PageCase& c : kPages) {
        SetScale(c, {u"A", u"B", u"C", u"D", u"E"}, false);
        auto sheet = Open(c, StudyDetailsMode::Setup);
        QWidget* page = sheet->GetActivePage()->GetWidget();
        EXPECT_FALSE(Find<QWidget>(page, c.add)->isEnabled()) << c.name;
        QTableWidget* list = List(*sheet);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Insert);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 2));
        EXPECT_EQ(list->rowCount(), 5) << c.name;
        Shot(sheet->GetWidget(), QStringLiteral("score-list-five-%1").arg(QLatin1String(c.name)));
        sheet->PressButton(IDCANCEL);
    }
}

TEST_F(ScoreScaleListTest, UntickingZeroNumbersFromOneAndStoresItSo)
{
    for (const PageCase& c : kPages) {
        SetScale(c, {u"Fail", u"Partly", u"Pass"}, false);
        auto sheet = Open(c, StudyDetailsMode::Setup);
        EXPECT_EQ(Column(*sheet, 1), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
        auto* box = Find<QAbstractButton>(sheet->GetActivePage()->GetWidget(), CScoreScaleList::kZeroBox);
        // A click toggles the box, so it has to start ticked for the click to mean unticking.
        ASSERT_TRUE(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(Column(*sheet, 1), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        sheet->PressButton(IDOK);
        // The box and the study state opposite things: a ticked box goes with numbers from 0 and
        // IsOneBased false, an unticked one with numbers from 1 and IsOneBased true.
        EXPECT_TRUE(Scale(c).IsOneBased()) << c.name;
        EXPECT_EQ(Scale(c).GetScoreCount(), 3);
    }
}

TEST_F(ScoreScaleListTest, BlankRowsAndEqualDefinitionsOnLeaving)
{
    struct Case {
        std::vector<QString> rows;
        bool leaves;
        QString box;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("A"), QStringLiteral("B"), QString()}, true, QString()},
        {{QStringLiteral("A"), QString(), QStringLiteral("C")},
         false,
         QStringLiteral("Score definitions cannot be blank.  Please enter a definition.")},
        {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")},
         false,
         QStringLiteral("Two scores are defined as \"A\".  Please give each score a definition of its own.")},
    };
    const PageCase& c = kPages[0];
    for (const Case& one : cases) {
        SetScale(c, {u"Old"}, true);
        // Messages of an earlier case are dropped, so that a size of one below means this case
        // raised exactly one.
        recorded.boxes.clear();
        auto sheet = Open(c, StudyDetailsMode::Setup);
        QTableWidget* list = List(*sheet);
        // The rows are put straight into the table, past the editor, so that blank and equal texts
        // can be set up at will.
        list->setRowCount(0);
        for (const QString& text : one.rows) {
            list->insertRow(list->rowCount());
            list->setItem(list->rowCount() - 1, 0, new QTableWidgetItem(text));
        }
        // Rows made this way have nothing in the number column yet, so the list is asked to number
        // them before the page is left.
        Scores(*sheet).Number();
        EXPECT_EQ(sheet->SetActivePage(0), one.leaves ? TRUE : FALSE);
        if (one.leaves) {
            EXPECT_TRUE(recorded.boxes.empty());
            EXPECT_EQ(list->rowCount(), 2) << "the trailing empty row goes silently";
        } else {
            ASSERT_EQ(recorded.boxes.size(), 1u);
            EXPECT_EQ(recorded.boxes[0], one.box);
        }
        sheet->PressButton(IDCANCEL);
    }
}

TEST_F(ScoreScaleListTest, TabWalksTheRowsAndLeavesPastTheFifthAndBeforeTheFirst)
{
    const PageCase& c = kPages[1];
    SetScale(c, {u"A", u"B", u"C", u"D", u"E"}, true);
    auto sheet = Open(c, StudyDetailsMode::Setup);
    QTableWidget* list = List(*sheet);
    // Tab is passed in by a direct call. The argument is true for going backwards, and the result
    // says whether the list used the key or lets the focus go on.
    CScoreScaleList& scores = Scores(*sheet);
    list->setFocus();
    // Rows count from 0, so this is the fourth of five. Starting here leaves one step to the last
    // row and one beyond it.
    list->selectRow(3);
    EXPECT_TRUE(scores.OnTabKey(false)); // opens row 3
    EXPECT_TRUE(scores.OnTabKey(false)); // row 4
    EXPECT_EQ(list->currentRow(), 4);
    EXPECT_FALSE(scores.OnTabKey(false)) << "past the fifth the focus leaves";
    EXPECT_EQ(list->rowCount(), 5);
    list->setFocus();
    list->selectRow(0);
    EXPECT_FALSE(scores.OnTabKey(true)) << "before row 0 the focus leaves";
    sheet->PressButton(IDCANCEL);
}

TEST_F(ScoreScaleListTest, AProjectStudyChangesTextsOnlyAndOnlyAMarkerScoreGivesANewGuid)
{
    for (const PageCase& c : kPages) {
        SetScale(c, {u"Low", u"High"}, true);
        // Taken after the scale is set and anew in each round, so the comparison covers this sheet
        // alone.
        const GUID before = study.GetStudyGUID();
        auto sheet = Open(c, StudyDetailsMode::ProjectStudy);
        QWidget* page = sheet->GetActivePage()->GetWidget();
        EXPECT_FALSE(Find<QWidget>(page, c.add)->isEnabled());
        EXPECT_FALSE(Find<QWidget>(page, CScoreScaleList::kZeroBox)->isEnabled());
        ASSERT_TRUE(Find<QWidget>(page, c.edit)->isEnabled());
        List(*sheet)->selectRow(1);
        Click(*sheet, c.edit);
        TypeIntoEditor(*sheet, QStringLiteral("Very high"));
        sheet->PressButton(IDOK);
        CString name;
        // The scale counts from one, so the score in row 1 has the number 2.
        ASSERT_TRUE(Scale(c).GetScore(2, name));
        EXPECT_EQ(name, CString(u"Very high")) << c.name;
        // The inequality gives a bool that must equal marker: unchanged for the task page, changed
        // for the marker page.
        EXPECT_EQ(study.GetStudyGUID() != before, c.marker) << c.name;
    }
}

TEST_F(ScoreScaleListTest, ReadOnlySelectsNothingAndWritesNothing)
{
    const PageCase& c = kPages[0];
    SetScale(c, {u"Low", u"High"}, true);
    auto sheet = Open(c, StudyDetailsMode::ViewOnly);
    QTableWidget* list = List(*sheet);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0, 0)).center());
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(Find<QWidget>(sheet->GetActivePage()->GetWidget(), c.edit)->isEnabled());
    // OK is pressed and not Cancel, so it is the mode that has to keep the study as it was.
    sheet->PressButton(IDOK);
    EXPECT_EQ(Scale(c).GetScoreCount(), 2);
}

TEST_F(ScoreScaleListTest, AddOpensANewScoreBelowTheLast)
{
    const PageCase& c = kPages[0];
    SetScale(c, {u"Low"}, true);
    auto sheet = Open(c, StudyDetailsMode::Setup);
    // Add puts in a row with the text New and leaves its editor open, which is why the typing
    // below needs no click on a cell first.
    Click(*sheet, c.add);
    EXPECT_EQ(Column(*sheet, 0), (QStringList{QStringLiteral("Low"), QStringLiteral("New")}));
    TypeIntoEditor(*sheet, QStringLiteral("High"));
    EXPECT_EQ(Column(*sheet, 1), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    Shot(sheet->GetWidget(), QStringLiteral("score-list-added"));
    sheet->PressButton(IDOK);
    CString name;
    ASSERT_TRUE(Scale(c).GetScore(2, name));
    EXPECT_EQ(name, CString(u"High"));
}

} // namespace

TEST_F(ScoreScaleListTest, ContextMenuFollowsTheButtonsAndDeleteAllEmptiesTheList)
{
    struct Case {
        const char* name;
        StudyDetailsMode mode;
        bool onRow;
        int items;
        std::vector<bool> enabled; // Add, Edit, Delete row, Delete all
    };
    // Beside the rows the menu has two entries, so the ids of Edit and Delete row are not on offer
    // and count as not enabled.
    const Case cases[] = {
        {"no row", StudyDetailsMode::Setup, false, 2, {true, false, false, true}},
        {"on a row", StudyDetailsMode::Setup, true, 5, {true, true, true, true}},
        {"project study", StudyDetailsMode::ProjectStudy, true, 5, {false, true, false, false}},
    };
    for (const PageCase& page : kPages) {
        const std::array<UINT, 4> ids = page.marker ? std::array<UINT, 4>{10144, 10145, 10149, 10150}
                                                    : std::array<UINT, 4>{10146, 10147, 10148, 10151};
        for (const Case& c : cases) {
            SetScale(page, {u"Fail", u"Pass"}, true);
            auto sheet = Open(page, c.mode);
            QTableWidget* list = List(*sheet);
            int items = 0;
            std::vector<bool> enabled;
            // Stands in for the user's choice from the popup menu: it notes the state of the menu
            // and returns the command to run, Delete all in set-up and 0, no choice, otherwise.
            SetPopupMenuHandler([&](CMenu& menu, int, int) {
                items = menu.GetMenuItemCount();
                for (UINT id : ids)
                    enabled.push_back(menu.IsItemEnabled(id) != FALSE);
                return c.mode == StudyDetailsMode::Setup ? ids[3] : 0u;
            });
            const QRect row = list->visualRect(list->model()->index(1, 0));
            const QPoint at = c.onRow ? row.center() : QPoint(10, list->viewport()->height() - 2);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
            // sendEvent returns after the event is handled, so items and enabled are filled before
            // the checks.
            QCoreApplication::sendEvent(list->viewport(), &event);
            // The handler refers to locals of this round, so it is taken out before they go.
            SetPopupMenuHandler(nullptr);
            EXPECT_EQ(items, c.items) << page.name << " " << c.name;
            // Edit needs a score; Delete row needs one in set-up.
            EXPECT_EQ(enabled, c.enabled) << page.name << " " << c.name;
            // Delete all empties the set-up list. In the project study nothing was chosen, so both
            // scores stay.
            EXPECT_EQ(list->rowCount(), c.mode == StudyDetailsMode::Setup ? 0 : 2) << page.name << " " << c.name;
            sheet->PressButton(IDCANCEL);
        }
    }
}
