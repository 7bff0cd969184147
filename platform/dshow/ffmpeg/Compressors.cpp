// Compressor filters over FFmpeg's encoders, as the compressor categories
// bind their FFmpeg entries: video from RGB24/RGB32 frames, sound from
// 16-bit PCM, each to the type (four-character code or format tag) that
// the container stores.
#include <platform/dshow/ffmpeg/Writers.h>

#include <platform/dshow/CompressionInterfaces.h>
#include <platform/dshow/Errors.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/Transform.h>
#include <platform/dshow/ffmpeg/Compressors_p.h>
#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>

#include <platform/com/ClassFactory.h>
#include <platform/com/ComPtr.h>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace tavex::dshow {

namespace {

using namespace ffmpeg;

// Each filter of a kind reports the same class id, whatever its codec; the codec is chosen by
// encoder name in CreateFFmpegCompressor.
TAVEX_MEDIA_GUID(CLSID_TavexVideoCompressor, "5B0B7A31-6E0C-4B8E-9C1D-3F2A64C0A111");
TAVEX_MEDIA_GUID(CLSID_TavexAudioCompressor, "5B0B7A31-6E0C-4B8E-9C1D-3F2A64C0A112");

// Looks the codec up in one RIFF table; FFmpeg wants a list of tables ending in null. The result
// is 0 when the table has no tag for the codec.
unsigned RiffTag(const AVCodecTag* table, AVCodecID id)
{
    const AVCodecTag* const tags[] = {table, nullptr};
    return av_codec_get_tag(tags, id);
}

// Shared: an encoder fed in Receive, its packets delivered as they come.
class CEncoderBase : public CTransformFilter, public CCompressorSettings
{
public:
    CEncoderBase(LPCWSTR name, REFCLSID clsid, const AVCodec* codec, DWORD tag)
        : CTransformFilter(name, nullptr, clsid), m_codec(codec), m_tag(tag)
    {
    }

    HRESULT StopStreaming() override
    {
        m_ctx.reset();
        return S_OK;
    }
    // Gets out what is still inside before passing the end on. Flush sends the input still queued,
    // the null frame puts the encoder into draining, and DrainPackets delivers the packets it held
    // back. After that the encoder takes no more frames until StartStreaming opens a new one.
    HRESULT EndOfStream() override
    {
        if (m_ctx) {
            Flush();
            avcodec_send_frame(m_ctx.get(), nullptr);
            DrainPackets();
        }
        return CTransformFilter::EndOfStream();
    }

protected:
    CTransformOutputPin* CreateOutputPin(HRESULT* phr) override
    {
        return new (std::nothrow) CCompressorOutputPin(this, this, phr);
    }
    virtual void Flush() {}
    // Turns a time in the encoder's time base into 100 ns units; each compressor has its own base.
    virtual REFERENCE_TIME PacketTime(int64_t ts) = 0;

    // Delivers the packets that are ready, from none to several per frame sent. EAGAIN means the
    // encoder wants more input and EOF that it is drained, and both are normal ends. Anything but
    // S_OK from downstream, such as S_FALSE while flushing, stops the loop and goes back to the
    // caller.
    HRESULT DrainPackets()
    {
        PacketPtr pkt(av_packet_alloc());
        if (!pkt)
            return E_OUTOFMEMORY;
        for (;;) {
            const int err = avcodec_receive_packet(m_ctx.get(), pkt.get());
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
                return S_OK;
            if (err < 0)
                return E_FAIL;
            IMediaSample* out = nullptr;
            HRESULT hr = m_pOutput->GetDeliveryBuffer(&out, nullptr, nullptr, 0);
            if (FAILED(hr))
                return hr;
            BYTE* data = nullptr;
            out->GetPointer(&data);
            const int n = std::min(pkt->size, int(out->GetSize()));
            std::memcpy(data, pkt->data, size_t(n));
            out->SetActualDataLength(n);
            // A packet without a duration is taken as one tick long, so the stop time lies after
            // the start. With 400000 per video frame, packet 3 gets 1200000 to 1600000.
            if (pkt->pts != AV_NOPTS_VALUE) {
                REFERENCE_TIME start = PacketTime(pkt->pts);
                REFERENCE_TIME stop = PacketTime(pkt->pts + std::max<int64_t>(pkt->duration, 1));
                out->SetTime(&start, &stop);
            }
            // A muxer downstream can read this to mark key frames, as CAviMux::Write does.
            out->SetSyncPoint((pkt->flags & AV_PKT_FLAG_KEY) != 0);
            hr = m_pOutput->Deliver(out);
            out->Release();
            av_packet_unref(pkt.get());
            if (hr != S_OK)
                return hr;
        }
    }

