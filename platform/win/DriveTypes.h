// The drive kind of a path and the network-path test, answered from the
// mount table: the mount that holds the path decides (a remote file system,
// a removable device or a mount under /media), so a project folder on a
// share or a stick can be told from a local one. Tests point the table at a
// file of their own. Tests: tests/test_drive_types.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <QString>

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// The kind of the mount that holds path (any path inside it, not only its
// root); DRIVE_NO_ROOT_DIR for an empty or relative path.
UINT GetDriveTypeW(LPCWSTR path);
// A UNC path ("\\server\share", "//server/share") or a path on a remote mount.
BOOL PathIsNetworkPathW(LPCWSTR path);

namespace tavex {
// Reads the mount table from file (the /proc/self/mounts form) instead of the
// system's; an empty path restores the system's. Returns the one replaced.
QString SetMountTableFile(const QString& file);
} // namespace tavex
