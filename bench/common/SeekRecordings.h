// What the seek benches share: hour-long recordings in which each frame
// shows its number in square blocks, the fixed-seed targets, and the direct
// decode from the key frame they are held against (libavformat and
// libavcodec on a file opened once, into bottom-up RGB32 as the renderer
// gets it).
#pragma once

#include <bench/common/Mpeg4DecodeLoop.h>

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

struct SwsContext;

namespace tavex::bench {

using SeekClock = std::chrono::steady_clock;

constexpr std::int64_t kSeekSecond = 10000000;
constexpr int kRecordingMinutes = 60;
constexpr int kNumberBits = 17; // enough for 108,000 frames

enum class Direct { Libav, Qvxc };

struct SeekCase {
    const char* name;
    int width, height, fps, keyInterval;
    int block; // the side of a number block
    bool sound;
    Direct direct;
    int Frames() const { return kRecordingMinutes * 60 * fps; }
};

extern const SeekCase kScreenCase, kCameraCase, kHeavyCase, kSmallCase;

double Ms(SeekClock::duration d);

// The 100-ns time of frame n.
std::int64_t FrameTime(int n, int fps);

// The case's recording by ffmpeg (MPEG-4, PCM sound); empty without ffmpeg.
QString FfmpegRecording(const SeekCase& c, const QString& file);

// A case's recording in a folder of its own, removed with it; made by
// `make`, or by ffmpeg when none is given.
class SeekRecording
{
public:
    using Maker = std::function<QString(const SeekCase&, const QString&)>;
    explicit SeekRecording(const SeekCase& c, const Maker& make = {});
    const QString& Path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The number a picture shows (top-down RGB32), or -1 for none.
int FrameNumber(const QImage& picture, int block);
// The same from bottom-up BGR0 rows.
int FrameNumber(const std::vector<std::uint8_t>& image, int stride, int height, int block);

// count fixed-seed frame numbers of the case.
std::vector<int> SeekTargets(const SeekCase& c, int count);

double Percentile(std::vector<double> v, double p);

// A direct decode: ms to the target, and the number of the frame reached.
struct Decoded {
    double ms;
    int shown;
};

// Positions the file at the key frame before frame n; the frame's time in
// the stream's time base.
std::int64_t SeekToKeyFrame(AVFormatContext* format, int stream, int n, int fps);

// libav with the file opened once: to the key frame before the target,
// then decoded up to it, into bottom-up RGB32. threads 1 decodes on the
// caller's thread, 0 with frame threads on every core.
class LibavSeeks
{
public:
    LibavSeeks(const SeekCase& c, const QString& path, int threads);
    ~LibavSeeks();
    LibavSeeks(const LibavSeeks&) = delete;
    LibavSeeks& operator=(const LibavSeeks&) = delete;

    Decoded SeekAndDecode(int target);

private:
    void Convert();

    const SeekCase& m_case;
    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    std::unique_ptr<AVCodecContext, CodecCloser> m_codec;
    std::unique_ptr<AVPacket, PacketFree> m_packet;
    std::unique_ptr<AVFrame, FrameFree> m_frame;
    SwsContext* m_sws = nullptr;
    int m_stream = -1, m_stride = 0, m_height = 0;
    std::vector<std::uint8_t> m_image;
};

// The faster of libav on one thread and with frame threads, both timed on
// every target: their names and times kept apart.
class BestLibav
{
public:
    BestLibav(const SeekCase& c, const QString& path);
    // Decodes the target both ways; the number of wrong frames reached.
    int SeekAndDecode(int target);
    // The index of the faster by median.
    std::size_t Best() const;
    const std::vector<double>& Times(std::size_t i) const { return m_times[i]; }
    static const char* Name(std::size_t i);
    static constexpr std::size_t kWays = 2;

private:
    LibavSeeks m_single, m_threaded;
    std::vector<double> m_times[kWays];
};

} // namespace tavex::bench