    const AVCodec* m_codec;
    DWORD m_tag;
    // Set only while an encoder is open: during streaming, and briefly inside GetMediaType.
    // Receive and EndOfStream test it for that reason.
    CodecPtr m_ctx;
};

// Encodes RGB frames. The encoder's clock counts frames: one tick is one frame time, and
// PacketTime multiplies back.
class CVideoCompressor final : public CEncoderBase
{
public:
    CVideoCompressor(const AVCodec* codec, DWORD fourcc, LPCWSTR name)
        : CEncoderBase(name, CLSID_TavexVideoCompressor, codec, fourcc)
    {
        m_video = true;
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_OF(IAMVfwCompressDialogs))
            return GetInterface(static_cast<IAMVfwCompressDialogs*>(&m_dialogs), ppv);
        return CEncoderBase::NonDelegatingQueryInterface(riid, ppv);
    }
    // A bit rate in the type's dwBitRate; 0 leaves the codec's own.
    HRESULT SetOutputFormat(const AM_MEDIA_TYPE* pmt) override
    {
        // Just dwBitRate is taken from the type. It is applied by the next OpenEncoder, so it does
        // not touch an encoder already open.
        if (pmt->majortype != MEDIATYPE_Video || pmt->formattype != FORMAT_VideoInfo || !pmt->pbFormat ||
            pmt->cbFormat < sizeof(VIDEOINFOHEADER))
            return VFW_E_INVALIDMEDIATYPE;
        m_bitRate = reinterpret_cast<const VIDEOINFOHEADER*>(pmt->pbFormat)->dwBitRate;
        return S_OK;
    }
    ~CVideoCompressor() override { sws_freeContext(m_sws); }

