// The process's mixer device: lines by type, channels, uniform details,
// list items with their texts, units, and change messages to other handles.
#include <platform/winmm/Mixer.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the mixer calls against the null mixer and checks what they return and whom they notify.
// The fixture resets the mixer, installs Record as the window notifier and opens one handle
// without a window for each test. The tests look up a line by its type, then a control by that
// line's id, and read or set details through the control's id. Messages collect in g_told, which
// is shared by all tests and emptied in SetUp.
struct Told {
    DWORD_PTR window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Told> g_told;
// Stands where a window would get the message. It only stores the window's number, so tests can
// open handles with any number.
void Record(DWORD_PTR window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_told.push_back({window, message, wParam, lParam});
}

class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mixer outlives a single test, so levels and layout are put back before the handle is
        // opened.
        tavex::winmm::ResetNullMixer();
        g_told.clear();
        tavex::winmm::SetMixerWindowNotifier(&Record);
        ASSERT_EQ(mixerOpen(&m_mixer, 0, 0, 0, 0), MMSYSERR_NOERROR);
    }
    void TearDown() override
    {
        mixerClose(m_mixer);
        tavex::winmm::SetMixerWindowNotifier(nullptr);
        // Also undoes a layout a test chose itself, such as the mono one at the end.
        tavex::winmm::ResetNullMixer();
    }
    MIXERLINEW LineOfType(DWORD type)
    {
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwComponentType = type;
        // EXPECT rather than ASSERT, as googletest's ASSERT macros can't be used in a function
        // that returns a value. After a failure the caller goes on with whatever is in `line`.
        EXPECT_EQ(mixerGetLineInfoW(m_mixer, &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_NOERROR);
        return line;
    }
    MIXERCONTROLW ControlOfType(DWORD lineId, DWORD type)
    {
        MIXERCONTROLW control{};
        // Room for exactly one control of the given type, written straight into `control`.
        MIXERLINECONTROLSW controls{sizeof controls, lineId, type, 1, sizeof control, &control};
        EXPECT_EQ(mixerGetLineControlsW(m_mixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE), MMSYSERR_NOERROR);
        return control;
    }
    HMIXER m_mixer = nullptr;
};

