// The movie window offscreen over a real engine timeline: the timeline's
// frames through the engine's queued seeks, a step of one frame at the
// group's rate, play near the end from 0, a file opened over the timeline
// and closed back to it at 0, seeks into a transition that go through the
// frame before it, the lock a cancelled wait refuses, and callouts drawn at
// their timeline time after seeks, a frame grab and a play across their start.
#include <media/tests/WindowTestHelpers.h>
#include <media/audionotes/GraphNotify.h>
#include <media/MovieWnd.h>
#include <media/QVXDShow.h>

#include <overlays/Overlay.h>
#include <timeline/QVXDSTimeline.h>
#include <timeline/tests/GraphDoubles.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/renderers/QtVideoRenderer.h>
#include <platform/testing/TestEnvironment.h>

#include <platform/win/MessageBox.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace tavex::media::testing;

constexpr LONGLONG kSecond = 10000000;
constexpr LONGLONG kFrame = kSecond / 30;

// The engine with its filter-time and overlay calls logged.
class LoggingEngine : public QVXDShow
{
public:
    LoggingEngine() : QVXDShow(nullptr, TRUE) {}
    HRESULT SetFiltersStartTime(LONGLONG t) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_starts.push_back(t);
        return QVXDShow::SetFiltersStartTime(t);
    }
    HRESULT SetOverlayValues(INT_PTR a, INT_PTR b) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_overlay.emplace_back(static_cast<int>(a), b != 0);
        }
        return QVXDShow::SetOverlayValues(a, b);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_starts.clear();
        m_overlay.clear();
    }
    std::mutex m_lock;
    std::vector<LONGLONG> m_starts;
    std::vector<std::pair<int, bool>> m_overlay;
};

class MovieWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        tavex::timeline::testing::RegisterLibraryFilters();
        InstallGraphNotifyPoster();
        m_previous = tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall&) { return IDOK; });
        m_engine = std::make_unique<LoggingEngine>();
        const QString clip = tavex::testing::Home() + QStringLiteral("/timeline.avi");
        const tavex::mediagen::AviSpec recipe = Recipe();
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(clip, recipe));
        QVXDSTimeline* t = m_engine->GetTimeline();
        ASSERT_EQ(t->SetVideoGroupFormat(recipe.width, recipe.height, recipe.rate), S_OK);
        CComPtr<IAMTimelineComp> video;
        ASSERT_EQ(t->GetVideoComp(&video, t->GetVideoCompNum()), S_OK);
        CComPtr<IAMTimelineTrack> track;
        ASSERT_EQ(t->AddTrackToComp(video, &track, -1), S_OK);
        CComBSTR name{CString(clip)};
        const LONGLONG length = recipe.frames * kSecond / recipe.rate;
        ASSERT_EQ(t->AddSourceToTrack(track, name, 0, length, 0, length, FALSE, 0), S_OK);
        ASSERT_GE(m_engine->InitializeRenderEngine(), 0);

        m_parent = std::make_unique<QWidget>();
        m_parent->resize(320, 240);
        m_parent->show();
        m_window = std::make_unique<CMovieWnd>();
        ASSERT_TRUE(m_window->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 320, 240}, m_parent.get(), 1003));
        m_window->SetPlayerEngine(m_engine.get());
        m_engine->SetPreviewWindow(m_window.get(), m_window->GetSafeHwnd());
        ASSERT_GE(m_window->UpdateVideoWindow(true, false), 0);
    }
    void TearDown() override
    {
        if (m_engine)
            m_engine->KillActionThread(TRUE);
        m_window.reset();
        m_engine.reset();
        m_parent.reset();
        tavex::SetMessageBoxHandler(m_previous);
    }
    // A 3-s clip of 160 x 120 at 30 frames a second.
    virtual tavex::mediagen::AviSpec Recipe() const
    {
        tavex::mediagen::AviSpec recipe;
        recipe.width = 160;
        recipe.height = 120;
        recipe.frames = 90;
        return recipe;
    }
    CComQIPtr<IQtVideoRenderer> TimelineRenderer()
    {
        QVXDSTimeline* t = m_engine->GetTimeline();
        IBaseFilter* r = t->m_nRendererInUse == 1   ? t->m_pVMR7.p
                         : t->m_nRendererInUse == 0 ? t->m_pVMR9.p
                                                    : t->m_pVideoRenderer.p;
        return CComQIPtr<IQtVideoRenderer>(r);
    }
    // The timeline's picture once the engine's queue has run.
    // The frame shown once the queue is done; with an expected frame, the
    // picture may arrive a little after the action left the queue (a busy
    // or instrumented machine), so it is awaited for up to 5 s.
    int Shown(int expected = -1)
    {
        QElapsedTimer timer;
        timer.start();
        while ((m_engine->QueuedActionCount() != 0) && timer.elapsed() < 5000)
            Pump(10);
        CComPtr<IMediaControl> control;
        m_engine->GetMediaControl(&control);
        OAFilterState state = 0;
        if (control)
            control->GetState(5000, &state);
        int shown = -1;
        for (;;) {
            QImage picture;
            TimelineRenderer()->GetLastPicture(&picture);
            shown = FrameNumber(picture);
            if (expected < 0 || shown == expected || timer.elapsed() >= 5000)
                return shown;
            Pump(10);
        }
    }
    LONG RendererVisible()
    {
        CComPtr<IVideoWindow> window;
        LONG visible = -2;
        if (SUCCEEDED(m_engine->GetVideoWindow(&window)) && window)
            window->get_Visible(&visible);
        return visible;
    }

    std::unique_ptr<LoggingEngine> m_engine;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<CMovieWnd> m_window;
    tavex::MessageBoxHandler m_previous;
};

