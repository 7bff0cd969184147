// The password prompt of package and component archive imports: the prompt
// text, a password edit, OK, Cancel and Help. Tests answer it through
// SetScript. Tests: tests/test_recording_import.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/ui/Dialog.h>

#include <functional>

class CPasswordPromptDlg : public CDialog
{
public:
    explicit CPasswordPromptDlg(QWidget* parent = nullptr);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_password;
    CString m_caption;
    CString m_prompt;

    // Answers every prompt instead of the screen (IDOK or IDCANCEL, the
    // password set on the dialog); empty restores the screen.
    using Script = std::function<INT_PTR(CPasswordPromptDlg&)>;
    static Script SetScript(Script script);
    static bool IsScripted();
};
