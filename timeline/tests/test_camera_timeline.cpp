// The camera timeline: its camera group and compositions from construction
// and after clearing, the camera group's format, camera clips, blanks and
// placement records, transitions handed to the Overlay filter,
// transitions that insert time with held frames in both groups, camera
// grabs and kept-state rebuilds with and without sound, a PIP
// clip's frames composed by the library's ZoomPIP filter, and record edits
// while frames compose.
#include "GraphDoubles.h"
#include "TimelineFixture.h"

#include <timeline/CTimeline.h>

#include <filters/FilterFactories.h>
#include <interfaces/FilterIds.h>

#include <tools/mediagen/MediaFixtures.h>

#include <platform/testing/TestEnvironment.h>

#include <platform/dshow/GraphInterfaces.h>
#include <platform/win/ui/GdiPlus.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/testing/MediaFixtures.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace tavex::timeline::testing;

namespace {

// The transition records below carry this as their guid; the test that uses it expects no
// transition object on the track afterwards.
constexpr GUID kFade = tavex::com::GuidLiteral("16B280C5-EE70-11D1-9066-00C04FD9189D");

// The fixture's clip runs at 5 frames a second, below the 10 that the camera group allows at
// least, so tests can tell a source's own rate from the group's. Its 40 x 30 size likewise differs
// from the video group formats used below.
class CameraTest : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        tavex::mediagen::AviSpec recipe;
        recipe.width = 40;
        recipe.height = 30;
        recipe.rate = 5;
        recipe.frames = 10; // 2 s
        m_camera = CString(tavex::testing::Home() + QStringLiteral("/camera.avi"));
        // A fatal failure here keeps the test body from running, so the tests may take the clip
        // for granted.
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(m_camera.qt(), recipe));
    }
    // The library's own ZoomPIP filter in the double's place (until the
    // caller's doubles scope ends), and a frame-numbered 160 x 120 clip of
    // that many frames at 30 a second.
    CString UseLibraryZoomPip(int frames)
    {
        // The double and the library's filter share one CLSID, and the later registration has to
        // win. Callers therefore create their doubles scope first and call this afterwards.
        tavex::dshow::RegisterBuiltInClass(
            {CLSID_ZoomFilter, u"Plindorex ZoomPIP Filter", tavex::filters::CreateZoomPIPFilter, nullptr});
        // The rate stays at the recipe's default of 30, so 45 frames last 1.5 s and 90 frames last
        // 3 s.
        tavex::mediagen::AviSpec recipe;
        recipe.width = 160;
        recipe.height = 120;
        recipe.frames = frames;
        const CString clip(tavex::testing::Home() + QStringLiteral("/screen.avi"));
        // ASSERT_TRUE cannot stand here, because it returns without a value and this method
        // returns the path.
        EXPECT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(clip.qt(), recipe));
        return clip;
    }
    CString m_camera;
};

// In these tests number 0 is the camera group's transition composition and number 1 the one that
// holds its clips. A failed lookup is recorded but does not stop the caller.
CComPtr<IAMTimelineComp> CameraComp(CTimeline& t, int number)
{
    CComPtr<IAMTimelineComp> comp;
    EXPECT_EQ(t.GetCameraComp(&comp, number), S_OK);
    return comp;
}

// Fresh means two empty transition tracks, no clip tracks and no placement records. The ASSERTs
// end this helper alone, so the calling test goes on after a failure here.
void ExpectFreshCameraGroup(CTimeline& t)
{
    CComPtr<IAMTimelineGroup> group;
    ASSERT_EQ(t.GetCameraGroup(&group), S_OK);
    CComBSTR name;
    group->GetGroupName(&name);
    EXPECT_EQ(CStringFromBSTR(name), CString(u"Camera Group"));
    CComPtr<IAMTimelineComp> trans = CameraComp(t, 0), camera = CameraComp(t, 1);
    // The count is asserted before tracks 0 and 1 are looked up, so the lookups below never ask
    // for a missing track.
    ASSERT_EQ(TrackCount(trans), 2);
    EXPECT_TRUE(Spans(TrackOf(trans, 0)).empty());
    EXPECT_TRUE(Spans(TrackOf(trans, 1)).empty());
    EXPECT_EQ(TrackCount(camera), 0);
    EXPECT_TRUE(t.m_arrPIPInfos.IsEmpty());
}

// The timeline's graph paused without a clock, as a grab finds it; null
// when it cannot be paused.
CComPtr<IMediaControl> PausedWithoutClock(CTimeline& t)
{
    CComPtr<IGraphBuilder> graph;
    t.GetFilterGraph(&graph);
    CComQIPtr<IMediaFilter> filter(graph.p);
    CComQIPtr<IMediaControl> control(graph.p);
    // A timeline without a graph leaves both queries empty, and the caller's ASSERT on the
    // returned pointer then reports it.
    if (!filter || !control)
        return nullptr;
    // With no clock the renderers do not wait for presentation times, so frames arrive as fast as
    // they are made. This comes before Pause so that the graph never starts to cue against a
    // clock.
    filter->SetSyncSource(nullptr);
    // Pause may return S_FALSE while filters are still cueing. That is a success, so just negative
    // results count as failure, and GetState then waits up to 2000 ms for the change to finish.
    if (control->Pause() < 0)
        return nullptr;
    OAFilterState state = 0;
    control->GetState(2000, &state);
    return CComPtr<IMediaControl>(control.p);
}

