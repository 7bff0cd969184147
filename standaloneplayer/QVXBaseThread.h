// One worker thread with a small state machine: start, ask to end, query
// and wait. Waits happen outside the lock, so a body that queries its own
// state never blocks on an owner that waits for it; destruction asks the
// body to end and joins it. Derived classes call EndThread() in their own
// destructor, before their members go, since the body runs their Run.
// Tests: tests/QVXBaseThreadTest.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class QVXBaseThread
{
public:
    enum State { NeverStarted = 0, Running = 1, Ended = 3, NoThread = 4 };
    static constexpr DWORD kWaitOk = 0;
    static constexpr DWORD kWaitTimeout = 258;
    static constexpr DWORD kNoThread = DWORD(-2);

    QVXBaseThread() = default;
    virtual ~QVXBaseThread();
    QVXBaseThread(const QVXBaseThread&) = delete;
    QVXBaseThread& operator=(const QVXBaseThread&) = delete;

    // False (none) while a started body still runs.
    bool Start(void* window, LPARAM value);
    int GetState();
    // kWaitOk once the body has returned (the thread is then joined),
    // kWaitTimeout, or kNoThread.
    DWORD Wait(DWORD milliseconds);
    virtual void RequestEnd() { m_bEndRequested = true; }
    bool EndRequested() const { return m_bEndRequested; }
    DWORD ExitCode() const { return m_nExitCode; }

protected:
    virtual DWORD Run() = 0;
    // Asks the body to end and joins it.
    void EndThread();

    void* m_pWindow = nullptr;
    LPARAM m_nValue = 0;

private:
    std::mutex m_lock; // the thread object and the state
    std::thread m_thread;
    std::atomic<int> m_nState{NeverStarted};
    std::atomic<bool> m_bEndRequested{false};
    std::atomic<DWORD> m_nExitCode{0};
    std::mutex m_doneLock;
    std::condition_variable m_done;
    bool m_bDone = false;
};
