// A timeline rendered through the render engine's pins: frames on the grid
// showing the frame their time maps to, a higher track over a lower, the
// stretch modes, a seek, the colour tail, sound with its volume envelope,
// the render range, the render muxed to an AVI that ffprobe reads, and
// screen video after seeks.
#include "LibraryDoubles.h"
#include "TimelineFixture.h"

#include <tools/avigen/AviGen.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/testing/GrabberCallback.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/dshow/testing/TestFilters.h>

#include <platform/testing/TestEnvironment.h>

#include <platform/dshow/DevEnum.h>
#include <platform/dshow/Events.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/MediaType.h>
#include <platform/vfw/Compressors.h>
#include <platform/win/Registry.h>

#include <QFile>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

using namespace tavex::timeline::testing;
using tavex::dshow::testing::Probe;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// One composed frame reduced to the few facts the tests compare. Both row pairs stay at -1, -1
// when the scanned column holds no row of that half, so a black frame is told by number and rows
// alike.
struct Frame {
    // Start time as the sample carries it. After a seek it counts from the point sought, not from
    // the start of the timeline.
    REFERENCE_TIME start;
    int number;       // at the middle of the upper half, -1 for none (black)
    int upperRows[2]; // first and last row showing an upper-half colour
    int lowerRows[2];
    // Set from two opposite corners alone, top left and bottom right.
    bool blackCorners;
};

// Reads what a composed frame shows.
class CFrameReader final : public tavex::dshow::testing::CStackGrabberCB
{
public:
    STDMETHODIMP SampleCB(double, IMediaSample* sample) override
    {
        const tavex::dshow::testing::SampleView view = tavex::dshow::testing::ViewOf(sample);
        const BYTE* data = view.data;
        Frame f{view.start, -1, {-1, -1}, {-1, -1}, true};
        // Bottom-up RGB32: picture row y is stored at kHeight - 1 - y.
        auto px = [&](int x, int y) { return data + (std::size_t(kHeight - 1 - y) * kWidth + x) * 4; };
        // Row 120 at column 320 is stored in row 359, at byte (359 * 640 + 320) * 4 = 920320. In
        // each stretch mode tested here row 120 lies in the upper half of the picture, below any
        // black bar, so the number can be read there.
        const BYTE* mid = px(kWidth / 2, kHeight / 4);
        f.number = tavex::mediagen::FrameNumberOf(mid[0], mid[1], mid[2]);
        for (int y = 0; y < kHeight; ++y) {
            // The centre column alone is scanned: bars above and below show up in it, bars at the
            // sides would not.
            const BYTE* p = px(kWidth / 2, y);
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            if (black)
                continue;
            // The first byte of a pixel is its blue one, and it alone decides which half the row
            // is counted to.
            int* rows = tavex::mediagen::IsUpperHalf(p[0]) ? f.upperRows : f.lowerRows;
            if (rows[0] < 0)
                rows[0] = y;
            // The first row is set once and the last one is overwritten by each later match. A
            // picture with 60 black rows above and below ends with upperRows[0] = 60 and
            // lowerRows[1] = 419.
            rows[1] = y;
        }
        for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, kHeight - 1}}) {
            const BYTE* p = px(x, y);
            if (p[0] || p[1] || p[2])
                f.blackCorners = false;
        }
        // The pixels are read before the lock is taken. It guards the list alone, which a
        // streaming thread fills and the test's thread copies.
        std::lock_guard<std::mutex> lock(m_lock);
        m_frames.push_back(f);
        return S_OK;
    }
    std::vector<Frame> Frames()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_frames;
    }

private:
    std::mutex m_lock;
    std::vector<Frame> m_frames;
};

// Sums what the audio pin delivers.
class CSoundReader final : public tavex::dshow::testing::CStackGrabberCB
{
public:
    // The length is in bytes and the samples are 16-bit mono, so a buffer of 16000 bytes adds 8000
    // samples. Buffers are joined in the order they arrive and their times are not looked at, so a
    // gap shows up only as a wrong count or a shifted wave.
    STDMETHODIMP BufferCB(double, BYTE* data, LONG length) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto* s = reinterpret_cast<const int16_t*>(data);
        m_samples.insert(m_samples.end(), s, s + length / 2);
        return S_OK;
    }
    std::vector<int16_t> Samples()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_samples;
    }

private:
    std::mutex m_lock;
    std::vector<int16_t> m_samples;
};

// Keeps each composed frame's bytes by its start time.
class CFrameBytes final : public ISampleGrabberCB
{
public:
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override
    {
        *ppv = static_cast<ISampleGrabberCB*>(this);
        return S_OK;
    }
    // The counts are fixed and nothing is deleted on Release: the object belongs to the test that
    // declares it and has to outlive the graph holding the pointer.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP BufferCB(double, BYTE*, LONG) override { return S_OK; }
    STDMETHODIMP SampleCB(double, IMediaSample* sample) override
    {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        REFERENCE_TIME a = 0, b = 0;
        sample->GetTime(&a, &b);
        std::lock_guard<std::mutex> lock(m_lock);
        // This makes a deep copy, since the sample's buffer can be used again once the callback
        // returns. A second frame with the same start time replaces the first.
        m_frames[a] = QByteArray(reinterpret_cast<const char*>(data), sample->GetActualDataLength());
        return S_OK;
    }
    std::map<REFERENCE_TIME, QByteArray> Frames()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_frames;
    }
    // Needed between runs on one object: start times begin at 0 again after a seek, so frames of
    // the run before would stand in for ones that did not arrive.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_frames.clear();
    }

