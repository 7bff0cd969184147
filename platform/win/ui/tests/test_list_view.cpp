// The report list's row operations and drawing: one-row insert and delete
// keep the selection mark on its row, owner-drawn rows come whole through
// DrawItem, a callback mask hides the selection, cell bounds and the
// header-fitted last column.
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/Menu.h>

#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// Keeps the last state and rectangle drawn for each row; a later paint of the same row overwrites
// them. The red fill lets a test see whether cell texts were painted over it.
class DrawnList : public CListCtrl
{
public:
    void DrawItem(DRAWITEMSTRUCT* item) override
    {
        states[static_cast<int>(item->itemID)] = item->itemState;
        rects[static_cast<int>(item->itemID)] = item->rcItem;
        // QRect takes a width and a height where RECT has edges, hence the subtractions.
        item->hDC->fillRect(QRect(item->rcItem.left, item->rcItem.top, item->rcItem.right - item->rcItem.left,
                                  item->rcItem.bottom - item->rcItem.top),
                            Qt::red);
    }
    std::map<int, UINT> states;
    std::map<int, RECT> rects;
};

class ListViewTest : public ::testing::Test
{
protected:
    // Makes two columns, 60 and 80 wide, so a whole row is 140, and four rows with a text in each
    // column. The list is declared in the test body, so it goes before the parent, which is a
    // member of the fixture.
    void Make(CListCtrl& list, DWORD style)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, RECT{0, 0, 300, 120}, &parent, 41));
        list.InsertColumn(0, CString(u"One"), 0, 60);
        list.InsertColumn(1, CString(u"Two"), 0, 80);
        for (int row = 0; row < 4; ++row) {
            list.InsertItem(row, CString(QString::number(row)));
            list.SetItemText(row, 1, CString(QStringLiteral("text %1").arg(row)));
        }
        parent.resize(300, 120);
        parent.show();
    }
    QWidget parent;
};

TEST_F(ListViewTest, OneRowInsertAndDeleteKeepTheMarkOnItsRow)
{
    CListCtrl list;
    Make(list, LVS_SINGLESEL);
    list.SetSelectionMark(2);
    list.InsertItem(0, CString(u"new"));
    // The mark follows its row: an insertion above moves it from 2 to 3, and a deletion above
    // brings it back to 2.
    EXPECT_EQ(list.GetSelectionMark(), 3);
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_EQ(list.GetSelectionMark(), 2);
    // The rows are now new, 1, 2, 3, and the second column's text has moved along with its row.
    EXPECT_EQ(list.GetItemText(1, 1), CString(u"text 1"));
    EXPECT_TRUE(list.DeleteItem(2));
    // The marked row itself was deleted, so no row has the mark.
    EXPECT_EQ(list.GetSelectionMark(), -1);
    EXPECT_FALSE(list.DeleteItem(7));
    EXPECT_EQ(list.GetItemCount(), 3);
}

TEST_F(ListViewTest, OwnerDrawnRowsComeWholeAndTheCallbackMaskHidesTheSelection)
{
    DrawnList list;
    Make(list, LVS_SINGLESEL | LVS_OWNERDRAWFIXED);
    // The first value gives the states and the second says which of them to change.
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Grabbing the viewport paints it at once, which calls DrawItem before the checks.
    const QImage image = list.GetTable()->viewport()->grab().toImage();
    ASSERT_EQ(list.states.count(1), 1u);
    EXPECT_TRUE(list.states[1] & ODS_SELECTED);
    EXPECT_FALSE(list.states[0] & ODS_SELECTED);
    // The whole row, both columns, and no cell text over it.
    EXPECT_EQ(list.rects[1].right - list.rects[1].left, 140);
    const QRect second = list.GetTable()->visualRect(list.GetTable()->model()->index(1, 1));
    // Walks along the middle of the second cell, where a text would show, and keeps 2 pixels away
    // from the edges.
    for (int x = second.left() + 2; x < second.right() - 2; ++x)
        EXPECT_EQ(image.pixelColor(x, second.center().y()), QColor(Qt::red)) << x;
    // Forgets the first paint, so that the states checked below come from the second.
    list.states.clear();
    // States in the callback mask are not kept by the list but asked of the parent. No one answers
    // here, so the row is drawn without them.
    list.SetCallbackMask(LVIS_SELECTED | LVIS_FOCUSED);
    list.GetTable()->viewport()->grab();
    EXPECT_FALSE(list.states[1] & (ODS_SELECTED | ODS_FOCUS));
}

