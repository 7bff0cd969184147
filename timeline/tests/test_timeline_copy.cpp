// A timeline's copy holds copies of its tracks: sources sharing their
// property setter, effects in order, transitions with a cloned setter or
// none; sources of no length and their effects are left out.
#include "TimelineFixture.h"

#include <platform/com/ComRuntime.h>

using namespace tavex::timeline::testing;

namespace {

using CopyTest = TimelineTest;

// Makes a setter with the single property Vol, whose one value applies from time 0. The copy tests
// recognise a setter by this level as well as by its pointer.
CComPtr<IPropertySetter> NewSetter(double vol)
{
    CComPtr<IPropertySetter> setter;
    EXPECT_EQ(CoCreateInstance(CLSID_PropertySetter, nullptr, CLSCTX_ALL, IID_OF(IPropertySetter),
                               reinterpret_cast<void**>(&setter)),
              S_OK);
    DEXTER_VALUE v{};
    VariantInit(&v.v);
    v.v.vt = VT_R8;
    v.v.dblVal = vol;
    CComBSTR name(u"Vol");
    // The 1 is the number of values and has to match what is passed to AddProp.
    DEXTER_PARAM p{name, 0, 1};
    EXPECT_EQ(setter->AddProp(p, &v), S_OK);
    return setter;
}

CComPtr<IAMTimelineTrack> CopiedTrack(QVXDSTimeline& t)
{
    CComPtr<IAMTimelineComp> video;
    t.GetVideoComp(&video, t.GetVideoCompNum());
    return TrackOf(video, 0);
}

CComPtr<IAMTimelineObj> SourceAt(IAMTimelineTrack* track, REFERENCE_TIME t)
{
    // Stays null for a missing track or when no source lies there, so the caller's ASSERT fails
    // cleanly where a call through null would crash.
    CComPtr<IAMTimelineObj> src;
    if (track)
        track->GetSrcAtTime(&src, t, DEXTERF_EXACTLY_AT);
    return src;
}

} // namespace

TEST_F(CopyTest, SourcesShareTheirSetterAndKeepTheirSettings)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    // Media times differ from timeline times, 1 to 5 against 0 to 4, so a copy that mixed them up
    // would show.
    CComPtr<IAMTimelineObj> src = AddSource(t, track, u"a.avi", 0, 4 * kSecond, kSecond, 5 * kSecond);
    CComQIPtr<IAMTimelineSrc>(src)->SetStretchMode(RESIZEF_PRESERVEASPECTRATIO);
    CComQIPtr<IAMTimelineSrc>(src)->SetStreamNumber(1);
    src->SetMuted(TRUE);
    src->SetPropertySetter(NewSetter(0.5));
    // A colour source: no media name.
    CComPtr<IAMTimelineObj> colour;
    t.GetTimeline()->CreateEmptyNode(&colour, TIMELINE_MAJOR_TYPE_SOURCE);
    colour->SetStartStop(6 * kSecond, 7 * kSecond);
    colour->SetSubObjectGUID(CLSID_ColorSource);
    track->SrcAdd(colour);
    // A source of no length, with an effect.
    CComPtr<IAMTimelineObj> empty = AddSource(t, track, u"b.avi", 5 * kSecond, 5 * kSecond, 0, 0);
    CComPtr<IAMTimelineObj> fx;
    t.AddEffect(&fx, empty, 0, 0, CLSID_AudMixer);

    QVXDSTimeline copy(t, FALSE);
    CComPtr<IAMTimelineTrack> copied = CopiedTrack(copy);
    EXPECT_EQ(Spans(copied), (std::vector<Span>{Sec(0, 4), Sec(6, 7)}));
    // The colour source never had media times set, so its span reads 0 to 0.
    EXPECT_EQ(Spans(copied, true), (std::vector<Span>{Sec(1, 5), {0, 0}}));
    CComPtr<IAMTimelineObj> c = SourceAt(copied, 0);
    ASSERT_TRUE(c);
    int stretch = -1;
    long stream = -1;
    BOOL muted = FALSE;
    CComQIPtr<IAMTimelineSrc>(c)->GetStretchMode(&stretch);
    CComQIPtr<IAMTimelineSrc>(c)->GetStreamNumber(&stream);
    c->GetMuted(&muted);
    EXPECT_EQ(stretch, RESIZEF_PRESERVEASPECTRATIO);
    EXPECT_EQ(stream, 1);
    EXPECT_TRUE(muted);
    CComPtr<IPropertySetter> mine, theirs;
    src->GetPropertySetter(&mine);
    c->GetPropertySetter(&theirs);
    // The same pointer, not an equal setter. The key written through the original below therefore
    // changes the copy's level from 0.5 to 0.25.
    EXPECT_EQ(mine.p, theirs.p);
    EXPECT_DOUBLE_EQ(tavex::dshow::PropertyLevelAt(theirs, u"Vol", 0, -1), 0.5);
    AddVolumeKey(mine, 0, 0.25f, TRUE);
    EXPECT_DOUBLE_EQ(tavex::dshow::PropertyLevelAt(theirs, u"Vol", 0, -1), 0.25);

    CComPtr<IAMTimelineObj> copiedColour = SourceAt(copied, 6 * kSecond);
    ASSERT_TRUE(copiedColour);
    CComBSTR name;
    CComQIPtr<IAMTimelineSrc>(copiedColour)->GetMediaName(&name);
    EXPECT_EQ(name.Length(), 0u);
    GUID sub{};
    copiedColour->GetSubObjectGUID(&sub);
    EXPECT_EQ(sub, CLSID_ColorSource);
}

