#include <shell/dialogs/PreferencesDlg.h>

#include <shell/dialogs/FolderChecks.h>
#include <shell/settings/GlobalConfig.h>

#include <resources/manager/shell_dialogs_ids.h>
#include <resources/manager/shell_ids.h>

#include <utility/PathUtils.h>
#include <utility/Tips.h>

#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Windowing.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr DWORD kWindowsSixBranch = 0x3000;
constexpr int kHelpButton = 57670;

const DialogTemplate kPreferencesTemplate{
    IDD_PREFERENCES,
    u"Preferences",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    248,
    206,
    {
        {IDC_PREF_TIPS, u"BUTTON", u"S&how all tips", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 7, 200,
         10},
        {IDC_PREF_WELCOME, u"BUTTON", u"&Show welcome dialog on start up",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 21, 200, 10},
        {-1, u"STATIC", u"&Default project folder path:", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 38, 200, 8},
        {IDC_PREF_PROJECT_FOLDER, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 49,
         212, 14},
        {IDC_PREF_PROJECT_BROWSE, u"BUTTON", u"Browse to set project folder",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 223, 49, 18, 14},
        {-1, u"STATIC", u"&Temporary folder path:", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 68, 200, 8},
        {IDC_PREF_TEMP_FOLDER, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 79,
         212, 14},
        {IDC_PREF_TEMP_BROWSE, u"BUTTON", u"Browse to set temporary folder",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 223, 79, 18, 14},
        {-1, u"BUTTON", u"Performance option", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 98, 234, 80},
        {IDC_PREF_ACCELERATION, u"BUTTON", u"D&isable display acceleration while using Tavex Manager",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 14, 110, 220, 10},
        {IDC_PREF_ACCELERATION_NOTE, u"STATIC",
         u"If you are having issues with playback or blank videos, you may wish to try disabling the display "
         u"acceleration. In most cases, leave this box unchecked.\n\nNote:  This setting will not take effect until "
         u"the next time Tavex Manager is run.",
         WS_CHILD | WS_VISIBLE | SS_LEFT, 14, 124, 220, 50},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 83, 185, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 137, 185, 50, 14},
        {kHelpButton, u"BUTTON", u"Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 191, 185, 50, 14},
    },
};

const bool kRegistered = [] {
    RegisterDialogTemplate(&kPreferencesTemplate);
    return true;
}();

// The system's long form of an existing path; empty for a missing one.
CString LongForm(const CString& path)
{
    if (path.IsEmpty() || !QFileInfo::exists(path.qt()))
        return CString();
    return path.Left(260);
}

CString WithoutOneBackslash(CString text)
{
    if (text.GetLength() > 1 && (text.Right(1) == u"\\" || text.Right(1) == u"/"))
        text = text.Left(text.GetLength() - 1);
    return text;
}

} // namespace

CPreferencesDlg::CPreferencesDlg(CGlobalConfig* config, CWnd* parent)
    : CTavexManagerModalDlgBase(IDD_PREFERENCES, parent), m_config(config)
{
}

CPreferencesDlg::~CPreferencesDlg() = default;

void CPreferencesDlg::DoDataExchange(CDataExchange* dx)
{
    CTavexManagerModalDlgBase::DoDataExchange(dx);
    DDX_Check(dx, IDC_PREF_WELCOME, m_config->m_ShowWelcomeDlg);
    if (!dx->m_bSaveAndValidate) {
        BOOL disabled = m_config->IsDisplayAccelerationDisabled() ? TRUE : FALSE;
        DDX_Check(dx, IDC_PREF_ACCELERATION, disabled);
    }
}

