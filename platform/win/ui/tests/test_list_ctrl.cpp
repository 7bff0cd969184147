// The report list's rows as a parent manages them: texts asked of the
// parent and kept when it says so, a stable sort by item data that moves
// the selection along, row lookups, selection notices, header items.
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/GdiObjects.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays the parent of the list: it supplies the texts it is asked for and records the notices. The
// tests declare it before the list, so the list is destroyed first, while the parent's widget
// still exists.
class ListParent : public CWnd
{
public:
    ListParent()
    {
        m_widget = new QWidget;
        m_widget->resize(400, 300);
        Attach(m_widget);
    }
    ~ListParent() override
    {
        // The CWnd must let go of the widget before it is deleted, or it would be left holding a
        // dead pointer.
        Detach();
        delete m_widget;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            // Every notice structure used here begins with an NMHDR, so the code can be read first
            // and then decides which larger structure lParam really points to.
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->code == LVN_GETDISPINFO) {
                auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
                asked.push_back({info->item.iItem, info->item.iSubItem});
                // Builds the text from row, column and item data: row 1, column 2 with data 5
                // gives "r1c2:5". Each number becomes a single character, so it reads as a digit
                // from 0 to 9.
                const std::u16string text = u"r" + std::u16string(1, u'0' + info->item.iItem) + u"c" +
                                            std::u16string(1, u'0' + info->item.iSubItem) + u":" +
                                            std::u16string(1, u'0' + static_cast<char16_t>(info->item.lParam));
                std::copy(text.begin(), text.end(), info->item.pszText);
                info->item.pszText[text.size()] = 0;
                // This flag tells the list to store the text, so it does not ask for that cell
                // again.
                if (keep)
                    info->item.mask |= LVIF_DI_SETITEM;
                return 0;
            }
            if (header->code == LVN_ITEMCHANGED) {
                auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
                // A new state of 0 means that the row lost its selection.
                changes.push_back({change->iItem, change->uNewState});
            }
            if (header->code == LVN_COLUMNCLICK)
                clicked.push_back(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
            if (header->code == NM_DBLCLK)
                doubleClicked.push_back(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QWidget* m_widget;
    bool keep = true;
    std::vector<std::pair<int, int>> asked;
    std::vector<std::pair<int, UINT>> changes;
    std::vector<int> clicked;
    std::vector<int> doubleClicked;
};

// A list with three columns whose parameters are -3, 7 and -2, and rows
// whose item data are the given numbers.
void Fill(CListCtrl& list, ListParent& parent, const std::vector<int>& data)
{
    // A second call on the same list adds rows and leaves the window and its columns alone. A
    // failed ASSERT in here ends Fill, not the test that called it.
    if (!list.GetWidget()) {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 380, 280}, parent.GetWidget(), 1082));
        list.InsertColumn(0, u"A", LVCFMT_LEFT, 80, -3);
        list.InsertColumn(1, u"B", LVCFMT_LEFT, 80, 7);
        list.InsertColumn(2, u"C", LVCFMT_LEFT, 80, -2);
    }
    // In a list that holds its own rows the count merely prepares for them; the rows come from
    // InsertItem.
    list.SetItemCount(static_cast<int>(data.size()));
    for (std::size_t i = 0; i < data.size(); ++i) {
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        // The string has to live until InsertItem returns, because the item holds a bare pointer
        // to it. Only column 0 gets a text, so columns 1 and 2 are left for the parent to supply.
        const std::u16string first = u"first" + std::u16string(1, u'0' + static_cast<char16_t>(i));
        item.pszText = const_cast<LPWSTR>(first.c_str());
        item.lParam = data[i];
        ASSERT_EQ(list.InsertItem(&item), static_cast<int>(i));
    }
}

// The third argument is the value given to SortItems: 0 sorts upwards and anything else turns the
// result round. Comparing instead of subtracting keeps the result right for values far apart.
int CompareData(LPARAM a, LPARAM b, LPARAM descending)
{
    const int result = a < b ? -1 : a > b ? 1 : 0;
    return descending ? -result : result;
}

// Equal keys: 1 and 1 compare equal, so their rows keep their order.
int CompareTens(LPARAM a, LPARAM b, LPARAM)
{
    // Whole tens decide: 31, 33 and 35 all give 3 and compare equal, while 35 against 12 gives 3 -
    // 1 = 2, which puts 35 later.
    return static_cast<int>(a / 10 - b / 10);
}

