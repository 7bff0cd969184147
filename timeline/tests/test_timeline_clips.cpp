// Clips laid on the timeline: spans normalised from the file's length,
// insertion moving later video, covering transitions, records and audio,
// replacement, one mixer effect per audio clip, black video, removal with
// the gap closed, moves among neighbouring clips, and the audio group
// rebuilt without asking its sources again.
#include "TimelineFixture.h"

#include <tools/mediagen/MediaFixtures.h>

#include <platform/testing/TestEnvironment.h>

using namespace tavex::timeline::testing;

namespace {

// Gives each test a real ten second file, because a clip with missing times takes its length from
// the file.
class ClipsTest : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        tavex::mediagen::AviSpec recipe;
        recipe.width = 32;
        recipe.height = 24;
        recipe.frames = 300; // 10 s
        m_file = CString(tavex::testing::Home() + QStringLiteral("/ten.avi"));
        // Writing comes last and is asserted: a fatal failure in SetUp keeps the test body from
        // running without its file.
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(m_file.qt(), recipe));
    }
    CString m_file;
};

// Counts what asks the sources for their largest audio format.
class CCountingTimeline : public QVXDSTimeline
{
public:
    CCountingTimeline() : QVXDSTimeline(nullptr, TRUE, TRUE) {}
    // Stands in for opening the sources, which matters because the audio names used with it are
    // never written to disk. The format is deliberately plain, mono with 8 bits, so that the
    // normalising done by the rebuild can be seen.
    HRESULT GetMaxAudioFormat(WAVEFORMATEX* format) override
    {
        ++asked;
        *format = WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
        return S_OK;
    }
    int asked = 0;
};

// Kind 1 is video, the same number that RemoveClip and MoveClip are given below for video; another
// kind means audio. The pointer stays null if the timeline stores nothing in it.
CComPtr<IAMTimelineComp> Comp(QVXDSTimeline& t, int kind, int number)
{
    CComPtr<IAMTimelineComp> comp;
    if (kind == 1)
        t.GetVideoComp(&comp, number);
    else
        t.GetAudioComp(&comp, number);
    return comp;
}

// One inner list for each track, in track order, so an expected value also fixes which track a
// clip lies on.
std::vector<std::vector<Span>> AllSpans(IAMTimelineComp* comp)
{
    std::vector<std::vector<Span>> out;
    for (long i = 0; i < TrackCount(comp); ++i)
        out.push_back(Spans(TrackOf(comp, i)));
    return out;
}

// Builds an audio group with an empty composition, so a test can lay its own sources before the
// call it checks. It uses EXPECT because the ASSERT macros cannot be used in a function that
// returns a value.
CComPtr<IAMTimelineComp> PlainAudio(QVXDSTimeline& t)
{
    EXPECT_EQ(t.CreateAudioGroup(nullptr), S_OK);
    CComPtr<IAMTimelineGroup> group;
    t.GetAudioGroup(&group);
    CComPtr<IAMTimelineComp> comp;
    EXPECT_EQ(t.AddCompToGroup(group, &comp, -1), S_OK);
    // The composition takes the old count as its number and the count then moves on: from 0 it
    // becomes number 0 with a count of 1. Tests find it later through this number.
    t.m_nAudioCompNum = t.m_nAudioCompCount++;
    t.m_nCurAudioComp = t.m_nAudioCompNum;
    return comp;
}

void AddRecord(QVXDSTimeline& t, Span s)
{
    tagTRANSITION r;
    r.rtStart = s.first;
    r.rtStop = s.second;
    t.InsertTransInfo(&r, -1);
}

// The mixer effects of the track's sources, each as its span and flat level.
void ExpectOneMixerEffect(IAMTimelineTrack* track, REFERENCE_TIME length)
{
    CComPtr<IAMTimelineObj> src;
    REFERENCE_TIME at = 0;
    // Only the first source of the track is looked at. An ASSERT that fails here leaves this
    // helper but not the test that called it.
    ASSERT_EQ(track->GetNextSrc(&src, &at), S_OK);
    CComQIPtr<IAMTimelineEffectable> fx(src);
    long n = 0;
    fx->EffectGetCount(&n);
    ASSERT_EQ(n, 1);
    CComPtr<IAMTimelineObj> effect;
    fx->GetEffect(&effect, 0);
    REFERENCE_TIME a = -1, b = -1;
    effect->GetStartStop(&a, &b);
    // Effect times count from the start of their source, so a clip at 10 to 14 seconds still has
    // its effect at 0 to 4.
    EXPECT_EQ(Span(a, b), Span(0, length));
    GUID clsid{};
    effect->GetSubObjectGUID(&clsid);
    EXPECT_EQ(clsid, CLSID_AudMixer);
    CComPtr<IPropertySetter> setter;
    effect->GetPropertySetter(&setter);
    // Sampled in the middle of the clip. The -1 is what comes back when the property is absent, so
    // it cannot pass for full level.
    EXPECT_DOUBLE_EQ(tavex::dshow::PropertyLevelAt(setter, u"Vol", length / 2, -1), 1.0);
}

} // namespace

