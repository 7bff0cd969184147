// The task definitions page: the only task stays, names are unique by exact
// text, new tasks and their TaskIDs, moves that carry the TaskID, what
// mode 0 and mode 1 do with an emptied row, the in-place editors' ends and
// the Tab walk, and the start and end marker text.
#include "EditorFixture.h"

#include <configeditor/StudyDetailsSheet.h>

#include <config/MarkerMap.h>

#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/Menu.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace configeditor_tests;

namespace {

// Index handed to OpenDetails. Page() casts the active page without a check, so this must stay the
// index of the task definitions page.
constexpr int kTaskPage = 1;

class TaskListTest : public EditorTest
{
protected:
    // The frame is a function-local static: the first test to get here builds it, after the base
    // fixture is set up, and later tests in the same process share it.
    void SetUp() override
    {
        EditorTest::SetUp();
        // The program's frame offers keys to PreTranslateMessage.
        static CFrameWnd frame;
        (void)frame;
    }
    // Fills each field with a value derived from the TaskID or the name, so a field lost or mixed
    // up in a move shows. {7, "Search"} gets the description "About Search", the optimum time 107
    // and the instructions "Do Search".
    void SetTasks(std::initializer_list<std::pair<LONG, const char16_t*>> tasks)
    {
        // Some tests call this once per case on the same study; without the clear the tasks of
        // earlier cases would pile up.
        study.m_tasks.Clear();
        for (const auto& [id, name] : tasks) {
            CTaskConfig task(&study);
            task.m_nTaskID = id;
            task.SetName(name);
            task.SetDescription(u"About " + CString(name));
            task.m_nOptimumTime = 100 + id;
            task.m_strInstructions = u"Do " + CString(name);
            study.m_tasks.Add(task, false);
        }
    }
    // The sheet works on the fixture's study, which outlives it because tests hold the returned
    // pointer in a local variable.
    std::unique_ptr<CStudyDetailsPropertySheet> Open(StudyDetailsMode mode = StudyDetailsMode::Setup)
    {
        return OpenDetails(study, mode, kTaskPage);
    }
    // Valid only while the task page is active. After a successful switch to another page the cast
    // would give a wrong type, so List(), Names() and Ids() must not be used then either.
    static CStudyDetailsTaskPage& Page(CPropertySheet& sheet)
    {
        return *static_cast<CStudyDetailsTaskPage*>(sheet.GetActivePage());
    }
    static CTaskListCtrl& List(CPropertySheet& sheet) { return Page(sheet).GetTaskList(); }
    // Reads the Name column of every row, including the blank entry row at the end, which is why
    // expected lists finish with an empty string.
    static QStringList Names(CPropertySheet& sheet)
    {
        QStringList texts;
        for (int row = 0; row < List(sheet).GetItemCount(); ++row)
            texts << List(sheet).GetItemText(row, 0).qt();
        return texts;
    }
    // The TaskID travels as the row's item data. Rows that have no TaskID yet, meaning new tasks
    // and the entry row, read as -1.
    static QList<LONG> Ids(CPropertySheet& sheet)
    {
        QList<LONG> ids;
        for (int row = 0; row < List(sheet).GetItemCount(); ++row)
            ids << static_cast<LONG>(static_cast<LONG_PTR>(List(sheet).GetItemData(row)));
        return ids;
    }
    static void Click(CPropertySheet& sheet, int id) { ClickButton(sheet, id); }
    static QRect CellRect(CPropertySheet& sheet, int row, int column)
    {
        return configeditor_tests::CellRect(List(sheet), row, column);
    }
    static void ClickCell(CPropertySheet& sheet, int row, int column) { ClickListCell(List(sheet), row, column); }
    // Types into the open editor and ends it with the key.
    static void Type(CPropertySheet& sheet, const QString& text, Qt::Key key = Qt::Key_Return)
    {
        // Prefers the Name editor and otherwise takes the Description editor. If neither is open,
        // the assertion below fails and leaves this helper only; the calling test carries on.
        CInPlaceEditCtrl& editor =
            List(sheet).NameEditor().IsOpen() ? List(sheet).NameEditor() : List(sheet).DescriptionEditor();
        ASSERT_TRUE(editor.IsOpen()) << "no open edit";
        // Replaces the whole text at once; only the ending key is sent as a real key event.
        editor.Edit()->setText(text);
        QTest::keyClick(editor.Edit(), key);
    }
    // Copies what the study holds, not what the list shows, so it reflects edits only after the
    // sheet has been closed with IDOK.
    std::vector<CTaskConfig> Stored() const
    {
        std::vector<CTaskConfig> tasks;
        for (INT_PTR i = 0; i < study.m_tasks.GetCount(); ++i)
            tasks.push_back(study.m_tasks.GetAt(i));
        return tasks;
    }

