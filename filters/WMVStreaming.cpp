// The File Source's Windows Media pins and their reading engine.
#include <filters/OwnAllocator_p.h>
#include <filters/WMVStreaming.h>

#include <platform/com/Storage.h>

#include <QString>

#include <cstring>
#include <mutex>

namespace tavex::filters {

namespace {

// Reads a Windows Media stream through an asynchronous reader and serves its compressed streams on
// output pins, one pin and one queue per stream. Load opens the reader and builds the pins;
// connecting a pin switches its stream on. Once active, a pin's worker calls StartReading and then
// takes samples with FillSample, while the reader's callbacks fill the queues through QueueSample.
// The two sides pace each other: an empty queue sets m_moreData, which lets OnTime move the
// reader's clock on. m_reading, m_startFailure and the m_stop event tell the waiting threads when
// a run is over and why.
constexpr DWORD kAnswerWait = 10000;     // ms the reader has to open or start
constexpr REFERENCE_TIME kAhead = UNITS; // what the reader may run ahead
constexpr DWORD kSeekingCaps = 0x37;

std::mutex g_factoryLock;
CWMVStreaming::ReaderFactory g_factory;

// The factory runs with g_factoryLock held, so it must not call SetReaderFactory itself: the mutex
// is not recursive.
HRESULT MakeReader(IWMReader** reader)
{
    std::lock_guard<std::mutex> hold(g_factoryLock);
    if (g_factory)
        return g_factory(reader);
    return WMCreateReader(nullptr, 0, reader);
}

} // namespace

// ---- samples ----

CQVXWMVSample::CQVXWMVSample(INSSBuffer* buffer, REFERENCE_TIME start, REFERENCE_TIME stop, DWORD wmFlags)
    : CMediaSample(u"WMV sample", nullptr, nullptr), m_buffer(buffer)
{
    BYTE* data = nullptr;
    DWORD length = 0;
    buffer->GetBufferAndLength(&data, &length);
    // The sample points straight at the buffer's memory instead of copying it, so m_buffer has to
    // live as long as the sample does.
    SetPointer(data, static_cast<LONG>(length));
    m_lActual = static_cast<LONG>(length);
    SetTime(&start, &stop);
    SetSyncPoint((wmFlags & WM_SF_CLEANPOINT) != 0);
    SetDiscontinuity((wmFlags & WM_SF_DISCONTINUITY) != 0);
    AddRef(); // the queue's
}

// The constructor passes a null allocator, so there is no pool to return to: the last reference
// deletes the sample.
STDMETHODIMP_(ULONG) CQVXWMVSample::Release()
{
    const LONG left = --m_cRef;
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CQVXWMVSample::GetPointer(BYTE** ppBuffer)
{
    CheckPointer(ppBuffer, E_POINTER);
    DWORD length = 0;
    const HRESULT hr = m_buffer->GetBufferAndLength(ppBuffer, &length);
    if (SUCCEEDED(hr))
        m_cbBuffer = static_cast<LONG>(length);
    return hr;
}

// ---- the reader's callback ----

class CWMVStreaming::Callback final : public IWMReaderCallback, public IWMReaderCallbackAdvanced, public IAMWMBufferPass
{
public:
    explicit Callback(CWMVStreaming* owner) : m_owner(owner) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        // IUnknown must give the same pointer each time, as COM identity demands; with several
        // interface bases a plain cast would be ambiguous, so it goes by way of IWMReaderCallback.
        if (riid == IID_IUnknown || riid == __uuidof(IWMReaderCallback) || riid == __uuidof(IWMStatusCallback))
            *ppv = static_cast<IWMReaderCallback*>(this);
        else if (riid == __uuidof(IWMReaderCallbackAdvanced))
            *ppv = static_cast<IWMReaderCallbackAdvanced*>(this);
        else if (riid == __uuidof(IAMWMBufferPass))
            *ppv = static_cast<IAMWMBufferPass*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }

    STDMETHODIMP OnStatus(WMT_STATUS status, HRESULT hr, WMT_ATTR_DATATYPE, BYTE*, void* context) override
    {
        // The context is the engine pointer that Load and StartReading hand to the reader; it
        // comes back with each callback.
        if (context)
            static_cast<CWMVStreaming*>(context)->OnStatus(status, hr);
        return S_OK;
    }
    STDMETHODIMP OnSample(DWORD output, QWORD time, QWORD duration, DWORD flags, INSSBuffer* buffer,
                          void* context) override
    {
        if (!context)
            return E_FAIL;
        static_cast<CWMVStreaming*>(context)->QueueSample(static_cast<int>(output), buffer, time, duration, flags);
        return S_OK;
    }
    STDMETHODIMP OnStreamSample(WORD stream, QWORD time, QWORD duration, DWORD flags, INSSBuffer* buffer,
                                void* context) override
    {
        if (!context)
            return E_FAIL;
        // Stream numbers count from 1 and queues from 0, so stream 1 fills queue 0. OnSample's
        // output numbers already count from 0.
        static_cast<CWMVStreaming*>(context)->QueueSample(static_cast<int>(stream) - 1, buffer, time, duration, flags);
        return S_OK;
    }
    STDMETHODIMP OnTime(QWORD now, void* context) override
    {
        if (context)
            static_cast<CWMVStreaming*>(context)->OnTime(now);
        return S_OK;
    }
    STDMETHODIMP OnStreamSelection(WORD, WORD*, WMT_STREAM_SELECTION*, void*) override { return E_NOTIMPL; }
    STDMETHODIMP OnOutputPropsChanged(DWORD, WM_MEDIA_TYPE*, void*) override { return E_NOTIMPL; }
    STDMETHODIMP AllocateForStream(WORD, DWORD, INSSBuffer**, void*) override { return E_NOTIMPL; }
    STDMETHODIMP AllocateForOutput(DWORD, DWORD, INSSBuffer**, void*) override { return E_NOTIMPL; }
    // Kept, never called.
    STDMETHODIMP SetNotify(IAMWMBufferPassCallback* callback) override
    {
        m_notify = callback;
        return S_OK;
    }

private:
    // Starts at 0: the smart pointer that Load stores the object in takes the first reference.
    std::atomic<ULONG> m_refs{0};
    CWMVStreaming* m_owner;
    CComPtr<IAMWMBufferPassCallback> m_notify;
};

// ---- the engine ----

void CWMVStreaming::SetReaderFactory(ReaderFactory factory)
{
    std::lock_guard<std::mutex> hold(g_factoryLock);
    g_factory = std::move(factory);
}

CWMVStreaming::CWMVStreaming(CBaseFilter* filter, CCritSec* lock) : m_filter(filter), m_filterLock(lock)
{
    // All four are auto-reset: a successful wait uses the signal up, so one SetEvent lets one
    // waiter through, and a signal nobody waits for stays until the next wait or ResetEvent.
    m_opened = CreateEvent(nullptr, FALSE, FALSE);
    m_started = CreateEvent(nullptr, FALSE, FALSE);
    m_moreData = CreateEvent(nullptr, FALSE, FALSE);
    m_stop = CreateEvent(nullptr, FALSE, FALSE);
}

// The pins go first because they call back into this engine, and the reader is closed before the
// handles because its callbacks wait on and set them.
CWMVStreaming::~CWMVStreaming()
{
    m_pins.clear();
    ReleaseQueued();
    if (m_reader) {
        m_reader->Stop();
        SetEvent(m_stop);
        m_reader->Close();
    }
    for (HANDLE h : {m_opened, m_started, m_moreData, m_stop})
        if (h)
            CloseHandle(h);
}

void CWMVStreaming::ReleaseQueued()
{
    CAutoLock lock(&m_queueLock);
    for (auto& queue : m_queues) {
        // Gives up the queue's own reference only. A sample already taken by FillSample is no
        // longer in the queue and lives on with its holder.
        for (CQVXWMVSample* sample : queue)
            sample->Release();
        queue.clear();
    }
}

// Builds everything the pins need before any of them can connect. The stream's index in the
// profile becomes the index into m_pins, m_queues and m_selection alike, so the three must grow
// together.
HRESULT CWMVStreaming::Load(IStream* stream)
{
    if (!stream)
        return E_FAIL;
    m_callback = new Callback(this);
    if (FAILED(MakeReader(&m_reader)) || !m_reader)
        return E_FAIL;
    m_advanced = CComQIPtr<IWMReaderAdvanced2>(m_reader.p);
    if (!m_advanced)
        return E_FAIL;
    // The reader must say it opened, within the time; an error or silence
    // leaves the filter empty.
    m_openResult = E_FAIL;
    if (FAILED(m_advanced->OpenStream(stream, static_cast<IWMReaderCallback*>(m_callback.p), this)))
        return E_FAIL;
    if (WaitForSingleObject(m_opened, kAnswerWait) != WAIT_OBJECT_0 || FAILED(m_openResult.load()))
        return E_FAIL;
    // With a user-provided clock the reader advances only as far as DeliverTime allows, which is
    // what lets OnTime hold it back.
    m_advanced->SetUserProvidedClock(TRUE);
    m_advanced->SetManualStreamSelection(TRUE);
    CComQIPtr<IWMProfile> profile(m_reader.p);
    CComQIPtr<IWMHeaderInfo> header(m_reader.p);
    DWORD count = 0;
    if (!profile || FAILED(profile->GetStreamCount(&count)))
        return E_FAIL;
    REFERENCE_TIME largest = 0;
    for (DWORD i = 0; i < count; ++i) {
        // Streams start switched off; CompleteConnect turns one on when its pin is connected.
        m_selection.push_back(WMT_OFF);
        CComPtr<IWMStreamConfig> config;
        if (FAILED(profile->GetStream(i, &config)))
            return E_FAIL;
        // Stream number i: index 0 reads the file's duration, the others a
        // stream attribute that files seldom carry.
        QWORD duration = 0;
        WORD number = static_cast<WORD>(i);
        WMT_ATTR_DATATYPE type{};
        WORD length = sizeof duration;
        if (!header ||
            FAILED(
                header->GetAttributeByName(&number, u"Duration", &type, reinterpret_cast<BYTE*>(&duration), &length)) ||
            type != WMT_TYPE_QWORD)
            duration = 0;
        // Kept for the pins whose own stream has no duration; TakeDuration hands it to them after
        // the loop.
        largest = std::max<REFERENCE_TIME>(largest, static_cast<REFERENCE_TIME>(duration));
        std::u16string name;
        WORD nameLength = 0;
        // Asked twice, first for the length and then for the text. The reported length covers the
        // terminator, so the string is cut at its first null afterwards.
        if (SUCCEEDED(config->GetStreamName(nullptr, &nameLength)) && nameLength) {
            name.resize(nameLength);
            if (FAILED(config->GetStreamName(reinterpret_cast<WCHAR*>(name.data()), &nameLength)))
                name.clear();
            name.resize(std::char_traits<char16_t>::length(name.c_str()));
        }
        HRESULT hr = S_OK;
        auto pin = std::make_unique<QVXWMVFileStream>(this, m_filter, m_filterLock, &hr, name.c_str(),
                                                      static_cast<int>(i), static_cast<REFERENCE_TIME>(duration));
        if (FAILED(hr))
            return E_FAIL;
        CMediaType mediaType;
        CComQIPtr<IWMMediaProps> props(config.p);
        DWORD size = 0;
        // The first call gives the size of the whole block, the structure with its format bytes
        // behind it, which is why it can be larger than WM_MEDIA_TYPE. The fields are copied into
        // mediaType before the block goes out of scope.
        if (props && SUCCEEDED(props->GetMediaType(nullptr, &size)) && size >= sizeof(WM_MEDIA_TYPE)) {
            std::vector<BYTE> bytes(size);
            auto* wm = reinterpret_cast<WM_MEDIA_TYPE*>(bytes.data());
            if (SUCCEEDED(props->GetMediaType(wm, &size))) {
                mediaType.SetType(&wm->majortype);
                mediaType.SetSubtype(&wm->subtype);
                mediaType.SetFormatType(&wm->formattype);
                mediaType.SetTemporalCompression(wm->bTemporalCompression);
                mediaType.SetSampleSize(wm->lSampleSize);
                if (!wm->bFixedSizeSamples)
                    mediaType.SetVariableSize();
                if (wm->cbFormat && wm->pbFormat)
                    mediaType.SetFormat(wm->pbFormat, wm->cbFormat);
            }
        }
        double fps = 0;
        if (*mediaType.Type() == MEDIATYPE_Video && mediaType.FormatLength() >= sizeof(VIDEOINFOHEADER)) {
            const REFERENCE_TIME frame = reinterpret_cast<const VIDEOINFOHEADER*>(mediaType.Format())->AvgTimePerFrame;
            // Frame time to rate: 400,000 units of 100 ns give 10,000,000 / 400,000 = 25 frames a
            // second. 0 stays for streams without a usable frame time, and StartReading skips
            // those.
            if (frame > 0)
                fps = static_cast<double>(UNITS) / static_cast<double>(frame);
        }
        DWORD maxSample = 0;
        // 0 means unknown; DecideBufferSize then works the size out from the media type.
        if (FAILED(m_advanced->GetMaxOutputSampleSize(i, &maxSample)))
            maxSample = 0;
        pin->SetStreamType(mediaType, fps, maxSample);
        m_pins.push_back(std::move(pin));
        m_queues.emplace_back();
    }
    // If only index 0 reported a duration, say 60 s, the other pins now get 60 s as well; a pin
    // with a duration of its own keeps it.
    for (auto& pin : m_pins)
        pin->TakeDuration(largest);
    return S_OK;
}

REFERENCE_TIME CWMVStreaming::LargestDuration()
{
    REFERENCE_TIME largest = 0;
    for (auto& pin : m_pins)
        largest = std::max(largest, pin->Duration());
    return largest;
}

void CWMVStreaming::SelectStream(int index, bool on)
{
    if (!m_advanced || index < 0 || index >= static_cast<int>(m_selection.size()))
        return;
    // The whole selection is sent each time, not just the change. Stream numbers are index + 1, so
    // index 1 is stream 2. Receiving stream samples makes the reader deliver through
    // OnStreamSample, still compressed.
    m_selection[static_cast<size_t>(index)] = on ? WMT_ON : WMT_OFF;
    std::vector<WORD> numbers(m_selection.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<WORD>(i + 1);
    m_advanced->SetStreamsSelected(static_cast<WORD>(numbers.size()), numbers.data(), m_selection.data());
    m_advanced->SetReceiveStreamSamples(static_cast<WORD>(index + 1), on ? TRUE : FALSE);
}

// One start for all pins: the first pin's starts the reader, the others
// find it started (even when it already reached its end).
void CWMVStreaming::StartReading(REFERENCE_TIME start)
{
    // Held through the wait for the reader's answer, so another pin's worker gets past here only
    // when the start is settled, and then finds m_runActive set and returns.
    std::lock_guard<std::mutex> hold(m_startLock);
    if (!m_reader || m_runActive || m_stopping)
        return;
    m_runActive = true;
    SetEvent(m_stop); // a time callback left from an earlier run gives up
    // Both results are reset before Start, because OnStatus may store new ones from the reader's
    // side before Start even returns.
    m_startResult = E_FAIL;
    m_startFailure = S_OK;
    // On before the start: the reader may reach its end before the wait
    // below returns, and its end turns reading off again.
    m_reading = true;
    if (FAILED(m_reader->Start(static_cast<QWORD>(start), 0, 1.0f, this))) {
        m_reading = false;
        // Cleared so that the next pin, or a later run, may try to start again.
        m_runActive = false;
        ResetEvent(m_stop);
        return;
    }
    const REFERENCE_TIME d = LargestDuration();
    double slowest = 0;
    for (auto& pin : m_pins)
        if (pin->FramesPerSecond() != 0 && (slowest == 0 || pin->FramesPerSecond() < slowest))
            slowest = pin->FramesPerSecond();
    // Normally the reader may run one second past the start. If that passes the end, one frame of
    // the slowest stream is granted instead: with start 4.5 s, length 5 s and 25 frames a second,
    // 5.5 s is too far, so the first time is 4.54 s.
    REFERENCE_TIME first = start + kAhead;
    if (first > d && slowest != 0)
        first = start + static_cast<REFERENCE_TIME>(UNITS / slowest);
    m_advanced->DeliverTime(static_cast<QWORD>(first));
    // Only a reader that says it started reads on; otherwise the pins end
    // their streams with the failure.
    const bool answered = WaitForSingleObject(m_started, kAnswerWait) == WAIT_OBJECT_0;
    if (!answered || FAILED(m_startResult.load())) {
        // The failure is stored before m_reading goes off, since FillSample looks at m_reading
        // first and would otherwise report a normal end. m_runActive stays set, so the other pins
        // do not try again and end with the same failure.
        m_startFailure = answered ? m_startResult.load() : E_FAIL;
        m_reading = false;
        m_reader->Stop();
    }
}

void CWMVStreaming::StopReading()
{
    if (!m_reader)
        return;
    const bool wasActive = m_runActive.exchange(false);
    // After the reader's end m_reading is already off but m_runActive was still on, so that run is
    // still cleaned up. Repeated calls, from Inactive and then from the worker's CMD_STOP, fall
    // out here.
    if (!m_reading && !wasActive)
        return;
    m_reading = false;
    // During a seek SetPositions has paused the reader beforehand; it is then left paused, and the
    // next StartReading starts it at the new position.
    if (!m_paused)
        m_reader->Stop();
    ReleaseQueued();
    // Frees a time callback that waits in OnTime for a pin to ask for more.
    SetEvent(m_stop);
}

void CWMVStreaming::PauseReading(bool pause)
{
    // Set before anything else because StopReading consults it to decide whether the reader is to
    // be stopped.
    m_paused = pause;
    if (pause) {
        if (m_reading)
            m_reader->Pause();
        ReleaseQueued();
    } else if (m_reading) {
        m_reader->Resume();
    }
}

void CWMVStreaming::OnStatus(WMT_STATUS status, HRESULT hr)
{
    switch (status) {
    case WMT_OPENED:
        // Here and below the result is stored before the event is set, so the thread it wakes
        // reads the new value.
        m_openResult = hr;
        SetEvent(m_opened);
        break;
    case WMT_STARTED:
        // Takes back the signal StartReading set to turn away an old time callback; left on, it
        // would make this run's first OnTime give up.
        ResetEvent(m_stop);
        m_startResult = SUCCEEDED(hr) ? S_OK : hr;
        SetEvent(m_started);
        break;
    case WMT_ERROR:
        // Whichever wait is on ends with the failure.
        m_openResult = FAILED(hr) ? hr : E_FAIL;
        m_startResult = FAILED(hr) ? hr : E_FAIL;
        SetEvent(m_opened);
        SetEvent(m_started);
        // A reader that fails gives nothing more: the pins end with the
        // failure (set before reading goes off, which they look at first).
        if (m_reading) {
            m_startFailure = FAILED(hr) ? hr : E_FAIL;
            m_reading = false;
            SetEvent(m_stop);
        }
        break;
    case WMT_EOF:
        // Nothing more comes: the pins drain their queues and end.
        m_reading = false;
        SetEvent(m_stop);
        break;
    default:
        break;
    }
}

void CWMVStreaming::QueueSample(int index, INSSBuffer* buffer, QWORD time, QWORD duration, DWORD flags)
{
    if (!buffer)
        return;
    CAutoLock lock(&m_queueLock);
    if (index < 0 || index >= static_cast<int>(m_queues.size()))
        return; // no queue for it: dropped
    const auto start = static_cast<REFERENCE_TIME>(time);
    // The reader gives a duration, the sample wants a stop time: time 20,000,000 with duration
    // 400,000 ends at 20,400,000. The new sample already holds the queue's reference; if memory
    // runs out, the sample is dropped.
    auto* sample =
        new (std::nothrow) CQVXWMVSample(buffer, start, start + static_cast<REFERENCE_TIME>(duration), flags);
    if (sample)
        m_queues[static_cast<size_t>(index)].push_back(sample);
}

void CWMVStreaming::OnTime(QWORD now)
{
    // Blocks the reader's callback until a pin finds its queue empty, so the reader cannot fill
    // memory faster than the graph consumes. m_moreData comes first and wins if both events are
    // set.
    const HANDLE events[] = {m_moreData, m_stop};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0)
        return;
    // One request buys one step: at 3 s the reader is let run to 4 s.
    m_advanced->DeliverTime(now + kAhead);
    if (m_pins.empty() || now >= static_cast<QWORD>(LargestDuration())) {
        // At the end the queued samples stay for the pins to drain.
        m_reading = false;
        SetEvent(m_stop);
    }
}

// Returns the next sample for one pin, polling until there is one or reading has ended. S_FALSE
// means a normal end and a failure code a broken run; on S_OK the queue's reference passes to the
// caller, who must release it.
HRESULT CWMVStreaming::FillSample(int index, REFERENCE_TIME start, CQVXWMVSample** out)
{
    *out = nullptr;
    for (;;) {
        {
            // The lock covers only the look at the queue. Held over the Sleep below, it would keep
            // QueueSample from adding the sample being waited for.
            CAutoLock lock(&m_queueLock);
            auto& queue = m_queues[static_cast<size_t>(index)];
            if (!queue.empty()) {
                *out = queue.front();
                queue.pop_front();
                break;
            }
        }
        if (!m_reading) {
            // A last sample may have come just before reading ended.
            CAutoLock lock(&m_queueLock);
            // The queue is checked again after m_reading was seen off; without this, a sample
            // queued between the first look and the end of reading would be lost.
            auto& queue = m_queues[static_cast<size_t>(index)];
            if (!queue.empty())
                continue;
            return FAILED(m_startFailure.load()) ? m_startFailure.load() : S_FALSE;
        }
        // Asks OnTime to let the reader run on. Without it the reader would stay at the last
        // delivered time and this loop would never see a sample.
        SetEvent(m_moreData);
        Sleep(5);
    }
    REFERENCE_TIME s = 0, e = 0;
    (*out)->GetTime(&s, &e);
    // Times become relative to the segment start. With a start of 20,000,000, a sample from
    // 19,000,000 to 19,400,000 becomes -1,000,000 to -600,000; it ends before 0, so it is marked
    // as preroll, to be decoded but not shown.
    s -= start;
    e -= start;
    (*out)->SetTime(&s, &e);
    if (e < 0)
        (*out)->SetPreroll(TRUE);
    return S_OK;
}

// ---- pins ----

QVXWMVFileStream::QVXWMVFileStream(CWMVStreaming* owner, CBaseFilter* filter, CCritSec* lock, HRESULT* phr,
                                   LPCWSTR name, int index, REFERENCE_TIME duration)
    : CBaseOutputPin(u"WMV pin", filter, lock, phr, name), CAMThread(phr), m_owner(owner), m_index(index),
      m_duration(duration), m_stop(duration)
{
}

QVXWMVFileStream::~QVXWMVFileStream() = default;

STDMETHODIMP QVXWMVFileStream::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(IMediaSeeking))
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

