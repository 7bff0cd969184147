// Files, folders, sizes and disk space of PathUtils.h.
#include <utility/PathUtils.h>

#include <platform/win/DiskSpace.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/win/ShellFolders.h>
#include <platform/win/Sync.h>
#include <platform/win/VersionBlock.h>

#include <resources/manager/utility_ids.h>

#include <QFile>
#include <QSaveFile>

#include <dlfcn.h>

namespace {

// Calls fn(name, data) for every entry of the folder but "." and "..".
template <class F> bool ForEachEntry(const CString& folder, LPCWSTR pattern, F fn)
{
    CString wanted(folder);
    AppendPath(wanted, pattern);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(wanted, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    do {
        const CString name(data.cFileName);
        if (name == u"." || name == u"..")
            continue;
        if (!fn(name, data))
            break;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

ULONGLONG SizeOf(const WIN32_FIND_DATAW& data)
{
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

CString Join(const CString& folder, const CString& name)
{
    CString path(folder);
    AppendPath(path, name);
    return path;
}

} // namespace

// ---- modules, versions and system folders ----

bool GetModuleFilePath(HMODULE module, LPWSTR out)
{
    if (!out)
        return false;
    const DWORD length = GetModuleFileNameW(module, out, MAX_PATH);
    if (length == 0 || length >= static_cast<DWORD>(MAX_PATH)) {
        out[0] = 0;
        return false;
    }
    return true;
}

bool GetModuleFolder(HMODULE module, CString& folder)
{
    WCHAR path[MAX_PATH];
    if (!GetModuleFilePath(module, path))
        return false;
    folder = GetParentFolder(path);
    return !folder.IsEmpty();
}

DWORD GetDllVersion(LPCWSTR libraryName)
{
    if (!libraryName || !*libraryName)
        return 0;
    DLLVERSIONINFO info{};
    info.cbSize = sizeof(info);
    if (SUCCEEDED(GetSystemLibraryVersion(libraryName, &info)))
        return (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
    void* library = ::dlopen(QFile::encodeName(NativePath(libraryName)).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 0;
    DWORD version = 0;
    if (auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(::dlsym(library, "DllGetVersion"))) {
        if (SUCCEEDED(getVersion(&info)))
            version = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
    }
    ::dlclose(library);
    return version;
}

CString GetShellFolderPath(int folder, DWORD flags)
{
    WCHAR path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, folder, nullptr, flags, path) != S_OK)
        return CString();
    return CString(path);
}

CString GetWindowsFolder()
{
    CString folder = GetShellFolderPath(CSIDL_WINDOWS, 0);
    for (LPCWSTR key :
         {u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"}) {
        if (!folder.IsEmpty())
            break;
        CRegKey reg;
        if (reg.Open(HKEY_LOCAL_MACHINE, key, KEY_READ) != ERROR_SUCCESS)
            continue;
        DWORD type = 0;
        ULONG bytes = 0;
        if (reg.QueryValue(u"SystemRoot", &type, nullptr, &bytes) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) || bytes < sizeof(WCHAR))
            continue;
        CString value;
        const int chars = static_cast<int>(bytes / sizeof(WCHAR));
        if (reg.QueryValue(u"SystemRoot", &type, value.GetBuffer(chars), &bytes) == ERROR_SUCCESS)
            value.ReleaseBuffer(qMin(chars, static_cast<int>(bytes / sizeof(WCHAR))));
        else
            value.ReleaseBuffer(0);
        // Up to the first zero: a multi-string gives its first string.
        folder = CString(value.GetString());
    }
    if (!folder.IsEmpty())
        AddTrailingBackslash(folder);
    return folder;
}

CString GetSystemFolder()
{
    CString folder = GetShellFolderPath(CSIDL_SYSTEM, 0);
    if (folder.IsEmpty()) {
        folder = GetWindowsFolder();
        if (!folder.IsEmpty())
            AppendPath(folder, u"System32");
    }
    AddTrailingBackslash(folder);
    return folder;
}

CString GetDefaultProjectFolder()
{
    const CString documents = GetShellFolderPath(CSIDL_PERSONAL | CSIDL_FLAG_CREATE, 0);
    CString folder = documents;
    AppendPath(folder, u"Tavex");
    if (IsDirectory(folder))
        return folder;

    CRegKey key;
    const bool keyOpen =
        key.Open(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0", KEY_READ | KEY_WRITE) == ERROR_SUCCESS;
    DWORD created = 0;
    if (!keyOpen || key.QueryDWORDValue(u"ProjectFolderCreated", created) != ERROR_SUCCESS)
        created = 0;
    // The user deleted the folder we made once: do not make it again.
    if (created != 0)
        return documents;
    EnsureFolderExists(folder, nullptr, TRUE);
    if (keyOpen)
        key.SetDWORDValue(u"ProjectFolderCreated", 1);
    return folder;
}

// ---- files ----

ULONGLONG GetFileSize64(LPCWSTR path, ULONGLONG defaultSize)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return defaultSize;
    FindClose(find);
    return SizeOf(data);
}

bool CreateUniqueFileOrFolder(LPCWSTR folder, LPCWSTR prefix, LPCWSTR extension, LPWSTR out, BOOL folderFlag)
{
    if (!out)
        return false;
    out[0] = 0;
    const CString base(folder ? folder : u"");
    const CString ext(extension ? extension : u"");
    DWORD number = GetTickCount();
    for (;;) {
        CString name = base;
        if (!name.IsEmpty() && name.GetAt(name.GetLength() - 1) != u'\\' && name.GetAt(name.GetLength() - 1) != u'/')
            name += u'/';
        name += prefix ? prefix : u"";
        name.AppendFormat(u"%lx", number);
        if (!ext.IsEmpty() && ext.GetAt(0) != u'.')
            name += u'.';
        name += ext;
        if (name.GetLength() >= MAX_PATH)
            return false;
        const BOOL made = folderFlag ? CreateDirectoryW(name, nullptr) : CreateNewEmptyFileW(name);
        if (made) {
            std::copy(name.GetString(), name.GetString() + name.GetLength() + 1, out);
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return false;
        ++number;
    }
}

bool CreateUniqueName(LPCWSTR folder, LPCWSTR prefix, LPCWSTR extension, CString& out, BOOL folderFlag)
{
    WCHAR path[MAX_PATH];
    const bool made = CreateUniqueFileOrFolder(folder, prefix, extension, path, folderFlag);
    out = made ? CString(path) : CString();
    return made;
}

bool MakeUniqueFileName(LPCWSTR folder, LPCWSTR shortName, LPCWSTR longName, CString& out)
{
    out.Empty();
    const CString name = (longName && *longName) ? CString(longName) : CString(shortName ? shortName : u"");
    if (name.IsEmpty())
        return false;
    // The extension is the part from the last dot of the name; a name that
    // starts with its only dot has none.
    const int dot = name.ReverseFind(u'.');
    const CString stem = dot > 0 ? name.Left(dot) : name;
    const CString extension = dot > 0 ? name.Mid(dot) : CString();
    for (int n = 1; n < 100000; ++n) {
        CString candidate = n == 1 ? name : stem;
        if (n > 1) {
            candidate.AppendFormat(u" (%d)", n);
            candidate += extension;
        }
        CString path(folder ? folder : u"");
        if (!AppendPath(path, candidate) || path.GetLength() >= MAX_PATH)
            return false;
        if (!FileExists(path) && !IsDirectory(path)) {
            out = path;
            return true;
        }
    }
    return false;
}

namespace {

bool ProbeFolder(const CString& folder)
{
    if (folder.IsEmpty() || !IsDirectory(folder))
        return false;
    CString probe;
    return CreateUniqueName(folder, u"_QVXTest", u".tst", probe, FALSE) && DeleteFileW(probe);
}

} // namespace

bool CanWriteToFolder(CString& folder, BOOL fallback)
{
    if (ProbeFolder(folder))
        return true;
    if (!fallback)
        return false;
    WCHAR temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= static_cast<DWORD>(MAX_PATH))
        return false;
    folder = temp;
    AddTrailingBackslash(folder);
    return IsDirectory(folder) && ProbeFolder(folder);
}

BOOL DeleteFileWithRetry(LPCWSTR path, UINT messageId)
{
    for (;;) {
        if (DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND)
            return TRUE;
        CString message;
        message.Format(messageId, path);
        if (AfxMessageBox(message, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return FALSE;
    }
}

BOOL MoveFileReplace(LPCWSTR source, LPCWSTR target)
{
    if (!source || !*source || !target || !*target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The NT branch: replace the target, copying across file systems.
    return MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
}

bool MoveFileWithRetry(LPCWSTR source, LPCWSTR target, UINT messageId)
{
    for (;;) {
        if (MoveFileReplace(source, target))
            return true;
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return false;
        CString message;
        message.Format(messageId, target);
        if (AfxMessageBox(message, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return false;
    }
}

bool WriteUtf8TextFile(LPCWSTR path, LPCWSTR text, BOOL byteOrderMark, CString* error)
{
    QSaveFile file(NativePath(path ? path : u""));
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok && byteOrderMark)
        ok = file.write("\xEF\xBB\xBF", 3) == 3;
    if (ok) {
        const QByteArray bytes = QString::fromUtf16(text ? text : u"").toUtf8();
        ok = file.write(bytes) == bytes.size();
    }
    if (ok)
        ok = file.commit();
    if (!ok) {
        if (error)
            *error = CString(file.errorString().left(1023));
        file.cancelWriting();
    }
    return ok;
}

// ---- folders, sizes and space ----

bool EnsureFolderExists(LPCWSTR folder, QWidget* parent, BOOL silent)
{
    if (IsDirectory(folder))
        return true;
    if (silent)
        return CreateFolderChain(folder);
    const std::u16string caption = tavex::MessageBoxAppName().toStdU16String();
    CString question;
    question.Format(IDS_FOLDER_CREATE_PROMPT, folder);
    if (MessageBoxW(parent, question, caption.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (CreateFolderChain(folder))
        return true;
    CString failure;
    failure.Format(IDS_FOLDER_CREATE_FAILED, folder);
    MessageBoxW(parent, failure, caption.c_str(), MB_OK | MB_ICONINFORMATION);
    return false;
}

bool CreateFolderChain(LPCWSTR path)
{
    const CString folder(path ? path : u"");
    if (folder.IsEmpty())
        return true;
    if (folder.GetLength() > 2 && !IsDirectory(folder)) {
        const CString parent = GetParentFolder(folder);
        if (parent != folder)
            CreateFolderChain(parent);
        return CreateDirectoryW(folder, nullptr) != FALSE;
    }
    return true;
}

ULONGLONG GetFolderSize(LPCWSTR folder, BOOL recurse)
{
    if (!folder || !*folder)
        return 0;
    const CString base(folder);
    ULONGLONG total = 0;
    ForEachEntry(base, u"*.*", [&](const CString& name, const WIN32_FIND_DATAW& data) {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (recurse)
                total += GetFolderSize(Join(base, name), TRUE);
        } else {
            total += SizeOf(data);
        }
        return true;
    });
    return total;
}

ULONGLONG GetFolderSizeFiltered(LPCWSTR path, BOOL recurse, FOLDERFILTERFUNC filter, LPVOID userData)
{
    if (!path || !*path)
        return 0;
    const CString base(path);
    if (!IsDirectory(base))
        return GetFileSize64(base, 0);
    ULONGLONG total = 0;
    ForEachEntry(base, u"*", [&](const CString& name, const WIN32_FIND_DATAW& data) {
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder && !recurse)
            return true;
        const CString entry = Join(base, name);
        BOOL include = TRUE;
        if (filter)
            filter(entry, isFolder ? TRUE : FALSE, userData, &include);
        if (include)
            total += isFolder ? GetFolderSizeFiltered(entry, TRUE, filter, userData) : SizeOf(data);
        return true;
    });
    return total;
}

ULONGLONG GetDiskSpace(LPCWSTR path, BOOL used, BOOL forCaller)
{
    CString root(path ? path : u"");
    if (!GetPathRoot(root))
        return 0;
    ULONGLONG freeForCaller = 0, total = 0, totalFree = 0;
    if (GetDiskFreeSpaceExW(root, &freeForCaller, &total, &totalFree)) {
        if (used)
            return total - totalFree;
        return forCaller ? freeForCaller : totalFree;
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
        return 0;
    const ULONGLONG cluster = static_cast<ULONGLONG>(bytesPerSector) * sectorsPerCluster;
    const ULONGLONG freeBytes = cluster * freeClusters;
    return used ? cluster * totalClusters - freeBytes : freeBytes;
}
