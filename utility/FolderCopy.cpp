// The folder copy with progress and cancel, and the file locks of PathUtils.h.
#include <utility/PathUtils.h>

#include <platform/win/FileCopy.h>
#include <platform/win/FileSystem.h>

#include <QFileInfo>

namespace {

// The user data of the system copy call.
struct COPYPROGRESSDATA {
    ULONGLONG copiedBefore = 0; // by the files copied before this one
    ULONGLONG total = 0;
    BOOL cancel = FALSE; // also the system call's cancel flag
    COPYPROGRESSFUNC progress = nullptr;
    LPVOID userData = nullptr;
};

DWORD CopyProgressRoutine(LONGLONG, LONGLONG transferred, LONGLONG, LONGLONG, DWORD, DWORD, HANDLE, HANDLE, LPVOID data)
{
    auto* record = static_cast<COPYPROGRESSDATA*>(data);
    if (record->progress)
        record->progress(record->copiedBefore + static_cast<ULONGLONG>(transferred), record->total, record->userData,
                         &record->cancel);
    return PROGRESS_CONTINUE;
}

int CopyFolderContents(const CString& source, const CString& destination, BOOL recurse, COPYPROGRESSDATA& record,
                       FOLDERFILTERFUNC filter)
{
    CString pattern(source);
    AppendPath(pattern, u"*");
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return COPYFOLDER_OK;
    int code = COPYFOLDER_OK;
    do {
        const CString name(data.cFileName);
        if (name == u"." || name == u"..")
            continue;
        CString from(source);
        AppendPath(from, name);
        CString to(destination);
        AppendPath(to, name);
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!isFolder) {
            BOOL include = TRUE;
            if (filter)
                filter(from, FALSE, record.userData, &include);
            if (include) {
                if (CopyFileExW(from, to, CopyProgressRoutine, &record, &record.cancel, COPY_FILE_FAIL_IF_EXISTS)) {
                    record.copiedBefore += (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
                    if (record.progress)
                        record.progress(record.copiedBefore, record.total, record.userData, &record.cancel);
                } else {
                    code = COPYFOLDER_FILE_COPY_FAILED;
                }
            }
        } else if (recurse) {
            BOOL include = TRUE;
            if (filter)
                filter(from, TRUE, record.userData, &include);
            if (include) {
                if (EnsureFolderExists(to, nullptr, TRUE))
                    code = CopyFolderContents(from, to, recurse, record, filter);
                else
                    code = COPYFOLDER_CREATE_FOLDER_FAILED;
            }
        }
        if (record.cancel)
            code = COPYFOLDER_CANCELLED;
    } while (code == COPYFOLDER_OK && FindNextFileW(find, &data));
    FindClose(find);
    return code;
}

// The path as the file system resolves it, so that a destination reached
// through a link or "..", which the texts would not show, is still seen
// inside the source.
CString ResolvedPath(const CString& path)
{
    const QFileInfo info(NativePath(path));
    const QString canonical = info.canonicalFilePath();
    return CString(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

} // namespace

int CopyFolderWithProgress(LPCWSTR source, LPCWSTR destination, BOOL recurse, COPYPROGRESSFUNC progress,
                           LPVOID userData, FOLDERFILTERFUNC filter)
{
    const CString from(source ? source : u"");
    const CString to(destination ? destination : u"");
    if (from.GetLength() <= 3 || to.GetLength() <= 3)
        return COPYFOLDER_BAD_PATH;
    if (!FileExists(from))
        return COPYFOLDER_NO_SOURCE;
    if (!IsDirectory(from))
        return COPYFOLDER_SOURCE_NOT_FOLDER;
    if (!FileExists(to))
        return COPYFOLDER_NO_DESTINATION;
    if (!IsDirectory(to))
        return COPYFOLDER_DESTINATION_NOT_FOLDER;
    if (!IsFolderEmpty(to))
        return COPYFOLDER_DESTINATION_NOT_EMPTY;
    if (IsPathInsideFolder(ResolvedPath(to), ResolvedPath(from)))
        return COPYFOLDER_DESTINATION_INSIDE_SOURCE;

    COPYPROGRESSDATA record;
    record.total = GetFolderSizeFiltered(from, recurse, filter, userData);
    record.progress = progress;
    record.userData = userData;
    // Any destination has a root here (its mount point), so its free space is known.
    if (record.total > GetDiskSpace(to, FALSE, TRUE))
        return COPYFOLDER_DISK_FULL;
    return CopyFolderContents(from, to, recurse, record, filter);
}

// ---- file locks ----

namespace {

INT_PTR FindLock(const CFileLockArray& locks, LPCWSTR path)
{
    const CString wanted(path ? path : u"");
    for (INT_PTR i = 0; i < locks.GetSize(); ++i) {
        if (locks.GetAt(i)->path.CompareNoCase(wanted) == 0)
            return i;
    }
    return -1;
}

} // namespace

int AddFileLock(CFileLockArray& locks, LPCWSTR path)
{
    if (!path || !FileExists(path))
        return 0;
    if (FindLock(locks, path) >= 0)
        return 1;
    auto* lock = new tagFILELOCKDATA;
    lock->path = path;
    if (!lock->file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        delete lock;
        return 0;
    }
    locks.Add(lock);
    return 1;
}

int IsFileLocked(const CFileLockArray& locks, LPCWSTR path)
{
    return FindLock(locks, path) >= 0 ? 1 : 0;
}

int ReleaseFileLocks(CFileLockArray& locks)
{
    while (!locks.IsEmpty()) {
        tagFILELOCKDATA* lock = locks.GetAt(0);
        locks.RemoveAt(0);
        lock->file.Abort();
        delete lock;
    }
    return 1;
}

void FreeFileLockArray(CFileLockArray* locks)
{
    if (!locks)
        return;
    ReleaseFileLocks(*locks);
    delete locks;
}
