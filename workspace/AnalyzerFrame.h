// The Analyze mode's frame: the project tree on the left, the player's
// column on the right. It hosts the tree: a selection shows the node's
// recording, and the frame hands that recording's identity on.
// Tests: tests/test_mode_frame.cpp, tests/test_project_tree.cpp.
#pragma once

#include <workspace/AnalyzerPlayerColumn.h>
#include <workspace/ModeFrame.h>
#include <workspace/SorvaneTreeView.h>

class CAnalyzerFrame : public CModeFrame, public ISorvaneTreeViewHost
{
public:
    CAnalyzerFrame(IModeFrameHost* host, const CModeLayout& layout);
    ~CAnalyzerFrame() override;
    // The player's timeline panel height; 0 without a player.
    int GetTimelinePanelHeight() const { return 0; }
    CAnalyzerPlayerColumn& GetPlayerColumn() { return m_playerColumn; }
    void OnShowWindow(BOOL show, UINT status) override;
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

protected:
    bool CreatePanes() override;

private:
    CSorvaneTreeView m_projectTree;
    CAnalyzerPlayerColumn m_playerColumn;
};

// The Analyze mode's maker, for SetModeFrameMaker(0, ...).
std::unique_ptr<CModeFrame> MakeAnalyzerFrame(const CModeFrameContext& context);
