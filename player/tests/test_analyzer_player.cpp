// The Analyze player's search hit: the callout frame at the picture's
// edges, where the marker image goes, and the camera pane on loading.
#include "PlayerTestSupport.h"

#include <media/CDShowControl.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <resources/manager/player_ids.h>

namespace {

using namespace player_test;

TEST(AnalyzerHighlight, TheCalloutStaysInsideTheFrameAtItsEdges)
{
    struct Case {
        RECT hit;
        RECT expected;
    };
    const Case cases[] = {
        {{0, 0, 320, 240}, {3, 3, 316, 236}},
        {{10, 20, 100, 200}, {7, 17, 102, 202}},
        {{1, 1, 319, 239}, {-2, -2, 321, 241}},
    };
    for (const Case& c : cases) {
        const RECT r = CAnalyzerPlayerView::CalloutRect(c.hit, 320, 240);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST(AnalyzerHighlight, TheMarkerImageGoesWhereItFits)
{
    struct Case {
        RECT hit;
        int code;
        RECT square;
    };
    // A 640 x 480 frame.
    const Case cases[] = {
        {{100, 100, 200, 150}, 0, {200, 36, 264, 100}}, // above, right
        {{500, 100, 600, 150}, 3, {436, 36, 500, 100}}, // above, left
        {{10, 100, 600, 150}, 0, {10, 36, 74, 100}},    // above, at the left edge
        {{100, 10, 200, 50}, 1, {200, 50, 264, 114}},   // below, right
        {{20, 10, 600, 50}, 1, {20, 50, 84, 114}},      // below, near the left edge
        {{100, 10, 600, 50}, 2, {36, 50, 100, 114}},    // below, left
        {{100, 10, 200, 470}, 1, {200, 10, 264, 74}},   // beside, right
        {{30, 10, 600, 470}, -1, {0, 0, 0, 0}},         // no room anywhere
        {{100, 10, 600, 470}, 2, {36, 10, 100, 74}},    // beside, left
    };
    for (const Case& c : cases) {
        RECT square{};
        EXPECT_EQ(CAnalyzerPlayerView::PlaceMarkerImage(c.hit, 640, 480, square), c.code) << c.hit.left;
        EXPECT_EQ(square.left, c.square.left) << c.hit.left;
        EXPECT_EQ(square.top, c.square.top) << c.hit.left;
        EXPECT_EQ(square.right, c.square.right) << c.hit.left;
        EXPECT_EQ(square.bottom, c.square.bottom) << c.hit.left;
    }
}

// The player with a real engine (no media): the overlays go to its timeline.
class EnginePlayer : public TestPlayer
{
public:
    void MakeEngine() { m_engine = new CDShowControl(GetSafeHwnd()); }
    void Forget() { m_currentSession.reset(); }
};

class AnalyzerPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.camera = &camera;
        window = std::make_unique<PlayerWindow>(player, host);
        player.MakeEngine();
        EnterRecordingMode(player, host);
    }
    void TearDown() override { window.reset(); }
    int Overlays()
    {
        int count = 0;
        player.GetEngine()->GetOverlayCount(&count, 0xFFFFFFFF);
        return count;
    }
    LoggingHost host;
    CCameraView camera;
    EnginePlayer player;
    std::unique_ptr<PlayerWindow> window;
};

TEST_F(AnalyzerPlayerTest, ASecondHitTakesTheFirstOnesOverlaysAway)
{
    ASSERT_TRUE(player.ShowHighlight(5 * kSecond, RECT{100, 100, 200, 150}, true));
    EXPECT_EQ(Overlays(), 2);
    EXPECT_EQ(player.GetCurrentPosition(), 5 * kSecond);
    int W = 0, H = 0, bits = 0;
    double fps = 0.0;
    player.GetEngine()->GetMaxProperties(&W, &H, &fps, &bits);
    if (W <= 0 || H <= 0)
        W = 320, H = 240;
    ASSERT_TRUE(player.ShowHighlight(9 * kSecond, RECT{30, 10, W - 40, H - 10}, true));
    EXPECT_EQ(Overlays(), 1); // the frame alone: no room for the image
    // An empty hit draws nothing but still seeks.
    ASSERT_TRUE(player.ShowHighlight(12 * kSecond, RECT{5, 5, 5, 5}, true));
    EXPECT_EQ(Overlays(), 0);
    EXPECT_EQ(player.GetCurrentPosition(), 12 * kSecond);
    // A transport action takes it away too.
    player.ShowHighlight(5 * kSecond, RECT{100, 100, 200, 150}, false);
    EXPECT_EQ(Overlays(), 1);
    player.Play();
    EXPECT_EQ(Overlays(), 0);
    // The image's magenta ground is see-through, its arrow solid.
    const QImage& image = player.GetMarkerImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255);
}

TEST_F(AnalyzerPlayerTest, TheShownRecordingAgainAnswersThreeAndAnotherTellsTheCameraPane)
{
    auto recording = std::make_shared<QVXSorvaSession>(CManagerProject::GetInstance());
    int loads = 0;
    player.worker = [&](const std::shared_ptr<QVXSorvaSession>&) {
        ++loads;
        player.SetPlayerMode(CPlayerViewBase::kRecording);
        return 0;
    };
    player.Forget();
    EXPECT_EQ(player.LoadRecording(recording), 0);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(player.GetCameraView(), &camera);
    EXPECT_EQ(camera.GetNoCameraText(), CString(u"No camera video\nwith this recording"));
    EXPECT_FALSE(camera.IsCameraPictureShown());
    player.SetPlayerMode(CPlayerViewBase::kRecording);
    EXPECT_EQ(player.LoadRecording(recording), 3);
    EXPECT_EQ(loads, 1);
    // A failing load is passed on.
    player.Forget();
    player.worker = [](const std::shared_ptr<QVXSorvaSession>&) { return 1; };
    EXPECT_EQ(player.LoadRecording(recording), 1);
}

} // namespace