private:
    std::mutex m_lock;
    std::map<REFERENCE_TIME, QByteArray> m_frames;
};

class RenderTest : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        const QString home = tavex::testing::Home();
        tavex::mediagen::AviSpec a; // 30 frames a second, bottom-up RGB24
        a.width = 320;
        a.height = 240;
        // 240 frames last 8 s, which covers the media range of 2 s to 6 s that Build takes from
        // this clip.
        a.frames = 240;
        m_clipA = CString(home + QStringLiteral("/a.avi"));
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(m_clipA.qt(), a));
        tavex::mediagen::AviSpec b; // 29.97 frames a second, top-down RGB32
        b.width = 800;
        b.height = 450;
        b.bits = 32;
        b.rate = 30000;
        b.scale = 1001;
        // 130 frames at 30000/1001 last about 4.34 s, a little more than the 4 s that are used.
        b.frames = 130;
        b.topDown = true;
        m_clipB = CString(home + QStringLiteral("/b.avi"));
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(m_clipB.qt(), b));
        m_tone = CString(home + QStringLiteral("/tone.wav"));
        // 500 Hz at 8000 samples a second gives a period of 16 samples. The tests work out the
        // expected value of sample n as 16000 * sin(2 * pi * 500 * n / 8000).
        ASSERT_TRUE(tavex::mediagen::WriteToneWav(m_tone.qt(), 8000, 1, 9.0, 500.0, 16000));
    }

    // Clip A at 0-4 s from media 2 s, clip B at 3-7 s on a higher track,
    // a tone to 9 s; 640 x 480 at 30 frames a second.
    std::unique_ptr<QVXDSTimeline> Build(int modeB, bool withAudio = true)
    {
        auto t = std::make_unique<QVXDSTimeline>(nullptr, TRUE, TRUE);
        // 16-bit mono PCM: 2 bytes a block, so 8000 samples a second make 16000 bytes a second.
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
        // EXPECT is used in this method since gtest's ASSERT macros return without a value, which
        // a method with a result cannot do. A failure is recorded and building goes on.
        EXPECT_EQ(t->SetVideoGroupFormat(kWidth, kHeight, 30), S_OK);
        // The order of these two calls matters: the track added later lies on top, so clip B hides
        // clip A from 3 s to 4 s, where both are present.
        CComPtr<IAMTimelineTrack> lower = AddVideoTrack(*t);
        CComPtr<IAMTimelineTrack> upper = AddVideoTrack(*t);
        AddSource(*t, lower, m_clipA, 0, 4 * kSecond, 2 * kSecond, 6 * kSecond);
        CComPtr<IAMTimelineObj> b = AddSource(*t, upper, m_clipB, 3 * kSecond, 7 * kSecond, 0, 4 * kSecond);
        // Clip B alone gets the mode. Clip A is 320 x 240, the same 4:3 shape as the output, and
        // keeps the mode it has by default.
        CComQIPtr<IAMTimelineSrc>(b)->SetStretchMode(modeB);
        if (withAudio) {
            EXPECT_EQ(t->CreateAudioGroup(&wfx), S_OK);
            CComPtr<IAMTimelineGroup> group;
            t->GetAudioGroup(&group);
            CComPtr<IAMTimelineComp> comp;
            EXPECT_EQ(t->AddCompToGroup(group, &comp, -1), S_OK);
            CComPtr<IAMTimelineTrack> track;
            t->AddTrackToComp(comp, &track, -1);
            m_toneSource = AddSource(*t, track, m_tone, 0, 9 * kSecond, 0, 9 * kSecond);
        }
        EXPECT_EQ(t->PrepareSourcesForRender(), S_OK);
        const HRESULT hr = t->GetRenderEngine()->ConnectFrontEnd();
        // Both are success codes. The second says that the output pins were reset, so pins have to
        // be fetched after this call, as Grab does.
        EXPECT_TRUE(hr == S_OK || hr == S_WARN_OUTPUTRESET) << std::hex << hr;
        return t;
    }

    // Group pin -> sample grabber -> null renderer.
    CComPtr<IBaseFilter> Grab(QVXDSTimeline& t, long group, ISampleGrabberCB* cb, LONG method,
                              LPCWSTR grabberName = u"Grabber", LPCWSTR sinkName = u"Null")
    {
        CComPtr<IGraphBuilder> graph;
        t.GetFilterGraph(&graph);
        CComPtr<IBaseFilter> grabber, sink;
        // A graph that gets two grabbers needs separate names for them, which is why the names are
        // parameters. The render range test passes its own for the sound branch.
        EXPECT_EQ(QVXDSTimeline::AddFilter(graph, CLSID_SampleGrabber, grabberName, &grabber), S_OK);
        EXPECT_EQ(QVXDSTimeline::AddFilter(graph, CLSID_NullRenderer, sinkName, &sink), S_OK);
        // Method 0 makes the grabber call SampleCB, which carries the sample's times; method 1
        // makes it call BufferCB, which gives just the bytes. The callback has to implement the
        // one chosen.
        CComQIPtr<ISampleGrabber>(grabber)->SetCallback(cb, method);
        CComPtr<IPin> out, in;
        t.GetRenderEngine()->GetGroupOutputPin(group, &out);
        QVXDSTimeline::GetInputPin(grabber, &in, 0);
        EXPECT_EQ(graph->Connect(out, in), S_OK);
        EXPECT_EQ(QVXDSTimeline::ConnectFilters(graph, grabber, sink), S_OK);
        return grabber;
    }

    // Runs the graph once and stops it. A negative `from` means no seek at all, while 0 is a real
    // seek to the start; a negative `to` leaves the stop position as it is, and `to` is ignored
    // without a `from`.
    static void RunToEnd(QVXDSTimeline& t, REFERENCE_TIME from = -1, REFERENCE_TIME to = -1)
    {
        CComPtr<IGraphBuilder> graph;
        t.GetFilterGraph(&graph);
        // Without a clock the graph runs as fast as its filters can deliver instead of at playing
        // speed.
        CComQIPtr<IMediaFilter>(graph)->SetSyncSource(nullptr);
        if (from >= 0) {
            CComQIPtr<IMediaSeeking> seeking(graph);
            ASSERT_EQ(seeking->SetPositions(&from, AM_SEEKING_AbsolutePositioning, &to,
                                            to >= 0 ? AM_SEEKING_AbsolutePositioning : AM_SEEKING_NoPositioning),
                      S_OK);
        }
        CComQIPtr<IMediaControl> control(graph);
        // Run may return S_FALSE while the change of state is still under way, so any success code
        // is accepted.
        ASSERT_GE(control->Run(), 0);
        LONG code = 0;
        EXPECT_EQ(CComQIPtr<IMediaEvent>(graph)->WaitForCompletion(20000, &code), S_OK);
        // The wait also ends when the graph aborts with an error. The event code tells that apart
        // from a normal end.
        EXPECT_EQ(code, EC_COMPLETE);
        // Stopping ends the streaming, so callers can read the collected frames as a finished set
        // and seek the same graph again for another run.
        control->Stop();
    }

    // The frame of a clip of fps num/den shown at media time mt.
    static int FrameAt(REFERENCE_TIME mt, LONGLONG num, LONGLONG den)
    {
        // Counts up until the next frame would start after mt; a time equal to a frame's start
        // already gives that frame. For 2 s at 30000/1001, frame 59 starts at 19686333 and frame
        // 60 at 20020000, so the result is 59; at 30/1 frame 60 starts at exactly 20000000 and the
        // result is 60. There is no upper limit at the clip's length.
        int n = 0;
        while (std::llround(double(n + 1) * den * 1e7 / num) <= mt)
            ++n;
        return n;
    }

    CString m_clipA, m_clipB, m_tone;
    CComPtr<IAMTimelineObj> m_toneSource;
};

} // namespace

