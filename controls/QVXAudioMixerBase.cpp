/*
 * Opens a mixer device, finds one control on one of its lines, and moves that control's values
 * between the device and m_values. Open picks the destination line, then optionally a source line,
 * fetches the control record and ends in AllocDetails, which sizes the buffer. GetDetails and
 * SetDetails then transfer the whole buffer through m_details, which points into it. CloseMixer
 * undoes this, and empty values mark the object as unbound.
 */
#include <controls/QVXAudioMixerBase.h>

#include <platform/win/ui/Wnd.h>

namespace {

// Change messages reach the control's window through its queue.
void PostToWindow(DWORD_PTR window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* target = CWnd::FromHandle(reinterpret_cast<QWidget*>(window)))
        target->PostMessage(message, wParam, lParam);
}

} // namespace

QVXAudioMixerBase::QVXAudioMixerBase()
{
    // The notifier is shared by all mixer handles; each constructor installs the same function, so
    // repeating it changes nothing.
    tavex::winmm::SetMixerWindowNotifier(&PostToWindow);
}

QVXAudioMixerBase::~QVXAudioMixerBase()
{
    // Only closes the device. Putting values back is left to the derived classes, which do it on
    // WM_DESTROY while their members still exist.
    CloseMixer();
}

bool QVXAudioMixerBase::CloseMixer()
{
    if (m_hMixer) {
        m_mmr = mixerClose(m_hMixer);
        if (m_mmr != MMSYSERR_NOERROR)
            return false;
        m_hMixer = nullptr;
    }
    // m_details holds a pointer into m_values, so both are reset together. With no handle open
    // this still runs and returns true.
    m_values.clear();
    m_details = MIXERCONTROLDETAILS{};
    return true;
}

bool QVXAudioMixerBase::Open(DWORD destinationType, DWORD sourceType, DWORD controlType, QWidget* callbackWindow,
                             UINT mixerId, LONG lineId)
{
    // An unknown device number is refused before anything is closed, so an existing binding
    // survives.
    if (mixerId >= mixerGetNumDevs())
        return false;
    if (m_hMixer)
        CloseMixer();
    m_mmr = mixerOpen(&m_hMixer, mixerId, reinterpret_cast<DWORD_PTR>(callbackWindow), 0,
                      callbackWindow ? CALLBACK_WINDOW : 0);
    if (m_mmr != MMSYSERR_NOERROR) {
        m_hMixer = nullptr;
        return false;
    }
    auto fail = [this] {
        CloseMixer();
        return false;
    };
    MIXERCAPSW caps{};
    m_mmr = mixerGetDevCapsW(reinterpret_cast<UINT_PTR>(m_hMixer), &caps, sizeof caps);
    if (m_mmr != MMSYSERR_NOERROR)
        return fail();
    MIXERLINEW destination{};
    destination.cbStruct = sizeof destination;
    bool found = false;
    // Stops at the first destination of the wanted type; destination then still holds that line's
    // record for the source search below.
    for (DWORD d = 0; d < caps.cDestinations && !found; ++d) {
        destination.dwDestination = d;
        m_mmr = mixerGetLineInfoW(m_hMixer, &destination, MIXER_GETLINEINFOF_DESTINATION);
        found = m_mmr == MMSYSERR_NOERROR && destination.dwComponentType == destinationType;
    }
    if (!found)
        return fail();
    m_destinationName = CString(destination.szName);
    MIXERLINEW chosen = destination;
    if (sourceType != MIXER_NO_SOURCE) {
        bool source = false;
        MIXERLINEW line{};
        for (DWORD s = 0; s < destination.cConnections && !source; ++s) {
            line = MIXERLINEW{};
            line.cbStruct = sizeof line;
            line.dwDestination = destination.dwDestination;
            line.dwSource = s;
            if (mixerGetLineInfoW(m_hMixer, &line, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR)
                continue;
            source =
                line.dwComponentType == sourceType && (lineId == -1 || line.dwLineID == static_cast<DWORD>(lineId));
        }
        // A source that is not found, or has no controls, falls back to the destination line, as
        // long as that line has controls of its own.
        if (!source && destination.cControls == 0)
            return fail();
        if (source && line.cControls > 0)
            chosen = line;
    }
    m_nChannels = chosen.cChannels;
    m_lineName = CString(chosen.szName);
    m_lineShortName = CString(chosen.szShortName);
    if (chosen.cControls == 0)
        return fail();
    MIXERLINECONTROLSW controls{sizeof controls, chosen.dwLineID, controlType, 1, sizeof m_control, &m_control};
    m_mmr = mixerGetLineControlsW(m_hMixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE);
    if (m_mmr != MMSYSERR_NOERROR)
        return fail();
    // The buffer holds zeros at this point; the device's values arrive only with GetDetails.
    return AllocDetails();
}

// The flag outlasts the call, so later Opens also use one channel. The buffer is rebuilt with
// zeros, so call GetDetails before relying on the values.
void QVXAudioMixerBase::MakeUniform()
{
    m_uniform = true;
    AllocDetails();
}

bool QVXAudioMixerBase::AllocDetails()
{
    // Only unit types that fit one 32-bit value per entry are accepted; for others the mixer is
    // closed.
    const DWORD units = m_control.dwControlType & MIXERCONTROL_CT_UNITS_MASK;
    if (units != MIXERCONTROL_CT_UNITS_BOOLEAN && units != MIXERCONTROL_CT_UNITS_SIGNED &&
        units != MIXERCONTROL_CT_UNITS_UNSIGNED && units != MIXERCONTROL_CT_UNITS_DECIBELS &&
        units != MIXERCONTROL_CT_UNITS_PERCENT) {
        CloseMixer();
        return false;
    }
    const bool multiple = (m_control.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE) != 0;
    const DWORD channels = m_uniform ? 1 : std::max<DWORD>(m_nChannels, 1);
    // A control with 3 items on 2 channels needs 3 * 2 = 6 values; a plain stereo control needs 2.
    // Resizing may move the storage, so m_details is filled in afterwards.
    m_values.assign(static_cast<size_t>((multiple ? m_control.cMultipleItems : 1) * channels), 0);
    m_details = MIXERCONTROLDETAILS{
        sizeof m_details, m_control.dwControlID, channels, multiple ? m_control.cMultipleItems : 0, 4, m_values.data()};
    return true;
}

bool QVXAudioMixerBase::GetDetails()
{
    if (!m_hMixer || m_values.empty())
        return false;
    m_mmr = mixerGetControlDetailsW(m_hMixer, &m_details, MIXER_GETCONTROLDETAILSF_VALUE);
    return m_mmr == MMSYSERR_NOERROR;
}

bool QVXAudioMixerBase::SetDetails()
{
    if (!m_hMixer || m_values.empty())
        return false;
    m_mmr = mixerSetControlDetails(m_hMixer, &m_details, MIXER_SETCONTROLDETAILSF_VALUE);
    return m_mmr == MMSYSERR_NOERROR;
}
