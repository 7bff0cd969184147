// The mixer connection: binding the wave-out line of the speakers, range,
// steps, mute, and the values written back on close.

#include <controls/QVXAudioMixerBase.h>

#include <gtest/gtest.h>

TEST(QVXAudioMixerBase, BindsStepsAndRestoresOnClose)
{
    QVXAudioMixerBase probe;
    ASSERT_TRUE(probe.Open(nullptr, 0));
    ASSERT_TRUE(probe.BindLine(QVXAudioMixerBase::WaveOut, QVXAudioMixerBase::Volume, QVXAudioMixerBase::Speakers, -1));
    ASSERT_TRUE(probe.BindLine(QVXAudioMixerBase::WaveOut, QVXAudioMixerBase::Mute, QVXAudioMixerBase::Speakers, -1));
    DWORD before = 0, mutedBefore = 0;
    ASSERT_TRUE(probe.GetControlValue(before, 1, QVXAudioMixerBase::Volume));
    ASSERT_TRUE(probe.GetControlValue(mutedBefore, 1, QVXAudioMixerBase::Mute));
    {
        QVXAudioMixerBase mixer;
        EXPECT_FALSE(mixer.BindLine(1, 1, 0, -1)); // closed
        EXPECT_FALSE(mixer.Open(nullptr, 1));
        ASSERT_TRUE(mixer.Open(nullptr, 0));
        EXPECT_TRUE(mixer.Open(nullptr, 0));
        EXPECT_FALSE(mixer.BindLine(2, 1, 0, -1));
        EXPECT_FALSE(mixer.BindLine(1, 1, 0, 12345)); // no such line id
        ASSERT_TRUE(mixer.BindLine(1, 1, 0, -1));
        ASSERT_TRUE(mixer.BindLine(1, 0, 0, -1));
        DWORD minimum = 9, maximum = 9;
        ASSERT_TRUE(mixer.GetRange(minimum, maximum, 1, 1));
        EXPECT_EQ(minimum, 0u);
        EXPECT_EQ(maximum, 65535u);
        EXPECT_FALSE(mixer.SetStepCount(256));
        ASSERT_TRUE(mixer.SetStepCount(25));
        ASSERT_TRUE(mixer.StepValue(true, 1, 1));
        DWORD value = 0;
        mixer.GetControlValue(value, 1, 1);
        EXPECT_EQ(value, std::min<DWORD>(65535, before + 65535 / 25 + 1));
        ASSERT_TRUE(mixer.SetControlValue(70000, 1, 1)); // clamped
        mixer.GetControlValue(value, 1, 1);
        EXPECT_EQ(value, 65535u);
        EXPECT_FALSE(mixer.StepValue(true, 1, 1)); // at the maximum
        ASSERT_TRUE(mixer.StepValue(true, 1, 0));  // mute toggles
        mixer.GetControlValue(value, 1, 0);
        EXPECT_EQ(value, mutedBefore ? 0u : 1u);
        EXPECT_TRUE(mixer.Close(true));
        EXPECT_TRUE(mixer.Close(true)); // nothing open
    }
    DWORD after = 0, mutedAfter = 0;
    ASSERT_TRUE(probe.GetControlValue(after, 1, QVXAudioMixerBase::Volume));
    ASSERT_TRUE(probe.GetControlValue(mutedAfter, 1, QVXAudioMixerBase::Mute));
    EXPECT_EQ(after, before);
    EXPECT_EQ(mutedAfter, mutedBefore);
}
