/*
 * Reads a container file from an upstream pull source with FFmpeg and sends its packets down one
 * output pin per usable stream. Connecting the input opens the file and creates the output pins;
 * breaking that connection removes them. Pause starts a single thread that reads packets, turns
 * their timestamps into stream time and delivers them, and Stop flushes the pins and joins that
 * thread. Seeks arrive at the output pins but act on the shared filter, which restarts the thread
 * at the new position.
 */
#include <platform/dshow/ffmpeg/Splitter.h>

#include <platform/dshow/Errors.h>
#include <platform/dshow/OutputPin.h>
#include <platform/dshow/OutputQueue.h>
#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace tavex::dshow {

namespace {

using namespace ffmpeg;

const AMOVIESETUP_MEDIATYPE kInputType = {&MEDIATYPE_Stream, &GUID_NULL};
const AMOVIESETUP_MEDIATYPE kOutputTypes[] = {{&MEDIATYPE_Video, &GUID_NULL}, {&MEDIATYPE_Audio, &GUID_NULL}};
// The output entry has the "many" flag set, since the number of output pins depends on the file.
const AMOVIESETUP_PIN kPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kInputType},
    {u"Output", FALSE, TRUE, FALSE, TRUE, &CLSID_NULL, nullptr, 2, kOutputTypes},
};
// Normal merit lets the graph builder choose this filter by itself.
AMOVIESETUP_FILTER kSetup = {&CLSID_TavexMediaSplitter, u"Plindorex Media Splitter", MERIT_NORMAL, 2, kPins};

// The pins hold a pointer to the filter, so their methods that use it are defined after the filter
// class.
class CSplitter;

// The input pin takes no pushed samples. It finds the IAsyncReader of the connected pin, and the
// filter reads the file through that.
class CSplitterInputPin final : public CBasePin
{
public:
    CSplitterInputPin(CSplitter* filter, CCritSec* lock, HRESULT* phr);

    HRESULT CheckMediaType(const CMediaType* pmt) override
    {
        return pmt->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
    }
    HRESULT CheckConnect(IPin* pPin) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT BreakConnect() override;
    // A pull source sends no stream of its own through this pin, so these three calls are accepted
    // and ignored.
    STDMETHODIMP EndOfStream() override { return S_OK; }
    STDMETHODIMP BeginFlush() override { return S_OK; }
    STDMETHODIMP EndFlush() override { return S_OK; }

private:
    CSplitter* m_splitter;
};

