#include <platform/win/FileSystem.h>

#include <platform/win/AppFolders.h>
#include <platform/win/File.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavex {

DWORD Win32ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EIO:
        return ERROR_READ_FAULT;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

} // namespace tavex

namespace {

QByteArray Encoded(LPCWSTR path)
{
    return QFile::encodeName(NativePath(path));
}

bool Fail(int error)
{
    SetLastError(tavex::Win32ErrorFromErrno(error));
    return false;
}

// ENOENT names a missing file only when its folder exists.
DWORD NotFoundError(const QByteArray& path)
{
    const QByteArray parent = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    struct stat st {
    };
    if (::stat(parent.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}

DWORD AttributesOf(const struct stat& st)
{
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (attributes == 0)
        attributes = S_ISREG(st.st_mode) ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_NORMAL;
    return attributes;
}

FILETIME ToFileTime(const struct timespec& t)
{
    // 100-ns units since 1601-01-01.
    const ULONGLONG value =
        (static_cast<ULONGLONG>(t.tv_sec) + 11644473600ULL) * 10000000ULL + static_cast<ULONGLONG>(t.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

bool CopyText(const QString& text, WCHAR* buffer, int capacity)
{
    if (text.size() >= capacity)
        return false;
    std::memcpy(buffer, text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(WCHAR));
    buffer[text.size()] = 0;
    return true;
}

// The birth time where the file system keeps one, else the last modification
// (the inode change time moves with every chmod, so it is no creation time).
FILETIME CreationTime(const QByteArray& path, const struct stat& st)
{
    struct statx sx {
    };
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        return ToFileTime(timespec{static_cast<time_t>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec)});
    return ToFileTime(st.st_mtim);
}

void Fill(WIN32_FIND_DATAW* data, const QString& name, const QByteArray& path, const struct stat& st)
{
    std::memset(data, 0, sizeof(*data));
    data->dwFileAttributes = AttributesOf(st);
    data->ftCreationTime = CreationTime(path, st);
    data->ftLastAccessTime = ToFileTime(st.st_atim);
    data->ftLastWriteTime = ToFileTime(st.st_mtim);
    const auto size = S_ISDIR(st.st_mode) ? 0ULL : static_cast<ULONGLONG>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    CopyText(name, data->cFileName, MAX_PATH);
}

struct FindState {
    QString folder;
    QStringList names;
    int next = 0;
};

QMutex g_findLock;
std::set<FindState*> g_finds;

// Fills data with the next entry that still exists; false at the end.
bool NextEntry(FindState* state, WIN32_FIND_DATAW* data)
{
    while (state->next < state->names.size()) {
        const QString name = state->names.at(state->next++);
        const QByteArray path = QFile::encodeName(state->folder + QLatin1Char('/') + name);
        struct stat st {
        };
        if (::stat(path.constData(), &st) == 0 || ::lstat(path.constData(), &st) == 0) {
            Fill(data, name, path, st);
            return true;
        }
    }
    return false;
}

bool CopyDirectEntry(const QByteArray& source, const QByteArray& target)
{
    QFile::remove(QFile::decodeName(target));
    return QFile::copy(QFile::decodeName(source), QFile::decodeName(target));
}

} // namespace

DWORD GetFileAttributesW(LPCWSTR path)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    const QByteArray native = Encoded(path);
    struct stat st {
    };
    if (::stat(native.constData(), &st) != 0) {
        SetLastError(errno == ENOENT ? NotFoundError(native) : tavex::Win32ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(st);
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes)
{
    if (!path || !*path)
        return Fail(ENOENT);
    const QByteArray native = Encoded(path);
    struct stat st {
    };
    if (::stat(native.constData(), &st) != 0)
        return Fail(errno);
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        mode |= S_IWUSR;
    if (mode != (st.st_mode & 07777) && ::chmod(native.constData(), mode) != 0)
        return Fail(errno);
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, const void*)
{
    if (!path || !*path)
        return Fail(ENOENT);
    const QByteArray native = Encoded(path);
    if (::mkdir(native.constData(), 0777) != 0) {
        if (errno == ENOENT) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        return Fail(errno);
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    if (!path || !*path)
        return Fail(ENOENT);
    if (::rmdir(Encoded(path).constData()) != 0)
        return Fail(errno == ENOTDIR ? ENOTDIR : errno);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    if (!path || !*path)
        return Fail(ENOENT);
    const QByteArray native = Encoded(path);
    struct stat st {
    };
    if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return Fail(EACCES);
    // A read-only file cannot be deleted there, so it cannot here either.
    if (::lstat(native.constData(), &st) == 0 && !S_ISLNK(st.st_mode) &&
        (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Fail(EACCES);
    if (::unlink(native.constData()) != 0) {
        if (errno == ENOENT) {
            SetLastError(NotFoundError(native));
            return FALSE;
        }
        return Fail(errno);
    }
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags)
{
    if (!existing || !*existing || !target || !*target)
        return Fail(ENOENT);
    const QByteArray from = Encoded(existing);
    const QByteArray to = Encoded(target);
    struct stat source {
    };
    if (::lstat(from.constData(), &source) != 0) {
        SetLastError(errno == ENOENT ? NotFoundError(from) : tavex::Win32ErrorFromErrno(errno));
        return FALSE;
    }
    struct stat existingTarget {
    };
    const bool targetExists = ::lstat(to.constData(), &existingTarget) == 0;
    if (targetExists && !(flags & MOVEFILE_REPLACE_EXISTING))
        return Fail(EEXIST);
    if (targetExists && S_ISDIR(existingTarget.st_mode))
        return Fail(EACCES);
    if (::rename(from.constData(), to.constData()) == 0)
        return TRUE;
    if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(source.st_mode))
        return Fail(errno);
    // Another file system: copy, then remove the original.
    if (!CopyDirectEntry(from, to))
        return Fail(EIO);
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData());
        return Fail(error);
    }
    return TRUE;
}

BOOL CreateNewEmptyFileW(LPCWSTR path)
{
    if (!path || !*path)
        return Fail(ENOENT);
    const QByteArray native = Encoded(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (errno == ENOENT) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        return Fail(errno);
    }
    ::close(fd);
    return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data)
{
    if (!pattern || !*pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const QString native = NativePath(pattern);
    const int slash = native.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : native.left(slash);
    const QString wanted = native.mid(slash + 1);
    auto state = std::make_unique<FindState>();
    state->folder = folder;

    QDir dir(folder);
    if (!dir.exists()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool wildcard = wanted.contains(QLatin1Char('*')) || wanted.contains(QLatin1Char('?'));
    if (!wildcard) {
        if (wanted.isEmpty() || (!QFileInfo::exists(native) && !QFileInfo(native).isSymLink())) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        state->names << wanted;
    } else {
        // "*.*" matches every name there, dotted or not.
        const bool all = wanted == QLatin1String("*") || wanted == QLatin1String("*.*");
        const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(wanted),
                                       QRegularExpression::CaseInsensitiveOption);
        if (folder != QLatin1String("/")) {
            for (const QString& dot : {QStringLiteral("."), QStringLiteral("..")}) {
                if (match.match(dot).hasMatch())
                    state->names << dot;
            }
        }
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QString& name : entries) {
            if (all || match.match(name).hasMatch())
                state->names << name;
        }
    }
    if (!NextEntry(state.get(), data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    QMutexLocker lock(&g_findLock);
    FindState* raw = state.release();
    g_finds.insert(raw);
    return raw;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data)
{
    QMutexLocker lock(&g_findLock);
    auto* state = static_cast<FindState*>(find);
    if (!data || !g_finds.count(state)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!NextEntry(state, data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    QMutexLocker lock(&g_findLock);
    auto* state = static_cast<FindState*>(find);
    if (!g_finds.erase(state)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete state;
    return TRUE;
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer)
{
    QString folder = tavex::TempFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const auto needed = static_cast<DWORD>(folder.size() + 1);
    if (!buffer || bufferLength < needed)
        return needed;
    CopyText(folder, buffer, static_cast<int>(bufferLength));
    return needed - 1;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    QString path;
    if (!module) {
        path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    } else {
        // A handle that dlopen (LoadLibrary) gave.
        link_map* map = nullptr;
        if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
            path = QFileInfo(QFile::decodeName(map->l_name)).absoluteFilePath();
    }
    if (path.isEmpty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const auto length = static_cast<DWORD>(path.size());
    if (length >= size) {
        std::memcpy(buffer, path.utf16(), (size - 1) * sizeof(WCHAR));
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    CopyText(path, buffer, static_cast<int>(size));
    return length;
}
