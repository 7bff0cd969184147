// Readers of the render engine's sources: FFmpeg's for names no source
// filter is registered for, and a private graph through the registered
// filter for the others.
#include <platform/dshow/editing/SourceReaders_p.h>

#include <platform/dshow/editing/QvxcReader_p.h>
#include <platform/dshow/editing/ThreadTrial_p.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/Events.h>
#include <platform/dshow/FilterGraph.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/Processors.h>
#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>
#include <platform/dshow/ffmpeg/SampleGrabber.h>

#include <platform/com/ComPtr.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace tavex::dshow::editing {

// A seek decodes up to a key frame's distance of frames in a row, which frame
// threads decode side by side: from 1280x720 on that is several times faster
// with the processors free. Below it, the hand-over between the threads costs
// more than the decode. Every frame waits on the thread that reads the
// packets and hands them over, so from four processors on it keeps one of
// its own (a seek at 1280x720 on 4 to 10 processors: a seventh to a fifth
// faster than a thread on every processor); with fewer, each decoding thread
// counts more. The readers of a kind then try a few counts around this one
// (ThreadTrial_p.h).
int DecoderThreads(int width, int height, int processors)
{
    constexpr int64_t kThreadedPixels = 1280 * 720;
    if (int64_t(width) * height < kThreadedPixels)
        return 1;
    constexpr int kFeederFrom = 4;
    return std::clamp(processors >= kFeederFrom ? processors - 1 : processors, 1, kMaxDecoderThreads);
}

namespace {

using namespace ffmpeg;

class VideoReader final : public VideoSource
{
public:
    VideoReader(const CString& name, long stream)
    {
        HRESULT hr = S_OK;
        m_fmt = OpenFile(name.qt(), &hr);
        if (!m_fmt)
            return;
        m_index = FindStream(m_fmt.get(), AVMEDIA_TYPE_VIDEO, stream);
        if (m_index < 0)
            return;
        const AVCodecParameters* par = m_fmt->streams[m_index]->codecpar;
        m_threads = DecoderThreads(par->width, par->height, UsableProcessors());
        m_trial = DecoderThreadTrialFor(par->codec_id, par->width, par->height, m_threads);
        if (m_trial)
            m_threads = m_trial->Next();
        m_dec = OpenDecoder(par, m_threads);
        Ordered();
        m_frame.reset(av_frame_alloc());
        m_next.reset(av_frame_alloc());
        m_pkt.reset(av_packet_alloc());
    }
    bool Ok() const override { return m_dec != nullptr; }
    int DecodingThreads() const override { return m_threads; }
    Picture PictureAt(REFERENCE_TIME t) override
    {
        Picture p;
        p.frame = FrameAt(t);
        if (p.frame) {
            p.width = p.frame->width;
            p.height = p.frame->height;
        }
        return p;
    }