// Offers exactly one media type, fixed when the file is opened. Position requests go to the
// filter, because all streams share one reader and one position. Delivery goes through m_queue
// when there is one and straight to the connected pin otherwise.
class CSplitterOutputPin final : public CBaseOutputPin, public IMediaSeeking
{
public:
    CSplitterOutputPin(CSplitter* filter, CCritSec* lock, HRESULT* phr, const QString& name, int stream,
                       const CMediaType& type, LONG bufferSize);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        if (riid == __uuidof(IMediaSeeking))
            return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
        return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
    }

    HRESULT CheckMediaType(const CMediaType* pmt) override { return *pmt == m_type ? S_OK : S_FALSE; }
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override
    {
        if (iPosition < 0)
            return E_INVALIDARG;
        if (iPosition > 0)
            return VFW_S_NO_MORE_ITEMS;
        *pmt = m_type;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override
    {
        // The request is only raised, never lowered, so larger wishes from downstream are kept.
        pRequest->cBuffers = std::max<LONG>(pRequest->cBuffers, 4);
        pRequest->cbBuffer = std::max<LONG>(pRequest->cbBuffer, m_bufferSize);
        pRequest->cbAlign = std::max<LONG>(pRequest->cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
        if (FAILED(hr))
            return hr;
        // A smaller grant would make the streaming loop leave out packets that do not fit.
        return actual.cbBuffer < pRequest->cbBuffer ? E_FAIL : S_OK;
    }

    // IMediaSeeking: media time, positions kept by the filter.
    STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP CheckCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP IsFormatSupported(const GUID* pFormat) override
    {
        CheckPointer(pFormat, E_POINTER);
        return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    }
    STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override
    {
        CheckPointer(pFormat, E_POINTER);
        *pFormat = TIME_FORMAT_MEDIA_TIME;
        return S_OK;
    }
    STDMETHODIMP GetTimeFormat(GUID* pFormat) override { return QueryPreferredFormat(pFormat); }
    STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override { return IsFormatSupported(pFormat); }
    STDMETHODIMP SetTimeFormat(const GUID* pFormat) override
    {
        CheckPointer(pFormat, E_POINTER);
        return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
    }
    STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
    STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
    STDMETHODIMP GetCurrentPosition(LONGLONG*) override { return E_NOTIMPL; }
    STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                   const GUID* pSourceFormat) override
    {
        // A null format means the current one. Media time is the only format, so a valid
        // conversion just copies the value.
        CheckPointer(pTarget, E_POINTER);
        const bool targetOk = !pTargetFormat || *pTargetFormat == TIME_FORMAT_MEDIA_TIME;
        const bool sourceOk = !pSourceFormat || *pSourceFormat == TIME_FORMAT_MEDIA_TIME;
        if (!targetOk || !sourceOk)
            return E_INVALIDARG;
        *pTarget = Source;
        return S_OK;
    }
    STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) override;
    STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
    STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
    // Only normal speed is possible; each new segment is announced with rate 1.0 too.
    STDMETHODIMP SetRate(double dRate) override { return dRate == 1.0 ? S_OK : E_INVALIDARG; }
    STDMETHODIMP GetRate(double* pdRate) override
    {
        CheckPointer(pdRate, E_POINTER);
        *pdRate = 1.0;
        return S_OK;
    }
    STDMETHODIMP GetPreroll(LONGLONG* pllPreroll) override
    {
        CheckPointer(pllPreroll, E_POINTER);
        *pllPreroll = 0;
        return S_OK;
    }

    // Each output delivers through a queue of its own, so a renderer that
    // holds a sample while paused never stops the other streams. A lone
    // stream has none to stop: its samples go straight down, without a
    // hand-over to another thread for each.
    HRESULT Active() override
    {
        HRESULT hr = CBaseOutputPin::Active();
        if (FAILED(hr) || m_queue || ConnectedOutputs() <= 1)
            return hr;
        // The queue's constructor reports failure through hr, so it starts from S_OK. A queue that
        // failed is dropped at once, so later calls do not use it.
        hr = S_OK;
        m_queue = std::make_unique<COutputQueue>(GetConnected(), &hr, TRUE, FALSE, 1, FALSE, 10);
        if (FAILED(hr))
            m_queue.reset();
        return hr;
    }
    HRESULT Inactive() override
    {
        // By now the streaming thread must have ended, since it delivers through this queue.
        m_queue.reset();
        return CBaseOutputPin::Inactive();
    }
    HRESULT Deliver(IMediaSample* pSample) override
    {
        if (!m_queue)
            return CBaseOutputPin::Deliver(pSample);
        pSample->AddRef(); // the queue takes this reference over
        return m_queue->Receive(pSample);
    }
    HRESULT DeliverEndOfStream() override
    {
        if (!m_queue)
            return CBaseOutputPin::DeliverEndOfStream();
        // The end of the stream goes through the queue so that it arrives after the samples still
        // waiting there.
        m_queue->EOS();
        return S_OK;
    }
    HRESULT DeliverBeginFlush() override
    {
        if (!m_queue)
            return CBaseOutputPin::DeliverBeginFlush();
        m_queue->BeginFlush();
        return S_OK;
    }
    HRESULT DeliverEndFlush() override
    {
        if (!m_queue)
            return CBaseOutputPin::DeliverEndFlush();
        m_queue->EndFlush();
        return S_OK;
    }
    HRESULT DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override
    {
        if (!m_queue)
            return CBaseOutputPin::DeliverNewSegment(tStart, tStop, dRate);
        m_queue->NewSegment(tStart, tStop, dRate);
        return S_OK;
    }
    // Pin 0 is the input and is excluded by its direction. With video and audio both connected the
    // result is 2 and each pin gets a queue; with video alone it is 1 and none is made.
    int ConnectedOutputs() const
    {
        int connected = 0;
        for (int i = 0; i < m_pFilter->GetPinCount(); ++i) {
            CBasePin* pin = m_pFilter->GetPin(i);
            PIN_DIRECTION direction = PINDIR_INPUT;
            if (pin && pin->IsConnected() && SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT)
                ++connected;
        }
        return connected;
    }

    // Wakes a streaming thread that waits for one of this pin's buffers.
    void DecommitAllocator()
    {
        // There is no allocator before the pin has been connected.
        if (m_pAllocator)
            m_pAllocator->Decommit();
    }

    // The index of the stream in the FFmpeg context, which differs from the pin number when
    // earlier streams were skipped.
    int Stream() const { return m_stream; }

