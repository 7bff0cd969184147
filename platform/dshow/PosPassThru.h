// Seeking through a filter: CMediaPosition (IMediaPosition, late-bound calls
// refused) and CPosPassThru, which answers IMediaSeeking and IMediaPosition
// of a filter by asking the pin upstream of one of its inputs.
// CRendererPosPassThru also remembers the times of the sample being
// rendered, which are the current position. Tests: tests/test_seeking.cpp.
#pragma once

#include <platform/dshow/BaseSync.h>
#include <platform/dshow/BaseUnknown.h>
#include <platform/dshow/GraphInterfaces.h>

#include <algorithm>

class CMediaPosition : public IMediaPosition, public CUnknown
{
public:
    CMediaPosition(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr = nullptr);

    DECLARE_IUNKNOWN
    // IMediaPosition and IDispatch.
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // No type information: the interface is called early-bound only.
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT itinfo, LCID lcid, ITypeInfo** pptinfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgdispid) override;
    STDMETHODIMP Invoke(DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pdispparams,
                        VARIANT* pvarResult, EXCEPINFO* pexcepinfo, UINT* puArgErr) override;
};

class CPosPassThru : public IMediaSeeking, public CMediaPosition
{
public:
    // pPin is the filter's input; it is not referenced (the filter owns it).
    CPosPassThru(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr, IPin* pPin);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // Every call goes to the upstream pin's interface; E_NOTIMPL while the
    // input is not connected or the peer lacks it.
    STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP CheckCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
    STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override;
    STDMETHODIMP GetTimeFormat(GUID* pFormat) override;
    STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP SetTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
    STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
    // The rendered sample's time when known (GetMediaTime), else the peer's.
    STDMETHODIMP GetCurrentPosition(LONGLONG* pCurrent) override;
    STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                   const GUID* pSourceFormat) override;
    STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop, DWORD StopFlags) override;
    STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
    STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
    STDMETHODIMP SetRate(double dRate) override;
    STDMETHODIMP GetRate(double* pdRate) override;
    STDMETHODIMP GetPreroll(LONGLONG* pllPreroll) override;

    // Seconds. A peer without IMediaPosition is asked through IMediaSeeking.
    STDMETHODIMP get_Duration(REFTIME* plength) override;
    STDMETHODIMP put_CurrentPosition(REFTIME llTime) override;
    STDMETHODIMP get_CurrentPosition(REFTIME* pllTime) override;
    STDMETHODIMP get_StopTime(REFTIME* pllTime) override;
    STDMETHODIMP put_StopTime(REFTIME llTime) override;
    STDMETHODIMP get_PrerollTime(REFTIME* pllTime) override;
    STDMETHODIMP put_PrerollTime(REFTIME llTime) override;
    STDMETHODIMP put_Rate(double dRate) override;
    STDMETHODIMP get_Rate(double* pdRate) override;
    STDMETHODIMP CanSeekForward(LONG* pCanSeekForward) override;
    STDMETHODIMP CanSeekBackward(LONG* pCanSeekBackward) override;

    HRESULT ForceRefresh() { return S_OK; }
    // A filter whose inputs are made anew points its pass-through at the
    // new one (null: nothing upstream to ask).
    void SetPin(IPin* pPin) { m_pPin = pPin; }
    virtual HRESULT GetMediaTime(LONGLONG* pStartTime, LONGLONG* pEndTime);

protected:
    HRESULT GetPeer(IMediaPosition** ppMP);
    HRESULT GetPeerSeeking(IMediaSeeking** ppMS);

private:
    IPin* m_pPin;
};

class CRendererPosPassThru : public CPosPassThru
{
public:
    CRendererPosPassThru(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr, IPin* pPin);

    HRESULT RegisterMediaTime(IMediaSample* pMediaSample);
    HRESULT RegisterMediaTime(LONGLONG StartTime, LONGLONG EndTime);
    // E_FAIL until a sample has been registered since the last reset.
    HRESULT GetMediaTime(LONGLONG* pStartTime, LONGLONG* pEndTime) override;
    HRESULT ResetMediaTime();
    // At the end of the stream the position is the stop position.
    HRESULT EOS();

private:
    CCritSec m_PositionLock;
    LONGLONG m_StartMedia = 0;
    LONGLONG m_EndMedia = 0;
    BOOL m_bReset = TRUE;
};

// The position of a writer with several streams, gathered one stream at a
// time: the least time the streams still running have been written to; once
// all have ended, the furthest.
class CWrittenTime
{
public:
    void Add(LONGLONG writtenTo, bool ended)
    {
        m_furthest = m_any ? std::max(m_furthest, writtenTo) : writtenTo;
        m_any = true;
        if (ended)
            return;
        m_least = m_running ? std::min(m_least, writtenTo) : writtenTo;
        m_running = true;
    }
    LONGLONG Position() const { return m_running ? m_least : m_furthest; }

private:
    bool m_any = false;
    bool m_running = false;
    LONGLONG m_least = 0;
    LONGLONG m_furthest = 0;
};

// A pass-through aggregated by pAgg (bRenderer: a CRendererPosPassThru);
// *ppPassThru receives its non-delegating IUnknown, AddRef'd.
HRESULT CreatePosPassThru(LPUNKNOWN pAgg, BOOL bRenderer, IPin* pPin, IUnknown** ppPassThru);
