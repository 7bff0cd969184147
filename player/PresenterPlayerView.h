// The Present mode's player: recordings with the camera placed over the
// screen video, and the current storyboard previewed either as a still of
// one clip (mode 4) or assembled on the engine with its fades and
// transitions (mode 2). It takes storyboard items, clip bin clips and tree
// nodes dropped on it, and builds the storyboard timeline a production
// copies. The Present frame hosts it through IPlayerView and calls the
// storyboard operations as the storyboard or its selection changes.
// Tests: tests/test_presenter_player.cpp.
#pragma once

#include <player/PlayerViewBase.h>

#include <functional>
#include <memory>
#include <vector>

class CPresenterPlayerView : public CPlayerViewBase
{
public:
    CPresenterPlayerView();
    ~CPresenterPlayerView() override;

    int PlayClip(const std::vector<std::shared_ptr<CClipBase>>& clips, bool play) override;
    int LoadRecording(const std::shared_ptr<QVXSorvaSession>& recording) override;
    // index -1: the stored storyboard index.
    void ShowHighlightPreview(int storyboardIndex, bool play) override;
    bool CanPlay() override;

    // ---- drops: storyboard items, clip bin clips, then tree nodes ----
    bool CanAcceptDrop(COleDataObject* data) override;
    void OnDataDrop(COleDataObject* data) override;
    bool CanAcceptStoryboardDrop(COleDataObject* data);
    void OnStoryboardDrop(COleDataObject* data);
    bool CanAcceptClipDrop(COleDataObject* data);
    void OnClipDrop(COleDataObject* data);

    // ---- the storyboard ----
    // The Present frame's play command: the whole storyboard from 0.
    void PlayStoryboardFromStart();
    // The preview timeline built without playing; null when nothing builds.
    CDShowControl* GetStoryboardTimeline();
    // In modes 2 and 4 the poster of the clip (index -1: the stored one).
    void RefreshStoryboardPreview(int index);
    // Where clip index starts and ends on the preview timeline (fade-in and
    // transitions counted); false past the last clip.
    bool GetStoryboardClipRange(int index, LONGLONG& start, LONGLONG& end);
    LONGLONG GetStoryboardPreviewLength();
    // The largest video clip frame; 800 x 600 for clips without one, 0 x 0
    // for an empty storyboard.
    void GetStoryboardFrameSize(int& width, int& height);
    void ShowStoryboardPoster(int index);
    bool PrepareHighlightPreview(int index, bool setMode);
    bool EnsurePreviewBuilt();
    enum BuildAnswer { Built = 0, NothingToBuild = 1, Cancelled = 2, AlreadyBuilt = 3 };
    int BuildHighlightTimeline(bool setMode);

    // Set while the player shows the storyboard's preview timeline.
    bool IsPreviewingStoryboard() const { return m_storyboardPreview != 0; }
    int GetStoryboardIndex() const { return m_storyboardIndex; }

    // The selected item indexes of a storyboard view by its number; false
    // without such a view. The Present frame plugs in its storyboards.
    using StoryboardSelection = std::function<bool(int view, std::vector<int>& selected)>;
    void SetStoryboardSelection(StoryboardSelection selection) { m_storyboardSelection = std::move(selection); }
    // Whether the production setting "Disable transitions to decrease file
    // size" is on; off without one.
    void SetTransitionsDisabled(std::function<bool()> disabled) { m_transitionsDisabled = std::move(disabled); }

protected:
    // The current storyboard's clips of the model's kinds.
    std::vector<std::shared_ptr<CClipBase>> StoryboardClips() const;

    int m_storyboardPreview = 0;
    StoryboardSelection m_storyboardSelection;
    std::function<bool()> m_transitionsDisabled;
};
