// Locks, events and the worker thread of the base classes: CCritSec (a
// re-entrant critical section), CAutoLock, CAMEvent (a platform/win event,
// so it can be waited on with other handles) and CAMThread, whose owner
// hands commands to its thread and waits for each reply.
// Tests: tests/test_clock_thread.cpp.
#pragma once

#include <platform/win/Sync.h>
#include <platform/win/WinTypes.h>

#include <atomic>

class CCritSec
{
public:
    CCritSec() = default;
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;

    void Lock() { EnterCriticalSection(&m_CritSec); }
    void Unlock() { LeaveCriticalSection(&m_CritSec); }

private:
    CRITICAL_SECTION m_CritSec;
};

class CAutoLock
{
public:
    explicit CAutoLock(CCritSec* plock) : m_pLock(plock) { m_pLock->Lock(); }
    ~CAutoLock() { m_pLock->Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CCritSec* m_pLock;
};

class CAMEvent
{
public:
    explicit CAMEvent(BOOL fManualReset = FALSE, HRESULT* phr = nullptr);
    ~CAMEvent();
    CAMEvent(const CAMEvent&) = delete;
    CAMEvent& operator=(const CAMEvent&) = delete;

    operator HANDLE() const { return m_hEvent; }
    void Set() { SetEvent(m_hEvent); }
    void Reset() { ResetEvent(m_hEvent); }
    BOOL Wait(DWORD dwTimeout = INFINITE) { return WaitForSingleObject(m_hEvent, dwTimeout) == WAIT_OBJECT_0; }
    // Signalled now, without waiting (an auto-reset event is reset by it).
    BOOL Check() { return Wait(0); }

protected:
    HANDLE m_hEvent;
};

// Waits are not pumped here: there is no message queue to dispatch.
class CAMMsgEvent : public CAMEvent
{
public:
    using CAMEvent::CAMEvent;
    BOOL WaitMsg(DWORD dwTimeout = INFINITE) { return Wait(dwTimeout); }
};

DWORD WaitDispatchingMessages(HANDLE hObject, DWORD dwWait, HWND hwnd = nullptr, UINT uMsg = 0,
                              HANDLE hEvent = nullptr);

// A worker thread that takes one command at a time. The owner calls
// CallWorker, which waits for the thread's Reply; the thread reads
// commands with GetRequest (waiting) or CheckRequest (polling).
class CAMThread
{
public:
    explicit CAMThread(HRESULT* phr = nullptr);
    virtual ~CAMThread();
    CAMThread(const CAMThread&) = delete;
    CAMThread& operator=(const CAMThread&) = delete;

    // FALSE when a thread already exists or cannot be started.
    BOOL Create();
    // Sends dwParam and returns the thread's reply.
    DWORD CallWorker(DWORD dwParam);
    // Waits for the thread to end. The owner must have told it to end first.
    void Close();
    BOOL ThreadExists() const { return m_hThread != nullptr; }

    // On the worker thread.
    DWORD GetRequest();
    BOOL CheckRequest(DWORD* pParam);
    void Reply(DWORD dw);
    DWORD GetRequestParam() const { return m_dwParam; }
    HANDLE GetRequestHandle() const { return m_EventSend; }

    virtual DWORD ThreadProc() = 0;

    // Serialises CallWorker; held by the owner for the whole exchange.
    CCritSec m_AccessLock;
    // Available to the worker for its own state.
    CCritSec m_WorkerLock;

protected:
    HANDLE m_hThread = nullptr;

private:
    static DWORD InitialThreadProc(LPVOID pv);

    CAMEvent m_EventSend;
    CAMEvent m_EventComplete;
    DWORD m_dwParam = 0;
    DWORD m_dwReturnVal = 0;
};
