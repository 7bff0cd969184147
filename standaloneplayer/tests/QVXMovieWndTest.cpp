// The movie window offscreen: frame pacing numbers, open states, the clock,
// the end with each flag, seeks and scrubbing, and ends that meet a close.
// Each drawn state is saved under screenshots/player/.

#include <standaloneplayer/QVXMovieWnd.h>

#include "PlayerFixtures.h"

#include <tools/avigen/AviGen.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

// Names of its own: the file shares a compile unit with its neighbours.
namespace qvxmovie_wnd_test {

using namespace playertest;
using namespace tavex::avigen;

namespace {

// Smaller than the fixture's 200x120 window, so these clips need no scroll bars.
constexpr int kW = 32, kH = 16;

// A parent that records the notices the movie posts.
class Parent : public CWnd
{
public:
    Parent()
    {
        widget_ = new QWidget;
        widget_->resize(200, 120);
        // The widget has to be attached before messages for it can arrive in WindowProc below.
        Attach(widget_);
        widget_->show();
    }
    ~Parent() override
    {
        // Detaching comes first so that the window object no longer refers to the widget when it
        // is deleted.
        Detach();
        delete widget_;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Both kinds of notice share one message number: wParam 1 carries a state in lParam,
        // wParam 2 a position. Recording doesn't consume the message, which still goes on to the
        // base class.
        if (message == QVXMovieWnd::kNotifyMessage && wParam == 1)
            states.push_back(int(lParam));
        if (message == QVXMovieWnd::kNotifyMessage && wParam == 2)
            positions.push_back(LONG(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QWidget* widget_ = nullptr;
    std::vector<int> states;
    std::vector<LONG> positions;
};

// Runs the event loop for at least `ms` milliseconds. The do-while gives one pass even for 0, and
// timers and posted notices take effect only during such passes.
void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    while (t.elapsed() < ms);
}

// The condition is asked before each pass and once more for the result, so it must have no side
// effects. A condition that comes true in the last pass before the timeout still counts.
bool PumpUntil(const std::function<bool()>& condition, int ms = 4000)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

void Shot(QWidget* widget, const QString& name)
{
    const QString dir = tavex::testing::BuildDir() + "/screenshots/player";
    QDir().mkpath(dir);
    widget->grab().save(dir + "/" + name + ".png");
}

// With the default key interval, clips as short as these have a single key frame at sample 0, so
// later samples are reached through deltas. The sound is made as long as the video: 30 frames at
// 15 per second give 30 * 1000 / 15 = 2000 ms.
QString Movie(const char* name, int frames, std::uint32_t rate = 15, bool sound = false, int keyInterval = 1000)
{
    std::vector<Stream> streams{QvxcVideo(kW, kH, 24, PatternImages(kW, kH, 24, frames), keyInterval, rate)};
    if (sound)
        streams.push_back(PcmSound(8000, 1, frames * 1000 / int(rate), 800));
    WriteAvi(PathIn(name), streams);
    return PathIn(name);
}

// Members are destroyed in reverse order, so `movie` goes while its parent still exists. Keep
// `parent` declared first.
struct Fixture {
    Parent parent;
    QVXScrollMovieWnd movie;
    explicit Fixture(DWORD flags = QVXMovieWnd::kNotifyState | QVXMovieWnd::kNotifyPosition)
    {
        movie.SetRect(RECT{0, 0, 200, 120});
        movie.CreateChild(&parent);
        movie.SetFlags(flags);
    }
};

} // namespace

TEST(QVXMovieWnd, PacingFollowsTheFrameRate)
{
    // The expected duration is 1000 / rate rounded to whole milliseconds, and the timer runs at
    // half of that, rounded down: 15 gives 67 and 33, 30 gives 33 and 16. At 250 the half would be
    // 2, and the expected period is 5.
    struct Case {
        std::uint32_t rate;
        float duration;
        UINT period;
    } cases[] = {{15, 67, 33}, {250, 4, 5}, {30, 33, 16}};
    for (const auto& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.movie.OpenFile(W(Movie("rate.avi", 4, c.rate))));
        EXPECT_EQ(f.movie.FrameDuration(), c.duration) << c.rate;
        EXPECT_EQ(f.movie.TimerPeriod(), c.period) << c.rate;
    }
}

TEST(QVXMovieWnd, OpeningReportsItsStates)
{
    {
        Fixture f;
        ASSERT_TRUE(f.movie.OpenFile(W(Movie("clip.avi", 4, 15, true))));
        // The notices are posted, so they reach the parent only once events are processed.
        Pump(20);
        EXPECT_EQ(f.parent.states.back(), QVXMovieWnd::Opened);
        EXPECT_TRUE(f.movie.HasFrame());
        EXPECT_NE(f.movie.Sound(), nullptr);
        EXPECT_FALSE(f.movie.IsSoundOnly());
        Shot(f.parent.widget_, "movie-opened");
    }
    {
        // Video no codec decodes, with sound: state 1, then opened as sound only.
        Stream video = QvxcVideo(kW, kH, 24, PatternImages(kW, kH, 24, 2));
        // The codec is named twice, in the stream header and at offset 16 of the format
        // (biCompression). Both are changed so that neither leads to the built-in decoder.
        video.handler = Fourcc("zzzz");
        std::memcpy(video.format.data() + 16, "zzzz", 4);
        ASSERT_TRUE(WriteAvi(PathIn("odd.avi"), {video, PcmSound(8000, 1, 300, 800)}));
        RecordedBoxes boxes;
        Fixture f;
        ASSERT_TRUE(f.movie.OpenFile(W(PathIn("odd.avi"))));
        Pump(20);
        // This must stop the test when it fails, as `end() - 3` below would otherwise point before
        // the start of the vector. Only the last three states are compared, so earlier notices
        // don't matter.
        ASSERT_GE(f.parent.states.size(), 3u);
        EXPECT_EQ(std::vector<int>(f.parent.states.end() - 3, f.parent.states.end()),
                  (std::vector<int>{QVXMovieWnd::Closed, QVXMovieWnd::NoVideo, QVXMovieWnd::Opened}));
        EXPECT_TRUE(f.movie.IsSoundOnly());
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].startsWith("Unable to find a suitable codec (vids:zzzz) to decompress"));
        Shot(f.parent.widget_, "movie-sound-only");
    }
    {
        Fixture f;
        EXPECT_FALSE(f.movie.OpenFile(W(PathIn("clip.txt"))));
        EXPECT_FALSE(f.movie.OpenFile(nullptr));
    }
}

