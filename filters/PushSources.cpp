// The push pins. Types and buffer sizes are decided under the filter's
// state lock; the host's pushes and the repeats by the clock share the
// pin's frame lock.
#include <filters/FilterFactories.h>
#include <filters/OwnAllocator_p.h>
#include <filters/PushSources.h>

#include <platform/com/ComRuntime.h>
#include <platform/dshow/editing/EditingInterfaces.h>

#include <cstring>

namespace tavex::filters {

namespace {

// The duration snapped to the frame grid of the editing services at rate.
HRESULT SnapToFrameGrid(REFERENCE_TIME duration, double rate, REFERENCE_TIME& snapped)
{
    // The rounding is left to the editing services: an empty group in a throwaway timeline is
    // given the rate, and its FixTimes moves the time onto that rate's grid.
    CComPtr<IAMTimeline> timeline;
    HRESULT hr = CoCreateInstance(CLSID_AMTimeline, nullptr, CLSCTX_ALL, IID_OF(IAMTimeline),
                                  reinterpret_cast<void**>(&timeline));
    if (FAILED(hr))
        return E_FAIL;
    CComPtr<IAMTimelineObj> node;
    if (FAILED(timeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_GROUP)))
        return E_FAIL;
    CComQIPtr<IAMTimelineGroup> group(node.p);
    if (!group || FAILED(group->SetOutputFPS(rate)))
        return E_FAIL;
    // FixTimes wants a range, so both ends carry the duration and only the adjusted start is used.
    REFERENCE_TIME start = duration, stop = duration;
    if (FAILED(node->FixTimes(&start, &stop)))
        return E_FAIL;
    snapped = start;
    return S_OK;
}

} // namespace

HRESULT CPushSource::StreamNow(REFERENCE_TIME& now)
{
    CAutoLock lock(&m_cStateLock);
    if (!m_pClock)
        return E_FAIL;
    REFERENCE_TIME clock = 0;
    if (FAILED(m_pClock->GetTime(&clock)))
        return E_FAIL;
    // A zero start time gives 0 rather than the raw clock reading. With a start of 20,000,000 and
    // a clock at 50,000,000 the result is 30,000,000, three seconds.
    now = m_tStart.m_time == 0 ? 0 : clock - m_tStart.m_time;
    return S_OK;
}

// ---- the shared pin ----

CPushPinBase::CPushPinBase(HRESULT* phr, CPushSource* pFilter)
    : CSourceStream(u"Push pin", phr, pFilter, u"Out"), m_pSource(pFilter)
{
}

CPushPinBase::~CPushPinBase()
{
    if (m_pMediaType)
        DeleteMediaType(m_pMediaType);
}

// Keeps a private copy of the host's type, freed on the next call or in the destructor.
// allocFailure lets each caller choose the code it returns when the copy cannot be made. An audio
// type also fills m_waveFormat, which GetMediaType and the buffer sizes read.
HRESULT CPushPinBase::KeepMediaType(const AM_MEDIA_TYPE* pmt, HRESULT allocFailure)
{
    CheckPointer(pmt, E_POINTER);
    CAutoLock lock(m_pSource->pStateLock());
    if (m_pMediaType) {
        DeleteMediaType(m_pMediaType);
        m_pMediaType = nullptr;
    }
    m_pMediaType = CreateMediaType(pmt);
    if (!m_pMediaType)
        return allocFailure;
    if (pmt->majortype == MEDIATYPE_Audio && pmt->formattype == FORMAT_WaveFormatEx && pmt->pbFormat &&
        pmt->cbFormat >= sizeof(WAVEFORMATEX))
        return KeepWaveFormat(reinterpret_cast<WAVEFORMATEX*>(pmt->pbFormat));
    return S_OK;
}

