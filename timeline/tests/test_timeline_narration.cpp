// Narration on the null capture device: the device, line and level, takes
// kept or deleted with the timeline, the default format through "PCM" into
// a WAV that ffprobe reads, buffer sizes, stop positions, a take that cannot
// be stored or connected, and a stop without a start.
#include "GraphDoubles.h"
#include "TimelineFixture.h"

#include <optional>

#include <platform/dshow/CaptureInterfaces.h>
#include <platform/dshow/CompressionInterfaces.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <memory>
#include <thread>

using namespace tavex::timeline::testing;

namespace {

class NarrationTest : public TimelineTest
{
protected:
    // The filter library's classes and doubles, as before once the test ends.
    std::optional<CLibraryDoublesScope> m_doubles;
    void SetUp() override
    {
        // Set before anything looks for a capture device, so that the tests record from the null
        // device and need no sound hardware.
        qputenv("TAVEX_SOUND", "null");
        TimelineTest::SetUp();
        m_doubles.emplace(false);
    }

    // Leaves the result empty when the graph has no filter of that name, so callers test the
    // pointer.
    static CComPtr<IBaseFilter> Named(IGraphBuilder* graph, const char16_t* name)
    {
        CComPtr<IBaseFilter> f;
        graph->FindFilterByName(name, &f);
        return f;
    }
    static CComPtr<IPin> Out(IBaseFilter* f)
    {
        CComPtr<IPin> p;
        QVXDSTimeline::GetOutputPin(f, &p, 0);
        return p;
    }
};

} // namespace

TEST_F(NarrationTest, TheNullDeviceItsLinesAndItsLevel)
{
    CStringArray names;
    ASSERT_EQ(EnumAudioInputDevices(names), S_OK);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0], CString(u"Null Sound Capture"));
    QVXDSTimeline t(nullptr, FALSE, TRUE);
    EXPECT_EQ(t.GetAudioDevice(), CString(u"Null Sound Capture"));
    EXPECT_EQ(t.GetAudioInputLine(), CString(u"Line In"));
    t.SetAudioInputLine(u"microphone");
    EXPECT_EQ(t.GetAudioInputLine(), CString(u"microphone"));
    ASSERT_TRUE(t.m_pAudioCaptureFilter);
    // The second line is on, the first off, in every filter of the device.
    CComPtr<IBaseFilter> device;
    // The name is matched without regard to case, and the filter is a second one beside the
    // timeline's own.
    ASSERT_EQ(FindAudioCaptureDevice(u"NULL SOUND CAPTURE", &device), S_OK);
    ASSERT_TRUE(device);
    // Each starts as the opposite of what is expected, so a state that is not written fails the
    // test.
    BOOL on[2] = {TRUE, FALSE};
    for (int i = 0; i < 2; ++i) {
        CComPtr<IPin> line;
        ASSERT_EQ(QVXDSTimeline::GetInputPin(device, &line, i), S_OK);
        CComQIPtr<IAMAudioInputMixer>(line)->get_Enable(&on[i]);
    }
    EXPECT_FALSE(on[0]);
    EXPECT_TRUE(on[1]);
    double level = 0.25;
    // TRUE sets the level and FALSE reads it. The variable is cleared between the two, so 0.25 can
    // only come back from the mixer.
    ASSERT_EQ(t.AudioInputMixLevel(&level, TRUE), S_OK);
    level = 0;
    ASSERT_EQ(t.AudioInputMixLevel(&level, FALSE), S_OK);
    EXPECT_DOUBLE_EQ(level, 0.25);
    EXPECT_EQ(t.AudioInputMixLevel(nullptr, FALSE), E_FAIL);
    CComPtr<IBaseFilter> none;
    // An unknown name is no error: the call returns S_OK and leaves the pointer empty, so the
    // pointer has to be tested too.
    EXPECT_EQ(FindAudioCaptureDevice(u"No Such Device", &none), S_OK);
    EXPECT_FALSE(none);
}

