// CBaseRenderer: a filter with one input that presents each sample at its
// time on the reference clock. Receive holds the streaming thread until the
// sample's start time (stream time plus the filter's start time) has come on
// the clock, then calls DoRenderSample; without a clock, or for samples
// without times, it renders at once. Paused, it keeps the first sample and
// reports the pause as complete only then (GetState answers
// VFW_S_STATE_INTERMEDIATE before). At the end of the stream it sends
// EC_COMPLETE once the last sample's end time has come.
// Tests: tests/test_filter_harness.cpp, tests/test_graph_events.cpp.
#pragma once

#include <platform/dshow/InputPin.h>
#include <platform/dshow/PosPassThru.h>

#include <thread>

class CBaseRenderer;

class CRendererInputPin : public CBaseInputPin
{
public:
    CRendererInputPin(CBaseRenderer* pRenderer, HRESULT* phr, LPCWSTR Name);

    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP Receive(IMediaSample* pMediaSample) override;
    STDMETHODIMP QueryId(LPWSTR* Id) override { return AMGetWideString(u"In", Id); }

    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT Active() override;
    HRESULT Inactive() override;

    IMemAllocator* Allocator() const { return m_pAllocator; }

protected:
    CBaseRenderer* m_pRenderer;
};

class CBaseRenderer : public CBaseFilter
{
public:
    CBaseRenderer(REFCLSID RenderClass, LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr);
    ~CBaseRenderer() override;

    // IMediaSeeking and IMediaPosition through a pass-through upstream.
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME StartTime) override;
    // VFW_S_STATE_INTERMEDIATE while a pause waits for its first sample.
    STDMETHODIMP GetState(DWORD dwMSecs, FILTER_STATE* State) override;
    // "In".
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override;

    // What a derived renderer supplies.
    virtual HRESULT CheckMediaType(const CMediaType* pmt) = 0;
    virtual HRESULT DoRenderSample(IMediaSample* pMediaSample) = 0;

    // Hooks, all S_OK (or nothing) here.
    virtual HRESULT SetMediaType(const CMediaType* pmt);
    virtual HRESULT BreakConnect();
    virtual HRESULT CompleteConnect(IPin* pReceivePin);
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive();
    virtual HRESULT OnStartStreaming() { return S_OK; }
    virtual HRESULT OnStopStreaming() { return S_OK; }
    virtual void OnWaitStart() {}
    virtual void OnWaitEnd() {}
    virtual void OnRenderStart(IMediaSample* pMediaSample) { (void)pMediaSample; }
    virtual void OnRenderEnd(IMediaSample* pMediaSample) { (void)pMediaSample; }
    // The sample that completes a pause.
    virtual HRESULT OnReceiveFirstSample(IMediaSample* pMediaSample)
    {
        (void)pMediaSample;
        return S_OK;
    }
    virtual void PrepareRender() {}
    // S_OK: render now; S_FALSE: wait for the clock; an error: drop it.
    virtual HRESULT ShouldDrawSampleNow(IMediaSample* pMediaSample, REFERENCE_TIME* ptrStart, REFERENCE_TIME* ptrEnd);

    // The streaming side, called by the input pin.
    virtual HRESULT Receive(IMediaSample* pMediaSample);
    virtual HRESULT EndOfStream();
    virtual HRESULT BeginFlush();
    virtual HRESULT EndFlush();

    virtual HRESULT GetSampleTimes(IMediaSample* pMediaSample, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime);
    virtual BOOL ScheduleSample(IMediaSample* pMediaSample);
    virtual HRESULT Render(IMediaSample* pMediaSample);
    HRESULT PrepareReceive(IMediaSample* pMediaSample);
    HRESULT WaitForRenderTime();
    HRESULT CompleteStateChange(FILTER_STATE OldState);
    HRESULT StartStreaming();
    HRESULT StopStreaming();
    HRESULT SendEndOfStream();
    HRESULT NotifyEndOfStream();
    HRESULT ResetEndOfStream();
    void ResetEndOfStreamTimer();
    HRESULT ClearPendingSample();
    HRESULT CancelNotification();
    void SignalTimerFired() { m_dwAdvise = 0; }
    void SourceThreadCanWait(BOOL bCanWait);
    void WaitForReceiveToComplete();
    void LeaveReceive();

    void Ready() { m_evComplete.Set(); }
    void NotReady() { m_evComplete.Reset(); }
    BOOL IsStreaming() const { return m_bStreaming; }
    BOOL IsEndOfStream() const { return m_bEOS; }
    BOOL IsEndOfStreamDelivered() const { return m_bEOSDelivered; }
    BOOL HaveCurrentSample();
    // AddRef'd, or null.
    IMediaSample* GetCurrentSample();
    FILTER_STATE GetRealState() const { return m_State; }

    CCritSec* GetInterfaceLock() { return &m_InterfaceLock; }
    CCritSec* GetRendererLock() { return &m_RendererLock; }

protected:
    friend class CRendererInputPin;

    HRESULT GetMediaPositionInterface(REFIID riid, void** ppv);

    // Made on the first seeking query, while streaming threads may look at it.
    std::atomic<CRendererPosPassThru*> m_pPosition{nullptr};
    IUnknown* m_pPositionUnknown = nullptr;
    CAMEvent m_RenderEvent{TRUE};  // the clock's advise for the sample
    CAMEvent m_ThreadSignal{TRUE}; // set: the streaming thread must not wait
    CAMEvent m_evComplete{TRUE};   // the state change is complete
    std::atomic<BOOL> m_bAbort{FALSE};
    std::atomic<BOOL> m_bStreaming{FALSE};
    std::atomic<DWORD_PTR> m_dwAdvise{0};
    IMediaSample* m_pMediaSample = nullptr;
    std::atomic<BOOL> m_bEOS{FALSE};
    std::atomic<BOOL> m_bEOSDelivered{FALSE};
    CRendererInputPin* m_pInputPin = nullptr;
    CCritSec m_InterfaceLock;
    CCritSec m_RendererLock;
    std::atomic<BOOL> m_bInReceive{FALSE};
    REFERENCE_TIME m_SignalTime = 0;
    CCritSec m_ObjectCreationLock;

private:
    // End of stream waits for the last sample's end on the clock.
    void EndOfStreamWaiter();
    std::thread m_eosThread;
    std::atomic<bool> m_bEOSTimerPending{false};
    DWORD_PTR m_dwEOSAdvise = 0;
    CAMEvent m_EOSEvent{FALSE};
    CAMEvent m_EOSCancel{TRUE};
};