// The 18-byte structure and its cbSize extra bytes.
HRESULT CPushPinBase::KeepWaveFormat(const WAVEFORMATEX* pwfx)
{
    CheckPointer(pwfx, E_POINTER);
    // KeepMediaType already holds this lock when it calls; the same thread may enter it again.
    CAutoLock lock(m_pSource->pStateLock());
    const BYTE* bytes = reinterpret_cast<const BYTE*>(pwfx);
    // The exception is turned into a result code here, so it does not leave through the COM method
    // that called.
    try {
        m_waveFormat.assign(bytes, bytes + sizeof(WAVEFORMATEX) + pwfx->cbSize);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Offers a single type, at position 0. For video it is built anew on each call from the host's
// bitmap header and the current frame rate, so it can differ from the block that KeepMediaType
// stored.
HRESULT CPushPinBase::GetMediaType(int iPosition, CMediaType* pmt)
{
    CheckPointer(pmt, E_POINTER);
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    CAutoLock lock(m_pSource->pStateLock());
    if (!m_pMediaType)
        return E_FAIL;
    if (m_pMediaType->majortype == MEDIATYPE_Video) {
        if (!m_pMediaType->pbFormat || m_pMediaType->cbFormat < sizeof(VIDEOINFOHEADER))
            return E_FAIL;
        const BITMAPINFOHEADER* host = HEADER(m_pMediaType->pbFormat);
        // The header's own size, within what the host gave.
        const size_t headerBytes = std::min<size_t>(std::max<DWORD>(host->biSize, sizeof(BITMAPINFOHEADER)),
                                                    m_pMediaType->cbFormat - offsetof(VIDEOINFOHEADER, bmiHeader));
        std::vector<BYTE> format(offsetof(VIDEOINFOHEADER, bmiHeader) + headerBytes, 0);
        std::memcpy(format.data() + offsetof(VIDEOINFOHEADER, bmiHeader), host, headerBytes);
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(format.data());
        // The image size is computed from the header instead of being taken from the host, as it
        // becomes the sample size here and the buffer size in DecideBufferSize.
        vih->bmiHeader.biSizeImage = GetBitmapSize(&vih->bmiHeader);
        REFERENCE_TIME frame = 0;
        if (FAILED(SnapToFrameGrid(FrameDuration(), FramesPerSecond(), frame)))
            return E_FAIL;
        vih->AvgTimePerFrame = frame;
        pmt->InitMediaType();
        pmt->SetType(&MEDIATYPE_Video);
        pmt->SetFormatType(&FORMAT_VideoInfo);
        pmt->SetFormat(format.data(), static_cast<ULONG>(format.size()));
        pmt->SetTemporalCompression(FALSE);
        const GUID subtype = GetBitmapSubtype(&vih->bmiHeader);
        pmt->SetSubtype(&subtype);
        pmt->SetSampleSize(vih->bmiHeader.biSizeImage);
        return S_OK;
    }
    if (m_pMediaType->majortype == MEDIATYPE_Audio) {
        if (m_waveFormat.empty())
            return VFW_S_NO_MORE_ITEMS;
        return CreateAudioMediaType(reinterpret_cast<const WAVEFORMATEX*>(m_waveFormat.data()), pmt, TRUE);
    }
    return E_FAIL;
}

// Accepts just the type GetMediaType builds at this moment, frame duration included, so a rate
// changed between offer and check makes the two differ. The test is against S_OK because
// VFW_S_NO_MORE_ITEMS is a success code too.
HRESULT CPushPinBase::CheckMediaType(const CMediaType* pmt)
{
    CMediaType mine;
    if (GetMediaType(0, &mine) != S_OK)
        return E_FAIL;
    return *pmt == mine ? S_OK : E_FAIL;
}

// Half a second of sound: 176,400 bytes a second give 88,200. m_waveFormat must not be empty,
// which DecideBufferSize checks before it calls.
LONG CPushPinBase::AudioBufferSize() const
{
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(m_waveFormat.data());
    return static_cast<LONG>(wfx->nAvgBytesPerSec / 2);
}

HRESULT CPushPinBase::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest)
{
    CheckPointer(pAlloc, E_POINTER);
    CheckPointer(pRequest, E_POINTER);
    CAutoLock lock(m_pSource->pStateLock());
    if (!m_pMediaType)
        return E_FAIL;
    if (IsVideo()) {
        if (m_mt.FormatLength() < sizeof(VIDEOINFOHEADER))
            return E_FAIL;
        // Video respects a buffer count the peer asked for; audio below is fixed at ten buffers.
        if (pRequest->cBuffers == 0)
            pRequest->cBuffers = 10;
        pRequest->cbBuffer = static_cast<LONG>(HEADER(m_mt.Format())->biSizeImage);
    } else {
        if (m_waveFormat.empty())
            return E_FAIL;
        pRequest->cBuffers = 10;
        pRequest->cbBuffer = AudioBufferSize();
    }
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr))
        return hr;
    // SetProperties may succeed and still grant smaller buffers, which would cut frames short.
    return actual.cbBuffer < pRequest->cbBuffer ? E_FAIL : S_OK;
}

