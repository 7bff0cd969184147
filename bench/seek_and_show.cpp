// Seek and show in a 60-minute recording (MPEG-4 80x48 at 30 frames a
// second with a key frame every 10 s, PCM sound; made by ffmpeg at start,
// each frame showing its number in 8x8 blocks): the player engine over its
// timeline, with the Qt renderer and the audio renderer on the null device,
// takes 50 random seeks as the movie window hands them over (a seek action
// on the engine's queue, whose thread calls the preview's SeekTo, which
// positions the paused graph under the timeline lock), each timed until the
// Qt renderer receives the target frame. Against it, in the same process, a
// loop on libavformat and libavcodec with the file opened once seeks to the
// key frame before each target and decodes to it, into RGB32 as the
// renderer gets it: the decode from the key frame. The engine's own cost is
// the difference per target. Counters: medians and 95th percentiles in ms,
// and engine_over_libav (the medians' ratio); the goal is an engine p95 of
// 100 ms at most.
#include <media/MoviePreview.h>
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>

#include <bench/common/Mpeg4DecodeLoop.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/renderers/QtVideoRenderer.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr REFERENCE_TIME kSecond = 10000000;
constexpr int kFps = 30;
constexpr int kMinutes = 60;
constexpr int kFrames = kMinutes * 60 * kFps;
constexpr int kWidth = 80;
constexpr int kHeight = 48;
constexpr int kBits = 17; // enough for 108,000 frames
constexpr int kTargets = 50;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Bit i of the frame number is the 8x8 block in column i % 10, row i / 10.
const QString& Recording()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            return QString();
        QString video =
            QStringLiteral("color=c=black:s=%1x%2:r=%3:d=%4").arg(kWidth).arg(kHeight).arg(kFps).arg(kMinutes * 60);
        for (int i = 0; i < kBits; ++i)
            video += QStringLiteral(",drawbox=x=%1:y=%2:w=8:h=8:c=white:t=fill:enable='mod(floor(n/%3)\\,2)'")
                         .arg(i % 10 * 8)
                         .arg(i / 10 * 8)
                         .arg(1 << i);
        const QString file = dir.filePath(QStringLiteral("recording.avi"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-y"),
                                                QStringLiteral("-loglevel"),
                                                QStringLiteral("error"),
                                                QStringLiteral("-filter_threads"),
                                                QStringLiteral("1"),
                                                QStringLiteral("-f"),
                                                QStringLiteral("lavfi"),
                                                QStringLiteral("-i"),
                                                video,
                                                QStringLiteral("-f"),
                                                QStringLiteral("lavfi"),
                                                QStringLiteral("-i"),
                                                QStringLiteral("sine=f=440:r=8000:d=%1").arg(kMinutes * 60),
                                                QStringLiteral("-c:v"),
                                                QStringLiteral("mpeg4"),
                                                QStringLiteral("-q:v"),
                                                QStringLiteral("4"),
                                                QStringLiteral("-g"),
                                                QStringLiteral("%1").arg(10 * kFps),
                                                QStringLiteral("-sc_threshold"),
                                                QStringLiteral("1000000000"),
                                                QStringLiteral("-c:a"),
                                                QStringLiteral("pcm_s16le"),
                                                file});
        if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
            return QString();
        return file;
    }();
    return path;
}

// The number a picture shows (top-down RGB32), or -1 for none.
int FrameNumber(const QImage& picture)
{
    if (picture.width() < 80 || picture.height() < 16)
        return -1;
    int n = 0;
    for (int i = 0; i < kBits; ++i)
        if (qGray(picture.pixel(i % 10 * 8 + 4, i / 10 * 8 + 4)) > 128)
            n |= 1 << i;
    return n;
}

// The same from bottom-up BGR0 rows.
int FrameNumber(const std::vector<uint8_t>& image, int stride, int height)
{
    int n = 0;
    for (int i = 0; i < kBits; ++i) {
        const int x = i % 10 * 8 + 4, y = i / 10 * 8 + 4;
        const uint8_t* p = image.data() + std::ptrdiff_t(stride) * (height - 1 - y) + x * 4;
        if ((p[0] + p[1] + p[2]) / 3 > 128)
            n |= 1 << i;
    }
    return n;
}

