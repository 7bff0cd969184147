// Sound in on the null device: its two lines, a tone in the asked format,
// refused formats, and a cancel that wakes a waiting read.
#include <platform/winmm/SoundCapture.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using tavex::winmm::CaptureDevices;
using tavex::winmm::CaptureStream;

namespace {

class SoundCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("TAVEX_SOUND", "null"); }
};

} // namespace

TEST_F(SoundCaptureTest, TheNullDeviceHasTwoLinesAndDeliversATone)
{
    const auto devices = CaptureDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices[0].null);
    EXPECT_EQ(devices[0].lines, (QStringList{QStringLiteral("Line In"), QStringLiteral("Microphone")}));
    struct Case {
        WAVEFORMATEX format;
    } cases[] = {{{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0}}, {{WAVE_FORMAT_PCM, 2, 8000, 16000, 2, 8, 0}}};
    for (const Case& c : cases) {
        auto stream = CaptureStream::Open(devices[0], c.format);
        ASSERT_TRUE(stream);
        std::vector<std::uint8_t> buffer(c.format.nBlockAlign * 200 + 1);
        ASSERT_EQ(stream->Read(buffer.data(), buffer.size()), std::size_t(c.format.nBlockAlign) * 200);
        // The tone swings both ways around silence.
        int above = 0, below = 0;
        for (int i = 0; i < 200; ++i) {
            const int v = c.format.wBitsPerSample == 8
                              ? int(buffer[size_t(i) * c.format.nBlockAlign]) - 128
                              : int(std::int16_t(buffer[size_t(i) * 2] | (buffer[size_t(i) * 2 + 1] << 8)));
            above += v > 0;
            below += v < 0;
        }
        EXPECT_GT(above, 20);
        EXPECT_GT(below, 20);
    }
}

TEST_F(SoundCaptureTest, OnlyPcmOfEightOrSixteenBitsOpens)
{
    const auto devices = CaptureDevices();
    ASSERT_FALSE(devices.empty());
    EXPECT_FALSE(CaptureStream::Open(devices[0], WAVEFORMATEX{0x55, 1, 22050, 4000, 1, 0, 0}));
    EXPECT_FALSE(CaptureStream::Open(devices[0], WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 22050, 66150, 3, 24, 0}));
}

TEST_F(SoundCaptureTest, ACancelWakesAWaitingRead)
{
    auto stream = CaptureStream::Open(CaptureDevices()[0], WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0});
    ASSERT_TRUE(stream);
    std::vector<std::uint8_t> buffer(16000 * 60); // a minute
    std::size_t got = 1;
    std::thread reader([&] { got = stream->Read(buffer.data(), buffer.size()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stream->Cancel();
    reader.join();
    EXPECT_EQ(got, 0u);
}

// The device captures from the moment it opens: a reader that comes a second
// late gets that second at once and is then on the clock, so a take holds
// the time it ran (a device paced from the first read would need two).
TEST_F(SoundCaptureTest, ALateReaderCatchesUpWithTheClock)
{
    const auto opened = std::chrono::steady_clock::now();
    auto stream = CaptureStream::Open(CaptureDevices()[0], WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0});
    ASSERT_TRUE(stream);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::vector<std::uint8_t> quarter(4000); // a quarter of a second
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(stream->Read(quarter.data(), quarter.size()), quarter.size());
    const auto caughtUp = std::chrono::steady_clock::now() - opened;
    EXPECT_LT(caughtUp, std::chrono::milliseconds(1500)) << "the second due was there at once";
    ASSERT_EQ(stream->Read(quarter.data(), quarter.size()), quarter.size());
    EXPECT_GE(std::chrono::steady_clock::now() - opened, std::chrono::milliseconds(1250)) << "then on the clock";
}
