/*
 * Builds and edits the study, recordings folder and recording levels of the project tree from the
 * project model. Study and folder nodes line up their children with the model's lists through
 * SyncChildren, while recording nodes keep three fixed top folders. Rename, Delete and DropNodes
 * go the other way and change the model; a dropped recording passes through MoveRecording, whose
 * change notice lets the tree catch up. Model objects are held by counted pointers, top folders by
 * plain pointers that are checked with HasChild before use. A deletion or rebuild can destroy the
 * node whose method is running, so methods copy what they still need into locals first.
 */
#include <workspace/SessionNodes.h>

#include <workspace/FolderNodes.h>
#include <workspace/NodeText_p.h>

#include <configeditor/ReconcileModel.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/SorvaneSessionFolder.h>
#include <project/TavexStudy.h>
#include <utility/Tips.h>

#include <resources/manager/configeditor_ids.h>
#include <resources/manager/lifecycle_ids.h>
#include <resources/manager/workspace_ids.h>

#include <platform/win/MessageBox.h>

#include <QApplication>

namespace tavex::workspace {

namespace {

// The static sits inside the function so that it exists at the first call. The reference lets
// SetJoinFolder swap it; while it is empty, MoveRecording calls AddSessionToFolder.
JoinFolder& Join()
{
    static JoinFolder join;
    return join;
}

// The definitions agree when markers, scores and tasks all compare equal.
constexpr UINT kConfigAgrees = 0x1E;

} // namespace

// After the swap the parameter holds the former function, which goes back to the caller so that it
// can be put in again. Setting an empty function brings back AddSessionToFolder.
JoinFolder SetJoinFolder(JoinFolder join)
{
    std::swap(Join(), join);
    return join;
}

// A null argument, a missing project or a recording without a study answers false before anything
// changes. The owning study is looked up by the recording's GUID, since source is only a list.
bool MoveRecording(const std::shared_ptr<QVXSorvaSession>& recording, CSorvaneSessionFolder* source,
                   CTavexStudy* target, CSorvaneSessionFolder* folder)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!recording || !source || !target || !folder || !project)
        return false;
    CTavexStudy* sourceStudy = project->FindStudyOfSession(recording->GetGUID());
    if (!sourceStudy)
        return false;
    // Both studies are held for the whole move, as reconciling and the change notice run code that
    // could let go of them.
    CComPtr<CTavexStudy> holdSource(sourceStudy), holdTarget(target);
    // Within one study there is nothing to reconcile. Between two, the bits 2, 4, 8 and 16 of 0x1E
    // must all be set: a result of 0x1F passes, while 0x1C lacks bit 2 and leads to reconciling.
    if (sourceStudy != target &&
        (target->CompareConfig(sourceStudy->GetStudyConfig()) & kConfigAgrees) != kConfigAgrees) {
        CReconcileResults results;
        sourceStudy->ReconcileSessionDefinitions(target, results, recording, 0, 1, true);
        // Leaves before BeginUpdate, so there is no open update to close.
        if (!results.IsComplete())
            return false;
    }
    // From here there is a single way out, so the update is closed whether the join works or not.
    project->BeginUpdate();
    const bool joined = Join() ? Join()(target, recording, folder) : target->AddSessionToFolder(recording, folder);
    if (joined) {
        // Taken from the old place by its position there: a move inside one
        // folder leaves the copy at the end.
        source->CSorvaneSessionFolder::RemoveSession(recording.get(), true);
        // Sent after both the join and the removal, so a listener that reads the lists does not
        // meet the recording in its old place as well.
        ProjectChangeInfo info;
        info.Recordings = 1;
        project->NotifyListeners(info);
    } else {
        qWarning("The recording could not join its new folder; it stays where it was.");
    }
    project->EndUpdate();
    return joined;
}

} // namespace tavex::workspace

using tavex::workspace::LoadText;