void QVXWMVFileStream::SetStreamType(const CMediaType& type, double fps, DWORD maxSample)
{
    m_streamType = type;
    m_fps = fps;
    m_maxSample = maxSample;
}

void QVXWMVFileStream::TakeDuration(REFERENCE_TIME duration)
{
    // 0 stands for "not known". The stop position follows, as it was set from the same 0 in the
    // constructor.
    if (m_duration == 0) {
        m_duration = duration;
        m_stop = duration;
    }
}

// Without the pin lock: the reader's time callback asks for it while the
// pin's thread holds that lock, polling for the samples the callback lets in.
REFERENCE_TIME QVXWMVFileStream::Duration()
{
    return m_duration;
}

HRESULT QVXWMVFileStream::CheckMediaType(const CMediaType* pmt)
{
    CheckPointer(pmt, E_POINTER);
    if (*pmt->Type() != *m_streamType.Type())
        return S_FALSE;
    // A stream without a subtype accepts any subtype of its major type; otherwise both must match.
    if (*m_streamType.Subtype() != GUID_NULL && *m_streamType.Subtype() != *pmt->Subtype())
        return S_FALSE;
    return S_OK;
}

HRESULT QVXWMVFileStream::GetMediaType(int iPosition, CMediaType* pmt)
{
    CheckPointer(pmt, E_POINTER);
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    // The type is still empty when Load could not read it from the stream's properties, so there
    // is nothing to offer.
    if (*m_streamType.Type() == GUID_NULL)
        return E_FAIL;
    *pmt = m_streamType;
    return S_OK;
}

