// Path texts and the file and folder tests of PathUtils.h.
#include <utility/PathUtils.h>

#include <platform/win/DiskSpace.h>
#include <platform/win/FileSystem.h>

#include <resources/manager/utility_ids.h>

#include <QFileInfo>

namespace {

bool IsSeparator(WCHAR ch)
{
    return ch == u'\\' || ch == u'/';
}

// The later of the two kinds wins, so mixed paths work: "a/b\c" gives 3. It is -1 when there is
// neither, which lets callers use the result + 1 as the start of the name.
int LastSeparator(const CString& path)
{
    return qMax(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
}

// The separator a path already uses; "/" when it has none.
WCHAR SeparatorOf(const CString& path)
{
    const int at = LastSeparator(path);
    return at >= 0 ? path.GetAt(at) : u'/';
}

bool ShortEnough(const CString& path)
{
    // MAX_PATH counts the terminating zero, so 259 characters is the longest text accepted. The
    // path functions return this test after changing the path; false does not mean that the change
    // was undone.
    return path.GetLength() < MAX_PATH;
}

} // namespace

// ---- tests ----

bool IsDirectory(LPCWSTR path)
{
    const DWORD attributes = GetFileAttributesW(path);
    // The failure value has all bits set, so the directory bit alone would make a missing path
    // look like a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(LPCWSTR path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// False also stands for "could not tell": a null or empty path, something that is no folder, or a
// listing that cannot be started.
bool IsFolderEmpty(LPCWSTR path)
{
    if (!path || !*path || !IsDirectory(path))
        return false;
    CString pattern(path);
    AppendPath(pattern, u"*");
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool empty = true;
    // Stops at the first real entry, so a large folder costs no full listing.
    do {
        const CString name(data.cFileName);
        if (name != u"." && name != u"..") {
            empty = false;
            break;
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return empty;
}

bool HasNoInvalidFileNameChars(LPCWSTR text, BOOL pathFlag)
{
    if (!text)
        return true;
    return CString(text).FindOneOf(GetInvalidFileNameChars(pathFlag)) < 0;
}

bool IsPathInsideFolder(LPCWSTR candidate, LPCWSTR folder)
{
    if (!candidate || !*candidate || !folder || !*folder)
        return false;
    CString inner(NativePath(candidate));
    CString outer(NativePath(folder));
    // The closing separators make the prefix test respect whole names: without them "/a/bc" would
    // count as inside "/a/b". They also make a folder lie inside itself.
    AddTrailingBackslash(inner);
    AddTrailingBackslash(outer);
    // On drive paths a contained folder can only match at the start, and the
    // start is what containment means for native paths.
    return inner.qt().startsWith(outer.qt(), Qt::CaseSensitive);
}

// ---- path texts ----

bool AddTrailingBackslash(CString& path)
{
    // An empty path becomes "/", because SeparatorOf finds nothing to copy.
    if (path.IsEmpty() || !IsSeparator(path.GetAt(path.GetLength() - 1)))
        path += SeparatorOf(path);
    return ShortEnough(path);
}

bool RemoveTrailingBackslash(CString& path)
{
    if (!path.IsEmpty() && IsSeparator(path.GetAt(path.GetLength() - 1)))
        path.Truncate(path.GetLength() - 1);
    return ShortEnough(path);
}

bool AppendPath(CString& path, LPCWSTR part)
{
    CString rest(part ? part : u"");
    // Keeps the join to one separator: "a/" and "/b" give "a/b". A null part leaves just the path
    // with its trailing separator.
    rest.TrimLeft(u"\\/");
    AddTrailingBackslash(path);
    path += rest;
    return ShortEnough(path);
}

void SplitPath(LPCWSTR path, CString* folder, CString* name)
{
    const CString text(path ? path : u"");
    const int at = LastSeparator(text);
    // Either output may be null, which the two single-result functions below rely on.
    if (folder)
        *folder = at >= 0 ? text.Left(at + 1) : CString();
    if (name)
        *name = at >= 0 ? text.Mid(at + 1) : text;
}

CString GetFolderOfPath(LPCWSTR path)
{
    CString folder;
    SplitPath(path, &folder, nullptr);
    return folder;
}

CString GetFileNameOfPath(LPCWSTR path)
{
    CString name;
    SplitPath(path, nullptr, &name);
    return name;
}

bool SplitFileTitleAndExtension(LPCWSTR path, CString* title, CString* extension)
{
    const CString text(path ? path : u"");
    const int dot = text.ReverseFind(u'.');
    if (dot < 0)
        return false;
    // With no separator LastSeparator gives -1, so the name starts at 0. A name such as ".txt" has
    // its dot at the start and gives an empty title with the extension "txt".
    const int start = LastSeparator(text) + 1;
    // A dot inside a folder name gives an empty title, as the original did.
    if (title)
        *title = dot > start ? text.Mid(start, dot - start) : CString();
    if (extension)
        *extension = text.Mid(dot + 1);
    return true;
}

bool SplitAtChar(LPCWSTR text, CString& left, CString& right, WCHAR ch)
{
    // Both results are cleared before text is read, so text must not point into either of them.
    left.Empty();
    right.Empty();
    const CString source(text ? text : u"");
    if (source.IsEmpty())
        return false;
    const int at = source.Find(ch);
    if (at < 0) {
        left = source;
        return false;
    }
    // Only the first match splits: "a=b=c" at "=" gives "a" and "b=c".
    left = source.Left(at);
    right = source.Mid(at + 1);
    return true;
}

CString GetParentFolder(LPCWSTR path)
{
    CString text(path ? path : u"");
    text.TrimRight();
    int at = LastSeparator(text);
    if (at < 0)
        at = text.ReverseFind(u':');
    if (at < 0)
        return text;
    CString parent = text.Left(at);
    // A trailing separator hides the last element, so it is cut and the search repeated: "C:\a\b\"
    // becomes "C:\a\b", then "C:\a". Each round works on a shorter text, so the recursion ends.
    if (at == text.GetLength() - 1) {
        parent.TrimRight();
        return GetParentFolder(parent);
    }
    return parent;
}

void EnsureExtension(CString& path, LPCWSTR extension)
{
    CString ext(extension ? extension : u"");
    if (ext.IsEmpty())
        return;
    if (ext.GetAt(0) != u'.')
        ext.Insert(0, u'.');
    // The dot is part of the comparison: with "mp4", "clip.MP4" stays as it is, while "xmp4"
    // becomes "xmp4.mp4".
    if (!path.qt().endsWith(ext.qt(), Qt::CaseInsensitive))
        path += ext;
}

void ReplaceExtension(CString& path, LPCWSTR extensionWithoutDot)
{
    const int nameStart = LastSeparator(path) + 1;
    const int dot = path.ReverseFind(u'.');
    // Only a dot in the file name counts: "a.b/clip" has its dot at 1 and its name at 4, so
    // nothing is cut and "mp4" gives "a.b/clip.mp4". The cut keeps the dot, and a path already
    // ending in one gets no second.
    if (dot >= nameStart && dot < path.GetLength() - 1)
        path.Truncate(dot + 1);
    if (path.IsEmpty() || path.GetAt(path.GetLength() - 1) != u'.')
        path += u'.';
    path += extensionWithoutDot ? extensionWithoutDot : u"";
}

CString GetInvalidFileNameChars(BOOL pathFlag)
{
    CString chars;
    // The check and the replacement both take their characters from here, so they agree on what is
    // invalid.
    chars.LoadString(pathFlag ? IDS_INVALID_PATH_CHARS : IDS_INVALID_FILENAME_CHARS);
    return chars;
}

void ReplaceInvalidFileNameChars(CString& text, BOOL pathFlag, WCHAR replacement)
{
    const CString invalid = GetInvalidFileNameChars(pathFlag);
    for (int i = 0; i < invalid.GetLength(); ++i) {
        if (replacement)
            text.Replace(invalid.GetAt(i), replacement);
        else
            text.Remove(invalid.GetAt(i));
    }
}

// Rewrites the path in place, and only when it returns true. Texts under three characters fail, so
// a bare "C:" is refused while "C:\" gives "C:".
bool GetPathRoot(CString& path)
{
    if (path.GetLength() < 3)
        return false;
    const WCHAR first = path.GetAt(0);
    const bool letter = (first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z');
    if (letter && path.GetAt(1) == u':' && IsSeparator(path.GetAt(2))) {
        path = path.Left(2);
        return true;
    }
    if (first == u'\\' && IsSeparator(path.GetAt(1))) {
        // \\server\share\ : the share is part of the root.
        CString unc = path;
        unc.SetAt(0, u'\\');
        unc.SetAt(1, u'\\');
        int serverEnd = 2;
        while (serverEnd < unc.GetLength() && !IsSeparator(unc.GetAt(serverEnd)))
            ++serverEnd;
        // Refuses a network path without a server name or without anything after it, such as
        // "\\srv\", where serverEnd is 5 and the length 6.
        if (serverEnd == 2 || serverEnd >= unc.GetLength() - 1)
            return false;
        int shareEnd = serverEnd + 1;
        while (shareEnd < unc.GetLength() && !IsSeparator(unc.GetAt(shareEnd)))
            ++shareEnd;
        // For "\\srv\vol\dir" serverEnd is 5 and shareEnd 9, which gives "\\srv\vol\".
        path = unc.Left(shareEnd) + u'\\';
        return true;
    }
    if (first == u'/') {
        WCHAR volume[MAX_PATH];
        if (!GetVolumePathNameW(path, volume, MAX_PATH))
            return false;
        path = volume;
        return true;
    }
    return false;
}

std::string WideToUtf8(LPCWSTR text)
{
    return text ? CString(text).toUtf8() : std::string();
}
