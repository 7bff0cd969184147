// Paths, files and folders: path texts, file and folder tests, unique names,
// folder creation with an optional prompt, disk space, folder sizes, a folder
// copy with progress and cancel, file locks, size and number texts, and the
// default project folder.
//
// Paths are native. The path texts take both "/" and "\" as separators, so
// that paths from documents and packages work too, and add the separator the
// path already uses ("/" when it has none). A path of MAX_PATH (260)
// characters or more counts as too long wherever a result says whether a
// length is below it. Tests: tests/test_paths.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/Collections.h>
#include <platform/win/File.h>
#include <platform/win/WinTypes.h>

#include <string>

class QWidget;

// ---- tests ----

bool IsDirectory(LPCWSTR path);
// A file or a folder.
bool FileExists(LPCWSTR path);
// A folder whose listing holds nothing but "." and "..".
bool IsFolderEmpty(LPCWSTR path);
bool HasNoInvalidFileNameChars(LPCWSTR text, BOOL pathFlag);
// Both get a trailing separator; true when the candidate lies in the folder
// (or is it), compared with regard to case.
bool IsPathInsideFolder(LPCWSTR candidate, LPCWSTR folder);

// ---- path texts ----

bool AddTrailingBackslash(CString& path);
bool RemoveTrailingBackslash(CString& path);
// The part's leading separators are dropped, the path gets a trailing one.
bool AppendPath(CString& path, LPCWSTR part);
// At the last separator; the folder keeps it. Without one the folder is
// empty and the name is the whole path.
void SplitPath(LPCWSTR path, CString* folder, CString* name);
CString GetFolderOfPath(LPCWSTR path);
CString GetFileNameOfPath(LPCWSTR path);
// False without a "."; the title lies between the last separator and the
// last ".", the extension after the last ".".
bool SplitFileTitleAndExtension(LPCWSTR path, CString* title, CString* extension);
// At the first occurrence of ch. False for an empty text, and (with the whole
// text in left) when ch is absent.
bool SplitAtChar(LPCWSTR text, CString& left, CString& right, WCHAR ch);
// The path without its last element: C:\a\b\c gives C:\a\b, and a trailing
// separator is stepped over once (C:\a\b\ gives C:\a).
CString GetParentFolder(LPCWSTR path);
// Appends the extension (a "." is put in front when it lacks one) unless the
// path ends with it, compared without regard to case.
void EnsureExtension(CString& path, LPCWSTR extension);
// Replaces the extension of the file name, or adds one.
void ReplaceExtension(CString& path, LPCWSTR extensionWithoutDot);
// The characters names may not hold; with the path flag those a whole path
// may not hold.
CString GetInvalidFileNameChars(BOOL pathFlag);
// Each invalid character becomes the replacement, or goes when it is 0.
void ReplaceInvalidFileNameChars(CString& text, BOOL pathFlag, WCHAR replacement);
// The root for disk-space queries: "C:" for a drive path, "\\server\share\"
// for a network path, the mount point (with a trailing "/") for a native
// absolute path. False for anything else.
bool GetPathRoot(CString& path);
std::string WideToUtf8(LPCWSTR text);

// ---- modules, versions and system folders ----

// The module's full path into out (MAX_PATH characters); null is the program.
bool GetModuleFilePath(HMODULE module, LPWSTR out);
// GetParentFolder of the module's path, without a trailing separator.
bool GetModuleFolder(HMODULE module, CString& folder);
// major << 16 | minor of the library's DllGetVersion; 0 when it has none.
DWORD GetDllVersion(LPCWSTR libraryName);
// A special folder (CSIDL_..., possibly with CSIDL_FLAG_CREATE), or empty.
CString GetShellFolderPath(int folder, DWORD flags = 0);
CString GetWindowsFolder();
// Always with a trailing separator.
CString GetSystemFolder();
// The documents folder + "Tavex", created once per user; once the user has
// deleted it, the documents folder itself.
CString GetDefaultProjectFolder();

// ---- files ----

ULONGLONG GetFileSize64(LPCWSTR path, ULONGLONG defaultSize);
// Creates a new empty file (or with the folder flag a folder) named folder +
// prefix + a number + extension and puts its path into out (MAX_PATH
// characters). False when the name would be too long or creation fails.
bool CreateUniqueFileOrFolder(LPCWSTR folder, LPCWSTR prefix, LPCWSTR extension, LPWSTR out, BOOL folderFlag);
bool CreateUniqueName(LPCWSTR folder, LPCWSTR prefix, LPCWSTR extension, CString& out, BOOL folderFlag);
// A name not yet taken in the folder (by a file or a folder), as the save
// dialogs propose it: the long name when free, else the long name with " (2)",
// " (3)"... before its extension; the short name stands in when the long one
// is empty. Creates nothing. out is the folder joined with that name; false
// (out empty) without a name or when the path would pass MAX_PATH.
bool MakeUniqueFileName(LPCWSTR folder, LPCWSTR shortName, LPCWSTR longName, CString& out);
// Whether a file can be created in the folder. With the fallback flag a
// folder that fails is replaced by the temporary folder, which is then tested.
bool CanWriteToFolder(CString& folder, BOOL fallback);
// Non-zero when the file is gone (or was not there); 0 when the user gave up
// at the Retry/Cancel box with the message (formatted with the path).
BOOL DeleteFileWithRetry(LPCWSTR path, UINT messageId);
// Moves, replacing the target, also to another file system.
BOOL MoveFileReplace(LPCWSTR source, LPCWSTR target);
// False at once for a missing source; other failures ask Retry/Cancel with
// the message (formatted with the target).
bool MoveFileWithRetry(LPCWSTR source, LPCWSTR target, UINT messageId);
// The text as UTF-8 (after EF BB BF with the flag). The file is replaced
// whole, so a failure leaves the old one as it was. On failure the system's
// message goes into error (when given).
bool WriteUtf8TextFile(LPCWSTR path, LPCWSTR text, BOOL byteOrderMark, CString* error = nullptr);

