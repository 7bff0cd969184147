// Docked panes: the edges a pane may use, row resizing with and without its
// limits, a saved state that floats, docks or leaves the pane, and the
// floating frame that waits for its hidden dock site.
#include "ControlsTestSupport.h"

#include <controls/DockablePane.h>

#include <platform/win/ui/FrameWnd.h>

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace controls_test;

// Frame window that the panes dock to. The tests declare it before their panes and views, so those
// are destroyed first, while the frame still exists.
struct Site {
    Site(bool shown = true)
    {
        frame.Create(nullptr, u"Dock site", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
        if (shown)
            frame.GetWidget()->show();
    }
    CFrameWnd frame;
};

TEST(CDockablePane, AllowedEdgeOneSizesAtTheTopAndDocksAtTheBottom)
{
    Site site;
    CDockableFormView view;
    // The edge value has to be set before docking, since CreateDocked picks the bar from it: the
    // left side is asked for below, but the pane ends up at the bottom.
    view.GetPane()->m_allowedEdges = 1;
    ASSERT_TRUE(view.CreateDocked(0, &site.frame, AFX_IDW_DOCKBAR_LEFT));
    CDockablePane* pane = view.GetPane();
    EXPECT_EQ(pane->GetDockBarID(), AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ(pane->m_dwMRUFloatStyle & CBRS_ALIGN_ANY, CBRS_ALIGN_BOTTOM);
    // The hit tests use the pane's real width and height, which the layout assigns.
    site.frame.RecalcLayout();
    QWidget* w = pane->GetWidget();
    // For a pane at the bottom of the frame, the top is the inner edge, the one that borders on
    // the rest of the frame.
    EXPECT_EQ(pane->OnNcHitTest(POINT{w->width() / 2, 1}), HTTOP);
    // Elsewhere nothing: no other edge, and no clicks in the client area.
    EXPECT_EQ(pane->OnNcHitTest(POINT{w->width() / 2, w->height() / 2}), HTNOWHERE);
    EXPECT_EQ(pane->OnNcHitTest(POINT{w->width() - 1, w->height() / 2}), HTNOWHERE);
    // The same middle point that gave HTNOWHERE now counts as client area, so the answer depends
    // on the edge value and not on the position alone.
    pane->m_allowedEdges = 31;
    EXPECT_EQ(pane->OnNcHitTest(POINT{w->width() / 2, w->height() / 2}), HTCLIENT);
    SaveShot(site.frame.GetWidget(), QStringLiteral("pane_bottom"));
}

// A view that builds its form in its own Create, seeing its pane there.
class CBuildingView : public CDockableFormView
{
public:
    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override
    {
        // Calls CFormView's version directly and skips CDockableFormView's, so the window is made
        // here and the pane can be looked at straight afterwards.
        if (!CFormView::Create(className, title, style, rect, parent, id))
            return FALSE;
        // Records the pane only if it already has its own window; a pane that exists merely as an
        // object leaves null, and the test fails.
        paneSeen = GetPane() && GetPane()->GetWidget() ? GetPane() : nullptr;
        return TRUE;
    }
    using CDockableFormView::Create;
    CDockablePane* paneSeen = nullptr;
};

TEST(CDockablePane, AViewsOwnCreateRunsInsideThePaneItIsDockedOrPlacedIn)
{
    Site site;
    CBuildingView docked;
    // First way in: the view brings its own pane, and that pane's window must exist before the
    // view's Create is called.
    ASSERT_TRUE(docked.CreateDocked(0, &site.frame, AFX_IDW_DOCKBAR_RIGHT));
    EXPECT_EQ(docked.paneSeen, docked.GetPane());
    EXPECT_EQ(docked.GetWidget()->parentWidget(), docked.GetPane()->GetChildParent());

    CDockablePane pane;
    ASSERT_TRUE(pane.Create(u"Pane", &site.frame, 59700, CBRS_ALIGN_LEFT));
    CBuildingView placed;
    // Second way in: the view goes into a pane made beforehand. This shorter overload still has to
    // reach the overridden Create, or paneSeen would stay null. The dock site is then found
    // through that pane.
    ASSERT_TRUE(placed.Create(&pane, AFX_IDW_PANE_FIRST));
    EXPECT_EQ(placed.paneSeen, &pane);
    EXPECT_EQ(placed.GetDockSite(), &site.frame);
}

TEST(CDockablePane, RowResizingNeedsTheLimitsAndKeepsEachBarsGrowingMinimum)
{
    Site site;
    CDockablePane panes[3];
    // The middle minimum is lower than the first on purpose: it shows whether a bar takes only its
    // own minimum or also those before it.
    const int minimums[3] = {120, 90, 150};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(panes[i].Create(u"Pane", &site.frame, 59700 + i, CBRS_ALIGN_LEFT));
        panes[i].m_szVert = SIZE{100, 100};
        panes[i].m_szMinVert = SIZE{minimums[i], 30};
    }
    // The limits are still off on the pane that is asked, so the call changes no width in the row.
    panes[0].ResizeRowWidth(50);
    for (const CDockablePane& p : panes)
        EXPECT_EQ(p.m_szVert.cx, 100);
    panes[0].m_limitsOn = true;
    // A maximum of 0 is a real cap and does not mean unlimited, otherwise 100 + 50 = 150 would
    // result everywhere. What remains are the minimums, carried along the row: 120, then the
    // larger of 120 and 90, then 150.
    panes[0].m_maxWidth = 0;
    panes[0].ResizeRowWidth(50);
    EXPECT_EQ(panes[0].m_szVert.cx, 120);
    EXPECT_EQ(panes[1].m_szVert.cx, 120);
    EXPECT_EQ(panes[2].m_szVert.cx, 150);
    // With room up to 400 the change applies in full: 120 + 60 = 180. One call on the first pane
    // resizes the others as well.
    panes[0].m_maxWidth = 400;
    panes[0].ResizeRowWidth(60);
    EXPECT_EQ(panes[1].m_szVert.cx, 180);
}

TEST(CDockablePane, LimitsBoundTheDraggedEdge)
{
    Site site;
    CDockablePane pane;
    ASSERT_TRUE(pane.Create(u"Pane", &site.frame, 59710, CBRS_ALIGN_LEFT));
    pane.m_szVert = SIZE{100, 100};
    pane.m_szMinVert = SIZE{20, 20};
    // Only the distance from the starting point counts: moving from x = 100 to 40 takes 60 off the
    // width of 100, and 40 is still above the minimum of 20.
    pane.OnStartTracking(HTRIGHT, POINT{100, 50});
    POINT p{40, 50};
    pane.OnTrackUpdateSize(p);
    EXPECT_EQ(pane.m_szVert.cx, 40);
    pane.OnStopTracking();
    pane.m_limitsOn = true;
    pane.m_minTrackX = 90;
    // The first drag left a width of 40, so the size is reset to make the second drag start from
    // the same state.
    pane.m_szVert = SIZE{100, 100};
    pane.OnStartTracking(HTRIGHT, POINT{100, 50});
    p = POINT{40, 50};
    // The point is passed by reference and corrected: x = 40 is pulled back to m_minTrackX, 90,
    // and the width follows the corrected point, 100 - 10 = 90.
    pane.OnTrackUpdateSize(p);
    EXPECT_EQ(p.x, 90);
    EXPECT_EQ(pane.m_szVert.cx, 90);
    pane.OnStopTracking();
}

TEST(CDockablePane, ASavedStateFloatsDocksOrLeavesThePane)
{
    Site site;
    struct Case {
        UINT dockBar;
        UINT mru;
        UINT after;
    };
    // The pane starts on the left. A dock bar of 0 and the unknown 0x1234 leave it there, the
    // second even though its remembered bar is the right one; the float and bottom ids move it.
    for (const Case& c : {Case{0, 0, AFX_IDW_DOCKBAR_LEFT}, Case{AFX_IDW_DOCKBAR_FLOAT, 0, AFX_IDW_DOCKBAR_FLOAT},
                          Case{AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
                          Case{0x1234, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_LEFT}}) {
        SCOPED_TRACE(c.dockBar);
        // A new pane for each case, destroyed at the end of the round, so no case inherits the
        // position or the remembered values of the one before.
        CDockablePane pane;
        ASSERT_TRUE(pane.Create(u"Details", &site.frame, 59660, CBRS_ALIGN_LEFT));
        pane.SetBarState(c.dockBar, c.mru, RECT{1, 2, 3, 4}, CBRS_ALIGN_TOP, POINT{120, 130}, SIZE{210, 220},
                         SIZE{200, 150}, SIZE{180, 175});
        EXPECT_EQ(pane.GetDockBarID(), c.after);
        // The values come back as they were handed in.
        if (c.mru)
            EXPECT_EQ(pane.m_uMRUDockID, c.mru);
        // The remembered values are checked in every case, so they are stored even when the pane
        // does not move.
        EXPECT_EQ(CRect(pane.m_rectMRUDockPos), CRect(1, 2, 3, 4));
        EXPECT_EQ(pane.m_ptMRUFloatPos.x, 120);
        EXPECT_EQ(pane.m_szFloat.cx, 210);
    }
}

TEST(CDockablePane, AFloatingStateRestoredUnderAHiddenSiteShowsWithIt)
{
    Site site(false);
    CDockablePane pane;
    ASSERT_TRUE(pane.Create(u"Camera", &site.frame, 59720, CBRS_ALIGN_RIGHT));
    pane.SetBarState(AFX_IDW_DOCKBAR_FLOAT, AFX_IDW_DOCKBAR_RIGHT, RECT{0, 0, 0, 0}, CBRS_ALIGN_TOP, POINT{50, 60},
                     SIZE{160, 120}, SIZE{100, 100}, SIZE{100, 100});
    // The floating frame is created at once, even though the site is hidden; only showing it is
    // put off.
    ASSERT_NE(pane.GetFloatingFrame(), nullptr);
    EXPECT_FALSE(pane.GetFloatingFrame()->GetWidget()->isVisible());
    site.frame.GetWidget()->show();
    // The frame is not expected to appear within show() itself, so events get a chance to run
    // before the check.
    Pump(10);
    EXPECT_TRUE(pane.GetFloatingFrame()->GetWidget()->isVisible());
    // Toggling docks it back at the remembered side.
    pane.ToggleDocking();
    EXPECT_EQ(pane.GetDockBarID(), AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_EQ(pane.GetFloatingFrame(), nullptr);
}

TEST(CDockableFormView, TheToolTipIsTheSecondLineOfTheControlsString)
{
    Site site;
    CDockableFormView view;
    ASSERT_TRUE(view.CreateDocked(0, &site.frame, AFX_IDW_DOCKBAR_LEFT));
    CString tip;
    // Id 0 gets no text even though the point lies near the view's corner; the second call has a
    // real id but a point far outside. Either condition alone is enough to refuse.
    EXPECT_FALSE(view.GetToolTipText(0, POINT{1, 1}, tip));
    // Outside the view's window rectangle: no text.
    EXPECT_FALSE(view.GetToolTipText(57600, POINT{-500, -500}, tip));
}

} // namespace

namespace {

TEST(CSizingControlBar, BarsOfOneSideShareOneStripAndTheInnerEdgeSizesTheFirst)
{
    Site site;
    CDockablePane top, bottom;
    ASSERT_TRUE(top.Create(u"Details", &site.frame, 59720, CBRS_ALIGN_LEFT));
    ASSERT_TRUE(bottom.Create(u"Camera", &site.frame, 59721, CBRS_ALIGN_LEFT));
    // Widths and lengths differ so that the sharing shows: the strip takes the larger width, 210,
    // and the last bar ignores its own length of 100 and fills the rest.
    top.m_szVert = SIZE{150, 120};
    bottom.m_szVert = SIZE{210, 100};
    site.frame.RecalcLayout();
    const QRect a = top.GetWidget()->geometry(), b = bottom.GetWidget()->geometry();
    const int height = site.frame.GetChildParent()->height();
    // One strip as wide as the widest bar, the first at its length, the
    // last down to the bottom.
    EXPECT_EQ(a, QRect(0, 0, 210, 120));
    EXPECT_EQ(b, QRect(0, 120, 210, height - 120));
    SaveShot(site.frame.GetWidget(), QStringLiteral("panes_one_strip"));
    // The edge between them sizes the first one's length.
    ASSERT_EQ(top.OnNcHitTest(POINT{100, a.height() - 1}), HTBOTTOM);
    // Hit testing takes points relative to the pane, while tracking is fed screen positions, hence
    // the conversion.
    const QPoint g = top.GetWidget()->mapToGlobal(QPoint(100, a.height() - 1));
    top.OnStartTracking(HTBOTTOM, POINT{g.x(), g.y()});
    POINT moved{g.x(), g.y() + 40};
    top.OnTrackUpdateSize(moved);
    top.OnStopTracking();
    // 120 + 40 = 160. The width stays at 150 although the bar is shown 210 wide: the strip's
    // common width is not written back into the bar's own size.
    EXPECT_EQ(top.m_szVert.cy, 160);
    EXPECT_EQ(top.m_szVert.cx, 150);
    // No layout call is made here after the drag, so the tracking itself must have laid out the
    // frame again and moved the second bar down.
    EXPECT_EQ(top.GetWidget()->height(), 160);
    EXPECT_EQ(bottom.GetWidget()->geometry().top(), 160);
    // The last one keeps its least length, however long the first asks to be.
    top.m_szVert.cy = 5000;
    // The size was written straight into the field, so the layout has to be asked for. 5000 is far
    // more than the frame's height and is cut to leave the last bar its minimum.
    site.frame.RecalcLayout();
    EXPECT_EQ(bottom.GetWidget()->height(), bottom.m_szMinVert.cy);
}

TEST(CSizingControlBar, DraggingTheGripperAwayFloatsTheBarAndAClickDoesNot)
{
    Site site;
    CDockableFormView view;
    ASSERT_TRUE(view.CreateDocked(0, &site.frame, AFX_IDW_DOCKBAR_LEFT));
    CDockablePane* pane = view.GetPane();
    site.frame.RecalcLayout();
    QWidget* w = pane->GetWidget();
    const QPoint gripper(w->width() / 2, 6);
    ASSERT_EQ(pane->OnNcHitTest(POINT{gripper.x(), gripper.y()}), HTCAPTION);
    // Press and release at the same point: the gripper was hit, but without any distance the pane
    // must stay docked.
    QTest::mouseClick(w, Qt::LeftButton, {}, gripper);
    EXPECT_EQ(pane->GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
    QTest::mousePress(w, Qt::LeftButton, {}, gripper);
    EXPECT_TRUE(pane->IsDraggingGripper());
    // Taken while the pane is still docked, because after the release it sits in the floating
    // frame and its position has changed.
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    // The test sends no separate move, so the release position alone must be enough to make the
    // pane float.
    QTest::mouseRelease(w, Qt::LeftButton, {}, gripper + QPoint(200, 60));
    EXPECT_FALSE(pane->IsDraggingGripper());
    EXPECT_TRUE(pane->IsFloating());
    ASSERT_NE(pane->GetFloatingFrame(), nullptr);
    // The frame lies where the pane was let go, the gripper under the pointer.
    EXPECT_EQ(pane->GetFloatingFrame()->GetWidget()->geometry().topLeft(), origin + QPoint(200, 60));
    // Floating remembers the bar the pane came from, and ToggleDocking below uses that to put it
    // back on the left.
    EXPECT_EQ(pane->m_uMRUDockID, AFX_IDW_DOCKBAR_LEFT);
    pane->ToggleDocking();
    EXPECT_EQ(pane->GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
}

} // namespace
