/*
 * Implements the exception types and the two file classes on POSIX calls while reporting failures
 * as Win32 codes. A failing system call leaves an errno, which ErrnoToOsError turns into a Win32
 * code and OsErrorToException into a cause; the code and cause travel together in a
 * CFileException. CFile::Open is the one CFile method that reports through a return value, an out
 * parameter and the last error; reads, writes and seeks throw heap-allocated exceptions that the
 * catcher releases with Delete. CMemFile overrides the same operations on a memory block and never
 * uses the descriptor.
 */
#include <platform/win/File.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Win32 codes that only the file layer produces.
constexpr LONG kErrorTooManyOpenFiles = 4;
constexpr LONG kErrorNotSameDevice = 17;
constexpr LONG kErrorWriteProtect = 19;
constexpr LONG kErrorSeek = 25;
constexpr LONG kErrorGenFailure = 31;
constexpr LONG kErrorLockViolation = 33;
constexpr LONG kErrorHandleDiskFull = 39;
constexpr LONG kErrorInvalidName = 123;
constexpr LONG kErrorNegativeSeek = 131;
constexpr LONG kErrorDirNotEmpty = 145;
constexpr LONG kErrorBusy = 170;
constexpr LONG kErrorFilenameExcedRange = 206;
constexpr LONG kErrorDirectory = 267;
constexpr LONG kErrorIoDevice = 1117;

// Folds several errno values into one Win32 code; a value not listed becomes kErrorGenFailure,
// which OsErrorToException reports as genericException. ENOSPC, for example, becomes
// ERROR_DISK_FULL and then diskFull.
LONG ErrnoToOsError(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    // Callers pass ENOTDIR themselves for an empty name or a missing folder, so this mapping is
    // what makes those cases end up as badPath.
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG:
        return kErrorFilenameExcedRange;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBADF:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return kErrorWriteProtect;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EMFILE:
    case ENFILE:
        return kErrorTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EIO:
        return kErrorIoDevice;
    // Open passes EWOULDBLOCK when another holder's lock refuses the share mode.
    case EWOULDBLOCK:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EBUSY:
        return kErrorBusy;
    case ENOTEMPTY:
        return kErrorDirNotEmpty;
    case EXDEV:
        return kErrorNotSameDevice;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return kErrorGenFailure;
    }
}

// ENOENT names a missing file only when its folder exists; otherwise the
// path is bad, as the original platform tells the two apart.
int RefineNotFound(int error, const QString& native)
{
    // The error comes in by value because the stat below can overwrite errno.
    if (error != ENOENT)
        return error;
    // A relative name is resolved against the current directory. For docs/a.txt the folder tested
    // is docs below it: if that is missing the result is badPath, if it exists fileNotFound.
    const QString folder = QFileInfo(native).absolutePath();
    struct stat st {
    };
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return ENOTDIR;
    return ENOENT;
}

// Causes without a case of their own, genericException among them, get the default text.
CString CauseText(int cause, const CString& name)
{
    const QString file = name.IsEmpty() ? QStringLiteral("an unnamed file") : name.qt();
    switch (cause) {
    case CFileException::none:
        return CString(QStringLiteral("No error occurred."));
    case CFileException::fileNotFound:
        return CString(QStringLiteral("%1 was not found.").arg(file));
    case CFileException::badPath:
        return CString(QStringLiteral("%1 contains an invalid path.").arg(file));
    case CFileException::tooManyOpenFiles:
        return CString(QStringLiteral("%1 could not be opened because there are too many open files.").arg(file));
    case CFileException::accessDenied:
        return CString(QStringLiteral("Access to %1 was denied.").arg(file));
    case CFileException::invalidFile:
        return CString(QStringLiteral("An invalid file handle was associated with %1.").arg(file));
    case CFileException::removeCurrentDir:
        return CString(QStringLiteral("%1 could not be removed because it is the current directory.").arg(file));
    case CFileException::directoryFull:
        return CString(QStringLiteral("%1 could not be created because the directory is full.").arg(file));
    case CFileException::badSeek:
        return CString(QStringLiteral("Seek failed on %1.").arg(file));
    case CFileException::hardIO:
        return CString(QStringLiteral("A hardware I/O error was reported while accessing %1.").arg(file));
    case CFileException::sharingViolation:
        return CString(QStringLiteral("A sharing violation occurred while accessing %1.").arg(file));
    case CFileException::lockViolation:
        return CString(QStringLiteral("A locking violation occurred while accessing %1.").arg(file));
    case CFileException::diskFull:
        return CString(QStringLiteral("Disk full while accessing %1.").arg(file));
    case CFileException::endOfFile:
        return CString(QStringLiteral("An attempt was made to access %1 past its end.").arg(file));
    default:
        return CString(QStringLiteral("An unexpected error occurred while accessing %1.").arg(file));
    }
}