TEST_F(ListViewTest, CellBoundsStringWidthsAndTheHeaderFittedLastColumn)
{
    CListCtrl list;
    Make(list, 0);
    CRect whole, second;
    // For column 0 the bounds are those of the whole row, 0 to 140. Other columns give their own
    // cell, here 60 to 140.
    ASSERT_TRUE(list.GetSubItemRect(2, 0, LVIR_BOUNDS, whole));
    ASSERT_TRUE(list.GetSubItemRect(2, 1, LVIR_BOUNDS, second));
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.right, 140);
    EXPECT_EQ(second.left, 60);
    EXPECT_EQ(second.right, 140);
    EXPECT_EQ(second.top, whole.top);
    // There are four rows, so row 9 has no rectangle.
    EXPECT_FALSE(list.GetSubItemRect(9, 0, LVIR_BOUNDS, whole));
    EXPECT_GT(list.GetStringWidth(u"Wide words"), list.GetStringWidth(u"W"));
    EXPECT_EQ(list.GetStringWidth(u""), 0);
    // The last column reaches the client area's right edge.
    ASSERT_TRUE(list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_EQ(list.GetColumnWidth(0) + list.GetColumnWidth(1), list.GetTable()->viewport()->width());
    // A first column fits its header and its texts, no wider.
    list.SetItemText(0, 0, CString(u"a much longer first text"));
    ASSERT_TRUE(list.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_GE(list.GetColumnWidth(0), list.GetStringWidth(u"a much longer first text"));
    // Besides the text there is room for margins, but less than 40 pixels of it.
    EXPECT_LT(list.GetColumnWidth(0), list.GetStringWidth(u"a much longer first text") + 40);
}

TEST(PopupMenuItems, DeleteByPositionAndByCommand)
{
    // An entry with children is a submenu, and one with a null text is the separator. Context thus
    // has four entries: Add, Edit, the separator and All.
    static const MenuTemplate menuTemplate{63101,
                                           {{0,
                                             u"Context",
                                             {{63110, u"&Add", {}},
                                              {0, u"&Edit", {{63111, u"&Inner", {}}, {63112, u"&Other", {}}}},
                                              {0, nullptr, {}},
                                              {63113, u"&All", {}}}}}};
    RegisterMenuTemplate(&menuTemplate);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(63101));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetSubMenu(1), nullptr);
    // By command, the search also goes into submenus: 63112 is found inside Edit.
    EXPECT_TRUE(popup->DeleteMenu(63112, MF_BYCOMMAND));
    // An id that is no longer in the menu counts as not enabled, which is how the test sees that
    // it is gone.
    EXPECT_FALSE(popup->IsItemEnabled(63112));
    EXPECT_TRUE(popup->IsItemEnabled(63111));
    // Position 1 is the Edit submenu, which takes its remaining item 63111 with it.
    EXPECT_TRUE(popup->DeleteMenu(1, MF_BYPOSITION));
    EXPECT_EQ(popup->GetMenuItemCount(), 3);
    EXPECT_FALSE(popup->IsItemEnabled(63111));
    // Add, the separator and All are left, so All has moved from position 3 to 2.
    EXPECT_EQ(popup->GetMenuItemID(2), 63113u);
    EXPECT_FALSE(popup->DeleteMenu(9, MF_BYPOSITION));
}

} // namespace