// ---- folders, sizes and space ----

// Without the silent flag the user is asked first (message 10432) and told
// when the creation fails (10433).
bool EnsureFolderExists(LPCWSTR folder, QWidget* parent, BOOL silent);
// Creates the folder and its missing parents.
bool CreateFolderChain(LPCWSTR path);
ULONGLONG GetFolderSize(LPCWSTR folder, BOOL recurse);

// Asked for each file and sub-folder; clearing *include leaves it out.
using FOLDERFILTERFUNC = void (*)(LPCWSTR path, BOOL isFolder, LPVOID userData, BOOL* include);
// Copy progress: bytes copied so far and in all; setting *cancel stops the copy.
using COPYPROGRESSFUNC = void (*)(ULONGLONG copied, ULONGLONG total, LPVOID userData, BOOL* cancel);

ULONGLONG GetFolderSizeFiltered(LPCWSTR path, BOOL recurse, FOLDERFILTERFUNC filter, LPVOID userData);
// Bytes: used (total - free) with the used flag, else free for the caller
// with the caller flag, else free; 0 when the path has no root.
ULONGLONG GetDiskSpace(LPCWSTR path, BOOL used, BOOL forCaller);

// Results of CopyFolderWithProgress.
enum : int {
    COPYFOLDER_OK = 0,
    COPYFOLDER_DESTINATION_NOT_EMPTY = 1,
    COPYFOLDER_NO_COPY_LIBRARY = 2,
    COPYFOLDER_FILE_COPY_FAILED = 3,
    COPYFOLDER_CREATE_FOLDER_FAILED = 4,
    COPYFOLDER_DISK_FULL = 5,
    COPYFOLDER_DESTINATION_INSIDE_SOURCE = 10,
    COPYFOLDER_NO_SOURCE = 11,
    COPYFOLDER_SOURCE_NOT_FOLDER = 12,
    COPYFOLDER_NO_DESTINATION = 13,
    COPYFOLDER_DESTINATION_NOT_FOLDER = 14,
    COPYFOLDER_BAD_PATH = 15,
    COPYFOLDER_NO_COPY_FUNCTION = 16,
    COPYFOLDER_CANCELLED = 17,
};
// Copies the source folder's contents (sub-folders with the recurse flag)
// into an existing empty destination; see the codes above.
int CopyFolderWithProgress(LPCWSTR source, LPCWSTR destination, BOOL recurse, COPYPROGRESSFUNC progress,
                           LPVOID userData, FOLDERFILTERFUNC filter = nullptr);

// ---- file locks ----

// A media file kept open so that it stays in place while a timeline uses it.
struct tagFILELOCKDATA {
    CString path;
    CFile file;
};
using FILELOCKDATA = tagFILELOCKDATA;
using CFileLockArray = CArray<tagFILELOCKDATA*, tagFILELOCKDATA*>;

// 1 when the file is (now or already) in the list, 0 when it does not exist
// or cannot be opened.
int AddFileLock(CFileLockArray& locks, LPCWSTR path);
int IsFileLocked(const CFileLockArray& locks, LPCWSTR path);
int ReleaseFileLocks(CFileLockArray& locks);
// Releases the locks and deletes the list.
void FreeFileLockArray(CFileLockArray* locks);

// ---- text formatting ----

CString FormatInt(int value, LPCWSTR format);
CString FormatInt64(LONGLONG value, LPCWSTR format);
// "%1" to "%9" become the texts (a "?" where there is no such text), then
// every "%%" becomes "%".
void FormatStrings(CString& out, LPCWSTR pattern, int count, LPCWSTR const* texts);
// The same with a string-table text; out stays as it was when the id is missing.
void FormatResourceStrings(CString& out, UINT id, int count, LPCWSTR const* texts);
// With the user's thousands separator before every third digit from the right.
CString FormatWithThousands(ULONGLONG value);
// "512 bytes", "1.50 MB" with the user's decimal separator; the exact flag
// adds " (1,572,864 bytes)" from KB up.
CString FormatByteSize(ULONGLONG size, BOOL exact);
