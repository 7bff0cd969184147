// Composition of a group's output. Video: black, then each composition and
// track in priority order (a higher one covers a lower), the source that
// plays at the time drawn by its stretch mode, its media time mapped
// linearly from its timeline range; colour sources are black. Audio: the
// sources of every unmuted track summed, each scaled by the "Vol" envelope
// of its audio mixer effects. Each source has a reader of its own.
#include <platform/dshow/editing/Compose_p.h>
#include <platform/dshow/editing/Scaler_p.h>
#include <platform/dshow/editing/SourceReaders_p.h>

#include <platform/dshow/Processors.h>

#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>

extern "C" {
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
        m_playing.clear();
        SourcesAt(m_group, t, [&](CTimelineNode* src) { m_playing.push_back(src); });
        // One source alone is scaled straight into the sample when it fills
        // the frame: the same bytes without the canvas's three passes.
        BYTE* direct = m_playing.size() == 1 && m_bits == 32 && LONG(m_width) * 4 * m_height <= size ? data : nullptr;
        if (!direct)
            Black();
        for (CTimelineNode* src : m_playing)
            if (Draw(src, t, direct))
                return;
        Store(data, size);
    }
    void Audio(LONGLONG, LONGLONG, BYTE*) override {}

private:
    void Black() { std::fill(m_canvas.begin(), m_canvas.end(), 0xFF000000u); }

    // Draws the source's picture at t over the canvas; with `direct` (the
    // sample of a frame that has this source alone) a picture that fills
    // the frame goes straight into it instead, and the answer is true.
    // Otherwise the canvas is made whole first.
    bool Draw(CTimelineNode* src, REFERENCE_TIME t, BYTE* direct)
    {
        if (src->SubObject() == CLSID_ColorSource || src->MediaName().IsEmpty()) {
            Black();
            return false;
        }
        VideoSource* reader = ReaderFor(src);
        // A reader that draws straight into a bottom-up sample of the frame's
        // size spares the copy out of a picture of its own; any stretch of
        // a picture of the frame's size fills it.
        if (direct && m_bottomUp && reader && reader->DrawAt(MediaTime(src, t), direct, m_width, m_height))
            return true;
        const Picture picture = reader ? reader->PictureAt(MediaTime(src, t)) : Picture{};
        if (!picture.frame && !picture.bgra) {
            if (direct)
                Black();
            return false;
        }
        const int sw = picture.width, sh = picture.height;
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
        SwsContext* sws =
            Scaler(sw, sh, picture.frame ? AVPixelFormat(picture.frame->format) : AV_PIX_FMT_BGRA, dw, dh);
        if (!sws) {
            if (direct)
                Black();
            return false;
        }
        const bool whole = direct && dw == m_width && dh == m_height;
        // The canvas is drawn over only when the picture leaves some of it.
        if (direct && !whole)
            Black();
        uint8_t* dst[4] = {nullptr, nullptr, nullptr, nullptr};
        int dstStride[4] = {dw * 4, 0, 0, 0};
        if (whole) {
            // Bottom-up samples take the rows from the last one upwards.
            dst[0] = m_bottomUp ? direct + std::size_t(m_height - 1) * m_width * 4 : direct;
            dstStride[0] = m_bottomUp ? -m_width * 4 : m_width * 4;
        } else {
            m_scaled.resize(std::size_t(dw) * dh);
            dst[0] = reinterpret_cast<uint8_t*>(m_scaled.data());
        }
        ffmpeg::FramePtr borrowed = picture.frame ? nullptr : BorrowBgra(picture.bgra, sw, sh);
        const AVFrame* frame = picture.frame ? picture.frame : borrowed.get();
        if (!frame || !ScaleFrame(sws, frame, dst[0], dstStride[0], dw, dh, &m_scratch)) {
            if (direct)
                Black();
            return false;
        }
        if (whole)
            return true;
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
        return false;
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

    VideoSource* ReaderFor(CTimelineNode* src)
    {
        auto it = m_readers.find(src);
        if (it == m_readers.end() || it->second.name != src->MediaName()) {
            Entry e{src->MediaName(), OpenVideoSource(src->MediaName(), src->StreamNumber())};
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
        SwsContext* sws = NewScaler(sw, sh, fmt, dw, dh, ScalerThreads(dw, dh, UsableProcessors()));
        m_scalers[key] = sws;
        return sws;
    }

    struct Entry {
        CString name;
        std::unique_ptr<VideoSource> reader;
    };
    CTimelineNode* m_group;
    int m_width, m_height, m_bits;
    bool m_bottomUp;
    std::vector<uint32_t> m_canvas; // top-down BGRA
    std::vector<uint32_t> m_scaled;
    std::vector<unsigned char> m_scratch; // rows padded for widths swscale overruns
    std::vector<CTimelineNode*> m_playing;     // the sources of the frame being made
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
            AudioSource* reader = ReaderFor(src);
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

    AudioSource* ReaderFor(CTimelineNode* src)
    {
        auto it = m_readers.find(src);
        if (it == m_readers.end() || it->second.name != src->MediaName()) {
            Entry e{src->MediaName(), OpenAudioSource(src->MediaName(), src->StreamNumber(), m_wfx)};
            it = m_readers.insert_or_assign(src, std::move(e)).first;
        }
        return it->second.reader->Ok() ? it->second.reader.get() : nullptr;
    }

    struct Entry {
        CString name;
        std::unique_ptr<AudioSource> reader;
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
