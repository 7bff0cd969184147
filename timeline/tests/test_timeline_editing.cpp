// Split, shift and delete on the editing model: media ranges and effects
// of split halves, sources and covering transitions moved by a shift, the
// mix composition's tracks put back by the smart pass, deleted sections
// with their transition records, and shifts that would pass 0 refused.
#include "TimelineFixture.h"

using namespace tavex::timeline::testing;

namespace {

using EditingTest = TimelineTest;

// EXPECT_EQ does not stop the test, so a failed lookup comes back as a null pointer and shows up
// again in the caller. The composition is found by number, which GetVideoCompNum supplies.
CComPtr<IAMTimelineComp> VideoComp(QVXDSTimeline& t)
{
    CComPtr<IAMTimelineComp> video;
    EXPECT_EQ(t.GetVideoComp(&video, t.GetVideoCompNum()), S_OK);
    return video;
}

// Lists the effects in the order the source holds them, with times counted from the source's own
// start rather than from 0 on the timeline. The source must offer IAMTimelineEffectable, since the
// query is used unchecked. If the count cannot be read, n stays 0 and the list is empty.
std::vector<Span> EffectSpans(IAMTimelineObj* source)
{
    std::vector<Span> out;
    CComQIPtr<IAMTimelineEffectable> fx(source);
    long n = 0;
    fx->EffectGetCount(&n);
    for (long i = 0; i < n; ++i) {
        CComPtr<IAMTimelineObj> e;
        fx->GetEffect(&e, i);
        REFERENCE_TIME a = 0, b = 0;
        e->GetStartStop(&a, &b);
        out.push_back({a, b});
    }
    return out;
}

} // namespace

// The source lies at 10 to 20 s and is cut at 14 s, 4 s into it. With media 0 to 10 s the rate is
// 1, so the media is cut at 4 s as well. The still has a media range one time unit long for the
// same 10 s, and a proportional cut would leave one half with nothing to show.
TEST_F(EditingTest, SplitObjCutsTheMediaRangeAtNormalRateAndKeepsAStillWhole)
{
    struct Case {
        Span media;
        Span firstMedia, secondMedia;
    };
    const Case cases[] = {
        {Sec(0, 10), Sec(0, 4), Sec(4, 10)}, {{0, 1}, {0, 1}, {0, 1}}, // a still image: each half shows it whole
    };
    for (const Case& c : cases) {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
        CComPtr<IAMTimelineObj> src =
            AddSource(t, track, u"clip.avi", 10 * kSecond, 20 * kSecond, c.media.first, c.media.second);
        CComPtr<IAMTimelineObj> made;
        // The first argument is the object's parent, here the track that holds the source. The
        // source keeps the first half, and made receives the new object for the second.
        ASSERT_EQ(t.SplitObj(CComQIPtr<IAMTimelineObj>(track), src, &made, 14 * kSecond), S_OK);
        ASSERT_TRUE(made);
        EXPECT_EQ(Spans(track), (std::vector<Span>{Sec(10, 14), Sec(14, 20)}));
        // With the second argument true, Spans gives the media ranges instead of the places on the
        // timeline.
        EXPECT_EQ(Spans(track, true), (std::vector<Span>{c.firstMedia, c.secondMedia}));
        CComBSTR name;
        // The second half is a new object, so the media name has to be carried over to it
        // explicitly.
        CComQIPtr<IAMTimelineSrc>(made)->GetMediaName(&name);
        EXPECT_EQ(CStringFromBSTR(name), CString(u"clip.avi"));
    }
}

// Both ends are excluded: a cut at 10 s or 20 s would leave one half empty, and 5 s and 25 s miss
// the source altogether. A refusal hands out no object and leaves the source as it was.
TEST_F(EditingTest, SplitObjRefusesATimeAtOrOutsideTheEnds)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    CComPtr<IAMTimelineObj> src = AddSource(t, track, u"clip.avi", 10 * kSecond, 20 * kSecond, 0, 10 * kSecond);
    CComQIPtr<IAMTimelineObj> parent(track);
    for (REFERENCE_TIME at : {10 * kSecond, 20 * kSecond, 5 * kSecond, 25 * kSecond}) {
        // A fresh pointer in each round, so that the check for null below speaks of this call
        // alone.
        CComPtr<IAMTimelineObj> made;
        EXPECT_EQ(t.SplitObj(parent, src, &made, at), E_FAIL) << at;
        EXPECT_FALSE(made);
    }
    EXPECT_EQ(Spans(track), (std::vector<Span>{Sec(10, 20)}));
    // A whole track splits at its sources' extent only, into a new last track.
    CComPtr<IAMTimelineComp> video = VideoComp(t);
    // For a whole track the roles move up one level: the composition is the parent and the track
    // is the object to split. The sources span 10 to 20 s, so 20 s is an end and is refused, while
    // 12 s cuts the source in two and puts the part from 12 s on track 1.
    CComPtr<IAMTimelineObj> made;
    EXPECT_EQ(t.SplitObj(CComQIPtr<IAMTimelineObj>(video), parent, &made, 20 * kSecond), E_FAIL);
    ASSERT_EQ(t.SplitObj(CComQIPtr<IAMTimelineObj>(video), parent, &made, 12 * kSecond), S_OK);
    EXPECT_EQ(TrackCount(video), 2);
    EXPECT_EQ(Spans(TrackOf(video, 0)), (std::vector<Span>{Sec(10, 12)}));
    EXPECT_EQ(Spans(TrackOf(video, 1)), (std::vector<Span>{Sec(12, 20)}));
}

