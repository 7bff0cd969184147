/*
 * Answers position and seeking requests by handing them to the pin that the filter's own pin is
 * connected to, so that a request made at one filter travels upstream. The peer's interface is
 * looked up for each call and released after it, so nothing about the connection is cached.
 * Requests in seconds prefer the peer's IMediaPosition and otherwise are converted for its
 * IMediaSeeking. The virtual GetMediaTime decides whether the current position is known locally:
 * the plain class fails it, while the renderer class returns the times last registered, guarded by
 * m_PositionLock.
 */
#include <platform/dshow/PosPassThru.h>

#include <platform/dshow/MediaGuids.h>

#include <new>

namespace {

// The cast truncates toward zero, so half a unit is added away from zero to round to the nearest
// 100 ns. For 0.00000016 s that is 1.6 + 0.5 = 2.1, giving 2; for the negative value it is -1.6 -
// 0.5 = -2.1, giving -2, where adding 0.5 would have given -1.
REFERENCE_TIME ToReferenceTime(REFTIME seconds)
{
    return static_cast<REFERENCE_TIME>(seconds * UNITS + (seconds < 0 ? -0.5 : 0.5));
}

// The cast comes before the division to keep the fraction: 25,000,000 units become 2.5 s, not 2.
REFTIME ToSeconds(REFERENCE_TIME t)
{
    return static_cast<REFTIME>(t) / UNITS;
}

} // namespace

// ---- CMediaPosition ----

CMediaPosition::CMediaPosition(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT*) : CUnknown(pName, pUnk) {}

STDMETHODIMP CMediaPosition::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IMediaPosition))
        return GetInterface(static_cast<IMediaPosition*>(this), ppv);
    // IDispatch is granted because IMediaPosition derives from it, but calls by name are not
    // supported: the methods below report no type information and answer E_NOTIMPL.
    if (riid == IID_IDispatch)
        return GetInterface(static_cast<IDispatch*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CMediaPosition::GetTypeInfoCount(UINT* pctinfo)
{
    CheckPointer(pctinfo, E_POINTER);
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP CMediaPosition::GetTypeInfo(UINT, LCID, ITypeInfo** pptinfo)
{
    if (pptinfo)
        *pptinfo = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CMediaPosition::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CMediaPosition::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

// ---- CPosPassThru ----

CPosPassThru::CPosPassThru(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr, IPin* pPin)
    : CMediaPosition(pName, pUnk), m_pPin(pPin)
{
    // phr is written only on failure, so the caller must set it to a success code beforehand, as
    // CreatePosPassThru does.
    if (!pPin && phr)
        *phr = E_POINTER;
}

STDMETHODIMP CPosPassThru::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IMediaSeeking))
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CMediaPosition::NonDelegatingQueryInterface(riid, ppv);
}

// On S_OK the caller owns a reference and must release it. A missing pin, an unconnected pin and a
// peer without the interface all give the same E_NOTIMPL, with *ppMP null.
HRESULT CPosPassThru::GetPeer(IMediaPosition** ppMP)
{
    *ppMP = nullptr;
    IPin* connected = nullptr;
    if (!m_pPin || FAILED(m_pPin->ConnectedTo(&connected)) || !connected)
        return E_NOTIMPL;
    const HRESULT hr = connected->QueryInterface(__uuidof(IMediaPosition), reinterpret_cast<void**>(ppMP));
    // ConnectedTo added a reference to the pin. It can go now, since an interface obtained from
    // the pin holds its own.
    connected->Release();
    if (FAILED(hr) || !*ppMP) {
        *ppMP = nullptr;
        return E_NOTIMPL;
    }
    return S_OK;
}

// Follows the same rules as GetPeer, including the reference the caller must release.
HRESULT CPosPassThru::GetPeerSeeking(IMediaSeeking** ppMS)
{
    *ppMS = nullptr;
    IPin* connected = nullptr;
    if (!m_pPin || FAILED(m_pPin->ConnectedTo(&connected)) || !connected)
        return E_NOTIMPL;
    const HRESULT hr = connected->QueryInterface(__uuidof(IMediaSeeking), reinterpret_cast<void**>(ppMS));
    connected->Release();
    if (FAILED(hr) || !*ppMS) {
        *ppMS = nullptr;
        return E_NOTIMPL;
    }
    return S_OK;
}

// Forwards one call to the upstream IMediaSeeking.
#define TAVEX_FORWARD_SEEKING(call)                                                                                    \
    IMediaSeeking* peer = nullptr;                                                                                     \
    HRESULT hr = GetPeerSeeking(&peer);                                                                                \
    if (FAILED(hr))                                                                                                    \
        return hr;                                                                                                     \
    hr = peer->call;                                                                                                   \
    peer->Release();                                                                                                   \
    return hr

