// The study configuration view as the import reconciliation dialog shows it
// (display mode 3): the study's name, description, tasks and survey, read
// only. It owns the study section that reads the definition document.
// Tests: project/tests/test_merge_dialogs.cpp.
#pragma once

#include <config/QVXSorvaStudyConfig.h>

#include <platform/win/ui/Wnd.h>

class CConfigView : public CWnd
{
public:
    // Set before Create.
    void SetDisplayMode(int mode) { m_mode = mode; }
    int GetDisplayMode() const { return m_mode; }
    // A child window over the rectangle (in the parent's client pixels).
    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    QVXSorvaStudyConfig& GetConfig() { return m_config; }
    // Shows the configuration as it is now.
    void Refresh();
    // The text shown, for tests.
    CString GetShownText() const;

private:
    int m_mode = 0;
    QVXSorvaStudyConfig m_config;
};
