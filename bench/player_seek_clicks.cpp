// Clicks on the Analyze player's segments line over the small hour-long
// recording of the seek and show bench (80x48 MPEG-4 at 30 frames a second,
// a key frame every 10 s, with sound), each frame showing its number: 50
// fixed-seed clicks, each timed from the press to the Qt renderer receiving
// the frame at the time the click put the player at (its number checked),
// and apart from that the wait until the engine's action thread took the
// seek the movie window posted. In the same run the engine alone takes a seek to each frame as
// the movie window posts it, and libav decodes it from the key frame on a
// file opened once (one thread and frame threads, the faster counted).
// Counters: the medians and 95th percentiles in ms, player_over_libav and
// engine_over_libav (the medians' ratios). A wrong frame fails the bench.
#include <bench/common/FilterBenchMain.h>
#include <bench/common/EngineSeeks.h>
#include <bench/common/SeekRecordings.h>

#include <player/tests/FilePlayer.h>
#include <player/SessionTimeline.h>
#include <player/timeline/PlayerPanelLines.h>
#include <player/timeline/PlayerPanelView.h>
#include <player/timeline/TimeScale.h>

#include <media/CDShowControl.h>
#include <media/MovieWnd.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <interfaces/PlayerView.h>

#include <platform/com/ComRuntime.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <vector>

namespace {

using namespace tavex::bench;

constexpr int kClicks = 50;

bool g_wrongFrames = false;

class QuietHost : public IPlayerView
{
public:
    void OnPlayerPositionChanged(LONGLONG) override {}
    void OnPlayerPaused() override {}
    void OnPlayerStarted() override {}
    void OnPlayerRangeStarted() override {}
    CCameraView* GetCameraView() override { return nullptr; }
    void* GetSelectedTreeNode() override { return nullptr; }
    int GetTimelineLeftInset() override { return 0; }
    int GetTimelineMaxHeight() override { return 0; }
    void OnTimelineMarkerActivated(ITavexEventMarker*) override {}
    void OnTaskCreated(ITavexEventTask*) override {}
    void SelectVideoClip(const std::shared_ptr<IProjectMovieClip>&) override {}
    void OnMarkerCreated(ITavexEventMarker*) override {}
    void SelectTask(ITavexEventTask*) override {}
    void OnVideoClipCreated(const std::shared_ptr<IProjectMovieClip>&) override {}
    void SelectTitleClip(const std::shared_ptr<IProjectClip>&) override {}
    void OnPlayerModeChanged() override {}
    void OnPlayerContentChanged() override {}
};

void Mouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The recording's frame a seek to t shows: the player's timeline makes
// frames on a grid of its own rate, from the first at or after t, each the
// recording's frame that starts at or before its time.
int FrameShownAt(LONGLONG t, double groupFps, int fps)
{
    const double frame = kSeekSecond / groupFps;
    LONGLONG n = static_cast<LONGLONG>(t / frame);
    while (n > 0 && std::llround((n - 1) * frame) >= t)
        --n;
    while (std::llround(n * frame) < t)
        ++n;
    const LONGLONG shown = std::llround(n * frame);
    int k = static_cast<int>(shown * fps / kSeekSecond);
    while (FrameTime(k + 1, fps) <= shown)
        ++k;
    while (k > 0 && FrameTime(k, fps) > shown)
        --k;
    return k;
}

// The player in a window of its own with the recording loaded.
class PlayerWindow
{
public:
    explicit PlayerWindow(const QString& path)
    {
        m_window.resize(960, 600);
        m_parent.Attach(&m_window);
        m_player.media.screens.push_back(CString(path));
        m_player.media.audios.push_back(CString(path));
        m_player.SetHost(&m_host);
        m_player.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 960, 600), &m_parent, 59648);
        m_player.OnInitialUpdate();
        auto* layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_player.GetWidget(), 1);
        m_window.show();
        m_window.activateWindow();
        auto recording = std::make_shared<QVXSorvaSession>(CManagerProject::GetInstance());
        recording->SetName(u"Hour");
        m_player.SetShownBefore();
        m_player.InitPlayer();
        if (m_player.LoadRecording(recording) != 0)
            SeekFail("the player could not load the recording");
        m_player.SetCurrentRecording(recording);
        m_player.SetPlayerMode(CPlayerViewBase::kRecording);
        // The line takes a press only with the focus in an active window.
        for (int i = 0; i < 2000 && QApplication::activeWindow() != &m_window; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        for (int i = 0; i < 100; ++i)
            QCoreApplication::processEvents();
        if (!m_player.GetEngine() || !WatchPausedFrames(m_player.GetEngine(), kSmallCase.block, &m_frames))
            SeekFail("the player has no Qt renderer");
    }
    ~PlayerWindow()
    {
        m_player.DestroyWindow();
        m_parent.Detach();
        QCoreApplication::processEvents();
    }

    QWidget* Segments() const { return m_player.GetStrip()->GetSegmentsLine()->GetWidget(); }
    // The last x of the line that lies a second before the end: a seek at
    // the very end has no frame to show.
    int LastX() const
    {
        const tagTIMESCALE* scale = m_player.GetStrip()->GetScale();
        return std::min(Segments()->width() - 3, scale->TimeToX(scale->length - kSeekSecond));
    }

    struct Click {
        double total; // from the press to the frame received
        double taken; // from the press to the action thread taking the seek
        int shown;
        int expected;      // the frame at the player's position
        int first, beyond; // the frames of the clicked pixel's time span
    };
    Click ClickAt(int x)
    {
        QWidget* line = Segments();
        const QPoint at(x, line->height() / 2);
        const LONGLONG before = m_player.GetCurrentPosition();
        m_frames.Reset();
        const auto pressed = SeekClock::now();
        Mouse(line, QEvent::MouseButtonPress, at);
        Mouse(line, QEvent::MouseButtonRelease, at);
        const LONGLONG position = m_player.GetCurrentPosition();
        if (position == before)
            SeekFail("a click on the segments line did not move the player");
        SeekClock::time_point shownAt;
        const int shown = m_frames.WaitRunningEvents(&shownAt);
        const auto taken = m_player.GetEngine()->LastSeekTaken();
        // Where the movie window put the graph, which may be a frame on from
        // the click's time by its frame alignment.
        const LONGLONG sought = m_player.GetMovieWindow()->GetPosition(true);
        double groupFps = 0;
        if (FAILED(m_player.GetEngine()->GetVideoFrameRate(&groupFps)) || groupFps <= 0)
            SeekFail("the player's timeline has no frame rate");
        const tagTIMESCALE* scale = m_player.GetStrip()->GetScale();
        return {Ms(shownAt - pressed),
                Ms(taken - pressed),
                shown,
                FrameShownAt(sought, groupFps, kSmallCase.fps),
                FrameShownAt(scale->XToTime(x), groupFps, kSmallCase.fps),
                FrameShownAt(scale->XToTime(x + 1), groupFps, kSmallCase.fps)};
    }

