// One file's picture and sound rendered together: file source -> splitter
// -> decoders -> a video and an audio renderer that hold their first sample
// while paused (CBaseRenderer's way). Pausing completes, every frame and
// every sound frame arrives with ffprobe's times, a seek while running
// restarts both streams once from the seek time, and stopping from another
// thread returns; for MPEG-4 with PCM in AVI and for WMV2 with WMA2.
#include "MediaFixtures.h"
#include "TestFilters.h"

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

struct Rendered {
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
    LONG bytes;
    int segment; // flushes seen before it
};

// Renders nothing; keeps each sample's times and counts the flushes, each of
// which is one restart of the stream upstream.
class CTimesRenderer final : public CBaseRenderer
{
public:
    CTimesRenderer(HRESULT* phr, REFGUID major)
        : CBaseRenderer(CLSID_TestRenderer, u"Times renderer", nullptr, phr), m_major(major)
    {
    }

    HRESULT CheckMediaType(const CMediaType* pmt) override
    {
        if (pmt->majortype != m_major)
            return E_FAIL;
        if (m_major == MEDIATYPE_Video)
            return pmt->subtype == MEDIASUBTYPE_RGB32 ? S_OK : E_FAIL;
        return pmt->subtype == MEDIASUBTYPE_PCM ? S_OK : E_FAIL;
    }
    HRESULT DoRenderSample(IMediaSample* sample) override
    {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        sample->GetTime(&start, &stop);
        std::lock_guard lock(m_lock);
        m_samples.push_back({start, stop, sample->GetActualDataLength(), m_flushes});
        m_changed.notify_all();
        return S_OK;
    }
    // Paused: the sample waits in Receive until the graph runs.
    HRESULT OnReceiveFirstSample(IMediaSample*) override
    {
        std::lock_guard lock(m_lock);
        ++m_held;
        m_changed.notify_all();
        return S_OK;
    }
    int Held()
    {
        std::lock_guard lock(m_lock);
        return m_held;
    }
    bool WaitForHeld()
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_held > 0; });
    }
    HRESULT BeginFlush() override
    {
        {
            std::lock_guard lock(m_lock);
            ++m_flushes;
        }
        return CBaseRenderer::BeginFlush();
    }

    std::vector<Rendered> Samples()
    {
        std::lock_guard lock(m_lock);
        return m_samples;
    }
    std::vector<Rendered> Segment(int segment)
    {
        std::vector<Rendered> out;
        for (const Rendered& r : Samples())
            if (r.segment == segment)
                out.push_back(r);
        return out;
    }
    int Flushes()
    {
        std::lock_guard lock(m_lock);
        return m_flushes;
    }
    bool WaitForSamples(size_t count, int segment = 0)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] {
            size_t n = 0;
            for (const Rendered& r : m_samples)
                n += r.segment == segment;
            return n >= count;
        });
    }

private:
    GUID m_major;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Rendered> m_samples;
    int m_flushes = 0;
    int m_held = 0;
};

struct AvGraph {
    CComPtr<IGraphBuilder> graph;
    CComPtr<IMediaControl> control;
    CComPtr<IMediaEvent> events;
    CComPtr<IMediaSeeking> seeking;
    CComPtr<IMediaFilter> mediaFilter;
    CTimesRenderer* video = nullptr;
    CTimesRenderer* audio = nullptr;
    CComPtr<IBaseFilter> videoHolder;
    CComPtr<IBaseFilter> audioHolder;

    HRESULT Build(const QString& path)
    {
        RegisterSystemFilters();
        HRESULT hr = CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph));
        if (FAILED(hr))
            return hr;
        video = new CTimesRenderer(&hr, MEDIATYPE_Video);
        videoHolder = video;
        audio = new CTimesRenderer(&hr, MEDIATYPE_Audio);
        audioHolder = audio;
        graph->AddFilter(videoHolder, u"Video renderer");
        graph->AddFilter(audioHolder, u"Audio renderer");
        CComPtr<IBaseFilter> source;
        hr = graph->AddSourceFilter(reinterpret_cast<LPCWSTR>(path.utf16()), u"Source", &source);
        if (FAILED(hr))
            return hr;
        hr = graph->Connect(Out(source), In(videoHolder));
        if (FAILED(hr))
            return hr;
        // The splitter's sound output, left free by the video connection.
        IPin* sound = nullptr;
        for (const CComPtr<IBaseFilter>& filter : GraphFilters(graph)) {
            if (ClassOf(filter) != CLSID_TavexMediaSplitter)
                continue;
            for (int i = 0; (sound = Out(filter, i)) != nullptr; ++i) {
                IPin* peer = nullptr;
                if (sound->ConnectedTo(&peer) == S_OK) {
                    peer->Release();
                    continue;
                }
                break;
            }
        }
        if (!sound)
            return E_FAIL;
        hr = graph->Connect(sound, In(audioHolder));
        if (FAILED(hr))
            return hr;
        graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
        graph->QueryInterface(__uuidof(IMediaEvent), reinterpret_cast<void**>(&events));
        graph->QueryInterface(__uuidof(IMediaSeeking), reinterpret_cast<void**>(&seeking));
        graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mediaFilter));
        return control && events && seeking && mediaFilter ? S_OK : E_NOINTERFACE;
    }

    LONG WaitForEnd()
    {
        LONG code = 0;
        events->WaitForCompletion(30000, &code);
        return code;
    }
};

