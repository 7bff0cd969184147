// The analyses' option dialogs: units and inputs of the time analyses, the
// survey questions, the marker filters, the mouse filters and the web page
// changes filter. Each is preset from a CAnalysisOptionsRequest, run
// modally and read back into it after OK; InstallAnalysisOptionsDialogs
// puts them behind SetAnalysisOptionsDialogHandler. Templates:
// AnalysisDialogTemplates.cpp. Tests: tests/test_analysis_option_dialogs.cpp.
#pragma once

#include <analysis/AnalysisOptionsDialogs.h>

#include <controls/ListControls.h>
#include <platform/com/ComPtr.h>
#include <platform/win/ui/Dialog.h>

#include <initializer_list>
#include <vector>

namespace tavex::analysis::dialogs {
constexpr UINT IDD_OPT_TIME_ON_TASK = 1398;
constexpr UINT IDD_OPT_MAX_TIME = 1068;
constexpr UINT IDD_OPT_TIME_WINDOW = 1066;
constexpr UINT IDD_OPT_TIME_APP_WEB = 1067;
constexpr UINT IDD_OPT_SURVEY = 965;
constexpr UINT IDD_OPT_MARKERS = 1034;
constexpr UINT IDD_OPT_MOUSE_CLICKS = 1392;
constexpr UINT IDD_OPT_MOUSE_MOVE = 1396;
constexpr UINT IDD_OPT_BROWSER = 1395;
constexpr int IDC_UNIT = 1790;
constexpr int IDC_HELP = 57670;

// Registers the English templates of the program once.
void RegisterAnalysisDialogTemplates();

// The handler that runs the dialog a request names; -1 when it cannot show.
INT_PTR RunAnalysisOptionsDialog(CAnalysisOptionsRequest& request);
// Installs it (the program does at start-up).
void InstallAnalysisOptionsDialogs();
} // namespace tavex::analysis::dialogs

