// Graph states: every filter changes state downstream first, so renderers
// are ready before their sources start pushing and stop before them.
#include <platform/dshow/FilterGraph_p.h>

#include <algorithm>
#include <chrono>

namespace tavex::dshow {

// While the graph runs with a clock, stream time is the clock's reading less m_tStart; otherwise
// it is the value held in m_streamTimeAtPause. A start time that lies ahead gives 0: with the
// clock at 500 and m_tStart at 700 the result is 0, not -200.
REFERENCE_TIME CFilterGraph::StreamTimeNow()
{
    if (m_state == State_Running && m_pClock) {
        REFERENCE_TIME now = 0;
        m_pClock->GetTime(&now);
        return std::max<REFERENCE_TIME>(0, now - m_tStart);
    }
    return m_streamTimeAtPause;
}

// The caller holds m_lock. S_FALSE from a filter means its pause is still in progress; it becomes
// the graph's result, and WaitForState can then wait for the filters to finish.
HRESULT CFilterGraph::PauseInternal()
{
    if (m_state == State_Paused)
        return S_OK;
    // A pause from the stopped state begins a new run, so stream time starts at 0 and the
    // renderers are listed afresh for completion. A pause of a running graph keeps that list: a
    // renderer that has already completed is not waited for again.
    const bool fromStopped = m_state == State_Stopped;
    if (fromStopped) {
        EnsureClock();
        m_streamTimeAtPause = 0;
        ResetCompletion();
    } else {
        // This must be read while m_state is still State_Running. Once the state is State_Paused,
        // StreamTimeNow gives back the held value, and the time played since the last pause would
        // be lost.
        m_streamTimeAtPause = StreamTimeNow();
    }
    HRESULT result = S_OK;
    for (IBaseFilter* filter : OrderedFilters()) {
        const HRESULT hr = filter->Pause();
        if (FAILED(hr)) {
            StopInternal(false);
            return hr;
        }
        if (hr == S_FALSE)
            result = S_FALSE;
    }
    m_state = State_Paused;
    return result;
}

// The caller holds m_lock. With startNow set, the tStart passed in is ignored and worked out
// below. A stopped graph goes through PauseInternal first, and an S_FALSE from there is kept as
// the result.
HRESULT CFilterGraph::RunInternal(REFERENCE_TIME tStart, bool startNow)
{
    if (m_state == State_Running)
        return S_OK;
    const bool fromStopped = m_state == State_Stopped;
    HRESULT result = S_OK;
    if (fromStopped) {
        result = PauseInternal();
        if (FAILED(result))
            return result;
    }
    if (startNow) {
        // Stream time goes on from where the pause held it.
        REFERENCE_TIME now = 0;
        if (m_pClock)
            m_pClock->GetTime(&now);
        // If the pause held 30000000 (3 s) and the clock reads 200000000, tStart becomes
        // 170000000, so stream time is 30000000 again at this moment. After a start from stopped
        // or a seek the held time is 0 and tStart is simply now.
        tStart = now - m_streamTimeAtPause;
    }
    m_tStart = tStart;
    const std::vector<IBaseFilter*> filters = OrderedFilters();
    for (IBaseFilter* filter : filters) {
        const HRESULT hr = filter->Run(tStart);
        if (FAILED(hr)) {
            StopInternal(false);
            return hr;
        }
        if (hr == S_FALSE)
            result = S_FALSE;
    }
    m_state = State_Running;
    bool nothingToRender = false;
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        // Whoever announces the completion clears m_completionArmed under m_eventLock, here or in
        // Notify. A graph without renderers that is paused and run again therefore does not report
        // EC_COMPLETE a second time.
        if (m_completionArmed && m_pendingRenderers.empty()) {
            m_completionArmed = false;
            nothingToRender = true;
        }
    }
    // A graph without renderers is complete as soon as it runs.
    if (nothingToRender)
        Queue(EC_COMPLETE, S_OK, 0);
    return result == S_FALSE ? S_FALSE : S_OK;
}

HRESULT CFilterGraph::StopInternal(bool seekToCurrent)
{
    if (m_state == State_Stopped)
        return S_OK;
    // Taken before the filters stop and m_state changes: for a stopped graph CurrentPositionLocked
    // leaves out the time played.
    const REFERENCE_TIME position = CurrentPositionLocked();
    HRESULT result = S_OK;
    for (IBaseFilter* filter : OrderedFilters()) {
        const HRESULT hr = filter->Stop();
        // A failing filter does not end the loop; the rest are still told to stop, and the first
        // failure is what the caller gets.
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    m_state = State_Stopped;
    m_streamTimeAtPause = 0;
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        m_completionArmed = false;
        m_pendingRenderers.clear();
        m_pendingIdentities.clear();
        // The new generation number lets a thread in WaitForCompletion tell this stop from a
        // chance wake-up.
        ++m_stopGeneration;
        m_eventCond.notify_all();
    }
    if (seekToCurrent) {
        // The next run goes on from where this one stopped.
        LONGLONG current = position;
        for (IMediaSeeking* seeking : RendererSeeking()) {
            seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
            seeking->Release();
        }
    }
    // A stopped graph reports m_segmentStart as its position, so the time played has to be folded
    // into it here.
    m_segmentStart = position;
    return result;
}

