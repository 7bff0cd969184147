// The render engine's FFmpeg video reader on MPEG-4 with a key frame every
// 50 frames at 15 frames a second, each frame showing its number: whatever
// the reader did before (decoding on within a key-frame interval, farther
// than the short reach it always decodes on to, going back, jumping across
// key frames), it shows the frame that starts at or before the time asked,
// at a frame's first 100-ns unit and at its last; on one decoding thread
// (a small picture) and on frame threads (1280x720), and on Windows Media
// video without frame lengths. The threads a reader
// decodes on, by picture size and the processors the process may use.
#include <platform/dshow/editing/SourceReaders_p.h>
#include <platform/dshow/editing/ThreadTrial_p.h>
#include <platform/dshow/Processors.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/frame.h>
}

#include <sched.h>

#include <cmath>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace tavex::dshow::editing;

namespace {

constexpr int kRate = 15, kFrames = 150, kKeyInterval = 50, kBlock = 8, kBits = 8;

// A clip: its picture size, codec and file ending, and the unit of the
// file's times in 100 ns (1: as the engine's grid has them).
struct Size {
    int width, height;
    const char* codec = "mpeg4";
    const char* ending = "avi";
    int unit = 1;
    int frames = kFrames;
    int keyInterval = kKeyInterval;
};

// Frame n's start on the engine's grid, rounded as the engine rounds it, in
// the file's unit.
REFERENCE_TIME Start(int n, int unit = 1)
{
    return std::llround(n * 1e7 / kRate / unit) * unit;
}

void PrintTo(const Size& size, std::ostream* os)
{
    *os << size.width << "x" << size.height << " " << size.codec;
}

// Bit i of the frame number is the white block i in a row of black ones.
QString MakeNumberedMpeg4(const QTemporaryDir& dir, Size size)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return QString();
    QString video = QStringLiteral("color=c=black:s=%1x%2:r=%3:d=%4")
                        .arg(size.width)
                        .arg(size.height)
                        .arg(kRate)
                        .arg(size.frames / kRate);
    for (int i = 0; i < kBits; ++i)
        video += QStringLiteral(",drawbox=x=%1:y=0:w=%2:h=%2:c=white:t=fill:enable='mod(floor(n/%3)\\,2)'")
                     .arg(i * kBlock)
                     .arg(kBlock)
                     .arg(1 << i);
    const QString path = dir.filePath(QStringLiteral("numbered.") + QLatin1String(size.ending));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), video, QStringLiteral("-c:v"), QLatin1String(size.codec),
                  QStringLiteral("-q:v"), QStringLiteral("2"), QStringLiteral("-g"), QString::number(size.keyInterval),
                  QStringLiteral("-sc_threshold"), QStringLiteral("1000000000"), path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return QString();
    return path;
}

// The number the picture's luma shows; -1 without a picture.
int Number(const Picture& p)
{
    if (!p.frame || p.width < kBits * kBlock)
        return -1;
    int n = 0;
    for (int i = 0; i < kBits; ++i)
        if (p.frame->data[0][std::ptrdiff_t(kBlock / 2) * p.frame->linesize[0] + i * kBlock + kBlock / 2] > 128)
            n |= 1 << i;
    return n;
}

class VideoReaderTest : public ::testing::TestWithParam<Size>
{
protected:
    void SetUp() override
    {
        path = MakeNumberedMpeg4(dir, GetParam());
        if (path.isEmpty())
            GTEST_SKIP() << "ffmpeg could not make the clip";
    }
    std::unique_ptr<VideoSource> Open() const
    {
        return OpenVideoSource(CString(reinterpret_cast<const char16_t*>(path.utf16())), 0);
    }
    QTemporaryDir dir;
    QString path;
};

TEST_P(VideoReaderTest, EachWayToATimeShowsTheFrameThatStartsThere)
{
    struct Step {
        const char* way;
        int frame;
    };
    // Each step follows the one before on one reader.
    const std::vector<Step> steps = {
        {"the first frame", 0},
        {"on within the interval, past the short reach", 45},
        {"back within the interval", 10},
        {"on across two key frames", 130},
        {"back across a key frame", 99},
        {"on to the key frame itself", 100},
        {"on within the next interval, past the short reach", 149},
        {"back to the start", 0},
        {"on to just before a key frame", 49},
        {"the next frame, a key frame", 50},
    };
    auto reader = Open();
    ASSERT_TRUE(reader && reader->Ok());
    const int unit = GetParam().unit;
    for (const Step& step : steps) {
        EXPECT_EQ(Number(reader->PictureAt(Start(step.frame, unit))), step.frame) << step.way << ", at its start";
        EXPECT_EQ(Number(reader->PictureAt(Start(step.frame + 1, unit) - 1)), step.frame) << step.way << ", at its end";
    }
}