STDMETHODIMP CPosPassThru::GetCapabilities(DWORD* pCapabilities)
{
    // The macro holds the whole body, return included, so nothing may follow it. The peer's result
    // is returned unchanged, and arguments are passed on as given, null pointers too.
    TAVEX_FORWARD_SEEKING(GetCapabilities(pCapabilities));
}

STDMETHODIMP CPosPassThru::CheckCapabilities(DWORD* pCapabilities)
{
    TAVEX_FORWARD_SEEKING(CheckCapabilities(pCapabilities));
}

STDMETHODIMP CPosPassThru::IsFormatSupported(const GUID* pFormat)
{
    TAVEX_FORWARD_SEEKING(IsFormatSupported(pFormat));
}

STDMETHODIMP CPosPassThru::QueryPreferredFormat(GUID* pFormat)
{
    TAVEX_FORWARD_SEEKING(QueryPreferredFormat(pFormat));
}

STDMETHODIMP CPosPassThru::GetTimeFormat(GUID* pFormat)
{
    TAVEX_FORWARD_SEEKING(GetTimeFormat(pFormat));
}

STDMETHODIMP CPosPassThru::IsUsingTimeFormat(const GUID* pFormat)
{
    TAVEX_FORWARD_SEEKING(IsUsingTimeFormat(pFormat));
}

// The format is not remembered here; it is the peer that keeps it and applies it to later calls.
STDMETHODIMP CPosPassThru::SetTimeFormat(const GUID* pFormat)
{
    TAVEX_FORWARD_SEEKING(SetTimeFormat(pFormat));
}

STDMETHODIMP CPosPassThru::GetDuration(LONGLONG* pDuration)
{
    TAVEX_FORWARD_SEEKING(GetDuration(pDuration));
}

STDMETHODIMP CPosPassThru::GetStopPosition(LONGLONG* pStop)
{
    TAVEX_FORWARD_SEEKING(GetStopPosition(pStop));
}

STDMETHODIMP CPosPassThru::GetCurrentPosition(LONGLONG* pCurrent)
{
    CheckPointer(pCurrent, E_POINTER);
    LONGLONG end = 0;
    // A locally known position wins, and the peer is not asked. In the plain class GetMediaTime
    // fails, so the call goes upstream; in the renderer class this gives the start of the last
    // registered sample until the times are reset.
    if (SUCCEEDED(GetMediaTime(pCurrent, &end)))
        return S_OK;
    TAVEX_FORWARD_SEEKING(GetCurrentPosition(pCurrent));
}

STDMETHODIMP CPosPassThru::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                             const GUID* pSourceFormat)
{
    TAVEX_FORWARD_SEEKING(ConvertTimeFormat(pTarget, pTargetFormat, Source, pSourceFormat));
}

STDMETHODIMP CPosPassThru::SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop, DWORD StopFlags)
{
    TAVEX_FORWARD_SEEKING(SetPositions(pCurrent, CurrentFlags, pStop, StopFlags));
}

STDMETHODIMP CPosPassThru::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop)
{
    // Both values come from the peer, even when GetMediaTime could supply a current position.
    TAVEX_FORWARD_SEEKING(GetPositions(pCurrent, pStop));
}

STDMETHODIMP CPosPassThru::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest)
{
    TAVEX_FORWARD_SEEKING(GetAvailable(pEarliest, pLatest));
}

STDMETHODIMP CPosPassThru::SetRate(double dRate)
{
    // Zero is refused here without asking the peer; negative rates are passed on for the peer to
    // judge.
    if (dRate == 0.0)
        return E_INVALIDARG;
    TAVEX_FORWARD_SEEKING(SetRate(dRate));
}

STDMETHODIMP CPosPassThru::GetRate(double* pdRate)
{
    TAVEX_FORWARD_SEEKING(GetRate(pdRate));
}

STDMETHODIMP CPosPassThru::GetPreroll(LONGLONG* pllPreroll)
{
    TAVEX_FORWARD_SEEKING(GetPreroll(pllPreroll));
}

#undef TAVEX_FORWARD_SEEKING

// Failure means that no local position is known. CRendererPosPassThru overrides this, and both
// current-position getters try it first.
HRESULT CPosPassThru::GetMediaTime(LONGLONG*, LONGLONG*)
{
    return E_FAIL;
}

