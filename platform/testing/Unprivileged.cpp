/*
 * Runs the body directly when the process is not root. Otherwise a forked child takes over the
 * test home under a free uid, drops to it, runs the body and sends the failure text back through a
 * pipe; the parent reads it all, reaps the child and takes the home back. Trouble before or at the
 * fork goes to `why`, while trouble inside the child comes back as failure text with `ran` true.
 */
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/Unprivileged.h>

#include <QFile>

#include <exception>

#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_THREAD__)
#define TAVEX_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVEX_UNDER_TSAN 1
#endif
#endif

namespace tavex::testing {

namespace {

// nftw hands its callback no data of the caller's, so the new owner travels in this variable. The
// child sets it in its own copy of the memory, which the parent does not see.
uid_t s_chownTo = 0;

int ChownEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // lchown changes a link itself and not its target. The 1 stops the walk and becomes nftw's
    // result.
    return lchown(path, s_chownTo, s_chownTo) == 0 ? 0 : 1;
}

// A uid and gid that no account and no group of this machine has.
uid_t FreeId()
{
    for (uid_t id = 48000; id < 60000; ++id)
        if (!getpwuid(id) && !getgrgid(id))
            return id;
    // Root's own id can never be a free one, so 0 stands for none found.
    return 0;
}

std::string RunBody(const std::function<std::string()>& body)
{
    // Turned into text, an exception counts as a failure and cannot unwind into the child's copy
    // of the test program.
    try {
        return body();
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

UnprivilegedRun RunUnprivileged(const std::function<std::string()>& body)
{
    UnprivilegedRun run;
    if (geteuid() != 0) {
        run.failures = RunBody(body);
        run.ran = true;
        return run;
    }
#ifdef TAVEX_UNDER_TSAN
    run.why = "the thread sanitizer does not support a multi-threaded process's forked child";
    return run;
#else
    const uid_t user = FreeId();
    if (user == 0) {
        run.why = "no free uid on this machine";
        return run;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        run.why = "pipe failed";
        return run;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        std::string result;
        s_chownTo = user;
        const QByteArray home = QFile::encodeName(Home());
        // The order matters: changing owners, groups and gid needs root, so setuid comes last.
        if (nftw(home.constData(), ChownEntry, 16, FTW_PHYS) != 0)
            result = "could not hand the test home to the free uid";
        else if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
            result = "could not drop to the free uid";
        else if (geteuid() == 0)
            result = "still root after dropping";
        else
            result = RunBody(body);
        const char* p = result.data();
        size_t left = result.size();
        while (left > 0) {
            const ssize_t n = write(pipeFds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= size_t(n);
        }
        close(pipeFds[1]);
        // No exit handlers: they belong to the parent's test program.
        _exit(0);
    }
    // The read below sees end of file only when every write end is closed, this one included.
    close(pipeFds[1]);
    if (child < 0) {
        close(pipeFds[0]);
        run.why = "fork failed";
        return run;
    }
    char buffer[4096];
    ssize_t n = 0;
    // Reading comes before waitpid, because a child with more text than the pipe holds would block
    // in write while the parent waited for its end.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        run.failures.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The child's own path ends with 0, so another status means that the body crashed or ended the
    // process itself.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.failures += "\nthe child process ended abnormally";
    // Hand the home back so the test's clean-up finds it as it left it.
    s_chownTo = 0;
    nftw(QFile::encodeName(Home()).constData(), ChownEntry, 16, FTW_PHYS);
    run.ran = true;
    return run;
#endif
}

} // namespace tavex::testing
