// Profiles, stream configurations and sample buffers.
#include <platform/wmf/Wmf_p.h>

#include <cstring>

namespace tavex::wmf {

// Keeps the streams of a profile and the bytes of a sample behind their COM interfaces. A
// StreamConfig holds its type twice, as a media type and as codec parameters: this constructor
// derives the first from the second, the one taking a media type goes the other way, and
// SetMediaType replaces both together. A Profile stores copies of the configurations given to
// AddStream and ReconfigStream, but GetStream hands out the stored objects themselves. So edits to
// a configuration from GetStream show in the profile at once, while edits to one passed in need
// ReconfigStream. PacketBuffer serves one byte array of fixed capacity with properties beside it.
StreamConfig::StreamConfig(WORD number, const AVCodecParameters* parameters, AVRational timeBase, AVRational frameRate)
    : m_number(number), m_parameters(avcodec_parameters_alloc()), m_timeBase(timeBase)
{
    if (m_parameters && parameters)
        avcodec_parameters_copy(m_parameters.get(), parameters);
    m_type = MediaTypeFromParameters(parameters, frameRate);
    if (parameters)
        m_bitrate = static_cast<DWORD>(std::max<int64_t>(parameters->bit_rate, 0));
}

// Used for streams described by a type alone, such as those read from XML; they are marked as
// encoding and count time in milliseconds. The body must read m_type, as type has been moved from.
// A type whose format is refused is still kept, with no codec in the parameters.
StreamConfig::StreamConfig(WORD number, MediaTypeData type)
    : m_number(number), m_parameters(avcodec_parameters_alloc()), m_timeBase(AVRational{1, 1000}),
      m_type(std::move(type)), m_encodes(true)
{
    if (m_parameters)
        ParametersFromMediaType(m_type, m_parameters.get());
}

// The Counted base is built afresh, so the copy starts with its own reference count. The
// parameters are copied into a new allocation, and neither object sees later changes to the other.
StreamConfig::StreamConfig(const StreamConfig& other)
    : Counted<IWMStreamConfig>(), IWMMediaProps(), m_name(other.m_name), m_connection(other.m_connection),
      m_bitrate(other.m_bitrate), m_bufferWindow(other.m_bufferWindow),
      m_maxKeyFrameSpacing(other.m_maxKeyFrameSpacing), m_quality(other.m_quality), m_number(other.m_number),
      m_parameters(avcodec_parameters_alloc()), m_timeBase(other.m_timeBase), m_type(other.m_type),
      m_encodes(other.m_encodes)
{
    if (m_parameters && other.m_parameters)
        avcodec_parameters_copy(m_parameters.get(), other.m_parameters.get());
}

STDMETHODIMP StreamConfig::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // IUnknown is answered through the same base each time, since COM compares IUnknown pointers
    // to tell whether two interfaces belong to one object.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IWMStreamConfig))
        *ppv = static_cast<IWMStreamConfig*>(this);
    else if (riid == __uuidof(IWMMediaProps))
        *ppv = static_cast<IWMMediaProps*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP StreamConfig::GetStreamNumber(WORD* number)
{
    if (!number)
        return E_POINTER;
    *number = m_number;
    return S_OK;
}

STDMETHODIMP StreamConfig::SetStreamNumber(WORD number)
{
    // Numbers start at 1, as 0 is not a valid ASF stream number.
    if (number == 0 || number > WM_MAX_STREAMS)
        return E_INVALIDARG;
    m_number = number;
    return S_OK;
}

STDMETHODIMP StreamConfig::GetType(GUID* type)
{
    if (!type)
        return E_POINTER;
    *type = m_type.majortype;
    return S_OK;
}

STDMETHODIMP StreamConfig::GetBitrate(DWORD* bitrate)
{
    if (!bitrate)
        return E_POINTER;
    *bitrate = m_bitrate;
    return S_OK;
}

STDMETHODIMP StreamConfig::GetBufferWindow(DWORD* window)
{
    if (!window)
        return E_POINTER;
    *window = m_bufferWindow;
    return S_OK;
}

STDMETHODIMP StreamConfig::GetMediaType(WM_MEDIA_TYPE* type, DWORD* size)
{
    return CopyMediaTypeOut(m_type, type, size);
}

// The stream keeps its kind; its parameters follow the new type, so a size
// the caller fills in reaches the writer's encoder.
STDMETHODIMP StreamConfig::SetMediaType(WM_MEDIA_TYPE* type)
{
    // The new type and parameters are prepared in locals and stored after the last check, so a
    // refused type leaves both members unchanged. The value GetBitrate answers is not touched.
    MediaTypeData next;
    if (const HRESULT hr = CopyMediaTypeIn(type, next); FAILED(hr))
        return hr;
    if (next.majortype != m_type.majortype)
        return E_INVALIDARG;
    ParametersPtr parameters(avcodec_parameters_alloc());
    if (!parameters)
        return E_OUTOFMEMORY;
    if (!ParametersFromMediaType(next, parameters.get()))
        return E_INVALIDARG;
    m_type = std::move(next);
    m_parameters = std::move(parameters);
    return S_OK;
}

STDMETHODIMP Profile::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid != __uuidof(IUnknown) && riid != __uuidof(IWMProfile))
        return E_NOINTERFACE;
    *ppv = static_cast<IWMProfile*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP Profile::GetVersion(WMT_VERSION* version)
{
    if (!version)
        return E_POINTER;
    *version = m_version;
    return S_OK;
}

STDMETHODIMP Profile::GetStreamCount(DWORD* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<DWORD>(m_streams.size());
    return S_OK;
}

