/*
 * Takes samples from one input pin, holds one at a time and hands it to DoRenderSample when the
 * reference clock reaches its start time. The streaming thread goes from the pin's Receive through
 * PrepareReceive and WaitForRenderTime to Render, while Stop and flushes wake it through
 * m_ThreadSignal and wait until m_bInReceive clears. A pause keeps the held sample, and
 * StartStreaming schedules it again. The end of the stream is reported after the last sample, at
 * its stop time, if need be from a separate waiter thread. Where both locks are held,
 * m_InterfaceLock is taken before m_RendererLock.
 */
#include <platform/dshow/Renderer.h>

#include <platform/dshow/Wide_p.h>

#include <new>

namespace {
// An end of stream this close to the last sample's end is reported at once.
constexpr REFERENCE_TIME kDeliveryWait = 50 * MILLISECONDS;
} // namespace

// ---- CBaseRenderer ----

CBaseRenderer::CBaseRenderer(REFCLSID RenderClass, LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(pName, pUnk, &m_InterfaceLock, RenderClass, phr)
{
    // Nothing is pending on a new filter, so GetState must not wait.
    Ready();
}

CBaseRenderer::~CBaseRenderer()
{
    // The order matters: the waiter thread is joined while the members it uses still exist, and
    // the position object goes before the pin, to which it keeps an unreferenced pointer.
    StopStreaming();
    ResetEndOfStreamTimer();
    ClearPendingSample();
    if (m_pPositionUnknown)
        m_pPositionUnknown->Release();
    delete m_pInputPin;
}

STDMETHODIMP CBaseRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IMediaPosition) || riid == __uuidof(IMediaSeeking))
        return GetMediaPositionInterface(riid, ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

// Creates the position object on the first request and keeps it until the destructor. A failed
// creation stores nothing, so a later request tries again.
HRESULT CBaseRenderer::GetMediaPositionInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    CAutoLock lock(&m_ObjectCreationLock);
    if (!m_pPosition) {
        // GetPin enters m_ObjectCreationLock a second time on this thread, which works because a
        // critical section is recursive.
        CBasePin* pin = GetPin(0);
        if (!pin) {
            *ppv = nullptr;
            return E_OUTOFMEMORY;
        }
        HRESULT hr = S_OK;
        auto* position = new (std::nothrow) CRendererPosPassThru(u"Renderer CPosPassThru", GetOwner(), &hr, pin);
        if (!position) {
            *ppv = nullptr;
            return E_OUTOFMEMORY;
        }
        if (FAILED(hr)) {
            delete position;
            *ppv = nullptr;
            return hr;
        }
        // The object is aggregated, so its ordinary IUnknown belongs to the owner. Holding that
        // one would make the renderer keep a reference to itself.
        m_pPositionUnknown = position->GetNonDelegatingUnknown();
        m_pPositionUnknown->AddRef();
        // Set last, because the receive, flush and end of stream paths read this pointer without
        // the creation lock and use it as soon as it is not null.
        m_pPosition = position;
    }
    return m_pPositionUnknown->QueryInterface(riid, ppv);
}

// Makes the pin on first use. Null means another index than 0, or a pin that could not be created.
CBasePin* CBaseRenderer::GetPin(int n)
{
    CAutoLock lock(&m_ObjectCreationLock);
    if (n != 0)
        return nullptr;
    if (!m_pInputPin) {
        HRESULT hr = S_OK;
        m_pInputPin = new (std::nothrow) CRendererInputPin(this, &hr, u"In");
        if (m_pInputPin && FAILED(hr)) {
            delete m_pInputPin;
            m_pInputPin = nullptr;
        }
    }
    return m_pInputPin;
}

STDMETHODIMP CBaseRenderer::FindPin(LPCWSTR Id, IPin** ppPin)
{
    CheckPointer(ppPin, E_POINTER);
    CheckPointer(Id, E_POINTER);
    CBasePin* pin = tavex::dshow::SameWide(Id, u"In") ? GetPin(0) : nullptr;
    *ppPin = pin;
    if (!pin)
        return VFW_E_NOT_FOUND;
    pin->AddRef();
    return S_OK;
}

