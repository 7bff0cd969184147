// The project tree of a work mode: the generic tree filled with a node per
// study (its recordings folders and recordings below it), rebuilt from the
// project after every change that concerns the tree, with the handlers of
// the tree's own commands. The Present mode's tree is read-only.
// Tests: tests/test_project_tree.cpp.
#pragma once

#include <workspace/SessionNodes.h>
#include <workspace/SuperTree.h>

#include <interfaces/ProjectTrees.h>
#include <project/ProjectListener.h>

class CTavexStudy;

class CSorvaneTreeView : public CSuperTreeView, public IProjectListener, public IProjectTreeView
{
public:
    CSorvaneTreeView();
    ~CSorvaneTreeView() override;

    void OnInitialUpdate() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool BeginRename() override;
    int CompareChildren(CSuperTreeNode* a, CSuperTreeNode* b) override;
    CSorvaneStudyNode* AddStudyNode(CTavexStudy* study);
    void RebuildTree(bool dropPendingSelection);
    bool IsInitialised() const { return m_initialised; }
    void HideTitleClipFolder() { m_showTitleClips = false; }

    // IProjectListener
    BOOL OnProjectChanged(ProjectChangeInfo info) override;

    // IProjectTreeView
    int GetItemCount() const override { return static_cast<int>(m_treeCtrl.GetCount()); }
    bool GetItemStates(std::vector<DWORD>& states) override;
    void ApplyItemStates(const std::vector<DWORD>& states) override;
    void SelectTitleClipNode(IProjectClip*) override {}
    void SelectReportClipNode(const std::shared_ptr<IProjectClip>&) override {}
    bool IsTreeVisible() const override { return IsWindowVisible() != FALSE; }
    void RebuildTree() override { RebuildTree(true); }
    void LockRedraw() override { CSuperTreeView::LockRedraw(); }
    void UnlockRedraw() override { CSuperTreeView::UnlockRedraw(); }
    void HoldSelectionChanges() override { BeginSelectionBatch(); }
    void ReleaseSelectionChanges() override { EndSelectionBatch(); }

    // The nearest recording node among the node and its parent owners.
    static CSorvaneSessionNode* GetNodeSessionNode(CSuperTreeNode* node);
    static std::shared_ptr<QVXSorvaSession> GetNodeSession(CSuperTreeNode* node);
    static CTavexStudy* GetNodeStudy(CSuperTreeNode* node);
    CTavexStudy* GetSelectedStudy() const { return GetNodeStudy(GetSelectedNode()); }
    void SelectStudyNode(CTavexStudy* study, int kind);
    // Balloon text id at the node's row (at most twice per message).
    void ShowBalloonAtNode(CSuperTreeNode* node, UINT textId);
    // How often each balloon was asked for (tests read the limit's effect).
    int GetBalloonRequests() const { return m_balloonRequests; }

private:
    void SyncStudyNodes(const std::vector<CComPtr<CTavexStudy>>& studies);
    // Delete of markers, tasks and clips: the question, then the node.
    void DeleteItemCommand(DWORD flag);
    bool m_initialised = false;
    bool m_showTitleClips = true;
    int m_balloonRequests = 0;
};