TEST_F(RenderTest, FramesOnTheGridShowTheFrameTheirTimeMapsTo)
{
    CFrameReader reader; // outlives the graph that calls it
    // Left without sound, as the tone would stretch the video group to 9 s.
    auto t = Build(RESIZEF_STRETCH, false);
    Grab(*t, t->GetVideoPin(), &reader, 0);
    RunToEnd(*t);
    const std::vector<Frame> frames = reader.Frames();
    ASSERT_EQ(frames.size(), 210u); // 7 s: the group ends with clip B
    for (std::size_t k = 0; k < frames.size(); ++k) {
        // Worked out from k each time, so the rounding does not add up: the first starts are 0,
        // 333333, 666667 and 1000000.
        const REFERENCE_TIME t0 = std::llround(double(k) * 1e7 / 30);
        ASSERT_EQ(frames[k].start, t0) << k;
        int want;
        if (t0 < 3 * kSecond)
            want = FrameAt(2 * kSecond + t0, 30, 1);
        else
            want = FrameAt(t0 - 3 * kSecond, 30000, 1001);
        // Output frame 89 starts at 29666667 and shows frame 149 of clip A. Frame 90 shows frame 0
        // of clip B, and so does frame 91: it maps to 333333, while B's frame 1 starts at 333667.
        EXPECT_EQ(frames[k].number, want) << "frame " << k;
        // Both clips fill the frame, upper half above lower half.
        EXPECT_EQ(frames[k].upperRows[0], 0) << k;
        EXPECT_EQ(frames[k].lowerRows[1], kHeight - 1) << k;
    }
}

TEST_F(RenderTest, TheColourTailIsBlackAndASeekStartsThere)
{
    CFrameReader reader;
    // The sound runs to 9 s and the video group with it, though its last clip ends at 7 s. The 2 s
    // between are the tail.
    auto t = Build(RESIZEF_STRETCH);
    Grab(*t, t->GetVideoPin(), &reader, 0);
    RunToEnd(*t, 5 * kSecond);
    const std::vector<Frame> frames = reader.Frames();
    ASSERT_EQ(frames.size(), 120u); // 5 s to 9 s
    EXPECT_EQ(frames[0].start, 0);
    // 5 s on the timeline is 2 s into clip B, which is its frame 59.
    EXPECT_EQ(frames[0].number, FrameAt(2 * kSecond, 30000, 1001));
    // The 60 frames before this one cover 5 s to 7 s, the rest of clip B.
    for (std::size_t k = 60; k < frames.size(); ++k) {
        EXPECT_EQ(frames[k].number, -1) << k;
        EXPECT_EQ(frames[k].upperRows[0], -1) << k;
        EXPECT_EQ(frames[k].lowerRows[0], -1) << k;
    }
}