// The cut at 14 s is 4 s into the source, and effect times count from the source's start. The
// effect at 2 to 8 s crosses the cut, the one at 5 to 7 s lies after it and the one at 0 to 1 s
// before it.
TEST_F(EditingTest, SplitKeepsAnEffectBeforeThePointCopiesOneAcrossAndMovesOneAfter)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    CComPtr<IAMTimelineObj> src = AddSource(t, track, u"clip.avi", 10 * kSecond, 20 * kSecond, 0, 10 * kSecond);
    for (Span fx : {Sec(2, 8), Sec(5, 7), Sec(0, 1)}) {
        CComPtr<IAMTimelineObj> effect;
        ASSERT_EQ(t.AddEffect(&effect, src, fx.first, fx.second, CLSID_AudMixer), S_OK);
    }
    CComPtr<IAMTimelineObj> made;
    ASSERT_EQ(t.SplitObj(CComQIPtr<IAMTimelineObj>(track), src, &made, 14 * kSecond), S_OK);
    // The crossing effect keeps its full 2 to 8 s on the first half, although that half is now
    // only 4 s long. Its copy on the second half covers the remaining 8 - 4 = 4 s from 0, and the
    // later effect becomes 5 - 4 = 1 to 7 - 4 = 3 s.
    EXPECT_EQ(EffectSpans(src), (std::vector<Span>{Sec(2, 8), Sec(0, 1)}));
    EXPECT_EQ(EffectSpans(made), (std::vector<Span>{Sec(0, 4), Sec(1, 3)}));
}

// The transition at 8 to 12 s starts before the shift point of 10 s, but it covers the start of
// the second source and so has to travel with it: by +5 s to 13 to 17 s, or by -5 s to 3 to 7 s.
// The first source starts before the point and stays.
TEST_F(EditingTest, ShiftMovesSourcesFromThePointAndTheTransitionCoveringTheirStart)
{
    struct Case {
        Span before;
        REFERENCE_TIME shift;
        std::vector<Span> sources;
        Span transition;
    };
    // The shift to the left needs room, so there the first source ends at 5 s and the second lands
    // exactly against it.
    const Case cases[] = {
        {Sec(0, 10), 5 * kSecond, {Sec(0, 10), Sec(15, 25)}, Sec(13, 17)},
        {Sec(0, 5), -5 * kSecond, {Sec(0, 5), Sec(5, 15)}, Sec(3, 7)},
    };
    for (const Case& c : cases) {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
        // The first source starts at 0, so its stop time is also its length, and using it as the
        // media stop gives a rate of 1.
        AddSource(t, track, u"a.avi", c.before.first, c.before.second, 0, c.before.second);
        AddSource(t, track, u"b.avi", 10 * kSecond, 20 * kSecond, 0, 10 * kSecond);
        AddTransitionObject(t, track, 8 * kSecond, 12 * kSecond);
        ASSERT_EQ(t.ShiftObjects(VideoComp(t), 10 * kSecond, c.shift, FALSE, FALSE), S_OK);
        EXPECT_EQ(Spans(track), c.sources) << c.shift;
        EXPECT_EQ(TransitionSpans(track), (std::vector<Span>{c.transition})) << c.shift;
    }
}

