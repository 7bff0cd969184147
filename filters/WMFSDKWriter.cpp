// The WMFSDK Writer filter. The input pin lets the upstream allocator serve
// (the sample is copied into the writer's buffer anyway).
#include <filters/FilterFactories.h>
#include <filters/WMFSDKWriter.h>

#include <cstring>

namespace tavex::filters {

// Passes rendered samples on to a Windows Media writer, either on the calling thread or through a
// one-sample slot that a worker thread empties. DoRenderSample is the junction: it skips the
// sample already written at pause, then calls WriteSampleToWMFSDK directly or leaves the sample in
// m_pPending under m_pendingLock and sets m_hSampleReady. WriterThread takes it from there and
// writes it with the same function. SetWriter has to come before the first sample that is to be
// written, since without a writer samples are accepted and discarded.
CWMFSDKWriterFilter::CWMFSDKWriterFilter(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseRenderer(CLSID_WMFSDKWriterFilter, u"WMFSDK Writer", pUnk, phr)
{
    // Both events are manual-reset: sample-ready stays set until the worker resets it under the
    // lock, and exit stays set once the destructor asks for it.
    m_hSampleReady = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hExit = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (phr && (!m_hSampleReady || !m_hExit))
        *phr = E_OUTOFMEMORY;
}

CWMFSDKWriterFilter::~CWMFSDKWriterFilter()
{
    // The worker uses both handles and m_pPending, so it has to be joined before they are
    // released.
    if (m_thread.joinable()) {
        SetEvent(m_hExit);
        m_thread.join();
    }
    if (m_pPending)
        m_pPending->Release();
    if (m_hSampleReady)
        CloseHandle(m_hSampleReady);
    if (m_hExit)
        CloseHandle(m_hExit);
}

STDMETHODIMP CWMFSDKWriterFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(IWMFSDKWriterFilter) || riid == __uuidof(IAMWMBufferPass))
        return GetInterface(static_cast<IWMFSDKWriterFilter*>(this), ppv);
    return CBaseRenderer::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CWMFSDKWriterFilter::SetNotify(IAMWMBufferPassCallback* pCallback)
{
    if (!pCallback)
        return E_FAIL; // the previous callback stays
    m_pCallback = pCallback;
    return S_OK;
}

STDMETHODIMP CWMFSDKWriterFilter::SetWriter(IUnknown* pWriter, WORD wInputNum, WORD wStreamNum, BOOL bStreamSamples)
{
    m_wInputNum = wInputNum;
    m_wStreamNum = wStreamNum;
    m_bStreamSamples = bStreamSamples;
    m_pWMWriterAdvanced = pWriter;
    return S_OK;
}

STDMETHODIMP CWMFSDKWriterFilter::StartWriterThread(BOOL bUseThread)
{
    m_bUseThread = bUseThread;
    // The thread is created once. A later call with FALSE only sends samples back to direct
    // writing; the worker stays waiting until the destructor, and a further TRUE uses it again.
    if (bUseThread && !m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { WriterThread(); });
        } catch (...) {
            m_bUseThread = FALSE;
            return E_FAIL;
        }
    }
    return S_OK;
}

STDMETHODIMP CWMFSDKWriterFilter::SetWriterValue(BOOL bNoPauseWait)
{
    m_bNoPauseWait = bNoPauseWait;
    return S_OK;
}

