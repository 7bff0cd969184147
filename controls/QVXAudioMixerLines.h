// The frames' mixer object: one device with a slot per source kind (slot 0
// the speakers themselves, 1 wave out, 2 synthesizer ...), each with its
// mute and volume control, their range, and the values found when bound,
// written back on close. Volume steps by a fifteenth of the range.
// Tests: tests/test_audio_mixer.cpp.
#pragma once

#include <platform/win/WinTypes.h>
#include <platform/winmm/Mixer.h>

#include <vector>

class QWidget;

class QVXAudioMixerLines
{
public:
    enum ControlKind { Mute = 0, Volume = 1 };
    enum SourceKind { WaveOut = 1 };
    enum DestinationKind { Speakers = 0, WaveIn = 1 };

    QVXAudioMixerLines() = default;
    ~QVXAudioMixerLines() { Close(); }
    QVXAudioMixerLines(const QVXAudioMixerLines&) = delete;
    QVXAudioMixerLines& operator=(const QVXAudioMixerLines&) = delete;

    // The same device again: true at once; another is closed first.
    bool Open(QWidget* callbackWindow, UINT deviceId);
    // With restore (and restore on close set) the bound values go back first;
    // false, with everything kept, when the device does not close.
    bool Close(bool restore = true);
    bool IsOpen() const { return m_hMixer != nullptr; }
    // Slot: the source kind of the table; kind 0 mute, 1 volume; destination
    // 0 speakers, 1 wave input; line id -1 for any.
    bool BindLine(int slot, int kind, int destination, LONG lineId);
    bool GetControlValue(DWORD& value, int slot, int kind);
    bool SetControlValue(DWORD value, int slot, int kind);
    bool GetRange(DWORD& minimum, DWORD& maximum, int slot, int kind);
    // Volume one step up or down (false at the end of the range).
    bool Step(bool up, int slot, int kind);
    // At most 255.
    bool SetSteps(int steps);
    int GetSteps() const { return m_nSteps; }
    // The frames' names: the step count, and a step that also turns a mute over.
    bool SetStepCount(int steps) { return SetSteps(steps); }
    bool StepValue(bool up, int slot, int kind);
    void SetRestoreOnClose(bool restore) { m_bRestoreOnClose = restore; }
    MMRESULT GetLastResult() const { return m_mmr; }
    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }

private:
    struct Slot {
        LONG muteId = -1, volumeId = -1;
        DWORD savedMute = 0, savedVolume = 0;
        DWORD minimum = 0, maximum = 0;
    };
    void Reset();
    bool Read(DWORD id, DWORD& value);
    bool Write(DWORD id, DWORD value);

    MMRESULT m_mmr = MMSYSERR_NOERROR;
    HMIXER m_hMixer = nullptr;
    UINT m_nDevice = 0;
    MIXERCAPSW m_caps{};
    std::vector<Slot> m_slots;
    bool m_bRestoreOnClose = true;
    int m_nSteps = 15;
};
