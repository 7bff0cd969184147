/*
 * Keeps the folder nodes of the tree and the folder paths held by the study in step. A node's path
 * is built from the labels above it and kept in m_path, so code that changes a label or a parent
 * must take the old path first and call UpdateFolderPath afterwards. Rename, Delete and DropNodes
 * pass the user's change on to the study, while EnsureFolderPath and RemoveStaleSubFolders work on
 * nodes and make no such call themselves. Subclasses supply the nodes and file the items through
 * MakeSubFolder, MakeItemNode and FileItem.
 */
#include <workspace/FolderNodes.h>

#include <workspace/SorvaneTreeView.h>

#include <interfaces/TavexAnnotationEvents.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <resources/manager/workspace_ids.h>

#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>
#include <platform/win/MessageBox.h>

namespace {

void RefusedName()
{
    CString text;
    text.LoadString(IDS_BAD_FOLDER_NAME);
    AfxMessageBox(text.GetString());
}

} // namespace

// ---- CSorvaneFolderNode ----

CSorvaneFolderNode::CSorvaneFolderNode(CSuperTreeView* view, HTREEITEM parentItem, CTavexStudy* owner,
                                       const GUID& identity, const CString& label, DWORD folderKind)
    : CSuperTreeNode(view, parentItem, KindOfFolder(folderKind)), m_folderKind(folderKind), m_owner(owner),
      m_identity(identity)
{
    CSuperTreeNode::SetText(label);
    SetDragMode(DragInside);
}

CSorvaneFolderNode::~CSorvaneFolderNode() = default;

int CSorvaneFolderNode::KindOfFolder(DWORD folderKind)
{
    switch (folderKind) {
    case 0x4:
        return 8;
    case 0x200:
        return 11;
    case 0x800:
        return 10;
    case 0x20000:
        return 9;
    case 0x100000:
        return 7;
    case 0x80000:
        return 12;
    default:
        return 0;
    }
}

bool CSorvaneFolderNode::IsValidFolderName(const CString& name)
{
    // A backslash separates the levels of a path, so a folder named "A\B" would read back as
    // folder B inside A.
    if (name.IsEmpty() || name.Find(u'\\') >= 0)
        return false;
    // A name of blanks alone fails here too: it trims to an empty string, which differs from the
    // name.
    CString trimmed = name;
    trimmed.Trim();
    return trimmed == name;
}

// True for a folder of the same kind and the same concrete class; false for null. The static_casts
// to CSorvaneFolderNode in the child loops rely on this test.
bool CSorvaneFolderNode::IsSameInstance(const CSuperTreeNode* node) const
{
    auto* folder = dynamic_cast<const CSorvaneFolderNode*>(node);
    return folder && folder->m_folderKind == m_folderKind && typeid(*folder) == typeid(*this);
}

// A top folder has a parent of another type or kind, or none at all, so the test fails there and
// ends the walk in BuildPath.
bool CSorvaneFolderNode::IsSubFolder() const
{
    return IsSameInstance(dynamic_cast<const CSuperTreeNode*>(GetParentOwner()));
}

// Walks upward and puts each label in front. For B inside A inside the top folder the path grows
// from "B" to "A\B"; the top folder adds nothing, so its own path is empty.
CString CSorvaneFolderNode::BuildPath() const
{
    CString path;
    for (const CSorvaneFolderNode* at = this; at && at->IsSubFolder();
         at = static_cast<const CSorvaneFolderNode*>(dynamic_cast<const CSuperTreeNode*>(at->GetParentOwner())))
        path = path.IsEmpty() ? at->m_label : at->m_label + u"\\" + path;
    return path;
}

void CSorvaneFolderNode::UpdateFolderPath(bool force)
{
    const CString old = m_path;
    m_path = BuildPath();
    // Items are refiled only when the path moved: a top folder's path is
    // recomputed before every use, and refiling then would undo a move the
    // model made since the last refresh.
    const bool refile = force || (m_path != old && m_view->IsWindowVisible() != FALSE);
    for (CSuperTreeNode* child : m_children) {
        // Sub-folders get the caller's force and not refile, so each one decides by its own path
        // whether its items must be refiled.
        if (IsSameInstance(child))
            static_cast<CSorvaneFolderNode*>(child)->UpdateFolderPath(force);
        else if (IsItemNode(child) && refile)
            FileItem(child, m_path);
    }
}

// An empty m_path means either not built yet or a top folder. The result refers to m_path itself,
// so a caller that needs the old path after a change must copy it.
const CString& CSorvaneFolderNode::GetFolderPath()
{
    if (m_path.IsEmpty())
        UpdateFolderPath(false);
    return m_path;
}