STDMETHODIMP CBaseRenderer::Stop()
{
    CAutoLock lock(&m_InterfaceLock);
    if (m_State == State_Stopped)
        return S_OK;
    if (!GetPin(0) || !m_pInputPin->IsConnected()) {
        m_State = State_Stopped;
        return S_OK;
    }
    // The base class makes the pin inactive, which also drops the held sample and the remembered
    // media time.
    CBaseFilter::Stop();
    if (m_pInputPin->Allocator())
        m_pInputPin->Allocator()->Decommit();
    StopStreaming();
    // Wakes a Receive that is waiting for its render time. Without it the wait at the end of this
    // method could last forever, since CancelNotification withdraws the clock's advise.
    SourceThreadCanWait(FALSE);
    ResetEndOfStreamTimer();
    CancelNotification();
    Ready();
    // The streaming thread leaves Receive without the interface lock.
    WaitForReceiveToComplete();
    m_bAbort = FALSE;
    return S_OK;
}

STDMETHODIMP CBaseRenderer::Pause()
{
    CAutoLock lock(&m_InterfaceLock);
    // Kept because CBaseFilter::Pause changes m_State, and the steps below depend on whether the
    // filter comes from a stop or from a run.
    const FILTER_STATE oldState = m_State;
    if (m_State == State_Paused)
        return CompleteStateChange(State_Paused);
    if (!GetPin(0) || !m_pInputPin->IsConnected()) {
        m_State = State_Paused;
        return CompleteStateChange(State_Paused);
    }
    const HRESULT hr = CBaseFilter::Pause();
    if (FAILED(hr))
        return hr;
    StopStreaming();
    // Only new waits are allowed again here; a Receive already waiting stays there with its sample
    // through the pause, until StartStreaming schedules that sample anew.
    SourceThreadCanWait(TRUE);
    CancelNotification();
    ResetEndOfStreamTimer();
    // Upstream threads get buffers from this allocator as soon as we pause.
    if (m_pInputPin->Allocator())
        m_pInputPin->Allocator()->Commit();
    if (oldState == State_Stopped) {
        // A stop ends the stream: after one run to its end, the next run
        // (sought back or not) is a new stream.
        m_bAbort = FALSE;
        ClearPendingSample();
        ResetEndOfStream();
    }
    return CompleteStateChange(oldState);
}

STDMETHODIMP CBaseRenderer::Run(REFERENCE_TIME StartTime)
{
    CAutoLock lock(&m_InterfaceLock);
    if (m_State == State_Running)
        return S_OK;
    if (!GetPin(0) || !m_pInputPin->IsConnected()) {
        // With no input there will be no data, so completion is reported at once and the graph
        // does not wait for this filter.
        NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
        m_State = State_Running;
        return S_OK;
    }
    // Running does not depend on data having arrived, so a pause still waiting for its first
    // sample ends here.
    Ready();
    const HRESULT hr = CBaseFilter::Run(StartTime);
    if (FAILED(hr))
        return hr;
    SourceThreadCanWait(TRUE);
    StartStreaming();
    return S_OK;
}

STDMETHODIMP CBaseRenderer::GetState(DWORD dwMSecs, FILTER_STATE* State)
{
    CheckPointer(State, E_POINTER);
    // Waits without the interface lock, which the streaming thread needs to deliver the sample
    // that completes a pause.
    if (WaitForSingleObject(m_evComplete, dwMSecs) == WAIT_TIMEOUT) {
        *State = m_State;
        return VFW_S_STATE_INTERMEDIATE;
    }
    *State = m_State;
    return S_OK;
}

