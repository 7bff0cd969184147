// Inside the Windows Media layer: counted objects, stream configurations
// holding FFmpeg's stream parameters, the sample buffer, and the ASF header
// objects read from a file.
#pragma once

#include <platform/wmf/Wmf.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <atomic>
#include <cstdint>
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

class StreamConfig : public Counted<IWMStreamConfig>, public IWMMediaProps
{
public:
    StreamConfig(WORD number, const AVCodecParameters* parameters, AVRational timeBase);

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override { return Counted<IWMStreamConfig>::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return Counted<IWMStreamConfig>::Release(); }
    STDMETHOD(GetStreamType)(GUID* type) override { return GetType(type); }
    STDMETHOD(GetStreamNumber)(WORD* number) override;
    STDMETHOD(SetStreamNumber)(WORD number) override;
    STDMETHOD(GetType)(GUID* type) override;

    WORD Number() const { return m_number; }
    const AVCodecParameters* Parameters() const { return m_parameters.get(); }
    AVRational TimeBase() const { return m_timeBase; }

private:
    WORD m_number;
    ParametersPtr m_parameters;
    AVRational m_timeBase;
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

    // The configurations in profile order (held by the profile).
    const std::vector<CComPtr<StreamConfig>>& Streams() const { return m_streams; }
    void Append(StreamConfig* config) { m_streams.emplace_back(config); }

private:
    std::vector<CComPtr<StreamConfig>> m_streams;
};

// The packet data of one compressed sample.
class PacketBuffer : public Counted<INSSBuffer>
{
public:
    explicit PacketBuffer(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD(GetLength)(DWORD* length) override;
    STDMETHOD(SetLength)(DWORD length) override;
    STDMETHOD(GetMaxLength)(DWORD* length) override;
    STDMETHOD(GetBuffer)(BYTE** buffer) override;
    STDMETHOD(GetBufferAndLength)(BYTE** buffer, DWORD* length) override;

private:
    std::vector<BYTE> m_bytes;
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
