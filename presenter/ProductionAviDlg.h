// The custom preset's settings (dialog 265): colours, frame rate, audio
// encoding and interleaving over the encoding page's copy of the settings,
// the audio format and the video compressor chosen through their set-up
// buttons, with the details summary after every change.
// Tests: tests/production/test_production_wizard_avi.cpp.
#pragma once

#include <platform/win/ui/Dialog.h>

class CManagerSettings;

class CProductionWizardAVIDlg : public CDialog
{
public:
    CProductionWizardAVIDlg(CWnd* parent, CManagerSettings* settings, int sourceBitDepth);

    // Reads the controls into the settings; false (304, focus on the rate)
    // for a zero interleave rate while audio is encoded and interleaved.
    bool ApplyControls(bool showTip);
    // "Audio Setup..." and "Video Setup...".
    void OnAudioSetup();
    void OnVideoSetup();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void Fill();
    void UpdateAudioControls();
    void ShowDetails();
    // Whether a clip of the current storyboard shows its camera inset.
    static bool StoryboardShowsPip();
    CManagerSettings* m_settings;
    int m_nSourceBitDepth;
};