private:
    CSplitter* m_splitter;
    int m_stream;
    CMediaType m_type;
    LONG m_bufferSize;
    std::unique_ptr<COutputQueue> m_queue;
};

// Owns the pins, the reader, the FFmpeg context and the streaming thread. The thread uses the
// output list and the context without a lock, so both may change only while no thread runs. Where
// both locks are needed, m_seekLock is taken before m_filterLock.
class CSplitter final : public CBaseFilter
{
public:
    CSplitter(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseFilter(u"Plindorex Media Splitter", pUnk, &m_filterLock, CLSID_TavexMediaSplitter, phr),
          m_input(this, &m_filterLock, phr)
    {
    }
    ~CSplitter() override
    {
        // The thread must be gone before Close frees the pins and the context it works with.
        StopThread();
        Close();
    }

    int GetPinCount() override
    {
        CAutoLock lock(&m_filterLock);
        // The count changes when a file is opened or closed.
        return 1 + int(m_outputs.size());
    }
    CBasePin* GetPin(int n) override
    {
        CAutoLock lock(&m_filterLock);
        if (n == 0)
            return &m_input;
        if (n > 0 && n <= int(m_outputs.size()))
            return m_outputs[size_t(n - 1)].get();
        return nullptr;
    }
    LPAMOVIESETUP_FILTER GetSetupData() override { return &kSetup; }

    STDMETHODIMP Pause() override
    {
        std::lock_guard seek(m_seekLock);
        // The state is read first because the base call changes it. Pausing a running filter keeps
        // the existing thread; only leaving the stopped state starts one, after the base class has
        // activated the pins.
        const bool wasStopped = m_State == State_Stopped;
        const HRESULT hr = CBaseFilter::Pause();
        if (SUCCEEDED(hr) && wasStopped)
            StartThread();
        return hr;
    }
    STDMETHODIMP Stop() override
    {
        std::lock_guard seek(m_seekLock);
        // The flag is set before the flush, so the loop takes a delivery that fails from now on as
        // a stop and not as a stream that downstream has refused. The flush frees a thread blocked
        // in delivery.
        m_stopThread = true;
        DeliverToOutputs([](CSplitterOutputPin* pin) { pin->DeliverBeginFlush(); });
        // Decommitting the allocators wakes a thread that waits for a
        // buffer; it ends before the pins drop their queues.
        DeliverToOutputs([](CSplitterOutputPin* pin) { pin->DecommitAllocator(); });
        StopThread();
        // Flushing ends only after the thread is joined, so no old sample can follow it.
        DeliverToOutputs([](CSplitterOutputPin* pin) { pin->DeliverEndFlush(); });
        return CBaseFilter::Stop();
    }

    HRESULT Open(IAsyncReader* reader)
    {
        CAutoLock lock(&m_filterLock);
        // Opening always starts from an empty state.
        Close();
        LONGLONG total = 0;
        LONGLONG available = 0;
        HRESULT hr = reader->Length(&total, &available);
        if (FAILED(hr))
            return hr;
        // This reference keeps the reader alive for the read function below, which holds only the
        // bare pointer. Close releases it after the context is gone.
        reader->AddRef();
        m_reader = reader;
        auto readAt = [reader, total](int64_t position, uint8_t* buffer, int size) -> int {
            // Reads are cut at the end of the file: with 1000 bytes in total, a request for 256 at
            // position 900 reads 100. At or past the end the result is 0.
            const int64_t left = total - position;
            if (left <= 0)
                return 0;
            const LONG n = LONG(std::min<int64_t>(size, left));
            return FAILED(reader->SyncRead(position, n, buffer)) ? AVERROR(EIO) : int(n);
        };
        m_fmt = OpenInput(readAt, total, &hr);
        if (!m_fmt) {
            Close();
            return FAILED(hr) ? VFW_E_UNSUPPORTED_STREAM : hr;
        }
        int videos = 0;
        int audios = 0;
        for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
            AVStream* st = m_fmt->streams[i];
            // Streams without a matching media type get no pin, but the others keep their original
            // FFmpeg index.
            CMediaType type;
            if (!StreamMediaType(st, &type))
                continue;
            const bool video = type.majortype == MEDIATYPE_Video;
            // Video and audio are counted separately: two video streams and one audio stream
            // become "Video", "Video 2" and "Audio".
            const int number = video ? ++videos : ++audios;
            QString name = video ? QStringLiteral("Video") : QStringLiteral("Audio");
            if (number > 1)
                name += QStringLiteral(" %1").arg(number);
            const AVCodecParameters* par = st->codecpar;
            // Video buffers have room for an uncompressed 32-bit frame plus 4096 bytes, between
            // 512 KiB and 64 MiB. For 1920x1080 that is 8,298,496 bytes; 320x240 would need only
            // 311,296, so the lower limit applies. The product is formed in 64 bits so that large
            // frame sizes do not overflow.
            LONG bufferSize = 512 * 1024;
            if (video)
                bufferSize = std::max<LONG>(
                    bufferSize,
                    LONG(std::min<int64_t>(int64_t(par->width) * par->height * 4 + 4096, 64 * 1024 * 1024)));
            HRESULT pinHr = S_OK;
            auto pin =
                std::make_unique<CSplitterOutputPin>(this, &m_filterLock, &pinHr, name, int(i), type, bufferSize);
            // One pin that cannot be made does not stop the other streams.
            if (FAILED(pinHr))
                continue;
            m_outputs.push_back(std::move(pin));
        }
        if (m_outputs.empty()) {
            Close();
            return VFW_E_UNSUPPORTED_STREAM;
        }
        // An unknown length is stored as 0. The stop position is then 0 as well, which the
        // streaming loop takes as no limit.
        m_duration = m_fmt->duration != AV_NOPTS_VALUE ? ToReferenceTime(m_fmt->duration, AV_TIME_BASE_Q) : 0;
        m_start = 0;
        m_stop = m_duration;
        // The freshly opened file is read from where it stands; a seek is needed only after a
        // position request or an earlier run.
        m_needSeek = false;
        // The changed version tells pin enumerators that their list is out of date.
        IncrementPinVersion();
        return S_OK;
    }

