// Picture and sound stay together through the engine's graph: a 10-minute
// timeline at 29.97 frames a second whose file flashes white on the frame
// nearest each whole second k and clicks at sample k x rate. With the audio
// renderer on the null device as the graph's clock, the graph time at which
// the Qt renderer draws flash k and the time at which the null device starts
// playing click k are each within one frame of k s, at seconds across the
// ten minutes and over a 20-s run in real time.
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>
#include <timeline/tests/GraphDoubles.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/renderers/AudioRenderer.h>
#include <platform/dshow/renderers/QtVideoRenderer.h>
#include <platform/dshow/testing/MediaFixtures.h>

#include <platform/com/ComPtr.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr REFERENCE_TIME kSecond = 10000000;
constexpr double kFps = 30000.0 / 1001.0;
constexpr REFERENCE_TIME kFrame = static_cast<REFERENCE_TIME>(kSecond / kFps);
constexpr int kRate = 22050;
constexpr int kLengthSeconds = 600;
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// A click is 5 ms at 0.8 of full scale; silence is 0.
constexpr int kClickSamples = 110;
constexpr int kLoud = 13000;

// Frame n flashes when it starts within half a frame of a whole second:
// |1001 n - 30000 k| <= 500.
QString FixtureFile()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.filePath(QStringLiteral("sync.avi"));
        const QString video = QStringLiteral("color=c=black:s=%1x%2:r=30000/1001:d=%3,"
                                             "drawbox=c=white:t=fill:enable='lt(mod(n*1001+500\\,30000)\\,1001)'")
                                  .arg(kWidth)
                                  .arg(kHeight)
                                  .arg(kLengthSeconds);
        const QString sound = QStringLiteral("aevalsrc=exprs='if(lt(mod(n\\,%1)\\,%2)\\,0.8\\,0)':s=%1:d=%3")
                                  .arg(kRate)
                                  .arg(kClickSamples)
                                  .arg(kLengthSeconds);
        const bool made = tavex::dshow::testing::RunFFmpeg(
            {QStringLiteral("-filter_threads"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), video, QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), sound,
             QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("3"),
             QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), path});
        return made ? path : QString();
    }();
    return file;
}

bool IsFlash(const QImage& picture)
{
    return qGray(picture.pixel(picture.width() / 2, picture.height() / 2)) > 128;
}

// What the renderers saw, in graph time (the seek's start plus the stream
// time), by the second each flash or click belongs to.
class Observed
{
public:
    void Restart(REFERENCE_TIME segmentStart)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_segmentStart = segmentStart;
        m_loudBefore = false;
        m_flashBefore = false;
    }
    void OnFrame(REFERENCE_TIME start, REFERENCE_TIME stream, const QImage& picture)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const bool flash = IsFlash(picture);
        if (flash && !m_flashBefore && stream >= 0) {
            Note(m_flashes, m_segmentStart + stream);
            m_flashesDue.emplace(Second(m_segmentStart + stream), m_segmentStart + start);
        }
        m_flashBefore = flash;
    }
    // The onset is the first loud sample after a quiet one, also across
    // buffers, which the device plays in order.
    void OnPlay(REFERENCE_TIME stream, const BYTE* data, DWORD bytes)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto* samples = reinterpret_cast<const int16_t*>(data);
        for (DWORD i = 0; i < bytes / 2; ++i) {
            const bool loud = std::abs(samples[i]) > kLoud;
            if (loud && !m_loudBefore)
                Note(m_clicks, m_segmentStart + stream + static_cast<REFERENCE_TIME>(i) * kSecond / kRate);
            m_loudBefore = loud;
        }
    }
    // Waits until flash and click of second k were both seen.
    bool WaitForSecond(int k, int ms)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                                  [&] { return m_flashes.count(k) && m_clicks.count(k); });
    }
    std::map<int, REFERENCE_TIME> Flashes()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_flashes;
    }
    // When each flash was due by its time stamp.
    std::map<int, REFERENCE_TIME> FlashesDue()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_flashesDue;
    }
    void Forget(int k)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_flashes.erase(k);
        m_flashesDue.erase(k);
        m_clicks.erase(k);
    }
    std::map<int, REFERENCE_TIME> Clicks()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_clicks;
    }