HRESULT QVXWMVFileStream::CompleteConnect(IPin* pReceivePin)
{
    m_owner->SelectStream(m_index, true);
    return CBaseOutputPin::CompleteConnect(pReceivePin);
}

HRESULT QVXWMVFileStream::BreakConnect()
{
    m_owner->SelectStream(m_index, false);
    return CBaseOutputPin::BreakConnect();
}

HRESULT QVXWMVFileStream::DecideAllocator(IMemInputPin* pPin, IMemAllocator** ppAlloc)
{
    return DecideOwnAllocator(*this, pPin, ppAlloc);
}

// Agrees a buffer with the downstream pin, although the samples delivered are the reader's own and
// do not come from this allocator.
HRESULT QVXWMVFileStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest)
{
    LONG size = static_cast<LONG>(m_maxSample);
    // Fallbacks when the reader gave no maximum: the image size for video, or the bit rate if that
    // is 0, and one second of data for audio. The request is never below 1 byte.
    if (size == 0) {
        if (*m_mt.Type() == MEDIATYPE_Video && m_mt.FormatLength() >= sizeof(VIDEOINFOHEADER)) {
            const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(m_mt.Format());
            size = static_cast<LONG>(vih->bmiHeader.biSizeImage ? vih->bmiHeader.biSizeImage : vih->dwBitRate);
        } else if (m_mt.FormatLength() >= sizeof(WAVEFORMATEX)) {
            size = static_cast<LONG>(reinterpret_cast<const WAVEFORMATEX*>(m_mt.Format())->nAvgBytesPerSec);
        }
    }
    pRequest->cBuffers = 1;
    pRequest->cbBuffer = std::max<LONG>(size, 1);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr))
        return hr;
    return actual.cbBuffer < pRequest->cbBuffer ? E_FAIL : S_OK;
}

