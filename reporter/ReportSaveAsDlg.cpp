// The naming dialog of saved graphs and graph templates: the existing names
// sorted, the typed name kept in step with the list, a blank name refused,
// an existing name in another case asked about.
#include <reporter/FillItems_p.h>
#include <reporter/ReportGraphView.h>

#include <resources/manager/reporter_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/ListBox.h>

using tavex::reporter::LoadText;

namespace {

// Runs a small modal dialog that returns a chosen name, with one flag switching its wording
// between graphs and templates. The caller passes the existing names in before the dialog opens,
// because they go into the list only while it initialises. From then on the list and the edit box
// drive each other through command notifications, with a flag stopping one update from setting off
// the next. OK trims and checks the text, and the dialog closes only when the name is accepted.
const DialogTemplate kSaveAsTemplate{
    IDD_REPORT_SAVE_AS,
    u"Report",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    200,
    170,
    {
        {IDC_SAVE_AS_EXISTING_GROUP, u"BUTTON", u"&Existing", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 7, 186, 100},
        {IDC_SAVE_AS_LIST, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_SORT | WS_VSCROLL, 14,
         19, 172, 82},
        {IDC_SAVE_AS_NEW_GROUP, u"BUTTON", u"&New name", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 112, 186, 30},
        {IDC_SAVE_AS_NAME, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 14, 124, 172, 12},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 86, 149, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 143, 149, 50, 14},
    }};

// Runs during static initialisation, so the template is registered under its ID before a dialog is
// constructed in normal program flow. The template's address is handed over, which its static
// lifetime allows.
const bool kRegistered = [] {
    RegisterDialogTemplate(&kSaveAsTemplate);
    return true;
}();

// The list item whose text equals the name in any case; -1 for none.
int FindName(CListBox& list, const CString& name)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        if (text.CompareNoCase(name) == 0)
            return i;
    }
    // Passing -1 to SetCurSel clears the selection, so callers can hand this result straight on
    // without testing it.
    return -1;
}

} // namespace

// A null initial name becomes an empty one. m_initialName keeps the starting text for the
// overwrite check, since OnOK replaces m_name.
CReportSaveAsDlg::CReportSaveAsDlg(LPCWSTR initialName, BOOL isTemplate, CWnd* parent)
    : CDialog(IDD_REPORT_SAVE_AS, parent), m_name(initialName ? initialName : u""), m_initialName(m_name),
      m_isTemplate(isTemplate)
{
}

bool CReportSaveAsDlg::SetExistingNames(const std::vector<CString>& names)
{
    m_existingNames = names;
    return true;
}

void CReportSaveAsDlg::DoDataExchange(CDataExchange* dx)
{
    // The list is attached once; a later data exchange finds its window and skips the control.
    if (!m_list.GetSafeHwnd())
        DDX_Control(dx, IDC_SAVE_AS_LIST, m_list);
}

BOOL CReportSaveAsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(LoadText(m_isTemplate ? IDS_SAVE_TEMPLATE_AS : IDS_SAVE_GRAPH_AS));
    SetDlgItemText(IDC_SAVE_AS_EXISTING_GROUP, LoadText(m_isTemplate ? IDS_EXISTING_TEMPLATES : IDS_EXISTING_GRAPHS));
    SetDlgItemText(IDC_SAVE_AS_NEW_GROUP, LoadText(m_isTemplate ? IDS_NEW_TEMPLATE_NAME : IDS_NEW_GRAPH_NAME));
    CListBox& list = m_list;
    for (const CString& name : m_existingNames)
        list.AddString(name);
    // Setting the edit text can raise EN_CHANGE, which OnCommand would treat as typing; the flag
    // holds that off until both controls agree.
    m_syncing = true;
    SetDlgItemText(IDC_SAVE_AS_NAME, m_name);
    list.SetCurSel(FindName(list, m_name));
    m_syncing = false;
    return TRUE;
}

BOOL CReportSaveAsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(static_cast<DWORD>(wParam));
    const WORD code = HIWORD(static_cast<DWORD>(wParam));
    if (!m_syncing &&
        (id == IDC_SAVE_AS_LIST && code == LBN_SELCHANGE || id == IDC_SAVE_AS_NAME && code == EN_CHANGE)) {
        CListBox& list = m_list;
        m_syncing = true;
        if (id == IDC_SAVE_AS_LIST) {
            CString text;
            if (const int chosen = list.GetCurSel(); chosen >= 0)
                list.GetText(chosen, text);
            // With no item chosen the text stays empty, and what the user typed is left alone.
            if (!text.IsEmpty())
                SetDlgItemText(IDC_SAVE_AS_NAME, text);
        } else {
            list.SetCurSel(FindName(list, GetDlgItemText(IDC_SAVE_AS_NAME)));
        }
        m_syncing = false;
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CReportSaveAsDlg::OnOK()
{
    m_name = GetDlgItemText(IDC_SAVE_AS_NAME);
    m_name.Trim();
    if (m_name.IsEmpty()) {
        AfxMessageBox(m_isTemplate ? IDS_TEMPLATE_NAME_BLANK : IDS_GRAPH_NAME_BLANK, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Keeping the initial name, even in another case, needs no confirmation. Starting from "Plot
    // 1", typing "plot 1" passes straight through, while "plot 2" with an existing "Plot 2" brings
    // up the question, which shows the existing spelling.
    if (m_name != m_initialName && m_name.CompareNoCase(m_initialName) != 0) {
        for (const CString& existing : m_existingNames) {
            if (existing.CompareNoCase(m_name) != 0)
                continue;
            CString question;
            question.Format(LoadText(m_isTemplate ? IDS_OVERWRITE_TEMPLATE : IDS_OVERWRITE_GRAPH),
                            existing.GetString());
            // Any answer but Yes returns before the base OnOK, so the dialog stays open for
            // another name.
            if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            break;
        }
    }
    CDialog::OnOK();
}
