// Bounded waits for tests that drive a program from outside it: a condition
// looked at every 100 ms until it holds or the time is up, so a loaded
// machine gets the time it needs and a quick one none to spare.
#pragma once

#include <functional>

namespace tavex::testing {

// True once the condition holds, false when timeoutMs passed first; it is
// looked at once more at the end.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

} // namespace tavex::testing
