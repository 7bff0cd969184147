// The volume pop-up, dialog 10201: a vertical track bar (10241) on the
// speakers' wave-out volume, keeping the balance, and a check box (10242)
// on its mute, each bound to the mixer and following other programs'
// changes. It hides (and stays) when it loses activation and on Escape and
// Enter. Tests: tests/test_volume_dialog.cpp.
#pragma once

#include <controls/QVXAudioMixerControls.h>

#include <platform/win/ui/Dialog.h>

constexpr UINT IDD_VOLUME_CONTROL = 10201;
constexpr int IDC_VOLUME_SLIDER = 10241;
constexpr int IDC_VOLUME_MUTE = 10242;
constexpr int IDC_VOLUME_FRAME = 10243;
constexpr int IDC_VOLUME_LABEL = 10244;

class QVXVolumeControlDlg : public CDialog
{
public:
    explicit QVXVolumeControlDlg(CWnd* parent = nullptr);
    // The controls hear WM_DESTROY (and may restore) before the window goes.
    ~QVXVolumeControlDlg() override;
    // The pop-up's window, hidden until shown; parent widget or none.
    BOOL Create(QWidget* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(QPainter* dc);

    QVXAudioMixerSlider m_slider;
    QVXAudioMixerButton m_mute;
};
