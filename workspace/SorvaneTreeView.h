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

#include <platform/win/ui/CmdTarget.h>

#include <functional>
#include <memory>

class CStudyConfig;

class CTavexStudy;
class CSorvaneFolderNode;
class CDisplaySurveyView;
struct ITavexEventMarker;
struct ITavexEventTask;

namespace tavex::workspace {
// The study details sheet over the study's definition, on a page (0 study
// properties, 1 task definitions, 2 marker definitions), with the names of
// all studies; true for OK. The program's sheet is the default; tests
// replace it.
using StudySheet = std::function<bool(CStudyConfig& config, const CStringArray& names, int page)>;
StudySheet SetStudySheet(StudySheet sheet);
// Where the open survey display lives (the Analyze frame); null: none.
struct SurveyDisplayHost {
    virtual ~SurveyDisplayHost() = default;
    virtual CDisplaySurveyView* GetSurveyView() = 0;
    virtual void SetSurveyView(std::unique_ptr<CDisplaySurveyView> view) = 0;
};
void SetSurveyDisplayHost(SurveyDisplayHost* host);
SurveyDisplayHost* GetSurveyDisplayHost();
} // namespace tavex::workspace

class CSorvaneTreeView : public CSuperTreeView, public IProjectListener, public IProjectTreeView
{
public:
    CSorvaneTreeView();
    ~CSorvaneTreeView() override;

    void OnInitialUpdate() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The enable rule, check and text of a tree command; false for a
    // command the tree does not handle.
    bool UpdateCommand(CCmdUI& ui);
    // Runs a tree command of the context menus; false when not the tree's.
    bool RunCommand(UINT id);
    void EditStudyProperties(CTavexStudy* study, int page);
    // The project's title clip folder at the root (null: title clips hidden).
    CSorvaneFolderNode* EnsureTitleClipFolder();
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
    void SelectTitleClipNode(IProjectClip* clip) override;
    void SelectReportClipNode(const std::shared_ptr<IProjectClip>& graph) override;
    void SelectItemNode(const IProjectClip* clip) override { SelectClipNodeOfKind(KindOfClip(clip), clip); }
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
    // Selects the first node that shows the clip (nothing when none does).
    void SelectMovieClipNode(const std::shared_ptr<IProjectMovieClip>& clip);
    // The same for a marker's and a task's node.
    void SelectMarkerNode(const ITavexEventMarker* marker);
    void SelectTaskNode(const ITavexEventTask* task);
    // Quietly selects the clip's node and answers whether it is selected
    // now; any other clip clears the selection and tells the host.
    bool SelectClipNode(const std::shared_ptr<IProjectClip>& clip);
    // The selected node is a clip node of the clip's kind showing that clip.
    bool IsSelectedNodeFor(const IProjectClip* clip) const;
    // Title clips of the open project: in the current node's folder, else a
    // new one on its own.
    void CreateTitleClip();
    // The tree of the shown mode (not a storyboard) has the commands.
    bool IsTreeActive() const;
    // Balloon text id at the node's row (at most twice per message).
    void ShowBalloonAtNode(CSuperTreeNode* node, UINT textId);
    // How often each balloon was asked for (tests read the limit's effect).
    int GetBalloonRequests() const { return m_balloonRequests; }

private:
    // Folder commands of the five folder kinds (by folder kind).
    void AddFolder(DWORD folderKind);
    void AddRecordingsFolder();
    void DeleteFolder(DWORD folderKind);
    void MoveMarker();
    void UpdateMoveMarker(CCmdUI& ui);
    void ViewSurvey();
    // Clip and Graph frame commands (ClipCommands.cpp).
    bool UpdateClipCommand(CCmdUI& ui);
    bool RunClipCommand(UINT id);
    void CreateVideoClipForRecording();
    void CreateVideoClipInFolder(CSorvaneFolderNode* folder);
    void CreateTitleClipInFolder(CSorvaneFolderNode* folder);
    void AdjustDurationToSelection();
    bool SelectClipNodeOfKind(int kind, const IProjectClip* clip);
    static int KindOfClip(const IProjectClip* clip);
    // The study of the selected node in the shown mode's tree.
    CTavexStudy* GetActiveTreeStudy() const;
    void EditSurveyAnswers();
    CSorvaneFolderNode* m_titleFolder = nullptr;
    CComPtr<CTavexStudy> m_projectFolders;
    void SyncStudyNodes(const std::vector<CComPtr<CTavexStudy>>& studies);
    // Delete of markers, tasks and clips: the question, then the node.
    void DeleteItemCommand(DWORD flag);
    bool m_initialised = false;
    bool m_showTitleClips = true;
    int m_balloonRequests = 0;
};
