// The Present mode's frame: two columns, the project tree over the docked
// details pane on the left, the clip bin beside the docked player on the
// right, and the storyboard container docked along the bottom; the host of
// all of them, offering every command to the panes before itself, passing each pane's events to the others,
// the storyboard's clip end times that the player's position follows, the
// tree's context menus by node kind, and the production commands (Produce
// Highlight Video, Produce Clip(s), Voru zid Izid).
// Tests: tests/production/test_presenter_frame.cpp.
#pragma once

#include <presenter/PresenterHosts.h>
#include <presenter/PresenterPaneFrames.h>

#include <shell/settings/WndPosConfig.h>

#include <workspace/ModeFrame.h>
#include <workspace/DetailsView.h>
#include <workspace/SorvaneTreeView.h>

#include <interfaces/PlayerView.h>
#include <interfaces/PresenterPlayer.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CClipBinView;
class CManagerSettings;
class CPresenterPlayerView;
class CProductionRun;
class CStoryboardContainerView;
class CStoryboardView;
class IStoryboardTimelineSource;

// The Edit commands' view of the storyboard and the clip bin.
struct CStoryboardFace {
    bool storyboardFocused = false;
    bool storyboardHasSelection = false;
    bool clipBinFocused = false;
    bool clipBinHasSelection = false;
    std::vector<UINT> commands; // the storyboard's and clip bin's commands asked for
};