TEST_F(NarrationTest, ATakeRecordedWithTheDefaultsIsPcmAt22050HzMono)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "no ffmpeg";
    // Held by pointer so that the timeline can be destroyed before the end of the test, when the
    // kept file must still be there.
    auto t = std::make_unique<QVXDSTimeline>(nullptr, FALSE, TRUE);
    t->m_strRecordingFolder = CString(tavex::testing::Home());
    ASSERT_EQ(t->StartRecordAudio(0, 0, TRUE, nullptr, nullptr, CString()), S_OK);
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(t->GetRecordingGraph(&graph), S_OK);
    // Takes the reference that graph.Release() gives back further down.
    graph->AddRef();
    CComPtr<IBaseFilter> compressor = Named(graph, u"Plindorex Audio Compressor");
    ASSERT_TRUE(compressor);
    CMediaType out;
    ASSERT_EQ(Out(compressor)->ConnectionMediaType(&out), S_OK);
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(out.pbFormat);
    EXPECT_EQ(wfx->nSamplesPerSec, 22050u);
    EXPECT_EQ(wfx->nChannels, 1);
    EXPECT_EQ(wfx->wBitsPerSample, 16);
    CComQIPtr<IAMBufferNegotiation> buffers(Out(Named(graph, u"Plindorex Audio Capture Source")));
    ASSERT_TRUE(buffers);
    ALLOCATOR_PROPERTIES props{};
    ASSERT_EQ(buffers->GetAllocatorProperties(&props), S_OK);
    // Half a second of sound: 22050 samples of 2 bytes make 44100 bytes a second, and half of that
    // is 22050.
    EXPECT_EQ(props.cbBuffer, 22050);
    CComQIPtr<IKsPropertySet> category(Out(Named(graph, u"Plindorex Audio Capture Source")));
    GUID kind{};
    DWORD size = 0;
    ASSERT_EQ(category->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &kind, sizeof kind, &size), S_OK);
    EXPECT_EQ(kind, PIN_CATEGORY_CAPTURE);

    CComQIPtr<IMediaControl> control(graph);
    const auto started = std::chrono::steady_clock::now();
    // Run may return S_FALSE while the graph is still starting, so any success code is accepted.
    ASSERT_GE(control->Run(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The take lasts until the stop is asked; the stop itself may take long
    // on a busy machine, and nothing is delivered once the file is closed.
    const double asked = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(t->StopRecordAudio(), S_OK);
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    graph.Release();
    const CString take = t->GetRecordingFile();
    EXPECT_TRUE(take.Mid(take.ReverseFind(u'/') + 1).Left(8) == CString(u"vellomar"));
    const auto probed = tavex::dshow::testing::Probe(take.qt());
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].codec, QLatin1String("pcm_s16le"));
    EXPECT_EQ(probed.streams[0].sampleRate, 22050);
    EXPECT_EQ(probed.streams[0].channels, 1);
    // What the device delivered while it ran, in half-second buffers: up to
    // one buffer short of the time until the stop, plus the last buffer's
    // delivery on a busy machine.
    EXPECT_LE(probed.streams[0].seconds, ran + 0.1);
    // With the stop asked at 1.5 s the file must hold at least 0.7 s: one half-second buffer may
    // be missing, and 0.3 s is slack.
    EXPECT_GE(probed.streams[0].seconds, asked - 0.8);
    // The third argument of StartRecordAudio was TRUE, so the take outlives its timeline;
    // ATakeNotKeptGoesWithTheTimeline passes FALSE and expects the opposite.
    t.reset();
    EXPECT_TRUE(QFile::exists(take.qt()));
}

