/*
 * Answers the Windows disk space and volume root queries from statvfs and stat. The two space
 * queries share one helper, which sets the last error on failure, and then scale or cap its block
 * counts. The volume query instead climbs the folder tree until the device number changes.
 */
#include <platform/win/DiskSpace.h>

#include <platform/win/File.h>
#include <platform/win/FileSystem.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

bool Query(LPCWSTR path, struct statvfs* info)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (::statvfs(QFile::encodeName(NativePath(path)).constData(), info) != 0) {
        // ENOENT is singled out so that a missing folder reports a path error; other errno values
        // go through the general mapping.
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : tavex::Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}

DWORD Cap(unsigned long long value)
{
    // 5,000,000,000 blocks come back as 4,294,967,295 instead of wrapping to a small number.
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(value);
}

} // namespace

BOOL GetDiskFreeSpaceExW(LPCWSTR path, ULONGLONG* freeBytesForCaller, ULONGLONG* totalBytes, ULONGLONG* totalFreeBytes)
{
    struct statvfs info {
    };
    if (!Query(path, &info))
        return FALSE;
    // statvfs counts blocks in fragment units; the block size steps in where a file system reports
    // no fragment size.
    const ULONGLONG unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    // f_bavail leaves out blocks reserved for privileged users, so it can be lower than f_bfree.
    // The multiplication is 64-bit: 5,000,000 blocks of 4096 bytes make 20,480,000,000, too much
    // for a DWORD.
    if (freeBytesForCaller)
        *freeBytesForCaller = static_cast<ULONGLONG>(info.f_bavail) * unit;
    if (totalBytes)
        *totalBytes = static_cast<ULONGLONG>(info.f_blocks) * unit;
    if (totalFreeBytes)
        *totalFreeBytes = static_cast<ULONGLONG>(info.f_bfree) * unit;
    return TRUE;
}

BOOL GetDiskFreeSpaceW(LPCWSTR path, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                       LPDWORD totalClusters)
{
    struct statvfs info {
    };
    if (!Query(path, &info))
        return FALSE;
    // One sector per cluster keeps the usual product right: sectors times bytes per sector times
    // clusters gives bytes, unless a count was capped.
    if (sectorsPerCluster)
        *sectorsPerCluster = 1;
    if (bytesPerSector)
        *bytesPerSector = static_cast<DWORD>(info.f_frsize ? info.f_frsize : info.f_bsize);
    if (freeClusters)
        *freeClusters = Cap(info.f_bfree);
    if (totalClusters)
        *totalClusters = Cap(info.f_blocks);
    return TRUE;
}

BOOL GetVolumePathNameW(LPCWSTR fileName, LPWSTR volumePathName, DWORD bufferLength)
{
    if (!fileName || !*fileName || !volumePathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QString path = QDir::cleanPath(QFileInfo(NativePath(fileName)).absoluteFilePath());
    struct stat st {
    };
    // A path that does not exist yet is shortened to its nearest existing ancestor, and st then
    // holds the device that the climb below compares with. The test for "/" ends the loop, as the
    // root is its own parent.
    while (::stat(QFile::encodeName(path).constData(), &st) != 0 && path != QLatin1String("/"))
        path = QFileInfo(path).path();
    // Walk up while the parent is on the same device.
    while (path != QLatin1String("/")) {
        const QString parent = QFileInfo(path).path();
        struct stat up {
        };
        // A parent on another device means path is the mount point itself. For /mnt/usb/a on a
        // stick, the climb stops at /mnt/usb.
        if (::stat(QFile::encodeName(parent).constData(), &up) != 0 || up.st_dev != st.st_dev)
            break;
        path = parent;
    }
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // The size excludes the terminating zero, hence >=: "/mnt/usb/" has 9 units and needs a buffer
    // of 10.
    if (static_cast<DWORD>(path.size()) >= bufferLength) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    std::memcpy(volumePathName, path.utf16(), static_cast<std::size_t>(path.size()) * sizeof(WCHAR));
    volumePathName[path.size()] = 0;
    return TRUE;
}
