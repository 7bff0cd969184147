// The five folder kinds: where each reads its items, files an item under a
// path and how it counts itself in its tooltip.
#include <workspace/FolderNodes.h>

#include <workspace/NodeText_p.h>
#include <workspace/SorvaneTreeView.h>

#include <interfaces/TavexAnnotationEvents.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

using namespace tavex::workspace;

namespace {

// Start or end time for all three clip folder kinds. Video clips answer for themselves through
// IProjectMovieClip; the rest are told apart by kind, and a missing clip gives 0.
LONGLONG ClipTime(CSuperTreeNode* node, bool end)
{
    // The node must be a clip node, since the static_cast does not check it.
    auto* clip = static_cast<CSorvaneClipNode*>(node)->GetClipPtr().get();
    if (auto* movie = dynamic_cast<IProjectMovieClip*>(clip))
        return end ? movie->GetEndTime() : movie->GetStartTime();
    // Title clips start and end at 0; graphs start at 0 and end at their duration.
    return end && clip && clip->GetClipKind() == IProjectClip::GraphClip ? ClipDuration(clip) : 0;
}

} // namespace

// ---- markers ----

CSorvaneBookmarkContainerNode::CSorvaneBookmarkContainerNode(CSuperTreeView* view, HTREEITEM parentItem,
                                                             CTavexStudy* owner, const GUID& identity,
                                                             const CString& label)
    : CSorvaneFolderNode(view, parentItem, owner, identity, label, 0x4)
{
    // Without a picture under this number the node keeps the icon it already has.
    if (const QImage* icon = TreePicture(197))
        SetIcon(*icon);
    // Fills the folder from the recording as soon as it exists. The call belongs in this
    // constructor: during the base class's constructor a virtual call would not reach this class's
    // Refresh yet.
    Refresh();
}

// The sub folder hangs below this item and takes over view, owner and identity, so it reads from
// the same recording and differs just in its path.
CSorvaneFolderNode* CSorvaneBookmarkContainerNode::MakeSubFolder(const CString& label)
{
    return new CSorvaneBookmarkContainerNode(m_view, m_item, m_owner, m_identity, label);
}

bool CSorvaneBookmarkContainerNode::IsItemNode(const CSuperTreeNode* node) const
{
    // Items and sub folders are both children of this node, and the class tells them apart. A null
    // node gives false.
    return dynamic_cast<const CSorvaneBookmarkNode*>(node) != nullptr;
}

// Makes a second node for the same marker below this folder; the marker itself is not duplicated
// here. The given node must be one that IsItemNode accepts, because the cast is unchecked.
CSuperTreeNode* CSorvaneBookmarkContainerNode::MakeItemNode(CSuperTreeNode* like)
{
    return new CSorvaneBookmarkNode(m_view, m_item, static_cast<CSorvaneBookmarkNode*>(like)->GetMarker());
}

LONGLONG CSorvaneBookmarkContainerNode::ItemTime(CSuperTreeNode* node, bool end) const
{
    auto* marker = static_cast<CSorvaneBookmarkNode*>(node);
    return end ? marker->GetEnd() : marker->GetStart();
}

// Stores the folder path with the marker in the recording. It changes the model and leaves the
// tree nodes alone.
void CSorvaneBookmarkContainerNode::FileItem(CSuperTreeNode* item, const CString& path)
{
    ITavexEventMarker* marker = static_cast<CSorvaneBookmarkNode*>(item)->GetMarker();
    // Both tests come before AddRef, so no reference is taken that nobody would release.
    if (const std::shared_ptr<QVXSorvaSession> recording = GetSession(); recording && marker) {
        marker->AddRef(); // the recording takes this reference
        recording->SetEventFolder(marker, path.GetString());
    }
}

// Brings the item nodes in line with the markers the recording lists under this folder's path.
void CSorvaneBookmarkContainerNode::Refresh()
{
    std::vector<CComPtr<ITavexEventMarker>> markers;
    // Without a recording the list stays empty, and the sync below runs with no markers.
    if (const std::shared_ptr<QVXSorvaSession> recording = GetSession())
        recording->GetMarkers(markers, GetFolderPath().GetString());
    // The lambda makes the node for a marker, with this folder as its parent. The CComPtr list
    // holds a reference to each marker until the method returns.
    SyncItemNodes<CSorvaneBookmarkNode>(
        markers, [this](ITavexEventMarker* marker) { return new CSorvaneBookmarkNode(m_view, m_item, marker); });
    // The qualified name calls the base version directly; a plain Refresh() would enter this
    // method again. It runs last, once the item nodes are up to date.
    CSuperTreeNode::Refresh();
}

