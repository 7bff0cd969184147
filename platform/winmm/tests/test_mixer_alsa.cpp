// The mixer functions over an ALSA card's mixer: a control plug-in of the
// tests' own (alsa/TestMixerPlugin.cpp) stands for the card, named by an
// .asoundrc in the test home, so the real path through ALSA's simple mixer
// runs without a sound device.
#include <platform/winmm/Mixer.h>

#include <platform/testing/TestEnvironment.h>

#include <alsa/asoundlib.h>

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_mixer_alsa {

namespace {

// Guards g_told, because a notice may arrive on a thread other than the test's. The mutex is not
// recursive, so code that may call Record must not hold it.
std::mutex g_toldLock;
// One entry per notice: the window value given to mixerOpen, and the message's lParam, which
// carries the id of the changed control.
std::vector<std::pair<DWORD_PTR, LPARAM>> g_told;
// Stands in for posting to a window, which lets the tests pass made-up window values. Line-change
// and other messages are dropped, so counting g_told counts control changes alone.
void Record(DWORD_PTR window, UINT message, WPARAM, LPARAM lParam)
{
    if (message != MM_MIXM_CONTROL_CHANGE)
        return;
    std::lock_guard held(g_toldLock);
    g_told.emplace_back(window, lParam);
}

// What another program sees of the card, through ALSA directly.
class OtherProgram
{
public:
    // The && chain stops at the first step that fails and leaves ok false. A test has to assert ok
    // before it asks for an element, since nothing below checks it again.
    OtherProgram()
    {
        snd_mixer_open(&m_mixer, 0);
        ok = snd_mixer_attach(m_mixer, "tavexmixer") == 0 && snd_mixer_selem_register(m_mixer, nullptr, nullptr) == 0 &&
             snd_mixer_load(m_mixer) == 0;
    }
    ~OtherProgram() { snd_mixer_close(m_mixer); }
    // Pending events are handled first, because ALSA's simple mixer answers from values it holds
    // and would otherwise give the state from before the latest change. The id lives on this
    // function's stack and serves just for the lookup. The result is null if the card has no
    // element of that name, and belongs to m_mixer.
    snd_mixer_elem_t* Element(const char* name)
    {
        snd_mixer_handle_events(m_mixer);
        snd_mixer_selem_id_t* id = nullptr;
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_name(id, name);
        return snd_mixer_find_selem(m_mixer, id);
    }
    // Gives the card's raw units, not the 0 to 65535 of the mixer functions. A result of -1 means
    // the element was not found, which no raw volume of this card can be confused with.
    long Volume(const char* name, snd_mixer_selem_channel_id_t channel)
    {
        long v = -1;
        if (snd_mixer_elem_t* e = Element(name))
            snd_mixer_selem_get_playback_volume(e, channel, &v);
        return v;
    }
    // ALSA's switch is 1 when sound passes and 0 when it is muted, the reverse of a mute control.
    // As in Volume, -1 means there is no such element.
    int Switch(const char* name)
    {
        int on = -1;
        if (snd_mixer_elem_t* e = Element(name))
            snd_mixer_selem_get_playback_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &on);
        return on;
    }
    bool ok = false;

private:
    // Owned here and closed by the destructor; an element pointer from Element must not be used
    // after that.
    snd_mixer_t* m_mixer = nullptr;
};

class AlsaMixer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The plug-in stays loaded, so the card keeps its values from one
        // open to the next, as a card does.
        m_plugin = dlopen(TAVEX_TEST_MIXER_PLUGIN, RTLD_NOW);
        // A fatal failure here ends SetUp, yet TearDown still runs, so m_plugin may be null there.
        ASSERT_NE(m_plugin, nullptr) << dlerror();
        // Loading the same library path again yields the same instance, so this reset acts on the
        // very state that ALSA's own load of the plug-in uses. Each test thus starts from the
        // card's initial values.
        reinterpret_cast<void (*)()>(dlsym(m_plugin, "TavexTestMixerReset"))();
        QFile rc(tavex::testing::Home() + "/.asoundrc");
        ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
        // The first entry tells ALSA which library implements the control type, the second gives a
        // card of that type the name that TAVEX_MIXER and OtherProgram use.
        rc.write(QStringLiteral("ctl_type.tavextest { lib \"%1\" }\nctl.tavexmixer { type tavextest }\n")
                     .arg(QStringLiteral(TAVEX_TEST_MIXER_PLUGIN))
                     .toUtf8());
        // Closing flushes the text to disk; ALSA must find the complete file when the first mixer
        // call reads its configuration.
        rc.close();
        qputenv("TAVEX_SOUND", "default");
        qputenv("TAVEX_MIXER", "tavexmixer");
        // Emptied before the notifier is set, so entries of an earlier test cannot count in this
        // one.
        g_told.clear();
        tavex::winmm::SetMixerWindowNotifier(&Record);
    }
    // The notifier goes first, so that a late change is no longer recorded. The channel count is
    // unset here as well, though a single test sets it, because the environment outlasts the test.
    void TearDown() override
    {
        tavex::winmm::SetMixerWindowNotifier(nullptr);
        qputenv("TAVEX_SOUND", "null");
        qunsetenv("TAVEX_MIXER");
        qunsetenv("TAVEX_TEST_MIXER_CHANNELS");
        if (m_plugin)
            dlclose(m_plugin);
    }
    // Looks a line up by its kind, so the tests need no line ids of their own. A failed lookup is
    // reported but does not stop the test; the caller then gets the structure as the call left it.
    MIXERLINEW Line(HMIXER mixer, DWORD type)
    {
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwComponentType = type;
        EXPECT_EQ(mixerGetLineInfoW(mixer, &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_NOERROR);
        return line;
    }
    // With ONEBYTYPE the third member is read as a control type rather than an id, and exactly one
    // control is asked for, hence the count of 1 and the single structure as the target.
    MIXERCONTROLW Control(HMIXER mixer, DWORD lineId, DWORD type)
    {
        MIXERCONTROLW control{};
        MIXERLINECONTROLSW controls{sizeof controls, lineId, type, 1, sizeof control, &control};
        EXPECT_EQ(mixerGetLineControlsW(mixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE), MMSYSERR_NOERROR);
        return control;
    }
    // The values start at -1, so a channel that the call did not fill shows up in the comparison.
    // The 4 is the size in bytes of one channel's value.
    std::vector<LONG> Get(HMIXER mixer, const MIXERCONTROLW& control, DWORD channels)
    {
        std::vector<LONG> values(channels, -1);
        MIXERCONTROLDETAILS d{sizeof d, control.dwControlID, channels, 0, 4, values.data()};
        EXPECT_EQ(mixerGetControlDetailsW(mixer, &d, MIXER_GETCONTROLDETAILSF_VALUE), MMSYSERR_NOERROR);
        return values;
    }
    // The number of values is the number of channels addressed: two for a stereo volume, one for a
    // mute. The vector is taken by value because the structure needs a pointer to writable data.
    // The result is returned unchecked for the test to judge.
    MMRESULT Set(HMIXER mixer, const MIXERCONTROLW& control, std::vector<LONG> values)
    {
        MIXERCONTROLDETAILS d{sizeof d, control.dwControlID, DWORD(values.size()), 0, 4, values.data()};
        return mixerSetControlDetails(mixer, &d, MIXER_SETCONTROLDETAILSF_VALUE);
    }
    void* m_plugin = nullptr;
};

