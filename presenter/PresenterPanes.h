// The Present frame's details pane and the player pane it shows until the
// player's library plugs in the Present player: the details pane names the
// selected clip or tree node with its type, length and note; the stand-in
// player shows nothing and never holds an edit.
// Tests: tests/production/test_presenter_frame.cpp.
#pragma once

#include <interfaces/PresenterPlayer.h>

#include <platform/win/MessageBox.h>

#include <QLabel>

#include <functional>
#include <memory>

class CSuperTreeNode;

class CPresenterDetailsPane : public QLabel
{
public:
    explicit CPresenterDetailsPane(QWidget* parent = nullptr);
    // Nothing for an empty pointer.
    void ShowClip(const std::shared_ptr<IProjectClip>& clip);
    // A tree node; null clears the pane.
    void ShowNode(CSuperTreeNode* node);
    void ShowNothing();
};

class CPresenterPlayerStandIn : public QLabel, public IPresenterPlayer
{
public:
    explicit CPresenterPlayerStandIn(QWidget* parent = nullptr);
    QWidget* GetWidget() override { return this; }
    void SetHost(IPlayerView* host) override { m_host = host; }
    int GetPlayerMode() const override { return m_mode; }
    bool IsApplyEnabled() const override { return false; }
    int ConfirmDiscardEdit() override { return IDNO; }
    int ConfirmDiscardClipEdit(const std::shared_ptr<IProjectClip>&, bool) override { return IDNO; }
    bool CanSwitchMode() override { return true; }
    void ShowClips(const std::vector<std::shared_ptr<IProjectClip>>& clips, bool play) override;
    void PreviewStoryboard(int clip, bool rangeOnly) override;
    void PlayStoryboard() override;
    void RefreshStoryboardPreview(int) override {}
    bool IsPreviewingWholeStoryboard() const override { return m_whole; }
    int GetCurrentStoryboardClip() const override { return m_clip; }
    void ClearPlayer() override;

private:
    IPlayerView* m_host = nullptr;
    int m_mode = NothingShown;
    int m_clip = -1;
    bool m_whole = false;
};

// What the Present frame makes its player pane with; null gives the
// stand-in. Answers the maker it replaced.
using PresenterPlayerMaker = std::function<IPresenterPlayer*(QWidget* parent)>;
PresenterPlayerMaker SetPresenterPlayerMaker(PresenterPlayerMaker maker);
IPresenterPlayer* MakePresenterPlayer(QWidget* parent);
