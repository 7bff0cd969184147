// The two columns of the Present frame, each a frame of its own with docked
// panes: on the left the project tree over the details pane (docked at the
// bottom), on the right the clip bin beside the player (docked at the
// right, floating in the player's small frame). Each keeps its panes within
// its size: the details pane leaves the tree its height, the player leaves
// the bin its 150 pixels.
// Tests: tests/test_presenter_frame_panes.cpp.
#pragma once

#include <workspace/ViewFrame.h>

#include <controls/DockablePane.h>

#include <interfaces/PresenterPlayer.h>

#include <platform/win/ui/View.h>

#include <climits>
#include <memory>

class CClipBinView;
class CDetailsView;
class CPresenterPlayerView;
class CSorvaneTreeView;

class CPresenterLeftPaneFrame : public CViewFrame
{
public:
    // The panes are the Present frame's; this frame makes their windows.
    CPresenterLeftPaneFrame(CSorvaneTreeView* tree, CDetailsView* details);
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    CSorvaneTreeView* GetTreeView() const { return m_tree; }
    CDetailsView* GetDetailsPane() const { return m_details; }
    // The details pane's top edge stops this far below the frame's top.
    void UpdateDetailsPaneLimit();
    // The least height the tree keeps above the details pane.
    static constexpr int kTreeMinHeight = 80;

private:
    CSorvaneTreeView* m_tree;
    CDetailsView* m_details;
    int m_cx = -1, m_cy = -1;
};

class CPresenterRightPaneFrame : public CViewFrame
{
public:
    // The bin is the Present frame's; the player is made here, docked.
    explicit CPresenterRightPaneFrame(CClipBinView* bin);
    ~CPresenterRightPaneFrame() override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void RecalcLayout(BOOL notify = TRUE) override;
    CClipBinView* GetClipBinView() const { return m_bin; }
    IPresenterPlayer* GetPlayer() const { return m_player.get(); }
    // The Present player behind the pane; null for another player.
    CPresenterPlayerView* GetPlayerView() const;
    // The docked view that holds the player, and its pane.
    CDockableFormView* GetPlayerDock() const { return m_playerDock; }
    CDockablePane* GetPlayerPane() const { return m_playerDock ? m_playerDock->GetPane() : nullptr; }
    // The player as wide as asked where it leaves the bin its width.
    void SetPlayerWidth(int width);
    static constexpr int kBinMinWidth = 150;

private:
    CClipBinView* m_bin;
    CView m_binHolder;
    // A player that did not dock itself sits in this one.
    CDockableFormView m_playerHolder;
    CDockableFormView* m_playerDock = nullptr;
    // Last: the player goes before the pane that may hold it.
    std::unique_ptr<IPresenterPlayer> m_player;
    int m_cx = -1, m_cy = -1;
};