TEST(CListCtrlRows, UnsetSubItemsAreAskedOfTheParentAndKeptWhenItSaysSo)
{
    ListParent parent;
    CListCtrl list;
    Fill(list, parent, {4, 5});
    EXPECT_EQ(list.GetItemText(0, 0), CString(u"first0"));
    EXPECT_EQ(list.GetItemText(1, 2), CString(u"r1c2:5"));
    // The text of column 0 was set by Fill, so the one question is for row 1, column 2.
    EXPECT_EQ(parent.asked, (std::vector<std::pair<int, int>>{{1, 2}}));
    // Kept: asked once however often it is read or painted.
    parent.asked.clear();
    // Painting reads the visible cells, which makes the list ask for the texts it does not have
    // yet.
    list.GetWidget()->grab();
    EXPECT_EQ(list.GetItemText(1, 2), CString(u"r1c2:5"));
    for (const auto& cell : parent.asked)
        EXPECT_NE(cell, std::make_pair(1, 2));
    // Two rows with two unset columns make four cells. One was kept by the reading above, which
    // leaves three.
    EXPECT_EQ(parent.asked.size(), 3u) << "the other sub-items are asked once each when painted";

    // Not kept: asked on every reading.
    parent.keep = false;
    parent.asked.clear();
    // The callback value drops the stored text and makes the cell ask again.
    list.SetItemText(0, 1, LPSTR_TEXTCALLBACK);
    list.GetItemText(0, 1);
    list.GetItemText(0, 1);
    // With keep off the answer is used once and forgotten, so two readings make two questions.
    EXPECT_EQ(parent.asked.size(), 2u);
    // A text of its own ends the asking.
    list.SetItemText(0, 1, CString(u"own"));
    parent.asked.clear();
    EXPECT_EQ(list.GetItemText(0, 1), CString(u"own"));
    EXPECT_TRUE(parent.asked.empty());
}

TEST(CListCtrlRows, SortingIsStableByItemDataAndTheSelectionMovesWithItsRows)
{
    ListParent parent;
    CListCtrl list;
    Fill(list, parent, {31, 12, 35, 10, 33});
    // Row 2 holds 35, the largest value, so its selection can be followed to the last row and then
    // to the first.
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(list.SortItems(CompareData, 0));
    std::vector<DWORD_PTR> order;
    for (int row = 0; row < list.GetItemCount(); ++row)
        order.push_back(list.GetItemData(row));
    EXPECT_EQ(order, (std::vector<DWORD_PTR>{10, 12, 31, 33, 35}));
    EXPECT_EQ(list.GetItemText(4, 0), CString(u"first2")) << "the texts move with the row";
    // Starting from -1 includes row 0 in the search.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);
    EXPECT_EQ(list.GetSelectedCount(), 1);

    // The rows stand at 10, 12, 31, 33, 35, already in order of their tens, so a stable sort must
    // change nothing.
    ASSERT_TRUE(list.SortItems(CompareTens, 0));
    order.clear();
    for (int row = 0; row < list.GetItemCount(); ++row)
        order.push_back(list.GetItemData(row));
    EXPECT_EQ(order, (std::vector<DWORD_PTR>{10, 12, 31, 33, 35})) << "equal keys keep their order";

    ASSERT_TRUE(list.SortItems(CompareData, 1));
    EXPECT_EQ(list.GetItemData(0), 35u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
}

TEST(CListCtrlRows, NextItemEnsureVisibleAndSelectionNotices)
{
    ListParent parent;
    CListCtrl list;
    std::vector<int> data(60);
    Fill(list, parent, data);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_ALL), 0);
    // The search begins after the given row, so 58 finds 59, and 59, the last row, finds nothing.
    EXPECT_EQ(list.GetNextItem(58, LVNI_ALL), 59);
    EXPECT_EQ(list.GetNextItem(59, LVNI_ALL), -1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);

    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(parent.changes.empty()) << "quiet until asked";
    list.SetSelectionNotices(true);
    // The mask says which states to change, and the 0 clears them. This gives the first recorded
    // notice, {1, 0}.
    list.SetItemState(1, 0, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(parent.changes, (std::vector<std::pair<int, UINT>>{{1, 0}, {3, LVIS_SELECTED}}));
    parent.changes.clear();
    // Row 3 is still selected at this point, yet removing it must not be reported.
    list.DeleteAllItems();
    EXPECT_TRUE(parent.changes.empty()) << "deleting rows is no selection change";

    Fill(list, parent, data);
    parent.m_widget->show();
    // The visible rows depend on the finished layout, so the pending events are run before the top
    // row is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(list.GetTopIndex(), 0);
    ASSERT_TRUE(list.EnsureVisible(50, FALSE));
    EXPECT_GT(list.GetTopIndex(), 20);
    // The rows run from 0 to 59, so 60 is refused.
    EXPECT_FALSE(list.EnsureVisible(60, FALSE));
}

