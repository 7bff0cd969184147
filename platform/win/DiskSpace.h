// Free and total space of the file system that holds a path (statvfs), and
// the mount point of a path in the role of its volume root.
// Tests: utility/tests/test_paths.cpp.
#pragma once

#include <platform/win/WinTypes.h>

// Any existing path of the file system will do, not only its root. The
// outputs (each may be null) are the bytes free for the caller, the total
// bytes and the total free bytes.
BOOL GetDiskFreeSpaceExW(LPCWSTR path, ULONGLONG* freeBytesForCaller, ULONGLONG* totalBytes, ULONGLONG* totalFreeBytes);
// The basic query: clusters of one sector of the file system's fragment
// size; counts above 32 bits are capped as the original capped them.
BOOL GetDiskFreeSpaceW(LPCWSTR path, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                       LPDWORD totalClusters);
// The mount point of the file system that holds the path (or its nearest
// existing folder), with a trailing separator.
BOOL GetVolumePathNameW(LPCWSTR fileName, LPWSTR volumePathName, DWORD bufferLength);
