// The card's mixer behind the mixer functions: ALSA simple elements as the
// lines' volume and mute controls, values scaled to 0-65535, and a thread
// that hears of other programs' changes.
#include <platform/winmm/Mixer_p.h>

#include <alsa/asoundlib.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace tavex::winmm::mixer {

namespace {

// An unset and an empty TAVEX_MIXER give the same result, since qgetenv returns an empty array for
// both.
QByteArray DeviceName()
{
    const QByteArray name = qgetenv("TAVEX_MIXER");
    return name.isEmpty() ? QByteArray("default") : name;
}

// Returns a handle the caller owns and must close, or null. The elements can be looked up only
// once attach, register and load have all succeeded, in that order.
snd_mixer_t* OpenMixer()
{
    {
        // A changed ~/.asoundrc takes effect at the next open.
        static std::mutex configLock;
        std::lock_guard held(configLock);
        snd_config_update_free_global();
    }
    snd_mixer_t* m = nullptr;
    if (snd_mixer_open(&m, 0) < 0)
        return nullptr;
    if (snd_mixer_attach(m, DeviceName().constData()) < 0 || snd_mixer_selem_register(m, nullptr, nullptr) < 0 ||
        snd_mixer_load(m) < 0) {
        // A failure after the open still leaves a handle, so it is closed here before null is
        // returned.
        snd_mixer_close(m);
        return nullptr;
    }
    return m;
}

// Returns null when the card has no simple element of that name. The element belongs to the mixer
// handle, so it must not be used after that handle is closed.
snd_mixer_elem_t* Find(snd_mixer_t* m, const QByteArray& name)
{
    snd_mixer_selem_id_t* id = nullptr;
    // The id lives on this function's stack, so there is nothing to free and no pointer to it may
    // be kept.
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_name(id, name.constData());
    return snd_mixer_find_selem(m, id);
}

// Indexed by channel number in the reads and writes. Line channels are 1 or 2, so the index stays
// within the array, and a mono element uses the first entry.
constexpr snd_mixer_selem_channel_id_t kChannels[2] = {SND_MIXER_SCHN_FRONT_LEFT, SND_MIXER_SCHN_FRONT_RIGHT};

// Fills one entry per channel; the caller sizes `raw` beforehand. On false, earlier channels may
// already be overwritten, so the result must be dropped.
bool ReadRaw(snd_mixer_t* m, const Control& c, std::vector<long>& raw)
{
    snd_mixer_elem_t* e = Find(m, c.element);
    if (!e)
        return false;
    for (std::size_t ch = 0; ch < raw.size(); ++ch) {
        int on = 0;
        const int err = c.type == MIXERCONTROL_CONTROLTYPE_MUTE
                            ? (c.capture ? snd_mixer_selem_get_capture_switch(e, kChannels[ch], &on)
                                         : snd_mixer_selem_get_playback_switch(e, kChannels[ch], &on))
                            : (c.capture ? snd_mixer_selem_get_capture_volume(e, kChannels[ch], &raw[ch])
                                         : snd_mixer_selem_get_playback_volume(e, kChannels[ch], &raw[ch]));
        if (err < 0)
            return false;
        if (c.type == MIXERCONTROL_CONTROLTYPE_MUTE)
            raw[ch] = on;
    }
    return true;
}

// The raw values as the control's: a volume scaled to its bounds, a mute
// the switch turned round.
void TakeRaw(Control& c)
{
    for (std::size_t ch = 0; ch < c.raw.size(); ++ch) {
        if (c.type == MIXERCONTROL_CONTROLTYPE_MUTE) {
            c.values[ch] = c.raw[ch] ? 0 : 1;
        } else {
            // The lower limit of 1 prevents a division by zero when an element reports an empty
            // range. With a raw range of 0 to 87, raw 74 becomes 74 * 65535 / 87, rounded to
            // 55742; AlsaWrite turns 55742 back into 74.
            const long span = std::max(1L, c.rawMaximum - c.rawMinimum);
            c.values[ch] = static_cast<LONG>(std::lround((c.raw[ch] - c.rawMinimum) * 65535.0 / span));
        }
    }
}

struct Card {
    snd_mixer_t* mixer = nullptr;
    std::thread watcher;
    std::atomic<bool> stop{false};
};
// One card at a time: `mixer` serves opening and writing, while the watcher thread reads through a
// handle of its own. `stop` is atomic because the closing thread sets it while the watcher polls
// it.
Card g_card;

// The controls of one simple element: a volume and, with a switch, a mute.
void AddElement(snd_mixer_t* m, Line& line, const char* element, bool capture, DWORD& nextId)
{
    snd_mixer_elem_t* e = Find(m, element);
    // A missing element uses up no id and leaves the line without controls and with its preset
    // channel count.
    if (!e)
        return;
    const bool volume = capture ? snd_mixer_selem_has_capture_volume(e) : snd_mixer_selem_has_playback_volume(e);
    const bool toggle = capture ? snd_mixer_selem_has_capture_switch(e) : snd_mixer_selem_has_playback_switch(e);
    const bool mono = capture ? snd_mixer_selem_is_capture_mono(e) : snd_mixer_selem_is_playback_mono(e);
    line.channels = mono ? 1 : 2;
    if (volume) {
        Control c{nextId++, MIXERCONTROL_CONTROLTYPE_VOLUME, 0, 0, 0, 65535, 0, u"Volume", {}};
        c.element = element;
        c.capture = capture;
        if (capture)
            snd_mixer_selem_get_capture_volume_range(e, &c.rawMinimum, &c.rawMaximum);
        else
            snd_mixer_selem_get_playback_volume_range(e, &c.rawMinimum, &c.rawMaximum);
        // One step per raw level: a range of 0 to 87 gives 87 steps, although the bounds stay 0 to
        // 65535.
        c.steps = static_cast<DWORD>(std::max(1L, c.rawMaximum - c.rawMinimum));
        line.controls.push_back(std::move(c));
    }
    if (toggle) {
        Control c{nextId++, MIXERCONTROL_CONTROLTYPE_MUTE, MIXERCONTROL_CONTROLF_UNIFORM, 0, 0, 1, 1, u"Mute", {}};
        c.element = element;
        c.capture = capture;
        c.rawMaximum = 1;
        line.controls.push_back(std::move(c));
    }
    // The vectors need their channel count before the read, because ReadRaw and TakeRaw loop over
    // the size of `raw`. If the read fails, the values stay 0.
    for (Control& c : line.controls) {
        c.values.assign(line.channels, 0);
        c.raw.assign(line.channels, 0);
        if (ReadRaw(m, c, c.raw))
            TakeRaw(c);
    }
}

} // namespace

