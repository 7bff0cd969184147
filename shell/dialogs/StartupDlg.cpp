#include <shell/dialogs/StartupDlg.h>

#include <shell/ManagerApp.h>

#include <resources/manager/shell_dialogs_ids.h>

#include <project/ManagerProject.h>
#include <utility/FileDialogs.h>
#include <utility/PathUtils.h>

#include <platform/win/AppFolders.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Static.h>
#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Windowing.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>

namespace {

const DialogTemplate kStartupTemplate{
    IDD_STARTUP,
    u"Welcome to Tavex",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    256,
    175,
    {
        {-1, u"BUTTON", u"What do you want to do?", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 7, 242, 118},
        {IDC_STARTUP_ICON_NEW, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_ICON, 16, 20, 20, 20},
        {IDC_STARTUP_NEW_PROJECT, u"BUTTON", u"&Create a new project",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 44, 26, 190, 10},
        {IDC_STARTUP_ICON_OPEN, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_ICON, 16, 48, 20, 20},
        {IDC_STARTUP_OPEN_PROJECT, u"BUTTON", u"&Open an existing project",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, 44, 50, 190, 10},
        {IDC_STARTUP_PROJECTS, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 56, 64, 126,
         13},
        {IDC_STARTUP_BROWSE, u"BUTTON", u"&Browse...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 188, 63, 50, 14},
        {IDC_STARTUP_ICON_CONFIG, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_ICON, 16, 90, 20, 20},
        {IDC_STARTUP_NEW_CONFIG, u"BUTTON", u"Create a &new study configuration",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, 44, 96, 190, 10},
        {IDC_STARTUP_ICON_HELP, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 132, 16, 16},
        {IDC_STARTUP_LEARN, u"BUTTON", u"&Learn about Tavex Manager", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 30, 134, 120,
         12},
        {IDC_STARTUP_SHOW_AGAIN, u"BUTTON", u"&Show this again on start up",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 157, 130, 10},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 145, 154, 50, 14},
        {IDCANCEL, u"BUTTON", u"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 199, 154, 50, 14},
    },
};

const bool kRegistered = [] {
    RegisterDialogTemplate(&kStartupTemplate);
    return true;
}();

CString FileNameOf(const CString& path)
{
    const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
    return path.Mid(slash + 1);
}

bool ExampleProject(CString& path)
{
    return GetExampleProjectPath(path) && FileExists(path);
}

} // namespace

CStartupDlg::CStartupDlg(CWnd* parent) : CDialog(IDD_STARTUP, parent)
{
    if (CManagerApp* app = GetManagerApp())
        m_recentList = app->GetRecentProjectList();
}

CStartupDlg::~CStartupDlg()
{
    for (HICON& icon : m_icons)
        if (icon)
            DestroyIcon(std::exchange(icon, nullptr));
}

bool CStartupDlg::SetInitialAction(int action)
{
    if (action < 1 || action > 3)
        return false;
    m_action = action;
    return true;
}

bool CStartupDlg::IsChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id));
    return button && button->isChecked();
}

void CStartupDlg::EnableProjectChoice(bool enable)
{
    for (int id : {IDC_STARTUP_PROJECTS, IDC_STARTUP_BROWSE})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(enable);
}

BOOL CStartupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_recentPaths.RemoveAll();
    const UINT iconIds[4] = {530, 544, 546, 545};
    const int iconControls[4] = {IDC_STARTUP_ICON_HELP, IDC_STARTUP_ICON_NEW, IDC_STARTUP_ICON_OPEN,
                                 IDC_STARTUP_ICON_CONFIG};
    for (int i = 0; i < 4; ++i) {
        const int size = i == 0 ? 24 : 32;
        m_icons[i] = LoadIconResource(iconIds[i], size, size);
        if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(iconControls[i])); label && m_icons[i])
            label->setPixmap(QPixmap::fromImage(GetIconImage(m_icons[i])));
    }
    if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_STARTUP_SHOW_AGAIN)))
        box->setChecked(true);
    if (auto* radio = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_STARTUP_NEW_PROJECT)))
        radio->setChecked(true);
    EnableProjectChoice(false);

    if (m_recentList)
        for (int i = 0; i < std::min(4, m_recentList->GetSize()); ++i)
            if (!(*m_recentList)[i].IsEmpty())
                m_recentPaths.Add((*m_recentList)[i]);
    FillProjects(0);

    int preselect = IDC_STARTUP_NEW_PROJECT;
    if (m_action == OpenProject)
        preselect = IDC_STARTUP_OPEN_PROJECT;
    else if (m_action == NewConfiguration)
        preselect = IDC_STARTUP_NEW_CONFIG;
    if (auto* radio = qobject_cast<QAbstractButton*>(GetDlgItemWidget(preselect)))
        radio->setChecked(true);
    EnableProjectChoice(preselect == IDC_STARTUP_OPEN_PROJECT);
    return TRUE;
}