CString CSorvaneBookmarkContainerNode::GetToolTipText() const
{
    // Counted anew on each call, so no stored number can go stale. Three markers and one folder
    // read "Contains 3 Marker(s) and 1 Marker folder(s)".
    return TFormat(u"Contains %d Marker(s) and %d Marker folder(s)", CountItems(true), CountSubFolders(true));
}

// ---- tasks ----

CSorvaneTaskContainerNode::CSorvaneTaskContainerNode(CSuperTreeView* view, HTREEITEM parentItem, CTavexStudy* owner,
                                                     const GUID& identity, const CString& label)
    : CSorvaneFolderNode(view, parentItem, owner, identity, label, 0x100000)
{
    // The set-up follows the marker folder: picture first if there is one, then the first fill
    // from this class's own Refresh.
    if (const QImage* icon = TreePicture(1012))
        SetIcon(*icon);
    Refresh();
}

CSorvaneFolderNode* CSorvaneTaskContainerNode::MakeSubFolder(const CString& label)
{
    return new CSorvaneTaskContainerNode(m_view, m_item, m_owner, m_identity, label);
}

bool CSorvaneTaskContainerNode::IsItemNode(const CSuperTreeNode* node) const
{
    return dynamic_cast<const CSorvaneTaskNode*>(node) != nullptr;
}

CSuperTreeNode* CSorvaneTaskContainerNode::MakeItemNode(CSuperTreeNode* like)
{
    // The new node refers to the same task as the given one, which must be a task node.
    return new CSorvaneTaskNode(m_view, m_item, static_cast<CSorvaneTaskNode*>(like)->GetTask());
}

LONGLONG CSorvaneTaskContainerNode::ItemTime(CSuperTreeNode* node, bool end) const
{
    auto* task = static_cast<CSorvaneTaskNode*>(node);
    return end ? task->GetEnd() : task->GetStart();
}

// Tasks are filed through their general event interface, so they share SetEventFolder with the
// markers and follow the same rule: take the reference only after recording and event are known to
// exist.
void CSorvaneTaskContainerNode::FileItem(CSuperTreeNode* item, const CString& path)
{
    ITavexEvent* event = static_cast<CSorvaneTaskNode*>(item)->GetEvent();
    if (const std::shared_ptr<QVXSorvaSession> recording = GetSession(); recording && event) {
        event->AddRef(); // the recording takes this reference
        recording->SetEventFolder(event, path.GetString());
    }
}

// Reads the tasks under this folder's path and syncs the nodes with them. With no recording the
// list is empty.
void CSorvaneTaskContainerNode::Refresh()
{
    std::vector<CComPtr<ITavexEventTask>> tasks;
    if (const std::shared_ptr<QVXSorvaSession> recording = GetSession())
        recording->GetTasks(tasks, GetFolderPath().GetString());
    SyncItemNodes<CSorvaneTaskNode>(
        tasks, [this](ITavexEventTask* task) { return new CSorvaneTaskNode(m_view, m_item, task); });
    CSuperTreeNode::Refresh();
}

CString CSorvaneTaskContainerNode::GetToolTipText() const
{
    return TFormat(u"Contains %d Task(s) and %d Task folder(s)", CountItems(true), CountSubFolders(true));
}

// ---- video clips ----

CSorvaneMovieClipContainerNode::CSorvaneMovieClipContainerNode(CSuperTreeView* view, HTREEITEM parentItem,
                                                               CTavexStudy* owner, const GUID& identity,
                                                               const CString& label)
    : CSorvaneFolderNode(view, parentItem, owner, identity, label, 0x800)
{
    if (const QImage* icon = TreePicture(982))
        SetIcon(*icon);
    Refresh();
}

// Sub folders keep the identity, which FileItem and Refresh use to address the clips in the study.
CSorvaneFolderNode* CSorvaneMovieClipContainerNode::MakeSubFolder(const CString& label)
{
    return new CSorvaneMovieClipContainerNode(m_view, m_item, m_owner, m_identity, label);
}

bool CSorvaneMovieClipContainerNode::IsItemNode(const CSuperTreeNode* node) const
{
    return dynamic_cast<const CSorvaneMovieClipNode*>(node) != nullptr;
}

CSuperTreeNode* CSorvaneMovieClipContainerNode::MakeItemNode(CSuperTreeNode* like)
{
    // The old and the new node share ownership of one clip. The cast goes to the common clip node
    // class, as that is where GetClipPtr is reached.
    return new CSorvaneMovieClipNode(m_view, m_item, static_cast<CSorvaneClipNode*>(like)->GetClipPtr());
}

