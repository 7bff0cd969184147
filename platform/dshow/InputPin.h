// Input pins: CBaseInputPin (IMemInputPin: the allocator, sample checks on
// Receive, flushing) and CRenderedInputPin (a pin that ends a stream, which
// reports EC_COMPLETE once the stream has ended while running).
// Tests: tests/test_pins.cpp, tests/test_graph_events.cpp.
#pragma once

#include <platform/dshow/Allocator.h>
#include <platform/dshow/BasePin.h>

class CBaseInputPin : public CBasePin, public IMemInputPin
{
public:
    CBaseInputPin(LPCWSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName);
    ~CBaseInputPin() override;

    DECLARE_IUNKNOWN
    // IMemInputPin, then the base pin's.
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // A memory allocator made on first request.
    STDMETHODIMP GetAllocator(IMemAllocator** ppAllocator) override;
    STDMETHODIMP NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) override;
    STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps) override;
    // The checks every input makes: streaming (CheckStreaming), and a type
    // change carried by the sample must pass CheckMediaType, else the pin
    // ends the stream with EC_ERRORABORT and VFW_E_INVALIDMEDIATYPE. The
    // sample's properties are left in SampleProps().
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP ReceiveMultiple(IMediaSample** pSamples, LONG nSamples, LONG* nSamplesProcessed) override;
    // S_OK when some downstream input of the filter may block (or there is none).
    STDMETHODIMP ReceiveCanBlock() override;

    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP Notify(IBaseFilter* pSender, Quality q) override;

    HRESULT BreakConnect() override;
    // Decommits the allocator.
    HRESULT Inactive() override;

    // VFW_E_WRONG_STATE when stopped, S_FALSE while flushing,
    // VFW_E_RUNTIME_ERROR after a run-time error.
    virtual HRESULT CheckStreaming();
    // Sends a quality message upstream (to the sink, else the connected pin).
    HRESULT PassNotify(Quality& q);

    BOOL IsReadOnly() const { return m_bReadOnly; }
    BOOL IsFlushing() const { return m_bFlushing; }
    AM_SAMPLE2_PROPERTIES* SampleProps() { return &m_SampleProps; }
    IMemAllocator* Allocator() const { return m_pAllocator; }

protected:
    IMemAllocator* m_pAllocator = nullptr; // AddRef'd
    BOOL m_bReadOnly = FALSE;
    std::atomic<BOOL> m_bFlushing{FALSE};
    AM_SAMPLE2_PROPERTIES m_SampleProps{};
    // The type a sample without IMediaSample2 carried.
    CMediaType m_ReceivedType;
};

class CRenderedInputPin : public CBaseInputPin
{
public:
    CRenderedInputPin(LPCWSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName);

    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP EndFlush() override;
    HRESULT Active() override;
    HRESULT Run(REFERENCE_TIME tStart) override;

protected:
    void DoCompleteHandling();

    std::atomic<BOOL> m_bAtEndOfStream{FALSE};
    std::atomic<BOOL> m_bCompleteNotified{FALSE};
};
