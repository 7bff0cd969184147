// The event queue of IMediaEventEx and the filters' IMediaEventSink. With
// the default handling of EC_COMPLETE, the renderers' own completions are
// counted and one EC_COMPLETE goes to the owner when the last renderer of
// the run has completed.
#include <platform/dshow/FilterGraph_p.h>

#include <platform/com/Bstr.h>

#include <algorithm>
#include <chrono>

namespace tavex::dshow {

namespace {

// These codes set m_completionCode in Queue and so end a WaitForCompletion.
bool EndsPlayback(LONG code)
{
    return code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT;
}

} // namespace

// EC_OLE_EVENT carries two BSTRs that belong to the event. The queue owns them until GetEvent
// hands them out; after that the caller gives them back through FreeEventParams.
void CFilterGraph::FreeParams(const QueuedEvent& event)
{
    if (event.code == EC_OLE_EVENT) {
        SysFreeString(reinterpret_cast<BSTR>(event.param1));
        SysFreeString(reinterpret_cast<BSTR>(event.param2));
    }
}

// Starts the count of completions for a new run or after a seek. PauseInternal and SetPositions
// call it with m_lock held.
void CFilterGraph::ResetCompletion()
{
    std::vector<IBaseFilter*> renderers = Renderers();
    std::vector<IUnknown*> identities;
    for (IBaseFilter* filter : renderers) {
        IUnknown* identity = nullptr;
        if (SUCCEEDED(filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) && identity) {
            // The identity serves only as an address to compare with in Notify, so no reference is
            // kept.
            identity->Release();
        }
        // Pushed even when null, so that both lists keep the same index for the same renderer;
        // Notify relies on this when it finds or erases an entry.
        identities.push_back(identity);
    }
    std::lock_guard<std::mutex> lock(m_eventLock);
    m_pendingRenderers = std::move(renderers);
    m_pendingIdentities = std::move(identities);
    m_completeResult = S_OK;
    m_completionArmed = true;
    // Clears the code of the previous run, which would otherwise end the next WaitForCompletion at
    // once.
    m_completionCode = 0;
}

// Takes m_eventLock itself, and std::mutex is not recursive, so callers must have released it.
void CFilterGraph::Queue(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    OAHWND window = 0;
    LONG message = 0;
    LONG_PTR instance = 0;
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        // A dropped event has no reader who could free its strings, so they are freed here.
        if (m_notifyFlags & AM_MEDIAEVENT_NONOTIFY) {
            FreeParams({code, param1, param2});
            return;
        }
        m_events.push_back({code, param1, param2});
        // The first ending code stays: if EC_COMPLETE follows EC_ERRORABORT, WaitForCompletion
        // still reports EC_ERRORABORT.
        if (EndsPlayback(code) && m_completionCode == 0)
            m_completionCode = code;
        // Set and reset under m_eventLock together with the queue, so the handle is signalled
        // while events are waiting.
        SetEvent(m_hEvent);
        m_eventCond.notify_all();
        // The three values are copied as one set under the lock, and the notification is posted
        // after its release. A SetNotifyWindow call in between cannot mix an old window with a new
        // message.
        window = m_notifyWindow;
        message = m_notifyMessage;
        instance = m_notifyInstance;
    }
    if (window)
        PostGraphNotification(window, message, instance);
}

// EC_COMPLETE from a renderer is counted and held back under default handling; other events go
// straight to the queue. With two renderers, S_OK from the first queues nothing, and E_FAIL from
// the second then queues a single EC_COMPLETE with E_FAIL and a second parameter of 0.
STDMETHODIMP CFilterGraph::Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2)
{
    if (EventCode == EC_COMPLETE) {
        bool allDone = false;
        HRESULT result = S_OK;
        {
            std::lock_guard<std::mutex> lock(m_eventLock);
            if (m_defaultCompleteHandling) {
                auto* reporter = reinterpret_cast<IBaseFilter*>(EventParam2);
                auto it = std::find(m_pendingRenderers.begin(), m_pendingRenderers.end(), reporter);
                if (it == m_pendingRenderers.end() && reporter) {
                    // Compared by identity when the filter passed another face.
                    IUnknown* identity = nullptr;
                    if (SUCCEEDED(reporter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) &&
                        identity) {
                        identity->Release();
                        auto id = std::find(m_pendingIdentities.begin(), m_pendingIdentities.end(), identity);
                        if (id != m_pendingIdentities.end())
                            it = m_pendingRenderers.begin() + (id - m_pendingIdentities.begin());
                    }
                }
                if (it == m_pendingRenderers.end())
                    return S_OK; // not a renderer of this run, or already counted
                // This erase comes first because it works out the index from `it`, which the erase
                // on m_pendingRenderers makes invalid.
                m_pendingIdentities.erase(m_pendingIdentities.begin() + (it - m_pendingRenderers.begin()));
                m_pendingRenderers.erase(it);
                // The first failure is kept, so a later renderer that completes well does not
                // cover it.
                if (FAILED(HRESULT(EventParam1)) && SUCCEEDED(m_completeResult))
                    m_completeResult = HRESULT(EventParam1);
                if (m_pendingRenderers.empty() && m_completionArmed) {
                    m_completionArmed = false;
                    allDone = true;
                    result = m_completeResult;
                }
                if (!allDone)
                    return S_OK;
            }
        }
        if (allDone) {
            // Done outside the block above because Queue locks m_eventLock again.
            Queue(EC_COMPLETE, result, 0);
            return S_OK;
        }
    }
    Queue(EventCode, EventParam1, EventParam2);
    return S_OK;
}