    // The frame shown at media time t: the last one that starts at or
    // before it. Null when none can be had.
    const AVFrame* FrameAt(REFERENCE_TIME t)
    {
        if (!Ok())
            return nullptr;
        bool timed = false;
        if (!m_have || t < m_time || (t > m_time + kNearAhead && !SameKeyInterval(Stream(), m_time, t)))
            timed = Seek(t);
        // Step forward while the next frame still starts at or before t. A
        // frame whose length covers t is the one: the next is not decoded
        // before it is wanted.
        for (;;) {
            if (m_have && !m_pending && (m_end > t || NextStartsAfter(t)))
                break;
            if (!m_pending && !Decode(m_next.get(), &m_nextTime, &m_nextEnd))
                break;
            m_pending = true;
            if (m_have && m_nextTime > t)
                break;
            av_frame_unref(m_frame.get());
            av_frame_move_ref(m_frame.get(), m_next.get());
            m_time = m_nextTime;
            m_end = m_nextEnd;
            m_have = true;
            m_pending = false;
        }
        if (timed && m_sent > TimedFrom())
            m_trial->Took(m_threads, m_sent - TimedFrom(),
                          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_timedSince).count());
        return m_have ? m_frame.get() : nullptr;
    }

private:
    void Ordered()
    {
        const AVCodecDescriptor* codec = avcodec_descriptor_get(Stream()->codecpar->codec_id);
        m_inOrder = m_dec && codec && !(codec->props & AV_CODEC_PROP_REORDER) &&
                    !(m_dec->active_thread_type & FF_THREAD_FRAME);
    }
    // The decoder the trial asks for next, opened in place of the one in
    // hand where the count differs: a seek starts from a key frame anyway.
    void TakeTrialThreads()
    {
        const int threads = m_trial->Next();
        if (threads <= 0 || threads == m_threads)
            return;
        CodecPtr dec = OpenDecoder(Stream()->codecpar, threads);
        if (!dec) {
            m_trial->Drop(threads);
            return;
        }
        m_dec = std::move(dec);
        m_threads = threads;
        Ordered();
    }
    // A seek is timed from its packet twice the threads on, when the frame
    // threads decode side by side: what comes before is the threads filling
    // up and, on a decoder opened anew, faulting in its frames' memory.
    int TimedFrom() const { return 2 * m_threads; }
    void Sent()
    {
        if (m_trial && ++m_sent == TimedFrom())
            m_timedSince = std::chrono::steady_clock::now();
    }
    // True when the seek is timed for the trial.
    bool Seek(REFERENCE_TIME t)
    {
        bool timed = false;
        if (m_trial) {
            TakeTrialThreads();
            timed = !m_trial->Settled();
            if (timed) {
                m_sent = 0;
                m_timedSince = std::chrono::steady_clock::now();
            } else if (m_trial->Next() == m_threads) {
                m_trial.reset(); // the count kept is in hand
            }
        }
        AVStream* st = m_fmt->streams[m_index];
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        // Rounded down, so that the frame showing at t is at or after the seek.
        const int64_t ts =
            av_rescale_q_rnd(std::max<REFERENCE_TIME>(t, 0), AVRational{1, 10000000}, st->time_base, AV_ROUND_DOWN);
        av_seek_frame(m_fmt.get(), m_index, start + ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(m_dec.get());
        if (m_peeked)
            av_packet_unref(m_pkt.get());
        m_have = m_pending = m_eof = m_peeked = false;
        m_sentFlush = false;
        return timed;
    }
    // Whether the frame after the one in hand starts after t, told by the
    // next packet's time without decoding it, where frames come out as their
    // packets go in (no reordering, no frame threads). A frame that is still
    // to come out is taken as the next instead. Without a frame's length the
    // frame after the one shown at t would otherwise be decoded with it.
    bool NextStartsAfter(REFERENCE_TIME t)
    {
        if (!m_inOrder || m_eof || m_sentFlush)
            return false;
        if (!m_peeked) {
            const int got = avcodec_receive_frame(m_dec.get(), m_next.get());
            if (got == 0) {
                Stamp(m_next.get(), &m_nextTime, &m_nextEnd);
                m_pending = true;
                return m_nextTime > t;
            }
            for (;;) {
                if (av_read_frame(m_fmt.get(), m_pkt.get()) < 0)
                    return false; // Decode meets the end again and drains
                if (m_pkt->stream_index == m_index)
                    break;
                av_packet_unref(m_pkt.get());
            }
            m_peeked = true;
        }
        const int64_t ts = m_pkt->pts != AV_NOPTS_VALUE ? m_pkt->pts : m_pkt->dts;
        if (ts == AV_NOPTS_VALUE)
            return false;
        AVStream* st = Stream();
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        return ToReferenceTime(ts - start, st->time_base) > t;
    }
    void Stamp(const AVFrame* frame, REFERENCE_TIME* time, REFERENCE_TIME* end) const
    {
        AVStream* st = Stream();
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
        *time = ToReferenceTime(pts - start, st->time_base);
        *end = frame->pkt_duration > 0 ? ToReferenceTime(pts + frame->pkt_duration - start, st->time_base) : 0;
    }
    AVStream* Stream() const { return m_fmt->streams[m_index]; }
    // The next frame, its media time and the time it ends (0 when unknown;
    // the end rounded as the start of the next frame is).
    bool Decode(AVFrame* out, REFERENCE_TIME* time, REFERENCE_TIME* end)
    {
        for (;;) {
            const int got = avcodec_receive_frame(m_dec.get(), out);
            if (got == 0) {
                Stamp(out, time, end);
                return true;
            }
            if (got == AVERROR_EOF || m_eof)
                return false;
            if (m_peeked) {
                m_peeked = false;
                Sent();
                avcodec_send_packet(m_dec.get(), m_pkt.get());
                av_packet_unref(m_pkt.get());
                continue;
            }
            if (av_read_frame(m_fmt.get(), m_pkt.get()) < 0) {
                if (!m_sentFlush) {
                    avcodec_send_packet(m_dec.get(), nullptr);
                    m_sentFlush = true;
                    continue;
                }
                m_eof = true;
                return false;
            }
            if (m_pkt->stream_index == m_index) {
                Sent();
                avcodec_send_packet(m_dec.get(), m_pkt.get());
            }
            av_packet_unref(m_pkt.get());
        }
    }

    FormatPtr m_fmt;
    CodecPtr m_dec;
    int m_threads = 1;
    std::shared_ptr<DecoderThreadTrial> m_trial;
    // The packets the seek in hand sent, and since when it is timed.
    int m_sent = 0;
    std::chrono::steady_clock::time_point m_timedSince;
    FramePtr m_frame, m_next;
    PacketPtr m_pkt;
    int m_index = -1;
    REFERENCE_TIME m_time = 0, m_nextTime = 0;
    REFERENCE_TIME m_end = 0, m_nextEnd = 0;
    bool m_have = false, m_pending = false, m_eof = false, m_sentFlush = false;
    bool m_inOrder = false; // frames come out as their packets go in
    bool m_peeked = false;  // m_pkt holds the stream's next packet, not sent
};

// A source another filter reads: the class registered for the name's scheme
// or ending, in a private graph up to a sample grabber that takes the kind
// wanted and a null renderer, without a clock. Samples wait in a short
// queue; a time behind what was delivered, or far ahead, seeks the graph.
class GraphReader : public ISampleGrabberCB
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_OF(ISampleGrabberCB)) {
            *ppv = static_cast<ISampleGrabberCB*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Owned by its composer, not counted.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP BufferCB(double, BYTE*, LONG) override { return S_OK; }
    STDMETHODIMP SampleCB(double, IMediaSample* sample) override
    {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        REFERENCE_TIME a = 0, b = 0;
        sample->GetTime(&a, &b);
        if (data)
            Take(m_base + a, data, sample->GetActualDataLength());
        return S_OK;
    }

protected:
    virtual ~GraphReader() = default;
    // A sample at media time t, on the graph's thread.
    virtual void Take(REFERENCE_TIME t, const BYTE* data, LONG length) = 0;

    // Builds the graph; the connected type goes to *mt (the caller frees it).
    bool Build(REFCLSID clsid, const CString& name, long stream, REFGUID major, REFGUID subtype, AM_MEDIA_TYPE* mt)
    {
        if (FAILED(CreateFilterGraph(IID_OF(IGraphBuilder), reinterpret_cast<void**>(&m_graph))))
            return false;
        CComPtr<IBaseFilter> source, grabber, sink;
        if (FAILED(CreateInstance(clsid, nullptr, IID_OF(IBaseFilter), reinterpret_cast<void**>(&source))) ||
            FAILED(m_graph->AddFilter(source, u"Source")))
            return false;
        CComQIPtr<IFileSourceFilter> file(source);
        if (!file || FAILED(file->Load(name, nullptr)))
            return false;
        if (FAILED(CreateInstance(CLSID_SampleGrabber, nullptr, IID_OF(IBaseFilter),
                                  reinterpret_cast<void**>(&grabber))) ||
            FAILED(CreateInstance(CLSID_NullRenderer, nullptr, IID_OF(IBaseFilter), reinterpret_cast<void**>(&sink))) ||
            FAILED(m_graph->AddFilter(grabber, u"Grabber")) || FAILED(m_graph->AddFilter(sink, u"Sink")))
            return false;
        CComQIPtr<ISampleGrabber> sg(grabber);
        AM_MEDIA_TYPE wanted{};
        wanted.majortype = major;
        wanted.subtype = subtype;
        sg->SetMediaType(&wanted);
        CComPtr<IPin> grabberIn = PinOf(grabber, PINDIR_INPUT, 0);
        // The stream-th output pin that connects as the kind wanted.
        for (int i = 0;; ++i) {
            CComPtr<IPin> out = PinOf(source, PINDIR_OUTPUT, i);
            if (!out || !grabberIn)
                return false;
            if (SUCCEEDED(m_graph->Connect(out, grabberIn))) {
                if (stream-- == 0)
                    break;
                m_graph->Disconnect(out);
                m_graph->Disconnect(grabberIn);
            }
        }
        if (FAILED(m_graph->Connect(PinOf(grabber, PINDIR_OUTPUT, 0), PinOf(sink, PINDIR_INPUT, 0))) ||
            FAILED(sg->GetConnectedMediaType(mt)))
            return false;
        sg->SetCallback(this, 0);
        m_grabber = sg;
        CComQIPtr<IMediaFilter>(m_graph)->SetSyncSource(nullptr);
        return true;
    }
    // Derived destructors call it while their part still stands.
    void Shutdown()
    {
        StopGraph();
        if (m_grabber)
            m_grabber->SetCallback(nullptr, 0);
        m_grabber = nullptr;
        m_graph = nullptr;
    }
    void PollEnd()
    {
        CComQIPtr<IMediaEvent> events(m_graph);
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        while (events && events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            events->FreeEventParams(code, p1, p2);
            if (code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT)
                m_ended = true;
        }
    }
    // Stops the graph; Clear empties what waits (called under the lock).
    void StopGraph()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stopping = true;
            m_changed.notify_all();
        }
        if (m_graph)
            CComQIPtr<IMediaControl>(m_graph)->Stop();
        std::lock_guard<std::mutex> lock(m_lock);
        Clear();
        m_stopping = false;
        m_running = false;
    }
    virtual void Clear() = 0;
    void Restart(REFERENCE_TIME t)
    {
        StopGraph();
        m_ended = false;
        m_base = std::max<REFERENCE_TIME>(t, 0);
        CComQIPtr<IMediaSeeking> seeking(m_graph);
        REFERENCE_TIME at = m_base;
        if (!seeking ||
            FAILED(seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning)))
            m_base = 0;
        PollEnd();
        m_ended = false;
        m_running = SUCCEEDED(CComQIPtr<IMediaControl>(m_graph)->Run());
    }

    CComPtr<IGraphBuilder> m_graph;
    CComPtr<ISampleGrabber> m_grabber;
    bool m_running = false;
    bool m_ended = false;
    bool m_stopping = false;
    REFERENCE_TIME m_base = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;

