// CBaseFilter: the filter state machine (stopped, paused, running), the
// reference clock, membership of a graph and event notification, and the
// pin enumerator over GetPinCount/GetPin. Derived filters supply their pins.
// Tests: tests/test_pins.cpp, tests/test_state_cycle.cpp.
#pragma once

#include <platform/dshow/BaseSync.h>
#include <platform/dshow/BaseUnknown.h>
#include <platform/dshow/DeviceInterfaces.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/MediaType.h>

class CBasePin;

// Registration data of a filter (the filter mapper's version 1 records).
using AMOVIESETUP_MEDIATYPE = REGPINTYPES;
using AMOVIESETUP_PIN = REGFILTERPINS;
struct AMOVIESETUP_FILTER {
    const CLSID* clsID;
    LPCWSTR strName;
    DWORD dwMerit;
    UINT nPins;
    const AMOVIESETUP_PIN* lpPin;
};
using LPAMOVIESETUP_MEDIATYPE = AMOVIESETUP_MEDIATYPE*;
using LPAMOVIESETUP_PIN = AMOVIESETUP_PIN*;
using LPAMOVIESETUP_FILTER = AMOVIESETUP_FILTER*;
using REGFILTER2_SETUP = REGFILTER2;

class CBaseFilter : public CUnknown, public IBaseFilter, public IAMovieSetup
{
public:
    CBaseFilter(LPCWSTR pName, LPUNKNOWN pUnk, CCritSec* pLock, REFCLSID clsid, HRESULT* phr = nullptr);
    ~CBaseFilter() override;

    DECLARE_IUNKNOWN
    // IBaseFilter, IMediaFilter, IPersist, IAMovieSetup.
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP GetClassID(CLSID* pClsID) override;

    // Under the filter lock. Stop makes every connected pin inactive (the
    // first failure is returned after all); Pause from stopped makes them
    // active; Run from stopped pauses first, then runs every connected pin.
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME tStart) override;
    STDMETHODIMP GetState(DWORD dwMSecs, FILTER_STATE* State) override;
    STDMETHODIMP SetSyncSource(IReferenceClock* pClock) override;
    STDMETHODIMP GetSyncSource(IReferenceClock** pClock) override;

    STDMETHODIMP EnumPins(IEnumPins** ppEnum) override;
    // By pin name, exactly; VFW_E_NOT_FOUND.
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;
    STDMETHODIMP QueryFilterInfo(FILTER_INFO* pInfo) override;
    // The graph is kept without a reference (it holds the filter).
    STDMETHODIMP JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override;
    STDMETHODIMP QueryVendorInfo(LPWSTR* pVendorInfo) override;

    // IAMovieSetup over GetSetupData, into the filter category.
    STDMETHODIMP Register() override;
    STDMETHODIMP Unregister() override;
    virtual LPAMOVIESETUP_FILTER GetSetupData() { return nullptr; }

    virtual int GetPinCount() = 0;
    virtual CBasePin* GetPin(int n) = 0;
    virtual LONG GetPinVersion() { return m_PinVersion; }
    void IncrementPinVersion() { ++m_PinVersion; }

    BOOL IsActive();
    BOOL IsStopped() { return m_State == State_Stopped; }
    // Clock time minus the start time; VFW_E_NO_CLOCK without a clock.
    virtual HRESULT StreamTime(CRefTime& rtStream);

    // Passes the event to the graph; EC_COMPLETE's second parameter becomes
    // this filter. E_NOTIMPL outside a graph.
    HRESULT NotifyEvent(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2);
    IFilterGraph* GetFilterGraph() { return m_pGraph; }
    // Asks the graph to reconnect the pin (with the type when given).
    HRESULT ReconnectPin(IPin* pPin, const AM_MEDIA_TYPE* pmt);
    LPCWSTR Name() const { return m_pName; }

protected:
    friend class CBasePin;
    friend class CEnumPins;

    std::atomic<FILTER_STATE> m_State{State_Stopped};
    IReferenceClock* m_pClock = nullptr; // AddRef'd
    CRefTime m_tStart;
    CLSID m_clsid;
    CCritSec* m_pLock;
    WCHAR* m_pName = nullptr;
    IFilterGraph* m_pGraph = nullptr;
    IMediaEventSink* m_pSink = nullptr;
    std::atomic<LONG> m_PinVersion{1};
};

// Enumerates a filter's pins by index; VFW_E_ENUM_OUT_OF_SYNC once the
// filter's pin version has changed (Reset refreshes).
class CEnumPins : public IEnumPins
{
public:
    CEnumPins(CBaseFilter* pFilter, const CEnumPins* pEnumPins);
    virtual ~CEnumPins();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP Next(ULONG cPins, IPin** ppPins, ULONG* pcFetched) override;
    STDMETHODIMP Skip(ULONG cPins) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumPins** ppEnum) override;

private:
    BOOL AreWeOutOfSync() { return m_pFilter->GetPinVersion() != m_Version; }

    int m_Position = 0;
    int m_PinCount = 0;
    CBaseFilter* m_pFilter; // AddRef'd
    LONG m_Version = 0;
    std::atomic<LONG> m_cRef{1};
};

// Helpers over any filter and pin interfaces.
namespace tavex::dshow {
// The n-th pin of the direction (0-based), AddRef'd; null when there is none.
IPin* GetPinByDirection(IBaseFilter* pFilter, PIN_DIRECTION dir, int n);
} // namespace tavex::dshow
