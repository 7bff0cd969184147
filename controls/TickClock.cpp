/*
 * Serves a tick count from a replaceable function under one lock.
 */
#include <controls/TickClock.h>

#include <platform/win/Sync.h>

#include <mutex>

namespace QVXCtrl {

namespace {
std::mutex g_clockLock;
std::function<DWORD()> g_clock;
} // namespace

DWORD GetTickCount()
{
    std::lock_guard<std::mutex> lock(g_clockLock);
    // The clock runs with the lock held, so it must not call back into these functions.
    return g_clock ? g_clock() : ::GetTickCount();
}

void SetTickClock(std::function<DWORD()> clock)
{
    std::lock_guard<std::mutex> lock(g_clockLock);
    g_clock = std::move(clock);
}

} // namespace QVXCtrl