// Only the second track's source would pass 0, going from 10 s to -5 s. The first track's source
// would fit at 5 s, yet it and its transition must stay put too: the refusal covers the whole
// composition, so no track may be left half shifted.
TEST_F(EditingTest, ShiftBeforeZeroChangesNothingAndIsRefused)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> first = AddVideoTrack(t);
    CComPtr<IAMTimelineTrack> second = AddVideoTrack(t);
    AddSource(t, first, u"a.avi", 20 * kSecond, 30 * kSecond, 0, 10 * kSecond);
    AddSource(t, second, u"b.avi", 10 * kSecond, 20 * kSecond, 0, 10 * kSecond);
    AddTransitionObject(t, first, 20 * kSecond, 22 * kSecond);
    EXPECT_EQ(t.ShiftObjects(VideoComp(t), 10 * kSecond, -15 * kSecond, FALSE, FALSE), E_INVALIDARG);
    EXPECT_EQ(Spans(first), (std::vector<Span>{Sec(20, 30)}));
    EXPECT_EQ(Spans(second), (std::vector<Span>{Sec(10, 20)}));
    EXPECT_EQ(TransitionSpans(first), (std::vector<Span>{Sec(20, 22)}));
    // The smart pass refuses alike.
    EXPECT_EQ(t.ShiftObjects(VideoComp(t), 10 * kSecond, -15 * kSecond, FALSE, TRUE), E_INVALIDARG);
    EXPECT_EQ(Spans(second), (std::vector<Span>{Sec(10, 20)}));
    // A shift of nothing succeeds, while a missing composition answers E_FAIL and not the
    // E_INVALIDARG of a shift that goes too far.
    EXPECT_EQ(t.ShiftObjects(VideoComp(t), 10 * kSecond, 0, FALSE, FALSE), S_OK);
    EXPECT_EQ(t.ShiftObjects(nullptr, 10 * kSecond, kSecond, FALSE, FALSE), E_FAIL);
}

// A plain shift by 4 s would put the first source at 16 s and the second at 34 s. The smart pass
// instead pulls the first back to 10 + 4 = 14 s and the second to its old 30 s. In the last case
// the first is 17 s long and ends at 14 + 17 = 31 s, so the second can go back only as far as 31
// s.
TEST_F(EditingTest, SmartShiftOfTheMixCompositionPutsLaterTracksBack)
{
    struct Case {
        Span firstTrack, secondTrack;
        REFERENCE_TIME at, shift;
        Span firstAfter, secondAfter;
    };
    const Case cases[] = {
        // 4 s inserted at 10 s: the first goes to the end of the insertion,
        // the second back to 30 s.
        {Sec(12, 20), Sec(30, 35), 10 * kSecond, 4 * kSecond, Sec(14, 22), Sec(30, 35)},
        // ... unless the first now ends after it.
        {Sec(12, 28), Sec(30, 35), 10 * kSecond, 4 * kSecond, Sec(14, 30), Sec(30, 35)},
        {Sec(12, 29), Sec(30, 35), 10 * kSecond, 4 * kSecond, Sec(14, 31), Sec(31, 36)},
    };
    for (const Case& c : cases) {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        ASSERT_EQ(t.CreateAudioGroup(nullptr), S_OK);
        CComPtr<IAMTimelineGroup> group;
        t.GetAudioGroup(&group);
        CComPtr<IAMTimelineComp> plain, mix;
        ASSERT_EQ(t.AddCompToGroup(group, &plain, -1), S_OK);
        ASSERT_EQ(t.AddCompToGroup(group, &mix, -1), S_OK);
        // The compositions were added straight to the group, so the timeline's own numbers are set
        // by hand. They must match the order of adding: plain is 0 and mix is 1.
        t.m_nAudioCompNum = 0;
        t.m_nAudioMixCompNum = 1;
        t.m_nAudioCompCount = 2;
        CComPtr<IAMTimelineTrack> a = AddTrack(t, mix), b = AddTrack(t, mix);
        // The media is as long as the place on the timeline, which keeps the rate at 1.
        AddSource(t, a, u"a.wav", c.firstTrack.first, c.firstTrack.second, 0, c.firstTrack.second - c.firstTrack.first);
        AddSource(t, b, u"b.wav", c.secondTrack.first, c.secondTrack.second, 0,
                  c.secondTrack.second - c.secondTrack.first);
        // The last argument is FALSE, unlike in the smart call of the test above: the mix
        // composition has its tracks put back even so.
        ASSERT_EQ(t.ShiftObjects(mix, c.at, c.shift, FALSE, FALSE), S_OK);
        EXPECT_EQ(Spans(a), (std::vector<Span>{c.firstAfter}));
        EXPECT_EQ(Spans(b), (std::vector<Span>{c.secondAfter}));
    }
}

