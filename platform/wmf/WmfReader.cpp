// The reader: FFmpeg's ASF demuxer on a thread of its own, handing out
// compressed samples of the streams asked for, paced by the caller's clock.
#include <platform/com/Storage.h>
#include <platform/wmf/Wmf_p.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace tavex::wmf {

namespace {

// One tick of the caller's times is 100 ns. A packet stamped 1500 in a 1/1000 time base comes out
// as 15000000.
constexpr AVRational kUnits{1, 10000000};
constexpr int64_t UNITS_PER_SECOND = 10000000;

// avformat_close_input wants the pointer's address to null it, so the by-value copy is enough. It
// leaves an I/O context supplied by the caller alone, which is why Close frees m_io itself.
struct InputDeleter {
    void operator()(AVFormatContext* fmt) const { avformat_close_input(&fmt); }
};

// FFmpeg reads the caller's IStream through these.
int ReadStream(void* opaque, uint8_t* buffer, int size)
{
    ULONG read = 0;
    // A short read may return S_FALSE, which still counts as success, so the byte count decides
    // and not the code.
    const HRESULT hr = static_cast<IStream*>(opaque)->Read(buffer, static_cast<ULONG>(size), &read);
    if (FAILED(hr))
        return AVERROR(EIO);
    // FFmpeg wants AVERROR_EOF at the end; zero bytes is not a valid answer from a read callback.
    return read == 0 ? AVERROR_EOF : static_cast<int>(read);
}

int64_t SeekStream(void* opaque, int64_t offset, int whence)
{
    auto* stream = static_cast<IStream*>(opaque);
    // AVSEEK_SIZE asks for the length of the stream and must not move its position.
    if (whence & AVSEEK_SIZE) {
        STATSTG stat{};
        return SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) ? static_cast<int64_t>(stat.cbSize.QuadPart) : -1;
    }
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER now{};
    // The mask drops AVSEEK_FORCE, which FFmpeg may or into whence, and leaves SEEK_SET, SEEK_CUR
    // or SEEK_END.
    const DWORD origin = (whence & 3) == SEEK_CUR   ? STREAM_SEEK_CUR
                         : (whence & 3) == SEEK_END ? STREAM_SEEK_END
                                                    : STREAM_SEEK_SET;
    return SUCCEEDED(stream->Seek(move, origin, &now)) ? static_cast<int64_t>(now.QuadPart) : -1;
}

// Calls from outside change state under m_lock and signal m_wake; the thread in Run opens the
// input, then serves one run per Start. Each Start or Stop raises m_run, and a run ends itself
// once its own number is no longer the current one.
class Reader : public Counted<IWMReader>, public IWMReaderAdvanced2, public IWMHeaderInfo3, public IWMProfile
{
public:
    // The thread works on a bare this, so it has to be ended through Close before the members go.
    ~Reader() override { Close(); }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // Four interface bases mean four different addresses, so each id needs its own cast.
        // IUnknown goes through IWMReader in each case, as COM compares objects by that pointer.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IWMReader))
            *ppv = static_cast<IWMReader*>(this);
        else if (riid == __uuidof(IWMReaderAdvanced) || riid == __uuidof(IWMReaderAdvanced2))
            *ppv = static_cast<IWMReaderAdvanced2*>(this);
        else if (riid == __uuidof(IWMHeaderInfo) || riid == __uuidof(IWMHeaderInfo3))
            *ppv = static_cast<IWMHeaderInfo3*>(this);
        else if (riid == __uuidof(IWMProfile))
            *ppv = static_cast<IWMProfile*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // One count serves the four bases; without these overrides the calls through the other three
    // would have no implementation.
    STDMETHOD_(ULONG, AddRef)() override { return Counted<IWMReader>::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return Counted<IWMReader>::Release(); }

    // ---- IWMReader ----
    STDMETHOD(Open)(LPCWSTR url, IWMReaderCallback* callback, void* context) override
    {
        if (!url || !callback)
            return E_INVALIDARG;
        return Begin(FileSystemPath(url), nullptr, callback, context);
    }