TEST_P(VideoReaderTest, PlayingThroughShowsEveryFrameInTurn)
{
    auto reader = Open();
    ASSERT_TRUE(reader && reader->Ok());
    const int unit = GetParam().unit;
    for (int n = 0; n < kFrames; ++n)
        ASSERT_EQ(Number(reader->PictureAt(Start(n, unit))), n);
    // Past the last frame the last one stays.
    EXPECT_EQ(Number(reader->PictureAt(Start(kFrames + 5, unit))), kFrames - 1);
}

// Windows Media video in ASF: frames in the order they are sent, times in
// milliseconds and no packet lengths, so the frame after the one shown is
// told by its packet.
INSTANTIATE_TEST_SUITE_P(Sizes, VideoReaderTest,
                         ::testing::Values(Size{64, 16}, Size{1280, 720}, Size{64, 16, "wmv2", "wmv", 10000}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.unit > 1 ? std::string("_") + info.param.codec : std::string());
                         });

// Seeks back within a long key-frame interval, each far enough for the
// trial of frame-thread counts to time it, until the trial has kept a count:
// the decoder opened anew for each count tried shows the exact frame, and
// the reader goes on with the count kept.
TEST(DecoderThreadTrial, SeeksWhileTheCountsAreTriedShowTheExactFrame)
{
    const Size size{1280, 720, "mpeg4", "avi", 1, 255, 250};
    const int threads = DecoderThreads(size.width, size.height, tavex::dshow::UsableProcessors());
    const auto trial = DecoderThreadTrialFor(AV_CODEC_ID_MPEG4, size.width, size.height, threads);
    if (!trial)
        GTEST_SKIP() << "one decoding thread here: nothing to try";
    QTemporaryDir dir;
    const QString path = MakeNumberedMpeg4(dir, size);
    if (path.isEmpty())
        GTEST_SKIP() << "ffmpeg could not make the clip";
    auto reader = OpenVideoSource(CString(reinterpret_cast<const char16_t*>(path.utf16())), 0);
    ASSERT_TRUE(reader && reader->Ok());
    EXPECT_EQ(reader->DecodingThreads(), trial->Next());
    // Each step back seeks to the key frame and decodes 160 frames or more;
    // from 160 on to 240 the reader decodes on.
    for (int round = 0; round < 12 && !trial->Settled(); ++round)
        for (int frame : {240, 200, 160})
            ASSERT_EQ(Number(reader->PictureAt(Start(frame))), frame) << "round " << round;
    ASSERT_TRUE(trial->Settled());
    // The next seek takes the count kept.
    ASSERT_EQ(Number(reader->PictureAt(Start(100))), 100);
    EXPECT_EQ(reader->DecodingThreads(), trial->Next());
    ASSERT_EQ(Number(reader->PictureAt(Start(254))), 254);
}

TEST(DecoderThreads, SmallPicturesDecodeOnOneThreadLargeOnesLeaveThePacketReaderAProcessor)
{
    struct Case {
        int width, height, processors, threads;
    };
    const std::vector<Case> cases = {
        {80, 48, 4, 1},       {320, 240, 4, 1},  {1279, 720, 4, 1},  {1280, 720, 4, 3},
        {1920, 1080, 4, 3},   {1280, 720, 1, 1}, {1920, 1080, 2, 2}, {1920, 1080, 3, 3},
        {1920, 1080, 15, 14}, {1920, 1080, 17, kMaxDecoderThreads},  {1920, 1080, 64, kMaxDecoderThreads},
        {3840, 2160, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecoderThreads(c.width, c.height, c.processors), c.threads)
            << c.width << "x" << c.height << " on " << c.processors << " processors";
}

// A thread pinned to one processor counts one, whatever the machine has.
TEST(DecoderThreads, TheProcessorsCountedAreThoseTheThreadMayRunOn)
{
    int pinned = 0, before = 0;
    std::thread([&] {
        before = tavex::dshow::UsableProcessors();
        cpu_set_t set;
        ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
        int first = 0;
        while (!CPU_ISSET(first, &set))
            ++first;
        CPU_ZERO(&set);
        CPU_SET(first, &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof(set), &set), 0);
        pinned = tavex::dshow::UsableProcessors();
    }).join();
    EXPECT_EQ(pinned, 1);
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    EXPECT_EQ(before, CPU_COUNT(&set));
}

} // namespace
