// The Analyze frame's player and camera pane, and the host side of both:
// the player's notices (its transport mirrored for the camera pane and the
// pauser), the camera pane's questions, and the project changes that keep
// the shown recording or clip current.
// Tests: tests/test_analyzer_player_column.cpp.
#pragma once

#include <player/AnalyzerPlayerView.h>
#include <player/CameraView.h>

#include <interfaces/PlayerView.h>
#include <project/ProjectListener.h>

#include <functional>

class CWnd;
class QWidget;
class ITreeDragNode;
class CSorvaneTreeView;

class CAnalyzerPlayerColumn : public IPlayerView, public ICameraView, public IPlayerFrame, public IProjectListener
{
public:
    CAnalyzerPlayerColumn();
    ~CAnalyzerPlayerColumn() override;

    // The player and the camera pane as children of their parents.
    bool Create(CWnd* playerParent, CWnd* cameraParent);
    CAnalyzerPlayerView& Player() { return m_player; }
    CCameraView& Camera() { return m_camera; }

    // The player's menu keys (Ctrl+M, Ctrl+T) wherever the focus is in scope.
    void AddPlayerKeys(QWidget* scope);
    // A player command as its menu item runs it: only while it is enabled.
    bool RunPlayerCommand(UINT id);
    // The frame is shown or hidden: the player takes up or keeps its state.
    void OnFrameShown(bool shown);
    // The tree whose nodes the player's items select.
    void SetTree(CSorvaneTreeView* tree) { m_tree = tree; }
    // The tree's selected node and the frame's way to show it.
    void SetTreeSelection(std::function<ITreeDragNode*()> selected, std::function<void()> showSelected)
    {
        m_selectedNode = std::move(selected);
        m_showSelected = std::move(showSelected);
    }

    // IPlayerView
    void OnPlayerPositionChanged(LONGLONG) override {}
    void OnPlayerPaused() override { m_playing = m_playingRanges = false; }
    void OnPlayerStarted() override { m_playing = true; }
    void OnPlayerRangeStarted() override { m_playingRanges = true; }
    CCameraView* GetCameraView() override { return m_camera.GetWidget() ? &m_camera : nullptr; }
    void* GetSelectedTreeNode() override { return m_selectedNode ? m_selectedNode() : nullptr; }
    int GetTimelineLeftInset() override { return 0; }
    int GetTimelineMaxHeight() override { return 0; }
    // The tree selects the item's node.
    void OnTimelineMarkerActivated(ITavexEventMarker* marker) override;
    void OnTaskCreated(ITavexEventTask* task) override { SelectTask(task); }
    void SelectVideoClip(const std::shared_ptr<IProjectMovieClip>& clip) override;
    void OnMarkerCreated(ITavexEventMarker* marker) override { OnTimelineMarkerActivated(marker); }
    void SelectTask(ITavexEventTask* task) override;
    void OnVideoClipCreated(const std::shared_ptr<IProjectMovieClip>& clip) override { SelectVideoClip(clip); }
    void SelectTitleClip(const std::shared_ptr<IProjectClip>& clip) override;
    void OnPlayerModeChanged() override {}
    void OnPlayerContentChanged() override {}
    void ShowSelectedNodeInPlayer() override;

    // ICameraView and IPlayerFrame
    bool IsPlayerPlaying() override { return m_playing; }
    bool IsPlayerPlayingRanges() override { return m_playingRanges; }
    void SaveCameraFrame() override { m_player.SaveCameraFrame(); }
    bool IsMediaLoaded() override;
    void PlaceCameraPane() override {}
    void FitLeftPanes() override {}
    bool IsFrameVisible() const override;
    IProjectPlayer* GetFramePlayer() override { return &m_player; }

    // IProjectListener
    BOOL OnProjectChanged(ProjectChangeInfo info) override;

private:
    CAnalyzerPlayerView m_player;
    CCameraView m_camera;
    std::function<ITreeDragNode*()> m_selectedNode;
    CSorvaneTreeView* m_tree = nullptr;
    std::function<void()> m_showSelected;
    bool m_playing = false;
    bool m_playingRanges = false;
    bool m_listening = false;
};