// Stands in for the Overlay filter and records the transitions handed to it. Apart from GetLock,
// the calls that have nothing to do with transitions accept their arguments and drop them.
class COverlayDouble final : public IOverlayFilter
{
public:
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override
    {
        *ppv = this;
        return S_OK;
    }
    // The counts are fixed and nothing is ever deleted, so the object can live on a test's stack
    // whatever references the timeline takes or drops.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP SetOverlayArray(CArray<COverlay*>*) override { return S_OK; }
    STDMETHODIMP SetOverlaysEnabled(BOOL) override { return S_OK; }
    STDMETHODIMP SetDisableFading(BOOL) override { return S_OK; }
    STDMETHODIMP SetShowSingleFrameImages(BOOL) override { return S_OK; }
    STDMETHODIMP SetCornerImage(BOOL, Gdiplus::Bitmap*) override { return S_OK; }
    STDMETHODIMP SetWatermark(BOOL, const CString*, float, float, float, float, BOOL, BOOL, BOOL, BOOL, DWORD, int,
                              BOOL, int, int, Gdiplus::Bitmap*) override
    {
        return S_OK;
    }
    STDMETHODIMP SetFrameBitmap(Gdiplus::Bitmap*, int) override { return S_OK; }
    // There is no lock object to hand out, so this fails and leaves the out pointer unwritten.
    STDMETHODIMP GetLock(CSyncObject**) override { return E_FAIL; }
    STDMETHODIMP SetStretchToFit(BOOL) override { return S_OK; }
    // Emptying the list here, as well as counting the call, lets a test see that clearing came
    // before adding: transitions added first would be lost, and entries never cleared would
    // remain.
    STDMETHODIMP ClearTransitions() override
    {
        added.clear();
        ++cleared;
        return S_OK;
    }
    STDMETHODIMP AddTransition(REFERENCE_TIME start, REFERENCE_TIME stop, const CString& name) override
    {
        added.push_back({start, stop, name});
        return S_OK;
    }
    STDMETHODIMP SetSampleReadyCallback(BOOL, IUnknown*) override { return S_OK; }
    struct Added {
        REFERENCE_TIME start, stop;
        CString name;
    };
    std::vector<Added> added;
    int cleared = 0;
};

} // namespace

TEST_F(CameraTest, TheGroupsFlagMakesTheCameraGroupAndClearingRestoresIt)
{
    // The second argument asks for an audio group and the third for the camera group. The bare
    // timeline further down differs from this one in the third argument alone.
    CTimeline t(nullptr, FALSE, TRUE, TRUE);
    // Groups are numbered in the order they are made: video takes 0, and without an audio group
    // the camera follows at 1.
    EXPECT_EQ(t.GetCameraGroupIndex(), 1);
    ExpectFreshCameraGroup(t);
    RECT where{0, 0, 80, 60};
    // This gives clearing something to undo: a camera track with a clip, and a placement record.
    ASSERT_EQ(t.AddCameraPIPClip(m_camera, &where, 0, -1, 0, -1, FALSE, 0.5f, FALSE), S_OK);
    ASSERT_EQ(t.m_arrPIPInfos.GetSize(), 1);
    ASSERT_EQ(t.ClearTimeline(), S_OK);
    ExpectFreshCameraGroup(t);
    // Here the reset meets a timeline that is already cleared, and must neither fail nor add a
    // second set of tracks.
    EXPECT_EQ(t.ResetTimeline(), S_OK);
    ExpectFreshCameraGroup(t);
    CTimeline bare(nullptr, FALSE, FALSE, TRUE);
    EXPECT_FALSE(bare.HasCameraGroup());
    CComPtr<IAMTimelineGroup> none;
    // The pointer is checked before the group: null gives E_INVALIDARG even though this timeline
    // has no camera group, while a valid pointer gets E_FAIL.
    EXPECT_EQ(bare.GetCameraGroup(nullptr), E_INVALIDARG);
    EXPECT_EQ(bare.GetCameraGroup(&none), E_FAIL);
    // Without video there are no camera filters, so no camera window.
    EXPECT_EQ(bare.SetCameraWindow(nullptr), E_FAIL);
}

TEST_F(CameraTest, CameraGroupFormatIsRgb32WithAWholeRateOfAtLeastTen)
{
    struct Case {
        int width, height;
        double fps;
        int wantWidth, wantHeight;
        double wantFps;
    };
    // In the first case 0.4 is raised to the minimum of 10. In the second, one zero dimension
    // replaces both, so the width of 640 is lost and 320 x 240 is used, while 12 passes unchanged.
    // In the third, 29.97 rounds to 30.
    const Case cases[] = {{0, 0, 0.4, 320, 240, 10}, {640, 0, 12, 320, 240, 12}, {640, 480, 29.97, 640, 480, 30}};
    for (const Case& c : cases) {
        CTimeline t(nullptr, FALSE, TRUE, TRUE);
        ASSERT_EQ(t.SetCameraGroupFormat(c.width, c.height, c.fps), S_OK);
        CComPtr<IAMTimelineGroup> group;
        t.GetCameraGroup(&group);
        AM_MEDIA_TYPE mt{};
        group->GetMediaType(&mt);
        EXPECT_EQ(mt.subtype, MEDIASUBTYPE_RGB32);
        // The cast below holds for this format type alone, so a mismatch has to end the test here.
        ASSERT_EQ(mt.formattype, FORMAT_VideoInfo);
        const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
        EXPECT_EQ(vih->bmiHeader.biWidth, c.wantWidth);
        EXPECT_EQ(vih->bmiHeader.biHeight, c.wantHeight);
        EXPECT_EQ(vih->bmiHeader.biBitCount, 32);
        // vih points into the block freed here, so the header's checks must all come before it.
        FreeMediaType(mt);
        double fps = 0;
        group->GetOutputFPS(&fps);
        // Exact comparison of doubles works because the expected rates are whole numbers.
        EXPECT_EQ(fps, c.wantFps);
    }
}

