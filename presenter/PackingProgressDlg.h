// The packing progress window (dialog 266): a bar, a status line and Cancel,
// which asks before it sets the cancel flag the packing reads between steps.
// It stands where the production's progress-with-cancel dialog will.
// Tests: tests/test_make_exe_package.cpp.
#pragma once

#include <platform/win/ui/Dialog.h>

class CPackingProgressDlg : public CDialog
{
public:
    CPackingProgressDlg();
    ~CPackingProgressDlg() override;

    // Modeless, without a parent.
    BOOL Create(const CString& title);
    void SetRange(int maximum);
    void SetPos(int position);
    int GetPos() const;
    void SetStatus(const CString& text);
    bool IsCancelled() const { return m_cancelled; }
    void OnCancel() override;
    void OnOK() override {}

private:
    bool m_cancelled = false;
};
