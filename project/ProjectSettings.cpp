// What the project document keeps in the registry: its profile values, the
// machine's example paths, the presenter's default title picture, and the
// recovery state of provisional folder changes.
#include <project/ManagerProject.h>

#include <utility/FileItems.h>
#include <interfaces/HostServices.h>

#include <platform/win/Registry.h>
#include <utility/PathUtils.h>

#include <cstring>
#include <vector>

namespace {

// The program's profile section under the application's key.
constexpr const WCHAR* kProfileKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager";
constexpr const WCHAR* kRecoveryKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Recovery";
constexpr const WCHAR* kTitleSettingsKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\TitleSettings";

constexpr const WCHAR* kLastImportPath = u"LastImportPath";
constexpr const WCHAR* kTransitionDuration = u"TransitionDuration";
constexpr const WCHAR* kBlackVideoDuration = u"BlackVideoDurationDuringFade";

constexpr const WCHAR* kProjectName = u"ProjectName";
constexpr const WCHAR* kNewFolders = u"NewFolders";
constexpr const WCHAR* kRenameFolders = u"RenameFolders";
// The creation times of the items the three values above name, 8 bytes
// (a FILETIME) per entry in the same order.
constexpr const WCHAR* kProjectNameCreated = u"ProjectNameCreated";
constexpr const WCHAR* kNewFoldersCreated = u"NewFoldersCreated";
constexpr const WCHAR* kRenameFoldersCreated = u"RenameFoldersCreated";
// The program's marks on those items where their file system keeps no
// creation time (the time is then zero), 16 bytes per entry.
constexpr const WCHAR* kProjectNameMark = u"ProjectNameMark";
constexpr const WCHAR* kNewFoldersMarks = u"NewFoldersMarks";
constexpr const WCHAR* kRenameFoldersMarks = u"RenameFoldersMarks";

// Used when the stored value is missing or not exactly eight bytes long.
constexpr LONGLONG kDefaultTransitionDuration = 30000000;
constexpr LONGLONG kDefaultBlackVideoDuration = 5000000;

// Asks for the size, then for the text. root may be a hive with a subkey or an already open key
// with a null subkey, and both uses occur below. value is written only on success, so callers set
// their fallback first.
bool ReadString(HKEY root, LPCWSTR subKey, LPCWSTR name, CString& value)
{
    DWORD bytes = 0;
    const DWORD types = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ;
    if (RegGetValueW(root, subKey, name, types, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return false;
    // One unit more than the data: 10 bytes give 6 units, and the last is set to zero afterwards,
    // so the string ends even if the stored one does not.
    std::vector<WCHAR> buffer(bytes / sizeof(WCHAR) + 1, 0);
    bytes = static_cast<DWORD>(buffer.size() * sizeof(WCHAR));
    if (RegGetValueW(root, subKey, name, types, nullptr, buffer.data(), &bytes) != ERROR_SUCCESS)
        return false;
    buffer.back() = 0;
    value = CString(buffer.data());
    return true;
}

// An existing empty value succeeds with no data, so callers check the size they need. The second
// query must confirm type and size, so a value that changed size in between is refused.
bool ReadBinary(HKEY key, LPCWSTR name, std::vector<BYTE>& data)
{
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_BINARY)
        return false;
    data.assign(bytes, 0);
    if (bytes == 0)
        return true;
    return RegQueryValueExW(key, name, nullptr, &type, data.data(), &bytes) == ERROR_SUCCESS && type == REG_BINARY &&
           bytes == data.size();
}

// An 8-byte binary value; any other size counts as missing.
bool ReadDuration(HKEY key, LPCWSTR name, LONGLONG& value)
{
    std::vector<BYTE> data;
    if (!ReadBinary(key, name, data) || data.size() != sizeof(LONGLONG))
        return false;
    std::memcpy(&value, data.data(), sizeof value);
    return true;
}

// Appends the strings of a REG_MULTI_SZ value to values without clearing it. Empty strings are
// dropped, so positions match other values only if the writer stored none.
bool ReadMultiString(HKEY key, LPCWSTR name, CStringArray& values)
{
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_MULTI_SZ)
        return false;
    std::vector<WCHAR> buffer(bytes / sizeof(WCHAR) + 2, 0);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) != ERROR_SUCCESS)
        return false;
    const std::size_t units = bytes / sizeof(WCHAR);
    std::size_t start = 0;
    // The loop goes one unit past the data, where a spare zero ends a string stored without a
    // terminator. For A, 0, B, C, 0, 0 it adds A at index 1 and BC at index 4; at 5 and 6 start
    // equals i and nothing is added.
    for (std::size_t i = 0; i <= units && i < buffer.size(); ++i) {
        if (buffer[i] != 0)
            continue;
        if (i > start)
            values.Add(CString(buffer.data() + start, static_cast<int>(i - start)));
        start = i + 1;
    }
    return true;
}

