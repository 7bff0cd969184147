// "Results Playback": every few seconds the results page moves its
// selection to the next hit, which shows it in the player, until the last
// hit. Tests: tests/test_result_page.cpp.
#pragma once

#include <controls/QVXButton.h>
#include <controls/RelativeTimeEdit.h>

#include <platform/win/ui/Dialog.h>

class CResultTabPageBase;

class CPlayEventDlg : public CDialog
{
public:
    static constexpr UINT_PTR kTimerId = 90;

    explicit CPlayEventDlg(CResultTabPageBase* page);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    void Play();
    void Stop();
    void OnTick();
    bool IsFinished() const { return m_finished; }
    bool IsRunning() const { return m_timer != 0; }
    CRelativeTimeEdit& GetDurationEdit() { return m_duration; }

    int m_interval = 1000;

private:
    void UpdateButtons();

    CResultTabPageBase* m_page;
    UINT_PTR m_timer = 0;
    bool m_finished = false;
    QVXCtrl::QVXIconButton m_play;
    QVXCtrl::QVXIconButton m_stop;
    CRelativeTimeEdit m_duration;
};