TEST_F(CameraTest, CameraSourcesAtFiveFramesGiveTenAndTheirSize)
{
    CTimeline t(nullptr, FALSE, TRUE, TRUE);
    // The stop of -1 takes the clip's full length: 2 s placed from 1 s ends at 3 s.
    ASSERT_EQ(t.AddCameraClip(m_camera, kSecond, -1, 0, -1, FALSE, TRUE), S_OK);
    EXPECT_FALSE(t.IsCameraInPIP());
    EXPECT_EQ(Spans(TrackOf(CameraComp(t, 1), 0)), (std::vector<Span>{Sec(1, 3)}));
    CComPtr<IAMTimelineGroup> group;
    t.GetCameraGroup(&group);
    double fps = 0;
    group->GetOutputFPS(&fps);
    // The group's output rate is raised to 10, while GetMaxCameraProperties below still reports
    // the source's own 5. The two must not be mixed up.
    EXPECT_EQ(fps, 10);
    int w = 0, h = 0, depth = 0;
    double rate = 0;
    ASSERT_EQ(t.GetMaxCameraProperties(&w, &h, &rate, &depth), S_OK);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(rate, 5);
    // No name: nothing is added.
    EXPECT_EQ(t.AddCameraClip(CString(), 0, kSecond, 0, kSecond, FALSE, FALSE), E_FAIL);
    // The count is still the one track that the first clip made, so the refused call left no empty
    // track behind.
    EXPECT_EQ(TrackCount(CameraComp(t, 1)), 1);
}

TEST_F(CameraTest, PlacementRecordsFollowThePipClipsTrack)
{
    CTimeline t(nullptr, FALSE, TRUE, TRUE);
    RECT where{10, 20, 90, 80};
    // The rectangle is 80 x 60 and the clip 40 x 30, so the checks can tell the record's placement
    // from its reference size.
    ASSERT_EQ(t.AddCameraPIPClip(m_camera, &where, 0, -1, 0, -1, FALSE, 0.5f, FALSE), S_OK);
    EXPECT_TRUE(t.IsCameraInPIP());
    ASSERT_EQ(t.m_arrPIPInfos.GetSize(), 1);
    const CPIPInfo* info = t.m_arrPIPInfos[0];
    // The record gets the resolved times, not the -1 that was passed: the 2 s clip from 0 ends at
    // 2 s.
    EXPECT_EQ(Span(info->m_rtStart, info->m_rtStop), Sec(0, 2));
    EXPECT_EQ(info->m_nRefWidth, 40);
    EXPECT_EQ(info->m_nRefHeight, 30);
    EXPECT_EQ(info->m_nCameraTrack, 0);
    EXPECT_EQ(info->m_rcPlacement.right, 90);
    RECT moved{1, 2, 3, 4};
    // The existing record is changed in place; none is added, and its times and reference size are
    // not part of the call.
    EXPECT_EQ(t.SetPIPPlacement(moved, 0.25f), S_OK);
    EXPECT_EQ(t.m_arrPIPInfos[0]->m_rcPlacement.bottom, 4);
    EXPECT_FLOAT_EQ(t.m_arrPIPInfos[0]->m_fOpacity, 0.25f);
    // Copies keep their own records.
    CTimeline copy(t, FALSE);
    ASSERT_EQ(copy.m_arrPIPInfos.GetSize(), 1);
    // Different pointers mean that a placement edit in one timeline cannot reach the other's
    // record.
    EXPECT_NE(copy.m_arrPIPInfos[0], t.m_arrPIPInfos[0]);
    CTimeline none(nullptr, FALSE, TRUE, TRUE);
    // With no placement record there is nothing to change, and the call fails instead of making
    // one.
    EXPECT_EQ(none.SetPIPPlacement(moved, 1), E_FAIL);
    ASSERT_EQ(none.AddCameraBlank(kSecond, 2 * kSecond, 0, 0, FALSE), S_OK);
    // A blank counts as picture-in-picture here even with no clip beside it, whereas the full
    // camera clip in the test above gives false.
    EXPECT_TRUE(none.IsCameraInPIP());
    EXPECT_EQ(Spans(TrackOf(CameraComp(none, 1), 0)), (std::vector<Span>{Sec(1, 2)}));
}

TEST_F(CameraTest, MaximaThatStayZeroGetDefaults)
{
    CTimeline t(nullptr, FALSE, TRUE, TRUE);
    int w = 0, h = 0, depth = 0;
    double fps = 0;
    // The timeline has no sources and the outputs go in as zero, so what comes back is the
    // defaults. They differ from the camera group's fallback of 320 x 240 at 10, so the two sets
    // are not interchangeable.
    t.GetMaxProperties(&w, &h, &fps, &depth);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(depth, 16);
    EXPECT_EQ(fps, 5.0);
}

