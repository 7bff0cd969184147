/*
 * Implements two DirectShow transform filters: one turns YUV or RGB frames into RGB through
 * libswscale, the other changes the rate, channel count and sample format of PCM through
 * libswresample. In both, the type checks run at connection time, and the streaming code relies on
 * them when it reads the format blocks. The video filter mostly follows the base class's path from
 * Receive to Transform, one frame in and one out. The audio filter replaces Receive, since one
 * input can fill several output buffers, and needs StartStreaming to have built its resampler
 * first. The setup tables describe the filters and their pins, and the functions at the end create
 * them.
 */
#include <platform/dshow/ffmpeg/Converters.h>

#include <platform/dshow/Errors.h>
#include <platform/dshow/Transform.h>
#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <new>

namespace tavex::dshow {

namespace {

using namespace ffmpeg;

// The first character lands in the lowest byte, as FOURCC codes are stored: 'Y','U','Y','2' gives
// 0x32595559. Going through BYTE keeps a negative char from spreading its sign bits over the
// others.
constexpr DWORD Fcc(char a, char b, char c, char d)
{
    return DWORD(BYTE(a)) | (DWORD(BYTE(b)) << 8) | (DWORD(BYTE(c)) << 16) | (DWORD(BYTE(d)) << 24);
}

// Ties a media subtype to the FFmpeg format with the same bytes in memory, plus the differences in
// row and plane order that the FFmpeg format can't express.
struct PixelLayout {
    GUID subtype;
    AVPixelFormat format;
    // Set on the RGB entries alone, so CheckTransform and SameLayout also use it to tell RGB from
    // YUV.
    bool bottomUp; // a DIB with a positive height starts with its last row
    // YV12 stores V before U, the reverse of YUV420P; Planes exchanges the two pointers to make up
    // for it.
    bool swapChroma;
};

// kColourIn refers to these entries by index, so a new layout also needs an entry there and a
// higher count in kColourPins.
const PixelLayout kYuvLayouts[] = {
    {FOURCCMap(Fcc('Y', 'U', 'Y', '2')), AV_PIX_FMT_YUYV422, false, false},
    {FOURCCMap(Fcc('U', 'Y', 'V', 'Y')), AV_PIX_FMT_UYVY422, false, false},
    {FOURCCMap(Fcc('I', '4', '2', '0')), AV_PIX_FMT_YUV420P, false, false},
    {FOURCCMap(Fcc('I', 'Y', 'U', 'V')), AV_PIX_FMT_YUV420P, false, false},
    {FOURCCMap(Fcc('Y', 'V', '1', '2')), AV_PIX_FMT_YUV420P, false, true},
    {FOURCCMap(Fcc('N', 'V', '1', '2')), AV_PIX_FMT_NV12, false, false},
};
// The FFmpeg names give byte order in memory: an RGB32 pixel is stored blue, green, red, unused,
// hence BGR0. The order is also the order in which GetMediaType offers the outputs.
const PixelLayout kRgbLayouts[] = {
    {MEDIASUBTYPE_RGB32, AV_PIX_FMT_BGR0, true, false},
    {MEDIASUBTYPE_RGB24, AV_PIX_FMT_BGR24, true, false},
    {MEDIASUBTYPE_RGB565, AV_PIX_FMT_RGB565LE, true, false},
    {MEDIASUBTYPE_RGB555, AV_PIX_FMT_RGB555LE, true, false},
};
// Parallel to kRgbLayouts: entry i is the bit depth of layout i, so both arrays must change
// together.
const WORD kRgbBits[] = {32, 24, 16, 16};

// Returns a pointer into the static tables, which stays valid, or null for a subtype that neither
// table lists.
const PixelLayout* FindLayout(const GUID& subtype)
{
    for (const PixelLayout& l : kYuvLayouts)
        if (l.subtype == subtype)
            return &l;
    for (const PixelLayout& l : kRgbLayouts)
        if (l.subtype == subtype)
            return &l;
    return nullptr;
}

// Only the YUV layouts are offered to intelligent connection: RGB to RGB is
// asked for by name.
const AMOVIESETUP_MEDIATYPE kColourIn[] = {
    {&MEDIATYPE_Video, &kYuvLayouts[0].subtype}, {&MEDIATYPE_Video, &kYuvLayouts[1].subtype},
    {&MEDIATYPE_Video, &kYuvLayouts[2].subtype}, {&MEDIATYPE_Video, &kYuvLayouts[3].subtype},
    {&MEDIATYPE_Video, &kYuvLayouts[4].subtype}, {&MEDIATYPE_Video, &kYuvLayouts[5].subtype},
};
const AMOVIESETUP_MEDIATYPE kColourOut[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32},
                                            {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24},
                                            {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB565},
                                            {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB555}};
// The counts 6 and 4 are written by hand and must match the lengths of kColourIn and kColourOut.
const AMOVIESETUP_PIN kColourPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 6, kColourIn},
    {u"XForm Out", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 4, kColourOut},
};
// Not const, because GetSetupData hands it out through a non-const pointer. The merit is one above
// the audio converter's.
AMOVIESETUP_FILTER kColourSetup = {&CLSID_TavexColourConverter, u"Color Space Converter", MERIT_UNLIKELY + 1, 2,
                                   kColourPins};

