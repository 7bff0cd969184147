// The audio renderer on the null sound device: it is the graph's clock, a
// file's sound plays in real time to the end, the buffers carry the stream
// times of their bytes without gaps, a pause while the sound waits for room
// on the device completes and the sound plays on after it; only PCM it can
// play is accepted.
#include <platform/dshow/renderers/AudioRenderer.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/TestFilters.h>
#include <platform/testing/TestEnvironment.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/com/ComPtr.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// One buffer as the callback saw it: its start in 100 ns units and its length, enough to tell
// whether the next one follows without a gap.
struct Buffer {
    REFERENCE_TIME start;
    DWORD bytes;
};

class AudioRendererGraph : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSystemFilters();
        HRESULT hr = S_OK;
        m_renderer = new CAudioRenderer(nullptr, &hr);
        m_filter = static_cast<IBaseFilter*>(m_renderer);
        // The callback and the test share the list under the lock, so buffers can arrive from
        // another thread while the test reads.
        m_renderer->SetBufferCallback([this](REFERENCE_TIME start, const BYTE*, DWORD bytes) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_buffers.push_back({start, bytes});
        });
    }
    // The renderer alone in a graph with the file's sound, itself the clock.
    CComPtr<IGraphBuilder> GraphOf(const QString& wav)
    {
        CComPtr<IGraphBuilder> graph;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method has to
        // return the graph.
        EXPECT_EQ(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)), S_OK);
        EXPECT_EQ(graph->AddFilter(m_filter, u"Plindorex Audio Renderer"), S_OK);
        EXPECT_GE(graph->RenderFile(reinterpret_cast<LPCWSTR>(wav.utf16()), nullptr), 0);
        return graph;
    }
    // Returns a copy, so the checks can walk it without holding the lock against the callback.
    std::vector<Buffer> Buffers()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_buffers;
    }

    CAudioRenderer* m_renderer = nullptr;
    CComPtr<IBaseFilter> m_filter;
    std::mutex m_lock;
    std::vector<Buffer> m_buffers;
};