    void Close()
    {
        // Open calls this with the lock already held, which works because a critical section can
        // be entered again by the same thread. The streaming thread must have ended before.
        CAutoLock lock(&m_filterLock);
        for (auto& pin : m_outputs) {
            if (IPin* peer = pin->GetConnected()) {
                // Each side has to be disconnected separately. The peer goes first, because the
                // pointer is borrowed from this pin's connection and the pin gives it up in its
                // own Disconnect.
                peer->Disconnect();
                pin->Disconnect();
            }
        }
        m_outputs.clear();
        // No seek runs now (the pins are going); the seek lock would be
        // taken after the filter lock here, the other way round elsewhere.
        m_seekAnswered.clear();
        // The context reads through the reader, so it is destroyed before the reader is released.
        m_fmt.reset();
        if (m_reader) {
            m_reader->Release();
            m_reader = nullptr;
        }
        IncrementPinVersion();
    }

    // Stores the new positions and, if a thread exists, stops it and starts it again from there.
    // On a stopped filter the positions simply wait for the next Pause.
    HRESULT Seek(const CSplitterOutputPin* pin, REFERENCE_TIME start, REFERENCE_TIME stop)
    {
        std::lock_guard seek(m_seekLock);
        // A new restart has answered only the pin that asked for it; other pins are added by
        // IsSeekAlreadyDone.
        m_seekAnswered.assign(1, pin);
        // A thread that reached the end of the file is still joinable until it is joined, so
        // seeking after the end restarts the streams too.
        const bool running = m_thread.joinable();
        if (running) {
            m_stopThread = true;
            DeliverToOutputs([](CSplitterOutputPin* pin) { pin->DeliverBeginFlush(); });
            StopThread();
            DeliverToOutputs([](CSplitterOutputPin* pin) { pin->DeliverEndFlush(); });
        }
        // Only the start is limited to the file's length; the stop position is stored as given.
        // Both are written after the thread has been joined.
        m_start = ClampStart(start);
        m_stop = stop;
        m_needSeek = true;
        if (running && m_State != State_Stopped)
            StartThread();
        return S_OK;
    }

