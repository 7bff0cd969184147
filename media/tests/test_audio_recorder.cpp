// The audio note recorder on the null sound device: a note is PCM 22050 Hz
// mono 16-bit, as ffprobe reads it; without a device nothing starts, no
// flag is set and no file is made; stopping without a graph succeeds.
#include <media/audionotes/AudioRecorder.h>

#include <timeline/tests/GraphDoubles.h>

#include <platform/dshow/DevEnum.h>
#include <platform/dshow/ffmpeg/AudioCapture.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/TestEnvironment.h>

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Takes a recorder through start and stop and checks its flags, its return values and the file it
// leaves. The filters are registered before each test, as the recorder builds its graph from them.
// TearDown registers the capture devices anew because one test replaces their category with an
// empty list, which would otherwise carry over into the next test.
class AudioRecorder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        tavex::timeline::testing::RegisterLibraryFilters();
    }
    void TearDown() override { tavex::dshow::RegisterAudioCaptureDevices(); }
    CString Path(const char* name) { return CString(tavex::testing::Home() + QLatin1Char('/') + QLatin1String(name)); }
};

TEST_F(AudioRecorder, ANoteIsMono22050HzSixteenBitPcm)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    CAudioRecorder recorder;
    const CString path = Path("note.wav");
    ASSERT_TRUE(recorder.StartRecording(path, nullptr));
    EXPECT_TRUE(recorder.IsRecording());
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // Recording ends before the file is probed, so ffprobe reads a finished note.
    EXPECT_TRUE(recorder.StopRecording());
    EXPECT_FALSE(recorder.IsRecording());
    const auto probed = tavex::dshow::testing::Probe(path.qt());
    // Fatal on a mismatch, since the checks below index the first stream.
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].codec, QLatin1String("pcm_s16le"));
    EXPECT_EQ(probed.streams[0].sampleRate, 22050);
    EXPECT_EQ(probed.streams[0].channels, 1);
    // Half of the 600 ms slept is enough, which leaves room for a slow start of the device.
    EXPECT_GT(probed.streams[0].seconds, 0.3);
}

TEST_F(AudioRecorder, WithoutADeviceNothingStartsAndNoFileIsMade)
{
    // The provider answers with an empty list, so the category exists but offers no device.
    tavex::dshow::SetDeviceCategoryProvider(CLSID_AudioInputDeviceCategory,
                                            [] { return std::vector<tavex::dshow::DeviceEntry>{}; });
    CAudioRecorder recorder;
    const CString path = Path("none.wav");
    EXPECT_FALSE(recorder.StartRecording(path, nullptr));
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_FALSE(recorder.IsPlaying());
    EXPECT_FALSE(QFile::exists(path.qt()));
    // Stopping after a failed start still reports success, so a caller need not track whether the
    // start worked.
    EXPECT_TRUE(recorder.StopRecording());
}

TEST_F(AudioRecorder, StoppingWithoutAGraphSucceedsAndClearsTheFlags)
{
    CAudioRecorder recorder;
    EXPECT_TRUE(recorder.StopRecording());
    EXPECT_FALSE(recorder.IsRecording() || recorder.IsPlaying() || recorder.IsPaused());
    // The event interface belongs to the graph, so without one there is none to hand out.
    EXPECT_EQ(recorder.GetMediaEvent(), nullptr);
}

} // namespace
