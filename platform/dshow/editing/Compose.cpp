// Composition of a group's output. Video: black, then each composition and
// track in priority order (a higher one covers a lower), the source that
// plays at the time drawn by its stretch mode, its media time mapped
// linearly from its timeline range; colour sources are black. Audio: the
// sources of every unmuted track summed, each scaled by the "Vol" envelope
// of its audio mixer effects. Each source is read by its own FFmpeg reader.
#include <platform/dshow/editing/Compose_p.h>

#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace tavex::dshow::editing {

namespace {

using namespace ffmpeg;

// ---- readers ----

// The n-th stream of a kind.
int FindStream(AVFormatContext* fmt, AVMediaType kind, long n)
{
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (fmt->streams[i]->codecpar->codec_type == kind && n-- == 0)
            return int(i);
    return -1;
}

class VideoReader
{
public:
    VideoReader(const CString& name, long stream)
    {
        HRESULT hr = S_OK;
        m_fmt = OpenFile(name.qt(), &hr);
        if (!m_fmt)
            return;
        m_index = FindStream(m_fmt.get(), AVMEDIA_TYPE_VIDEO, stream);
        if (m_index < 0)
            return;
        m_dec = OpenDecoder(m_fmt->streams[m_index]->codecpar, 2);
        m_frame.reset(av_frame_alloc());
        m_next.reset(av_frame_alloc());
        m_pkt.reset(av_packet_alloc());
    }
    bool Ok() const { return m_dec != nullptr; }
    int Width() const { return m_dec ? m_dec->width : 0; }
    int Height() const { return m_dec ? m_dec->height : 0; }

    // The frame shown at media time t: the last one that starts at or
    // before it. Null when none can be had.
    const AVFrame* FrameAt(REFERENCE_TIME t)
    {
        if (!Ok())
            return nullptr;
        if (!m_have || t < m_time || t > m_time + 20000000) {
            Seek(t);
        }
        // Step forward while the next frame still starts at or before t.
        for (;;) {
            if (!m_pending && !Decode(m_next.get(), &m_nextTime))
                break;
            m_pending = true;
            if (m_have && m_nextTime > t)
                break;
            av_frame_unref(m_frame.get());
            av_frame_move_ref(m_frame.get(), m_next.get());
            m_time = m_nextTime;
            m_have = true;
            m_pending = false;
        }
        return m_have ? m_frame.get() : nullptr;
    }

private:
    void Seek(REFERENCE_TIME t)
    {
        AVStream* st = m_fmt->streams[m_index];
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        // Rounded down, so that the frame showing at t is at or after the seek.
        const int64_t ts =
            av_rescale_q_rnd(std::max<REFERENCE_TIME>(t, 0), AVRational{1, 10000000}, st->time_base, AV_ROUND_DOWN);
        av_seek_frame(m_fmt.get(), m_index, start + ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(m_dec.get());
        m_have = m_pending = m_eof = false;
        m_sentFlush = false;
    }
    bool Decode(AVFrame* out, REFERENCE_TIME* time)
    {
        AVStream* st = m_fmt->streams[m_index];
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        for (;;) {
            const int got = avcodec_receive_frame(m_dec.get(), out);
            if (got == 0) {
                const int64_t pts = out->best_effort_timestamp != AV_NOPTS_VALUE ? out->best_effort_timestamp : 0;
                *time = ToReferenceTime(pts - start, st->time_base);
                return true;
            }
            if (got == AVERROR_EOF || m_eof)
                return false;
            if (av_read_frame(m_fmt.get(), m_pkt.get()) < 0) {
                if (!m_sentFlush) {
                    avcodec_send_packet(m_dec.get(), nullptr);
                    m_sentFlush = true;
                    continue;
                }
                m_eof = true;
                return false;
            }
            if (m_pkt->stream_index == m_index)
                avcodec_send_packet(m_dec.get(), m_pkt.get());
            av_packet_unref(m_pkt.get());
        }
    }

    FormatPtr m_fmt;
    CodecPtr m_dec;
    FramePtr m_frame, m_next;
    PacketPtr m_pkt;
    int m_index = -1;
    REFERENCE_TIME m_time = 0, m_nextTime = 0;
    bool m_have = false, m_pending = false, m_eof = false, m_sentFlush = false;
};

class AudioReader
{
public:
    AudioReader(const CString& name, long stream, const WAVEFORMATEX& out) : m_out(out)
    {
        HRESULT hr = S_OK;
        m_fmt = OpenFile(name.qt(), &hr);
        if (!m_fmt)
            return;
        m_index = FindStream(m_fmt.get(), AVMEDIA_TYPE_AUDIO, stream);
        if (m_index < 0)
            return;
        m_dec = OpenDecoder(m_fmt->streams[m_index]->codecpar);
        if (!m_dec)
            return;
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, out.nChannels);
        if (swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_S16, int(out.nSamplesPerSec), &m_dec->ch_layout,
                                m_dec->sample_fmt, m_dec->sample_rate, 0, nullptr) < 0 ||
            swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            m_dec.reset();
        }
        av_channel_layout_uninit(&outLayout);
        m_frame.reset(av_frame_alloc());
        m_pkt.reset(av_packet_alloc());
    }
    ~AudioReader() { swr_free(&m_swr); }
    bool Ok() const { return m_dec != nullptr; }