    // Every rendered stream passes the graph's seek up to its pin. The first
    // request restarts the streams; the same positions asked by the other
    // pins are answered by that restart. A pin that asks again, or asks for
    // other positions, restarts them anew.
    bool IsSeekAlreadyDone(const CSplitterOutputPin* pin, REFERENCE_TIME start, REFERENCE_TIME stop)
    {
        std::lock_guard seek(m_seekLock);
        // The start is compared after clamping, as Seek stored it that way. If video seeks to 5 s,
        // the same request from audio returns true and is noted; a second request for 5 s from
        // video returns false and causes a new restart.
        if (m_seekAnswered.empty() || ClampStart(start) != m_start || stop != m_stop ||
            std::find(m_seekAnswered.begin(), m_seekAnswered.end(), pin) != m_seekAnswered.end())
            return false;
        m_seekAnswered.push_back(pin);
        return true;
    }

    REFERENCE_TIME Duration() const { return m_duration; }
    REFERENCE_TIME StartPosition() const { return m_start; }
    REFERENCE_TIME StopPosition() const { return m_stop; }

private:
    REFERENCE_TIME ClampStart(REFERENCE_TIME start) const
    {
        // With a length of 60 s, a start of 70 s becomes 60 s. With an unknown length, only
        // negative values are raised to 0.
        return std::clamp<REFERENCE_TIME>(start, 0, m_duration > 0 ? m_duration : std::max<REFERENCE_TIME>(start, 0));
    }

    template <typename F> void DeliverToOutputs(F f)
    {
        for (auto& pin : m_outputs)
            if (pin->IsConnected())
                f(pin.get());
    }

