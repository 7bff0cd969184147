// The marker definitions page: the list's fill and write-back, the limit of
// 26, adding, moving and deleting, the three cell editors and the Tab walk,
// and what mode 1 keeps fixed.
#include "EditorFixture.h"

#include <configeditor/MarkerCellEditors_p.h>
#include <configeditor/StudyDetailsSheet.h>

#include <config/MarkerMap.h>

#include <platform/win/ui/ColorDialog.h>
#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/Menu.h>

#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace configeditor_tests;

namespace {

// Index passed to OpenDetails and SetActivePage. Page() casts the active page without a check, so
// this value and that cast have to change together.
constexpr int kMarkerPage = 2;

// Drives the real property sheet with clicks and keys, then checks the list's cells, the recorded
// message boxes and, after IDOK, the study itself. The expected values lean on one mapping: marker
// type 1 shows as letter A, 2 as B and so on, up to 26.
class MarkerListTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The program's frame offers keys to PreTranslateMessage.
        static CFrameWnd frame;
        (void)frame;
    }
    // Replaces the whole map, so loops can call it again for each case. Type is the key and
    // position is the stored row order. Each marker gets the same colour 0x80FF, which the Color
    // column shows as 0x000080FF.
    void SetMarkers(std::initializer_list<std::tuple<DWORD, LONG, const char16_t*>> markers)
    {
        study.m_markers.RemoveAll();
        for (const auto& [type, position, definition] : markers)
            study.m_markers.SetAt(type, _MARKER{position, definition, 0x80FF});
    }
    // The caller owns the sheet. It writes back into the study when IDOK is pressed, while
    // IDCANCEL is used where the study should stay as it was set up.
    std::unique_ptr<CStudyDetailsPropertySheet> Open(StudyDetailsMode mode = StudyDetailsMode::Setup)
    {
        return OpenDetails(study, mode, kMarkerPage);
    }
    // The cast is unchecked and holds only while the marker page is the active one. A test that
    // asks for another page may use this afterwards only if the change was refused.
    static CStudyDetailsMarkerPage& Page(CPropertySheet& sheet)
    {
        return *static_cast<CStudyDetailsMarkerPage*>(sheet.GetActivePage());
    }
    static CMarkerListCtrl& List(CPropertySheet& sheet) { return Page(sheet).GetMarkerList(); }
    // Reads the rows from top to bottom, the blank entry row included. That is why expected lists
    // end in an empty string in the modes that allow adding.
    static QStringList Column(CPropertySheet& sheet, int column)
    {
        QStringList texts;
        for (int row = 0; row < List(sheet).GetItemCount(); ++row)
            texts << List(sheet).GetItemText(row, column).qt();
        return texts;
    }
    // The tests below show the ids at work: 11100 adds, 11101 deletes, 11102 moves the selected
    // row up and 11103 moves it down.
    static void Click(CPropertySheet& sheet, int id) { ClickButton(sheet, id); }
    static QWidget* Button(CPropertySheet& sheet, int id) { return sheet.GetActivePage()->GetDlgItemWidget(id); }
    // The qualified name in the body is needed because this member hides the namespace function of
    // the same name.
    static QRect CellRect(CPropertySheet& sheet, int row, int column)
    {
        return configeditor_tests::CellRect(List(sheet), row, column);
    }
    static void ClickCell(CPropertySheet& sheet, int row, int column) { ClickListCell(List(sheet), row, column); }
    // Asks for the edit control afresh on each call instead of keeping a pointer. The result can
    // be null, so tests check it after opening a cell.
    static QLineEdit* TextEditor(CPropertySheet& sheet) { return List(sheet).DefinitionEditor().Edit(); }
    static void Settle() { QCoreApplication::processEvents(); }

    // A fixture member, so it outlives the sheets, which are locals of the test bodies and write
    // into it.
    CStudyConfig study;
};