    // count sample frames from media sample frame first on, in the group's
    // PCM; zeros past the end.
    void Read(LONGLONG first, LONGLONG count, std::vector<int16_t>* out)
    {
        const int ch = m_out.nChannels;
        out->assign(std::size_t(count * ch), 0);
        if (!Ok() || count <= 0)
            return;
        if (first < m_position || first > m_position + LONGLONG(m_fifo.size() / ch) + m_out.nSamplesPerSec)
            Seek(first);
        // Drop what lies before first.
        while (m_position < first) {
            if (m_fifo.empty() && !Fill())
                return;
            const LONGLONG drop = std::min<LONGLONG>(first - m_position, LONGLONG(m_fifo.size() / ch));
            m_fifo.erase(m_fifo.begin(), m_fifo.begin() + std::ptrdiff_t(drop * ch));
            m_position += drop;
        }
        while (LONGLONG(m_fifo.size() / ch) < count && Fill()) {
        }
        const std::size_t n = std::min(out->size(), m_fifo.size());
        std::copy(m_fifo.begin(), m_fifo.begin() + std::ptrdiff_t(n), out->begin());
        m_fifo.erase(m_fifo.begin(), m_fifo.begin() + std::ptrdiff_t(n));
        m_position += LONGLONG(n / ch);
    }

private:
    void Seek(LONGLONG first)
    {
        AVStream* st = m_fmt->streams[m_index];
        const REFERENCE_TIME t = first * 10000000 / m_out.nSamplesPerSec;
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        const int64_t ts = av_rescale_q_rnd(t, AVRational{1, 10000000}, st->time_base, AV_ROUND_DOWN);
        av_seek_frame(m_fmt.get(), m_index, start + ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(m_dec.get());
        swr_init(m_swr);
        m_fifo.clear();
        m_eof = false;
        m_positionKnown = false;
        m_position = first; // corrected by the first frame's time
    }
    bool Fill()
    {
        AVStream* st = m_fmt->streams[m_index];
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        for (;;) {
            const int got = avcodec_receive_frame(m_dec.get(), m_frame.get());
            if (got == 0) {
                if (!m_positionKnown) {
                    const int64_t pts = m_frame->best_effort_timestamp;
                    if (pts != AV_NOPTS_VALUE)
                        m_position = av_rescale_q(pts - start, st->time_base, AVRational{1, int(m_out.nSamplesPerSec)});
                    m_positionKnown = true;
                }
                const int maxOut = swr_get_out_samples(m_swr, m_frame->nb_samples);
                std::vector<int16_t> buf(std::size_t(std::max(maxOut, 0) * m_out.nChannels));
                uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(buf.data())};
                const int n = swr_convert(m_swr, dst, maxOut, const_cast<const uint8_t**>(m_frame->extended_data),
                                          m_frame->nb_samples);
                av_frame_unref(m_frame.get());
                if (n > 0) {
                    m_fifo.insert(m_fifo.end(), buf.begin(), buf.begin() + n * m_out.nChannels);
                    return true;
                }
                continue;
            }
            if (m_eof)
                return false;
            if (av_read_frame(m_fmt.get(), m_pkt.get()) < 0) {
                avcodec_send_packet(m_dec.get(), nullptr);
                m_eof = true;
                continue;
            }
            if (m_pkt->stream_index == m_index)
                avcodec_send_packet(m_dec.get(), m_pkt.get());
            av_packet_unref(m_pkt.get());
        }
    }

