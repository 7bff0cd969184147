#include <search/ui/CSearchApplications.h>

#include <search/SearchHost.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

using namespace tavex::search::ui;

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;

const DialogTemplate kApplicationsTemplate{
    IDD_SEARCH_APPLICATIONS,
    u"Applications",
    u"MS Shell Dlg",
    8,
    kDialogStyle,
    263,
    226,
    {
        {-1, u"STATIC", u"Search in applications that were running during record time.", kChild | SS_LEFT, 7, 7, 249,
         8},
        {IDC_APPS_ALL, u"BUTTON", u"&All applications", kTab | WS_GROUP | BS_AUTORADIOBUTTON, 7, 21, 200, 10},
        {IDC_APPS_SPECIFIC, u"BUTTON", u"&Specific applications", kTab | BS_AUTORADIOBUTTON, 7, 34, 200, 10},
        {IDC_APPS_LIST, u"SysListView32", u"", kTab | WS_GROUP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 17, 48,
         182, 92},
        {IDC_APPS_SELECT_ALL, u"BUTTON", u"Se&lect All", kTab | BS_PUSHBUTTON, 206, 48, 50, 14},
        {IDC_APPS_CLEAR_ALL, u"BUTTON", u"Cl&ear All", kTab | BS_PUSHBUTTON, 206, 66, 50, 14},
        {-1, u"BUTTON", u"Search in...", kChild | BS_GROUPBOX, 7, 148, 249, 50},
        {IDC_APPS_PREVIEW, u"STATIC", u"", kChild | SS_LEFT, 14, 160, 235, 34},
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 98, 205, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kTab | BS_PUSHBUTTON, 152, 205, 50, 14},
        {57670, u"BUTTON", u"Help", kTab | BS_PUSHBUTTON, 206, 205, 50, 14},
    },
};

} // namespace

CSearchApplications::CSearchApplications(CWnd* parent) : CDialog(IDD_SEARCH_APPLICATIONS, parent)
{
    RegisterDialogTemplate(&kApplicationsTemplate);
}

bool CSearchApplications::IsAllChecked() const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_APPS_ALL));
    return button && button->isChecked();
}

BOOL CSearchApplications::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_param.GetQueryType() != kQueryTypeApp)
        return 0;
    m_list.SubclassDlgItem(IDC_APPS_LIST, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_INFOTIP);
    RECT client{};
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, CString(u"AnyName"), 0, client.right - client.left);
    if (QTableWidget* table = m_list.GetTable())
        table->horizontalHeader()->hide();

    // The list keeps its rows sorted without regard to case.
    if (const auto recording = tavex::search::FindRecording(m_param.GetRecordingID())) {
        for (const CString& name : recording->GetApplicationNames()) {
            int row = 0;
            while (row < m_list.GetItemCount() && m_list.GetItemText(row, 0).CompareNoCase(name) <= 0)
                ++row;
            m_list.InsertItem(row, name);
        }
    }
    if (auto* button =
            qobject_cast<QAbstractButton*>(GetDlgItemWidget(m_param.IsAllowAll() ? IDC_APPS_ALL : IDC_APPS_SPECIFIC)))
        button->setChecked(true);
    for (const CString& name : m_param.GetNames()) {
        for (int row = 0; row < m_list.GetItemCount(); ++row) {
            if (m_list.GetItemText(row, 0).CompareNoCase(name) == 0) {
                m_list.SetCheck(row, TRUE);
                break;
            }
        }
    }
    m_initialised = true;
    Update();
    return TRUE;
}

void CSearchApplications::Apply()
{
    if (IsAllChecked()) {
        m_param.SetAllowAll(true);
        return;
    }
    m_param.SetAllowAll(false);
    std::vector<CString> names;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (m_list.GetCheck(row))
            names.push_back(m_list.GetItemText(row, 0));
    m_param.SetNames(names);
}

void CSearchApplications::Update()
{
    if (!m_initialised)
        return;
    const bool specific = !IsAllChecked();
    for (int id : {IDC_APPS_LIST, IDC_APPS_SELECT_ALL, IDC_APPS_CLEAR_ALL})
        if (QWidget* widget = GetDlgItemWidget(id))
            widget->setEnabled(specific);
    Apply();
    CString preview;
    m_param.Describe(preview, false, false);
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_APPS_PREVIEW)))
        label->setText(preview.qt());
}

void CSearchApplications::CheckAll(bool check)
{
    // One update for the whole list, not one per row.
    const bool initialised = m_initialised;
    m_initialised = false;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        m_list.SetCheck(row, check);
    m_initialised = initialised;
    Update();
}

BOOL CSearchApplications::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_APPS_ALL:
        case IDC_APPS_SPECIFIC:
            Update();
            return TRUE;
        case IDC_APPS_SELECT_ALL:
            CheckAll(true);
            return TRUE;
        case IDC_APPS_CLEAR_ALL:
            CheckAll(false);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSearchApplications::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == LVN_ITEMCHANGED && static_cast<int>(wParam) == IDC_APPS_LIST) {
        Update();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CSearchApplications::OnOK()
{
    Apply();
    if (m_param.Validate(true))
        EndDialog(IDOK);
}