TEST_F(ClipsTest, AddVideoClipTakesMissingOrCrossedSpansFromTheFile)
{
    struct Case {
        REFERENCE_TIME start, end, srcStart, srcEnd;
        Span timeline, media;
    };
    // A span whose end lies before its start is dropped whole: 5 to 3 becomes 0 to 10, and the 5
    // is not kept. In the last row only the end is missing, so the start stays and the file's
    // length is added, 2 + 10 = 12, even though the media span covers just two seconds.
    const Case cases[] = {
        {-1, -1, -1, -1, Sec(0, 10), Sec(0, 10)},
        {5 * kSecond, 3 * kSecond, 4 * kSecond, 2 * kSecond, Sec(0, 10), Sec(0, 10)},
        {2 * kSecond, -1, kSecond, 3 * kSecond, Sec(2, 12), Sec(1, 3)},
    };
    for (const Case& c : cases) {
        // A new timeline for each row keeps the clip on track 0.
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        ASSERT_EQ(t.AddVideoClip(m_file, c.start, c.end, c.srcStart, c.srcEnd, FALSE, FALSE, FALSE), S_OK);
        CComPtr<IAMTimelineTrack> track = TrackOf(Comp(t, 1, t.GetVideoCompNum()), 0);
        EXPECT_EQ(Spans(track), (std::vector<Span>{c.timeline}));
        EXPECT_EQ(Spans(track, true), (std::vector<Span>{c.media}));
    }
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    EXPECT_EQ(t.AddVideoClip(CString(), 0, kSecond, 0, kSecond, FALSE, FALSE, FALSE), E_FAIL);
}

TEST_F(ClipsTest, InsertingAVideoClipMovesWhatFollowsAndSplitsTheAudio)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineComp> video = Comp(t, 1, t.GetVideoCompNum());
    CComPtr<IAMTimelineTrack> first = AddTrack(t, video), second = AddTrack(t, video);
    AddSource(t, first, u"a.avi", 0, 10 * kSecond, 0, 10 * kSecond);
    AddSource(t, second, u"b.avi", 10 * kSecond, 20 * kSecond, 0, 10 * kSecond);
    // The transition lies across the insertion point at 10 and is not cut; it moves whole with its
    // track's clip, from 9 to 11 seconds to 13 to 15.
    AddTransitionObject(t, second, 9 * kSecond, 11 * kSecond);
    CComPtr<IAMTimelineComp> audio = PlainAudio(t);
    // A single source running across the insertion point, so the audio can only make room by being
    // split.
    AddSource(t, AddTrack(t, audio), u"a.wav", 0, 20 * kSecond, 0, 20 * kSecond);
    AddRecord(t, Sec(5, 6));
    // Starts exactly at the insertion point and counts as following it, so it moves by 4 seconds,
    // while the record at 5 stays.
    AddRecord(t, Sec(10, 11));

    ASSERT_EQ(t.AddVideoClip(m_file, 10 * kSecond, 14 * kSecond, 0, 4 * kSecond, TRUE, TRUE, FALSE), S_OK);
    EXPECT_EQ(AllSpans(video), (std::vector<std::vector<Span>>{{Sec(0, 10)}, {Sec(14, 24)}, {Sec(10, 14)}}));
    EXPECT_EQ(TransitionSpans(second), (std::vector<Span>{Sec(13, 15)}));
    EXPECT_EQ(Records(t), (std::vector<Span>{Sec(5, 6), Sec(14, 15)}));
    // The part of the old source after the cut went to a track of its own, four seconds later, and
    // the new audio to a third.
    EXPECT_EQ(AllSpans(audio), (std::vector<std::vector<Span>>{{Sec(0, 10)}, {Sec(14, 24)}, {Sec(10, 14)}}));
    ExpectOneMixerEffect(TrackOf(audio, 2), 4 * kSecond);
}