namespace {

void Message(UINT textId, UINT type)
{
    CString text;
    text.LoadString(textId);
    AfxMessageBox(text.GetString(), type);
}

// Works in two passes: nodes of class Node that match no model are deleted, then models without a
// node are handed to add. Children of other classes are left alone. With nodes A and B and models
// B and C, A goes, B stays as the same object and C is added.
template <class Node, class Model>
void SyncChildren(CSuperTreeNode* owner, const std::vector<Model*>& models, const std::function<void(Model*)>& add)
{
    // A copy of the list, because DetachChild changes the owner's children while the loop runs.
    const std::list<CSuperTreeNode*> children = owner->GetChildren();
    for (CSuperTreeNode* child : children)
        if (auto* node = dynamic_cast<Node*>(child)) {
            const bool found = std::any_of(models.begin(), models.end(), [&](Model* m) { return node->IsNodeFor(m); });
            if (!found) {
                owner->DetachChild(node);
                delete node;
            }
        }
    for (Model* model : models) {
        // Read anew for each model, so a node that add has just made counts as shown and a model
        // listed twice gets one node.
        const auto& now = owner->GetChildren();
        const bool shown = std::any_of(now.begin(), now.end(), [&](CSuperTreeNode* c) {
            auto* node = dynamic_cast<Node*>(c);
            return node && node->IsNodeFor(model);
        });
        if (!shown)
            add(model);
    }
}

// The list a recording node sits in: a recordings folder, or the study's own.
CSorvaneSessionFolder* SourceList(CSuperTreeNode* recordingNode)
{
    // Decided by the class of the parent node. Null for another kind of parent, which the drop
    // methods must check before moving.
    CSuperTreeNodeOwner* owner = recordingNode->GetParentOwner();
    if (auto* folder = dynamic_cast<CSorvaneSessionContainerNode*>(owner))
        return folder->GetFolder().get();
    if (auto* study = dynamic_cast<CSorvaneStudyNode*>(owner))
        return study->GetStudy();
    return nullptr;
}

bool ListHoldsRecordings(CTavexStudy* study)
{
    // The class is named in the call to ask for the study's own list; the subfolders are counted
    // separately below.
    if (study->CSorvaneSessionFolder::GetSessionCount() > 0)
        return true;
    for (const auto& folder : study->GetSubFolders())
        if (folder->GetSessionCount() > 0)
            return true;
    return false;
}

} // namespace

// Matching needs plain pointers, but a node shares ownership of its recording. The add step
// therefore looks the plain pointer up in the list again and passes on the shared pointer it came
// from.
void SyncSessionNodes(CSuperTreeNode* owner, const std::vector<std::shared_ptr<QVXSorvaSession>>& recordings)
{
    std::vector<QVXSorvaSession*> raw;
    for (const auto& r : recordings)
        raw.push_back(r.get());
    SyncChildren<CSorvaneSessionNode, QVXSorvaSession>(owner, raw, [&](QVXSorvaSession* r) {
        for (const auto& shared : recordings)
            if (shared.get() == r) {
                owner->AddChild(new CSorvaneSessionNode(owner->GetView(), owner->GetItem(), shared));
                owner->Expand(true);
                return;
            }
    });
}

// ---- CSorvaneStudyNode ----

CSorvaneStudyNode::CSorvaneStudyNode(CSuperTreeView* view, HTREEITEM parentItem, CTavexStudy* study)
    : CSuperTreeNode(view, parentItem, 13), m_study(study)
{
    if (const QImage* icon = TreePicture(1056))
        SetIcon(*icon);
    // Inside the constructor this call reaches this class's Refresh, which sets the label and
    // makes the first children.
    Refresh();
    Expand(true);
}

CSorvaneStudyNode::~CSorvaneStudyNode() = default;

