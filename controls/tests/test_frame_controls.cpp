// The frame's controls: the tab control's pages and flat look, the balloon
// help's show and auto-hide, the docked pane's saved state.
#include "ControlsTestSupport.h"

#include <controls/CustomTabCtrl.h>
#include <controls/CustomToolBar.h>
#include <controls/DockablePane.h>

#include <platform/win/ui/FrameWnd.h>

#include <QLabel>

#include <gtest/gtest.h>

using namespace controls_test;

TEST(QVXCustomTabCtrl, PagesShowOneAtATimeAndTheFlatLookDropsTheStrip)
{
    CFrameWnd host;
    host.Create(nullptr, u"Tabs", WS_OVERLAPPEDWINDOW, RECT{0, 0, 500, 400});
    QVXCtrl::QVXCustomTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 500, 400}, &host, 1038));
    CFrameWnd pages[2];
    for (CFrameWnd& page : pages)
        page.Create(nullptr, u"", WS_CHILD, RECT{0, 0, 10, 10}, &tabs);
    tabs.AddTab(u"Analyze", &pages[0], 131);
    tabs.AddTab(u"Graph", &pages[1], 1393);
    tabs.SetColor(RGB(200, 210, 230));
    tabs.SetColors(RGB(50, 120, 200), RGB(200, 210, 230));
    host.GetWidget()->show();
    EXPECT_FALSE(tabs.SelectTab(-1));
    ASSERT_TRUE(tabs.SelectTab(1));
    EXPECT_FALSE(tabs.SelectTab(1));
    EXPECT_TRUE(pages[1].IsWindowVisible());
    EXPECT_FALSE(pages[0].IsWindowVisible());
    EXPECT_EQ(pages[1].GetWidget()->geometry(), QRect(28, 26, 500 - 28 - 3, 400 - 26 - 20));
    SaveShot(host.GetWidget(), QStringLiteral("custom_tab_graph"));
    tabs.SetFlat(true);
    EXPECT_EQ(pages[1].GetWidget()->geometry().left(), 3);
    EXPECT_TRUE(tabs.GetTabRect(0).IsRectEmpty());
    SaveShot(host.GetWidget(), QStringLiteral("custom_tab_flat"));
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