// Always its own allocator, announced as writable.
HRESULT CPushPinBase::DecideAllocator(IMemInputPin* pPin, IMemAllocator** ppAlloc)
{
    return DecideOwnAllocator(*this, pPin, ppAlloc);
}

// Copies one frame into a buffer of the pin's allocator and sends it downstream on the caller's
// thread. strict makes a missing buffer pointer or a refused length an error for the caller;
// otherwise the first drops the frame and the second is ignored.
HRESULT CPushPinBase::DeliverCopy(const BYTE* data, LONG length, REFERENCE_TIME start, REFERENCE_TIME stop, BOOL sync,
                                  std::atomic<BOOL>& endOfStream, bool strict)
{
    IMediaSample* sample = nullptr;
    if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || !sample)
        return S_OK; // no free buffer: the frame is dropped
    BYTE* to = nullptr;
    if (FAILED(sample->GetPointer(&to)) || !to) {
        sample->Release();
        return strict ? E_POINTER : S_OK;
    }
    // Data longer than the buffer is cut: 1,000 bytes into a buffer of 800 deliver 800.
    const LONG n = std::min(length, sample->GetSize());
    if (n > 0)
        std::memcpy(to, data, static_cast<size_t>(n));
    if (FAILED(sample->SetActualDataLength(n)) && strict) {
        sample->Release();
        return E_FAIL;
    }
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(sync);
    const HRESULT hr = Deliver(sample);
    sample->Release();
    // S_FALSE counts as a refusal as well. The pusher still gets S_OK, while the raised flag makes
    // the pin's worker loop leave.
    if (hr != S_OK) {
        endOfStream = TRUE;
        DeliverEndOfStream();
    }
    return S_OK;
}

// The worker thread of a pin whose frames are delivered from the host's pushes: it only answers
// commands and watches the flag. S_OK means the stream ended, S_FALSE that a stop was requested.
HRESULT CPushPinBase::WaitLoop(const std::atomic<BOOL>& endOfStream)
{
    Command com;
    for (;;) {
        while (!CheckRequest(&com)) {
            if (endOfStream) {
                DeliverEndOfStream();
                return S_OK;
            }
            // The pause keeps the thread from spinning; a command or the flag is noticed about 5
            // ms later.
            Sleep(5);
        }
        if (com == CMD_RUN || com == CMD_PAUSE)
            Reply(static_cast<DWORD>(S_OK));
        else if (com == CMD_STOP)
            return S_FALSE;
        else
            Reply(static_cast<DWORD>(E_UNEXPECTED));
    }
}

// ---- the synchronous pin ----

CPushBitmapPin::CPushBitmapPin(HRESULT* phr, CPushSource* pFilter) : CPushPinBase(phr, pFilter) {}

STDMETHODIMP CPushBitmapPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(IPushBitmap)) {
        CAutoLock lock(m_pSource->pStateLock());
        return GetInterface(static_cast<IPushBitmap*>(this), ppv);
    }
    return CPushPinBase::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CPushBitmapPin::SetMediaType(AM_MEDIA_TYPE* pmt)
{
    return KeepMediaType(pmt, E_FAIL);
}

STDMETHODIMP CPushBitmapPin::SetFrameRate(LONG nFrameRate)
{
    if (nFrameRate <= 0)
        return E_INVALIDARG; // the frame duration divides by it
    m_nFrameRate = nFrameRate;
    return S_OK;
}

STDMETHODIMP CPushBitmapPin::EndOfStream()
{
    // Only raises the flag; the worker loop sees it and sends the end of stream downstream.
    m_bEndOfStream = TRUE;
    return S_OK;
}

STDMETHODIMP CPushBitmapPin::SetPinValue(BOOL bValue)
{
    // The worker loop reads this once when it starts, so a change while it runs affects only
    // whether PushFrame keeps a copy.
    m_bClockPaced = bValue;
    return S_OK;
}

// A start of 0 stands for the current stream time, and a stop not after the start for one frame
// duration. With 0 and 0 at stream time 12,000,000 and a duration of 400,000, the frame runs from
// 12,000,000 to 12,400,000.
HRESULT CPushBitmapPin::FixTimes(REFERENCE_TIME& start, REFERENCE_TIME& stop)
{
    if (start == 0 && FAILED(m_pSource->StreamNow(start)))
        return E_FAIL;
    if (stop <= start)
        stop = start + FrameDuration();
    return S_OK;
}

