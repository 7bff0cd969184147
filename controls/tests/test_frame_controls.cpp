// The frame's controls: the tab control's pages and flat look, the balloon
// help's show and auto-hide, the docked pane's saved state.
#include "ControlsTestSupport.h"

#include <controls/CustomTabCtrl.h>
#include <controls/CustomToolBar.h>
#include <controls/DockablePane.h>

#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/GdiBlt.h>

#include <QLabel>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace controls_test;

namespace {

// A page that handles one command of its own.
class CommandPage : public CFrameWnd
{
public:
    CommandPage()
    {
        // The handler captures this, so a page must stay at its address once constructed. The
        // fixture keeps its pages in a plain array.
        OnCommandId(33001, [this] { ++ran; });
    }
    int ran = 0;
};

// Stands in for the tab control's parent and counts the WM_NOTIFY messages that reach it, which
// shows whether a tab change was announced.
class RecordingHost : public CWnd
{
public:
    RecordingHost()
    {
        m_widget = new QWidget;
        m_widget->resize(500, 400);
        Attach(m_widget);
    }
    ~RecordingHost() override
    {
        Detach();
        delete m_widget;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY)
            ++notices;
        // The message is counted and then passed on. The base class must still see it, because a
        // click switches tabs through the notice reflected to the control.
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QWidget* m_widget;
    int notices = 0;
};

// Members are destroyed in reverse order: pages, then the tab control, then the host, so each
// window goes before its parent.
struct TabFixture {
    TabFixture()
    {
        // The image size is set before Create. Once the fixture is built the same call returns
        // false, as a later test checks.
        EXPECT_TRUE(tabs.SetImageSize(32));
        tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 500, 400}, &host, 1038);
        for (CommandPage& page : pages)
            page.Create(nullptr, u"", WS_CHILD, RECT{0, 0, 10, 10}, &tabs);
        tabs.InsertPage(u"Analyze", &pages[0], 131, false);
        tabs.InsertPage(u"Graph", &pages[1], 1393, false);
        tabs.InsertPage(u"Present", &pages[2], -1, false);
        // Page, tab, back and outline get four different colours, so one sampled pixel tells which
        // part painted it.
        tabs.SetPageColor(QVXCtrl::QVXGDI::ColorSpec::FromColor(RGB(255, 255, 255)));
        tabs.SetTabColor(QVXCtrl::QVXGDI::ColorSpec::FromColor(RGB(180, 190, 220)));
        tabs.SetBackColor(QVXCtrl::QVXGDI::ColorSpec::FromColor(RGB(40, 60, 120)));
        tabs.SetOutlineColor(QVXCtrl::QVXGDI::ColorSpec::FromColor(RGB(0, 0, 0)));
        host.GetWidget()->show();
    }
    RecordingHost host;
    QVXCtrl::QVXCustomTabCtrl tabs;
    CommandPage pages[3];
};

} // namespace

TEST(QVXCustomTabCtrl, TheFirstTabHasASquarePageCornerAndTheOthersAShoulder)
{
    TabFixture f;
    EXPECT_TRUE(f.tabs.GetStyle() & 0x2680);
    ASSERT_TRUE(f.tabs.SelectPage(0));
    CRect first, page;
    f.tabs.GetItemRect(0, &first);
    f.tabs.GetPageRect(&page);
    // The tabs run down the left side. The page area starts 10 pixels right of them and keeps 10
    // pixels to the other edges: 500 - 10 = 490 and 400 - 10 = 390.
    EXPECT_EQ(page, CRect(first.right + 10, 10, 490, 390));
    EXPECT_EQ(f.pages[0].GetWidget()->geometry(), page.qt());
    // Just inside the page frame's top-left corner: page colour when square,
    // the shoulder's tab colour where the rounded corner leaves it out.
    const QPoint corner(first.right + 1, 3);

    QImage shot = SaveShot(f.tabs.GetWidget(), QStringLiteral("custom_tab_first"));
    EXPECT_EQ(shot.pixelColor(corner), QColor(255, 255, 255));
    ASSERT_TRUE(f.tabs.SelectTab(1));
    shot = SaveShot(f.tabs.GetWidget(), QStringLiteral("custom_tab_second"));
    // The same pixel as before. With the second tab selected the page's corner is rounded, and the
    // colour of the tabs shows there.
    EXPECT_EQ(shot.pixelColor(corner), QColor(180, 190, 220));
    // The strip shows the back colour below the tabs.
    EXPECT_EQ(shot.pixelColor(5, 395), QColor(40, 60, 120));
}

