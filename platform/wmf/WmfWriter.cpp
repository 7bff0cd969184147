// The writer: FFmpeg's ASF muxer fed with compressed samples as they are.
// Text attributes of the file become the header's descriptions; what the
// muxer cannot write is refused with E_INVALIDARG.
#include <platform/wmf/WmfEncoder_p.h>

#include <QString>

#include <map>
#include <mutex>
#include <optional>

namespace tavex::wmf {

namespace {

constexpr AVRational kUnits{1, 10000000};

// The file keeps milliseconds: a sample's time is rounded down, so that a
// reader asked for the time it was written at finds it, not the one before.
int64_t ToStreamTime(int64_t time, AVRational from, AVRational to)
{
    // Rounding down turns 666667 units into 66 ms, where rounding to nearest would give 67.
    // PASS_MINMAX hands AV_NOPTS_VALUE through unchanged, and WriteEncoded relies on that to spot
    // a missing time.
    return av_rescale_q_rnd(time, from, to, static_cast<AVRounding>(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX));
}

// The header's own names for the muxer's content description.
const char* MetadataKey(const std::u16string& name)
{
    // The match is exact, including case. Null means that the name is none of the five, and
    // SetAttribute then uses the name itself as the key.
    if (name == u"Title")
        return "title";
    if (name == u"Author")
        return "author";
    if (name == u"Copyright")
        return "copyright";
    if (name == u"Description")
        return "comment";
    if (name == u"Rating")
        return "rating";
    return nullptr;
}

// What an input takes: its type and the stream's connection name.
class InputProps : public Counted<IWMInputMediaProps>
{
public:
    // Holds copies of its own, so a change made here reaches the writer only when the caller
    // passes the object to SetInputProps.
    InputProps(MediaTypeData type, std::u16string connection)
        : m_type(std::move(type)), m_connection(std::move(connection))
    {
    }
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // The three interfaces form one line of inheritance, so a single pointer serves them.
        if (riid != __uuidof(IUnknown) && riid != __uuidof(IWMMediaProps) && riid != __uuidof(IWMInputMediaProps))
            return E_NOINTERFACE;
        *ppv = static_cast<IWMInputMediaProps*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHOD(GetType)(GUID* type) override
    {
        if (!type)
            return E_POINTER;
        *type = m_type.majortype;
        return S_OK;
    }
    STDMETHOD(GetMediaType)(WM_MEDIA_TYPE* type, DWORD* size) override { return CopyMediaTypeOut(m_type, type, size); }
    STDMETHOD(SetMediaType)(WM_MEDIA_TYPE* type) override
    {
        // Read into a temporary first, so that a refused type leaves the present one in place.
        MediaTypeData next;
        if (const HRESULT hr = CopyMediaTypeIn(type, next); FAILED(hr))
            return hr;
        m_type = std::move(next);
        return S_OK;
    }
    STDMETHOD(GetConnectionName)(WCHAR* name, WORD* length) override { return CopyTextOut(m_connection, name, length); }
    // Inputs have no groups, so the name is reported as empty text.
    STDMETHOD(GetGroupName)(WCHAR* name, WORD* length) override { return CopyTextOut(std::u16string(), name, length); }

private:
    MediaTypeData m_type;
    std::u16string m_connection;
};

// Set up with a profile and a path, then BeginWriting opens the muxer and samples flow until
// EndWriting. A non-null m_output marks a file in progress and blocks changes to the set-up;
// m_writing is set once the header is out and lets samples in. A sample either goes straight to
// WritePacket or through an encoder to WriteEncoded.
class Writer : public Counted<IWMWriter>, public IWMWriterAdvanced, public IWMHeaderInfo3
{
public:
    ~Writer() override
    {
        // A writer dropped in mid-file still gets its trailer. Encoders are drained by EndWriting
        // alone, so call that first to keep what they hold.
        std::lock_guard<std::mutex> hold(m_lock);
        Finish();
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // Each interface base has its own address, hence the separate casts. IUnknown resolves to
        // the IWMWriter base, giving the object one identity.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IWMWriter))
            *ppv = static_cast<IWMWriter*>(this);
        else if (riid == __uuidof(IWMWriterAdvanced))
            *ppv = static_cast<IWMWriterAdvanced*>(this);
        else if (riid == __uuidof(IWMHeaderInfo) || riid == __uuidof(IWMHeaderInfo3))
            *ppv = static_cast<IWMHeaderInfo3*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // Joins the three interface bases to one count.
    STDMETHOD_(ULONG, AddRef)() override { return Counted<IWMWriter>::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return Counted<IWMWriter>::Release(); }

    // ---- IWMWriter ----
    STDMETHOD(SetProfile)(IWMProfile* profile) override
    {
        // The stream list is a matter of the Profile class and not of the interface, so null or
        // another implementation of IWMProfile, a Reader included, is refused.
        auto* ours = dynamic_cast<Profile*>(profile);
        if (!ours)
            return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_output)
            return NS_E_INVALID_REQUEST;
        // Copies the list but shares the stream objects with the profile.
        m_streams = ours->Streams();
        // A profile text's streams take uncompressed samples, a file's
        // streams their own compressed ones.
        m_inputs.clear();
        // Rebuilt in step with m_streams, which drops the types set for an earlier profile; set
        // the inputs after the profile.
        for (const auto& config : m_streams)
            m_inputs.push_back(config->Encodes() ? std::optional<MediaTypeData>(DefaultInputType(*config))
                                                 : std::nullopt);
        return S_OK;
    }
    STDMETHOD(SetOutputFilename)(LPCWSTR path) override
    {
        if (!path || !*path)
            return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_output)
            return NS_E_INVALID_REQUEST;
        // Stored only. The file is not created until BeginWriting, so a bad path shows up there.
        m_path = FileSystemPath(path);
        return S_OK;
    }
    STDMETHOD(GetInputCount)(DWORD* count) override
    {
        if (!count)
            return E_POINTER;
        std::lock_guard<std::mutex> hold(m_lock);
        *count = static_cast<DWORD>(m_streams.size());
        return S_OK;
    }
    STDMETHOD(GetInputProps)(DWORD input, IWMInputMediaProps** props) override
    {
        if (!props)
            return E_POINTER;
        *props = nullptr;
        std::lock_guard<std::mutex> hold(m_lock);
        if (input >= m_streams.size())
            return E_INVALIDARG;
        // An input without an uncompressed type reports the stream's own compressed type.
        const StreamConfig& config = *m_streams[input];
        *props = new InputProps(m_inputs[input] ? *m_inputs[input] : config.Type(), config.m_connection);
        return S_OK;
    }
    STDMETHOD(SetInputProps)(DWORD input, IWMInputMediaProps* props) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (input >= m_streams.size())
            return E_INVALIDARG;
        if (m_output)
            return NS_E_INVALID_REQUEST;
        // Null properties declare that the caller brings compressed samples: BeginWriting opens no
        // encoder for this input, and WriteSample passes its data on as it is.
        if (!props) {
            m_inputs[input].reset();
            return S_OK;
        }
        // Asked twice, first for the size and then for the content, because a format block of
        // varying length follows the fixed structure.
        DWORD size = 0;
        if (FAILED(props->GetMediaType(nullptr, &size)) || size < sizeof(WM_MEDIA_TYPE))
            return E_INVALIDARG;
        std::vector<BYTE> bytes(size);
        auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(bytes.data());
        MediaTypeData taken;
        if (FAILED(props->GetMediaType(type, &size)) || FAILED(CopyMediaTypeIn(type, taken)))
            return E_INVALIDARG;
        // Audio cannot turn into video. Finer points of the type are left to the encoder's
        // SetInput, so they can still fail in BeginWriting.
        if (taken.majortype != m_streams[input]->Type().majortype)
            return E_INVALIDARG;
        m_inputs[input] = std::move(taken);
        return S_OK;
    }
    STDMETHOD(AllocateSample)(DWORD size, INSSBuffer** sample) override
    {
        // The buffer below starts out zero-filled at the full size asked for.
        if (!sample)
            return E_POINTER;
        *sample = new PacketBuffer(std::vector<BYTE>(size));
        return S_OK;
    }
    STDMETHOD(WriteSample)(DWORD input, QWORD time, DWORD flags, INSSBuffer* sample) override
    {
        if (!sample)
            return E_POINTER;
        std::unique_lock<std::mutex> hold(m_lock);
        if (!m_writing)
            return NS_E_INVALID_REQUEST;
        if (input >= m_streams.size())
            return E_INVALIDARG;
        BYTE* data = nullptr;
        DWORD length = 0;
        if (FAILED(sample->GetBufferAndLength(&data, &length)))
            return E_INVALIDARG;
        // The input's position doubles as the muxer's stream index, since BeginWriting makes one
        // stream per input in order. No duration is known here, so 0 is passed.
        if (!m_encoders[input])
            return WritePacket(input, time, 0, flags, data, length);
        const int index = static_cast<int>(input);
        // WriteEncoded takes no lock of its own because m_lock is held here already; locking it
        // again would deadlock. The caller's flags are not used on this path.
        return m_encoders[input]->Encode(time, data, length, [this, index](AVPacket* packet, AVRational base) {
            return WriteEncoded(index, packet, base);
        });
    }
    STDMETHOD(BeginWriting)() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Needs a path and a profile first, and no file in progress.
        if (m_output || m_path.empty() || m_streams.empty())
            return NS_E_INVALID_REQUEST;
        AVFormatContext* fmt = nullptr;
        if (avformat_alloc_output_context2(&fmt, nullptr, "asf", m_path.c_str()) < 0 || !fmt)
            return E_OUTOFMEMORY;
        // Handed to the member at once, so that the failure paths below can free it through Abort.
        m_output = fmt;
        QString numbers;
        m_encoders.clear();
        m_encoders.resize(m_streams.size());
        for (size_t i = 0; i < m_streams.size(); ++i) {
            const auto& config = m_streams[i];
            // An input with an uncompressed type gets an encoder; for the others the entry stays
            // null, and that null is what WriteSample tests.
            if (m_inputs[i]) {
                HRESULT hr = OpenEncoder(*config, m_encoders[i]);
                if (SUCCEEDED(hr))
                    hr = m_encoders[i]->SetInput(*m_inputs[i]);
                if (FAILED(hr)) {
                    Abort();
                    return hr;
                }
            }
            AVStream* st = avformat_new_stream(fmt, nullptr);
            // The encoder must be open by now, as its context supplies the stream's parameters; a
            // compressed stream takes them from the profile.
            const int copied = !st             ? -1
                               : m_encoders[i] ? avcodec_parameters_from_context(st->codecpar, m_encoders[i]->Context())
                                               : avcodec_parameters_copy(st->codecpar, config->Parameters());
            if (copied < 0) {
                Abort();
                return E_OUTOFMEMORY;
            }
            // A request for milliseconds. avformat_write_header may settle on another base, so the
            // write methods read it from the stream each time.
            st->time_base = AVRational{1, 1000};
            m_indexOf[config->Number()] = st->index;
            // Streams numbered 2 and 5 give the text 2,5 in the muxer's stream order.
            numbers += (numbers.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(config->Number());
        }
        for (const auto& [key, value] : m_metadata)
            av_dict_set(&fmt->metadata, key.c_str(), value.c_str(), 0);
        // Set after the caller's metadata, so that this entry wins over one under the same key.
        av_dict_set(&fmt->metadata, kSourceStreamsTag, numbers.toUtf8().constData(), 0);
        // Opening truncates an existing file, so it comes after the encoders and streams are set
        // up; a failure there leaves the old file untouched.
        if (avio_open(&fmt->pb, m_path.c_str(), AVIO_FLAG_WRITE) < 0) {
            Abort();
            return NS_E_FILE_OPEN_FAILED;
        }
        // Writes the header with the metadata as it now stands, which is why SetAttribute refuses
        // changes while m_output is set.
        if (avformat_write_header(fmt, nullptr) < 0) {
            Abort();
            return NS_E_INVALID_DATA;
        }
        m_writing = true;
        return S_OK;
    }
    STDMETHOD(EndWriting)() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_writing)
            return NS_E_INVALID_REQUEST;
        HRESULT hr = S_OK;
        // Encoders may hold back samples, and these must reach the muxer before the trailer. One
        // failing does not stop the others from being flushed, and the first error is the one
        // kept.
        for (size_t i = 0; i < m_encoders.size(); ++i) {
            if (!m_encoders[i])
                continue;
            const int index = static_cast<int>(i);
            const HRESULT flushed = m_encoders[i]->Flush(
                [this, index](AVPacket* packet, AVRational base) { return WriteEncoded(index, packet, base); });
            if (SUCCEEDED(hr) && FAILED(flushed))
                hr = flushed;
        }
        // Runs even after a failed flush, so that the file is closed in either case. The flush
        // error takes precedence in the result.
        const HRESULT finished = Finish();
        return FAILED(hr) ? hr : finished;
    }

    // ---- IWMWriterAdvanced ----
    STDMETHOD(WriteStreamSample)
    (WORD number, QWORD time, DWORD, QWORD duration, DWORD flags, INSSBuffer* sample) override
    {
        if (!sample)
            return E_POINTER;
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_writing)
            return NS_E_INVALID_REQUEST;
        // Here the caller names the stream by its profile number, where WriteSample takes the
        // input's position. With streams 2 and 5, number 5 leads to index 1.
        const auto found = m_indexOf.find(number);
        if (found == m_indexOf.end())
            return E_INVALIDARG;
        BYTE* data = nullptr;
        DWORD length = 0;
        if (FAILED(sample->GetBufferAndLength(&data, &length)))
            return E_INVALIDARG;
        // Goes to the muxer without passing an encoder, so the data must already be in the
        // stream's compressed format.
        return WritePacket(found->second, time, duration, flags, data, length);
    }

    // ---- IWMHeaderInfo3 ----
    STDMETHOD(GetAttributeCount)(WORD stream, WORD* count) override
    {
        // The lock keeps SetAttribute from growing the list during the call.
        std::lock_guard<std::mutex> hold(m_lock);
        return tavex::wmf::GetAttributeCount(m_attributes, stream, count);
    }
    STDMETHOD(GetAttributeByIndex)
    (WORD index, WORD* stream, WCHAR* name, WORD* nameLength, WMT_ATTR_DATATYPE* type, BYTE* value,
     WORD* valueLength) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return tavex::wmf::GetAttributeByIndex(m_attributes, index, stream, name, nameLength, type, value, valueLength);
    }
    STDMETHOD(GetAttributeByName)
    (WORD* stream, LPCWSTR name, WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return tavex::wmf::GetAttributeByName(m_attributes, stream, name, type, value, valueLength);
    }
    // Text attributes of the file are written; the muxer has no place for
    // others (numbers, per-stream attributes, what it computes itself such
    // as "Duration"), and those are refused with E_INVALIDARG.
    STDMETHOD(SetAttribute)(WORD stream, LPCWSTR name, WMT_ATTR_DATATYPE type, const BYTE* value, WORD length) override
    {
        // A null value is fine as long as the length is 0, which stores an empty text.
        if (!name || (!value && length))
            return E_POINTER;
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_output)
            return NS_E_INVALID_REQUEST;
        const std::u16string key(name);
        if (stream != 0 || type != WMT_TYPE_STRING || key.empty() || key == u"TavexSourceStreamNumbers")
            return E_INVALIDARG;
        // The length counts bytes, two to a character, and an odd last byte is dropped: 7 bytes
        // give 3 characters.
        std::u16string text(length / 2, u'\0');
        // Copied bytewise, as the caller's pointer need not be aligned for 16-bit characters.
        if (!text.empty())
            std::memcpy(text.data(), value, text.size() * 2);
        // Callers commonly count the terminator in the length; it must not end up in the metadata
        // text.
        while (!text.empty() && text.back() == u'\0')
            text.pop_back();
        const char* known = MetadataKey(key);
        const std::string metadataKey = known ? std::string(known) : QString::fromStdU16String(key).toStdString();
        // Kept as UTF-8, the encoding FFmpeg expects in its dictionaries. Setting the same name
        // again replaces the text.
        m_metadata[metadataKey] = QString::fromStdU16String(text).toStdString();
        // The bytes are kept as given, terminator included, so that reading the attribute returns
        // what was set.
        std::vector<BYTE> stored(value, value + length);
        // Replacing in place avoids a second entry under the same name and keeps the attribute's
        // index.
        for (Attribute& a : m_attributes) {
            if (a.stream == 0 && a.name == key) {
                a.value = stored;
                return S_OK;
            }
        }
        m_attributes.push_back({0, key, type, stored});
        return S_OK;
    }
    STDMETHOD(GetCodecInfoCount)(DWORD* count) override
    {
        if (!count)
            return E_POINTER;
        std::lock_guard<std::mutex> hold(m_lock);
        *count = static_cast<DWORD>(m_codecs.size());
        return S_OK;
    }
    STDMETHOD(GetCodecInfo)
    (DWORD index, WORD* nameLength, WCHAR* name, WORD* descriptionLength, WCHAR* description, WMT_CODEC_INFO_TYPE* type,
     WORD* infoLength, BYTE* info) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return tavex::wmf::GetCodecInfo(m_codecs, index, nameLength, name, descriptionLength, description, type,
                                        infoLength, info);
    }
    // Kept with the writer; the muxer writes the codec list of its streams.
    STDMETHOD(AddCodecInfo)
    (LPCWSTR name, LPCWSTR description, WMT_CODEC_INFO_TYPE type, WORD length, const BYTE* info) override
    {
        if (!name || !description || (!info && length))
            return E_POINTER;
        std::lock_guard<std::mutex> hold(m_lock);
        // The texts and the info bytes are copied, so the caller may free its own after the call.
        m_codecs.push_back({name, description, type, std::vector<BYTE>(info, info + length)});
        return S_OK;
    }

