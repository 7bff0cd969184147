// A player view in an offscreen window with stand-in preview windows that
// keep a position the test moves, and a host that logs what it is told.
#pragma once

#include <player/AnalyzerPlayerView.h>
#include <player/CameraView.h>
#include <player/timeline/PlayerPanelView.h>

#include <platform/win/ui/Windowing.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace player_test {

// A player view runs in an offscreen window over scripted preview objects instead of real media,
// while a host object records what the view reports. A test drives the view, moves a preview's
// position by hand, and then reads the recorded seeks, grabs, log lines and positions. The fixture
// builds the window around the player before a test and takes it down afterwards, so player and
// host must outlive the window. Times are in 100-ns units, which makes 10000000 one second.
constexpr LONGLONG kSecond = 10000000;

// A preview window without a graph: Play and Pause set its state, seeks set
// its position, the test moves it as playback would.
class FakePreview : public CMoviePreviewWnd
{
public:
    LONGLONG GetDuration() override { return duration; }
    int Play() override
    {
        // Time does not advance by itself while this is set; the test has to change position.
        playing = true;
        ++plays;
        return 1;
    }
    int Pause() override
    {
        playing = false;
        return 1;
    }
    int IsPlaying() override { return playing; }
    int IsLoaded() override { return loaded; }
    LONGLONG GetPosition(bool) override { return position; }
    // A negative start leaves the position alone but is still recorded: Seek(-1, 5 * kSecond,
    // true) adds an entry and moves nothing. The stop time is only recorded, so nothing halts
    // there.
    HRESULT Seek(LONGLONG start, LONGLONG stop, bool now) override
    {
        if (start >= 0)
            position = start;
        seeks.push_back({start, stop, now});
        return S_OK;
    }
    int StepForward() override
    {
        // One step is 40 ms in 100-ns units. There is no upper limit, so stepping can pass
        // duration.
        position += 400000;
        return 1;
    }
    int StepBackward() override
    {
        // Clamped at the start: a step back from 300000 gives 0, not -100000.
        position = std::max<LONGLONG>(position - 400000, 0);
        return 1;
    }
    HRESULT UpdateVideoWindow(bool, bool) override { return S_OK; }
    void RefreshFrame() override {}

    struct SeekCall {
        LONGLONG start, stop;
        bool now;
    };
    LONGLONG duration = 60 * kSecond;
    LONGLONG position = 0;
    bool playing = false;
    int loaded = 1;
    int plays = 0;
    std::vector<SeekCall> seeks;
};

class LoggingHost : public IPlayerView
{
public:
    void OnPlayerPositionChanged(LONGLONG t) override
    {
        // Stored before the callback runs, so the callback already finds t as the last entry.
        positions.push_back(t);
        if (onPosition)
            onPosition(t);
    }
    void OnPlayerPaused() override { log.push_back("paused"); }
    void OnPlayerStarted() override { log.push_back("started"); }
    void OnPlayerRangeStarted() override { log.push_back("range"); }
    CCameraView* GetCameraView() override { return camera; }
    void* GetSelectedTreeNode() override { return nullptr; }
    int GetTimelineLeftInset() override { return 0; }
    int GetTimelineMaxHeight() override { return 0; }
    void OnTimelineMarkerActivated(ITavexEventMarker*) override { log.push_back("marker activated"); }
    void OnTaskCreated(ITavexEventTask*) override { log.push_back("task created"); }
    void SelectVideoClip(const std::shared_ptr<IProjectMovieClip>&) override {}
    void OnMarkerCreated(ITavexEventMarker*) override { log.push_back("marker created"); }
    void SelectTask(ITavexEventTask*) override {}
    void OnVideoClipCreated(const std::shared_ptr<IProjectMovieClip>&) override { log.push_back("clip created"); }
    void SelectTitleClip(const std::shared_ptr<IProjectClip>&) override {}
    void OnPlayerModeChanged() override { log.push_back("mode"); }
    void OnPlayerContentChanged() override { log.push_back("content"); }

    // Holds the events in the order they came. Position reports go to positions instead, and the
    // Select calls leave no entry.
    std::vector<std::string> log;
    std::vector<LONGLONG> positions;
    std::function<void(LONGLONG)> onPosition;
    CCameraView* camera = nullptr;
};