    HRESULT CheckInputType(const CMediaType* mtIn) override
    {
        if (mtIn->majortype != MEDIATYPE_Video || mtIn->formattype != FORMAT_VideoInfo || !mtIn->pbFormat ||
            mtIn->cbFormat < sizeof(VIDEOINFOHEADER))
            return VFW_E_TYPE_NOT_ACCEPTED;
        const BITMAPINFOHEADER* bih = HEADER(mtIn->pbFormat);
        // Negative heights, meaning top-down rows, are let through; Receive handles both
        // directions. The size check above is what makes the header casts in the other methods
        // valid.
        return bih->biCompression == BI_RGB && (bih->biBitCount == 24 || bih->biBitCount == 32) && bih->biWidth > 0
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }

    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override
    {
        if (!m_pInput->IsConnected())
            return E_UNEXPECTED;
        if (iPosition < 0)
            return E_INVALIDARG;
        if (iPosition > 0)
            return VFW_S_NO_MORE_ITEMS;
        // The encoder is opened once here for its private data.
        if (!m_ctx && FAILED(OpenEncoder()))
            return E_FAIL;
        const auto* vihIn = reinterpret_cast<const VIDEOINFOHEADER*>(m_pInput->CurrentMediaType().pbFormat);
        const ULONG extra = ULONG(std::max(m_ctx->extradata_size, 0));
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER) + extra));
        if (!vih)
            return E_OUTOFMEMORY;
        vih->AvgTimePerFrame = vihIn->AvgTimePerFrame;
        vih->dwBitRate = DWORD(m_ctx->bit_rate);
        // The height is given as positive whatever the input's row order. The image size is that
        // of a 24-bit picture: 320 by 240 gives 230400.
        vih->bmiHeader = {sizeof(BITMAPINFOHEADER),
                          vihIn->bmiHeader.biWidth,
                          std::abs(vihIn->bmiHeader.biHeight),
                          1,
                          24,
                          m_tag,
                          DWORD(vihIn->bmiHeader.biWidth * std::abs(vihIn->bmiHeader.biHeight) * 3),
                          0,
                          0,
                          0,
                          0};
        if (extra)
            std::memcpy(reinterpret_cast<BYTE*>(vih) + sizeof(VIDEOINFOHEADER), m_ctx->extradata, extra);
        pmt->SetType(&MEDIATYPE_Video);
        const GUID subtype = FOURCCMap(m_tag);
        pmt->SetSubtype(&subtype);
        pmt->SetFormatType(&FORMAT_VideoInfo);
        pmt->SetTemporalCompression(TRUE);
        pmt->SetVariableSize();
        m_ctx.reset(); // opened again, for real, when streaming starts
        return S_OK;
    }
    HRESULT CheckTransform(const CMediaType*, const CMediaType* mtOut) override
    {
        return mtOut->majortype == MEDIATYPE_Video && mtOut->subtype == FOURCCMap(m_tag) ? S_OK
                                                                                         : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override
    {
        // Leaves room for a frame that does not shrink: the size of the input picture plus 64 KB.
        // For 320 by 240 in 24 bits that is 230400 + 65536 = 295936 bytes.
        const BITMAPINFOHEADER* bih = HEADER(m_pInput->CurrentMediaType().pbFormat);
        pProp->cBuffers = std::max<LONG>(pProp->cBuffers, 4);
        pProp->cbBuffer = std::max<LONG>(pProp->cbBuffer, LONG(DIBSIZE(*bih)) + 65536);
        pProp->cbAlign = std::max<LONG>(pProp->cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        return pAlloc->SetProperties(pProp, &actual);
    }
    HRESULT StartStreaming() override { return OpenEncoder(); }

    HRESULT Receive(IMediaSample* pSample) override
    {
        if (!m_ctx)
            return E_UNEXPECTED;
        const BITMAPINFOHEADER* bih = HEADER(m_pInput->CurrentMediaType().pbFormat);
        FramePtr frame(av_frame_alloc());
        if (!frame)
            return E_OUTOFMEMORY;
        frame->format = m_ctx->pix_fmt;
        frame->width = m_ctx->width;
        frame->height = m_ctx->height;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return E_OUTOFMEMORY;
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        // DIB rows are padded to 4 bytes. The encoder's frame has its top row first, so for a
        // bottom-up picture the source starts at the last stored row and steps back: at 320 by 240
        // in 24 bits the stride is 960, the start is data + 229440 and the step is -960.
        const int stride = int(DIBWIDTHBYTES(*bih));
        const int rows = std::abs(bih->biHeight);
        const uint8_t* src[4] = {bih->biHeight > 0 ? data + std::ptrdiff_t(stride) * (rows - 1) : data, nullptr,
                                 nullptr, nullptr};
        const int srcStride[4] = {bih->biHeight > 0 ? -stride : stride, 0, 0, 0};
        // Returns the same context while sizes and formats stay the same, and replaces it
        // otherwise. BGR0 ignores the fourth byte of 32-bit pixels.
        m_sws =
            sws_getCachedContext(m_sws, bih->biWidth, rows, bih->biBitCount == 32 ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_BGR24,
                                 m_ctx->width, m_ctx->height, m_ctx->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_sws)
            return E_FAIL;
        sws_scale(m_sws, src, srcStride, 0, rows, frame->data, frame->linesize);
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        // The start time is rounded to the nearest frame number: at 400000 per frame, 810000 gives
        // (810000 + 200000) / 400000 = 2. A sample without a time takes the number after the
        // previous frame's.
        frame->pts = SUCCEEDED(pSample->GetTime(&start, &stop)) ? (start + m_frameTime / 2) / m_frameTime : m_next;
        m_next = frame->pts + 1;
        if (avcodec_send_frame(m_ctx.get(), frame.get()) < 0)
            return E_FAIL;
        return DrainPackets();
    }

private:
    // Opens an encoder for the connected input, both for streaming and for GetMediaType's look at
    // the private data. It resets the frame count, so numbering of untimed frames starts at 0 in
    // each run.
    HRESULT OpenEncoder()
    {
        const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(m_pInput->CurrentMediaType().pbFormat);
        m_frameTime = vih->AvgTimePerFrame > 0 ? vih->AvgTimePerFrame : UNITS / 25;
        m_next = 0;
        m_ctx.reset(avcodec_alloc_context3(m_codec));
        if (!m_ctx)
            return E_OUTOFMEMORY;
        m_ctx->width = vih->bmiHeader.biWidth;
        m_ctx->height = std::abs(vih->bmiHeader.biHeight);
        // A frame time of 400000 reduces to 1/25. Neither term may exceed 65535, so a frame time
        // that does not reduce far enough is approximated; PacketTime uses m_frameTime itself and
        // does not carry that rounding.
        av_reduce(&m_ctx->time_base.num, &m_ctx->time_base.den, m_frameTime, UNITS, 65535);
        m_ctx->framerate = av_inv_q(m_ctx->time_base);
        // The first format the encoder lists, which Receive converts to.
        m_ctx->pix_fmt = m_codec->pix_fmts ? m_codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
        m_ctx->codec_tag = m_tag;
        m_ctx->thread_count = 1;
        // Asks for the codec headers in extradata instead of in the packets; GetMediaType copies
        // them from there.
        m_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        m_ctx->gop_size = m_keyFrameRate > 0 ? int(m_keyFrameRate) : 12;
        if (m_bitRate > 0)
            m_ctx->bit_rate = m_bitRate;
        // A negative quality means none was chosen. Otherwise it is turned into a quantiser: 1
        // gives 2, 0.5 gives 16.5 and 0 gives 31, each scaled by FF_QP2LAMBDA.
        if (m_quality >= 0) {
            // 1 is the best quality: the smallest quantiser.
            m_ctx->flags |= AV_CODEC_FLAG_QSCALE;
            m_ctx->global_quality = int(FF_QP2LAMBDA * (2 + (1 - m_quality) * 29));
        }
        if (avcodec_open2(m_ctx.get(), m_codec, nullptr) < 0) {
            m_ctx.reset();
            return VFW_E_TYPE_NOT_ACCEPTED;
        }
        return S_OK;
    }
    REFERENCE_TIME PacketTime(int64_t ts) override { return ts * m_frameTime; }

    SwsContext* m_sws = nullptr;
    REFERENCE_TIME m_frameTime = 0;
    int64_t m_next = 0;
    int64_t m_bitRate = 0;
    CCodecState m_dialogs{GetOwner()};
};

// Encodes PCM sound. Samples pass through the resampler into a queue, because an encoder may want
// frames of a set length whatever the size of the incoming buffers. Times are counted in output
// samples from the start of streaming.
class CAudioCompressor final : public CEncoderBase
{
public:
    CAudioCompressor(const AVCodec* codec, DWORD tag, LPCWSTR name)
        : CEncoderBase(name, CLSID_TavexAudioCompressor, codec, tag)
    {
    }
    ~CAudioCompressor() override { Free(); }

    HRESULT CheckInputType(const CMediaType* mtIn) override
    {
        if (mtIn->majortype != MEDIATYPE_Audio || mtIn->formattype != FORMAT_WaveFormatEx || !mtIn->pbFormat)
            return VFW_E_TYPE_NOT_ACCEPTED;
        const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mtIn->pbFormat);
        return wfx->wFormatTag == WAVE_FORMAT_PCM && (wfx->wBitsPerSample == 16 || wfx->wBitsPerSample == 8) &&
                       wfx->nChannels > 0 && wfx->nSamplesPerSec > 0
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Rate, channels and, for PCM, 8 or 16 bits of the output; the format
    // tag must be this compressor's.
    HRESULT SetOutputFormat(const AM_MEDIA_TYPE* pmt) override
    {
        // Sixteen bytes reach through wBitsPerSample, the last field read here, so a PCM format
        // without cbSize is accepted.
        if (pmt->majortype != MEDIATYPE_Audio || pmt->formattype != FORMAT_WaveFormatEx || !pmt->pbFormat ||
            pmt->cbFormat < 16)
            return VFW_E_INVALIDMEDIATYPE;
        const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(pmt->pbFormat);
        if (wfx->wFormatTag != m_tag || wfx->nChannels == 0 || wfx->nChannels > 8 || wfx->nSamplesPerSec < 1000 ||
            wfx->nSamplesPerSec > 192000)
            return VFW_E_INVALIDMEDIATYPE;
        if (m_tag == WAVE_FORMAT_PCM && wfx->wBitsPerSample != 8 && wfx->wBitsPerSample != 16)
            return VFW_E_INVALIDMEDIATYPE;
        // Kept for the way back: GetMediaType opens an encoder with the new target, so a rate or
        // channel count the codec refuses fails there, and a refused reconnection fails after it.
        // With no connection yet, the target is stored and first tried when an encoder is opened.
        const Target old = m_target;
        m_target = {int(wfx->nSamplesPerSec), int(wfx->nChannels), m_tag == WAVE_FORMAT_PCM ? wfx->wBitsPerSample : 0,
                    true};
        if (m_pOutput && m_pOutput->IsConnected()) {
            CMediaType mt;
            HRESULT hr = GetMediaType(0, &mt);
            if (SUCCEEDED(hr))
                hr = ReconnectWith(this, m_pOutput, &mt);
            if (FAILED(hr)) {
                m_target = old;
                return hr;
            }
        }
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
        if (!m_ctx && FAILED(OpenEncoder()))
            return E_FAIL;
        const WORD extra = WORD(std::max(m_ctx->extradata_size, 0));
        auto* wfx = reinterpret_cast<WAVEFORMATEX*>(pmt->AllocFormatBuffer(sizeof(WAVEFORMATEX) + extra));
        if (!wfx)
            return E_OUTOFMEMORY;
        wfx->wFormatTag = WORD(m_tag);
        wfx->nChannels = WORD(m_ctx->ch_layout.nb_channels);
        wfx->nSamplesPerSec = DWORD(m_ctx->sample_rate);
        const int bits = av_get_bits_per_sample(m_ctx->codec_id);
        // A codec with no fixed block size gets 1, so the sample size set below is not 0.
        wfx->nBlockAlign = WORD(m_ctx->block_align > 0 ? m_ctx->block_align : 1);
        wfx->nAvgBytesPerSec = bits > 0 ? DWORD(wfx->nBlockAlign) * wfx->nSamplesPerSec : DWORD(m_ctx->bit_rate / 8);
        wfx->wBitsPerSample = WORD(bits);
        wfx->cbSize = extra;
        if (extra)
            std::memcpy(reinterpret_cast<BYTE*>(wfx) + sizeof(WAVEFORMATEX), m_ctx->extradata, extra);
        pmt->SetType(&MEDIATYPE_Audio);
        const GUID subtype = FOURCCMap(m_tag);
        pmt->SetSubtype(&subtype);
        pmt->SetFormatType(&FORMAT_WaveFormatEx);
        pmt->SetSampleSize(wfx->nBlockAlign);
        // The encoder was opened to learn these values; StartStreaming opens it again.
        Free();
        return S_OK;
    }
    HRESULT CheckTransform(const CMediaType*, const CMediaType* mtOut) override
    {
        return mtOut->majortype == MEDIATYPE_Audio && mtOut->subtype == FOURCCMap(m_tag) ? S_OK
                                                                                         : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override
    {
        pProp->cBuffers = std::max<LONG>(pProp->cBuffers, 8);
        pProp->cbBuffer = std::max<LONG>(pProp->cbBuffer, 65536);
        pProp->cbAlign = std::max<LONG>(pProp->cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        return pAlloc->SetProperties(pProp, &actual);
    }
    HRESULT StartStreaming() override { return OpenEncoder(); }
    HRESULT StopStreaming() override
    {
        Free();
        return S_OK;
    }

    HRESULT Receive(IMediaSample* pSample) override
    {
        if (!m_ctx)
            return E_UNEXPECTED;
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        const auto* wfxIn = reinterpret_cast<const WAVEFORMATEX*>(m_pInput->CurrentMediaType().pbFormat);
        const int channels = m_ctx->ch_layout.nb_channels;
        // Counted per channel: 4096 bytes of 16-bit stereo are 1024 samples. A buffer too small
        // for one sample is accepted and ignored.
        const int samples = pSample->GetActualDataLength() / (wfxIn->wBitsPerSample / 8 * wfxIn->nChannels);
        if (samples <= 0)
            return S_OK;
        // Into the encoder's layout, rate and sample format, then whole
        // frames out of the queue.
        const int room = swr_get_out_samples(m_swr, samples);
        uint8_t** converted = nullptr;
        // The room is an upper bound that includes samples the resampler still holds, so the
        // conversion below has space for its whole result.
        if (room <= 0 ||
            av_samples_alloc_array_and_samples(&converted, nullptr, channels, room, m_ctx->sample_fmt, 0) < 0)
            return E_OUTOFMEMORY;
        const uint8_t* in[1] = {data};
        const int got = swr_convert(m_swr, converted, room, in, samples);
        if (got > 0)
            av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(converted), got);
        // The samples are one block and the pointer array another, so there are two frees, in this
        // order, as the first block is reached through the second.
        av_freep(&converted[0]);
        av_freep(&converted);
        return SendFrames(false);
    }

private:
    void Flush() override { SendFrames(true); }

    // Cuts the queue into encoder frames. With 2500 samples queued and a frame size of 1152, two
    // frames go out with pts 0 and 1152, and 196 samples wait; with all set they follow as a short
    // frame at 2304. A frame size of 0 means the encoder takes any length, and 1024 is used.
    HRESULT SendFrames(bool all)
    {
        const int frameSize = m_ctx->frame_size > 0 ? m_ctx->frame_size : 1024;
        while (av_audio_fifo_size(m_fifo) >= frameSize || (all && av_audio_fifo_size(m_fifo) > 0)) {
            FramePtr frame(av_frame_alloc());
            if (!frame)
                return E_OUTOFMEMORY;
            frame->nb_samples = std::min(frameSize, av_audio_fifo_size(m_fifo));
            frame->format = m_ctx->sample_fmt;
            frame->sample_rate = m_ctx->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &m_ctx->ch_layout);
            if (av_frame_get_buffer(frame.get(), 0) < 0)
                return E_OUTOFMEMORY;
            av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(frame->data), frame->nb_samples);
            frame->pts = m_samples;
            m_samples += frame->nb_samples;
            if (avcodec_send_frame(m_ctx.get(), frame.get()) < 0)
                return E_FAIL;
            const HRESULT hr = DrainPackets();
            if (hr != S_OK)
                return hr;
        }
        return S_OK;
    }

    // Builds the chain of encoder, resampler and queue. Whatever an earlier call left is freed
    // first. The encoder is opened before the other two, because they take its sample format and
    // channels, and the resampler its rate.
    HRESULT OpenEncoder()
    {
        Free();
        const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(m_pInput->CurrentMediaType().pbFormat);
        // 8-bit PCM output is the unsigned PCM encoder.
        const AVCodec* codec = m_codec;
        if (m_target.set && m_tag == WAVE_FORMAT_PCM && m_target.bits == 8)
            codec = avcodec_find_encoder(AV_CODEC_ID_PCM_U8);
        if (!codec)
            return VFW_E_TYPE_NOT_ACCEPTED;
        m_ctx.reset(avcodec_alloc_context3(codec));
        if (!m_ctx)
            return E_OUTOFMEMORY;
        // The GSM 6.10 encoder takes 8000 Hz mono at its one bit rate only.
        const bool gsm = codec->id == AV_CODEC_ID_GSM_MS || codec->id == AV_CODEC_ID_GSM;
        // GSM is tested before the target, so a target cannot change it; then comes the target,
        // then the input. GSM with 44100 Hz stereo input thus gets 8000 Hz mono, and the resampler
        // bridges the difference.
        const int outChannels = gsm ? 1 : m_target.set ? m_target.channels : int(wfx->nChannels);
        av_channel_layout_default(&m_ctx->ch_layout, outChannels);
        m_ctx->sample_rate = gsm ? 8000 : m_target.set ? m_target.rate : int(wfx->nSamplesPerSec);
        m_ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        // Outside GSM this gives 64000 for one channel and 128000 for two or more.
        m_ctx->bit_rate = gsm ? 13000 : 64000 * std::min<int>(outChannels, 2);
        m_ctx->time_base = AVRational{1, m_ctx->sample_rate};
        m_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(m_ctx.get(), codec, nullptr) < 0) {
            m_ctx.reset();
            return VFW_E_TYPE_NOT_ACCEPTED;
        }
        AVChannelLayout inLayout{};
        av_channel_layout_default(&inLayout, wfx->nChannels);
        const int swrFailed = swr_alloc_set_opts2(
            &m_swr, &m_ctx->ch_layout, m_ctx->sample_fmt, m_ctx->sample_rate, &inLayout,
            wfx->wBitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16, int(wfx->nSamplesPerSec), 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        if (swrFailed < 0 || swr_init(m_swr) < 0) {
            Free();
            return E_FAIL;
        }
        // 4096 is only the starting size; writing more makes the queue grow.
        m_fifo = av_audio_fifo_alloc(m_ctx->sample_fmt, m_ctx->ch_layout.nb_channels, 4096);
        m_samples = 0;
        return m_fifo ? S_OK : E_OUTOFMEMORY;
    }
    // Can be called with parts missing or twice in a row: swr_free accepts null and clears the
    // pointer, and the queue is tested and cleared here.
    void Free()
    {
        swr_free(&m_swr);
        if (m_fifo)
            av_audio_fifo_free(m_fifo);
        m_fifo = nullptr;
        m_ctx.reset();
    }
    // At 48000 Hz, 1152 ticks are 240000 units, or 24 ms.
    REFERENCE_TIME PacketTime(int64_t ts) override { return ts * UNITS / m_ctx->sample_rate; }

    // What SetOutputFormat asked for. While set is false, rate and channels follow the input,
    // except for GSM; bits is 0 for anything but PCM.
    struct Target {
        int rate = 0;
        int channels = 0;
        int bits = 0;
        bool set = false;
    };
    Target m_target;
    SwrContext* m_swr = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    int64_t m_samples = 0;
};

