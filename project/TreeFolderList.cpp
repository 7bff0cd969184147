#include <project/TreeFolderList.h>

#include <utility>

namespace {

// An empty entry is the root: every entry that starts with "\\" lies below it.
bool IsParentFolder(const CString& parent, const CString& entry)
{
    return parent.GetLength() < entry.GetLength() && entry.Find(parent) == 0 && entry[parent.GetLength()] == u'\\';
}

} // namespace

bool IsFolderOrBelow(const CString& entry, const CString& path)
{
    if (path.IsEmpty() || entry.Find(path) != 0)
        return false;
    return entry.GetLength() == path.GetLength() || entry[path.GetLength()] == u'\\';
}

void ReadFolderListEntries(CArchive& ar, CStringArray& list, DWORD_PTR* count)
{
    // Damage keeps the entries read before it.
    const DWORD_PTR stored = ar.ReadRawCount();
    if (count)
        *count = stored;
    for (DWORD_PTR i = 0; i < stored; ++i) {
        CString text;
        ar >> text;
        list.Add(text);
    }
}

void NormalizeFolderList(CStringArray& list, bool keepDeepestOnly)
{
    const INT_PTR count = list.GetSize();
    if (keepDeepestOnly) {
        for (INT_PTR i = 0; i < count; ++i) {
            for (INT_PTR j = i + 1; j < count; ++j) {
                const CString& a = list[i];
                const CString& b = list[j];
                if (IsParentFolder(a, b))
                    list[i] = b;
                else if (IsParentFolder(b, a))
                    list[j] = a;
            }
        }
    }
    // The exchange sort keeps the earlier of two entries equal without case.
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        for (INT_PTR j = i + 1; j < list.GetSize();) {
            const int order = list[j].CompareNoCase(list[i]);
            if (order == 0) {
                list.RemoveAt(j);
                continue;
            }
            if (order < 0)
                std::swap(list[i], list[j]);
            ++j;
        }
    }
}