// The entries' paths (empty ones skipped), their times and their marks.
LONG WriteEntries(HKEY key, LPCWSTR pathsName, LPCWSTR timesName, LPCWSTR marksName, const CPendingFolderList& entries)
{
    std::vector<WCHAR> text;
    std::vector<BYTE> times;
    std::vector<BYTE> marks;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        const CPendingFolder& entry = entries[i];
        // An empty string would end the list for readers of REG_MULTI_SZ and be dropped by
        // ReadMultiString, leaving more times than paths. Skipping the entry in all three lists
        // keeps them in step.
        if (entry.path.IsEmpty())
            continue;
        text.insert(text.end(), entry.path.GetString(), entry.path.GetString() + entry.path.GetLength());
        text.push_back(0);
        const ULONGLONG quad = FileTimeToQuad(entry.created);
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&quad);
        times.insert(times.end(), bytes, bytes + sizeof quad);
        const BYTE* mark = reinterpret_cast<const BYTE*>(&entry.mark);
        marks.insert(marks.end(), mark, mark + sizeof entry.mark);
    }
    // The closing zero of the list. A and BC become A, 0, B, C, 0, 0; an empty list gets a second
    // zero, so it is stored as two.
    text.push_back(0);
    if (text.size() == 1)
        text.push_back(0);
    // Sizes are in bytes and include the terminators. The first failure ends the sequence and is
    // returned, and the values after it are not written.
    LONG rc = RegSetValueExW(key, pathsName, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(text.data()),
                             static_cast<DWORD>(text.size() * sizeof(WCHAR)));
    if (rc == ERROR_SUCCESS)
        rc = RegSetValueExW(key, timesName, 0, REG_BINARY, times.data(), static_cast<DWORD>(times.size()));
    if (rc == ERROR_SUCCESS)
        rc = RegSetValueExW(key, marksName, 0, REG_BINARY, marks.data(), static_cast<DWORD>(marks.size()));
    return rc;
}

void ReadEntries(HKEY key, LPCWSTR pathsName, LPCWSTR timesName, LPCWSTR marksName, CPendingFolderList& entries)
{
    CStringArray paths;
    ReadMultiString(key, pathsName, paths);
    // Three paths need 24 bytes of times and 48 of marks. If only 16 bytes of times are found,
    // every entry keeps its path but gets timeKnown false, even with good marks.
    const std::size_t count = static_cast<std::size_t>(paths.GetSize());
    std::vector<BYTE> times;
    std::vector<BYTE> marks;
    // Times and marks that do not match the paths one for one are not trusted.
    const bool timesKnown = ReadBinary(key, timesName, times) && times.size() == count * sizeof(ULONGLONG);
    const bool marksKnown = ReadBinary(key, marksName, marks) && marks.size() == count * sizeof(GUID);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        CPendingFolder entry;
        entry.path = paths[i];
        if (timesKnown) {
            ULONGLONG quad = 0;
            std::memcpy(&quad, times.data() + i * sizeof quad, sizeof quad);
            entry.created = QuadToFileTime(quad);
        }
        if (marksKnown)
            std::memcpy(&entry.mark, marks.data() + i * sizeof(GUID), sizeof(GUID));
        // A zero time without a mark is no identity: it matches any folder
        // on a file system that keeps no creation times.
        entry.timeKnown = timesKnown && (FileTimeToQuad(entry.created) != 0 || !IsEqualGUID(entry.mark, GUID_NULL));
        entries.Add(entry);
    }
}

} // namespace