// Recordings are synchronised first, then the further folders, then the graph folder, and the base
// Refresh runs over the finished set of children. The selection batch spans all of it, so every
// path must reach EndSelectionBatch.
void CSorvaneStudyNode::Refresh()
{
    m_view->BeginSelectionBatch();
    SetText(m_study->GetName());
    SyncSessionNodes(this, m_study->CSorvaneSessionFolder::GetSessions());
    std::vector<CSorvaneSessionFolder*> folders;
    for (const auto& f : m_study->GetSubFolders())
        folders.push_back(f.get());
    SyncChildren<CSorvaneSessionContainerNode, CSorvaneSessionFolder>(this, folders, [&](CSorvaneSessionFolder* f) {
        for (const auto& shared : m_study->GetSubFolders())
            if (shared.get() == f) {
                AddChild(new CSorvaneSessionContainerNode(m_view, m_item, shared));
                Expand(true);
                return;
            }
    });
    EnsureGraphFolder();
    CSuperTreeNode::Refresh();
    m_view->EndSelectionBatch();
}

CSorvaneFolderNode* CSorvaneStudyNode::EnsureGraphFolder()
{
    // The remembered pointer counts only while the node is still a child; otherwise a new folder
    // takes its place.
    if (!m_graphFolder || !HasChild(m_graphFolder)) {
        m_graphFolder = new CSorvaneReportClipContainerNode(m_view, m_item, m_study, GUID_NULL,
                                                            tavex::workspace::LoadText(IDS_GRAPHS_FOLDER));
        AddChild(m_graphFolder, true);
    }
    // Stale subfolders go first, then each path in the study's list is ensured, so the subtree
    // follows the list after paths were removed or added.
    m_graphFolder->RemoveStaleSubFolders();
    const CStringArray& paths = m_study->GetGraphFolders();
    for (int i = 0; i < paths.GetSize(); ++i)
        m_graphFolder->EnsureFolderPath(paths.GetAt(i));
    return m_graphFolder;
}

// Nodes of one kind are ordered by label. A node of kind 12 compares greater than other kinds:
// kinds 12 and 3 give 1, kinds 3 and 12 give -1. Other mixed pairs, such as 3 and 9, compare
// equal.
int CSorvaneStudyNode::CompareChildren(CSuperTreeNode* a, CSuperTreeNode* b)
{
    if (a->GetKind() == b->GetKind())
        return a->GetLabel().Compare(b->GetLabel());
    if (a->GetKind() == 12)
        return 1;
    if (b->GetKind() == 12)
        return -1;
    return 0;
}

// The new name is compared with the configured name of the project's studies; a match shows a
// message and answers false, leaving the model untouched. Without a project there is nothing to
// compare with and the name is set.
bool CSorvaneStudyNode::Rename(const CString& text)
{
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        for (const auto& study : project->GetStudies())
            if (study->GetStudyConfig().GetStudyName() == text) {
                Message(IDS_STUDY_NAME_TAKEN, MB_OK);
                return false;
            }
    m_study->SetName(text.GetString(), true);
    return true;
}

void CSorvaneStudyNode::Delete()
{
    // Not while any of its lists still holds a recording.
    if (ListHoldsRecordings(m_study)) {
        Message(IDS_FOLDER_HOLDS_RECORDINGS, MB_OK | MB_ICONSTOP);
        return;
    }
    // ConfirmDelete answers true when the deletion must not go on, so both conditions mean stop.
    if (m_view->IsReadOnly() || m_view->ConfirmDelete())
        return;
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project)
        return;
    // Keeps the study alive after the project has dropped it and this node, with its own pointer,
    // is gone.
    CComPtr<CTavexStudy> hold(m_study);
    project->BeginUpdate();
    project->DeleteStudy(hold);
    // No member may be used after this call, which is why the update is closed through the local
    // project pointer.
    CSuperTreeNode::Delete(); // this node is gone now
    project->EndUpdate();
}

// A recording is refused only when the study's own list already has it, so one from a subfolder of
// the same study can be dropped here to move up. A folder is refused when it already belongs to
// this study.
bool CSorvaneStudyNode::CanDropOn(CSuperTreeNode* dragged)
{
    if (auto* recording = dynamic_cast<CSorvaneSessionNode*>(dragged))
        return !m_study->CSorvaneSessionFolder::FindSession(recording->GetRecording()->GetGUID());
    if (auto* folder = dynamic_cast<CSorvaneSessionContainerNode*>(dragged))
        return !m_study->IsFolderOfStudy(folder->GetFolder().get());
    return false;
}

