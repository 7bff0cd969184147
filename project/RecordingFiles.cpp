#include <project/RecordingFiles_p.h>

#include <platform/win/File.h>
#include <platform/win/FileSystem.h>

#include <utility/PathUtils.h>

namespace tavex::project {

namespace {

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
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    CString folder;
    SplitPath(path, &folder, nullptr);
    path = folder + data.cFileName;
    return FileExists(path);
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
