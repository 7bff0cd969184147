#include <platform/zip/ZipStartup.h>

#include <atomic>

namespace tavex::zip {
namespace {
std::atomic<int> g_starts{0};
std::atomic<bool> g_fail{false};
} // namespace

int InitializeZipLibrary()
{
    // libzip keeps no global state, so there is nothing to set up beyond the count.
    if (g_fail.load())
        return 0;
    ++g_starts;
    return 1;
}

void ShutdownZipLibrary()
{
    int n = g_starts.load();
    while (n > 0 && !g_starts.compare_exchange_weak(n, n - 1)) {
    }
}

bool IsZipLibraryInitialized()
{
    return g_starts.load() > 0;
}

void SetZipStartupFailureForTesting(bool fail)
{
    g_fail.store(fail);
}

} // namespace tavex::zip
