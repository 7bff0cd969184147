// Inside the Windows Media layer: counted objects, stream configurations
// holding FFmpeg's stream parameters, the sample buffer, and the ASF header
// objects read from a file.
#pragma once

#include <platform/dshow/MediaTypes.h>
#include <platform/wmf/Wmf.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavex::wmf {

// The attribute where the writer keeps the caller's stream numbers ("2,3"),
// since the muxer numbers its streams 1, 2, ... in order.
inline constexpr char kSourceStreamsTag[] = "TavexSourceStreamNumbers";

template <class Base> class Counted : public Base
{
public:
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~Counted() = default;
    std::atomic<ULONG> m_refs{1};
};

struct ParametersDeleter {
    void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
};
using ParametersPtr = std::unique_ptr<AVCodecParameters, ParametersDeleter>;

// A media type with its format block kept beside it.
struct MediaTypeData {
    GUID majortype = GUID_NULL;
    GUID subtype = GUID_NULL;
    BOOL bFixedSizeSamples = FALSE;
    BOOL bTemporalCompression = FALSE;
    ULONG lSampleSize = 0;
    GUID formattype = GUID_NULL;
    std::vector<BYTE> format;
};

// The media type of FFmpeg's parameters (VIDEOINFOHEADER or WAVEFORMATEX,
// codec data after the block), and back; false when the type names no
// codec FFmpeg knows or its block is short.
MediaTypeData MediaTypeFromParameters(const AVCodecParameters* parameters, AVRational frameRate);
bool ParametersFromMediaType(const MediaTypeData& type, AVCodecParameters* parameters);
HRESULT CopyMediaTypeOut(const MediaTypeData& type, WM_MEDIA_TYPE* out, DWORD* size);
HRESULT CopyMediaTypeIn(const WM_MEDIA_TYPE* in, MediaTypeData& type);
// The frame duration of a video type in 100-ns units; 0 when none is given.
REFERENCE_TIME FrameDuration(const MediaTypeData& type);

