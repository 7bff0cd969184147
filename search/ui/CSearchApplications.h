// The Applications dialog: all applications that ran during the recording,
// or a chosen set of them, for the application scope of a search.
// Tests: tests/test_search_applications.cpp.
#pragma once

#include <search/ScopeParams.h>

#include <controls/ListControls.h>
#include <platform/win/ui/Dialog.h>

namespace tavex::search::ui {
constexpr UINT IDD_SEARCH_APPLICATIONS = 1040;
constexpr int IDC_APPS_ALL = 1116;
constexpr int IDC_APPS_SPECIFIC = 1117;
constexpr int IDC_APPS_LIST = 1106;
constexpr int IDC_APPS_SELECT_ALL = 104;
constexpr int IDC_APPS_CLEAR_ALL = 105;
constexpr int IDC_APPS_PREVIEW = 1124;
} // namespace tavex::search::ui

class CSearchApplications : public CDialog
{
public:
    explicit CSearchApplications(CWnd* parent = nullptr);

    void SetParam(const CQueryParamApp& param) { m_param = param; }
    const CQueryParamApp& GetParam() const { return m_param; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;

private:
    void Update();
    void Apply();
    void CheckAll(bool check);
    bool IsAllChecked() const;

    CQueryParamApp m_param;
    CCheckListCtrl m_list{true, true, true, false};
    bool m_initialised = false;
};
