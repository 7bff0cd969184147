// The camera engine: track kind 10 is the camera composition, counted and
// missing as such and answering the clip queries; a blank of no length is
// refused before the timeline is touched, and a blank with refresh queues
// exactly one refresh; a refresh at once, keeping the state or not, succeeds
// and keeps the picture shown; a grabbed camera frame reaches its window,
// with or without sound; a box no test asked for is answered; a PIP clip
// gets its placement record; a camera transition finds its screen and
// camera clips by index and is built into both groups at once.
#include "EngineDoubles.h"
#include "WindowTestHelpers.h"

#include <media/CDShowControl.h>

#include <timeline/CTimeline.h>
#include <timeline/tests/GraphDoubles.h>
#include <timeline/tests/TimelineFixture.h>

#include <filters/FilterFactories.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/VideoWindowInterfaces.h>
#include <platform/dshow/renderers/QtVideoRenderer.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/win/MessageBox.h>

#include <QCoreApplication>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_camera_engine {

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
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        m_screen = tavex::media::testing::WriteTestAvi(QStringLiteral("screen.avi"), 60);
        ASSERT_FALSE(m_screen.IsEmpty());
        // The camera is smaller and slower than the screen, as recorded.
        tavex::mediagen::AviSpec recipe;
        recipe.width = 40;
        recipe.height = 30;
        recipe.rate = 10;
        recipe.frames = 20;
        m_camera = CString(tavex::testing::Home() + QStringLiteral("/camera.avi"));
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(m_camera.qt(), recipe));
    }

    CComPtr<IAMTimelineComp> CameraComp(CDShowControl& engine, int number)
    {
        CComPtr<IAMTimelineComp> comp;
        EXPECT_EQ(engine.GetCameraTimeline()->GetCameraComp(&comp, number), S_OK);
        return comp;
    }
    std::pair<LONGLONG, LONGLONG> ClipSpan(CDShowControl& engine, int kind, int clip)
    {
        LONGLONG a = -1, b = -1;
        EXPECT_EQ(engine.GetClipStartStop(kind, clip, &a, &b), S_OK) << kind << " " << clip;
        return {a, b};
    }

    CString m_screen; // 2 s at 30 fps
    CString m_camera; // 2 s at 10 fps
};

using tavex::timeline::testing::Spans;
using tavex::timeline::testing::TrackOf;
using Span = std::pair<LONGLONG, LONGLONG>;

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
        if (c.refreshes) {
            EXPECT_EQ(engine.m_refreshes[0], std::make_pair(0, BOOL(FALSE)));
        }
    }
}

// The filter library's filters with our real renderer for the length of a
// test; a message box would wait for a click, so each is counted instead.
struct Quiet {
    Quiet()
    {
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            m_boxes.push_back(call.text);
            return IDOK;
        });
    }
    ~Quiet() { tavex::SetMessageBoxHandler(m_previous); }
    tavex::timeline::testing::CLibraryDoublesScope m_library{false};
    tavex::MessageBoxHandler m_previous;
    std::vector<QString> m_boxes;
};

// Counts the graph rebuilds, which run at once here.
class RebuildCountingCamera : public CDShowControl
{
public:
    RebuildCountingCamera() : CDShowControl(nullptr) {}
    HRESULT RebuildGraph(int keepState) override
    {
        ++m_rebuilds;
        return CDShowControl::RebuildGraph(keepState);
    }
    int m_rebuilds = 0;
};

// 1 shown, 0 hidden, -1 without a picture window.
int PictureShown(QVXDShow& engine)
{
    CComPtr<IVideoWindow> window;
    if (FAILED(engine.GetVideoWindow(&window)) || !window)
        return -1;
    LONG visible = 0;
    window->get_Visible(&visible);
    return visible ? 1 : 0;
}

// The render engine's pin of the screen group feeds the preview chain.
bool ScreenPinConnected(CDShowControl& engine)
{
    CTimeline* t = engine.GetCameraTimeline();
    CComPtr<IPin> pin, peer;
    return t && t->GetRenderEngine() && SUCCEEDED(t->GetRenderEngine()->GetGroupOutputPin(t->GetVideoPin(), &pin)) &&
           pin && SUCCEEDED(pin->ConnectedTo(&peer)) && peer;
}