TEST_F(ClipsTest, ReplacingRemovesTheAudioUnderTheClipWithoutMovingLaterAudio)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineComp> audio = PlainAudio(t);
    AddSource(t, AddTrack(t, audio), u"a.wav", 0, 20 * kSecond, 0, 20 * kSecond);
    ASSERT_EQ(t.AddAudioClip(m_file, 10 * kSecond, 14 * kSecond, 0, 4 * kSecond, 1, TRUE, TRUE, FALSE, FALSE), S_OK);
    // Here the tail stays at 14 to 20 on its old track: the new clip fills the hole it made, so
    // nothing needs to move and the total is still 20 seconds.
    EXPECT_EQ(AllSpans(audio), (std::vector<std::vector<Span>>{{Sec(0, 10), Sec(14, 20)}, {Sec(10, 14)}}));
    ExpectOneMixerEffect(TrackOf(audio, 1), 4 * kSecond);
}

TEST_F(ClipsTest, AudioClipOverANewCompositionAnswersOkOncePlaced)
{
    // No PlainAudio here, so AddAudioClip itself has to create the composition.
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    ASSERT_EQ(t.AddAudioClip(m_file, 0, 3 * kSecond, 0, 3 * kSecond, 0, TRUE, TRUE, FALSE, FALSE), S_OK);
    EXPECT_NE(t.GetAudioCompNum(), -1);
    CComPtr<IAMTimelineComp> audio = Comp(t, 0, t.GetAudioCompNum());
    EXPECT_EQ(AllSpans(audio), (std::vector<std::vector<Span>>{{Sec(0, 3)}}));
    ExpectOneMixerEffect(TrackOf(audio, 0), 3 * kSecond);
}

TEST_F(ClipsTest, BlackVideoWithoutInsertLiesOverTheVideo)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineComp> video = Comp(t, 1, t.GetVideoCompNum());
    AddSource(t, AddTrack(t, video), u"a.avi", 0, 20 * kSecond, 0, 20 * kSecond);
    AddRecord(t, Sec(12, 13));
    ASSERT_EQ(t.InsertBlackVideo(10 * kSecond, 14 * kSecond, 0, 0, FALSE), S_OK);
    // The old video keeps its full span below the black clip, which gets a track of its own.
    EXPECT_EQ(AllSpans(video), (std::vector<std::vector<Span>>{{Sec(0, 20)}, {Sec(10, 14)}}));
    CComPtr<IAMTimelineObj> black;
    TrackOf(video, 1)->GetSrcAtTime(&black, 10 * kSecond, DEXTERF_EXACTLY_AT);
    // Black video has no file to be known by, so the source's class id identifies it.
    GUID clsid{};
    black->GetSubObjectGUID(&clsid);
    EXPECT_EQ(clsid, CLSID_ColorSource);
    EXPECT_EQ(Records(t), (std::vector<Span>{Sec(12, 13)}));
    // Inserted, it moves what follows.
    ASSERT_EQ(t.InsertBlackVideo(kSecond, 2 * kSecond, 0, 0, TRUE), S_OK);
    // One second put in at 1 moves the record from 12 to 13.
    EXPECT_EQ(Records(t), (std::vector<Span>{Sec(13, 14)}));
}

TEST_F(ClipsTest, RemovingAVideoClipClosesTheGapAndTakesItsTrack)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineComp> video = Comp(t, 1, t.GetVideoCompNum());
    AddSource(t, AddTrack(t, video), u"a.avi", 0, 10 * kSecond, 0, 10 * kSecond);
    AddSource(t, AddTrack(t, video), u"b.avi", 10 * kSecond, 14 * kSecond, 0, 4 * kSecond);
    AddSource(t, AddTrack(t, video), u"c.avi", 14 * kSecond, 20 * kSecond, 0, 6 * kSecond);
    AddRecord(t, Sec(5, 6));
    AddRecord(t, Sec(15, 16));
    // No clip lies at this span, so the call fails, and the track count shows that it changed
    // nothing.
    EXPECT_EQ(t.RemoveClip(30 * kSecond, 31 * kSecond, 1, TRUE, FALSE), E_FAIL);
    EXPECT_EQ(TrackCount(video), 3);
    ASSERT_EQ(t.RemoveClip(10 * kSecond, 14 * kSecond, 1, TRUE, FALSE), S_OK);
    // The emptied second track is gone, so c.avi is now the second one. It closes the gap of four
    // seconds, 14 to 10, and the record at 15 follows to 11.
    EXPECT_EQ(AllSpans(video), (std::vector<std::vector<Span>>{{Sec(0, 10)}, {Sec(10, 16)}}));
    EXPECT_EQ(Records(t), (std::vector<Span>{Sec(5, 6), Sec(11, 12)}));
}

