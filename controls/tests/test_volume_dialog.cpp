// The volume pop-up follows the mixer and writes to it.

#include <controls/VolumeControlDlg.h>

#include <QCheckBox>
#include <QSlider>

#include <gtest/gtest.h>

TEST(QVXVolumeControlDlg, TrackBarAndMuteFollowAndDriveTheMixer)
{
    QVXAudioMixerBase probe;
    ASSERT_TRUE(probe.Open(nullptr, 0));
    ASSERT_TRUE(probe.BindLine(1, QVXAudioMixerBase::Volume, 0, -1));
    ASSERT_TRUE(probe.BindLine(1, QVXAudioMixerBase::Mute, 0, -1));
    probe.SetControlValue(20000, 1, QVXAudioMixerBase::Volume);
    probe.SetControlValue(0, 1, QVXAudioMixerBase::Mute);
    QVXVolumeControlDlg dialog(nullptr);
    EXPECT_EQ(dialog.TrackBar()->value(), 20000);
    EXPECT_EQ(dialog.TrackBar()->maximum(), 65535);
    dialog.TrackBar()->setValue(40000);
    dialog.MuteBox()->setChecked(true);
    DWORD value = 0, muted = 0;
    probe.GetControlValue(value, 1, QVXAudioMixerBase::Volume);
    probe.GetControlValue(muted, 1, QVXAudioMixerBase::Mute);
    EXPECT_EQ(value, 40000u);
    EXPECT_EQ(muted, 1u);
    probe.SetControlValue(1000, 1, QVXAudioMixerBase::Volume);
    dialog.Follow();
    EXPECT_EQ(dialog.TrackBar()->value(), 1000);
    probe.Close(true);
}
