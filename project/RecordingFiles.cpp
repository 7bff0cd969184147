/*
 * Checks base names, finds files whose spelling differs in case, and replaces files only once
 * their new content is complete. The lookup and the name check keep no state. The writer shares
 * one hook with its setter and runs it between closing the temporary file and the rename.
 */
#include <project/RecordingFiles_p.h>

#include <platform/win/File.h>
#include <platform/win/FileSystem.h>

#include <utility/PathUtils.h>

namespace tavex::project {

namespace {

// The function-local static is made on first use; handing out a reference lets the setter and the
// writer work on the same hook.
std::function<void()>& BeforeReplaceHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

bool IsPlainBaseName(LPCWSTR name)
{
    if (!name || !*name)
        return false;
    const CString text(name);
    return text.Find(u'\\') < 0 && text.Find(u'/') < 0 && text.Find(u':') < 0 && text.Find(u"..") < 0;
}

bool ResolveInFolder(CString& path)
{
    if (FileExists(path))
        return true;
    // Recording folders come from another file system's habits: names match
    // without regard to case.
    CString folder;
    CString name;
    SplitPath(path, &folder, &name);
    if (name.IsEmpty() || folder.IsEmpty())
        return false;
    WIN32_FIND_DATAW data;
    // The pattern and the corrected path are both built by plain joining, so folder must still end
    // in its separator after SplitPath.
    HANDLE find = FindFirstFileW(folder + u"*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    do {
        if (name.CompareNoCase(data.cFileName) == 0) {
            path = folder + data.cFileName;
            found = true;
            break;
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return found;
}

bool WriteFileReplacing(LPCWSTR path, const std::function<void(CArchive&)>& write)
{
    const CString target(path);
    const CString temporary = target + u".tmp";
    bool written = false;
    {
        CFile file;
        if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
            return false;
        try {
            CArchive archive(&file, CArchive::store);
            write(archive);
            // Closing flushes the archive's buffer, so a full disk can still throw here; written
            // is set only after both closes.
            archive.Close();
            file.Close();
            written = true;
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
        }
    }
    if (!written) {
        DeleteFileW(temporary);
        return false;
    }
    if (BeforeReplaceHook())
        BeforeReplaceHook()();
    if (!MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary);
        return false;
    }
    return true;
}

void SetBeforeReplaceHookForTesting(std::function<void()> hook)
{
    BeforeReplaceHook() = std::move(hook);
}

} // namespace tavex::project