void CSorvaneStudyNode::DropNodes(CSuperTreeNode* dragged)
{
    auto* node = dynamic_cast<CSorvaneSessionNode*>(dragged);
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!node || !project || !CanDropOn(dragged))
        return;
    // A shared copy, since the rebuild after the move can delete the dragged node.
    const std::shared_ptr<QVXSorvaSession> recording = node->GetRecording();
    CTavexStudy* source = project->FindStudyOfSession(recording->GetGUID());
    CSorvaneSessionFolder* list = SourceList(node);
    if (!source || !list)
        return;
    // Worked out before the move, because afterwards the recording's study is the target.
    const bool otherStudy = source->GetStudyGUID() != m_study->GetStudyGUID();
    CComPtr<CTavexStudy> hold(m_study);
    // The study is passed twice, as target study and as target folder, which puts the recording
    // into the study's own list. The tip appears only when the move succeeded and crossed studies.
    if (tavex::workspace::MoveRecording(recording, list, hold, hold) && otherStudy) {
        TipRequest tip;
        tip.text.LoadString(IDS_TIP_MERGED_TEXT);
        tip.captionId = IDS_TAVEX_TIP_CAPTION;
        tip.parent = QApplication::activeWindow();
        ShowTipMessage(IDS_TIP_MERGED, tip);
    }
}

// Counts the study's own list; recordings in further folders show up in the tooltips of those
// folders.
CString CSorvaneStudyNode::GetToolTipText() const
{
    CString format;
    format.LoadString(IDS_STUDY_TOOLTIP);
    return TFormat(format.GetString(), m_study->CSorvaneSessionFolder::GetSessionCount());
}

// ---- CSorvaneSessionContainerNode ----

CSorvaneSessionContainerNode::CSorvaneSessionContainerNode(CSuperTreeView* view, HTREEITEM parentItem,
                                                           const std::shared_ptr<CSorvaneSessionFolder>& folder)
    : CSuperTreeNode(view, parentItem, 9), m_folder(folder)
{
    if (const QImage* icon = TreePicture(200))
        SetIcon(*icon);
    Refresh();
    Expand(true);
}

// The recordings are read from the folder at each call, so the children follow the model however
// it was changed.
void CSorvaneSessionContainerNode::Refresh()
{
    m_view->BeginSelectionBatch();
    SetText(m_folder->GetName());
    SyncSessionNodes(this, m_folder->GetSessions());
    CSuperTreeNode::Refresh();
    m_view->EndSelectionBatch();
}

bool CSorvaneSessionContainerNode::Rename(const CString& text)
{
    // An unchanged name counts as success without touching the folder or refreshing the tree.
    if (text == m_label)
        return true;
    m_folder->SetName(text.GetString(), true);
    SetText(text);
    m_view->Refresh();
    return true;
}

// Only an empty folder can go. The check is on the child nodes, so it relies on Refresh having
// matched them to the folder's list.
void CSorvaneSessionContainerNode::Delete()
{
    if (!m_children.empty()) {
        Message(IDS_FOLDER_HOLDS_RECORDINGS, MB_OK | MB_ICONSTOP);
        return;
    }
    CManagerProject* project = CManagerProject::GetExistingInstance();
    auto* study = dynamic_cast<CSorvaneStudyNode*>(GetParentOwner());
    if (!project || !study)
        return;
    project->BeginUpdate();
    // Keeps the folder alive while the study removes it and the node, which holds the other
    // pointer, is deleted.
    const std::shared_ptr<CSorvaneSessionFolder> folder = m_folder;
    if (study->GetStudy()->RemoveSubFolder(folder)) {
        study->GetStudy()->SetModified(true);
        ProjectChangeInfo info;
        info.Folders = 1;
        project->NotifyListeners(info);
    }
    // As with a study node, only locals may be used after this.
    CSuperTreeNode::Delete();
    project->EndUpdate();
}

