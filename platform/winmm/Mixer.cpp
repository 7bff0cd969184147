// One mixer device: speakers (destination 0) with the wave-out line, whose
// volume (0..65535) and mute the process keeps.

#include <platform/winmm/Mixer.h>

#include <atomic>
#include <cstring>
#include <mutex>

struct MixerHandle {
    UINT id = 0;
};

namespace {

constexpr DWORD kWaveOutLine = 0x00010000;
constexpr DWORD kSpeakersLine = 0xFFFF0000;
constexpr DWORD kVolumeId = 1;
constexpr DWORD kMuteId = 2;

std::mutex g_lock;
DWORD g_volume = 0xC000;
LONG g_mute = 0;

void Name(WCHAR* out, std::size_t size, const char16_t* text)
{
    std::size_t n = 0;
    for (; text[n] && n + 1 < size; ++n)
        out[n] = text[n];
    out[n] = 0;
}

void FillLine(MIXERLINEW& line, bool speakers)
{
    const DWORD size = line.cbStruct;
    std::memset(&line, 0, sizeof line);
    line.cbStruct = size;
    line.dwDestination = 0;
    line.cChannels = 1;
    if (speakers) {
        line.dwLineID = kSpeakersLine;
        line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
        line.cConnections = 1;
        Name(line.szName, 64, u"Speakers");
    } else {
        line.dwSource = 0;
        line.dwLineID = kWaveOutLine;
        line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
        line.cControls = 2;
        Name(line.szName, 64, u"Wave");
    }
    Name(line.szShortName, 16, line.szName);
}

void FillControl(MIXERCONTROLW& c, DWORD id)
{
    std::memset(&c, 0, sizeof c);
    c.cbStruct = sizeof c;
    c.dwControlID = id;
    c.dwControlType = id == kVolumeId ? MIXERCONTROL_CONTROLTYPE_VOLUME : MIXERCONTROL_CONTROLTYPE_MUTE;
    c.Bounds = {0, id == kVolumeId ? 65535u : 1u};
    c.cSteps = id == kVolumeId ? 65535 : 1;
    Name(c.szName, 64, id == kVolumeId ? u"Volume" : u"Mute");
    Name(c.szShortName, 16, c.szName);
}

} // namespace

UINT mixerGetNumDevs()
{
    return 1;
}

MMRESULT mixerOpen(HMIXER* mixer, UINT id, DWORD_PTR, DWORD_PTR, DWORD)
{
    if (!mixer)
        return MMSYSERR_INVALPARAM;
    if (id >= mixerGetNumDevs())
        return MMSYSERR_BADDEVICEID;
    *mixer = new MixerHandle{id};
    return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER mixer)
{
    if (!mixer)
        return MMSYSERR_INVALHANDLE;
    delete mixer;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetDevCapsW(UINT_PTR id, MIXERCAPSW* caps, UINT size)
{
    if (!caps || size < sizeof(MIXERCAPSW))
        return MMSYSERR_INVALPARAM;
    if (id >= mixerGetNumDevs() && !(id & 0xFFFF0000))
        return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof *caps);
    Name(caps->szPname, 32, u"Tavex mixer");
    caps->cDestinations = 1;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfoW(HMIXEROBJ mixer, MIXERLINEW* line, DWORD flags)
{
    if (!mixer)
        return MMSYSERR_INVALHANDLE;
    if (!line || line->cbStruct < sizeof(MIXERLINEW))
        return MMSYSERR_INVALPARAM;
    switch (flags & 0xF) {
    case MIXER_GETLINEINFOF_DESTINATION:
        if (line->dwDestination != 0)
            return MMSYSERR_INVALPARAM;
        FillLine(*line, true);
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_SOURCE:
        if (line->dwDestination != 0 || line->dwSource != 0)
            return MIXERR_INVALLINE;
        FillLine(*line, false);
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_LINEID:
        if (line->dwLineID != kWaveOutLine && line->dwLineID != kSpeakersLine)
            return MIXERR_INVALLINE;
        FillLine(*line, line->dwLineID == kSpeakersLine);
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        if (line->dwComponentType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS)
            FillLine(*line, true);
        else if (line->dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT)
            FillLine(*line, false);
        else
            return MIXERR_INVALLINE;
        return MMSYSERR_NOERROR;
    default:
        return MMSYSERR_INVALPARAM;
    }
}

MMRESULT mixerGetLineControlsW(HMIXEROBJ mixer, MIXERLINECONTROLSW* controls, DWORD flags)
{
    if (!mixer)
        return MMSYSERR_INVALHANDLE;
    if (!controls || !controls->pamxctrl || controls->cbmxctrl < sizeof(MIXERCONTROLW))
        return MMSYSERR_INVALPARAM;
    switch (flags & 0xF) {
    case MIXER_GETLINECONTROLSF_ONEBYTYPE:
        if (controls->dwLineID != kWaveOutLine)
            return MIXERR_INVALLINE;
        if (controls->dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME)
            FillControl(*controls->pamxctrl, kVolumeId);
        else if (controls->dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE)
            FillControl(*controls->pamxctrl, kMuteId);
        else
            return MIXERR_INVALCONTROL;
        return MMSYSERR_NOERROR;
    case MIXER_GETLINECONTROLSF_ONEBYID:
        if (controls->dwControlType != kVolumeId && controls->dwControlType != kMuteId)
            return MIXERR_INVALCONTROL;
        FillControl(*controls->pamxctrl, controls->dwControlType);
        return MMSYSERR_NOERROR;
    case MIXER_GETLINECONTROLSF_ALL:
        if (controls->dwLineID != kWaveOutLine || controls->cControls < 2)
            return MIXERR_INVALLINE;
        FillControl(controls->pamxctrl[0], kVolumeId);
        FillControl(controls->pamxctrl[1], kMuteId);
        return MMSYSERR_NOERROR;
    default:
        return MMSYSERR_INVALPARAM;
    }
}

MMRESULT mixerGetControlDetailsW(HMIXEROBJ mixer, MIXERCONTROLDETAILS* d, DWORD)
{
    if (!mixer)
        return MMSYSERR_INVALHANDLE;
    if (!d || !d->paDetails || d->cbDetails < 4)
        return MMSYSERR_INVALPARAM;
    std::lock_guard held(g_lock);
    if (d->dwControlID == kVolumeId)
        static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(d->paDetails)->dwValue = g_volume;
    else if (d->dwControlID == kMuteId)
        static_cast<MIXERCONTROLDETAILS_BOOLEAN*>(d->paDetails)->fValue = g_mute;
    else
        return MIXERR_INVALCONTROL;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* d, DWORD)
{
    if (!mixer)
        return MMSYSERR_INVALHANDLE;
    if (!d || !d->paDetails || d->cbDetails < 4)
        return MMSYSERR_INVALPARAM;
    std::lock_guard held(g_lock);
    if (d->dwControlID == kVolumeId)
        g_volume = std::min<DWORD>(static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(d->paDetails)->dwValue, 65535);
    else if (d->dwControlID == kMuteId)
        g_mute = static_cast<MIXERCONTROLDETAILS_BOOLEAN*>(d->paDetails)->fValue ? 1 : 0;
    else
        return MIXERR_INVALCONTROL;
    return MMSYSERR_NOERROR;
}
