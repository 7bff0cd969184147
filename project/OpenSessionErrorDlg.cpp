/*
 * Turns an error code, a file version and a recording name into the texts of a modal box and
 * reports which button ended it. The public class holds the data and builds the texts; a private
 * window class, made inside DoModal for one run, reads them back through a reference. A script
 * held in a function-local static takes the place of the window when it is set.
 */
#include <project/OpenSessionErrorDlg.h>

#include <project/QVXSorvaSession.h>

#include <platform/win/MessageBox.h>
#include <resources/manager/project_ids.h>

#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/Windowing.h>

#include <QApplication>
#include <QLabel>

namespace {

COpenSessionErrorDlg::Script& CurrentScript()
{
    static COpenSessionErrorDlg::Script script;
    return script;
}

} // namespace

COpenSessionErrorDlg::COpenSessionErrorDlg(int code, DWORD version, LPCWSTR recordingName, QWidget* owner)
    : m_code(code), m_version(version), m_name(recordingName ? recordingName : u""), m_owner(owner)
{
}

COpenSessionErrorDlg::Script COpenSessionErrorDlg::SetScript(Script script)
{
    // The old script is handed back so that a caller can put it in again afterwards. The static is
    // assigned right after the move, because a moved-from std::function has no specified content.
    Script previous = std::move(CurrentScript());
    CurrentScript() = std::move(script);
    return previous;
}

CString COpenSessionErrorDlg::GetMessageText() const
{
    CString text;
    QVXSorvaSession::GetErrorText(text, m_code, false);
    // The version is packed with the major number in the high 16 bits and the minor and patch
    // numbers in one byte each below: 0x00020301 is shown as " (2.3.1)".
    if (m_code == QVXSorvaSession::SE_UNSUPPORTED_VERSION)
        text.AppendFormat(u" (%u.%u.%u)", m_version >> 16, (m_version >> 8) & 0xFF, m_version & 0xFF);
    return text;
}

CString COpenSessionErrorDlg::GetShownName() const
{
    return m_name.IsEmpty() ? CString(u"Unknown Recording") : m_name;
}

CString COpenSessionErrorDlg::GetShownText() const
{
    CString text;
    // This call only asks whether the code has a text; GetMessageText does not pass that answer
    // on, so it is tested here before the full text is built.
    if (!QVXSorvaSession::GetErrorText(text, m_code, false))
        return CString(u"An undefined error occurred.");
    return GetMessageText();
}

namespace {

constexpr int IDC_OPEN_SESSION_ERROR_TEXT = 1288, IDC_OPEN_SESSION_NAME = 1289;

// The name and error labels carry fallback texts that OnInitDialog replaces. Skip is the default
// button.
const DialogTemplate kTemplate{
    IDD_OPEN_SESSION_ERROR,
    u"Error Opening Recording",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    250,
    132,
    {
        {-1, u"STATIC", u"While opening the recording", WS_CHILD | WS_VISIBLE, 7, 7, 236, 10},
        {IDC_OPEN_SESSION_NAME, u"STATIC", u"Unknown Recording", WS_CHILD | WS_VISIBLE, 17, 19, 226, 10},
        {-1, u"STATIC", u"the following error occurred:", WS_CHILD | WS_VISIBLE, 7, 33, 236, 10},
        {IDC_OPEN_SESSION_ERROR_TEXT, u"STATIC", u"An undefined error occurred.", WS_CHILD | WS_VISIBLE, 17, 45, 226,
         20},
        {-1, u"STATIC",
         u"You may choose to Skip opening the recording, Delete the recording from the project, or Cancel opening "
         u"the project.",
         WS_CHILD | WS_VISIBLE, 7, 70, 236, 30},
        {IDC_OPEN_SESSION_SKIP, u"BUTTON", u"&Skip", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 79, 108, 50,
         14},
        {IDC_OPEN_SESSION_DELETE, u"BUTTON", u"&Delete", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 136, 108,
         50, 14},
        {IDCANCEL, u"BUTTON", u"&Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 193, 108, 50, 14},
    },
};

class COpenSessionErrorWindow : public CDialog
{
public:
    explicit COpenSessionErrorWindow(const COpenSessionErrorDlg& owner)
        : CDialog(IDD_OPEN_SESSION_ERROR), m_owner(owner)
    {
        // The template has to be registered before DoModal builds the window from its id. It is
        // passed by address, which stays valid because kTemplate has static storage.
        RegisterDialogTemplate(&kTemplate);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The labels exist only once the base class has run its own initialisation, so the lookups
        // come after it.
        if (auto* name = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_OPEN_SESSION_NAME)))
            name->setText(m_owner.GetShownName().qt());
        if (auto* text = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_OPEN_SESSION_ERROR_TEXT)))
            text->setText(m_owner.GetShownText().qt());
        QApplication::beep();
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam);
        // Skip and Delete end the dialog with their own ids, which DoModal then tells apart; other
        // commands, Cancel among them, go to the base class.
        if (id == int(IDC_OPEN_SESSION_SKIP) || id == int(IDC_OPEN_SESSION_DELETE)) {
            EndDialog(id);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

private:
    // Not owned: the window is a local of the owner's DoModal, so the owner outlives it.
    const COpenSessionErrorDlg& m_owner;
};

} // namespace

int COpenSessionErrorDlg::DoModal()
{
    // A script's answer is returned as it is, without the mapping applied to the window's result
    // below.
    if (const Script& script = CurrentScript())
        return script(*this);
    // Widgets need a QApplication; with none, or with just a QCoreApplication, the answer is
    // Cancel and no window is made.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return IDCANCEL;
    COpenSessionErrorWindow dialog(*this);
    if (m_owner)
        dialog.SetParentWindow(reinterpret_cast<HWND>(m_owner));
    const INT_PTR result = dialog.DoModal();
    // Results other than Skip and Delete, such as a failure to open the dialog, count as Cancel.
    return result == IDC_OPEN_SESSION_SKIP || result == IDC_OPEN_SESSION_DELETE ? int(result) : IDCANCEL;
}
