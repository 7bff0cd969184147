// The Splitter filter: one input copied to any number of outputs without
// copying data. Every output delivers the upstream allocator's samples
// through a queue of its own; an unconnected output is always offered, and
// a surplus unconnected one goes when its last user lets it go. Only the
// first output asked for seeking gets it. Tests: tests/test_tee.cpp.
#pragma once

#include <platform/dshow/DShow.h>
#include <platform/dshow/OutputQueue.h>

#include <list>
#include <memory>

namespace tavex::filters {

class CTee;

class CTeeInputPin : public CBaseInputPin
{
public:
    CTeeInputPin(CTee* pTee, HRESULT* phr);

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT BreakConnect() override;
    STDMETHODIMP NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;

private:
    CTee* m_pTee;
    bool m_bInsideCheckMediaType = false;
};

class CTeeOutputPin : public CBaseOutputPin
{
public:
    CTeeOutputPin(LPCWSTR pName, CTee* pTee, HRESULT* phr);
    ~CTeeOutputPin() override;

    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) NonDelegatingAddRef() override;
    STDMETHODIMP_(ULONG) NonDelegatingRelease() override;

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT DecideAllocator(IMemInputPin* pPin, IMemAllocator** ppAlloc) override;
    HRESULT DecideBufferSize(IMemAllocator*, ALLOCATOR_PROPERTIES*) override { return S_OK; }
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT Active() override;
    HRESULT Inactive() override;
    HRESULT Deliver(IMediaSample* pSample) override;
    HRESULT DeliverEndOfStream() override;
    HRESULT DeliverBeginFlush() override;
    HRESULT DeliverEndFlush() override;
    HRESULT DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    STDMETHODIMP Notify(IBaseFilter* pSender, Quality q) override;

    // Called by the filter when it deletes the pin.
    void ReleaseSeeking();

private:
    CTee* m_pTee;
    IUnknown* m_pSeeking = nullptr; // the pass-through's own face
    BOOL m_bOwnsSeeking = FALSE;
    std::unique_ptr<COutputQueue> m_pQueue;
    bool m_bInsideCheckMediaType = false;
    LONG m_nPinRefs = 0;
    friend class CTee;
};

class CTee : public CCritSec, public CBaseFilter
{
public:
    CTee(LPUNKNOWN pUnk, HRESULT* phr);
    ~CTee() override;

    int GetPinCount() override;
    CBasePin* GetPin(int n) override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME tStart) override;

    static constexpr int kMaxOutputs = 1000;

private:
    friend class CTeeInputPin;
    friend class CTeeOutputPin;

    // Creates "Output%d" with the next number and appends it.
    void AddOutputPin();
    int UnconnectedOutputs();
    // The outputs other than the given one.
    void DeletePin(CTeeOutputPin* pPin);

    CTeeInputPin m_InputPin;
    int m_nOutputs = 0;
    std::list<CTeeOutputPin*> m_lstOutputs;
    int m_nNextPinNumber = 0;
    std::atomic<LONG> m_bSeekingFree{1};
    IMemAllocator* m_pSharedAllocator = nullptr; // AddRef'd
};

} // namespace tavex::filters