private:
    // One compressed sample of the muxer's stream at index, times in 100 ns.
    HRESULT WritePacket(size_t index, QWORD time, QWORD duration, DWORD flags, const BYTE* data, DWORD length)
    {
        // The caller holds m_lock and has checked m_writing, without which m_output could be null.
        AVPacket* packet = av_packet_alloc();
        if (!packet || av_new_packet(packet, static_cast<int>(length)) < 0) {
            av_packet_free(&packet);
            return E_OUTOFMEMORY;
        }
        if (length)
            std::memcpy(packet->data, data, length);
        AVStream* st = m_output->streams[index];
        packet->stream_index = static_cast<int>(index);
        // Both times are the same, so samples must come in decoding order within a stream. In
        // milliseconds, 12345678 units become 1234.
        packet->pts = packet->dts = ToStreamTime(static_cast<int64_t>(time), kUnits, st->time_base);
        // Rounded to the nearest unit, unlike the time: 400000 units are 40 ms, and 0 stays 0.
        packet->duration = av_rescale_q(static_cast<int64_t>(duration), kUnits, st->time_base);
        if (flags & WM_SF_CLEANPOINT)
            packet->flags |= AV_PKT_FLAG_KEY;
        // The muxer takes over the packet's data and may hold it to interleave the streams by
        // time, so the free below releases just the emptied shell.
        const int written = av_interleaved_write_frame(m_output, packet);
        av_packet_free(&packet);
        return written < 0 ? NS_E_INVALID_DATA : S_OK;
    }

    HRESULT WriteEncoded(int index, AVPacket* packet, AVRational base)
    {
        AVStream* st = m_output->streams[index];
        packet->stream_index = index;
        // Converts from the encoder's base to the stream's: a time of 10 at 1/30 s becomes 333 ms.
        packet->pts = ToStreamTime(packet->pts, base, st->time_base);
        packet->dts = ToStreamTime(packet->dts, base, st->time_base);
        if (packet->duration > 0)
            packet->duration = av_rescale_q(packet->duration, base, st->time_base);
        // A missing decoding time comes through the conversion unchanged, so it can still be
        // recognised here. The presentation time takes its place.
        if (packet->dts == AV_NOPTS_VALUE)
            packet->dts = packet->pts;
        return av_interleaved_write_frame(m_output, packet) < 0 ? NS_E_INVALID_DATA : S_OK;
    }

    // Does nothing without a file in progress, so the destructor can call it after EndWriting. The
    // caller holds m_lock.
    HRESULT Finish()
    {
        if (!m_output)
            return S_OK;
        HRESULT hr = S_OK;
        // The trailer also writes out packets still queued for interleaving, so it needs the file
        // open. It must not be written if the header never was, hence the test of m_writing.
        if (m_writing && av_write_trailer(m_output) < 0)
            hr = NS_E_INVALID_DATA;
        m_writing = false;
        Abort();
        return hr;
    }

    // Closes without a trailer, for set-up failures and as the last step of Finish. The profile,
    // path and attributes stay, so BeginWriting can be tried again.
    void Abort()
    {
        if (!m_output)
            return;
        // avformat_free_context does not close the file, so this has to come first.
        if (m_output->pb)
            avio_closep(&m_output->pb);
        avformat_free_context(m_output);
        m_output = nullptr;
        m_writing = false;
        m_encoders.clear();
    }

    std::mutex m_lock;
    std::vector<CComPtr<StreamConfig>> m_streams;
    // Per input: the uncompressed type it takes, none for compressed samples.
    std::vector<std::optional<MediaTypeData>> m_inputs;
    // In step with m_streams while a file is in progress; null where samples arrive compressed.
    std::vector<std::unique_ptr<StreamEncoder>> m_encoders;
    std::string m_path;
    AVFormatContext* m_output = nullptr;
    bool m_writing = false;
    // From the profile's stream number to the muxer's stream index, filled by BeginWriting.
    std::map<WORD, int> m_indexOf;
    // The texts under the muxer's keys, while m_attributes holds the same values under the
    // caller's names and in the caller's bytes.
    std::map<std::string, std::string> m_metadata;
    std::vector<Attribute> m_attributes;
    std::vector<CodecEntry> m_codecs;
};

} // namespace

} // namespace tavex::wmf

// The caller receives the first reference and ends the writer by releasing it.
HRESULT WMCreateWriter(IUnknown*, IWMWriter** ppWriter)
{
    if (!ppWriter)
        return E_POINTER;
    *ppWriter = new tavex::wmf::Writer();
    return S_OK;
}
