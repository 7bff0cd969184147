/*
 * Edits folder lists in place, matching entries to a path with IsFolderOrBelow, and returns
 * whether anything changed so that callers can skip needless work.
 */
#include <project/FolderList.h>

#include <utility>

bool AddFolderToList(CStringArray& list, const CString& path)
{
    if (path.IsEmpty())
        return false;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (IsFolderOrBelow(list[i], path))
            return false;
    }
    list.Add(path);
    NormalizeFolderList(list, true);
    return true;
}

bool RenameFolderInList(CStringArray& list, const CString& oldPath, const CString& newPath)
{
    if (oldPath.IsEmpty() || newPath.IsEmpty())
        return false;
    bool changed = false;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (!IsFolderOrBelow(list[i], oldPath))
            continue;
        // Renaming A to X turns A\B into X\B: Mid keeps the remainder with its backslash, and an
        // exact match leaves an empty remainder.
        const CString renamed = newPath + list[i].Mid(oldPath.GetLength());
        if (renamed != list[i]) {
            list[i] = renamed;
            changed = true;
        }
    }
    return changed;
}

bool DeleteFolderFromList(CStringArray& list, const CString& path)
{
    if (path.IsEmpty())
        return false;
    const int slash = path.ReverseFind(u'\\');
    CString parent = slash >= 0 ? path.Left(slash) : CString();
    // A doubled separator before the leaf would otherwise leave a backslash at the parent's end.
    while (!parent.IsEmpty() && parent[parent.GetLength() - 1] == u'\\')
        parent.Truncate(parent.GetLength() - 1);
    const CString leaf = slash >= 0 ? path.Mid(slash + 1) : path;
    const bool replaceByParent = !parent.IsEmpty() && !leaf.IsEmpty();
    bool changed = false;
    for (INT_PTR i = 0; i < list.GetSize();) {
        if (!IsFolderOrBelow(list[i], path)) {
            ++i;
            continue;
        }
        changed = true;
        if (replaceByParent) {
            list[i] = parent;
            ++i;
        } else {
            // The index stays put here, because the next entry has moved into this place.
            list.RemoveAt(i);
        }
    }
    return changed;
}
