// Encoding the writer's uncompressed inputs by the profile's streams. FFmpeg
// encodes the first Windows Media codecs only, so a stream of a later one
// (WMV3, WMA Pro and others) is written as WMV2 or WMA2 at the profile's
// size, rate and bit rate; the file's header then names what was written.
#include <platform/dshow/MediaGuids.h>
#include <platform/wmf/WmfEncoder_p.h>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>

namespace tavex::wmf {

namespace {

// Stands in when a profile gives no frame duration: 15 pictures a second, 666666 units of 100 ns
// each.
constexpr REFERENCE_TIME kDefaultFrame = UNITS / 15;

// FFmpeg's free functions take the address of a pointer and null it, so each deleter passes the
// address of its own copy.
struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using ContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// Prefers an encoder for the stream's own codec and falls back by media type. The fallback treats
// everything that isn't video as audio, so OpenEncoder lets only those two types through before it
// asks.
const AVCodec* EncoderFor(const AVCodecParameters* p)
{
    if (const AVCodec* codec = avcodec_find_encoder(p->codec_id))
        return codec;
    return avcodec_find_encoder(p->codec_type == AVMEDIA_TYPE_VIDEO ? AV_CODEC_ID_WMV2 : AV_CODEC_ID_WMAV2);
}

// Sends one frame (null: the end) and hands every packet out.
HRESULT Drain(AVCodecContext* context, AVFrame* frame, const PacketSink& sink)
{
    // Taking out every packet after each frame keeps the encoder ready to accept the next one.
    // After a null frame it is at its end and refuses further frames, so nothing can be encoded
    // after Flush.
    if (avcodec_send_frame(context, frame) < 0)
        return NS_E_INVALID_DATA;
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return E_OUTOFMEMORY;
    for (;;) {
        const int got = avcodec_receive_packet(context, packet.get());
        // EAGAIN means the encoder wants another frame first, EOF that it is fully flushed; both
        // are the normal way out. A frame may well give no packet at all.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return S_OK;
        if (got < 0)
            return NS_E_INVALID_DATA;
        // The packet's times are in the encoder's time base, so that goes along for the sink to
        // rescale. The packet is unreferenced right after the call, so a sink that wants the data
        // later must take its own reference or copy.
        const HRESULT hr = sink(packet.get(), context->time_base);
        av_packet_unref(packet.get());
        if (FAILED(hr))
            return hr;
    }
}

// Scales and converts each picture to 4:2:0 at the profile's size, then encodes it. Open must
// succeed before SetInput, which builds the scaler from the opened context's size, and Encode
// refuses samples until a scaler exists.
class VideoEncoder final : public StreamEncoder
{
public:
    HRESULT Open(const StreamConfig& config, const AVCodec* codec)
    {
        const AVCodecParameters* p = config.Parameters();
        if (p->width <= 0 || p->height <= 0 || p->width % 2 || p->height % 2)
            return NS_E_INVALID_DATA; // the size must be set, and even for 4:2:0
        m_context.reset(avcodec_alloc_context3(codec));
        if (!m_context)
            return E_OUTOFMEMORY;
        REFERENCE_TIME frame = FrameDuration(config.Type());
        if (frame <= 0)
            frame = kDefaultFrame;
        // With a frame of 333333 units the quotient is 30.00003, which the limit of 100000 reduces
        // to 30/1, so a tick is 1/30 second.
        m_frame = frame;
        // One tick a frame: the rate control counts bits per tick.
        AVRational rate = av_d2q(static_cast<double>(UNITS) / static_cast<double>(frame), 100000);
        m_context->framerate = rate;
        m_context->time_base = av_inv_q(rate);
        m_context->width = p->width;
        m_context->height = p->height;
        m_context->pix_fmt = AV_PIX_FMT_YUV420P;
        // The profile's bit rate wins over the one in the codec parameters; AudioEncoder asks in
        // the opposite order.
        m_context->bit_rate = config.m_bitrate ? config.m_bitrate : (p->bit_rate ? p->bit_rate : 1000000);
        // Without B-frames packets come out in presentation order.
        m_context->max_b_frames = 0;
        // Spacing and frame duration share a unit, so the quotient is a count of pictures:
        // 80000000 / 333333 gives 240. A spacing shorter than one frame would give 0 and is raised
        // to 1. With no spacing set, FFmpeg's default stays.
        if (config.m_maxKeyFrameSpacing > 0)
            m_context->gop_size = static_cast<int>(std::max<REFERENCE_TIME>(1, config.m_maxKeyFrameSpacing / frame));
        // Puts the codec's setup data in the context's extradata instead of in the packets. Like
        // the fields above, it has to be set before avcodec_open2.
        m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(m_context.get(), codec, nullptr) < 0)
            return NS_E_INVALID_DATA;
        // One picture is allocated here and reused for every sample; Encode makes it writable each
        // time.
        m_picture.reset(av_frame_alloc());
        if (!m_picture)
            return E_OUTOFMEMORY;
        m_picture->format = AV_PIX_FMT_YUV420P;
        m_picture->width = p->width;
        m_picture->height = p->height;
        if (av_frame_get_buffer(m_picture.get(), 0) < 0)
            return E_OUTOFMEMORY;
        return S_OK;
    }

