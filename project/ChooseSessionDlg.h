// The choice of project components (recordings and the title clips) to
// export into or import from a component archive, with the archive's
// password in export mode. Tests: tests/ui/test_choose_session.cpp.
#pragma once

#include <functional>

#include <controls/ListControls.h>
#include <controls/ModalDialogs.h>

#include <platform/win/CString.h>

#include <memory>
#include <vector>

class QVXSorvaSession;

constexpr UINT IDD_CHOOSE_SESSION = 594;
constexpr int IDC_CHOOSE_FILE_GROUP = 1100;
constexpr int IDC_CHOOSE_FILE_TEXT = 1101;
constexpr int IDC_CHOOSE_LIST_GROUP = 1094;
constexpr int IDC_CHOOSE_LIST = 1093;
constexpr int IDC_CHOOSE_SELECT_ALL = 104;
constexpr int IDC_CHOOSE_CLEAR_ALL = 105;
constexpr int IDC_CHOOSE_PASSWORD_GROUP = 1095;
constexpr int IDC_CHOOSE_PASSWORD_TEXT = 1096;
constexpr int IDC_CHOOSE_PASSWORD_LABEL = 1134;
constexpr int IDC_CHOOSE_CONFIRM_LABEL = 1135;
constexpr int IDC_CHOOSE_PASSWORD = 1218;
constexpr int IDC_CHOOSE_CONFIRM = 1220;

class CChooseSessionDlg : public CTavexManagerModalDlgBase
{
public:
    enum Mode : BYTE { Export = 0, Import = 1 };
    CChooseSessionDlg(BYTE mode, CWnd* parent);

    // Answers every run instead of the screen (tests), setting what OK would
    // set; empty restores the screen.
    using Script = std::function<INT_PTR(CChooseSessionDlg&)>;
    static Script SetScript(Script script);
    INT_PTR DoModal() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    BYTE m_mode;
    BYTE m_titleClipsOffered = 1;
    BYTE m_titleClipsChosen = 1;
    DWORD m_componentsInFile = 0;
    CString m_password;
    // The offered recordings before the dialog, the chosen ones after OK.
    std::vector<std::shared_ptr<QVXSorvaSession>> m_sessions;

    CCheckListCtrl& List() { return m_list; }

private:
    void Layout(bool fileGroupShown, bool passwordShown);
    CCheckListCtrl m_list;
};