TEST_F(RenderTest, AClipAloneGivesTheBytesItGivesOverAnother)
{
    // From 3 s to 4 s clip B covers clip A; a timeline of B alone must give
    // the very same frames there, in each mode that fills the frame.
    for (const int mode : {RESIZEF_STRETCH, RESIZEF_PRESERVEASPECTRATIO_NOLETTERBOX}) {
        // Declared ahead of the two timelines in the loop body, so they are destroyed after the
        // graphs that call them.
        CFrameBytes both, alone;
        auto two = Build(mode, false);
        Grab(*two, two->GetVideoPin(), &both, 0);
        // With a stop at 4 s the run ends where clip A ends, so each of the 30 frames has A
        // underneath B.
        RunToEnd(*two, 3 * kSecond, 4 * kSecond);
        auto one = std::make_unique<QVXDSTimeline>(nullptr, TRUE, TRUE);
        ASSERT_EQ(one->SetVideoGroupFormat(kWidth, kHeight, 30), S_OK);
        AddVideoTrack(*one); // the lower track, empty
        CComPtr<IAMTimelineTrack> upper = AddVideoTrack(*one);
        CComPtr<IAMTimelineObj> b = AddSource(*one, upper, m_clipB, 3 * kSecond, 7 * kSecond, 0, 4 * kSecond);
        CComQIPtr<IAMTimelineSrc>(b)->SetStretchMode(mode);
        ASSERT_EQ(one->PrepareSourcesForRender(), S_OK);
        const HRESULT hr = one->GetRenderEngine()->ConnectFrontEnd();
        ASSERT_TRUE(hr == S_OK || hr == S_WARN_OUTPUTRESET) << std::hex << hr;
        Grab(*one, one->GetVideoPin(), &alone, 0);
        RunToEnd(*one, 3 * kSecond, 4 * kSecond);
        const auto covered = both.Frames();
        const auto single = alone.Frames();
        ASSERT_EQ(covered.size(), 30u) << mode;
        ASSERT_EQ(single.size(), covered.size()) << mode;
        for (const auto& [start, bytes] : covered) {
            ASSERT_EQ(bytes.size(), kWidth * kHeight * 4);
            // The count comes first because at() throws for a missing key. With equal sizes,
            // finding each start of one map in the other means the two sets of times are the same.
            EXPECT_TRUE(single.count(start) && single.at(start) == bytes) << "mode " << mode << ", frame at " << start;
        }
    }
}

TEST_F(RenderTest, StretchModesFillCropAndLetterbox)
{
    struct Case {
        int mode;
        // First and last picture row expected. Cropped: (480 - 450) / 2 = 15, and 15 + 450 - 1 =
        // 464. Kept in aspect: 450 * 640 / 800 = 360 rows, (480 - 360) / 2 = 60, and 60 + 360 - 1
        // = 419.
        int upperFirst, lowerLast;
        bool blackCorners;
    };
    // B is 800 x 450: stretched it fills 640 x 480; cropped it keeps its
    // 450 rows (15 black above and below); kept in aspect it is 640 x 360.
    const Case cases[] = {
        {RESIZEF_STRETCH, 0, 479, false},
        {RESIZEF_CROP, 15, 464, true},
        {RESIZEF_PRESERVEASPECTRATIO, 60, 419, true},
    };
    for (const Case& c : cases) {
        CFrameReader reader;
        auto t = Build(c.mode, false);
        Grab(*t, t->GetVideoPin(), &reader, 0);
        // At 5 s clip A has ended, so nothing of it can show in the bars. The run lasts 0.1 s, as
        // the first frame is the one compared.
        RunToEnd(*t, 5 * kSecond, 5 * kSecond + 1000000);
        const std::vector<Frame> frames = reader.Frames();
        ASSERT_FALSE(frames.empty());
        const Frame& f = frames[0];
        EXPECT_EQ(f.number, FrameAt(2 * kSecond, 30000, 1001)) << c.mode;
        EXPECT_EQ(f.upperRows[0], c.upperFirst) << c.mode;
        EXPECT_EQ(f.lowerRows[1], c.lowerLast) << c.mode;
        EXPECT_EQ(f.blackCorners, c.blackCorners) << c.mode;
    }
}

