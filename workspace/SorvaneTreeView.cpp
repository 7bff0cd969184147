/*
 * Keeps the project tree in step with the project and carries out the tree's commands. Change
 * notices arrive in OnProjectChanged and lead to RebuildTree, which matches the study nodes to the
 * project's studies, sorts and refreshes them and puts the selection back. Commands arrive in
 * OnCommand; the item deletions change the model and send a notice, which comes back as a rebuild.
 * Nodes can be deleted in any rebuild, so a node pointer kept across one must be checked with
 * IsLiveNode. The remaining methods find a node for a model object, or the recording or study
 * above a node.
 */
#include <workspace/SorvaneTreeView.h>

#include <workspace/FolderNodes.h>
#include <workspace/ItemNodes.h>

#include <controls/AppNotices.h>
#include <project/ManagerProject.h>
#include <project/TavexStudy.h>

#include <resources/manager/workspace_ids.h>

#include <QTreeWidget>

#include <vector>

CSorvaneTreeView::CSorvaneTreeView() : IProjectListener(FALSE) {}

// The view leaves the listener list before its nodes are deleted, so no notice can start a rebuild
// on a tree being taken down. GetExistingInstance is asked so that closing works without a
// project.
CSorvaneTreeView::~CSorvaneTreeView()
{
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        project->RemoveListener(this);
    DeleteChildren();
}

void CSorvaneTreeView::OnInitialUpdate()
{
    if (m_initialised)
        return;
    CSuperTreeView::OnInitialUpdate();
    RebuildTree(false);
    // Set last, so OnProjectChanged ignores notices that arrive during the first build. Later
    // calls return at the top.
    m_initialised = true;
}

BOOL CSorvaneTreeView::OnProjectChanged(ProjectChangeInfo info)
{
    if (!m_initialised)
        return TRUE;
    // One rebuild covers the whole notice, so the loop stops at the first flag that is set. Flags
    // not listed, such as 8 and 11, cause no rebuild.
    for (int flag : {1, 2, 3, 4, 5, 6, 7, 10, 12, 13, 14})
        if (info.Flag(flag)) {
            RebuildTree(false);
            break;
        }
    return TRUE;
}

CSorvaneStudyNode* CSorvaneTreeView::AddStudyNode(CTavexStudy* study)
{
    if (!study)
        return nullptr;
    auto* node = new CSorvaneStudyNode(this, TVI_ROOT, study);
    AddChild(node, true);
    return node;
}

// Works like the study node's comparison, with kind 11 as the one that compares greater than other
// kinds: kinds 11 and 13 give 1.
int CSorvaneTreeView::CompareChildren(CSuperTreeNode* a, CSuperTreeNode* b)
{
    if (a->GetKind() == b->GetKind())
        return a->GetLabel().Compare(b->GetLabel());
    if (a->GetKind() == 11)
        return 1;
    if (b->GetKind() == 11)
        return -1;
    return 0;
}

// Drops root nodes that stand for no current study, then adds the missing ones; surviving nodes
// stay the same objects. Kinds 11 and 12 are passed over, as they are not study nodes and would
// otherwise be deleted here.
void CSorvaneTreeView::SyncStudyNodes(const std::vector<CComPtr<CTavexStudy>>& studies)
{
    // Copied because DetachChild changes m_children during the loop.
    const std::list<CSuperTreeNode*> children = m_children;
    for (CSuperTreeNode* child : children) {
        if (child->GetKind() == 11 || child->GetKind() == 12)
            continue;
        auto* node = dynamic_cast<CSorvaneStudyNode*>(child);
        const bool kept = node && std::any_of(studies.begin(), studies.end(),
                                              [&](const CComPtr<CTavexStudy>& s) { return node->IsNodeFor(s); });
        if (!kept) {
            DetachChild(child);
            delete child;
        }
    }
    for (const auto& study : studies) {
        const bool shown = std::any_of(m_children.begin(), m_children.end(), [&](CSuperTreeNode* c) {
            auto* node = dynamic_cast<CSorvaneStudyNode*>(c);
            return node && node->IsNodeFor(study);
        });
        if (!shown)
            AddStudyNode(study);
    }
}

