// Profiles, stream configurations, sample buffers and the profile manager.
#include <platform/wmf/Wmf_p.h>

#include <cstring>

namespace tavex::wmf {

namespace {

class ProfileManager : public Counted<IWMProfileManager>
{
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != __uuidof(IUnknown) && riid != __uuidof(IWMProfileManager))
            return E_NOINTERFACE;
        *ppv = static_cast<IWMProfileManager*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHOD(CreateEmptyProfile)(WMT_VERSION version, IWMProfile** profile) override
    {
        if (!profile)
            return E_POINTER;
        *profile = nullptr;
        if (version < WMT_VER_4_0 || version > WMT_VER_9_0)
            return E_INVALIDARG;
        *profile = new Profile();
        return S_OK;
    }
};

} // namespace

StreamConfig::StreamConfig(WORD number, const AVCodecParameters* parameters, AVRational timeBase)
    : m_number(number), m_parameters(avcodec_parameters_alloc()), m_timeBase(timeBase)
{
    if (m_parameters && parameters)
        avcodec_parameters_copy(m_parameters.get(), parameters);
}

STDMETHODIMP StreamConfig::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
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
    if (number == 0 || number > WM_MAX_STREAMS)
        return E_INVALIDARG;
    m_number = number;
    return S_OK;
}

STDMETHODIMP StreamConfig::GetType(GUID* type)
{
    if (!type)
        return E_POINTER;
    const AVMediaType kind = m_parameters ? m_parameters->codec_type : AVMEDIA_TYPE_UNKNOWN;
    *type = kind == AVMEDIA_TYPE_VIDEO ? WMMEDIATYPE_Video : kind == AVMEDIA_TYPE_AUDIO ? WMMEDIATYPE_Audio : GUID_NULL;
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
    *version = WMT_VER_9_0;
    return S_OK;
}

STDMETHODIMP Profile::GetStreamCount(DWORD* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<DWORD>(m_streams.size());
    return S_OK;
}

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
    if (!ours)
        return E_INVALIDARG;
    for (const auto& stream : m_streams)
        if (stream->Number() == ours->Number())
            return E_INVALIDARG;
    m_streams.emplace_back(new StreamConfig(ours->Number(), ours->Parameters(), ours->TimeBase()));
    m_streams.back()->Release(); // the list holds the one reference
    return S_OK;
}

STDMETHODIMP PacketBuffer::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid != __uuidof(IUnknown) && riid != __uuidof(INSSBuffer))
        return E_NOINTERFACE;
    *ppv = static_cast<INSSBuffer*>(this);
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
    if (length > m_bytes.capacity())
        return E_INVALIDARG;
    m_bytes.resize(length);
    return S_OK;
}

STDMETHODIMP PacketBuffer::GetMaxLength(DWORD* length)
{
    if (!length)
        return E_POINTER;
    *length = static_cast<DWORD>(m_bytes.capacity());
    return S_OK;
}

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

} // namespace tavex::wmf

HRESULT WMCreateProfileManager(IWMProfileManager** ppProfileManager)
{
    if (!ppProfileManager)
        return E_POINTER;
    *ppProfileManager = new tavex::wmf::ProfileManager();
    return S_OK;
}