TEST_F(CameraEngine, ARefreshAtOnceRebuildsAndLeavesThePictureShown)
{
    const Quiet quiet;
    RebuildCountingCamera engine;
    ASSERT_EQ(engine.AddClip(kVideoTrack, m_screen, 0, 2 * kSecond, 0, 2 * kSecond, FALSE, FALSE, TRUE), S_OK);
    ASSERT_EQ(engine.AddCameraClip(m_camera, 0, 2 * kSecond, 0, 2 * kSecond, FALSE, TRUE), S_OK);
    ASSERT_EQ(engine.RebuildGraph(FALSE), S_OK);
    CComPtr<IVideoWindow> window;
    ASSERT_EQ(engine.GetVideoWindow(&window), S_OK);
    ASSERT_EQ(window->put_Visible(OATRUE), S_OK);
    window = nullptr;

    // Neither clip has sound: the audio group has no format of its own yet
    // the timeline's front end is in the graph.
    EXPECT_TRUE(ScreenPinConnected(engine));

    engine.m_rebuilds = 0;
    EXPECT_EQ(engine.Refresh(FALSE, TRUE), S_OK);
    EXPECT_EQ(engine.m_rebuilds, 1);
    EXPECT_EQ(PictureShown(engine), 1);
    EXPECT_TRUE(ScreenPinConnected(engine));
    // Keeping the state rebuilds at once too, and the picture stays.
    EXPECT_EQ(engine.Refresh(TRUE, TRUE), S_OK);
    EXPECT_EQ(engine.m_rebuilds, 2);
    EXPECT_EQ(PictureShown(engine), 1);
    EXPECT_TRUE(ScreenPinConnected(engine));
    // The plain engine's refresh hides it first.
    EXPECT_TRUE(SUCCEEDED(engine.QVXDShow::Refresh(FALSE, TRUE)));
    EXPECT_EQ(PictureShown(engine), 0);
    EXPECT_TRUE(quiet.m_boxes.empty());
}

// A recording without a camera gets a camera blank under its screen, whose
// inset the zoom filter pairs with each screen frame by its start. A paused
// seek anywhere shows the screen's first frame at or after it, as a seek
// without a camera does, and playing on from there drops no frame.
TEST_F(CameraEngine, WithACameraInsetASeekShowsTheFirstFrameAtOrAfterItAndPlayingDropsNone)
{
    const Quiet quiet;
    // The filter library's own zoom filter, which pairs the two pictures.
    tavex::dshow::RegisterBuiltInClass(
        {CLSID_ZoomFilter, u"Plindorex ZoomPIP", tavex::filters::CreateZoomPIPFilter, nullptr});
    CDShowControl engine(nullptr);
    ASSERT_EQ(engine.AddClip(kVideoTrack, m_screen, 0, 2 * kSecond, 0, 2 * kSecond, FALSE, FALSE, TRUE), S_OK);
    ASSERT_EQ(engine.AddCameraBlank(0, 2 * kSecond, 320, 240, FALSE, FALSE), S_OK);
    // The screen's format, then the camera's (at least 10 frames a second),
    // as the Analyze player loads a recording; the screen runs at 30.
    ASSERT_EQ(engine.UpdateVideoFormat(TRUE), S_OK);
    ASSERT_EQ(engine.UpdateCameraFormat(), S_OK);
    ASSERT_EQ(engine.RebuildGraph(FALSE), S_OK);
    QVXDSTimeline* t = engine.GetTimeline();
    ASSERT_TRUE(t);
    CComQIPtr<IQtVideoRenderer> renderer(t->m_nRendererInUse == 1   ? t->m_pVMR7.p
                                         : t->m_nRendererInUse == 0 ? t->m_pVMR9.p
                                                                    : t->m_pVideoRenderer.p);
    ASSERT_TRUE(renderer);
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> paused, played;
    renderer->SetPausedFrameCallback([&](REFERENCE_TIME, REFERENCE_TIME, const QImage& picture) {
        std::lock_guard<std::mutex> guard(lock);
        paused.push_back(tavex::media::testing::FrameNumber(picture));
        changed.notify_all();
    });
    renderer->SetFrameCallback([&](REFERENCE_TIME, REFERENCE_TIME, const QImage& picture) {
        std::lock_guard<std::mutex> guard(lock);
        played.push_back(tavex::media::testing::FrameNumber(picture));
        changed.notify_all();
    });
    CComPtr<IMediaControl> control;
    CComPtr<IMediaSeeking> seeking;
    ASSERT_EQ(engine.GetMediaControl(&control), S_OK);
    ASSERT_EQ(engine.GetMediaSeeking(&seeking), S_OK);
    ASSERT_GE(control->Pause(), 0);
    OAFilterState state = 0;
    control->GetState(2000, &state);

    struct Case {
        REFERENCE_TIME at;
        int frame;
    };
    // Off the screen's grid between two camera frames, on a camera frame,
    // on a screen frame alone, and backwards.
    const Case cases[] = {{5100000, 16}, {10000000, 30}, {13333333, 40}, {4100000, 13}, {1000001, 4}, {6800000, 21}};
    for (const Case& c : cases) {
        {
            std::lock_guard<std::mutex> guard(lock);
            paused.clear();
        }
        LONGLONG start = c.at, stop = 2 * kSecond;
        ASSERT_EQ(seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning),
                  S_OK);
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(5), [&] { return !paused.empty(); })) << c.at;
        EXPECT_EQ(paused.front(), c.frame) << "a seek to " << c.at;
    }

    // From frame 21 on, every frame of the screen in order.
    ASSERT_GE(control->Run(), 0);
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::seconds(5), [&] { return played.size() >= 12; });
    }
    control->Stop();
    renderer->SetFrameCallback(nullptr);
    renderer->SetPausedFrameCallback(nullptr);
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_GE(played.size(), 12u);
    for (std::size_t i = 1; i < 12; ++i)
        EXPECT_EQ(played[i], played[i - 1] + 1) << "after frame " << played[i - 1];
    EXPECT_TRUE(quiet.m_boxes.empty());
}

