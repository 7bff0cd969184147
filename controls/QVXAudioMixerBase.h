// A connection to one mixer device with bound line slots (the mute and
// volume controls of a source line, their range, and the values read when
// bound, written back on close). Tests: tests/test_audio_mixer.cpp.
#pragma once

#include <platform/winmm/Mixer.h>
#include <platform/win/WinTypes.h>

#include <vector>

class QWidget;

class QVXAudioMixerBase
{
public:
    enum ControlKind { Mute = 0, Volume = 1 };
    enum SourceKind { WaveOut = 1 };
    enum DestinationKind { Speakers = 0, WaveIn = 1 };

    QVXAudioMixerBase() = default;
    virtual ~QVXAudioMixerBase() { Close(true); }
    QVXAudioMixerBase(const QVXAudioMixerBase&) = delete;
    QVXAudioMixerBase& operator=(const QVXAudioMixerBase&) = delete;

    bool Open(QWidget* callbackWindow, UINT deviceId);
    bool Close(bool restore = true);
    bool IsOpen() const { return m_hMixer != nullptr; }
    bool BindLine(int sourceKind, int controlKind, int destinationKind, LONG lineId);
    bool GetControlValue(DWORD& value, int slot, int controlKind);
    bool SetControlValue(DWORD value, int slot, int controlKind);
    bool GetRange(DWORD& minimum, DWORD& maximum, int slot, int controlKind);
    bool SetStepCount(int steps);
    bool StepValue(bool up, int slot, int controlKind);

private:
    struct Slot {
        DWORD muteId = 0, volumeId = 0;
        bool muteBound = false, volumeBound = false;
        DWORD minimum = 0, maximum = 0;
        DWORD keptMute = 0, keptVolume = 0;
    };
    bool Read(DWORD id, bool mute, DWORD& value);
    bool Write(DWORD id, bool mute, DWORD value);

    HMIXER m_hMixer = nullptr;
    UINT m_nDevice = 0;
    std::vector<Slot> m_slots;
    bool m_bRestoreOnClose = true;
    int m_nSteps = 10;
};