HRESULT QVXWMVFileStream::Active()
{
    if (!IsConnected())
        return S_OK;
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr))
        return hr;
    // The worker exists only while the pin is active. CMD_INIT must be its first command, since
    // ThreadProc ends on any other; CMD_PAUSE then starts the reading.
    if (!Create())
        return E_FAIL;
    hr = static_cast<HRESULT>(CallWorker(CMD_INIT));
    if (FAILED(hr))
        return hr;
    return static_cast<HRESULT>(CallWorker(CMD_PAUSE));
}

HRESULT QVXWMVFileStream::Inactive()
{
    HRESULT hr = CBaseOutputPin::Inactive();
    if (FAILED(hr))
        return hr;
    if (ThreadExists()) {
        // Reading is ended first so that a worker polling in FillSample comes back and notices
        // CMD_STOP. m_stopping keeps StartReading from beginning a new run while the worker winds
        // down.
        m_owner->StopReading();
        m_owner->m_stopping = true;
        hr = static_cast<HRESULT>(CallWorker(CMD_STOP));
        // CMD_STOP has to precede CMD_EXIT: inside the delivery loop CMD_EXIT is only answered
        // with E_UNEXPECTED, while ThreadProc acts on it.
        if (SUCCEEDED(hr))
            hr = static_cast<HRESULT>(CallWorker(CMD_EXIT));
        Close();
        m_owner->m_stopping = false;
    }
    return hr;
}

