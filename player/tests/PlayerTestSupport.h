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

#include <string>
#include <vector>

namespace player_test {

constexpr LONGLONG kSecond = 10000000;

// A preview window without a graph: Play and Pause set its state, seeks set
// its position, the test moves it as playback would.
class FakePreview : public CMoviePreviewWnd
{
public:
    LONGLONG GetDuration() override { return duration; }
    int Play() override
    {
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
    HRESULT Seek(LONGLONG start, LONGLONG stop, bool now) override
    {
        if (start >= 0)
            position = start;
        seeks.push_back({start, stop, now});
        return S_OK;
    }
    int StepForward() override
    {
        position += 400000;
        return 1;
    }
    int StepBackward() override
    {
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
    TestPlayer() { SetPreviewWindows(&movie, &logoStandIn, &posterStandIn); }
    LONGLONG EngineDuration() const override { return engineDuration; }
    bool HasEngine() const override { return engineDuration > 0; }
    using CPlayerViewBase::SetPreviewWindows;

    FakePreview movie, logoStandIn, posterStandIn;
    LONGLONG engineDuration = 60 * kSecond;
};

// The player in a 640 x 480 offscreen window, its host logging, mode 1.
class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parentWidget = new QWidget;
        parentWidget->resize(640, 480);
        parent.Attach(parentWidget);
        player.logoStandIn.loaded = 0;
        player.SetHost(&host);
        ASSERT_TRUE(player.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &parent, 59648));
        player.OnInitialUpdate();
        parentWidget->show();
        player.GetWidget()->resize(640, 480);
        player.GetStrip()->GetWidget()->resize(600, 60);
        player.OnSize(640, 480);
    }
    void TearDown() override
    {
        player.DestroyWindow();
        parent.Detach();
        delete parentWidget;
    }
    void EnterRecordingMode(LONGLONG duration = 60 * kSecond)
    {
        player.movie.duration = duration;
        player.SetPlayerMode(CPlayerViewBase::kRecording);
        host.log.clear();
        host.positions.clear();
        player.movie.seeks.clear();
    }
    static void Shot(QWidget* widget, const QString& name)
    {
        QDir().mkpath(QStringLiteral(TAVEX_PLAYER_SHOTS));
        widget->grab().save(QStringLiteral(TAVEX_PLAYER_SHOTS "/") + name + QStringLiteral(".png"));
    }

    QWidget* parentWidget = nullptr;
    CWnd parent;
    LoggingHost host;
    TestPlayer player;
};

} // namespace player_test