// Decides whether a pause is complete. S_FALSE means it still waits for data; Receive with the
// first sample, or EndOfStream, then calls Ready.
HRESULT CBaseRenderer::CompleteStateChange(FILTER_STATE OldState)
{
    if (!m_pInputPin || !m_pInputPin->IsConnected()) {
        Ready();
        return S_OK;
    }
    if (IsEndOfStream()) {
        Ready();
        return S_OK;
    }
    if (HaveCurrentSample() && OldState != State_Stopped) {
        Ready();
        return S_OK;
    }
    NotReady();
    return S_FALSE;
}

HRESULT CBaseRenderer::SetMediaType(const CMediaType*)
{
    return S_OK;
}

HRESULT CBaseRenderer::BreakConnect()
{
    if (!m_pInputPin || !m_pInputPin->IsConnected())
        return S_OK;
    // Checked before anything is reset, so a refused disconnect leaves the stream as it was.
    if (m_State != State_Stopped && !m_pInputPin->CanReconnectWhenActive())
        return VFW_E_NOT_STOPPED;
    ResetEndOfStream();
    ClearPendingSample();
    m_bAbort = FALSE;
    if (m_State == State_Running)
        StopStreaming();
    return S_OK;
}

HRESULT CBaseRenderer::CompleteConnect(IPin*)
{
    m_bAbort = FALSE;
    if (GetRealState() == State_Running) {
        const HRESULT hr = StartStreaming();
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CBaseRenderer::Inactive()
{
    if (CRendererPosPassThru* position = m_pPosition)
        position->ResetMediaTime();
    ClearPendingSample();
    return S_OK;
}

// The result steers ScheduleSample: S_FALSE waits for the clock, S_OK renders at once and a
// failure rejects the sample. A sample without times, or a filter without a clock, does not get
// this far.
HRESULT CBaseRenderer::ShouldDrawSampleNow(IMediaSample*, REFERENCE_TIME*, REFERENCE_TIME*)
{
    return S_FALSE;
}

HRESULT CBaseRenderer::GetSampleTimes(IMediaSample* pMediaSample, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime)
{
    if (SUCCEEDED(pMediaSample->GetTime(pStartTime, pEndTime))) {
        if (*pEndTime < *pStartTime)
            return VFW_E_START_TIME_AFTER_END;
    } else {
        // No time: render at once.
        return S_OK;
    }
    if (!m_pClock)
        return S_OK;
    return ShouldDrawSampleNow(pMediaSample, pStartTime, pEndTime);
}

// Arranges for m_RenderEvent to be set when the sample is due. FALSE means it will not be: the
// sample is missing, its times are reversed, it was rejected, or the clock refused the advise.
BOOL CBaseRenderer::ScheduleSample(IMediaSample* pMediaSample)
{
    if (!pMediaSample)
        return FALSE;
    REFERENCE_TIME start = 0, end = 0;
    HRESULT hr = GetSampleTimes(pMediaSample, &start, &end);
    if (FAILED(hr))
        return FALSE;
    if (hr == S_OK) {
        // Stands in for the clock, so that WaitForRenderTime returns at once.
        m_RenderEvent.Set();
        return TRUE;
    }
    DWORD_PTR cookie = 0;
    // Sample times count from the start of the run: with m_tStart at 1000 and a start of 250 the
    // event is due at clock time 1250.
    hr = m_pClock->AdviseTime(m_tStart.m_time, start, reinterpret_cast<HEVENT>(static_cast<HANDLE>(m_RenderEvent)),
                              &cookie);
    if (FAILED(hr))
        return FALSE;
    m_dwAdvise = cookie;
    return TRUE;
}

// Checks the sample and takes it as the held one. On success m_bInReceive stays set until Receive
// calls LeaveReceive; each failure clears it here, or Stop and BeginFlush would wait for good.
HRESULT CBaseRenderer::PrepareReceive(IMediaSample* pMediaSample)
{
    CAutoLock interfaceLock(&m_InterfaceLock);
    m_bInReceive = TRUE;
    // Named with its class on purpose: the pin's own Receive would lead straight back here.
    HRESULT hr = m_pInputPin->CBaseInputPin::Receive(pMediaSample);
    // S_FALSE is turned into a failure as well, because Receive goes on with any success code.
    if (hr != S_OK) {
        LeaveReceive();
        return E_FAIL;
    }
    if (m_pInputPin->SampleProps()->pMediaType) {
        const CMediaType changed(*m_pInputPin->SampleProps()->pMediaType);
        hr = m_pInputPin->SetMediaType(&changed);
        if (FAILED(hr)) {
            LeaveReceive();
            return hr;
        }
    }
    CAutoLock sampleLock(&m_RendererLock);
    // One sample at a time, none after the end of the stream.
    if (m_pMediaSample || m_bEOS || m_bAbort) {
        Ready();
        LeaveReceive();
        return E_UNEXPECTED;
    }
    if (CRendererPosPassThru* position = m_pPosition)
        position->RegisterMediaTime(pMediaSample);
    // While paused nothing is scheduled; StartStreaming does that for the held sample once the
    // filter runs.
    if (m_bStreaming && !ScheduleSample(pMediaSample)) {
        LeaveReceive();
        return VFW_E_SAMPLE_REJECTED;
    }
    // Kept after the sample is gone: SendEndOfStream uses it as the time at which the stream ends.
    m_SignalTime = m_pInputPin->SampleProps()->tStop;
    m_pMediaSample = pMediaSample;
    m_pMediaSample->AddRef();
    return S_OK;
}

HRESULT CBaseRenderer::Receive(IMediaSample* pSample)
{
    HRESULT hr = PrepareReceive(pSample);
    if (FAILED(hr)) {
        // A rejected sample is merely skipped, and upstream goes on sending.
        if (hr == VFW_E_SAMPLE_REJECTED)
            return S_OK;
        return hr;
    }
    if (m_State == State_Paused) {
        PrepareRender();
        // Must come before the interface lock is requested. Stop holds that lock while it waits
        // for m_bInReceive to clear, so asking first would block both threads.
        LeaveReceive();
        {
            CAutoLock interfaceLock(&m_InterfaceLock);
            if (m_State == State_Stopped)
                return S_OK;
            m_bInReceive = TRUE;
            CAutoLock sampleLock(&m_RendererLock);
            OnReceiveFirstSample(pSample);
        }
        Ready();
    }
    // Woken by the clock, or by a state change or flush.
    hr = WaitForRenderTime();
    // A stop or flush ended the wait. That is no error for upstream, and the sample is released by
    // whoever woke this thread.
    if (FAILED(hr)) {
        LeaveReceive();
        return S_OK;
    }
    PrepareRender();
    LeaveReceive();
    CAutoLock interfaceLock(&m_InterfaceLock);
    if (m_State == State_Stopped)
        return S_OK;
    CAutoLock sampleLock(&m_RendererLock);
    // A flush can clear the sample while this thread waits for the locks; Render then gets null
    // and draws nothing.
    Render(m_pMediaSample);
    ClearPendingSample();
    // An end of stream that arrived while the sample was held was put off by EndOfStream and goes
    // out now.
    SendEndOfStream();
    // Forgets the used advise and resets the event, so that the next sample waits for its own
    // time.
    CancelNotification();
    return S_OK;
}

HRESULT CBaseRenderer::WaitForRenderTime()
{
    // The state signal comes first because the lowest index is reported when both are set, so a
    // stop or flush wins over a due sample.
    const HANDLE handles[2] = {m_ThreadSignal, m_RenderEvent};
    OnWaitStart();
    const DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    OnWaitEnd();
    if (result != WAIT_OBJECT_0 + 1)
        return VFW_E_STATE_CHANGED;
    SignalTimerFired();
    return S_OK;
}

HRESULT CBaseRenderer::Render(IMediaSample* pMediaSample)
{
    if (!pMediaSample || !m_bStreaming)
        return S_FALSE;
    OnRenderStart(pMediaSample);
    DoRenderSample(pMediaSample);
    OnRenderEnd(pMediaSample);
    return S_OK;
}

HRESULT CBaseRenderer::StartStreaming()
{
    CAutoLock lock(&m_RendererLock);
    if (m_bStreaming)
        return S_OK;
    m_bStreaming = TRUE;
    OnStartStreaming();
    // An end of stream seen while paused without data goes out now.
    if (!m_pMediaSample)
        return SendEndOfStream();
    // If the sample cannot be scheduled, the event is set by hand, or the streaming thread would
    // go on waiting for it.
    if (!ScheduleSample(m_pMediaSample))
        m_RenderEvent.Set();
    return S_OK;
}

HRESULT CBaseRenderer::StopStreaming()
{
    CAutoLock lock(&m_RendererLock);
    // m_bEOS stays set, so a filter paused after its end reports completion again when it next
    // runs.
    m_bEOSDelivered = FALSE;
    if (m_bStreaming) {
        m_bStreaming = FALSE;
        OnStopStreaming();
    }
    return S_OK;
}

HRESULT CBaseRenderer::EndOfStream()
{
    if (m_State == State_Stopped)
        return S_OK;
    m_bEOS = TRUE;
    if (m_pMediaSample)
        return S_OK;
    // A pause waiting for data will get none: it is complete.
    Ready();
    if (m_bStreaming)
        SendEndOfStream();
    return S_OK;
}

HRESULT CBaseRenderer::SendEndOfStream()
{
    // Called from several places, so it does nothing without an end of stream, after delivery, or
    // while the waiter thread is to report it.
    if (!m_bEOS || m_bEOSDelivered || m_bEOSTimerPending)
        return S_OK;
    if (!m_pClock)
        return NotifyEndOfStream();
    REFERENCE_TIME now = 0;
    m_pClock->GetTime(&now);
    // With m_tStart at 1000 and a last stop time of 400 the end falls at 1400. Once that has
    // passed, the difference below is negative and the end is reported at once.
    const REFERENCE_TIME signal = m_tStart.m_time + m_SignalTime;
    if (signal - now < kDeliveryWait)
        return NotifyEndOfStream();
    // Wait for the clock on a thread of our own; the streaming thread goes
    // back upstream.
    if (m_eosThread.joinable())
        m_eosThread.join();
    // Both are cleared before the advise, or a signal left from an earlier wait would end the new
    // one.
    m_EOSEvent.Reset();
    m_EOSCancel.Reset();
    const HRESULT hr = m_pClock->AdviseTime(m_tStart.m_time, m_SignalTime,
                                            reinterpret_cast<HEVENT>(static_cast<HANDLE>(m_EOSEvent)), &m_dwEOSAdvise);
    if (FAILED(hr))
        return NotifyEndOfStream();
    // Set before the thread starts, because the waiter reports only if it finds the flag set.
    m_bEOSTimerPending = true;
    m_eosThread = std::thread([this] { EndOfStreamWaiter(); });
    return S_OK;
}

void CBaseRenderer::EndOfStreamWaiter()
{
    const HANDLE handles[2] = {m_EOSCancel, m_EOSEvent};
    const DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (result != WAIT_OBJECT_0 + 1)
        return;
    CAutoLock lock(&m_RendererLock);
    // The exchange settles who owns the pending end: if ResetEndOfStreamTimer cleared the flag
    // first, nothing is reported.
    if (m_bEOSTimerPending.exchange(false)) {
        m_dwEOSAdvise = 0;
        NotifyEndOfStream();
    }
}

// Cancels a pending end of stream and waits for its thread. Callers must not hold m_RendererLock,
// since the waiter may need it to finish. On the waiter thread itself the join is left out, as it
// would wait for itself.
void CBaseRenderer::ResetEndOfStreamTimer()
{
    DWORD_PTR advise = 0;
    {
        CAutoLock lock(&m_RendererLock);
        if (m_bEOSTimerPending.exchange(false)) {
            advise = m_dwEOSAdvise;
            m_dwEOSAdvise = 0;
        }
    }
    if (advise && m_pClock)
        m_pClock->Unadvise(advise);
    m_EOSCancel.Set();
    // The waiter takes the renderer lock: join it without holding that lock.
    if (m_eosThread.joinable() && m_eosThread.get_id() != std::this_thread::get_id())
        m_eosThread.join();
}

HRESULT CBaseRenderer::NotifyEndOfStream()
{
    CAutoLock lock(&m_RendererLock);
    // An end that comes while not streaming is not lost: m_bEOS remains, and StartStreaming sends
    // it.
    if (!m_bStreaming || m_bEOSDelivered)
        return S_OK;
    if (CRendererPosPassThru* position = m_pPosition)
        position->EOS();
    m_bEOSDelivered = TRUE;
    return NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
}

HRESULT CBaseRenderer::ResetEndOfStream()
{
    ResetEndOfStreamTimer();
    CAutoLock lock(&m_RendererLock);
    m_bEOS = FALSE;
    m_bEOSDelivered = FALSE;
    m_SignalTime = 0;
    return S_OK;
}

HRESULT CBaseRenderer::ClearPendingSample()
{
    CAutoLock lock(&m_RendererLock);
    if (m_pMediaSample) {
        m_pMediaSample->Release();
        m_pMediaSample = nullptr;
    }
    return S_OK;
}

HRESULT CBaseRenderer::CancelNotification()
{
    // The exchange hands the cookie to one caller only, so two threads cannot both cancel the same
    // advise.
    const DWORD_PTR advise = m_dwAdvise.exchange(0);
    if (advise && m_pClock)
        m_pClock->Unadvise(advise);
    // Needed even without a cookie, because ScheduleSample also sets the event directly.
    m_RenderEvent.Reset();
    return advise ? S_OK : S_FALSE;
}

void CBaseRenderer::SourceThreadCanWait(BOOL bCanWait)
{
    if (bCanWait)
        m_ThreadSignal.Reset();
    else
        m_ThreadSignal.Set();
}

void CBaseRenderer::LeaveReceive()
{
    // The value changes before the notification, since a woken waiter checks it again and would
    // otherwise go back to sleep.
    m_bInReceive = FALSE;
    m_bInReceive.notify_all();
}

// Woken as the streaming thread leaves Receive, not on the next tick.
void CBaseRenderer::WaitForReceiveToComplete()
{
    m_bInReceive.wait(TRUE);
}

BOOL CBaseRenderer::HaveCurrentSample()
{
    CAutoLock lock(&m_RendererLock);
    return m_pMediaSample != nullptr;
}

IMediaSample* CBaseRenderer::GetCurrentSample()
{
    // The reference is added under the lock, so the streaming thread cannot release the sample in
    // between. The caller must release it; null means none is held.
    CAutoLock lock(&m_RendererLock);
    if (m_pMediaSample)
        m_pMediaSample->AddRef();
    return m_pMediaSample;
}

HRESULT CBaseRenderer::BeginFlush()
{
    // A flush while paused takes the shown data away, so the pause is incomplete until new data or
    // an end of stream arrives.
    if (m_State == State_Paused)
        NotReady();
    SourceThreadCanWait(FALSE);
    CancelNotification();
    ClearPendingSample();
    WaitForReceiveToComplete();
    return S_OK;
}

HRESULT CBaseRenderer::EndFlush()
{
    if (CRendererPosPassThru* position = m_pPosition)
        position->ResetMediaTime();
    SourceThreadCanWait(TRUE);
    return S_OK;
}

// ---- CRendererInputPin ----

CRendererInputPin::CRendererInputPin(CBaseRenderer* pRenderer, HRESULT* phr, LPCWSTR pPinName)
    : CBaseInputPin(u"Renderer pin", pRenderer, &pRenderer->m_InterfaceLock, phr, pPinName), m_pRenderer(pRenderer)
{
}

STDMETHODIMP CRendererInputPin::EndOfStream()
{
    CAutoLock interfaceLock(&m_pRenderer->m_InterfaceLock);
    CAutoLock sampleLock(&m_pRenderer->m_RendererLock);
    HRESULT hr = CheckStreaming();
    if (hr != S_OK)
        return hr;
    hr = m_pRenderer->EndOfStream();
    if (SUCCEEDED(hr))
        hr = CBaseInputPin::EndOfStream();
    return hr;
}

STDMETHODIMP CRendererInputPin::BeginFlush()
{
    CAutoLock interfaceLock(&m_pRenderer->m_InterfaceLock);
    {
        CAutoLock sampleLock(&m_pRenderer->m_RendererLock);
        // The base pin goes first: it marks the pin as flushing, so new samples are refused while
        // the renderer waits for the current Receive to leave.
        CBaseInputPin::BeginFlush();
        m_pRenderer->BeginFlush();
    }
    // Outside the sample lock, because this joins the waiter thread, which takes that lock.
    return m_pRenderer->ResetEndOfStream();
}

STDMETHODIMP CRendererInputPin::EndFlush()
{
    CAutoLock interfaceLock(&m_pRenderer->m_InterfaceLock);
    CAutoLock sampleLock(&m_pRenderer->m_RendererLock);
    // The renderer clears its wake-up signal before the base pin accepts samples again; otherwise
    // the first one would find its wait already ended.
    HRESULT hr = m_pRenderer->EndFlush();
    if (SUCCEEDED(hr))
        hr = CBaseInputPin::EndFlush();
    return hr;
}

STDMETHODIMP CRendererInputPin::Receive(IMediaSample* pMediaSample)
{
    const HRESULT hr = m_pRenderer->Receive(pMediaSample);
    if (FAILED(hr)) {
        CAutoLock interfaceLock(&m_pRenderer->m_InterfaceLock);
        // A failure caused by a stop or flush is expected and stays quiet. A real one is reported
        // once, until Inactive clears m_bRunTimeError.
        if (!IsStopped() && !IsFlushing() && !m_pRenderer->m_bAbort && !m_bRunTimeError) {
            m_pRenderer->NotifyEvent(EC_ERRORABORT, hr, 0);
            {
                CAutoLock sampleLock(&m_pRenderer->m_RendererLock);
                // Completion follows the error, so that a graph waiting for this renderer to
                // finish is not left waiting.
                if (m_pRenderer->IsStreaming() && !m_pRenderer->IsEndOfStreamDelivered())
                    m_pRenderer->NotifyEndOfStream();
            }
            m_bRunTimeError = TRUE;
        }
    }
    return hr;
}

HRESULT CRendererInputPin::BreakConnect()
{
    // The renderer is asked first, since it can refuse while active; the base pin then keeps its
    // connection.
    const HRESULT hr = m_pRenderer->BreakConnect();
    if (FAILED(hr))
        return hr;
    return CBaseInputPin::BreakConnect();
}

HRESULT CRendererInputPin::CompleteConnect(IPin* pReceivePin)
{
    const HRESULT hr = m_pRenderer->CompleteConnect(pReceivePin);
    if (FAILED(hr))
        return hr;
    return CBaseInputPin::CompleteConnect(pReceivePin);
}

HRESULT CRendererInputPin::SetMediaType(const CMediaType* pmt)
{
    // The base pin stores the type first, so the renderer is told only of one that was accepted.
    const HRESULT hr = CBaseInputPin::SetMediaType(pmt);
    if (FAILED(hr))
        return hr;
    return m_pRenderer->SetMediaType(pmt);
}

HRESULT CRendererInputPin::CheckMediaType(const CMediaType* pmt)
{
    return m_pRenderer->CheckMediaType(pmt);
}

HRESULT CRendererInputPin::Active()
{
    return m_pRenderer->Active();
}

HRESULT CRendererInputPin::Inactive()
{
    m_bRunTimeError = FALSE;
    return m_pRenderer->Inactive();
}