TEST_F(MarkerListTest, RepeatedAndOutOfRangePositionsKeepEveryMarkerInOrder)
{
    // Positions 0, 1, 1 and 7: all four rows, by position then type.
    SetMarkers({{3, 1, u"Third"}, {1, 0, u"First"}, {2, 1, u"Second"}, {4, 7, u"Far"}});
    auto sheet = Open();
    // Types 2 and 3 share position 1, so the type breaks the tie and B comes before C. Position 7
    // leaves a gap but D still takes the next row.
    EXPECT_EQ(Column(*sheet, 1), (QStringList{"A", "B", "C", "D", ""}));
    EXPECT_EQ(Column(*sheet, 2), (QStringList{"First", "Second", "Third", "Far", ""}));
    // A move makes the list changed; the write-back numbers in row order.
    List(*sheet).SelectOnly(3);
    Click(*sheet, 11102);
    sheet->PressButton(IDOK);
    _MARKER far;
    ASSERT_TRUE(study.m_markers.Lookup(4, far));
    // D moved from row 3 to row 2, so its stored 7 becomes 2. Repeats and gaps in the old
    // positions are gone after the write-back.
    EXPECT_EQ(far.ListCtrlPosition, 2);
    EXPECT_EQ(study.m_markers.GetCount(), 4);
}

TEST_F(MarkerListTest, TheTwentySixthAddDropsTheEntryRowAndGreysAdd)
{
    SetMarkers({{1, 0, u"Start task"}, {2, 1, u"End task"}});
    auto sheet = Open();
    // Two markers plus 24 adds make 26, one for each letter. An add opens the colour editor on the
    // new row, so the list takes the focus back before the next press.
    for (int i = 0; i < 24; ++i) {
        Click(*sheet, 11100);
        List(*sheet).TakeFocus();
    }
    EXPECT_EQ(List(*sheet).GetItemCount(), 26);
    // Row 25 is the last one and holds a real marker. Below the limit the last row would be the
    // entry row.
    EXPECT_FALSE(List(*sheet).IsEntryRow(25));
    EXPECT_FALSE(Button(*sheet, 11100)->isEnabled());
    QStringList menuGrey;
    // The handler receives the menu in place of the user, and returning 0 picks no command. It
    // captures locals by reference, so it has to be removed before they go out of scope.
    SetPopupMenuHandler([&](CMenu& menu, int, int) {
        menuGrey << (menu.IsItemEnabled(10140) ? "add on" : "add off");
        return 0u;
    });
    // The event carries the same point twice, relative to the viewport and in screen coordinates.
    // sendEvent delivers it at once, so menuGrey is filled when the call returns.
    QContextMenuEvent event(QContextMenuEvent::Mouse, CellRect(*sheet, 3, 2).center(),
                            List(*sheet).GetTable()->viewport()->mapToGlobal(CellRect(*sheet, 3, 2).center()));
    QCoreApplication::sendEvent(List(*sheet).GetTable()->viewport(), &event);
    SetPopupMenuHandler(nullptr);
    EXPECT_EQ(menuGrey, QStringList{"add off"});
    Shot(sheet->GetWidget(), QStringLiteral("marker-list-full"));
    sheet->PressButton(IDCANCEL);
}

TEST_F(MarkerListTest, ANewMarkerTakesTheFirstFreeLetterAndOpensItsColour)
{
    SetMarkers({{1, 0, u"Start task"}, {3, 1, u"Slow"}});
    auto sheet = Open();
    Click(*sheet, 11100);
    // Types 1 and 3 are taken, so the gap at 2 gives B. The letter fills the gap but the row does
    // not: it goes after the existing markers and before the entry row.
    EXPECT_EQ(Column(*sheet, 1), (QStringList{"A", "C", "B", ""}));
    // The default colour of a new marker, which equals the one SetMarkers uses.
    EXPECT_EQ(List(*sheet).GetItemText(2, 0).qt(), QStringLiteral("0x000080FF"));
    EXPECT_EQ(List(*sheet).GetItemText(2, 2).qt(), QStringLiteral("New"));
    ASSERT_TRUE(List(*sheet).ColorEditor().IsOpen());
    EXPECT_EQ(List(*sheet).ColorEditor().Row(), 2);
    Shot(sheet->GetWidget(), QStringLiteral("marker-list-new"));
    sheet->PressButton(IDCANCEL);
}

