// The Present mode's player as the Present frame drives it: showing clips and
// storyboard previews, and asking before a pending edit is dropped. The
// player's library implements it; the frame calls it.
#pragma once

#include <interfaces/ProjectClip.h>

#include <platform/win/WinTypes.h>

#include <functional>
#include <memory>
#include <vector>

class IPlayerView;
class ITreeDragNode;
class QWidget;

class IPresenterPlayer
{
public:
    // What the player shows (GetPlayerMode).
    enum Mode {
        NothingShown = 0,
        RecordingShown = 1,
        TaskShown = 2,
        VideoClipShown = 3,
        StoryboardShown = 4,
        TitleClipShown = 5,
        GraphShown = 6
    };

    virtual ~IPresenterPlayer() = default;
    // The pane's window; the frame places it.
    virtual QWidget* GetWidget() = 0;
    virtual void SetHost(IPlayerView* host) = 0;
    virtual int GetPlayerMode() const = 0;
    // True while the Apply button of a pending task or clip edit is on.
    virtual bool IsApplyEnabled() const = 0;
    // Before a tree node (null: none) replaces the shown task or clip:
    // IDCANCEL when the user keeps the edit.
    virtual int ConfirmDiscardEdit(ITreeDragNode* node) = 0;
    // The same for a clip from the clip bin; with load set the clip is then
    // loaded for editing.
    virtual int ConfirmDiscardClipEdit(const std::shared_ptr<IProjectClip>& clip, bool load) = 0;
    virtual bool CanSwitchMode() = 0;
    virtual void ShowClips(const std::vector<std::shared_ptr<IProjectClip>>& clips, bool play) = 0;
    // A marker, task or recording of the tree: the marker sought, the task
    // put on the strip (played with play set), the recording from its start.
    virtual void ShowTreeNode(ITreeDragNode*, bool /*play*/) {}
    // The frame's shown recording (the null GUID for none): loaded.
    virtual void SetCurrentSession(const GUID&) {}
    virtual void PreviewStoryboard(int clip, bool rangeOnly) = 0;
    virtual void PlayStoryboard() = 0;
    virtual void RefreshStoryboardPreview(int clip) = 0;
    // Whether the whole current storyboard is being previewed.
    virtual bool IsPreviewingWholeStoryboard() const = 0;
    // The storyboard clip the player stands in; -1 for none.
    virtual int GetCurrentStoryboardClip() const = 0;
    // Empties the player (the welcome picture).
    virtual void ClearPlayer() = 0;
    // The frame was shown (the player takes up its state) or hidden (it
    // keeps it and lets its engine go).
    virtual void OnFrameShown(bool) {}
    // The selected items of a storyboard view by its number; false without
    // such a view.
    using StoryboardSelection = std::function<bool(int view, std::vector<int>& selected)>;
    virtual void SetStoryboardSelection(StoryboardSelection) {}
    // Writes the player's settings where it read them.
    virtual void SaveSettings() {}
};
