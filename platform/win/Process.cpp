/*
 * Keeps affinity masks and the priority class in one State behind a lock, and answers the get
 * calls from what the set calls stored there. The handles are the fixed pseudo-handles -1 and -2,
 * which are compared, not opened. Masks are checked against the online processors and then only
 * remembered; SetPriorityClass alone changes something in the system, the nice value.
 */
#include <platform/win/Process.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <sys/resource.h>
#include <unistd.h>

namespace {

HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

DWORD_PTR SystemMask()
{
    // A failed sysconf returns -1 and counts as one processor. Eight processors give the mask
    // 0xFF.
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    const unsigned bits = static_cast<unsigned>(count < 1 ? 1 : count);
    // A shift by the full width of the type would be undefined, so that many processors or more
    // get all bits.
    if (bits >= sizeof(DWORD_PTR) * 8)
        return ~DWORD_PTR{0};
    return (DWORD_PTR{1} << bits) - 1;
}

struct State {
    std::mutex lock;
    DWORD_PTR processMask = 0; // 0: none set, all processors
    std::unordered_map<std::thread::id, DWORD_PTR> threadMasks;
    DWORD priorityClass = 0; // 0: none set
};

// Built on first use, so that a call made during static initialisation elsewhere finds it ready.
State& S()
{
    static State state;
    return state;
}

int NiceOf(DWORD priorityClass)
{
    switch (priorityClass) {
    case IDLE_PRIORITY_CLASS:
        return 19;
    case BELOW_NORMAL_PRIORITY_CLASS:
        return 10;
    // The remaining classes share 0, so no class asks for a negative nice value.
    default:
        return 0;
    }
}

} // namespace

HANDLE GetCurrentProcess()
{
    return kCurrentProcess;
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask)
{
    if (process != kCurrentProcess || !processMask || !systemMask) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(S().lock);
    *systemMask = SystemMask();
    *processMask = S().processMask ? S().processMask : *systemMask;
    return TRUE;
}

BOOL SetProcessAffinityMask(HANDLE process, DWORD_PTR mask)
{
    // The last test finds bits beyond the online processors: with four online, 0x0F is accepted
    // and 0x10 refused.
    if (process != kCurrentProcess || mask == 0 || (mask & ~SystemMask())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(S().lock);
    S().processMask = mask;
    return TRUE;
}

DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask)
{
    std::lock_guard guard(S().lock);
    // A thread is limited to the process's mask, not the system's, so that mask must be read under
    // the same lock.
    const DWORD_PTR process = S().processMask ? S().processMask : SystemMask();
    if (thread != kCurrentThread || mask == 0 || (mask & ~process)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The first call of a thread creates its slot as 0, which stands for "follows the process";
    // the process mask is then returned as the previous one. That keeps 0 free to mean failure.
    auto& slot = S().threadMasks[std::this_thread::get_id()];
    const DWORD_PTR previous = slot ? slot : process;
    slot = mask;
    return previous;
}

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass)
{
    switch (priorityClass) {
    case IDLE_PRIORITY_CLASS:
    case BELOW_NORMAL_PRIORITY_CLASS:
    case NORMAL_PRIORITY_CLASS:
    case ABOVE_NORMAL_PRIORITY_CLASS:
    case HIGH_PRIORITY_CLASS:
    case REALTIME_PRIORITY_CLASS:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (process != kCurrentProcess) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(S().lock);
    const int nice = NiceOf(priorityClass);
    // Lowering always works; going back up may be refused without rights.
    if (::getpriority(PRIO_PROCESS, 0) < nice)
        ::setpriority(PRIO_PROCESS, 0, nice);
    // GetPriorityClass answers from this record and not from the nice value, so the two can differ
    // after a step up.
    S().priorityClass = priorityClass;
    return TRUE;
}

DWORD GetPriorityClass(HANDLE process)
{
    if (process != kCurrentProcess) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard guard(S().lock);
    return S().priorityClass ? S().priorityClass : NORMAL_PRIORITY_CLASS;
}

namespace tavex {

// A nice value that SetPriorityClass has already changed stays as it is.
void ResetProcessStateForTesting()
{
    std::lock_guard guard(S().lock);
    S().processMask = 0;
    S().threadMasks.clear();
    S().priorityClass = 0;
}

} // namespace tavex