bool AlsaChosen()
{
    // An unset variable compares unequal to both names, so the card is the default choice.
    const QByteArray sound = qgetenv("TAVEX_SOUND");
    return sound != "null" && sound != "null-busy";
}

bool AlsaAvailable()
{
    // An open card answers at once; otherwise a trial open is made and closed again, leaving no
    // state behind.
    if (g_card.mixer)
        return true;
    snd_mixer_t* m = OpenMixer();
    if (m)
        snd_mixer_close(m);
    return m != nullptr;
}

bool AlsaOpen(std::vector<Line>& lines)
{
    // The old watcher walks `lines`, so it has to end before they are rebuilt. If the open then
    // fails, `lines` keeps its former content.
    AlsaClose();
    g_card.mixer = OpenMixer();
    if (!g_card.mixer)
        return false;
    lines.clear();
    // Ids run on across the lines: if "Master" has a volume and a switch they get 1 and 2, and the
    // first control of "PCM" gets 3.
    DWORD id = 1;
    Line speakers{0xFFFF0000, 0, 0, true, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 2, u"Speakers", {}};
    AddElement(g_card.mixer, speakers, "Master", false, id);
    Line wave{0x00010000, 0, 0, false, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 2, u"Wave", {}};
    AddElement(g_card.mixer, wave, "PCM", false, id);
    Line recording{0xFFFF0001, 1, 0, true, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 2, u"Recording", {}};
    AddElement(g_card.mixer, recording, "Capture", true, id);
    Line microphone{0x00020000, 1, 0, false, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, u"Microphone", {}};
    AddElement(g_card.mixer, microphone, "Mic", true, id);
    lines.push_back(std::move(speakers));
    // A source line is dropped when it has no controls, whereas both destinations are listed even
    // when empty.
    if (!wave.controls.empty())
        lines.push_back(std::move(wave));
    lines.push_back(std::move(recording));
    if (!microphone.controls.empty())
        lines.push_back(std::move(microphone));
    return true;
}

