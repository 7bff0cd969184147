/*
 * Shows and edits the upgrade-check settings in a modal dialog built from a template registered at
 * start-up. The constructor reads the stored settings into three plain fields, which ShowFields
 * copies to the controls once the window exists. Clicks change the fields and the settings in
 * memory; OnOK alone reads the controls back, checks them and saves.
 */
#include <shell/web/UpgraderDlg.h>

#include <resources/manager/web_ids.h>

#include <controls/ModalDialogs.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Windowing.h>

#include <QCheckBox>
#include <QLineEdit>

namespace TavexUpgradeChecking {
namespace {

constexpr int kHelpButton = 57670;
constexpr DWORD ES_NUMBER = 0x2000;

const DialogTemplate kSettingsTemplate{
    IDD_UPGRADE_SETTINGS,
    u"Check for Upgrade Settings",
    u"Microsoft Sans Serif",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    250,
    103,
    {
        {-1, u"BUTTON", u"Check for upgrade", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 7, 236, 68},
        {IDC_UPGRADE_ENABLE, u"BUTTON", u"&Enable automatic check for upgrade",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 15, 20, 200, 10},
        {IDC_UPGRADE_DAYS_LABEL, u"STATIC", u"&Days between checks:", WS_CHILD | WS_VISIBLE | SS_LEFT, 27, 37, 80, 8},
        {IDC_UPGRADE_DAYS, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 110, 35, 30, 12},
        {IDC_UPGRADE_PROMPT, u"BUTTON", u"&Prompt before checking for upgrade",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 15, 56, 200, 10},
        {IDC_UPGRADE_RESTORE, u"BUTTON", u"&Restore Default", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 82, 60, 14},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 85, 82, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 139, 82, 50, 14},
        {kHelpButton, u"BUTTON", u"Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 193, 82, 50, 14},
    },
};

// Runs during static initialisation and hands over the template's address, so the template needs
// static storage. It is defined above because objects in one file are initialised in order of
// definition.
const bool kRegistered = [] {
    RegisterDialogTemplate(&kSettingsTemplate);
    return true;
}();

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

CTavexUpgraderDlg::CTavexUpgraderDlg() : CDialog(IDD_UPGRADE_SETTINGS, nullptr)
{
    // A failed load falls back to the defaults, so the fields get values either way. The controls
    // are filled later, from OnInitDialog.
    if (!m_settings.Load())
        m_settings.RestoreDefaults();
    m_enable = m_settings.GetAllowDateBasedCheck() ? 1 : 0;
    m_prompt = m_settings.GetPromptToCheck() ? 1 : 0;
    m_days = m_settings.GetDaysBetween();
}

void CTavexUpgraderDlg::ShowFields()
{
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItemWidget(IDC_UPGRADE_ENABLE)))
        box->setChecked(m_enable != 0);
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItemWidget(IDC_UPGRADE_PROMPT)))
        box->setChecked(m_prompt != 0);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_UPGRADE_DAYS)))
        edit->setText(QString::number(m_days));
    FollowEnable();
}

void CTavexUpgraderDlg::FollowEnable()
{
    for (UINT id : {IDC_UPGRADE_DAYS_LABEL, IDC_UPGRADE_DAYS})
        if (QWidget* w = GetDlgItemWidget(static_cast<int>(id)))
            w->setEnabled(m_enable != 0);
}

BOOL CTavexUpgraderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowFields();
    return TRUE;
}

BOOL CTavexUpgraderDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_UPGRADE_ENABLE:
            // The field is flipped, not read from the box, so the two must agree before each
            // click; ShowFields sets the box from the field.
            m_enable = m_enable ? 0 : 1;
            FollowEnable();
            return TRUE;
        case IDC_UPGRADE_RESTORE:
            // Only the copy in memory goes back to the defaults here. The store is written in
            // OnOK, so leaving by Cancel keeps the saved settings.
            m_settings.RestoreDefaults();
            m_enable = m_settings.GetAllowDateBasedCheck() ? 1 : 0;
            m_prompt = m_settings.GetPromptToCheck() ? 1 : 0;
            m_days = m_settings.GetDaysBetween();
            ShowFields();
            return TRUE;
        case kHelpButton:
            if (CWinApp* app = AfxGetApp())
                app->WinHelp(HELP_UPGRADE_SETTINGS, HELP_CONTEXT);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CTavexUpgraderDlg::OnOK()
{
    auto* enable = qobject_cast<QCheckBox*>(GetDlgItemWidget(IDC_UPGRADE_ENABLE));
    auto* prompt = qobject_cast<QCheckBox*>(GetDlgItemWidget(IDC_UPGRADE_PROMPT));
    auto* days = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_UPGRADE_DAYS));
    m_enable = enable && enable->isChecked() ? 1 : 0;
    m_prompt = prompt && prompt->isChecked() ? 1 : 0;
    bool number = false;
    const int value = days ? days->text().trimmed().toInt(&number) : 0;
    // The text must parse even with automatic checking off: an empty box stops here, and so does
    // 4000000000, which overflows int. Spaces at the ends are trimmed first.
    if (!number) {
        AfxMessageBox(u"Please enter an integer.", MB_OK | MB_ICONEXCLAMATION);
        if (days)
            days->setFocus();
        return;
    }
    m_days = value;
    // The range counts only while checking is on: 0 or 400 days is refused then, but stored as it
    // stands with checking off. The setters come after both checks, so a refused entry reaches no
    // setting.
    if (m_enable && (m_days < 1 || m_days > 365)) {
        AfxMessageBox(LoadText(IDS_UPGRADE_DAYS_RANGE), MB_OK);
        if (days)
            days->setFocus();
        return;
    }
    m_settings.SetAllowDateBasedCheck(m_enable != 0);
    m_settings.SetPromptToCheck(m_prompt != 0);
    m_settings.SetDaysBetween(m_days);
    m_settings.Save();
    EndDialog(IDOK);
}

} // namespace TavexUpgradeChecking

void ShowUpgradeSettings()
{
    // Declared before the dialog and so destroyed after it: the pause covers the dialog's whole
    // life.
    CPlaybackPauser pause;
    TavexUpgradeChecking::CTavexUpgraderDlg dialog;
    dialog.DoModal();
}