// A recording with its sound, and one of screen and camera only.
class CameraGrab : public CameraEngine, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CameraGrab, AGrabbedCameraFrameIsPostedToTheTargetAsTheFrameAtItsTime)
{
    const Quiet quiet;
    CDShowControl engine(nullptr);
    ASSERT_EQ(engine.AddClip(kVideoTrack, m_screen, 0, 2 * kSecond, 0, 2 * kSecond, FALSE, FALSE, TRUE), S_OK);
    ASSERT_EQ(engine.AddCameraClip(m_camera, 0, 2 * kSecond, 0, 2 * kSecond, FALSE, TRUE), S_OK);
    if (GetParam()) {
        const CString tone(tavex::testing::Home() + QStringLiteral("/tone.wav"));
        ASSERT_TRUE(tavex::mediagen::WriteToneWav(tone.qt(), 8000, 1, 2.0, 440.0, 8000));
        ASSERT_EQ(engine.AddAudioClip(kAudioTrack, tone, 0, -1, 0, -1, 0, FALSE, FALSE, TRUE), S_OK);
    }
    ASSERT_EQ(engine.RebuildGraph(FALSE), S_OK);
    CComPtr<IMediaControl> control;
    ASSERT_EQ(engine.GetMediaControl(&control), S_OK);
    ASSERT_GE(control->Pause(), 0);
    OAFilterState state = 0;
    control->GetState(2000, &state);