TEST_F(CopyTest, EffectsKeepTheirOrderWithTheFirstPropertyOnly)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    CComPtr<IAMTimelineObj> src = AddSource(t, track, u"a.avi", 0, 4 * kSecond, 0, 4 * kSecond);
    // Any id other than the mixer's would do; it lets the two effects be told apart, so their
    // order can be checked.
    const GUID other = tavex::com::GuidLiteral("11111111-2222-3333-4444-555555555555");
    CComPtr<IAMTimelineObj> first, second;
    t.AddEffect(&first, src, 0, kSecond, CLSID_AudMixer);
    t.AddEffect(&second, src, kSecond, 2 * kSecond, other);
    CComPtr<IPropertySetter> setter = NewSetter(0.5);
    DEXTER_VALUE v{};
    VariantInit(&v.v);
    v.v.vt = VT_R8;
    v.v.dblVal = 3;
    CComBSTR extra(u"Extra");
    // Added after Vol, so it is the second property and is not expected in the copy.
    setter->AddProp(DEXTER_PARAM{extra, 0, 1}, &v);
    // Only the first effect gets a setter; the second shows that a copy does not invent one.
    first->SetPropertySetter(setter);

    QVXDSTimeline copy(t, FALSE);
    CComQIPtr<IAMTimelineEffectable> fx(SourceAt(CopiedTrack(copy), 0));
    ASSERT_TRUE(fx);
    long n = 0;
    fx->EffectGetCount(&n);
    ASSERT_EQ(n, 2);
    CComPtr<IAMTimelineObj> a, b;
    fx->GetEffect(&a, 0);
    fx->GetEffect(&b, 1);
    GUID ga{}, gb{};
    a->GetSubObjectGUID(&ga);
    b->GetSubObjectGUID(&gb);
    EXPECT_EQ(ga, CLSID_AudMixer);
    EXPECT_EQ(gb, other);
    CComPtr<IPropertySetter> copied;
    a->GetPropertySetter(&copied);
    ASSERT_TRUE(copied);
    // Unlike a source's setter, an effect's is a new object, so a later change to one does not
    // reach the other.
    EXPECT_NE(copied.p, setter.p);
    EXPECT_DOUBLE_EQ(tavex::dshow::PropertyLevelAt(copied, u"Vol", 0, -1), 0.5);
    // The -1 passed in comes back because Extra was not copied; its value in the original is 3.
    EXPECT_DOUBLE_EQ(tavex::dshow::PropertyLevelAt(copied, u"Extra", 0, -1), -1);
    CComPtr<IPropertySetter> none;
    b->GetPropertySetter(&none);
    EXPECT_FALSE(none);
}

TEST_F(CopyTest, TransitionsGetAClonedSetterOrNone)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    AddSource(t, track, u"a.avi", 0, 10 * kSecond, 0, 10 * kSecond);
    // Left without a setter, so the copy must have none either, not an empty one.
    CComPtr<IAMTimelineObj> plain = AddTransitionObject(t, track, kSecond, 2 * kSecond);
    CComPtr<IAMTimelineObj> withSetter = AddTransitionObject(t, track, 5 * kSecond, 6 * kSecond);
    CComPtr<IPropertySetter> setter = NewSetter(0.75);
    withSetter->SetPropertySetter(setter);

    QVXDSTimeline copy(t, FALSE);
    CComPtr<IAMTimelineTrack> copied = CopiedTrack(copy);
    EXPECT_EQ(TransitionSpans(copied), (std::vector<Span>{Sec(1, 2), Sec(5, 6)}));
    CComQIPtr<IAMTimelineTransable> transable(copied);
    // GetNextTrans reads its search time from here and writes back where to go on. The same
    // variable must go into both calls, or the second would find the first transition again.
    REFERENCE_TIME at = 0;
    CComPtr<IAMTimelineObj> first, second;
    transable->GetNextTrans(&first, &at);
    transable->GetNextTrans(&second, &at);
    CComPtr<IPropertySetter> none, clone;
    first->GetPropertySetter(&none);
    second->GetPropertySetter(&clone);
    EXPECT_FALSE(none);
    ASSERT_TRUE(clone);
    // A transition's setter is cloned: another object with the same level, 0.75.
    EXPECT_NE(clone.p, setter.p);
    EXPECT_DOUBLE_EQ(tavex::dshow::PropertyLevelAt(clone, u"Vol", 0, -1), 0.75);
}