// Recent projects first, then the browsed file when it is none of them,
// then "Example Project" when it exists; select is a combo position.
void CStartupDlg::FillProjects(int select)
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_STARTUP_PROJECTS));
    if (!combo)
        return;
    combo->clear();
    for (INT_PTR i = 0; i < m_recentPaths.GetSize(); ++i)
        combo->addItem(FileNameOf(m_recentPaths[i]).qt());
    if (!m_chosenPath.IsEmpty())
        combo->addItem(FileNameOf(m_chosenPath).qt());
    CString example;
    if (ExampleProject(example)) {
        CString item;
        item.LoadString(IDS_EXAMPLE_PROJECT_ITEM);
        combo->addItem(item.qt());
    }
    if (combo->count() > 0)
        combo->setCurrentIndex(std::clamp(select, 0, combo->count() - 1));
}

BOOL CStartupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_STARTUP_OPEN_PROJECT:
            EnableProjectChoice(true);
            return TRUE;
        case IDC_STARTUP_NEW_PROJECT:
        case IDC_STARTUP_NEW_CONFIG:
            EnableProjectChoice(false);
            return TRUE;
        case IDC_STARTUP_BROWSE:
            OnBrowse();
            return TRUE;
        case IDC_STARTUP_LEARN:
            if (CWinApp* app = AfxGetApp())
                app->WinHelp(HELP_STARTUP_LEARN, HELP_CONTEXT);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CStartupDlg::OnBrowse()
{
    CString folder;
    if (CManagerProject* project = CManagerProject::GetInstance())
        folder = project->GetOpenFolder();
    if (folder.IsEmpty()) {
        const QString documents = tavex::DocumentsFolder();
        QDir().mkpath(documents);
        folder = CString(QDir::toNativeSeparators(documents));
    }
    AddTrailingBackslash(folder);
    CString name, filter, title;
    name.LoadString(IDS_PROJECT_FILES);
    filter.Format(u"%s (*.tpr)|*.tpr||", name.GetString());
    title.LoadString(IDS_BROWSE_TITLE);
    CFileDialog dialog(TRUE, u"tpr", nullptr, OFN_HIDEREADONLY, filter, GetWidget());
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    m_chosenPath = dialog.GetPathName();
    int equal = -1;
    for (INT_PTR i = 0; i < m_recentPaths.GetSize(); ++i)
        if (m_recentPaths[i].CompareNoCase(m_chosenPath) == 0)
            equal = static_cast<int>(i);
    if (equal >= 0) {
        // The recent project is used by its index.
        m_chosenPath.Empty();
        FillProjects(equal);
    } else {
        FillProjects(static_cast<int>(m_recentPaths.GetSize()));
    }
}

void CStartupDlg::OnOK()
{
    m_showAgain = IsChecked(IDC_STARTUP_SHOW_AGAIN);
    if (IsChecked(IDC_STARTUP_NEW_CONFIG)) {
        m_action = NewConfiguration;
    } else if (IsChecked(IDC_STARTUP_OPEN_PROJECT)) {
        m_action = OpenProject;
        m_recentIndex = -1;
        auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_STARTUP_PROJECTS));
        const int selected = combo ? combo->currentIndex() : -1;
        if (selected >= 0 && selected < m_recentPaths.GetSize()) {
            m_chosenPath.Empty();
        } else if (combo && selected >= 0) {
            CString example;
            example.LoadString(IDS_EXAMPLE_PROJECT_ITEM);
            if (CString(combo->currentText()) == example) {
                CString path;
                if (!ExampleProject(path)) {
                    AfxMessageBox(IDS_EXAMPLE_PROJECT_MISSING, MB_OK | MB_ICONEXCLAMATION);
                    return;
                }
                m_chosenPath = path;
            }
        }
        if (m_chosenPath.IsEmpty() && combo && combo->count() > 0)
            m_recentIndex = selected;
    } else {
        m_action = NewProject;
    }
    EndDialog(IDOK);
}

void CStartupDlg::OnCancel()
{
    m_showAgain = IsChecked(IDC_STARTUP_SHOW_AGAIN);
    m_action = Closed;
    EndDialog(IDCANCEL);
}
