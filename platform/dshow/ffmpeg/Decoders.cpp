/*
 * Decodes compressed video and audio samples inside a DirectShow graph, through FFmpeg or, for one
 * screen format, through CQvxcCodec. Each sample goes to Receive, is sent as a packet, and the
 * frames that come out pass through ReceiveFrames to the DeliverFrame of the video or audio class,
 * which converts them to RGB or 16-bit PCM and delivers them downstream. The screen format goes
 * round the FFmpeg path and builds each picture on the one before. Decoder state is made in
 * StartStreaming, emptied by EndFlush and released in StopStreaming. The registration tables at
 * the top are built once, on first use, from FFmpeg's own tag lists.
 */
#include <platform/dshow/ffmpeg/Decoders.h>
#include <platform/dshow/ffmpeg/Decoders_p.h>

#include <platform/dshow/Errors.h>
#include <platform/dshow/Transform.h>
#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/codecs/QvxcCodec.h>

extern "C" {
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace tavex::dshow {

namespace {

using namespace ffmpeg;

std::atomic<bool> g_refuseFirstSend{false};

// The decoder may answer a packet with EAGAIN until its frames are taken;
// the test seam makes it do so for the first offer of every packet.
int SendPacket(AVCodecContext* ctx, const AVPacket* pkt, bool again)
{
    // A null packet, which starts draining, passes even with the flag set, and so does a second
    // offer, so a forced refusal costs one extra round and loses no data.
    if (pkt && !again && g_refuseFirstSend.load(std::memory_order_relaxed))
        return AVERROR(EAGAIN);
    return avcodec_send_packet(ctx, pkt);
}

// The input types are the four-character codes and format tags that FFmpeg
// has a decoder for, so that intelligent connection tries the decoders on
// compressed streams only.
struct DecoderSetup {
    // The GUIDs are stored here because the entries in inputs hold pointers to them, not copies.
    std::vector<GUID> subtypes;
    std::vector<AMOVIESETUP_MEDIATYPE> inputs;
    std::vector<AMOVIESETUP_MEDIATYPE> outputs;
    AMOVIESETUP_PIN pins[2];
    AMOVIESETUP_FILTER filter;
};

// Turns a tag table into the list of accepted input types. Tags in skipped are left out, and those
// in extra are added after the table's own.
void FillSetup(DecoderSetup& setup, const GUID* major, const AVCodecTag* tags, std::initializer_list<GUID> extra,
               std::initializer_list<unsigned> skipped)
{
    // FFmpeg's tag tables are arrays of {codec id, tag} ending in
    // AV_CODEC_ID_NONE; the type is opaque in its headers, its layout is not.
    struct TagEntry {
        AVCodecID id;
        unsigned tag;
    };
    const auto* entry = reinterpret_cast<const TagEntry*>(tags);
    // A null table gives no entries, and the bound of 4096 ends the walk should the closing entry
    // not be met.
    for (int i = 0; entry && i < 4096 && entry[i].id != AV_CODEC_ID_NONE; ++i) {
        const unsigned tag = entry[i].tag;
        // Tag 0 names no format, and a codec that this FFmpeg build cannot decode must not be
        // registered, or the filter would be tried on streams it has to refuse.
        if (tag == 0 || !avcodec_find_decoder(entry[i].id))
            continue;
        if (std::find(skipped.begin(), skipped.end(), tag) != skipped.end())
            continue;
        // FOURCCMap puts the tag in the first field of a fixed base GUID, so it serves video codes
        // and audio format tags alike: audio tag 0x55 becomes a GUID that starts with 00000055.
        const GUID subtype = FOURCCMap(tag);
        // Several codec ids can share one tag; the subtype is listed once.
        if (std::find(setup.subtypes.begin(), setup.subtypes.end(), subtype) == setup.subtypes.end())
            setup.subtypes.push_back(subtype);
    }
    for (const GUID& g : extra)
        setup.subtypes.push_back(g);
    // This has to be a second pass: push_back may move the GUIDs while the list still grows, and
    // addresses taken earlier would then dangle.
    for (const GUID& g : setup.subtypes)
        setup.inputs.push_back({major, &g});
}

DecoderSetup& VideoSetup()
{
    static DecoderSetup setup = [] {
        DecoderSetup s;
        FillSetup(s, &MEDIATYPE_Video, avformat_get_riff_video_tags(), {FOURCCMap(vfw::kQvxcFourCC)}, {});
        // The outputs are set before the pins, which take the size and address of both lists.
        s.outputs = {{&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32}, {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}};
        s.pins[0] = {u"In", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, UINT(s.inputs.size()), s.inputs.data()};
        s.pins[1] = {u"Out", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, UINT(s.outputs.size()), s.outputs.data()};
        s.filter = {&CLSID_TavexVideoDecoder, u"Plindorex Video Decoder", MERIT_NORMAL, 2, s.pins};
        return s;
    }();
    return setup;
}

DecoderSetup& AudioSetup()
{
    static DecoderSetup setup = [] {
        DecoderSetup s;
        // The three skipped tags stand for uncompressed or wrapped samples, which are not offered
        // as compressed input.
        FillSetup(s, &MEDIATYPE_Audio, avformat_get_riff_audio_tags(), {},
                  {WAVE_FORMAT_PCM, WAVE_FORMAT_IEEE_FLOAT, WAVE_FORMAT_EXTENSIBLE});
        s.outputs = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM}};
        s.pins[0] = {u"In", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, UINT(s.inputs.size()), s.inputs.data()};
        s.pins[1] = {u"Out", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, UINT(s.outputs.size()), s.outputs.data()};
        s.filter = {&CLSID_TavexAudioDecoder, u"Plindorex Audio Decoder", MERIT_NORMAL, 2, s.pins};
        return s;
    }();
    return setup;
}

struct ParametersDeleter {
    // avcodec_parameters_free wants the address of a pointer and nulls it; here that is the local
    // parameter, which is enough since the unique_ptr drops its own.
    void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
};
using ParametersPtr = std::unique_ptr<AVCodecParameters, ParametersDeleter>;

// Returns null both when memory runs out and when the media type has no FFmpeg counterpart; the
// callers answer both as a type not accepted.
ParametersPtr ParametersOf(const CMediaType& mt)
{
    ParametersPtr par(avcodec_parameters_alloc());
    if (!par || !MediaTypeToParameters(mt, par.get()))
        return nullptr;
    return par;
}

// Picks the CQvxcCodec path. It also proves that the format block holds a whole VIDEOINFOHEADER,
// so after a true result the header can be read without a further check.
bool IsQvxc(const CMediaType& mt)
{
    return mt.majortype == MEDIATYPE_Video && mt.subtype == FOURCCMap(vfw::kQvxcFourCC) &&
           mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER) && mt.pbFormat;
}