private:
    static CComPtr<IPin> PinOf(IBaseFilter* filter, PIN_DIRECTION dir, int n)
    {
        CComPtr<IEnumPins> pins;
        CComPtr<IPin> pin;
        if (!filter || FAILED(filter->EnumPins(&pins)))
            return pin;
        while (pins->Next(1, &pin, nullptr) == S_OK) {
            PIN_DIRECTION d;
            if (SUCCEEDED(pin->QueryDirection(&d)) && d == dir && n-- == 0)
                return pin;
            pin = nullptr;
        }
        return pin;
    }
};

class GraphVideoReader final : public VideoSource, public GraphReader
{
public:
    GraphVideoReader(REFCLSID clsid, const CString& name, long stream)
    {
        AM_MEDIA_TYPE mt{};
        if (!Build(clsid, name, stream, MEDIATYPE_Video, MEDIASUBTYPE_RGB32, &mt))
            return;
        if (mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
            const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
            m_width = vih->bmiHeader.biWidth;
            m_height = std::abs(vih->bmiHeader.biHeight);
            m_bottomUp = vih->bmiHeader.biHeight > 0;
        }
        FreeMediaType(mt);
        m_ok = m_width > 0 && m_height > 0;
    }
    ~GraphVideoReader() override { Shutdown(); }
    bool Ok() const override { return m_ok; }