// What every option dialog shares: the unit list, check lists and boxes.
class CAnalysisOptDlgBase : public CDialog
{
public:
    CAnalysisOptDlgBase(UINT templateId, UINT helpContext, HWND parent);
    UINT GetHelpContext() const { return m_helpContext; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int m_nUnit = 0;

protected:
    // Combo 1790: "Seconds", "Minutes", "Hours".
    void FillUnits();
    void LoadUnit();
    void SaveUnit();
    // A check list of the template with info tips and columns.
    void PrepareList(CListCtrl& list, int id, bool showHeader = false);
    int AddRow(CListCtrl& list, const CString& text, DWORD_PTR data);
    void CheckAll(CListCtrl& list, bool check);
    void EnableIds(std::initializer_list<int> ids, bool enable);
    void ShowIds(std::initializer_list<int> ids, bool show);
    // A warning box with the program's text.
    void Warn(const CString& text);
    // A text of the program's string table.
    static CString Text(UINT id);

private:
    UINT m_helpContext;
};

class CAnalysisOptTimeOnTask : public CAnalysisOptDlgBase
{
public:
    explicit CAnalysisOptTimeOnTask(HWND parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CAnalysisOptMaxTimeDlg : public CAnalysisOptDlgBase
{
public:
    CAnalysisOptMaxTimeDlg(int inputFlags, HWND parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    int m_nInputFlags;
};

class CAnalysisOptTimeWndDlg : public CAnalysisOptDlgBase
{
public:
    explicit CAnalysisOptTimeWndDlg(HWND parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    int m_nTextFlags = 0;
    CString m_strTitle;
};

class CAnalysisOptTimeAppNWebDlg : public CAnalysisOptDlgBase
{
public:
    CAnalysisOptTimeAppNWebDlg(ITavexHostProject* project, int mode, HWND parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    int m_nMode;
    std::vector<CString> m_chosen;
    // Page mode: the distinct URLs found, an item's data is its index here.
    std::vector<CString> m_urls;

private:
    void FillApplications();
    void FillPages();
    void WidenForPages();
    CString ItemString(int item) const;
    CComPtr<ITavexHostProject> m_project;
    CListCtrl m_list;
};

class CAnalysisOptSurveyDlg : public CAnalysisOptDlgBase
{
public:
    CAnalysisOptSurveyDlg(ITavexHostProject* project, bool frequency, HWND parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;

    std::vector<CString> m_arrQuestionTexts;
    std::vector<int> m_arrQuestionStyles;
    std::vector<ULONG> m_arrChoiceCounts;
    int m_nSurveyType = 0;
    std::vector<CString> m_arrSelectedQuestions;
    bool HasWarned() const { return m_warned; }

private:
    bool Suits(int style) const;
    void OnItemChecked(int item);
    CComPtr<ITavexHostProject> m_project;
    bool m_frequency;
    bool m_warned = false;
    bool m_filled = false;
    CListCtrl m_list;
};

class CAnalysisOptSurveyFreqDlg : public CAnalysisOptSurveyDlg
{
public:
    CAnalysisOptSurveyFreqDlg(ITavexHostProject* project, HWND parent) : CAnalysisOptSurveyDlg(project, true, parent) {}
};

class CAnalysisOptSurveyAverageDlg : public CAnalysisOptSurveyDlg
{
public:
    CAnalysisOptSurveyAverageDlg(ITavexHostProject* project, HWND parent)
        : CAnalysisOptSurveyDlg(project, false, parent)
    {
    }
};

class CAnalysisOptMarkerDlg : public CAnalysisOptDlgBase
{
public:
    CAnalysisOptMarkerDlg(ITavexHostProject* project, ULONG locale, int mode, HWND parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    int m_nMode;
    bool m_bAllMarkers = true;
    int m_nFilterFlags = 0;
    DWORD m_nTypeMask = 0;
    int m_nSubKind = 0;
    std::vector<CString> m_arrCreators;
    std::vector<int> m_arrScores;

private:
    void FillTypes();
    void FillScores();
    void FillCreators();
    void Compact();
    void UpdateEnabling();
    CComPtr<ITavexHostProject> m_project;
    ULONG m_locale;
    CCheckListCtrl m_types{true, true, true, false};
    CCheckListCtrl m_scores{true, true, true, false};
    CCheckListCtrl m_creators{true, true, true, false};
};

// The clicks dialog, and with movement set the movement dialog (no click
// or modifier lists).
class CAnalysisOptMouseDlg : public CAnalysisOptDlgBase
{
public:
    CAnalysisOptMouseDlg(ITavexHostProject* project, bool movement, HWND parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    int m_nFilterFlags = 0;
    int m_nClickMask = 0;
    int m_nModifierMask = 0;
    int m_nTextFlags = 0;
    CString m_strText;
    bool m_bSelectedApps = false;
    std::vector<CString> m_arrAppNames;

private:
    void UpdateEnabling();
    CComPtr<ITavexHostProject> m_project;
    bool m_movement;
    CCheckListCtrl m_clicks{true, true, true, false};
    CCheckListCtrl m_modifiers{true, true, true, false};
    CCheckListCtrl m_apps{true, true, true, false};
};

class CAnalysisOptMouseClicksDlg : public CAnalysisOptMouseDlg
{
public:
    CAnalysisOptMouseClicksDlg(ITavexHostProject* project, HWND parent) : CAnalysisOptMouseDlg(project, false, parent)
    {
    }
};

class CAnalysisOptMouseMoveDlg : public CAnalysisOptMouseDlg
{
public:
    CAnalysisOptMouseMoveDlg(ITavexHostProject* project, HWND parent) : CAnalysisOptMouseDlg(project, true, parent) {}
};

class CAnalysisOptBrowserDlg : public CAnalysisOptDlgBase
{
public:
    CAnalysisOptBrowserDlg(ITavexHostProject* project, HWND parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    // 0 all changes, else 1 title, 2 URL, 3 either.
    void SetSearchIn(int searchIn);
    int GetSearchIn() const { return m_bAllChanges ? 0 : m_nSearchIn; }
    CString m_strText;

private:
    void Refresh();
    CComPtr<ITavexHostProject> m_project;
    bool m_bAllChanges = true;
    int m_nSearchIn = 2;
    bool m_initialised = false;
};