// BI_RGB with 16 bits means 5-5-5, hence RGB555 and not RGB565. Depths without a case give
// GUID_NULL.
GUID RgbSubtype(WORD bits)
{
    switch (bits) {
    case 16:
        return MEDIASUBTYPE_RGB555;
    case 24:
        return MEDIASUBTYPE_RGB24;
    case 32:
        return MEDIASUBTYPE_RGB32;
    default:
        return GUID_NULL;
    }
}

// The common part: packets in, frames out, several or none per sample.
class CDecoderBase : public CTransformFilter
{
public:
    CDecoderBase(LPCWSTR name, LPUNKNOWN pUnk, REFCLSID clsid) : CTransformFilter(name, pUnk, clsid) {}

    // Opens the decoder afresh from the connected input type at each start. Receive relies on
    // m_ctx, and ReceiveFrames on both m_ctx and m_frame.
    HRESULT StartStreaming() override
    {
        m_errorReported = false;
        ParametersPtr par = ParametersOf(m_pInput->CurrentMediaType());
        if (!par)
            return VFW_E_TYPE_NOT_ACCEPTED;
        m_ctx = OpenDecoder(par.get());
        if (!m_ctx)
            return VFW_E_NO_DECOMPRESSOR;
        // Ticks of 1/10000000 second are the 100 ns units of REFERENCE_TIME, so sample times go in
        // as pts and frame times come out with no scaling.
        m_ctx->pkt_timebase = AVRational{1, 10000000};
        m_frame.reset(av_frame_alloc());
        return m_frame ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT StopStreaming() override
    {
        m_ctx.reset();
        m_frame.reset();
        return S_OK;
    }

    // Sends one sample and delivers every frame that is ready. The result of the delivery goes
    // back upstream, while a decode error is only reported.
    HRESULT Receive(IMediaSample* pSample) override
    {
        if (!m_ctx)
            return E_UNEXPECTED;
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        const LONG size = pSample->GetActualDataLength();
        PacketPtr pkt(av_packet_alloc());
        // The data is copied since FFmpeg needs padding behind the input, which av_new_packet
        // adds, and may hold on to the packet after the sample has gone back to its allocator.
        if (!pkt || av_new_packet(pkt.get(), size) < 0)
            return E_OUTOFMEMORY;
        std::memcpy(pkt->data, data, size_t(size));
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        // Without a time the pts stays AV_NOPTS_VALUE, and the frame's time is then for the
        // decoder or DeliverFrame to settle.
        if (SUCCEEDED(pSample->GetTime(&start, &stop)))
            pkt->pts = start;
        if (pSample->IsSyncPoint() == S_OK)
            pkt->flags |= AV_PKT_FLAG_KEY;
        int err = SendPacket(m_ctx.get(), pkt.get(), false);
        if (err == AVERROR(EAGAIN)) {
            // Full: take its frames out, then the packet goes in again.
            const HRESULT hr = ReceiveFrames();
            // Anything but S_OK means that downstream takes no more, so the packet is not offered
            // again.
            if (hr != S_OK)
                return hr;
            err = SendPacket(m_ctx.get(), pkt.get(), true);
        }
        // One bad packet does not end the stream: the error is reported and the frames that are
        // still ready are delivered.
        if (err < 0)
            ReportDecodeError(err);
        return ReceiveFrames();
    }

    // The order matters: the null packet makes the decoder give up its delayed frames, these are
    // delivered, and the end of stream follows them downstream.
    HRESULT EndOfStream() override
    {
        if (m_ctx) {
            avcodec_send_packet(m_ctx.get(), nullptr);
            ReceiveFrames();
            // A drained decoder takes no more packets until it is flushed, so this lets streaming
            // go on, for instance after a seek without a stop.
            avcodec_flush_buffers(m_ctx.get());
        }
        return CTransformFilter::EndOfStream();
    }
    HRESULT EndFlush() override
    {
        {
            // The lock keeps the flush out of a running Receive, which uses the same decoder. It
            // is released before the base class passes the end of the flush on.
            CAutoLock lock(&m_csReceive);
            if (m_ctx)
                avcodec_flush_buffers(m_ctx.get());
            OnFlushed();
        }
        return CTransformFilter::EndFlush();
    }

protected:
    // The frame belongs to the caller and is unreferenced after the call, so an override must not
    // keep it. A result other than S_OK ends the delivery loop.
    virtual HRESULT DeliverFrame(AVFrame* frame) = 0;
    // After a flush the stream starts again at a new segment.
    virtual void OnFlushed() {}

    // Takes frames until the decoder wants more input (EAGAIN) or is drained (EOF); both are
    // normal ends. The result is other than S_OK only when DeliverFrame gave it.
    HRESULT ReceiveFrames()
    {
        for (;;) {
            const int err = avcodec_receive_frame(m_ctx.get(), m_frame.get());
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
                return S_OK;
            if (err < 0) {
                ReportDecodeError(err);
                return S_OK;
            }
            // A frame the decoder had to patch up is shown, and reported.
            if (m_frame->decode_error_flags != 0 || (m_frame->flags & AV_FRAME_FLAG_CORRUPT) != 0)
                ReportDecodeError(AVERROR_INVALIDDATA);
            const HRESULT hr = DeliverFrame(m_frame.get());
            // The reference is dropped before hr is looked at, so it is released on the early
            // return too.
            av_frame_unref(m_frame.get());
            if (hr != S_OK)
                return hr;
        }
    }

    // Sends one event for each start of streaming, however many packets are bad, so a damaged
    // stream does not flood the graph's event queue.
    void ReportDecodeError(int err)
    {
        if (m_errorReported)
            return;
        m_errorReported = true;
        NotifyEvent(EC_STREAM_ERROR_STILLPLAYING, HresultFromAv(err), 0);
    }

    CodecPtr m_ctx;
    FramePtr m_frame;
    bool m_errorReported = false;
};

// Has two paths, chosen by m_qvxc at the start of streaming. FFmpeg frames go through the scaler
// in DeliverFrame; screen codec frames skip m_ctx and m_frame and are decoded either into m_image
// or straight into the output buffer.
class CVideoDecoder final : public CDecoderBase
{
public:
    CVideoDecoder(LPUNKNOWN pUnk) : CDecoderBase(u"Plindorex Video Decoder", pUnk, CLSID_TavexVideoDecoder) {}
    ~CVideoDecoder() override { FreeScaler(); }