TEST_F(MovieWindow, TheTimelineShowsTheFrameOfEachQueuedSeekAndStepsOneFrame)
{
    CMovieWnd& window = *m_window;
    EXPECT_TRUE(window.IsLoaded());
    EXPECT_FALSE(window.IsFileMode());
    EXPECT_EQ(window.GetDuration(), 3 * kSecond);
    double fps = 0;
    window.GetFrameRate(&fps);
    EXPECT_DOUBLE_EQ(fps, 30.0);
    for (int frame : {45, 12, 70}) {
        window.Seek(frame * kFrame, -1, false); // through the engine's action thread
        EXPECT_EQ(Shown(frame), frame) << frame;
    }
    for (int from : {0, 45}) {
        window.SeekTo(from * kFrame, 1);
        window.StepForward();
        EXPECT_EQ(Shown(from + 1), from + 1) << "one frame on from " << from;
    }
    Pump(100);
    m_parent->grab().save(ShotPath(QStringLiteral("movie-timeline")));
}

TEST_F(MovieWindow, PlayWithinThreeFramesOfTheEndRestartsAtZero)
{
    CMovieWnd& window = *m_window;
    window.SeekTo(89 * kFrame, 1); // lands at most two frames before the end
    EXPECT_GE(Shown(), 88);
    window.Play();
    EXPECT_TRUE(window.IsPlaying());
    EXPECT_LT(window.GetPosition(true), 10 * kFrame);
    EXPECT_EQ(window.Pause(), 0);
    window.SeekTo(30 * kFrame, 1);
    window.Play();
    EXPECT_GE(window.GetPosition(true), 30 * kFrame) << "elsewhere play goes on from where it is";
    window.Pause();
}

TEST_F(MovieWindow, AFileOpensOverTheTimelineAndClosingShowsTheTimelineAtZero)
{
    CMovieWnd& window = *m_window;
    window.SeekTo(40 * kFrame, 1);
    ASSERT_EQ(Shown(40), 40);
    const QString file = tavex::testing::Home() + QStringLiteral("/file.avi");
    tavex::mediagen::AviSpec recipe;
    recipe.frames = 15; // half a second, 64 x 48
    ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(file, recipe));
    ASSERT_EQ(window.OpenFile(CString(file)), S_OK);
    EXPECT_TRUE(window.IsFileMode());
    EXPECT_EQ(window.GetDuration(), 5000000);
    EXPECT_EQ(RendererVisible(), OAFALSE) << "the timeline's picture is hidden";
    Pump(100);
    m_parent->grab().save(ShotPath(QStringLiteral("movie-file")));
    window.Close();
    EXPECT_FALSE(window.IsFileMode());
    EXPECT_EQ(window.GetDuration(), 3 * kSecond);
    EXPECT_EQ(RendererVisible(), OATRUE);
    EXPECT_EQ(window.GetPosition(false), 0);
    EXPECT_EQ(Shown(0), 0);
    Pump(100);
    m_parent->grab().save(ShotPath(QStringLiteral("movie-closed-at-zero")));
}