    WAVEFORMATEX m_out;
    FormatPtr m_fmt;
    CodecPtr m_dec;
    SwrContext* m_swr = nullptr;
    FramePtr m_frame;
    PacketPtr m_pkt;
    int m_index = -1;
    std::vector<int16_t> m_fifo;
    LONGLONG m_position = -1;
    bool m_eof = false;
    bool m_positionKnown = false;
};

// ---- the tree walk ----

bool Plays(CTimelineNode* node)
{
    return node && !node->Muted();
}

// Media time of timeline time t in a source.
REFERENCE_TIME MediaTime(CTimelineNode* src, REFERENCE_TIME t)
{
    const REFERENCE_TIME span = src->Stop() - src->Start();
    if (span <= 0)
        return src->MediaStart();
    // Exact integers: equal spans map one to one.
    const __int128 offset = __int128(t - src->Start()) * (src->MediaStop() - src->MediaStart()) / span;
    return src->MediaStart() + REFERENCE_TIME(offset);
}

// Visits the playing source of every unmuted track at t, lower priorities
// first.
template <class Visit> void SourcesAt(CTimelineNode* container, REFERENCE_TIME t, Visit&& visit)
{
    for (const auto& child : container->Children()) {
        if (!Plays(child))
            continue;
        if (child->Type() == TIMELINE_MAJOR_TYPE_COMPOSITE) {
            SourcesAt(child.p, t, visit);
        } else if (child->Type() == TIMELINE_MAJOR_TYPE_TRACK) {
            for (const auto& src : child->Children())
                if (Plays(src) && src->Start() <= t && t < src->Stop())
                    visit(src.p);
        }
    }
}

template <class Visit> void AllSources(CTimelineNode* container, Visit&& visit)
{
    for (const auto& child : container->Children()) {
        if (!Plays(child))
            continue;
        if (child->Type() == TIMELINE_MAJOR_TYPE_COMPOSITE)
            AllSources(child.p, visit);
        else if (child->Type() == TIMELINE_MAJOR_TYPE_TRACK)
            for (const auto& src : child->Children())
                if (Plays(src))
                    visit(src.p);
    }
}

// ---- video ----

class CVideoComposer final : public Composer
{
public:
    CVideoComposer(CTimelineNode* group, const VIDEOINFOHEADER& vih) : m_group(group)
    {
        m_width = vih.bmiHeader.biWidth;
        m_height = std::abs(vih.bmiHeader.biHeight);
        m_bottomUp = vih.bmiHeader.biHeight > 0;
        m_bits = vih.bmiHeader.biBitCount;
        m_canvas.resize(std::size_t(m_width) * m_height);
    }
    ~CVideoComposer() override
    {
        for (auto& [key, sws] : m_scalers)
            sws_freeContext(sws);
    }

