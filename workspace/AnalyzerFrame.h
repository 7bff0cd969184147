// The Analyze mode's frame: the project tree with the details pane below it
// on the left, the player's column on the right with the search results
// below the player. It hosts the tree: a
// selection shows the node's recording and its details, and the frame hands
// that recording's identity on. It owns the open survey display.
// Tests: tests/test_mode_frame.cpp, tests/test_project_tree.cpp,
// tests/test_details_view.cpp.
#pragma once

#include <workspace/DetailsView.h>
#include <workspace/ModeFrame.h>
#include <workspace/SorvaneTreeView.h>
#include <workspace/SurveyView.h>

#include <search/ui/FilterSearchView.h>

#include <interfaces/HostServices.h>

#include <memory>

class CAnalyzerPlayerColumn;
class IPlayerFrame;

class CAnalyzerFrame : public CModeFrame,
                       public ISorvaneTreeViewHost,
                       public tavex::workspace::SurveyDisplayHost,
                       public IFilterSearchView,
                       public IFilterSearchGraphView
{
public:
    CAnalyzerFrame(IModeFrameHost* host, const CModeLayout& layout);
    ~CAnalyzerFrame() override;
    // The player's timeline panel height; 0 without a player.
    int GetTimelinePanelHeight() const { return 0; }
    CAnalyzerPlayerColumn& GetPlayerColumn() { return *m_playerColumn; }
    // The player as the main frame's pauser and active player find it.
    IPlayerFrame* GetPlayerFrame();
    void OnShowWindow(BOOL show, UINT status) override;
    // The columns' widths, and the search results' view mode to the host.
    void SaveLayout() override;
    IProjectTreeView* GetProjectTreeView() override { return &m_projectTree; }
    CSorvaneTreeView& GetSorvaneTree() { return m_projectTree; }
    CDetailsView& GetDetailsView() { return m_details; }

    // ISorvaneTreeViewHost
    bool CanChangeSelection(CSuperTreeNode* oldNode, CSuperTreeNode* newNode) override;
    void OnTreeSelectionChanged(CSuperTreeNode* node) override;
    void OnNodeActivated(CSuperTreeNode* node) override { ShowNodeInPlayer(node, true); }
    void OnNodeDoubleClicked(CSuperTreeNode* node) override { ShowNodeInPlayer(node, true); }
    void OnNodesRemoved(int flag) override;
    // The node's recording becomes the shown one; then a marker is sought,
    // a recording reset, a clip or graph shown, a task or clip put on the
    // strip, each played when asked.
    void ShowNodeInPlayer(CSuperTreeNode* node, bool play) override;
    void ShowNodeContextMenu(CSuperTreeNode* node, int x, int y) override;
    void PropagateSession() override;
    // The player's commands and their states first, then the tree's, then the frame's own.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // The context menu resource of a node kind; 0 for none.
    static UINT ContextMenuOfKind(int kind);

    // IDetailsView
    void* GetSelectedTreeNode() override { return m_projectTree.GetSelectedNode(); }

    // The survey display (owned); the main window's notice deletes it.
    CDisplaySurveyView* GetSurveyView() override { return m_survey.get(); }
    void SetSurveyView(std::unique_ptr<CDisplaySurveyView> view) override;
    void DeleteSurveyDisplay() override { m_survey.reset(); }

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
    CDetailsView m_details;
    std::unique_ptr<CDisplaySurveyView> m_survey;
    std::unique_ptr<CAnalyzerPlayerColumn> m_playerColumn;
    std::unique_ptr<CFilterSearchView> m_searchView;
    LONGLONG m_playerPosition = 0;
};

// The Analyze mode's maker, for SetModeFrameMaker(0, ...).
std::unique_ptr<CModeFrame> MakeAnalyzerFrame(const CModeFrameContext& context);