private:
    QWidget m_window;
    CWnd m_parent;
    QuietHost m_host;
    CFilePlayer m_player;
    ShownFrames m_frames;
};

std::vector<int> ClickXs(int last, int count)
{
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> x(2, std::max(3, last));
    std::vector<int> out(std::size_t(std::max(count, 0)));
    for (int& v : out)
        v = x(random);
    return out;
}

void BM_PlayerSeekClicks(benchmark::State& state)
{
    static const SeekRecording recording(kSmallCase);
    if (recording.Path().isEmpty()) {
        state.SkipWithError("the recording could not be made (is ffmpeg installed?)");
        return;
    }
    PlayerWindow player(recording.Path());
    EngineSeeks engine(kSmallCase, recording.Path());
    BestLibav libav(kSmallCase, recording.Path());
    const std::vector<int> xs = ClickXs(player.LastX(), kClicks);
    std::vector<double> total, taken, afterTaken, engineTotal;
    int wrong = 0, offPosition = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int x : xs) {
            const PlayerWindow::Click click = player.ClickAt(x);
            // A click can mean no finer time than its pixel's.
            if ((click.shown < click.first || click.shown >= std::max(click.beyond, click.first + 1)) && ++wrong <= 3)
                std::printf("player seek clicks: the player showed frame %d for a click on frames %d to %d\n",
                            click.shown, click.first, click.beyond - 1);
            if (click.shown != click.expected)
                ++offPosition;
            total.push_back(click.total);
            taken.push_back(click.taken);
            afterTaken.push_back(click.total - click.taken);
            const EngineSeeks::Timing seek = engine.SeekAndShow(click.expected);
            if (seek.shown != click.expected && ++wrong <= 3)
                std::printf("player seek clicks: the engine showed frame %d for %d\n", seek.shown, click.expected);
            engineTotal.push_back(seek.total);
            wrong += libav.SeekAndDecode(click.expected);
            iteration += click.total / 1000.0;
        }
        state.SetIterationTime(iteration);
    }
    const std::vector<double>& direct = libav.Times(libav.Best());
    const double libavMedian = Percentile(direct, 0.5);
    const double playerRatio = libavMedian > 0 ? Percentile(total, 0.5) / libavMedian : 0;
    const double engineRatio = libavMedian > 0 ? Percentile(engineTotal, 0.5) / libavMedian : 0;
    state.counters["player_median_ms"] = Percentile(total, 0.5);
    state.counters["player_p95_ms"] = Percentile(total, 0.95);
    state.counters["taken_median_ms"] = Percentile(taken, 0.5);
    state.counters["taken_p95_ms"] = Percentile(taken, 0.95);
    state.counters["engine_median_ms"] = Percentile(engineTotal, 0.5);
    state.counters["libav_median_ms"] = libavMedian;
    state.counters["player_over_libav"] = playerRatio;
    state.counters["engine_over_libav"] = engineRatio;
    state.counters["wrong_frames"] = wrong;
    state.counters["off_position"] = offPosition;
    std::printf("player seek clicks: press to frame median %.1f ms, p95 %.1f ms; press to the action thread taking "
                "the seek median %.1f ms, p95 %.1f ms; from there to the frame median %.1f ms, p95 %.1f ms; engine "
                "median %.1f ms, p95 %.1f ms; %s median %.1f ms, p95 %.1f ms; player / libav %.2f, engine / libav "
                "%.2f; wrong frames %d; frames other than the one at the player's position %d of %zu\n",
                Percentile(total, 0.5), Percentile(total, 0.95), Percentile(taken, 0.5), Percentile(taken, 0.95),
                Percentile(afterTaken, 0.5), Percentile(afterTaken, 0.95), Percentile(engineTotal, 0.5),
                Percentile(engineTotal, 0.95), BestLibav::Name(libav.Best()), libavMedian, Percentile(direct, 0.95),
                playerRatio, engineRatio, wrong, offPosition, total.size());
    std::fflush(stdout);
    if (wrong > 0) {
        g_wrongFrames = true;
        state.SkipWithError("a click showed a wrong frame");
    }
}
BENCHMARK(BM_PlayerSeekClicks)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// The player's widgets in an offscreen window. The filter library is
// registered in the bench's own machine store, as installed.
int main(int argc, char** argv)
{
    return tavex::bench::RunFilterBenchMain(argc, argv, "player seek clicks", QStringLiteral(TAVEX_FILTERS_LIBRARY), {},
                                            [] { return g_wrongFrames; });
}