    Picture PictureAt(REFERENCE_TIME t) override
    {
        Picture p;
        if (!m_ok)
            return p;
        if (!m_running || (m_have && (t < m_current.time || t > m_current.time + 20000000)) || (!m_have && t < m_base))
            Restart(t);
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            if (!m_queue.empty()) {
                if (!m_have || m_queue.front().time <= t) {
                    m_current = std::move(m_queue.front());
                    m_queue.pop_front();
                    m_have = true;
                    m_changed.notify_all();
                    continue;
                }
                break;
            }
            if (m_ended)
                break;
            m_changed.wait_for(lock, std::chrono::milliseconds(20));
            if (m_queue.empty())
                PollEnd();
        }
        if (!m_have)
            return p;
        p.bgra = m_current.pixels.data();
        p.width = m_width;
        p.height = m_height;
        return p;
    }

private:
    void Take(REFERENCE_TIME t, const BYTE* data, LONG length) override
    {
        const int stride = m_width * 4;
        if (length < stride * m_height)
            return;
        Queued q;
        q.time = t;
        q.pixels.resize(std::size_t(stride) * m_height);
        for (int y = 0; y < m_height; ++y)
            std::memcpy(q.pixels.data() + std::size_t(y) * stride,
                        data + std::size_t(m_bottomUp ? m_height - 1 - y : y) * stride, std::size_t(stride));
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_queue.size() < 4 || m_stopping; });
        if (m_stopping)
            return;
        m_queue.push_back(std::move(q));
        m_changed.notify_all();
    }
    void Clear() override
    {
        m_queue.clear();
        m_have = false;
    }

    struct Queued {
        REFERENCE_TIME time = 0;
        std::vector<uint8_t> pixels; // BGRA from the top
    };
    int m_width = 0, m_height = 0;
    bool m_bottomUp = true;
    bool m_ok = false;
    bool m_have = false;
    Queued m_current;
    std::deque<Queued> m_queue;
};