// IMediaPosition: through the peer's IMediaPosition, else its IMediaSeeking
// in media time.
#define TAVEX_FORWARD_POSITION(positionCall, seekingBody)                                                              \
    IMediaPosition* position = nullptr;                                                                                \
    if (SUCCEEDED(GetPeer(&position))) {                                                                               \
        const HRESULT hrPosition = position->positionCall;                                                             \
        position->Release();                                                                                           \
        return hrPosition;                                                                                             \
    }                                                                                                                  \
    IMediaSeeking* seeking = nullptr;                                                                                  \
    HRESULT hr = GetPeerSeeking(&seeking);                                                                             \
    if (FAILED(hr))                                                                                                    \
        return hr;                                                                                                     \
    seekingBody;                                                                                                       \
    seeking->Release();                                                                                                \
    return hr

STDMETHODIMP CPosPassThru::get_Duration(REFTIME* plength)
{
    CheckPointer(plength, E_POINTER);
    // If the peer has IMediaPosition, its answer is final, even a failure; the block in braces
    // runs only when that interface is missing. The block must set hr and must not return, or the
    // release of seeking that follows it would be skipped.
    TAVEX_FORWARD_POSITION(get_Duration(plength), {
        LONGLONG t = 0;
        hr = seeking->GetDuration(&t);
        if (SUCCEEDED(hr))
            *plength = ToSeconds(t);
    });
}

