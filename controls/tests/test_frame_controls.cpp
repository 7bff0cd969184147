// The frame's controls: the tab control's pages and flat look, the balloon
// help's show and auto-hide, the docked pane's saved state.
#include "ControlsTestSupport.h"

#include <controls/BalloonHelp.h>
#include <controls/CustomTabCtrl.h>
#include <controls/CustomToolBar.h>
#include <controls/DockablePane.h>

#include <platform/win/ui/FrameWnd.h>

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace controls_test;

namespace {

// A page that handles one command of its own.
class CommandPage : public CFrameWnd
{
public:
    CommandPage()
    {
        OnCommandId(33001, [this] { ++ran; });
    }
    int ran = 0;
};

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
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QWidget* m_widget;
    int notices = 0;
};

struct TabFixture {
    TabFixture()
    {
        EXPECT_TRUE(tabs.SetImageSize(32));
        tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 500, 400}, &host, 1038);
        for (CommandPage& page : pages)
            page.Create(nullptr, u"", WS_CHILD, RECT{0, 0, 10, 10}, &tabs);
        tabs.InsertPage(u"Analyze", &pages[0], 131, false);
        tabs.InsertPage(u"Graph", &pages[1], 1393, false);
        tabs.InsertPage(u"Present", &pages[2], -1, false);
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
    EXPECT_EQ(page, CRect(first.right + 10, 10, 490, 390));
    EXPECT_EQ(f.pages[0].GetWidget()->geometry(), page.qt());
    // Just inside the page frame's top-left corner: page colour when square,
    // the shoulder's tab colour where the rounded corner leaves it out.
    const QPoint corner(first.right + 1, 3);

    QImage shot = SaveShot(f.tabs.GetWidget(), QStringLiteral("custom_tab_first"));
    EXPECT_EQ(shot.pixelColor(corner), QColor(255, 255, 255));
    ASSERT_TRUE(f.tabs.SelectTab(1));
    shot = SaveShot(f.tabs.GetWidget(), QStringLiteral("custom_tab_second"));
    EXPECT_EQ(shot.pixelColor(corner), QColor(180, 190, 220));
    // The strip shows the back colour below the tabs.
    EXPECT_EQ(shot.pixelColor(5, 395), QColor(40, 60, 120));
}

TEST(QVXCustomTabCtrl, SelectTabSwitchesWithoutTellingTheParent)
{
    TabFixture f;
    EXPECT_FALSE(f.tabs.SetImageSize(16));
    ASSERT_TRUE(f.tabs.SelectPage(0));
    f.host.notices = 0;
    EXPECT_FALSE(f.tabs.SelectTab(0));
    EXPECT_FALSE(f.tabs.SelectTab(3));
    ASSERT_TRUE(f.tabs.SelectTab(2));
    EXPECT_EQ(f.tabs.GetCurrentTab(), 2);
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
    EXPECT_EQ(f.pages[1].GetWidget()->geometry(), QRect(0, 0, 500, 400));
    EXPECT_TRUE(f.tabs.GetTabRect(0).IsRectEmpty());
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
    EXPECT_TRUE(f.tabs.OnCmdMsg(33001, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(f.pages[0].ran, 1);
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(f.tabs.OnCmdMsg(33002, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(reached, 1);
}

TEST(CQVXBalloonHelp, ShowsCaptionAndTextAndHidesAfterItsDelay)
{
    QVXCtrl::CQVXBalloonHelp balloon;
    balloon.SetAutoHideDelay(50);
    balloon.Show(POINT{100, 100}, u"Tip", u"The recording has no camera video.", 1);
    ASSERT_TRUE(balloon.IsVisible());
    EXPECT_EQ(balloon.GetWidget()->findChild<QLabel*>(QStringLiteral("caption"))->text(), QStringLiteral("Tip"));
    SaveShot(balloon.GetWidget(), QStringLiteral("balloon_help"));
    Pump(150);
    EXPECT_FALSE(balloon.IsVisible());
    balloon.Show(POINT{100, 100}, u"Tip", u"Again", 2);
    balloon.Reset();
    EXPECT_FALSE(balloon.IsVisible());
}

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
        pane.SetBarState(c.dockBar, 0, RECT{1, 2, 3, 4}, 0x2000, POINT{120, 130}, SIZE{210, 220}, SIZE{200, 150},
                         SIZE{180, 175});
        EXPECT_EQ(pane.GetDockBarID(), c.after);
        EXPECT_EQ(pane.IsFloating(), c.floats);
        EXPECT_EQ(pane.m_uMRUDockID, c.floats ? AFX_IDW_DOCKBAR_LEFT : c.after);
        EXPECT_EQ(pane.m_ptMRUFloatPos.x, 120);
        if (c.floats) {
            ASSERT_NE(pane.GetFloatingFrame(), nullptr);
            EXPECT_EQ(pane.GetFloatingFrame()->GetWidget()->size(), QSize(210, 220));
        } else {
            frame.RecalcLayout();
            EXPECT_EQ(pane.GetWidget()->width(), 180); // the vertical size at a side
        }
    }
}

TEST(QVXCustomToolBar, ButtonsRouteToTheOwnerAndTakeTheColours)
{
    CFrameWnd frame;
    frame.Create(nullptr, u"Bar", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 200});
    QVXCtrl::QVXCustomToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&frame));
    const UINT ids[] = {57600, ID_SEPARATOR, 57601};
    bar.SetButtons(ids, 3);
    bar.SetColors(RGB(255, 255, 255), RGB(200, 200, 220));
    int ran = 0;
    frame.OnCommandId(57601, [&] { ++ran; });
    frame.GetWidget()->show();
    bar.GetButtonAction(2)->trigger();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(bar.CommandToIndex(57601), 2);
    EXPECT_EQ(bar.CommandToIndex(ID_SEPARATOR), -1);
    SaveShot(frame.GetWidget(), QStringLiteral("custom_toolbar"));
}