TEST_F(NarrationTest, BuffersAndStopPositionsFollowTheFormatAndTheRange)
{
    // A stop of zero means no limit, which leaves the device's own stop position. Otherwise the
    // recording graph counts from zero: 65 s - 5 s gives a stop at 60 s. Buffers are half a
    // second, so 176400 / 2 = 88200 and 44100 / 2 = 22050 bytes.
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        REFERENCE_TIME start, stop;
        LONG buffer;
        REFERENCE_TIME expectedStop; // -1: the device's own
    } cases[] = {
        {"stereo 44.1 kHz, no stop", {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0}, 0, 0, 88200, -1},
        {"mono, 5 to 65 s",
         {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0},
         5 * kSecond,
         65 * kSecond,
         22050,
         60 * kSecond},
    };
    // Read from a device filter that is let go at the end of the block, before a timeline opens
    // the device. An empty name finds a device too.
    REFERENCE_TIME ownStop = 0;
    {
        CComPtr<IBaseFilter> device;
        FindAudioCaptureDevice(CString(), &device);
        CComQIPtr<IMediaSeeking>(Out(device))->GetStopPosition(&ownStop);
    }
    for (const Case& c : cases) {
        QVXDSTimeline t(nullptr, FALSE, TRUE);
        t.m_strRecordingFolder = CString(tavex::testing::Home());
        ASSERT_EQ(t.StartRecordAudio(c.start, c.stop, FALSE, nullptr, &c.format, CString()), S_OK) << c.name;
        CComPtr<IGraphBuilder> graph;
        ASSERT_EQ(t.GetRecordingGraph(&graph), S_OK);
        graph->AddRef();
        CComQIPtr<IAMBufferNegotiation> buffers(Out(Named(graph, u"Plindorex Audio Capture Source")));
        ALLOCATOR_PROPERTIES props{};
        ASSERT_EQ(buffers->GetAllocatorProperties(&props), S_OK) << c.name;
        EXPECT_EQ(props.cbBuffer, c.buffer) << c.name;
        REFERENCE_TIME stop = 0;
        ASSERT_EQ(CComQIPtr<IMediaSeeking>(graph)->GetStopPosition(&stop), S_OK) << c.name;
        EXPECT_EQ(stop, c.expectedStop < 0 ? ownStop : c.expectedStop) << c.name;
        // The timeline keeps the range as it was asked for, 5 s to 65 s; the shifted stop is the
        // graph's alone.
        EXPECT_EQ(t.m_rtRecordStart, c.start);
        EXPECT_EQ(t.m_rtRecordStop, c.stop);
        graph.Release();
    }
}

TEST_F(NarrationTest, ATakeNotKeptGoesWithTheTimeline)
{
    CString take;
    {
        QVXDSTimeline t(nullptr, FALSE, TRUE);
        t.m_strRecordingFolder = CString(tavex::testing::Home());
        // The test never runs the graph. The file exists as soon as the start succeeds, and the
        // stop still returns S_OK.
        ASSERT_EQ(t.StartRecordAudio(0, kSecond, FALSE, nullptr, nullptr, CString()), S_OK);
        // The path is kept outside the block, as the timeline it comes from is gone when the file
        // is looked for.
        take = t.GetRecordingFile();
        EXPECT_TRUE(QFile::exists(take.qt()));
        EXPECT_EQ(t.StopRecordAudio(), S_OK);
    }
    EXPECT_FALSE(QFile::exists(take.qt()));
}

TEST_F(NarrationTest, ATakeThatCannotBeStoredFailsTheStart)
{
    // A file where the narration folder should be.
    const QString blocker = tavex::testing::Home() + QStringLiteral("/not-a-folder");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QVXDSTimeline t(nullptr, FALSE, TRUE);
    t.m_strRecordingFolder = CString(blocker);
    EXPECT_TRUE(FAILED(t.StartRecordAudio(0, 0, TRUE, nullptr, nullptr, CString())));
    // A failed start must leave no file name behind, or a caller could take it for a recording.
    EXPECT_TRUE(t.GetRecordingFile().IsEmpty());
}

TEST_F(NarrationTest, AConnectionThatFailsFailsTheStart)
{
    // A compressor whose input takes nothing the device gives.
    ProvideRefusingAudioCodec(false);
    QVXDSTimeline t(nullptr, FALSE, TRUE);
    t.m_strRecordingFolder = CString(tavex::testing::Home());
    // EXPECT rather than ASSERT lets the test go on to WithdrawAudioCodecs even if the start
    // succeeds.
    EXPECT_TRUE(FAILED(t.StartRecordAudio(0, 0, TRUE, nullptr, nullptr, u"Refusing Codec")));
    WithdrawAudioCodecs();
}

TEST_F(NarrationTest, StoppingWithoutAStartFailsAndFreesTheDevice)
{
    QVXDSTimeline t(nullptr, FALSE, TRUE);
    // Asking for the device and choosing a line is enough to have a capture filter.
    // StopRecordAudio reports that nothing was recording, yet lets go of that filter, so the
    // device is not held.
    t.GetAudioDevice();
    t.SetAudioInputLine(u"Line In");
    ASSERT_TRUE(t.m_pAudioCaptureFilter);
    EXPECT_EQ(t.StopRecordAudio(), E_FAIL);
    EXPECT_FALSE(t.m_pAudioCaptureFilter);
}
