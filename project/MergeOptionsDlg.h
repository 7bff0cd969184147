// The question after an import whose recordings belong to different study
// configurations: merge them into one study, or leave them where they are.
// Tests: tests/test_merge_dialogs.cpp.
#pragma once

#include <functional>

#include <controls/ColorStatic.h>
#include <controls/QVXButton.h>

#include <platform/win/CString.h>
#include <platform/win/ui/Dialog.h>

constexpr UINT IDD_MERGE_OPTIONS = 1070;
constexpr int IDC_MERGE_MESSAGE = 1788;
constexpr int IDC_MERGE_YES = 1722;
constexpr int IDC_MERGE_NO = 1721;
constexpr int IDC_MERGE_NOTE = 1776;
constexpr int IDC_MERGE_ICON = 1779;
constexpr UINT IDI_MERGE_NO = 1076;
constexpr UINT IDI_MERGE_YES = 1077;
constexpr UINT IDI_MERGE_MISMATCH = 1078;

class CMergeOptionsDlg : public CDialog
{
public:
    explicit CMergeOptionsDlg(CWnd* parent = nullptr);

    // Answers every run instead of the screen (tests), setting what OK would
    // set; empty restores the screen.
    using Script = std::function<INT_PTR(CMergeOptionsDlg&)>;
    static Script SetScript(Script script);
    INT_PTR DoModal() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // 1 after the merge button; 0 after the other, Escape or the close box.
    BYTE m_merge = 0;
    // Replaces the label's text when not empty.
    CString m_message;

private:
    QVXCtrl::QVXIconButton m_yes;
    QVXCtrl::QVXIconButton m_no;
    CColorStatic m_note;
};
