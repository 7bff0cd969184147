// Runs a test's case as a user that file permissions bind. Refusals forced
// by permissions mean nothing to root, which CI runs as: there the case runs
// in a forked child that hands the test's TAVEX_HOME to an unused uid and
// drops to it.
#pragma once

#include <functional>
#include <string>

namespace tavex::testing {

struct UnprivilegedRun {
    bool ran = false;     // false: the case could not run; `why` says why
    std::string failures; // what the case found wrong, empty when it passed
    std::string why;
};

// `body` returns its failures as text (empty: passed). Without root it runs
// in this process. Everything it touches must lie under Home().
UnprivilegedRun RunUnprivileged(const std::function<std::string()>& body);

} // namespace tavex::testing