BOOL CPreferencesDlg::OnInitDialog()
{
    CTavexManagerModalDlgBase::OnInitDialog();
    m_toolTip.Create(this);
    m_toolTip.Activate(TRUE);
    const struct {
        QVXCtrl::QVXIconButton* button;
        UINT id, tip;
    } browses[] = {{&m_projectBrowse, IDC_PREF_PROJECT_BROWSE, IDS_TIP_BROWSE_PROJECT_FOLDER},
                   {&m_tempBrowse, IDC_PREF_TEMP_BROWSE, IDS_TIP_BROWSE_TEMP_FOLDER}};
    for (const auto& b : browses) {
        if (!b.button->SubclassDlgItem(b.id, this))
            continue;
        b.button->SetIcon(IDI_BROWSE_FOLDER, 16, 16, 0, false, true);
        CString tip;
        tip.LoadString(b.tip);
        m_toolTip.AddTool(b.button, tip);
    }

    CString project = LongForm(m_config->m_PreferencesSavedPath);
    if (project.IsEmpty())
        project = GetDefaultProjectFolder();
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_PREF_PROJECT_FOLDER)))
        edit->setText(WithoutOneBackslash(project).qt());
    CString temp = LongForm(m_config->m_TempDir);
    if (temp.IsEmpty())
        CanWriteToFolder(temp, TRUE);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_PREF_TEMP_FOLDER)))
        edit->setText(WithoutOneBackslash(temp).qt());

    if (g_WindowsVersion == kWindowsSixBranch) {
        if (auto* box = qobject_cast<QCheckBox*>(GetDlgItemWidget(IDC_PREF_ACCELERATION))) {
            box->setChecked(false);
            box->setEnabled(false);
        }
        CString note;
        note.LoadString(IDS_NO_ACCELERATION_CONTROL);
        if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PREF_ACCELERATION_NOTE)))
            label->setText(note.qt());
    }

    if (auto* tips = qobject_cast<QCheckBox*>(GetDlgItemWidget(IDC_PREF_TIPS))) {
        const int state = AreTipsEnabled();
        if (state == 2) {
            tips->setTristate(true);
            tips->setCheckState(Qt::PartiallyChecked);
        } else {
            tips->setChecked(state == 1);
        }
    }
    return TRUE;
}

BOOL CPreferencesDlg::PreTranslateMessage(MSG* msg)
{
    m_toolTip.RelayEvent(msg);
    return CTavexManagerModalDlgBase::PreTranslateMessage(msg);
}

BOOL CPreferencesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_PREF_PROJECT_BROWSE) {
            tavex::shell::BrowseForWritableFolder(GetWidget(), IDC_PREF_PROJECT_FOLDER, IDS_SELECT_PROJECT_FOLDER,
                                                  IDS_FOLDER_CREATE_FAILED);
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_PREF_TEMP_BROWSE) {
            tavex::shell::BrowseForWritableFolder(GetWidget(), IDC_PREF_TEMP_FOLDER, IDS_SELECT_TEMP_FOLDER,
                                                  IDS_TEMP_FOLDER_INVALID);
            return TRUE;
        }
        if (LOWORD(wParam) == kHelpButton) {
            if (CWinApp* app = AfxGetApp())
                app->WinHelp(0x20000 + IDD_PREFERENCES, HELP_CONTEXT);
            return TRUE;
        }
    }
    return CTavexManagerModalDlgBase::OnCommand(wParam, lParam);
}

void CPreferencesDlg::OnOK()
{
    auto text = [this](int id) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(id));
        return WithoutOneBackslash(CString(edit ? edit->text() : QString()));
    };
    auto focus = [this](int id) {
        if (QWidget* w = GetDlgItemWidget(id))
            w->setFocus();
    };
    const CString project = text(IDC_PREF_PROJECT_FOLDER);
    const bool projectOk = tavex::shell::ConfirmFolderExists(GetWidget(), project);
    // The tip comes whether or not the folder was refused.
    tavex::shell::TipIfFolderIsRemote(GetWidget(), project);
    if (!projectOk) {
        focus(IDC_PREF_PROJECT_FOLDER);
        return;
    }
    m_config->m_PreferencesSavedPath = project;

    const CString temp = text(IDC_PREF_TEMP_FOLDER);
    if (!tavex::shell::ConfirmFolderExists(GetWidget(), temp)) {
        focus(IDC_PREF_TEMP_FOLDER);
        return;
    }
    m_config->m_TempDir = temp;
    auto* acceleration = qobject_cast<QCheckBox*>(GetDlgItemWidget(IDC_PREF_ACCELERATION));
    m_config->m_DisableDisplayAcceleration = acceleration && acceleration->isChecked() ? TRUE : FALSE;

    if (auto* tips = qobject_cast<QCheckBox*>(GetDlgItemWidget(IDC_PREF_TIPS))) {
        if (tips->checkState() == Qt::Checked) {
            ResetTips();
        } else if (tips->checkState() == Qt::Unchecked) {
            ResetTips();
            DisableAllTips();
        }
    }
    CTavexManagerModalDlgBase::OnOK();
}
