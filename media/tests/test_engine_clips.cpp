// The engine's clip operations over a real timeline: clips found on the
// frame grid (the timeline's last frame belongs to the last clip), splits
// refused within a frame of a clip's ends or inside a transition, a deleted
// clip renumbering the transitions after it, a quiet transition built in
// place over overlapping clips, and volume points written into any envelope
// with the write's own result.
#include "EngineDoubles.h"

#include <resources/manager/media_ids.h>
#include <timeline/QVXDSTimeline.h>
#include <timeline/tests/TimelineFixture.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_engine_clips {

namespace {

using tavex::timeline::testing::VolumeKey;
using tavex::timeline::testing::VolumeKeys;

constexpr LONGLONG kSecond = 10000000;
// 10000000 / 30 gives 333333, so thirty frames make 9999990 and fall 10 units short of the second.
// A clip that stops on a whole second therefore stops slightly after a grid point.
constexpr LONGLONG kFrame = kSecond / 30; // truncated, as the engine's grid

using Engine = tavex::media::testing::CountingEngine;

class EngineClips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        m_clip = tavex::media::testing::WriteTestAvi(QStringLiteral("second.avi"), 30);
        ASSERT_FALSE(m_clip.IsEmpty());
        // The handler captures the fixture, so TearDown has to put the former one back before the
        // fixture is destroyed. It answers at once and keeps each text for the tests to compare.
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            m_boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override { tavex::SetMessageBoxHandler(m_previous); }

    // One-second clips, one after the other from 0.
    void Lay(Engine& engine, int clips)
    {
        // Laid in time order, so a clip's track index and its number by start time are the same
        // here. Tests that need the two to differ add their clips themselves.
        for (int i = 0; i < clips; ++i)
            ASSERT_EQ(
                engine.AddClip(kVideoTrack, m_clip, i * kSecond, (i + 1) * kSecond, 0, kSecond, FALSE, FALSE, TRUE),
                S_OK);
    }
    std::vector<std::pair<LONGLONG, LONGLONG>> Spans(Engine& engine)
    {
        std::vector<std::pair<LONGLONG, LONGLONG>> out;
        for (int i = 0; i < engine.GetClipCount(kVideoTrack); ++i) {
            LONGLONG a = 0, b = 0;
            // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be
            // used in a function that gives a result.
            EXPECT_EQ(engine.GetClipStartStop(kVideoTrack, i, &a, &b), S_OK);
            out.push_back({a, b});
        }
        // Sorted by start, so the result tells where clips lie but not which track holds them;
        // tests that care about the track read GetClipStartStop by index.
        std::sort(out.begin(), out.end());
        return out;
    }
    QString Text(UINT id)
    {
        // Loaded by id, so the expected text follows the resources when their wording changes.
        CString text;
        text.LoadString(id);
        return text.qt();
    }

    CString m_clip;
    std::vector<QString> m_boxes;
    tavex::MessageBoxHandler m_previous;
};

TEST_F(EngineClips, AFrameSnappedStopGivesTheNextClipAndTheLastFrameTheLastClip)
{
    Engine engine;
    Lay(engine, 2);
    ASSERT_EQ(engine.GetDuration(), 2 * kSecond);
    // 10000000 % 333333 is 10, which puts the first clip's stop at 9999990 on the grid. From there
    // on the second clip answers, although the first one really lasts 10 units longer.
    const LONGLONG firstStopOnGrid = kSecond - kSecond % kFrame;
    struct Case {
        LONGLONG t;
        int clip;
    };
    const Case cases[] = {
        {0, 0},           {firstStopOnGrid - 1, 0},      {firstStopOnGrid, 1}, // the first clip's stop on the grid
        {kSecond, 1},     {2 * kSecond - kFrame / 2, 1}, // past the second clip's stop on the grid, in the last frame
        {2 * kSecond, 1}, {2 * kSecond + 1, -1},
    };
    // The end of the timeline is inclusive: 20000000 still gives clip 1, and one unit later there
    // is no clip and the answer is -1. Both lookups must agree because Lay makes index and number
    // equal.
    for (const Case& c : cases) {
        EXPECT_EQ(engine.GetClipTrackAtTime(kVideoTrack, c.t), c.clip) << c.t;
        EXPECT_EQ(engine.GetClipAtTime(kVideoTrack, c.t), c.clip) << c.t;
    }
}