TEST(QVXMovieWnd, TheClockFollowsTheSoundWhileItPlays)
{
    Fixture f;
    ASSERT_TRUE(f.movie.OpenFile(W(Movie("clip.avi", 30, 15, true))));
    f.movie.Play();
    ASSERT_TRUE(f.movie.Sound()->IsPlaying()) << f.movie.Sound()->IsOpened() << " " << f.movie.Sound()->LastError();
    // Asked once: the sound takes four equal answers in a row for a stall.
    Pump(300);
    ASSERT_TRUE(f.movie.Sound()->IsPlaying());
    // The sound is read before the clock, so time passing between the two calls can only put the
    // clock ahead, which the bounds below allow up to 100 ms.
    const LONG sound = f.movie.Sound()->GetPosition();
    const LONG clock = f.movie.GetCurrentTime();
    EXPECT_GT(sound, 200);
    EXPECT_GE(clock, sound);
    EXPECT_LT(clock, sound + 100);
    f.movie.Stop(false, true);
    // Without sound, the system clock: about as much time as passed.
    Fixture g;
    ASSERT_TRUE(g.movie.OpenFile(W(Movie("silent.avi", 30))));
    QElapsedTimer t;
    // Started before Play, so the elapsed time includes the start of playback. The clock may lag
    // by up to 150 ms for that, but hardly lead.
    t.start();
    g.movie.Play();
    Pump(200);
    const LONG elapsed = LONG(t.elapsed());
    const LONG position = g.movie.GetCurrentTime();
    EXPECT_GE(position, elapsed - 150);
    EXPECT_LE(position, elapsed + 50);
    // At 15 frames per second sample 1 starts at 67 ms, well within the 200 ms pumped.
    EXPECT_GT(g.movie.ShownSample(), 0);
}

