// The player view's host: what the player tells the mode frame around it
// (IPlayerView), the camera pane's questions to that frame (ICameraView),
// and a mode frame's player as the playback pauser finds it (IPlayerFrame).
// The Analyze and Present frames implement them; the player calls them.
#pragma once

#include <interfaces/HostServices.h>
#include <interfaces/ProjectClip.h>

#include <platform/win/WinTypes.h>

#include <memory>

struct ITavexEventMarker;
struct ITavexEventTask;
class CCameraView;

// The calls the player makes on its host, in slot order. Times are 100-ns
// units from the start of the shown item.
class IPlayerView
{
public:
    virtual ~IPlayerView() = default;
    virtual void OnPlayerPositionChanged(LONGLONG t) = 0;
    virtual void OnPlayerPaused() = 0;
    virtual void OnPlayerStarted() = 0;
    virtual void OnPlayerRangeStarted() = 0;
    // The camera pane the player drives; null without one.
    virtual CCameraView* GetCameraView() = 0;
    // The project tree's selected node (the tree's own node type); null for none.
    virtual void* GetSelectedTreeNode() = 0;
    // The timeline strip's left inset and the height it may take, in pixels.
    virtual int GetTimelineLeftInset() = 0;
    virtual int GetTimelineMaxHeight() = 0;
    virtual void OnTimelineMarkerActivated(ITavexEventMarker* marker) = 0;
    virtual void OnTaskCreated(ITavexEventTask* task) = 0;
    virtual void SelectVideoClip(const std::shared_ptr<IProjectMovieClip>& clip) = 0;
    virtual void OnMarkerCreated(ITavexEventMarker* marker) = 0;
    virtual void SelectTask(ITavexEventTask* task) = 0;
    virtual void OnVideoClipCreated(const std::shared_ptr<IProjectMovieClip>& clip) = 0;
    virtual void SelectTitleClip(const std::shared_ptr<IProjectClip>& clip) = 0;
    virtual void OnPlayerModeChanged() = 0;
    virtual void OnPlayerContentChanged() = 0;
    // A player shown for the first time asks its frame to show the tree's
    // selected node (the tree host's ShowNodeInPlayer (node, false)).
    virtual void ShowSelectedNodeInPlayer() {}
};

// The camera pane's host (the Analyze frame), in slot order.
class ICameraView
{
public:
    virtual ~ICameraView() = default;
    // The frame's mirrors of the player's transport (kept from the notices
    // OnPlayerPaused, OnPlayerStarted and OnPlayerRangeStarted).
    virtual bool IsPlayerPlaying() = 0;
    virtual bool IsPlayerPlayingRanges() = 0;
    virtual void SaveCameraFrame() = 0;
    // The player's current preview has media.
    virtual bool IsMediaLoaded() = 0;
    virtual void PlaceCameraPane() = 0;
    virtual void FitLeftPanes() = 0;
};

// A mode frame that hosts a player, as the playback pauser sees it: whether
// its window is visible, its mirrored transport flags and its player.
class IPlayerFrame
{
public:
    virtual ~IPlayerFrame() = default;
    virtual bool IsFrameVisible() const = 0;
    virtual bool IsPlayerPlaying() = 0;
    virtual bool IsPlayerPlayingRanges() = 0;
    // Pause, replay of the ranges (ResumePlayback Range) and Play; null without a player.
    virtual IProjectPlayer* GetFramePlayer() = 0;
};

// The main window's mode frames that host players: the Analyze frame first,
// the Present frame second. Plugged in by the main frame; null without one.
class IPlayerFrames
{
public:
    virtual ~IPlayerFrames() = default;
    virtual IPlayerFrame* GetAnalyzePlayerFrame() = 0;
    virtual IPlayerFrame* GetPresentPlayerFrame() = 0;
};

// The main window's frames in use (UI thread only); none before the main
// window has them.
inline IPlayerFrames*& GetPlayerFrames()
{
    static IPlayerFrames* frames = nullptr;
    return frames;
}
