// The recorder's start and stop options: by hand, on an event in an
// application, at a time (of any day or of a date), after some hours, or on
// an observer's command, and whether the recorder restarts after each
// recording. Tests: tests/test_recording_sheet.cpp.
#pragma once

#include <platform/win/ui/PropertySheet.h>

class CConfigView;
class CRecordingMethodPropertySheet;
class QButtonGroup;

class CRecordingMethodStartStopPage : public CPropertyPage
{
public:
    CRecordingMethodStartStopPage(CConfigView* view, CRecordingMethodPropertySheet* sheet);
    bool IsStartByObserver() const { return m_startByObserver; }
    bool IsStopByObserver() const { return m_stopByObserver; }
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    bool WasShown() const { return m_shown; }

protected:
    QWidget* CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent) override;

private:
    void OnFirstShow();
    void ShowKind(bool start, DWORD kind, const CString& text);
    void UpdateStart();
    void UpdateStop();
    void ApplyRestartRule();
    void OnObserverRadio(bool start);
    void Browse(bool start);
    void StoreStart();
    void StoreStop();
    int CheckedRadio(bool start) const;

    CConfigView* m_view;
    CRecordingMethodPropertySheet* m_sheet;
    bool m_startByObserver = false;
    bool m_stopByObserver = false;
    int m_lastStartRadio = 0;
    int m_lastStopRadio = 0;
    bool m_changed = false;
    bool m_shown = false;
    bool m_filling = false;
    QButtonGroup* m_startGroup = nullptr;
    QButtonGroup* m_stopGroup = nullptr;
};
