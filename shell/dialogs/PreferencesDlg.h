// The Preferences dialog on the live program preferences: tips, the
// welcome dialog, the default project and temporary folders and the display
// acceleration switch. Tests: tests/test_preferences_dlg.cpp.
#pragma once

#include <controls/ModalDialogs.h>
#include <controls/QVXButton.h>

#include <platform/win/ui/ToolTipCtrl.h>

class CGlobalConfig;

class CPreferencesDlg : public CTavexManagerModalDlgBase
{
public:
    CPreferencesDlg(CGlobalConfig* config, CWnd* parent = nullptr);
    ~CPreferencesDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;

private:
    CGlobalConfig* m_config;
    CToolTipCtrl m_toolTip;
    QVXCtrl::QVXIconButton m_projectBrowse;
    QVXCtrl::QVXIconButton m_tempBrowse;
};
