#include <project/FolderList.h>

#include <utility>

bool IsFolderOrBelow(const CString& entry, const CString& path)
{
    const int length = path.GetLength();
    if (length == 0 || entry.GetLength() < length || entry.Left(length) != path)
        return false;
    return entry.GetLength() == length || entry[length] == u'\\';
}

namespace {

// A parent folder of the other: the other continues it with a backslash.
bool IsParentOf(const CString& parent, const CString& other)
{
    return other.GetLength() > parent.GetLength() && IsFolderOrBelow(other, parent);
}

} // namespace

void NormalizeFolderList(CStringArray& list, bool keepDeepestOnly)
{
    const INT_PTR count = list.GetSize();
    if (keepDeepestOnly) {
        for (INT_PTR i = 0; i < count; ++i) {
            for (INT_PTR j = i + 1; j < count; ++j) {
                if (IsParentOf(list[i], list[j]))
                    list[i] = list[j];
                else if (IsParentOf(list[j], list[i]))
                    list[j] = list[i];
            }
        }
    }
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        for (INT_PTR j = i + 1; j < list.GetSize();) {
            const int order = list[j].CompareNoCase(list[i]);
            if (order == 0) {
                list.RemoveAt(j);
                continue;
            }
            if (order < 0) {
                CString swapped = list[i];
                list[i] = list[j];
                list[j] = swapped;
            }
            ++j;
        }
    }
}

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
            list.RemoveAt(i);
        }
    }
    return changed;
}