// Only the recording shown last is refused, as moving it to the end would change nothing. In a
// folder listing R1, R2, R3, R3 is refused, while R1 is accepted and the list becomes R2, R3, R1.
bool CSorvaneSessionContainerNode::CanDropOn(CSuperTreeNode* dragged)
{
    auto* recording = dynamic_cast<CSorvaneSessionNode*>(dragged);
    if (!recording)
        return false;
    if (m_children.empty())
        return true;
    auto* last = dynamic_cast<CSorvaneSessionNode*>(m_children.back());
    return !(last && last->GetRecording() == recording->GetRecording());
}

void CSorvaneSessionContainerNode::DropNodes(CSuperTreeNode* dragged)
{
    auto* node = dynamic_cast<CSorvaneSessionNode*>(dragged);
    auto* study = dynamic_cast<CSorvaneStudyNode*>(GetParentOwner());
    if (!node || !study || !CanDropOn(dragged))
        return;
    CSorvaneSessionFolder* source = SourceList(node);
    // Holds the recording beyond the life of the dragged node; it is also what the new node is
    // found by after the move.
    const std::shared_ptr<QVXSorvaSession> recording = node->GetRecording();
    m_view->BeginSelectionBatch();
    m_view->LockRedraw();
    if (source && tavex::workspace::MoveRecording(recording, source, study->GetStudy(), m_folder.get())) {
        // The change notice rebuilds the tree; the recording's new node is selected.
        for (CSuperTreeNode* child : m_children)
            if (auto* moved = dynamic_cast<CSorvaneSessionNode*>(child); moved && moved->IsNodeFor(recording.get()))
                m_view->SelectItem(moved->GetItem(), true);
    }
    // Reached after a failed move too, so redraw and selection batch are released in either case.
    m_view->UnlockRedraw();
    m_view->EndSelectionBatch();
}

CString CSorvaneSessionContainerNode::GetToolTipText() const
{
    CString format;
    format.LoadString(IDS_SESSION_FOLDER_TOOLTIP);
    return TFormat(format.GetString(), m_folder->GetSessionCount());
}

// ---- CSorvaneSessionNode ----

CSorvaneSessionNode::CSorvaneSessionNode(CSuperTreeView* view, HTREEITEM parentItem,
                                         const std::shared_ptr<QVXSorvaSession>& recording)
    : CSuperTreeNode(view, parentItem, 3), m_recording(recording)
{
    SetDragMode(DragBoth);
    SetBold(true);
    if (const QImage* icon = TreePicture(IconId()))
        SetIcon(*icon);
    SetText(recording->GetName());
    Refresh();
    Expand(true);
}

// Runs at construction and at each rebuild; the three folders are made when absent and otherwise
// only brought up to date.
void CSorvaneSessionNode::Refresh()
{
    SetText(m_recording->GetName());
    EnsureTaskFolder();
    EnsureMarkerFolder();
    EnsureVideoClipFolder();
    CSuperTreeNode::Refresh();
}

// The folder pointer comes in by reference, so a newly made node is stored straight into the
// member of the caller. The kind picks both the node class and the list of paths; anything but
// tasks and markers is treated as video clips.
CSorvaneFolderNode* CSorvaneSessionNode::EnsureTopFolder(CSorvaneFolderNode*& folder, DWORD kind)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    CTavexStudy* study = project ? project->FindStudyOfSession(m_recording->GetGUID()) : nullptr;
    // Without an owning study no folder can be made, so the answer is whatever was remembered,
    // null at first. Callers must allow for null.
    if (!study)
        return folder;
    if (!folder || !HasChild(folder)) {
        const GUID identity = m_recording->GetGUID();
        if (kind == kTreeFolderTasks)
            folder = new CSorvaneTaskContainerNode(m_view, m_item, study, identity, LoadText(IDS_TASKS_WORD));
        else if (kind == kTreeFolderMarkers)
            folder = new CSorvaneBookmarkContainerNode(m_view, m_item, study, identity, LoadText(IDS_MARKERS_WORD));
        else
            folder =
                new CSorvaneMovieClipContainerNode(m_view, m_item, study, identity, LoadText(IDS_VIDEO_CLIPS_WORD));
        AddChild(folder, true);
    }
    folder->RemoveStaleSubFolders();
    // A null list means no paths of this kind, and the top folder is left without path subfolders.
    if (const CStringArray* paths = m_recording->GetTreeFolders(kind))
        for (int i = 0; i < paths->GetSize(); ++i)
            folder->EnsureFolderPath(paths->GetAt(i));
    return folder;
}

