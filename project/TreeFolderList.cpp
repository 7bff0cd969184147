#include <project/TreeFolderList.h>

#include <utility>

bool IsFolderOrBelow(const CString& entry, const CString& path)
{
    if (path.IsEmpty() || entry.Find(path) != 0)
        return false;
    return entry.GetLength() == path.GetLength() || entry[path.GetLength()] == u'\\';
}

void NormalizeFolderList(CStringArray& list, bool keepDeepestOnly)
{
    const INT_PTR count = list.GetSize();
    if (keepDeepestOnly) {
        for (INT_PTR i = 0; i < count; ++i) {
            for (INT_PTR j = i + 1; j < count; ++j) {
                const CString& a = list[i];
                const CString& b = list[j];
                if (a.GetLength() < b.GetLength() && IsFolderOrBelow(b, a))
                    list[i] = b;
                else if (b.GetLength() < a.GetLength() && IsFolderOrBelow(a, b))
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
