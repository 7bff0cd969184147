// The WMFSDK Writer filter: a renderer that copies each sample into a
// buffer of the host's Windows Media writer and writes it, as an input
// sample or, for compressed streams, as a stream sample. A callback may see
// (and veto) each buffer first; on the filter's own thread only the newest
// sample waits, so the graph never waits for the writer.
// Tests: tests/test_wmfsdk_writer.cpp.
#pragma once

#include <interfaces/FilterIds.h>

#include <platform/dshow/DShow.h>
#include <platform/win/Sync.h>
#include <platform/wmf/Wmf.h>

#include <atomic>
#include <mutex>
#include <thread>

struct IWMFSDKWriterFilter : IAMWMBufferPass {
    STDMETHOD(SetWriter)(IUnknown* pWriter, WORD wInputNum, WORD wStreamNum, BOOL bStreamSamples) PURE;
    STDMETHOD(StartWriterThread)(BOOL bUseThread) PURE;
    STDMETHOD(SetWriterValue)(BOOL bNoPauseWait) PURE;
};
TAVEX_BIND_IID(IWMFSDKWriterFilter, IID_IWMFSDKWriterFilter)

namespace tavex::filters {

class CWMFSDKWriterFilter : public CBaseRenderer, public IWMFSDKWriterFilter
{
public:
    CWMFSDKWriterFilter(LPUNKNOWN pUnk, HRESULT* phr);
    ~CWMFSDKWriterFilter() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IWMFSDKWriterFilter.
    STDMETHODIMP SetNotify(IAMWMBufferPassCallback* pCallback) override;
    STDMETHODIMP SetWriter(IUnknown* pWriter, WORD wInputNum, WORD wStreamNum, BOOL bStreamSamples) override;
    STDMETHODIMP StartWriterThread(BOOL bUseThread) override;
    STDMETHODIMP SetWriterValue(BOOL bNoPauseWait) override;

    // Every type is taken.
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    HRESULT DoRenderSample(IMediaSample* pSample) override;
    HRESULT OnReceiveFirstSample(IMediaSample* pSample) override;
    // Paused without a sample is complete once SetWriterValue(TRUE) says so.
    STDMETHODIMP GetState(DWORD dwMSecs, FILTER_STATE* State) override;
    STDMETHODIMP Stop() override;
    HRESULT BeginFlush() override;

    HRESULT WriteSampleToWMFSDK(IMediaSample* pSample);

private:
    void WriterThread();

    CComPtr<IUnknown> m_pWMWriterAdvanced;
    WORD m_wInputNum = 0;
    WORD m_wStreamNum = 0;
    BOOL m_bStreamSamples = FALSE;
    CComPtr<IAMWMBufferPassCallback> m_pCallback;
    std::atomic<BOOL> m_bUseThread{FALSE};
    std::thread m_thread;
    HANDLE m_hSampleReady = nullptr;
    HANDLE m_hExit = nullptr;
    std::mutex m_pendingLock;
    IMediaSample* m_pPending = nullptr; // AddRef'd
    std::atomic<BOOL> m_bNoPauseWait{FALSE};
    // The sample written at pause, compared only, never dereferenced.
    std::atomic<IMediaSample*> m_pFirstWritten{nullptr};
};

} // namespace tavex::filters