    void StartThread()
    {
        // Nothing can be read without an open file, and assigning to a std::thread that is still
        // joinable would end the program.
        if (!m_fmt || m_thread.joinable())
            return;
        // Cleared before the thread exists, or the new loop could see the old stop request and
        // quit at once.
        m_stopThread = false;
        m_thread = std::thread([this] { StreamingLoop(); });
    }
    void StopThread()
    {
        // Must not be called on the streaming thread, which cannot join itself.
        m_stopThread = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // Body of the streaming thread: seeks if needed, announces the segment to the connected pins,
    // then reads packets until the file ends, no pin is left or a stop is requested.
    void StreamingLoop()
    {
        AVFormatContext* fmt = m_fmt.get();
        // The file's timestamps may start above zero while the pins count from zero; this offset
        // links the two.
        const REFERENCE_TIME origin =
            fmt->start_time != AV_NOPTS_VALUE ? ToReferenceTime(fmt->start_time, AV_TIME_BASE_Q) : 0;
        if (m_needSeek) {
            // Stream -1 means the time is in FFmpeg's microsecond base: an origin of 1 s and a
            // start of 5 s give 60,000,000 units of 100 ns, or 6,000,000. The backward flag
            // prefers a key frame at or before that point, so decoding can begin there.
            const int64_t ts = av_rescale_q(origin + m_start, AVRational{1, 10000000}, AV_TIME_BASE_Q);
            av_seek_frame(fmt, -1, ts, AVSEEK_FLAG_BACKWARD);
        }
        m_needSeek = true; // a later run starts again from the start position
        const REFERENCE_TIME segmentStart = m_start;
        const REFERENCE_TIME segmentStop = m_stop;
        // Indexed by FFmpeg stream. A null entry means that nothing more is delivered for that
        // stream, and live counts the entries that are not null.
        std::vector<CSplitterOutputPin*> pinOf(fmt->nb_streams, nullptr);
        std::vector<bool> first(fmt->nb_streams, true);
        int live = 0;
        for (auto& pin : m_outputs) {
            if (pin->IsConnected()) {
                pinOf[size_t(pin->Stream())] = pin.get();
                pin->DeliverNewSegment(segmentStart, segmentStop, 1.0);
                ++live;
            }
        }
        // Packets of streams without a pin are dropped inside the demuxer. Connected streams are
        // set back to the default, as an earlier run may have discarded them.
        for (unsigned i = 0; i < fmt->nb_streams; ++i)
            fmt->streams[i]->discard = pinOf[i] ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        PacketPtr pkt(av_packet_alloc());
        bool ended = false;
        while (!m_stopThread && live > 0 && pkt) {
            const int err = av_read_frame(fmt, pkt.get());
            if (err < 0) {
                // The normal end of the file is no error, and a failure while stopping is not
                // reported. Other errors go to the graph, and the streams still get their end
                // below.
                if (err != AVERROR_EOF && !m_stopThread)
                    NotifyEvent(EC_ERRORABORT,
                                HresultFromAv(err) == VFW_E_INVALID_FILE_FORMAT ? VFW_E_INVALID_FILE_FORMAT : E_FAIL,
                                0);
                ended = true;
                break;
            }
            const size_t index = size_t(pkt->stream_index);
            // Some formats add streams while being read, so an index can lie beyond the table
            // built at the start.
            CSplitterOutputPin* pin = index < pinOf.size() ? pinOf[index] : nullptr;
            if (!pin) {
                av_packet_unref(pkt.get());
                continue;
            }
            const AVStream* st = fmt->streams[index];
            // The presentation time is preferred and the decoding time is the substitute. With
            // neither, the sample goes out without a time.
            const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            bool timed = ts != AV_NOPTS_VALUE;
            // Times are relative to the segment start: a packet at 6.5 s with an origin of 1 s and
            // a start of 5 s gets 5,000,000, or 0.5 s. Packets between the key frame and the start
            // position get negative times.
            REFERENCE_TIME tStart = timed ? ToReferenceTime(ts, st->time_base) - origin - segmentStart : 0;
            // With an unknown duration the sample lasts one unit, so that its stop still lies
            // after its start.
            REFERENCE_TIME tStop = tStart + (pkt->duration > 0 ? ToReferenceTime(pkt->duration, st->time_base) : 1);
            // Adding the segment start gives the position in the file again, which is what the
            // stop position refers to.
            if (timed && segmentStop > 0 && tStart + segmentStart >= segmentStop) {
                // Past the stop position: this stream is done.
                pin->DeliverEndOfStream();
                // Clearing the entry stops further packets and prevents a second end of stream
                // after the loop.
                pinOf[index] = nullptr;
                --live;
                av_packet_unref(pkt.get());
                continue;
            }
            IMediaSample* sample = nullptr;
            // Waits here until downstream gives a buffer back.
            HRESULT hr = pin->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
            if (FAILED(hr) || !sample) {
                av_packet_unref(pkt.get());
                break; // stopping: the allocator was decommitted
            }
            BYTE* data = nullptr;
            sample->GetPointer(&data);
            if (pkt->size <= sample->GetSize()) {
                std::memcpy(data, pkt->data, size_t(pkt->size));
                sample->SetActualDataLength(pkt->size);
                if (timed)
                    sample->SetTime(&tStart, &tStop);
                sample->SetSyncPoint((pkt->flags & AV_PKT_FLAG_KEY) != 0);
                // The first sample each stream delivers in a run is marked as a break in the data.
                // A packet that was left out does not use up the mark.
                sample->SetDiscontinuity(first[index]);
                first[index] = false;
                hr = pin->Deliver(sample);
            } else {
                hr = S_OK; // a packet larger than any frame of the stream is left out
            }
            // Releases the loop's own reference; a queue that still holds the sample has taken one
            // of its own.
            sample->Release();
            av_packet_unref(pkt.get());
            // S_FALSE counts as a refusal just like an error. During a stop the same results
            // merely come from the flush, so the loop ends.
            if (hr != S_OK) {
                if (m_stopThread)
                    break;
                // The stream downstream wants no more.
                pinOf[index] = nullptr;
                --live;
            }
        }
        // Only streams still in the table are ended here. After a stop or seek request nothing is
        // sent, because a restart may continue the streams.
        if (!m_stopThread && (ended || live == 0)) {
            for (CSplitterOutputPin* pin : pinOf)
                if (pin)
                    pin->DeliverEndOfStream();
        }
    }

    // Declared before the input pin, which is given this lock in its constructor.
    CCritSec m_filterLock;
    CSplitterInputPin m_input;
    std::vector<std::unique_ptr<CSplitterOutputPin>> m_outputs;
    // A counted reference, held from Open to Close.
    IAsyncReader* m_reader = nullptr;
    FormatPtr m_fmt;
    // Keeps Pause, Stop and Seek from starting or joining the thread at the same time.
    std::mutex m_seekLock;
    // The pins whose requests the last restart answered.
    std::vector<const CSplitterOutputPin*> m_seekAnswered;
    std::thread m_thread;
    // Atomic because the control threads set it while the loop reads it.
    std::atomic<bool> m_stopThread{false};
    // In units of 100 ns; 0 when the file does not tell its length.
    REFERENCE_TIME m_duration = 0;
    // Read by the pins' position queries on any thread.
    std::atomic<REFERENCE_TIME> m_start{0};
    std::atomic<REFERENCE_TIME> m_stop{0};
    bool m_needSeek = false;
};

// Placed after the filter class because converting the filter pointer to its base class needs the
// full definition.
CSplitterOutputPin::CSplitterOutputPin(CSplitter* filter, CCritSec* lock, HRESULT* phr, const QString& name, int stream,
                                       const CMediaType& type, LONG bufferSize)
    : CBaseOutputPin(u"Splitter output", filter, lock, phr, reinterpret_cast<LPCWSTR>(name.utf16())),
      m_splitter(filter), m_stream(stream), m_type(type), m_bufferSize(bufferSize)
{
}

CSplitterInputPin::CSplitterInputPin(CSplitter* filter, CCritSec* lock, HRESULT* phr)
    : CBasePin(u"Splitter input", filter, lock, phr, u"Input", PINDIR_INPUT), m_splitter(filter)
{
}

HRESULT CSplitterInputPin::CheckConnect(IPin* pPin)
{
    HRESULT hr = CBasePin::CheckConnect(pPin);
    if (FAILED(hr))
        return hr;
    IAsyncReader* reader = nullptr;
    hr = pPin->QueryInterface(__uuidof(IAsyncReader), reinterpret_cast<void**>(&reader));
    if (FAILED(hr) || !reader)
        return E_NOINTERFACE;
    // This is only a test for the interface; CompleteConnect asks for it again when the connection
    // is made.
    reader->Release();
    return S_OK;
}

HRESULT CSplitterInputPin::CompleteConnect(IPin* pReceivePin)
{
    IAsyncReader* reader = nullptr;
    HRESULT hr = pReceivePin->QueryInterface(__uuidof(IAsyncReader), reinterpret_cast<void**>(&reader));
    if (FAILED(hr) || !reader)
        return E_NOINTERFACE;
    // The file is opened as part of connecting, so the output pins exist once this succeeds, and a
    // file that cannot be split makes the connection fail.
    hr = m_splitter->Open(reader);
    // Open holds its own reference if it keeps the reader.
    reader->Release();
    return hr;
}

HRESULT CSplitterInputPin::BreakConnect()
{
    // Removes the output pins as well, since they describe a file that can no longer be read.
    // Close also copes with nothing being open.
    m_splitter->Close();
    return CBasePin::BreakConnect();
}

STDMETHODIMP CSplitterOutputPin::GetCapabilities(DWORD* pCapabilities)
{
    // Reading the current position is not offered, in line with GetCurrentPosition.
    CheckPointer(pCapabilities, E_POINTER);
    *pCapabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards |
                     AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
    return S_OK;
}

STDMETHODIMP CSplitterOutputPin::CheckCapabilities(DWORD* pCapabilities)
{
    CheckPointer(pCapabilities, E_POINTER);
    DWORD mine = 0;
    GetCapabilities(&mine);
    // The request is reduced to what is supported: S_OK if nothing was lost, S_FALSE if a part
    // remains, E_FAIL if nothing does.
    const DWORD asked = *pCapabilities;
    *pCapabilities &= mine;
    return *pCapabilities == asked ? S_OK : (*pCapabilities ? S_FALSE : E_FAIL);
}

STDMETHODIMP CSplitterOutputPin::GetDuration(LONGLONG* pDuration)
{
    CheckPointer(pDuration, E_POINTER);
    *pDuration = m_splitter->Duration();
    return S_OK;
}

STDMETHODIMP CSplitterOutputPin::GetStopPosition(LONGLONG* pStop)
{
    CheckPointer(pStop, E_POINTER);
    *pStop = m_splitter->StopPosition();
    return S_OK;
}

STDMETHODIMP CSplitterOutputPin::SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                                              DWORD dwStopFlags)
{
    // Relative moves count from the last requested start, not from the position now playing.
    REFERENCE_TIME start = m_splitter->StartPosition();
    REFERENCE_TIME stop = m_splitter->StopPosition();
    const DWORD currentPos = dwCurrentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopPos = dwStopFlags & AM_SEEKING_PositioningBitsMask;
    if (currentPos != AM_SEEKING_NoPositioning) {
        CheckPointer(pCurrent, E_POINTER);
        start = currentPos == AM_SEEKING_AbsolutePositioning ? *pCurrent : start + *pCurrent;
    }
    if (stopPos != AM_SEEKING_NoPositioning) {
        CheckPointer(pStop, E_POINTER);
        // An incremental stop counts from the new start, a relative one from the old stop. With a
        // start of 5 s, an old stop of 20 s and a value of 3 s, the results are 8 s and 23 s.
        stop = stopPos == AM_SEEKING_AbsolutePositioning      ? *pStop
               : stopPos == AM_SEEKING_IncrementalPositioning ? start + *pStop
                                                              : stop + *pStop;
    }
    if (currentPos == AM_SEEKING_NoPositioning && stopPos == AM_SEEKING_NoPositioning)
        return S_OK;
    // A stop of 0 is let through with any start, as it means no limit.
    if (start < 0 || (stop < start && stop != 0))
        return E_INVALIDARG;
    HRESULT hr = S_OK;
    if (!m_splitter->IsSeekAlreadyDone(this, start, stop))
        hr = m_splitter->Seek(this, start, stop);
    // The caller gets the stored position, which may have been clamped to the file's length.
    if ((dwCurrentFlags & AM_SEEKING_ReturnTime) && pCurrent)
        *pCurrent = m_splitter->StartPosition();
    if ((dwStopFlags & AM_SEEKING_ReturnTime) && pStop)
        *pStop = m_splitter->StopPosition();
    return hr;
}

STDMETHODIMP CSplitterOutputPin::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop)
{
    if (pCurrent)
        *pCurrent = m_splitter->StartPosition();
    if (pStop)
        *pStop = m_splitter->StopPosition();
    return S_OK;
}

STDMETHODIMP CSplitterOutputPin::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest)
{
    if (pEarliest)
        *pEarliest = 0;
    if (pLatest)
        *pLatest = m_splitter->Duration();
    return S_OK;
}

} // namespace

CUnknown* CreateSplitterInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    // The input pin's constructor receives the same phr, so its errors reach the caller too.
    auto* splitter = new (std::nothrow) CSplitter(pUnk, phr);
    if (!splitter && phr)
        *phr = E_OUTOFMEMORY;
    return splitter;
}

const AMOVIESETUP_FILTER* SplitterSetup()
{
    return &kSetup;
}

} // namespace tavex::dshow