    CStudyConfig study;
};

// Three routes must end in the same message: the button, the direct call, and an emptied name
// ended with Enter. The expected vector holds the text three times, so a missing box fails as much
// as an extra one.
TEST_F(TaskListTest, TheOnlyTaskCannotBeDeletedNorLeftWithoutAName)
{
    SetTasks({{4, u"Log in"}});
    auto sheet = Open();
    List(*sheet).SelectOnly(0);
    Click(*sheet, 11087);
    List(*sheet).SelectOnly(0);
    List(*sheet).DeleteSelectedTask();
    ClickCell(*sheet, 0, 0);
    Type(*sheet, QString());
    EXPECT_EQ(recorded.boxes, std::vector<QString>(3, QStringLiteral("At least one task must be defined.")));
    EXPECT_EQ(Names(*sheet), (QStringList{"Log in", ""}));
    sheet->PressButton(IDCANCEL);
}

TEST_F(TaskListTest, NamesAreUniqueByExactText)
{
    struct Case {
        const char16_t* second;
        bool refused;
    };
    // The first case differs from "Log in" by letter case alone and is accepted; the second
    // matches it exactly and is refused.
    for (const Case c : {Case{u"log in", false}, Case{u"Log in", true}}) {
        SetTasks({{1, u"Log in"}, {2, u"Search"}});
        auto sheet = Open();
        recorded.boxes.clear();
        ClickCell(*sheet, 1, 0);
        Type(*sheet, QString::fromUtf16(c.second));
        // SetActivePage returns FALSE when the current page will not be left, so the duplicate is
        // checked on leaving the page. In the accepted case page 2 is now active, which is why the
        // list is touched only in the refused branch.
        EXPECT_EQ(sheet->SetActivePage(2) == FALSE, c.refused);
        if (c.refused) {
            EXPECT_EQ(recorded.boxes.back(),
                      QStringLiteral("Task names must be unique.  Duplicate names are not allowed."));
            EXPECT_TRUE(List(*sheet).NameEditor().IsOpen());
            EXPECT_EQ(List(*sheet).NameEditor().Row(), 1);
        }
        sheet->PressButton(IDCANCEL);
    }
}

TEST_F(TaskListTest, NewTasksGetTheNextIdsAndAReorderKeepsTheOtherFields)
{
    // The gap between 3 and 7 matters: new tasks must continue after the largest TaskID, with 8
    // and 9, and not fill in 4.
    SetTasks({{3, u"Log in"}, {7, u"Search"}});
    auto sheet = Open();
    Click(*sheet, 11086);
    EXPECT_TRUE(List(*sheet).NameEditor().IsOpen());
    EXPECT_EQ(List(*sheet).NameEditor().Row(), 2);
    Type(*sheet, QStringLiteral("Buy"));
    // This second new task is left untyped. Taking the focus away ends its edit, and the row keeps
    // the text "New".
    Click(*sheet, 11086);
    List(*sheet).TakeFocus();
    EXPECT_EQ(Names(*sheet), (QStringList{"Log in", "Search", "Buy", "New", ""}));
    // Search goes to the top, its TaskID with it.
    List(*sheet).SelectOnly(1);
    Click(*sheet, 11088);
    // New rows still carry -1 here; their TaskIDs exist only once OK has stored the list.
    EXPECT_EQ(Ids(*sheet), (QList<LONG>{7, 3, -1, -1, -1}));
    Shot(sheet->GetWidget(), QStringLiteral("task-list-new"));
    sheet->PressButton(IDOK);
    const std::vector<CTaskConfig> tasks = Stored();
    // Five rows give four tasks, since the blank entry row is not stored.
    ASSERT_EQ(tasks.size(), 4u);
    EXPECT_EQ(tasks[0].m_nTaskID, 7);
    EXPECT_EQ(tasks[0].m_strName.qt(), QStringLiteral("Search"));
    EXPECT_EQ(tasks[0].m_nOptimumTime, 107);
    EXPECT_EQ(tasks[0].m_strInstructions.qt(), QStringLiteral("Do Search"));
    EXPECT_EQ(tasks[2].m_nTaskID, 8);
    EXPECT_EQ(tasks[3].m_nTaskID, 9);
    EXPECT_EQ(tasks[3].m_strDescription.qt(), QStringLiteral("New"));
    // A new task's optimum time is compared with a default-constructed task, so the test holds if
    // that default changes.
    EXPECT_EQ(tasks[3].m_nOptimumTime, CTaskConfig().m_nOptimumTime);
}

TEST_F(TaskListTest, AnEmptiedMiddleRowGoesOnlyInSetup)
{
    struct Case {
        StudyDetailsMode mode;
        QStringList names;
    };
    for (const Case& c :
         {Case{StudyDetailsMode::Setup, {"A", "C", ""}}, Case{StudyDetailsMode::ProjectStudy, {"A", "", "C", ""}}}) {
        SetTasks({{1, u"A"}, {2, u"B"}, {3, u"C"}});
        auto sheet = Open(c.mode);
        ClickCell(*sheet, 1, 0);
        // Tab moves on to the Description of the same row, so the next call empties that cell too.
        // Only then is the whole row blank: Setup drops it, while ProjectStudy keeps it as an
        // empty row between A and C.
        Type(*sheet, QString(), Qt::Key_Tab);
        Type(*sheet, QString());
        EXPECT_EQ(Names(*sheet), c.names);
        sheet->PressButton(IDCANCEL);
    }
}

TEST_F(TaskListTest, MovesAreRefusedAtTheEnds)
{
    SetTasks({{1, u"A"}, {2, u"B"}});
    auto sheet = Open();
    struct Case {
        int row;
        int button;
    };
    // Row 0 cannot go up, row 1 is the last task and cannot pass the entry row, and row 2 is the
    // entry row, which moves neither way. The button ids only choose which method is called.
    for (const Case c : {Case{0, 11088}, Case{1, 11089}, Case{2, 11088}, Case{2, 11089}}) {
        List(*sheet).SelectOnly(c.row);
        List(*sheet).SetSelectionMark(c.row);
        c.button == 11088 ? List(*sheet).MoveSelectedUp() : List(*sheet).MoveSelectedDown();
        EXPECT_EQ(Ids(*sheet), (QList<LONG>{1, 2, -1})) << c.row << " " << c.button;
    }
    // Shift+Down moves the row with the keyboard.
    List(*sheet).SelectOnly(0);
    List(*sheet).GetWidget()->setFocus();
    // The refused moves left the order at 1, 2, so a single step down from row 0 must give 2, 1.
    QTest::keyClick(List(*sheet).GetWidget(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Ids(*sheet), (QList<LONG>{2, 1, -1}));
    sheet->PressButton(IDCANCEL);
}

TEST_F(TaskListTest, DeleteAllLeavesANewTaskBeingEdited)
{
    SetTasks({{1, u"A"}, {2, u"B"}, {3, u"C"}});
    auto sheet = Open();
    // Sets the reply to the confirmation box before the call that raises it. With IDNO all rows
    // must survive.
    recorded.answer = IDNO;
    List(*sheet).DeleteAll();
    EXPECT_EQ(Names(*sheet), (QStringList{"A", "B", "C", ""}));
    recorded.answer = IDYES;
    List(*sheet).DeleteAll();
    EXPECT_EQ(recorded.boxes.back(),
              QStringLiteral("Are you sure you would like to delete all names and descriptions?"));
    EXPECT_EQ(Names(*sheet), (QStringList{"New", ""}));
    EXPECT_TRUE(List(*sheet).NameEditor().IsOpen());
    sheet->PressButton(IDCANCEL);
}

TEST_F(TaskListTest, EditorEndsAndTabWalk)
{
    SetTasks({{1, u"A"}, {2, u"B"}});
    auto sheet = Open();
    // Escape keeps the cell; Enter unchanged marks nothing.
    ClickCell(*sheet, 0, 0);
    Type(*sheet, QStringLiteral("Changed"), Qt::Key_Escape);
    ClickCell(*sheet, 0, 0);
    // Typing the text the cell already holds must leave the page unmodified, which is checked
    // before any real change is made.
    Type(*sheet, QStringLiteral("A"));
    EXPECT_EQ(Names(*sheet), (QStringList{"A", "B", ""}));
    EXPECT_FALSE(sheet->GetActivePage()->IsModified());
    // Tab in a Name opens its Description at once, then the next row's Name.
    ClickCell(*sheet, 0, 0);
    Type(*sheet, QStringLiteral("A2"), Qt::Key_Tab);
    EXPECT_TRUE(List(*sheet).DescriptionEditor().IsOpen());
    EXPECT_EQ(List(*sheet).DescriptionEditor().Row(), 0);
    Type(*sheet, QStringLiteral("First"), Qt::Key_Tab);
    EXPECT_TRUE(List(*sheet).NameEditor().IsOpen());
    EXPECT_EQ(List(*sheet).NameEditor().Row(), 1);
    EXPECT_EQ(List(*sheet).GetItemText(0, 1).qt(), QStringLiteral("First"));
    // A click on another cell ends the edit and opens nothing; the next opens.
    ClickCell(*sheet, 0, 1);
    EXPECT_FALSE(List(*sheet).NameEditor().IsOpen());
    EXPECT_FALSE(List(*sheet).DescriptionEditor().IsOpen());
    // Lets events queued by the first click run before the second one, so that the two clicks are
    // handled separately.
    QCoreApplication::processEvents();
    ClickCell(*sheet, 0, 1);
    EXPECT_TRUE(List(*sheet).DescriptionEditor().IsOpen());
    List(*sheet).TakeFocus();
    sheet->PressButton(IDCANCEL);
}

TEST_F(TaskListTest, DividersKeepTheirWidths)
{
    SetTasks({{1, u"A"}});
    auto sheet = Open();
    QHeaderView* header = List(*sheet).GetTable()->horizontalHeader();
    const int name = header->sectionSize(0), description = header->sectionSize(1);
    // One pixel inside the right edge of the Name section, at half height. A section at 0 that is
    // 100 wide gives x = 99. The point is in viewport coordinates, so the events go to the
    // header's viewport.
    const QPoint divider(header->sectionViewportPosition(0) + name - 1, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, divider);
    QTest::mouseMove(header->viewport(), divider + QPoint(60, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, divider + QPoint(60, 0));
    // Qt can also fit a section to its contents on a double click at its divider, so that way of
    // resizing is tried after the drag.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, divider);
    EXPECT_EQ(header->sectionSize(0), name);
    EXPECT_EQ(header->sectionSize(1), description);
    sheet->PressButton(IDCANCEL);
}

TEST_F(TaskListTest, MenuOnNoRowAndEntryRowAndInProjectStudies)
{
    struct Case {
        StudyDetailsMode mode;
        int row; // -1: below the rows
        std::vector<UINT> enabled;
    };
    // With three tasks, row 3 is the entry row. The ids must stand in the order in which the
    // handler asks for them, because the vectors are compared element by element.
    const Case cases[] = {
        {StudyDetailsMode::Setup, -1, {10142, 10107}},
        {StudyDetailsMode::Setup, 3, {10142, 10104, 10103, 10107}},
        {StudyDetailsMode::Setup, 1, {10142, 10104, 10103, 10105, 10106, 10102, 10107}},
        {StudyDetailsMode::ProjectStudy, 1, {10142, 10104, 10103, 10105, 10106}},
    };
    for (const Case& c : cases) {
        SetTasks({{1, u"A"}, {2, u"B"}, {3, u"C"}});
        auto sheet = Open(c.mode);
        QTableWidget* table = List(*sheet).GetTable();
        std::vector<UINT> enabled;
        // Takes the place of the real popup, notes the enabled items and returns 0 instead of a
        // chosen id. It captures a local by reference, so it has to be removed before this
        // iteration ends.
        SetPopupMenuHandler([&](CMenu& menu, int, int) {
            for (UINT id : {10142u, 10104u, 10103u, 10105u, 10106u, 10102u, 10107u})
                if (menu.IsItemEnabled(id))
                    enabled.push_back(id);
            return 0u;
        });
        // The point for "no row" lies three pixels above the bottom of the viewport, which works
        // as long as the rows do not reach down that far.
        const QPoint at = c.row < 0 ? QPoint(20, table->viewport()->height() - 3) : CellRect(*sheet, c.row, 0).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(table->viewport(), &event);
        SetPopupMenuHandler(nullptr);
        EXPECT_EQ(enabled, c.enabled) << static_cast<int>(c.mode) << " row " << c.row;
        sheet->PressButton(IDCANCEL);
    }
}

TEST_F(TaskListTest, TheMarkersTextNamesTheStartMarker)
{
    SetTasks({{1, u"A"}});
    study.m_markers.RemoveAll();
    // The key is the letter's position in the alphabet: 19 shows as S. With all other markers
    // removed there is no end marker, which gives the "undefined" line.
    study.m_markers.SetAt(19, _MARKER{0, u"Start task", 0x80FF});
    auto sheet = Open();
    auto* text = Find<QLabel>(sheet->GetActivePage()->GetWidget(), CStudyDetailsTaskPage::kMarkersText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(),
              QStringLiteral("Task start and end markers:\n\n(S - Start task)\n(end task marker undefined)"));
    sheet->PressButton(IDCANCEL);
}

} // namespace