TEST_F(MarkerListTest, TypeWithoutDefinitionIsRefusedOnLeavingAndOpened)
{
    SetMarkers({{1, 0, u"Start task"}, {2, 1, u"Slow"}});
    auto sheet = Open();
    ClickCell(*sheet, 1, 2);
    ASSERT_NE(TextEditor(*sheet), nullptr);
    TextEditor(*sheet)->clear();
    // Return accepts the empty text in the cell. The missing definition is complained about only
    // when the page is left.
    QTest::keyClick(TextEditor(*sheet), Qt::Key_Return);
    // The page change has to fail here, which also keeps the marker page active so that List()
    // stays valid below.
    EXPECT_FALSE(sheet->SetActivePage(3));
    ASSERT_FALSE(recorded.boxes.empty());
    EXPECT_EQ(recorded.boxes.back(), QStringLiteral("All defined markers must have both a type and definition."));
    EXPECT_EQ(List(*sheet).GetSelectedRow(), 1);
    EXPECT_TRUE(List(*sheet).DefinitionEditor().IsOpen());
    sheet->PressButton(IDCANCEL);
}

TEST_F(MarkerListTest, TaskMarkersResistDeletionAndEditing)
{
    SetMarkers({{1, 0, u"Start task"}, {2, 1, u"End task"}, {3, 2, u"Slow"}, {4, 3, u"Lost"}});
    auto sheet = Open();
    CMarkerListCtrl& list = List(*sheet);
    // Row 1 is "End task". The refusal comes as a message box, and the row count checked further
    // down shows that nothing was removed.
    list.SelectOnly(1);
    list.DeleteSelectedMarker();
    EXPECT_EQ(recorded.boxes.back(), QStringLiteral("The \"Start task\" and \"End task markers\" cannot be deleted."));
    ClickCell(*sheet, 0, 2);
    EXPECT_FALSE(list.DefinitionEditor().IsOpen());
    EXPECT_EQ(recorded.boxes.back(),
              QStringLiteral("The \"Start task\" and \"End task\" marker definitions cannot be modified."));
    // Move the end marker to the bottom, then delete all: both task markers stay.
    list.SelectOnly(1);
    Click(*sheet, 11103);
    Click(*sheet, 11103);
    // The answer the recorded message box gives. With IDNO all four markers and the entry row
    // remain, which makes 5.
    recorded.answer = IDNO;
    list.DeleteAll();
    EXPECT_EQ(list.GetItemCount(), 5);
    recorded.answer = IDYES;
    list.DeleteAll();
    EXPECT_EQ(recorded.boxes.back(),
              QStringLiteral("Are you sure you would like to delete all types and definitions?"));
    // The order before was Start, Slow, Lost, End, so the deletion had to take out the two rows
    // between the ones it keeps.
    EXPECT_EQ(Column(*sheet, 2), (QStringList{"Start task", "End task", ""}));
    // Deleted rows must give their letters back. The list of used types is sorted first so that
    // the check does not depend on its order.
    QStringList used;
    for (INT_PTR i = 0; i < list.GetUsedTypes().GetSize(); ++i)
        used << list.GetUsedTypes()[i].qt();
    used.sort();
    EXPECT_EQ(used, (QStringList{"A", "B"}));
    CString free;
    // With only A and B in use, C is the first free letter again, although "Slow" held it before.
    ASSERT_TRUE(list.GetFreeTypeName(free));
    EXPECT_EQ(free.qt(), QStringLiteral("C"));
    sheet->PressButton(IDCANCEL);
}