// The static lives for the whole program and is shared by all callers, who get a reference and can
// change it.
CString& CManagerProject::LastImportPath()
{
    static CString path;
    return path;
}

// Tries the folder of the most recent project, then the shell's saved path, then its base path.
// With Work/Trial/Trial.tpr as most recent the result is Work/Trial. m_openFolder is recomputed on
// every call and ends up empty without a shell.
CString CManagerProject::GetOpenFolder()
{
    const IProjectShell* shell = GetProjectHost().shell;
    const CString recent = shell ? shell->GetRecentProject(0) : CString();
    if (!recent.IsEmpty()) {
        m_openFolder = GetFolderOfPath(recent);
        RemoveTrailingBackslash(m_openFolder);
    } else {
        m_openFolder = shell ? shell->GetPreferencesSavedPath() : CString();
        if (m_openFolder.IsEmpty() && shell)
            m_openFolder = shell->GetBaseProjectPath();
    }
    return m_openFolder;
}

void CManagerProject::LoadSettings()
{
    CString& lastImport = LastImportPath();
    // Emptied first because the static may hold an earlier value and ReadString leaves it alone on
    // failure; empty then selects the default folder.
    lastImport.Empty();
    ReadString(HKEY_CURRENT_USER, kProfileKey, kLastImportPath, lastImport);
    if (lastImport.IsEmpty())
        lastImport = GetDefaultProjectFolder();

    // Set before the key is opened, so the early return leaves both durations at their defaults.
    m_transitionDuration = kDefaultTransitionDuration;
    m_blackVideoDuration = kDefaultBlackVideoDuration;
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kProfileKey, KEY_READ) != ERROR_SUCCESS)
        return;
    if (!ReadDuration(key, kTransitionDuration, m_transitionDuration))
        m_transitionDuration = kDefaultTransitionDuration;
    if (!ReadDuration(key, kBlackVideoDuration, m_blackVideoDuration))
        m_blackVideoDuration = kDefaultBlackVideoDuration;
}

void CManagerProject::SaveSettings()
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kProfileKey) != ERROR_SUCCESS)
        return;
    // An empty path is not written, so one stored earlier stays.
    const CString& lastImport = LastImportPath();
    if (!lastImport.IsEmpty())
        key.SetStringValue(kLastImportPath, lastImport);
    // Stored as raw 8-byte values, the only size ReadDuration accepts.
    key.SetBinaryValue(kTransitionDuration, &m_transitionDuration, sizeof m_transitionDuration);
    key.SetBinaryValue(kBlackVideoDuration, &m_blackVideoDuration, sizeof m_blackVideoDuration);
}

CString CManagerProject::GetDefaultTitlePicture()
{
    CString picture;
    ReadString(HKEY_CURRENT_USER, kTitleSettingsKey, u"ImageName", picture);
    return picture;
}

// Reads the machine-wide copy of the profile key, not the user's. path keeps its value when FALSE
// is returned.
BOOL GetExampleProjectPath(CString& path)
{
    CRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kProfileKey, KEY_READ) != ERROR_SUCCESS)
        return FALSE;
    return ReadString(key, nullptr, u"ExampleProjectPath", path) ? TRUE : FALSE;
}

BOOL GetExampleStudyPath(CString& path)
{
    CRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kProfileKey, KEY_READ) != ERROR_SUCCESS)
        return FALSE;
    return ReadString(key, nullptr, u"ExampleStudyPath", path) ? TRUE : FALSE;
}

// ---- recovery state ----

