// The panes' floating frame: a pane floated, its frame moved or sized, then
// docked and floated again comes back where the frame last stood; a pane
// left in the kit's own frame comes back where it was first floated; a bar
// that sizes itself gets a frame that does not move by its edges.
#include "ControlsTestSupport.h"

#include <controls/DockablePane.h>
#include <controls/PlayerMiniDockFrame.h>

#include <platform/win/ui/FrameWnd.h>

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct FloatingSite {
    explicit FloatingSite(bool playerFrames)
    {
        frame.Create(nullptr, u"Dock site", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
        frame.EnableDocking(CBRS_ALIGN_ANY);
        if (playerFrames)
            frame.m_pFloatingFrameClass = &CPlayerMiniDockFrameWnd::CreateObject;
        frame.GetWidget()->show();
        EXPECT_TRUE(pane.Create(u"Player", &frame, 59720, CBRS_ALIGN_LEFT));
    }
    // Docked on the left, floated at the point; the frame it floats in.
    QWidget* FloatAt(QPoint at)
    {
        pane.FloatAt(POINT{at.x(), at.y()}, pane.m_dwMRUFloatStyle);
        CWnd* floating = pane.GetFloatingFrame();
        return floating ? floating->GetWidget() : nullptr;
    }
    CFrameWnd frame;
    CDockablePane pane;
};

TEST(CPlayerMiniDockFrameWnd, ARefloatedPaneReturnsWhereItsFrameWasMovedOrSized)
{
    struct Case {
        const char* what;
        bool resize;
    };
    for (const Case& c : {Case{"moved", false}, Case{"moved and sized", true}}) {
        FloatingSite site(true);
        QWidget* frame = site.FloatAt(QPoint(120, 90));
        ASSERT_NE(frame, nullptr) << c.what;
        EXPECT_NE(dynamic_cast<CPlayerMiniDockFrameWnd*>(site.pane.GetFloatingFrame()), nullptr) << c.what;
        // The user moves the frame (and sizes it).
        if (c.resize)
            frame->setGeometry(310, 240, 260, 180);
        else
            frame->move(310, 240);
        QTest::qWait(20);
        const QPoint stood = frame->geometry().topLeft();
        site.pane.ToggleDocking();
        ASSERT_FALSE(site.pane.IsFloating()) << c.what;
        EXPECT_EQ(site.pane.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_LEFT)) << c.what;
        site.pane.ToggleDocking();
        ASSERT_TRUE(site.pane.IsFloating()) << c.what;
        EXPECT_EQ(site.pane.GetFloatingFrame()->GetWidget()->geometry().topLeft(), stood) << c.what;
    }
}

TEST(CPlayerMiniDockFrameWnd, TheKitsOwnFrameFloatsAgainWhereThePaneWasFirstFloated)
{
    FloatingSite site(false);
    QWidget* frame = site.FloatAt(QPoint(120, 90));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(dynamic_cast<CPlayerMiniDockFrameWnd*>(site.pane.GetFloatingFrame()), nullptr);
    const QPoint first = frame->geometry().topLeft();
    frame->move(310, 240);
    QTest::qWait(20);
    site.pane.ToggleDocking();
    site.pane.ToggleDocking();
    EXPECT_EQ(site.pane.GetFloatingFrame()->GetWidget()->geometry().topLeft(), first);
}

TEST(CPlayerMiniDockFrameWnd, ABarThatSizesItselfGetsAFrameThatDoesNotMoveByItsEdges)
{
    for (const bool dynamicSize : {false, true}) {
        FloatingSite site(true);
        if (dynamicSize)
            site.pane.SetBarStyle(site.pane.GetBarStyle() | CBRS_SIZE_DYNAMIC);
        ASSERT_NE(site.FloatAt(QPoint(50, 50)), nullptr);
        auto* frame = dynamic_cast<CSCBMiniDockFrameWnd*>(site.pane.GetFloatingFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->IsMovableFrame(), !dynamicSize);
        EXPECT_EQ(frame->GetBar(), &site.pane);
    }
}

} // namespace
