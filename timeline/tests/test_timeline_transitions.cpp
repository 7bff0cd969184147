// Transitions built from their records: an inserted one puts its length in
// at its start with held frames of both clips and a transition object, a
// removal with every flag takes it all out again; an overlapping one goes on
// the second covering track. Frame lengths follow the files' rates.
#include "TimelineFixture.h"

#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/testing/MediaFixtures.h>

#include <platform/testing/TestEnvironment.h>

#include <platform/dshow/DevEnum.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/vfw/Compressors.h>
#include <platform/win/Registry.h>

using namespace tavex::timeline::testing;

namespace {

// This identifier goes into the records built here and is expected back from the transition
// object's GetSubObjectGUID, which ties the object to its record.
constexpr GUID kFade = tavex::com::GuidLiteral("16B280C5-EE70-11D1-9066-00C04FD9189D");

// Answers frame rates by name: "zero" 0, anything else 30.
class CRatedTimeline : public QVXDSTimeline
{
public:
    CRatedTimeline() : QVXDSTimeline(nullptr, TRUE, TRUE) {}
    HRESULT GetFrameRate(CString name, double* rate) override
    {
        // The name is noted before the rate is answered, so a test can check which clips were
        // asked for, in what order and under what spelling.
        asked.push_back(name);
        *rate = name.Find(u"zero") >= 0 ? 0 : 30;
        return S_OK;
    }
    std::vector<CString> asked;
};

// Lay fills a timeline with two clips, their sound and two transition records, and leaves the
// compositions in the members so that a test can look up tracks by index afterwards. The pointers
// have to be empty before Lay runs again.
class TransitionsTest : public TimelineTest
{
protected:
    // Clip A on video track 0 ends where clip B on track 1 begins, at 4 s.
    void Lay(CRatedTimeline& t, const char16_t* nameA, Span mediaA, const char16_t* nameB)
    {
        t.GetVideoComp(&video, t.GetVideoCompNum());
        // The transition tracks live in a composition of their own, fetched by the same accessor
        // with another number. Held frames are looked for there, not among the clips.
        t.GetVideoComp(&trans, t.GetTransCompNum());
        AddSource(t, AddTrack(t, video), nameA, 0, 4 * kSecond, mediaA.first, mediaA.second);
        // The media starts at 2 s while the clip starts at 4 s, so a held frame taken by timeline
        // time instead of media time would show up as a wrong span.
        AddSource(t, AddTrack(t, video), nameB, 4 * kSecond, 8 * kSecond, 2 * kSecond, 6 * kSecond);
        ASSERT_EQ(t.CreateAudioGroup(nullptr), S_OK);
        CComPtr<IAMTimelineGroup> group;
        t.GetAudioGroup(&group);
        ASSERT_EQ(t.AddCompToGroup(group, &audio, -1), S_OK);
        // The composition is added by hand, so its number and the count are kept in step here:
        // with a count of 0 the number becomes 0 and the count 1.
        t.m_nAudioCompNum = t.m_nAudioCompCount++;
        AddSource(t, AddTrack(t, audio), u"s.wav", 0, 4 * kSecond, 0, 4 * kSecond);
        AddSource(t, AddTrack(t, audio), u"s.wav", 4 * kSecond, 8 * kSecond, 0, 4 * kSecond);
        tagTRANSITION r;
        r.guid = kFade;
        r.uIndexStart = 0;
        r.uIndexStop = 1;
        r.rtStart = 4 * kSecond;
        r.rtStop = 5 * kSecond;
        r.arPropNames.Add(CComBSTR(u"Progress"));
        // Two names but one value: this property shows what becomes of a name that has no value.
        r.arPropNames.Add(CComBSTR(u"Unvalued"));
        r.arPropValues.Add(CComBSTR(u"0.5"));
        t.InsertTransInfo(&r, -1);
        // Insertion copies the record, so the same variable serves for the second one. It lies
        // inside clip B and has to move when time is put in before it.
        r.rtStart = 6 * kSecond;
        r.rtStop = 7 * kSecond;
        t.InsertTransInfo(&r, -1);
    }
    CComPtr<IAMTimelineComp> video, trans, audio;
};

} // namespace