TEST_F(MarkerListTest, TypeComboOffersOwnAndFreeLetters)
{
    SetMarkers({{1, 0, u"Start task"}, {3, 1, u"Slow"}, {5, 2, u"Lost"}});
    auto sheet = Open();
    ClickCell(*sheet, 1, 1);
    QComboBox* combo = List(*sheet).TypeEditor().Combo();
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // A, C and E are in use. The row's own C is offered along with the free letters, while A and E
    // are left out, so F follows D.
    EXPECT_EQ(items.mid(0, 4), (QStringList{"B", "C", "D", "F"}));
    // 26 letters less the two held by other rows, A and E.
    EXPECT_EQ(items.size(), 26 - 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("C"));
    // Escape keeps the cell.
    QTest::keyClick(combo, Qt::Key_Down);
    // Down has already moved the combo off C, so a cell that still reads C shows that the choice
    // was dropped.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(List(*sheet).GetItemText(1, 1).qt(), QStringLiteral("C"));
    sheet->PressButton(IDCANCEL);
}

TEST_F(MarkerListTest, ATypeOnTheEntryRowSetsItsColourAndAppendsAnEntryRow)
{
    SetMarkers({{1, 0, u"Start task"}});
    auto sheet = Open();
    ClickCell(*sheet, 1, 1);
    QComboBox* combo = List(*sheet).TypeEditor().Combo();
    ASSERT_NE(combo, nullptr);
    // The entry row has no type yet, so nothing is preselected.
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->setCurrentIndex(combo->findText(QStringLiteral("D")));
    QTest::keyClick(combo, Qt::Key_Return);
    // Choosing only a type also fills in the default colour, and a fresh entry row appears at row
    // 2.
    EXPECT_EQ(Column(*sheet, 0), (QStringList{"0x000080FF", "0x000080FF", ""}));
    EXPECT_EQ(Column(*sheet, 1), (QStringList{"A", "D", ""}));
    sheet->PressButton(IDCANCEL);
}

TEST_F(MarkerListTest, AColourOnTheEntryRowTakesALetterThenTheNextEntryRowIsRefused)
{
    SetMarkers({{1, 0, u"Start task"}});
    auto sheet = Open();
    ClickCell(*sheet, 1, 0);
    auto& button = List(*sheet).ColorEditor();
    ASSERT_TRUE(button.IsOpen());
    QTest::mouseClick(button.Window(), Qt::LeftButton);
    ASSERT_NE(button.Palette(), nullptr);
    Shot(button.Palette(), QStringLiteral("marker-color-palette"));
    // The swatches are found by object name, which is the colour written the way the Color column
    // shows it.
    auto* swatch = button.Palette()->findChild<QToolButton*>(QStringLiteral("0x000000FF"));
    ASSERT_NE(swatch, nullptr);
    QTest::mouseClick(swatch, Qt::LeftButton);
    // Picking a colour alone gives the row the first free letter, B. Its definition stays blank,
    // which the rest of the test depends on.
    EXPECT_EQ(Column(*sheet, 1), (QStringList{"A", "B", ""}));
    EXPECT_EQ(Column(*sheet, 0), (QStringList{"0x000080FF", "0x000000FF", ""}));
    // Lets pending events run before the boxes are cleared, so that the check below sees only what
    // the next click causes.
    Settle();
    recorded.boxes.clear();
    // Row 2 is the new entry row. Row 1 still has no definition, so the click is refused and the
    // editor opens at row 1 instead.
    ClickCell(*sheet, 2, 2);
    EXPECT_EQ(recorded.boxes, std::vector<QString>{"All defined markers must have both a type and definition."});
    // The incomplete row is opened instead: its Definition.
    EXPECT_TRUE(List(*sheet).DefinitionEditor().IsOpen());
    EXPECT_EQ(List(*sheet).DefinitionEditor().Row(), 1);
    sheet->PressButton(IDCANCEL);
}

