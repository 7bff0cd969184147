// Seek and show in 60-minute recordings of the kinds a recording holds, all
// made at the start, each frame showing its number in square blocks:
//   screen  the screen as the recorder writes it by default: QVXC,
//           1920x1080x32 at 5 frames a second, a key frame every 30 frames,
//           mostly still with typing and a moving window (our encoder and
//           AVI writer; ffmpeg has no QVXC encoder);
//   camera  320x240 at 15 frames a second, a key frame every 50 frames,
//           with sound (MPEG-4 by ffmpeg);
//   heavy   1280x720 MPEG-4 at 30 frames a second, a key frame every 10 s,
//           moving content;
//   small   80x48 MPEG-4 at 30 frames a second, a key frame every 10 s,
//           with sound: the engine's own cost.
// The player engine over its timeline, with the Qt renderer and the audio
// renderer on the null device, takes 50 fixed-seed seeks as the movie
// window hands them over (a seek action on the engine's queue, whose thread
// calls the preview's SeekTo, which positions the paused graph under the
// timeline lock), each timed until the Qt renderer receives the target
// frame, whose number is checked. Against it, in the same process, the best
// direct decode from the key frame on a file opened once: libavformat and
// libavcodec (one thread and frame threads, the faster counted) into RGB32
// as the renderer gets it, or for the screen our decoder in a plain loop
// over the file's packets. Counters per case: medians and 95th percentiles
// in ms and engine_over_direct (the medians' ratio). A wrong frame fails
// the bench.
#include <media/MoviePreview.h>
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>

#include <bench/common/Mpeg4DecodeLoop.h>

#include <platform/codecs/QvxcDecoder.h>
#include <platform/codecs/QvxcEncoder.h>
#include <platform/codecs/tests/screengen/ScreenGen.h>
#include <platform/vfw/Compressors.h>
#include <tools/avigen/AviGen.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/renderers/QtVideoRenderer.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <exception>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr REFERENCE_TIME kSecond = 10000000;
constexpr int kMinutes = 60;
constexpr int kBits = 17; // enough for 108,000 frames
constexpr int kTargets = 50;

enum class Direct { Libav, Qvxc };

struct Case {
    const char* name;
    int width, height, fps, keyInterval;
    int block; // the side of a number block
    bool sound;
    Direct direct;
    int Frames() const { return kMinutes * 60 * fps; }
};

const Case kScreen{"screen", 1920, 1080, 5, 30, 32, false, Direct::Qvxc};
const Case kCamera{"camera", 320, 240, 15, 50, 16, true, Direct::Libav};
const Case kHeavy{"heavy", 1280, 720, 30, 300, 32, false, Direct::Libav};
const Case kSmall{"small", 80, 48, 30, 300, 8, true, Direct::Libav};

bool g_wrongFrames = false;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Bit i of the frame number is the block in column i % 10, row i / 10.
QString FfmpegRecording(const Case& c, const QString& file)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return QString();
    const int seconds = kMinutes * 60;
    QString video =
        c.width > 80 ? QStringLiteral("testsrc2=s=%1x%2:r=%3:d=%4") : QStringLiteral("color=c=black:s=%1x%2:r=%3:d=%4");
    video = video.arg(c.width).arg(c.height).arg(c.fps).arg(seconds);
    for (int i = 0; i < kBits; ++i) {
        video += QStringLiteral(",drawbox=x=%1:y=%2:w=%3:h=%3:c=black:t=fill")
                     .arg(i % 10 * c.block)
                     .arg(i / 10 * c.block)
                     .arg(c.block);
        video += QStringLiteral(",drawbox=x=%1:y=%2:w=%3:h=%3:c=white:t=fill:enable='mod(floor(n/%4)\\,2)'")
                     .arg(i % 10 * c.block)
                     .arg(i / 10 * c.block)
                     .arg(c.block)
                     .arg(1 << i);
    }
    QStringList args{QStringLiteral("-y"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     video};
    if (c.sound)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=f=440:r=8000:d=%1").arg(seconds);
    args << QStringLiteral("-c:v") << QStringLiteral("mpeg4");
    // The heavy case at a bit rate a camera file of its size has, so that
    // an hour stays within a few hundred megabytes.
    if (c.width >= 1280)
        args << QStringLiteral("-b:v") << QStringLiteral("1200k");
    else
        args << QStringLiteral("-q:v") << QStringLiteral("4");
    args << QStringLiteral("-g") << QString::number(c.keyInterval) << QStringLiteral("-sc_threshold")
         << QStringLiteral("1000000000");
    if (c.sound)
        args << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
    args << file;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForFinished(3600000) || ffmpeg.exitCode() != 0)
        return QString();
    return file;
}

