// Sound through the null device: buffer sizes, the busy device, the end of
// the stream, pause, seeks and the format check.

#include <standaloneplayer/QVXAudio.h>

#include "PlayerFixtures.h"

#include <tools/avigen/AviGen.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace playertest;
using namespace tavex::avigen;

namespace {

// Tests the condition every 5 ms, 800 times by default, and once more after the last sleep so that
// a late change still counts. The condition is called many times, so one with side effects must
// allow for that.
bool WaitFor(const std::function<bool()>& condition, int ms = 4000)
{
    for (int n = 0; n < ms / 5; ++n) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// Writes 8000 Hz mono sound of the given length and returns its path. Tests reuse the same name,
// and each call replaces the file before it.
QString SoundFile(const char* name, int ms, int chunk)
{
    const QString path = PathIn(name);
    WriteAvi(path, {PcmSound(8000, 1, ms, chunk)});
    return path;
}

} // namespace

// Each buffer takes the size the stream suggests, up to a ceiling: 4000 stays 4000, while 100000
// is cut to 22800. The number of buffers is 8 in both cases.
TEST(QVXAudio, BuffersTakeTheStreamsConvenientSizeUpTo22800)
{
    struct Case {
        int chunk;
        DWORD size;
    } cases[] = {{4000, 4000}, {100000, 22800}};
    for (const auto& c : cases) {
        QVXAviAudio audio;
        ASSERT_TRUE(audio.OpenSource(W(SoundFile("sound.avi", 8000, c.chunk)), 0));
        ASSERT_TRUE(audio.Open());
        EXPECT_EQ(audio.BufferCount(), 8);
        EXPECT_EQ(audio.BufferSize(), c.size);
        audio.Stop();
        audio.Close();
    }
    // A stream the AVI library cannot read a convenient size of: 22800.
    LargeSpec recipe;
    ASSERT_TRUE(WriteLargeOpenDml(PathIn("big.avi"), recipe));
    QVXAviAudio audio;
    ASSERT_TRUE(audio.OpenSource(W(PathIn("big.avi")), 0));
    ASSERT_TRUE(audio.Open());
    EXPECT_EQ(audio.BufferSize(), 22800u);
    // The file has a single sound stream, so asking for a second one, index 1, is refused.
    EXPECT_FALSE(audio.OpenSource(W(PathIn("big.avi")), 1));
}

TEST(QVXAudio, ABusyDeviceIsTriedTwice)
{
    qputenv("TAVEX_SOUND", "null-busy");
    QVXAviAudio audio;
    ASSERT_TRUE(audio.OpenSource(W(SoundFile("sound.avi", 500, 1000)), 0));
    // The counter is shared by all opens, so it is cleared just before Play to count only the
    // attempts made there.
    tavex::winmm::ResetWaveOutOpenAttempts();
    audio.Play();
    EXPECT_FALSE(audio.IsPlaying());
    EXPECT_EQ(tavex::winmm::WaveOutOpenAttempts(), 2);
    // With no device open there is no position, and -1 says so.
    EXPECT_EQ(audio.GetPosition(), -1);
}

TEST(QVXAudio, PlaysToTheEndWhereThePositionStopsPlaying)
{
    QVXAviAudio audio;
    ASSERT_TRUE(audio.OpenSource(W(SoundFile("sound.avi", 400, 1000)), 0));
    EXPECT_EQ(audio.GetLength(), 400);
    audio.Seek(0);
    audio.Play();
    ASSERT_TRUE(audio.IsPlaying());
    LONG last = -1;
    // The condition also records each position on the way, which may stand still but never go
    // back. Readings of -1 are left out, so the one after the end does not overwrite the last real
    // position.
    ASSERT_TRUE(WaitFor([&] {
        const LONG p = audio.GetPosition();
        if (p >= 0) {
            EXPECT_GE(p, last);
            last = p;
        }
        return !audio.IsPlaying();
    }));
    // Positions are read only about every 5 ms, so the last one seen may fall a little short of
    // the full 400 ms.
    EXPECT_GE(last, 350);
    EXPECT_LE(last, 400);
}

TEST(QVXAudio, PauseKeepsThePositionAndASeekRestartsThere)
{
    QVXAviAudio audio;
    ASSERT_TRUE(audio.OpenSource(W(SoundFile("sound.avi", 3000, 1000)), 0));
    audio.Seek(0);
    audio.Play();
    ASSERT_TRUE(WaitFor([&] { return audio.GetPosition() >= 100; }));
    ASSERT_TRUE(audio.Pause());
    // Gives the pause 30 ms to take effect before the reference is read; the 80 ms after it would
    // show a position that still moves.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const LONG paused = audio.GetPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(audio.GetPosition(), paused);
    audio.Resume();
    ASSERT_TRUE(WaitFor([&] { return audio.GetPosition() > paused; }));
    EXPECT_LT(audio.GetPosition(), paused + 500);
    // As the movie seeks: stop (closing the device), seek, play.
    ASSERT_TRUE(audio.Stop());
    EXPECT_FALSE(audio.IsOpened());
    audio.Seek(2000);
    audio.Play();
    ASSERT_TRUE(audio.IsPlaying());
    const LONG after = audio.GetPosition();
    // Positions count from the start of the stream, not from the reopening of the device, so play
    // after the seek reports 2000 or more at once.
    EXPECT_GE(after, 2000);
    EXPECT_LT(after, 2300);
}

TEST(QVXAudio, FormatsNoDecoderPlaysGiveMessage10201)
{
    Stream odd = PcmSound(8000, 1, 200, 1000);
    // The format is kept as raw bytes with the low byte first, so these two make the tag 0x1234.
    odd.format[0] = 0x34; // a format tag nobody decodes
    odd.format[1] = 0x12;
    ASSERT_TRUE(WriteAvi(PathIn("odd.avi"), {odd}));
    RecordedBoxes boxes;
    QVXAviAudio audio;
    ASSERT_TRUE(audio.OpenSource(W(PathIn("odd.avi")), 0));
    EXPECT_FALSE(audio.CheckFormat());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith("Unable to find a suitable codec to decompress the audio stream."));
    QVXAviAudio pcm;
    ASSERT_TRUE(pcm.OpenSource(W(SoundFile("sound.avi", 200, 1000)), 0));
    EXPECT_TRUE(pcm.CheckFormat());
    // Still one box: the plain sound passes the check without a message.
    EXPECT_EQ(boxes.texts.size(), 1);
}

TEST(QVXAudio, RatesOutsideAQuarterToFourAreRefused)
{
    QVXAviAudio audio;
    ASSERT_TRUE(audio.OpenSource(W(SoundFile("sound.avi", 200, 1000)), 0));
    EXPECT_TRUE(audio.SetRate(2.0f));
    EXPECT_EQ(audio.GetFormat()->nSamplesPerSec, 16000u);
    // The samples are 16-bit mono, so 2 bytes each: 8000 x 2.0 gives 16000 samples and 32000 bytes
    // a second.
    EXPECT_EQ(audio.GetFormat()->nAvgBytesPerSec, 32000u);
    EXPECT_FALSE(audio.SetRate(5.0f));
    audio.Play();
    // After a refused rate, Play does not start until a valid rate is set.
    EXPECT_FALSE(audio.IsPlaying());
    EXPECT_TRUE(audio.SetRate(1.0f));
    // Rates apply to the stream's own format and do not build on each other: 1.0 after 2.0 gives
    // 8000 again.
    EXPECT_EQ(audio.GetFormat()->nSamplesPerSec, 8000u);
    EXPECT_EQ(audio.GetFormat()->nAvgBytesPerSec, 16000u);
}
