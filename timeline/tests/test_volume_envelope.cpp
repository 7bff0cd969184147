// Volume envelopes: the two-value envelope of a clip, keys put into a
// setter's values, and the split of an audio mixer effect.
#include "TimelineFixture.h"

#include <platform/dshow/BuiltInClasses.h>

using namespace tavex::timeline::testing;

namespace {

using EnvelopeTest = TimelineTest;

CComPtr<IPropertySetter> NewSetter()
{
    CComPtr<IPropertySetter> setter;
    EXPECT_EQ(tavex::dshow::CreateInstance(CLSID_PropertySetter, nullptr, IID_OF(IPropertySetter),
                                           reinterpret_cast<void**>(&setter)),
              S_OK);
    return setter;
}

} // namespace

TEST_F(EnvelopeTest, EnvelopesJumpToTheStartAndRampToTheEnd)
{
    QVXDSTimeline t(nullptr, FALSE, FALSE);
    CComPtr<IPropertySetter> ramp = NewSetter();
    ASSERT_EQ(t.SetVolumeEnvelope(ramp, 2 * kSecond, 1.0f, 0.0f), S_OK);
    EXPECT_EQ(VolumeKeys(ramp),
              (std::vector<VolumeKey>{{0, 1.0, DEXTERF_JUMP}, {2 * kSecond, 0.0, DEXTERF_INTERPOLATE}}));
    EXPECT_DOUBLE_EQ(tavex::dshow::PropertyLevelAt(ramp, u"Vol", kSecond / 2, -1), 0.75);
    EXPECT_DOUBLE_EQ(tavex::dshow::PropertyLevelAt(ramp, u"Vol", 3 * kSecond, -1), 0.0);
    CComPtr<IPropertySetter> flat = NewSetter();
    ASSERT_EQ(t.SetVolumeEnvelope(flat, kSecond, 0.5f, 0.5f), S_OK);
    EXPECT_EQ(VolumeKeys(flat)[1].interp, DEXTERF_JUMP);
    EXPECT_EQ(t.SetVolumeEnvelope(nullptr, kSecond, 1, 1), E_FAIL);
}

TEST_F(EnvelopeTest, KeysReplaceAValueAtTheirTimeOrGoInByTime)
{
    CComPtr<IPropertySetter> setter = NewSetter();
    ASSERT_EQ(AddVolumeKey(setter, 2 * kSecond, 0.2f, FALSE), S_OK);
    ASSERT_EQ(AddVolumeKey(setter, 0, 1.0f, TRUE), S_OK);
    ASSERT_EQ(AddVolumeKey(setter, kSecond, 0.5f, FALSE), S_OK);
    ASSERT_EQ(AddVolumeKey(setter, 2 * kSecond, 0.25f, TRUE), S_OK);
    EXPECT_EQ(VolumeKeys(setter),
              (std::vector<VolumeKey>{
                  {0, 1.0, DEXTERF_JUMP}, {kSecond, 0.5, DEXTERF_INTERPOLATE}, {2 * kSecond, 0.25, DEXTERF_JUMP}}));
    EXPECT_EQ(AddVolumeKey(nullptr, 0, 1, TRUE), E_FAIL);
}

TEST_F(EnvelopeTest, SplittingAMixerEffectCarriesTheLevelAtTheSplit)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineObj> clip = AddSource(t, AddVideoTrack(t), u"/tone.wav", 0, 2 * kSecond, 0, 2 * kSecond);
    CComPtr<IAMTimelineObj> effect;
    ASSERT_EQ(t.AddEffect(&effect, clip, 0, 2 * kSecond, CLSID_AudMixer), S_OK);
    CComPtr<IPropertySetter> setter = NewSetter();
    ASSERT_EQ(t.SetVolumeEnvelope(setter, 2 * kSecond, 1.0f, 0.0f), S_OK);
    effect->SetPropertySetter(setter);

    CComPtr<IAMTimelineObj> second;
    t.GetTimeline()->CreateEmptyNode(&second, TIMELINE_MAJOR_TYPE_EFFECT);
    ASSERT_EQ(t.SplitEffect(effect, second, kSecond), S_OK);
    REFERENCE_TIME a, b;
    second->GetStartStop(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, kSecond);
    GUID sub{};
    second->GetSubObjectGUID(&sub);
    EXPECT_EQ(sub, CLSID_AudMixer);
    EXPECT_EQ(VolumeKeys(setter), (std::vector<VolumeKey>{{0, 1.0, DEXTERF_JUMP},
                                                          {kSecond, 0.5, DEXTERF_INTERPOLATE},
                                                          {2 * kSecond, 0.0, DEXTERF_INTERPOLATE}}));
    CComPtr<IPropertySetter> clone;
    second->GetPropertySetter(&clone);
    ASSERT_NE(clone.p, nullptr);
    EXPECT_EQ(VolumeKeys(clone),
              (std::vector<VolumeKey>{{0, 0.5, DEXTERF_INTERPOLATE}, {kSecond, 0.0, DEXTERF_INTERPOLATE}}));

    // The effect is on the clip, after its other effects.
    CComQIPtr<IAMTimelineEffectable> effectable(clip);
    long count = 0;
    effectable->EffectGetCount(&count);
    EXPECT_EQ(count, 1);
    CComPtr<IAMTimelineObj> none;
    EXPECT_EQ(t.AddEffect(&none, nullptr, 0, 1, CLSID_AudMixer), E_FAIL);
    EXPECT_EQ(none.p, nullptr);
}
