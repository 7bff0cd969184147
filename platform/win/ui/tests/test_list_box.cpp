// The list box: owner-drawn rows of their own heights with item data,
// sorted insertion, the horizontal extent, clicks and keys to the owner.
#include <platform/win/ui/ListBox.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Rows as tall as their item data says; records what it drew.
class TallRows : public CListBox
{
public:
    // The height follows from the row's index: rows 0, 1 and 2 are 10, 15 and 20 high. The counter
    // shows how often the box asks.
    void MeasureItem(MEASUREITEMSTRUCT* item) override
    {
        ++measured;
        item->itemHeight = 10 + 5 * item->itemID;
    }
    // Nothing is painted here. Each call is copied into a record, because the structure is the
    // caller's.
    void DrawItem(DRAWITEMSTRUCT* item) override
    {
        drawn.push_back({static_cast<int>(item->itemID), CRect(item->rcItem), item->itemData, item->itemState});
    }
    struct Drawn {
        int row;
        CRect rect;
        ULONG_PTR data;
        UINT state;
    };
    std::vector<Drawn> drawn;
    int measured = 0;
};

// Stands in for the owner of the box. Commands are recorded and passed on to CWnd, while a key
// question is answered here and goes no further.
class Parent : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The high word of wParam holds the notification code, the low word the control's id.
        if (message == WM_COMMAND)
            commands.push_back(HIWORD(wParam));
        if (message == WM_VKEYTOITEM) {
            keys.push_back(LOWORD(wParam));
            return answer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<WORD> commands;
    std::vector<WORD> keys;
    // The reply to WM_VKEYTOITEM: -1 asks for the default action, -2 says that the owner has dealt
    // with the key, and 0 or more is the row to select.
    LRESULT answer = -1;
};

// The members are destroyed in reverse order: the box first, then the parent, then the window that
// both depend on.
struct Fixture {
    QWidget window;
    Parent parent;
    TallRows box;
    Fixture(DWORD style)
    {
        window.resize(200, 200);
        // The parent is attached before the box is created, so that notices from the box find it.
        parent.Attach(&window);
        box.Create(WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 150, 120}, &window, 77);
        window.show();
    }
};

TEST(CListBox, OwnerDrawnVariableRowsAreMeasuredOnceEachAndDrawnWithTheirData)
{
    Fixture f(LBS_OWNERDRAWVARIABLE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.box.AddString(CString(u"row")), i);
        f.box.SetItemData(i, 100 + i);
    }
    // Setting the item data must not cause a second measuring.
    EXPECT_EQ(f.box.measured, 3);
    EXPECT_EQ(f.box.GetItemHeight(0), 10);
    EXPECT_EQ(f.box.GetItemHeight(2), 20);
    RECT second;
    ASSERT_EQ(f.box.GetItemRect(1, &second), 0);
    // Row 1 begins below the 10 of row 0 and is 15 high, so it ends at 25.
    EXPECT_EQ(second.top, 10);
    EXPECT_EQ(second.bottom, 25);
    EXPECT_EQ(f.box.GetItemData(2), 102u);
    EXPECT_EQ(f.box.GetItemData(3), static_cast<DWORD_PTR>(LB_ERR));
    // grab paints at once, so the records are there without an event loop.
    f.box.GetWidget()->grab();
    ASSERT_GE(f.box.drawn.size(), 3u);
    EXPECT_EQ(f.box.drawn[1].data, 101u);
    EXPECT_EQ(f.box.drawn[2].rect.top, 25);
    // A row grows; the ones below move.
    f.box.SetItemHeight(0, 40);
    f.box.GetItemRect(1, &second);
    // Row 0 is now 40 high, so row 1 covers 40 to 55 and the point at 45 falls on it. The rows end
    // at 40 + 15 + 20 = 75, so 119 is outside.
    EXPECT_EQ(second.top, 40);
    BOOL outside = TRUE;
    EXPECT_EQ(f.box.ItemFromPoint(POINT{5, 45}, outside), 1u);
    EXPECT_FALSE(outside);
    f.box.ItemFromPoint(POINT{5, 119}, outside);
    EXPECT_TRUE(outside);
}

