// The volume pop-up: bound to the wave-out line, following other handles,
// hiding on deactivation, Escape and Enter.

#include <controls/QVXAudioMixerLines.h>
#include <controls/VolumeControlDlg.h>

#include "ControlsTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(QVXVolumeControlDlg, FollowsTheMixerAndHidesWithoutEnding)
{
    tavex::winmm::ResetNullMixer({2, 15});
    QVXAudioMixerLines probe;
    ASSERT_TRUE(probe.Open(nullptr, 0));
    ASSERT_TRUE(probe.BindLine(1, QVXAudioMixerLines::Volume, 0, -1));
    ASSERT_TRUE(probe.BindLine(1, QVXAudioMixerLines::Mute, 0, -1));
    probe.SetControlValue(4096 * 4, 1, QVXAudioMixerLines::Volume);

    QVXVolumeControlDlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    auto* slider = qobject_cast<QSlider*>(dialog.GetDlgItemWidget(IDC_VOLUME_SLIDER));
    auto* mute = qobject_cast<QCheckBox*>(dialog.GetDlgItemWidget(IDC_VOLUME_MUTE));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(slider->maximum(), 16);
    EXPECT_EQ(dialog.m_slider.GetSliderVolume(), 4096u * 4);
    EXPECT_FALSE(mute->isChecked());
    dialog.GetWidget()->show();
    controls_test::SaveShot(dialog.GetWidget(), QStringLiteral("volume-popup"));

    // Another handle's change moves the thumb and the check mark.
    probe.SetControlValue(4096 * 10, 1, QVXAudioMixerLines::Volume);
    probe.SetControlValue(1, 1, QVXAudioMixerLines::Mute);
    controls_test::Pump(20);
    EXPECT_EQ(dialog.m_slider.GetSliderVolume(), 4096u * 10);
    EXPECT_TRUE(mute->isChecked());

    // The user's click on the box writes the mute.
    mute->click();
    DWORD muted = 1;
    probe.GetControlValue(muted, 1, QVXAudioMixerLines::Mute);
    EXPECT_EQ(muted, 0u);

    QTest::keyClick(dialog.GetWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.GetWidget()->isVisible());
    dialog.GetWidget()->show();
    QTest::keyClick(dialog.GetWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.GetWidget()->isVisible());
    dialog.GetWidget()->show();
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(dialog.GetWidget(), &deactivate);
    EXPECT_FALSE(dialog.GetWidget()->isVisible());
    // Hidden, not ended: it shows again with its controls bound.
    dialog.GetWidget()->show();
    EXPECT_TRUE(slider->isEnabled());
    probe.Close(true);
    tavex::winmm::ResetNullMixer();
}

} // namespace