STDMETHODIMP QVXWMVFileStream::QueryId(LPWSTR* Id)
{
    CheckPointer(Id, E_POINTER);
    // Ids count from 1: the pin with index 0 is "1".
    return AMGetWideString(reinterpret_cast<LPCWSTR>(QString::number(m_index + 1).utf16()), Id);
}

STDMETHODIMP QVXWMVFileStream::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double)
{
    // Only stored; the worker uses the values when it next starts reading.
    m_start = tStart;
    m_stop = tStop;
    return S_OK;
}

DWORD QVXWMVFileStream::ThreadProc()
{
    DWORD command = GetRequest();
    if (command != CMD_INIT) {
        Reply(static_cast<DWORD>(E_UNEXPECTED));
        return 1;
    }
    Reply(static_cast<DWORD>(S_OK));
    do {
        command = GetRequest();
        switch (command) {
        case CMD_PAUSE:
        case CMD_RUN:
            // Answered before the work starts, so the caller does not wait for the reader to start
            // or for the delivery loop, which may run for the whole file.
            Reply(static_cast<DWORD>(S_OK));
            m_owner->StartReading(m_start);
            DoBufferProcessingLoop();
            break;
        case CMD_STOP:
            m_owner->StopReading();
            Reply(static_cast<DWORD>(S_OK));
            break;
        case CMD_EXIT:
            Reply(static_cast<DWORD>(S_OK));
            break;
        default:
            Reply(static_cast<DWORD>(E_NOTIMPL));
            break;
        }
    } while (command != CMD_EXIT);
    return 0;
}