TEST_F(CameraTest, TheOverlayFilterGetsTheTransitionsOnTheFrameGrid)
{
    CTimeline t(nullptr, FALSE, TRUE, TRUE);
    // At 10 frames a second one frame lasts 1,000,000 units of 100 ns. The rate must be set before
    // the transitions are handed over, since it defines the grid.
    ASSERT_EQ(t.SetVideoGroupFormat(320, 240, 10), S_OK);
    tagTRANSITION r;
    // The start at 4.03 s is frame 40.3 and lands on frame 40, which is 4.0 s. The stop at 5.07 s
    // is frame 50.7 and lands on frame 51, which is 5.1 s.
    r.rtStart = 4 * kSecond + 300000;
    r.rtStop = 5 * kSecond + 700000;
    r.strTransName = u"Fade";
    t.InsertTransInfo(&r, -1);
    COverlayDouble filter;
    // Planted so that the size check below fails if the timeline adds its transitions without
    // clearing the old ones first.
    filter.added.push_back({0, 0, u"stale"});
    ASSERT_EQ(t.SetOverlayTransitions(&filter), S_OK);
    EXPECT_EQ(filter.cleared, 1);
    ASSERT_EQ(filter.added.size(), 1u);
    EXPECT_EQ(Span(filter.added[0].start, filter.added[0].stop), Sec(4, 5.1));
    EXPECT_EQ(filter.added[0].name, CString(u"Fade"));
    // No filter is a valid state, not an error, so a caller need not test for one first.
    EXPECT_EQ(t.SetOverlayTransitions(nullptr), S_OK);
}

TEST_F(CameraTest, ATransitionInsertsTimeInBothGroupsWithHeldFirstFrames)
{
    CTimeline t(nullptr, FALSE, TRUE, TRUE);
    CComPtr<IAMTimelineComp> video, trans, audio, mix;
    t.GetVideoComp(&video, t.GetVideoCompNum());
    t.GetVideoComp(&trans, t.GetTransCompNum());
    AddSource(t, AddTrack(t, video), u"s1.avi", 0, 4 * kSecond, 0, 4 * kSecond);
    // The incoming clips start inside their sources, s2 at 1 s and c2 at 2 s. The different
    // offsets let the checks tell which group a held frame came from, and that it is the clip's
    // first frame, not the file's.
    AddSource(t, AddTrack(t, video), u"s2.avi", 4 * kSecond, 8 * kSecond, kSecond, 5 * kSecond);
    CComPtr<IAMTimelineComp> camera = CameraComp(t, 1), cameraTrans = CameraComp(t, 0);
    AddSource(t, AddTrack(t, camera), u"c1.avi", 0, 4 * kSecond, 0, 4 * kSecond);
    AddSource(t, AddTrack(t, camera), u"c2.avi", 4 * kSecond, 8 * kSecond, 2 * kSecond, 6 * kSecond);
    ASSERT_EQ(t.CreateAudioGroup(nullptr), S_OK);
    CComPtr<IAMTimelineGroup> group;
    t.GetAudioGroup(&group);
    t.AddCompToGroup(group, &audio, -1);
    t.AddCompToGroup(group, &mix, -1);
    // The compositions were added by hand, so the timeline's own numbers for them are set by hand
    // too: clips in 0, the mix in 1, two in all. Without these it could not tell which one to
    // shift.
    t.m_nAudioCompNum = 0;
    t.m_nAudioMixCompNum = 1;
    t.m_nAudioCompCount = 2;
    // Both sounds cover 5 to 6 s, so any difference after the insertion comes from the composition
    // they are in.
    AddSource(t, AddTrack(t, audio), u"a.wav", 5 * kSecond, 6 * kSecond, 0, kSecond);
    AddSource(t, AddTrack(t, mix), u"m.wav", 5 * kSecond, 6 * kSecond, 0, kSecond);
    // Against an insertion of 1 s at 4 s, these are an overlay the new time falls into, one wholly
    // after it and one wholly before it.
    for (Span s : {Sec(4, 6), Sec(5, 6), Sec(1, 2)}) {
        COverlay* o = t.CreateOverlay(u"Rectangle");
        o->SetStartTime(s.first);
        o->SetEndTime(s.second);
        t.m_arrOverlays.Add(o);
    }
    // The first record takes in the inserted second and grows; the second lies after it and moves
    // as a whole.
    for (Span s : {Sec(4, 6), Sec(6, 7)}) {
        auto* info = new CPIPInfo();
        info->m_rtStart = s.first;
        info->m_rtStop = s.second;
        t.m_arrPIPInfos.Add(info);
    }
    // One record is altered and inserted three times, and -1 appends. Index 0 holds the one with
    // the missing track, index 1 the transition at 4 s and index 2 the one at 6 s, each keeping
    // the values it had when inserted.
    tagTRANSITION r;
    r.guid = kFade;
    r.uIndexStart = 0;
    r.uIndexStop = 1;
    r.uCameraIndexStart = 0;
    r.uCameraIndexStop = 7; // no such camera track
    r.rtStart = 4 * kSecond;
    r.rtStop = 5 * kSecond;
    t.InsertTransInfo(&r, -1);
    r.uCameraIndexStop = 1;
    t.InsertTransInfo(&r, -1);
    r.rtStart = 6 * kSecond;
    r.rtStop = 7 * kSecond;
    t.InsertTransInfo(&r, -1);

    // The missing camera track must be noticed before any time goes in. Otherwise the video would
    // already stand at 5 to 9 s while the camera stayed at 4 to 8 s, and the groups would drift
    // apart.
    EXPECT_TRUE(FAILED(t.IncorporateTransitionsInTimeline(0, FALSE, FALSE, FALSE)));
    EXPECT_EQ(Spans(TrackOf(video, 1)), (std::vector<Span>{Sec(4, 8)}));
    EXPECT_EQ(Spans(TrackOf(audio, 0)), (std::vector<Span>{Sec(5, 6)}));

    ASSERT_EQ(t.IncorporateTransitionsInTimeline(1, FALSE, FALSE, FALSE), S_OK);
    // The transition lasts 1 s and begins at 4 s, so the clip that started there moves from 4-8 s
    // to 5-9 s. The camera clip must move by the same amount to stay in step.
    EXPECT_EQ(Spans(TrackOf(video, 1)), (std::vector<Span>{Sec(5, 9)}));
    EXPECT_EQ(Spans(TrackOf(camera, 1)), (std::vector<Span>{Sec(5, 9)}));
    EXPECT_EQ(Spans(TrackOf(audio, 0)), (std::vector<Span>{Sec(6, 7)}));
    // The mix composition is not shifted: its sound stays at 5 to 6 s, while the one in the clip
    // composition moved on by a second.
    EXPECT_EQ(Spans(TrackOf(mix, 0)), (std::vector<Span>{Sec(5, 6)}));
    // The first frame of each incoming clip, at the base's 15 frames a second.
    EXPECT_EQ(Spans(TrackOf(trans, 1)), (std::vector<Span>{Sec(4, 5)}));
    // This is the media span. One frame at 15 a second is 10,000,000 / 15 = 666,666 units, cut to
    // a whole number, and it is stretched over the full second that the clip covers on the
    // timeline.
    EXPECT_EQ(Spans(TrackOf(trans, 1), true), (std::vector<Span>{{kSecond, kSecond + 666666}}));
    EXPECT_EQ(Spans(TrackOf(cameraTrans, 1)), (std::vector<Span>{Sec(4, 5)}));
    EXPECT_EQ(Spans(TrackOf(cameraTrans, 1), true), (std::vector<Span>{{2 * kSecond, 2 * kSecond + 666666}}));
    // The held frame goes on track 1; track 0 gets nothing, and no transition object is set on
    // track 1 either.
    EXPECT_TRUE(Spans(TrackOf(trans, 0)).empty());
    EXPECT_TRUE(TransitionSpans(TrackOf(trans, 1)).empty());
    // The later transition moves with its clips, from 6-7 s to 7-8 s. The one just worked in keeps
    // its 4-5 s, which is now the inserted stretch.
    EXPECT_EQ(Span(t.GetTransInfo(2)->rtStart, t.GetTransInfo(2)->rtStop), Sec(7, 8));
    EXPECT_EQ(Span(t.GetTransInfo(1)->rtStart, t.GetTransInfo(1)->rtStop), Sec(4, 5));
    const Span overlays[] = {Sec(4, 7), Sec(6, 7), Sec(1, 2)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Span(t.m_arrOverlays[i]->GetStartTime(), t.m_arrOverlays[i]->GetEndTime()), overlays[i]) << i;
    EXPECT_EQ(Span(t.m_arrPIPInfos[0]->m_rtStart, t.m_arrPIPInfos[0]->m_rtStop), Sec(4, 7));
    EXPECT_EQ(Span(t.m_arrPIPInfos[1]->m_rtStart, t.m_arrPIPInfos[1]->m_rtStop), Sec(7, 8));
}

