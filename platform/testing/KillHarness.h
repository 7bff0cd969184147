// Kills a child process with SIGKILL at a chosen moment of its work, so a
// test can show that what the work writes survives a crash at any point:
// the parent then checks what the child left on disk.
//
// The child is a fork of the test process: `work` runs there with the
// test's state as it stood and ends with _exit, never returning into the
// test. It says `Ready()` when its clock should start (after its set-up)
// and may send lines back with `Report()` (what it has committed so far).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavex::testing {

class KillChild
{
public:
    explicit KillChild(int fd) : m_fd(fd) {}
    // The parent waits for this, then waits the delay and kills.
    void Ready();
    // One line to the parent (no line breaks in it); arrives in order.
    void Report(std::string_view line);

private:
    int m_fd;
};

struct KillRun {
    bool ran = false;                 // false: see `why`
    bool killed = false;              // SIGKILL ended it, else it ended on its own
    int exitCode = -1;                // when it ended on its own
    std::vector<std::string> reports; // every complete line the child reported
    std::string why;
};

// Forks, runs `work` in the child (its result is the exit code), waits for
// its Ready, lets it run `delay` and kills it. A child that does not say
// Ready within `timeout`, or ends first, is reported as it ended.
KillRun RunAndKill(const std::function<int(KillChild&)>& work, std::chrono::microseconds delay,
                   std::chrono::milliseconds timeout = std::chrono::seconds(60));

} // namespace tavex::testing