TEST(QVXCustomTabCtrl, SelectTabSwitchesWithoutTellingTheParent)
{
    TabFixture f;
    EXPECT_FALSE(f.tabs.SetImageSize(16));
    ASSERT_TRUE(f.tabs.SelectPage(0));
    // Building the fixture and selecting a page may already have sent notices, so the count starts
    // afresh here.
    f.host.notices = 0;
    // Selecting the current tab is refused, and so is index 3, as the valid ones are 0 to 2.
    // Neither changes the selection.
    EXPECT_FALSE(f.tabs.SelectTab(0));
    EXPECT_FALSE(f.tabs.SelectTab(3));
    ASSERT_TRUE(f.tabs.SelectTab(2));
    EXPECT_EQ(f.tabs.GetCurrentTab(), 2);
    // The page has changed, yet the parent heard nothing. Code that calls SelectTab must do itself
    // whatever it would do on a notice.
    EXPECT_EQ(f.host.notices, 0);
    EXPECT_TRUE(f.pages[2].IsWindowVisible());
    EXPECT_FALSE(f.pages[0].IsWindowVisible());
    // A click tells it, and switches through the reflected notice.
    CRect second;
    f.tabs.GetItemRect(1, &second);
    QTest::mouseClick(f.tabs.GetWidget(), Qt::LeftButton, {}, second.qt().center());
    EXPECT_EQ(f.tabs.GetCurrentTab(), 1);
    EXPECT_GT(f.host.notices, 0);
}

TEST(QVXCustomTabCtrl, HiddenTabsLetThePageFillTheControl)
{
    TabFixture f;
    f.tabs.SelectPage(1);
    f.tabs.SetTabsHidden(true);
    // Without the strip the 10-pixel margins go too: the page takes the full 500 x 400, and the
    // tabs' rectangles become empty.
    EXPECT_EQ(f.pages[1].GetWidget()->geometry(), QRect(0, 0, 500, 400));
    EXPECT_TRUE(f.tabs.GetTabRect(0).IsRectEmpty());
    // The page would cover the whole control in the picture. Hiding it exposes what the control
    // itself paints.
    f.pages[1].ShowWindow(SW_HIDE);
    const QImage shot = SaveShot(f.tabs.GetWidget(), QStringLiteral("custom_tab_hidden"));
    // Nothing of the strip is painted.
    EXPECT_NE(shot.pixelColor(5, 395), QColor(40, 60, 120));
}