    LPAMOVIESETUP_FILTER GetSetupData() override { return &VideoSetup().filter; }

    HRESULT CheckInputType(const CMediaType* mtIn) override
    {
        if (mtIn->majortype != MEDIATYPE_Video)
            return VFW_E_TYPE_NOT_ACCEPTED;
        if (IsQvxc(*mtIn)) {
            // A codec made for this question alone; the one that decodes is created in
            // StartStreaming.
            codecs::CQvxcCodec codec;
            return codec.DecompressQuery(HEADER(mtIn->pbFormat), nullptr) == ICERR_OK ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        }
        ParametersPtr par = ParametersOf(*mtIn);
        if (!par || !avcodec_find_decoder(par->codec_id))
            return VFW_E_TYPE_NOT_ACCEPTED;
        return S_OK;
    }

    // Offers 32-bit and then 24-bit RGB for FFmpeg input, but for the screen codec a single type
    // at the input's own depth, because CheckTransform allows no change of depth there.
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override
    {
        if (!m_pInput->IsConnected())
            return E_UNEXPECTED;
        if (iPosition < 0)
            return E_INVALIDARG;
        const CMediaType& in = m_pInput->CurrentMediaType();
        const auto* vihIn = reinterpret_cast<const VIDEOINFOHEADER*>(in.pbFormat);
        WORD bits = 0;
        if (IsQvxc(in)) {
            if (iPosition > 0)
                return VFW_S_NO_MORE_ITEMS;
            bits = vihIn->bmiHeader.biBitCount;
        } else {
            if (iPosition > 1)
                return VFW_S_NO_MORE_ITEMS;
            bits = iPosition == 0 ? 32 : 24;
        }
        pmt->InitMediaType();
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
        if (!vih)
            return E_OUTOFMEMORY;
        vih->AvgTimePerFrame = vihIn->AvgTimePerFrame;
        BITMAPINFOHEADER& bih = vih->bmiHeader;
        bih.biSize = sizeof(BITMAPINFOHEADER);
        bih.biWidth = vihIn->bmiHeader.biWidth;
        bih.biHeight = std::abs(vihIn->bmiHeader.biHeight);
        bih.biPlanes = 1;
        bih.biBitCount = bits;
        bih.biCompression = BI_RGB;
        bih.biSizeImage = DIBSIZE(bih);
        // The product is made in 64 bits and capped to fit a DWORD. 640x480 at 32 bits is 1228800
        // bytes; times 8, at 400000 units a frame (25 a second), that is 245760000. At 3840x2160
        // the same sum gives 6635520000, which is capped at 4294967295.
        vih->dwBitRate = DWORD(std::min<uint64_t>(uint64_t(bih.biSizeImage) * 8 *
                                                      (vih->AvgTimePerFrame > 0 ? UNITS / vih->AvgTimePerFrame : 25),
                                                  0xFFFFFFFFu));
        pmt->SetType(&MEDIATYPE_Video);
        const GUID subtype = RgbSubtype(bits);
        pmt->SetSubtype(&subtype);
        pmt->SetFormatType(&FORMAT_VideoInfo);
        pmt->SetTemporalCompression(FALSE);
        pmt->SetSampleSize(bih.biSizeImage);
        return S_OK;
    }

