/*
 * Runs the work in a forked child and follows it through a pipe: WriteAll sends the child's lines,
 * and Reader splits what arrives into the ready mark and the reports. RunAndKill uses one Reader
 * in three phases: up to the ready mark, through the delay, and, after the child has been killed
 * and reaped, for what the pipe still holds. The reader's flags and the wait status then fill in
 * the result.
 */
#include <platform/testing/KillHarness.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavex::testing {
namespace {

using Clock = std::chrono::steady_clock;

void WriteAll(int fd, std::string_view bytes)
{
    // A write may take only part of the bytes, so the rest goes out in the next round. Any error
    // but EINTR ends the loop with the rest unsent.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// What the parent has read of the child's lines: 'R' is the ready mark,
// 'L' a report.
struct Reader {
    int fd;
    // Bytes after the last line break. A line cut short by the kill stays here and never becomes a
    // report.
    std::string pending;
    bool ready = false;
    // Set at end of file or on a read error; later calls of Read then return at once.
    bool ended = false;
    std::vector<std::string> reports;

    // Reads what arrives until `until` (or the ready mark when asked).
    void Read(Clock::time_point until, bool stopAtReady)
    {
        while (!ended && !(stopAtReady && ready)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left < 0)
                return;
            pollfd p{fd, POLLIN, 0};
            // The cast above drops fractions, so with 0.4 ms to go `left` is 0. The added
            // millisecond makes poll sleep through that rest instead of spinning.
            const int rc = ::poll(&p, 1, static_cast<int>(left) + 1);
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc <= 0) {
                if (Clock::now() >= until)
                    return;
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ended = true;
                return;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line == "R")
                    ready = true;
                else if (!line.empty() && line[0] == 'L')
                    reports.push_back(line.substr(1));
            }
        }
    }
};

} // namespace

void KillChild::Ready()
{
    WriteAll(m_fd, "R\n");
}

void KillChild::Report(std::string_view line)
{
    std::string message = "L";
    message.append(line);
    message.push_back('\n');
    WriteAll(m_fd, message);
}

KillRun RunAndKill(const std::function<int(KillChild&)>& work, std::chrono::microseconds delay,
                   std::chrono::milliseconds timeout)
{
    KillRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        run.why = std::string("pipe failed: ") + std::strerror(errno);
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        run.why = std::string("fork failed: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return run;
    }
    if (child == 0) {
        ::close(fds[0]);
        KillChild self(fds[1]);
        _exit(work(self));
    }
    ::close(fds[1]);
    // The parent's own write end is closed by now; while it was open, the child's death could not
    // bring end of file.
    Reader reader{fds[0]};
    reader.Read(Clock::now() + timeout, true);
    if (reader.ready) {
        run.ran = true;
        // Reading through the delay also keeps the pipe from filling up and blocking a child that
        // reports a lot.
        reader.Read(Clock::now() + delay, false);
    } else if (!reader.ended) {
        run.why = "the child did not get ready in time";
    }
    ::kill(child, SIGKILL);
    // An ended child keeps its pid until it is reaped here, so the kill above cannot reach another
    // process.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The rest of what it wrote before it died.
    reader.Read(Clock::now() + std::chrono::seconds(10), false);
    ::close(fds[0]);
    run.reports = std::move(reader.reports);
    // SIGKILL changes nothing for a child that has already exited: its status still carries its
    // own exit code.
    if (WIFSIGNALED(status)) {
        // This can be true while `ran` is false, for a child that was killed because it missed the
        // timeout.
        run.killed = WTERMSIG(status) == SIGKILL;
        if (!run.killed && run.why.empty())
            run.why = "the child died of signal " + std::to_string(WTERMSIG(status));
    } else if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
        if (!reader.ready && run.why.empty())
            run.why = "the child ended with " + std::to_string(run.exitCode) + " before it was ready";
    }
    return run;
}

} // namespace tavex::testing