TEST(CListBox, TheHorizontalExtentWidensTheRowsAndScrollsThem)
{
    Fixture f(LBS_OWNERDRAWVARIABLE);
    f.box.AddString(CString(u"a"));
    f.box.SetHorizontalExtent(400);
    EXPECT_EQ(f.box.SendMessage(LB_GETHORIZONTALEXTENT), 400);
    QScrollBar* bar = f.box.GetScrollArea()->horizontalScrollBar();
    // An extent of 400 in a box 150 wide leaves about 250 to scroll.
    EXPECT_GT(bar->maximum(), 200);
    bar->setValue(30);
    RECT rect;
    f.box.GetItemRect(0, &rect);
    // Scrolled by 30, the 400 wide row runs from -30 to 370.
    EXPECT_EQ(rect.left, -30);
    EXPECT_EQ(rect.right, 370);
    f.box.SetHorizontalExtent(0);
    EXPECT_EQ(bar->maximum(), 0);
}

TEST(CListBox, SortedBoxesInsertWithoutRegardToCaseAndDeletionsMoveTheSelection)
{
    Fixture f(LBS_SORT | LBS_HASSTRINGS);
    f.box.AddString(CString(u"delta"));
    f.box.AddString(CString(u"Alpha"));
    // The rows are now Alpha, beta, delta, so the new one gets index 1.
    EXPECT_EQ(f.box.AddString(CString(u"beta")), 1);
    CString text;
    f.box.GetText(0, text);
    EXPECT_EQ(text, CString(u"Alpha"));
    f.box.SetCurSel(2);
    // The return value is the number of rows left. The selected row, delta, moves from 2 to 1 and
    // stays selected.
    EXPECT_EQ(f.box.DeleteString(0), 2);
    EXPECT_EQ(f.box.GetCurSel(), 1);
    // Deleting the selected row itself leaves no selection.
    EXPECT_EQ(f.box.DeleteString(1), 1);
    EXPECT_EQ(f.box.GetCurSel(), -1);
    // One row is left, so index 5 lies past the end and nothing is inserted.
    EXPECT_EQ(f.box.InsertString(5, CString(u"x")), LB_ERR);
    f.box.ResetContent();
    EXPECT_EQ(f.box.GetCount(), 0);
}

TEST(CListBox, ClicksAndKeysReachTheOwner)
{
    Fixture f(LBS_NOTIFY | LBS_WANTKEYBOARDINPUT);
    for (int i = 0; i < 4; ++i)
        f.box.AddString(CString(u"row"));
    RECT rect;
    f.box.GetItemRect(1, &rect);
    QTest::mouseClick(f.box.GetViewport(), Qt::LeftButton, {}, QPoint(5, rect.top + 2));
    EXPECT_EQ(f.box.GetCurSel(), 1);
    ASSERT_EQ(f.parent.commands.size(), 1u);
    EXPECT_EQ(f.parent.commands[0], LBN_SELCHANGE);
    // The owner moves the caret itself, then takes a key for its own.
    f.parent.answer = 3;
    // By default Down would go from row 1 to row 2. The owner's answer of 3 overrides that.
    QTest::keyClick(f.box.GetWidget(), Qt::Key_Down);
    EXPECT_EQ(f.box.GetCurSel(), 3);
    ASSERT_EQ(f.parent.keys.size(), 1u);
    EXPECT_EQ(f.parent.keys[0], VK_DOWN);
    f.parent.answer = -2;
    QTest::keyClick(f.box.GetWidget(), Qt::Key_Up);
    EXPECT_EQ(f.box.GetCurSel(), 3);
    // With -1 the box acts on its own again, and Up moves from 3 to 2.
    f.parent.answer = -1;
    QTest::keyClick(f.box.GetWidget(), Qt::Key_Up);
    EXPECT_EQ(f.box.GetCurSel(), 2);
}

TEST(CListBox, RedrawOffHoldsThePaintUntilItIsOnAgain)
{
    Fixture f(LBS_OWNERDRAWVARIABLE);
    // Switching redraw off is passed on to the viewport's updates, so Qt holds back painting as
    // well.
    f.box.SendMessage(WM_SETREDRAW, FALSE);
    EXPECT_FALSE(f.box.IsRedrawOn());
    EXPECT_FALSE(f.box.GetViewport()->updatesEnabled());
    f.box.SendMessage(WM_SETREDRAW, TRUE);
    EXPECT_TRUE(f.box.GetViewport()->updatesEnabled());
}

} // namespace
