// Wave out on the null device (real time), format queries, the busy device,
// and multimedia timers.

#include <platform/winmm/WaveOut.h>

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <functional>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What one device's callback has seen. Its address is handed to waveOutOpen as the instance value,
// so it must outlive the device, and the vectors are touched under the lock because the callback
// may run on another thread.
struct Events {
    std::mutex lock;
    std::vector<UINT> messages;
    std::vector<DWORD_PTR> done;
};

// param1 points to a buffer header for WOM_DONE, so the cast stays behind that test. The header's
// dwUser, set by the test, identifies the buffer.
void CALLBACK_Record(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    auto* e = reinterpret_cast<Events*>(instance);
    std::lock_guard held(e->lock);
    e->messages.push_back(message);
    if (message == WOM_DONE)
        e->done.push_back(reinterpret_cast<WAVEHDR*>(param1)->dwUser);
}

// 8000 samples of two bytes make 16000 bytes a second, so 16 bytes last one millisecond.
constexpr WAVEFORMATEX kPcm{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};

// The test set-up chooses the null device for every test.
class WaveOut : public ::testing::Test
{
};

// Polls every 5 ms, by default up to 600 times. The check after the loop catches a condition that
// came true during the last sleep. The limit counts sleeps, not time, so a busy machine may wait
// longer.
bool WaitFor(const std::function<bool()>& condition, int ms = 3000)
{
    for (int n = 0; n < ms / 5; ++n) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

DWORD PositionMs(HWAVEOUT device)
{
    MMTIME t{TIME_MS, {}};
    waveOutGetPosition(device, &t, sizeof t);
    return t.u.ms;
}

} // namespace

