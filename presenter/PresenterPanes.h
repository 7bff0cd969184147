// The Present frame's player pane: the Present player behind the face the
// frame drives.
// Tests: tests/production/test_presenter_frame.cpp.
#pragma once

#include <interfaces/PresenterPlayer.h>

#include <platform/win/MessageBox.h>

#include <QWidget>

#include <functional>
#include <memory>

class CPresenterPlayerView;
class CSuperTreeNode;
class CWnd;

// The Present player as the frame drives it, reading and writing its
// settings in the "Presenter\Player" key.
class CPresenterPlayerPane : public IPresenterPlayer
{
public:
    CPresenterPlayerPane();
    ~CPresenterPlayerPane() override;
    // The player docked at the right of a parent frame, else a child of the
    // parent; false when it cannot be made.
    bool Create(CWnd* parent);
    CPresenterPlayerView& View() { return *m_view; }

    QWidget* GetWidget() override;
    void SetHost(IPlayerView* host) override;
    int GetPlayerMode() const override;
    bool IsApplyEnabled() const override;
    int ConfirmDiscardEdit(ITreeDragNode* node) override;
    int ConfirmDiscardClipEdit(const std::shared_ptr<IProjectClip>& clip, bool load) override;
    bool CanSwitchMode() override;
    void ShowClips(const std::vector<std::shared_ptr<IProjectClip>>& clips, bool play) override;
    void ShowTreeNode(ITreeDragNode* node, bool play) override;
    void SetCurrentSession(const GUID& recording) override;
    void PreviewStoryboard(int clip, bool rangeOnly) override;
    void PlayStoryboard() override;
    void RefreshStoryboardPreview(int clip) override;
    bool IsPreviewingWholeStoryboard() const override;
    int GetCurrentStoryboardClip() const override;
    void ClearPlayer() override;
    void OnFrameShown(bool shown) override;
    void SetStoryboardSelection(StoryboardSelection selection) override;
    void SaveSettings() override;

private:
    std::unique_ptr<CPresenterPlayerView> m_view;
};

// What the Present frame makes its player pane with, as a child of the
// parent window; null from the maker fails the frame. Answers the maker it
// replaced.
using PresenterPlayerMaker = std::function<std::unique_ptr<IPresenterPlayer>(CWnd* parent)>;
PresenterPlayerMaker SetPresenterPlayerMaker(PresenterPlayerMaker maker);
// The plugged maker's player, else the Present player; null when it cannot
// be made.
std::unique_ptr<IPresenterPlayer> MakePresenterPlayer(CWnd* parent);