// The frame shown at t: the last one that starts at or before it.
size_t FrameShownAt(const std::vector<double>& frames, double t)
{
    size_t shown = 0;
    while (shown + 1 < frames.size() && frames[shown + 1] <= t + 1e-9)
        ++shown;
    return shown;
}

// Sound samples follow each other without gaps or overlaps (ASF keeps
// times in milliseconds: within one).
void ExpectContiguous(const std::vector<Rendered>& sound)
{
    for (size_t i = 1; i < sound.size(); ++i)
        ASSERT_NEAR(double(sound[i].start), double(sound[i - 1].stop), 10000.0) << "sound sample " << i;
}

WAVEFORMATEX SoundFormat(IBaseFilter* renderer)
{
    AM_MEDIA_TYPE mt{};
    WAVEFORMATEX wfx{};
    if (SUCCEEDED(In(renderer)->ConnectionMediaType(&mt)) && mt.pbFormat && mt.cbFormat >= sizeof wfx)
        wfx = *reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
    FreeMediaType(mt);
    return wfx;
}

// Where the probed sound ends: the last timed frame and those after it.
double SoundEnd(const std::vector<ProbedAudioFrame>& frames, DWORD rate)
{
    double end = 0;
    for (const ProbedAudioFrame& f : frames)
        end = (std::isnan(f.seconds) ? end : f.seconds) + double(f.samples) / rate;
    return end;
}

struct AvCase {
    const char* name;
    QString (MediaFiles::*make)();
};

class FFmpegAvGraph : public ::testing::TestWithParam<AvCase>
{
protected:
    void SetUp() override
    {
        if (!HaveFFmpeg())
            GTEST_SKIP() << "ffmpeg/ffprobe are not installed; media fixtures cannot be made";
        path = (files.*GetParam().make)();
        ASSERT_FALSE(path.isEmpty());
    }
    MediaFiles files;
    QString path;
};

