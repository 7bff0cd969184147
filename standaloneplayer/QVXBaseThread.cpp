/*
 * Runs a derived class's body on one thread and tracks it by a state and a done flag. Start
 * publishes the arguments and then launches the body, which stores its exit code before signalling
 * done. Wait sleeps on that signal and joins afterwards, while EndThread requests the end first.
 */
#include <standaloneplayer/QVXBaseThread.h>

#include <chrono>

QVXBaseThread::~QVXBaseThread()
{
    EndThread();
}

bool QVXBaseThread::Start(void* window, LPARAM value)
{
    std::thread old;
    {
        std::lock_guard guard(m_lock);
        if (m_thread.joinable() && m_nState == Running)
            return false;
        // Moved out so that the join happens without the lock; assigning over a thread that is
        // still joinable would terminate the program.
        old = std::move(m_thread);
    }
    if (old.joinable())
        old.join(); // its body has returned
    std::lock_guard guard(m_lock);
    m_pWindow = window;
    m_nValue = value;
    m_nExitCode = 0;
    m_bEndRequested = false;
    {
        std::lock_guard done(m_doneLock);
        m_bDone = false;
    }
    // Set before the launch, as a short body may reach Ended before the constructor returns.
    m_nState = Running;
    try {
        m_thread = std::thread([this] {
            const DWORD code = Run();
            m_nExitCode = code;
            m_nState = Ended;
            std::lock_guard done(m_doneLock);
            m_bDone = true;
            m_done.notify_all();
        });
    } catch (const std::system_error&) {
        m_nState = NoThread;
        return false;
    }
    return true;
}

int QVXBaseThread::GetState()
{
    std::lock_guard guard(m_lock);
    if (!m_thread.joinable() && m_nState == Running)
        return NoThread;
    return m_nState;
}

DWORD QVXBaseThread::Wait(DWORD milliseconds)
{
    {
        std::lock_guard guard(m_lock);
        if (!m_thread.joinable())
            return kNoThread;
    }
    {
        std::unique_lock done(m_doneLock);
        const auto ended = [this] { return m_bDone; };
        if (milliseconds == 0xFFFFFFFF)
            m_done.wait(done, ended);
        else if (!m_done.wait_for(done, std::chrono::milliseconds(milliseconds), ended))
            return kWaitTimeout;
    }
    std::thread finished;
    {
        std::lock_guard guard(m_lock);
        // Only one of several waiters gets the thread to join; the others find it empty and still
        // report success.
        finished = std::move(m_thread);
    }
    if (finished.joinable() && finished.get_id() != std::this_thread::get_id())
        finished.join();
    else if (finished.joinable())
        finished.detach(); // a body waiting for itself: it has returned its result already
    return kWaitOk;
}

void QVXBaseThread::EndThread()
{
    RequestEnd();
    std::thread running;
    {
        std::lock_guard guard(m_lock);
        running = std::move(m_thread);
    }
    if (running.joinable() && running.get_id() != std::this_thread::get_id())
        running.join();
    else if (running.joinable())
        running.detach();
}