    // Size and depth must agree with the subtype, and the picture is not resized. The sign of the
    // height may differ for FFmpeg input, since DeliverFrame can write either row order.
    HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) override
    {
        if (mtOut->majortype != MEDIATYPE_Video || mtOut->formattype != FORMAT_VideoInfo ||
            mtOut->cbFormat < sizeof(VIDEOINFOHEADER) || !mtOut->pbFormat)
            return VFW_E_TYPE_NOT_ACCEPTED;
        const BITMAPINFOHEADER* in = HEADER(mtIn->pbFormat);
        const BITMAPINFOHEADER* out = HEADER(mtOut->pbFormat);
        if (out->biCompression != BI_RGB || out->biWidth != in->biWidth ||
            std::abs(out->biHeight) != std::abs(in->biHeight) || mtOut->subtype != RgbSubtype(out->biBitCount))
            return VFW_E_TYPE_NOT_ACCEPTED;
        // The screen codec writes its picture directly, with no scaler behind it to change depth
        // or row order, so the depth must match and the output must be bottom-up.
        if (IsQvxc(*mtIn))
            return out->biBitCount == in->biBitCount && out->biHeight > 0 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        return out->biBitCount == 32 || out->biBitCount == 24 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override
    {
        const BITMAPINFOHEADER* out = HEADER(m_pOutput->CurrentMediaType().pbFormat);
        // A screen codec frame changes the one before it: with one buffer
        // that nobody downstream writes into, frames decode straight into it.
        pProp->cBuffers = std::max<LONG>(pProp->cBuffers, IsQvxc(m_pInput->CurrentMediaType()) ? 1 : 2);
        pProp->cbBuffer = std::max<LONG>(pProp->cbBuffer, LONG(DIBSIZE(*out)));
        pProp->cbAlign = std::max<LONG>(pProp->cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = pAlloc->SetProperties(pProp, &actual);
        if (FAILED(hr))
            return hr;
        // An allocator may grant less than was asked; a buffer too small for a whole picture would
        // be overrun by the scaler.
        return actual.cbBuffer < pProp->cbBuffer ? E_FAIL : S_OK;
    }

    // Tells downstream not to write into the samples: in place, the delivered buffer is also the
    // base of the next frame.
    BOOL OutputSamplesReadOnly() override
    {
        return m_pInput->IsConnected() && IsQvxc(m_pInput->CurrentMediaType()) ? TRUE : FALSE;
    }

    HRESULT StartStreaming() override
    {
        const CMediaType& in = m_pInput->CurrentMediaType();
        m_frameTime = reinterpret_cast<const VIDEOINFOHEADER*>(in.pbFormat)->AvgTimePerFrame;
        m_qvxc = IsQvxc(in);
        if (!m_qvxc)
            return CDecoderBase::StartStreaming();
        // The base StartStreaming is not called on this path, so the flag is reset here as well.
        m_errorReported = false;
        // The headers are copied into members because each Decompress call needs them again, with
        // the compressed size changed in a further copy.
        m_qvxcIn = *HEADER(in.pbFormat);
        m_qvxcOut = *HEADER(m_pOutput->CurrentMediaType().pbFormat);
        m_codec = std::make_unique<codecs::CQvxcCodec>();
        if (m_codec->DecompressBegin(&m_qvxcIn, &m_qvxcOut) != ICERR_OK)
            return VFW_E_NO_DECOMPRESSOR;
        ALLOCATOR_PROPERTIES props{};
        IMemAllocator* allocator = m_pOutput->PeekAllocator();
        // Decoding in place needs exactly one buffer: with two, a frame could land on the picture
        // before last. The allocator may have settled on other numbers than DecideBufferSize asked
        // for, so they are read back here.
        m_inPlace = allocator && SUCCEEDED(allocator->GetProperties(&props)) && props.cBuffers == 1 &&
                    props.cbBuffer >= LONG(DIBSIZE(m_qvxcOut));
        // Null matches no real buffer, so the first frame after a start clears the buffer.
        m_inPlaceBits = nullptr;
        // Out of place, this zeroed image carries the picture from frame to frame, so the output
        // buffers may change freely.
        m_image.assign(m_inPlace ? 0 : DIBSIZE(m_qvxcOut), 0);
        return S_OK;
    }
    HRESULT StopStreaming() override
    {
        FreeScaler();
        if (m_codec) {
            m_codec->DecompressEnd();
            m_codec.reset();
        }
        return CDecoderBase::StopStreaming();
    }

    HRESULT Receive(IMediaSample* pSample) override
    {
        if (!m_qvxc)
            return CDecoderBase::Receive(pSample);
        if (m_inPlace)
            return ReceiveInPlace(pSample);
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        const LONG size = pSample->GetActualDataLength();
        // An empty sample changes nothing, and the picture so far is delivered again with the new
        // times.
        if (size > 0) {
            BITMAPINFOHEADER frameIn = m_qvxcIn;
            // The header gives the size of this one compressed frame, which varies, so it is set
            // in a copy and m_qvxcIn stays as the stream began.
            frameIn.biSizeImage = DWORD(size);
            ICDECOMPRESS icd{};
            icd.lpbiInput = &frameIn;
            icd.lpInput = data;
            icd.lpbiOutput = &m_qvxcOut;
            icd.lpOutput = m_image.data();
            // S_OK keeps upstream sending; the failed frame is not shown.
            if (m_codec->Decompress(&icd) != ICERR_OK) {
                ReportDecodeError(AVERROR_INVALIDDATA);
                return S_OK;
            }
        }
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        const bool timed = SUCCEEDED(pSample->GetTime(&start, &stop));
        // A frame that ends at or before time 0 lies ahead of the segment. It is dropped here and
        // not before decoding, because later frames build on it.
        if (timed && stop <= 0)
            return S_OK;
        IMediaSample* out = nullptr;
        HRESULT hr = m_pOutput->GetDeliveryBuffer(&out, nullptr, nullptr, 0);
        if (FAILED(hr))
            return hr;
        BYTE* bits = nullptr;
        out->GetPointer(&bits);
        const LONG bytes = std::min<LONG>(out->GetSize(), LONG(m_image.size()));
        std::memcpy(bits, m_image.data(), size_t(bytes));
        out->SetActualDataLength(bytes);
        if (timed)
            out->SetTime(&start, &stop);
        out->SetSyncPoint(TRUE);
        hr = m_pOutput->Deliver(out);
        out->Release();
        return hr;
    }

    HRESULT EndOfStream() override
    {
        // Each sample gives its picture at once, so nothing is held back to drain.
        if (m_qvxc)
            return CTransformFilter::EndOfStream();
        return CDecoderBase::EndOfStream();
    }

private:
    // The one output buffer holds the frame before, read-only downstream:
    // each frame decodes into it, with no copy of its own.
    HRESULT ReceiveInPlace(IMediaSample* pSample)
    {
        // The buffer is fetched before decoding, as it is the decoding target. It is the only one,
        // so each way out below must release it, or the next call would wait for it without end.
        IMediaSample* out = nullptr;
        HRESULT hr = m_pOutput->GetDeliveryBuffer(&out, nullptr, nullptr, 0);
        if (FAILED(hr))
            return hr;
        BYTE* bits = nullptr;
        out->GetPointer(&bits);
        const LONG bytes = LONG(DIBSIZE(m_qvxcOut));
        // After a start the frames build on black, as they did on a fresh image.
        if (bits != m_inPlaceBits) {
            std::memset(bits, 0, size_t(bytes));
            m_inPlaceBits = bits;
        }
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        const LONG size = pSample->GetActualDataLength();
        if (size > 0) {
            BITMAPINFOHEADER frameIn = m_qvxcIn;
            frameIn.biSizeImage = DWORD(size);
            ICDECOMPRESS icd{};
            icd.lpbiInput = &frameIn;
            icd.lpInput = data;
            icd.lpbiOutput = &m_qvxcOut;
            icd.lpOutput = bits;
            if (m_codec->Decompress(&icd) != ICERR_OK) {
                out->Release();
                ReportDecodeError(AVERROR_INVALIDDATA);
                return S_OK;
            }
        }
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        const bool timed = SUCCEEDED(pSample->GetTime(&start, &stop));
        if (timed && stop <= 0) {
            // Not shown, but the decoded pixels stay in the buffer for the next frame to build on.
            out->Release();
            return S_OK;
        }
        out->SetActualDataLength(bytes);
        if (timed)
            out->SetTime(&start, &stop);
        out->SetSyncPoint(TRUE);
        hr = m_pOutput->Deliver(out);
        out->Release();
        return hr;
    }

    // Nulls the pointer, so it may be called again, as the destructor does after StopStreaming.
    void FreeScaler()
    {
        if (m_sws)
            sws_freeContext(m_sws);
        m_sws = nullptr;
    }

    HRESULT DeliverFrame(AVFrame* frame) override
    {
        REFERENCE_TIME start = frame->best_effort_timestamp;
        const bool timed = start != AV_NOPTS_VALUE;
        // The frame time from the media type comes first, then the decoder's own value, and at
        // least 1 unit, so that stop is later than start.
        REFERENCE_TIME duration = m_frameTime > 0 ? m_frameTime : frame->pkt_duration;
        if (duration <= 0)
            duration = 1;
        REFERENCE_TIME stop = start + duration;
        if (timed && stop <= 0)
            return S_OK; // before the segment start
        const BITMAPINFOHEADER* out = HEADER(m_pOutput->CurrentMediaType().pbFormat);
        const AVPixelFormat target = out->biBitCount == 32 ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_BGR24;
        // Reuses the scaler while size and format stay the same and replaces it when a frame
        // differs, so a stream may change its resolution while the output keeps its size.
        m_sws = sws_getCachedContext(m_sws, frame->width, frame->height, AVPixelFormat(frame->format), out->biWidth,
                                     std::abs(out->biHeight), target, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_sws)
            return E_FAIL;
        IMediaSample* sample = nullptr;
        HRESULT hr = m_pOutput->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
        if (FAILED(hr))
            return hr;
        BYTE* bits = nullptr;
        sample->GetPointer(&bits);
        const int rows = std::abs(out->biHeight);
        const int stride = int(DIBWIDTHBYTES(*out));
        // A positive height means a bottom-up DIB, while FFmpeg gives the top row first, so
        // writing starts at the last row and steps back. With 4x3 pixels at 24 bits the stride is
        // 12: rows go to offsets 24, 12 and 0.
        uint8_t* dst[4] = {out->biHeight > 0 ? bits + std::ptrdiff_t(stride) * (rows - 1) : bits, nullptr, nullptr,
                           nullptr};
        int dstStride[4] = {out->biHeight > 0 ? -stride : stride, 0, 0, 0};
        sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        sample->SetActualDataLength(LONG(DIBSIZE(*out)));
        if (timed)
            sample->SetTime(&start, &stop);
        // Each output picture is complete in itself, whatever the compressed frame depended on.
        sample->SetSyncPoint(TRUE);
        hr = m_pOutput->Deliver(sample);
        sample->Release();
        return hr;
    }

    // In 100 ns units; 0 or less means that the media type gives no frame time.
    REFERENCE_TIME m_frameTime = 0;
    SwsContext* m_sws = nullptr;
    bool m_qvxc = false;
    std::unique_ptr<codecs::CQvxcCodec> m_codec;
    BITMAPINFOHEADER m_qvxcIn{};
    BITMAPINFOHEADER m_qvxcOut{};
    // The running picture of the screen codec, empty when it decodes in place.
    std::vector<BYTE> m_image;
    bool m_inPlace = false;
    // Kept for comparison with the next buffer's address; the memory belongs to the allocator.
    BYTE* m_inPlaceBits = nullptr;
};

// Gives 16-bit interleaved PCM at the input's rate and channel count. The resampler is built from
// the first frame delivered, since the decoder's sample format is known only then.
class CAudioDecoder final : public CDecoderBase
{
public:
    CAudioDecoder(LPUNKNOWN pUnk) : CDecoderBase(u"Plindorex Audio Decoder", pUnk, CLSID_TavexAudioDecoder) {}
    ~CAudioDecoder() override { swr_free(&m_swr); }

    LPAMOVIESETUP_FILTER GetSetupData() override { return &AudioSetup().filter; }

    HRESULT CheckInputType(const CMediaType* mtIn) override
    {
        if (mtIn->majortype != MEDIATYPE_Audio || mtIn->formattype != FORMAT_WaveFormatEx)
            return VFW_E_TYPE_NOT_ACCEPTED;
        // PCM needs no decoder.
        const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mtIn->pbFormat);
        if (!wfx || wfx->wFormatTag == WAVE_FORMAT_PCM)
            return VFW_E_TYPE_NOT_ACCEPTED;
        ParametersPtr par = ParametersOf(*mtIn);
        // Zero channels or a zero rate would become divisors in DeliverFrame.
        if (!par || !avcodec_find_decoder(par->codec_id) || wfx->nChannels == 0 || wfx->nSamplesPerSec == 0)
            return VFW_E_TYPE_NOT_ACCEPTED;
        return S_OK;
    }

    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override
    {
        if (!m_pInput->IsConnected())
            return E_UNEXPECTED;
        if (iPosition < 0)
            return E_INVALIDARG;
        if (iPosition > 0)
            return VFW_S_NO_MORE_ITEMS;
        WAVEFORMATEX wfx = OutputFormat();
        pmt->InitMediaType();
        return CreateAudioMediaType(&wfx, pmt, TRUE);
    }

    HRESULT CheckTransform(const CMediaType*, const CMediaType* mtOut) override
    {
        if (mtOut->majortype != MEDIATYPE_Audio || mtOut->formattype != FORMAT_WaveFormatEx ||
            mtOut->cbFormat < sizeof(WAVEFORMATEX) || !mtOut->pbFormat)
            return VFW_E_TYPE_NOT_ACCEPTED;
        const WAVEFORMATEX mine = OutputFormat();
        const auto* out = reinterpret_cast<const WAVEFORMATEX*>(mtOut->pbFormat);
        return out->wFormatTag == WAVE_FORMAT_PCM && out->nChannels == mine.nChannels &&
                       out->nSamplesPerSec == mine.nSamplesPerSec && out->wBitsPerSample == 16
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }

    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override
    {
        // For 48000 Hz stereo, 192000 bytes a second give a buffer of 96000; 8000 Hz mono would
        // give 8000 and is raised to 65536.
        const WAVEFORMATEX wfx = OutputFormat();
        pProp->cBuffers = std::max<LONG>(pProp->cBuffers, 4);
        // Half a second holds any frame FFmpeg's decoders give.
        pProp->cbBuffer = std::max<LONG>(pProp->cbBuffer, LONG(std::max<DWORD>(wfx.nAvgBytesPerSec / 2, 65536)));
        pProp->cbAlign = std::max<LONG>(pProp->cbAlign, LONG(wfx.nBlockAlign));
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = pAlloc->SetProperties(pProp, &actual);
        if (FAILED(hr))
            return hr;
        return actual.cbBuffer < pProp->cbBuffer ? E_FAIL : S_OK;
    }

    HRESULT StopStreaming() override
    {
        swr_free(&m_swr);
        m_next = 0;
        return CDecoderBase::StopStreaming();
    }

private:
    // Times run again from the seek, and no sound from before it stays in
    // the resampler.
    void OnFlushed() override
    {
        swr_free(&m_swr);
        m_next = 0;
    }

    // Derives the output from the connected input type, so the input must be connected. For 44100
    // Hz stereo the block is 4 bytes and the rate 176400 bytes a second.
    WAVEFORMATEX OutputFormat()
    {
        const auto* in = reinterpret_cast<const WAVEFORMATEX*>(m_pInput->CurrentMediaType().pbFormat);
        WAVEFORMATEX wfx{};
        wfx.wFormatTag = WAVE_FORMAT_PCM;
        wfx.nChannels = in->nChannels;
        wfx.nSamplesPerSec = in->nSamplesPerSec;
        wfx.wBitsPerSample = 16;
        wfx.nBlockAlign = WORD(wfx.nChannels * 2);
        wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
        return wfx;
    }

    HRESULT DeliverFrame(AVFrame* frame) override
    {
        const WAVEFORMATEX wfx = OutputFormat();
        if (frame->nb_samples <= 0)
            return S_OK;
        REFERENCE_TIME start = frame->best_effort_timestamp;
        // A frame without a time follows on from the end of the one before, or starts at 0 after a
        // start or a flush.
        if (start == AV_NOPTS_VALUE)
            start = m_next;
        // Multiplied before dividing, to keep the fraction: 1024 samples at 48000 Hz last 213333
        // units.
        const REFERENCE_TIME stop = start + REFERENCE_TIME(frame->nb_samples) * UNITS / frame->sample_rate;
        // Set before the early return, so a dropped frame still moves the time on for those
        // without a stamp.
        m_next = stop;
        if (stop <= 0)
            return S_OK; // before the segment start
        if (!m_swr) {
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, wfx.nChannels);
            const int err =
                swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_S16, int(wfx.nSamplesPerSec), &frame->ch_layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
            // The resampler has its own copy of the layout by now.
            av_channel_layout_uninit(&outLayout);
            if (err < 0 || swr_init(m_swr) < 0) {
                // Freeing also nulls m_swr, so the next frame does not use a half-made resampler.
                swr_free(&m_swr);
                return E_FAIL;
            }
        }
        IMediaSample* sample = nullptr;
        HRESULT hr = m_pOutput->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
        if (FAILED(hr))
            return hr;
        BYTE* bits = nullptr;
        sample->GetPointer(&bits);
        uint8_t* dst[1] = {bits};
        // Counted in samples per channel, as swr_convert expects: 96000 bytes at 4 bytes a block
        // hold 24000.
        const int room = sample->GetSize() / wfx.nBlockAlign;
        const int got =
            swr_convert(m_swr, dst, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got < 0) {
            sample->Release();
            return E_FAIL;
        }
        sample->SetActualDataLength(got * wfx.nBlockAlign);
        // The end time follows from the samples really written, which can differ from the number
        // in the frame.
        REFERENCE_TIME sampleStop = start + REFERENCE_TIME(got) * UNITS / wfx.nSamplesPerSec;
        sample->SetTime(&start, &sampleStop);
        sample->SetSyncPoint(TRUE);
        hr = m_pOutput->Deliver(sample);
        sample->Release();
        return hr;
    }

    SwrContext* m_swr = nullptr;
    // End of the last frame in 100 ns units, used as the start of a frame that has no time.
    REFERENCE_TIME m_next = 0;
};

// On failure returns null and sets *phr if there is one; on success *phr is left as it was.
template <typename T> CUnknown* CreateDecoder(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* decoder = new (std::nothrow) T(pUnk);
    if (!decoder && phr)
        *phr = E_OUTOFMEMORY;
    return decoder;
}

} // namespace

// The flag is shared by all decoders in the process and stays set until this is called with false.
void SetDecodersRefuseFirstSendForTesting(bool refuse)
{
    g_refuseFirstSend.store(refuse);
}

CUnknown* CreateVideoDecoderInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return CreateDecoder<CVideoDecoder>(pUnk, phr);
}

const AMOVIESETUP_FILTER* VideoDecoderSetup()
{
    return &VideoSetup().filter;
}

CUnknown* CreateAudioDecoderInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return CreateDecoder<CAudioDecoder>(pUnk, phr);
}

const AMOVIESETUP_FILTER* AudioDecoderSetup()
{
    return &AudioSetup().filter;
}

} // namespace tavex::dshow