STDMETHODIMP CPosPassThru::put_CurrentPosition(REFTIME llTime)
{
    // The null stop pointer with AM_SEEKING_NoPositioning leaves the stop position as it is, so
    // only the current position moves.
    TAVEX_FORWARD_POSITION(put_CurrentPosition(llTime), {
        LONGLONG t = ToReferenceTime(llTime);
        hr = seeking->SetPositions(&t, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    });
}

STDMETHODIMP CPosPassThru::get_CurrentPosition(REFTIME* pllTime)
{
    CheckPointer(pllTime, E_POINTER);
    LONGLONG start = 0, end = 0;
    // As in GetCurrentPosition, a registered time comes first, here in seconds: a start of
    // 25,000,000 is reported as 2.5.
    if (SUCCEEDED(GetMediaTime(&start, &end))) {
        *pllTime = ToSeconds(start);
        return S_OK;
    }
    TAVEX_FORWARD_POSITION(get_CurrentPosition(pllTime), {
        LONGLONG t = 0;
        hr = seeking->GetCurrentPosition(&t);
        if (SUCCEEDED(hr))
            *pllTime = ToSeconds(t);
    });
}

STDMETHODIMP CPosPassThru::get_StopTime(REFTIME* pllTime)
{
    CheckPointer(pllTime, E_POINTER);
    TAVEX_FORWARD_POSITION(get_StopTime(pllTime), {
        LONGLONG t = 0;
        hr = seeking->GetStopPosition(&t);
        if (SUCCEEDED(hr))
            *pllTime = ToSeconds(t);
    });
}

STDMETHODIMP CPosPassThru::put_StopTime(REFTIME llTime)
{
    // The mirror image of put_CurrentPosition: the current position is left alone and only the
    // stop position is set.
    TAVEX_FORWARD_POSITION(put_StopTime(llTime), {
        LONGLONG t = ToReferenceTime(llTime);
        hr = seeking->SetPositions(nullptr, AM_SEEKING_NoPositioning, &t, AM_SEEKING_AbsolutePositioning);
    });
}

STDMETHODIMP CPosPassThru::get_PrerollTime(REFTIME* pllTime)
{
    CheckPointer(pllTime, E_POINTER);
    TAVEX_FORWARD_POSITION(get_PrerollTime(pllTime), {
        LONGLONG t = 0;
        hr = seeking->GetPreroll(&t);
        if (SUCCEEDED(hr))
            *pllTime = ToSeconds(t);
    });
}

STDMETHODIMP CPosPassThru::put_PrerollTime(REFTIME llTime)
{
    // IMediaSeeking can report a preroll but has no method to set one, so without the peer's
    // IMediaPosition this fails with E_NOTIMPL.
    TAVEX_FORWARD_POSITION(put_PrerollTime(llTime), { hr = E_NOTIMPL; });
}

STDMETHODIMP CPosPassThru::put_Rate(double dRate)
{
    // Checked ahead of both routes, so neither peer interface is handed a zero rate.
    if (dRate == 0.0)
        return E_INVALIDARG;
    TAVEX_FORWARD_POSITION(put_Rate(dRate), { hr = seeking->SetRate(dRate); });
}

STDMETHODIMP CPosPassThru::get_Rate(double* pdRate)
{
    CheckPointer(pdRate, E_POINTER);
    TAVEX_FORWARD_POSITION(get_Rate(pdRate), { hr = seeking->GetRate(pdRate); });
}

STDMETHODIMP CPosPassThru::CanSeekForward(LONG* pCanSeekForward)
{
    CheckPointer(pCanSeekForward, E_POINTER);
    // Automation's true is -1, not 1. In the fallback, a failed GetCapabilities stores 0 and still
    // returns the error; with no peer at all the output is left untouched.
    TAVEX_FORWARD_POSITION(CanSeekForward(pCanSeekForward), {
        DWORD caps = 0;
        hr = seeking->GetCapabilities(&caps);
        *pCanSeekForward = (SUCCEEDED(hr) && (caps & AM_SEEKING_CanSeekForwards)) ? -1 : 0;
    });
}

STDMETHODIMP CPosPassThru::CanSeekBackward(LONG* pCanSeekBackward)
{
    CheckPointer(pCanSeekBackward, E_POINTER);
    // Works like CanSeekForward, testing the backward capability bit instead.
    TAVEX_FORWARD_POSITION(CanSeekBackward(pCanSeekBackward), {
        DWORD caps = 0;
        hr = seeking->GetCapabilities(&caps);
        *pCanSeekBackward = (SUCCEEDED(hr) && (caps & AM_SEEKING_CanSeekBackwards)) ? -1 : 0;
    });
}

#undef TAVEX_FORWARD_POSITION

// ---- CRendererPosPassThru ----

CRendererPosPassThru::CRendererPosPassThru(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr, IPin* pPin)
    : CPosPassThru(pName, pUnk, phr, pPin)
{
}

HRESULT CRendererPosPassThru::RegisterMediaTime(IMediaSample* pMediaSample)
{
    CheckPointer(pMediaSample, E_POINTER);
    REFERENCE_TIME start = 0, end = 0;
    const HRESULT hr = pMediaSample->GetTime(&start, &end);
    // A sample without a time stamp fails here, and the times registered before it stay in force.
    if (FAILED(hr))
        return hr;
    return RegisterMediaTime(start, end);
}

HRESULT CRendererPosPassThru::RegisterMediaTime(LONGLONG StartTime, LONGLONG EndTime)
{
    // Both times and the flag change under one lock, so GetMediaTime cannot pair the start of one
    // sample with the end of another.
    CAutoLock lock(&m_PositionLock);
    m_StartMedia = StartTime;
    m_EndMedia = EndTime;
    m_bReset = FALSE;
    return S_OK;
}

HRESULT CRendererPosPassThru::GetMediaTime(LONGLONG* pStartTime, LONGLONG* pEndTime)
{
    CAutoLock lock(&m_PositionLock);
    // Nothing has been registered since the last reset; the failure makes the position getters ask
    // upstream. Otherwise either pointer may be null if that value is not wanted.
    if (m_bReset)
        return E_FAIL;
    if (pStartTime)
        *pStartTime = m_StartMedia;
    if (pEndTime)
        *pEndTime = m_EndMedia;
    return S_OK;
}

HRESULT CRendererPosPassThru::ResetMediaTime()
{
    CAutoLock lock(&m_PositionLock);
    m_StartMedia = 0;
    m_EndMedia = 0;
    // This flag, not the zeros, marks the times as unknown, because 0 is also a valid position at
    // the start of a stream.
    m_bReset = TRUE;
    return S_OK;
}

HRESULT CRendererPosPassThru::EOS()
{
    if (m_bReset)
        return E_FAIL;
    REFERENCE_TIME stop = 0;
    // Asked before the lock is taken, because the call goes upstream into other filters and should
    // not hold up readers of the position.
    const HRESULT hr = GetStopPosition(&stop);
    if (SUCCEEDED(hr)) {
        CAutoLock lock(&m_PositionLock);
        m_StartMedia = stop;
        m_EndMedia = stop;
    }
    return hr;
}

// On success the caller receives one reference to the object's non-delegating IUnknown. When pAgg
// is given, the ordinary IUnknown calls go to the outer object, so the outer object needs this one
// to reach the inner interfaces and control the inner lifetime.
HRESULT CreatePosPassThru(LPUNKNOWN pAgg, BOOL bRenderer, IPin* pPin, IUnknown** ppPassThru)
{
    CheckPointer(ppPassThru, E_POINTER);
    *ppPassThru = nullptr;
    HRESULT hr = S_OK;
    CPosPassThru* passThru = bRenderer ? new (std::nothrow)
                                             CRendererPosPassThru(u"Render pass through", pAgg, &hr, pPin)
                                       : new (std::nothrow) CPosPassThru(u"Pass through", pAgg, &hr, pPin);
    if (!passThru)
        return E_OUTOFMEMORY;
    if (FAILED(hr)) {
        // Deleted directly, since no reference has been handed out yet. A null pPin ends up here
        // with E_POINTER from the constructor.
        delete passThru;
        return hr;
    }
    *ppPassThru = passThru->GetNonDelegatingUnknown();
    (*ppPassThru)->AddRef();
    return S_OK;
}