TEST_F(AudioRendererGraph, AFilesSoundPlaysInRealTimeOnItsOwnClockToTheEnd)
{
    const QString wav = tavex::testing::Home() + QStringLiteral("/tone.wav");
    // Mono at 8000 samples a second and 2 bytes a sample makes 16000 bytes a second, the figure
    // the checks below divide by; 1.5 s is 24000 bytes.
    ASSERT_TRUE(tavex::mediagen::WriteToneWav(wav, 8000, 1, 1.5, 440.0, 8000));
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)), S_OK);
    ASSERT_EQ(graph->AddFilter(m_filter, u"Plindorex Audio Renderer"), S_OK);
    ASSERT_GE(graph->RenderFile(reinterpret_cast<LPCWSTR>(wav.utf16()), nullptr), 0);
    CComQIPtr<IMediaFilter> mediaFilter(graph.p);
    // Clearing the clock first makes sure the one found below was chosen by SetDefaultSyncSource.
    ASSERT_EQ(mediaFilter->SetSyncSource(nullptr), S_OK);
    ASSERT_EQ(CComQIPtr<IFilterGraph>(graph.p)->SetDefaultSyncSource(), S_OK);
    CComPtr<IReferenceClock> clock;
    ASSERT_EQ(mediaFilter->GetSyncSource(&clock), S_OK);
    // Both sides are compared as IBaseFilter, since two interfaces of one object may have
    // different addresses.
    EXPECT_EQ(CComQIPtr<IBaseFilter>(clock.p).p, m_filter.p) << "the renderer is the clock";

    CComQIPtr<IMediaControl> control(graph.p);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_GE(control->Run(), 0);
    LONG code = 0;
    ASSERT_EQ(CComQIPtr<IMediaEvent>(graph.p)->WaitForCompletion(10000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    // Measured before Stop, so that stopping does not count as playing time. The limit below
    // leaves 100 ms of slack under the 1.5 s of sound.
    const auto took = std::chrono::steady_clock::now() - started;
    control->Stop();
    // The null device keeps real time, so the end comes no sooner.
    EXPECT_GE(took, std::chrono::milliseconds(1400));

    const std::vector<Buffer> buffers = Buffers();
    ASSERT_FALSE(buffers.empty());
    LONGLONG total = 0;
    for (const Buffer& b : buffers) {
        // The start must equal the playing time of all the bytes before it: after 3200 bytes it is
        // 3200 * 10000000 / 16000 = 2000000, or 0.2 s.
        EXPECT_EQ(b.start, total * 10000000LL / 16000) << total;
        total += b.bytes;
    }
    EXPECT_EQ(total, 1.5 * 16000);
}

TEST_F(AudioRendererGraph, APauseWhileTheSoundWaitsForTheDeviceCompletesAndTheSoundPlaysOn)
{
    const QString wav = tavex::testing::Home() + QStringLiteral("/tone.wav");
    // Two seconds, so that plenty of sound is left when the pause comes after 600 ms.
    ASSERT_TRUE(tavex::mediagen::WriteToneWav(wav, 8000, 1, 2.0, 440.0, 8000));
    CComPtr<IGraphBuilder> graph = GraphOf(wav);
    ASSERT_TRUE(graph);
    CComQIPtr<IMediaControl> control(graph.p);
    ASSERT_GE(control->Run(), 0);
    // Written 300 ms ahead, the stream now waits for the device to play.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // The pause runs on a thread of its own, so that a pause that hangs is noticed here instead of
    // hanging the test.
    auto paused = std::async(std::launch::async, [&] {
        control->Pause();
        OAFilterState state = 0;
        // GetState waits up to 5 s and gives S_OK only when the change of state is complete, not
        // while it is still under way.
        return control->GetState(5000, &state) == S_OK && state == State_Paused;
    });
    // Abort is the only way out here: the destructor of a future from std::async waits for its
    // thread, so leaving the test normally would hang as well.
    if (paused.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock: the pause did not end";
        std::abort();
    }
    EXPECT_TRUE(paused.get());
    ASSERT_GE(control->Run(), 0);
    LONG code = 0;
    ASSERT_EQ(CComQIPtr<IMediaEvent>(graph.p)->WaitForCompletion(10000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    control->Stop();
    // The sum runs across the pause, so bytes lost or written twice around it would shift a start
    // or the total of 32000.
    LONGLONG total = 0;
    for (const Buffer& b : Buffers()) {
        EXPECT_EQ(b.start, total * 10000000LL / 16000) << total;
        total += b.bytes;
    }
    EXPECT_EQ(total, 2 * 16000);
}

TEST_F(AudioRendererGraph, OnlyPcmWithWholeSampleBlocksIsAccepted)
{
    CMediaType mt;
    mt.majortype = MEDIATYPE_Audio;
    mt.subtype = MEDIASUBTYPE_PCM;
    mt.formattype = FORMAT_WaveFormatEx;
    // A consistent format: one 16-bit channel makes blocks of 2 bytes, and 8000 of them a second
    // make 16000 bytes.
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    mt.SetFormat(reinterpret_cast<BYTE*>(&wfx), sizeof(wfx));
    EXPECT_EQ(m_renderer->CheckMediaType(&mt), S_OK);
    // Blocks of 3 bytes cannot hold a whole number of 16-bit samples; the other fields stay valid,
    // so the refusal can only come from this one.
    wfx.nBlockAlign = 3;
    CMediaType bad(mt);
    bad.SetFormat(reinterpret_cast<BYTE*>(&wfx), sizeof(wfx));
    EXPECT_EQ(m_renderer->CheckMediaType(&bad), VFW_E_TYPE_NOT_ACCEPTED);
}

} // namespace