// Sound from a registered source, resampled to the group's PCM.
class GraphAudioReader final : public AudioSource, public GraphReader
{
public:
    GraphAudioReader(REFCLSID clsid, const CString& name, long stream, const WAVEFORMATEX& out) : m_out(out)
    {
        AM_MEDIA_TYPE mt{};
        if (!Build(clsid, name, stream, MEDIATYPE_Audio, MEDIASUBTYPE_PCM, &mt))
            return;
        if (mt.cbFormat >= 16) {
            const WAVEFORMATEX in = *reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
            const AVSampleFormat inFormat = in.wBitsPerSample == 8    ? AV_SAMPLE_FMT_U8
                                            : in.wBitsPerSample == 32 ? AV_SAMPLE_FMT_S32
                                                                      : AV_SAMPLE_FMT_S16;
            AVChannelLayout inLayout, outLayout;
            av_channel_layout_default(&inLayout, in.nChannels);
            av_channel_layout_default(&outLayout, out.nChannels);
            if (swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_S16, int(out.nSamplesPerSec), &inLayout, inFormat,
                                    int(in.nSamplesPerSec), 0, nullptr) >= 0 &&
                swr_init(m_swr) >= 0) {
                m_inBlock = in.nBlockAlign;
            } else {
                swr_free(&m_swr);
            }
            av_channel_layout_uninit(&inLayout);
            av_channel_layout_uninit(&outLayout);
        }
        FreeMediaType(mt);
    }
    ~GraphAudioReader() override
    {
        Shutdown();
        swr_free(&m_swr);
    }
    bool Ok() const override { return m_swr != nullptr && m_inBlock > 0; }

    void Read(LONGLONG first, LONGLONG count, std::vector<int16_t>* out) override
    {
        const int ch = m_out.nChannels;
        const LONGLONG rate = m_out.nSamplesPerSec;
        out->assign(std::size_t(count * ch), 0);
        if (!Ok() || count <= 0)
            return;
        bool restart = !m_running;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_position >= 0 && (first < m_position || first > m_position + LONGLONG(m_fifo.size() / ch) + rate))
                restart = true;
        }
        if (restart)
            Restart(first * 10000000 / rate);
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            if (m_position >= 0) {
                // Drop what lies before first.
                const LONGLONG drop = std::clamp<LONGLONG>(first - m_position, 0, LONGLONG(m_fifo.size() / ch));
                m_fifo.erase(m_fifo.begin(), m_fifo.begin() + std::ptrdiff_t(drop * ch));
                m_position += drop;
                if (drop)
                    m_changed.notify_all();
                if (m_position >= first && LONGLONG(m_fifo.size() / ch) >= count)
                    break;
            }
            if (m_ended)
                break;
            m_changed.wait_for(lock, std::chrono::milliseconds(20));
            PollEnd();
        }
        if (m_position < 0 || m_position > first)
            return;
        const std::size_t n = std::min(out->size(), m_fifo.size());
        std::copy(m_fifo.begin(), m_fifo.begin() + std::ptrdiff_t(n), out->begin());
        m_fifo.erase(m_fifo.begin(), m_fifo.begin() + std::ptrdiff_t(n));
        m_position += LONGLONG(n / ch);
        m_changed.notify_all();
    }