[[noreturn]] void Fail(const char* what, HRESULT hr = E_FAIL)
{
    std::fprintf(stderr, "seek and show: %s (0x%08X)\n", what, static_cast<unsigned>(hr));
    std::abort();
}

REFERENCE_TIME FrameTime(int n)
{
    return static_cast<REFERENCE_TIME>(std::llround(n * double(kSecond) / kFps));
}

std::vector<int> Targets()
{
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> frame(0, kFrames - 1);
    std::vector<int> out(kTargets);
    for (int& n : out)
        n = frame(random);
    return out;
}

// What the movie window does with a seek in timeline mode, as far as the
// graph sees it: the paused graph positioned under the timeline lock.
class CSeekingPreview final : public IMoviePreview
{
public:
    explicit CSeekingPreview(QVXDShow* engine) : m_engine(engine) {}
    LONGLONG GetDuration() override { return m_engine->GetDuration(); }
    int Close() override { return 1; }
    int Play() override { return 1; }
    int PlayTo(LONGLONG) override { return 1; }
    int IsPlaying() override { return 0; }
    int Pause() override { return 1; }
    int IsPaused() override { return 1; }
    int Stop() override { return 1; }
    int IsStopped() override { return 0; }
    int SetFullScreen(bool) override { return 1; }
    int IsFullScreen() override { return 0; }
    int StepForward() override { return 1; }
    int StepBackward() override { return 1; }
    int SeekTo(LONGLONG t, int) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_seekEntered = Clock::now();
        }
        if (FAILED(m_engine->LockTimeline(TRUE)))
            return 0;
        CComPtr<IMediaSeeking> seeking;
        if (SUCCEEDED(m_engine->GetMediaSeeking(&seeking))) {
            LONGLONG start = t, stop = m_engine->GetDuration();
            seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime, &stop,
                                  AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime);
        }
        m_engine->UnlockTimeline();
        return 1;
    }
    int IsLoaded() override { return 1; }
    int JumpForward() override { return 1; }
    int JumpBack() override { return 1; }
    int GetFrameRate(double* fps) override
    {
        *fps = kFps;
        return 1;
    }
    Clock::time_point SeekEntered()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seekEntered;
    }

private:
    QVXDShow* m_engine;
    std::mutex m_lock;
    Clock::time_point m_seekEntered;
};

// The engine over a timeline of the whole recording, paused.
class EngineSeeks
{
public:
    EngineSeeks()
    {
        m_engine = std::make_unique<QVXDShow>(nullptr, TRUE);
        QVXDSTimeline* t = m_engine->GetTimeline();
        const REFERENCE_TIME length = FrameTime(kFrames);
        CComBSTR name(reinterpret_cast<LPCWSTR>(Recording().utf16()));
        CComPtr<IAMTimelineComp> video;
        CComPtr<IAMTimelineTrack> picture, sound;
        CComPtr<IAMTimelineGroup> audioGroup;
        CComPtr<IAMTimelineComp> audio;
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
        if (!t || FAILED(t->SetVideoGroupFormat(kWidth, kHeight, kFps)) ||
            FAILED(t->GetVideoComp(&video, t->GetVideoCompNum())) || FAILED(t->AddTrackToComp(video, &picture, -1)) ||
            FAILED(t->AddSourceToTrack(picture, name, 0, length, 0, length, FALSE, 0)) ||
            FAILED(t->CreateAudioGroup(&wfx)) || FAILED(t->GetAudioGroup(&audioGroup)) ||
            FAILED(t->AddCompToGroup(audioGroup, &audio, -1)) || FAILED(t->AddTrackToComp(audio, &sound, -1)) ||
            FAILED(t->AddSourceToTrack(sound, name, 0, length, 0, length, FALSE, 0)))
            Fail("the timeline could not be built");
        if (const HRESULT hr = m_engine->InitializeRenderEngine(); FAILED(hr))
            Fail("InitializeRenderEngine failed", hr);
        m_preview = std::make_unique<CSeekingPreview>(m_engine.get());
        m_engine->SetPreviewWindow(m_preview.get(), nullptr);
        CComQIPtr<IQtVideoRenderer> renderer(t->m_nRendererInUse == 1   ? t->m_pVMR7.p
                                             : t->m_nRendererInUse == 0 ? t->m_pVMR9.p
                                                                        : t->m_pVideoRenderer.p);
        if (!renderer)
            std::abort();
        renderer->SetPausedFrameCallback([this](REFERENCE_TIME, REFERENCE_TIME, const QImage& picture) {
            const int n = FrameNumber(picture);
            std::lock_guard<std::mutex> lock(m_lock);
            m_shown = n;
            m_shownAt = Clock::now();
            m_changed.notify_all();
        });
        CComPtr<IMediaControl> control;
        OAFilterState state = 0;
        if (FAILED(m_engine->GetMediaControl(&control)) || FAILED(control->Pause()) ||
            control->GetState(10000, &state) != S_OK)
            std::abort();
    }
    ~EngineSeeks()
    {
        m_engine->KillActionThread(TRUE);
        m_engine->SetPreviewWindow(nullptr, nullptr);
        CComPtr<IMediaControl> control;
        if (SUCCEEDED(m_engine->GetMediaControl(&control)))
            control->Stop();
        // The renderer's calls queued for the GUI thread hold it; run them.
        QCoreApplication::processEvents();
    }