// Sends the new segment and then samples until the stream ends, downstream refuses one, or
// CMD_STOP arrives. Each return leads back to ThreadProc, which waits for the next command.
HRESULT QVXWMVFileStream::DoBufferProcessingLoop()
{
    DeliverNewSegment(m_start, m_stop, 1.0);
    for (;;) {
        DWORD command = 0;
        while (!CheckRequest(&command)) {
            CQVXWMVSample* sample = nullptr;
            HRESULT hr;
            {
                // Let go before delivery, so the lock is not held while Receive blocks downstream.
                CAutoLock lock(&m_pinLock);
                hr = m_owner->FillSample(m_index, m_start, &sample);
            }
            if (hr == S_FALSE) {
                DeliverEndOfStream();
                return S_OK;
            }
            if (FAILED(hr)) {
                // Downstream gets its end of stream even on failure, and the filter graph then
                // learns the cause through EC_ERRORABORT.
                DeliverEndOfStream();
                m_owner->NotifyEvent(EC_ERRORABORT, hr, 0);
                return hr;
            }
            if (!sample)
                return S_OK;
            // The sample itself goes downstream: no copy.
            hr = m_pInputPin ? m_pInputPin->Receive(sample) : E_FAIL;
            // Gives up the reference taken over from the queue; a downstream filter that still
            // needs the sample holds its own.
            sample->Release();
            if (hr != S_OK)
                return S_OK;
        }
        // Already running, so these commands need only an answer and delivery goes on.
        if (command == CMD_PAUSE || command == CMD_RUN)
            Reply(static_cast<DWORD>(S_OK));
        else if (command == CMD_STOP)
            return S_OK;
        else
            Reply(static_cast<DWORD>(E_UNEXPECTED));
    }
}