TEST_F(EngineClips, ClipNumbersFollowStartTimesWhateverTheTrackOrder)
{
    Engine engine;
    // Tracks in the order 2 s, 0 s, 1 s.
    for (LONGLONG start : {2 * kSecond, LONGLONG(0), kSecond})
        ASSERT_EQ(engine.AddClip(kVideoTrack, m_clip, start, start + kSecond, 0, kSecond, FALSE, FALSE, TRUE), S_OK);
    // Read by track index: track 0 starts last and is number 2, track 1 starts at 0 and is number
    // 0, track 2 is number 1. No track but the check in both directions would notice a swapped
    // mapping.
    const int numberOfTrack[] = {2, 0, 1};
    for (int index = 0; index < 3; ++index) {
        int number = -1, back = -1;
        ASSERT_EQ(engine.TrackIndexToClipNumber(kVideoTrack, index, &number), S_OK);
        EXPECT_EQ(number, numberOfTrack[index]);
        ASSERT_EQ(engine.ClipNumberToTrackIndex(kVideoTrack, number, &back), S_OK);
        EXPECT_EQ(back, index);
    }
    int index = 0;
    // Three clips have the numbers 0 to 2. The call for number 3 fails and yet leaves 3 in the
    // output, so a caller must test the result code and not the index.
    EXPECT_EQ(engine.ClipNumberToTrackIndex(kVideoTrack, 3, &index), E_FAIL);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(engine.ClipNumberToTrackIndex(kVideoTrack, -1, &index), E_FAIL);
}

TEST_F(EngineClips, AddClipRefusesOtherKindsAndFilesWithoutVideoUntouched)
{
    const CString tone(tavex::testing::Home() + QStringLiteral("/tone.wav"));
    ASSERT_TRUE(tavex::mediagen::WriteToneWav(tone.qt(), 22050, 1, 1.0, 440, 8000));
    Engine engine;
    // Two different reasons to refuse: here the file has video but the track kind is wrong, below
    // the kind is right but the file holds only sound. The clip count afterwards proves that
    // neither attempt left a clip behind.
    EXPECT_EQ(engine.AddClip(kAudioTrack, m_clip, 0, kSecond, 0, kSecond, FALSE, FALSE, TRUE), E_FAIL);
    EXPECT_EQ(engine.AddClip(kVideoTrack, tone, 0, kSecond, 0, kSecond, FALSE, FALSE, TRUE), E_FAIL);
    EXPECT_EQ(engine.GetClipCount(kVideoTrack), 0);
    // A mix clip creates the mix composition once and reuses it.
    ASSERT_EQ(engine.IsTrackMissing(kAudioMixTrack), 1);
    ASSERT_EQ(engine.AddAudioClip(kAudioMixTrack, tone, 0, -1, 0, -1, 0, FALSE, FALSE, TRUE), S_OK);
    // Read only after the first mix clip, since the track was still missing before it. The second
    // clip must leave this number as it is; a new number would mean a second composition.
    const int mix = engine.GetTimeline()->GetAudioMixCompNum();
    ASSERT_GE(mix, 0);
    ASSERT_EQ(engine.AddAudioClip(kAudioMixTrack, tone, 2 * kSecond, -1, 0, -1, 0, FALSE, FALSE, TRUE), S_OK);
    EXPECT_EQ(engine.GetTimeline()->GetAudioMixCompNum(), mix);
    EXPECT_EQ(engine.GetClipCount(kAudioMixTrack), 2);
}

// The limit itself is refused at both ends. With a frame of 333333, a split at 333333 fails and
// one at 333334 works; near the end 9666667 fails and 9666666 works.
TEST_F(EngineClips, SplitsWithinAFrameOfAnEndAreRefusedWithTheMessageAndChangeNothing)
{
    struct Case {
        LONGLONG t;
        bool splits;
    };
    const Case cases[] = {
        {1, false},
        {kFrame, false},
        {kFrame + 1, true},
        {kSecond / 2, true},
        {kSecond - kFrame - 1, true},
        {kSecond - kFrame, false},
        {kSecond - 1, false},
    };
    for (const Case& c : cases) {
        // The fixture lives through all rows, so texts of an earlier row would otherwise count for
        // this one.
        m_boxes.clear();
        Engine engine;
        Lay(engine, 1);
        const HRESULT hr = engine.SplitClip(kVideoTrack, 0, c.t, FALSE);
        if (c.splits) {
            EXPECT_EQ(hr, S_OK) << c.t;
            EXPECT_TRUE(m_boxes.empty()) << c.t;
            // The two parts meet exactly at the requested time, which is not moved to the grid:
            // 333334 gives 0 to 333334 and 333334 to 10000000.
            EXPECT_EQ(Spans(engine), (std::vector<std::pair<LONGLONG, LONGLONG>>{{0, c.t}, {c.t, kSecond}})) << c.t;
        } else {
            EXPECT_EQ(hr, E_FAIL) << c.t;
            EXPECT_EQ(m_boxes, std::vector<QString>{Text(IDS_MEDIA_SPLIT_LAST_FRAME)}) << c.t;
            EXPECT_EQ(Spans(engine), (std::vector<std::pair<LONGLONG, LONGLONG>>{{0, kSecond}})) << c.t;
        }
    }
}