TEST_F(RenderTest, SoundFollowsTheVolumeEnvelope)
{
    CSoundReader reader;
    auto t = std::make_unique<QVXDSTimeline>(nullptr, FALSE, TRUE);
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    ASSERT_EQ(t->CreateAudioGroup(&wfx), S_OK);
    CComPtr<IAMTimelineGroup> group;
    t->GetAudioGroup(&group);
    CComPtr<IAMTimelineComp> comp;
    ASSERT_EQ(t->AddCompToGroup(group, &comp, -1), S_OK);
    CComPtr<IAMTimelineTrack> track;
    t->AddTrackToComp(comp, &track, -1);
    // The tone plays from 1 s to 3 s; the group lasts to 4 s.
    CComPtr<IAMTimelineObj> clip = AddSource(*t, track, m_tone, kSecond, 3 * kSecond, 0, 2 * kSecond);
    CComPtr<IAMTimelineTrack> quiet;
    t->AddTrackToComp(comp, &quiet, -1);
    CComPtr<IAMTimelineObj> silent = AddSource(*t, quiet, m_tone, 3 * kSecond, 4 * kSecond, 0, kSecond);
    // The muted clip adds no sound but still counts for the group's length, which gives a last
    // second of silence to check.
    silent->SetMuted(TRUE);
    CComPtr<IAMTimelineObj> effect;
    // The effect's times count from the clip's start, not the timeline's: 0 to 2 s here is 1 s to
    // 3 s on the timeline.
    ASSERT_EQ(t->AddEffect(&effect, clip, 0, 2 * kSecond, CLSID_AudMixer), S_OK);
    CComPtr<IPropertySetter> setter;
    ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_PropertySetter, nullptr, IID_OF(IPropertySetter),
                                           reinterpret_cast<void**>(&setter)),
              S_OK);
    // Falls in a straight line from full volume to silence over the clip's 2 s.
    ASSERT_EQ(t->SetVolumeEnvelope(setter, 2 * kSecond, 1.0f, 0.0f), S_OK);
    effect->SetPropertySetter(setter);
    ASSERT_EQ(t->GetRenderEngine()->ConnectFrontEnd(), S_WARN_OUTPUTRESET);
    Grab(*t, t->GetAudioPin(), &reader, 1);
    RunToEnd(*t);
    const std::vector<int16_t> samples = reader.Samples();
    ASSERT_EQ(samples.size(), 32000u); // the group lasts to the muted clip's end
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double seconds = double(i) / 8000;
        double want = 0;
        if (seconds >= 1.0 && seconds < 3.0) {
            // The clip starts at sample 8000 with media time 0, so that many are taken off first.
            // At i = 16004 the tone is at its peak of 16000 and the volume is 1 - 1.0005 / 2 =
            // 0.49975, giving 7996.
            const double tone = std::lround(16000 * std::sin(2 * M_PI * 500 * (double(i) - 8000) / 8000));
            want = tone * (1.0 - (seconds - 1.0) / 2.0);
        }
        // One step of tolerance, as the expected tone is rounded before the volume is applied and
        // the rendered sample is rounded as well.
        ASSERT_NEAR(samples[i], want, 1.0) << i;
    }
}

TEST_F(RenderTest, TheRenderMuxedToAviReadsBackInFfprobe)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    auto t = Build(RESIZEF_PRESERVEASPECTRATIO);
    CComPtr<IGraphBuilder> graph;
    t->GetFilterGraph(&graph);
    CComPtr<IBaseFilter> compressor = CompressorByFourcc(mmioFOURCC('F', 'M', 'P', '4'));
    ASSERT_NE(compressor.p, nullptr);
    ASSERT_EQ(graph->AddFilter(compressor, u"Plindorex Video Compressor"), S_OK);
    CComPtr<IBaseFilter> mux, writer;
    ASSERT_EQ(QVXDSTimeline::AddFilter(graph, CLSID_AviDest, u"Mux", &mux), S_OK);
    ASSERT_EQ(QVXDSTimeline::AddFilter(graph, CLSID_FileWriter, u"Plindorex File Writer", &writer), S_OK);
    const QString output = tavex::testing::Home() + QStringLiteral("/render.avi");
    // The writer gets a pointer into the string's own UTF-16 data, so `output` has to stay alive
    // and unchanged for the call.
    CComQIPtr<IFileSinkFilter>(writer)->SetFileName(reinterpret_cast<LPCOLESTR>(output.utf16()), nullptr);
    CComPtr<IPin> video, audio, in;
    t->GetRenderEngine()->GetGroupOutputPin(t->GetVideoPin(), &video);
    t->GetRenderEngine()->GetGroupOutputPin(t->GetAudioPin(), &audio);
    QVXDSTimeline::GetInputPin(compressor, &in, 0);
    // The video is joined to the mux before the sound, which makes it stream 0 of the file and the
    // sound stream 1. The checks below count on that order.
    ASSERT_GE(graph->Connect(video, in), 0);
    ASSERT_GE(QVXDSTimeline::ConnectFilters(graph, compressor, mux), 0);
    CComPtr<IPin> muxAudio;
    // Fetched only after the video is connected: the mux then offers a further free input, and
    // asking earlier would give the pin the video needs.
    QVXDSTimeline::GetUnconnectedPin(mux, PINDIR_INPUT, &muxAudio);
    ASSERT_NE(muxAudio.p, nullptr);
    ASSERT_GE(graph->Connect(audio, muxAudio), 0);
    ASSERT_GE(QVXDSTimeline::ConnectFilters(graph, mux, writer), 0);
    RunToEnd(*t);
    const auto probed = Probe(output);
    ASSERT_EQ(probed.streams.size(), 2u);
    EXPECT_EQ(probed.streams[0].width, kWidth);
    EXPECT_EQ(probed.streams[0].height, kHeight);
    // 333,333 units a frame, as the compressor writes it: 30.00003.
    EXPECT_NEAR(probed.streams[0].frameRate, 30.0, 1e-4);
    // The picture lasts as long as the sound, black tail included, not just to the end of clip B
    // at 7 s.
    EXPECT_NEAR(probed.streams[0].seconds, 9.0, 0.05);
    EXPECT_EQ(probed.streams[1].sampleRate, 8000);

    // The silence WAV of productions.
    ASSERT_EQ(t->AddSilenceTrack(), S_OK);
    const auto silence = Probe(t->GetSilenceFile().qt());
    ASSERT_EQ(silence.streams.size(), 1u);
    EXPECT_EQ(silence.streams[0].codec, QLatin1String("pcm_u8"));
    EXPECT_EQ(silence.streams[0].channels, 1);
    EXPECT_EQ(silence.streams[0].sampleRate, 8000);
    QFile wav(t->GetSilenceFile().qt());
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    // 8-bit PCM is unsigned, so silence is the middle value 128 and not 0. The last 8 bytes of the
    // file are looked at.
    EXPECT_EQ(wav.readAll().right(8), QByteArray(8, char(128)));
}

