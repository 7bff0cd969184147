// Small media files made at test time with the ffmpeg program, and what
// ffprobe says of them. Tests that need them skip when ffmpeg is missing.
#pragma once

#include <QJsonObject>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// HRESULT checks with the failing code shown.
#define EXPECT_SUCCEEDED(expr) EXPECT_GE(static_cast<long>(expr), 0) << #expr
#define ASSERT_SUCCEEDED(expr) ASSERT_GE(static_cast<long>(expr), 0) << #expr
#define EXPECT_FAILED(expr) EXPECT_LT(static_cast<long>(expr), 0) << #expr

namespace tavex::dshow::testing {

struct ProbedStream {
    QString type; // "video" or "audio"
    QString codec;
    int width = 0;
    int height = 0;
    double frameRate = 0.0;
    double seconds = 0.0; // the stream's duration, else the container's
    int sampleRate = 0;
    int channels = 0;
};

struct ProbedFile {
    std::vector<ProbedStream> streams;
    double seconds = 0.0;
    QJsonObject tags; // the container's, by ffprobe's names
};

bool HaveFFmpeg();
// True when this FFmpeg build has the encoder.
bool HaveEncoder(const QString& name);
// Runs ffmpeg with the arguments (after -y -loglevel error); true on success.
bool RunFFmpeg(const QStringList& arguments);
ProbedFile Probe(const QString& path);
// Presentation times (seconds) of the file's video frames, in order.
std::vector<double> ProbeFrameTimes(const QString& path);
struct ProbedAudioFrame {
    double seconds; // presentation time; NaN where ffprobe gives none
    int samples;
};
// The decoded frames of the file's first sound stream, in order.
std::vector<ProbedAudioFrame> ProbeAudioFrames(const QString& path);
// Seconds of the frame that ffmpeg decodes at t, as raw bottom-up 24-bit
// rows: width x height x 3 bytes, row 0 at the bottom.
QByteArray DecodeFrameBgr(const QString& path, double t, int width, int height);

// The fixtures of one test: each made once, on request.
class MediaFiles
{
public:
    // 2 s, 160 x 120 at 25 frames/s: MPEG-4 video with 22,050 Hz stereo PCM.
    QString Mpeg4Avi();
    // 2 s, WMV2 video with WMA2 sound in an ASF file.
    QString WindowsMedia();
    // 20 s, 160 x 120 at 25 frames/s: MPEG-4 video with 22,050 Hz stereo PCM.
    QString LongMpeg4Avi();
    // 20 s, WMV2 video at 15 frames/s with WMA2 sound in an ASF file.
    QString LongWindowsMedia();
    QString Wav(); // 1.5 s, 16-bit, 11,025 Hz mono
    QString Mp3(); // 1.5 s; empty when FFmpeg has no MP3 encoder
    QString Folder() const { return m_dir.path(); }

private:
    QString Make(const QString& name, const QStringList& arguments);
    QTemporaryDir m_dir;
};

} // namespace tavex::dshow::testing