// Holds a reference during the query, so a filter that refuses the interface is deleted by the
// release, and on success the caller's reference is the one left.
template <typename T> HRESULT Hand(T* filter, REFIID riid, void** ppv)
{
    if (!filter)
        return E_OUTOFMEMORY;
    filter->NonDelegatingAddRef();
    const HRESULT hr = filter->NonDelegatingQueryInterface(riid, ppv);
    filter->NonDelegatingRelease();
    return hr;
}

} // namespace

HRESULT CreateFFmpegCompressor(bool video, const QString& encoderName, const QString& friendlyName, REFIID riid,
                               void** ppv)
{
    const QByteArray name = encoderName.toLatin1();
    const AVCodec* codec = avcodec_find_encoder_by_name(name.constData());
    if (!codec)
        return REGDB_E_CLASSNOTREG;
    const LPCWSTR title = reinterpret_cast<LPCWSTR>(friendlyName.utf16());
    if (video) {
        // A codec without a RIFF tag cannot be named in the output type, so it gets no filter. The
        // type check also refuses an encoder of another kind asked for as video.
        const unsigned tag = RiffTag(avformat_get_riff_video_tags(), codec->id);
        if (tag == 0 || codec->type != AVMEDIA_TYPE_VIDEO)
            return REGDB_E_CLASSNOTREG;
        return Hand(new (std::nothrow) CVideoCompressor(codec, tag, title), riid, ppv);
    }
    const unsigned tag = RiffTag(avformat_get_riff_audio_tags(), codec->id);
    if (tag == 0 || codec->type != AVMEDIA_TYPE_AUDIO)
        return REGDB_E_CLASSNOTREG;
    return Hand(new (std::nothrow) CAudioCompressor(codec, tag, title), riid, ppv);
}

} // namespace tavex::dshow