TEST_F(RenderTest, ANameWithARegisteredSourceIsReadByThatFilter)
{
    using tavex::dshow::testing::CFileCounterSource;
    tavex::dshow::RegisterBuiltInClass({tavex::dshow::testing::CLSID_TestFileSource, u"Counter file source",
                                        &CFileCounterSource::CreateInstance, nullptr});
    CRegKey key;
    // DirectShow looks up a source filter by the file name's extension under this key; its "Source
    // Filter" value holds the class id as text.
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CLASSES_ROOT, u"Media Type\\Extensions\\.tvxcount"));
    ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue(u"Source Filter", u"{6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0005}"));

    // Three 8 x 4 frames of 40 ms, each carrying its number in its first
    // word, on a timeline of the same size at 25 frames a second.
    struct CWords final : tavex::dshow::testing::CStackGrabberCB {
        STDMETHODIMP BufferCB(double, BYTE* data, LONG) override
        {
            DWORD word = 0;
            // Copied instead of read through a cast pointer, which avoids any question of
            // alignment.
            std::memcpy(&word, data, 4);
            std::lock_guard<std::mutex> lock(m);
            // The top byte of an RGB32 pixel is no part of its colour, so it is masked off before
            // the number is compared.
            words.push_back(word & 0xFFFFFF);
            return S_OK;
        }
        std::mutex m;
        std::vector<DWORD> words;
    } words;
    {
        // The inner block ends the timeline, and with it the graph, before the class is
        // unregistered below. `words` lies outside the block and outlives both.
        QVXDSTimeline t(nullptr, TRUE, FALSE);
        ASSERT_EQ(t.SetVideoGroupFormat(8, 4, 25), S_OK);
        // Played backwards in two halves: the second half first.
        CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
        // 400000 units are 40 ms, one frame at 25 a second. This clip shows media 40 ms to 80 ms,
        // which is frame 1, and the next one shows frame 0, hence the expected 1, 0.
        AddSource(t, track, u"/data/clip.tvxcount", 0, 400000, 400000, 800000);
        AddSource(t, track, u"/data/clip.tvxcount", 400000, 800000, 0, 400000);
        ASSERT_EQ(t.PrepareSourcesForRender(), S_OK);
        ASSERT_GE(t.GetRenderEngine()->ConnectFrontEnd(), 0);
        Grab(t, t.GetVideoPin(), &words, 1);
        RunToEnd(t);
        std::lock_guard<std::mutex> lock(words.m);
        EXPECT_EQ(words.words, (std::vector<DWORD>{1, 0}));
    }
    tavex::dshow::UnregisterBuiltInClass(tavex::dshow::testing::CLSID_TestFileSource);
}

TEST_F(RenderTest, EditsWhileThePinsStreamKeepOutOfTheirReads)
{
    CFrameReader reader;
    QVXDSTimeline t(nullptr, TRUE, FALSE);
    ASSERT_EQ(t.SetVideoGroupFormat(kWidth, kHeight, 30), S_OK);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    AddSource(t, track, u"", 0, 2 * kSecond, 0, 2 * kSecond);
    // Added before the pins are connected. While they stream, the editor thread changes this track
    // alone and leaves the other one as it is.
    CComPtr<IAMTimelineTrack> busy = AddVideoTrack(t);
    ASSERT_GE(t.GetRenderEngine()->ConnectFrontEnd(), 0);
    Grab(t, t.GetVideoPin(), &reader, 0);
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int i = 0; !done; ++i) {
            // Walks through 50 slots of 40 ms and starts over: i = 49 covers 19600000 to 20000000,
            // i = 50 is back at 0. No edit reaches past 2 s, so the group's length stays the same.
            CComPtr<IAMTimelineObj> src = AddSource(t, busy, u"", (i % 50) * 400000, (i % 50 + 1) * 400000, 0, 1);
            if (src)
                src->RemoveAll();
        }
    });
    RunToEnd(t);
    // Has to be set before the join, or the editor would loop for ever. This is reached even when
    // an ASSERT in RunToEnd fails, since that returns from RunToEnd alone.
    done = true;
    editor.join();
    // 2 s at 30 frames a second, whatever the editor was doing meanwhile.
    EXPECT_EQ(reader.Frames().size(), 60u);
}