TEST(QVXCustomTabCtrl, ACommandThePageHandlesNeverReachesTheControl)
{
    TabFixture f;
    f.tabs.SelectPage(0);
    int reached = 0;
    f.tabs.OnCommandId(33001, [&] { ++reached; });
    f.tabs.OnCommandId(33002, [&] { ++reached; });
    // Both the selected page and the control have a handler for 33001. The page is asked first and
    // its handler ends the routing; 33002, which the page does not know, goes on to the control.
    EXPECT_TRUE(f.tabs.OnCmdMsg(33001, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(f.pages[0].ran, 1);
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(f.tabs.OnCmdMsg(33002, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(reached, 1);
}

// Restores three saved states, each into a new pane docked at the left. The frame is declared
// outside the loop and outlives them all.
TEST(CDockablePane, ASavedStateFloatsOrKeepsThePane)
{
    CFrameWnd frame;
    frame.Create(nullptr, u"Dock site", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
    frame.GetWidget()->show();
    struct Case {
        UINT dockBar;
        bool floats;
        UINT after;
    };
    // 0 keeps the current dock bar; 0xE81F floats at the stored position.
    for (const Case& c :
         {Case{0, false, AFX_IDW_DOCKBAR_LEFT}, Case{AFX_IDW_DOCKBAR_FLOAT, true, AFX_IDW_DOCKBAR_FLOAT},
          Case{AFX_IDW_DOCKBAR_RIGHT, false, AFX_IDW_DOCKBAR_RIGHT}}) {
        CDockablePane pane;
        ASSERT_TRUE(pane.Create(u"Details", &frame, 59660, CBRS_ALIGN_LEFT));
        // The three sizes have different widths, 210, 200 and 180, so the width found later tells
        // which of them was applied.
        pane.SetBarState(c.dockBar, 0, RECT{1, 2, 3, 4}, 0x2000, POINT{120, 130}, SIZE{210, 220}, SIZE{200, 150},
                         SIZE{180, 175});
        EXPECT_EQ(pane.GetDockBarID(), c.after);
        EXPECT_EQ(pane.IsFloating(), c.floats);
        // The last docked bar is remembered apart from the current one. A floating pane still
        // names the left bar it came from, so it can return there; a docked pane names the bar it
        // is in.
        EXPECT_EQ(pane.m_uMRUDockID, c.floats ? AFX_IDW_DOCKBAR_LEFT : c.after);
        EXPECT_EQ(pane.m_ptMRUFloatPos.x, 120);
        if (c.floats) {
            ASSERT_NE(pane.GetFloatingFrame(), nullptr);
            EXPECT_EQ(pane.GetFloatingFrame()->GetWidget()->size(), QSize(210, 220));
        } else {
            // The docked size takes effect only in the frame's layout, so that is run before the
            // width is read.
            frame.RecalcLayout();
            EXPECT_EQ(pane.GetWidget()->width(), 180); // the vertical size at a side
        }
    }
}

namespace {

// A frame with a toolbar whose command 57601 counts its runs. The bar is declared after the frame
// and so is destroyed before its parent.
struct BarFixture {
    BarFixture()
    {
        frame.Create(nullptr, u"Bar", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 200});
        bar.CreateEx(&frame);
        // The separator takes up an index of its own: 57600 is 0, the separator 1, 57601 is 2 and
        // 57602 is 3.
        const UINT ids[] = {57600, ID_SEPARATOR, 57601, 57602};
        bar.SetButtons(ids, 4);
        bar.SetButtonStyle(3, TBBS_CHECKBOX);
        bar.m_background = RGB(10, 200, 10);
        frame.OnCommandId(57601, [this] { ++ran; });
        frame.GetWidget()->show();
    }
    CFrameWnd frame;
    QVXCtrl::QVXCustomToolBar bar;
    int ran = 0;
};

} // namespace

TEST(QVXCustomToolBar, ButtonsRouteToTheOwnerAndSeparatorsShowTheBackground)
{
    BarFixture f;
    f.bar.GetButtonAction(2)->trigger();
    EXPECT_EQ(f.ran, 1);
    EXPECT_EQ(f.bar.CommandToIndex(57601), 2);
    // Looking up the separator's id gives -1 although index 1 holds one, since that id names no
    // command.
    EXPECT_EQ(f.bar.CommandToIndex(ID_SEPARATOR), -1);
    f.bar.SetNormalColors(RGB(0, 0, 0), RGB(250, 250, 250));
    const QImage shot = SaveShot(f.bar.GetWidget(), QStringLiteral("custom_toolbar"));
    CRect separator, button;
    f.bar.GetItemRect(1, &separator);
    f.bar.GetItemRect(0, &button);
    EXPECT_EQ(shot.pixelColor(separator.qt().center()), QColor(10, 200, 10));
    // A button: the owner's rounded shape over the background colour.
    EXPECT_EQ(shot.pixelColor(button.left, button.top), QColor(10, 200, 10));
    // Four pixels in from the left and the bottom lies past the rounded corner and the outline, so
    // this is the fill. The first colour of a pair is the outline, the second the fill.
    EXPECT_EQ(shot.pixelColor(button.left + 4, button.bottom - 4), QColor(250, 250, 250));
}

// The rows fix the precedence. Disabled comes before hot, selected before checked and hot, and a
// button that is both disabled and checked has a grey pair of its own. Only the disabled and
// normal pairs are set here, and the bar needs no window to answer.
TEST(QVXCustomToolBar, EachStateHasItsColourPair)
{
    QVXCtrl::QVXCustomToolBar bar;
    bar.SetDisabledColors(RGB(1, 1, 1), RGB(2, 2, 2));
    bar.SetNormalColors(RGB(3, 3, 3), RGB(4, 4, 4));
    struct Row {
        UINT state;
        COLORREF outline, fill;
    };
    for (const Row& r :
         {Row{CDIS_SELECTED, RGB(140, 140, 200), RGB(228, 228, 228)},
          Row{CDIS_SELECTED | CDIS_CHECKED | CDIS_HOT, RGB(140, 140, 200), RGB(228, 228, 228)},
          Row{CDIS_CHECKED, RGB(0, 0, 200), RGB(228, 228, 255)}, Row{CDIS_HOT, RGB(206, 206, 195), RGB(240, 240, 240)},
          Row{CDIS_DISABLED | CDIS_HOT, RGB(1, 1, 1), RGB(2, 2, 2)},
          Row{CDIS_DISABLED | CDIS_CHECKED, RGB(140, 140, 140), RGB(255, 255, 255)},
          Row{0, RGB(3, 3, 3), RGB(4, 4, 4)}}) {
        SCOPED_TRACE(r.state);
        EXPECT_EQ(bar.ColorsFor(r.state).outline, r.outline);
        EXPECT_EQ(bar.ColorsFor(r.state).fill, r.fill);
    }
}

TEST(QVXCustomToolBar, APressedButtonIsDrawnInThePressedPair)
{
    BarFixture f;
    auto* button = qobject_cast<QToolButton*>(f.bar.GetToolBarWidget()->widgetForAction(f.bar.GetButtonAction(0)));
    ASSERT_NE(button, nullptr);
    // Puts the button in its pressed look without a mouse event, so no command runs.
    button->setDown(true);
    // A 256-colour display draws without smoothing: the outline is exact.
    tavex::win::SetDisplayBitsPerPixelForTests(8);
    const QImage shot = SaveShot(f.bar.GetWidget(), QStringLiteral("custom_toolbar_pressed"));
    // The setting is global, so it is put back as soon as the picture is taken. Otherwise later
    // tests would also draw without smoothing.
    tavex::win::SetDisplayBitsPerPixelForTests(0);
    CRect r;
    f.bar.GetItemRect(0, &r);
    EXPECT_EQ(shot.pixelColor(r.left + 4, r.bottom - 4), QColor(228, 228, 228));
    // The outline is sampled at the middle of the top edge, away from the rounded corners.
    EXPECT_EQ(shot.pixelColor(r.left + r.Width() / 2, r.top + 1), QColor(140, 140, 200));
}

TEST(QVXToolBar, EnterPressesTheFocusedButtonAndTabAndEscapePass)
{
    BarFixture f;
    auto* button = qobject_cast<QToolButton*>(f.bar.GetToolBarWidget()->widgetForAction(f.bar.GetButtonAction(2)));
    ASSERT_NE(button, nullptr);
    button->setFocusPolicy(Qt::StrongFocus);
    // Focus reaches the button only in an active window and after events have been processed. The
    // assert stops the test here, because the key handling below depends on the focused button.
    f.frame.GetWidget()->activateWindow();
    button->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), button);
    // No window is filled in, so the button to press has to be found through the focus.
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    EXPECT_TRUE(f.bar.PreTranslateMessage(&msg));
    EXPECT_EQ(f.ran, 1);
    for (WPARAM key : {WPARAM(VK_TAB), WPARAM(VK_ESCAPE)}) {
        // FALSE leaves the key to normal handling, so Tab can still move the focus and Escape can
        // still reach the surrounding window.
        msg.wParam = key;
        EXPECT_FALSE(f.bar.PreTranslateMessage(&msg));
    }
    EXPECT_EQ(f.ran, 1);
    // Through the keyboard as the user types it.
    QTest::keyClick(button, Qt::Key_Return);
    // A key click is a press and a release, yet the command runs once: the count goes from 1 to 2.
    EXPECT_EQ(f.ran, 2);
}

namespace {

// Selects no page itself. The checks rely on tab 0 being the selected one once the fixture has
// inserted the pages.
TEST(QVXCustomTabCtrl, TheColourPairColoursTheSelectedAndTheOtherTabsTexts)
{
    TabFixture f;
    f.tabs.SetColors(RGB(200, 0, 0), RGB(255, 255, 0));
    const QImage shot = SaveShot(f.tabs.GetWidget(), QStringLiteral("tabs_colour_pair"));
    // Counts exact matches only, so smoothed glyph edges are left out and the limits for text are
    // low. Right and bottom are exclusive, as in any CRect.
    const auto count = [&shot](const CRect& r, const QColor& colour) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += shot.pixelColor(x, y) == colour;
        return n;
    };
    // The other tabs' texts in the second colour on their own fill.
    EXPECT_GT(count(f.tabs.GetTabRect(1), QColor(255, 255, 0)), 10);
    EXPECT_EQ(count(f.tabs.GetTabRect(0), QColor(255, 255, 0)), 0);
    EXPECT_GT(count(f.tabs.GetTabRect(0), QColor(200, 0, 0)), 10);
    EXPECT_GT(count(f.tabs.GetTabRect(1), QColor(180, 190, 220)), 100);
}

} // namespace
