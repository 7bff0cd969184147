// The reader: FFmpeg's ASF demuxer on a thread of its own, handing out
// compressed samples of the streams asked for, paced by the caller's clock.
#include <platform/wmf/Wmf_p.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace tavex::wmf {

namespace {

constexpr AVRational kUnits{1, 10000000};

struct InputDeleter {
    void operator()(AVFormatContext* fmt) const { avformat_close_input(&fmt); }
};

class Reader : public Counted<IWMReader>, public IWMReaderAdvanced, public IWMHeaderInfo3, public IWMProfile
{
public:
    ~Reader() override { Close(); }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IWMReader))
            *ppv = static_cast<IWMReader*>(this);
        else if (riid == __uuidof(IWMReaderAdvanced))
            *ppv = static_cast<IWMReaderAdvanced*>(this);
        else if (riid == __uuidof(IWMHeaderInfo) || riid == __uuidof(IWMHeaderInfo3))
            *ppv = static_cast<IWMHeaderInfo3*>(this);
        else if (riid == __uuidof(IWMProfile))
            *ppv = static_cast<IWMProfile*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return Counted<IWMReader>::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return Counted<IWMReader>::Release(); }

    // ---- IWMReader ----
    STDMETHOD(Open)(LPCWSTR url, IWMReaderCallback* callback, void* context) override
    {
        if (!url || !callback)
            return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_thread.joinable())
            return NS_E_INVALID_REQUEST;
        m_callback = callback;
        m_advanced.Release();
        callback->QueryInterface(__uuidof(IWMReaderCallbackAdvanced), reinterpret_cast<void**>(&m_advanced));
        m_context = context;
        m_path = FileSystemPath(url);
        m_closing = false;
        m_started = false;
        m_thread = std::thread([this] { Run(); });
        return S_OK;
    }

    STDMETHOD(Close)() override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_closing = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
        std::lock_guard<std::mutex> hold(m_lock);
        m_input.reset();
        m_callback.Release();
        m_advanced.Release();
        return S_OK;
    }

    STDMETHOD(Start)(QWORD start, QWORD, float, void* context) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_opened || m_started)
            return NS_E_INVALID_REQUEST;
        m_startAt = start;
        m_context = context;
        m_started = true;
        m_wake.notify_all();
        return S_OK;
    }

    STDMETHOD(Stop)() override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_closing = true;
        }
        m_wake.notify_all();
        return S_OK;
    }

    // ---- IWMReaderAdvanced ----
    STDMETHOD(SetUserProvidedClock)(BOOL user) override
    {
        m_userClock = user != FALSE;
        return S_OK;
    }
    STDMETHOD(DeliverTime)(QWORD time) override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (!m_userClock)
                return NS_E_INVALID_REQUEST;
            if (time > m_granted)
                m_granted = time;
        }
        m_wake.notify_all();
        return S_OK;
    }
    STDMETHOD(SetManualStreamSelection)(BOOL) override { return S_OK; }
    STDMETHOD(SetReceiveStreamSamples)(WORD number, BOOL receive) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_opened)
            return NS_E_INVALID_REQUEST;
        if (!m_profile.GetStreamByNumberRaw(number))
            return E_INVALIDARG;
        if (receive)
            m_compressed.insert(number);
        else
            m_compressed.erase(number);
        return S_OK;
    }

    // ---- IWMHeaderInfo3 ----
    STDMETHOD(GetAttributeCount)(WORD stream, WORD* count) override
    {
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
    STDMETHOD(AddStream)(IWMStreamConfig*) override { return NS_E_INVALID_REQUEST; }
    STDMETHOD(GetName)(WCHAR* name, DWORD* length) override { return m_profile.GetName(name, length); }
    STDMETHOD(GetDescription)(WCHAR* text, DWORD* length) override { return m_profile.GetDescription(text, length); }
    STDMETHOD(ReconfigStream)(IWMStreamConfig*) override { return NS_E_INVALID_REQUEST; }

private:
    // The file's streams; never handed out as an object of its own.
    class FileProfile : public Profile
    {
    public:
        StreamConfig* GetStreamByNumberRaw(WORD number) const
        {
            for (const auto& stream : Streams())
                if (stream->Number() == number)
                    return stream;
            return nullptr;
        }
        STDMETHOD_(ULONG, AddRef)() override { return 1; }
        STDMETHOD_(ULONG, Release)() override { return 1; }
    };

    void Report(WMT_STATUS status, HRESULT hr)
    {
        if (m_callback)
            m_callback->OnStatus(status, hr, WMT_TYPE_DWORD, nullptr, m_context);
    }

    HRESULT OpenInput()
    {
        AVFormatContext* fmt = nullptr;
        if (avformat_open_input(&fmt, m_path.c_str(), av_find_input_format("asf"), nullptr) < 0)
            return NS_E_FILE_OPEN_FAILED;
        m_input.reset(fmt);
        if (avformat_find_stream_info(fmt, nullptr) < 0)
            return NS_E_INVALID_DATA;
        AsfHeader header;
        if (!ReadAsfHeader(m_path, header))
            return NS_E_INVALID_DATA;
        // The writer's own streams come back under the numbers its caller
        // gave; other files under the numbers of their headers, which the
        // demuxer makes its streams from in the same order.
        const bool mapped = header.sourceStreams.size() == fmt->nb_streams;
        const bool numbered = header.headerStreams.size() == fmt->nb_streams;
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            const AVStream* st = fmt->streams[i];
            const WORD number = mapped     ? header.sourceStreams[i]
                                : numbered ? header.headerStreams[i]
                                           : static_cast<WORD>(i + 1);
            m_numbers.push_back(number);
            m_profile.Append(new StreamConfig(number, st->codecpar, st->time_base, st->avg_frame_rate));
            m_profile.Streams().back()->Release();
        }
        m_header = std::move(header);
        return S_OK;
    }

    // False when the reader is closing.
    bool WaitForClock(QWORD time)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        while (m_userClock && time > m_granted && !m_closing) {
            const QWORD granted = m_granted;
            if (m_askedAt != granted || !m_askedOnce) {
                m_askedAt = granted;
                m_askedOnce = true;
                hold.unlock();
                if (m_advanced)
                    m_advanced->OnTime(granted, m_context);
                hold.lock();
                continue;
            }
            m_wake.wait(hold, [&] { return m_closing || m_granted != granted; });
        }
        return !m_closing;
    }

    void Deliver()
    {
        AVPacket* packet = av_packet_alloc();
        if (!packet) {
            Report(WMT_ERROR, E_OUTOFMEMORY);
            return;
        }
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(m_lock);
                if (m_closing)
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
            const WORD number = index < m_numbers.size() ? m_numbers[index] : 0;
            bool wanted = false;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                wanted = m_compressed.count(number) != 0;
            }
            const AVRational tb = m_input->streams[index]->time_base;
            const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const QWORD time = stamp == AV_NOPTS_VALUE || stamp < 0 ? 0 : av_rescale_q(stamp, tb, kUnits);
            const QWORD duration = packet->duration > 0 ? av_rescale_q(packet->duration, tb, kUnits) : 0;
            const DWORD flags = (packet->flags & AV_PKT_FLAG_KEY) ? WM_SF_CLEANPOINT : 0;
            std::vector<BYTE> bytes(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
            // Uncompressed output is not offered: streams not asked for in
            // compressed form are passed over.
            if (!wanted || time < m_startAt)
                continue;
            if (!WaitForClock(time))
                break;
            CComPtr<INSSBuffer> buffer;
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
            std::lock_guard<std::mutex> hold(m_lock);
            m_opened = SUCCEEDED(opened);
        }
        Report(WMT_OPENED, opened);
        if (FAILED(opened))
            return;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_wake.wait(hold, [this] { return m_started || m_closing; });
            if (m_closing)
                return;
        }
        Report(WMT_STARTED, S_OK);
        Deliver();
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_thread;
    CComPtr<IWMReaderCallback> m_callback;
    CComPtr<IWMReaderCallbackAdvanced> m_advanced;
    void* m_context = nullptr;
    std::string m_path;
    std::unique_ptr<AVFormatContext, InputDeleter> m_input;
    FileProfile m_profile;
    AsfHeader m_header;
    std::vector<WORD> m_numbers;
    std::set<WORD> m_compressed;
    bool m_opened = false;
    bool m_started = false;
    bool m_closing = false;
    std::atomic<bool> m_userClock{false};
    QWORD m_granted = 0;
    QWORD m_askedAt = 0;
    bool m_askedOnce = false;
    QWORD m_startAt = 0;
};

} // namespace

} // namespace tavex::wmf

HRESULT WMCreateReader(IUnknown*, DWORD, IWMReader** ppReader)
{
    if (!ppReader)
        return E_POINTER;
    *ppReader = new tavex::wmf::Reader();
    return S_OK;
}