TEST_F(CameraTest, RebuildingTheAudioGroupKeepsTheLaterGroupsFound)
{
    // Made with its audio group first: video 0, audio 1, camera 2.
    struct CFixedAudio : CTimeline {
        // The second argument is TRUE here, so the audio group is made in the constructor, ahead
        // of the camera group.
        CFixedAudio() : CTimeline(nullptr, TRUE, TRUE, TRUE) {}
        // A fixed format spares the test any sound clip. The fields agree with each other: 2
        // channels of 16 bits make 4 bytes a block, and 44,100 blocks make 176,400 bytes a second.
        HRESULT GetMaxAudioFormat(WAVEFORMATEX* format) override
        {
            *format = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
            return S_OK;
        }
    } t;
    ASSERT_EQ(t.GetAudioPin(), 1);
    ASSERT_EQ(t.GetCameraGroupIndex(), 2);
    // The group is taken out and added again at the end, so the camera drops from 2 to 1 and audio
    // goes from 1 to 2. Stored indices that were not updated would make each lookup return the
    // other group.
    ASSERT_EQ(t.UpdateAudioGroupFormat(TRUE), S_OK);
    EXPECT_EQ(t.GetAudioPin(), 2);
    EXPECT_EQ(t.GetCameraGroupIndex(), 1);
    // The helper checks the group's name, which shows that the new index really leads to the
    // camera group.
    ExpectFreshCameraGroup(t);
    EXPECT_EQ(t.GetVideoPin(), 0);
    CComPtr<IAMTimelineGroup> video;
    ASSERT_EQ(t.GetVideoGroup(&video), S_OK);
    CComBSTR name;
    video->GetGroupName(&name);
    EXPECT_EQ(CStringFromBSTR(name), CString(u"Video Group"));
}

namespace {

// Returns null both when there is no graph and when no filter has the name, so a test can check
// for absence without a separate error path.
CComPtr<IBaseFilter> Named(CTimeline& t, const char16_t* name)
{
    CComPtr<IGraphBuilder> graph;
    t.GetFilterGraph(&graph);
    CComPtr<IBaseFilter> filter;
    if (graph)
        graph->FindFilterByName(name, &filter);
    return filter;
}

// False for a null filter, for one without an input pin and for an unconnected pin. The order of
// the tests matters, as each uses the pointer that the one before it filled in.
bool InputConnected(IBaseFilter* filter)
{
    CComPtr<IPin> in, to;
    return filter && SUCCEEDED(QVXDSTimeline::GetInputPin(filter, &in, 0)) && SUCCEEDED(in->ConnectedTo(&to)) && to;
}

} // namespace