private:
    void Take(REFERENCE_TIME t, const BYTE* data, LONG length) override
    {
        const int frames = length / m_inBlock;
        const int maxOut = swr_get_out_samples(m_swr, frames);
        std::vector<int16_t> buf(std::size_t(std::max(maxOut, 0) * m_out.nChannels));
        uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(buf.data())};
        const uint8_t* src[1] = {data};
        const int n = swr_convert(m_swr, dst, maxOut, src, frames);
        std::unique_lock<std::mutex> lock(m_lock);
        const std::size_t limit = std::size_t(m_out.nSamplesPerSec) * m_out.nChannels * 2;
        m_changed.wait(lock, [&] { return m_fifo.size() < limit || m_stopping; });
        if (m_stopping || n <= 0)
            return;
        if (m_position < 0)
            m_position = t * LONGLONG(m_out.nSamplesPerSec) / 10000000;
        m_fifo.insert(m_fifo.end(), buf.begin(), buf.begin() + n * m_out.nChannels);
        m_changed.notify_all();
    }
    void Clear() override
    {
        m_fifo.clear();
        m_position = -1;
        if (m_swr)
            swr_init(m_swr);
    }

    WAVEFORMATEX m_out;
    SwrContext* m_swr = nullptr;
    int m_inBlock = 0;
    std::vector<int16_t> m_fifo;
    LONGLONG m_position = -1; // of the fifo's first sample frame
};

class AudioReader final : public AudioSource
{
public:
    AudioReader(const CString& name, long stream, const WAVEFORMATEX& out) : m_out(out)
    {
        HRESULT hr = S_OK;
        m_fmt = OpenFile(name.qt(), &hr);
        if (!m_fmt)
            return;
        m_index = FindStream(m_fmt.get(), AVMEDIA_TYPE_AUDIO, stream);
        if (m_index < 0)
            return;
        m_dec = OpenDecoder(m_fmt->streams[m_index]->codecpar);
        if (!m_dec)
            return;
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, out.nChannels);
        if (swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_S16, int(out.nSamplesPerSec), &m_dec->ch_layout,
                                m_dec->sample_fmt, m_dec->sample_rate, 0, nullptr) < 0 ||
            swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            m_dec.reset();
        }
        av_channel_layout_uninit(&outLayout);
        m_frame.reset(av_frame_alloc());
        m_pkt.reset(av_packet_alloc());
    }
    ~AudioReader() override { swr_free(&m_swr); }
    bool Ok() const override { return m_dec != nullptr; }

    // count sample frames from media sample frame first on, in the group's
    // PCM; zeros past the end.
    void Read(LONGLONG first, LONGLONG count, std::vector<int16_t>* out) override
    {
        const int ch = m_out.nChannels;
        out->assign(std::size_t(count * ch), 0);
        if (!Ok() || count <= 0)
            return;
        if (first < m_position || first > m_position + LONGLONG(m_fifo.size() / ch) + m_out.nSamplesPerSec)
            Seek(first);
        // The first frame decoded after a seek tells where the fifo starts,
        // which may be past first (a stream that starts late).
        if (m_fifo.empty() && !Fill())
            return;
        // Drop what lies before first.
        while (m_position < first) {
            const LONGLONG drop = std::min<LONGLONG>(first - m_position, LONGLONG(m_fifo.size() / ch));
            m_fifo.erase(m_fifo.begin(), m_fifo.begin() + std::ptrdiff_t(drop * ch));
            m_position += drop;
            if (m_position < first && m_fifo.empty() && !Fill())
                return;
        }
        // Before the stream's first sample: silence.
        const LONGLONG lead = std::min(m_position - first, count);
        while (LONGLONG(m_fifo.size() / ch) < count - lead && Fill()) {
        }
        const std::size_t n = std::min(std::size_t((count - lead) * ch), m_fifo.size());
        std::copy(m_fifo.begin(), m_fifo.begin() + std::ptrdiff_t(n), out->begin() + std::ptrdiff_t(lead * ch));
        m_fifo.erase(m_fifo.begin(), m_fifo.begin() + std::ptrdiff_t(n));
        m_position += LONGLONG(n / ch);
    }

