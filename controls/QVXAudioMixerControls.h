// A track bar and a check box bound to one mixer control each: they follow
// what other handles change (MM_MIXM_CONTROL_CHANGE), write the user's moves,
// and can put the values they found back when they are destroyed. The
// slider's modes: 0 left, 1 right, 2 volume keeping the balance, 3 balance.
// Tests: tests/test_audio_mixer.cpp.
#pragma once

#include <controls/QVXAudioMixerBase.h>

#include <platform/win/ui/Controls.h>
#include <platform/win/ui/SliderCtrl.h>

class QVXAudioMixerSlider : public CSliderCtrl, public QVXAudioMixerBase
{
public:
    bool Attach(DWORD destinationType, DWORD sourceType, DWORD controlType, int mode, UINT mixerId, LONG lineId);
    // 0 when the window is missing or disabled; else the position (counted
    // from the bottom of a vertical slider) times the step.
    DWORD GetSliderVolume() const;
    // Counted from the bottom of a vertical slider.
    void SetSliderPos(int position);
    void UpdateFromMixer();
    // -1 takes the slider's volume.
    void ApplyToMixer(LONG value);
    void Restore() override;

    int GetMode() const { return m_mode; }
    float GetBalance() const { return m_balance; }
    DWORD GetStep() const { return m_step; }
    int GetSliderMaximum() const { return m_sliderMax; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    bool IsVertical() const { return (GetStyle() & TBS_VERT) != 0; }
    DWORD m_step = 1;
    int m_sliderMax = 1;
    int m_mode = 0;
    float m_balance = 0;
    DWORD m_range = 1;
    std::vector<LONG> m_saved;
};

class QVXAudioMixerButton : public CButton, public QVXAudioMixerBase
{
public:
    bool Attach(DWORD destinationType, DWORD sourceType, DWORD controlType, int item, UINT mixerId);
    void Restore() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    int m_item = 0;
    LONG m_saved = -1;
};
