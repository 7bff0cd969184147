// The mixer functions over one of two devices: the process's own (speakers
// with the wave-out source, wave input with the microphone and a source
// list; values per channel), or the ALSA card's when the null sound device
// is not chosen (MixerAlsa.cpp).

#include <platform/winmm/Mixer_p.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

// The mixer functions answer from one flat table of lines, each holding its controls and their
// values. The first mixerOpen decides whether that table is the built-in one or the card's, and
// the choice holds as long as a handle is open. An open handle is a heap object that counts as
// valid while its pointer is in the list of open handles. Setting a control checks the request,
// stores the values, writes them to the card if there is one, and then tells the windows of the
// other handles once the lock has been left.
struct MixerHandle {
    UINT id = 0;
    DWORD_PTR callback = 0;
    DWORD flags = 0;
};

namespace {

using tavex::winmm::mixer::Control;
using tavex::winmm::mixer::Line;

// Held while the table, the open handles, the notifier or the shape change. The card's watcher
// gets its address too and works under the same lock.
std::mutex g_lock;
// Destinations and sources share this list and are tied together by their destination number.
// FindLine and FindControl return pointers into it, so their results last until the table is next
// rebuilt.
std::vector<Line> g_lines;
std::vector<MixerHandle*> g_open;
// Null means that nobody is told about changes.
tavex::winmm::MixerWindowNotifier g_notifier = nullptr;
tavex::winmm::NullMixerShape g_shape;
// The card's mixer stands behind the open handles (chosen at the first open).
bool g_alsa = false;

// Copies at most size - 1 characters and ends the text with a zero, so size must be at least 1.
// "Recording Source" has 16 characters and becomes "Recording Sourc" in a 16-character short name.
void Name(WCHAR* out, std::size_t size, const char16_t* text)
{
    std::size_t n = 0;
    for (; text[n] && n + 1 < size; ++n)
        out[n] = text[n];
    out[n] = 0;
}

// Holds one value per channel, starting at 0xC000, three quarters of the way up the range. The
// item count is 0, which marks a control without a list.
Control Volume(DWORD id, DWORD channels, DWORD steps)
{
    return Control{id,        MIXERCONTROL_CONTROLTYPE_VOLUME,    0, 0, 0, 65535, steps,
                   u"Volume", std::vector<LONG>(channels, 0xC000)};
}

// A value is stored for each channel even though the control is uniform, so that reading and
// writing can index it like a volume. 0 means not muted.
Control Mute(DWORD id, DWORD channels)
{
    return Control{id,      MIXERCONTROL_CONTROLTYPE_MUTE, MIXERCONTROL_CONTROLF_UNIFORM, 0, 0, 1, 1,
                   u"Mute", std::vector<LONG>(channels, 0)};
}

// Starts the table afresh, so values set earlier return to their defaults. Control ids have to be
// unique across all lines, because FindControl searches by id alone.
void Build()
{
    const DWORD c = g_shape.channels;
    g_lines.clear();
    g_lines.push_back(Line{0xFFFF0000,
                           0,
                           0,
                           true,
                           MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
                           c,
                           u"Speakers",
                           {Volume(1, c, g_shape.volumeSteps), Mute(2, c)}});
    g_lines.push_back(Line{0x00010000,
                           0,
                           0,
                           false,
                           MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT,
                           c,
                           u"Wave",
                           {Volume(3, c, g_shape.volumeSteps), Mute(4, c)}});
    // The list has one item because the recording destination has one source, the microphone. A
    // source added there needs the item count and the values extended as well.
    Control mux{5,
                MIXERCONTROL_CONTROLTYPE_MUX,
                MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE,
                1,
                0,
                1,
                1,
                u"Recording Source",
                std::vector<LONG>{1}};
    g_lines.push_back(Line{0xFFFF0001,
                           1,
                           0,
                           true,
                           MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
                           c,
                           u"Recording",
                           {mux, Volume(6, c, g_shape.volumeSteps)}});
    // The microphone has one channel whatever the shape says.
    g_lines.push_back(Line{0x00020000,
                           1,
                           0,
                           false,
                           MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE,
                           1,
                           u"Microphone",
                           {Volume(7, 1, g_shape.volumeSteps), Mute(8, 1)}});
}

void EnsureBuilt()
{
    // A table that is already there is kept, so the built-in mixer's values survive closing the
    // last handle and opening it again.
    if (g_lines.empty() && !g_alsa)
        Build();
}

DWORD DestinationCount()
{
    DWORD n = 0;
    for (const Line& l : g_lines)
        n += l.isDestination ? 1 : 0;
    return n;
}

// Another program changed the card: every handle's window hears of it.
void CardChanged(const std::vector<DWORD>& ids)
{
    std::vector<std::pair<DWORD_PTR, HMIXER>> tell;
    tavex::winmm::MixerWindowNotifier notifier = nullptr;
    {
        // The receivers are copied under the lock and called after it is released, since a
        // notifier may call back into the mixer.
        std::lock_guard held(g_lock);
        notifier = g_notifier;
        for (MixerHandle* h : g_open)
            if (h->callback)
                tell.emplace_back(h->callback, h);
    }
    if (!notifier)
        return;
    // Everything is captured by value, because the queued call can run after this function has
    // returned.
    const auto post = [notifier, ids, tell] {
        for (DWORD id : ids)
            for (const auto& [window, handle] : tell)
                notifier(window, MM_MIXM_CONTROL_CHANGE, reinterpret_cast<WPARAM>(handle), id);
    };
    // The windows are told on the application's thread, as the system's
    // messages arrive there.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, post, Qt::QueuedConnection);
    else
        post();
}

DWORD ConnectionsOf(DWORD destination)
{
    DWORD n = 0;
    for (const Line& l : g_lines)
        n += (!l.isDestination && l.destination == destination) ? 1 : 0;
    return n;
}

void FillLine(MIXERLINEW& out, const Line& line)
{
    // The caller's size is saved over the clearing and put back: it may be larger than the
    // structure known here, and just that known part is written.
    const DWORD size = out.cbStruct;
    std::memset(&out, 0, sizeof out);
    out.cbStruct = size;
    out.dwDestination = line.destination;
    out.dwSource = line.source;
    out.dwLineID = line.id;
    out.dwComponentType = line.componentType;
    out.cChannels = line.channels;
    // A source has nothing connected to it and reports 0. The recording destination reports 1, its
    // microphone.
    out.cConnections = line.isDestination ? ConnectionsOf(line.destination) : 0;
    out.cControls = static_cast<DWORD>(line.controls.size());
    Name(out.szName, 64, line.name);
    Name(out.szShortName, 16, line.name);
}

// Sets cbStruct itself, so the caller's array entries need no preparation.
void FillControl(MIXERCONTROLW& out, const Control& c)
{
    std::memset(&out, 0, sizeof out);
    out.cbStruct = sizeof out;
    out.dwControlID = c.id;
    out.dwControlType = c.type;
    out.fdwControl = c.flags;
    out.cMultipleItems = c.items;
    out.Bounds = {c.minimum, c.maximum};
    out.cSteps = c.steps;
    Name(out.szName, 64, c.name);
    Name(out.szShortName, 16, c.name);
}

const Line* FindLine(DWORD id)
{
    for (const Line& l : g_lines)
        if (l.id == id)
            return &l;
    return nullptr;
}

// On a miss the result is null and owner is left untouched. The control can be changed through the
// pointer, which is how mixerSetControlDetails stores values.
Control* FindControl(DWORD id, const Line** owner = nullptr)
{
    for (Line& l : g_lines)
        for (Control& c : l.controls)
            if (c.id == id) {
                if (owner)
                    *owner = &l;
                return &c;
            }
    return nullptr;
}

// Compares the pointer with the open handles without looking behind it, so a closed handle is
// turned down and not read. The caller holds g_lock.
bool Valid(HMIXER mixer)
{
    return mixer && std::find(g_open.begin(), g_open.end(), mixer) != g_open.end();
}

} // namespace

