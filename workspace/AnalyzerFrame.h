// The Analyze mode's frame: the project tree on the left, the player's
// column on the right with the search results below the player. It hosts
// the tree: a selection shows the node's recording, and the frame hands that
// recording's identity on; it is the search's face of the player.
// Tests: tests/test_mode_frame.cpp, tests/test_project_tree.cpp.
#pragma once

#include <workspace/ModeFrame.h>
#include <workspace/SorvaneTreeView.h>

#include <search/ui/FilterSearchView.h>

#include <interfaces/HostServices.h>

#include <memory>

class QSplitter;

class CAnalyzerFrame : public CModeFrame,
                       public ISorvaneTreeViewHost,
                       public IFilterSearchView,
                       public IFilterSearchGraphView
{
public:
    CAnalyzerFrame(IModeFrameHost* host, const CModeLayout& layout);
    ~CAnalyzerFrame() override;
    // The player's timeline panel height; 0 without a player.
    int GetTimelinePanelHeight() const { return 0; }
    IProjectTreeView* GetProjectTreeView() override { return &m_projectTree; }
    CSorvaneTreeView& GetSorvaneTree() { return m_projectTree; }

    // ISorvaneTreeViewHost
    bool CanChangeSelection(CSuperTreeNode* oldNode, CSuperTreeNode* newNode) override;
    void OnTreeSelectionChanged(CSuperTreeNode* node) override { ShowNodeInPlayer(node, false); }
    void OnNodeActivated(CSuperTreeNode* node) override { ShowNodeInPlayer(node, true); }
    void OnNodeDoubleClicked(CSuperTreeNode* node) override { ShowNodeInPlayer(node, true); }
    void OnNodesRemoved(int) override { ShowNodeInPlayer(nullptr, false); }
    void ShowNodeInPlayer(CSuperTreeNode* node, bool activate) override;
    void PropagateSession() override;

    // The search results below the player; null before the panes exist.
    CFilterSearchView* GetSearchView() { return m_searchView.get(); }

    // IFilterSearchView and IFilterSearchGraphView: the player is not in
    // this frame yet, so hits are remembered but shown nowhere.
    void GetPlayerSelection(LONGLONG* start, LONGLONG* end) override;
    void ShowHitInPlayer(const LONGLONG* time, const RECT* rect, int flag, bool play) override;
    int FindColumnIdByName(const CString& name) override;
    LONGLONG GetPlayerPosition() override { return m_playerPosition; }
    void Play() override {}

protected:
    bool CreatePanes() override;

private:
    CSorvaneTreeView m_projectTree;
    std::unique_ptr<CFilterSearchView> m_searchView;
    LONGLONG m_playerPosition = 0;
};

// The Analyze mode's maker, for SetModeFrameMaker(0, ...).
std::unique_ptr<CModeFrame> MakeAnalyzerFrame(const CModeFrameContext& context);