HRESULT CWMFSDKWriterFilter::WriteSampleToWMFSDK(IMediaSample* pSample)
{
    if (!m_pWMWriterAdvanced)
        return S_OK;
    CComQIPtr<IWMWriter> writer(m_pWMWriterAdvanced.p);
    if (!writer)
        return E_FAIL;
    const long length = pSample->GetActualDataLength();
    CComPtr<INSSBuffer> buffer;
    HRESULT hr = writer->AllocateSample(static_cast<DWORD>(length), &buffer);
    if (FAILED(hr))
        return hr;
    BYTE* from = nullptr;
    BYTE* to = nullptr;
    if (FAILED(hr = pSample->GetPointer(&from)) || FAILED(hr = buffer->GetBuffer(&to)))
        return hr;
    DWORD room = 0;
    if (FAILED(hr = buffer->GetMaxLength(&room)))
        return hr;
    if (room < static_cast<DWORD>(length))
        return E_FAIL; // a writer buffer shorter than asked is never overrun
    if (length)
        std::memcpy(to, from, static_cast<size_t>(length));
    buffer->SetLength(static_cast<DWORD>(length));
    REFERENCE_TIME start = 0, stop = 0;
    if (FAILED(hr = pSample->GetTime(&start, &stop)))
        return hr;
    if (m_pCallback) {
        CComQIPtr<INSSBuffer3> buffer3(buffer.p);
        if (!buffer3)
            return S_OK; // dropped
        // The callback gets the addresses of start and stop, so times it changes are the ones
        // written below; a failure code keeps the buffer from the writer.
        hr = m_pCallback->Notify(buffer3, GetPin(0), &start, &stop);
        if (FAILED(hr))
            return hr;
    }
    if (m_bStreamSamples) {
        CComQIPtr<IWMWriterAdvanced> advanced(m_pWMWriterAdvanced.p);
        if (!advanced)
            return E_FAIL;
        // A stream sample also carries its duration: start 10,000,000 and stop 10,400,000 give
        // 400,000, which is 40 ms in 100 ns units.
        hr = advanced->WriteStreamSample(m_wStreamNum, static_cast<QWORD>(start), 0, static_cast<QWORD>(stop - start),
                                         pSample->IsSyncPoint() == S_OK ? WM_SF_CLEANPOINT : 0, buffer);
    } else {
        hr = writer->WriteSample(m_wInputNum, static_cast<QWORD>(start), 0, buffer);
    }
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CWMFSDKWriterFilter::DoRenderSample(IMediaSample* pSample)
{
    // The base renders the sample taken while paused again once running;
    // written twice it would stand twice in the file.
    if (pSample == m_pFirstWritten.exchange(nullptr))
        return S_OK;
    if (!m_bUseThread)
        return WriteSampleToWMFSDK(pSample);
    // Only the newest sample waits; one the thread has not taken goes unwritten.
    {
        std::lock_guard<std::mutex> hold(m_pendingLock);
        // Taking the new reference before dropping the old one keeps the sample alive even when
        // the same sample is already waiting.
        pSample->AddRef();
        if (m_pPending)
            m_pPending->Release();
        m_pPending = pSample;
        SetEvent(m_hSampleReady);
    }
    return S_OK;
}

HRESULT CWMFSDKWriterFilter::OnReceiveFirstSample(IMediaSample* pSample)
{
    if (!pSample)
        return S_OK;
    const HRESULT hr = DoRenderSample(pSample);
    // Set after the write, because DoRenderSample clears the mark on entry; it then catches the
    // same pointer when the base renders it again.
    m_pFirstWritten = pSample;
    return hr;
}

STDMETHODIMP CWMFSDKWriterFilter::GetState(DWORD dwMSecs, FILTER_STATE* State)
{
    const HRESULT hr = CBaseRenderer::GetState(dwMSecs, State);
    return hr == VFW_S_STATE_INTERMEDIATE && m_bNoPauseWait ? S_OK : hr;
}

// A sample taken at pause that is not rendered again is forgotten, so a
// recycled buffer at the same address is written.
STDMETHODIMP CWMFSDKWriterFilter::Stop()
{
    m_pFirstWritten = nullptr;
    return CBaseRenderer::Stop();
}

HRESULT CWMFSDKWriterFilter::BeginFlush()
{
    m_pFirstWritten = nullptr;
    return CBaseRenderer::BeginFlush();
}

void CWMFSDKWriterFilter::WriterThread()
{
    const HANDLE events[] = {m_hSampleReady, m_hExit};
    // The lowest signalled index wins, so a sample still waiting when exit is set is written
    // before the loop ends.
    while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) {
        IMediaSample* sample = nullptr;
        {
            std::lock_guard<std::mutex> hold(m_pendingLock);
            sample = std::exchange(m_pPending, nullptr);
            // Reset under the lock that also covers SetEvent; outside it, a sample queued between
            // the take and the reset would lie unnoticed.
            ResetEvent(m_hSampleReady);
        }
        if (sample) {
            WriteSampleToWMFSDK(sample); // errors never reach the graph
            sample->Release();
        }
    }
}

CUnknown* CreateWMFSDKWriterFilter(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return new (std::nothrow) CWMFSDKWriterFilter(pUnkOuter, phr);
}

} // namespace tavex::filters
