// Multimedia timers: one thread per timer, paced by the steady clock.

#include <platform/winmm/WaveOut.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// State shared by a timer's thread and timeKillEvent; `lock` guards `stop`, and `wake` cuts the
// wait short.
struct Timer {
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

std::mutex g_timersLock;
std::map<UINT, std::shared_ptr<Timer>> g_timers;
UINT g_nextId = 1;

} // namespace

UINT timeSetEvent(UINT delay, UINT /*resolution*/, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    if (!callback || delay == 0)
        return 0;
    auto timer = std::make_shared<Timer>();
    UINT id = 0;
    {
        std::lock_guard held(g_timersLock);
        id = g_nextId++;
        // Id 0 is what timeSetEvent returns on failure, so the counter skips it when it wraps.
        if (g_nextId == 0)
            g_nextId = 1;
        g_timers[id] = timer;
    }
    const bool periodic = (flags & TIME_PERIODIC) != 0;
    Timer* raw = timer.get();
    timer->thread = std::thread([raw, id, delay, callback, user, periodic] {
        auto due = std::chrono::steady_clock::now();
        std::unique_lock held(raw->lock);
        do {
            // Counted from the previous due time, not from now, so callback time does not add up:
            // with a delay of 10 and a callback taking 3 ms, calls still fall due at 10, 20 and
            // 30.
            due += std::chrono::milliseconds(delay);
            if (raw->wake.wait_until(held, due, [raw] { return raw->stop; }))
                return;
            // Released during the callback because timeKillEvent, which the callback may call,
            // takes the same lock.
            held.unlock();
            callback(id, 0, user, 0, 0);
            held.lock();
        } while (periodic && !raw->stop);
    });
    return id;
}

MMRESULT timeKillEvent(UINT id)
{
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard held(g_timersLock);
        auto it = g_timers.find(id);
        if (it == g_timers.end())
            return MMSYSERR_INVALPARAM;
        timer = it->second;
        g_timers.erase(it);
    }
    {
        std::lock_guard held(timer->lock);
        timer->stop = true;
    }
    timer->wake.notify_all();
    // A thread cannot join itself. From another thread, the join means no callback is still
    // running on return.
    if (timer->thread.get_id() == std::this_thread::get_id())
        timer->thread.detach();
    else
        timer->thread.join();
    return MMSYSERR_NOERROR;
}

DWORD timeGetTime()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