TEST_F(MovieWindow, ASeekIntoATransitionGoesThroughTheFrameBeforeIt)
{
    tagTRANSITION transition;
    transition.rtStart = kSecond;
    transition.rtStop = 2 * kSecond;
    m_engine->GetTimeline()->InsertTransInfo(&transition, -1);
    const LONGLONG before = kSecond - kFrame;
    struct Case {
        bool prime;
        LONGLONG at;
        std::vector<LONGLONG> starts;
    };
    const Case cases[] = {
        {true, 45 * kFrame, {45 * kFrame, before, 45 * kFrame}},
        {true, kSecond, {kSecond, before, kSecond}}, // a start equal to the seek counts
        {true, 2 * kSecond, {2 * kSecond}},          // a stop equal to it does not
        {true, 10 * kFrame, {10 * kFrame}},
        {false, 45 * kFrame, {45 * kFrame}},
    };
    for (const Case& c : cases) {
        m_window->SetPrimeTransitions(c.prime);
        m_engine->Clear();
        QElapsedTimer timer;
        timer.start();
        m_window->SeekTo(c.at, 1);
        const qint64 took = timer.elapsed();
        std::lock_guard<std::mutex> lock(m_engine->m_lock);
        EXPECT_EQ(m_engine->m_starts, c.starts) << c.at;
        if (c.starts.size() == 3) {
            const std::vector<std::pair<int, bool>> overlay = {{1, true}, {0, true}, {0, false}};
            EXPECT_EQ(m_engine->m_overlay, overlay);
            EXPECT_LT(took, 2 * 500 + 1500) << "two sample waits of at most 500 ms";
        } else {
            EXPECT_TRUE(m_engine->m_overlay.empty());
        }
    }
    EXPECT_EQ(Shown(45), 45) << "the last seek's frame";
}

TEST_F(MovieWindow, PauseAndStopRefuseWhileTheLockWaitIsCancelled)
{
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        m_engine->LockTimeline(TRUE);
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_engine->UnlockTimeline();
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_engine->GetTimeline()->SetCancelLock();
    LONG before = -1, after = -1;
    m_window->GetGraphState(&before);
    EXPECT_EQ(m_window->Pause(), E_FAIL);
    EXPECT_EQ(m_window->Stop(), E_FAIL);
    EXPECT_EQ(m_window->PlayRange(-1, -1), E_FAIL);
    m_window->GetGraphState(&after);
    EXPECT_EQ(after, before);
    release = true;
    holder.join();
    m_engine->GetTimeline()->ResetCancelLock();
    EXPECT_EQ(m_window->Pause(), 0);
}

// A callout that paints the left quarter of the frames it is drawn on.
class LeftBand : public COverlay
{
public:
    LeftBand(LONGLONG start, LONGLONG end)
    {
        Start = start;
        End = end;
        OverlayFlags = FlagLayer;
    }
    void Render(QImage* frame, BITMAPINFOHEADER*, REFERENCE_TIME, REFERENCE_TIME) override
    {
        if (frame)
            QPainter(frame).fillRect(0, 0, frame->width() / 4, frame->height(), QColor(255, 0, 255));
    }
};

bool Banded(const QImage& picture)
{
    if (picture.isNull())
        return false;
    const QRgb p = picture.pixel(picture.width() / 8, picture.height() / 4);
    return qRed(p) == 255 && qGreen(p) == 0 && qBlue(p) == 255;
}

// 21 s of a small picture, with a callout from 10 to 20 s.
class MovieWindowOverlays : public MovieWindow
{
protected:
    void SetUp() override
    {
        MovieWindow::SetUp();
        if (HasFatalFailure())
            return;
        // The graph is streaming: the array changes under the filter's lock.
        CSyncObject* lock = nullptr;
        ASSERT_EQ(m_engine->GetOverlayLock(&lock), S_OK);
        CSingleLock guard(lock, TRUE);
        ASSERT_EQ(m_engine->AddOverlay(new LeftBand(10 * kSecond, 20 * kSecond), nullptr), S_OK);
    }
    // The picture a pause shows after act: its frame and whether the callout
    // is on it; (-1, false) when none came within 5 s.
    std::pair<int, bool> PausedAfter(const std::function<void()>& act)
    {
        std::mutex lock;
        std::vector<std::pair<int, bool>> paused;
        TimelineRenderer()->SetPausedFrameCallback([&](REFERENCE_TIME, REFERENCE_TIME, const QImage& picture) {
            std::lock_guard<std::mutex> guard(lock);
            paused.emplace_back(FrameNumber(picture), Banded(picture));
        });
        act();
        QElapsedTimer timer;
        timer.start();
        auto seen = [&] {
            std::lock_guard<std::mutex> guard(lock);
            return !paused.empty();
        };
        while (!seen() && timer.elapsed() < 5000)
            Pump(10);
        TimelineRenderer()->SetPausedFrameCallback(nullptr);
        std::lock_guard<std::mutex> guard(lock);
        return paused.empty() ? std::make_pair(-1, false) : paused.back();
    }
    tavex::mediagen::AviSpec Recipe() const override
    {
        tavex::mediagen::AviSpec recipe;
        recipe.width = 64;
        recipe.height = 48;
        recipe.bits = 32;
        recipe.frames = 21 * 30;
        return recipe;
    }
};

