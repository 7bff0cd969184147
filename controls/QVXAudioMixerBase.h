// The binding of one control of one mixer line that the volume slider and
// the mute box share: the device opened with the control's window as the
// callback (change messages come to it), the destination and source line,
// the control record and its details per channel, and the values found,
// which Restore may put back. Tests: tests/test_audio_mixer.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>
#include <platform/winmm/Mixer.h>

#include <vector>

class QWidget;

// Source type 4107: no source, the destination line itself.
constexpr DWORD MIXER_NO_SOURCE = 4107;

class QVXMMError
{
public:
    MMRESULT GetLastResult() const { return m_mmr; }

protected:
    MMRESULT m_mmr = MMSYSERR_NOERROR;
};

class QVXAudioMixerBase : public QVXMMError
{
public:
    QVXAudioMixerBase();
    virtual ~QVXAudioMixerBase();
    QVXAudioMixerBase(const QVXAudioMixerBase&) = delete;
    QVXAudioMixerBase& operator=(const QVXAudioMixerBase&) = delete;

    bool Open(DWORD destinationType, DWORD sourceType, DWORD controlType, QWidget* callbackWindow, UINT mixerId,
              LONG lineId);
    // False, with the handle kept, when the device does not close.
    bool CloseMixer();
    bool GetDetails();
    bool SetDetails();
    // One value for all channels.
    void MakeUniform();
    virtual void Restore() = 0;
    virtual bool AllocDetails();

    HMIXER GetHandle() const { return m_hMixer; }
    const MIXERCONTROLW& GetControl() const { return m_control; }
    DWORD GetChannels() const { return m_nChannels; }
    bool HasDetails() const { return !m_values.empty(); }
    const CString& GetLineName() const { return m_lineName; }
    const CString& GetDestinationName() const { return m_destinationName; }

    bool m_bRestoreOnDestroy = false;

protected:
    // One 32-bit value per channel (times the items of a list control).
    std::vector<LONG> m_values;
    MIXERCONTROLDETAILS m_details{};
    MIXERCONTROLW m_control{};
    DWORD m_nChannels = 0;
    HMIXER m_hMixer = nullptr;
    bool m_uniform = false;
    CString m_lineName, m_lineShortName, m_destinationName;
};