// The number drawn into bottom-up 32-bit rows, as blocks of 0 or 255.
void DrawNumber(std::vector<BYTE>& image, std::size_t stride, int height, int block, int n)
{
    for (int i = 0; i < kBits; ++i) {
        const BYTE value = (n >> i) & 1 ? 0xFF : 0x00;
        for (int y = i / 10 * block; y < (i / 10 + 1) * block; ++y) {
            BYTE* row = image.data() + stride * std::size_t(height - 1 - y);
            std::memset(row + std::size_t(i % 10 * block) * 4, value, std::size_t(block) * 4);
        }
    }
}

// The screen: 30-s rounds of typing into a window (20 s), the window
// moving (4 s) and the desktop still (6 s).
QString ScreenRecording(const Case& c, const QString& file)
{
    tavex::screengen::CScreenClip screen(c.width, c.height, 32);
    const int round = 30 * c.fps, typing = 20 * c.fps, moving = 4 * c.fps;
    tavex::avigen::Stream video;
    video.handler = tavex::avigen::Fourcc("qvxc");
    video.rate = static_cast<std::uint32_t>(c.fps);
    video.format = tavex::avigen::BitmapFormat(c.width, c.height, 32, tavex::avigen::Fourcc("qvxc"));
    tavex::codecs::CQvxcEncoder encoder;
    if (encoder.Begin(screen.Header()) != ICERR_OK)
        return QString();
    // Each picture of a round is drawn once; a round is about 1 GB of them.
    std::vector<std::vector<BYTE>> pictures(std::size_t(typing + moving + 1));
    auto picture = [&](int at) -> const std::vector<BYTE>& {
        const int slot = std::min(at, typing + moving);
        std::vector<BYTE>& p = pictures[std::size_t(slot)];
        if (p.empty())
            p = slot < typing            ? screen.Render(tavex::screengen::ScreenScene::Typing, slot)
                : slot < typing + moving ? screen.Render(tavex::screengen::ScreenScene::WindowMoving, slot - typing)
                                         : screen.Render(tavex::screengen::ScreenScene::StillDesktop, 0);
        return p;
    };
    std::vector<BYTE> image;
    for (int n = 0; n < c.Frames(); ++n) {
        image = picture(n % round);
        DrawNumber(image, screen.Stride(), c.height, c.block, n);
        tavex::avigen::Chunk chunk;
        bool key = false;
        if (encoder.Encode(image.data(), n % c.keyInterval == 0, chunk.data, key) != ICERR_OK)
            return QString();
        chunk.key = key;
        video.chunks.push_back(std::move(chunk));
    }
    encoder.End();
    return tavex::avigen::WriteAvi(file, {video}) ? file : QString();
}

