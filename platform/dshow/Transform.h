// CTransformFilter: one input, one output, a separate output buffer per
// sample. Derived filters check types (CheckInputType, CheckTransform),
// offer output types (GetMediaType), size the output allocator
// (DecideBufferSize) and transform (Transform); a Transform result of
// S_FALSE drops the sample (the first drop notifies EC_QUALITY_CHANGE).
// Streaming (Receive, EndOfStream) is serialised by m_csReceive, state
// changes and connection by m_csFilter. Tests: tests/test_state_cycle.cpp.
#pragma once

#include <platform/dshow/InputPin.h>
#include <platform/dshow/OutputPin.h>

class CTransformFilter;

class CTransformInputPin : public CBaseInputPin
{
public:
    CTransformInputPin(LPCWSTR pObjectName, CTransformFilter* pTransformFilter, HRESULT* phr, LPCWSTR pName);

    STDMETHODIMP QueryId(LPWSTR* Id) override { return AMGetWideString(u"In", Id); }

    HRESULT CheckConnect(IPin* pPin) override;
    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT CheckMediaType(const CMediaType* mtIn) override;
    HRESULT SetMediaType(const CMediaType* mt) override;

    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;

    HRESULT CheckStreaming() override;

protected:
    CTransformFilter* m_pTransformFilter;
};

class CTransformOutputPin : public CBaseOutputPin
{
public:
    CTransformOutputPin(LPCWSTR pObjectName, CTransformFilter* pTransformFilter, HRESULT* phr, LPCWSTR pName);
    ~CTransformOutputPin() override;

    // IMediaSeeking and IMediaPosition through a pass-through to the input's
    // upstream pin, made on first request.
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP QueryId(LPWSTR* Id) override { return AMGetWideString(u"Out", Id); }

    // E_UNEXPECTED while the input is not connected.
    HRESULT CheckConnect(IPin* pPin) override;
    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    // E_INVALIDARG while the input is not connected, else CheckTransform.
    HRESULT CheckMediaType(const CMediaType* mtOut) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override;
    BOOL SamplesAreReadOnly() override;
    // VFW_S_NO_MORE_ITEMS while the input is not connected.
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    STDMETHODIMP Notify(IBaseFilter* pSender, Quality q) override;

    IMemInputPin* ConnectedIMemInputPin() const { return m_pInputPin; }

protected:
    CTransformFilter* m_pTransformFilter;
    IUnknown* m_pPosition = nullptr; // the pass-through's non-delegating IUnknown
};

class CTransformFilter : public CBaseFilter
{
public:
    CTransformFilter(LPCWSTR pName, LPUNKNOWN pUnk, REFCLSID clsid);
    ~CTransformFilter() override;

    int GetPinCount() override;
    // Creates both pins on the first call.
    CBasePin* GetPin(int n) override;
    // "In" and "Out".
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;

    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;

    virtual HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut);
    virtual HRESULT CheckInputType(const CMediaType* mtIn) = 0;
    virtual HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) = 0;
    virtual HRESULT DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pprop) = 0;
    virtual HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) = 0;

    virtual HRESULT StartStreaming() { return S_OK; }
    virtual HRESULT StopStreaming() { return S_OK; }
    // Whether the output's samples are read-only downstream.
    virtual BOOL OutputSamplesReadOnly() { return FALSE; }
    virtual HRESULT AlterQuality(Quality q)
    {
        (void)q;
        return S_FALSE;
    }
    virtual HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* pmt)
    {
        (void)direction;
        (void)pmt;
        return S_OK;
    }
    virtual HRESULT CheckConnect(PIN_DIRECTION dir, IPin* pPin)
    {
        (void)dir;
        (void)pPin;
        return S_OK;
    }
    virtual HRESULT BreakConnect(PIN_DIRECTION dir)
    {
        (void)dir;
        return S_OK;
    }
    virtual HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* pReceivePin)
    {
        (void)direction;
        (void)pReceivePin;
        return S_OK;
    }

    virtual HRESULT Receive(IMediaSample* pSample);
    virtual HRESULT EndOfStream();
    virtual HRESULT BeginFlush();
    virtual HRESULT EndFlush();
    virtual HRESULT NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate);

    CCritSec* pStateLock() { return &m_csFilter; }

protected:
    // An output buffer with the input sample's times and flags.
    HRESULT InitializeOutputSample(IMediaSample* pSample, IMediaSample** ppOutSample);
    virtual CTransformInputPin* CreateInputPin(HRESULT* phr);
    virtual CTransformOutputPin* CreateOutputPin(HRESULT* phr);

    friend class CTransformInputPin;
    friend class CTransformOutputPin;

    std::atomic<BOOL> m_bEOSDelivered{FALSE};
    std::atomic<BOOL> m_bSampleSkipped{FALSE};
    std::atomic<BOOL> m_bQualityChanged{FALSE};
    CCritSec m_csFilter;
    CCritSec m_csReceive;

public:
    CTransformInputPin* m_pInput = nullptr;
    CTransformOutputPin* m_pOutput = nullptr;
};