BOOL CManagerProject::WriteRecoveryState()
{
    // The key is created when missing. Values are written one by one and a failure returns at
    // once; those written before it stay.
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kRecoveryKey, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE) !=
        ERROR_SUCCESS)
        return FALSE;
    // Holds the full folder path, not just a name, and only while the project has never been
    // saved; empty otherwise.
    const CString projectName = m_neverSaved ? m_projectFolder : CString();
    if (key.SetStringValue(kProjectName, projectName) != ERROR_SUCCESS)
        return FALSE;
    // The never-saved folder is the one the program created, else the one
    // there now (marked, where its file system keeps no creation times).
    tavex::project::ItemIdentity identity;
    identity.created = m_createdFolderTime;
    if (!projectName.IsEmpty() && FileTimeToQuad(identity.created) == 0)
        tavex::project::MarkItemIdentity(projectName, identity);
    // With no project name, time and mark are written with length zero, which clears those of an
    // earlier project and which ReadRecoveryState rejects by size.
    const ULONGLONG quad = projectName.IsEmpty() ? 0 : FileTimeToQuad(identity.created);
    if (key.SetBinaryValue(kProjectNameCreated, &quad, projectName.IsEmpty() ? 0 : sizeof quad) != ERROR_SUCCESS)
        return FALSE;
    if (key.SetBinaryValue(kProjectNameMark, &identity.mark, projectName.IsEmpty() ? 0 : sizeof identity.mark) !=
        ERROR_SUCCESS)
        return FALSE;
    if (WriteEntries(key, kNewFolders, kNewFoldersCreated, kNewFoldersMarks, m_newFolders) != ERROR_SUCCESS)
        return FALSE;
    // Removed folders are kept under the RenameFolders names; ReadRecoveryState must use the same
    // ones.
    if (WriteEntries(key, kRenameFolders, kRenameFoldersCreated, kRenameFoldersMarks, m_removedFolders) !=
        ERROR_SUCCESS)
        return FALSE;
    return TRUE;
}

// Removes the nine values but not the key, so a later ReadRecoveryState can still return TRUE,
// with empty results. A value added to WriteRecoveryState has to be listed here as well.
void CManagerProject::ClearRecoveryState()
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kRecoveryKey, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
        return;
    for (LPCWSTR name : {kProjectName, kNewFolders, kRenameFolders, kProjectNameCreated, kNewFoldersCreated,
                         kRenameFoldersCreated, kProjectNameMark, kNewFoldersMarks, kRenameFoldersMarks})
        key.DeleteValue(name);
}

// TRUE means only that the key could be opened; callers must look at the outputs to see if there
// is something to recover. All outputs are reset first, so FALSE leaves nothing from an earlier
// call. projectFolder may be null.
BOOL CManagerProject::ReadRecoveryState(CString& projectName, CPendingFolderList& newFolders,
                                        CPendingFolderList& removedFolders, CPendingFolder* projectFolder)
{
    projectName.Empty();
    newFolders.RemoveAll();
    removedFolders.RemoveAll();
    if (projectFolder)
        *projectFolder = CPendingFolder();
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kRecoveryKey, KEY_READ) != ERROR_SUCCESS)
        return FALSE;
    ReadString(key, nullptr, kProjectName, projectName);
    ReadEntries(key, kNewFolders, kNewFoldersCreated, kNewFoldersMarks, newFolders);
    ReadEntries(key, kRenameFolders, kRenameFoldersCreated, kRenameFoldersMarks, removedFolders);
    if (projectFolder) {
        projectFolder->path = projectName;
        std::vector<BYTE> time;
        std::vector<BYTE> mark;
        if (ReadBinary(key, kProjectNameCreated, time) && time.size() == sizeof(ULONGLONG)) {
            ULONGLONG quad = 0;
            std::memcpy(&quad, time.data(), sizeof quad);
            projectFolder->created = QuadToFileTime(quad);
        }
        if (ReadBinary(key, kProjectNameMark, mark) && mark.size() == sizeof(GUID))
            std::memcpy(&projectFolder->mark, mark.data(), sizeof(GUID));
        // Either a nonzero time or a nonzero mark is enough. ReadEntries is stricter, as it also
        // wants the times stored at full length.
        projectFolder->timeKnown =
            FileTimeToQuad(projectFolder->created) != 0 || !IsEqualGUID(projectFolder->mark, GUID_NULL);
    }
    return TRUE;
}
