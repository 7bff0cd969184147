// The Win32 file-system calls of the path and folder helpers, on POSIX.
// Paths may use backslashes (NativePath). The read-only attribute is the
// absence of write permission; hidden and system attributes have no meaning
// here and read as clear. Tests: utility/tests/test_paths.cpp.
#pragma once

#include <platform/win/Time.h>
#include <platform/win/WinTypes.h>

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_NOT_READY = 21;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_REQUEST_ABORTED = 1235;

DWORD GetFileAttributesW(LPCWSTR path);
// Only FILE_ATTRIBUTE_READONLY changes anything: it clears the write
// permissions, and its absence gives the owner write permission back.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
// ERROR_ALREADY_EXISTS when the path exists, ERROR_PATH_NOT_FOUND when the
// parent folder does not. The security argument is ignored.
BOOL CreateDirectoryW(LPCWSTR path, const void* security);
BOOL RemoveDirectoryW(LPCWSTR path);
BOOL DeleteFileW(LPCWSTR path);

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;
// Without MOVEFILE_REPLACE_EXISTING an existing target fails with
// ERROR_ALREADY_EXISTS. With MOVEFILE_COPY_ALLOWED a file moves to another
// file system by copy and delete.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);
inline BOOL MoveFileW(LPCWSTR existing, LPCWSTR target)
{
    return MoveFileExW(existing, target, 0);
}

// Creates an empty file that did not exist (CreateFile with CREATE_NEW, then
// closed); ERROR_FILE_EXISTS when the name is taken.
BOOL CreateNewEmptyFileW(LPCWSTR path);

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using WIN32_FIND_DATA = WIN32_FIND_DATAW;

// The entries of a folder that match the last part of the pattern ("*",
// "*.*", "*.jpg", or one exact name), compared without regard to case. A
// folder's listing starts with "." and ".." as there. INVALID_HANDLE_VALUE
// with ERROR_FILE_NOT_FOUND (nothing matches) or ERROR_PATH_NOT_FOUND.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

// The temporary folder with a trailing separator; the length copied, or the
// size needed (with the zero) when the buffer is too small.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);

// The full file path of a module: null is the program itself, otherwise a
// handle of a loaded library. 0 on failure; the length copied otherwise
// (truncated to size - 1 with ERROR_INSUFFICIENT_BUFFER when it does not fit).
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

namespace tavex {
// The Win32 code of a C library error number.
DWORD Win32ErrorFromErrno(int error);
} // namespace tavex
