// What the compressor filters share: their settings as the host gives them,
// the output pin that takes them (IAMStreamConfig, IAMVideoCompression) and
// the codec state that IAMVfwCompressDialogs keeps.
#pragma once

#include <platform/dshow/CompressionInterfaces.h>
#include <platform/dshow/Errors.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/Transform.h>

#include <platform/com/ComPtr.h>

#include <cstring>
#include <vector>

namespace tavex::dshow {

// Shared between the output pin, which writes these fields from the host's calls, and the filter
// that implements SetOutputFormat. The pin reaches it through a plain pointer, so it must live at
// least as long as the pin.
struct CCompressorSettings {
    virtual ~CCompressorSettings() = default;
    // The output format the host asks for through IAMStreamConfig: checked,
    // kept, and when the output is connected, reconnected with it.
    virtual HRESULT SetOutputFormat(const AM_MEDIA_TYPE* pmt) = 0;
    // Stays -1 until put_KeyFrameRate stores a value. No range is checked there, so whoever reads
    // it has to cope with zero and negative rates.
    long m_keyFrameRate = -1;
    double m_quality = -1;
    // Decides whether the pin exposes IAMVideoCompression, so it must be set before a host queries
    // the pin for that interface.
    bool m_video = false;
};

// A compressor's output: its stream configuration, and for video the codec
// settings.
class CCompressorOutputPin final : public CTransformOutputPin, public IAMStreamConfig, public IAMVideoCompression
{
public:
    CCompressorOutputPin(CTransformFilter* filter, CCompressorSettings* settings, HRESULT* phr)
        : CTransformOutputPin(u"Compressor output pin", filter, phr, u"XForm Out"), m_encoder(settings)
    {
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // Each interface is a separate base of the pin, so the cast picks the pointer with that
        // interface's own vtable. Passing plain this would hand out the wrong one.
        if (riid == IID_OF(IAMStreamConfig))
            return GetInterface(static_cast<IAMStreamConfig*>(this), ppv);
        // With m_video false the request falls through to the base class, so an audio compressor's
        // pin doesn't claim video settings.
        if (riid == IID_OF(IAMVideoCompression) && m_encoder->m_video)
            return GetInterface(static_cast<IAMVideoCompression*>(this), ppv);
        return CTransformOutputPin::NonDelegatingQueryInterface(riid, ppv);
    }