// One second goes in at 4 s. Clip A ends there and stays at 0 to 4 s, while clip B and the sound
// under it move from 4 to 8 s to 5 to 9 s. The gap is filled by a held frame of each clip on the
// transition tracks.
TEST_F(TransitionsTest, AnInsertedTransitionHoldsBothClipsOverItsLength)
{
    CRatedTimeline t;
    Lay(t, u"a.avi.QVXImg4", Sec(0, 4), u"b.avi");
    ASSERT_EQ(t.IncorporateTransitionsInTimeline(0, FALSE, FALSE, TRUE), S_OK);
    // The image ending is cut off before the rate is asked.
    EXPECT_EQ(t.asked, (std::vector<CString>{u"a.avi", u"b.avi"}));
    EXPECT_EQ(Spans(TrackOf(video, 0)), (std::vector<Span>{Sec(0, 4)}));
    EXPECT_EQ(Spans(TrackOf(video, 1)), (std::vector<Span>{Sec(5, 9)}));
    EXPECT_EQ(Spans(TrackOf(audio, 1)), (std::vector<Span>{Sec(5, 9)}));
    // The placed record keeps its 4 to 5 s; the later one moves with the clip under it, from 6 to
    // 7 s to 7 to 8 s.
    EXPECT_EQ(Records(t), (std::vector<Span>{Sec(4, 5), Sec(7, 8)}));
    CComPtr<IAMTimelineTrack> from = TrackOf(trans, 0), to = TrackOf(trans, 1);
    EXPECT_EQ(Spans(from), (std::vector<Span>{Sec(4, 5)}));
    // In 100 ns units a frame at 30 a second is 10000000 / 30 = 333333. Clip A is held on its last
    // frame, media 40000000 - 333333 + 1 = 39666668 to 40000000, stretched over a whole second of
    // timeline.
    EXPECT_EQ(Spans(from, true), (std::vector<Span>{{4 * kSecond - 333333 + 1, 4 * kSecond}}));
    EXPECT_EQ(Spans(to), (std::vector<Span>{Sec(4, 5)}));
    // Clip B is held on its first frame, from its media start of 20000000 to 20333333, with no
    // unit taken off.
    EXPECT_EQ(Spans(to, true), (std::vector<Span>{{2 * kSecond, 2 * kSecond + 333333}}));
    EXPECT_EQ(TransitionSpans(to), (std::vector<Span>{Sec(4, 5)}));

    CComQIPtr<IAMTimelineTransable> transable(to);
    REFERENCE_TIME at = 0;
    CComPtr<IAMTimelineObj> object;
    ASSERT_EQ(transable->GetNextTrans(&object, &at), S_OK);
    GUID clsid{};
    object->GetSubObjectGUID(&clsid);
    EXPECT_EQ(clsid, kFade);
    CComPtr<IPropertySetter> setter;
    object->GetPropertySetter(&setter);
    ASSERT_TRUE(setter);
    LONG count = 0;
    DEXTER_PARAM* params = nullptr;
    DEXTER_VALUE* values = nullptr;
    // GetProps allocates both arrays for the caller, so they go back through FreeProps once the
    // checks have read them.
    ASSERT_EQ(setter->GetProps(&count, &params, &values), S_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(CStringFromBSTR(params[0].Name), CString(u"Progress"));
    EXPECT_EQ(values[0].v.vt, VT_BSTR);
    EXPECT_EQ(CStringFromBSTR(values[0].v.bstrVal), CString(u"0.5"));
    EXPECT_EQ(CStringFromBSTR(values[1].v.bstrVal), CString(u""));
    setter->FreeProps(count, params, values);

    // Taken out with every flag, the model is as before.
    ASSERT_EQ(t.RemoveTransitionsFromTimeline(0, FALSE, TRUE, TRUE), S_OK);
    EXPECT_EQ(Spans(TrackOf(video, 1)), (std::vector<Span>{Sec(4, 8)}));
    EXPECT_EQ(Spans(TrackOf(audio, 1)), (std::vector<Span>{Sec(4, 8)}));
    EXPECT_TRUE(Spans(from).empty());
    EXPECT_TRUE(Spans(to).empty());
    EXPECT_TRUE(TransitionSpans(to).empty());
    // Removal takes the objects out but leaves both records in the list, and the later one moves
    // back with its clip.
    EXPECT_EQ(Records(t), (std::vector<Span>{Sec(4, 5), Sec(6, 7)}));
}

// Each case changes one clip only, so a rate or limit applied to the wrong one would show. In the
// first, clip B's frame is 10000000 / 15 = 666666 units while clip A keeps 333333. In the second,
// 100000 - 333333 + 1 would give a start of -233332, so the hold begins at 0.
TEST_F(TransitionsTest, HeldFrameLengthsFollowTheRates)
{
    struct Case {
        const char16_t* nameA;
        Span mediaA;
        const char16_t* nameB;
        Span fromMedia, toMedia;
    };
    const Case cases[] = {
        // A rate of 0 counts as 15 frames a second.
        {u"a.avi",
         Sec(0, 4),
         u"zero.avi",
         {4 * kSecond - 333333 + 1, 4 * kSecond},
         {2 * kSecond, 2 * kSecond + 666666}},
        // A media stop under one frame holds from 0.
        {u"a.avi", {0, 100000}, u"b.avi", {0, 100000}, {2 * kSecond, 2 * kSecond + 333333}},
    };
    for (const Case& c : cases) {
        CRatedTimeline t;
        Lay(t, c.nameA, c.mediaA, c.nameB);
        ASSERT_EQ(t.IncorporateTransitionsInTimeline(0, FALSE, FALSE, TRUE), S_OK);
        EXPECT_EQ(Spans(TrackOf(trans, 0), true), (std::vector<Span>{c.fromMedia}));
        EXPECT_EQ(Spans(TrackOf(trans, 1), true), (std::vector<Span>{c.toMedia}));
        // Lay takes the addresses of these pointers again in the next round, and CComPtr's address
        // operator expects an empty pointer. Clearing them here also lets go of the compositions
        // while their timeline still exists.
        video = trans = audio = nullptr;
    }
}

TEST_F(TransitionsTest, AnOverlappingTransitionGoesOnTheSecondCoveringTrack)
{
    CRatedTimeline t;
    t.GetVideoComp(&video, t.GetVideoCompNum());
    CComPtr<IAMTimelineTrack> lower = AddTrack(t, video), upper = AddTrack(t, video);
    AddSource(t, lower, u"a.avi", 0, 5 * kSecond, 0, 5 * kSecond);
    AddSource(t, upper, u"b.avi", 3 * kSecond, 8 * kSecond, 0, 5 * kSecond);
    tagTRANSITION r;
    r.guid = kFade;
    r.bOverlapping = TRUE;
    r.rtStart = 3 * kSecond;
    r.rtStop = 5 * kSecond;
    t.InsertTransInfo(&r, -1);
    r.rtStart = 6 * kSecond; // only the upper track covers it
    r.rtStop = 7 * kSecond;
    t.InsertTransInfo(&r, -1);
    // From 6 to 7 s the lower track is empty, so there is no second covering track; the call fails
    // and places nothing on either one.
    EXPECT_EQ(t.IncorporateTransitionsInTimeline(1, TRUE, TRUE, TRUE), E_FAIL);
    EXPECT_TRUE(TransitionSpans(lower).empty());
    EXPECT_TRUE(TransitionSpans(upper).empty());
    ASSERT_EQ(t.IncorporateTransitionsInTimeline(0, FALSE, TRUE, TRUE), S_OK);
    EXPECT_TRUE(TransitionSpans(lower).empty());
    EXPECT_EQ(TransitionSpans(upper), (std::vector<Span>{Sec(3, 5)}));
    // Clip B still spans 3 to 8 s: both clips already have picture under the transition, so no
    // time is put in.
    EXPECT_EQ(Spans(upper), (std::vector<Span>{Sec(3, 8)}));
    ASSERT_EQ(t.RemoveTransitionsFromTimeline(0, FALSE, TRUE, TRUE), S_OK);
    EXPECT_TRUE(TransitionSpans(upper).empty());
    // With two records the last index is 1, so 2 is one past the end; -1 is refused as well.
    EXPECT_EQ(t.IncorporateTransitionsInTimeline(2, FALSE, FALSE, TRUE), E_FAIL);
    EXPECT_EQ(t.RemoveTransitionsFromTimeline(-1, FALSE, FALSE, FALSE), E_FAIL);
}

TEST_F(TransitionsTest, ObjectsFollowTheirRecordsAfterEdits)
{
    CRatedTimeline t;
    Lay(t, u"a.avi", Sec(0, 4), u"b.avi");
    ASSERT_EQ(t.IncorporateTransitionsInTimeline(0, FALSE, FALSE, TRUE), S_OK);
    // GetTransInfo gives access to the stored record itself, so the edit reaches the list.
    // UpdateTransObjects then brings the object to the record's times, here 40001000 to 50001000.
    t.GetTransInfo(0)->rtStart = 4 * kSecond + 1000;
    t.GetTransInfo(0)->rtStop = 5 * kSecond + 1000;
    ASSERT_EQ(t.UpdateTransObjects(), S_OK);
    EXPECT_EQ(TransitionSpans(TrackOf(trans, 1)), (std::vector<Span>{{4 * kSecond + 1000, 5 * kSecond + 1000}}));
    QVXDSTimeline bare(nullptr, FALSE, TRUE);
    EXPECT_EQ(bare.UpdateTransObjects(), E_FAIL);
}

namespace {

// The video group rendered through a compressor into an AVI; its frames.
size_t RenderedFrames(QVXDSTimeline& t, const QString& output)
{
    EXPECT_EQ(t.PrepareSourcesForRender(), S_OK);
    const HRESULT front = t.GetRenderEngine()->ConnectFrontEnd();
    // S_WARN_OUTPUTRESET is also a success: it says that the part of the graph after the engine
    // has to be built anew, and that part is only built below.
    EXPECT_TRUE(front == S_OK || front == S_WARN_OUTPUTRESET);
    CComPtr<IGraphBuilder> graph;
    t.GetFilterGraph(&graph);
    CComPtr<IBaseFilter> compressor = CompressorByFourcc(mmioFOURCC('F', 'M', 'P', '4'));
    // Without the compressor the count is 0, which fails the caller's comparison with 120 frames.
    if (!compressor)
        return 0;
    graph->AddFilter(compressor, u"Plindorex Video Compressor");
    CComPtr<IBaseFilter> mux, writer;
    QVXDSTimeline::AddFilter(graph, CLSID_AviDest, u"Mux", &mux);
    QVXDSTimeline::AddFilter(graph, CLSID_FileWriter, u"Plindorex File Writer", &writer);
    CComQIPtr<IFileSinkFilter>(writer)->SetFileName(reinterpret_cast<LPCOLESTR>(output.utf16()), nullptr);
    CComPtr<IPin> video, in;
    // The group's output pin can be had only after ConnectFrontEnd, which is why the front end
    // comes first.
    t.GetRenderEngine()->GetGroupOutputPin(t.GetVideoPin(), &video);
    QVXDSTimeline::GetInputPin(compressor, &in, 0);
    EXPECT_GE(graph->Connect(video, in), 0);
    EXPECT_GE(QVXDSTimeline::ConnectFilters(graph, compressor, mux), 0);
    EXPECT_GE(QVXDSTimeline::ConnectFilters(graph, mux, writer), 0);
    // With no reference clock the graph runs as fast as it can instead of in real time.
    CComQIPtr<IMediaFilter>(graph)->SetSyncSource(nullptr);
    CComQIPtr<IMediaControl> control(graph);
    EXPECT_GE(control->Run(), 0);
    LONG code = 0;
    EXPECT_EQ(CComQIPtr<IMediaEvent>(graph)->WaitForCompletion(60000, &code), S_OK);
    // The graph is stopped before the probe, so that the file is no longer being written when its
    // frames are counted.
    control->Stop();
    return tavex::dshow::testing::ProbeFrameTimes(output).size();
}

} // namespace

// The clip's 120 frames last 4 s and are laid as two pieces of 2 s that meet without a jump. The
// inserted second adds 30 frames, so the renders hold 120 and 150.
TEST_F(TransitionsTest, AnInsertedSecondAddsThirtyFramesToTheRender)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    tavex::mediagen::AviSpec recipe; // 30 frames a second
    recipe.frames = 120;
    const QString home = tavex::testing::Home();
    const CString clip(home + QStringLiteral("/numbered.avi"));
    ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(clip.qt(), recipe));
    size_t frames[2] = {0, 0};
    for (int withTransition : {0, 1}) {
        // Each round builds its own timeline and writes its own file, so the plain render is an
        // untouched measure for the other.
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        ASSERT_EQ(t.SetVideoGroupFormat(64, 48, 30), S_OK);
        CComPtr<IAMTimelineComp> video;
        t.GetVideoComp(&video, t.GetVideoCompNum());
        AddSource(t, AddTrack(t, video), clip, 0, 2 * kSecond, 0, 2 * kSecond);
        AddSource(t, AddTrack(t, video), clip, 2 * kSecond, 4 * kSecond, 2 * kSecond, 4 * kSecond);
        if (withTransition) {
            tagTRANSITION r;
            r.guid = kFade;
            r.uIndexStart = 0;
            r.uIndexStop = 1;
            r.rtStart = 2 * kSecond;
            r.rtStop = 3 * kSecond;
            t.InsertTransInfo(&r, -1);
            ASSERT_EQ(t.IncorporateTransitionsInTimeline(0, FALSE, FALSE, TRUE), S_OK);
        }
        frames[withTransition] = RenderedFrames(t, home + QStringLiteral("/render%1.avi").arg(withTransition));
    }
    EXPECT_EQ(frames[0], 120u);
    EXPECT_EQ(frames[1], frames[0] + 30);
}
