// The recording method sheet: where and under which name the recorder
// stores a recording, what it captures, how observers take part, how it
// starts and stops and how its window behaves. Each page reads the view's
// session settings when first shown and writes what changed on OK.
// Tests: tests/test_recording_sheet.cpp.
#pragma once

#include <configeditor/StartStopPage.h>

#include <platform/win/ui/PropertySheet.h>

class CConfigView;
class CRecordingMethodPropertySheet;

class CRecordingMethodPageBase : public CPropertyPage
{
public:
    CRecordingMethodPageBase(UINT templateId, CConfigView* view, UINT helpId);
    BOOL OnSetActive() override;
    UINT GetHelpId() const { return m_helpId; }
    bool WasShown() const { return m_shown; }
    void MarkChanged() { m_changed = true; }

protected:
    virtual void OnFirstShow() {}
    CConfigView* m_view;
    UINT m_helpId;
    bool m_shown = false;
    bool m_changed = false;
};

class CRecordingMethodFilePage : public CRecordingMethodPageBase
{
public:
    explicit CRecordingMethodFilePage(CConfigView* view);
    BOOL OnKillActive() override;
    BOOL OnApply() override;

protected:
    QWidget* CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent) override;
    void OnFirstShow() override;

private:
    void ApplyProcessingRule();
    void Browse();
};

class CRecordingMethodCapturePage : public CRecordingMethodPageBase
{
public:
    CRecordingMethodCapturePage(CConfigView* view, CRecordingMethodPropertySheet* sheet);
    // The box as last applied, or the stored option before the page showed.
    bool AreObserversAllowed() const { return m_observersAllowed; }
    BOOL OnKillActive() override;
    BOOL OnApply() override;

protected:
    void OnFirstShow() override;

private:
    void UpdateEnabling();
    void OnAllowObservers();
    CRecordingMethodPropertySheet* m_sheet;
    bool m_observersAllowed = false;
    bool m_designated = false;
};

class CRecordingMethodDisplayPage : public CRecordingMethodPageBase
{
public:
    explicit CRecordingMethodDisplayPage(CConfigView* view);
    BOOL OnApply() override;

protected:
    void OnFirstShow() override;
};

class CRecordingMethodPropertySheet : public CPropertySheet
{
public:
    CRecordingMethodPropertySheet(CConfigView* view, CWnd* parent);
    ~CRecordingMethodPropertySheet() override;
    CRecordingMethodFilePage& GetFilePage() { return m_file; }
    CRecordingMethodCapturePage& GetCapturePage() { return m_capture; }
    CRecordingMethodStartStopPage& GetStartStopPage() { return m_startStop; }
    CRecordingMethodDisplayPage& GetDisplayPage() { return m_display; }

private:
    CRecordingMethodFilePage m_file;
    CRecordingMethodCapturePage m_capture;
    CRecordingMethodStartStopPage m_startStop;
    CRecordingMethodDisplayPage m_display;
};