// FALSE turns Delete into a no-op, so a handler can call Delete on whatever it caught without
// freeing this static object.
CMemoryException g_memoryException(FALSE);

} // namespace

// Only separators change: docs\a.txt becomes docs/a.txt. A relative path stays relative.
QString NativePath(LPCWSTR path)
{
    QString text = CString(path).qt();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

// ---- exceptions ----

void CException::Delete()
{
    // With the flag set the object must have come from new, and the pointer is dead after the
    // call.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::CopyMessage(const CString& text, LPTSTR buffer, UINT maxChars, UINT* helpContext) const
{
    // Cleared before the buffer check, so the caller gets a defined value even when no text is
    // copied.
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxChars == 0)
        return FALSE;
    // The zero check above keeps maxChars - 1 from wrapping around. With maxChars 5, "Out of
    // memory." gives n = 4: four characters are copied and the zero goes to index 4. A shortened
    // text still returns TRUE.
    const UINT n = std::min<UINT>(static_cast<UINT>(text.GetLength()), maxChars - 1);
    std::memcpy(buffer, text.GetString(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return TRUE;
}

// Writes an empty string as well as returning FALSE, so a caller that ignores the result shows
// nothing rather than stale buffer content.
BOOL CException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const
{
    CopyMessage(CString(), buffer, maxChars, helpContext);
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const
{
    return CopyMessage(CString(u"Out of memory."), buffer, maxChars, helpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const
{
    return CopyMessage(CString(u"Invalid argument."), buffer, maxChars, helpContext);
}

// One shared instance: allocating a new exception is what just failed.
void AfxThrowMemoryException()
{
    throw &g_memoryException;
}

// Unlike the memory exception this one is allocated for each throw, so the catcher has to call
// Delete.
void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException();
}

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

// Restores the constructor's defaults. Open writes its error argument only on failure, so a reused
// object keeps the previous cause until it is cleared.
void CFileException::Clear()
{
    m_cause = none;
    m_lOsError = -1;
    m_strFileName.Empty();
}

BOOL CFileException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const
{
    return CopyMessage(CauseText(m_cause, m_strFileName), buffer, maxChars, helpContext);
}

// Many codes share one cause, so the exact code survives only in m_lOsError. A code without a case
// becomes genericException.
int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case static_cast<LONG>(ERROR_SUCCESS):
        return none;
    case static_cast<LONG>(ERROR_FILE_NOT_FOUND):
    case static_cast<LONG>(ERROR_INVALID_HANDLE):
        return fileNotFound;
    case static_cast<LONG>(ERROR_PATH_NOT_FOUND):
    case kErrorNotSameDevice:
    case kErrorInvalidName:
    case kErrorFilenameExcedRange:
    case kErrorDirectory:
        return badPath;
    case kErrorTooManyOpenFiles:
        return tooManyOpenFiles;
    case static_cast<LONG>(ERROR_ACCESS_DENIED):
    case kErrorWriteProtect:
    case static_cast<LONG>(ERROR_WRITE_FAULT):
    case static_cast<LONG>(ERROR_FILE_EXISTS):
    case static_cast<LONG>(ERROR_ALREADY_EXISTS):
    case kErrorBusy:
        return accessDenied;
    case kErrorSeek:
    case kErrorNegativeSeek:
    case static_cast<LONG>(ERROR_READ_FAULT):
        return badSeek;
    case kErrorIoDevice:
        return hardIO;
    case static_cast<LONG>(ERROR_SHARING_VIOLATION):
        return sharingViolation;
    case kErrorLockViolation:
        return lockViolation;
    case static_cast<LONG>(ERROR_HANDLE_EOF):
        return endOfFile;
    case kErrorHandleDiskFull:
    case static_cast<LONG>(ERROR_DISK_FULL):
        return diskFull;
    case kErrorDirNotEmpty:
        return removeCurrentDir;
    default:
        return genericException;
    }
}

// Goes through the Win32 code instead of a second table, so an errno gives the same cause here as
// in ThrowErrno.
int CFileException::ErrnoToException(int error)
{
    return OsErrorToException(ErrnoToOsError(error));
}

void CFileException::ThrowOsError(LONG osError, LPCTSTR fileName)
{
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::ThrowErrno(int error, LPCTSTR fileName)
{
    ThrowOsError(ErrnoToOsError(error), fileName);
}

void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName)
{
    throw new CFileException(cause, osError, fileName);
}

// ---- CFile ----

CFile::CFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    // The local error object dies with this scope and cannot be copied, so its fields are moved
    // into a heap exception that the catcher can Delete.
    if (!Open(fileName, openFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// Ignores the result of close, because an exception leaving a destructor would end the program.
// Call Close first when a late write error matters.
CFile::~CFile()
{
    if (m_hFile != hFileNull)
        ::close(m_hFile);
}

// Works in a fixed order: drop the old descriptor, record the name, open, refuse directories, take
// the share lock, truncate. The descriptor is stored only at the end, so a failure at any step
// leaves the object closed.
BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    if (m_hFile != hFileNull)
        Abort();
    const QString native = NativePath(fileName);
    m_strFileName = fileName;
    // Anchoring a relative name now keeps GetFilePath and GetStatus on the same file if the
    // process later changes its directory. The name is recorded even when the open then fails.
    if (!native.isEmpty() && !QDir::isAbsolutePath(native))
        m_strFileName = CString(QDir::currentPath() + QLatin1Char('/')) + m_strFileName;

    // Sets the last error and, if given, the caller's error object, which receives the name as the
    // caller spelled it rather than the absolute one.
    auto fail = [&](int err) {
        const LONG os = ErrnoToOsError(err);
        SetLastError(static_cast<DWORD>(os));
        if (error) {
            error->m_cause = CFileException::OsErrorToException(os);
            error->m_lOsError = os;
            error->m_strFileName = fileName;
        }
        return FALSE;
    };
    if (native.isEmpty())
        return fail(ENOTDIR);

    // The descriptor is closed on exec whether or not modeNoInherit is given.
    int flags = O_CLOEXEC;
    // The low two bits hold the access mode, and the value 3 is refused. For 0x1002 the mask gives
    // 2, modeReadWrite, and the 0x1000 bit adds O_CREAT below.
    switch (openFlags & 3) {
    case modeRead:
        flags |= O_RDONLY;
        break;
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        return fail(EINVAL);
    }
    if (openFlags & modeCreate)
        flags |= O_CREAT;

    const QByteArray path = QFile::encodeName(native);
    int fd;
    // A signal can interrupt open before it finishes, which is no failure of the file, so the call
    // is repeated.
    do
        fd = ::open(path.constData(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(RefineNotFound(errno, native));

    struct stat st {
    };
    // A read-only open of a directory succeeds on POSIX, so it has to be caught here. EACCES gives
    // the same code as the EISDIR that a write open would fail with.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(EACCES);
    }

    // Sharing as advisory locks: exclusive openers take the whole file,
    // deny-write openers share it with each other.
    const UINT share = openFlags & 0x70;
    // Stays 0 for shareCompat and shareDenyNone, which take no lock and so are never refused by
    // one. Two shareDenyWrite openers can coexist, while an exclusive one conflicts with either
    // kind of lock.
    int lock = 0;
    if (share == shareExclusive || share == shareDenyRead)
        lock = LOCK_EX;
    else if (share == shareDenyWrite)
        lock = LOCK_SH;
    // LOCK_NB makes a conflict fail at once instead of waiting for the other holder. Only a
    // conflict refuses the open; another flock error lets it continue without a lock.
    if (lock && ::flock(fd, lock | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return fail(EWOULDBLOCK);
    }

    // ftruncate needs a writable descriptor, so modeCreate with modeRead creates a missing file
    // but leaves an existing one's content alone.
    const bool writable = (openFlags & 3) != modeRead;
    // Truncate only once the share check passed, so a refused open never
    // empties a file that someone else holds.
    if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate) && writable && ::ftruncate(fd, 0) != 0) {
        // Saved first, since close may change errno.
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    m_hFile = fd;
    m_bWritable = writable;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

void CFile::ThrowErrno(int error) const
{
    CFileException::ThrowErrno(error, m_strFileName);
}

// Names the cause directly, because OsErrorToException would turn ERROR_INVALID_HANDLE into
// fileNotFound.
void CFile::CheckOpen() const
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, static_cast<LONG>(ERROR_INVALID_HANDLE), m_strFileName);
}

ULONGLONG CFile::GetPosition() const
{
    CheckOpen();
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

// Returns the new position counted from the start. A target past the end is accepted and does not
// change the length.
ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    CheckOpen();
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // The table is indexed by the SeekPosition value, so its order must match begin, current, end.
    // The throw does not return, which keeps larger values away from the index.
    if (from > end)
        CFileException::ThrowOsError(kErrorSeek, m_strFileName);
    const off_t pos = ::lseek(m_hFile, static_cast<off_t>(offset), kWhence[from]);
    if (pos < 0) {
        // With a valid origin, EINVAL means the target lies before the start. The general mapping
        // would report it as genericException instead of badSeek.
        if (errno == EINVAL)
            CFileException::ThrowOsError(kErrorNegativeSeek, m_strFileName);
        ThrowErrno(errno);
    }
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    CheckOpen();
    struct stat st {
    };
    if (::fstat(m_hFile, &st) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength)
{
    CheckOpen();
    // A larger value would turn negative in the cast to off_t.
    if (newLength > static_cast<ULONGLONG>(INT64_MAX))
        CFileException::ThrowOsError(kErrorNegativeSeek, m_strFileName);
    if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0)
        ThrowErrno(errno);
    // ftruncate leaves the file offset where it was, so the move to the new end needs its own
    // seek.
    Seek(static_cast<LONGLONG>(newLength), begin);
}

// Loops because one read may return less than asked. With 30 bytes left and count 100, the first
// pass gets 30, the next gets 0 and the result is 30. An error throws even if earlier passes
// already delivered bytes.
UINT CFile::Read(void* buffer, UINT count)
{
    CheckOpen();
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_hFile, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

// Repeats until everything is written, as a single write may take only part. When it throws, the
// bytes of earlier passes are already in the file.
void CFile::Write(const void* buffer, UINT count)
{
    CheckOpen();
    const auto* in = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_hFile, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        // No progress and no errno would make the loop spin forever, so it is reported as a full
        // disk.
        if (n == 0)
            ThrowErrno(ENOSPC);
        done += static_cast<UINT>(n);
    }
}

void CFile::Flush()
{
    if (m_hFile == hFileNull || !m_bWritable)
        return;
    // EINVAL and EROFS mean that the descriptor does not support syncing, which is not treated as
    // lost data.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    // Cleared before the close, so that a throw below leaves the object closed and the destructor
    // does not close the same number again.
    m_hFile = hFileNull;
    m_bWritable = false;
    // Linux has released the descriptor even when close reports EINTR; retrying could close a
    // number that another thread just received.
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (m_hFile == hFileNull)
        return;
    ::close(m_hFile);
    m_hFile = hFileNull;
    m_bWritable = false;
}

CString CFile::GetFileName() const
{
    const QString& path = m_strFileName.qt();
    // Names may mix both separators, so the later one counts. In a/b\c.txt they sit at 1 and 3,
    // and the name starts at 4. With neither, both searches give -1 and the whole text is
    // returned.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return CString(path.mid(slash + 1));
}

namespace {

BOOL FillStatus(const QString& native, const struct stat& st, CFileStatus& status)
{
    status.m_size = static_cast<ULONGLONG>(st.st_size);
    status.m_mtime = CTime(st.st_mtime);
    status.m_atime = CTime(st.st_atime);
    // The fallback for file systems that keep no birth time; the statx result below replaces it.
    status.m_ctime = CTime(st.st_mtime);
    struct statx sx {
    };
    const QByteArray path = QFile::encodeName(native);
    // statx can succeed without delivering a birth time, so the mask has to be checked too.
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        status.m_ctime = CTime(static_cast<time_t>(sx.stx_btime.tv_sec));
    BYTE attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= CFile::directory;
    // Looks at the owner's write bit alone, not at whether this process could write.
    if (!(st.st_mode & S_IWUSR))
        attributes |= CFile::readOnly;
    if (QFileInfo(native).fileName().startsWith(QLatin1Char('.')))
        attributes |= CFile::hidden;
    status.m_attribute = attributes;
    const QString full = QFileInfo(native).absoluteFilePath();
    // Longer paths are cut to leave room for the zero in the fixed array.
    const qsizetype n = std::min<qsizetype>(full.size(), MAX_PATH - 1);
    std::memcpy(status.m_szFullName, full.utf16(), static_cast<std::size_t>(n) * sizeof(WCHAR));
    status.m_szFullName[n] = 0;
    return TRUE;
}

} // namespace

// Size, times and mode come from the open descriptor, while the name, hidden flag and birth time
// are looked up by the stored path.
BOOL CFile::GetStatus(CFileStatus& status) const
{
    if (m_hFile == hFileNull)
        return FALSE;
    struct stat st {
    };
    if (::fstat(m_hFile, &st) != 0)
        return FALSE;
    return FillStatus(NativePath(m_strFileName), st, status);
}

// Needs no open file. stat follows symbolic links, so a link reports its target's size and times.
BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status)
{
    const QString native = NativePath(fileName);
    struct stat st {
    };
    if (native.isEmpty() || ::stat(QFile::encodeName(native).constData(), &st) != 0)
        return FALSE;
    return FillStatus(native, st, status);
}

// Failures are thrown with the name as given; a missing file and a missing folder give different
// causes through RefineNotFound.
void CFile::Remove(LPCTSTR fileName)
{
    const QString native = NativePath(fileName);
    if (native.isEmpty())
        CFileException::ThrowErrno(ENOTDIR, fileName);
    if (::unlink(QFile::encodeName(native).constData()) != 0)
        CFileException::ThrowErrno(RefineNotFound(errno, native), fileName);
}

// Tries three ways in turn: a rename that refuses an existing target, a check followed by a plain
// rename, and a copy plus delete across file systems. Errors carry the old name.
void CFile::Rename(LPCTSTR oldName, LPCTSTR newName)
{
    const QString from = NativePath(oldName);
    const QString to = NativePath(newName);
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system without the no-replace form.
        struct stat st {
        };
        // lstat does not follow links, so even a dangling link at the new name counts as existing.
        if (::lstat(dst.constData(), &st) == 0)
            CFileException::ThrowErrno(EEXIST, oldName);
        if (::rename(src.constData(), dst.constData()) == 0)
            return;
        err = errno;
    }
    if (err == EXDEV) {
        // Across file systems a file is copied, then the original removed.
        if (QFile::copy(from, to)) {
            if (::unlink(src.constData()) == 0)
                return;
            // The original could not be removed, so the copy is taken away again to avoid leaving
            // two files. The errno is kept before that unlink can change it.
            err = errno;
            ::unlink(dst.constData());
        } else {
            err = EIO;
        }
    }
    CFileException::ThrowErrno(RefineNotFound(err, from), oldName);
}

// ---- CMemFile ----

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes)
{
    Attach(buffer, size, growBytes);
}

CMemFile::~CMemFile()
{
    FreeOwned();
}

// Frees the block only when it is owned, then empties the file in either case. The null pointer
// makes a second call harmless.
void CMemFile::FreeOwned()
{
    if (m_bAutoDelete)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
}

// Attaching 100 bytes with growBytes 0 gives a readable file of length 100. With growBytes 64 the
// length starts at 0, and writing byte 101 grows the block to 128.
void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBytes)
{
    FreeOwned();
    m_lpBuffer = buffer;
    m_nBufferSize = buffer ? size : 0;
    // With growth allowed the attached bytes are free space; without, they
    // are the content.
    m_nFileSize = growBytes == 0 ? m_nBufferSize : 0;
    m_nPosition = 0;
    m_nGrowBytes = growBytes;
    m_bAutoDelete = false;
}