// Copies a text out as the header's getters do: with a null buffer only the
// length in characters with the zero; a buffer too short is refused.
template <class Length> HRESULT CopyTextOut(const std::u16string& text, WCHAR* buffer, Length* length)
{
    if (!length)
        return E_POINTER;
    const size_t needed = text.size() + 1;
    if (needed > static_cast<size_t>(static_cast<Length>(-1)))
        return E_INVALIDARG;
    if (!buffer) {
        *length = static_cast<Length>(needed);
        return S_OK;
    }
    if (*length < needed) {
        *length = static_cast<Length>(needed);
        return static_cast<HRESULT>(0x8007007Au); // the buffer is too small
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    *length = static_cast<Length>(needed);
    return S_OK;
}

class StreamConfig : public Counted<IWMStreamConfig>, public IWMMediaProps
{
public:
    // A stream as a file holds it: its samples are copied as they are.
    StreamConfig(WORD number, const AVCodecParameters* parameters, AVRational timeBase,
                 AVRational frameRate = AVRational{0, 1});
    // A stream a profile text describes: the writer encodes its samples.
    StreamConfig(WORD number, MediaTypeData type);
    StreamConfig(const StreamConfig& other);

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override { return Counted<IWMStreamConfig>::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return Counted<IWMStreamConfig>::Release(); }
    STDMETHOD(GetStreamType)(GUID* type) override { return GetType(type); }
    STDMETHOD(GetStreamNumber)(WORD* number) override;
    STDMETHOD(SetStreamNumber)(WORD number) override;
    STDMETHOD(GetStreamName)(WCHAR* name, WORD* length) override { return CopyTextOut(m_name, name, length); }
    STDMETHOD(GetConnectionName)(WCHAR* name, WORD* length) override { return CopyTextOut(m_connection, name, length); }
    STDMETHOD(GetBitrate)(DWORD* bitrate) override;
    STDMETHOD(GetBufferWindow)(DWORD* window) override;
    STDMETHOD(GetType)(GUID* type) override;
    STDMETHOD(GetMediaType)(WM_MEDIA_TYPE* type, DWORD* size) override;
    STDMETHOD(SetMediaType)(WM_MEDIA_TYPE* type) override;

    WORD Number() const { return m_number; }
    const AVCodecParameters* Parameters() const { return m_parameters.get(); }
    AVRational TimeBase() const { return m_timeBase; }
    const MediaTypeData& Type() const { return m_type; }
    bool Encodes() const { return m_encodes; }

    // What a profile text adds; the writer's encoder reads them.
    std::u16string m_name;
    std::u16string m_connection;
    DWORD m_bitrate = 0;
    DWORD m_bufferWindow = 0;
    REFERENCE_TIME m_maxKeyFrameSpacing = 0;
    DWORD m_quality = 0;

private:
    WORD m_number;
    ParametersPtr m_parameters;
    AVRational m_timeBase;
    MediaTypeData m_type;
    bool m_encodes = false;
};

class Profile : public Counted<IWMProfile>
{
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD(GetVersion)(WMT_VERSION* version) override;
    STDMETHOD(GetStreamCount)(DWORD* count) override;
    STDMETHOD(GetStream)(DWORD index, IWMStreamConfig** config) override;
    STDMETHOD(GetStreamByNumber)(WORD number, IWMStreamConfig** config) override;
    STDMETHOD(AddStream)(IWMStreamConfig* config) override;
    STDMETHOD(GetName)(WCHAR* name, DWORD* length) override { return CopyTextOut(m_name, name, length); }
    STDMETHOD(GetDescription)(WCHAR* text, DWORD* length) override { return CopyTextOut(m_description, text, length); }
    STDMETHOD(ReconfigStream)(IWMStreamConfig* config) override;

    // The configurations in profile order (held by the profile).
    const std::vector<CComPtr<StreamConfig>>& Streams() const { return m_streams; }
    void Append(StreamConfig* config) { m_streams.emplace_back(config); }

    std::u16string m_name;
    std::u16string m_description;
    WMT_VERSION m_version = WMT_VER_9_0;

private:
    std::vector<CComPtr<StreamConfig>> m_streams;
};

// A profile from its XML text; NS_E_INVALID_DATA names what is wrong in it.
HRESULT ParseProfileXml(const std::u16string& text, Profile& profile);

// The packet data of one compressed sample.
class PacketBuffer : public Counted<INSSBuffer3>
{
public:
    explicit PacketBuffer(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD(GetLength)(DWORD* length) override;
    STDMETHOD(SetLength)(DWORD length) override;
    STDMETHOD(GetMaxLength)(DWORD* length) override;
    STDMETHOD(GetBuffer)(BYTE** buffer) override;
    STDMETHOD(GetBufferAndLength)(BYTE** buffer, DWORD* length) override;
    STDMETHOD(SetProperty)(GUID id, void* value, DWORD size) override;
    STDMETHOD(GetProperty)(GUID id, void* value, DWORD* size) override;

private:
    std::vector<BYTE> m_bytes;
    std::map<GUID, std::vector<BYTE>> m_properties;
};

struct Attribute {
    WORD stream = 0;
    std::u16string name;
    WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
    std::vector<BYTE> value;
};

struct CodecEntry {
    std::u16string name;
    std::u16string description;
    WMT_CODEC_INFO_TYPE type = WMT_CODECINFO_UNKNOWN;
    std::vector<BYTE> info;
};

struct AsfHeader {
    std::vector<Attribute> attributes;
    std::vector<CodecEntry> codecs;
    // The stream numbers the writer recorded; empty when none.
    std::vector<WORD> sourceStreams;
    // The numbers of the header's stream properties objects, in order.
    std::vector<WORD> headerStreams;
};

// Reads the header objects of an ASF file; false when it has none.
bool ReadAsfHeader(const std::string& path, AsfHeader& header);
bool ReadAsfHeader(IStream* stream, AsfHeader& header);

// The attribute table every header answers through.
HRESULT GetAttributeCount(const std::vector<Attribute>& table, WORD stream, WORD* count);
HRESULT GetAttributeByIndex(const std::vector<Attribute>& table, WORD index, WORD* stream, WCHAR* name,
                            WORD* nameLength, WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength);
HRESULT GetAttributeByName(const std::vector<Attribute>& table, WORD* stream, LPCWSTR name, WMT_ATTR_DATATYPE* type,
                           BYTE* value, WORD* valueLength);
HRESULT GetCodecInfo(const std::vector<CodecEntry>& table, DWORD index, WORD* nameLength, WCHAR* name,
                     WORD* descriptionLength, WCHAR* description, WMT_CODEC_INFO_TYPE* type, WORD* infoLength,
                     BYTE* info);

// A path for FFmpeg (backslashes turned into separators).
std::string FileSystemPath(LPCWSTR path);

} // namespace tavex::wmf