TEST_F(ClipsTest, MoveClipSlidesTheClipsBetween)
{
    struct Case {
        std::vector<Span> clips;
        REFERENCE_TIME from, to;
        std::vector<Span> after;
    };
    // The clips passed over slide by the length of the moved clip. In the first row a clip of 5
    // seconds moves from 20 to 10 and pushes the other from 10 to 15; in the second, two clips
    // slide back by 5 into the space left. Results are in track order and not in time order, since
    // a moved clip keeps its track.
    const Case cases[] = {
        {{Sec(10, 20), Sec(20, 25)}, 20 * kSecond, 10 * kSecond, {Sec(15, 25), Sec(10, 15)}},
        {{Sec(10, 15), Sec(15, 20), Sec(20, 25)}, 10 * kSecond, 20 * kSecond, {Sec(20, 25), Sec(10, 15), Sec(15, 20)}},
    };
    for (const Case& c : cases) {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        CComPtr<IAMTimelineComp> video = Comp(t, 1, t.GetVideoCompNum());
        for (Span s : c.clips)
            AddSource(t, AddTrack(t, video), u"a.avi", s.first, s.second, 0, s.second - s.first);
        ASSERT_EQ(t.MoveClip(c.from, c.to, 1, FALSE), S_OK);
        std::vector<Span> after;
        for (const auto& track : AllSpans(video))
            after.push_back(track.at(0));
        EXPECT_EQ(after, c.after);
    }
    // With no clip at the given time there is nothing to move.
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    EXPECT_EQ(t.MoveClip(0, kSecond, 1, FALSE), E_FAIL);
}

TEST_F(ClipsTest, AudioGroupRebuildAsksTheSourcesOnlyWhenForcedOrUnknown)
{
    CCountingTimeline t;
    CComPtr<IAMTimelineComp> audio = PlainAudio(t);
    AddSource(t, AddTrack(t, audio), u"a.wav", 0, 5 * kSecond, 0, 5 * kSecond);
    // The format is not known yet, so the first call has to ask. The second uses what was learned,
    // and the TRUE of the third asks again regardless.
    ASSERT_EQ(t.UpdateAudioGroupFormat(FALSE), S_OK);
    EXPECT_EQ(t.asked, 1);
    ASSERT_EQ(t.UpdateAudioGroupFormat(FALSE), S_OK);
    EXPECT_EQ(t.asked, 1);
    ASSERT_EQ(t.UpdateAudioGroupFormat(TRUE), S_OK);
    EXPECT_EQ(t.asked, 2);
    // The rebuilt group: normalised PCM, the same contents, found again.
    CComPtr<IAMTimelineGroup> group;
    ASSERT_EQ(t.GetAudioGroup(&group), S_OK);
    AM_MEDIA_TYPE mt{};
    group->GetMediaType(&mt);
    ASSERT_TRUE(mt.pbFormat);
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
    // The rate is kept as reported, while 1 channel becomes 2 and 8 bits become 16.
    EXPECT_EQ(wfx->nSamplesPerSec, 22050u);
    EXPECT_EQ(wfx->nChannels, 2);
    EXPECT_EQ(wfx->wBitsPerSample, 16);
    // GetMediaType hands over a format block that the caller must free; wfx points into it and
    // must not be used after this.
    FreeMediaType(mt);
    long groups = 0;
    t.GetTimeline()->GetGroupCount(&groups);
    // The video group and one audio group: each rebuild replaced the old audio group and did not
    // leave it beside the new one.
    EXPECT_EQ(groups, 2);
    // Looked up again by number, because audio was fetched before the rebuilds.
    EXPECT_EQ(AllSpans(Comp(t, 0, t.GetAudioCompNum())), (std::vector<std::vector<Span>>{{Sec(0, 5)}}));
}