TEST_F(RenderTest, SoundWithARegisteredSourceIsReadByThatFilter)
{
    tavex::timeline::testing::RegisterPcmSource();
    // Outside the block, so the samples can still be read once the timeline and its graph are
    // gone. The source is unregistered only after that too.
    CSoundReader reader;
    {
        QVXDSTimeline t(nullptr, FALSE, TRUE);
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
        ASSERT_EQ(t.CreateAudioGroup(&wfx), S_OK);
        CComPtr<IAMTimelineGroup> group;
        t.GetAudioGroup(&group);
        CComPtr<IAMTimelineComp> comp;
        ASSERT_EQ(t.AddCompToGroup(group, &comp, -1), S_OK);
        CComPtr<IAMTimelineTrack> track;
        t.AddTrackToComp(comp, &track, -1);
        // The second second first, then the first half second.
        AddSource(t, track, u"/data/sound.tvxpcm", 0, kSecond, kSecond, 2 * kSecond);
        AddSource(t, track, u"/data/sound.tvxpcm", kSecond, kSecond + kSecond / 2, 0, kSecond / 2);
        ASSERT_GE(t.GetRenderEngine()->ConnectFrontEnd(), 0);
        Grab(t, t.GetAudioPin(), &reader, 1);
        RunToEnd(t);
    }
    tavex::timeline::testing::UnregisterPcmSource();
    const std::vector<int16_t> samples = reader.Samples();
    ASSERT_EQ(samples.size(), 12000u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The source's sample n has the value n % 30000. Output 0 to 7999 is therefore 8000 to
        // 15999, and output 8000 to 11999 is 0 to 3999: the jump back shows that the second clip
        // was sought to its own start.
        const int want = i < 8000 ? int((8000 + i) % 30000) : int(i - 8000);
        ASSERT_EQ(samples[i], want) << i;
    }
}

TEST_F(RenderTest, TheRenderRangeGivesOnlyItsPartOfTheTimelineFromTime0)
{
    constexpr REFERENCE_TIME kMillisecond = kSecond / 1000;
    struct Case {
        const char* what;
        REFERENCE_TIME start, stop;
        bool beforeConnect;      // set between ScrapIt and ConnectFrontEnd, as productions do
        // Counted from the start of the range, not of the timeline: 1 s into a range from 2.5 s is
        // 3.5 s on the timeline.
        REFERENCE_TIME seek;     // -1: none
        REFERENCE_TIME duration; // of the video pin
        REFERENCE_TIME first;    // the timeline time of the first frame and sample
    };
    const Case cases[] = {
        // The video group lasts as long as the sound, to 9 s.
        {"across both clips", 2500 * kMillisecond, 5 * kSecond, true, -1, 2500 * kMillisecond, 2500 * kMillisecond},
        {"set on connected pins", 2500 * kMillisecond, 5 * kSecond, false, -1, 2500 * kMillisecond,
         2500 * kMillisecond},
        {"a seek within it", 2500 * kMillisecond, 5 * kSecond, false, kSecond, 2500 * kMillisecond,
         3500 * kMillisecond},
        {"to the end", 6 * kSecond, -1, true, -1, 3 * kSecond, 6 * kSecond},
        {"past the end", 6 * kSecond, 20 * kSecond, true, -1, 3 * kSecond, 6 * kSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFrameReader frames;
        CSoundReader sound;
        auto t = Build(RESIZEF_STRETCH);
        IRenderEngine* engine = t->GetRenderEngine();
        if (c.beforeConnect) {
            // Build has already connected the front end, so it is taken down first to let the
            // range be set on an unconnected engine.
            engine->ScrapIt();
            ASSERT_EQ(engine->SetRenderRange(c.start, c.stop), S_OK);
            ASSERT_EQ(engine->ConnectFrontEnd(), S_OK);
        } else {
            ASSERT_EQ(engine->SetRenderRange(c.start, c.stop), S_OK);
        }
        Grab(*t, t->GetVideoPin(), &frames, 0);
        Grab(*t, t->GetAudioPin(), &sound, 1, u"Sound grabber", u"Sound null");
        CComPtr<IPin> videoPin;
        engine->GetGroupOutputPin(t->GetVideoPin(), &videoPin);
        LONGLONG duration = 0;
        // A group's pin reports the length of the range, cut off at the group's end: 6 s to 20 s
        // gives 3 s, as the group stops at 9 s.
        ASSERT_EQ(CComQIPtr<IMediaSeeking>(videoPin)->GetDuration(&duration), S_OK);
        EXPECT_EQ(duration, c.duration);
        RunToEnd(*t, c.seek);

        // The max turns -1, for no seek, into 0. A seek of 1 s into 2.5 s leaves 1.5 s, which is
        // 45 frames.
        const REFERENCE_TIME played = c.duration - std::max<REFERENCE_TIME>(c.seek, 0);
        const std::vector<Frame> got = frames.Frames();
        ASSERT_EQ(got.size(), std::size_t(std::llround(double(played) * 30 / 1e7)));
        for (std::size_t k = 0; k < got.size(); ++k) {
            const REFERENCE_TIME t0 = std::llround(double(k) * 1e7 / 30);
            ASSERT_EQ(got[k].start, t0) << k;
            // Sample times start at 0, so the first frame's place on the timeline is added back.
            // From 2.5 s, frame 15 falls on exactly 3 s and is the first to show clip B.
            const REFERENCE_TIME at = c.first + t0;
            int want = -1; // the black tail after clip B
            if (at < 3 * kSecond)
                want = FrameAt(2 * kSecond + at, 30, 1);
            else if (at < 7 * kSecond)
                want = FrameAt(at - 3 * kSecond, 30000, 1001);
            EXPECT_EQ(got[k].number, want) << "frame " << k;
        }
        // Both groups run to 9 s (the video one with its black tail).
        const REFERENCE_TIME soundStop = c.stop >= 0 ? std::min<REFERENCE_TIME>(c.stop, 9 * kSecond) : 9 * kSecond;
        const std::vector<int16_t> samples = sound.Samples();
        const LONGLONG firstSample = c.first * 8000 / kSecond;
        // For 2.5 s to 5 s this is 40000 - 20000 = 20000 samples. With the seek the first sample
        // is 28000 and 12000 are left.
        ASSERT_EQ(LONGLONG(samples.size()), soundStop * 8000 / kSecond - firstSample);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double n = double(firstSample + LONGLONG(i));
            // The tone starts at 0 with media time 0 and has no envelope, so a sample's place on
            // the timeline is also its index in the wave. A range starting at the wrong sample
            // would show as a shifted phase.
            ASSERT_NEAR(samples[i], std::lround(16000 * std::sin(2 * M_PI * 500 * n / 8000)), 1.0) << i;
        }
    }
    auto t = Build(RESIZEF_STRETCH);
    // A stop before the start and a negative start are both refused. A stop of -1 is different: it
    // means the end of the timeline.
    EXPECT_EQ(t->GetRenderEngine()->SetRenderRange(2 * kSecond, kSecond), E_INVALIDARG);
    EXPECT_EQ(t->GetRenderEngine()->SetRenderRange(-kSecond, kSecond), E_INVALIDARG);
}