TEST_P(FFmpegAvGraph, PauseCompletesWithBothRenderersHoldingTheirFirstSample)
{
    AvGraph g;
    ASSERT_SUCCEEDED(g.Build(path));
    ASSERT_SUCCEEDED(g.control->Pause());
    OAFilterState state = State_Stopped;
    EXPECT_EQ(g.control->GetState(2000, &state), S_OK);
    EXPECT_EQ(state, State_Paused);
    EXPECT_TRUE(g.video->WaitForHeld());
    EXPECT_TRUE(g.audio->WaitForHeld());
    // Held: nothing is rendered while paused.
    EXPECT_EQ(g.video->Held(), 1);
    EXPECT_EQ(g.audio->Held(), 1);
    EXPECT_TRUE(g.video->Samples().empty());
    EXPECT_TRUE(g.audio->Samples().empty());
    std::future<HRESULT> stopped = std::async(std::launch::async, [&] { return g.control->Stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_SUCCEEDED(stopped.get());
}

TEST_P(FFmpegAvGraph, RunDeliversEveryFrameAndEverySoundFrameWithFfprobesTimes)
{
    const std::vector<double> frames = ProbeFrameTimes(path);
    const std::vector<ProbedAudioFrame> sound = ProbeAudioFrames(path);
    ASSERT_FALSE(frames.empty());
    ASSERT_FALSE(sound.empty());
    AvGraph g;
    ASSERT_SUCCEEDED(g.Build(path));
    g.mediaFilter->SetSyncSource(nullptr); // as fast as it decodes
    ASSERT_SUCCEEDED(g.control->Run());
    EXPECT_EQ(g.WaitForEnd(), EC_COMPLETE);
    g.control->Stop();

    const std::vector<Rendered> pictures = g.video->Segment(0);
    ASSERT_EQ(pictures.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        ASSERT_NEAR(double(pictures[i].start) / UNITS, frames[i], 1e-4) << "frame " << i;

    const std::vector<Rendered> got = g.audio->Segment(0);
    ASSERT_EQ(got.size(), sound.size());
    for (size_t i = 0; i < sound.size(); ++i)
        if (!std::isnan(sound[i].seconds))
            ASSERT_NEAR(double(got[i].start) / UNITS, sound[i].seconds, 1e-4) << "sound frame " << i;
    ExpectContiguous(got);
    // Every sample of sound: the bytes are the probed frames' samples.
    LONGLONG probedSamples = 0;
    for (const ProbedAudioFrame& f : sound)
        probedSamples += f.samples;
    LONGLONG bytes = 0;
    for (const Rendered& r : got)
        bytes += r.bytes;
    const WAVEFORMATEX wfx = SoundFormat(g.audioHolder);
    ASSERT_GT(wfx.nBlockAlign, 0);
    EXPECT_EQ(bytes, probedSamples * wfx.nBlockAlign);
}

TEST_P(FFmpegAvGraph, ASeekWhileRunningRestartsBothStreamsOnceFromTheSeekTime)
{
    const std::vector<double> frames = ProbeFrameTimes(path);
    ASSERT_FALSE(frames.empty());
    AvGraph g;
    ASSERT_SUCCEEDED(g.Build(path));
    // A clock the test moves: the stream runs one second, is sought while
    // running, then is let through to its end at once.
    CComPtr<IReferenceClock> clock(new CManualReferenceClock(0));
    auto* manual = static_cast<CManualReferenceClock*>(clock.p);
    ASSERT_SUCCEEDED(g.mediaFilter->SetSyncSource(clock));
    ASSERT_SUCCEEDED(g.control->Run());
    manual->Advance(UNITS);
    ASSERT_TRUE(g.video->WaitForSamples(10));
    ASSERT_TRUE(g.audio->WaitForSamples(5));
    const double t = 10.0;
    LONGLONG position = LONGLONG(t * UNITS);
    ASSERT_SUCCEEDED(
        g.seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    manual->Advance(30 * UNITS);
    EXPECT_EQ(g.WaitForEnd(), EC_COMPLETE);
    // The seek reached every stream, and restarted the splitter once.
    EXPECT_EQ(g.video->Flushes(), 1);
    EXPECT_EQ(g.audio->Flushes(), 1);
    std::future<HRESULT> stopped = std::async(std::launch::async, [&] { return g.control->Stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_SUCCEEDED(stopped.get());

    const std::vector<Rendered> pictures = g.video->Segment(1);
    const size_t shown = FrameShownAt(frames, t);
    ASSERT_EQ(pictures.size(), frames.size() - shown);
    for (size_t i = 0; i < pictures.size(); ++i)
        ASSERT_NEAR(double(pictures[i].start) / UNITS + t, frames[shown + i], 1e-4) << "frame " << i;

    // Sound from the seek time on: what ends after it starts no later than
    // it and runs without a gap to the end of the stream.
    std::vector<Rendered> sound;
    for (const Rendered& r : g.audio->Segment(1))
        if (r.stop > 0)
            sound.push_back(r);
    ASSERT_FALSE(sound.empty());
    EXPECT_LE(sound.front().start, 0);
    EXPECT_GT(sound.front().start, -UNITS / 10); // within one sound frame
    ExpectContiguous(sound);
    const WAVEFORMATEX wfx = SoundFormat(g.audioHolder);
    ASSERT_GT(wfx.nSamplesPerSec, 0u);
    EXPECT_NEAR(double(sound.back().stop) / UNITS + t, SoundEnd(ProbeAudioFrames(path), wfx.nSamplesPerSec), 1e-3);
}

TEST_P(FFmpegAvGraph, StopFromAnotherThreadWhileBothStreamsRunReturns)
{
    AvGraph g;
    ASSERT_SUCCEEDED(g.Build(path));
    CComPtr<IReferenceClock> clock(new CManualReferenceClock(0));
    ASSERT_SUCCEEDED(g.mediaFilter->SetSyncSource(clock));
    ASSERT_SUCCEEDED(g.control->Run());
    static_cast<CManualReferenceClock*>(clock.p)->Advance(UNITS);
    ASSERT_TRUE(g.video->WaitForSamples(10));
    ASSERT_TRUE(g.audio->WaitForSamples(5));
    // Both renderers now wait for times the clock has not reached.
    std::future<HRESULT> stopped = std::async(std::launch::async, [&] { return g.control->Stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_SUCCEEDED(stopped.get());
    OAFilterState state = State_Running;
    EXPECT_SUCCEEDED(g.control->GetState(0, &state));
    EXPECT_EQ(state, State_Stopped);
    const size_t pictures = g.video->Samples().size();
    const size_t sound = g.audio->Samples().size();
    EXPECT_LT(pictures, ProbeFrameTimes(path).size());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(g.video->Samples().size(), pictures) << "nothing is rendered after Stop returned";
    EXPECT_EQ(g.audio->Samples().size(), sound);
}

INSTANTIATE_TEST_SUITE_P(Files, FFmpegAvGraph,
                         ::testing::Values(AvCase{"Mpeg4AndPcmInAvi", &MediaFiles::LongMpeg4Avi},
                                           AvCase{"Wmv2AndWma2", &MediaFiles::LongWindowsMedia}),
                         [](const ::testing::TestParamInfo<AvCase>& info) { return std::string(info.param.name); });

} // namespace
