#include <platform/win/NamedMutex.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavex {
namespace {

QString LockFolder()
{
    const QFileInfo runLock(QStringLiteral("/run/lock"));
    if (runLock.isDir() && ::access("/run/lock", W_OK | X_OK) == 0)
        return runLock.filePath();
    return QStringLiteral("/tmp");
}

int OpenLockFile(const QByteArray& path)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Open an existing file without O_CREAT: in a sticky folder the kernel
        // refuses O_CREAT on another user's file (protected_regular).
        int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && errno == EACCES)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Readable and lockable by every user whatever our umask.
            ::fchmod(fd, 0666);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // Another process created it in between: open that one.
    }
    return -1;
}

} // namespace

QString NamedMutexLockPath(LPCWSTR name)
{
    const QString text = name ? QString::fromUtf16(name) : QString();
    // Names may hold any character; the file name keeps letters and digits.
    const QByteArray encoded = text.toUtf8().toPercentEncoding();
    return LockFolder() + QStringLiteral("/tavex-mutex-") + QString::fromLatin1(encoded) + QStringLiteral(".lock");
}

int OpenNamedMutex(LPCWSTR name, DWORD* lastError)
{
    DWORD error = ERROR_SUCCESS;
    int fd = -1;
    if (!name || !*name) {
        error = ERROR_INVALID_PARAMETER;
    } else {
        fd = OpenLockFile(QFile::encodeName(NamedMutexLockPath(name)));
        if (fd < 0) {
            error = ERROR_ACCESS_DENIED;
        } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = ERROR_ALREADY_EXISTS;
            ::flock(fd, LOCK_SH | LOCK_NB);
        } else {
            // Everyone holds the name shared, so the first to test for an
            // exclusive lock after us sees it taken. (flock converts by
            // unlocking first; a start at that very instant may miss us.)
            ::flock(fd, LOCK_SH);
        }
    }
    if (lastError)
        *lastError = error;
    SetLastError(error);
    return fd;
}

void CloseNamedMutex(int handle)
{
    if (handle >= 0)
        ::close(handle);
}

} // namespace tavex