    STDMETHODIMP SetFormat(AM_MEDIA_TYPE* pmt) override
    {
        CheckPointer(pmt, E_POINTER);
        return m_encoder->SetOutputFormat(pmt);
    }
    STDMETHODIMP GetFormat(AM_MEDIA_TYPE** ppmt) override
    {
        CheckPointer(ppmt, E_POINTER);
        CMediaType mt;
        // A connected pin reports the type agreed with its peer; otherwise the first type it would
        // offer stands in. The copy in mt is released on return, whichever path is taken.
        const HRESULT hr = IsConnected() ? CopyMediaType(&mt, &m_mt) : GetMediaType(0, &mt);
        // GetMediaType can return a success code other than S_OK, such as VFW_S_NO_MORE_ITEMS,
        // without filling in a type. That becomes an error here, so S_OK from GetFormat means that
        // *ppmt is set.
        if (hr != S_OK)
            return FAILED(hr) ? hr : VFW_E_NOT_CONNECTED;
        *ppmt = CreateMediaType(&mt);
        // CreateMediaType allocates both the structure and its format block; the caller owns them
        // and frees them with DeleteMediaType.
        return *ppmt ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP GetNumberOfCapabilities(int* count, int* size) override
    {
        CheckPointer(count, E_POINTER);
        CheckPointer(size, E_POINTER);
        *count = 0;
        *size = 0;
        return S_OK;
    }
    // The capability count is zero, so no index can be valid.
    STDMETHODIMP GetStreamCaps(int, AM_MEDIA_TYPE**, BYTE*) override { return E_INVALIDARG; }

    STDMETHODIMP put_KeyFrameRate(long rate) override
    {
        m_encoder->m_keyFrameRate = rate;
        return S_OK;
    }
    STDMETHODIMP get_KeyFrameRate(long* rate) override
    {
        CheckPointer(rate, E_POINTER);
        *rate = m_encoder->m_keyFrameRate;
        return S_OK;
    }
    STDMETHODIMP put_PFramesPerKeyFrame(long) override { return E_NOTIMPL; }
    STDMETHODIMP get_PFramesPerKeyFrame(long*) override { return E_NOTIMPL; }
    // 0 to 1, or negative for the codec's default.
    STDMETHODIMP put_Quality(double quality) override
    {
        // Only the upper bound is tested: 1.0 is stored, 1.01 is refused and leaves the old value,
        // and -1 passes as a request for the default.
        if (quality > 1)
            return E_INVALIDARG;
        m_encoder->m_quality = quality;
        return S_OK;
    }
    STDMETHODIMP get_Quality(double* quality) override
    {
        CheckPointer(quality, E_POINTER);
        *quality = m_encoder->m_quality;
        return S_OK;
    }
    STDMETHODIMP put_WindowSize(DWORDLONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_WindowSize(DWORDLONG*) override { return E_NOTIMPL; }
    STDMETHODIMP GetInfo(WCHAR*, int* pcbVersion, LPWSTR, int* pcbDescription, long* keyFrames, long* pFrames,
                         double* quality, long* capabilities) override
    {
        // Each output is optional and skipped when null. The version and description buffers are
        // left untouched, and their sizes come back as 0 to say that there is no text.
        if (pcbVersion)
            *pcbVersion = 0;
        if (pcbDescription)
            *pcbDescription = 0;
        if (keyFrames)
            *keyFrames = 12;
        if (pFrames)
            *pFrames = 0;
        if (quality)
            *quality = -1;
        if (capabilities)
            *capabilities = CompressionCaps_CanQuality | CompressionCaps_CanKeyFrame | CompressionCaps_CanCrunch;
        return S_OK;
    }
    STDMETHODIMP OverrideKeyFrame(long) override { return E_NOTIMPL; }
    STDMETHODIMP OverrideFrameSize(long, long) override { return E_NOTIMPL; }

private:
    CCompressorSettings* m_encoder;
};

// Applies a new output type: kept now, and on a connected output the graph
// reconnects it so the peer takes the new type.
inline HRESULT ReconnectWith(CBaseFilter* filter, CBasePin* output, const AM_MEDIA_TYPE* pmt)
{
    if (!output->IsConnected())
        return S_OK;
    // ReconnectEx is needed because it carries the media type, which plain Reconnect does not; it
    // belongs to IFilterGraph2, hence the query. If that yields no interface the call fails with
    // VFW_E_NOT_IN_GRAPH.
    CComQIPtr<IFilterGraph2> graph(filter->GetFilterGraph());
    return graph ? graph->ReconnectEx(output, pmt) : VFW_E_NOT_IN_GRAPH;
}

// Keeps the codec state the host saves and restores; the encoder is
// configured by the stream and compression interfaces.
class CCodecState final : public IAMVfwCompressDialogs
{
public:
    // The owner is held without a reference. Identity and lifetime are delegated to it, so a host
    // holding this interface keeps the owner alive, and the owner must outlive this object.
    explicit CCodecState(IUnknown* owner) : m_owner(owner) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return m_owner->QueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return m_owner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_owner->Release(); }
    STDMETHODIMP ShowDialog(int, HWND) override { return E_NOTIMPL; }
    STDMETHODIMP GetState(LPVOID state, int* size) override
    {
        CheckPointer(size, E_POINTER);
        // A null buffer asks only for the size. After a SetState of 12 bytes it yields 12; a real
        // buffer with *size 8 is then refused, while one with 20 receives 12 bytes and has *size
        // lowered to 12.
        if (!state) {
            *size = int(m_state.size());
            return S_OK;
        }
        if (*size < int(m_state.size()))
            return E_INVALIDARG;
        std::memcpy(state, m_state.data(), m_state.size());
        *size = int(m_state.size());
        return S_OK;
    }
    STDMETHODIMP SetState(LPVOID state, int size) override
    {
        if (!state || size < 0)
            return E_POINTER;
        // The bytes are copied without being interpreted, so the host may free its buffer
        // afterwards. A size of 0 with a non-null pointer clears the state.
        m_state.assign(static_cast<const BYTE*>(state), static_cast<const BYTE*>(state) + size);
        return S_OK;
    }
    STDMETHODIMP SendDriverMessage(int, long, long) override { return E_NOTIMPL; }

private:
    IUnknown* m_owner;
    std::vector<BYTE> m_state;
};


} // namespace tavex::dshow