TEST_F(EngineClips, ASplitInsideATransitionIsRefused)
{
    Engine engine;
    Lay(engine, 2);
    tagTRANSITION record;
    record.rtStart = kSecond;
    record.rtStop = kSecond + kSecond / 2;
    // Only the record goes in; nothing is built and no clip moves. The split time of 1.25 s is
    // thus well inside clip 1, more than a frame from either end, and the transition is the only
    // reason to refuse it.
    engine.GetTimeline()->InsertTransInfo(&record, -1);
    EXPECT_EQ(engine.SplitClip(kVideoTrack, 1, kSecond + kSecond / 4, FALSE), E_FAIL);
    EXPECT_EQ(m_boxes, std::vector<QString>{Text(IDS_MEDIA_SPLIT_IN_TRANSITION)});
    EXPECT_EQ(engine.GetClipCount(kVideoTrack), 2);
    // The transition's stop is outside it.
    EXPECT_EQ(engine.IsTimeInTransition(kSecond + kSecond / 2), 0);
    // The start counts as inside, so the span is half open: 1 s is in the transition, 1.5 s is
    // not.
    EXPECT_EQ(engine.IsTimeInTransition(kSecond), 1);
}

TEST_F(EngineClips, DeletingClipTwoOfFourRenumbersTheTransitionBetweenThreeAndFour)
{
    Engine engine;
    Lay(engine, 4);
    QVXDSTimeline* t = engine.GetTimeline();
    tagTRANSITION early, late;
    early.uIndexStart = 0;
    early.uIndexStop = 1;
    early.rtStart = kSecond;
    early.rtStop = kSecond + kSecond / 2;
    late.uIndexStart = 2;
    late.uIndexStop = 3;
    late.rtStart = 3 * kSecond;
    late.rtStop = 3 * kSecond + kSecond / 2;
    t->InsertTransInfo(&early, -1);
    t->InsertTransInfo(&late, -1);

    // Index 1 goes and the later clips close up by its one second. The late record turns from
    // clips 2 and 3 at 3 s into clips 1 and 2 at 2 s, while the early one keeps 0 and 1.
    ASSERT_EQ(engine.DeleteClip(kVideoTrack, 1), S_OK);
    EXPECT_EQ(Spans(engine), (std::vector<std::pair<LONGLONG, LONGLONG>>{
                                 {0, kSecond}, {kSecond, 2 * kSecond}, {2 * kSecond, 3 * kSecond}}));
    ASSERT_EQ(t->GetTransInfoCount(), 2);
    EXPECT_EQ(t->GetTransInfo(0)->uIndexStart, 0u);
    EXPECT_EQ(t->GetTransInfo(0)->uIndexStop, 1u);
    EXPECT_EQ(t->GetTransInfo(1)->uIndexStart, 1u);
    EXPECT_EQ(t->GetTransInfo(1)->uIndexStop, 2u);
    EXPECT_EQ(t->GetTransInfo(1)->rtStart, 2 * kSecond);
}