// Must not be called with the lock given to AlsaWatch held, nor from its callback: the join would
// wait for a thread that cannot finish. Calling it with nothing open does no harm.
void AlsaClose()
{
    g_card.stop = true;
    if (g_card.watcher.joinable())
        g_card.watcher.join();
    // Cleared only after the join; left set, it would end the next watcher's loop at once.
    g_card.stop = false;
    if (g_card.mixer)
        snd_mixer_close(g_card.mixer);
    g_card.mixer = nullptr;
}

bool AlsaWrite(Control& c)
{
    if (!g_card.mixer)
        return false;
    snd_mixer_elem_t* e = Find(g_card.mixer, c.element);
    if (!e)
        return false;
    for (std::size_t ch = 0; ch < c.raw.size(); ++ch) {
        const LONG v = c.values[ch];
        int err = 0;
        if (c.type == MIXERCONTROL_CONTROLTYPE_MUTE) {
            // Storing the raw value here as well lets the watcher find no difference when it reads
            // the same value back, so the program's own write is not reported as another program's
            // change.
            c.raw[ch] = v ? 0 : 1;
            err = c.capture ? snd_mixer_selem_set_capture_switch(e, kChannels[ch], static_cast<int>(c.raw[ch]))
                            : snd_mixer_selem_set_playback_switch(e, kChannels[ch], static_cast<int>(c.raw[ch]));
        } else {
            c.raw[ch] =
                c.rawMinimum + std::lround(static_cast<DWORD>(v) * double(c.rawMaximum - c.rawMinimum) / 65535.0);
            err = c.capture ? snd_mixer_selem_set_capture_volume(e, kChannels[ch], c.raw[ch])
                            : snd_mixer_selem_set_playback_volume(e, kChannels[ch], c.raw[ch]);
        }
        if (err < 0)
            return false;
    }
    return true;
}

// `lines` and `lock` are kept as pointers, so both must outlive the watcher, which runs until
// AlsaClose. A call without an open card, or while a watcher runs, does nothing.
void AlsaWatch(std::vector<Line>* lines, std::mutex* lock, AlsaChanged changed)
{
    if (!g_card.mixer || g_card.watcher.joinable())
        return;
    // Opened on the calling thread but owned by the watcher, which closes it when its loop ends.
    snd_mixer_t* own = OpenMixer();
    if (!own)
        return;
    g_card.watcher = std::thread([own, lines, lock, changed] {
        while (!g_card.stop) {
            // Short waits, so that closing the device never waits long.
            if (snd_mixer_wait(own, 100) < 0 || g_card.stop)
                continue;
            snd_mixer_handle_events(own);
            std::vector<DWORD> ids;
            {
                std::lock_guard held(*lock);
                for (Line& line : *lines)
                    for (Control& c : line.controls) {
                        // Read into a separate vector so that a failed read leaves the control as
                        // it was. The comparison decides what is reported, so waking up without a
                        // change yields no ids.
                        std::vector<long> now(c.raw.size(), 0);
                        if (!c.element.isEmpty() && ReadRaw(own, c, now) && now != c.raw) {
                            c.raw = now;
                            TakeRaw(c);
                            ids.push_back(c.id);
                        }
                    }
            }
            // Called after the lock is released, so the callback may take that lock itself.
            if (!ids.empty())
                changed(ids);
        }
        snd_mixer_close(own);
    });
}

} // namespace tavex::winmm::mixer
