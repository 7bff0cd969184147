// The mixer connection: binding the wave-out line of the speakers, range,
// steps, mute, and the values written back on close.

#include <controls/QVXAudioMixerLines.h>

#include <gtest/gtest.h>

TEST(QVXAudioMixerLines, BindsStepsAndRestoresOnClose)
{
    // A second connection, open for the whole test, reads the values before and after, so the
    // restore is not judged by the object that performs it.
    QVXAudioMixerLines probe;
    ASSERT_TRUE(probe.Open(nullptr, 0));
    ASSERT_TRUE(
        probe.BindLine(QVXAudioMixerLines::WaveOut, QVXAudioMixerLines::Volume, QVXAudioMixerLines::Speakers, -1));
    ASSERT_TRUE(
        probe.BindLine(QVXAudioMixerLines::WaveOut, QVXAudioMixerLines::Mute, QVXAudioMixerLines::Speakers, -1));
    DWORD before = 0, mutedBefore = 0;
    ASSERT_TRUE(probe.GetControlValue(before, 1, QVXAudioMixerLines::Volume));
    ASSERT_TRUE(probe.GetControlValue(mutedBefore, 1, QVXAudioMixerLines::Mute));
    {
        QVXAudioMixerLines mixer;
        EXPECT_FALSE(mixer.BindLine(1, 1, 0, -1)); // closed
        EXPECT_FALSE(mixer.Open(nullptr, 1));
        ASSERT_TRUE(mixer.Open(nullptr, 0));
        // Opening an open connection again succeeds, unlike the mixer number 1 refused above.
        EXPECT_TRUE(mixer.Open(nullptr, 0));
        EXPECT_FALSE(mixer.BindLine(2, 1, 0, -1));
        EXPECT_FALSE(mixer.BindLine(1, 1, 0, 12345)); // no such line id
        // The bare numbers match the names used on the probe: source 1 is WaveOut, control 1 is
        // Volume and 0 is Mute, destination 0 is Speakers.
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
        // With 25 steps one step is 65535 / 25 + 1 = 2622, so 10000 would become 12622. The
        // minimum covers a start less than one step below the top.
        EXPECT_EQ(value, std::min<DWORD>(65535, before + 65535 / 25 + 1));
        ASSERT_TRUE(mixer.SetControlValue(70000, 1, 1)); // clamped
        mixer.GetControlValue(value, 1, 1);
        EXPECT_EQ(value, 65535u);
        EXPECT_FALSE(mixer.StepValue(true, 1, 1)); // at the maximum
        ASSERT_TRUE(mixer.StepValue(true, 1, 0));  // mute toggles
        mixer.GetControlValue(value, 1, 0);
        EXPECT_EQ(value, mutedBefore ? 0u : 1u);
        // Must come before the probe reads again: this close puts back the volume and mute that
        // were changed above.
        EXPECT_TRUE(mixer.Close(true));
        EXPECT_TRUE(mixer.Close(true)); // nothing open
    }
    DWORD after = 0, mutedAfter = 0;
    ASSERT_TRUE(probe.GetControlValue(after, 1, QVXAudioMixerLines::Volume));
    ASSERT_TRUE(probe.GetControlValue(mutedAfter, 1, QVXAudioMixerLines::Mute));
    EXPECT_EQ(after, before);
    EXPECT_EQ(mutedAfter, mutedBefore);
}

#include <controls/QVXAudioMixerControls.h>

#include "ControlsTestSupport.h"

#include <QCheckBox>
#include <QSlider>