// The target is a place counted before the move: the clip goes in front of the one that has that
// number, and the clip count means the end. From 0 to 2 among three clips, the first clip lands
// between the other two, at 1 s to 2 s, and the last one stays where it was.
TEST_F(EngineClips, AMovedClipLandsAtItsNewNumberAndItsNeighboursCloseUp)
{
    struct Case {
        int from, to;
        std::vector<std::pair<LONGLONG, LONGLONG>> tracks; // by track index, the first laid first
    };
    const Case cases[] = {
        {0, 3, {{2 * kSecond, 3 * kSecond}, {0, kSecond}, {kSecond, 2 * kSecond}}},
        {2, 0, {{kSecond, 2 * kSecond}, {2 * kSecond, 3 * kSecond}, {0, kSecond}}},
        {0, 2, {{kSecond, 2 * kSecond}, {0, kSecond}, {2 * kSecond, 3 * kSecond}}},
    };
    for (const Case& c : cases) {
        Engine engine;
        Lay(engine, 3);
        // A move changes times and not tracks, so the result is read by track index and compared
        // with the table's order.
        ASSERT_EQ(engine.MoveClip(kVideoTrack, c.from, c.to), S_OK) << c.from << ">" << c.to;
        for (int i = 0; i < 3; ++i) {
            LONGLONG a = 0, b = 0;
            ASSERT_EQ(engine.GetClipStartStop(kVideoTrack, i, &a, &b), S_OK);
            EXPECT_EQ(std::make_pair(a, b), c.tracks[static_cast<size_t>(i)]) << c.from << ">" << c.to << " " << i;
        }
    }
    Engine engine;
    Lay(engine, 1);
    // With a single clip, number 1 names no clip. The camera kind is refused as well, even with a
    // source and target of 0.
    EXPECT_EQ(engine.MoveClip(kVideoTrack, 1, 0), E_FAIL);
    EXPECT_EQ(engine.MoveClip(kCameraTrack, 0, 0), E_FAIL);
}

TEST_F(EngineClips, ATransitionAtAClipsStartGoesBetweenItAndTheClipBeforeAndIsFoundByTime)
{
    Engine engine;
    Lay(engine, 3);
    tagTRANSITION record;
    record.rtStart = 2 * kSecond;
    record.rtStop = 2 * kSecond + kSecond / 2;
    // The record carries times only. The engine looks for the clip starting at 2 s, which is index
    // 2, pairs it with the one before, and keeps the half second between start and stop as the
    // duration.
    ASSERT_EQ(engine.AddTransition(&record, TRUE), S_OK);
    EXPECT_EQ(engine.refreshes, 1);
    ASSERT_EQ(engine.GetTransitionCount(), 1);
    const tagTRANSITION* kept = engine.GetTimeline()->GetTransInfo(0);
    EXPECT_EQ(kept->uIndexStart, 1u);
    EXPECT_EQ(kept->uIndexStop, 2u);
    EXPECT_EQ(kept->rtDuration, kSecond / 2);
    // The stop is included in this lookup, so 2.5 s still finds entry 0, whereas
    // IsTimeInTransition leaves the stop out. One unit before the start gives -1.
    EXPECT_EQ(engine.GetTransitionIndex(2 * kSecond + kSecond / 2), 0);
    EXPECT_EQ(engine.GetTransitionIndex(2 * kSecond - 1), -1);
    EXPECT_EQ(engine.RemoveTransitionAtTime(0, 2 * kSecond + 1), S_OK);
    EXPECT_EQ(engine.GetTransitionCount(), 0);
    // The same call fails the second time, because the first one has taken the only entry away.
    EXPECT_EQ(engine.RemoveTransitionAtTime(0, 2 * kSecond + 1), E_FAIL);
}

TEST_F(EngineClips, AQuietTransitionIsMarkedOverlappingAndBuiltOnTheUpperClipWithoutARefresh)
{
    Engine engine;
    // Two clips overlapping from 0.5 s to 1 s, each on its own track.
    ASSERT_EQ(engine.AddClip(kVideoTrack, m_clip, 0, kSecond, 0, kSecond, FALSE, FALSE, TRUE), S_OK);
    ASSERT_EQ(engine.AddClip(kVideoTrack, m_clip, kSecond / 2, kSecond + kSecond / 2, 0, kSecond, FALSE, FALSE, TRUE),
              S_OK);
    // The span equals the overlap of the two clips exactly, 0.5 s to 1 s, so both pictures are
    // there for the whole transition.
    tagTRANSITION record;
    record.guid = tavex::com::GuidLiteral("16B280C5-EE70-11D1-9066-00C04FD9189D");
    record.rtStart = kSecond / 2;
    record.rtStop = kSecond;
    ASSERT_EQ(engine.AddTransitionQuiet(&record), S_OK);
    EXPECT_EQ(engine.refreshes, 0);
    // The mark is written into the caller's record too, not just into the entry the timeline
    // keeps.
    EXPECT_TRUE(record.bOverlapping);
    ASSERT_EQ(engine.GetTransitionCount(), 1);
    EXPECT_TRUE(engine.GetTimeline()->GetTransInfo(0)->bOverlapping);

    using tavex::timeline::testing::TrackOf;
    using tavex::timeline::testing::TransitionSpans;
    CComPtr<IAMTimelineComp> video;
    ASSERT_EQ(engine.GetTrack(kVideoTrack, &video), S_OK);
    // The later clip lies on track 1 above the first one, and the transition object belongs on
    // that upper track; track 0 must stay without one.
    EXPECT_TRUE(TransitionSpans(TrackOf(video, 0)).empty());
    EXPECT_EQ(TransitionSpans(TrackOf(video, 1)), (std::vector<std::pair<LONGLONG, LONGLONG>>{{kSecond / 2, kSecond}}));
    // Built in place: no time went in.
    EXPECT_EQ(Spans(engine),
              (std::vector<std::pair<LONGLONG, LONGLONG>>{{0, kSecond}, {kSecond / 2, kSecond + kSecond / 2}}));
}