    STDMETHOD(OpenStream)(IStream* stream, IWMReaderCallback* callback, void* context) override
    {
        if (!stream || !callback)
            return E_INVALIDARG;
        return Begin(std::string(), stream, callback, context);
    }

    HRESULT Begin(std::string path, IStream* stream, IWMReaderCallback* callback, void* context)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // A thread that has run to its end is still joinable, so even after a failed open a second
        // one is refused until Close has joined the first.
        if (m_thread.joinable())
            return NS_E_INVALID_REQUEST;
        m_stream = stream;
        m_callback = callback;
        m_advanced.Release();
        // Optional: a callback without this interface leaves m_advanced null, and then it gets
        // status reports but neither OnTime nor samples.
        callback->QueryInterface(__uuidof(IWMReaderCallbackAdvanced), reinterpret_cast<void**>(&m_advanced));
        m_context = context;
        m_path = std::move(path);
        m_closing = false;
        m_started = false;
        // Started last, when the fields it reads are set. The caller gets S_OK before the file is
        // touched; the real result arrives as WMT_OPENED.
        m_thread = std::thread([this] { Run(); });
        return S_OK;
    }

    STDMETHOD(Close)() override
    {
        {
            // The flag is set under the lock so that the thread cannot test it and fall asleep
            // between the change and the wake. The lock is dropped before the join, because the
            // thread needs it to leave its loops.
            std::lock_guard<std::mutex> hold(m_lock);
            m_closing = true;
        }
        m_wake.notify_all();
        // A callback may call Close on the reader's own thread, which cannot join itself. The
        // thread then stays joinable until a Close from another thread, and leaves when it next
        // tests m_closing.
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
        std::lock_guard<std::mutex> hold(m_lock);
        // The order follows who uses whom: the demuxer reads through m_io, and m_io holds a bare
        // pointer to m_stream.
        m_input.reset();
        if (m_io) {
            // avio_context_free does not free the buffer. It is taken from the context and not
            // remembered from OpenInput, since FFmpeg may have replaced it meanwhile.
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
        m_stream.Release();
        m_callback.Release();
        m_advanced.Release();
        return S_OK;
    }

    // A start while reading begins again at the new time.
    STDMETHOD(Start)(QWORD start, QWORD, float, void* context) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Refused until OpenInput has succeeded, so callers wait for WMT_OPENED before they start.
        if (!m_opened || m_closing)
            return NS_E_INVALID_REQUEST;
        m_startAt = start;
        m_context = context;
        m_started = true;
        // With run 1 going, this makes it 2: Deliver(1) sees the difference and returns, Run
        // leaves m_started set because the numbers differ, and its next pass picks up run 2 with
        // the new start time.
        ++m_run;
        m_paused = false;
        // The grant only grows within a run, so it must go back to zero here, or a restart at an
        // earlier time would rush through on the old grant. Clearing m_askedOnce makes OnTime(0)
        // go out again.
        m_granted = 0;
        m_askedOnce = false;
        m_wake.notify_all();
        return S_OK;
    }

    // Ends the current run; the reader can start again until it is closed.
    STDMETHOD(Stop)() override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_started = false;
            // Raising the number ends a wait in WaitForClock and stops Deliver before its next
            // packet. No status is reported for it.
            ++m_run;
        }
        m_wake.notify_all();
        return S_OK;
    }

    STDMETHOD(Pause)() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_started)
            return NS_E_INVALID_REQUEST;
        // No wake is needed, as nobody waits for a pause to begin; WaitForClock looks at the flag
        // when the next sample reaches it.
        m_paused = true;
        return S_OK;
    }

    STDMETHOD(Resume)() override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (!m_started)
                return NS_E_INVALID_REQUEST;
            m_paused = false;
        }
        m_wake.notify_all();
        return S_OK;
    }

    // ---- IWMReaderAdvanced ----
    STDMETHOD(SetUserProvidedClock)(BOOL user) override
    {
        // Written without m_lock, hence atomic. With the flag off, samples go out as fast as they
        // are read.
        m_userClock = user != FALSE;
        return S_OK;
    }
    STDMETHOD(DeliverTime)(QWORD time) override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (!m_userClock)
                return NS_E_INVALID_REQUEST;
            // Grants samples up to and including this time. After 20000000, a late call with
            // 10000000 changes nothing.
            if (time > m_granted)
                m_granted = time;
        }
        m_wake.notify_all();
        return S_OK;
    }
    // Accepted without effect; selection rests on the two sets that SetStreamsSelected and
    // SetReceiveStreamSamples keep.
    STDMETHOD(SetManualStreamSelection)(BOOL) override { return S_OK; }
    STDMETHOD(GetMaxOutputSampleSize)(DWORD output, DWORD* max) override
    {
        if (!max)
            return E_POINTER;
        std::lock_guard<std::mutex> hold(m_lock);
        // The output is a position in the profile's list, counted from 0, and not a stream number.
        if (!m_opened || output >= m_profile.Streams().size())
            return E_INVALIDARG;
        const AVCodecParameters* p = m_profile.Streams()[output]->Parameters();
        // Video is sized as 24-bit RGB with rows padded to 4 bytes: a width of 322 gives 966
        // bytes, padded to 968, times the height. Audio is sized as one second of 16-bit samples:
        // 44100 Hz stereo gives 176400 bytes.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO)
            *max = static_cast<DWORD>(((p->width * 24 + 31) / 32) * 4 * p->height);
        else
            *max = static_cast<DWORD>(p->sample_rate * p->ch_layout.nb_channels * 2);
        return S_OK;
    }
    STDMETHOD(SetStreamsSelected)(WORD count, WORD* numbers, WMT_STREAM_SELECTION* selections) override
    {
        if (count && (!numbers || !selections))
            return E_POINTER;
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_opened)
            return NS_E_INVALID_REQUEST;
        // Anything but WMT_OFF selects the stream. That alone delivers nothing:
        // SetReceiveStreamSamples must have asked for the stream too.
        for (WORD i = 0; i < count; ++i) {
            if (selections[i] == WMT_OFF)
                m_deselected.insert(numbers[i]);
            else
                m_deselected.erase(numbers[i]);
        }
        return S_OK;
    }
    STDMETHOD(SetReceiveStreamSamples)(WORD number, BOOL receive) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_opened)
            return NS_E_INVALID_REQUEST;
        if (!m_profile.GetStreamByNumberRaw(number))
            return E_INVALIDARG;
        // Deliver looks the number up for each packet, so a change takes effect in the middle of a
        // run.
        if (receive)
            m_compressed.insert(number);
        else
            m_compressed.erase(number);
        return S_OK;
    }

    // ---- IWMHeaderInfo3 ----
    STDMETHOD(GetAttributeCount)(WORD stream, WORD* count) override
    {
        // The namespace has to be spelled out, since the member of the same name hides the free
        // function. OpenInput fills m_header before WMT_OPENED is reported, so ask after that.
        return tavex::wmf::GetAttributeCount(m_header.attributes, stream, count);
    }
    STDMETHOD(GetAttributeByIndex)
    (WORD index, WORD* stream, WCHAR* name, WORD* nameLength, WMT_ATTR_DATATYPE* type, BYTE* value,
     WORD* valueLength) override
    {
        return tavex::wmf::GetAttributeByIndex(m_header.attributes, index, stream, name, nameLength, type, value,
                                               valueLength);
    }
    STDMETHOD(GetAttributeByName)
    (WORD* stream, LPCWSTR name, WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) override
    {
        return tavex::wmf::GetAttributeByName(m_header.attributes, stream, name, type, value, valueLength);
    }
    STDMETHOD(SetAttribute)(WORD, LPCWSTR, WMT_ATTR_DATATYPE, const BYTE*, WORD) override
    {
        return NS_E_INVALID_REQUEST; // a reader's header is read-only
    }
    STDMETHOD(GetCodecInfoCount)(DWORD* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<DWORD>(m_header.codecs.size());
        return S_OK;
    }
    STDMETHOD(GetCodecInfo)
    (DWORD index, WORD* nameLength, WCHAR* name, WORD* descriptionLength, WCHAR* description, WMT_CODEC_INFO_TYPE* type,
     WORD* infoLength, BYTE* info) override
    {
        return tavex::wmf::GetCodecInfo(m_header.codecs, index, nameLength, name, descriptionLength, description, type,
                                        infoLength, info);
    }
    STDMETHOD(AddCodecInfo)(LPCWSTR, LPCWSTR, WMT_CODEC_INFO_TYPE, WORD, const BYTE*) override
    {
        return NS_E_INVALID_REQUEST;
    }

    // ---- IWMProfile (the file's streams) ----
    STDMETHOD(GetVersion)(WMT_VERSION* version) override { return m_profile.GetVersion(version); }
    STDMETHOD(GetStreamCount)(DWORD* count) override { return m_profile.GetStreamCount(count); }
    STDMETHOD(GetStream)(DWORD index, IWMStreamConfig** config) override { return m_profile.GetStream(index, config); }
    STDMETHOD(GetStreamByNumber)(WORD number, IWMStreamConfig** config) override
    {
        return m_profile.GetStreamByNumber(number, config);
    }
    // The profile mirrors the open file, so calls that would change it are refused.
    STDMETHOD(AddStream)(IWMStreamConfig*) override { return NS_E_INVALID_REQUEST; }
    STDMETHOD(GetName)(WCHAR* name, DWORD* length) override { return m_profile.GetName(name, length); }
    STDMETHOD(GetDescription)(WCHAR* text, DWORD* length) override { return m_profile.GetDescription(text, length); }
    STDMETHOD(ReconfigStream)(IWMStreamConfig*) override { return NS_E_INVALID_REQUEST; }

