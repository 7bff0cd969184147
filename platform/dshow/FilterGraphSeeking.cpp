// Positions of the graph: asked of the renderers (each passes the question
// upstream), while the current position comes from the graph's own stream
// time: the position of the last seek plus the time played since.
#include <platform/dshow/FilterGraph_p.h>

#include <algorithm>

namespace tavex::dshow {

namespace {

// UNITS is the number of 100 ns steps in a second, so 15000000 gives 1.5. The cast comes before
// the division to keep the fraction.
REFTIME ToSeconds(REFERENCE_TIME t)
{
    return static_cast<REFTIME>(t) / UNITS;
}

REFERENCE_TIME FromSeconds(REFTIME seconds)
{
    // The cast cuts toward zero, so half a unit is added away from zero to round to the nearest.
    // 1.23456789 s is 12345678.9 units and becomes 12345679; -1.6 units become -2.
    return static_cast<REFERENCE_TIME>(seconds * UNITS + (seconds < 0 ? -0.5 : 0.5));
}

// A null format stands for the current one, which in this graph is media time.
bool IsMediaTime(const GUID* format)
{
    return !format || *format == TIME_FORMAT_MEDIA_TIME;
}

} // namespace

// Each pointer returned carries a reference that the caller must release, mostly through
// ReleaseAllSeeking. Renderers without IMediaSeeking are left out, so the list may be empty.
std::vector<IMediaSeeking*> CFilterGraph::RendererSeeking() const
{
    std::vector<IMediaSeeking*> seeking;
    for (IBaseFilter* filter : Renderers()) {
        IMediaSeeking* s = nullptr;
        if (SUCCEEDED(filter->QueryInterface(__uuidof(IMediaSeeking), reinterpret_cast<void**>(&s))) && s)
            seeking.push_back(s);
    }
    return seeking;
}

// Runs `call` on each renderer's IMediaSeeking: S_OK when one succeeded,
// E_NOTIMPL when none seeks, else the first failure.
template <class Call> static HRESULT ForEachSeeking(const std::vector<IMediaSeeking*>& all, Call call)
{
    // E_NOTIMPL also marks that no other failure has been seen. If the renderers return E_NOTIMPL
    // and then E_FAIL, the result is E_FAIL. The loop does not stop at a failure, so each renderer
    // gets the call.
    HRESULT firstFailure = E_NOTIMPL;
    bool any = false;
    for (IMediaSeeking* seeking : all) {
        const HRESULT hr = call(seeking);
        if (SUCCEEDED(hr))
            any = true;
        else if (firstFailure == E_NOTIMPL)
            firstFailure = hr;
    }
    return any ? S_OK : firstFailure;
}

static void ReleaseAllSeeking(std::vector<IMediaSeeking*>& all)
{
    for (IMediaSeeking* seeking : all)
        seeking->Release();
    // Cleared so that the released pointers cannot be used again through this list.
    all.clear();
}

// The largest time the renderers give through `get` (duration, stop, preroll);
// takes over and releases `all`.
template <class Get> static HRESULT LargestOfAll(std::vector<IMediaSeeking*> all, Get get, LONGLONG* out)
{
    // Starting at 0 means that `out` receives 0 when no renderer answers, even though the call
    // then returns a failure.
    LONGLONG largest = 0;
    const HRESULT hr = ForEachSeeking(all, [&](IMediaSeeking* s) {
        LONGLONG t = 0;
        const HRESULT r = (s->*get)(&t);
        if (SUCCEEDED(r))
            largest = std::max(largest, t);
        return r;
    });
    ReleaseAllSeeking(all);
    *out = largest;
    return hr;
}

// A time of the graph (asked through `get`) in seconds.
template <class Get> static HRESULT InSeconds(CFilterGraph* graph, Get get, REFTIME* out)
{
    CheckPointer(out, E_POINTER);
    LONGLONG t = 0;
    // The method behind `get` takes m_lock itself, so the IMediaPosition getters that come through
    // here do no locking of their own.
    const HRESULT hr = (graph->*get)(&t);
    *out = ToSeconds(t);
    return hr;
}

// The caller holds m_lock. While the graph plays or is paused with a clock, the position is the
// segment start plus stream time scaled by the rate: a start of 50000000 (5 s), 20000000 (2 s) of
// stream time and a rate of 1.5 give 80000000, or 8 s.
REFERENCE_TIME CFilterGraph::CurrentPositionLocked()
{
    REFERENCE_TIME position = m_segmentStart;
    if (m_state != State_Stopped) {
        if (m_pClock) {
            position += static_cast<REFERENCE_TIME>(static_cast<double>(StreamTimeNow()) * m_dRate);
        } else {
            // Without a clock the renderers know how far they are.
            std::vector<IMediaSeeking*> all = RendererSeeking();
            for (IMediaSeeking* seeking : all) {
                LONGLONG current = 0;
                if (SUCCEEDED(seeking->GetCurrentPosition(&current))) {
                    position = m_segmentStart + current;
                    break;
                }
            }
            ReleaseAllSeeking(all);
        }
    }
    // The clock runs on after the last sample, so the position is held at the latest stop position
    // of the renderers. With stops at 60 s and 90 s the limit is 90 s; if no renderer gives one,
    // there is no limit.
    LONGLONG stop = 0;
    std::vector<IMediaSeeking*> all = RendererSeeking();
    bool haveStop = false;
    for (IMediaSeeking* seeking : all) {
        LONGLONG s = 0;
        if (SUCCEEDED(seeking->GetStopPosition(&s))) {
            // The first answer is taken as it is and not compared with the initial 0, which is no
            // real stop position.
            stop = haveStop ? std::max(stop, s) : s;
            haveStop = true;
        }
    }
    ReleaseAllSeeking(all);
    if (haveStop && position > stop)
        position = stop;
    return std::max<REFERENCE_TIME>(position, 0);
}

STDMETHODIMP CFilterGraph::GetCapabilities(DWORD* pCapabilities)
{
    CheckPointer(pCapabilities, E_POINTER);
    CAutoLock lock(&m_lock);
    std::vector<IMediaSeeking*> all = RendererSeeking();
    if (all.empty()) {
        *pCapabilities = 0;
        return E_NOTIMPL;
    }
    // Starts with all bits set and is narrowed by each renderer, so a capability is offered only
    // if every seeking renderer has it. If one can seek both ways and another only forwards, just
    // the forward bit is left. A renderer that fails to answer takes all bits away.
    DWORD caps = ~DWORD(0);
    for (IMediaSeeking* seeking : all) {
        DWORD c = 0;
        if (SUCCEEDED(seeking->GetCapabilities(&c)))
            caps &= c;
        else
            caps = 0;
    }
    ReleaseAllSeeking(all);
    // The graph keeps the current position itself.
    *pCapabilities = caps | AM_SEEKING_CanGetCurrentPos;
    return S_OK;
}

// The mask goes in as the wish and comes back as the part that is met: S_OK for all of it, S_FALSE
// for some, E_FAIL for none. If GetCapabilities fails, the mask is left as it was.
STDMETHODIMP CFilterGraph::CheckCapabilities(DWORD* pCapabilities)
{
    CheckPointer(pCapabilities, E_POINTER);
    DWORD have = 0;
    const HRESULT hr = GetCapabilities(&have);
    if (FAILED(hr))
        return hr;
    const DWORD wanted = *pCapabilities;
    *pCapabilities &= have;
    if (*pCapabilities == wanted)
        return S_OK;
    return *pCapabilities ? S_FALSE : E_FAIL;
}

STDMETHODIMP CFilterGraph::IsFormatSupported(const GUID* pFormat)
{
    CheckPointer(pFormat, E_POINTER);
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

STDMETHODIMP CFilterGraph::QueryPreferredFormat(GUID* pFormat)
{
    CheckPointer(pFormat, E_POINTER);
    *pFormat = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

STDMETHODIMP CFilterGraph::GetTimeFormat(GUID* pFormat)
{
    CheckPointer(pFormat, E_POINTER);
    *pFormat = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

STDMETHODIMP CFilterGraph::IsUsingTimeFormat(const GUID* pFormat)
{
    CheckPointer(pFormat, E_POINTER);
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

// Media time is the one format the graph works in, so nothing has to be stored here.
STDMETHODIMP CFilterGraph::SetTimeFormat(const GUID* pFormat)
{
    CheckPointer(pFormat, E_POINTER);
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

STDMETHODIMP CFilterGraph::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                             const GUID* pSourceFormat)
{
    CheckPointer(pTarget, E_POINTER);
    // Both formats must be media time, so the conversion is a plain copy.
    if (!IsMediaTime(pTargetFormat) || !IsMediaTime(pSourceFormat))
        return E_INVALIDARG;
    *pTarget = Source;
    return S_OK;
}

STDMETHODIMP CFilterGraph::GetDuration(LONGLONG* pDuration)
{
    CheckPointer(pDuration, E_POINTER);
    CAutoLock lock(&m_lock);
    // The longest renderer decides: 60 s of audio with 58 s of video gives 60 s.
    return LargestOfAll(RendererSeeking(), &IMediaSeeking::GetDuration, pDuration);
}

STDMETHODIMP CFilterGraph::GetStopPosition(LONGLONG* pStop)
{
    CheckPointer(pStop, E_POINTER);
    CAutoLock lock(&m_lock);
    return LargestOfAll(RendererSeeking(), &IMediaSeeking::GetStopPosition, pStop);
}

STDMETHODIMP CFilterGraph::GetCurrentPosition(LONGLONG* pCurrent)
{
    CheckPointer(pCurrent, E_POINTER);
    CAutoLock lock(&m_lock);
    *pCurrent = CurrentPositionLocked();
    return S_OK;
}

// Either pointer may be null, and that half is then skipped.
STDMETHODIMP CFilterGraph::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop)
{
    if (pCurrent) {
        const HRESULT hr = GetCurrentPosition(pCurrent);
        if (FAILED(hr))
            return hr;
    }
    if (pStop)
        return GetStopPosition(pStop);
    return S_OK;
}

// Changes the start, the stop or both, according to the positioning bits of each flag word. A
// start change on a running graph is wrapped in a pause and a new run; a change of the stop alone
// leaves the graph running.
STDMETHODIMP CFilterGraph::SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags)
{
    const DWORD startBits = dwCurrentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopBits = dwStopFlags & AM_SEEKING_PositioningBitsMask;
    if (startBits)
        CheckPointer(pCurrent, E_POINTER);
    if (stopBits)
        CheckPointer(pStop, E_POINTER);
    // Incremental positioning is refused for the start but allowed for the stop.
    if (startBits == AM_SEEKING_IncrementalPositioning)
        return E_INVALIDARG;
    CAutoLock lock(&m_lock);
    std::vector<IMediaSeeking*> all = RendererSeeking();
    if (all.empty())
        return E_NOTIMPL;

    // The renderers are told absolute positions; relative ones are taken
    // from the graph's current position.
    LONGLONG newStart = 0;
    if (startBits == AM_SEEKING_AbsolutePositioning)
        newStart = *pCurrent;
    else if (startBits == AM_SEEKING_RelativePositioning)
        newStart = CurrentPositionLocked() + *pCurrent;
    // A relative seek may point before the beginning: from 30000000 (3 s), a step of -50000000
    // gives -20000000, which becomes 0.
    newStart = std::max<LONGLONG>(newStart, 0);

    // Remembered now, because PauseInternal changes m_state and the run further down depends on
    // what it was before.
    const bool wasRunning = m_state == State_Running;
    if (startBits && wasRunning)
        PauseInternal();

    const DWORD passFlags = AM_SEEKING_SeekToKeyFrame | AM_SEEKING_Segment | AM_SEEKING_NoFlush;
    HRESULT hr = ForEachSeeking(all, [&](IMediaSeeking* s) {
        // Each renderer gets its own copies, so a value it writes back reaches neither the next
        // renderer nor the caller.
        LONGLONG start = newStart;
        LONGLONG stop = pStop ? *pStop : 0;
        // AM_SEEKING_ReturnTime is kept from the renderers for both positions; the graph answers
        // it itself below.
        return s->SetPositions(startBits ? &start : nullptr,
                               startBits ? (AM_SEEKING_AbsolutePositioning | (dwCurrentFlags & passFlags)) : 0,
                               stopBits ? &stop : nullptr,
                               stopBits ? (dwStopFlags & ~DWORD(AM_SEEKING_ReturnTime)) : 0);
    });
    ReleaseAllSeeking(all);

    // One renderer that accepted the seek is enough. Stream time restarts at 0 from the new
    // segment start, and this must be in place before RunInternal derives its start time from it.
    // After a failed seek both values stay, so playback goes on from where it was paused.
    if (SUCCEEDED(hr) && startBits) {
        m_segmentStart = newStart;
        m_streamTimeAtPause = 0;
        // After a seek the renderers will complete again, so the count starts over. A stopped
        // graph needs no reset here, as its next pause does it.
        if (m_state != State_Stopped)
            ResetCompletion();
    }
    if (startBits && wasRunning)
        RunInternal(0, true);
    if (SUCCEEDED(hr)) {
        // Read after the restart, so on a running graph the value may already be a little past the
        // requested start.
        if (pCurrent && (dwCurrentFlags & AM_SEEKING_ReturnTime))
            *pCurrent = CurrentPositionLocked();
        if (pStop && (dwStopFlags & AM_SEEKING_ReturnTime)) {
            LONGLONG stop = 0;
            // GetStopPosition takes m_lock again on this thread, which the critical section behind
            // CAutoLock permits.
            if (SUCCEEDED(GetStopPosition(&stop)))
                *pStop = stop;
        }
    }
    return hr;
}

STDMETHODIMP CFilterGraph::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest)
{
    CAutoLock lock(&m_lock);
    std::vector<IMediaSeeking*> all = RendererSeeking();
    // Starts as an inverted range so that the first answer replaces both ends. The result spans
    // all the renderers: 0 to 40 s and 10 to 60 s give 0 to 60 s.
    LONGLONG earliest = MAX_TIME, latest = 0;
    const HRESULT hr = ForEachSeeking(all, [&](IMediaSeeking* s) {
        LONGLONG e = 0, l = 0;
        const HRESULT r = s->GetAvailable(&e, &l);
        if (SUCCEEDED(r)) {
            earliest = std::min(earliest, e);
            latest = std::max(latest, l);
        }
        return r;
    });
    ReleaseAllSeeking(all);
    // Without a successful answer the outputs are left untouched, so MAX_TIME never reaches the
    // caller as an earliest time.
    if (SUCCEEDED(hr)) {
        if (pEarliest)
            *pEarliest = earliest;
        if (pLatest)
            *pLatest = latest;
    }
    return hr;
}

STDMETHODIMP CFilterGraph::SetRate(double dRate)
{
    // Zero is refused here; other values, negative ones included, are left to the renderers to
    // judge.
    if (dRate == 0.0)
        return E_INVALIDARG;
    CAutoLock lock(&m_lock);
    std::vector<IMediaSeeking*> all = RendererSeeking();
    const HRESULT hr = ForEachSeeking(all, [&](IMediaSeeking* s) { return s->SetRate(dRate); });
    ReleaseAllSeeking(all);
    // Kept only when a renderer accepted it, because CurrentPositionLocked scales stream time by
    // m_dRate.
    if (SUCCEEDED(hr))
        m_dRate = dRate;
    return hr;
}

STDMETHODIMP CFilterGraph::GetRate(double* pdRate)
{
    CheckPointer(pdRate, E_POINTER);
    CAutoLock lock(&m_lock);
    *pdRate = m_dRate;
    return S_OK;
}

STDMETHODIMP CFilterGraph::GetPreroll(LONGLONG* pllPreroll)
{
    CheckPointer(pllPreroll, E_POINTER);
    CAutoLock lock(&m_lock);
    return LargestOfAll(RendererSeeking(), &IMediaSeeking::GetPreroll, pllPreroll);
}

// ---- IMediaPosition, in seconds over the graph's IMediaSeeking ----

STDMETHODIMP CFilterGraph::get_Duration(REFTIME* plength)
{
    return InSeconds(this, &CFilterGraph::GetDuration, plength);
}

// Goes through SetPositions, so a running graph is paused and run again, and a negative time is
// raised to 0.
STDMETHODIMP CFilterGraph::put_CurrentPosition(REFTIME llTime)
{
    LONGLONG t = FromSeconds(llTime);
    return SetPositions(&t, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

STDMETHODIMP CFilterGraph::get_CurrentPosition(REFTIME* pllTime)
{
    return InSeconds(this, &CFilterGraph::GetCurrentPosition, pllTime);
}

STDMETHODIMP CFilterGraph::get_StopTime(REFTIME* pllTime)
{
    return InSeconds(this, &CFilterGraph::GetStopPosition, pllTime);
}

STDMETHODIMP CFilterGraph::put_StopTime(REFTIME llTime)
{
    LONGLONG t = FromSeconds(llTime);
    // With no positioning bits for the start, SetPositions neither pauses the graph nor moves its
    // segment start.
    return SetPositions(nullptr, AM_SEEKING_NoPositioning, &t, AM_SEEKING_AbsolutePositioning);
}

STDMETHODIMP CFilterGraph::get_PrerollTime(REFTIME* pllTime)
{
    return InSeconds(this, &CFilterGraph::GetPreroll, pllTime);
}

STDMETHODIMP CFilterGraph::put_PrerollTime(REFTIME)
{
    return E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::put_Rate(double dRate)
{
    // The same rules apply as in SetRate, so a rate of 0 gives E_INVALIDARG.
    return SetRate(dRate);
}

STDMETHODIMP CFilterGraph::get_Rate(double* pdRate)
{
    return GetRate(pdRate);
}

STDMETHODIMP CFilterGraph::CanSeekForward(LONG* pCanSeekForward)
{
    CheckPointer(pCanSeekForward, E_POINTER);
    DWORD caps = 0;
    // The result is not checked: if no renderer can seek, caps stays 0 and the answer is a plain
    // no with S_OK. Yes is -1, the OLE Automation value for true.
    GetCapabilities(&caps);
    *pCanSeekForward = (caps & AM_SEEKING_CanSeekForwards) ? -1 : 0;
    return S_OK;
}

STDMETHODIMP CFilterGraph::CanSeekBackward(LONG* pCanSeekBackward)
{
    CheckPointer(pCanSeekBackward, E_POINTER);
    DWORD caps = 0;
    // As in CanSeekForward, a graph without seeking renderers answers 0 here and not with an
    // error.
    GetCapabilities(&caps);
    *pCanSeekBackward = (caps & AM_SEEKING_CanSeekBackwards) ? -1 : 0;
    return S_OK;
}

} // namespace tavex::dshow
