// The camera engine: track kind 10 is the camera composition, counted and
// missing as such; a blank of no length is refused before the timeline is
// touched, and a blank with refresh queues exactly one refresh.
#include <media/CDShowControl.h>

#include <timeline/CTimeline.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <gtest/gtest.h>

namespace {

constexpr REFERENCE_TIME kSecond = 10000000;

// Counts the refreshes the camera operations ask for.
class CountingCamera : public CDShowControl
{
public:
    CountingCamera() : CDShowControl(nullptr) {}
    HRESULT Refresh(int keepState, BOOL now) override
    {
        m_refreshes.push_back({keepState, now});
        return S_OK;
    }
    std::vector<std::pair<int, BOOL>> m_refreshes;
};

class CameraEngine : public ::testing::Test
{
protected:
    void SetUp() override { tavex::dshow::RegisterSystemFilters(); }
};

TEST_F(CameraEngine, KindTenIsTheCameraCompositionCountedAndMissingAsSuch)
{
    CountingCamera engine;
    CTimeline* t = engine.GetCameraTimeline();
    ASSERT_TRUE(t);
    ASSERT_GE(t->GetCameraCompNum(), 0);
    EXPECT_EQ(engine.IsTrackMissing(kCameraTrack), 0);
    EXPECT_EQ(engine.GetClipCount(kCameraTrack), 0);
    ASSERT_EQ(engine.AddCameraBlank(0, 2 * kSecond, 320, 240, FALSE, FALSE), S_OK);
    EXPECT_EQ(engine.GetClipCount(kCameraTrack), 1);
    EXPECT_EQ(engine.IsTrackMissing(42), E_FAIL);

    // Without the composition the kind counts as missing with no clips.
    t->m_nCameraCompNum = -1;
    EXPECT_NE(engine.IsTrackMissing(kCameraTrack), 0);
    EXPECT_EQ(engine.GetClipCount(kCameraTrack), 0);
    // The plain engine has no camera composition at all.
    QVXDShow plain(nullptr, TRUE);
    EXPECT_NE(plain.IsTrackMissing(kCameraTrack), 0);
    EXPECT_EQ(plain.GetClipCount(kCameraTrack), 0);
}

TEST_F(CameraEngine, ABlankOfNoLengthIsRefusedAndARefreshingBlankQueuesOneRefresh)
{
    CountingCamera engine;
    struct Case {
        REFERENCE_TIME length;
        BOOL refresh;
        bool ok;
        size_t refreshes;
    };
    const Case cases[] = {
        {0, TRUE, false, 0}, {-kSecond, TRUE, false, 0}, {kSecond, FALSE, true, 0}, {kSecond, TRUE, true, 1}};
    for (const Case& c : cases) {
        engine.m_refreshes.clear();
        const int before = engine.GetClipCount(kCameraTrack);
        const HRESULT hr = engine.AddCameraBlank(10 * kSecond, c.length, 320, 240, c.refresh, FALSE);
        EXPECT_EQ(SUCCEEDED(hr), c.ok) << c.length;
        EXPECT_EQ(engine.GetClipCount(kCameraTrack), before + (c.ok ? 1 : 0)) << c.length;
        ASSERT_EQ(engine.m_refreshes.size(), c.refreshes) << c.length;
        if (c.refreshes)
            EXPECT_EQ(engine.m_refreshes[0], std::make_pair(0, BOOL(FALSE)));
    }
}

TEST_F(CameraEngine, WithoutATimelineTheCameraOperationsFail)
{
    CountingCamera engine;
    engine.ReleaseTimeline();
    EXPECT_EQ(engine.AddCameraBlank(0, kSecond, 1, 1, FALSE, FALSE), E_FAIL);
    EXPECT_EQ(engine.UpdateCameraFormat(), E_FAIL);
    EXPECT_EQ(engine.SetCameraFrameRate(30), E_FAIL);
    EXPECT_EQ(engine.ShowCameraVideo(), E_FAIL);
    EXPECT_EQ(engine.SetCameraVideoOwner(nullptr), E_FAIL);
    EXPECT_EQ(engine.GrabCameraFrame(0, nullptr), E_FAIL);
    EXPECT_EQ(engine.GetClipCount(kCameraTrack), 0);
}

} // namespace