private:
    // The file's streams; never handed out as an object of its own.
    class FileProfile : public Profile
    {
    public:
        // Returns a bare pointer without adding a reference: the list keeps ownership, and null
        // means that no stream has the number.
        StreamConfig* GetStreamByNumberRaw(WORD number) const
        {
            for (const auto& stream : Streams())
                if (stream->Number() == number)
                    return stream;
            return nullptr;
        }
        // The object is a member of Reader and lives as long as it does; a real count reaching
        // zero would try to delete part of another object.
        STDMETHOD_(ULONG, AddRef)() override { return 1; }
        STDMETHOD_(ULONG, Release)() override { return 1; }
    };

    // Call this without m_lock held. The callback may call Start, Stop or Close from inside
    // OnStatus, and those take the same non-recursive mutex.
    void Report(WMT_STATUS status, HRESULT hr)
    {
        if (m_callback)
            m_callback->OnStatus(status, hr, WMT_TYPE_DWORD, nullptr, m_context);
    }

    // Runs on the reader's thread before m_opened is set, so Start and the stream calls still
    // refuse while the fields here are being filled.
    HRESULT OpenInput()
    {
        AVFormatContext* fmt = avformat_alloc_context();
        if (!fmt)
            return E_OUTOFMEMORY;
        if (m_stream) {
            auto* buffer = static_cast<unsigned char*>(av_malloc(65536));
            // The buffer passes to m_io on success only, so the failure path below frees it by
            // hand; av_free accepts null if the buffer itself was not allocated. The null write
            // callback makes the context read-only.
            m_io = buffer ? avio_alloc_context(buffer, 65536, 0, m_stream.p, ReadStream, nullptr, SeekStream) : nullptr;
            if (!m_io) {
                av_free(buffer);
                avformat_free_context(fmt);
                return E_OUTOFMEMORY;
            }
            fmt->pb = m_io;
        }
        // Naming the demuxer skips FFmpeg's probing. On failure m_input stays empty, while m_io is
        // kept for Close to free.
        if (avformat_open_input(&fmt, m_stream ? nullptr : m_path.c_str(), av_find_input_format("asf"), nullptr) < 0)
            return NS_E_FILE_OPEN_FAILED; // FFmpeg has freed the context
        m_input.reset(fmt);
        // Reads ahead into the packets to complete the codec parameters; the seek in Run sets the
        // position again before samples are delivered.
        if (avformat_find_stream_info(fmt, nullptr) < 0)
            return NS_E_INVALID_DATA;
        AsfHeader header;
        if (!(m_stream ? ReadAsfHeader(m_stream, header) : ReadAsfHeader(m_path, header)))
            return NS_E_INVALID_DATA;
        // The writer's own streams come back under the numbers its caller
        // gave; other files under the numbers of their headers, which the
        // demuxer makes its streams from in the same order.
        const bool mapped = header.sourceStreams.size() == fmt->nb_streams;
        const bool numbered = header.headerStreams.size() == fmt->nb_streams;
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            const AVStream* st = fmt->streams[i];
            // A list is used only if its length matches. With two streams, source numbers 3 and 5
            // give 3 and 5; if neither list has two entries, the streams become 1 and 2.
            const WORD number = mapped     ? header.sourceStreams[i]
                                : numbered ? header.headerStreams[i]
                                           : static_cast<WORD>(i + 1);
            // Pushed in demuxer order, so that a packet's stream_index finds its number here.
            m_numbers.push_back(number);
            m_profile.Append(new StreamConfig(number, st->codecpar, st->time_base, st->avg_frame_rate));
            m_profile.Streams().back()->Release();
        }
        m_header = std::move(header);
        return S_OK;
    }

    // False when the reader is closing or the run it serves ended.
    bool WaitForClock(QWORD time, unsigned run)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // A paused reader stops here with the sample in hand, until Resume, Close or a change of
        // run.
        m_wake.wait(hold, [&] { return !m_paused || m_closing || m_run != run; });
        while (m_userClock && time > m_granted && !m_closing && m_run == run) {
            const QWORD granted = m_granted;
            // Each granted time is announced once. With a grant of 0 and a sample at 5000000,
            // OnTime(0) is called; if the caller delivers 10000000 from inside it, the loop ends
            // at once, otherwise the second pass finds 0 already asked and sleeps below.
            if (m_askedAt != granted || !m_askedOnce) {
                m_askedAt = granted;
                m_askedOnce = true;
                // Unlocked for the call, because the caller is expected to answer with
                // DeliverTime, which takes m_lock.
                hold.unlock();
                if (m_advanced)
                    m_advanced->OnTime(granted, m_context);
                // The grant, the run and m_closing may have changed during the call, so the loop
                // tests them afresh.
                hold.lock();
                continue;
            }
            m_wake.wait(hold, [&] { return m_closing || m_granted != granted || m_run != run; });
        }
        return !m_closing && m_run == run;
    }

    void Deliver(unsigned run)
    {
        AVPacket* packet = av_packet_alloc();
        if (!packet) {
            Report(WMT_ERROR, E_OUTOFMEMORY);
            return;
        }
        for (;;) {
            {
                // Tested before each read, so that a Stop, a new Start or a Close is noticed even
                // while packets are being passed over and WaitForClock is not reached.
                std::lock_guard<std::mutex> hold(m_lock);
                if (m_closing || m_run != run)
                    break;
            }
            const int read = av_read_frame(m_input.get(), packet);
            if (read == AVERROR_EOF) {
                Report(WMT_EOF, S_OK);
                break;
            }
            if (read < 0) {
                Report(WMT_ERROR, NS_E_INVALID_DATA);
                break;
            }
            const unsigned index = static_cast<unsigned>(packet->stream_index);
            // A stream the demuxer found after opening has no entry and gets 0, which ASF does not
            // use as a stream number.
            const WORD number = index < m_numbers.size() ? m_numbers[index] : 0;
            bool wanted = false;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                wanted = m_compressed.count(number) != 0 && m_deselected.count(number) == 0;
            }
            const AVRational tb = m_input->streams[index]->time_base;
            // The presentation time is preferred and the decoding time stands in for it; with
            // neither, or below zero, the sample counts as time 0.
            const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const QWORD time = stamp == AV_NOPTS_VALUE || stamp < 0 ? 0 : av_rescale_q(stamp, tb, kUnits);
            const QWORD duration = packet->duration > 0 ? av_rescale_q(packet->duration, tb, kUnits) : 0;
            const DWORD flags = (packet->flags & AV_PKT_FLAG_KEY) ? WM_SF_CLEANPOINT : 0;
            // Copied before the unref below, which may free the packet's data. The caller may keep
            // the sample longer than this loop does.
            std::vector<BYTE> bytes(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
            // Uncompressed output is not offered: streams not asked for in
            // compressed form are passed over.
            if (!wanted || time < m_startAt)
                continue;
            if (!WaitForClock(time, run))
                break;
            CComPtr<INSSBuffer> buffer;
            // Attach takes over the reference that new came with. The pointer lets go after the
            // callback, so a caller that keeps the sample adds its own reference.
            buffer.Attach(new PacketBuffer(std::move(bytes)));
            if (m_advanced)
                m_advanced->OnStreamSample(number, time, duration, flags, buffer, m_context);
        }
        av_packet_free(&packet);
    }

    void Run()
    {
        const HRESULT opened = OpenInput();
        {
            // Set before the report, so that the callback can already call Start from inside
            // WMT_OPENED.
            std::lock_guard<std::mutex> hold(m_lock);
            m_opened = SUCCEEDED(opened);
        }
        Report(WMT_OPENED, opened);
        if (FAILED(opened))
            return;
        // One run per start, from the start time's key frame.
        for (;;) {
            unsigned run = 0;
            QWORD from = 0;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_wake.wait(hold, [this] { return m_started || m_closing; });
                if (m_closing)
                    return;
                // Both are read under one lock, so the start time belongs to this run number.
                run = m_run;
                from = m_startAt;
            }
            // Stream -1 means the time is in AV_TIME_BASE units: a start of 25000000 becomes
            // 2500000 microseconds. The flag picks a position at or before that time.
            av_seek_frame(m_input.get(), -1, av_rescale(static_cast<int64_t>(from), AV_TIME_BASE, UNITS_PER_SECOND),
                          AVSEEK_FLAG_BACKWARD);
            Report(WMT_STARTED, S_OK);
            Deliver(run);
            std::unique_lock<std::mutex> hold(m_lock);
            // After a Start from another thread the numbers differ, and clearing the flag then
            // would lose the new run.
            if (m_run == run)
                m_started = false; // the run reached its end
        }
    }

    // Not held over OnStatus, OnTime or OnStreamSample, whose receivers may call back into the
    // reader.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_thread;
    CComPtr<IWMReaderCallback> m_callback;
    CComPtr<IWMReaderCallbackAdvanced> m_advanced;
    void* m_context = nullptr;
    std::string m_path;
    CComPtr<IStream> m_stream;
    AVIOContext* m_io = nullptr;
    std::unique_ptr<AVFormatContext, InputDeleter> m_input;
    FileProfile m_profile;
    AsfHeader m_header;
    std::vector<WORD> m_numbers;
    std::set<WORD> m_compressed;
    std::set<WORD> m_deselected;
    // Compared for equality only, so wrapping round does no harm.
    unsigned m_run = 0;
    bool m_paused = false;
    bool m_opened = false;
    bool m_started = false;
    bool m_closing = false;
    std::atomic<bool> m_userClock{false};
    QWORD m_granted = 0;
    // The grant last announced through OnTime. It means something only while m_askedOnce is set,
    // since 0 is also a real grant.
    QWORD m_askedAt = 0;
    bool m_askedOnce = false;
    QWORD m_startAt = 0;
};

} // namespace

} // namespace tavex::wmf

// The new object's first reference goes to the caller.
HRESULT WMCreateReader(IUnknown*, DWORD, IWMReader** ppReader)
{
    if (!ppReader)
        return E_POINTER;
    *ppReader = new tavex::wmf::Reader();
    return S_OK;
}