TEST(QVXMovieWnd, TheEndDependsOnTheFlags)
{
    const DWORD notify = QVXMovieWnd::kNotifyState | QVXMovieWnd::kNotifyPosition;
    struct Case {
        const char* name;
        DWORD flags;
        // Sample on screen after the end: 5 is the last of six frames, 0 the rewound start. The -2
        // of the repeating case is never compared, because that case leaves the loop body earlier.
        LONG shown;
        bool restarts;
        bool closes;
    } cases[] = {
        {"end-rewinds", 0, 0, false, false},
        {"end-stays-on-last-frame", QVXMovieWnd::kStayOnLastFrame, 5, false, false},
        {"end-repeats", QVXMovieWnd::kRepeat, -2, true, false},
        {"end-exits", QVXMovieWnd::kExitAtEnd | QVXMovieWnd::kRepeat, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(notify | c.flags);
        ASSERT_TRUE(f.movie.OpenFile(W(Movie("end.avi", 6, 30))));
        // Drops the states reported while opening, so the search below finds only a stop that
        // follows Play.
        f.parent.states.clear();
        f.movie.Play();
        ASSERT_TRUE(PumpUntil([&] {
            return std::find(f.parent.states.begin(), f.parent.states.end(), int(QVXMovieWnd::Stopped)) !=
                   f.parent.states.end();
        }));
        if (c.restarts) {
            EXPECT_TRUE(f.movie.TimerPending(QVXMovieWnd::kRestartTimer));
            ASSERT_TRUE(PumpUntil([&] { return f.movie.ReportedState() == QVXMovieWnd::Playing; }, 500));
            f.movie.Stop(true, true);
            continue;
        }
        // Leaves time for anything still queued after the stop, so the checks see the settled
        // state. In the last case exit wins over repeat: the parent is hidden and nothing
        // restarts.
        Pump(60);
        EXPECT_EQ(f.movie.ShownSample(), c.shown);
        EXPECT_EQ(f.movie.ReportedState(), QVXMovieWnd::Stopped);
        EXPECT_EQ(f.parent.widget_->isVisible(), !c.closes);
        Shot(f.parent.widget_, c.name);
        // Play at the end starts again from 0.
        if (!c.closes) {
            f.movie.Play();
            // The clip lasts 200 ms, so a time below 100 can't be the old end position.
            EXPECT_LT(f.movie.GetCurrentTime(), 100);
            f.movie.Stop(false, true);
        }
    }
}

TEST(QVXMovieWnd, SeeksClampAndScrubbingShowsKeyFramesUntilTheDelay)
{
    Fixture f;
    ASSERT_TRUE(f.movie.OpenFile(W(Movie("long.avi", 40, 15, false, 10))));
    f.movie.SetDeferredDecodeDelay(50);
    LONG t = -40;
    f.movie.SetPosition(t, true, false, false);
    // SetPosition takes the time by reference and writes back the clamped value: -40 becomes 0,
    // and 100000 becomes the length.
    EXPECT_EQ(t, 0);
    t = 100000;
    f.movie.SetPosition(t, true, false, false);
    EXPECT_EQ(t, f.movie.GetLength());
    EXPECT_EQ(f.movie.ShownSample(), 39);
    // One slider pixel spans ten frames or more: a drag defers decoding.
    f.movie.SetScrubResolution(700);
    // 1700 * 15 / 1000 is 25.5, hence sample 25, and with a key frame every 10 samples the one
    // before it is 20. The second argument is false while the drag goes on and true on release.
    t = 1700; // sample 25, key frame 20
    f.movie.SetPosition(t, false, false, false);
    EXPECT_EQ(f.movie.ShownSample(), 20);
    EXPECT_TRUE(f.movie.TimerPending(QVXMovieWnd::kDeferredDecodeTimer));
    // The position stays at the requested time although the picture is that of key frame 20. The
    // timer then brings in sample 25 without another call.
    EXPECT_EQ(f.movie.GetPosition(), 1700);
    Shot(f.parent.widget_, "scrub-key-frame");
    ASSERT_TRUE(PumpUntil([&] { return f.movie.ShownSample() == 25; }, 1000));
    Shot(f.parent.widget_, "scrub-exact-frame");
}

TEST(QVXMovieWnd, ADragDuringPlaybackPausesAndResumesAfterRelease)
{
    Fixture f;
    ASSERT_TRUE(f.movie.OpenFile(W(Movie("long.avi", 60))));
    f.movie.Play();
    Pump(50);
    ASSERT_EQ(f.movie.ReportedState(), QVXMovieWnd::Playing);
    LONG t = 1000;
    f.movie.SetPosition(t, false, false, false);
    EXPECT_EQ(f.movie.ReportedState(), QVXMovieWnd::Seeking);
    // No scrub resolution is set here, so the exact sample is decoded at once, even with the only
    // key frame at 0: 1000 ms is sample 15, 2000 ms sample 30.
    EXPECT_EQ(f.movie.ShownSample(), 15);
    t = 2000;
    f.movie.SetPosition(t, false, false, false);
    EXPECT_EQ(f.movie.ShownSample(), 30);
    t = 2100;
    f.movie.SetPosition(t, true, false, false);
    // The release doesn't resume playback directly but through the restart timer, so events must
    // run before the state is Playing again.
    EXPECT_TRUE(f.movie.TimerPending(QVXMovieWnd::kRestartTimer));
    ASSERT_TRUE(PumpUntil([&] { return f.movie.ReportedState() == QVXMovieWnd::Playing; }, 500));
    EXPECT_GE(f.movie.GetCurrentTime(), 2100);
}

// The end of a short movie posted to the UI thread while the movie closes:
// neither waits for the other, and a late end touches nothing.
TEST(QVXMovieWnd, EndsMeetingCloseFinish)
{
    // Two frames at 250 per second last 8 ms, so the end can fall close to the Close call. One
    // fixture serves all rounds, so anything left over from one meets the next open.
    const QString path = Movie("short.avi", 2, 250);
    Fixture f(QVXMovieWnd::kNotifyState | QVXMovieWnd::kRepeat);
    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(f.movie.OpenFile(W(path)));
        f.movie.Play();
        QApplication::processEvents();
        f.movie.Close(false);
    }
    // Delivers whatever the last round left queued. With repeat set, a late end must not start the
    // movie again.
    Pump(30);
    EXPECT_EQ(f.movie.ReportedState(), QVXMovieWnd::Closed);
}

