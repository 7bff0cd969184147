// Help > Support: where to ask, and the diagnostics report to send, with
// copy and save (UTF-16 without a byte-order mark).
// Tests: tests/test_support_dlg.cpp.
#pragma once

#include <shell/dialogs/SupportReport.h>

#include <controls/HyperLink.h>

#include <platform/win/ui/Dialog.h>

class CSupportDlg : public CDialog
{
public:
    CSupportDlg(const SupportInfo& request, CWnd* parent);
    // Built once per dialog.
    const CString& BuildReport();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Command 10056's file: false with message 10011 when it cannot be written.
    bool SaveReportTo(const CString& path);

protected:
    virtual void AppendSystemInformation();
    virtual void AppendFileInformation();
    virtual void AppendSettings();
    virtual void AppendOtherInformation() {}
    // The report's edit is a read-only multi-line text.
    QWidget* CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent) override;

private:
    void CopyReport();
    void SaveReport();

    QVXCtrl::CHyperLink m_supportLink;
    QVXCtrl::CHyperLink m_productLink;
    CString m_report;
    SupportInfo m_request;
};

// The Support command's dialog, the visible player paused meanwhile.
void RunSupportDialog(CWnd* parent);

// The sites the two links open.
extern const WCHAR kSupportSiteAddress[];
extern const WCHAR kProductSiteAddress[];
