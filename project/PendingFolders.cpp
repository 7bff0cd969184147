// Provisional changes of the project folder: recording folders added since
// the last save, and items set aside for deletion under a ".del" name. Saving
// commits them, closing without saving undoes them, and the next start undoes
// what an interrupted run left, from the recovery state in the registry.
//
// Every entry keeps the identity of its item: its creation time, or where
// the file system keeps none a mark the program puts on it. Nothing is
// deleted or moved back unless the item at the path still has that
// identity, so a stale or foreign record never removes a folder that is not
// the one it named.
#include <project/ManagerProject.h>

#include <utility/FileItems.h>

#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <resources/manager/project_ids.h>
#include <utility/PathUtils.h>

#include <algorithm>

using tavex::project::ItemIdentity;

namespace {

constexpr const WCHAR* kRemovalExtension = u".del";

CPendingFolder EntryFor(LPCWSTR path)
{
    CPendingFolder entry;
    entry.path = path;
    ItemIdentity identity;
    entry.timeKnown = tavex::project::MarkItemIdentity(path, identity);
    entry.created = identity.created;
    entry.mark = identity.mark;
    return entry;
}

// The item at the entry's path is the one the entry was made for.
bool IsSameItem(const CPendingFolder& entry)
{
    if (!entry.timeKnown)
        return false;
    ItemIdentity identity;
    identity.created = entry.created;
    identity.mark = entry.mark;
    return tavex::project::HasItemIdentity(entry.path, identity);
}

INT_PTR FindEntry(const CPendingFolderList& list, const CString& path)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (list[i].path.CompareNoCase(path) == 0)
            return i;
    }
    return -1;
}

bool EndsWithNoCase(const CString& text, LPCWSTR suffix)
{
    const CString tail(suffix);
    return text.GetLength() >= tail.GetLength() && text.Right(tail.GetLength()).CompareNoCase(tail) == 0;
}

// The item's name without its last extension.
CString WithoutLastExtension(const CString& path)
{
    const int dot = path.ReverseFind(u'.');
    const int separator = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
    return dot > separator ? path.Left(dot) : path;
}

} // namespace

bool CManagerProject::AddPendingNewFolder(LPCWSTR path)
{
    try {
        m_newFolders.Add(EntryFor(path));
    } catch (CMemoryException* e) {
        e->Delete();
        return false;
    }
    WriteRecoveryState();
    return true;
}

bool CManagerProject::SchedulePendingRemoval(LPCWSTR path)
{
    const CString item(path ? path : u"");
    if (item.IsEmpty())
        return false;
    CString removalName = item;
    if (!EndsWithNoCase(removalName, kRemovalExtension))
        removalName += kRemovalExtension;

    try {
        bool deleted = false;
        // The same path removed again while its marked twin waits: the item
        // now at the path was made since, so it goes at once.
        if (FindEntry(m_removedFolders, removalName) >= 0) {
            if (IsDirectory(item))
                DeleteCreatedFolder(item, TRUE);
            else
                DeleteFileW(item);
            deleted = true;
        }
        const INT_PTR added = FindEntry(m_newFolders, item);
        if (added >= 0) {
            // Made since the last save: nothing to restore.
            if (!deleted) {
                if (IsDirectory(item))
                    DeleteCreatedFolder(item, TRUE);
                else
                    DeleteFileW(item);
            }
            m_newFolders.RemoveAt(added);
        } else if (!deleted) {
            // Listed only once the move has happened, so that the list never
            // names an item that is not ours; an item whose identity cannot
            // be kept stays where it is, since nothing could tell it again.
            CPendingFolder entry = EntryFor(item);
            if (entry.timeKnown && MoveFileW(item, removalName)) {
                entry.path = removalName;
                m_removedFolders.Add(entry);
            }
        }
    } catch (CMemoryException* e) {
        e->Delete();
        return false;
    }
    WriteRecoveryState();
    return true;
}

bool CManagerProject::CommitPendingFolderChanges()
{
    for (INT_PTR i = 0; i < m_removedFolders.GetSize(); ++i) {
        const CPendingFolder& entry = m_removedFolders[i];
        if (!IsSameItem(entry))
            continue;
        if (IsDirectory(entry.path))
            DeleteCreatedFolder(entry.path, TRUE);
        else
            DeleteFileW(entry.path);
    }
    m_newFolders.RemoveAll();
    m_removedFolders.RemoveAll();
    ClearRecoveryState();
    return true;
}

bool CManagerProject::DiscardPendingFolderChanges()
{
    ClearRecoveryState();
    return UndoPendingFolderChanges(m_newFolders, m_removedFolders);
}

bool CManagerProject::UndoPendingFolderChanges(CPendingFolderList& newFolders, CPendingFolderList& removedFolders)
{
    bool ok = true;
    try {
        for (INT_PTR i = 0; i < newFolders.GetSize(); ++i) {
            const CPendingFolder& entry = newFolders[i];
            if (!FileExists(entry.path))
                continue; // gone already
            const bool folder = IsDirectory(entry.path);
            if (!IsSameItem(entry)) {
                // Another item has taken the path: it stays.
                if (folder)
                    ok = false;
                continue;
            }
            if (folder) {
                if (!DeleteFolderTree(entry.path))
                    ok = false;
            } else {
                DeleteFileW(entry.path); // failed file deletions do not count
            }
        }
        for (INT_PTR i = 0; i < removedFolders.GetSize(); ++i) {
            const CPendingFolder& entry = removedFolders[i];
            if (!IsSameItem(entry) || !MoveFileW(entry.path, WithoutLastExtension(entry.path)))
                ok = false;
        }
    } catch (CException* e) {
        e->Delete();
        ok = false;
    }
    newFolders.RemoveAll();
    removedFolders.RemoveAll();
    return ok;
}

int CManagerProject::RecoverAfterCrash(CString* projectName)
{
    CString savedName;
    CPendingFolderList newFolders;
    CPendingFolderList removedFolders;
    CPendingFolder projectFolder;
    if (!ReadRecoveryState(savedName, newFolders, removedFolders, &projectFolder))
        return RecoveryNothing;

    CString folder;
    UINT messageId = 0;
    int result = RecoveryNothing;
    if (savedName.IsEmpty()) {
        // An existing project with unsaved folder changes.
        if (newFolders.GetSize() > 0)
            folder = newFolders[0].path;
        else if (removedFolders.GetSize() > 0)
            folder = removedFolders[0].path;
        else
            return RecoveryNothing;
        folder = GetFolderOfPath(folder);
        RemoveTrailingBackslash(folder);
        const bool undone = UndoPendingFolderChanges(newFolders, removedFolders);
        messageId = undone ? IDS_RECOVERY_PROJECT_RESTORED : IDS_RECOVERY_PROJECT_FAILED;
        result = undone ? RecoveryDone : RecoveryFailed;
    } else {
        // A new project that was never saved.
        folder = savedName;
        const bool deleted = IsSameItem(projectFolder) && IsDirectory(folder) && DeleteFolderTree(folder);
        messageId = deleted ? IDS_RECOVERY_NEW_PROJECT_DELETED : IDS_RECOVERY_NEW_PROJECT_FAILED;
        result = deleted ? RecoveryDone : RecoveryFailed;
    }

    const CString name = tavex::project::LastPathElement(folder);
    CString message;
    message.Format(messageId, name.GetString());
    AfxMessageBox(message, MB_OK);
    ClearRecoveryState();
    if (projectName)
        *projectName = name;
    return result;
}