// What counts is whether the palette was opened and used, not whether the value differs: picking
// the same 0x80FF again still marks the page as modified.
TEST_F(MarkerListTest, TheColourButtonWritesOnlyWhenItsPaletteWasOpened)
{
    struct Case {
        const char* name;
        bool open;
        bool expectChanged;
    };
    for (const Case c : {Case{"tab through", false, false}, Case{"0x80FF kept", true, true}}) {
        SetMarkers({{1, 0, u"Slow"}});
        auto sheet = Open();
        ClickCell(*sheet, 0, 0);
        auto& button = List(*sheet).ColorEditor();
        ASSERT_TRUE(button.IsOpen()) << c.name;
        if (c.open) {
            QTest::mouseClick(button.Window(), Qt::LeftButton);
            QTest::mouseClick(button.Palette()->findChild<QToolButton*>(QStringLiteral("0x000080FF")), Qt::LeftButton);
        } else {
            QTest::keyClick(button.Window(), Qt::Key_Tab);
        }
        // Takes the focus from whichever editor is open at this point. After Tab that is no longer
        // the colour button.
        List(*sheet).TakeFocus();
        EXPECT_EQ(sheet->GetActivePage()->IsModified() != FALSE, c.expectChanged) << c.name;
        sheet->PressButton(IDCANCEL);
    }
}

TEST_F(MarkerListTest, TaskMarkerDefinitionsCannotBeTyped)
{
    struct Case {
        const char* typed;
        bool refused;
    };
    // The comparison is case-sensitive: "start task" in lower case is an ordinary definition and
    // is accepted.
    for (const Case c : {Case{"Start task", true}, Case{"End task", true}, Case{"start task", false}}) {
        SetMarkers({{1, 0, u"Slow"}});
        auto sheet = Open();
        ClickCell(*sheet, 0, 2);
        QLineEdit* edit = TextEditor(*sheet);
        ASSERT_NE(edit, nullptr);
        recorded.boxes.clear();
        edit->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        // A refused text leaves the editor open and the cell unchanged at "Slow". An accepted one
        // closes the editor without a box.
        EXPECT_EQ(List(*sheet).DefinitionEditor().IsOpen(), c.refused) << c.typed;
        EXPECT_EQ(List(*sheet).GetItemText(0, 2).qt(),
                  c.refused ? QStringLiteral("Slow") : QString::fromLatin1(c.typed));
        EXPECT_EQ(recorded.boxes.size(), c.refused ? 1u : 0u) << c.typed;
        sheet->PressButton(IDCANCEL);
    }
}