STDMETHODIMP CPushBitmapPin::PushFrame(BYTE* pData, LONG lLength, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop,
                                       BOOL bSync)
{
    if (lLength < 0 || (!pData && lLength > 0))
        return E_POINTER;
    // Held until the delivery is over, so a host push and a repeat from the worker thread cannot
    // overlap.
    CAutoLock frame(&m_frameLock);
    if (FAILED(FixTimes(rtStart, rtStop)))
        return E_FAIL;
    if (m_bClockPaced) {
        CAutoLock last(&m_lastFrameLock);
        if (m_last.bytes.data() != pData) // a repeat pushes the copy itself
            m_last.bytes.assign(pData, pData + lLength);
        // Repeats pass here too and move the times on, so the next repeat joins the end of the
        // previous one.
        m_last.start = rtStart;
        m_last.stop = rtStop;
    }
    return DeliverCopy(pData, lLength, rtStart, rtStop, bSync, m_bEndOfStream, false);
}

// Fills the gap between the last frame's stop and now with copies of that frame. With a duration
// of 400,000, a stop at 10,000,000 and now at 10,900,000, it pushes two, starting at 10,000,000
// and 10,400,000; the remaining 100,000 is less than a frame and waits for a later tick.
void CPushBitmapPin::RepeatLastFrame(REFERENCE_TIME now)
{
    const REFERENCE_TIME d = FrameDuration();
    LastFrame copy;
    {
        CAutoLock last(&m_lastFrameLock);
        if (now < m_last.start || m_last.start == 0 || now - m_last.stop > 10 * d)
            return; // nothing yet, or the host has been silent too long
        // The frame is copied so that the lock can go before PushFrame, which takes the frame lock
        // first and this one second; holding this one across the call would reverse that order and
        // could deadlock.
        copy = m_last;
    }
    while (now - copy.stop >= d) {
        const REFERENCE_TIME start = copy.stop;
        if (FAILED(PushFrame(copy.bytes.data(), static_cast<LONG>(copy.bytes.size()), start, start + d, TRUE)))
            return;
        copy.start = start;
        copy.stop = start + d;
    }
}

HRESULT CPushBitmapPin::DoBufferProcessingLoop()
{
    // Without pacing the worker has no frames to send, since the host's pushes deliver on their
    // own thread.
    if (!m_bClockPaced)
        return WaitLoop(m_bEndOfStream);
    CComPtr<IReferenceClock> clock;
    HRESULT hr = m_pSource->GetSyncSource(&clock);
    if (FAILED(hr))
        return hr;
    if (!clock)
        return WaitLoop(m_bEndOfStream); // nothing to pace by
    REFERENCE_TIME now = 0;
    if (FAILED(hr = clock->GetTime(&now)))
        return hr;
    HANDLE semaphore = CreateSemaphore(nullptr, 0, 0x7FFFFFFF);
    if (!semaphore)
        return E_FAIL;
    DWORD_PTR cookie = 0;
    // The clock releases the semaphore once per frame duration, starting now. The period is fixed
    // here, so a frame rate set later does not change the ticks, though RepeatLastFrame does use
    // the new duration.
    if (FAILED(hr = clock->AdvisePeriodic(now, FrameDuration(), reinterpret_cast<HSEMAPHORE>(semaphore), &cookie))) {
        CloseHandle(semaphore);
        return hr;
    }
    Command com;
    for (;;) {
        while (!CheckRequest(&com)) {
            if (m_bEndOfStream) {
                DeliverEndOfStream();
                clock->Unadvise(cookie);
                CloseHandle(semaphore);
                return S_OK;
            }
            // The short timeout returns to the command and end-of-stream checks even when no tick
            // arrives.
            if (WaitForSingleObject(semaphore, 5) != WAIT_OBJECT_0)
                continue;
            REFERENCE_TIME streamNow = 0;
            if (SUCCEEDED(m_pSource->StreamNow(streamNow)))
                RepeatLastFrame(streamNow);
        }
        if (com == CMD_RUN || com == CMD_PAUSE) {
            Reply(static_cast<DWORD>(S_OK));
            continue;
        }
        if (com != CMD_STOP) {
            Reply(static_cast<DWORD>(E_UNEXPECTED));
            continue;
        }
        // The clock has to let go of the semaphore before the handle is closed, or it would signal
        // a closed handle.
        hr = clock->Unadvise(cookie);
        CloseHandle(semaphore);
        return FAILED(hr) ? hr : S_FALSE;
    }
}