TEST_F(WaveOut, TheNullDevicePlaysBuffersInRealTimeAndInOrder)
{
    Events events;
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &kPcm, reinterpret_cast<DWORD_PTR>(&CALLBACK_Record),
                          reinterpret_cast<DWORD_PTR>(&events), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // 1600 bytes last 100 ms, so the four buffers make 400 ms. Data and headers sit in vectors
    // that do not grow later, since the device keeps pointers to them until each buffer is done.
    std::vector<std::vector<char>> data(4, std::vector<char>(1600));
    std::vector<WAVEHDR> headers(4);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t n = 0; n < 4; ++n) {
        // The fourth member, dwUser, carries the buffer's number for the callback to record.
        headers[n] = WAVEHDR{data[n].data(), 1600, 0, n, 0, 1, nullptr, 0};
        ASSERT_EQ(waveOutPrepareHeader(device, &headers[n], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &headers[n], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    // Refused while buffers are queued, and the refusal must leave the playback undisturbed.
    EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
    ASSERT_TRUE(WaitFor([&] {
        // Held just for the check and released before WaitFor sleeps, so the callback can get in
        // between.
        std::lock_guard held(events.lock);
        return events.done.size() == 4;
    }));
    const auto took = std::chrono::steady_clock::now() - start;
    // The floor is 50 ms short of the sound's length to allow for timing slack. There is no upper
    // limit beyond WaitFor's, as a loaded machine may be slower.
    EXPECT_GE(took, std::chrono::milliseconds(350)); // 400 ms of sound
    EXPECT_EQ(PositionMs(device), 400u);
    MMTIME samples{TIME_SAMPLES, {}};
    waveOutGetPosition(device, &samples, sizeof samples);
    // 400 ms at 8000 samples a second.
    EXPECT_EQ(samples.u.sample, 3200u);
    for (auto& h : headers) {
        EXPECT_TRUE(h.dwFlags & WHDR_DONE);
        EXPECT_EQ(waveOutUnprepareHeader(device, &h, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    // Taken after the close, because closing sends WOM_CLOSE through the callback, which needs
    // this lock. The check on the last message also requires that WOM_CLOSE has arrived by the
    // time waveOutClose returns.
    std::lock_guard held(events.lock);
    EXPECT_EQ(events.done, (std::vector<DWORD_PTR>{0, 1, 2, 3}));
    EXPECT_EQ(events.messages.front(), WOM_OPEN);
    EXPECT_EQ(events.messages.back(), WOM_CLOSE);
}

TEST_F(WaveOut, PauseHoldsThePositionAndResetReturnsEveryBuffer)
{
    Events events;
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &kPcm, reinterpret_cast<DWORD_PTR>(&CALLBACK_Record),
                          reinterpret_cast<DWORD_PTR>(&events), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // One second of sound, long enough for the pause below to fall in the middle of it.
    std::vector<char> data(16000);
    WAVEHDR h{data.data(), 16000, 0, 7, 0, 1, nullptr, 0};
    // Pausing before the write means that the buffer is queued but does not start, which the
    // position of 0 then shows.
    waveOutPause(device);
    waveOutPrepareHeader(device, &h, sizeof h);
    waveOutWrite(device, &h, sizeof h);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(PositionMs(device), 0u);
    waveOutRestart(device);
    ASSERT_TRUE(WaitFor([&] { return PositionMs(device) >= 50; }));
    waveOutPause(device);
    // Lets the pause settle before the reference position is read; the longer sleep after it would
    // reveal any further movement.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const DWORD paused = PositionMs(device);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(PositionMs(device), paused);
    EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    EXPECT_EQ(PositionMs(device), 0u);
    // The buffer was cut off in the middle, yet reset marks it done, so it can be unprepared and
    // the device closed.
    EXPECT_TRUE(h.dwFlags & WHDR_DONE);
    waveOutUnprepareHeader(device, &h, sizeof h);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(WaveOut, FormatsAreQueriedWithoutOpening)
{
    struct Case {
        WAVEFORMATEX format;
        MMRESULT result;
    } cases[] = {
        {kPcm, MMSYSERR_NOERROR},
        {{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0}, MMSYSERR_NOERROR},
        {{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0}, MMSYSERR_NOERROR},
        {{WAVE_FORMAT_GSM610, 1, 8000, 1625, 65, 0, 2}, MMSYSERR_NOERROR},
        {{WAVE_FORMAT_MPEGLAYER3, 1, 22050, 4000, 1, 0, 12}, MMSYSERR_NOERROR},
        {{WAVE_FORMAT_PCM, 1, 8000, 24000, 3, 24, 0}, WAVERR_BADFORMAT},
        {{0x1234, 1, 8000, 8000, 1, 8, 0}, WAVERR_BADFORMAT},
    };
    // Other tests of the same process open devices too, so the counter is set to zero before the
    // queries.
    tavex::winmm::ResetWaveOutOpenAttempts();
    for (const auto& c : cases)
        EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &c.format, 0, 0, WAVE_FORMAT_QUERY), c.result)
            << c.format.wFormatTag;
    // The answers must come from the formats alone, without an attempt to open the sound device.
    EXPECT_EQ(tavex::winmm::WaveOutOpenAttempts(), 0);
}

TEST_F(WaveOut, ABusyDeviceRefusesToOpen)
{
    qputenv("TAVEX_SOUND", "null-busy");
    HWAVEOUT device = nullptr;
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &kPcm, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    // A refused open leaves the caller's handle as it was.
    EXPECT_EQ(device, nullptr);
}

TEST(MultimediaTimer, FiresPeriodicallyUntilKilled)
{
    // Static because the timer takes a plain function pointer, so the lambda cannot capture. It is
    // therefore set to zero again below for a repeated run.
    static std::atomic<int> calls{0};
    calls = 0;
    const UINT id = timeSetEvent(
        5, 0, [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { ++calls; }, 0, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitFor([] { return calls >= 3; }));
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
    // Read after the kill has returned: from then on no call may come in, and the 30 ms would have
    // held six periods.
    const int after = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls, after);
    // The id is no longer valid after the first kill.
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}