// The index counts positions from 0 and is not the stream number. The caller gets its own
// reference and must release it; a bad index leaves null.
STDMETHODIMP Profile::GetStream(DWORD index, IWMStreamConfig** config)
{
    if (!config)
        return E_POINTER;
    *config = nullptr;
    if (index >= m_streams.size())
        return E_INVALIDARG;
    *config = m_streams[index];
    (*config)->AddRef();
    return S_OK;
}

// Finds a stream by its number wherever it stands in the list; the first match is returned with a
// reference for the caller.
STDMETHODIMP Profile::GetStreamByNumber(WORD number, IWMStreamConfig** config)
{
    if (!config)
        return E_POINTER;
    *config = nullptr;
    for (const auto& stream : m_streams) {
        if (stream->Number() == number) {
            *config = stream;
            (*config)->AddRef();
            return S_OK;
        }
    }
    return static_cast<HRESULT>(0xC00D0BC8u); // NS_E_NO_STREAM
}

STDMETHODIMP Profile::AddStream(IWMStreamConfig* config)
{
    if (!config)
        return E_POINTER;
    // Only this layer's configurations carry the parameters a writer needs.
    auto* ours = dynamic_cast<StreamConfig*>(config);
    // An implementation of the interface from elsewhere fails the cast and is refused.
    if (!ours)
        return E_INVALIDARG;
    for (const auto& stream : m_streams)
        if (stream->Number() == ours->Number())
            return E_INVALIDARG;
    // The new object starts with one reference and the list adds a second, so the Release below
    // brings 2 back to 1. Without it the configuration would never be freed.
    m_streams.emplace_back(new StreamConfig(*ours));
    m_streams.back()->Release(); // the list holds the one reference
    return S_OK;
}

// Replaces the stream in place, so its index stays the same. Pointers handed out earlier by
// GetStream still refer to the old object, which is then no longer part of the profile.
STDMETHODIMP Profile::ReconfigStream(IWMStreamConfig* config)
{
    if (!config)
        return E_POINTER;
    auto* ours = dynamic_cast<StreamConfig*>(config);
    if (!ours)
        return E_INVALIDARG;
    for (auto& stream : m_streams) {
        if (stream->Number() == ours->Number()) {
            stream = new StreamConfig(*ours);
            stream->Release(); // the list holds the one reference
            return S_OK;
        }
    }
    return static_cast<HRESULT>(0xC00D0BC8u); // NS_E_NO_STREAM
}

STDMETHODIMP PacketBuffer::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // INSSBuffer3 derives from INSSBuffer, so one pointer can answer all three interfaces.
    if (riid != __uuidof(IUnknown) && riid != __uuidof(INSSBuffer) && riid != __uuidof(INSSBuffer3))
        return E_NOINTERFACE;
    *ppv = static_cast<INSSBuffer3*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP PacketBuffer::GetLength(DWORD* length)
{
    if (!length)
        return E_POINTER;
    *length = static_cast<DWORD>(m_bytes.size());
    return S_OK;
}

STDMETHODIMP PacketBuffer::SetLength(DWORD length)
{
    // The capacity is a hard limit because growing past it would move the bytes, leaving pointers
    // from GetBuffer dangling. With a capacity of 4096, a length of 200 is taken and 5000 refused.
    if (length > m_bytes.capacity())
        return E_INVALIDARG;
    m_bytes.resize(length);
    return S_OK;
}

// Answers the same capacity that SetLength checks against, not the bytes in use.
STDMETHODIMP PacketBuffer::GetMaxLength(DWORD* length)
{
    if (!length)
        return E_POINTER;
    *length = static_cast<DWORD>(m_bytes.capacity());
    return S_OK;
}

// The pointer stays owned by this object, so the caller must hold its reference while using it.
STDMETHODIMP PacketBuffer::GetBuffer(BYTE** buffer)
{
    if (!buffer)
        return E_POINTER;
    *buffer = m_bytes.data();
    return S_OK;
}

STDMETHODIMP PacketBuffer::GetBufferAndLength(BYTE** buffer, DWORD* length)
{
    if (!buffer || !length)
        return E_POINTER;
    *buffer = m_bytes.data();
    *length = static_cast<DWORD>(m_bytes.size());
    return S_OK;
}

// The value is copied, and a second call with the same id replaces the first. Null with a size of
// 0 stores an empty property.
STDMETHODIMP PacketBuffer::SetProperty(GUID id, void* value, DWORD size)
{
    if (!value && size)
        return E_POINTER;
    const BYTE* bytes = static_cast<const BYTE*>(value);
    m_properties[id] = std::vector<BYTE>(bytes, bytes + size);
    return S_OK;
}

// A null value asks for the size alone. For a stored value of 8 bytes, a caller offering 4 gets
// the error and 8 in size; an unknown id leaves size as it was.
STDMETHODIMP PacketBuffer::GetProperty(GUID id, void* value, DWORD* size)
{
    if (!size)
        return E_POINTER;
    const auto found = m_properties.find(id);
    if (found == m_properties.end())
        return static_cast<HRESULT>(0xC00D07F0u); // NS_E_UNSUPPORTED_PROPERTY
    const DWORD needed = static_cast<DWORD>(found->second.size());
    if (value && *size < needed) {
        *size = needed;
        return static_cast<HRESULT>(0xC00D0067u); // ASF_E_BUFFERTOOSMALL
    }
    // An empty property has no bytes to copy and its data pointer may be null, so memcpy is
    // skipped.
    if (value && needed)
        std::memcpy(value, found->second.data(), needed);
    *size = needed;
    return S_OK;
}

} // namespace tavex::wmf