// Updates the label and the paths from here down, but does not tell the study of a renamed folder;
// Rename does that.
void CSorvaneFolderNode::SetText(const CString& text)
{
    CSuperTreeNode::SetText(text);
    UpdateFolderPath(false);
}

// Looks the session up by identity at each call, so the folder keeps no session alive.
std::shared_ptr<QVXSorvaSession> CSorvaneFolderNode::GetSession() const
{
    return m_owner ? m_owner->FindSession(m_identity) : nullptr;
}

// Counts the unbroken run of sub-folders at the head of m_children and stops at the first other
// child; CountItems looks at the whole list.
int CSorvaneFolderNode::CountSubFolders(bool recursive) const
{
    int count = 0;
    for (CSuperTreeNode* child : m_children) {
        if (!IsSameInstance(child))
            break;
        count += 1 + (recursive ? static_cast<CSorvaneFolderNode*>(child)->CountSubFolders(true) : 0);
    }
    return count;
}

int CSorvaneFolderNode::CountItems(bool recursive) const
{
    int count = 0;
    for (CSuperTreeNode* child : m_children) {
        if (IsItemNode(child))
            ++count;
        else if (recursive && IsSameInstance(child))
            count += static_cast<CSorvaneFolderNode*>(child)->CountItems(true);
    }
    return count;
}

