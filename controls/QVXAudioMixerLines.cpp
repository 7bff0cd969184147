/*
 * Keeps one mixer device open and gives access to the mute and volume controls of its lines by
 * slot number. Open prepares the slots, BindLine attaches a line's control to a slot, and the
 * value, range and step methods then work on bound slots. An ID of -1 in a slot means that control
 * is not bound. Read and Write carry the transfers to and from the device, and Close can write the
 * saved values back before it releases the handle.
 */
#include <controls/QVXAudioMixerLines.h>

#include <algorithm>

namespace {

// Slot number to the source kind it stands for; slot 0 is the destination.
constexpr DWORD kSlotSources[] = {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,    MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT,
                                  MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER, MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC,
                                  MIXERLINE_COMPONENTTYPE_SRC_LINE,        MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE,
                                  MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER,   MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY,
                                  MIXERLINE_COMPONENTTYPE_SRC_ANALOG,      MIXERLINE_COMPONENTTYPE_SRC_DIGITAL,
                                  MIXERLINE_COMPONENTTYPE_SRC_TELEPHONE,   MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED};
// Matches the 12 entries of kSlotSources, so each slot BindLine accepts has storage even when the
// line has fewer connections.
constexpr int kMinimumSlots = 12;

} // namespace

void QVXAudioMixerLines::Reset()
{
    m_hMixer = nullptr;
    m_slots.clear();
    m_mmr = MMSYSERR_NOERROR;
    // The step count returns to 15 too, so a value given to SetSteps does not outlast a successful
    // Close.
    m_nSteps = 15;
}

bool QVXAudioMixerLines::Open(QWidget* callbackWindow, UINT deviceId)
{
    // Asking again for the device already open succeeds at once and keeps the slots and their
    // bindings; the callback window passed in is not used then.
    if (m_hMixer && m_nDevice == deviceId)
        return true;
    if (m_hMixer && !Close())
        return false;
    if (deviceId >= mixerGetNumDevs())
        return false;
    m_mmr = mixerOpen(&m_hMixer, deviceId, reinterpret_cast<DWORD_PTR>(callbackWindow), 0,
                      callbackWindow ? CALLBACK_WINDOW : 0);
    if (m_mmr != MMSYSERR_NOERROR) {
        m_hMixer = nullptr;
        return false;
    }
    m_nDevice = deviceId;
    m_mmr = mixerGetDevCapsW(reinterpret_cast<UINT_PTR>(m_hMixer), &m_caps, sizeof m_caps);
    if (m_mmr != MMSYSERR_NOERROR)
        return false; // the device stays open: a later Open of it answers at once
    MIXERLINEW line{};
    line.cbStruct = sizeof line;
    line.dwDestination = 0;
    m_mmr = mixerGetLineInfoW(m_hMixer, &line, MIXER_GETLINEINFOF_DESTINATION);
    // If the line cannot be read, the slots stay empty and Open still returns true; the value and
    // range methods then fail on every slot.
    if (m_mmr == MMSYSERR_NOERROR)
        m_slots.assign(static_cast<size_t>(std::max<int>(static_cast<int>(line.cConnections), kMinimumSlots)), Slot{});
    return true;
}

bool QVXAudioMixerLines::Close(bool restore)
{
    if (!m_hMixer)
        return true;
    // Written before mixerClose, since Write needs the open handle. If closing fails, the handle
    // and the slots are kept.
    if (restore && m_bRestoreOnClose)
        for (const Slot& s : m_slots) {
            if (s.muteId != -1)
                Write(static_cast<DWORD>(s.muteId), s.savedMute ? 1 : 0);
            if (s.volumeId != -1)
                Write(static_cast<DWORD>(s.volumeId), std::clamp(s.savedVolume, s.minimum, s.maximum));
        }
    m_mmr = mixerClose(m_hMixer);
    if (m_mmr != MMSYSERR_NOERROR)
        return false;
    Reset();
    return true;
}