    HRESULT SetInput(const MediaTypeData& input) override
    {
        if (input.majortype != WMMEDIATYPE_Video || input.formattype != WMFORMAT_VideoInfo ||
            input.format.size() < sizeof(VIDEOINFOHEADER))
            return E_INVALIDARG;
        // The format block is plain bytes, so it is copied into a local structure rather than read
        // in place.
        VIDEOINFOHEADER vih;
        std::memcpy(&vih, input.format.data(), sizeof vih);
        const BITMAPINFOHEADER& bi = vih.bmiHeader;
        AVPixelFormat format = AV_PIX_FMT_NONE;
        // Subtype and bit count must agree. DIB pixels are stored blue first, hence the BGR
        // formats for the RGB subtypes.
        if (input.subtype == MEDIASUBTYPE_RGB24 && bi.biBitCount == 24)
            format = AV_PIX_FMT_BGR24;
        else if (input.subtype == MEDIASUBTYPE_RGB32 && bi.biBitCount == 32)
            format = AV_PIX_FMT_BGR0;
        else if (input.subtype == FOURCCMap(0x30323449 /* I420 */) && bi.biBitCount == 12)
            format = AV_PIX_FMT_YUV420P;
        if (format == AV_PIX_FMT_NONE || bi.biWidth <= 0 || bi.biWidth > 16384 || bi.biHeight == 0 ||
            std::abs(bi.biHeight) > 16384)
            return E_INVALIDARG;
        // Members change only after all checks have passed, so a type refused above leaves the
        // earlier input in force. If the scaler can't be made, m_scale ends up null and Encode
        // refuses samples.
        m_inputFormat = format;
        m_inputWidth = bi.biWidth;
        m_inputHeight = std::abs(bi.biHeight);
        // A DIB with a positive height is stored bottom row first.
        m_bottomUp = format != AV_PIX_FMT_YUV420P && bi.biHeight > 0;
        m_scale.reset(sws_getContext(m_inputWidth, m_inputHeight, format, m_context->width, m_context->height,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
        return m_scale ? S_OK : E_INVALIDARG;
    }

    HRESULT Encode(QWORD time, const BYTE* data, DWORD length, const PacketSink& sink) override
    {
        if (!m_scale)
            return NS_E_INVALID_REQUEST;
        const BYTE* planes[4] = {};
        int strides[4] = {};
        if (av_image_fill_linesizes(strides, m_inputFormat, m_inputWidth) < 0)
            return E_INVALIDARG;
        // DIB rows are padded to a multiple of four bytes, which FFmpeg's tight line size leaves
        // out: 322 pixels of RGB24 take 966 bytes but a stride of 968.
        if (m_inputFormat != AV_PIX_FMT_YUV420P)
            strides[0] = static_cast<int>(
                WIDTHBYTES(static_cast<DWORD>(m_inputWidth) * (m_inputFormat == AV_PIX_FMT_BGR24 ? 24 : 32)));
        // Fills in the plane pointers and returns the bytes the whole picture takes, such as
        // 115200 for I420 at 320x240. This runs while the strides are still positive, so the
        // length check covers the full picture before any of it is read.
        const int needed = av_image_fill_pointers(const_cast<uint8_t**>(planes), m_inputFormat, m_inputHeight,
                                                  const_cast<uint8_t*>(data), strides);
        if (needed < 0 || length < static_cast<DWORD>(needed))
            return E_INVALIDARG; // a sample shorter than its picture is refused
        // Starts at the last stored row, which is the top of the picture, and walks backwards. At
        // a height of 240 the first row read is number 239, so the scaler flips the picture
        // without an extra copy.
        if (m_bottomUp) {
            planes[0] = data + static_cast<size_t>(strides[0]) * (m_inputHeight - 1);
            strides[0] = -strides[0];
        }
        // The encoder may still hold a reference to the previous picture's buffer; writing into it
        // would change a frame already sent. In that case this call gives m_picture a new buffer.
        if (av_frame_make_writable(m_picture.get()) < 0)
            return E_OUTOFMEMORY;
        sws_scale(m_scale.get(), planes, strides, 0, m_inputHeight, m_picture->data, m_picture->linesize);
        // Turns 100 ns units into ticks of one frame: at 30 pictures a second, 1000000 (0.1 s)
        // becomes 3.
        int64_t pts =
            av_rescale_q(static_cast<int64_t>(time), AVRational{1, static_cast<int>(UNITS)}, m_context->time_base);
        // Encoders need strictly rising times, but close samples can round to the same tick. At 30
        // a second, times 0 and 100000 both give 0, so the second becomes 1.
        if (m_lastPts != AV_NOPTS_VALUE && pts <= m_lastPts)
            pts = m_lastPts + 1;
        m_lastPts = pts;
        m_picture->pts = pts;
        return Drain(m_context.get(), m_picture.get(), sink);
    }

    HRESULT Flush(const PacketSink& sink) override { return Drain(m_context.get(), nullptr, sink); }
    // Describes what was really opened, which can be another codec than the profile names. The
    // encoder keeps ownership, so the pointer lasts only as long as it does.
    const AVCodecContext* Context() const override { return m_context.get(); }

private:
    struct ScaleDeleter {
        void operator()(SwsContext* s) const { sws_freeContext(s); }
    };
    ContextPtr m_context;
    FramePtr m_picture;
    std::unique_ptr<SwsContext, ScaleDeleter> m_scale;
    AVPixelFormat m_inputFormat = AV_PIX_FMT_NONE;
    int m_inputWidth = 0;
    int m_inputHeight = 0;
    bool m_bottomUp = false;
    REFERENCE_TIME m_frame = kDefaultFrame;
    int64_t m_lastPts = AV_NOPTS_VALUE;
};

// Converts PCM to the encoder's sample format, rate and channels, collects it in a FIFO and
// encodes it in frames of the codec's size. Callers may therefore pass samples of any length, and
// what doesn't fill a frame waits for the next Encode or for Flush.
class AudioEncoder final : public StreamEncoder
{
public:
    HRESULT Open(const StreamConfig& config, const AVCodec* codec)
    {
        const AVCodecParameters* p = config.Parameters();
        m_context.reset(avcodec_alloc_context3(codec));
        if (!m_context)
            return E_OUTOFMEMORY;
        m_context->sample_rate = p->sample_rate;
        av_channel_layout_copy(&m_context->ch_layout, &p->ch_layout);
        // Takes the first format the codec lists; the resampler converts every input to it.
        m_context->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        m_context->bit_rate = p->bit_rate ? p->bit_rate : (config.m_bitrate ? config.m_bitrate : 64000);
        // One tick a sample, so times can be advanced by counting samples.
        m_context->time_base = AVRational{1, p->sample_rate};
        m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(m_context.get(), codec, nullptr) < 0)
            return NS_E_INVALID_DATA;
        // A frame size of 0 means the codec takes any length; chunks of 1024 are used then.
        m_frameSize = m_context->frame_size > 0 ? m_context->frame_size : 1024;
        // The size is only a start, as the FIFO grows when more is written.
        m_fifo.reset(av_audio_fifo_alloc(m_context->sample_fmt, m_context->ch_layout.nb_channels, m_frameSize));
        return m_fifo ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT SetInput(const MediaTypeData& input) override
    {
        if (input.majortype != WMMEDIATYPE_Audio || input.formattype != WMFORMAT_WaveFormatEx ||
            input.format.size() < sizeof(WAVEFORMATEX))
            return E_INVALIDARG;
        WAVEFORMATEX wfx;
        std::memcpy(&wfx, input.format.data(), sizeof wfx);
        if (wfx.wFormatTag != WAVE_FORMAT_PCM || (wfx.wBitsPerSample != 8 && wfx.wBitsPerSample != 16) ||
            wfx.nChannels == 0 || wfx.nChannels > 8 || wfx.nSamplesPerSec == 0 || wfx.nSamplesPerSec > 384000)
            return E_INVALIDARG;
        m_inputFormat = wfx.wBitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
        m_inputChannels = wfx.nChannels;
        m_inputRate = static_cast<int>(wfx.nSamplesPerSec);
        AVChannelLayout in{};
        // WAVEFORMATEX carries just a channel count, so the usual speaker layout for that count is
        // assumed.
        av_channel_layout_default(&in, wfx.nChannels);
        SwrContext* swr = nullptr;
        const int made = swr_alloc_set_opts2(&swr, &m_context->ch_layout, m_context->sample_fmt, m_context->sample_rate,
                                             &in, m_inputFormat, m_inputRate, 0, nullptr);
        av_channel_layout_uninit(&in);
        // swr_free accepts a null pointer, so one cleanup serves both a failed allocation and a
        // failed init.
        if (made < 0 || swr_init(swr) < 0) {
            swr_free(&swr);
            return E_INVALIDARG;
        }
        m_resample.reset(swr);
        return S_OK;
    }

    HRESULT Encode(QWORD time, const BYTE* data, DWORD length, const PacketSink& sink) override
    {
        if (!m_resample)
            return NS_E_INVALID_REQUEST;
        const int bytesPerFrame = m_inputChannels * av_get_bytes_per_sample(m_inputFormat);
        // Counts whole sample frames and drops a trailing part: 4411 bytes of 16-bit stereo, at 4
        // bytes a frame, give 1102 and leave 3 bytes unused.
        const int count = static_cast<int>(length / bytesPerFrame);
        // Only the first sample's time sets the clock; from then on EncodeFrame advances it by the
        // samples encoded. A start at 10000000 (one second) at 44100 Hz gives 44100.
        if (m_nextPts == AV_NOPTS_VALUE)
            m_nextPts = av_rescale(static_cast<int64_t>(time), m_context->sample_rate, UNITS);
        // An upper bound for the output that includes samples the resampler still holds from
        // earlier calls.
        const int room = swr_get_out_samples(m_resample.get(), count);
        if (room < 0)
            return E_INVALIDARG;
        uint8_t** converted = nullptr;
        // At least one sample is asked for because the allocation fails for a count of zero.
        if (av_samples_alloc_array_and_samples(&converted, nullptr, m_context->ch_layout.nb_channels, std::max(room, 1),
                                               m_context->sample_fmt, 0) < 0)
            return E_OUTOFMEMORY;
        const uint8_t* in[1] = {data};
        const int got = swr_convert(m_resample.get(), converted, room, count ? in : nullptr, count);
        HRESULT hr = S_OK;
        if (got < 0 || av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(converted), got) < got)
            hr = E_OUTOFMEMORY;
        // The first entry owns the block with all channels' samples, so it is freed before the
        // array of pointers that leads to it. Both are freed on failure too.
        av_freep(&converted[0]);
        av_freep(&converted);
        // With a frame size of 2048, 4410 samples in the FIFO make two frames and leave 314 for
        // later.
        while (SUCCEEDED(hr) && av_audio_fifo_size(m_fifo.get()) >= m_frameSize)
            hr = EncodeFrame(m_frameSize, sink);
        return hr;
    }

    HRESULT Flush(const PacketSink& sink) override
    {
        HRESULT hr = S_OK;
        // What is left is shorter than a frame, since Encode takes out all full ones. Samples here
        // also mean that Encode has run, so m_nextPts is set.
        if (const int left = av_audio_fifo_size(m_fifo.get()); left > 0)
            hr = EncodeFrame(left, sink);
        return SUCCEEDED(hr) ? Drain(m_context.get(), nullptr, sink) : hr;
    }
    const AVCodecContext* Context() const override { return m_context.get(); }

private:
    // The last frame is padded with silence to the codec's frame size.
    HRESULT EncodeFrame(int samples, const PacketSink& sink)
    {
        // Each call uses a new frame, as the encoder may keep a reference to the one before.
        FramePtr frame(av_frame_alloc());
        if (!frame)
            return E_OUTOFMEMORY;
        frame->nb_samples = m_frameSize;
        frame->format = m_context->sample_fmt;
        frame->sample_rate = m_context->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &m_context->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return E_OUTOFMEMORY;
        // Silence goes in first and the samples over it, so a short read leaves the rest of the
        // frame silent.
        av_samples_set_silence(frame->data, 0, m_frameSize, m_context->ch_layout.nb_channels, m_context->sample_fmt);
        if (av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->data), samples) < samples)
            return E_OUTOFMEMORY;
        // A codec with a fixed frame size gets the padded frame at full length; one that allows
        // variable sizes gets just the real samples. For 314 left of 2048, the clock then moves by
        // 2048 or by 314.
        if (!(m_context->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || samples == m_frameSize)
            frame->nb_samples = m_frameSize;
        else
            frame->nb_samples = samples;
        frame->pts = m_nextPts;
        m_nextPts += frame->nb_samples;
        return Drain(m_context.get(), frame.get(), sink);
    }

