// The Present mode's frame: the clip bin and the storyboard container as its
// panes, the host of both, the storyboard's clip end times that the
// player's position follows, the tree's context menus by node kind, and the
// production commands (Produce Highlight Video, Produce Clip(s), Voru zid
// Izid). Tests: tests/production/test_presenter_frame.cpp.
#pragma once

#include <presenter/PresenterHosts.h>

#include <workspace/ModeFrame.h>

#include <functional>
#include <memory>
#include <vector>

class CClipBinView;
class CManagerSettings;
class CProductionRun;
class CStoryboardContainerView;
class CStoryboardView;
class IStoryboardTimelineSource;
class QSplitter;

// The Edit commands' view of the storyboard and the clip bin.
struct CStoryboardFace {
    bool storyboardFocused = false;
    bool storyboardHasSelection = false;
    bool clipBinFocused = false;
    bool clipBinHasSelection = false;
    std::vector<UINT> commands; // the storyboard's and clip bin's commands asked for
};

class CPresenterFrame : public CModeFrame, public IClipBinViewHost, public IStoryboardViewHost
{
public:
    CPresenterFrame(IModeFrameHost* host, const CModeLayout& layout, CManagerSettings* settings = nullptr);
    ~CPresenterFrame() override;

    CStoryboardFace& GetStoryboardFace() { return m_face; }
    const CStoryboardFace& GetStoryboardFace() const { return m_face; }
    CClipBinView* GetClipBinView() const { return m_clipBin; }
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

    // The current storyboard's clip end times (100 ns), fade-in and
    // transitions counted, the fade-out not.
    void ComputeClipEndTimes();
    const std::vector<LONGLONG>& GetClipEndTimes() const { return m_clipEndTimes; }
    // The player's position: the storyboard selects the clip it lies in.
    void OnPlayerPositionChanged(LONGLONG time);
    // Whether the player previews the whole storyboard (the player's state).
    void SetPreviewingWholeStoryboard(bool whole) { m_bPreviewingWhole = whole; }

    // The tree's context menu of a node kind (0 no node); 383 for kinds
    // without one.
    void ShowNodeContextMenu(int kind, int x, int y);
    static UINT ContextMenuOfNodeKind(int kind);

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
    bool IsPlayerShowingClip(const IProjectClip*) override { return false; }

    // IStoryboardViewHost
    void SetClickedClip(int clip) override { m_nClickedClip = clip; }
    void OnStoryboardSelectionChanged(int clip) override;
    void PreviewStoryboardRange(int, BOOL) override;
    void PlayWholeStoryboard() override;
    void OnStoryboardClipChanged(const std::shared_ptr<IProjectClip>&) override { ComputeClipEndTimes(); }
    void OnStoryboardActivated(int, int) override;
    void OnStoryboardFocused(int) override;
    void GetPreviewClipIndex(int& clip) override { clip = -1; }
    int GetStoryboardViewIndex(const CStoryboardView* view) override;

    BOOL OnProjectChanged(ProjectChangeInfo info) override;
    // The production commands and their states; the rest to the base.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

protected:
    bool CreatePanes() override;

private:
    void SetNavigationActive(bool navigation);
    CProductionRun MakeRun(IStoryboardTimelineSource& source);

    CManagerSettings* m_settings;
    CStoryboardFace m_face;
    CClipBinView* m_clipBin = nullptr;
    CStoryboardContainerView* m_container = nullptr;
    QSplitter* m_rightColumn = nullptr;
    bool m_bSelectionGuard = false;
    bool m_bNavigationActive = true;
    bool m_bPreviewingWhole = false;
    int m_nClickedClip = -1;
    std::vector<LONGLONG> m_clipEndTimes;
};

// The Present mode's maker, for SetModeFrameMaker(2, ...); the settings are
// the application's.
std::function<std::unique_ptr<CModeFrame>(const CModeFrameContext&)> PresenterFrameMaker(CManagerSettings* settings);