namespace {

TEST(QVXAudioMixerLines, StepsAFifteenthOfTheRangeAndStopsAtTheEnds)
{
    // The null mixer keeps its values from one test to the next, so each test that depends on them
    // resets it first.
    tavex::winmm::ResetNullMixer();
    QVXAudioMixerLines mixer;
    ASSERT_TRUE(mixer.Open(nullptr, 0));
    EXPECT_GE(mixer.GetSlotCount(), 12);
    ASSERT_TRUE(mixer.BindLine(1, QVXAudioMixerLines::Volume, 0, -1));
    // Slot 0 is the speakers' own line.
    ASSERT_TRUE(mixer.BindLine(0, QVXAudioMixerLines::Volume, 0, -1));
    EXPECT_EQ(mixer.GetSteps(), 15);
    ASSERT_TRUE(mixer.SetControlValue(1000, 1, QVXAudioMixerLines::Volume));
    ASSERT_TRUE(mixer.Step(true, 1, QVXAudioMixerLines::Volume));
    DWORD value = 0;
    mixer.GetControlValue(value, 1, QVXAudioMixerLines::Volume);
    // One of 15 steps is 65535 / 15 + 1 = 4370, which takes 1000 to 5370.
    EXPECT_EQ(value, 1000u + 4370u);
    mixer.SetControlValue(65535, 1, QVXAudioMixerLines::Volume);
    // At either end a step reports failure instead of succeeding without a change.
    EXPECT_FALSE(mixer.Step(true, 1, QVXAudioMixerLines::Volume));
    mixer.SetControlValue(0, 1, QVXAudioMixerLines::Volume);
    EXPECT_FALSE(mixer.Step(false, 1, QVXAudioMixerLines::Volume));
    EXPECT_FALSE(mixer.SetSteps(256));
    // The refused 256 leaves the count as it was; 255 is the largest value accepted here.
    EXPECT_EQ(mixer.GetSteps(), 15);
    EXPECT_TRUE(mixer.SetSteps(255));
    mixer.SetRestoreOnClose(false);
    EXPECT_TRUE(mixer.Close());
    // Closing drops the 255 set above and brings back the default of 15.
    EXPECT_EQ(mixer.GetSteps(), 15);
    tavex::winmm::ResetNullMixer();
}

// A window with a slider and a box on the wave-out line, as a dialog has them.
class MixerHost : public CWnd
{
public:
    MixerHost()
    {
        widget = new QWidget;
        widget->resize(200, 200);
        Attach(widget);
        sliderWidget = new QSlider(widget);
        // The style is set before SubclassWindow, so it is already in place when the slider
        // wrapper takes over the widget.
        tavex::win::SetWidgetStyle(sliderWidget, WS_CHILD | WS_VISIBLE | TBS_VERT);
        slider.SubclassWindow(sliderWidget);
        boxWidget = new QCheckBox(widget);
        box.SubclassWindow(boxWidget);
    }
    ~MixerHost() override
    {
        // The order matters: the controls hear WM_DESTROY while still attached, which is when a
        // restore can happen, then every wrapper lets go, and only then is the widget deleted.
        // That delete also frees the slider and the check box, its Qt children.
        slider.SendMessage(WM_DESTROY);
        box.SendMessage(WM_DESTROY);
        slider.Detach();
        box.Detach();
        Detach();
        delete widget;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only counts the message; the base class still handles it.
        if (message == MM_MIXM_CONTROL_CHANGE)
            ++changesHeard;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QWidget* widget;
    QSlider* sliderWidget;
    QCheckBox* boxWidget;
    QVXAudioMixerSlider slider;
    QVXAudioMixerButton box;
    int changesHeard = 0;
};

// The modes used in these tests: 0 writes the left channel alone, 2 sets the volume and keeps the
// balance, 3 is the balance itself and needs two channels.
bool AttachVolume(QVXAudioMixerSlider& slider, int mode)
{
    return slider.Attach(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT,
                         MIXERCONTROL_CONTROLTYPE_VOLUME, mode, 0, -1);
}

// Left and right of the wave-out volume, through a handle of the test's own.
struct Channels {
    Channels()
    {
        mixerOpen(&mixer, 0, 0, 0, 0);
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
        // The component type is the search key here; the call fills in the line id and the channel
        // count used below.
        mixerGetLineInfoW(mixer, &line, MIXER_GETLINEINFOF_COMPONENTTYPE);
        MIXERLINECONTROLSW controls{sizeof controls, line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, 1,
                                    sizeof control,  &control};
        mixerGetLineControlsW(mixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE);
        channels = line.cChannels;
    }
    ~Channels() { mixerClose(mixer); }
    void Set(LONG left, LONG right)
    {
        LONG v[2] = {left, right};
        // The 4 is the size of one channel's LONG. The array has room for two channels, so the
        // line may have no more than that.
        MIXERCONTROLDETAILS d{sizeof d, control.dwControlID, channels, 0, 4, v};
        mixerSetControlDetails(mixer, &d, 0);
    }
    std::pair<LONG, LONG> Get()
    {
        LONG v[2] = {};
        MIXERCONTROLDETAILS d{sizeof d, control.dwControlID, channels, 0, 4, v};
        mixerGetControlDetailsW(mixer, &d, 0);
        // A mono line gives its one value twice, so callers can still compare a pair.
        return {v[0], channels > 1 ? v[1] : v[0]};
    }
    HMIXER mixer = nullptr;
    MIXERCONTROLW control{};
    DWORD channels = 0;
};

TEST(QVXAudioMixerSlider, FifteenStepsGiveSixteenPositionsOf4096)
{
    // The first number is the line's channel count, the second the steps its volume control
    // reports.
    tavex::winmm::ResetNullMixer({2, 15});
    MixerHost host;
    ASSERT_TRUE(AttachVolume(host.slider, 2));
    EXPECT_EQ(host.slider.GetRangeMin(), 0);
    EXPECT_EQ(host.slider.GetRangeMax(), 16);
    // 65536 / 16 = 4096, the volume between two neighbouring positions.
    EXPECT_EQ(host.slider.GetStep(), 4096u);
    EXPECT_TRUE(host.slider.IsWindowEnabled());
    tavex::winmm::ResetNullMixer();
}

TEST(QVXAudioMixerSlider, AMonoLineRefusesTheBalanceAndCentresItsThumb)
{
    tavex::winmm::ResetNullMixer({1, 15});
    MixerHost host;
    host.slider.SetRange(0, 10);
    host.slider.SetPos(1);
    EXPECT_FALSE(AttachVolume(host.slider, 3));
    // 8 is the middle of 0 to 16; the middle of the 0 to 10 set above would be 5.
    EXPECT_EQ(host.slider.GetPos(), 8);
    EXPECT_FALSE(host.slider.IsWindowEnabled());
    EXPECT_EQ(host.slider.GetHandle(), nullptr);
    // The volume itself binds on one channel.
    EXPECT_TRUE(AttachVolume(host.slider, 2));
    tavex::winmm::ResetNullMixer();
}

TEST(QVXAudioMixerSlider, TheVolumeKeepsTheBalance)
{
    tavex::winmm::ResetNullMixer({2, 15});
    Channels line;
    line.Set(20000, 40000); // right louder: balance 0.5
    MixerHost host;
    ASSERT_TRUE(AttachVolume(host.slider, 2));
    EXPECT_FLOAT_EQ(host.slider.GetBalance(), 0.5f);
    host.slider.ApplyToMixer(30000);
    // The louder channel takes the full 30000 and the other one 30000 * 0.5 = 15000.
    EXPECT_EQ(line.Get(), std::make_pair(LONG(15000), LONG(30000)));
    // The user's move writes through the reflected scroll message.
    host.slider.SetSliderPos(8);
    // triggerAction moves the slider as a key press would. The checks compare with the slider's
    // own volume, so they hold whichever way the step goes.
    host.sliderWidget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(line.Get().second, LONG(host.slider.GetSliderVolume()));
    EXPECT_EQ(line.Get().first, line.Get().second / 2);
    tavex::winmm::ResetNullMixer();
}

TEST(QVXAudioMixerSlider, AnotherHandlesChangeMovesTheControlsAndReachesTheParent)
{
    tavex::winmm::ResetNullMixer({2, 15});
    Channels line;
    // Both volumes in this test are whole multiples of 4096, so they fall exactly on a slider
    // position and can be compared without rounding.
    line.Set(4096 * 3, 4096 * 3);
    MixerHost host;
    ASSERT_TRUE(AttachVolume(host.slider, 2));
    ASSERT_TRUE(host.box.Attach(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT,
                                MIXERCONTROL_CONTROLTYPE_MUTE, 0, 0));
    EXPECT_EQ(host.slider.GetSliderVolume(), 4096u * 3);
    EXPECT_FALSE(host.boxWidget->isChecked());

    QVXAudioMixerLines other;
    ASSERT_TRUE(other.Open(nullptr, 0));
    ASSERT_TRUE(other.BindLine(1, QVXAudioMixerLines::Volume, 0, -1));
    ASSERT_TRUE(other.BindLine(1, QVXAudioMixerLines::Mute, 0, -1));
    other.SetControlValue(4096 * 12, 1, QVXAudioMixerLines::Volume);
    other.SetControlValue(1, 1, QVXAudioMixerLines::Mute);
    // The changes reach the controls through the event loop, so it has to run before the checks.
    controls_test::Pump(20);
    EXPECT_EQ(host.slider.GetSliderVolume(), 4096u * 12);
    EXPECT_TRUE(host.boxWidget->isChecked());
    // Two values were changed, but the parent is expected to hear of one change.
    EXPECT_EQ(host.changesHeard, 1);
    other.SetRestoreOnClose(false);
    other.Close();
}

TEST(QVXAudioMixerSlider, RestoreOnDestroyPutsTheFoundValuesBack)
{
    tavex::winmm::ResetNullMixer({2, 15});
    Channels line;
    line.Set(1000, 2000);
    {
        // The host lives in an inner block so that its destructor, and with it the restore, runs
        // before the last check. The Channels object outside still has its own handle to read
        // with.
        MixerHost host;
        ASSERT_TRUE(AttachVolume(host.slider, 0));
        host.slider.m_bRestoreOnDestroy = true;
        host.slider.ApplyToMixer(30000);
        // Mode 0 leaves the right channel at 2000.
        EXPECT_EQ(line.Get(), std::make_pair(LONG(30000), LONG(2000)));
    }
    EXPECT_EQ(line.Get(), std::make_pair(LONG(1000), LONG(2000)));
    tavex::winmm::ResetNullMixer();
}

TEST(QVXAudioMixerButton, RefusesAFaderAndAnItemOutsideTheList)
{
    tavex::winmm::ResetNullMixer();
    MixerHost host;
    EXPECT_FALSE(host.box.Attach(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT,
                                 MIXERCONTROL_CONTROLTYPE_VOLUME, 0, 0));
    EXPECT_FALSE(host.box.IsWindowEnabled());
    // Item 3 lies outside the recording source list, while item 0 below is in it. The box ends up
    // checked because item 0 is the selected source after the reset.
    EXPECT_FALSE(
        host.box.Attach(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXER_NO_SOURCE, MIXERCONTROL_CONTROLTYPE_MUX, 3, 0));
    EXPECT_TRUE(
        host.box.Attach(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXER_NO_SOURCE, MIXERCONTROL_CONTROLTYPE_MUX, 0, 0));
    EXPECT_TRUE(host.boxWidget->isChecked());
}

} // namespace
