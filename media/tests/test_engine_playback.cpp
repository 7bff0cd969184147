// The engine over a real timeline and the filter library's filters: the
// graph shows a clip in the Qt renderer (under the VMR-7 id), a seek while
// paused shows the frame of its time, and a run plays every frame.
#include <media/MoviePreview.h>
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>
#include <timeline/tests/GraphDoubles.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/VmrInterfaces.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/renderers/QtVideoRenderer.h>
#include <platform/testing/TestEnvironment.h>

#include <platform/com/ComPtr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_engine_playback {

namespace {

constexpr REFERENCE_TIME kSecond = 10000000;

// Reads one pixel, at half the width and a quarter of the height, and turns its colour back into
// the number the generated clip carries in each frame. The channels are passed as blue, green,
// red.
int FrameNumber(const QImage& picture)
{
    const QRgb p = picture.pixel(picture.width() / 2, picture.height() / 4);
    return tavex::mediagen::FrameNumberOf(qBlue(p), qGreen(p), qRed(p));
}

class EnginePlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        tavex::timeline::testing::RegisterLibraryFilters();
        m_engine = std::make_unique<QVXDShow>(nullptr, TRUE);
        m_clip = CString(tavex::testing::Home() + QStringLiteral("/clip.avi"));
        tavex::mediagen::AviSpec recipe;
        recipe.width = 160;
        recipe.height = 120;
        recipe.frames = 90; // 3 s at 30 frames a second
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(m_clip.qt(), recipe));
        QVXDSTimeline* t = m_engine->GetTimeline();
        ASSERT_TRUE(t);
        // The group has the clip's own size and rate, so one timeline frame is one clip frame and
        // the numbers can be compared directly.
        ASSERT_EQ(t->SetVideoGroupFormat(160, 120, 30), S_OK);
        CComPtr<IAMTimelineComp> video;
        ASSERT_EQ(t->GetVideoComp(&video, t->GetVideoCompNum()), S_OK);
        CComPtr<IAMTimelineTrack> track;
        ASSERT_EQ(t->AddTrackToComp(video, &track, -1), S_OK);
        CComBSTR name(m_clip);
        ASSERT_EQ(t->AddSourceToTrack(track, name, 0, 3 * kSecond, 0, 3 * kSecond, FALSE, 0), S_OK);
        // Comes last, once the source is on its track, so that the graph is built with the clip in
        // it. Any success code will do, not just S_OK.
        ASSERT_GE(m_engine->InitializeRenderEngine(), 0);
    }
    void TearDown() override
    {
        // The engine's thread is ended here, while the engine still exists; the fixture destroys
        // it only afterwards. The test for null covers a SetUp that stopped early.
        if (m_engine)
            m_engine->KillActionThread(TRUE);
    }

    // Follows the timeline's choice of renderer: 1 is the VMR-7 member, 0 the VMR-9 one, and other
    // values the plain video renderer. The result is null if that filter lacks the interface,
    // which the first test checks before using it.
    CComQIPtr<IQtVideoRenderer> Renderer()
    {
        QVXDSTimeline* t = m_engine->GetTimeline();
        IBaseFilter* r = t->m_nRendererInUse == 1   ? t->m_pVMR7.p
                         : t->m_nRendererInUse == 0 ? t->m_pVMR9.p
                                                    : t->m_pVideoRenderer.p;
        return CComQIPtr<IQtVideoRenderer>(r);
    }
    int ShownAfterSeek(IMediaSeeking* seeking, IMediaControl* control, LONGLONG at)
    {
        seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        control->Pause();
        // Pause may return before the graph has settled. GetState waits up to 10 s for that, and
        // without it the picture read could still be the one from before the seek.
        OAFilterState state = 0;
        control->GetState(10000, &state);
        QImage picture;
        Renderer()->GetLastPicture(&picture);
        return picture.isNull() ? -1 : FrameNumber(picture);
    }

    std::unique_ptr<QVXDShow> m_engine;
    CString m_clip;
};

TEST_F(EnginePlayback, ThePausedGraphShowsTheFrameOfEachSeeksTime)
{
    ASSERT_EQ(m_engine->GetTimeline()->m_nRendererInUse, 1);
    ASSERT_TRUE(Renderer());
    CComPtr<IMediaSeeking> seeking;
    CComPtr<IMediaControl> control;
    ASSERT_EQ(m_engine->GetMediaSeeking(&seeking), S_OK);
    ASSERT_EQ(m_engine->GetMediaControl(&control), S_OK);
    // The order jumps forward and back, so a picture left from the previous seek cannot pass.
    // Integer division cuts the time: frame 80 gives 26666666, a fraction before its exact start,
    // and must still show as 80.
    for (int frame : {45, 10, 80, 0})
        EXPECT_EQ(ShownAfterSeek(seeking, control, frame * kSecond / 30), frame);
    control->Stop();
}

TEST_F(EnginePlayback, ASeekToAFramesOwnStampShowsThatFrame)
{
    CComPtr<IMediaSeeking> seeking;
    CComPtr<IMediaControl> control;
    ASSERT_EQ(m_engine->GetMediaSeeking(&seeking), S_OK);
    ASSERT_EQ(m_engine->GetMediaControl(&control), S_OK);
    // Stamps rounded up (n = 2 mod 3), rounded down and exact.
    for (int frame : {2, 80, 1, 10, 45, 0, 89}) {
        // Rounds where the test above cuts: frame 2 is 666666.67 and becomes 666667, frame 1 is
        // 333333.33 and becomes 333333, and frame 45 is exactly 15000000.
        const LONGLONG stamp = std::llround(frame * double(kSecond) / 30);
        EXPECT_EQ(ShownAfterSeek(seeking, control, stamp), frame) << stamp;
    }
    control->Stop();
}

TEST_F(EnginePlayback, ARunPlaysEveryFrameToTheEnd)
{
    std::vector<int> frames;
    std::mutex lock;
    // Set before the run so that frame 0 is caught too. Pictures may arrive on a streaming thread,
    // hence the lock around the vector.
    Renderer()->SetFrameCallback([&](REFERENCE_TIME, REFERENCE_TIME, const QImage& picture) {
        std::lock_guard<std::mutex> guard(lock);
        frames.push_back(FrameNumber(picture));
    });
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(m_engine->GetFilterGraph(&graph, FALSE), S_OK);
    // With no clock the renderer does not wait for a frame's time or drop late ones, so the run
    // goes as fast as it can and the count does not depend on the machine's speed.
    CComQIPtr<IMediaFilter>(graph.p)->SetSyncSource(nullptr);
    CComPtr<IMediaControl> control;
    m_engine->GetMediaControl(&control);
    ASSERT_GE(control->Run(), 0);
    CComPtr<IMediaEventEx> events;
    m_engine->GetMediaEventEx(&events);
    LONG code = 0;
    EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    control->Stop();
    std::lock_guard<std::mutex> guard(lock);
    // 3 s at 30 frames a second make 90. The order is checked one by one after that, so a frame
    // shown twice in place of another is caught as well.
    ASSERT_EQ(frames.size(), 90u);
    for (size_t k = 0; k < frames.size(); ++k)
        EXPECT_EQ(frames[k], static_cast<int>(k)) << k;
}

} // namespace

} // namespace test_engine_playback