TEST_F(CameraTest, ACameraClipGetsItsOwnChainAndAPipClipNone)
{
    // Declared before the timeline so that it is destroyed after it: the doubles must stay
    // registered as long as a graph may use them.
    const tavex::timeline::testing::CLibraryDoublesScope doubles;
    for (bool pip : {false, true}) {
        CTimeline t(nullptr, FALSE, TRUE, TRUE);
        ASSERT_EQ(t.SetVideoGroupFormat(160, 120, 10), S_OK);
        AddSource(t, AddVideoTrack(t), m_camera, 0, 2 * kSecond, 0, 2 * kSecond);
        RECT where{0, 0, 40, 30};
        if (pip)
            ASSERT_EQ(t.AddCameraPIPClip(m_camera, &where, 0, -1, 0, -1, FALSE, 1.0f, TRUE), S_OK);
        else
            ASSERT_EQ(t.AddCameraClip(m_camera, 0, -1, 0, -1, FALSE, TRUE), S_OK);
        ASSERT_EQ(t.InitializeRenderEngine(FALSE), S_OK);
        for (const char16_t* name : {u"Camera Sample Grabber", u"Color Converter", u"Camera Video Renderer"}) {
            CComPtr<IBaseFilter> filter = Named(t, name);
            // A full camera clip needs all three filters, connected; a PIP clip needs none,
            // because its frames go into the zoom filter's second input instead of a renderer of
            // their own.
            EXPECT_EQ(bool(filter), !pip) << CString(name).qt().toStdString();
            if (filter)
                EXPECT_TRUE(InputConnected(filter)) << CString(name).qt().toStdString();
        }
    }
}

TEST_F(CameraTest, TheZoomFilterIsSetUpWithTheTrackSizesAndPlacements)
{
    const tavex::timeline::testing::CLibraryDoublesScope doubles;
    CTimeline t(nullptr, FALSE, TRUE, TRUE);
    CComPtr<IAMTimelineComp> video;
    t.GetVideoComp(&video, t.GetVideoCompNum());
    AddSource(t, AddTrack(t, video), m_camera, 0, 2 * kSecond, 0, 2 * kSecond);
    AddSource(t, AddTrack(t, video), m_camera, 2 * kSecond, 4 * kSecond, 0, 2 * kSecond);
    // Must come before AddMovieZoomFilter, as it checks the answer while there is no filter to set
    // up.
    EXPECT_EQ(t.ResetZoomBackground(640, 480, 3, TRUE, FALSE), E_FAIL); // no zoom filter yet
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(t.GetFilterGraph(&graph), S_OK);
    ASSERT_EQ(t.AddMovieZoomFilter(graph, 320, 240, 2, 0, FALSE), S_OK);
    CComPtr<IBaseFilter> named;
    EXPECT_EQ(graph->FindFilterByName(u"Plindorex ZoomPIP Filter", &named), S_OK);
    tavex::timeline::testing::ZoomSetup setup = tavex::timeline::testing::LastZoomSetup();
    // One size for each of the two video tracks made above.
    EXPECT_EQ(setup.movieSizes, 2);
    EXPECT_EQ(setup.width, 320);
    EXPECT_EQ(setup.mode, 2);
    EXPECT_EQ(setup.zoomEnabled, 0);
    EXPECT_EQ(setup.disableSlowZooms, 1);
    EXPECT_EQ(setup.background, 0xFF000000u);
    ASSERT_EQ(t.ResetZoomBackground(640, 480, 3, TRUE, FALSE), S_OK);
    // setup holds a copy, so it has to be taken again to see what the reset changed.
    setup = tavex::timeline::testing::LastZoomSetup();
    // Still 2: a reset replaces the sizes and does not add to them.
    EXPECT_EQ(setup.movieSizes, 2);
    EXPECT_EQ(setup.width, 640);
    EXPECT_EQ(setup.height, 480);
    EXPECT_EQ(setup.mode, 3);
    EXPECT_EQ(setup.zoomEnabled, 1);
    EXPECT_EQ(setup.disableSlowZooms, 0);
}