TEST_F(MovieWindowOverlays, ASeekShowsTheCalloutsOfItsTimelineTime)
{
    struct Case {
        int frame;
        bool banded;
    };
    // Each seek restarts the graph's samples at 0.
    const Case cases[] = {{12 * 30, true}, {9 * 30, false}, {15 * 30 + 7, true}, {20 * 30 + 15, false}, {10 * 30 + 1, true}};
    for (const Case& c : cases) {
        // On the frame grid: the window moves a seek a few units short of a
        // frame's end on by a frame.
        const LONGLONG at = (c.frame * kSecond + 15) / 30;
        m_window->Seek(at, -1, false);
        ASSERT_EQ(Shown(c.frame), c.frame);
        QImage picture;
        TimelineRenderer()->GetLastPicture(&picture);
        EXPECT_EQ(Banded(picture), c.banded) << "frame " << c.frame;
        EXPECT_EQ(tavex::timeline::testing::LastZoomSetup().start, at) << "the zoom stage looks up the same time";
    }
    // A seek that the window moves on to the next frame (one a few units
    // short of frame 299's end lands on 300) looks its callouts up there.
    m_window->Seek(298 * kFrame, -1, false);
    ASSERT_EQ(Shown(300), 300);
    QImage moved;
    TimelineRenderer()->GetLastPicture(&moved);
    EXPECT_TRUE(Banded(moved)) << "frame 300 is at 10 s";
    // A seek to -1 goes to the cached position, and so do the filters.
    m_window->SeekTo(12 * kSecond, 1);
    ASSERT_EQ(Shown(12 * 30), 12 * 30);
    EXPECT_EQ(PausedAfter([&] { m_window->Seek(-1, -1, true); }), std::make_pair(12 * 30, true));
}

TEST_F(MovieWindowOverlays, AFrameGrabLeavesThePreviewWithTheCalloutsOfItsTime)
{
    m_window->SeekTo(9 * kSecond, 1);
    ASSERT_EQ(Shown(9 * 30), 9 * 30);
    Gdiplus::Bitmap* bitmap = nullptr;
    HRESULT grabbed = E_FAIL;
    const auto shown =
        PausedAfter([&] { grabbed = m_engine->GetTimeline()->GrabSampleBitmap(12 * kSecond, &bitmap, TRUE, FALSE); });
    EXPECT_EQ(grabbed, S_OK);
    EXPECT_EQ(shown, std::make_pair(12 * 30, true));
    delete bitmap;
}

TEST_F(MovieWindowOverlays, ARebuildWhilePausedShowsTheNewGraphsStartWithItsOwnCallouts)
{
    struct Case {
        int keepState;
        std::pair<int, bool> shown;
    };
    // A full rebuild starts over at 0; a reconnection stays where it was.
    const Case cases[] = {{0, {0, false}}, {1, {12 * 30, true}}};
    for (const Case& c : cases) {
        m_window->SeekTo(12 * kSecond, 1);
        ASSERT_EQ(Shown(12 * 30), 12 * 30);
        EXPECT_EQ(m_engine->Refresh(c.keepState, TRUE), S_OK) << c.keepState;
        m_window->UpdateVideoWindow(true, false);
        EXPECT_EQ(Shown(c.shown.first), c.shown.first) << c.keepState;
        QImage picture;
        TimelineRenderer()->GetLastPicture(&picture);
        EXPECT_EQ(Banded(picture), c.shown.second) << c.keepState;
    }
}

TEST_F(MovieWindowOverlays, PlayFromBeforeACalloutShowsItFromItsStart)
{
    std::mutex lock;
    std::vector<std::pair<int, bool>> drawn;
    ASSERT_EQ(TimelineRenderer()->SetFrameCallback([&](REFERENCE_TIME, REFERENCE_TIME, const QImage& picture) {
        std::lock_guard<std::mutex> guard(lock);
        drawn.emplace_back(FrameNumber(picture), Banded(picture));
    }),
              S_OK);
    m_window->SeekTo(8 * kSecond, 1);
    ASSERT_EQ(Shown(8 * 30), 8 * 30);
    m_window->Play();
    QElapsedTimer timer;
    timer.start();
    auto last = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return drawn.empty() ? -1 : drawn.back().first;
    };
    while (last() < 10 * 30 + 15 && timer.elapsed() < 10000)
        Pump(20);
    m_window->Pause();
    TimelineRenderer()->SetFrameCallback(nullptr);
    ASSERT_GE(last(), 10 * 30 + 15) << "play went past 10.5 s";
    std::lock_guard<std::mutex> guard(lock);
    int before = 0, after = 0;
    for (const auto& [frame, banded] : drawn) {
        if (frame < 10 * 30 - 1) {
            EXPECT_FALSE(banded) << "frame " << frame;
            ++before;
        } else if (frame > 10 * 30) {
            EXPECT_TRUE(banded) << "frame " << frame;
            ++after;
        }
    }
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
}

} // namespace
