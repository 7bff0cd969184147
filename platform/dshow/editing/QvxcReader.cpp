// The render engine's reader of screen video in the recorder's own codec,
// which FFmpeg demuxes but cannot decode: each frame but a key frame is
// drawn onto the picture before it, so the reader steps from the key frame
// before a time through every frame up to it.
#include <platform/dshow/editing/QvxcReader_p.h>

#include <platform/codecs/QvxcCodec.h>
#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>
#include <platform/vfw/Compressors.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tavex::dshow::editing {

namespace {

using namespace ffmpeg;

AVPixelFormat PixelFormat(int bits)
{
    switch (bits) {
    case 32:
        return AV_PIX_FMT_BGRA;
    case 24:
        return AV_PIX_FMT_BGR24;
    case 16:
        return AV_PIX_FMT_RGB555LE;
    default:
        return AV_PIX_FMT_NONE; // 8 bits would need the file's colour table
    }
}

class QvxcReader final : public VideoSource
{
public:
    QvxcReader(const CString& name, long stream)
    {
        HRESULT hr = S_OK;
        m_fmt = OpenFile(name.qt(), &hr);
        if (!m_fmt)
            return;
        m_index = FindStream(m_fmt.get(), AVMEDIA_TYPE_VIDEO, stream);
        if (m_index < 0)
            return;
        const AVCodecParameters* par = m_fmt->streams[m_index]->codecpar;
        const int bits = par->bits_per_coded_sample;
        if (par->codec_tag != vfw::kQvxcFourCC || PixelFormat(bits) == AV_PIX_FMT_NONE || par->width <= 0 ||
            par->height <= 0)
            return;
        m_in = BITMAPINFOHEADER{
            sizeof(BITMAPINFOHEADER), par->width, par->height, 1, WORD(bits), vfw::kQvxcFourCC, 0, 0, 0, 0, 0};
        m_out = m_in;
        m_out.biCompression = BI_RGB;
        m_codec = std::make_unique<codecs::CQvxcCodec>();
        if (m_codec->DecompressQuery(&m_in, &m_out) != ICERR_OK || m_codec->DecompressBegin(&m_in, &m_out) != ICERR_OK)
            return;
        m_stride = (std::size_t(par->width) * std::size_t(bits) / 8 + 3) & ~std::size_t(3);
        m_image.assign(m_stride * std::size_t(par->height), 0);
        m_frame.reset(av_frame_alloc());
        m_pkt.reset(av_packet_alloc());
        if (!m_frame || !m_pkt)
            return;
        // The picture's rows run bottom-up: the frame starts at its last row.
        m_frame->format = PixelFormat(bits);
        m_frame->width = par->width;
        m_frame->height = par->height;
        m_frame->data[0] = m_image.data() + m_stride * std::size_t(par->height - 1);
        m_frame->linesize[0] = -int(m_stride);
        m_ok = true;
    }
    ~QvxcReader() override
    {
        if (m_frame)
            m_frame->data[0] = nullptr; // the rows are ours
    }
    bool Ok() const override { return m_ok; }

    Picture PictureAt(REFERENCE_TIME t) override
    {
        Picture p;
        if (!m_ok)
            return p;
        if (!m_have || !Continues(t))
            Seek(t);
        m_lent = false;
        // Each frame that starts at or before t is drawn, in order.
        while (NextPacket() && m_pendingTime <= t) {
            Draw(m_image.data());
            m_time = m_pendingTime;
            m_have = true;
            m_pending = false;
        }
        if (!m_have)
            return p;
        p.frame = m_frame.get();
        p.width = m_frame->width;
        p.height = m_frame->height;
        return p;
    }

    // A frame that needs a seek all the same is drawn from its key frame on
    // in the caller's image: our own picture is then out of date, and the
    // next frame that would have been drawn over it seeks again. A frame
    // our picture leads to is left to PictureAt, whose picture the frames
    // after it are drawn over.
    bool DrawAt(REFERENCE_TIME t, uint8_t* image, int width, int height) override
    {
        if (!m_ok || m_in.biBitCount != 32 || width != m_frame->width || height != m_frame->height || !image)
            return false;
        if ((m_have || m_lent) && Continues(t))
            return false;
        Seek(t);
        bool drawn = false;
        while (NextPacket() && m_pendingTime <= t) {
            Draw(image);
            m_time = m_pendingTime;
            m_pending = false;
            drawn = true;
        }
        m_lent = drawn;
        return drawn;
    }

private:
    // Whether the frame at t is drawn over the one at m_time without a seek.
    bool Continues(REFERENCE_TIME t) const
    {
        return t >= m_time && (t <= m_time + kNearAhead || SameKeyInterval(m_fmt->streams[m_index], m_time, t));
    }

    void Seek(REFERENCE_TIME t)
    {
        AVStream* st = m_fmt->streams[m_index];
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        const int64_t ts =
            av_rescale_q_rnd(std::max<REFERENCE_TIME>(t, 0), AVRational{1, 10000000}, st->time_base, AV_ROUND_DOWN);
        av_seek_frame(m_fmt.get(), m_index, start + ts, AVSEEK_FLAG_BACKWARD);
        if (m_pending)
            av_packet_unref(m_pkt.get());
        m_have = m_pending = m_eof = false;
    }

    // The next packet of the stream held in m_pkt with its time; false at
    // the end.
    bool NextPacket()
    {
        if (m_pending)
            return true;
        AVStream* st = m_fmt->streams[m_index];
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        while (!m_eof) {
            if (av_read_frame(m_fmt.get(), m_pkt.get()) < 0) {
                m_eof = true;
                break;
            }
            if (m_pkt->stream_index == m_index) {
                const int64_t ts = m_pkt->pts != AV_NOPTS_VALUE ? m_pkt->pts : m_pkt->dts;
                m_pendingTime = ToReferenceTime((ts != AV_NOPTS_VALUE ? ts : 0) - start, st->time_base);
                m_pending = true;
                return true;
            }
            av_packet_unref(m_pkt.get());
        }
        return false;
    }

    // A frame of no bytes repeats the picture before it; a damaged one
    // leaves it as it was.
    void Draw(uint8_t* image)
    {
        if (m_pkt->size > 0) {
            BITMAPINFOHEADER in = m_in;
            in.biSizeImage = DWORD(m_pkt->size);
            ICDECOMPRESS icd{};
            icd.lpbiInput = &in;
            icd.lpInput = m_pkt->data;
            icd.lpbiOutput = &m_out;
            icd.lpOutput = image;
            m_codec->Decompress(&icd);
        }
        av_packet_unref(m_pkt.get());
    }

    FormatPtr m_fmt;
    std::unique_ptr<codecs::CQvxcCodec> m_codec;
    FramePtr m_frame;
    PacketPtr m_pkt;
    BITMAPINFOHEADER m_in{}, m_out{};
    std::vector<uint8_t> m_image;
    std::size_t m_stride = 0;
    int m_index = -1;
    REFERENCE_TIME m_time = 0, m_pendingTime = 0;
    bool m_ok = false, m_have = false, m_pending = false, m_eof = false;
    bool m_lent = false; // the frame at m_time is only in the caller's image
};

} // namespace

std::unique_ptr<VideoSource> OpenQvxcVideoSource(const CString& name, long stream)
{
    auto reader = std::make_unique<QvxcReader>(name, stream);
    return reader->Ok() ? std::move(reader) : nullptr;
}

} // namespace tavex::dshow::editing