    struct Timing {
        double total;  // from posting the seek to the frame received
        double seekTo; // from SeekTo's entry to the frame received
        bool right;    // the frame received was the target
    };
    Timing SeekAndShow(int target)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_shown = -1;
        }
        const auto posted = Clock::now();
        m_engine->PostAction(NewSeekAction(tagACTION::Seek, FrameTime(target), -1), FALSE);
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_shown >= 0; }))
            std::abort();
        return {Ms(m_shownAt - posted), Ms(m_shownAt - m_preview->SeekEntered()), m_shown == target};
    }

private:
    std::unique_ptr<QVXDShow> m_engine;
    std::unique_ptr<CSeekingPreview> m_preview;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_shown = -1;
    Clock::time_point m_shownAt;
};

// libav with the file opened once: to the key frame before the target,
// then decoded up to it, into bottom-up RGB32.
class LibavSeeks
{
public:
    LibavSeeks()
    {
        m_format = tavex::bench::OpenFile(Recording(), m_stream);
        if (!m_format)
            std::abort();
        const AVCodecParameters* par = m_format->streams[m_stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        m_codec.reset(avcodec_alloc_context3(codec));
        if (!m_codec || avcodec_parameters_to_context(m_codec.get(), par) < 0)
            std::abort();
        m_codec->thread_count = 1;
        if (avcodec_open2(m_codec.get(), codec, nullptr) < 0)
            std::abort();
        m_stride = par->width * 4;
        m_height = par->height;
        m_image.resize(std::size_t(m_stride) * std::size_t(m_height));
        m_packet.reset(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
    }
    ~LibavSeeks() { sws_freeContext(m_sws); }

    // ms, and whether the frame reached shows the target's number.
    std::pair<double, bool> SeekAndDecode(int target)
    {
        const AVRational base = m_format->streams[m_stream]->time_base;
        const int64_t pts = av_rescale_q(target, AVRational{1, kFps}, base);
        const auto started = Clock::now();
        if (av_seek_frame(m_format.get(), m_stream, pts, AVSEEK_FLAG_BACKWARD) < 0)
            std::abort();
        avcodec_flush_buffers(m_codec.get());
        int shown = -1;
        while (shown < 0 && av_read_frame(m_format.get(), m_packet.get()) >= 0) {
            if (m_packet->stream_index == m_stream && avcodec_send_packet(m_codec.get(), m_packet.get()) >= 0) {
                while (avcodec_receive_frame(m_codec.get(), m_frame.get()) == 0) {
                    const int64_t at = m_frame->best_effort_timestamp;
                    if (shown < 0 && at >= pts) {
                        Convert();
                        shown = FrameNumber(m_image, m_stride, m_height);
                    }
                    av_frame_unref(m_frame.get());
                }
            }
            av_packet_unref(m_packet.get());
        }
        return {Ms(Clock::now() - started), shown == target};
    }

private:
    void Convert()
    {
        m_sws =
            sws_getCachedContext(m_sws, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format), m_frame->width,
                                 m_frame->height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* dst[4] = {m_image.data() + std::ptrdiff_t(m_stride) * (m_frame->height - 1), nullptr, nullptr,
                           nullptr};
        int dstStride[4] = {-m_stride, 0, 0, 0};
        sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, dst, dstStride);
        benchmark::DoNotOptimize(m_image.data());
    }

    std::unique_ptr<AVFormatContext, tavex::bench::FormatCloser> m_format;
    std::unique_ptr<AVCodecContext, tavex::bench::CodecCloser> m_codec;
    std::unique_ptr<AVPacket, tavex::bench::PacketFree> m_packet;
    std::unique_ptr<AVFrame, tavex::bench::FrameFree> m_frame;
    SwsContext* m_sws = nullptr;
    int m_stream = -1, m_stride = 0, m_height = 0;
    std::vector<uint8_t> m_image;
};

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Each iteration seeks the engine and the libav loop to the 50 targets.
void BM_SeekAndShow60Minutes(benchmark::State& state)
{
    if (Recording().isEmpty()) {
        state.SkipWithError("no ffmpeg to make the recording");
        return;
    }
    EngineSeeks engine;
    LibavSeeks libav;
    const std::vector<int> targets = Targets();
    std::vector<double> total, seekTo, decode, own;
    int wrong = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int target : targets) {
            const EngineSeeks::Timing shown = engine.SeekAndShow(target);
            const auto [ms, right] = libav.SeekAndDecode(target);
            wrong += !shown.right + !right;
            total.push_back(shown.total);
            seekTo.push_back(shown.seekTo);
            decode.push_back(ms);
            own.push_back(shown.total - ms);
            iteration += shown.total / 1000.0;
        }
        state.SetIterationTime(iteration);
    }
    const double engineMedian = Percentile(total, 0.5), libavMedian = Percentile(decode, 0.5);
    state.counters["engine_median_ms"] = engineMedian;
    state.counters["engine_p95_ms"] = Percentile(total, 0.95);
    state.counters["seekto_median_ms"] = Percentile(seekTo, 0.5);
    state.counters["own_median_ms"] = Percentile(own, 0.5);
    state.counters["own_p95_ms"] = Percentile(own, 0.95);
    state.counters["keyframe_decode_median_ms"] = libavMedian;
    state.counters["keyframe_decode_p95_ms"] = Percentile(decode, 0.95);
    state.counters["engine_over_libav"] = libavMedian > 0 ? engineMedian / libavMedian : 0;
    state.counters["wrong_frames"] = wrong;
    std::printf("seek and show: engine median %.1f ms, p95 %.1f ms (goal <= 100); own cost median %.1f ms, p95 %.1f "
                "ms; decode from the key frame median %.1f ms, p95 %.1f ms; engine / libav %.2f; wrong frames %d\n",
                engineMedian, Percentile(total, 0.95), Percentile(own, 0.5), Percentile(own, 0.95), libavMedian,
                Percentile(decode, 0.95), libavMedian > 0 ? engineMedian / libavMedian : 0, wrong);
    std::fflush(stdout);
}
BENCHMARK(BM_SeekAndShow60Minutes)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// The renderer's widgets need an application; none is shown. The filter
// library is registered in the bench's own machine store, as installed.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("TAVEX_HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("TAVEX_MACHINE_REGISTRY", (home.path() + QStringLiteral("/machine.json")).toLocal8Bit().constData(), 1);
    setenv("TAVEX_SOUND", "null", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    av_log_set_level(AV_LOG_ERROR);
    QApplication app(argc, argv);
    tavex::dshow::RegisterSystemFilters();
    HRESULT hr = S_OK;
    const tavex::com::InprocServer* filters = tavex::com::LoadInprocServer(QStringLiteral(TAVEX_FILTERS_LIBRARY), &hr);
    if (!filters || filters->DllRegisterServer() != S_OK)
        return 1;
    Recording();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seek and show: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