    tavex::media::testing::FrameTarget target;
    // Frame 5 of the 10-fps camera shows from 0.5 s.
    ASSERT_EQ(engine.GrabCameraFrame(kSecond / 2, &target), S_OK);
    for (int i = 0; i < 200 && target.m_frames == 0; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(target.m_frames, 1);
    ASSERT_EQ(target.m_last.size(), QSize(40, 30));
    const QRgb upper = target.m_last.pixel(20, 2);
    EXPECT_EQ(tavex::mediagen::FrameNumberOf(qBlue(upper), qGreen(upper), qRed(upper)), 5);
    // Without a window to take it the frame is freed (leak-checked).
    EXPECT_EQ(engine.GrabCameraFrame(kSecond, nullptr), S_OK);
    control->Stop();
    EXPECT_TRUE(quiet.m_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Sound, CameraGrab, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithSound") : std::string("WithoutSound");
                         });

// Without the filter library's filters the camera graph's build shows the
// zoom filter's box; no test may wait on it, so the program's guard answers
// it and fails the test that did not expect it.
TEST_F(CameraEngine, ABoxNoTestAskedForIsAnsweredAndFailsTheTest)
{
    // The doubles with the zoom filter taken out; the scope restores both.
    tavex::timeline::testing::CLibraryDoublesScope doubles;
    tavex::dshow::UnregisterBuiltInClass(CLSID_ZoomFilter);
    CDShowControl engine(nullptr);
    engine.GetCameraTimeline()->m_bZoomInPreview = TRUE;
    ASSERT_EQ(engine.AddClip(kVideoTrack, m_screen, 0, 2 * kSecond, 0, 2 * kSecond, FALSE, FALSE, TRUE), S_OK);
    EXPECT_NONFATAL_FAILURE(engine.RebuildGraph(FALSE),
                            "unexpected message box: Error: Unable to initialize zoom filter.");
}

TEST_F(CameraEngine, CameraClipsAnswerTheClipQueriesByIndexAndByTime)
{
    CountingCamera engine;
    // Laid later clip first, so index and number differ.
    ASSERT_EQ(engine.AddCameraClip(m_camera, kSecond, 2 * kSecond, 0, kSecond, FALSE, FALSE), S_OK);
    ASSERT_EQ(engine.AddCameraClip(m_camera, 0, kSecond, kSecond, 2 * kSecond, FALSE, FALSE), S_OK);
    ASSERT_EQ(engine.GetClipCount(kCameraTrack), 2);
    EXPECT_EQ(ClipSpan(engine, kCameraTrack, 0), Span(kSecond, 2 * kSecond));
    EXPECT_EQ(ClipSpan(engine, kCameraTrack, 1), Span(0, kSecond));
    EXPECT_EQ(engine.GetClipLength(kCameraTrack, 1), kSecond);
    CString name;
    EXPECT_EQ(engine.GetClipFileName(kCameraTrack, 1, &name), S_OK);
    EXPECT_EQ(name, m_camera);
    LONGLONG mediaStart = -1, mediaStop = -1;
    EXPECT_EQ(engine.GetClipMediaStartStop(kCameraTrack, 1, &mediaStart, &mediaStop), S_OK);
    EXPECT_EQ(Span(mediaStart, mediaStop), Span(kSecond, 2 * kSecond));
    EXPECT_EQ(engine.GetClipTrackAtTime(kCameraTrack, kSecond / 2), 1);
    EXPECT_EQ(engine.GetClipAtTime(kCameraTrack, kSecond / 2), 0);
    EXPECT_EQ(engine.GetClipAtTime(kCameraTrack, kSecond + kSecond / 2), 1);
    EXPECT_EQ(engine.GetTrackDuration(kCameraTrack), 2 * kSecond);

    // The track object is the camera composition's track, not a screen one.
    CComPtr<IAMTimelineObj> obj;
    ASSERT_EQ(engine.GetClipTrackObj(kCameraTrack, 1, &obj), S_OK);
    CComPtr<IAMTimelineObj> expected;
    ASSERT_EQ(CameraComp(engine, engine.GetCameraTimeline()->GetCameraCompNum())->GetVTrack(&expected, 1), S_OK);
    EXPECT_EQ(obj.p, expected.p);
    for (int clip : {-1, 2}) {
        CComPtr<IAMTimelineObj> none;
        EXPECT_EQ(engine.GetClipTrackObj(kCameraTrack, clip, &none), E_FAIL) << clip;
        EXPECT_FALSE(none) << clip;
    }
    EXPECT_EQ(engine.GetClipCount(kVideoTrack), 0);
}

TEST_F(CameraEngine, APipClipGetsItsPlacementRecordForItsCameraTrack)
{
    CountingCamera engine;
    ASSERT_EQ(engine.AddCameraBlank(0, kSecond, 100, 100, FALSE, FALSE), S_OK);
    RECT where{10, 20, 90, 80};
    ASSERT_EQ(engine.AddCameraPIPClip(m_camera, &where, kSecond, 3 * kSecond, 0, 2 * kSecond, FALSE, 0.75f, FALSE),
              S_OK);
    CTimeline* t = engine.GetCameraTimeline();
    EXPECT_TRUE(t->IsCameraInPIP());
    EXPECT_EQ(engine.GetClipCount(kCameraTrack), 2);
    ASSERT_EQ(t->m_arrPIPInfos.GetSize(), 1);
    const CPIPInfo* info = t->m_arrPIPInfos[0];
    EXPECT_EQ(Span(info->m_rtStart, info->m_rtStop), Span(kSecond, 3 * kSecond));
    EXPECT_EQ(info->m_rcPlacement.left, 10);
    EXPECT_EQ(info->m_rcPlacement.top, 20);
    EXPECT_EQ(info->m_rcPlacement.right, 90);
    EXPECT_EQ(info->m_rcPlacement.bottom, 80);
    EXPECT_EQ(info->m_nRefWidth, 40);
    EXPECT_EQ(info->m_nRefHeight, 30);
    EXPECT_FLOAT_EQ(info->m_fOpacity, 0.75f);
    EXPECT_EQ(info->m_nCameraTrack, 1);
    EXPECT_EQ(engine.m_refreshes.size(), 0u);

    // A file that is not there adds neither a clip nor a record.
    const CString missing(tavex::testing::Home() + QStringLiteral("/missing.avi"));
    EXPECT_TRUE(FAILED(engine.AddCameraPIPClip(missing, &where, 0, kSecond, 0, kSecond, FALSE, 1.0f, FALSE)));
    EXPECT_EQ(t->m_arrPIPInfos.GetSize(), 1);
}

TEST_F(CameraEngine, ACameraTransitionTakesItsClipsByIndexFromBothGroupsAndIsBuiltAtOnce)
{
    struct Case {
        LONGLONG duration, expected;
    };
    const Case cases[] = {{0, kSecond / 2}, {-1, kSecond / 2}, {kSecond / 4, kSecond / 4}};
    for (const Case& c : cases) {
        CountingCamera engine;
        // Screen clips laid later clip first: the outgoing one is index 1.
        ASSERT_EQ(engine.AddClip(kVideoTrack, m_screen, kSecond, 2 * kSecond, 0, kSecond, FALSE, FALSE, TRUE), S_OK);
        ASSERT_EQ(engine.AddClip(kVideoTrack, m_screen, 0, kSecond, kSecond, 2 * kSecond, FALSE, FALSE, TRUE), S_OK);
        // Camera clips in order, with a third meeting nothing at 1 s.
        ASSERT_EQ(engine.AddCameraClip(m_camera, 0, kSecond, 0, kSecond, FALSE, FALSE), S_OK);
        ASSERT_EQ(engine.AddCameraClip(m_camera, kSecond, 2 * kSecond, kSecond, 2 * kSecond, FALSE, FALSE), S_OK);
        ASSERT_EQ(engine.AddCameraClip(m_camera, 3 * kSecond, 4 * kSecond, 0, kSecond, FALSE, FALSE), S_OK);

        tagTRANSITION record;
        record.rtStart = kSecond;
        record.rtStop = kSecond + kSecond / 2;
        record.rtDuration = c.duration;
        record.strTransName = u"Fade";
        ASSERT_EQ(engine.AddCameraTransition(&record), S_OK) << c.duration;
        ASSERT_EQ(engine.GetTransitionCount(), 1);
        const tagTRANSITION* kept = engine.GetTimeline()->GetTransInfo(0);
        EXPECT_EQ(kept->uIndexStart, 1u);
        EXPECT_EQ(kept->uIndexStop, 0u);
        EXPECT_EQ(kept->uCameraIndexStart, 0u);
        EXPECT_EQ(kept->uCameraIndexStop, 1u);
        EXPECT_EQ(kept->rtDuration, c.expected) << c.duration;
        EXPECT_EQ(record.uCameraIndexStop, 1u);

        // Built: the half second went in at 1 s in both groups, held by the
        // first frame of each incoming clip on its transition composition.
        const LONGLONG L = kSecond / 2;
        EXPECT_EQ(ClipSpan(engine, kVideoTrack, 0), Span(kSecond + L, 2 * kSecond + L));
        EXPECT_EQ(ClipSpan(engine, kVideoTrack, 1), Span(0, kSecond));
        EXPECT_EQ(ClipSpan(engine, kCameraTrack, 1), Span(kSecond + L, 2 * kSecond + L));
        EXPECT_EQ(ClipSpan(engine, kCameraTrack, 2), Span(3 * kSecond + L, 4 * kSecond + L));
        CTimeline* t = engine.GetCameraTimeline();
        CComPtr<IAMTimelineComp> cameraTrans = CameraComp(engine, t->GetCameraTransCompNum());
        EXPECT_EQ(Spans(TrackOf(cameraTrans, 1)), (std::vector<Span>{{kSecond, kSecond + L}}));
        // The camera's first frame at 10 fps, from the incoming clip's media start.
        EXPECT_EQ(Spans(TrackOf(cameraTrans, 1), true), (std::vector<Span>{{kSecond, kSecond + kSecond / 10}}));
        CComPtr<IAMTimelineComp> screenTrans;
        ASSERT_EQ(t->GetVideoComp(&screenTrans, t->GetTransCompNum()), S_OK);
        EXPECT_EQ(Spans(TrackOf(screenTrans, 1)), (std::vector<Span>{{kSecond, kSecond + L}}));
        EXPECT_EQ(engine.m_refreshes.size(), 0u);
    }
}

TEST_F(CameraEngine, ACameraTransitionThatCannotBeBuiltLeavesNoEntryAndANullOneFails)
{
    CountingCamera engine;
    ASSERT_EQ(engine.AddClip(kVideoTrack, m_screen, 0, kSecond, 0, kSecond, FALSE, FALSE, TRUE), S_OK);
    ASSERT_EQ(engine.AddCameraClip(m_camera, 0, kSecond, 0, kSecond, FALSE, FALSE), S_OK);
    EXPECT_EQ(engine.AddCameraTransition(nullptr), E_FAIL);
    // No clips meet at 5 s.
    tagTRANSITION record;
    record.rtStart = 5 * kSecond;
    record.rtStop = 6 * kSecond;
    EXPECT_TRUE(FAILED(engine.AddCameraTransition(&record)));
    EXPECT_EQ(engine.GetTransitionCount(), 0);
    EXPECT_EQ(engine.IsTimeInTransition(5 * kSecond + 1), 0);
    EXPECT_EQ(ClipSpan(engine, kVideoTrack, 0), Span(0, kSecond));
    EXPECT_EQ(ClipSpan(engine, kCameraTrack, 0), Span(0, kSecond));
}

TEST_F(CameraEngine, WithoutATimelineTheCameraOperationsFail)
{
    CountingCamera engine;
    engine.ReleaseTimeline();
    tagTRANSITION record;
    RECT where{0, 0, 1, 1};
    EXPECT_EQ(engine.AddCameraTransition(&record), E_FAIL);
    EXPECT_EQ(engine.AddCameraPIPClip(m_camera, &where, 0, kSecond, 0, kSecond, FALSE, 1.0f, FALSE), E_FAIL);
    EXPECT_EQ(engine.AddCameraClip(m_camera, 0, kSecond, 0, kSecond, FALSE, FALSE), E_FAIL);
    EXPECT_EQ(engine.AddCameraBlank(0, kSecond, 1, 1, FALSE, FALSE), E_FAIL);
    EXPECT_EQ(engine.UpdateCameraFormat(), E_FAIL);
    EXPECT_EQ(engine.SetCameraFrameRate(30), E_FAIL);
    EXPECT_EQ(engine.ShowCameraVideo(), E_FAIL);
    EXPECT_EQ(engine.SetCameraVideoOwner(nullptr), E_FAIL);
    EXPECT_EQ(engine.GrabCameraFrame(0, nullptr), E_FAIL);
    EXPECT_EQ(engine.GetClipCount(kCameraTrack), 0);
}

} // namespace

} // namespace test_camera_engine