const AMOVIESETUP_MEDIATYPE kPcm = {&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM};
const AMOVIESETUP_PIN kAudioPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kPcm},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kPcm},
};
AMOVIESETUP_FILTER kAudioSetup = {&CLSID_TavexAudioConverter, u"Audio Converter", MERIT_UNLIKELY, 2, kAudioPins};

// Gives null for anything but a complete FORMAT_VideoInfo block. The result points into mt, so it
// is good only while that type keeps its format block.
const BITMAPINFOHEADER* Header(const CMediaType& mt)
{
    if (mt.formattype != FORMAT_VideoInfo || !mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER))
        return nullptr;
    return HEADER(mt.pbFormat);
}

// The planes of a picture in a sample buffer.
bool Planes(const PixelLayout& layout, const BITMAPINFOHEADER& bih, BYTE* data, uint8_t* planes[4], int strides[4])
{
    const int width = bih.biWidth;
    const int height = std::abs(bih.biHeight);
    if (layout.bottomUp) {
        // DIB rows are padded to 4 bytes. A positive height puts the bottom row first, so the
        // plane starts at the last stored row and steps backwards: RGB24 of 5 by 3 has a stride of
        // 16, so planes[0] is data + 32 with stride -16. A negative height is already top-down.
        const int stride = int(DIBWIDTHBYTES(bih));
        const bool flip = bih.biHeight > 0;
        planes[0] = flip ? data + std::ptrdiff_t(stride) * (height - 1) : data;
        strides[0] = flip ? -stride : stride;
        planes[1] = planes[2] = planes[3] = nullptr;
        strides[1] = strides[2] = strides[3] = 0;
        return true;
    }
    // Alignment 1 means rows without padding. For I420 of 4 by 2, Y is at 0, U at 8 and V at 10,
    // with strides 4, 2 and 2. The sign of the height plays no part for YUV.
    if (av_image_fill_arrays(planes, strides, data, layout.format, width, height, 1) < 0)
        return false;
    // Both chroma planes have the same stride, so exchanging the pointers is enough.
    if (layout.swapChroma)
        std::swap(planes[1], planes[2]);
    return true;
}

// The scaling context is made by the first Transform, reused from frame to frame and freed with
// the filter.
class CColourConverter final : public CTransformFilter
{
public:
    explicit CColourConverter(LPUNKNOWN pUnk)
        : CTransformFilter(u"Color Space Converter", pUnk, CLSID_TavexColourConverter)
    {
    }
    ~CColourConverter() override { sws_freeContext(m_sws); }

    LPAMOVIESETUP_FILTER GetSetupData() override { return &kColourSetup; }