    struct ResampleDeleter {
        void operator()(SwrContext* s) const { swr_free(&s); }
    };
    struct FifoDeleter {
        void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
    };
    ContextPtr m_context;
    std::unique_ptr<SwrContext, ResampleDeleter> m_resample;
    std::unique_ptr<AVAudioFifo, FifoDeleter> m_fifo;
    AVSampleFormat m_inputFormat = AV_SAMPLE_FMT_S16;
    int m_inputChannels = 0;
    int m_inputRate = 0;
    int m_frameSize = 1024;
    int64_t m_nextPts = AV_NOPTS_VALUE;
};

} // namespace

// Builds the uncompressed type an input has until the caller sets another: RGB24 or 16-bit PCM at
// the stream's own measures. Without codec parameters, or for another kind of stream, the type
// comes back as constructed.
MediaTypeData DefaultInputType(const StreamConfig& config)
{
    MediaTypeData type;
    const AVCodecParameters* p = config.Parameters();
    if (!p)
        return type;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
        type.majortype = WMMEDIATYPE_Video;
        type.subtype = MEDIASUBTYPE_RGB24;
        type.bFixedSizeSamples = TRUE;
        type.formattype = WMFORMAT_VideoInfo;
        type.format.assign(sizeof(VIDEOINFOHEADER), 0);
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(type.format.data());
        vih->AvgTimePerFrame = FrameDuration(config.Type());
        vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        vih->bmiHeader.biWidth = p->width;
        // A positive height marks the picture as bottom row first, so by default samples are read
        // as ordinary DIBs.
        vih->bmiHeader.biHeight = p->height;
        vih->bmiHeader.biPlanes = 1;
        vih->bmiHeader.biBitCount = 24;
        // DIBSIZE reads the width, height and bit count, so those are set first. At 320x240 it
        // gives 230400.
        vih->bmiHeader.biSizeImage = DIBSIZE(vih->bmiHeader);
        type.lSampleSize = vih->bmiHeader.biSizeImage;
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
        type.majortype = WMMEDIATYPE_Audio;
        type.subtype = WMMEDIASUBTYPE_PCM;
        type.bFixedSizeSamples = TRUE;
        type.formattype = WMFORMAT_WaveFormatEx;
        WAVEFORMATEX wfx{};
        wfx.wFormatTag = WAVE_FORMAT_PCM;
        wfx.nChannels = static_cast<WORD>(p->ch_layout.nb_channels);
        wfx.nSamplesPerSec = static_cast<DWORD>(p->sample_rate);
        wfx.wBitsPerSample = 16;
        // Two bytes for each channel's 16-bit sample: stereo gives 4, and 176400 bytes a second at
        // 44100 Hz.
        wfx.nBlockAlign = static_cast<WORD>(wfx.nChannels * 2);
        wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
        type.lSampleSize = wfx.nBlockAlign;
        type.format.resize(sizeof wfx);
        std::memcpy(type.format.data(), &wfx, sizeof wfx);
    }
    return type;
}

// Picks the codec, opens the matching encoder and gives it the default input type, so a successful
// result can encode at once. The early returns leave out as it was; a later failure clears it.
HRESULT OpenEncoder(const StreamConfig& config, std::unique_ptr<StreamEncoder>& out)
{
    const AVCodecParameters* p = config.Parameters();
    if (!p || (p->codec_type != AVMEDIA_TYPE_VIDEO && p->codec_type != AVMEDIA_TYPE_AUDIO))
        return NS_E_INVALID_DATA;
    const AVCodec* codec = EncoderFor(p);
    if (!codec)
        return NS_E_INVALID_DATA;
    HRESULT hr;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
        auto video = std::make_unique<VideoEncoder>();
        hr = video->Open(config, codec);
        out = std::move(video);
    } else {
        auto audio = std::make_unique<AudioEncoder>();
        hr = audio->Open(config, codec);
        out = std::move(audio);
    }
    // The default type passes through the same checks as a caller's, so a stream wider than 16384
    // or with more than 8 channels fails here.
    if (SUCCEEDED(hr))
        hr = out->SetInput(DefaultInputType(config));
    if (FAILED(hr))
        out.reset();
    return hr;
}

} // namespace tavex::wmf