STDMETHODIMP CFilterGraph::GetEventHandle(OAEVENT* hEvent)
{
    CheckPointer(hEvent, E_POINTER);
    *hEvent = reinterpret_cast<OAEVENT>(m_hEvent);
    return S_OK;
}

// A negative timeout waits without limit and 0 just polls. On a timeout all three outputs are
// zeroed. The strings of an EC_OLE_EVENT pass to the caller, who frees them with FreeEventParams.
STDMETHODIMP CFilterGraph::GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout)
{
    CheckPointer(lEventCode, E_POINTER);
    CheckPointer(lParam1, E_POINTER);
    CheckPointer(lParam2, E_POINTER);
    std::unique_lock<std::mutex> lock(m_eventLock);
    auto ready = [this] { return !m_events.empty(); };
    if (msTimeout < 0)
        m_eventCond.wait(lock, ready);
    else if (!m_eventCond.wait_for(lock, std::chrono::milliseconds(msTimeout), ready)) {
        *lEventCode = 0;
        *lParam1 = 0;
        *lParam2 = 0;
        return E_ABORT;
    }
    const QueuedEvent event = m_events.front();
    m_events.pop_front();
    if (m_events.empty())
        ResetEvent(m_hEvent);
    *lEventCode = event.code;
    *lParam1 = event.param1;
    *lParam2 = event.param2;
    return S_OK;
}

// Takes nothing from the queue, so the same event can still be read with GetEvent. A completion
// code outlives the stop of the graph and is returned at once until ResetCompletion clears it.
STDMETHODIMP CFilterGraph::WaitForCompletion(LONG msTimeout, LONG* pEvCode)
{
    CheckPointer(pEvCode, E_POINTER);
    *pEvCode = 0;
    std::unique_lock<std::mutex> lock(m_eventLock);
    if (m_completionCode == 0 && m_state != State_Running)
        return VFW_E_WRONG_STATE;
    const unsigned generation = m_stopGeneration;
    // Either an ending code or a stop ends the wait. If both have happened, the code wins, since
    // it is tested first below.
    auto done = [&] { return m_completionCode != 0 || m_stopGeneration != generation; };
    if (msTimeout < 0)
        m_eventCond.wait(lock, done);
    else if (!m_eventCond.wait_for(lock, std::chrono::milliseconds(msTimeout), done))
        return E_ABORT;
    if (m_completionCode == 0)
        return VFW_E_WRONG_STATE; // stopped while waiting
    *pEvCode = m_completionCode;
    return S_OK;
}

// From now on Notify queues each renderer's EC_COMPLETE as it comes, and the owner has to count
// them. EC_COMPLETE is the one code accepted here.
STDMETHODIMP CFilterGraph::CancelDefaultHandling(LONG lEvCode)
{
    if (lEvCode != EC_COMPLETE)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_eventLock);
    m_defaultCompleteHandling = false;
    return S_OK;
}

STDMETHODIMP CFilterGraph::RestoreDefaultHandling(LONG lEvCode)
{
    if (lEvCode != EC_COMPLETE)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_eventLock);
    m_defaultCompleteHandling = true;
    return S_OK;
}

STDMETHODIMP CFilterGraph::FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2)
{
    FreeParams({lEvCode, lParam1, lParam2});
    return S_OK;
}

// A null hwnd switches the messages off; events are still queued.
STDMETHODIMP CFilterGraph::SetNotifyWindow(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData)
{
    bool pending = false;
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        m_notifyWindow = hwnd;
        m_notifyMessage = lMsg;
        m_notifyInstance = lInstanceData;
        // One notification is posted however many events are waiting, so its receiver should read
        // with GetEvent until the queue is empty.
        pending = hwnd && !m_events.empty();
    }
    // Events that came before the window was set are announced now.
    if (pending)
        PostGraphNotification(hwnd, lMsg, lInstanceData);
    return S_OK;
}

STDMETHODIMP CFilterGraph::SetNotifyFlags(LONG lNoNotifyFlags)
{
    if (lNoNotifyFlags & ~AM_MEDIAEVENT_NONOTIFY)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_eventLock);
    m_notifyFlags = lNoNotifyFlags;
    // Turning notification off also empties the queue. The strings are freed before the events are
    // cleared, and the handle is reset to match the empty queue.
    if (m_notifyFlags & AM_MEDIAEVENT_NONOTIFY) {
        for (const QueuedEvent& event : m_events)
            FreeParams(event);
        m_events.clear();
        ResetEvent(m_hEvent);
    }
    return S_OK;
}

STDMETHODIMP CFilterGraph::GetNotifyFlags(LONG* lplNoNotifyFlags)
{
    CheckPointer(lplNoNotifyFlags, E_POINTER);
    std::lock_guard<std::mutex> lock(m_eventLock);
    *lplNoNotifyFlags = m_notifyFlags;
    return S_OK;
}

} // namespace tavex::dshow