LONGLONG CSorvaneMovieClipContainerNode::ItemTime(CSuperTreeNode* node, bool end) const
{
    return ClipTime(node, end);
}

// The study stores the path, with m_identity naming the session it applies to. Without a study
// nothing is filed.
void CSorvaneMovieClipContainerNode::FileItem(CSuperTreeNode* item, const CString& path)
{
    if (m_owner)
        m_owner->SetSessionItemFolder(m_identity, static_cast<CSorvaneClipNode*>(item)->GetClipPtr().get(),
                                      path.GetString());
}

void CSorvaneMovieClipContainerNode::Refresh()
{
    std::vector<std::shared_ptr<IProjectClip>> clips;
    // Asks the study for the clips of this identity and path together; a folder without an owner
    // gets an empty list.
    if (m_owner)
        m_owner->GetVideoClipsInFolder(m_identity, clips, GetFolderPath().GetString());
    SyncItemNodes<CSorvaneMovieClipNode>(clips, [this](const std::shared_ptr<IProjectClip>& clip) {
        return new CSorvaneMovieClipNode(m_view, m_item, clip);
    });
    CSuperTreeNode::Refresh();
}

CString CSorvaneMovieClipContainerNode::GetToolTipText() const
{
    return TFormat(u"Contains %d Video clip(s) and %d Video clip folder(s)", CountItems(true), CountSubFolders(true));
}

// ---- title clips (the project's, through the holder of project folders) ----

CSorvaneTitleClipContainerNode::CSorvaneTitleClipContainerNode(CSuperTreeView* view, HTREEITEM parentItem,
                                                               CTavexStudy* owner, const GUID& identity,
                                                               const CString& label)
    : CSorvaneFolderNode(view, parentItem, owner, identity, label, 0x200)
{
    if (const QImage* icon = TreePicture(987))
        SetIcon(*icon);
    // Set before Refresh, so the first fill already runs with name order chosen. Title clips all
    // start at 0, so their start times could not put them in order.
    m_sortMode = ByName;
    Refresh();
}

CSorvaneFolderNode* CSorvaneTitleClipContainerNode::MakeSubFolder(const CString& label)
{
    return new CSorvaneTitleClipContainerNode(m_view, m_item, m_owner, m_identity, label);
}

bool CSorvaneTitleClipContainerNode::IsItemNode(const CSuperTreeNode* node) const
{
    return dynamic_cast<const CSorvaneTitleClipNode*>(node) != nullptr;
}

CSuperTreeNode* CSorvaneTitleClipContainerNode::MakeItemNode(CSuperTreeNode* like)
{
    // Shares the clip with the given node, which has to be a clip node.
    return new CSorvaneTitleClipNode(m_view, m_item, static_cast<CSorvaneClipNode*>(like)->GetClipPtr());
}

LONGLONG CSorvaneTitleClipContainerNode::ItemTime(CSuperTreeNode* node, bool end) const
{
    return ClipTime(node, end);
}

// Read from the clip on each call, so a renamed clip is reported under its new name. The node must
// hold a clip, as the pointer is used unchecked.
CString CSorvaneTitleClipContainerNode::ItemName(CSuperTreeNode* node) const
{
    return static_cast<CSorvaneClipNode*>(node)->GetClipPtr()->GetName();
}

// Unlike the video clip folder, no identity is passed: the path is filed for the project as a
// whole and not for one session.
void CSorvaneTitleClipContainerNode::FileItem(CSuperTreeNode* item, const CString& path)
{
    if (m_owner)
        m_owner->SetProjectItemFolder(static_cast<CSorvaneClipNode*>(item)->GetClipPtr().get(), path.GetString());
}

// Title clip folders are renamed in the project manager and not through m_owner. The folder kind
// goes along with the two paths, and without a manager the call does nothing.
void CSorvaneTitleClipContainerNode::RenameModelPath(const CString& oldPath, const CString& newPath)
{
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        project->RenameTitleClipFolder(oldPath.GetString(), newPath.GetString(), m_folderKind);
}

void CSorvaneTitleClipContainerNode::Refresh()
{
    std::vector<std::shared_ptr<IProjectClip>> clips;
    // The query takes a path and no identity, matching the way FileItem stores these clips.
    if (m_owner)
        m_owner->GetTitleClipsInFolder(clips, GetFolderPath().GetString());
    SyncItemNodes<CSorvaneTitleClipNode>(clips, [this](const std::shared_ptr<IProjectClip>& clip) {
        return new CSorvaneTitleClipNode(m_view, m_item, clip);
    });
    CSuperTreeNode::Refresh();
}