// Presses Tab from the first Color cell and notes which editor is open before each press. In a
// project study the Type cell of a recorded marker is passed over.
TEST_F(MarkerListTest, TabWalksColourTypeDefinitionAndSkipsRecordedTypes)
{
    struct Case {
        StudyDetailsMode mode;
        std::vector<int> walk;
    };
    for (const Case& c :
         {Case{StudyDetailsMode::Setup, {0, 1, 2, 0}}, Case{StudyDetailsMode::ProjectStudy, {0, 2, 0}}}) {
        SetMarkers({{1, 0, u"Slow"}, {2, 1, u"Fast"}});
        auto sheet = Open(c.mode);
        ClickCell(*sheet, 0, 0);
        std::vector<int> walk;
        for (size_t step = 0; step < c.walk.size(); ++step) {
            CInPlaceEditorBase* open = nullptr;
            for (CInPlaceEditorBase* editor : std::initializer_list<CInPlaceEditorBase*>{
                     &List(*sheet).ColorEditor(), &List(*sheet).TypeEditor(), &List(*sheet).DefinitionEditor()})
                if (editor->IsOpen())
                    open = editor;
            ASSERT_NE(open, nullptr) << "step " << step;
            // Packs the cell into one number, the row in the tens and the column in the units: 2
            // is row 0, column 2, and 10 is row 1, column 0.
            walk.push_back(open->Column() + 10 * open->Row());
            // The key goes to the widget that has the focus, since each Tab hands over to a
            // different editor.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        std::vector<int> expected = c.walk;
        // The Setup walk 0, 1, 2, 0 thus becomes 0, 1, 2, 10, and the project walk 0, 2, 0 becomes
        // 0, 2, 10.
        expected.back() += 10; // the next row's Color
        EXPECT_EQ(walk, expected);
        sheet->PressButton(IDCANCEL);
    }
}

TEST_F(MarkerListTest, ProjectStudyKeepsRecordedMarkers)
{
    SetMarkers({{1, 0, u"Slow"}, {2, 1, u"Fast"}});
    const GUID before = study.GetStudyGUID();
    auto sheet = Open(StudyDetailsMode::ProjectStudy);
    CMarkerListCtrl& list = List(*sheet);
    ClickCell(*sheet, 0, 1);
    EXPECT_EQ(recorded.boxes.back(), QStringLiteral("Marker types cannot be changed in a study after recording.\n"
                                                    "You can add a new marker or edit the definition or color."));
    EXPECT_FALSE(list.TypeEditor().IsOpen());
    // The new marker lands in row 2, below the recorded rows 0 and 1. The checks that follow are
    // about this border, which no move may cross.
    Click(*sheet, 11100);
    list.TakeFocus();
    list.SelectOnly(2);
    // The selection was set from code, so the buttons are brought up to date explicitly before
    // they are read.
    Page(*sheet).UpdateButtons();
    EXPECT_FALSE(Button(*sheet, 11102)->isEnabled()) << "the first added moves above a recorded one";
    EXPECT_TRUE(Button(*sheet, 11101)->isEnabled());
    list.SelectOnly(1);
    Page(*sheet).UpdateButtons();
    EXPECT_FALSE(Button(*sheet, 11103)->isEnabled()) << "the last recorded moves below an added one";
    EXPECT_FALSE(Button(*sheet, 11101)->isEnabled());
    Shot(sheet->GetWidget(), QStringLiteral("marker-list-project"));
    sheet->PressButton(IDOK);
    EXPECT_EQ(study.m_markers.GetCount(), 3);
    // The same kind of add does change the identity when the sheet is opened on a view, as the
    // "add" case of InTheEditorAMoveKeepsTheIdentityAndAnEditChangesIt shows.
    EXPECT_EQ(study.GetStudyGUID(), before) << "no owner view: no new identity";
}

TEST_F(MarkerListTest, ContextMenuOnNoRowAndOnTheEntryRow)
{
    SetMarkers({{1, 0, u"Slow"}, {2, 1, u"Fast"}});
    auto sheet = Open();
    QTableWidget* table = List(*sheet).GetTable();
    std::vector<std::pair<QPoint, std::vector<UINT>>> seen;
    SetPopupMenuHandler([&](CMenu& menu, int, int) {
        std::vector<UINT> enabled;
        // The ids are probed in this fixed order, so the expected vectors must list them in the
        // same order.
        for (UINT id : {10140u, 10138u, 10104u, 10103u, 10105u, 10106u, 10102u, 10107u})
            if (menu.IsItemEnabled(id))
                enabled.push_back(id);
        // The QPoint only carries the number of menu items in its x.
        seen.push_back({QPoint(menu.GetMenuItemCount(), 0), enabled});
        return 0u;
    });
    // The first point is just above the bottom edge of the viewport, under the last row, so it
    // hits no row. The second is on the entry row, row 2.
    for (QPoint at : {QPoint(20, table->viewport()->height() - 3), CellRect(*sheet, 2, 2).center()}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(table->viewport(), &event);
    }
    SetPopupMenuHandler(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    // Away from the rows the menu shrinks to two items, both enabled.
    EXPECT_EQ(seen[0].first.x(), 2);
    EXPECT_EQ(seen[0].second, (std::vector<UINT>{10140, 10107}));
    // On the entry row 10105, 10106 and 10102 stay grey.
    EXPECT_EQ(seen[1].second, (std::vector<UINT>{10140, 10138, 10104, 10103, 10107}));
    sheet->PressButton(IDCANCEL);
}

// Opens the sheet on a view, unlike the other tests, and compares the study's GUID before and
// after IDOK. Only the order of the markers may change without giving the study a new identity.
TEST_F(MarkerListTest, InTheEditorAMoveKeepsTheIdentityAndAnEditChangesIt)
{
    struct Case {
        const char* name;
        std::function<void(CPropertySheet&)> act;
        bool newIdentity;
    };
    const Case cases[] = {
        {"move",
         [](CPropertySheet& s) {
             List(s).SelectOnly(1);
             Click(s, 11102);
         },
         false},
        {"add",
         [](CPropertySheet& s) {
             Click(s, 11100);
             List(s).TakeFocus();
         },
         true},
        {"delete",
         [](CPropertySheet& s) {
             List(s).SelectOnly(1);
             Click(s, 11101);
         },
         true},
        {"cell edit",
         [](CPropertySheet& s) {
             ClickCell(s, 1, 2);
             TextEditor(s)->setText(QStringLiteral("Quick"));
             QTest::keyClick(TextEditor(s), Qt::Key_Return);
         },
         true},
    };
    for (const Case& c : cases) {
        // Each case starts from a new view, so an identity changed by one case cannot affect the
        // next. The view is declared before the sheet that points to it and so is destroyed after
        // it.
        auto view = std::make_unique<CConfigView>();
        view->GetStudy().m_markers.RemoveAll();
        view->GetStudy().m_markers.SetAt(1, _MARKER{0, u"Slow", 0x80FF});
        view->GetStudy().m_markers.SetAt(2, _MARKER{1, u"Fast", 0x80FF});
        const GUID before = view->GetStudy().GetStudyGUID();
        CStudyDetailsPropertySheet sheet(view.get(), nullptr);
        ASSERT_TRUE(sheet.Create());
        sheet.GetWidget()->show();
        // The cases send keys and depend on the focus, so the window has to be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.GetWidget()));
        sheet.SetActivePage(kMarkerPage);
        c.act(sheet);
        sheet.PressButton(IDOK);
        EXPECT_EQ(view->GetStudy().GetStudyGUID() != before, c.newIdentity) << c.name;
    }
}

TEST_F(MarkerListTest, CustomColoursComeBackAfterARestart)
{
    SetMarkers({{1, 0, u"Slow"}});
    {
        auto sheet = Open();
        ClickCell(*sheet, 0, 0);
        auto& button = List(*sheet).ColorEditor();
        QTest::mouseClick(button.Window(), Qt::LeftButton);
        // The hook stands in for the user in the colour dialog: it stores a custom colour in slot
        // 3, selects the same colour and accepts. It must be set before the click that opens the
        // dialog.
        tavex::win::SetColorDialogHookForTests([](QColorDialog* dialog) {
            QColorDialog::setCustomColor(3, QColor(0x12, 0x34, 0x56));
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            dialog->accept();
        });
        QTest::mouseClick(button.Palette()->findChild<QPushButton*>(QStringLiteral("10083")), Qt::LeftButton);
        tavex::win::SetColorDialogHookForTests(nullptr);
        // The cell holds a COLORREF, with blue in the high byte and red in the low one, so red
        // 0x12, green 0x34, blue 0x56 reads 0x00563412.
        EXPECT_EQ(List(*sheet).GetItemText(0, 0).qt(), QStringLiteral("0x00563412"));
        // Cancelling drops the marker's new colour, but the custom colour has to survive it.
        sheet->PressButton(IDCANCEL);
    }
    // A fresh process starts from the settings.
    CMarkerListCtrl::CustomColors()[3] = 0xFFFFFF;
    // The shared slot was just overwritten with 0xFFFFFF, so constructing a control is what has to
    // bring 0x563412 back.
    CMarkerListCtrl reread;
    EXPECT_EQ(CMarkerListCtrl::CustomColors()[3], 0x563412u);
}

} // namespace

TEST_F(MarkerListTest, ViewOnlyShowsNoSelectionAndIgnoresInput)
{
    SetMarkers({{1, 0, u"Slow"}, {2, 1, u"Fast"}});
    auto sheet = Open(StudyDetailsMode::ViewOnly);
    CMarkerListCtrl& list = List(*sheet);
    EXPECT_EQ(list.GetItemCount(), 2) << "no entry row";
    EXPECT_EQ(list.GetSelectedRow(), -1);
    // With these bits in the callback mask the list view does not keep the selected and focused
    // states itself but asks its owner for them.
    EXPECT_EQ(list.GetCallbackMask(), LVIS_SELECTED | LVIS_FOCUSED);
    ClickCell(*sheet, 0, 2);
    EXPECT_FALSE(list.DefinitionEditor().IsOpen());
    EXPECT_EQ(list.GetSelectedRow(), -1);
    bool menuShown = false;
    SetPopupMenuHandler([&](CMenu&, int, int) {
        menuShown = true;
        return 0u;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, CellRect(*sheet, 0, 2).center(),
                            list.GetTable()->viewport()->mapToGlobal(CellRect(*sheet, 0, 2).center()));
    QCoreApplication::sendEvent(list.GetTable()->viewport(), &event);
    SetPopupMenuHandler(nullptr);
    EXPECT_FALSE(menuShown);
    // The keys are sent with the focus on the list, so they are ignored because of the mode and
    // not for want of focus.
    list.GetWidget()->setFocus();
    QTest::keyClick(list.GetWidget(), Qt::Key_Delete);
    QTest::keyClick(list.GetWidget(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Column(*sheet, 2), (QStringList{"Slow", "Fast"}));
    for (int id : {11100, 11099, 11101, 11102, 11103})
        EXPECT_FALSE(Button(*sheet, id)->isEnabled()) << id;
    Shot(sheet->GetWidget(), QStringLiteral("marker-list-view-only"));
    sheet->PressButton(IDCANCEL);
}

TEST_F(MarkerListTest, KeysMoveAndDeleteRows)
{
    SetMarkers({{1, 0, u"Slow"}, {2, 1, u"Fast"}, {3, 2, u"Lost"}});
    auto sheet = Open();
    QWidget* list = List(*sheet).GetWidget();
    List(*sheet).SelectOnly(0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Column(*sheet, 2), (QStringList{"Fast", "Slow", "Lost", ""}));
    // Moves "Slow" back up, which works only because the selection followed it to row 1.
    QTest::keyClick(list, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Column(*sheet, 2), (QStringList{"Slow", "Fast", "Lost", ""}));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Column(*sheet, 2), (QStringList{"Fast", "Lost", ""}));
    QTest::keyClick(list, Qt::Key_Insert);
    // Deleting "Slow" freed A, so Insert takes A again but puts the row at the end, giving B, C,
    // A.
    EXPECT_EQ(Column(*sheet, 1), (QStringList{"B", "C", "A", ""}));
    sheet->PressButton(IDCANCEL);
}

TEST_F(MarkerListTest, ProjectStudyMenuGreysDeleteAllAndRecordedRowsTypeAndDelete)
{
    SetMarkers({{1, 0, u"Slow"}, {2, 1, u"Fast"}});
    auto sheet = Open(StudyDetailsMode::ProjectStudy);
    // Adds row 2, the one marker here that was not recorded, to compare with the recorded row 1.
    Click(*sheet, 11100);
    List(*sheet).TakeFocus();
    std::vector<std::vector<UINT>> seen;
    SetPopupMenuHandler([&](CMenu& menu, int, int) {
        std::vector<UINT> enabled;
        for (UINT id : {10104u, 10102u, 10107u})
            if (menu.IsItemEnabled(id))
                enabled.push_back(id);
        seen.push_back(enabled);
        return 0u;
    });
    QTableWidget* table = List(*sheet).GetTable();
    for (int row : {1, 2}) {
        const QPoint at = CellRect(*sheet, row, 2).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(table->viewport(), &event);
    }
    SetPopupMenuHandler(nullptr);
    // The recorded row 1 has none of the three enabled. The added row 2 has 10104 and 10102, while
    // 10107 stays grey on both.
    EXPECT_EQ(seen, (std::vector<std::vector<UINT>>{{}, {10104, 10102}}));
    sheet->PressButton(IDCANCEL);
}