namespace tavex::winmm {

void SetMixerWindowNotifier(MixerWindowNotifier notifier)
{
    std::lock_guard held(g_lock);
    g_notifier = notifier;
}

void ResetNullMixer(const NullMixerShape& shape)
{
    std::lock_guard held(g_lock);
    g_shape = shape;
    // Zero channels become 1 and six become 2. The shape is kept even while the card is in use,
    // and the next Build takes it up.
    g_shape.channels = std::clamp<DWORD>(shape.channels, 1, 2);
    if (!g_alsa)
        Build();
}

} // namespace tavex::winmm

UINT mixerGetNumDevs()
{
    namespace card = tavex::winmm::mixer;
    // Without a card's mixer there is no device, as on a machine without one.
    return !card::AlsaChosen() || card::AlsaAvailable() ? 1 : 0;
}

// The callback is kept just when CALLBACK_WINDOW is given; otherwise it is stored as 0 and the
// handle gets no change notices. Later opens share the device that the first one chose.
MMRESULT mixerOpen(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD_PTR, DWORD flags)
{
    namespace card = tavex::winmm::mixer;
    if (!mixer)
        return MMSYSERR_INVALPARAM;
    if (id >= mixerGetNumDevs())
        return MMSYSERR_BADDEVICEID;
    std::lock_guard held(g_lock);
    if (g_open.empty()) {
        // The first handle chooses the device; the card is read afresh.
        const bool alsa = card::AlsaChosen();
        if (alsa) {
            // On failure no handle has been added yet, so the next open starts again as the first
            // one.
            if (!card::AlsaOpen(g_lines))
                return MMSYSERR_NODRIVER;
            card::AlsaWatch(&g_lines, &g_lock, &CardChanged);
        } else if (g_alsa) {
            // The card's lines are dropped so that EnsureBuilt finds an empty table and puts the
            // built-in one in place.
            g_lines.clear();
        }
        // Must be set before EnsureBuilt, which builds just when this is false and the table is
        // empty.
        g_alsa = alsa;
    }
    EnsureBuilt();
    *mixer = new MixerHandle{id, (flags & CALLBACK_WINDOW) ? callback : 0, flags};
    g_open.push_back(*mixer);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER mixer)
{
    bool last = false;
    {
        std::lock_guard held(g_lock);
        if (!Valid(mixer))
            return MMSYSERR_INVALHANDLE;
        g_open.erase(std::remove(g_open.begin(), g_open.end(), mixer), g_open.end());
        delete mixer;
        // Worked out under the lock, as the list of handles may change once it is left. The
        // built-in mixer has no watcher to stop.
        last = g_open.empty() && g_alsa;
    }
    // The watcher takes the lock: it is stopped outside it.
    if (last)
        tavex::winmm::mixer::AlsaClose();
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetDevCapsW(UINT_PTR id, MIXERCAPSW* caps, UINT size)
{
    if (!caps || size < sizeof(MIXERCAPSW))
        return MMSYSERR_INVALPARAM;
    // A handle stands for its device.
    if (id >= mixerGetNumDevs() && !(id & 0xFFFF0000)) {
        std::lock_guard held(g_lock);
        if (!Valid(reinterpret_cast<HMIXER>(id)))
            return MMSYSERR_BADDEVICEID;
    }
    std::memset(caps, 0, sizeof *caps);
    Name(caps->szPname, 32, u"Tavex mixer");
    caps->cDestinations = DestinationCount();
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfoW(HMIXEROBJ mixer, MIXERLINEW* line, DWORD flags)
{
    std::lock_guard held(g_lock);
    if (!Valid(mixer))
        return MMSYSERR_INVALHANDLE;
    if (!line || line->cbStruct < sizeof(MIXERLINEW))
        return MMSYSERR_INVALPARAM;
    const Line* found = nullptr;
    // The low four bits choose the query; the other flag bits are ignored.
    switch (flags & 0xF) {
    case MIXER_GETLINEINFOF_DESTINATION:
        for (const Line& l : g_lines)
            if (l.isDestination && l.destination == line->dwDestination)
                found = &l;
        // An unknown destination is reported as a bad parameter, whereas the other queries leave
        // found null and end in MIXERR_INVALLINE.
        if (!found)
            return MMSYSERR_INVALPARAM;
        break;
    case MIXER_GETLINEINFOF_SOURCE:
        for (const Line& l : g_lines)
            if (!l.isDestination && l.destination == line->dwDestination && l.source == line->dwSource)
                found = &l;
        break;
    case MIXER_GETLINEINFOF_LINEID:
        found = FindLine(line->dwLineID);
        break;
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        // The first line of the type in table order wins when several share it.
        for (const Line& l : g_lines)
            if (!found && l.componentType == line->dwComponentType)
                found = &l;
        break;
    default:
        return MMSYSERR_INVALPARAM;
    }
    if (!found)
        return MIXERR_INVALLINE;
    // Overwrites the fields that held the question, so the search has to be finished by now.
    FillLine(*line, *found);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineControlsW(HMIXEROBJ mixer, MIXERLINECONTROLSW* controls, DWORD flags)
{
    std::lock_guard held(g_lock);
    if (!Valid(mixer))
        return MMSYSERR_INVALHANDLE;
    if (!controls || !controls->pamxctrl || controls->cbmxctrl < sizeof(MIXERCONTROLW))
        return MMSYSERR_INVALPARAM;
    switch (flags & 0xF) {
    case MIXER_GETLINECONTROLSF_ONEBYTYPE: {
        const Line* line = FindLine(controls->dwLineID);
        if (!line)
            return MIXERR_INVALLINE;
        for (const Control& c : line->controls)
            if (c.type == controls->dwControlType) {
                FillControl(*controls->pamxctrl, c);
                return MMSYSERR_NOERROR;
            }
        return MIXERR_INVALCONTROL;
    }
    case MIXER_GETLINECONTROLSF_ONEBYID: {
        const Line* owner = nullptr;
        // In this query the dwControlType field carries the control's id, and the owning line's id
        // is handed back in dwLineID.
        const Control* c = FindControl(controls->dwControlType, &owner);
        if (!c)
            return MIXERR_INVALCONTROL;
        controls->dwLineID = owner->id;
        FillControl(*controls->pamxctrl, *c);
        return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ALL: {
        const Line* line = FindLine(controls->dwLineID);
        if (!line)
            return MIXERR_INVALLINE;
        // The count must match exactly: the built-in speakers line has two controls, so 1 and 3
        // are both refused. mixerGetLineInfoW gives the right number in cControls.
        if (controls->cControls != line->controls.size())
            return MMSYSERR_INVALPARAM;
        for (size_t i = 0; i < line->controls.size(); ++i)
            FillControl(controls->pamxctrl[i], line->controls[i]);
        return MMSYSERR_NOERROR;
    }
    default:
        return MMSYSERR_INVALPARAM;
    }
}

namespace {

// The details' shape must match the control: one channel (uniform) or the
// line's channels, and the list's items.
MMRESULT CheckDetails(const MIXERCONTROLDETAILS* d, const Control* c, const Line* line, size_t itemSize)
{
    // cbDetails is the size of one entry. The caller's buffer has to hold channels times items of
    // them.
    if (!d->paDetails || d->cbDetails < itemSize)
        return MMSYSERR_INVALPARAM;
    if (d->cChannels != 1 && d->cChannels != line->channels)
        return MMSYSERR_INVALPARAM;
    // A list control wants its exact item count and a plain one wants 0. The built-in recording
    // source list takes 1, a volume 0.
    if ((c->flags & MIXERCONTROL_CONTROLF_MULTIPLE) ? d->cMultipleItems != c->items : d->cMultipleItems != 0)
        return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

DWORD ChannelsOf(const Control* c, const Line* line)
{
    // A list has a single set of values for the whole line, however many channels the line has.
    return (c->flags & MIXERCONTROL_CONTROLF_MULTIPLE) ? 1 : line->channels;
}

} // namespace

MMRESULT mixerGetControlDetailsW(HMIXEROBJ mixer, MIXERCONTROLDETAILS* d, DWORD flags)
{
    std::lock_guard held(g_lock);
    if (!Valid(mixer))
        return MMSYSERR_INVALHANDLE;
    if (!d)
        return MMSYSERR_INVALPARAM;
    const Line* line = nullptr;
    const Control* c = FindControl(d->dwControlID, &line);
    if (!c)
        return MIXERR_INVALCONTROL;
    // A plain control has 0 items but still one value per channel, so it counts as 1 in the index
    // arithmetic below.
    const DWORD items = std::max<DWORD>(c->items, 1);
    if ((flags & 0xF) == MIXER_GETCONTROLDETAILSF_LISTTEXT) {
        if (!(c->flags & MIXERCONTROL_CONTROLF_MULTIPLE))
            return MMSYSERR_INVALPARAM;
        if (const MMRESULT bad = CheckDetails(d, c, line, sizeof(MIXERCONTROLDETAILS_LISTTEXTW)))
            return bad;
        auto* texts = static_cast<MIXERCONTROLDETAILS_LISTTEXTW*>(d->paDetails);
        // The items are the destination's sources, in order.
        DWORD item = 0;
        // The limit on item keeps the writes inside the caller's array, whose length was checked
        // against the control's item count.
        for (const Line& l : g_lines)
            if (!l.isDestination && l.destination == line->destination && item < items) {
                texts[item].dwParam1 = l.id;
                texts[item].dwParam2 = l.componentType;
                Name(texts[item].szName, 64, l.name);
                ++item;
            }
        return MMSYSERR_NOERROR;
    }
    if (const MMRESULT bad = CheckDetails(d, c, line, 4))
        return bad;
    auto* out = static_cast<LONG*>(d->paDetails);
    // The smaller number wins: a caller asking for one channel of a stereo volume gets the first,
    // and one asking for two channels of a list gets its single set.
    const DWORD channels = std::min(d->cChannels, ChannelsOf(c, line));
    // Values lie channel by channel: with three items, item 1 of channel 1 is at 1 * 3 + 1 = 4.
    for (DWORD ch = 0; ch < channels; ++ch)
        for (DWORD i = 0; i < items; ++i)
            out[ch * items + i] = c->values[ch * items + i];
    return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* d, DWORD)
{
    std::vector<std::pair<DWORD_PTR, HMIXER>> tell;
    tavex::winmm::MixerWindowNotifier notifier = nullptr;
    DWORD id = 0;
    {
        std::lock_guard held(g_lock);
        if (!Valid(mixer))
            return MMSYSERR_INVALHANDLE;
        if (!d)
            return MMSYSERR_INVALPARAM;
        const Line* line = nullptr;
        Control* c = FindControl(d->dwControlID, &line);
        if (!c)
            return MIXERR_INVALCONTROL;
        if (const MMRESULT bad = CheckDetails(d, c, line, 4))
            return bad;
        const DWORD items = std::max<DWORD>(c->items, 1);
        // The count comes from the control and not from the caller, so a single given value still
        // reaches every channel.
        const DWORD channels = ChannelsOf(c, line);
        const auto* in = static_cast<const LONG*>(d->paDetails);
        bool changed = false;
        for (DWORD ch = 0; ch < channels; ++ch)
            for (DWORD i = 0; i < items; ++i) {
                // One channel given: every channel takes it (uniform details).
                LONG v = in[(d->cChannels == 1 ? 0 : ch) * items + i];
                // The cast makes a negative volume a huge number, so -1 ends at the maximum and
                // not below the minimum. For other control types a non-zero value becomes 1.
                if (c->type == MIXERCONTROL_CONTROLTYPE_VOLUME)
                    v = static_cast<LONG>(std::min<DWORD>(static_cast<DWORD>(v), c->maximum));
                else
                    v = v ? 1 : 0;
                LONG& slot = c->values[ch * items + i];
                // Remembers whether any value differed. Setting what is already set neither writes
                // to the card nor tells a window.
                changed = changed || slot != v;
                slot = v;
            }
        if (changed && g_alsa && !tavex::winmm::mixer::AlsaWrite(*c))
            return MMSYSERR_ERROR;
        if (changed) {
            notifier = g_notifier;
            // The handle that made the change is left out, unlike in CardChanged, where the change
            // came from elsewhere.
            for (MixerHandle* h : g_open)
                if (h != mixer && h->callback)
                    tell.emplace_back(h->callback, h);
            id = c->id;
        }
    }
    // Posted after the lock is left: a receiver may read the mixer at once.
    if (notifier)
        for (const auto& [window, handle] : tell)
            notifier(window, MM_MIXM_CONTROL_CHANGE, reinterpret_cast<WPARAM>(handle), id);
    return MMSYSERR_NOERROR;
}