TEST_F(MixerTest, DestinationsHoldTheirSourcesAndTheirControls)
{
    MIXERCAPSW caps{};
    ASSERT_EQ(mixerGetDevCapsW(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.cDestinations, 2u);
    // Device 0 is the mixer; 3 lies past the last one.
    EXPECT_EQ(mixerGetDevCapsW(3, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    for (DWORD d = 0; d < caps.cDestinations; ++d) {
        MIXERLINEW dest{};
        dest.cbStruct = sizeof dest;
        dest.dwDestination = d;
        ASSERT_EQ(mixerGetLineInfoW(m_mixer, &dest, MIXER_GETLINEINFOF_DESTINATION), MMSYSERR_NOERROR);
        // Destination 0 is the playback side and 1 the recording side; each has one source, so
        // source 0 is the only one to ask for.
        EXPECT_EQ(dest.dwComponentType,
                  d == 0 ? MIXERLINE_COMPONENTTYPE_DST_SPEAKERS : MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
        ASSERT_EQ(dest.cConnections, 1u);
        MIXERLINEW source{};
        source.cbStruct = sizeof source;
        source.dwDestination = d;
        source.dwSource = 0;
        ASSERT_EQ(mixerGetLineInfoW(m_mixer, &source, MIXER_GETLINEINFOF_SOURCE), MMSYSERR_NOERROR);
        EXPECT_EQ(source.dwComponentType,
                  d == 0 ? MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT : MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    }
    MIXERLINEW none{};
    none.cbStruct = sizeof none;
    none.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
    // A type that no line has is an error, not an empty line.
    EXPECT_EQ(mixerGetLineInfoW(m_mixer, &none, MIXER_GETLINEINFOF_COMPONENTTYPE), MIXERR_INVALLINE);

    const MIXERLINEW wave = LineOfType(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
    EXPECT_EQ(wave.cChannels, 2u);
    std::vector<MIXERCONTROLW> all(wave.cControls);
    // The array is sized by the line's own count. The checks below rely on the order: volume
    // first, then the mute switch.
    MIXERLINECONTROLSW controls{sizeof controls, wave.dwLineID, 0, wave.cControls, sizeof(MIXERCONTROLW), all.data()};
    ASSERT_EQ(mixerGetLineControlsW(m_mixer, &controls, MIXER_GETLINECONTROLSF_ALL), MMSYSERR_NOERROR);
    EXPECT_EQ(all[0].dwControlType & MIXERCONTROL_CT_UNITS_MASK, MIXERCONTROL_CT_UNITS_UNSIGNED);
    EXPECT_EQ(all[1].dwControlType & MIXERCONTROL_CT_UNITS_MASK, MIXERCONTROL_CT_UNITS_BOOLEAN);
    EXPECT_EQ(all[0].Bounds.dwMaximum, 65535u);
}

TEST_F(MixerTest, OneChannelSetsEveryChannelAndEachChannelKeepsItsOwn)
{
    const MIXERLINEW wave = LineOfType(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
    const MIXERCONTROLW volume = ControlOfType(wave.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME);
    LONG values[2] = {1000, 3000};
    // Two channels of 4 bytes each, so `values` holds one LONG per channel; the 0 means the
    // control has no list items.
    MIXERCONTROLDETAILS d{sizeof d, volume.dwControlID, 2, 0, 4, values};
    ASSERT_EQ(mixerSetControlDetails(m_mixer, &d, 0), MMSYSERR_NOERROR);
    LONG read[2] = {};
    d.paDetails = read;
    ASSERT_EQ(mixerGetControlDetailsW(m_mixer, &d, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(read[0], 1000);
    EXPECT_EQ(read[1], 3000);
    // Above the maximum on purpose: 70000 is cut to 65535, and since only one channel is passed,
    // both channels take it.
    LONG uniform = 70000;
    MIXERCONTROLDETAILS one{sizeof one, volume.dwControlID, 1, 0, 4, &uniform};
    ASSERT_EQ(mixerSetControlDetails(m_mixer, &one, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mixerGetControlDetailsW(m_mixer, &d, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(read[0], 65535);
    EXPECT_EQ(read[1], 65535);
    MIXERCONTROLDETAILS three{sizeof three, volume.dwControlID, 3, 0, 4, values};
    // Three channels asked of a control with two must be refused.
    EXPECT_EQ(mixerGetControlDetailsW(m_mixer, &three, 0), MMSYSERR_INVALPARAM);
}

TEST_F(MixerTest, TheSourceListNamesItsItems)
{
    const MIXERLINEW in = LineOfType(MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
    const MIXERCONTROLW mux = ControlOfType(in.dwLineID, MIXERCONTROL_CONTROLTYPE_MUX);
    EXPECT_EQ(mux.cMultipleItems, 1u);
    EXPECT_TRUE(mux.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE);
    MIXERCONTROLDETAILS_LISTTEXTW text{};
    // One channel and one item; the size is that of a single text entry, not of the whole array.
    MIXERCONTROLDETAILS d{sizeof d, mux.dwControlID, 1, 1, sizeof text, &text};
    ASSERT_EQ(mixerGetControlDetailsW(m_mixer, &d, MIXER_GETCONTROLDETAILSF_LISTTEXT), MMSYSERR_NOERROR);
    EXPECT_EQ(std::u16string(text.szName), u"Microphone");
    // For a source list, dwParam2 carries the component type of the line behind the item.
    EXPECT_EQ(text.dwParam2, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    LONG on = 0;
    // The same control without the text flag gives one LONG per item, 1 for the selected source.
    MIXERCONTROLDETAILS v{sizeof v, mux.dwControlID, 1, 1, 4, &on};
    ASSERT_EQ(mixerGetControlDetailsW(m_mixer, &v, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(on, 1);
    // A control with items must be asked with their count; 0 is refused.
    v.cMultipleItems = 0;
    EXPECT_EQ(mixerGetControlDetailsW(m_mixer, &v, 0), MMSYSERR_INVALPARAM);
}

TEST_F(MixerTest, AChangeIsToldToTheOtherHandlesWindowsOnly)
{
    HMIXER other = nullptr, silent = nullptr;
    ASSERT_EQ(mixerOpen(&other, 0, 0x1234, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    // Opened without CALLBACK_WINDOW, like the fixture's handle, so neither of them may be told.
    ASSERT_EQ(mixerOpen(&silent, 0, 0, 0, 0), MMSYSERR_NOERROR);
    HMIXER self = nullptr;
    ASSERT_EQ(mixerOpen(&self, 0, 0x5678, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    const MIXERLINEW wave = LineOfType(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
    const MIXERCONTROLW mute = ControlOfType(wave.dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE);
    LONG on = 1;
    MIXERCONTROLDETAILS d{sizeof d, mute.dwControlID, 1, 0, 4, &on};
    // Set through `self`, which has a window of its own but must not hear of its own change.
    ASSERT_EQ(mixerSetControlDetails(self, &d, 0), MMSYSERR_NOERROR);
    // Of the four open handles only `other` is left to be told. The message carries that handle in
    // wParam and the control's id in lParam.
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0].window, 0x1234u);
    EXPECT_EQ(g_told[0].message, MM_MIXM_CONTROL_CHANGE);
    EXPECT_EQ(g_told[0].wParam, reinterpret_cast<WPARAM>(other));
    EXPECT_EQ(static_cast<DWORD>(g_told[0].lParam), mute.dwControlID);
    // The same value again is no change.
    ASSERT_EQ(mixerSetControlDetails(self, &d, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(g_told.size(), 1u);
    mixerClose(self);
    mixerClose(silent);
    mixerClose(other);
    // A closed handle is recognised and refused when it is closed again.
    EXPECT_EQ(mixerClose(other), MMSYSERR_INVALHANDLE);
}

TEST_F(MixerTest, AMonoDeviceWithFifteenSteps)
{
    // One channel and 15 volume steps. The fixture's handle was opened before this reset and is
    // used on the new layout.
    tavex::winmm::ResetNullMixer({1, 15});
    const MIXERLINEW wave = LineOfType(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
    EXPECT_EQ(wave.cChannels, 1u);
    EXPECT_EQ(ControlOfType(wave.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME).cSteps, 15u);
}

} // namespace