// Restarts delivery at m_start. The order matters: the flush frees a worker blocked in Receive,
// StopReading frees one polling in FillSample, and CMD_STOP returns once the loop is left, so no
// old sample follows the end of the flush. Without a worker the new position simply waits for
// Active.
HRESULT QVXWMVFileStream::Restart()
{
    if (!ThreadExists())
        return S_OK;
    DeliverBeginFlush();
    m_owner->StopReading();
    CallWorker(CMD_STOP);
    DeliverEndFlush();
    CallWorker(CMD_RUN);
    return S_OK;
}

// ---- seeking ----

STDMETHODIMP QVXWMVFileStream::GetCapabilities(DWORD* pCapabilities)
{
    CheckPointer(pCapabilities, E_POINTER);
    *pCapabilities = kSeekingCaps;
    return S_OK;
}

STDMETHODIMP QVXWMVFileStream::CheckCapabilities(DWORD* pCapabilities)
{
    CheckPointer(pCapabilities, E_POINTER);
    // S_OK only if nothing outside the mask is asked for: 0x01 lies within 0x37 and passes, 0x08
    // does not and gives S_FALSE.
    return (*pCapabilities & ~kSeekingCaps) == 0 ? S_OK : S_FALSE;
}

STDMETHODIMP QVXWMVFileStream::IsFormatSupported(const GUID* pFormat)
{
    CheckPointer(pFormat, E_POINTER);
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

STDMETHODIMP QVXWMVFileStream::QueryPreferredFormat(GUID* pFormat)
{
    CheckPointer(pFormat, E_POINTER);
    *pFormat = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

STDMETHODIMP QVXWMVFileStream::GetTimeFormat(GUID* pFormat)
{
    return QueryPreferredFormat(pFormat);
}

STDMETHODIMP QVXWMVFileStream::IsUsingTimeFormat(const GUID* pFormat)
{
    return IsFormatSupported(pFormat);
}

STDMETHODIMP QVXWMVFileStream::SetTimeFormat(const GUID* pFormat)
{
    CheckPointer(pFormat, E_POINTER);
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

STDMETHODIMP QVXWMVFileStream::GetDuration(LONGLONG* pDuration)
{
    CheckPointer(pDuration, E_POINTER);
    *pDuration = Duration();
    return S_OK;
}

STDMETHODIMP QVXWMVFileStream::GetStopPosition(LONGLONG* pStop)
{
    CheckPointer(pStop, E_POINTER);
    *pStop = m_stop;
    return S_OK;
}

STDMETHODIMP QVXWMVFileStream::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                                 const GUID* pSourceFormat)
{
    CheckPointer(pTarget, E_POINTER);
    // A null format means the current one, which can only be media time, so the value passes
    // through unchanged.
    const bool target = !pTargetFormat || *pTargetFormat == TIME_FORMAT_MEDIA_TIME;
    const bool source = !pSourceFormat || *pSourceFormat == TIME_FORMAT_MEDIA_TIME;
    if (!target || !source)
        return E_INVALIDARG;
    *pTarget = Source;
    return S_OK;
}

STDMETHODIMP QVXWMVFileStream::SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop, DWORD StopFlags)
{
    HRESULT result = S_OK;
    if (StopFlags && !pStop)
        return E_POINTER;
    if (CurrentFlags && !pCurrent)
        return E_POINTER;
    // The low two bits choose the method: 1 sets a position, 2 adds to the present one, and 3, for
    // the stop only, counts from the start. Higher bits are tolerated in CurrentFlags (0x05 still
    // means method 1) but refused in StopFlags.
    const DWORD currentMethod = CurrentFlags & 3;
    const DWORD stopMethod = StopFlags & 3;
    const bool badStop = (StopFlags & ~3u) != 0;
    const bool badCurrent = CurrentFlags && currentMethod != 1 && currentMethod != 2;
    if (badStop || badCurrent) {
        result = E_INVALIDARG;
    } else {
        // Paused before the positions change, so that StopReading, called from Restart, finds
        // m_paused set.
        m_owner->PauseReading(true);
        if (currentMethod == 1)
            m_start = *pCurrent;
        else if (currentMethod == 2)
            m_start = m_start + *pCurrent;
        // Comes after the start has moved, as method 3 builds on the new one: start set to 10 s
        // with a stop of 5 s gives 15 s.
        if (stopMethod == 1)
            m_stop = *pStop;
        else if (stopMethod == 2)
            m_stop = m_stop + *pStop;
        else if (stopMethod == 3)
            m_stop = m_start + *pStop;
    }
    if (currentMethod != 0)
        result = Restart();
    if (!badStop && !badCurrent)
        m_owner->PauseReading(false);
    return result;
}

STDMETHODIMP QVXWMVFileStream::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop)
{
    // Either pointer may be null when the caller wants only the other value.
    if (pCurrent)
        *pCurrent = m_start;
    if (pStop)
        *pStop = m_stop;
    return S_OK;
}

STDMETHODIMP QVXWMVFileStream::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest)
{
    if (pEarliest)
        *pEarliest = 0;
    if (pLatest)
        *pLatest = Duration();
    return S_OK;
}

STDMETHODIMP QVXWMVFileStream::SetRate(double dRate)
{
    // The worker holds this lock while FillSample polls, so the call may wait until a sample
    // arrives or reading ends.
    CAutoLock lock(&m_pinLock);
    m_rate = dRate;
    return S_OK;
}

STDMETHODIMP QVXWMVFileStream::GetRate(double* pdRate)
{
    CheckPointer(pdRate, E_POINTER);
    CAutoLock lock(&m_pinLock);
    *pdRate = m_rate;
    return S_OK;
}

STDMETHODIMP QVXWMVFileStream::GetPreroll(LONGLONG* pllPreroll)
{
    CheckPointer(pllPreroll, E_POINTER);
    *pllPreroll = 0;
    return S_OK;
}

} // namespace tavex::filters