// A setter that holds values but refuses to take new ones.
class RefusingSetter : public IPropertySetter
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualGUID(riid, IID_OF(IUnknown)) || IsEqualGUID(riid, IID_OF(IPropertySetter))) {
            *ppv = static_cast<IPropertySetter*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts, because the object lives on the stack of its test and must not delete itself
    // when a smart pointer lets go of it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // A code other than E_FAIL, so the test can tell this failure, passed on unchanged, from the
    // answer for a null setter.
    STDMETHODIMP AddProp(DEXTER_PARAM, DEXTER_VALUE*) override { return E_OUTOFMEMORY; }
    // Succeeds with an empty envelope, so reading the old points is no reason to fail and the
    // refusal comes from adding the new one.
    STDMETHODIMP GetProps(LONG* count, DEXTER_PARAM** params, DEXTER_VALUE** values) override
    {
        *count = 0;
        *params = nullptr;
        *values = nullptr;
        return S_OK;
    }
    STDMETHODIMP FreeProps(LONG, DEXTER_PARAM*, DEXTER_VALUE*) override { return S_OK; }
    STDMETHODIMP ClearProps() override { return S_OK; }
    STDMETHODIMP CloneProps(IPropertySetter**, REFERENCE_TIME, REFERENCE_TIME) override { return E_NOTIMPL; }
};

TEST(EngineVolumePoint, APointGoesBeforeEveryPointIntoAnEmptyEnvelopeBetweenAndAfter)
{
    tavex::dshow::RegisterSystemFilters();
    const DWORD lin = DEXTERF_INTERPOLATE, jump = DEXTERF_JUMP;
    struct Case {
        std::vector<VolumeKey> before;
        LONGLONG t;
        BOOL jump;
        std::vector<VolumeKey> after;
    };
    const std::vector<VolumeKey> two{{2, 1.0, jump}, {4, 0.5, lin}};
    // A point at a time already taken replaces the old one: at 4 the level goes from 0.5 to 0.25
    // and the interpolation from linear to jump, and the count stays at two. The other rows add a
    // point and keep the times in order.
    const Case cases[] = {
        {{}, 5, FALSE, {{5, 0.25, lin}}},
        {two, 1, TRUE, {{1, 0.25, jump}, {2, 1.0, jump}, {4, 0.5, lin}}},
        {two, 3, FALSE, {{2, 1.0, jump}, {3, 0.25, lin}, {4, 0.5, lin}}},
        {two, 4, TRUE, {{2, 1.0, jump}, {4, 0.25, jump}}},
        {two, 6, FALSE, {{2, 1.0, jump}, {4, 0.5, lin}, {6, 0.25, lin}}},
    };
    for (const Case& c : cases) {
        CComPtr<IPropertySetter> setter;
        ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_PropertySetter, nullptr, IID_OF(IPropertySetter),
                                               reinterpret_cast<void**>(&setter)),
                  S_OK);
        // The starting envelope is built with the function under test, each point going after the
        // last, so a fault in appending already shows here.
        for (const VolumeKey& p : c.before)
            ASSERT_EQ(QVXDShow::SetVolumePoint(setter, p.rt, p.level, p.interp == jump), S_OK);
        EXPECT_EQ(QVXDShow::SetVolumePoint(setter, c.t, 0.25, c.jump), S_OK) << c.t;
        // The levels 1.0, 0.5 and 0.25 are exact in binary, which is why the keys can be compared
        // without a tolerance.
        EXPECT_EQ(VolumeKeys(setter), c.after) << c.t;
    }
    RefusingSetter refusing;
    EXPECT_EQ(QVXDShow::SetVolumePoint(&refusing, 1, 0.5, FALSE), E_OUTOFMEMORY);
    EXPECT_EQ(QVXDShow::SetVolumePoint(nullptr, 1, 0.5, FALSE), E_FAIL);
}

} // namespace

} // namespace test_engine_clips
