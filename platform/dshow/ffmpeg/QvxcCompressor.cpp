/*
 * Puts the QVXC screen codec behind a DirectShow transform filter that takes one video stream and
 * gives out compressed frames of the same stream. While pins connect, the format and size
 * questions each go to a temporary codec object, so they leave nothing behind in the filter.
 * Streaming instead uses one codec that lives from StartStreaming to StopStreaming. StartStreaming
 * also copies both connected bitmap headers and resets the frame counter, and Transform depends on
 * all of these being set.
 */
#include <platform/dshow/ffmpeg/Writers.h>

#include <platform/dshow/Errors.h>
#include <platform/dshow/ffmpeg/Compressors_p.h>
#include <platform/dshow/Transform.h>

#include <platform/codecs/QvxcCodec.h>
#include <platform/vfw/Compressors.h>

#include <algorithm>
#include <new>
#include <vector>

namespace tavex::dshow {

namespace {

// The screen codec's class: a compressor filter over the installed codec.
TAVEX_MEDIA_GUID(CLSID_QvxcCompressor, "5B0B7A31-6E0C-4B8E-9C1D-3F2A64C0A110");

class CQvxcCompressor final : public CTransformFilter, public CCompressorSettings
{
public:
    explicit CQvxcCompressor(LPUNKNOWN pUnk) : CTransformFilter(vfw::kQvxcFriendlyName, pUnk, CLSID_QvxcCompressor)
    {
        m_video = true;
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // The dialogs interface is answered by the member m_state, not by the filter object
        // itself.
        if (riid == IID_OF(IAMVfwCompressDialogs))
            return GetInterface(static_cast<IAMVfwCompressDialogs*>(&m_state), ppv);
        return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    // The screen codec keeps its frame size: any video type is taken.
    HRESULT SetOutputFormat(const AM_MEDIA_TYPE* pmt) override
    {
        return pmt->majortype == MEDIATYPE_Video ? S_OK : VFW_E_INVALIDMEDIATYPE;
    }

    HRESULT CheckInputType(const CMediaType* mtIn) override
    {
        // The format type and length are checked first because HEADER reads the bitmap header at a
        // fixed offset in the block.
        if (mtIn->majortype != MEDIATYPE_Video || mtIn->formattype != FORMAT_VideoInfo || !mtIn->pbFormat ||
            mtIn->cbFormat < sizeof(VIDEOINFOHEADER))
            return VFW_E_TYPE_NOT_ACCEPTED;
        codecs::CQvxcCodec codec;
        // With a null output format the codec is asked only whether it can read this input.
        return codec.CompressQuery(HEADER(mtIn->pbFormat), nullptr) == ICERR_OK ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override
    {
        if (!m_pInput->IsConnected())
            return E_UNEXPECTED;
        if (iPosition < 0)
            return E_INVALIDARG;
        if (iPosition > 0)
            return VFW_S_NO_MORE_ITEMS;
        const CMediaType& in = m_pInput->CurrentMediaType();
        const auto* vihIn = reinterpret_cast<const VIDEOINFOHEADER*>(in.pbFormat);
        codecs::CQvxcCodec codec;
        // A null destination asks only for the size of the output format, which sets the
        // allocation below. The header starts at offset 48, so a plain 40-byte header would need a
        // block of 88 bytes.
        const LRESULT bytes = codec.CompressGetFormat(reinterpret_cast<const BITMAPINFO*>(&vihIn->bmiHeader), nullptr);
        if (bytes <= 0)
            return E_FAIL;
        const ULONG headerOffset = offsetof(VIDEOINFOHEADER, bmiHeader);
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(headerOffset + ULONG(bytes)));
        if (!vih)
            return E_OUTOFMEMORY;
        // Rectangles, bit rate and frame time come from the input. The second codec call then
        // fills in the bitmap header behind them.
        std::memcpy(vih, vihIn, headerOffset);
        codec.CompressGetFormat(reinterpret_cast<const BITMAPINFO*>(&vihIn->bmiHeader),
                                reinterpret_cast<BITMAPINFO*>(&vih->bmiHeader));
        pmt->SetType(&MEDIATYPE_Video);
        const GUID subtype = FOURCCMap(vfw::kQvxcFourCC);
        pmt->SetSubtype(&subtype);
        pmt->SetFormatType(&FORMAT_VideoInfo);
        // Frames between key frames depend on earlier ones, and compressed frames differ in
        // length.
        pmt->SetTemporalCompression(TRUE);
        pmt->SetVariableSize();
        return S_OK;
    }

    // Only the output block is checked here. The input is read as it is, so it must have passed
    // CheckInputType before.
    HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) override
    {
        if (mtOut->formattype != FORMAT_VideoInfo || !mtOut->pbFormat || mtOut->cbFormat < sizeof(VIDEOINFOHEADER))
            return VFW_E_TYPE_NOT_ACCEPTED;
        codecs::CQvxcCodec codec;
        return codec.CompressQuery(HEADER(mtIn->pbFormat), HEADER(mtOut->pbFormat)) == ICERR_OK
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }

    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override
    {
        codecs::CQvxcCodec codec;
        // The codec names the largest size a compressed frame can take, and each output buffer
        // must hold that much.
        const DWORD room = codec.CompressGetSize(HEADER(m_pInput->CurrentMediaType().pbFormat), nullptr);
        pProp->cBuffers = std::max<LONG>(pProp->cBuffers, 2);
        pProp->cbBuffer = std::max<LONG>(pProp->cbBuffer, LONG(room));
        pProp->cbAlign = std::max<LONG>(pProp->cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = pAlloc->SetProperties(pProp, &actual);
        if (FAILED(hr))
            return hr;
        // An allocator may succeed and still grant less than was asked.
        return actual.cbBuffer < pProp->cbBuffer ? E_FAIL : S_OK;
    }

    HRESULT StartStreaming() override
    {
        m_in = *HEADER(m_pInput->CurrentMediaType().pbFormat);
        m_out = *HEADER(m_pOutput->CurrentMediaType().pbFormat);
        // Counting from zero makes the first frame after each start a key frame.
        m_frame = 0;
        m_codec = std::make_unique<codecs::CQvxcCodec>();
        return m_codec->CompressBegin(&m_in, &m_out) == ICERR_OK ? S_OK : E_FAIL;
    }
    HRESULT StopStreaming() override
    {
        // Stopping without a codec is allowed; a codec that exists is ended before it is
        // destroyed.
        if (m_codec)
            m_codec->CompressEnd();
        m_codec.reset();
        return S_OK;
    }

    HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override
    {
        BYTE* src = nullptr;
        BYTE* dst = nullptr;
        pIn->GetPointer(&src);
        pOut->GetPointer(&dst);
        // The codec gets copies, since it writes its result into the output header and m_out must
        // stay unchanged for the next frame.
        BITMAPINFOHEADER in = m_in;
        BITMAPINFOHEADER out = m_out;
        // Before the call this field holds the room in the output buffer; afterwards it holds the
        // compressed length, which becomes the sample's data length.
        out.biSizeImage = DWORD(pOut->GetSize());
        DWORD flags = 0;
        DWORD ckid = 0;
        ICCOMPRESS icc{};
        // With a key frame rate of 30, frames 0, 30 and 60 are requested as key frames. With a
        // rate of 0 or less only frame 0 is.
        const bool key = m_frame == 0 || (m_keyFrameRate > 0 && m_frame % m_keyFrameRate == 0);
        icc.dwFlags = key ? ICCOMPRESS_KEYFRAME : 0;
        icc.lpbiOutput = &out;
        icc.lpOutput = dst;
        icc.lpbiInput = &in;
        icc.lpInput = src;
        icc.lpckid = &ckid;
        icc.lpdwFlags = &flags;
        icc.lFrameNum = m_frame++;
        if (m_codec->Compress(&icc) != ICERR_OK)
            return E_FAIL;
        pOut->SetActualDataLength(LONG(out.biSizeImage));
        // The sync point follows what the codec reports it produced, not what was requested.
        pOut->SetSyncPoint((flags & AVIIF_KEYFRAME) != 0);
        return S_OK;
    }

protected:
    CTransformOutputPin* CreateOutputPin(HRESULT* phr) override
    {
        return new (std::nothrow) CCompressorOutputPin(this, this, phr);
    }

private:
    CCodecState m_state{GetOwner()};
    // Exists only while streaming.
    std::unique_ptr<codecs::CQvxcCodec> m_codec;
    BITMAPINFOHEADER m_in{};
    BITMAPINFOHEADER m_out{};
    LONG m_frame = 0;
};

} // namespace

CUnknown* CreateQvxcCompressorInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* filter = new (std::nothrow) CQvxcCompressor(pUnk);
    if (!filter && phr)
        *phr = E_OUTOFMEMORY;
    return filter;
}

} // namespace tavex::dshow