// Zeroes the sizes too, so read GetLength before calling this. Ownership is switched back on
// because the next block will be one that GrowTo allocates.
BYTE* CMemFile::Detach()
{
    BYTE* buffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = true;
    return buffer;
}

// A memory file has no name to open, so this refuses every call; content comes from Attach or
// Write.
BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* error)
{
    if (error) {
        error->m_cause = CFileException::genericException;
        error->m_lOsError = static_cast<LONG>(ERROR_INVALID_PARAMETER);
    }
    return FALSE;
}

void CMemFile::GrowTo(ULONGLONG size)
{
    if (size <= m_nBufferSize)
        return;
    // An attached buffer is only grown when growth was allowed; then it
    // must have come from malloc, as with the class library.
    if (m_nGrowBytes == 0 || size > 0xFFFFFFFFull)
        AfxThrowMemoryException();
    // Rounds up to a multiple of the growth step: size 1500 with step 1024 gives 2523 / 1024 = 2,
    // so 2048 bytes. The zero check above also protects this division.
    const ULONGLONG rounded = (size + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    auto* grown = static_cast<BYTE*>(std::realloc(m_lpBuffer, static_cast<std::size_t>(rounded)));
    // A failed realloc leaves the old block valid, and no member has changed yet, so the file
    // keeps its content.
    if (!grown)
        AfxThrowMemoryException();
    // realloc leaves the added bytes undefined.
    std::memset(grown + m_nBufferSize, 0, static_cast<std::size_t>(rounded - m_nBufferSize));
    m_lpBuffer = grown;
    m_nBufferSize = rounded;
}

// With length 100, an offset of -30 from the end gives 70, while -130 throws and keeps the old
// position. Moving past the end allocates nothing; a later Write does.
ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = 0;
    if (from == current)
        base = static_cast<LONGLONG>(m_nPosition);
    else if (from == end)
        base = static_cast<LONGLONG>(m_nFileSize);
    else if (from != begin)
        AfxThrowFileException(CFileException::badSeek, kErrorSeek);
    const LONGLONG target = base + offset;
    if (target < 0)
        AfxThrowFileException(CFileException::badSeek, kErrorNegativeSeek);
    m_nPosition = static_cast<ULONGLONG>(target);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG newLength)
{
    if (newLength > m_nBufferSize)
        GrowTo(newLength);
    else if (newLength > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<std::size_t>(newLength - m_nFileSize));
    // Shrinking changes only the length and keeps the block. The position is pulled back when it
    // lies past the new end and otherwise stays, unlike in CFile.
    m_nFileSize = newLength;
    if (m_nPosition > newLength)
        m_nPosition = newLength;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // The position may lie past the end after a seek, and the unsigned subtraction below would
    // then wrap around. At position 90 of 100, asking for 50 returns 10.
    if (m_nPosition >= m_nFileSize || count == 0)
        return 0;
    const UINT n = static_cast<UINT>(std::min<ULONGLONG>(count, m_nFileSize - m_nPosition));
    std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    const ULONGLONG endPos = m_nPosition + count;
    // Growing comes before any other change, so a throw leaves content, length and position as
    // they were.
    GrowTo(endPos);
    // A write after a seek past the end leaves zeros in the gap.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<std::size_t>(m_nPosition - m_nFileSize));
    // With length 10, position 20 and 5 bytes to write, bytes 10 to 19 are now zero, the data goes
    // to 20 to 24 and the length becomes 25. A write inside the content leaves the length alone.
    std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
    m_nPosition = endPos;
    if (endPos > m_nFileSize)
        m_nFileSize = endPos;
}

// Discards the content of an owned block; an attached one is only let go. Use Detach first to keep
// the bytes.
void CMemFile::Close()
{
    FreeOwned();
}
