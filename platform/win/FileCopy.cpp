/*
 * Copies one file in chunks, with progress callbacks and cancellation, and returns FALSE with the
 * last error set when it fails. A new target is written directly, an existing one through a
 * temporary file that is renamed over it at the end. CopyFiles owns both descriptors and cleans up
 * on each early return, so the copy loop needs no cleanup of its own.
 */
#include <platform/win/FileCopy.h>

#include <platform/win/File.h>
#include <platform/win/FileSystem.h>

#include <QFile>

#include <atomic>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kChunk = 256 * 1024;

bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

// A null pointer means the copy cannot be cancelled this way.
bool Cancelled(const BOOL* cancel)
{
    // The caller's flag may be set from another thread while we copy.
    return cancel && std::atomic_ref<BOOL>(*const_cast<BOOL*>(cancel)).load(std::memory_order_relaxed) != 0;
}

// Closes both files; on failure removes the partial copy.
struct CopyFiles {
    int in = -1;
    int out = -1;
    QByteArray written; // the file being written: the target or a temporary beside it
    bool done = false;
    ~CopyFiles()
    {
        if (in >= 0)
            ::close(in);
        if (out >= 0)
            ::close(out);
        // If out is negative this call created nothing, and a file of that name belongs to someone
        // else.
        if (!done && out >= 0)
            ::unlink(written.constData());
    }
};

} // namespace

BOOL CopyFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, LPPROGRESS_ROUTINE progress, LPVOID data, BOOL* cancel,
                 DWORD copyFlags)
{
    if (!existingFileName || !*existingFileName || !newFileName || !*newFileName)
        return Fail(ERROR_INVALID_PARAMETER);
    const QByteArray from = QFile::encodeName(NativePath(existingFileName));
    const QByteArray to = QFile::encodeName(NativePath(newFileName));

    CopyFiles files;
    files.in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (files.in < 0)
        return Fail(tavex::Win32ErrorFromErrno(errno));
    struct stat source {
    };
    if (::fstat(files.in, &source) != 0 || S_ISDIR(source.st_mode))
        return Fail(ERROR_ACCESS_DENIED);

    struct stat existing {
    };
    bool replacing = false;
    if (::stat(to.constData(), &existing) == 0) {
        if (copyFlags & COPY_FILE_FAIL_IF_EXISTS)
            return Fail(ERROR_FILE_EXISTS);
        // A target without a write bit for anybody counts as read-only and is not replaced.
        if (S_ISDIR(existing.st_mode) || (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return Fail(ERROR_ACCESS_DENIED);
        // Equal device and inode mean one file, even when reached through a link or another
        // spelling.
        if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino)
            return Fail(ERROR_SHARING_VIOLATION);
        // The old target stays until the new copy is complete.
        QByteArray temp = to + ".tavexcopy-XXXXXX";
        files.out = ::mkostemp(temp.data(), O_CLOEXEC);
        // mkostemp fills in the X characters in place, so the name is valid only after the call.
        files.written = temp;
        replacing = true;
    } else {
        // O_EXCL refuses a file created since the stat above. Mode 0600 keeps others out until the
        // source's mode is applied.
        files.out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        files.written = to;
    }
    if (files.out < 0)
        return Fail(errno == EEXIST ? ERROR_FILE_EXISTS : tavex::Win32ErrorFromErrno(errno));

    const auto total = static_cast<LONGLONG>(source.st_size);
    LONGLONG copied = 0;
    bool quiet = !progress;
    // Returns false when the callback wants to stop. PROGRESS_QUIET lets the copy go on without
    // further calls.
    auto report = [&](DWORD reason) {
        if (quiet)
            return true;
        const DWORD answer = progress(total, copied, total, copied, 1, reason, nullptr, nullptr, data);
        if (answer == PROGRESS_QUIET)
            quiet = true;
        return answer != PROGRESS_CANCEL && answer != PROGRESS_STOP;
    };

    if (!report(CALLBACK_STREAM_SWITCH) || Cancelled(cancel))
        return Fail(ERROR_REQUEST_ABORTED);
    std::vector<char> buffer(kChunk);
    for (;;) {
        const ssize_t got = ::read(files.in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Fail(ERROR_READ_FAULT);
        }
        if (got == 0)
            break;
        // A write may take only part of the chunk, so the rest is offered again.
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = ::write(files.out, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Fail(errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
            }
            written += n;
        }
        copied += got;
        if (!report(CALLBACK_CHUNK_FINISHED) || Cancelled(cancel))
            return Fail(ERROR_REQUEST_ABORTED);
    }
    // An empty source never reaches the report inside the loop, so its single chunk call is made
    // here.
    if (total == 0 && (!report(CALLBACK_CHUNK_FINISHED) || Cancelled(cancel)))
        return Fail(ERROR_REQUEST_ABORTED);

    // Set after the last write, which would otherwise change the modification time again.
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    ::futimens(files.out, times);
    ::fchmod(files.out, source.st_mode & 07777);
    // Renaming last means the old target is replaced only by a complete file with its times and
    // mode set.
    if (replacing && ::rename(files.written.constData(), to.constData()) != 0)
        return Fail(tavex::Win32ErrorFromErrno(errno));
    // Without this the destructor would delete a finished new target.
    files.done = true;
    return TRUE;
}
