// The upper levels of the project tree: a node per study, per further
// recordings folder of a study and per recording. They show names and
// tooltips, rename and delete their model objects and move recordings
// between folders and studies by drag and drop (a recording joins its new
// folder before it leaves the old one, so a failed step loses nothing).
// Tests: tests/test_project_tree.cpp.
#pragma once

#include <workspace/SuperTree.h>

#include <platform/com/ComPtr.h>

#include <functional>
#include <memory>

class CTavexStudy;
class CSorvaneSessionFolder;
class QVXSorvaSession;
class CSorvaneSessionNode;
class CSorvaneFolderNode;

namespace tavex::workspace {
// Puts the recording into the target folder of the target study; the
// program's step is CTavexStudy::AddSessionToFolder. Tests replace it.
using JoinFolder = std::function<bool(CTavexStudy* target, const std::shared_ptr<QVXSorvaSession>& recording,
                                      CSorvaneSessionFolder* folder)>;
JoinFolder SetJoinFolder(JoinFolder join);
// Moves a recording from the source list into the target list (the target
// study's own list when folder is the study): joined first, then taken from
// the source. Definitions of another study are reconciled first; false
// (nothing moved) when that is left incomplete or the join fails.
bool MoveRecording(const std::shared_ptr<QVXSorvaSession>& recording, CSorvaneSessionFolder* source,
                   CTavexStudy* target, CSorvaneSessionFolder* folder);
} // namespace tavex::workspace

class CSorvaneStudyNode : public CSuperTreeNode
{
public:
    CSorvaneStudyNode(CSuperTreeView* view, HTREEITEM parentItem, CTavexStudy* study);
    ~CSorvaneStudyNode() override;
    CTavexStudy* GetStudy() const { return m_study; }
    void Refresh() override;
    int CompareChildren(CSuperTreeNode* a, CSuperTreeNode* b) override;
    bool Rename(const CString& text) override;
    void Delete() override;
    bool CanDropOn(CSuperTreeNode* dragged) override;
    void DropNodes(CSuperTreeNode* dragged) override;
    CString GetToolTipText() const override;
    bool IsNodeFor(const CTavexStudy* study) const { return study == m_study; }
    // The study's "Graphs" top folder, made once at the head.
    CSorvaneFolderNode* EnsureGraphFolder();

private:
    CComPtr<CTavexStudy> m_study;
    CSorvaneFolderNode* m_graphFolder = nullptr;
};

class CSorvaneSessionContainerNode : public CSuperTreeNode
{
public:
    CSorvaneSessionContainerNode(CSuperTreeView* view, HTREEITEM parentItem,
                                 const std::shared_ptr<CSorvaneSessionFolder>& folder);
    const std::shared_ptr<CSorvaneSessionFolder>& GetFolder() const { return m_folder; }
    void Refresh() override;
    bool Rename(const CString& text) override;
    void Delete() override;
    bool CanDropOn(CSuperTreeNode* dragged) override;
    void DropNodes(CSuperTreeNode* dragged) override;
    CString GetToolTipText() const override;
    bool IsNodeFor(const CSorvaneSessionFolder* folder) const { return folder == m_folder.get(); }

private:
    std::shared_ptr<CSorvaneSessionFolder> m_folder;
};

class CSorvaneSessionNode : public CSuperTreeNode, public ITreeDragNode
{
public:
    CSorvaneSessionNode(CSuperTreeView* view, HTREEITEM parentItem, const std::shared_ptr<QVXSorvaSession>& recording);
    const std::shared_ptr<QVXSorvaSession>& GetRecording() const { return m_recording; }
    void Refresh() override;
    bool Rename(const CString& text) override;
    void Delete() override;
    CString GetToolTipText() const override;
    bool IsNodeFor(const QVXSorvaSession* recording) const { return recording == m_recording.get(); }
    // The recording program's capture options (0 for an imported video) and
    // the picture they choose: 972 imported, 981 remote, else 194.
    DWORD GetCaptureOptions() const;
    UINT IconId() const;
    // The "Tasks", "Markers" and "Video Clips" top folders, each made once at
    // the head, with the recording's folder paths of that kind below it.
    CSorvaneFolderNode* EnsureTaskFolder();
    CSorvaneFolderNode* EnsureMarkerFolder();
    CSorvaneFolderNode* EnsureVideoClipFolder();

    // ITreeDragNode
    int GetNodeKind() const override { return ITreeDragNode::Recording; }
    std::shared_ptr<QVXSorvaSession> GetSession() const override { return m_recording; }
    std::shared_ptr<IProjectMovieClip> CreateRecordingClip() override;

private:
    CSorvaneFolderNode* EnsureTopFolder(CSorvaneFolderNode*& folder, DWORD kind);
    std::shared_ptr<QVXSorvaSession> m_recording;
    CSorvaneFolderNode* m_taskFolder = nullptr;
    CSorvaneFolderNode* m_markerFolder = nullptr;
    CSorvaneFolderNode* m_videoClipFolder = nullptr;
};

// Brings the recording children of a study or recordings folder node in line
// with a list: unmatched recording nodes go, missing ones are added at the tail.
void SyncSessionNodes(CSuperTreeNode* owner, const std::vector<std::shared_ptr<QVXSorvaSession>>& recordings);