// The case's recording in a folder of its own, removed with it.
class Recording
{
public:
    explicit Recording(const Case& c)
    {
        const auto started = Clock::now();
        const QString file = m_dir.filePath(QStringLiteral("recording.avi"));
        m_path = c.direct == Direct::Qvxc ? ScreenRecording(c, file) : FfmpegRecording(c, file);
        std::printf("seek and show: %s: %d frames made in %.0f s (%lld MB)\n", c.name, c.Frames(),
                    Ms(Clock::now() - started) / 1000.0, QFileInfo(m_path).size() >> 20);
        std::fflush(stdout);
    }
    const QString& Path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The number a picture shows (top-down RGB32), or -1 for none.
int FrameNumber(const QImage& picture, int block)
{
    if (picture.width() < 10 * block || picture.height() < 2 * block)
        return -1;
    int n = 0;
    for (int i = 0; i < kBits; ++i)
        if (qGray(picture.pixel(i % 10 * block + block / 2, i / 10 * block + block / 2)) > 128)
            n |= 1 << i;
    return n;
}

// The same from bottom-up BGR0 rows.
int FrameNumber(const std::vector<uint8_t>& image, int stride, int height, int block)
{
    int n = 0;
    for (int i = 0; i < kBits; ++i) {
        const int x = i % 10 * block + block / 2, y = i / 10 * block + block / 2;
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

REFERENCE_TIME FrameTime(int n, int fps)
{
    return static_cast<REFERENCE_TIME>(std::llround(n * double(kSecond) / fps));
}

std::vector<int> Targets(const Case& c)
{
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> frame(0, c.Frames() - 1);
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
    CSeekingPreview(QVXDShow* engine, int fps) : m_engine(engine), m_fps(fps) {}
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
        *fps = m_fps;
        return 1;
    }
    Clock::time_point SeekEntered()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seekEntered;
    }

private:
    QVXDShow* m_engine;
    int m_fps;
    std::mutex m_lock;
    Clock::time_point m_seekEntered;
};

// The engine over a timeline of the whole recording, paused.
class EngineSeeks
{
public:
    EngineSeeks(const Case& c, const QString& path) : m_case(c)
    {
        m_engine = std::make_unique<QVXDShow>(nullptr, TRUE);
        QVXDSTimeline* t = m_engine->GetTimeline();
        const REFERENCE_TIME length = FrameTime(c.Frames(), c.fps);
        CComBSTR name(reinterpret_cast<LPCWSTR>(path.utf16()));
        CComPtr<IAMTimelineComp> video;
        CComPtr<IAMTimelineTrack> picture, sound;
        CComPtr<IAMTimelineGroup> audioGroup;
        CComPtr<IAMTimelineComp> audio;
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
        if (!t || FAILED(t->SetVideoGroupFormat(c.width, c.height, c.fps)) ||
            FAILED(t->GetVideoComp(&video, t->GetVideoCompNum())) || FAILED(t->AddTrackToComp(video, &picture, -1)) ||
            FAILED(t->AddSourceToTrack(picture, name, 0, length, 0, length, FALSE, 0)))
            Fail("the timeline could not be built");
        if (c.sound &&
            (FAILED(t->CreateAudioGroup(&wfx)) || FAILED(t->GetAudioGroup(&audioGroup)) ||
             FAILED(t->AddCompToGroup(audioGroup, &audio, -1)) || FAILED(t->AddTrackToComp(audio, &sound, -1)) ||
             FAILED(t->AddSourceToTrack(sound, name, 0, length, 0, length, FALSE, 0))))
            Fail("the timeline's sound could not be built");
        if (const HRESULT hr = m_engine->InitializeRenderEngine(); FAILED(hr))
            Fail("InitializeRenderEngine failed", hr);
        m_preview = std::make_unique<CSeekingPreview>(m_engine.get(), c.fps);
        m_engine->SetPreviewWindow(m_preview.get(), nullptr);
        CComQIPtr<IQtVideoRenderer> renderer(t->m_nRendererInUse == 1   ? t->m_pVMR7.p
                                             : t->m_nRendererInUse == 0 ? t->m_pVMR9.p
                                                                        : t->m_pVideoRenderer.p);
        if (!renderer)
            std::abort();
        renderer->SetPausedFrameCallback([this](REFERENCE_TIME, REFERENCE_TIME, const QImage& picture) {
            const int n = FrameNumber(picture, m_case.block);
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
        int shown;     // the number the frame received showed
    };
    Timing SeekAndShow(int target)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_shown = -1;
        }
        const auto posted = Clock::now();
        m_engine->PostAction(NewSeekAction(tagACTION::Seek, FrameTime(target, m_case.fps), -1), FALSE);
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_shown >= 0; }))
            Fail("no frame within 30 s of a seek");
        return {Ms(m_shownAt - posted), Ms(m_shownAt - m_preview->SeekEntered()), m_shown};
    }

private:
    const Case& m_case;
    std::unique_ptr<QVXDShow> m_engine;
    std::unique_ptr<CSeekingPreview> m_preview;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_shown = -1;
    Clock::time_point m_shownAt;
};

// A direct decode: ms to the target, and the number of the frame reached.
struct Decoded {
    double ms;
    int shown;
};

// Positions the file at the key frame before frame n; the frame's time in
// the stream's time base.
int64_t SeekToKeyFrame(AVFormatContext* format, int stream, int n, int fps)
{
    const int64_t pts = av_rescale_q(n, AVRational{1, fps}, format->streams[stream]->time_base);
    if (av_seek_frame(format, stream, pts, AVSEEK_FLAG_BACKWARD) < 0)
        std::abort();
    return pts;
}