// Screen video of the frame's own size and depth, alone on the timeline: its
// reader draws a seek's first frame straight into the sample and takes up
// its own picture again for the frames after it. Every frame is the clip's
// own, byte for byte, after a seek within the clip, back to its start, and
// ahead across key frames, each run after the one before on the same pins.
TEST_F(RenderTest, ScreenVideoOfTheFramesSizeShowsItsOwnFramesAfterEachSeek)
{
    // The furthest run below starts at frame 27 and needs 8 frames, up to frame 34.
    constexpr int kFrames = 36;
    std::vector<tavex::avigen::Bytes> images = tavex::avigen::PatternImages(kWidth, kHeight, 32, kFrames);
    const CString clip(tavex::testing::Home() + QStringLiteral("/screen.avi"));
    ASSERT_TRUE(tavex::avigen::WriteAvi(clip.qt(), {tavex::avigen::QvxcVideo(kWidth, kHeight, 32, images, 10, 30)}));
    const REFERENCE_TIME length = REFERENCE_TIME(kFrames) * kSecond / 30;

    // The grabber calls back into `bytes` until the timeline's graph has
    // gone: it outlives the timeline.
    CFrameBytes bytes;
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    ASSERT_EQ(t.SetVideoGroupFormat(kWidth, kHeight, 30), S_OK);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    AddSource(t, track, clip, 0, length, 0, length);
    ASSERT_EQ(t.PrepareSourcesForRender(), S_OK);
    const HRESULT hr = t.GetRenderEngine()->ConnectFrontEnd();
    ASSERT_TRUE(hr == S_OK || hr == S_WARN_OUTPUTRESET) << std::hex << hr;
    Grab(t, t.GetVideoPin(), &bytes, 0);
    for (const int from : {13, 0, 27, 4}) {
        const REFERENCE_TIME start = std::llround(from * 1e7 / 30);
        const REFERENCE_TIME stop = std::llround((from + 8) * 1e7 / 30);
        bytes.Clear();
        RunToEnd(t, start, stop);
        const std::map<REFERENCE_TIME, QByteArray> frames = bytes.Frames();
        for (int n = from; n < from + 8; ++n) {
            // The key is the difference of two rounded times, not a rounded difference. From frame
            // 13, frame 14 lies at 4666667 - 4333333 = 333334, where rounding 1/30 s would give
            // 333333 and find nothing.
            const auto it = frames.find(std::llround(n * 1e7 / 30) - start);
            ASSERT_NE(it, frames.end()) << "from " << from << ", frame " << n;
            const tavex::avigen::Bytes& want = images[std::size_t(n)];
            // The sizes have to match before the bytes are compared, as memcmp reads want.size()
            // bytes from both.
            ASSERT_EQ(std::size_t(it->second.size()), want.size()) << "from " << from << ", frame " << n;
            EXPECT_EQ(0, std::memcmp(it->second.constData(), want.data(), want.size()))
                << "from " << from << ", frame " << n;
        }
    }
}