TEST_F(AlsaMixer, TheCardsElementsAreTheLinesAndTheirValuesScaled)
{
    ASSERT_EQ(mixerGetNumDevs(), 1u);
    HMIXER mixer = nullptr;
    ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_NOERROR);
    const MIXERLINEW speakers = Line(mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
    EXPECT_EQ(speakers.cChannels, 2u);
    EXPECT_EQ(speakers.cConnections, 1u);
    const MIXERLINEW wave = Line(mixer, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
    const MIXERCONTROLW volume = Control(mixer, wave.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME);
    EXPECT_EQ(volume.Bounds.dwMinimum, 0u);
    EXPECT_EQ(volume.Bounds.dwMaximum, 65535u);
    // The card's 0 to 255 is spread over 0 to 65535, so one raw step is worth 65535 / 255 = 257,
    // and a raw 200 reads as 200 * 257 = 51400.
    EXPECT_EQ(volume.cSteps, 255u);
    // PCM 200 of 255.
    EXPECT_EQ(Get(mixer, volume, 2), (std::vector<LONG>{51400, 51400}));
    const MIXERCONTROLW mute = Control(mixer, wave.dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE);
    // The card's switch is on, which as a mute control reads 0.
    EXPECT_EQ(Get(mixer, mute, 1), (std::vector<LONG>{0}));
    const MIXERLINEW microphone = Line(mixer, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    EXPECT_EQ(microphone.cChannels, 1u);
    EXPECT_EQ(Line(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN).cConnections, 1u);

    OtherProgram other;
    ASSERT_TRUE(other.ok);
    // Right at half, left at a quarter; mute turns the switch off.
    ASSERT_EQ(Set(mixer, volume, {16384, 32768}), MMSYSERR_NOERROR);
    // Scaling back rounds to the nearest step: 16384 / 257 is 63.75 and gives 64, and 32768 / 257
    // is 127.5 and gives 128. Cutting off the fraction would give 63 and 127.
    EXPECT_EQ(other.Volume("PCM", SND_MIXER_SCHN_FRONT_LEFT), 64);
    EXPECT_EQ(other.Volume("PCM", SND_MIXER_SCHN_FRONT_RIGHT), 128);
    ASSERT_EQ(Set(mixer, mute, {1}), MMSYSERR_NOERROR);
    EXPECT_EQ(other.Switch("PCM"), 0);
    EXPECT_EQ(mixerClose(mixer), MMSYSERR_NOERROR);

    // The next open reads the card afresh: the values stayed.
    ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_NOERROR);
    // These are the stored steps scaled up again, 64 * 257 and 128 * 257, not the 16384 and 32768
    // that were set. The control found through the first handle is reused, so its id has to stay
    // the same from one open to the next.
    EXPECT_EQ(Get(mixer, volume, 2), (std::vector<LONG>{16448, 32896}));
    EXPECT_EQ(Get(mixer, mute, 1), (std::vector<LONG>{1}));
    EXPECT_EQ(mixerClose(mixer), MMSYSERR_NOERROR);
}

TEST_F(AlsaMixer, AMonoCardGivesMonoLines)
{
    // Has to be set before mixerOpen, as the lines take their channel count from the card when it
    // is opened.
    qputenv("TAVEX_TEST_MIXER_CHANNELS", "1");
    HMIXER mixer = nullptr;
    ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(Line(mixer, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT).cChannels, 1u);
    EXPECT_EQ(Line(mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS).cChannels, 1u);
    EXPECT_EQ(mixerClose(mixer), MMSYSERR_NOERROR);
}

TEST_F(AlsaMixer, AnotherProgramsChangeReachesEveryHandlesWindow)
{
    HMIXER first = nullptr, second = nullptr;
    // The two window values merely tell the handles apart in g_told; no such windows exist.
    ASSERT_EQ(mixerOpen(&first, 0, 0x1111, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    ASSERT_EQ(mixerOpen(&second, 0, 0x2222, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    const MIXERLINEW wave = Line(first, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
    const MIXERCONTROLW volume = Control(first, wave.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME);
    // Our own change tells only the other handle.
    ASSERT_EQ(Set(first, volume, {0, 0}), MMSYSERR_NOERROR);
    // The pause gives a surplus notice time to arrive before the exact count below.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
        std::lock_guard held(g_toldLock);
        ASSERT_EQ(g_told.size(), 1u);
        EXPECT_EQ(g_told[0].first, DWORD_PTR(0x2222));
        // Starts the count again from zero for the change that comes from outside.
        g_told.clear();
    }
    OtherProgram other;
    ASSERT_TRUE(other.ok);
    // 255 is the top of the raw range and differs from the 0 set above, so the card has a real
    // change to report.
    snd_mixer_selem_set_playback_volume_all(other.Element("PCM"), 255);
    bool both = false;
    // The windows hear of it on the application's thread.
    for (int i = 0; i < 100 && !both; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QCoreApplication::processEvents();
        // Taken after processEvents, because Record may run inside that call on this same thread
        // and would block for ever on a lock already held here. The loop allows about 100 * 20 ms,
        // or two seconds.
        std::lock_guard held(g_toldLock);
        both = g_told.size() >= 2;
    }
    ASSERT_TRUE(both) << "the card's change was not heard";
    {
        std::lock_guard held(g_toldLock);
        EXPECT_EQ(g_told[0].second, LPARAM(volume.dwControlID));
        // Two entries could also be one window told twice; different windows show that both
        // handles were reached.
        EXPECT_NE(g_told[0].first, g_told[1].first);
    }
    // Read through the handle that set nothing: raw 255 * 257 = 65535.
    EXPECT_EQ(Get(second, volume, 2), (std::vector<LONG>{65535, 65535}));
    EXPECT_EQ(mixerClose(second), MMSYSERR_NOERROR);
    EXPECT_EQ(mixerClose(first), MMSYSERR_NOERROR);
}

TEST_F(AlsaMixer, WithoutTheCardThereIsNoDevice)
{
    // Replaces the card name from SetUp, and takes effect on the next call without any restart.
    qputenv("TAVEX_MIXER", "tavexnosuchcard");
    EXPECT_EQ(mixerGetNumDevs(), 0u);
    HMIXER mixer = nullptr;
    EXPECT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_BADDEVICEID);
    // The null device is back with the tests' setting.
    qputenv("TAVEX_SOUND", "null");
    // TAVEX_MIXER still names the missing card here, so the null setting of TAVEX_SOUND takes
    // precedence over it.
    EXPECT_EQ(mixerGetNumDevs(), 1u);
}

} // namespace

} // namespace test_mixer_alsa