// libav with the file opened once: to the key frame before the target,
// then decoded up to it, into bottom-up RGB32. threads 1 decodes on the
// caller's thread, 0 with frame threads on every core.
class LibavSeeks
{
public:
    LibavSeeks(const Case& c, const QString& path, int threads) : m_case(c)
    {
        m_format = tavex::bench::OpenFile(path, m_stream);
        if (!m_format)
            std::abort();
        const AVCodecParameters* par = m_format->streams[m_stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        m_codec.reset(avcodec_alloc_context3(codec));
        if (!m_codec || avcodec_parameters_to_context(m_codec.get(), par) < 0)
            std::abort();
        m_codec->thread_count = threads;
        if (threads != 1)
            m_codec->thread_type = FF_THREAD_FRAME;
        if (avcodec_open2(m_codec.get(), codec, nullptr) < 0)
            std::abort();
        m_stride = par->width * 4;
        m_height = par->height;
        m_image.resize(std::size_t(m_stride) * std::size_t(m_height));
        m_packet.reset(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
    }
    ~LibavSeeks() { sws_freeContext(m_sws); }

    Decoded SeekAndDecode(int target)
    {
        const auto started = Clock::now();
        const int64_t pts = SeekToKeyFrame(m_format.get(), m_stream, target, m_case.fps);
        avcodec_flush_buffers(m_codec.get());
        int shown = -1;
        auto receive = [&] {
            while (avcodec_receive_frame(m_codec.get(), m_frame.get()) == 0) {
                if (shown < 0 && m_frame->best_effort_timestamp >= pts) {
                    Convert();
                    shown = FrameNumber(m_image, m_stride, m_height, m_case.block);
                }
                av_frame_unref(m_frame.get());
            }
        };
        bool ended = false;
        while (shown < 0 && !ended) {
            if (av_read_frame(m_format.get(), m_packet.get()) < 0) {
                ended = true;
                avcodec_send_packet(m_codec.get(), nullptr); // the frames threads still hold
            } else if (m_packet->stream_index != m_stream || avcodec_send_packet(m_codec.get(), m_packet.get()) < 0) {
                av_packet_unref(m_packet.get());
                continue;
            }
            av_packet_unref(m_packet.get());
            receive();
        }
        return {Ms(Clock::now() - started), shown};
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

    const Case& m_case;
    std::unique_ptr<AVFormatContext, tavex::bench::FormatCloser> m_format;
    std::unique_ptr<AVCodecContext, tavex::bench::CodecCloser> m_codec;
    std::unique_ptr<AVPacket, tavex::bench::PacketFree> m_packet;
    std::unique_ptr<AVFrame, tavex::bench::FrameFree> m_frame;
    SwsContext* m_sws = nullptr;
    int m_stream = -1, m_stride = 0, m_height = 0;
    std::vector<uint8_t> m_image;
};

// Our QVXC decoder in a plain loop over the file's packets, opened once:
// from the key frame before the target, each frame onto the last picture.
class QvxcSeeks
{
public:
    QvxcSeeks(const Case& c, const QString& path) : m_case(c), m_state(QvxcOpen())
    {
        m_format = tavex::bench::OpenFile(path, m_stream);
        if (!m_format || !m_state)
            std::abort();
        tavex::screengen::CScreenClip screen(c.width, c.height, 32);
        m_out = screen.Header();
        m_in = m_out;
        m_in.biCompression = tavex::vfw::kQvxcFourCC;
        if (QvxcDecompressBegin(m_state, &m_in, &m_out) != ICERR_OK)
            std::abort();
        m_image.resize(screen.ImageBytes());
        m_packet.reset(av_packet_alloc());
    }
    ~QvxcSeeks() { QvxcClose(m_state); }

    Decoded SeekAndDecode(int target)
    {
        const auto started = Clock::now();
        const int64_t pts = SeekToKeyFrame(m_format.get(), m_stream, target, m_case.fps);
        int shown = -1;
        while (shown < 0 && av_read_frame(m_format.get(), m_packet.get()) >= 0) {
            if (m_packet->stream_index == m_stream) {
                m_in.biSizeImage = static_cast<DWORD>(m_packet->size);
                ICDECOMPRESS icd{0, &m_in, m_packet->data, &m_out, m_image.data(), 0};
                if (QvxcDecompress(m_state, &icd) != ICERR_OK)
                    std::abort();
                if (m_packet->pts >= pts)
                    shown = FrameNumber(m_image, int(m_image.size() / std::size_t(m_case.height)), m_case.height,
                                        m_case.block);
            }
            av_packet_unref(m_packet.get());
        }
        return {Ms(Clock::now() - started), shown};
    }

private:
    const Case& m_case;
    QvxcState* m_state;
    std::unique_ptr<AVFormatContext, tavex::bench::FormatCloser> m_format;
    std::unique_ptr<AVPacket, tavex::bench::PacketFree> m_packet;
    int m_stream = -1;
    BITMAPINFOHEADER m_in{}, m_out{};
    std::vector<BYTE> m_image;
};

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Each iteration seeks the engine and the direct loops to the 50 targets.
void SeekAndShow(benchmark::State& state, const Case& c)
{
    const Recording recording(c);
    if (recording.Path().isEmpty()) {
        state.SkipWithError("the recording could not be made (is ffmpeg installed?)");
        return;
    }
    EngineSeeks engine(c, recording.Path());
    std::vector<std::function<Decoded(int)>> directs;
    std::vector<const char*> directNames;
    std::unique_ptr<QvxcSeeks> qvxc;
    std::unique_ptr<LibavSeeks> single, threaded;
    if (c.direct == Direct::Qvxc) {
        qvxc = std::make_unique<QvxcSeeks>(c, recording.Path());
        directs.push_back([&](int n) { return qvxc->SeekAndDecode(n); });
        directNames.push_back("our decoder");
    } else {
        single = std::make_unique<LibavSeeks>(c, recording.Path(), 1);
        threaded = std::make_unique<LibavSeeks>(c, recording.Path(), 0);
        directs.push_back([&](int n) { return single->SeekAndDecode(n); });
        directs.push_back([&](int n) { return threaded->SeekAndDecode(n); });
        directNames.push_back("libav, one thread");
        directNames.push_back("libav, frame threads");
    }
    const std::vector<int> targets = Targets(c);
    std::vector<double> total, seekTo;
    std::vector<std::vector<double>> decode(directs.size());
    int wrong = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int target : targets) {
            const EngineSeeks::Timing shown = engine.SeekAndShow(target);
            if (shown.shown != target && ++wrong <= 3)
                std::printf("seek and show: %s: the engine showed frame %d for %d\n", c.name, shown.shown, target);
            total.push_back(shown.total);
            seekTo.push_back(shown.seekTo);
            for (std::size_t i = 0; i < directs.size(); ++i) {
                const Decoded d = directs[i](target);
                if (d.shown != target && ++wrong <= 3)
                    std::printf("seek and show: %s: %s reached frame %d for %d\n", c.name, directNames[i], d.shown,
                                target);
                decode[i].push_back(d.ms);
            }
            iteration += shown.total / 1000.0;
        }
        state.SetIterationTime(iteration);
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < decode.size(); ++i)
        if (Percentile(decode[i], 0.5) < Percentile(decode[best], 0.5))
            best = i;
    const double engineMedian = Percentile(total, 0.5), directMedian = Percentile(decode[best], 0.5);
    const double ratio = directMedian > 0 ? engineMedian / directMedian : 0;
    state.counters["engine_median_ms"] = engineMedian;
    state.counters["engine_p95_ms"] = Percentile(total, 0.95);
    state.counters["seekto_median_ms"] = Percentile(seekTo, 0.5);
    state.counters["direct_median_ms"] = directMedian;
    state.counters["direct_p95_ms"] = Percentile(decode[best], 0.95);
    state.counters["engine_over_direct"] = ratio;
    state.counters["wrong_frames"] = wrong;
    std::printf("seek and show: %s (%dx%d, %d frames/s, a key frame every %d): engine median %.1f ms, p95 %.1f ms; ",
                c.name, c.width, c.height, c.fps, c.keyInterval, engineMedian, Percentile(total, 0.95));
    for (std::size_t i = 0; i < decode.size(); ++i)
        std::printf("%s median %.1f ms, p95 %.1f ms; ", directNames[i], Percentile(decode[i], 0.5),
                    Percentile(decode[i], 0.95));
    std::printf("engine / direct %.2f; wrong frames %d\n", ratio, wrong);
    std::fflush(stdout);
    if (wrong > 0) {
        g_wrongFrames = true;
        state.SkipWithError("a seek showed a wrong frame");
    }
}

void BM_SeekAndShowScreen(benchmark::State& state)
{
    SeekAndShow(state, kScreen);
}
void BM_SeekAndShowCamera(benchmark::State& state)
{
    SeekAndShow(state, kCamera);
}
void BM_SeekAndShowHeavy(benchmark::State& state)
{
    SeekAndShow(state, kHeavy);
}
void BM_SeekAndShowSmall(benchmark::State& state)
{
    SeekAndShow(state, kSmall);
}
BENCHMARK(BM_SeekAndShowScreen)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekAndShowCamera)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekAndShowHeavy)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekAndShowSmall)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    return g_wrongFrames ? 1 : 0;
}