int CSorvaneFolderNode::CompareChildren(CSuperTreeNode* a, CSuperTreeNode* b)
{
    const bool itemA = IsItemNode(a), itemB = IsItemNode(b);
    if (itemA && itemB) {
        if (m_sortMode == ByName)
            return ItemName(a).CompareNoCase(ItemName(b));
        if (m_sortMode == ByStart || m_sortMode == ByEnd) {
            // The times are 64-bit, so they are compared and not subtracted: a difference might
            // not fit the int result. Times 100 and 250 give -1.
            const LONGLONG x = ItemTime(a, m_sortMode == ByEnd), y = ItemTime(b, m_sortMode == ByEnd);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        return 0;
    }
    const bool folderA = IsSameInstance(a), folderB = IsSameInstance(b);
    if (folderA && folderB)
        return a->GetLabel().CompareNoCase(b->GetLabel());
    if (folderA && itemB)
        return 1;
    if (itemA && folderB)
        return -1;
    return 0;
}

void CSorvaneFolderNode::RenameModelPath(const CString& oldPath, const CString& newPath)
{
    if (m_owner)
        m_owner->RenameTreeFolder(m_identity, oldPath.GetString(), newPath.GetString(), m_folderKind);
}

bool CSorvaneFolderNode::Rename(const CString& text)
{
    if (!IsValidFolderName(text)) {
        RefusedName();
        return false;
    }
    m_view->BeginSelectionBatch();
    m_view->LockRedraw();
    // Must be a copy taken before the label changes, because UpdateFolderPath overwrites m_path
    // and the study needs both paths.
    const CString oldPath = GetFolderPath();
    // The base version is called so that the path is updated once, below, with force set when the
    // folder holds items; forced refiling also works while the window is hidden.
    CSuperTreeNode::SetText(text);
    UpdateFolderPath(CountItems(false) > 0);
    RenameModelPath(oldPath, m_path);
    m_view->UnlockRedraw();
    m_view->EndSelectionBatch();
    return true;
}

void CSorvaneFolderNode::Delete()
{
    if (!IsSubFolder())
        return;
    CManagerProject* project = CManagerProject::GetInstance();
    project->BeginUpdate();
    if (m_owner)
        m_owner->RemoveTreeFolder(m_identity, GetFolderPath().GetString(), m_folderKind);
    // Deleting a child changes m_children, so the loop runs over a copy, and HasChild skips nodes
    // that an earlier deletion has already taken out.
    const std::list<CSuperTreeNode*> children = m_children;
    for (CSuperTreeNode* child : children)
        if (HasChild(child))
            child->Delete();
    auto* parent = dynamic_cast<CSuperTreeNode*>(GetParentOwner());
    if (parent)
        m_view->SelectItem(parent->GetItem(), true);
    // From here on only the local project pointer is used, no member of this node.
    CSuperTreeNode::Delete();
    project->EndUpdate();
}

bool CSorvaneFolderNode::CanDropOn(CSuperTreeNode* dragged)
{
    // Refuses a drop on the present parent, which would change nothing, and a drop of a folder
    // into its own subtree, which would make a loop.
    if (!dragged || dragged->GetParentOwner() == this || IsDescendantOf(dragged, INT_MAX))
        return false;
    if (!IsSameInstance(dragged) && !IsItemNode(dragged))
        return false;
    // Items and folders move only among the folders of their own recording.
    return CSorvaneTreeView::GetNodeSession(dragged) == GetSession();
}

void CSorvaneFolderNode::DropNodes(CSuperTreeNode* dragged)
{
    if (!CanDropOn(dragged))
        return;
    m_view->BeginSelectionBatch();
    m_view->LockRedraw();
    // Kept now because the trial move below overwrites the parent link, and the old owner must
    // still remove the node.
    CSuperTreeNodeOwner* oldOwner = dragged->GetParentOwner();
    CSuperTreeNode* created = nullptr;
    if (IsSameInstance(dragged)) {
        auto* folder = static_cast<CSorvaneFolderNode*>(dragged);
        const CString oldPath = folder->GetFolderPath();
        // The folder hangs under this one just long enough to work out its new path: B from "A\B"
        // dropped on C becomes "C\B". The forced update then refiles the items of its whole
        // subtree. It is never added to m_children, so the link is cleared again.
        if (!folder->SetParentOwner(this)) {
            folder->SetParentOwner(nullptr);
        } else {
            folder->UpdateFolderPath(true);
            const CString newPath = folder->m_path;
            folder->SetParentOwner(nullptr);
            CSorvaneFolderNode* same = nullptr;
            for (CSuperTreeNode* child : m_children) {
                if (!IsSameInstance(child))
                    break;
                if (child->GetLabel().CompareNoCase(folder->GetLabel()) == 0) {
                    same = static_cast<CSorvaneFolderNode*>(child);
                    break;
                }
            }
            // When a folder of that name exists no node is made, and created stays null, so the
            // selection is not moved to a new node at the end.
            if (!same) {
                created = MakeSubFolder(folder->GetLabel());
                AddChild(created, true);
            }
            oldOwner->RemoveChild(folder);
            CManagerProject* project = CManagerProject::GetInstance();
            project->BeginUpdate();
            // The old path goes before the new one is added, and the rebuild follows both. The new
            // node is refreshed only after that, when the study holds the final folders.
            if (m_owner) {
                m_owner->RemoveTreeFolder(m_identity, oldPath.GetString(), m_folderKind);
                m_owner->AddTreeFolder(m_identity, newPath.GetString(), m_folderKind);
                m_owner->RebuildTreeFolders(m_identity, m_folderKind);
            }
            project->EndUpdate();
            if (created)
                created->Refresh();
        }
    } else {
        // An item is moved by making a second node from the dragged one, so the old node may go
        // only after the new one is made and filed.
        created = MakeItemNode(dragged);
        AddChild(created);
        FileItem(created, GetFolderPath());
        oldOwner->RemoveChild(dragged);
        if (CManagerProject* project = CManagerProject::GetExistingInstance()) {
            ProjectChangeInfo info;
            info.Folders = 1;
            project->NotifyListeners(info);
        }
    }
    if (created && m_view->IsLiveNode(created))
        m_view->SelectItem(created->GetItem(), true);
    m_view->UnlockRedraw();
    m_view->EndSelectionBatch();
}

// Finds or makes the folders of a path, one level per call. For "A\B\C" it handles A and passes
// "B\C" on to it. A path that is empty or starts with a backslash gives null, while "A\" gives A.
// A newly made folder is selected only if it is the last of the path.
CSorvaneFolderNode* CSorvaneFolderNode::EnsureFolderPath(const CString& path)
{
    if (path.IsEmpty())
        return nullptr;
    const int split = path.Find(u'\\');
    const CString first = split < 0 ? path : path.Left(split);
    const CString rest = split < 0 ? CString() : path.Mid(split + 1);
    if (first.IsEmpty())
        return nullptr;
    CSorvaneFolderNode* folder = nullptr;
    for (CSuperTreeNode* child : m_children)
        if (IsSameInstance(child) && child->GetLabel().CompareNoCase(first) == 0) {
            folder = static_cast<CSorvaneFolderNode*>(child);
            break;
        }
    bool created = false;
    if (!folder) {
        folder = MakeSubFolder(first);
        AddChild(folder, true);
        created = true;
    }
    if (!rest.IsEmpty())
        return folder->EnsureFolderPath(rest);
    if (created)
        m_view->SelectItem(folder->GetItem(), true);
    return folder;
}

void CSorvaneFolderNode::RemoveStaleSubFolders()
{
    // Deleting a folder breaks the running loop over m_children, so the scan starts again after
    // each removal and ends with a pass that removes nothing. Without an owner no folder counts as
    // known to the study.
    for (bool again = true; again;) {
        again = false;
        for (CSuperTreeNode* child : m_children) {
            if (!IsSameInstance(child))
                break;
            auto* folder = static_cast<CSorvaneFolderNode*>(child);
            if (m_owner && m_owner->HasTreeFolder(m_identity, folder->GetFolderPath().GetString(), m_folderKind)) {
                folder->RemoveStaleSubFolders();
            } else {
                DetachChild(folder);
                delete folder;
                again = true;
                break;
            }
        }
    }
}