private:
    void Seek(LONGLONG first)
    {
        AVStream* st = m_fmt->streams[m_index];
        const REFERENCE_TIME t = first * 10000000 / m_out.nSamplesPerSec;
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        const int64_t ts = av_rescale_q_rnd(t, AVRational{1, 10000000}, st->time_base, AV_ROUND_DOWN);
        av_seek_frame(m_fmt.get(), m_index, start + ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(m_dec.get());
        swr_init(m_swr);
        m_fifo.clear();
        m_eof = false;
        m_positionKnown = false;
        m_position = first; // corrected by the first frame's time
    }
    bool Fill()
    {
        AVStream* st = m_fmt->streams[m_index];
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        for (;;) {
            const int got = avcodec_receive_frame(m_dec.get(), m_frame.get());
            if (got == 0) {
                if (!m_positionKnown) {
                    const int64_t pts = m_frame->best_effort_timestamp;
                    if (pts != AV_NOPTS_VALUE)
                        m_position = av_rescale_q(pts - start, st->time_base, AVRational{1, int(m_out.nSamplesPerSec)});
                    m_positionKnown = true;
                }
                const int maxOut = swr_get_out_samples(m_swr, m_frame->nb_samples);
                std::vector<int16_t> buf(std::size_t(std::max(maxOut, 0) * m_out.nChannels));
                uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(buf.data())};
                const int n = swr_convert(m_swr, dst, maxOut, const_cast<const uint8_t**>(m_frame->extended_data),
                                          m_frame->nb_samples);
                av_frame_unref(m_frame.get());
                if (n > 0) {
                    m_fifo.insert(m_fifo.end(), buf.begin(), buf.begin() + n * m_out.nChannels);
                    return true;
                }
                continue;
            }
            if (m_eof)
                return false;
            if (av_read_frame(m_fmt.get(), m_pkt.get()) < 0) {
                avcodec_send_packet(m_dec.get(), nullptr);
                m_eof = true;
                continue;
            }
            if (m_pkt->stream_index == m_index)
                avcodec_send_packet(m_dec.get(), m_pkt.get());
            av_packet_unref(m_pkt.get());
        }
    }

    WAVEFORMATEX m_out;
    FormatPtr m_fmt;
    CodecPtr m_dec;
    SwrContext* m_swr = nullptr;
    FramePtr m_frame;
    PacketPtr m_pkt;
    int m_index = -1;
    std::vector<int16_t> m_fifo;
    LONGLONG m_position = -1;
    bool m_eof = false;
    bool m_positionKnown = false;
};

} // namespace

std::unique_ptr<VideoSource> OpenVideoSource(const CString& name, long stream)
{
    const CLSID clsid = SourceFilterForFile(name);
    if (clsid == CLSID_AsyncReader) {
        auto reader = std::make_unique<VideoReader>(name, stream);
        if (reader->Ok())
            return reader;
        // FFmpeg has no decoder for the recorder's screen codec.
        if (auto screen = OpenQvxcVideoSource(name, stream))
            return screen;
        return reader;
    }
    return std::make_unique<GraphVideoReader>(clsid, name, stream);
}

std::unique_ptr<AudioSource> OpenAudioSource(const CString& name, long stream, const WAVEFORMATEX& out)
{
    const CLSID clsid = SourceFilterForFile(name);
    if (clsid == CLSID_AsyncReader)
        return std::make_unique<AudioReader>(name, stream, out);
    return std::make_unique<GraphAudioReader>(clsid, name, stream, out);
}

} // namespace tavex::dshow::editing