TEST_F(CameraTest, ACameraGrabEqualsTheDecodedCameraFrame)
{
    // The expected picture is decoded by ffmpeg, apart from the timeline's own graph, so without
    // it there is nothing to compare with.
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const tavex::timeline::testing::CLibraryDoublesScope doubles;
    tavex::mediagen::AviSpec recipe; // 64 x 48 at 30 frames a second
    recipe.frames = 150;
    const CString camera(tavex::testing::Home() + QStringLiteral("/numbered.avi"));
    ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(camera.qt(), recipe));
    CTimeline t(nullptr, FALSE, TRUE, FALSE);
    ASSERT_EQ(t.SetVideoGroupFormat(64, 48, 30), S_OK);
    // The base video spreads 2 s of source over 5 s, so it lasts as long as the camera clip's 150
    // frames at 30 a second.
    AddSource(t, AddVideoTrack(t), m_camera, 0, 5 * kSecond, 0, 2 * kSecond);
    ASSERT_EQ(t.AddCameraClip(camera, 0, -1, 0, -1, FALSE, TRUE), S_OK);
    ASSERT_EQ(t.InitializeRenderEngine(FALSE), S_OK);
    CComPtr<IMediaControl> control = PausedWithoutClock(t);
    ASSERT_TRUE(control);
    Gdiplus::Bitmap* raw = nullptr;
    ASSERT_EQ(t.GrabCameraFrame(2 * kSecond, &raw), S_OK);
    // The grab hands over a new bitmap that the caller must delete; the smart pointer does so even
    // when an ASSERT below leaves early.
    std::unique_ptr<Gdiplus::Bitmap> grabbed(raw);
    const QByteArray bgr = tavex::dshow::testing::DecodeFrameBgr(camera.qt(), 2.0, 64, 48);
    ASSERT_EQ(bgr.size(), 64 * 48 * 3);
    ASSERT_EQ(grabbed->size(), QSize(64, 48));
    // Counting gives one failure with a total in place of up to 3072 separate ones.
    int differing = 0;
    for (int y = 0; y < 48; ++y) {
        // The decoded rows run from the bottom up while the bitmap's run from the top down, so
        // bitmap row 0 is compared with decoded row 47.
        const auto* row = reinterpret_cast<const uchar*>(bgr.constData()) + size_t(47 - y) * 64 * 3;
        for (int x = 0; x < 64; ++x)
            if ((grabbed->pixel(x, y) & 0xFFFFFF) != (qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) & 0xFFFFFF))
                ++differing;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(grabbed->format(), QImage::Format_ARGB32_Premultiplied);
    control->Stop();
    EXPECT_EQ(t.GrabCameraFrame(kSecond, nullptr), E_FAIL);
}

// Screen and camera recordings often have no sound: the audio group made for
// them has no format until a sound clip gives it one.
TEST_F(CameraTest, ACameraGrabAndAKeptStateRebuildWorkWithOrWithoutSound)
{
    const tavex::timeline::testing::CLibraryDoublesScope doubles;
    const CString tone(tavex::testing::Home() + QStringLiteral("/tone.wav"));
    ASSERT_TRUE(tavex::mediagen::WriteToneWav(tone.qt(), 8000, 1, 2.0, 440.0, 8000));
    struct Case {
        const char* name;
        BOOL audioGroup;
        bool sound;
    };
    const Case cases[] = {{"no audio group", FALSE, false},
                          {"audio group, no sound", TRUE, false},
                          {"audio group with sound", TRUE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTimeline t(nullptr, c.audioGroup, TRUE, c.audioGroup);
        ASSERT_EQ(t.HasAudioGroup(), c.audioGroup);
        ASSERT_EQ(t.SetVideoGroupFormat(64, 48, 30), S_OK);
        AddSource(t, AddVideoTrack(t), m_camera, 0, 2 * kSecond, 0, 2 * kSecond);
        ASSERT_EQ(t.AddCameraClip(m_camera, 0, -1, 0, -1, FALSE, TRUE), S_OK);
        if (c.sound)
            ASSERT_EQ(t.AddAudioClip(tone, 0, 2 * kSecond, 0, 2 * kSecond, 0, TRUE, TRUE, FALSE, TRUE), S_OK);
        ASSERT_EQ(t.InitializeRenderEngine(FALSE), S_OK);
        // Looked for in addition to the result above, so that a front end that failed to connect
        // shows even if the call still reported success.
        EXPECT_FALSE(Reported(u"ConnectFrontEnd() failed in InitializeRenderEngine()"));
        // The sound, silent or not, reaches the audio renderer.
        if (c.audioGroup) {
            CComPtr<IPin> pin, peer;
            ASSERT_EQ(t.GetRenderEngine()->GetGroupOutputPin(t.GetAudioPin(), &pin), S_OK);
            EXPECT_EQ(pin->ConnectedTo(&peer), S_OK);
        }
        // A kept-state refresh reconnects the same front end.
        const HRESULT kept = t.UpdateFilterGraph(FALSE, TRUE);
        // S_OK and S_FALSE (1) are both accepted; any other success code fails, and is printed in
        // hex.
        EXPECT_TRUE(kept == S_OK || kept == 1) << std::hex << kept;

        CComPtr<IMediaControl> control = PausedWithoutClock(t);
        ASSERT_TRUE(control);
        Gdiplus::Bitmap* raw = nullptr;
        // Frame 5 of the 5-fps camera shows from 1 s.
        ASSERT_EQ(t.GrabCameraFrame(kSecond, &raw), S_OK);
        std::unique_ptr<Gdiplus::Bitmap> grabbed(raw);
        // The grab has the camera clip's own size, not the 64 x 48 of the video group.
        ASSERT_EQ(grabbed->size(), QSize(40, 30));
        const QRgb upper = grabbed->pixel(20, 2);
        // FrameNumberOf takes blue, green, red. At 5 frames a second, 1 s is frame 5.
        EXPECT_EQ(tavex::mediagen::FrameNumberOf(qBlue(upper), qGreen(upper), qRed(upper)), 5);
        control->Stop();
    }
}

TEST_F(CameraTest, APipClipsFramesReachTheZoomFiltersSecondInput)
{
    const tavex::timeline::testing::CLibraryDoublesScope doubles;
    // 45 frames are just enough: the camera part ends at 1.5 s of the source, which is frame 45.
    const CString clip = UseLibraryZoomPip(45);
    // The second pass tears into the finished graph with UpdateFilterGraph before playing, so the
    // PIP branch must be found connected after a rebuild as well.
    for (bool rebuild : {false, true}) {
        CTimeline t(nullptr, FALSE, TRUE, FALSE);
        ASSERT_EQ(t.SetVideoGroupFormat(160, 120, 30), S_OK);
        AddSource(t, AddVideoTrack(t), clip, 0, kSecond, 0, kSecond);
        // The camera shows the clip half a second on, in the top right quarter.
        RECT where{80, 0, 160, 60};
        ASSERT_EQ(t.AddCameraPIPClip(clip, &where, 0, kSecond, kSecond / 2, 3 * kSecond / 2, FALSE, 1.0f, TRUE), S_OK);
        ASSERT_EQ(t.InitializeRenderEngine(FALSE), S_OK);
        if (rebuild)
            ASSERT_GE(t.UpdateFilterGraph(FALSE, FALSE), 0);
        EXPECT_FALSE(Named(t, u"Camera Video Renderer"));
        // The helper takes null, so this holds whether the timeline has no camera renderer or one
        // that is left unconnected.
        EXPECT_FALSE(InputConnected(t.m_pCameraRenderer));
        CComPtr<IBaseFilter> zoom = Named(t, u"Plindorex ZoomPIP Filter");
        ASSERT_TRUE(zoom);
        CComPtr<IPin> pipIn, upstream;
        ASSERT_EQ(zoom->FindPin(u"PIP In", &pipIn), S_OK);
        EXPECT_EQ(pipIn->ConnectedTo(&upstream), S_OK) << rebuild;

        // The point (40, 30) lies left of the inset and shows the main picture; (120, 15) lies
        // inside the inset, which covers x 80 to 160 and y 0 to 60.
        tavex::timeline::testing::CFrameNumbers numbers(160, 120, {{40, 30}, {120, 15}});
        CComPtr<IGraphBuilder> graph;
        t.GetFilterGraph(&graph);
        EXPECT_EQ(tavex::timeline::testing::PlayThrough(graph, t.m_pPostZoomSG, &numbers, 20000), EC_COMPLETE)
            << rebuild;
        const auto frames = numbers.Frames();
        // One second at 30 frames a second. Asserted first, as the loop would otherwise pass on an
        // empty list.
        ASSERT_EQ(frames.size(), 30u) << rebuild;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i][0], int(i)) << rebuild << " frame " << i;
            // Half a second at 30 frames a second is 15 frames. The last pair is 29 and 44, and 44
            // is the last frame in the file.
            EXPECT_EQ(frames[i][1], int(i) + 15) << rebuild << " frame " << i;
        }
    }
}