TEST(CListCtrlHeader, ItemsKeepParameterImageAndOrder)
{
    ListParent parent;
    CListCtrl list;
    Fill(list, parent, {1});
    list.GetWidget()->show();
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    HDITEM item{};
    // The mask chooses which fields GetItem fills in.
    item.mask = HDI_LPARAM | HDI_WIDTH;
    ASSERT_TRUE(header->GetItem(2, &item));
    // The -2 is the last argument given to InsertColumn in Fill.
    EXPECT_EQ(item.lParam, -2);
    EXPECT_EQ(item.cxy, 80);

    CImageList images;
    images.Create(8, 8, ILC_MASK, 2, 0);
    QImage arrow(8, 8, QImage::Format_ARGB32);
    arrow.fill(Qt::black);
    images.SetImage(0, arrow);
    images.SetImage(1, arrow);
    header->SetImageList(&images);
    item = {};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    item.fmt = HDF_IMAGE;
    item.iImage = 1;
    // The picture needs both the image index and the HDF_IMAGE format flag to show.
    ASSERT_TRUE(header->SetItem(1, &item));
    auto* view = header->GetHeaderView();
    EXPECT_FALSE(view->model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
    // Clearing the format flag hides the picture, but the image index stays stored, as the reading
    // below shows.
    item.fmt = 0;
    ASSERT_TRUE(header->SetItem(1, &item));
    EXPECT_TRUE(view->model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
    HDITEM read{};
    read.mask = HDI_FORMAT | HDI_IMAGE | HDI_TEXT;
    WCHAR text[8];
    read.pszText = text;
    // The caller provides the buffer for the text and gives its size in characters.
    read.cchTextMax = 8;
    ASSERT_TRUE(header->GetItem(1, &read));
    EXPECT_EQ(read.fmt & HDF_IMAGE, 0);
    EXPECT_EQ(read.iImage, 1);
    EXPECT_EQ(CString(text), CString(u"B"));

    // A drag puts column 2 first: the order array says so.
    view->moveSection(2, 0);
    int order[3];
    ASSERT_TRUE(list.GetColumnOrderArray(order, 3));
    // The array lists columns by position: column 2 is now first, followed by 0 and 1.
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{2, 0, 1}));
    const int back[3] = {0, 1, 2};
    ASSERT_TRUE(header->SetOrderArray(3, back));
    // visualIndex goes the other way, from column to position, so column 2 is last again.
    EXPECT_EQ(view->visualIndex(2), 2);
    // The count must match the three columns; a shorter array is refused.
    EXPECT_FALSE(header->GetOrderArray(order, 2));

    RECT second;
    ASSERT_TRUE(header->GetItemRect(1, &second));
    EXPECT_EQ(header->HitTest(POINT{second.left + 3, 2}), 1);
    // The same x lies on column 1, but a y of -2 is above the header, so nothing is hit.
    EXPECT_EQ(header->HitTest(POINT{second.left + 3, -2}), -1);
}

TEST(CListCtrlHeader, ClicksReachTheParentAsColumnAndDoubleClicks)
{
    ListParent parent;
    CListCtrl list;
    Fill(list, parent, {1, 2});
    parent.m_widget->show();
    ASSERT_NE(list.GetHeaderCtrl(), nullptr) << "the header's object sees its events first";
    list.SetExtendedStyle(LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    QHeaderView* view = list.GetTable()->horizontalHeader();
    // The click is aimed 5 pixels inside column 1, clear of the edge where a drag would resize the
    // section.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(parent.clicked, std::vector<int>{1});
    RECT row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    // The row's rectangle is in viewport coordinates, so its top can be used directly for the
    // double click.
    QTest::mouseDClick(list.GetTable()->viewport(), Qt::LeftButton, {}, QPoint(10, row.top + 2));
    EXPECT_EQ(parent.doubleClicked, std::vector<int>{1});
}

} // namespace