// ---- the asynchronous pin ----

size_t CAsyncPushBitmapPin::QueuedCount()
{
    CAutoLock lock(&m_lastFrameLock);
    return m_queue.size();
}

// At most one entry goes per push: video keeps 2 uncompressed or 5
// compressed frames, other streams about five seconds.
void CAsyncPushBitmapPin::Append(Entry entry)
{
    // Lock order: this lock first, then the filter's state lock below. Code that holds the state
    // lock must not wait for this one.
    CAutoLock lock(&m_lastFrameLock);
    const REFERENCE_TIME ms = (entry.stop - entry.start) / 10000;
    m_queue.push_back(std::move(entry));
    bool drop;
    {
        CAutoLock state(m_pSource->pStateLock());
        if (IsVideo())
            drop = m_queue.size() > (m_pMediaType->bTemporalCompression ? 5u : 2u);
        else
            drop = ms * static_cast<REFERENCE_TIME>(m_queue.size()) > 5000;
    }
    if (drop)
        m_queue.pop_front();
}

// Queues the frame and returns without delivering; the worker loop sends it later. The bytes are
// copied, so the host may reuse its memory at once. The sync flag is ignored, as Fill marks every
// sample as a sync point.
STDMETHODIMP CAsyncPushBitmapPin::PushFrame(BYTE* pData, LONG lLength, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop,
                                            BOOL)
{
    if (lLength < 0 || (!pData && lLength > 0))
        return E_POINTER;
    if (FAILED(FixTimes(rtStart, rtStop)))
        return E_FAIL;
    Entry entry;
    try {
        entry.bytes = std::make_shared<std::vector<BYTE>>(pData, pData + lLength);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    entry.start = rtStart;
    entry.stop = rtStop;
    Append(std::move(entry));
    return S_OK;
}

STDMETHODIMP CAsyncPushBitmapPin::PushAudio(INSSBuffer* pBuffer, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop, DWORD)
{
    CheckPointer(pBuffer, E_POINTER);
    if (FAILED(FixTimes(rtStart, rtStop)))
        return E_FAIL;
    Entry entry;
    // The buffer itself is queued, not a copy, so its contents must stay unchanged until Fill has
    // read them.
    entry.buffer = pBuffer;
    entry.start = rtStart;
    entry.stop = rtStop;
    Append(std::move(entry));
    return S_OK;
}

// Moves the oldest entry into the sample. S_FALSE means the queue was empty, and an error that the
// queued buffer could not be read; the loop below treats the two differently.
HRESULT CAsyncPushBitmapPin::Fill(IMediaSample* pSample)
{
    Entry entry;
    {
        CAutoLock lock(&m_lastFrameLock);
        if (m_queue.empty())
            return S_FALSE;
        // The entry leaves the queue under the lock, but its bytes are copied after the lock is
        // gone, so pushes do not wait for the copy.
        entry = std::move(m_queue.front());
        m_queue.pop_front();
    }
    const BYTE* from = nullptr;
    DWORD length = 0;
    if (entry.bytes) {
        from = entry.bytes->data();
        length = static_cast<DWORD>(entry.bytes->size());
    } else {
        BYTE* data = nullptr;
        if (FAILED(entry.buffer->GetBuffer(&data)) || FAILED(entry.buffer->GetLength(&length)))
            return E_FAIL;
        from = data;
    }
    BYTE* to = nullptr;
    pSample->GetPointer(&to);
    const LONG n = std::min(static_cast<LONG>(length), pSample->GetSize());
    if (n > 0)
        std::memcpy(to, from, static_cast<size_t>(n));
    pSample->SetActualDataLength(n);
    pSample->SetTime(&entry.start, &entry.stop);
    pSample->SetSyncPoint(TRUE);
    return S_OK;
}

HRESULT CAsyncPushBitmapPin::DoBufferProcessingLoop()
{
    Command com;
    for (;;) {
        while (!CheckRequest(&com)) {
            // The flag is looked at before the queue, so entries still waiting when it is raised
            // are not sent.
            if (m_bEndOfStream) {
                DeliverEndOfStream();
                return S_OK;
            }
            IMediaSample* sample = nullptr;
            if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || !sample) {
                Sleep(1);
                continue;
            }
            const HRESULT hr = Fill(sample);
            if (hr == S_OK) {
                const HRESULT delivered = Deliver(sample);
                sample->Release();
                // Downstream refused the sample or failed, so the loop ends without sending an end
                // of stream.
                if (delivered != S_OK)
                    return S_OK;
            } else if (hr == S_FALSE) {
                // The unused sample goes back to the allocator before the pause, so an empty queue
                // holds no buffer.
                sample->Release();
                Sleep(5);
            } else {
                sample->Release();
                DeliverEndOfStream();
                // The event tells the graph that streaming was aborted and carries the error code.
                m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
                return hr;
            }
        }
        if (com == CMD_RUN || com == CMD_PAUSE)
            Reply(static_cast<DWORD>(S_OK));
        else if (com == CMD_STOP)
            return S_FALSE;
        else
            Reply(static_cast<DWORD>(E_UNEXPECTED));
    }
}