STDMETHODIMP CFilterGraph::Run()
{
    CAutoLock lock(&m_lock);
    return RunInternal(0, true);
}

STDMETHODIMP CFilterGraph::Run(REFERENCE_TIME tStart)
{
    CAutoLock lock(&m_lock);
    return RunInternal(tStart, false);
}

STDMETHODIMP CFilterGraph::Pause()
{
    CAutoLock lock(&m_lock);
    return PauseInternal();
}

STDMETHODIMP CFilterGraph::Stop()
{
    CAutoLock lock(&m_lock);
    return StopInternal(true);
}

// pState receives the graph's state as it was on entry; it is not read again after the wait.
HRESULT CFilterGraph::WaitForState(DWORD msTimeout, FILTER_STATE* pState)
{
    CheckPointer(pState, E_POINTER);
    // Filters are asked outside the graph lock: a renderer completes its
    // pause on a streaming thread, and another thread may stop the graph
    // meanwhile.
    std::vector<IBaseFilter*> filters;
    {
        CAutoLock lock(&m_lock);
        *pState = m_state;
        for (const FilterEntry& entry : m_filters) {
            // The reference keeps the filter alive once m_lock is released, even if it leaves the
            // graph during the wait.
            entry.filter->AddRef();
            filters.push_back(entry.filter);
        }
    }
    using Clock = std::chrono::steady_clock;
    // All filters share one deadline. With 1000 ms and a first filter that takes 300, the second
    // is given about 700; once the time is used up, the remaining ones are polled with 0.
    const auto deadline = Clock::now() + std::chrono::milliseconds(msTimeout);
    HRESULT result = S_OK;
    for (IBaseFilter* filter : filters) {
        DWORD wait = msTimeout;
        if (msTimeout != INFINITE) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = left > 0 ? DWORD(left) : 0;
        }
        FILTER_STATE fs;
        const HRESULT hr = filter->GetState(wait, &fs);
        // VFW_S_CANT_CUE replaces nothing but S_OK, so it cannot hide a failure or an unfinished
        // state change found earlier.
        if (hr == VFW_S_STATE_INTERMEDIATE || (FAILED(hr) && SUCCEEDED(result)) ||
            (hr == VFW_S_CANT_CUE && result == S_OK))
            result = hr;
    }
    for (IBaseFilter* filter : filters)
        filter->Release();
    return result;
}

STDMETHODIMP CFilterGraph::GetState(LONG msTimeout, OAFilterState* pfs)
{
    CheckPointer(pfs, E_POINTER);
    FILTER_STATE state = State_Stopped;
    // A negative timeout means waiting without limit.
    const HRESULT hr = WaitForState(msTimeout < 0 ? INFINITE : DWORD(msTimeout), &state);
    *pfs = state;
    return hr;
}

STDMETHODIMP CFilterGraph::GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State)
{
    return WaitForState(dwMilliSecsTimeout, State);
}

STDMETHODIMP CFilterGraph::StopWhenReady()
{
    HRESULT hr = Pause();
    if (FAILED(hr))
        return hr;
    // A renderer that never gets its first sample must not hold us for ever.
    FILTER_STATE state;
    // The result is not looked at: the graph is stopped whether or not its filters became ready
    // within the 10 seconds. m_lock is free during the wait, since Pause and Stop each take it for
    // themselves.
    WaitForState(10000, &state);
    return Stop();
}

STDMETHODIMP CFilterGraph::RenderFile(BSTR strFilename)
{
    return RenderFile(static_cast<LPCWSTR>(strFilename), nullptr);
}

STDMETHODIMP CFilterGraph::AddSourceFilter(BSTR, IDispatch** ppUnk)
{
    if (ppUnk)
        *ppUnk = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::get_FilterCollection(IDispatch** ppUnk)
{
    if (ppUnk)
        *ppUnk = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::get_RegFilterCollection(IDispatch** ppUnk)
{
    if (ppUnk)
        *ppUnk = nullptr;
    return E_NOTIMPL;
}

} // namespace tavex::dshow