TEST(QVXScrollMovieWnd, BarsShowForVideosLargerThanTheWindowAndScroll)
{
    Fixture f;
    f.movie.SetRect(RECT{0, 0, 200, 160}); // taller than the 120-pixel minimum plus a bar
    WriteAvi(PathIn("wide.avi"), {QvxcVideo(600, 60, 24, PatternImages(600, 60, 24, 2))});
    ASSERT_TRUE(f.movie.OpenFile(W(PathIn("wide.avi"))));
    Pump(10);
    // The video is 600 wide in a 200-pixel window, but its 60 lines fit even above a horizontal
    // bar.
    EXPECT_TRUE(f.movie.HorizontalBarShown());
    EXPECT_FALSE(f.movie.VerticalBarShown());
    f.movie.ScrollTo(10000, 50);
    EXPECT_EQ(f.movie.ScrollPosition(), QPoint(600 - 200, 0)); // clamped to the range
    // The wheel scrolls sideways without a vertical bar: three lines a notch.
    f.movie.ScrollTo(100, 0);
    f.movie.OnWheel(-120, false);
    // One notch of -120 moves three lines of 10 pixels, from 100 to 130.
    EXPECT_EQ(f.movie.ScrollPosition().x(), 130);
    Pump(10);
    Shot(f.movie.GetWidget(), "scroll-wide-video");
    // A video that fits hides both.
    ASSERT_TRUE(f.movie.OpenFile(W(Movie("small.avi", 2))));
    EXPECT_FALSE(f.movie.HorizontalBarShown());
    EXPECT_FALSE(f.movie.VerticalBarShown());
}

TEST(QVXMovieWnd, ABusySoundDevicePlaysOnTheSystemClock)
{
    qputenv("TAVEX_SOUND", "null-busy");
    Fixture f;
    ASSERT_TRUE(f.movie.OpenFile(W(Movie("clip.avi", 30, 15, true))));
    // Reset after opening the file, so the count covers only what Play does: two attempts on the
    // busy device.
    tavex::winmm::ResetWaveOutOpenAttempts();
    f.movie.Play();
    EXPECT_EQ(tavex::winmm::WaveOutOpenAttempts(), 2);
    ASSERT_NE(f.movie.Sound(), nullptr);
    EXPECT_FALSE(f.movie.Sound()->IsPlaying());
    Pump(250);
    EXPECT_GT(f.movie.GetCurrentTime(), 150);
    // Sample 2 starts at 133 ms, so a clock past 150 ms goes with a sample above 1.
    EXPECT_GT(f.movie.ShownSample(), 1);
    f.movie.Stop(false, true);
}

} // namespace qvxmovie_wnd_test