// The Analyze player with the stand-in previews and an engine length the
// test gives.
class TestPlayer : public CAnalyzerPlayerView
{
public:
    // The previews are members, already built when this body runs, so the base gets pointers to
    // live objects.
    TestPlayer() { SetPreviewWindows(&movie, &logoStandIn, &posterStandIn); }
    LONGLONG EngineDuration() const override { return engineDuration; }
    // Setting engineDuration to 0 makes the player report that it has no engine.
    bool HasEngine() const override { return engineDuration > 0; }
    using CPlayerViewBase::SetPreviewWindows;
    // The reader fixture lists no events: a test says the shown task is still the recording's.
    bool IsShownItemValid() override { return shownItemListed || CAnalyzerPlayerView::IsShownItemValid(); }
    bool shownItemListed = false;
    HRESULT RequestFrameGrab(bool screen, LONGLONG t) override
    {
        // Only the request is kept; no picture is produced, although the caller is told S_OK.
        grabs.push_back({screen, t});
        return S_OK;
    }
    CComPtr<ITavexSearchableStream> GetMarkerSearchStream() override { return markerStream; }
    // The loader's answer in place of the engine's layout, when set.
    int LoadSessionTimelineWorker(std::shared_ptr<QVXSorvaSession> recording, const int* usePIP) override
    {
        // A set worker replaces the base loader completely and does not receive usePIP.
        return worker ? worker(recording) : CAnalyzerPlayerView::LoadSessionTimelineWorker(recording, usePIP);
    }
    std::function<int(const std::shared_ptr<QVXSorvaSession>&)> worker;
    std::vector<std::pair<bool, LONGLONG>> grabs;
    CComPtr<ITavexSearchableStream> markerStream;

    FakePreview movie, logoStandIn, posterStandIn;
    LONGLONG engineDuration = 60 * kSecond;
};

// The player in a 640 x 480 offscreen window of its own.
class PlayerWindow
{
public:
    PlayerWindow(TestPlayer& player, LoggingHost& host) : m_player(player)
    {
        m_widget = new QWidget;
        m_widget->resize(640, 480);
        m_parent.Attach(m_widget);
        player.logoStandIn.loaded = 0;
        player.SetHost(&host);
        EXPECT_TRUE(player.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &m_parent, 59648));
        player.OnInitialUpdate();
        m_widget->show();
        player.GetWidget()->resize(640, 480);
        // Passes the size on directly, so the layout does not depend on when the widget's resize
        // event arrives.
        player.OnSize(640, 480);
    }
    ~PlayerWindow()
    {
        // The view goes while its parent still exists, and the wrapper lets go of the widget
        // before that is deleted.
        m_player.DestroyWindow();
        m_parent.Detach();
        delete m_widget;
    }
    QWidget* Widget() const { return m_widget; }

private:
    TestPlayer& m_player;
    QWidget* m_widget = nullptr;
    CWnd m_parent;
};

// The length is set before the mode switch so that the switch already sees it. The records are
// cleared afterwards, so a test starts with only its own events; plays, grabs and the movie's
// position are not reset.
inline void EnterRecordingMode(TestPlayer& player, LoggingHost& host, LONGLONG duration = 60 * kSecond)
{
    player.movie.duration = duration;
    player.SetPlayerMode(CPlayerViewBase::kRecording);
    host.log.clear();
    host.positions.clear();
    player.movie.seeks.clear();
}

inline void SaveShot(QWidget* widget, const QString& name)
{
    // TAVEX_PLAYER_SHOTS has to be a string literal from the build, since it is joined to other
    // literals here.
    QDir().mkpath(QStringLiteral(TAVEX_PLAYER_SHOTS));
    widget->grab().save(QStringLiteral(TAVEX_PLAYER_SHOTS "/") + name + QStringLiteral(".png"));
}

// The player in its window, its host logging.
class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override { window = std::make_unique<PlayerWindow>(player, host); }
    void TearDown() override { window.reset(); }
    void EnterRecordingMode(LONGLONG duration = 60 * kSecond)
    {
        player_test::EnterRecordingMode(player, host, duration);
    }
    static void Shot(QWidget* widget, const QString& name) { SaveShot(widget, name); }

    LoggingHost host;
    TestPlayer player;
    // Declared last because its destructor still uses player; members are destroyed in reverse
    // order.
    std::unique_ptr<PlayerWindow> window;
};

} // namespace player_test