void CSorvaneTreeView::RebuildTree(bool dropPendingSelection)
{
    CManagerProject* project = CManagerProject::GetInstance();
    project->BeginUpdate();
    // Remembered once, so the release at the end matches the lock even if visibility changes in
    // between.
    const bool visible = IsWindowVisible() != FALSE;
    if (visible) {
        LockRedraw();
        BeginSelectionBatch();
    }
    // Taken before the nodes are synchronised; afterwards a first fill could not be told from an
    // update.
    const bool wasEmpty = m_treeCtrl.GetCount() == 0;
    CSuperTreeNode* current = m_current;
    SyncStudyNodes(project->GetStudies());
    if (project->IsOpen()) {
        EnsureTitleClipFolder();
    } else if (m_titleFolder && HasChild(m_titleFolder)) {
        DetachChild(m_titleFolder);
        delete m_titleFolder;
        // Cleared so that the pointer to the deleted node is not used in a later rebuild.
        m_titleFolder = nullptr;
    }
    // Sorting comes before the first selection, since that selection goes by the order shown.
    SortChildItems(nullptr);
    Refresh();
    // The first recording as the tree shows it, top to bottom.
    if (wasEmpty && m_treeCtrl.GetCount() > 0)
        if (CSuperTreeNode* node = FindShownNodeOfKind(3))
            SelectItem(node->GetItem(), true);
    // The node may have been deleted while synchronising, so it is looked up as live before it is
    // used. If it survived, it takes precedence over the first recording.
    if (current && IsLiveNode(current))
        SelectItem(current->GetItem(), true);
    if (visible) {
        // Has to happen before EndSelectionBatch, while the selection is still pending.
        if (dropPendingSelection)
            DropPendingSelection();
        UnlockRedraw();
        EndSelectionBatch();
    }
    if (GetWidget())
        GetWidget()->update();
    project->EndUpdate();
}

// Widens each byte of the base's states to a DWORD, the form the project tree interface uses. On
// failure the caller's vector is left as it was.
bool CSorvaneTreeView::GetItemStates(std::vector<DWORD>& states)
{
    std::vector<BYTE> bytes;
    if (!CSuperTreeView::GetItemStates(bytes))
        return false;
    states.assign(bytes.begin(), bytes.end());
    return true;
}

void CSorvaneTreeView::ApplyItemStates(const std::vector<DWORD>& states)
{
    std::vector<BYTE> bytes(states.size());
    // Only the bits 0x02 and 0x20 are passed on: a stored 0x63 becomes 0x22.
    std::transform(states.begin(), states.end(), bytes.begin(), [](DWORD s) { return static_cast<BYTE>(s & 0x22); });
    SetItemStates(bytes);
}

// Climbs from the node itself through its parents, so a recording node answers itself and a marker
// below it answers that recording. The climb ends with null at an owner that is not a node; a null
// start gives null too.
CSorvaneSessionNode* CSorvaneTreeView::GetNodeSessionNode(CSuperTreeNode* node)
{
    for (CSuperTreeNodeOwner* at = node; at;) {
        if (auto* recording = dynamic_cast<CSorvaneSessionNode*>(at))
            return recording;
        auto* n = dynamic_cast<CSuperTreeNode*>(at);
        at = n ? n->GetParentOwner() : nullptr;
    }
    return nullptr;
}

std::shared_ptr<QVXSorvaSession> CSorvaneTreeView::GetNodeSession(CSuperTreeNode* node)
{
    CSorvaneSessionNode* recording = GetNodeSessionNode(node);
    return recording ? recording->GetRecording() : nullptr;
}

// The same climb, but it passes through recordings and folders up to the study node.
CTavexStudy* CSorvaneTreeView::GetNodeStudy(CSuperTreeNode* node)
{
    for (CSuperTreeNodeOwner* at = node; at;) {
        if (auto* study = dynamic_cast<CSorvaneStudyNode*>(at))
            return study->GetStudy();
        auto* n = dynamic_cast<CSuperTreeNode*>(at);
        at = n ? n->GetParentOwner() : nullptr;
    }
    return nullptr;
}

namespace {

// The first node of the class over the whole tree that shows the item.
template <class Node, class Item> CSuperTreeNode* FindItemNode(const CSuperTreeView& tree, int kind, const Item* item)
{
    std::vector<CSuperTreeNode*> nodes;
    // A null item leaves the list empty, so the answer is null. The kind narrows the search, and
    // the cast below makes sure that IsNodeFor exists on the node.
    if (item)
        tree.CollectChildrenOfKind(nodes, kind, true);
    for (CSuperTreeNode* node : nodes)
        if (auto* shown = dynamic_cast<Node*>(node); shown && shown->IsNodeFor(item))
            return node;
    return nullptr;
}

} // namespace

// When no node shows the marker, the selection stays as it is.
void CSorvaneTreeView::SelectMarkerNode(const ITavexEventMarker* marker)
{
    if (CSuperTreeNode* node = FindItemNode<CSorvaneBookmarkNode>(*this, ITreeDragNode::Marker, marker))
        SelectItem(node->GetItem(), true);
}