CString CSorvaneTitleClipContainerNode::GetToolTipText() const
{
    return TFormat(u"Contains %d Title clip(s) and %d Title clip folder(s)", CountItems(false), CountSubFolders(false));
}

// ---- graphs (the study's) ----

CSorvaneReportClipContainerNode::CSorvaneReportClipContainerNode(CSuperTreeView* view, HTREEITEM parentItem,
                                                                 CTavexStudy* owner, const GUID& identity,
                                                                 const CString& label)
    : CSorvaneFolderNode(view, parentItem, owner, identity, label, 0x80000)
{
    if (const QImage* icon = TreePicture(1055))
        SetIcon(*icon);
    // As with title clips, the order by name is chosen before the first fill; graphs all start at
    // 0 too.
    m_sortMode = ByName;
    Refresh();
}

CSorvaneFolderNode* CSorvaneReportClipContainerNode::MakeSubFolder(const CString& label)
{
    return new CSorvaneReportClipContainerNode(m_view, m_item, m_owner, m_identity, label);
}

bool CSorvaneReportClipContainerNode::IsItemNode(const CSuperTreeNode* node) const
{
    return dynamic_cast<const CSorvaneReportClipNode*>(node) != nullptr;
}

// The clip stays shared between both nodes, so moving a node between folders does not copy the
// graph.
CSuperTreeNode* CSorvaneReportClipContainerNode::MakeItemNode(CSuperTreeNode* like)
{
    return new CSorvaneReportClipNode(m_view, m_item, static_cast<CSorvaneClipNode*>(like)->GetClipPtr());
}

LONGLONG CSorvaneReportClipContainerNode::ItemTime(CSuperTreeNode* node, bool end) const
{
    return ClipTime(node, end);
}

CString CSorvaneReportClipContainerNode::ItemName(CSuperTreeNode* node) const
{
    return static_cast<CSorvaneClipNode*>(node)->GetClipPtr()->GetName();
}

// Hands over the shared pointer itself, where the other clip folders pass a raw one.
void CSorvaneReportClipContainerNode::FileItem(CSuperTreeNode* item, const CString& path)
{
    if (m_owner)
        m_owner->SetItemFolderShared(static_cast<CSorvaneClipNode*>(item)->GetClipPtr(), path.GetString());
}

// Accepts graphs and graph folders of the same study and refuses all else. Studies are compared by
// GUID, so two objects that stand for the same study still match.
bool CSorvaneReportClipContainerNode::CanDropOn(CSuperTreeNode* dragged)
{
    // The null test must come first, as the later ones use the pointer. Refused are the folder
    // itself, something already directly in it, and a folder that this one lies inside, which
    // would close a loop. With A holding B and B holding C, A cannot go onto C, C cannot go onto B
    // again, but C may move up to A.
    if (!dragged || dragged == this || dragged->GetParentOwner() == this || IsDescendantOf(dragged, INT_MAX) ||
        !m_owner)
        return false;
    if (dragged->GetKind() == 6) {
        CTavexStudy* study = CSorvaneTreeView::GetNodeStudy(dragged);
        return study && study->GetStudyGUID() == m_owner->GetStudyGUID();
    }
    // A dragged folder must be of this class and have an owner before the studies can be compared.
    if (dragged->GetKind() == 12) {
        auto* folder = dynamic_cast<CSorvaneReportClipContainerNode*>(dragged);
        return folder && folder->GetOwner() && folder->GetOwner()->GetStudyGUID() == m_owner->GetStudyGUID();
    }
    return false;
}

void CSorvaneReportClipContainerNode::Refresh()
{
    std::vector<std::shared_ptr<IProjectClip>> graphs;
    if (m_owner)
        m_owner->GetGraphsInFolder(graphs, GetFolderPath().GetString());
    SyncItemNodes<CSorvaneReportClipNode>(graphs, [this](const std::shared_ptr<IProjectClip>& graph) {
        // Runs when a node is made for a graph, so the folder opens to show a new one, while a
        // refresh that makes none does not force it open.
        Expand(true);
        return new CSorvaneReportClipNode(m_view, m_item, graph);
    });
    CSuperTreeNode::Refresh();
}

CString CSorvaneReportClipContainerNode::GetToolTipText() const
{
    // Built from the present counts at each call, like the other folders' tooltips.
    return TFormat(u"Contains %d Graph(s) and %d Graph folder(s)", CountItems(false), CountSubFolders(false));
}