private:
    static int Second(REFERENCE_TIME t) { return static_cast<int>((t + kSecond / 2) / kSecond); }
    void Note(std::map<int, REFERENCE_TIME>& events, REFERENCE_TIME t)
    {
        events.emplace(Second(t), t);
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    REFERENCE_TIME m_segmentStart = 0;
    bool m_loudBefore = false;
    bool m_flashBefore = false;
    std::map<int, REFERENCE_TIME> m_flashes, m_flashesDue, m_clicks;
};

class AvSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tavex::dshow::testing::HaveFFmpeg())
            GTEST_SKIP() << "no ffmpeg";
        const QString file = FixtureFile();
        ASSERT_FALSE(file.isEmpty());
        tavex::dshow::RegisterSystemFilters();
        tavex::timeline::testing::RegisterLibraryFilters();
        m_engine = std::make_unique<QVXDShow>(nullptr, TRUE);
        QVXDSTimeline* t = m_engine->GetTimeline();
        ASSERT_TRUE(t);
        const REFERENCE_TIME length = kLengthSeconds * kSecond;
        CComBSTR name(reinterpret_cast<LPCWSTR>(file.utf16()));
        ASSERT_EQ(t->SetVideoGroupFormat(kWidth, kHeight, kFps), S_OK);
        // The group format takes whole rates; the engine sets the file's.
        ASSERT_EQ(m_engine->SetVideoFrameRate(kFps), S_OK);
        CComPtr<IAMTimelineComp> video;
        ASSERT_EQ(t->GetVideoComp(&video, t->GetVideoCompNum()), S_OK);
        CComPtr<IAMTimelineTrack> picture;
        ASSERT_EQ(t->AddTrackToComp(video, &picture, -1), S_OK);
        ASSERT_EQ(t->AddSourceToTrack(picture, name, 0, length, 0, length, FALSE, 0), S_OK);
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
        ASSERT_EQ(t->CreateAudioGroup(&wfx), S_OK);
        CComPtr<IAMTimelineGroup> audioGroup;
        ASSERT_EQ(t->GetAudioGroup(&audioGroup), S_OK);
        CComPtr<IAMTimelineComp> audio;
        ASSERT_EQ(t->AddCompToGroup(audioGroup, &audio, -1), S_OK);
        CComPtr<IAMTimelineTrack> sound;
        ASSERT_EQ(t->AddTrackToComp(audio, &sound, -1), S_OK);
        ASSERT_EQ(t->AddSourceToTrack(sound, name, 0, length, 0, length, FALSE, 0), S_OK);
        ASSERT_GE(m_engine->InitializeRenderEngine(), 0);

        ASSERT_EQ(m_engine->GetFilterGraph(&m_graph, FALSE), S_OK);
        ASSERT_EQ(m_engine->GetMediaSeeking(&m_seeking), S_OK);
        ASSERT_EQ(m_engine->GetMediaControl(&m_control), S_OK);
        ASSERT_NO_FATAL_FAILURE(Observe());
    }
    void TearDown() override
    {
        if (m_control)
            m_control->Stop();
        if (m_engine)
            m_engine->KillActionThread(TRUE);
    }

    // Hooks both renderers; the graph's own choice of clock must be the
    // audio renderer.
    void Observe()
    {
        CComPtr<IBaseFilter> audio;
        ASSERT_EQ(m_graph->FindFilterByName(u"Plindorex Audio Renderer", &audio), S_OK);
        CLSID clsid{};
        ASSERT_EQ(audio->GetClassID(&clsid), S_OK);
        ASSERT_EQ(clsid, CLSID_DSoundRender);
        auto* renderer = static_cast<CAudioRenderer*>(static_cast<CBaseFilter*>(audio.p));
        renderer->SetPlayCallback(
            [this](REFERENCE_TIME stream, const BYTE* data, DWORD bytes) { m_observed.OnPlay(stream, data, bytes); });
        QVXDSTimeline* t = m_engine->GetTimeline();
        ASSERT_EQ(t->m_nRendererInUse, 1);
        CComQIPtr<IQtVideoRenderer> video(t->m_pVMR7.p);
        ASSERT_TRUE(video);
        video->SetFrameCallback([this](REFERENCE_TIME start, REFERENCE_TIME stream, const QImage& picture) {
            m_observed.OnFrame(start, stream, picture);
        });

        ASSERT_GE(m_control->Pause(), 0);
        OAFilterState state = 0;
        ASSERT_EQ(m_control->GetState(10000, &state), S_OK);
        CComPtr<IReferenceClock> clock;
        ASSERT_EQ(CComQIPtr<IMediaFilter>(m_graph.p)->GetSyncSource(&clock), S_OK);
        EXPECT_EQ(CComQIPtr<IBaseFilter>(clock.p).p, audio.p) << "the audio renderer is the clock";
    }

    // Paused at `from`, then running from there.
    void RunFrom(REFERENCE_TIME from)
    {
        m_control->Pause();
        m_observed.Restart(from);
        LONGLONG at = from;
        ASSERT_GE(m_seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), 0);
        OAFilterState state = 0;
        ASSERT_EQ(m_control->GetState(10000, &state), S_OK);
        ASSERT_GE(m_control->Run(), 0);
    }

    // Paused at `from`, run until second k was seen, paused again.
    void RunAround(int k)
    {
        ASSERT_NO_FATAL_FAILURE(RunFrom(std::max<REFERENCE_TIME>(k * kSecond - 3 * kSecond / 10, 0)));
        EXPECT_TRUE(m_observed.WaitForSecond(k, 5000));
        m_control->Pause();
    }

    // Flash and click of second k within a frame of it. A flash due in time
    // but drawn late (a busy machine kept the thread from its clock) is
    // looked at again, twice at most; nothing else is.
    void ExpectWithinAFrame(int k)
    {
        for (int attempt = 0;; ++attempt) {
            const auto flashes = m_observed.Flashes(), due = m_observed.FlashesDue(), clicks = m_observed.Clicks();
            ASSERT_TRUE(flashes.count(k) && clicks.count(k)) << "second " << k;
            const bool drawnInTime = std::abs(flashes.at(k) - k * kSecond) <= kFrame;
            EXPECT_LE(std::abs(due.at(k) - k * kSecond), kFrame) << "flash " << k << " stamped " << due.at(k);
            EXPECT_LE(std::abs(clicks.at(k) - k * kSecond), kFrame) << "click " << k << " at " << clicks.at(k);
            if (drawnInTime || attempt == 2) {
                EXPECT_TRUE(drawnInTime) << "flash " << k << " drawn at " << flashes.at(k);
                return;
            }
            m_observed.Forget(k);
            ASSERT_NO_FATAL_FAILURE(RunAround(k));
        }
    }

    std::unique_ptr<QVXDShow> m_engine;
    CComPtr<IGraphBuilder> m_graph;
    CComPtr<IMediaSeeking> m_seeking;
    CComPtr<IMediaControl> m_control;
    Observed m_observed;
};

TEST_F(AvSync, FlashAndClickOfSecondsAcrossTenMinutesAreWithinAFrame)
{
    // Early, middle and late seconds: frame k x 29.97 lies 18 frames before
    // frame k x 30 at the end.
    for (int k : {1, 2, 61, 299, 300, 451, 598, 599}) {
        SCOPED_TRACE(k);
        ASSERT_NO_FATAL_FAILURE(RunAround(k));
        ExpectWithinAFrame(k);
    }
}

TEST_F(AvSync, TwentySecondsInRealTimeKeepEverySecondWithinAFrame)
{
    ASSERT_NO_FATAL_FAILURE(RunFrom(0));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_observed.WaitForSecond(20, 25000));
    const auto took = std::chrono::steady_clock::now() - started;
    m_control->Pause();
    for (int k = 0; k <= 20; ++k)
        ExpectWithinAFrame(k);
    // The null device keeps real time: twenty seconds take twenty.
    EXPECT_GE(took, std::chrono::milliseconds(19900));
    EXPECT_LE(took, std::chrono::milliseconds(21000));
}

} // namespace