    void Video(REFERENCE_TIME t, BYTE* data, LONG size) override
    {
        std::fill(m_canvas.begin(), m_canvas.end(), 0xFF000000u);
        SourcesAt(m_group, t, [&](CTimelineNode* src) { Draw(src, t); });
        Store(data, size);
    }
    void Audio(LONGLONG, LONGLONG, BYTE*) override {}

private:
    void Draw(CTimelineNode* src, REFERENCE_TIME t)
    {
        if (src->SubObject() == CLSID_ColorSource || src->MediaName().IsEmpty()) {
            std::fill(m_canvas.begin(), m_canvas.end(), 0xFF000000u);
            return;
        }
        VideoReader* reader = ReaderFor(src);
        const AVFrame* frame = reader ? reader->FrameAt(MediaTime(src, t)) : nullptr;
        if (!frame)
            return;
        const int sw = frame->width, sh = frame->height;
        int dw = m_width, dh = m_height, ox = 0, oy = 0;
        switch (src->StretchMode()) {
        case RESIZEF_CROP:
            dw = sw;
            dh = sh;
            break;
        case RESIZEF_PRESERVEASPECTRATIO:
        case RESIZEF_PRESERVEASPECTRATIO_NOLETTERBOX: {
            const double scale = std::min(double(m_width) / sw, double(m_height) / sh);
            dw = std::max(1, int(std::lround(sw * scale)));
            dh = std::max(1, int(std::lround(sh * scale)));
            break;
        }
        default:
            break;
        }
        ox = (m_width - dw) / 2;
        oy = (m_height - dh) / 2;
        m_scaled.resize(std::size_t(dw) * dh);
        SwsContext* sws = Scaler(sw, sh, AVPixelFormat(frame->format), dw, dh);
        if (!sws)
            return;
        uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(m_scaled.data()), nullptr, nullptr, nullptr};
        int dstStride[4] = {dw * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, sh, dst, dstStride);
        // The picture's own area replaces what is below; outside it the
        // bars of a letterbox or a smaller picture are black.
        if (src->StretchMode() != RESIZEF_STRETCH)
            std::fill(m_canvas.begin(), m_canvas.end(), 0xFF000000u);
        for (int y = 0; y < dh; ++y) {
            const int cy = y + oy;
            if (cy < 0 || cy >= m_height)
                continue;
            const int x0 = std::max(0, -ox);
            const int x1 = std::min(dw, m_width - ox);
            if (x1 <= x0)
                continue;
            std::memcpy(&m_canvas[std::size_t(cy) * m_width + (x0 + ox)], &m_scaled[std::size_t(y) * dw + x0],
                        std::size_t(x1 - x0) * 4);
        }
    }

    void Store(BYTE* data, LONG size)
    {
        const int stride = ((m_width * m_bits + 31) / 32) * 4;
        if (LONG(stride) * m_height > size)
            return;
        for (int y = 0; y < m_height; ++y) {
            BYTE* row = data + std::size_t(m_bottomUp ? m_height - 1 - y : y) * stride;
            const uint32_t* in = &m_canvas[std::size_t(y) * m_width];
            if (m_bits == 32) {
                std::memcpy(row, in, std::size_t(m_width) * 4);
            } else {
                for (int x = 0; x < m_width; ++x) {
                    std::memcpy(row + x * 3, &in[x], 3);
                }
            }
        }
    }

    VideoReader* ReaderFor(CTimelineNode* src)
    {
        auto it = m_readers.find(src);
        if (it == m_readers.end() || it->second.name != src->MediaName()) {
            Entry e{src->MediaName(), std::make_unique<VideoReader>(src->MediaName(), src->StreamNumber())};
            it = m_readers.insert_or_assign(src, std::move(e)).first;
        }
        return it->second.reader->Ok() ? it->second.reader.get() : nullptr;
    }

    SwsContext* Scaler(int sw, int sh, AVPixelFormat fmt, int dw, int dh)
    {
        const auto key = std::make_tuple(sw, sh, int(fmt), dw, dh);
        auto it = m_scalers.find(key);
        if (it != m_scalers.end())
            return it->second;
        SwsContext* sws = sws_getContext(sw, sh, fmt, dw, dh, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        m_scalers[key] = sws;
        return sws;
    }

    struct Entry {
        CString name;
        std::unique_ptr<VideoReader> reader;
    };
    CTimelineNode* m_group;
    int m_width, m_height, m_bits;
    bool m_bottomUp;
    std::vector<uint32_t> m_canvas; // top-down BGRA
    std::vector<uint32_t> m_scaled;
    std::map<CTimelineNode*, Entry> m_readers; // nodes outlive the pin's use under the tree lock
    std::map<std::tuple<int, int, int, int, int>, SwsContext*> m_scalers;
};

// ---- audio ----

class CAudioComposer final : public Composer
{
public:
    CAudioComposer(CTimelineNode* group, const WAVEFORMATEX& wfx) : m_group(group), m_wfx(wfx) {}