class CPresenterFrame : public CModeFrame,
                        public IPlayerView,
                        public IClipBinViewHost,
                        public IStoryboardViewHost,
                        public ISorvaneTreeViewHost
{
public:
    CPresenterFrame(IModeFrameHost* host, const CModeLayout& layout, CManagerSettings* settings = nullptr);
    ~CPresenterFrame() override;

    CStoryboardFace& GetStoryboardFace() { return m_face; }
    const CStoryboardFace& GetStoryboardFace() const { return m_face; }
    CClipBinView* GetClipBinView() const { return m_clipBin; }
    CSorvaneTreeView& GetSorvaneTree() { return m_projectTree; }
    IProjectTreeView* GetProjectTreeView() override { return &m_projectTree; }
    CDetailsView* GetDetailsPane() { return &m_details; }
    IPresenterPlayer* GetPlayer() const { return m_rightFrame ? m_rightFrame->GetPlayer() : nullptr; }
    CPresenterLeftPaneFrame* GetLeftPaneFrame() const { return m_leftFrame.get(); }
    CPresenterRightPaneFrame* GetRightPaneFrame() const { return m_rightFrame.get(); }
    // The docked panes: details, player and storyboard container.
    CDockablePane* GetDetailsBar() { return m_details.GetPane(); }
    CDockablePane* GetPlayerBar() const { return m_rightFrame ? m_rightFrame->GetPlayerPane() : nullptr; }
    CDockablePane* GetStoryboardBar() { return m_storyboardPane.GetPane(); }
    bool IsPlayerPlaying() const { return m_bPlayerPlaying; }
    bool IsPlayerPlayingRange() const { return m_bPlayerPlayingRange; }
    // Which side holds the selection: the tree and the clip bin (true) or
    // the storyboard.
    bool IsNavigationActive() const { return m_bNavigationActive; }
    CStoryboardContainerView* GetStoryboardContainer() const { return m_container; }
    // The container's view at the index; null out of range or without one.
    CStoryboardView* GetStoryboardView(int index) const;

    // 32785 while some storyboard holds a clip, 32961 with a clip bin
    // selection, 32786 always.
    bool IsCommandEnabled(UINT id) const;
    // TRUE when the frame handled the command.
    BOOL OnCommand(UINT id);
    void OnProduceHighlightVideo();
    void OnProduceClips();
    void OnVoruZidIzid();
    // Ctrl+Alt+S: the player's shrink-to-fit turned over.
    void OnToggleShrinkToFit();

    // The current storyboard's clip end times (100 ns), fade-in and
    // transitions counted, the fade-out not.
    void ComputeClipEndTimes();
    const std::vector<LONGLONG>& GetClipEndTimes() const { return m_clipEndTimes; }

    // The tree's context menu of a node kind (0 no node); 383 for kinds
    // without one.
    void ShowNodeContextMenu(int kind, int x, int y);
    static UINT ContextMenuOfNodeKind(int kind);

    // IPlayerView: the player's notices. Its position makes the storyboard
    // select the clip it lies in.
    void OnPlayerPositionChanged(LONGLONG time) override;
    void OnPlayerPaused() override;
    void OnPlayerStarted() override { m_bPlayerPlaying = true; }
    void OnPlayerRangeStarted() override;
    CCameraView* GetCameraView() override { return nullptr; }
    void* GetSelectedTreeNode() override { return m_projectTree.GetSelectedNode(); }
    // The details pane's questions the player answers.
    LONGLONG TimeToFrameNumber(LONGLONG time) override;
    LONGLONG GetMediaLength() override;
    int GetTimelineLeftInset() override;
    int GetTimelineMaxHeight() override { return 0x7FFFFFFF; }
    void OnTimelineMarkerActivated(ITavexEventMarker*) override {}
    void OnTaskCreated(ITavexEventTask*) override {}
    void SelectVideoClip(const std::shared_ptr<IProjectMovieClip>& clip) override;
    void OnMarkerCreated(ITavexEventMarker*) override {}
    void SelectTask(ITavexEventTask*) override {}
    void OnVideoClipCreated(const std::shared_ptr<IProjectMovieClip>& clip) override;
    void SelectTitleClip(const std::shared_ptr<IProjectClip>& clip) override;
    void OnPlayerModeChanged() override;
    void OnPlayerContentChanged() override {}

    // ISorvaneTreeViewHost
    void OnTreeFocused(CSuperTreeNode*) override { SetNavigationActive(true); }
    void OnNodesRemoved(int flag) override;
    void ShowNodeContextMenu(CSuperTreeNode* node, int x, int y) override;
    void OnTreeSelectionChanged(CSuperTreeNode* node) override;
    bool CanChangeSelection(CSuperTreeNode* oldNode, CSuperTreeNode* newNode) override;
    void ShowNodeInPlayer(CSuperTreeNode* node, bool activate) override;
    // The clip a tree node stands for; empty for other nodes.
    static std::shared_ptr<IProjectClip> ClipOfNode(CSuperTreeNode* node);
    // The tree's node of a clip; null when it shows none.
    CSuperTreeNode* FindClipNode(const IProjectClip* clip) const;

    // Seams: the timeline source of productions (the Present player's part),
    // each run before it starts, and the Voru zid Izid wizard.
    std::function<IStoryboardTimelineSource*()> m_timelineSource;
    std::function<void(CProductionRun&)> m_prepareRun;
    std::function<void()> m_runVoruZidIzid;

    // IClipBinViewHost
    void OnClipBinSelectionChanged(const ClipArray& clips) override;
    void OnClipBinClipsActivated(const ClipArray&) override {}
    void OnClipBinClipsDoubleClicked(const ClipArray&) override {}
    void OnThumbListFocused() override;
    bool IsClipBinActivePane() override { return m_face.clipBinFocused; }
    bool IsPlayerShowingClip(const IProjectClip*) override;

    // IStoryboardViewHost
    void SetClickedClip(int clip) override { m_nClickedClip = clip; }
    void OnStoryboardSelectionChanged(int clip) override;
    void PreviewStoryboardRange(int, BOOL) override;
    void PlayWholeStoryboard() override;
    void OnStoryboardClipChanged(const std::shared_ptr<IProjectClip>&) override { ComputeClipEndTimes(); }
    void OnStoryboardActivated(int, int) override;
    void OnStoryboardFocused(int) override;
    void GetPreviewClipIndex(int& clip) override { clip = GetPlayer() ? GetPlayer()->GetCurrentStoryboardClip() : -1; }
    int GetStoryboardViewIndex(const CStoryboardView* view) override;

    BOOL OnProjectChanged(ProjectChangeInfo info) override;
    void OnShowWindow(BOOL show, UINT status) override;
    // The columns, and the dock states of the player, details and storyboard
    // panes in the window layout settings; a stored size of 0 keeps the
    // pane's current one, and the player leaves the bin its 150 pixels.
    // The program applies the layout while the frame is still hidden and its
    // columns have no width yet: the states then wait for the first show.
    void SaveLayout() override;
    void ApplySavedLayout() override;
    void OnSize(UINT type, int cx, int cy) override;
    // Not smaller than the columns' least size and the frame's border; a
    // frame shrunk from its left or top edge keeps its right or bottom one.
    void OnWindowPosChanging(WINDOWPOS* pos);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The player's limits, and the storyboard pane's top kept 200 pixels
    // below the frame's top.
    void UpdatePaneLimits();
    // Before the project closes: the player lets go of its files, its
    // preview window, its worker and its timeline.
    void OnAppClosing() override;
    bool CanLeaveTab() override { return !GetPlayer() || GetPlayer()->CanSwitchMode(); }
    void PropagateSession() override;
    // The production commands and their states; the rest to the base.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

protected:
    bool CreatePanes() override;
    // At least the scroll bar's width and 60 pixels.
    int LeftWidth(int stored, int clientWidth) const override;

private:
    void SetNavigationActive(bool navigation);
    CProductionRun MakeRun(IStoryboardTimelineSource& source);
    // The Present player behind the pane; null for another player.
    CPresenterPlayerView* PlayerView() const;
    // The recording of a clip or a node becomes the shown one.
    void ShowRecording(const GUID& recording);
    void ShowClipRecording(const IProjectClip* clip);
    // The clip bin selects the clip of the tree's current node, if any.
    void SelectClipOfTreeNode();
    void ApplyPaneStates();

    CManagerSettings* m_settings;
    CStoryboardFace m_face;
    CClipBinView* m_clipBin = nullptr;
    CStoryboardContainerView* m_container = nullptr;
    // The columns go after the panes docked in them.
    std::unique_ptr<CPresenterLeftPaneFrame> m_leftFrame;
    std::unique_ptr<CPresenterRightPaneFrame> m_rightFrame;
    CSorvaneTreeView m_projectTree;
    CDetailsView m_details;
    CDockableFormView m_storyboardPane;
    // Details, player and storyboard states not yet applied.
    std::optional<std::array<CWndPosConfig_Pane, 3>> m_pendingPaneStates;
    bool m_bPlayerPlaying = false;
    bool m_bPlayerPlayingRange = false;
    bool m_bSelectionGuard = false;
    bool m_bNavigationActive = true;
    int m_nClickedClip = -1;
    std::vector<LONGLONG> m_clipEndTimes;
};

// The Present mode's maker, for SetModeFrameMaker(2, ...); the settings are
// the application's, asked for when the frame is made (the program makes
// them after plugging the makers in).
std::function<std::unique_ptr<CModeFrame>(const CModeFrameContext&)> PresenterFrameMaker(CManagerSettings* settings);
std::function<std::unique_ptr<CModeFrame>(const CModeFrameContext&)>
PresenterFrameMaker(std::function<CManagerSettings*()> settings);
