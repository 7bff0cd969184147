/*
 * Carries one request at a time from an owner thread to a worker and brings the reply back.
 * CallWorker stores the parameter, sets the send event and blocks on the complete event; the
 * worker reads the parameter through GetRequest or CheckRequest and finishes with Reply. The
 * parameter and result are plain fields, so the events are what order access to them. A request
 * that gets no Reply keeps CallWorker blocked with m_AccessLock held.
 */
#include <platform/dshow/BaseSync.h>

#include <platform/win/Thread.h>

CAMEvent::CAMEvent(BOOL fManualReset, HRESULT* phr) : m_hEvent(CreateEvent(nullptr, fManualReset, FALSE))
{
    if (!m_hEvent && phr)
        *phr = E_OUTOFMEMORY;
}

CAMEvent::~CAMEvent()
{
    if (m_hEvent)
        CloseHandle(m_hEvent);
}

DWORD WaitDispatchingMessages(HANDLE hObject, DWORD dwWait, HWND, UINT, HANDLE hEvent)
{
    if (hEvent) {
        const HANDLE handles[2] = {hObject, hEvent};
        return WaitForMultipleObjects(2, handles, FALSE, dwWait);
    }
    return WaitForSingleObject(hObject, dwWait);
}

// The send event is manual-reset, so reading a request does not consume it; the complete event is
// auto-reset, so one Reply releases one CallWorker.
CAMThread::CAMThread(HRESULT* phr) : m_EventSend(TRUE, phr), m_EventComplete(FALSE, phr) {}

CAMThread::~CAMThread()
{
    // The derived part is already destroyed here, so a class whose ThreadProc uses its own members
    // must call Close in its own destructor.
    Close();
}

BOOL CAMThread::Create()
{
    CAutoLock lock(&m_AccessLock);
    if (ThreadExists())
        return FALSE;
    m_hThread = CreateThread(nullptr, 0, &CAMThread::InitialThreadProc, this, 0, nullptr);
    return m_hThread != nullptr;
}

DWORD CAMThread::InitialThreadProc(LPVOID pv)
{
    return static_cast<CAMThread*>(pv)->ThreadProc();
}

DWORD CAMThread::CallWorker(DWORD dwParam)
{
    CAutoLock lock(&m_AccessLock);
    if (!ThreadExists())
        return static_cast<DWORD>(E_FAIL);
    m_dwParam = dwParam;
    m_EventSend.Set();
    m_EventComplete.Wait();
    return m_dwReturnVal;
}

void CAMThread::Close()
{
    HANDLE thread = m_hThread;
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        m_hThread = nullptr;
    }
}

DWORD CAMThread::GetRequest()
{
    m_EventSend.Wait();
    return m_dwParam;
}

BOOL CAMThread::CheckRequest(DWORD* pParam)
{
    if (!m_EventSend.Wait(0))
        return FALSE;
    if (pParam)
        *pParam = m_dwParam;
    return TRUE;
}

void CAMThread::Reply(DWORD dw)
{
    m_dwReturnVal = dw;
    // The request stays readable until it is answered.
    m_EventSend.Reset();
    // Must follow the Reset: the owner may send its next request as soon as it wakes, and a later
    // Reset would erase it.
    m_EventComplete.Set();
}
