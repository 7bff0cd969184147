// Grid lists after a scroll, check lists drawn and clicked, and the header
// that sizes only the columns it was told about.
#include "ControlsTestSupport.h"

#include <controls/ListControls.h>

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace QVXCtrl;
using controls_test::SaveShot;

// Puts the list wrappers into real, shown Qt widgets and checks them through painted pixels, item
// state and column widths. Fill gives the grid lists and the check lists the same two columns and
// row texts, so two pictures can be compared exactly. In CheckListTest, Make must run before Click
// and builds a new list over a new table each time. HeaderTest attaches its header to the one
// inside the list's table, then sends it mouse events by x position alone.
void Fill(CListCtrl& list, int rows)
{
    list.InsertColumn(0, CString(u"Name"), 0, 120);
    list.InsertColumn(1, CString(u"Value"), 0, 80);
    for (int i = 0; i < rows; ++i) {
        list.InsertItem(i, TFormat(u"Item %d", i));
        // The texts differ from row to row (row 1 reads "Item 1" and "7"), so a picture that is
        // one line off cannot equal the right one.
        list.SetItemText(i, 1, TFormat(u"%d", i * 7));
    }
}

TEST(GridList, ScrolledALineEqualsOnePaintedFreshThere)
{
    QWidget host;
    host.resize(260, 200);
    CDrawGridListCtrl scrolled;
    scrolled.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 220, 160}, &host, 1201);
    scrolled.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    Fill(scrolled, 30);
    host.show();
    QCoreApplication::processEvents();
    scrolled.GetTable()->viewport()->grab(); // painted once before the scroll
    scrolled.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(scrolled.GetTopIndex(), 1);
    const QImage afterScroll = SaveShot(scrolled.GetTable()->viewport(), QStringLiteral("grid_list_scrolled"));

    QWidget freshHost;
    freshHost.resize(260, 200);
    CDrawGridListCtrl fresh;
    fresh.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 220, 160}, &freshHost, 1202);
    fresh.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    Fill(fresh, 30);
    freshHost.show();
    // The position is set before events are processed, so row 1 is already on top when this list
    // is grabbed. It matches the top index that the single SB_LINEDOWN gave the other list.
    fresh.GetTable()->verticalScrollBar()->setValue(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(afterScroll, fresh.GetTable()->viewport()->grab().toImage());
}

