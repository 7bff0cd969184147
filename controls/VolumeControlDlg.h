// The modeless volume pop-up, dialog 10201: a vertical track bar (10241)
// on the volume and a check box (10242) on the mute of the speakers'
// wave-out line, each with its own mixer connection, following the mixer
// while shown. It hides itself when it loses activation.
// Tests: tests/test_volume_dialog.cpp.
#pragma once

#include <controls/QVXAudioMixerBase.h>

#include <QDialog>

class QCheckBox;
class QSlider;
class QTimer;

class QVXVolumeControlDlg : public QDialog
{
public:
    explicit QVXVolumeControlDlg(QWidget* parent);
    ~QVXVolumeControlDlg() override;
    QSlider* TrackBar() const { return m_pTrack; }
    QCheckBox* MuteBox() const { return m_pMute; }
    // Reads the mixer into the controls.
    void Follow();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QVXAudioMixerBase m_volume, m_mute; // restoring stays with the frame's own connection
    QSlider* m_pTrack = nullptr;
    QCheckBox* m_pMute = nullptr;
    QTimer* m_pFollow = nullptr;
    DWORD m_nMinimum = 0, m_nMaximum = 0;
};
