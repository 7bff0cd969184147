// The camera pane: where the camera picture goes in its area, the aspect
// ratio it takes from the engine, the no-camera status text that shrinks to
// fit, and the save command that waits while the player plays.
#include "PlayerTestSupport.h"

#include <player/CameraView.h>

#include <media/CDShowControl.h>

#include <interfaces/PlayerView.h>

#include <platform/win/ui/Menu.h>

#include <resources/manager/player_ids.h>

namespace {

using namespace player_test;

// FitCameraPicture scales the picture until one side of the area limits it, then halves the space
// left on the other axis. In the first case the spare height is 75, so the half of 37.5 drops to
// 37 and the bottom edge is 37 + 225 = 262, leaving 38 below. An aspect of 0.0 means no ratio is
// known.
TEST(CameraPicture, ThePictureKeepsItsAspectCentredInItsArea)
{
    struct Case {
        RECT area;
        double aspect;
        RECT expected;
    };
    const Case cases[] = {
        {{0, 0, 300, 300}, 320.0 / 240.0, {0, 37, 300, 262}}, // 300 x 225, 37 from the top
        {{0, 0, 400, 150}, 4.0 / 3.0, {100, 0, 300, 150}},    // 200 x 150, 100 from the left
        {{10, 20, 170, 140}, 4.0 / 3.0, {10, 20, 170, 140}},  // exactly 4:3
        {{0, 0, 300, 300}, 0.0, {0, 0, 300, 300}},            // no ratio: the whole area
    };
    for (const Case& c : cases) {
        const RECT r = CCameraView::FitCameraPicture(c.area, c.aspect);
        EXPECT_EQ(r.left, c.expected.left) << c.area.right;
        EXPECT_EQ(r.top, c.expected.top) << c.area.right;
        EXPECT_EQ(r.right, c.expected.right) << c.area.right;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.area.right;
    }
}

// The tests set the flags before they act and read the counters afterwards. The defaults, loaded
// and not playing, are the one state in which saving is offered.
class FakeCameraHost : public ICameraView
{
public:
    bool IsPlayerPlaying() override { return playing; }
    bool IsPlayerPlayingRanges() override { return ranges; }
    void SaveCameraFrame() override { ++saves; }
    bool IsMediaLoaded() override { return loaded; }
    void PlaceCameraPane() override { ++placements; }
    void FitLeftPanes() override {}
    bool playing = false, ranges = false, loaded = true;
    int saves = 0, placements = 0;
};

class CameraViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_widget = new QWidget;
        m_widget->resize(320, 320);
        m_parent.Attach(m_widget);
        view.SetHost(&host);
        ASSERT_TRUE(view.Create(nullptr, u"Camera", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &m_parent, 59649));
        view.OnInitialUpdate();
        m_widget->show();
        // The pane's size is fixed so that the point (150, 150) used by SaveOffered lies in its
        // middle.
        view.GetWidget()->resize(300, 300);
    }
    void TearDown() override
    {
        // The handler left by SaveOffered refers to a local variable of that call, so it must not
        // outlast the test. The view goes before its parent widget, because deleting a QWidget
        // deletes its children too.
        SetPopupMenuHandler(nullptr);
        view.DestroyWindow();
        m_parent.Detach();
        delete m_widget;
    }
    // The save item's state in the pane's context menu, then chosen.
    bool SaveOffered()
    {
        bool enabled = false;
        // The handler answers with the save command even when the item is disabled, so a caller
        // can count saves to see that a disabled choice saves nothing.
        SetPopupMenuHandler([&](CMenu& menu, int, int) -> UINT {
            enabled = menu.IsItemEnabled(ID_SAVE_CAMERA_FRAME);
            return ID_SAVE_CAMERA_FRAME;
        });
        view.OnContextMenu(view.GetWidget()->mapToGlobal(QPoint(150, 150)), false);
        return enabled;
    }

    FakeCameraHost host;
    CCameraView view;
    QWidget* m_widget = nullptr;
    CWnd m_parent;
};

TEST_F(CameraViewTest, AnEngineWithoutReadableCameraPropertiesGivesFourToThree)
{
    EXPECT_EQ(view.GetAspectRatio(), 0.0);
    CDShowControl engine(nullptr);
    view.SetPlayerEngine(&engine);
    EXPECT_DOUBLE_EQ(view.GetAspectRatio(), 4.0 / 3.0);
    const int before = host.placements;
    view.RecalcCameraLayout();
    // At least one placement is asked for, not an exact number.
    EXPECT_GT(host.placements, before);
    // The picture is 4:3 inside the area below the title band.
    const RECT r = view.GetCameraRect();
    // The rectangle has whole-pixel edges, so the ratio is only near 4:3; one pixel of width on a
    // height of 225 shifts it by about 0.004.
    EXPECT_NEAR(double(r.right - r.left) / (r.bottom - r.top), 4.0 / 3.0, 0.02);
    // The engine is a local and the view outlives it, so it is taken away here, which also brings
    // the ratio back to 0.0.
    view.SetPlayerEngine(nullptr);
    EXPECT_EQ(view.GetAspectRatio(), 0.0);
}

TEST_F(CameraViewTest, TheStatusTextShrinksUntilItFitsThenIsNotDrawn)
{
    const CString text(u"No camera video\nwith this recording");
    const int wide = CCameraLogoPreview::FitStatusFont(text, 300, 200);
    // Sizes are tens with 80 for ample room, so the narrow case must land between 10 and 70. Zero
    // means that no size fits, as with a height of 2, or that there is no text.
    EXPECT_EQ(wide, 80);
    const int narrow = CCameraLogoPreview::FitStatusFont(text, 80, 200);
    EXPECT_GT(narrow, 0);
    EXPECT_LT(narrow, wide);
    EXPECT_EQ(narrow % 10, 0);
    EXPECT_EQ(CCameraLogoPreview::FitStatusFont(text, 300, 2), 0);
    EXPECT_EQ(CCameraLogoPreview::FitStatusFont(CString(), 300, 200), 0);

    view.ShowNoCameraText();
    view.SetNoCameraText(text);
    EXPECT_EQ(view.GetNoCameraText(), text);
    SaveShot(m_widget, QStringLiteral("camera_no_video"));
    EXPECT_EQ(view.GetNoCameraWindow().GetPaintedFontSize(), 80);
    view.GetWidget()->resize(90, 300);
    view.RecalcCameraLayout();
    SaveShot(m_widget, QStringLiteral("camera_narrow"));
    EXPECT_LT(view.GetNoCameraWindow().GetPaintedFontSize(), 80);
}

TEST_F(CameraViewTest, SavingTheFrameWaitsWhileThePlayerPlays)
{
    struct Case {
        bool loaded, playing, ranges, offered;
    };
    // Each later row changes one flag of the first, so each of the three conditions is shown to
    // block the save by itself.
    const Case cases[] = {
        {true, false, false, true},
        {true, true, false, false},
        {true, false, true, false},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        host.loaded = c.loaded;
        host.playing = c.playing;
        host.ranges = c.ranges;
        const int saves = host.saves;
        EXPECT_EQ(SaveOffered(), c.offered);
        EXPECT_EQ(host.saves, saves + (c.offered ? 1 : 0));
    }
}

} // namespace