bool QVXAudioMixerLines::Read(DWORD id, DWORD& value)
{
    MIXERCONTROLDETAILS_UNSIGNED v{};
    // One channel is passed whatever the line has, so the mixer treats all its channels as one
    // value.
    MIXERCONTROLDETAILS d{sizeof d, id, 1, 0, sizeof v, &v};
    m_mmr = mixerGetControlDetailsW(m_hMixer, &d, MIXER_GETCONTROLDETAILSF_VALUE);
    if (m_mmr != MMSYSERR_NOERROR)
        return false;
    value = v.dwValue;
    return true;
}

bool QVXAudioMixerLines::Write(DWORD id, DWORD value)
{
    MIXERCONTROLDETAILS_UNSIGNED v{value};
    MIXERCONTROLDETAILS d{sizeof d, id, 1, 0, sizeof v, &v};
    m_mmr = mixerSetControlDetails(m_hMixer, &d, MIXER_SETCONTROLDETAILSF_VALUE);
    return m_mmr == MMSYSERR_NOERROR;
}

// Returns true once the line has a control of the wanted kind. Slot 0 binds the destination line
// itself; other slots look for a source line of the slot's type. The slot number is checked
// against the table because it indexes it.
bool QVXAudioMixerLines::BindLine(int slot, int kind, int destination, LONG lineId)
{
    if (!m_hMixer || slot < 0 || slot >= static_cast<int>(std::size(kSlotSources)) ||
        (kind != Mute && kind != Volume) || (destination != Speakers && destination != WaveIn))
        return false;
    MIXERLINEW dest{};
    dest.cbStruct = sizeof dest;
    dest.dwComponentType =
        destination == Speakers ? MIXERLINE_COMPONENTTYPE_DST_SPEAKERS : MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    m_mmr = mixerGetLineInfoW(m_hMixer, &dest, MIXER_GETLINEINFOF_COMPONENTTYPE);
    if (m_mmr != MMSYSERR_NOERROR)
        return false;
    const DWORD controlType = kind == Mute ? MIXERCONTROL_CONTROLTYPE_MUTE : MIXERCONTROL_CONTROLTYPE_VOLUME;
    auto bind = [&](const MIXERLINEW& line) {
        MIXERCONTROLW control{};
        MIXERLINECONTROLSW controls{sizeof controls, line.dwLineID, controlType, 1, sizeof control, &control};
        m_mmr = mixerGetLineControlsW(m_hMixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE);
        if (m_mmr != MMSYSERR_NOERROR)
            return false;
        // Binding still succeeds without storage for the slot, but nothing is recorded then.
        if (slot < static_cast<int>(m_slots.size())) {
            Slot& s = m_slots[static_cast<size_t>(slot)];
            DWORD value = 0;
            // The value read here is what Close can put back. Binding the slot again replaces the
            // record.
            const bool readable = Read(control.dwControlID, value);
            if (kind == Volume) {
                s.volumeId = static_cast<LONG>(control.dwControlID);
                s.savedVolume = value;
                s.minimum = control.Bounds.dwMinimum;
                s.maximum = control.Bounds.dwMaximum;
            } else {
                s.muteId = static_cast<LONG>(control.dwControlID);
                // A failed read leaves the earlier saved mute state alone.
                if (readable)
                    s.savedMute = value ? 1 : 0;
            }
        }
        return true;
    };
    if (slot == 0)
        return bind(dest);
    for (DWORD source = 0; source < dest.cConnections; ++source) {
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwDestination = dest.dwDestination;
        line.dwSource = source;
        if (mixerGetLineInfoW(m_hMixer, &line, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR)
            continue;
        // A lineId of -1 accepts the first source of the right type; otherwise the line ID must
        // match as well, which tells apart two lines of the same type.
        if (line.dwComponentType != kSlotSources[slot] || (lineId != -1 && line.dwLineID != static_cast<DWORD>(lineId)))
            continue;
        // The first matching line decides the result: if it lacks the control, later lines are not
        // tried.
        return bind(line);
    }
    return false;
}

bool QVXAudioMixerLines::GetControlValue(DWORD& value, int slot, int kind)
{
    if (!m_hMixer || slot < 0 || slot >= static_cast<int>(m_slots.size()))
        return false;
    const Slot& s = m_slots[static_cast<size_t>(slot)];
    // An unknown kind gets -1 and so fails like an unbound control. The caller's value is changed
    // only on success.
    const LONG id = kind == Mute ? s.muteId : kind == Volume ? s.volumeId : -1;
    DWORD v = 0;
    if (id == -1 || !Read(static_cast<DWORD>(id), v))
        return false;
    // A nonzero mute value is reported as 1, so callers can compare it directly.
    value = kind == Mute ? (v ? 1 : 0) : v;
    return true;
}

bool QVXAudioMixerLines::SetControlValue(DWORD value, int slot, int kind)
{
    if (!m_hMixer || slot < 0 || slot >= static_cast<int>(m_slots.size()))
        return false;
    const Slot& s = m_slots[static_cast<size_t>(slot)];
    if (kind == Mute)
        return s.muteId != -1 && Write(static_cast<DWORD>(s.muteId), value ? 1 : 0);
    // Volumes outside the control's bounds are brought to the nearest bound, not refused.
    return kind == Volume && s.volumeId != -1 &&
           Write(static_cast<DWORD>(s.volumeId), std::clamp(value, s.minimum, s.maximum));
}

// Answers from the bounds stored by BindLine without asking the device; a mute always ranges from
// 0 to 1.
bool QVXAudioMixerLines::GetRange(DWORD& minimum, DWORD& maximum, int slot, int kind)
{
    if (!m_hMixer || slot < 0 || slot >= static_cast<int>(m_slots.size()))
        return false;
    const Slot& s = m_slots[static_cast<size_t>(slot)];
    if (kind == Mute) {
        if (s.muteId == -1)
            return false;
        minimum = 0;
        maximum = 1;
        return true;
    }
    if (kind != Volume || s.volumeId == -1)
        return false;
    minimum = s.minimum;
    maximum = s.maximum;
    return true;
}

// A refused count leaves the previous one in force.
bool QVXAudioMixerLines::SetSteps(int steps)
{
    // Zero would divide by nothing; the step count is at least one.
    if (steps > 255 || steps < 1)
        return false;
    m_nSteps = steps;
    return true;
}

bool QVXAudioMixerLines::Step(bool up, int slot, int kind)
{
    DWORD value = 0;
    if (kind != Volume || !GetControlValue(value, slot, kind))
        return false;
    const Slot& s = m_slots[static_cast<size_t>(slot)];
    // Adding 1 keeps the step above zero when the range is smaller than the step count, and makes
    // the steps cover the whole range: 65535 / 15 + 1 = 4370, and 15 * 4370 = 65550.
    const DWORD step = (s.maximum - s.minimum) / static_cast<DWORD>(m_nSteps) + 1;
    if (up) {
        // Already at the limit counts as failure, so a caller can tell that nothing moved.
        if (value >= s.maximum)
            return false;
        return SetControlValue(std::min<DWORD>(s.maximum, value + step), slot, kind);
    }
    if (!(s.minimum < value))
        return false;
    // The comparison avoids going below the minimum, where the unsigned subtraction could wrap.
    // With a minimum of 0 and a step of 4370, 5000 goes to 630, and 630 goes to 0.
    return SetControlValue(value > s.minimum + step ? value - step : s.minimum, slot, kind);
}

bool QVXAudioMixerLines::StepValue(bool up, int slot, int kind)
{
    // A mute has only two states, so either direction toggles it. Kinds other than mute and volume
    // are refused in Step.
    if (kind == Mute) {
        DWORD value = 0;
        return GetControlValue(value, slot, kind) && SetControlValue(value ? 0 : 1, slot, kind);
    }
    return Step(up, slot, kind);
}