class CheckListTest : public ::testing::Test
{
protected:
    void Make(bool toggleInCheckArea)
    {
        // The wrapper goes before the table it is attached to. On the first call both pointers are
        // null and these two lines do nothing; a second Make in the same test starts again from
        // unchecked, unselected rows.
        list.reset();
        delete table;
        list = std::make_unique<CCheckListCtrl>(true, true, true, toggleInCheckArea);
        host.resize(260, 160);
        table = new QTableWidget(&host);
        table->setGeometry(0, 0, 240, 140);
        // This table is made by Qt and not by Create, so its window style is stored here, before
        // the list attaches to it.
        tavex::win::SetWidgetStyle(table, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS);
        list->SubclassWindow(table);
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        Fill(*list, 3);
        // Row 1 starts checked and rows 0 and 2 unchecked; the expected bitmaps and toggles in the
        // tests count on it.
        list->SetCheck(1, TRUE);
        host.show();
        QCoreApplication::processEvents();
    }
    void Click(int item, bool inCheckArea)
    {
        RECT bounds{}, label{};
        list->GetItemRect(item, &bounds, LVIR_BOUNDS);
        list->GetItemRect(item, &label, LVIR_LABEL);
        // The check area lies between the row's left edge and the label. With a row starting at 0
        // and a label at 20, the clicks land at x = 10 and x = 40.
        const int x = inCheckArea ? (bounds.left + label.left) / 2 : label.left + 20;
        const QPoint at(x, (bounds.top + bounds.bottom) / 2);
        QTest::mouseClick(list->GetTable()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QWidget host;
    QTableWidget* table = nullptr;
    // Declared after host and so destroyed before it, while the table, a child of host, still
    // exists.
    std::unique_ptr<CCheckListCtrl> list;
};

TEST_F(CheckListTest, ADisabledListDrawsTheDisabledCheckBitmapsAndGreyText)
{
    Make(true);
    // The comparison below needs checks drawn from the module's bitmaps, so a list that draws
    // frame controls stops the test here.
    ASSERT_FALSE(list->UsesFrameControlChecks());
    list->EnableWindow(FALSE);
    const QImage image = SaveShot(list->GetTable()->viewport(), QStringLiteral("check_list_disabled"));
    for (int item : {0, 1}) {
        RECT bounds{}, label{};
        list->GetItemRect(item, &bounds, LVIR_BOUNDS);
        list->GetItemRect(item, &label, LVIR_LABEL);
        const QImage expected =
            LoadModuleImage(ImageKind::Bitmap, item == 1 ? IDB_CHECK_CHECKED_DISABLED : IDB_CHECK_UNCHECKED_DISABLED);
        // The bitmap is expected centred in the check area, with halves dropped: a 13 pixel bitmap
        // in a 20 pixel area starts 3 pixels in.
        const int x = bounds.left + (label.left - bounds.left - expected.width()) / 2;
        const int y = bounds.top + (bounds.bottom - bounds.top - expected.height()) / 2;
        // QImage equality also compares the pixel format, so both sides are brought to the same
        // one first.
        EXPECT_EQ(image.copy(x, y, expected.width(), expected.height()).convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32))
            << "item " << item;
        // The text is grey on the button face.
        const QColor grey = ColorFromRef(GetSysColor(COLOR_GRAYTEXT));
        // One pixel of exactly the grey is enough, since the edges of drawn letters may be blended
        // with the background.
        bool greyText = false;
        for (int px = label.left; px < label.right && !greyText; ++px)
            for (int py = bounds.top; py < bounds.bottom && !greyText; ++py)
                greyText = image.pixelColor(px, py) == grey;
        EXPECT_TRUE(greyText) << "item " << item;
        // This corner of the label is out of reach of the short item text, so it shows the plain
        // background.
        EXPECT_EQ(image.pixelColor(label.right - 2, bounds.top + 1), ColorFromRef(GetSysColor(COLOR_BTNFACE)));
    }
    list->EnableWindow(TRUE);
    SaveShot(list->GetTable()->viewport(), QStringLiteral("check_list_enabled"));
}

TEST_F(CheckListTest, ClicksInTheCheckAreaToggleOnlyWithTheFourthFlag)
{
    Make(false);
    Click(0, true);
    EXPECT_FALSE(list->GetCheck(0));
    EXPECT_TRUE(list->GetItemState(0, LVIS_SELECTED));
    Click(2, false); // the label toggles and selects
    EXPECT_TRUE(list->GetCheck(2));
    EXPECT_FALSE(list->GetItemState(0, LVIS_SELECTED));
    EXPECT_TRUE(list->GetItemState(2, LVIS_SELECTED));
    SaveShot(list->GetTable()->viewport(), QStringLiteral("check_list_after_clicks"));

    Make(true);
    Click(0, true);
    // The second Make reset the rows, so these two clicks cover both directions: row 0 goes on and
    // row 1 goes off.
    EXPECT_TRUE(list->GetCheck(0));
    Click(1, true);
    EXPECT_FALSE(list->GetCheck(1));
}

class HeaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(320, 140);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 120}, &host, 1301);
        // The widths put the column edges at x = 100, 200 and 280, which the test's mouse
        // positions rely on.
        list.InsertColumn(0, CString(u"Resizable"), 0, 100);
        list.InsertColumn(1, CString(u"Fixed"), 0, 100);
        list.InsertColumn(2, CString(u"Rest"), 0, 80);
        header.SubclassWindow(list.GetTable()->horizontalHeader());
        header.AddResizableColumn(0);
        host.show();
        QCoreApplication::processEvents();
    }
    QWidget* Viewport() { return header.GetHeaderView()->viewport(); }
    void Send(QEvent::Type type, int x, Qt::MouseButton button = Qt::NoButton)
    {
        const QPointF at(x, 8);
        QMouseEvent event(type, at, Viewport()->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                              ? (button == Qt::NoButton ? Qt::NoButton : Qt::MouseButtons(button))
                              : Qt::MouseButtons(button),
                          Qt::NoModifier);
        QCoreApplication::sendEvent(Viewport(), &event);
    }
    bool SizingCursorAt(int x)
    {
        Send(QEvent::MouseMove, x);
        QWidget* view = header.GetHeaderView();
        // The viewport's own cursor counts only if one was set on it; otherwise the header view's
        // cursor decides.
        const QCursor cursor = Viewport()->testAttribute(Qt::WA_SetCursor) ? Viewport()->cursor() : view->cursor();
        return cursor.shape() == Qt::SplitHCursor;
    }
    void Drag(int from, int to)
    {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton);
    }
    QWidget host;
    CListCtrl list;
    CControlResizeListCtrlHeader header;
};

TEST_F(HeaderTest, OnlyTheResizableColumnsEdgeShowsTheSizingCursorAndSizes)
{
    // SetUp has already added column 0, and adding it twice is refused.
    EXPECT_FALSE(header.AddResizableColumn(0));
    EXPECT_TRUE(SizingCursorAt(100));
    SaveShot(&host, QStringLiteral("resize_header"));
    EXPECT_FALSE(SizingCursorAt(200));
    // 199 and 200 lie on either side of the fixed column's right edge, so both ways of grabbing it
    // are covered.
    EXPECT_FALSE(SizingCursorAt(199));
    EXPECT_FALSE(SizingCursorAt(60));

    Drag(200, 260);
    EXPECT_EQ(list.GetColumnWidth(1), 100);
    // In a Qt table a double click on a column edge can fit the column to its contents, a way to
    // resize it without a drag.
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 8));
    EXPECT_EQ(list.GetColumnWidth(1), 100);

    // The drag moves the edge by 40, so the width goes from 100 to 140.
    Drag(100, 140);
    EXPECT_EQ(list.GetColumnWidth(0), 140);
}

} // namespace