TEST_F(CameraTest, RecordEditsWhileFramesComposeGoUnderTheRecordLock)
{
    const tavex::timeline::testing::CLibraryDoublesScope doubles;
    const CString clip = UseLibraryZoomPip(90); // 3 s
    CTimeline t(nullptr, FALSE, TRUE, FALSE);
    ASSERT_EQ(t.SetVideoGroupFormat(160, 120, 30), S_OK);
    AddSource(t, AddVideoTrack(t), clip, 0, 3 * kSecond, 0, 3 * kSecond);
    RECT where{80, 0, 160, 60};
    ASSERT_EQ(t.AddCameraPIPClip(clip, &where, 0, 3 * kSecond, 0, 3 * kSecond, FALSE, 1.0f, TRUE), S_OK);
    // Hidden throughout: each frame still copies the record, but draws no
    // inset, whose painting starts worker threads the sanitizer cannot follow.
    ASSERT_EQ(t.m_arrPIPInfos.GetSize(), 1);
    // Written straight to the record, which is fine at this point because no graph is running yet;
    // once frames compose, changes go through the timeline's methods.
    t.m_arrPIPInfos[0]->AddTimePair(0, 3 * kSecond, 0);
    ASSERT_EQ(t.InitializeRenderEngine(FALSE), S_OK);
    tavex::timeline::testing::CFrameNumbers numbers(160, 120, {{40, 30}});
    CComPtr<IGraphBuilder> graph;
    t.GetFilterGraph(&graph);

    // The host's edits: placements changed, keyframes added until the array
    // grows, then emptied, while the filter composes on its thread.
    std::atomic<bool> done{false};
    // The thread uses t and done by reference, so it has to be joined before either goes out of
    // scope.
    std::thread editor([&] {
        for (int i = 0; !done; ++i) {
            // The placement switches between the bottom left and top right quarters on every step,
            // so a record copied halfway through an edit would mix the two.
            const RECT placement = i % 2 ? RECT{80, 0, 160, 60} : RECT{0, 60, 80, 120};
            t.SetPIPPlacement(placement, i % 3 ? 1.0f : 0.5f);
            CZoomInfo key;
            // Keys step by one frame through the 3 s and then start over. Multiplying before
            // dividing keeps the times from being cut to whole seconds.
            key.m_rtKeyTime = (i % 90) * kSecond / 30;
            key.m_fRight = key.m_fBottom = 1;
            t.AddZoomInfo(key);
            // After 16 keys the array is emptied, so the composing thread meets it growing as well
            // as shrinking to nothing.
            if (i % 16 == 15)
                t.RemoveAllZoomInfo();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // EXPECT and not ASSERT: returning early here would destroy a thread that is still joinable,
    // which ends the whole process.
    EXPECT_EQ(tavex::timeline::testing::PlayThrough(graph, t.m_pPostZoomSG, &numbers, 60000), EC_COMPLETE);
    done = true;
    editor.join();
    // 3 s at 30 frames a second: the edits must not cost a single frame.
    EXPECT_EQ(numbers.Frames().size(), 90u);
}
