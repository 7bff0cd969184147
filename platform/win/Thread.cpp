/*
 * Runs Win32-style threads on detached std::thread objects. CreateThread registers a ThreadObject
 * under a handle and starts a thread that sleeps while the suspend count is above zero, then runs
 * the routine and records its exit code. The functions taking a handle reach that object through
 * WithThread, under the same wait lock that the sleeping threads use. CWinThread owns such a
 * handle, and AfxBeginThread finishes its setup before letting the body run.
 */
#include <platform/win/Thread.h>

#include <atomic>
#include <system_error>
#include <thread>

namespace {

using tavex::win::WaitableObject;

class ThreadObject : public WaitableObject
{
public:
    static constexpr tavex::win::WaitableKind kKind = tavex::win::WaitableKind::Thread;
    tavex::win::WaitableKind Kind() const override { return kKind; }
    bool IsSignaled() const override { return finished; }

    DWORD id = 0;
    DWORD suspendCount = 0;
    DWORD exitCode = STILL_ACTIVE;
    bool finished = false;
    int priority = THREAD_PRIORITY_NORMAL;
};

// Ids run 4, 8, 12 and so on. Zero is left out because t_threadId uses it for a thread that has no
// id yet.
std::atomic<DWORD> g_nextThreadId{4};
thread_local DWORD t_threadId = 0;

DWORD NewThreadId()
{
    return g_nextThreadId.fetch_add(4);
}

template <class F> auto WithThread(HANDLE handle, F f)
{
    // The shared reference keeps the object alive while f runs, even if another thread closes the
    // handle. It is declared before the guard, so the lock is released before the reference is
    // dropped.
    const auto held = tavex::win::LookupHandle(handle);
    std::lock_guard guard(tavex::win::WaitLock());
    return f(tavex::win::WaitableAs<ThreadObject>(held.get()));
}

} // namespace

HANDLE CreateThread(void*, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags, LPDWORD threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>();
    object->id = NewThreadId();
    object->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
    const HANDLE handle = tavex::win::RegisterHandle(object);
    try {
        // The lambda holds its own reference to the object, so a caller may close the handle while
        // the thread is still running.
        std::thread([object, start, parameter] {
            t_threadId = object->id;
            {
                std::unique_lock lock(tavex::win::WaitLock());
                // NotifyWaiters names no object, so a wake-up may concern something else; the
                // count is tested again each time.
                while (object->suspendCount > 0)
                    tavex::win::WaitForChange(lock);
            }
            // The routine runs without the wait lock; holding it would block every other user of
            // WithThread until the routine ended.
            const DWORD code = start(parameter);
            std::lock_guard guard(tavex::win::WaitLock());
            object->exitCode = code;
            object->finished = true;
            tavex::win::NotifyWaiters();
        }).detach();
    } catch (const std::system_error&) {
        CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId)
        *threadId = object->id;
    return handle;
}

DWORD ResumeThread(HANDLE thread)
{
    return WithThread(thread, [](ThreadObject* t) -> DWORD {
        if (!t) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0xFFFFFFFFu;
        }
        const DWORD previous = t->suspendCount;
        // A count of 1 drops to 0, wakes the thread and returns 1. A count of 0 stays 0, so it
        // cannot wrap.
        if (previous > 0 && --t->suspendCount == 0)
            tavex::win::NotifyWaiters();
        return previous;
    });
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    return WithThread(thread, [&](ThreadObject* t) -> BOOL {
        if (!t || !exitCode) {
            SetLastError(t ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
            return FALSE;
        }
        *exitCode = t->finished ? t->exitCode : STILL_ACTIVE;
        return TRUE;
    });
}

DWORD GetCurrentThreadId()
{
    // A thread not started by CreateThread gets its id on the first call and keeps it.
    if (t_threadId == 0)
        t_threadId = NewThreadId();
    return t_threadId;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    return WithThread(thread, [&](ThreadObject* t) -> BOOL {
        if (!t) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        t->priority = priority;
        return TRUE;
    });
}

int GetThreadPriority(HANDLE thread)
{
    // THREAD_PRIORITY_ERROR_RETURN for a handle that is no thread.
    return WithThread(thread, [](ThreadObject* t) { return t ? t->priority : 0x7FFFFFFF; });
}

// ---- CWinThread ----

CWinThread::~CWinThread()
{
    if (m_hThread)
        ::CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, void* security)
{
    // Started suspended so that the fields are set before the body runs.
    m_hThread = ::CreateThread(
        security, stackSize,
        [](LPVOID self) -> DWORD {
            auto* thread = static_cast<CWinThread*>(self);
            const DWORD code = thread->m_pfnThreadProc(thread->m_pThreadParams);
            // The flag is read after the routine returns, so the routine itself may still change
            // it.
            if (thread->m_bAutoDelete)
                delete thread;
            return code;
        },
        this, flags | CREATE_SUSPENDED, &m_nThreadID);
    if (!m_hThread)
        return FALSE;
    if (!(flags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority, UINT stackSize, DWORD flags,
                           void* security)
{
    auto* thread = new CWinThread(proc, parameter);
    if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize, security)) {
        delete thread;
        return nullptr;
    }
    // The priority goes first: once resumed, the thread may end and delete this object.
    thread->SetThreadPriority(priority);
    if (!(flags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}
