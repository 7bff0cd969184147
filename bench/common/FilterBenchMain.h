// The main of the benches that play media through the program's filters:
// a home of their own, the null sound device, offscreen widgets, the
// system filters and the filter library registered as installed.
#pragma once

#include <QString>

#include <functional>

namespace tavex::bench {

// Runs the registered benchmarks; 1 when the set-up fails, a benchmark
// throws or `failed` answers true afterwards. `ready` runs before them.
int RunFilterBenchMain(int argc, char** argv, const char* name, const QString& filtersLibrary,
                       const std::function<void()>& ready = {}, const std::function<bool()>& failed = {});

} // namespace tavex::bench