// The section from 10 to 15 s cuts the first source at both ends. The part from 15 to 20 s moves
// left by 5 s, but its media still starts at 15 - 5 = 10 s, so the picture jumps where the section
// was. The other source lies wholly inside and disappears.
TEST_F(EditingTest, DeleteSectionCutsBothEndsAndClosesTheGap)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    CComPtr<IAMTimelineTrack> inside = AddVideoTrack(t);
    AddSource(t, track, u"a.avi", 5 * kSecond, 20 * kSecond, 0, 15 * kSecond);
    AddSource(t, inside, u"b.avi", 11 * kSecond, 14 * kSecond, 0, 3 * kSecond);
    // An empty section is a success that changes nothing.
    EXPECT_EQ(t.DeleteSection(0, 0, TRUE, 1, FALSE), S_OK);
    EXPECT_EQ(Spans(track), (std::vector<Span>{Sec(5, 20)}));

    ASSERT_EQ(t.DeleteSection(10 * kSecond, 15 * kSecond, TRUE, 1, FALSE), S_OK);
    CComPtr<IAMTimelineComp> video = VideoComp(t);
    // The track left empty goes; the transition composition keeps its two.
    EXPECT_EQ(TrackCount(video), 1);
    EXPECT_EQ(Spans(TrackOf(video, 0)), (std::vector<Span>{Sec(5, 10), Sec(10, 15)}));
    EXPECT_EQ(Spans(TrackOf(video, 0), true), (std::vector<Span>{Sec(0, 5), Sec(10, 15)}));
    CComPtr<IAMTimelineComp> trans;
    t.GetVideoComp(&trans, t.GetTransCompNum());
    EXPECT_EQ(TrackCount(trans), 2);
}

// A record that spans the section loses the 5 s removed from its middle: 8 to 17 s becomes 8 to 12
// s. One after it moves left by 5 s, and one before it stays. The records keep the order they were
// inserted in, which is deliberately not the order of their times.
TEST_F(EditingTest, DeleteSectionOfTheTransitionCompositionMovesTheRecords)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    const Span records[] = {Sec(8, 17), Sec(20, 22), Sec(2, 4)};
    for (Span r : records) {
        tagTRANSITION rec;
        rec.rtStart = r.first;
        rec.rtStop = r.second;
        t.InsertTransInfo(&rec, -1);
    }
    ASSERT_EQ(t.DeleteSection(10 * kSecond, 15 * kSecond, TRUE, 2, FALSE), S_OK);
    const Span expected[] = {Sec(8, 12), Sec(15, 17), Sec(2, 4)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(t.GetTransInfo(i));
        EXPECT_EQ(Span(t.GetTransInfo(i)->rtStart, t.GetTransInfo(i)->rtStop), expected[i]) << i;
    }
}

// One bad entry must not leave the composition cut on some tracks and uncut on others. The failure
// is reported and returned, yet the proper track still gets its two cuts and its gap closed.
TEST_F(EditingTest, DeleteSectionFinishesTheOtherTracksThenAnswersTheFirstFailure)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineComp> video = VideoComp(t);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    AddSource(t, track, u"a.avi", 5 * kSecond, 20 * kSecond, 0, 15 * kSecond);
    // A composition where a track belongs: no track interface.
    CComPtr<IAMTimelineComp> stray;
    ASSERT_EQ(t.AddCompToGroup(video, &stray, -1), S_OK);
    EXPECT_TRUE(FAILED(t.DeleteSection(10 * kSecond, 15 * kSecond, TRUE, 1, FALSE)));
    EXPECT_TRUE(Reported(u"QueryInterface() failed for IID_IAMTimelineTrack in DeleteSection()"));
    EXPECT_EQ(Spans(track), (std::vector<Span>{Sec(5, 10), Sec(10, 15)}));
}

// The time given is where the track's first source is to start, not a distance. From 10 s to 2 s
// everything moves by -8 s, so the gaps and the transition's place over the join are kept: 14 to
// 16 s becomes 6 to 8 s.
TEST_F(EditingTest, ShiftTrackToMovesAWholeTrackWithItsTransitions)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    AddSource(t, track, u"a.avi", 10 * kSecond, 15 * kSecond, 0, 5 * kSecond);
    AddSource(t, track, u"b.avi", 15 * kSecond, 20 * kSecond, 0, 5 * kSecond);
    AddTransitionObject(t, track, 14 * kSecond, 16 * kSecond);
    CComQIPtr<IAMTimelineObj> obj(track);
    ASSERT_EQ(t.ShiftTrackTo(2 * kSecond, obj), S_OK);
    EXPECT_EQ(Spans(track), (std::vector<Span>{Sec(2, 7), Sec(7, 12)}));
    EXPECT_EQ(TransitionSpans(track), (std::vector<Span>{Sec(6, 8)}));
    // Even one time unit before 0 is refused.
    EXPECT_EQ(t.ShiftTrackTo(-1, obj), E_FAIL);
    EXPECT_EQ(t.ShiftTrackTo(0, nullptr), E_FAIL);
}