    // Takes RGB as well as YUV, since FindLayout searches both tables. The non-null Header checked
    // here is what lets later code read the input's format block without testing it again.
    HRESULT CheckInputType(const CMediaType* mtIn) override
    {
        const BITMAPINFOHEADER* bih = Header(*mtIn);
        return mtIn->majortype == MEDIATYPE_Video && bih && bih->biWidth > 0 && FindLayout(mtIn->subtype)
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override
    {
        if (!m_pInput->IsConnected())
            return E_UNEXPECTED;
        if (iPosition < 0)
            return E_INVALIDARG;
        if (iPosition >= int(std::size(kRgbLayouts)))
            return VFW_S_NO_MORE_ITEMS;
        const CMediaType& in = m_pInput->CurrentMediaType();
        const auto* vihIn = reinterpret_cast<const VIDEOINFOHEADER*>(in.pbFormat);
        const bool is565 = kRgbLayouts[iPosition].format == AV_PIX_FMT_RGB565LE;
        // A 16-bit BI_RGB bitmap means 5-5-5, so 5-6-5 has to be declared as BI_BITFIELDS with
        // three colour masks after the header. Only that type needs the extra room.
        const ULONG size = sizeof(VIDEOINFOHEADER) + (is565 ? SIZE_MASKS : 0);
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(size));
        if (!vih)
            return E_OUTOFMEMORY;
        vih->AvgTimePerFrame = vihIn->AvgTimePerFrame;
        BITMAPINFOHEADER& bih = vih->bmiHeader;
        // The offered height is always positive, so the output is bottom-up even for a top-down
        // input: 640 by -480 is offered as 640 by 480.
        bih = {sizeof(BITMAPINFOHEADER),
               vihIn->bmiHeader.biWidth,
               std::abs(vihIn->bmiHeader.biHeight),
               1,
               kRgbBits[iPosition],
               DWORD(is565 ? BI_BITFIELDS : BI_RGB),
               0,
               0,
               0,
               0,
               0};
        bih.biSizeImage = DIBSIZE(bih);
        if (is565) {
            DWORD* masks = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(vih) + sizeof(VIDEOINFOHEADER));
            // Red in the top 5 bits, green in the middle 6, blue in the low 5. SameLayout compares
            // these bytes too.
            masks[0] = 0xF800;
            masks[1] = 0x07E0;
            masks[2] = 0x001F;
        }
        pmt->SetType(&MEDIATYPE_Video);
        pmt->SetSubtype(&kRgbLayouts[iPosition].subtype);
        pmt->SetFormatType(&FORMAT_VideoInfo);
        pmt->SetTemporalCompression(FALSE);
        pmt->SetSampleSize(bih.biSizeImage);
        return S_OK;
    }
    HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) override
    {
        const BITMAPINFOHEADER* in = Header(*mtIn);
        const BITMAPINFOHEADER* out = Header(*mtOut);
        const PixelLayout* layout = FindLayout(mtOut->subtype);
        // Requiring bottomUp limits the output to RGB, although FindLayout knows the YUV subtypes
        // as well.
        if (!in || !out || !layout || !layout->bottomUp)
            return VFW_E_TYPE_NOT_ACCEPTED;
        // The filter doesn't resize. The heights may differ in sign, because Planes works out the
        // row order for each side on its own.
        return out->biWidth == in->biWidth && std::abs(out->biHeight) == std::abs(in->biHeight)
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override
    {
        const BITMAPINFOHEADER* out = Header(m_pOutput->CurrentMediaType());
        pProp->cBuffers = std::max<LONG>(pProp->cBuffers, 1);
        // Raises the request to one whole output frame but never lowers what was already asked
        // for.
        pProp->cbBuffer = std::max<LONG>(pProp->cbBuffer, LONG(DIBSIZE(*out)));
        pProp->cbAlign = std::max<LONG>(pProp->cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = pAlloc->SetProperties(pProp, &actual);
        if (FAILED(hr))
            return hr;
        // An allocator may succeed and still grant less than asked; a smaller buffer couldn't hold
        // the frame that Transform writes.
        return actual.cbBuffer < pProp->cbBuffer ? E_FAIL : S_OK;
    }
    // The same layout on both sides leaves nothing to convert: the sample
    // goes on as it came, its times and flags with it.
    HRESULT Receive(IMediaSample* pSample) override
    {
        const AM_SAMPLE2_PROPERTIES* props = m_pInput->SampleProps();
        // A sample that announces a new type goes to the base class, as the comparison in
        // SameLayout rests on the types already set. Samples outside the media stream take that
        // way too.
        if (props->dwStreamId != AM_STREAM_MEDIA || (props->dwSampleFlags & AM_SAMPLE_TYPECHANGED) || !SameLayout())
            return CTransformFilter::Receive(pSample);
        const HRESULT hr = m_pOutput->Deliver(pSample);
        // Nothing was dropped here, so the base class's skipped-sample mark is cleared.
        m_bSampleSkipped = FALSE;
        return hr;
    }
    HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override
    {
        // The types and layouts are read afresh for each frame, so a type changed while streaming
        // takes effect with the next one.
        const CMediaType& inType = m_pInput->CurrentMediaType();
        const CMediaType& outType = m_pOutput->CurrentMediaType();
        const BITMAPINFOHEADER* in = Header(inType);
        const BITMAPINFOHEADER* out = Header(outType);
        const PixelLayout* from = FindLayout(inType.subtype);
        const PixelLayout* to = FindLayout(outType.subtype);
        BYTE* src = nullptr;
        BYTE* dst = nullptr;
        pIn->GetPointer(&src);
        pOut->GetPointer(&dst);
        uint8_t* srcPlanes[4];
        int srcStrides[4];
        uint8_t* dstPlanes[4];
        int dstStrides[4];
        if (!Planes(*from, *in, src, srcPlanes, srcStrides) || !Planes(*to, *out, dst, dstPlanes, dstStrides))
            return E_FAIL;
        const int height = std::abs(in->biHeight);
        // Returns the same context while the parameters match; otherwise it frees the old one and
        // builds another. The result must therefore go back into m_sws, or the member would point
        // at freed memory. A failure leaves null, and the next frame tries again.
        m_sws = sws_getCachedContext(m_sws, in->biWidth, height, from->format, out->biWidth, std::abs(out->biHeight),
                                     to->format, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_sws)
            return E_FAIL;
        // The whole picture goes in as one slice from row 0. The row order is already in the
        // pointers and strides, so the height is passed as positive.
        sws_scale(m_sws, srcPlanes, srcStrides, 0, height, dstPlanes, dstStrides);
        pOut->SetActualDataLength(LONG(DIBSIZE(*out)));
        return S_OK;
    }

private:
    // Same subtype, size, row order and bit masks.
    bool SameLayout()
    {
        const CMediaType& inType = m_pInput->CurrentMediaType();
        const CMediaType& outType = m_pOutput->CurrentMediaType();
        const BITMAPINFOHEADER* in = Header(inType);
        const BITMAPINFOHEADER* out = Header(outType);
        const PixelLayout* layout = FindLayout(inType.subtype);
        // An output is RGB by CheckTransform, so only RGB input can pass through unchanged.
        if (!in || !out || !layout || !layout->bottomUp || inType.subtype != outType.subtype)
            return false;
        // Heights are compared with their sign: 480 against -480 is the same size but the opposite
        // row order, and must go through Transform to be flipped.
        if (in->biWidth != out->biWidth || in->biHeight != out->biHeight || in->biBitCount != out->biBitCount ||
            in->biCompression != out->biCompression || inType.cbFormat != outType.cbFormat)
            return false;
        // The comparison starts after VIDEOINFOHEADER, so differences in frame rate or rectangles
        // don't force a conversion, while different masks do. Header has checked that cbFormat is
        // at least that size, so the length can't wrap, and 0 counts as equal.
        return std::memcmp(inType.pbFormat + sizeof(VIDEOINFOHEADER), outType.pbFormat + sizeof(VIDEOINFOHEADER),
                           inType.cbFormat - sizeof(VIDEOINFOHEADER)) == 0;
    }

    SwsContext* m_sws = nullptr;
};

// PCM formats as FFmpeg's sample formats.
AVSampleFormat SampleFormat(const WAVEFORMATEX& wfx)
{
    WORD tag = wfx.wFormatTag;
    // The 22 bytes are what WAVEFORMATEXTENSIBLE adds to the 18 of WAVEFORMATEX. With a smaller
    // cbSize the tag stays extensible and the function ends in AV_SAMPLE_FMT_NONE.
    if (tag == WAVE_FORMAT_EXTENSIBLE && wfx.cbSize >= 22) {
        const auto& ext = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(wfx);
        tag = ext.SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
    }
    if (tag == WAVE_FORMAT_IEEE_FLOAT)
        return wfx.wBitsPerSample == 32 ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_NONE;
    if (tag != WAVE_FORMAT_PCM)
        return AV_SAMPLE_FMT_NONE;
    // The formats returned are interleaved ones, which is why Receive and Convert pass a single
    // plane.
    switch (wfx.wBitsPerSample) {
    case 8:
        return AV_SAMPLE_FMT_U8;
    case 16:
        return AV_SAMPLE_FMT_S16;
    case 32:
        return AV_SAMPLE_FMT_S32;
    default:
        return AV_SAMPLE_FMT_NONE; // 24-bit samples have no packed FFmpeg format
    }
}

// Null unless the type is audio with at least a full WAVEFORMATEX. The pointer reaches into mt and
// shares its lifetime.
const WAVEFORMATEX* Wave(const CMediaType& mt)
{
    if (mt.majortype != MEDIATYPE_Audio || mt.formattype != FORMAT_WaveFormatEx || !mt.pbFormat ||
        mt.cbFormat < sizeof(WAVEFORMATEX))
        return nullptr;
    return reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
}

// The resampler exists from StartStreaming to StopStreaming. Output times come from one base time
// plus a count of the samples delivered, not from the time of each input sample.
class CAudioConverter final : public CTransformFilter
{
public:
    explicit CAudioConverter(LPUNKNOWN pUnk) : CTransformFilter(u"Audio Converter", pUnk, CLSID_TavexAudioConverter) {}
    ~CAudioConverter() override { swr_free(&m_swr); }

    LPAMOVIESETUP_FILTER GetSetupData() override { return &kAudioSetup; }

    HRESULT CheckInputType(const CMediaType* mtIn) override
    {
        const WAVEFORMATEX* wfx = Wave(*mtIn);
        return wfx && wfx->nChannels > 0 && wfx->nSamplesPerSec > 0 && SampleFormat(*wfx) != AV_SAMPLE_FMT_NONE
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Offered: 16-bit at the input's rate and channels; other outputs come
    // from the connection's type.
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override
    {
        if (!m_pInput->IsConnected())
            return E_UNEXPECTED;
        if (iPosition < 0)
            return E_INVALIDARG;
        if (iPosition > 0)
            return VFW_S_NO_MORE_ITEMS;
        const WAVEFORMATEX* in = Wave(m_pInput->CurrentMediaType());
        // Stereo at 44100 Hz gives a block of 4 bytes and 176400 bytes per second.
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, in->nChannels, in->nSamplesPerSec, 0, WORD(in->nChannels * 2), 16, 0};
        wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
        pmt->InitMediaType();
        return CreateAudioMediaType(&wfx, pmt, TRUE);
    }
    HRESULT CheckTransform(const CMediaType*, const CMediaType* mtOut) override
    {
        const WAVEFORMATEX* out = Wave(*mtOut);
        // The block size must agree with channels and bits, since Convert uses it to work out both
        // room and data length: stereo 32-bit float has to say 8.
        return out && out->nChannels > 0 && out->nChannels <= 8 && out->nSamplesPerSec >= 1000 &&
                       out->nSamplesPerSec <= 384000 && SampleFormat(*out) != AV_SAMPLE_FMT_NONE &&
                       out->nBlockAlign == out->nChannels * out->wBitsPerSample / 8
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override
    {
        const WAVEFORMATEX* out = Wave(m_pOutput->CurrentMediaType());
        pProp->cBuffers = std::max<LONG>(pProp->cBuffers, 4);
        // Room for one second of output, but at least 65536 bytes: 48 kHz 16-bit stereo asks for
        // 192000, 8 kHz 8-bit mono for 65536.
        pProp->cbBuffer = std::max<LONG>(pProp->cbBuffer, LONG(std::max<DWORD>(out->nAvgBytesPerSec, 65536)));
        pProp->cbAlign = std::max<LONG>(pProp->cbAlign, out->nBlockAlign);
        ALLOCATOR_PROPERTIES actual{};
        return pAlloc->SetProperties(pProp, &actual);
    }
    HRESULT StartStreaming() override
    {
        const WAVEFORMATEX* in = Wave(m_pInput->CurrentMediaType());
        const WAVEFORMATEX* out = Wave(m_pOutput->CurrentMediaType());
        AVChannelLayout inLayout;
        AVChannelLayout outLayout;
        // The layouts are the defaults for the channel counts. The resampler takes its own copies,
        // so both are released below whether or not the setup worked.
        av_channel_layout_default(&inLayout, in->nChannels);
        av_channel_layout_default(&outLayout, out->nChannels);
        const int err = swr_alloc_set_opts2(&m_swr, &outLayout, SampleFormat(*out), int(out->nSamplesPerSec), &inLayout,
                                            SampleFormat(*in), int(in->nSamplesPerSec), 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        // Setting the options doesn't start the resampler; swr_init does. After a failure swr_free
        // also sets m_swr to null, the value that Receive and EndOfStream test for.
        if (err < 0 || swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            return E_FAIL;
        }
        m_outSamples = 0;
        m_haveBase = false;
        return S_OK;
    }
    HRESULT StopStreaming() override
    {
        swr_free(&m_swr);
        return S_OK;
    }
    HRESULT EndFlush() override
    {
        {
            // Held only while the resampler and time base are reset, and released before the base
            // class's EndFlush runs.
            CAutoLock lock(&m_csReceive);
            m_haveBase = false; // times start again after a seek
            // Initialising again drops the samples still buffered from before the flush, so they
            // don't sound at the new position. Outside streaming there is no resampler to reset.
            if (m_swr)
                swr_init(m_swr);
        }
        return CTransformFilter::EndFlush();
    }

    HRESULT Receive(IMediaSample* pSample) override
    {
        if (!m_swr)
            return E_UNEXPECTED;
        const WAVEFORMATEX* in = Wave(m_pInput->CurrentMediaType());
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        // Only the first sample with a time after a start or flush sets the base; later input
        // times are ignored, and the output runs on without gaps from the sample count.
        if (!m_haveBase && SUCCEEDED(pSample->GetTime(&start, &stop))) {
            m_base = start;
            m_outSamples = 0;
            m_haveBase = true;
        }
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        const uint8_t* src[1] = {data};
        // The length is passed in samples per channel: 4096 bytes of 16-bit stereo are 1024.
        return Convert(src, pSample->GetActualDataLength() / in->nBlockAlign);
    }
    HRESULT EndOfStream() override
    {
        // The resampler may hold back a tail of the sound. Null input draws it out, and this has
        // to happen before the end of stream is passed on.
        if (m_swr)
            Convert(nullptr, 0);
        return CTransformFilter::EndOfStream();
    }

private:
    // Fills and delivers output buffers until the resampler has no more to give. Each buffer
    // obtained is released on every path, delivered or not.
    HRESULT Convert(const uint8_t** src, int samples)
    {
        const WAVEFORMATEX* out = Wave(m_pOutput->CurrentMediaType());
        do {
            IMediaSample* sample = nullptr;
            HRESULT hr = m_pOutput->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
            if (FAILED(hr))
                return hr;
            BYTE* dst = nullptr;
            sample->GetPointer(&dst);
            uint8_t* planes[1] = {dst};
            // Capacity in samples per channel: 192000 bytes with a block of 4 hold 48000.
            const int room = sample->GetSize() / out->nBlockAlign;
            const int got = swr_convert(m_swr, planes, room, src, samples);
            // The input is handed over once, in the first pass. Further passes only fetch what
            // didn't fit, and passing it again would repeat the sound.
            src = nullptr;
            samples = 0;
            // Zero is normal: the resampler may need more input first, or the last buffer took
            // exactly what was left. An empty sample isn't delivered.
            if (got <= 0) {
                sample->Release();
                return got < 0 ? E_FAIL : S_OK;
            }
            sample->SetActualDataLength(got * out->nBlockAlign);
            // Both times are computed from the running total, so rounding doesn't add up and each
            // block starts where the last one ended. At 44100 Hz, blocks of 1024 end at 232199 and
            // 464399 units of 100 ns past the base; adding 232199 twice would give 464398.
            REFERENCE_TIME t0 = m_base + m_outSamples * UNITS / out->nSamplesPerSec;
            m_outSamples += got;
            REFERENCE_TIME t1 = m_base + m_outSamples * UNITS / out->nSamplesPerSec;
            sample->SetTime(&t0, &t1);
            sample->SetSyncPoint(TRUE);
            hr = m_pOutput->Deliver(sample);
            sample->Release();
            // S_FALSE also ends the loop, since it is how the peer says that it wants no more
            // data; the code goes back to the caller.
            if (hr != S_OK)
                return hr;
            // A buffer that wasn't filled shows that the resampler is drained; a full one may have
            // left samples behind, so the loop goes round again.
            if (got < room)
                return S_OK;
        } while (true);
    }

    SwrContext* m_swr = nullptr;
    REFERENCE_TIME m_base = 0;
    // Output samples per channel since m_base; reset whenever a new base is taken.
    int64_t m_outSamples = 0;
    bool m_haveBase = false;
};

// On success *phr is left alone, so a caller has to set it beforehand. When memory runs out the
// result is null, and *phr is set if phr was given.
template <typename T> CUnknown* Create(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* filter = new (std::nothrow) T(pUnk);
    if (!filter && phr)
        *phr = E_OUTOFMEMORY;
    return filter;
}

} // namespace

CUnknown* CreateColourConverterInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return Create<CColourConverter>(pUnk, phr);
}
// The same structure that the filter's GetSetupData returns, reachable here without creating a
// filter.
const AMOVIESETUP_FILTER* ColourConverterSetup()
{
    return &kColourSetup;
}
CUnknown* CreateAudioConverterInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return Create<CAudioConverter>(pUnk, phr);
}
const AMOVIESETUP_FILTER* AudioConverterSetup()
{
    return &kAudioSetup;
}

} // namespace tavex::dshow
