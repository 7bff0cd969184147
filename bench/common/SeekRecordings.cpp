// The seek benches' recordings, targets and direct decode.
#include <bench/common/SeekRecordings.h>

#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace tavex::bench {

const SeekCase kScreenCase{"screen", 1920, 1080, 5, 30, 32, false, Direct::Qvxc};
const SeekCase kCameraCase{"camera", 320, 240, 15, 50, 16, true, Direct::Libav};
const SeekCase kHeavyCase{"heavy", 1280, 720, 30, 300, 32, false, Direct::Libav};
const SeekCase kSmallCase{"small", 80, 48, 30, 300, 8, true, Direct::Libav};

double Ms(SeekClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

std::int64_t FrameTime(int n, int fps)
{
    return static_cast<std::int64_t>(std::llround(n * double(kSeekSecond) / fps));
}

// Bit i of the frame number is the block in column i % 10, row i / 10.
QString FfmpegRecording(const SeekCase& c, const QString& file)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return QString();
    const int seconds = kRecordingMinutes * 60;
    QString video =
        c.width > 80 ? QStringLiteral("testsrc2=s=%1x%2:r=%3:d=%4") : QStringLiteral("color=c=black:s=%1x%2:r=%3:d=%4");
    video = video.arg(c.width).arg(c.height).arg(c.fps).arg(seconds);
    for (int i = 0; i < kNumberBits; ++i) {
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

// TAVEX_SEEK_RECORDINGS names a folder that keeps each case's recording
// for the next run: making one takes minutes, and profiling wants the seeks.
SeekRecording::SeekRecording(const SeekCase& c, const Maker& make)
{
    const auto started = SeekClock::now();
    const QString kept = qEnvironmentVariable("TAVEX_SEEK_RECORDINGS");
    QDir folder(kept.isEmpty() ? m_dir.path() : kept + QLatin1Char('/') + QLatin1String(c.name));
    const QString made = folder.filePath(QStringLiteral("made"));
    if (!kept.isEmpty()) {
        QFile note(made);
        if (note.open(QIODevice::ReadOnly)) {
            m_path = QString::fromUtf8(note.readAll());
            if (QFileInfo::exists(m_path)) {
                std::printf("seek and show: %s: the recording kept in %s\n", c.name, qPrintable(folder.path()));
                return;
            }
        }
        folder.removeRecursively();
        folder.mkpath(QStringLiteral("."));
    }
    const QString file = folder.filePath(QStringLiteral("recording.avi"));
    m_path = make ? make(c, file) : FfmpegRecording(c, file);
    if (!kept.isEmpty() && !m_path.isEmpty()) {
        QFile note(made);
        if (note.open(QIODevice::WriteOnly))
            note.write(m_path.toUtf8());
    }
    std::printf("seek and show: %s: %d frames made in %.0f s (%lld MB)\n", c.name, c.Frames(),
                Ms(SeekClock::now() - started) / 1000.0, QFileInfo(m_path).size() >> 20);
    std::fflush(stdout);
}

// The number a picture shows (top-down RGB32), or -1 for none.
int FrameNumber(const QImage& picture, int block)
{
    if (picture.width() < 10 * block || picture.height() < 2 * block)
        return -1;
    int n = 0;
    for (int i = 0; i < kNumberBits; ++i)
        if (qGray(picture.pixel(i % 10 * block + block / 2, i / 10 * block + block / 2)) > 128)
            n |= 1 << i;
    return n;
}

// The same from bottom-up BGR0 rows.
int FrameNumber(const std::vector<uint8_t>& image, int stride, int height, int block)
{
    int n = 0;
    for (int i = 0; i < kNumberBits; ++i) {
        const int x = i % 10 * block + block / 2, y = i / 10 * block + block / 2;
        const uint8_t* p = image.data() + std::ptrdiff_t(stride) * (height - 1 - y) + x * 4;
        if ((p[0] + p[1] + p[2]) / 3 > 128)
            n |= 1 << i;
    }
    return n;
}

std::vector<int> SeekTargets(const SeekCase& c, int count)
{
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> frame(0, c.Frames() - 1);
    std::vector<int> out(std::size_t(std::max(count, 0)));
    for (int& n : out)
        n = frame(random);
    return out;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Positions the file at the key frame before frame n; the frame's time in
// the stream's time base.
std::int64_t SeekToKeyFrame(AVFormatContext* format, int stream, int n, int fps)
{
    // Rounded down as writers store times in a coarser base (milliseconds).
    const int64_t pts = av_rescale_q_rnd(n, AVRational{1, fps}, format->streams[stream]->time_base, AV_ROUND_DOWN);
    if (av_seek_frame(format, stream, pts, AVSEEK_FLAG_BACKWARD) < 0)
        std::abort();
    return pts;
}

LibavSeeks::LibavSeeks(const SeekCase& c, const QString& path, int threads) : m_case(c)
{
    m_format = OpenFile(path, m_stream);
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

LibavSeeks::~LibavSeeks()
{
    sws_freeContext(m_sws);
}

Decoded LibavSeeks::SeekAndDecode(int target)
{
    const auto started = SeekClock::now();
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
    return {Ms(SeekClock::now() - started), shown};
}

void LibavSeeks::Convert()
{
    m_sws = sws_getCachedContext(m_sws, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format), m_frame->width,
                                 m_frame->height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
    uint8_t* dst[4] = {m_image.data() + std::ptrdiff_t(m_stride) * (m_frame->height - 1), nullptr, nullptr, nullptr};
    int dstStride[4] = {-m_stride, 0, 0, 0};
    sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, dst, dstStride);
    benchmark::DoNotOptimize(m_image.data());
}

BestLibav::BestLibav(const SeekCase& c, const QString& path) : m_single(c, path, 1), m_threaded(c, path, 0) {}

int BestLibav::SeekAndDecode(int target)
{
    int wrong = 0;
    LibavSeeks* ways[kWays] = {&m_single, &m_threaded};
    for (std::size_t i = 0; i < kWays; ++i) {
        const Decoded d = ways[i]->SeekAndDecode(target);
        if (d.shown != target) {
            ++wrong;
            std::printf("seek and show: %s reached frame %d for %d\n", Name(i), d.shown, target);
        }
        m_times[i].push_back(d.ms);
    }
    return wrong;
}

std::size_t BestLibav::Best() const
{
    return Percentile(m_times[1], 0.5) < Percentile(m_times[0], 0.5) ? 1 : 0;
}

const char* BestLibav::Name(std::size_t i)
{
    return i == 0 ? "libav, one thread" : "libav, frame threads";
}

} // namespace tavex::bench