CSorvaneFolderNode* CSorvaneSessionNode::EnsureTaskFolder()
{
    return EnsureTopFolder(m_taskFolder, kTreeFolderTasks);
}

CSorvaneFolderNode* CSorvaneSessionNode::EnsureMarkerFolder()
{
    return EnsureTopFolder(m_markerFolder, kTreeFolderMarkers);
}

CSorvaneFolderNode* CSorvaneSessionNode::EnsureVideoClipFolder()
{
    return EnsureTopFolder(m_videoClipFolder, kTreeFolderVideoClips);
}

// The recording is renamed and marked modified before the notice goes out, so listeners read the
// new name. The base then deals with the node itself.
bool CSorvaneSessionNode::Rename(const CString& text)
{
    m_recording->SetName(text.GetString());
    m_recording->SetModified(true);
    if (CManagerProject* project = CManagerProject::GetExistingInstance()) {
        ProjectChangeInfo info;
        info.Recordings = 1;
        project->NotifyListeners(info);
    }
    return CSuperTreeNode::Rename(text);
}

void CSorvaneSessionNode::Delete()
{
    if (m_view->IsReadOnly())
        return;
    // The recording asks; its change notice rebuilds the tree.
    std::shared_ptr<QVXSorvaSession> hold = m_recording;
    hold->DeleteRecording(true);
}

DWORD CSorvaneSessionNode::GetCaptureOptions() const
{
    // The recording program's options; an imported video has none.
    return m_recording->GetSummary().GetRecordingApp();
}

// Zero is tested first, then bit 4: options 0 give 972, options 4 and 6 give 981, options 1 and 2
// give 194.
UINT CSorvaneSessionNode::IconId() const
{
    const DWORD options = GetCaptureOptions();
    return options == 0 ? 972 : (options & 4) ? 981 : 194;
}

// The answer stays null unless the recording fills it in, so callers must check it.
std::shared_ptr<IProjectMovieClip> CSorvaneSessionNode::CreateRecordingClip()
{
    std::shared_ptr<IProjectMovieClip> clip;
    if (m_recording)
        m_recording->CreateWholeRecordingClip(clip);
    return clip;
}

CString CSorvaneSessionNode::GetToolTipText() const
{
    const DWORD options = GetCaptureOptions();
    const CString duration = tavex::workspace::ReferenceTimeText(m_recording->GetDuration(false));
    if (options == 0)
        return TFormat(LoadText(IDS_IMPORTED_VIDEO_TIP).GetString(), duration.GetString());
    // With neither bit 2 nor bit 4 set, for example options 1, there is no tooltip.
    if (!(options & 2) && !(options & 4))
        return {};
    // Zeroed first, so a start time that is not filled in has year 0 and falls under the check
    // below.
    SYSTEMTIME start{};
    m_recording->GetSummary().GetSessionStartTime(&start);
    QDateTime time = tavex::workspace::FromSystemTime(start);
    // Years before 1900 are taken as no real start time, and the start of the Unix epoch is shown
    // instead.
    if (start.wYear < 1900)
        time = QDateTime::fromSecsSinceEpoch(0);
    // Bit 2 decides the text even when bit 4 is also set, so options 6 give the first text,
    // although IconId chooses by bit 4.
    return TFormat(LoadText((options & 2) ? IDS_TAVEX_RECORDING_TIP : IDS_REMOTE_RECORDING_TIP).GetString(),
                   duration.GetString(), tavex::workspace::CalendarText(time).GetString());
}
