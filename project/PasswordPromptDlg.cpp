/*
 * Runs a modal password prompt built from a template in memory. The caller fills the public
 * strings before DoModal; OnInitDialog copies them into the controls, and OnOK copies the typed
 * password back into the same member. With a script set, DoModal calls that instead and neither of
 * those two steps happens.
 */
#include "PasswordPromptDlg.h"

#include <project/DialogItems_p.h>

#include <platform/win/ui/GuiThread.h>
#include <platform/win/ui/Windowing.h>
#include <resources/manager/import_ids.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace {

const DialogTemplate kPasswordTemplate{
    IDD_PASSWORD_PROMPT,
    u"Enter Password",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    232,
    86,
    {
        {IDC_PASSWORD_PROMPT_TEXT, u"STATIC",
         u"The recording you are importing is password protected. Please enter the password below.",
         WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 7, 218, 24},
        {-1, u"STATIC", u"&Password:", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 40, 40, 8},
        {IDC_PASSWORD_EDIT, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 38, 175,
         14},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 65, 65, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 121, 65, 50, 14},
        {IDC_PASSWORD_HELP, u"BUTTON", u"&Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 175, 65, 50, 14},
    },
};

CPasswordPromptDlg::Script& PromptScript()
{
    static CPasswordPromptDlg::Script script;
    return script;
}

CWnd* OwnerOf(QWidget* parent)
{
    return parent ? CWnd::FromHandle(parent) : nullptr;
}

} // namespace

CPasswordPromptDlg::CPasswordPromptDlg(QWidget* parent) : CDialog(IDD_PASSWORD_PROMPT, OwnerOf(parent))
{
    // The static's initialiser registers the template once, at the first construction. The base
    // class has only been given the id by then, so this is early enough for DoModal.
    static const bool registered = (RegisterDialogTemplate(&kPasswordTemplate), true);
    (void)registered;
}

CPasswordPromptDlg::Script CPasswordPromptDlg::SetScript(Script script)
{
    Script previous = std::move(PromptScript());
    PromptScript() = std::move(script);
    return previous;
}

bool CPasswordPromptDlg::IsScripted()
{
    return static_cast<bool>(PromptScript());
}

INT_PTR CPasswordPromptDlg::DoModal()
{
    // The script gets the dialog itself, not a copy, so a password it sets is there for the caller
    // after the return.
    if (PromptScript())
        return PromptScript()(*this);
    return CDialog::DoModal();
}

BOOL CPasswordPromptDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The echo mode is set before the text, so a password supplied by the caller is never
    // displayed in clear.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_PASSWORD_EDIT))) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setText(m_password.qt());
    }
    QWidget* self = GetWidget();
    if (self && self->parentWidget())
        self->parentWidget()->window()->activateWindow();
    // Centred on the main window, 150 pixels above its middle, when that
    // stays right and below the virtual screen's top-left corner.
    if (QWidget* main = tavex::win::GetAppMainWidget(); main && self) {
        // With the main window's centre at (960, 540) and a dialog of 400 by 200 pixels, left is
        // 960 - 200 = 760 and top is 540 - 150 - 100 = 290.
        const QRect frame = main->frameGeometry();
        const int left = frame.center().x() - self->width() / 2;
        const int top = frame.center().y() - 150 - self->height() / 2;
        // Starts empty and grows to enclose every screen. A monitor to the left of the primary one
        // gives it a negative left edge, so negative positions can pass the test below; when the
        // test fails the dialog is not moved.
        QRect screen;
        for (QScreen* s : QGuiApplication::screens())
            screen = screen.united(s->geometry());
        if (top >= screen.top() && left >= screen.left())
            self->move(left, top);
    }
    // An empty caption or prompt leaves the template's own wording in place.
    if (!m_caption.IsEmpty())
        SetWindowText(m_caption);
    // The label has no class object of its own: GetDlgItem would not find it.
    if (!m_prompt.IsEmpty())
        tavex::project::SetItemText(*this, IDC_PASSWORD_PROMPT_TEXT, m_prompt);
    return TRUE;
}

void CPasswordPromptDlg::OnOK()
{
    // The edit is read before the base class ends the dialog. Cancel does not come this way, so
    // m_password then keeps what the caller put in.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_PASSWORD_EDIT)))
        m_password = CString(edit->text());
    CDialog::OnOK();
}