void CSorvaneTreeView::SelectTaskNode(const ITavexEventTask* task)
{
    if (CSuperTreeNode* node = FindItemNode<CSorvaneTaskNode>(*this, ITreeDragNode::Task, task))
        SelectItem(node->GetItem(), true);
}

// Kind 0 selects the study itself, another kind the first direct child of that kind, such as 12
// for its graph folder. If the study or child is not found, the selection does not change.
void CSorvaneTreeView::SelectStudyNode(CTavexStudy* study, int kind)
{
    for (CSuperTreeNode* child : m_children)
        if (auto* node = dynamic_cast<CSorvaneStudyNode*>(child); node && node->IsNodeFor(study)) {
            if (kind == 0) {
                SelectItem(node->GetItem(), true);
                return;
            }
            for (CSuperTreeNode* inner : node->GetChildren())
                if (inner->GetKind() == kind) {
                    SelectItem(inner->GetItem(), true);
                    return;
                }
            return;
        }
}

void CSorvaneTreeView::ShowBalloonAtNode(CSuperTreeNode* node, UINT textId)
{
    // Counted before the widget check, so a request is recorded even when there is no widget to
    // show it on.
    ++m_balloonRequests;
    QWidget* tree = m_treeCtrl.GetWidget();
    if (!tree)
        return;
    // The centre of the tree serves when there is no node or the node has no item.
    QPoint at = tree->rect().center();
    if (node && node->GetItem()) {
        CRect row;
        m_treeCtrl.GetItemRect(node->GetItem(), &row, FALSE);
        at = row.qt().center();
    }
    ShowBalloonTipLimited(tree, POINT{at.x(), at.y()}, textId, 1, 5000, 1, 2);
}

// The base decides whether renaming begins and its answer is returned; the balloon only explains a
// read-only tree.
bool CSorvaneTreeView::BeginRename()
{
    const bool begun = CSuperTreeView::BeginRename();
    if (IsReadOnly())
        ShowBalloonAtNode(m_current, IDS_READ_ONLY_TREE);
    return begun;
}

// The flag is the number set in the change notice. Command 1009 passes 12, which OnProjectChanged
// listens for, so a successful deletion leads to a rebuild.
void CSorvaneTreeView::DeleteItemCommand(DWORD flag)
{
    if (IsReadOnly()) {
        ShowBalloonAtNode(m_current, IDS_READ_ONLY_TREE);
        return;
    }
    // True means the deletion is not to go on.
    if (ConfirmDelete())
        return;
    CManagerProject* project = CManagerProject::GetInstance();
    project->BeginUpdate();
    // The notice goes out only when a node was really deleted, while the update is closed either
    // way.
    if (DeleteCurrentNode()) {
        ProjectChangeInfo info;
        info.Flag(static_cast<int>(flag)) = 1;
        project->NotifyListeners(info);
    }
    project->EndUpdate();
}

BOOL CSorvaneTreeView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    const bool open = project && project->IsOpen();
    switch (LOWORD(wParam)) {
    case 1058: // recording, recordings folder, study
        if (IsReadOnly())
            ShowBalloonAtNode(m_current, IDS_READ_ONLY_TREE);
        else
            DeleteSelection();
        return TRUE;
    case 1009:
        DeleteItemCommand(12);
        return TRUE;
    case 33066:
        DeleteItemCommand(7);
        return TRUE;
    case 1055:
        DeleteItemCommand(1);
        return TRUE;
    case 1060:
    case 33101:
        if (CSuperTreeNode* node = GetSelectedNode(); node && node->CanRename()) {
            // BeginRename takes no node and places its balloon at m_current, so the selected node
            // is made current first.
            m_current = node;
            BeginRename();
        }
        return TRUE;
    case 32879:
    case 32880:
        // Needs a writable tree, an open project and a selected recording; otherwise the command
        // is used up without effect. Of the pair, 32880 deletes and 32879 starts editing the
        // label.
        if (!IsReadOnly() && open && GetSelectedNodeKind() == 3)
            if (CSorvaneSessionNode* node = GetNodeSessionNode(GetSelectedNode())) {
                if (LOWORD(wParam) == 32880)
                    node->Delete();
                else
                    m_treeCtrl.EditLabel(node->GetItem());
            }
        return TRUE;
    default:
        // RunCommand is tried first, and only what it declines goes to the base view.
        if (RunCommand(LOWORD(wParam)))
            return TRUE;
        return CSuperTreeView::OnCommand(wParam, lParam);
    }
}
