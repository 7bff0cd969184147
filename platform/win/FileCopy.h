// CopyFileEx: a file copy that reports its progress to a routine and stops
// when the routine or the caller's cancel flag asks it to.
// Tests: utility/tests/test_paths.cpp (the folder copy).
#pragma once

#include <platform/win/WinTypes.h>

constexpr DWORD COPY_FILE_FAIL_IF_EXISTS = 0x1;
constexpr DWORD COPY_FILE_RESTARTABLE = 0x2;
constexpr DWORD COPY_FILE_ALLOW_DECRYPTED_DESTINATION = 0x8;

constexpr DWORD PROGRESS_CONTINUE = 0;
constexpr DWORD PROGRESS_CANCEL = 1;
constexpr DWORD PROGRESS_STOP = 2;
constexpr DWORD PROGRESS_QUIET = 3;

constexpr DWORD CALLBACK_CHUNK_FINISHED = 0;
constexpr DWORD CALLBACK_STREAM_SWITCH = 1;

// The 64-bit sizes come as plain numbers (the QuadPart of the original's
// LARGE_INTEGER). The file handles are not available and come as null.
using LPPROGRESS_ROUTINE = DWORD (*)(LONGLONG totalFileSize, LONGLONG totalBytesTransferred, LONGLONG streamSize,
                                     LONGLONG streamBytesTransferred, DWORD streamNumber, DWORD callbackReason,
                                     HANDLE sourceFile, HANDLE destinationFile, LPVOID data);

// Copies the file with its permissions and modification time. The routine
// (may be null) is called once when the copy starts and after each chunk;
// PROGRESS_CANCEL or PROGRESS_STOP, or *cancel becoming non-zero, ends the
// copy with ERROR_REQUEST_ABORTED and removes the partial target.
// PROGRESS_QUIET stops the calls. With COPY_FILE_FAIL_IF_EXISTS an existing
// target fails with ERROR_FILE_EXISTS; a read-only target is never replaced.
BOOL CopyFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, LPPROGRESS_ROUTINE progress, LPVOID data, BOOL* cancel,
                 DWORD copyFlags);
inline BOOL CopyFileEx(LPCWSTR existingFileName, LPCWSTR newFileName, LPPROGRESS_ROUTINE progress, LPVOID data,
                       BOOL* cancel, DWORD copyFlags)
{
    return CopyFileExW(existingFileName, newFileName, progress, data, cancel, copyFlags);
}