    void Video(REFERENCE_TIME, BYTE*, LONG) override {}
    void Audio(LONGLONG first, LONGLONG count, BYTE* data) override
    {
        const int ch = m_wfx.nChannels;
        const LONGLONG rate = m_wfx.nSamplesPerSec;
        std::vector<double> mix(std::size_t(count * ch), 0.0);
        const REFERENCE_TIME t0 = first * 10000000 / rate;
        const REFERENCE_TIME t1 = (first + count) * 10000000 / rate;
        std::vector<int16_t> samples;
        AllSources(m_group, [&](CTimelineNode* src) {
            if (src->Stop() <= t0 || src->Start() >= t1 || src->MediaName().IsEmpty())
                return;
            AudioReader* reader = ReaderFor(src);
            if (!reader)
                return;
            // The part of the block the source covers.
            const LONGLONG s0 = std::max<LONGLONG>(first, (src->Start() * rate + 9999999) / 10000000);
            const LONGLONG s1 = std::min<LONGLONG>(first + count, (src->Stop() * rate + 9999999) / 10000000);
            if (s1 <= s0)
                return;
            const REFERENCE_TIME tStart = s0 * 10000000 / rate;
            const LONGLONG mediaFirst = MediaTime(src, tStart) * rate / 10000000;
            reader->Read(mediaFirst, s1 - s0, &samples);
            for (LONGLONG i = 0; i < s1 - s0; ++i) {
                const REFERENCE_TIME t = (s0 + i) * 10000000 / rate;
                const double gain = Gain(src, t - src->Start());
                for (int c = 0; c < ch; ++c)
                    mix[std::size_t((s0 - first + i) * ch + c)] += samples[std::size_t(i * ch + c)] * gain;
            }
        });
        auto* out = reinterpret_cast<int16_t*>(data);
        for (std::size_t i = 0; i < mix.size(); ++i)
            out[i] = int16_t(std::clamp(std::lround(mix[i]), -32768L, 32767L));
    }

private:
    // The product of the "Vol" levels of the source's audio mixer effects,
    // their times taken from the effect's start.
    static double Gain(CTimelineNode* src, REFERENCE_TIME t)
    {
        double gain = 1.0;
        for (const auto& fx : src->Effects()) {
            if (fx->Muted() || fx->SubObject() != CLSID_AudMixer || !fx->Setter())
                continue;
            if (t < fx->Start() || t >= fx->Stop())
                continue;
            gain *= PropertyLevelAt(fx->Setter(), u"Vol", t - fx->Start(), 1.0);
        }
        return gain;
    }

    AudioReader* ReaderFor(CTimelineNode* src)
    {
        auto it = m_readers.find(src);
        if (it == m_readers.end() || it->second.name != src->MediaName()) {
            Entry e{src->MediaName(), std::make_unique<AudioReader>(src->MediaName(), src->StreamNumber(), m_wfx)};
            it = m_readers.insert_or_assign(src, std::move(e)).first;
        }
        return it->second.reader->Ok() ? it->second.reader.get() : nullptr;
    }

    struct Entry {
        CString name;
        std::unique_ptr<AudioReader> reader;
    };
    CTimelineNode* m_group;
    WAVEFORMATEX m_wfx;
    std::map<CTimelineNode*, Entry> m_readers;
};

class CBlankComposer final : public Composer
{
public:
    void Video(REFERENCE_TIME, BYTE* data, LONG size) override { std::memset(data, 0, std::size_t(size)); }
    void Audio(LONGLONG, LONGLONG, BYTE*) override {}
};

} // namespace

std::unique_ptr<Composer> MakeComposer(CTimelineNode* group, const AM_MEDIA_TYPE& type)
{
    if (type.majortype == MEDIATYPE_Video && type.cbFormat >= sizeof(VIDEOINFOHEADER))
        return std::make_unique<CVideoComposer>(group, *reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat));
    if (type.majortype == MEDIATYPE_Audio && type.cbFormat >= 16)
        return std::make_unique<CAudioComposer>(group, *reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat));
    return std::make_unique<CBlankComposer>();
}

} // namespace tavex::dshow::editing
