#include <controls/QVXAudioMixerBase.h>

#include <algorithm>

bool QVXAudioMixerBase::Open(QWidget*, UINT deviceId)
{
    if (m_hMixer && m_nDevice == deviceId)
        return true;
    Close(true);
    if (deviceId >= mixerGetNumDevs() || mixerOpen(&m_hMixer, deviceId, 0, 0, 0) != MMSYSERR_NOERROR) {
        m_hMixer = nullptr;
        return false;
    }
    m_nDevice = deviceId;
    MIXERLINEW line{};
    line.cbStruct = sizeof line;
    line.dwDestination = 0;
    // Slots for as many source lines as the destination has; the slot of a
    // source kind is its number, so there is always room for the first kinds.
    const DWORD sources =
        mixerGetLineInfoW(m_hMixer, &line, MIXER_GETLINEINFOF_DESTINATION) == MMSYSERR_NOERROR ? line.cConnections : 0;
    m_slots.assign(std::max<DWORD>(sources, 1) + 1, Slot{});
    return true;
}

bool QVXAudioMixerBase::Close(bool restore)
{
    if (!m_hMixer)
        return true;
    if (restore && m_bRestoreOnClose)
        for (const Slot& s : m_slots) {
            if (s.muteBound)
                Write(s.muteId, true, s.keptMute);
            if (s.volumeBound)
                Write(s.volumeId, false, s.keptVolume);
        }
    const bool ok = mixerClose(m_hMixer) == MMSYSERR_NOERROR;
    m_hMixer = nullptr;
    m_slots.clear();
    return ok;
}

bool QVXAudioMixerBase::Read(DWORD id, bool mute, DWORD& value)
{
    MIXERCONTROLDETAILS_UNSIGNED v{};
    MIXERCONTROLDETAILS d{sizeof d, id, 1, 0, sizeof v, &v};
    if (mixerGetControlDetailsW(m_hMixer, &d, MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
        return false;
    value = mute ? (v.dwValue ? 1 : 0) : v.dwValue;
    return true;
}

bool QVXAudioMixerBase::Write(DWORD id, bool, DWORD value)
{
    MIXERCONTROLDETAILS_UNSIGNED v{value};
    MIXERCONTROLDETAILS d{sizeof d, id, 1, 0, sizeof v, &v};
    return mixerSetControlDetails(m_hMixer, &d, MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
}

bool QVXAudioMixerBase::BindLine(int sourceKind, int controlKind, int destinationKind, LONG lineId)
{
    if (!m_hMixer || sourceKind != WaveOut || (controlKind != Mute && controlKind != Volume) ||
        (destinationKind != Speakers && destinationKind != WaveIn) || std::size_t(sourceKind) >= m_slots.size())
        return false;
    MIXERLINEW destination{};
    destination.cbStruct = sizeof destination;
    destination.dwComponentType =
        destinationKind == Speakers ? MIXERLINE_COMPONENTTYPE_DST_SPEAKERS : MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    if (mixerGetLineInfoW(m_hMixer, &destination, MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR)
        return false;
    for (DWORD source = 0; source < destination.cConnections; ++source) {
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwDestination = destination.dwDestination;
        line.dwSource = source;
        if (mixerGetLineInfoW(m_hMixer, &line, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR)
            continue;
        if (line.dwComponentType != MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT ||
            (lineId != -1 && line.dwLineID != DWORD(lineId)))
            continue;
        MIXERCONTROLW control{};
        MIXERLINECONTROLSW controls{sizeof controls,
                                    line.dwLineID,
                                    controlKind == Mute ? MIXERCONTROL_CONTROLTYPE_MUTE
                                                        : MIXERCONTROL_CONTROLTYPE_VOLUME,
                                    1,
                                    sizeof control,
                                    &control};
        if (mixerGetLineControlsW(m_hMixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) != MMSYSERR_NOERROR)
            continue;
        Slot& slot = m_slots[std::size_t(sourceKind)];
        DWORD value = 0;
        if (!Read(control.dwControlID, controlKind == Mute, value))
            continue;
        if (controlKind == Mute) {
            slot.muteId = control.dwControlID;
            slot.muteBound = true;
            slot.keptMute = value;
        } else {
            slot.volumeId = control.dwControlID;
            slot.volumeBound = true;
            slot.minimum = control.Bounds.dwMinimum;
            slot.maximum = control.Bounds.dwMaximum;
            slot.keptVolume = value;
        }
        return true;
    }
    return false;
}

bool QVXAudioMixerBase::GetControlValue(DWORD& value, int slot, int kind)
{
    if (!m_hMixer || slot < 0 || std::size_t(slot) >= m_slots.size())
        return false;
    const Slot& s = m_slots[std::size_t(slot)];
    if (kind == Mute)
        return s.muteBound && Read(s.muteId, true, value);
    return kind == Volume && s.volumeBound && Read(s.volumeId, false, value);
}

bool QVXAudioMixerBase::SetControlValue(DWORD value, int slot, int kind)
{
    if (!m_hMixer || slot < 0 || std::size_t(slot) >= m_slots.size())
        return false;
    const Slot& s = m_slots[std::size_t(slot)];
    if (kind == Mute)
        return s.muteBound && Write(s.muteId, true, value ? 1 : 0);
    return kind == Volume && s.volumeBound && Write(s.volumeId, false, std::clamp(value, s.minimum, s.maximum));
}

bool QVXAudioMixerBase::GetRange(DWORD& minimum, DWORD& maximum, int slot, int kind)
{
    if (!m_hMixer || slot < 0 || std::size_t(slot) >= m_slots.size())
        return false;
    const Slot& s = m_slots[std::size_t(slot)];
    if (kind == Mute) {
        minimum = 0;
        maximum = 1;
        return s.muteBound;
    }
    minimum = s.minimum;
    maximum = s.maximum;
    return kind == Volume && s.volumeBound;
}

bool QVXAudioMixerBase::SetStepCount(int steps)
{
    if (steps > 255 || steps <= 0)
        return false;
    m_nSteps = steps;
    return true;
}

bool QVXAudioMixerBase::StepValue(bool up, int slot, int kind)
{
    DWORD value = 0;
    if (!GetControlValue(value, slot, kind))
        return false;
    if (kind == Mute)
        return SetControlValue(value ? 0 : 1, slot, kind);
    const Slot& s = m_slots[std::size_t(slot)];
    const DWORD step = (s.maximum - s.minimum) / DWORD(m_nSteps) + 1;
    if (up) {
        if (value >= s.maximum)
            return false;
        return SetControlValue(std::min<DWORD>(s.maximum, value + step), slot, kind);
    }
    if (value <= s.minimum)
        return false;
    return SetControlValue(value > s.minimum + step ? value - step : s.minimum, slot, kind);
}