// ---- the simple pin ----

CSimplePushBitmapPin::CSimplePushBitmapPin(HRESULT* phr, CPushSource* pFilter) : CPushPinBase(phr, pFilter) {}

STDMETHODIMP CSimplePushBitmapPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(ISimplePushBitmap)) {
        CAutoLock lock(m_pSource->pStateLock());
        return GetInterface(static_cast<ISimplePushBitmap*>(this), ppv);
    }
    return CPushPinBase::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CSimplePushBitmapPin::SetFrameRate(double dFrameRate)
{
    // Written as a negation so that NaN is rejected as well.
    if (!(dFrameRate > 0))
        return E_INVALIDARG; // the frame duration divides by it
    m_dFrameRate = dFrameRate;
    return S_OK;
}

STDMETHODIMP CSimplePushBitmapPin::EndOfStream()
{
    m_bEndOfStream = TRUE;
    return S_OK;
}

// One frame's share of sound instead of the base class's half second: 176,400 bytes a second at 25
// frames give 7,056.
LONG CSimplePushBitmapPin::AudioBufferSize() const
{
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(m_waveFormat.data());
    return static_cast<LONG>(wfx->nAvgBytesPerSec / m_dFrameRate);
}

STDMETHODIMP CSimplePushBitmapPin::PushFrame(BYTE* pData, LONG lLength, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop,
                                             BOOL bSync)
{
    if (lLength < 0 || (!pData && lLength > 0))
        return E_POINTER;
    CAutoLock frame(&m_frameLock);
    // The host must pass -1 as the start; StreamNow then replaces it. Any other value fails before
    // the clock is asked.
    if (rtStart != -1 || FAILED(m_pSource->StreamNow(rtStart)))
        return E_FAIL; // the pin stamps every frame itself
    // A stop of -1 becomes one frame duration after the start; any other stop is passed on as
    // given.
    if (rtStop == -1)
        rtStop = rtStart + FrameDuration();
    return DeliverCopy(pData, lLength, rtStart, rtStop, bSync, m_bEndOfStream, true);
}

// ---- PushVMR ----

HRESULT CPushVMRPin::DoBufferProcessingLoop()
{
    // Waits up to 1,000 polls, each with a pause of at least 1 ms, for the queue to get its first
    // entry. After that, filled or not, the stream is reported complete. Run and pause are
    // answered without ending the wait.
    for (int poll = 0; poll < 1000 && IsQueueEmpty(); ++poll) {
        Command com;
        if (CheckRequest(&com)) {
            if (com == CMD_STOP)
                return S_FALSE;
            Reply(static_cast<DWORD>(com == CMD_RUN || com == CMD_PAUSE ? S_OK : E_UNEXPECTED));
        }
        Sleep(1);
    }
    m_pFilter->NotifyEvent(EC_COMPLETE, S_OK, 0);
    DeliverEndOfStream();
    return S_OK;
}

// ---- creation ----

CUnknown* CreatePushVMR(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    // Without memory the result is null; otherwise the constructor gets phr to report its own
    // failure.
    return new (std::nothrow) CPushVMR(pUnkOuter, phr);
}

CUnknown* CreatePushBitmap(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return new (std::nothrow) CPushBitmap(u"PushBitmap Source", pUnkOuter, CLSID_PushBitmap, phr);
}

CUnknown* CreateAsyncPushBitmap(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return new (std::nothrow) CAsyncPushBitmap(u"PushBitmap Source", pUnkOuter, CLSID_AsyncPushBitmap, phr);
}

CUnknown* CreateSimplePushBitmap(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return new (std::nothrow) CSimplePushBitmap(u"SimplePushBitmap Source", pUnkOuter, CLSID_SimplePushBitmap, phr);
}

} // namespace tavex::filters
