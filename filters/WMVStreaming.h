// The File Source's Windows Media kind: one output pin per stream of the
// file, fed by the Windows Media reader under a clock the filter drives
// itself (it reads ahead one second each time a pin runs dry). Samples
// wrap the reader's buffers and reach the pins through one queue per
// stream, without copying. A reader that does not open or start in 10 s
// (or reports an error) fails the load or ends the pins' streams.
// Tests: tests/test_wmv_source.cpp.
#pragma once

#include <platform/dshow/DShow.h>
#include <platform/win/Sync.h>
#include <platform/wmf/Wmf.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tavex::filters {

class CWMVStreaming;

// A media sample over one buffer of the reader; freed with its last reference.
class CQVXWMVSample : public CMediaSample
{
public:
    CQVXWMVSample(INSSBuffer* buffer, REFERENCE_TIME start, REFERENCE_TIME stop, DWORD wmFlags);
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetPointer(BYTE** ppBuffer) override;

private:
    CComPtr<INSSBuffer> m_buffer;
};

class QVXWMVFileStream : public CBaseOutputPin, public CAMThread, public IMediaSeeking
{
public:
    QVXWMVFileStream(CWMVStreaming* owner, CBaseFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name, int index,
                     REFERENCE_TIME duration);
    ~QVXWMVFileStream() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT BreakConnect() override;
    HRESULT DecideAllocator(IMemInputPin* pPin, IMemAllocator** ppAlloc) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT Active() override;
    HRESULT Inactive() override;
    STDMETHODIMP QueryId(LPWSTR* Id) override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    STDMETHODIMP Notify(IBaseFilter*, Quality) override { return S_OK; }

    // IMediaSeeking, in media time only.
    STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP CheckCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
    STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override;
    STDMETHODIMP GetTimeFormat(GUID* pFormat) override;
    STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP SetTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
    STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
    STDMETHODIMP GetCurrentPosition(LONGLONG*) override { return E_NOTIMPL; }
    STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                   const GUID* pSourceFormat) override;
    STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop, DWORD StopFlags) override;
    STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
    STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
    STDMETHODIMP SetRate(double dRate) override;
    STDMETHODIMP GetRate(double* pdRate) override;
    STDMETHODIMP GetPreroll(LONGLONG* pllPreroll) override;

    int Index() const { return m_index; }
    REFERENCE_TIME Duration();
    double FramesPerSecond() const { return m_fps; }
    void SetStreamType(const CMediaType& type, double fps, DWORD maxSample);
    void TakeDuration(REFERENCE_TIME duration);

private:
    enum Command { CMD_INIT, CMD_PAUSE, CMD_RUN, CMD_STOP, CMD_EXIT };
    DWORD ThreadProc() override;
    HRESULT DoBufferProcessingLoop();
    HRESULT Restart();

    CWMVStreaming* m_owner;
    int m_index;
    CMediaType m_streamType;
    CCritSec m_pinLock;
    std::atomic<REFERENCE_TIME> m_duration{0};
    std::atomic<REFERENCE_TIME> m_start{0};
    std::atomic<REFERENCE_TIME> m_stop{0};
    double m_rate = 1.0;
    double m_fps = 0;
    DWORD m_maxSample = 0;
};

// The reading engine: the reader, its callback, the events, the flags and
// the per-stream queues.
class CWMVStreaming
{
public:
    using ReaderFactory = std::function<HRESULT(IWMReader**)>;
    // Tests put a scripted reader in place of the runtime's; null restores it.
    static void SetReaderFactory(ReaderFactory factory);

    CWMVStreaming(CBaseFilter* filter, CCritSec* lock);
    ~CWMVStreaming();

    // Opens the stream and makes one pin per stream. E_FAIL when the reader
    // cannot open it, reports a failure or does not answer within 10 s.
    HRESULT Load(IStream* stream);

    int PinCount() const { return static_cast<int>(m_pins.size()); }
    QVXWMVFileStream* Pin(int n) const
    {
        return n >= 0 && n < PinCount() ? m_pins[static_cast<size_t>(n)].get() : nullptr;
    }

    // The pins' side.
    void SelectStream(int index, bool on);
    void StartReading(REFERENCE_TIME start);
    void StopReading();
    void PauseReading(bool pause);
    // S_OK with a sample, S_FALSE at the end, a failure when the reader
    // failed to start.
    HRESULT FillSample(int index, REFERENCE_TIME start, CQVXWMVSample** sample);
    std::atomic<bool> m_stopping{false};

    // The callback's side.
    void OnStatus(WMT_STATUS status, HRESULT hr);
    void QueueSample(int index, INSSBuffer* buffer, QWORD time, QWORD duration, DWORD flags);
    void OnTime(QWORD now);
    HRESULT NotifyEvent(LONG code, LONG_PTR p1, LONG_PTR p2) { return m_filter->NotifyEvent(code, p1, p2); }

private:
    class Callback;
    REFERENCE_TIME LargestDuration();
    void ReleaseQueued();

    CBaseFilter* m_filter;
    CCritSec* m_filterLock;
    CComPtr<IWMReader> m_reader;
    CComPtr<IWMReaderAdvanced2> m_advanced;
    CComPtr<Callback> m_callback;
    std::vector<std::unique_ptr<QVXWMVFileStream>> m_pins;
    std::vector<WMT_STREAM_SELECTION> m_selection;
    std::vector<std::deque<CQVXWMVSample*>> m_queues;
    CCritSec m_queueLock;
    HANDLE m_opened = nullptr;
    HANDLE m_started = nullptr;
    HANDLE m_moreData = nullptr;
    HANDLE m_stop = nullptr;
    std::atomic<bool> m_reading{false};
    std::atomic<bool> m_runActive{false}; // started and not stopped
    std::mutex m_startLock;
    std::atomic<bool> m_paused{false};
    std::atomic<HRESULT> m_openResult{S_OK};
    std::atomic<HRESULT> m_startResult{S_OK};
    std::atomic<HRESULT> m_startFailure{S_OK};
};

} // namespace tavex::filters
