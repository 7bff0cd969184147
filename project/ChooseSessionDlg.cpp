/*
 * Shows the components on offer as a checked list and narrows m_sessions to the checked ones when
 * the user confirms. The caller fills m_sessions, m_titleClipsOffered and, for an import,
 * m_componentsInFile before DoModal; OnInitDialog then hides the groups the mode does not need,
 * closes the gaps through Layout and fills the list. Row i stands for m_sessions[i], and the title
 * clips, when offered, take the last row; OnOK relies on that order to turn checks back into
 * recordings.
 */
#include <project/ChooseSessionDlg.h>

#include <project/DialogItems_p.h>
#include <project/QVXSorvaSession.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Windowing.h>
#include <resources/manager/archive_ids.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QWidget>

#include <utility>

namespace {

constexpr int kHelpId = 57670;
constexpr DWORD kInfoTip = 0x00000400;
constexpr DWORD kLabelTip = 0x00004000;

// Positions are dialog units. The two %d in the file text are filled by OnInitDialog, which reads
// the text back from the control as its format.
const DialogTemplate kChooseSessionTemplate{
    IDD_CHOOSE_SESSION,
    u"Export Project Components",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    260,
    277,
    {
        {IDC_CHOOSE_FILE_GROUP, u"BUTTON", u"File project components", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 7, 246,
         40},
        {IDC_CHOOSE_FILE_TEXT, u"STATIC",
         u"The file contains %d components.  There are more components in the file than available for import "
         u"because %d of these components already exist in the current project.",
         WS_CHILD | WS_VISIBLE | SS_LEFT, 14, 18, 232, 24},
        {IDC_CHOOSE_LIST_GROUP, u"BUTTON", u"&Project components available for export",
         WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 52, 246, 120},
        {IDC_CHOOSE_LIST, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT, 14, 64,
         232, 84},
        {IDC_CHOOSE_SELECT_ALL, u"BUTTON", u"&Select All", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 14, 152, 60, 14},
        {IDC_CHOOSE_CLEAR_ALL, u"BUTTON", u"&Clear All", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 78, 152, 60, 14},
        {IDC_CHOOSE_PASSWORD_GROUP, u"BUTTON", u"Password", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 176, 246, 74},
        {IDC_CHOOSE_PASSWORD_TEXT, u"STATIC",
         u"Please enter a password if you wish to password-protect the exported components.",
         WS_CHILD | WS_VISIBLE | SS_LEFT, 14, 187, 232, 16},
        {IDC_CHOOSE_PASSWORD_LABEL, u"STATIC", u"&Enter password:", WS_CHILD | WS_VISIBLE | SS_LEFT, 14, 208, 80, 8},
        {IDC_CHOOSE_PASSWORD, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 100, 206,
         146, 12},
        {IDC_CHOOSE_CONFIRM_LABEL, u"STATIC", u"&Re-enter password:", WS_CHILD | WS_VISIBLE | SS_LEFT, 14, 226, 80, 8},
        {IDC_CHOOSE_CONFIRM, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 100, 224,
         146, 12},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 95, 256, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 149, 256, 50, 14},
        {kHelpId, u"BUTTON", u"&Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 203, 256, 50, 14},
    },
};

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Empty text answers false: leaving both password fields empty is allowed and means an export
// without a password.
bool IsBlanksOnly(const CString& text)
{
    return !text.IsEmpty() && text.qt().trimmed().isEmpty();
}

} // namespace

CChooseSessionDlg::CChooseSessionDlg(BYTE mode, CWnd* parent)
    : CTavexManagerModalDlgBase(IDD_CHOOSE_SESSION, parent), m_mode(mode), m_list(true, true, true, true)
{
    // The static's initializer registers the template at the first construction only; the comma
    // expression just gives it a value to hold.
    static const bool registered = (RegisterDialogTemplate(&kChooseSessionTemplate), true);
    (void)registered;
}

void CChooseSessionDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_CHOOSE_LIST, m_list);
}

// Closes the gaps left by hidden groups and shrinks the dialog by the same amount. In template
// units, hiding the file group moves what lies below it up by 52 - 7 = 45, and hiding the password
// group moves the buttons up by 78; with both hidden the dialog loses 123. If a group widget is
// missing, nothing moves.
void CChooseSessionDlg::Layout(bool fileGroupShown, bool passwordShown)
{
    QWidget* self = GetWidget();
    QWidget* fileGroup = GetDlgItemWidget(IDC_CHOOSE_FILE_GROUP);
    QWidget* listGroup = GetDlgItemWidget(IDC_CHOOSE_LIST_GROUP);
    QWidget* passwordGroup = GetDlgItemWidget(IDC_CHOOSE_PASSWORD_GROUP);
    if (!self || !fileGroup || !listGroup || !passwordGroup)
        return;
    int shrink = 0;
    if (!fileGroupShown) {
        const int distance = listGroup->y() - fileGroup->y();
        const int top = fileGroup->y();
        // Direct children only: their y is measured in the dialog, as the groups' is, while deeper
        // widgets travel with their parent.
        for (QWidget* child : self->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->y() > top)
                child->move(child->x(), child->y() - distance);
        }
        shrink += distance;
    }
    if (!passwordShown) {
        // Only the buttons lie below the password group. Its bottom is 176 + 74 = 250 and the list
        // group's is 52 + 120 = 172, so OK goes from 256 to 178. An earlier shift moved both
        // groups alike and leaves this difference unchanged.
        const int distance = passwordGroup->geometry().bottom() - listGroup->geometry().bottom();
        for (int id : {IDOK, IDCANCEL, kHelpId}) {
            if (QWidget* button = GetDlgItemWidget(id))
                button->move(button->x(), button->y() - distance);
        }
        shrink += distance;
    }
    if (shrink > 0) {
        self->setMinimumSize(0, 0);
        self->setFixedSize(self->width(), self->height() - shrink);
    }
}

BOOL CChooseSessionDlg::OnInitDialog()
{
    if (!CTavexManagerModalDlgBase::OnInitDialog())
        return FALSE;
    const int offered = static_cast<int>(m_sessions.size()) + (m_titleClipsOffered ? 1 : 0);
    bool fileGroupShown = false;
    bool passwordShown = true;
    if (m_mode == Import) {
        SetWindowText(Text(IDS_IMPORT_COMPONENTS_CAPTION));
        tavex::project::SetItemText(*this, IDC_CHOOSE_LIST_GROUP, Text(IDS_COMPONENTS_FOR_IMPORT));
        for (int id : {IDC_CHOOSE_PASSWORD_GROUP, IDC_CHOOSE_PASSWORD_TEXT, IDC_CHOOSE_PASSWORD_LABEL,
                       IDC_CHOOSE_CONFIRM_LABEL, IDC_CHOOSE_PASSWORD, IDC_CHOOSE_CONFIRM}) {
            tavex::project::ShowItem(*this, id, false);
        }
        passwordShown = false;
        // With 5 components in the file, 3 recordings and the title clips on offer, 4 are offered
        // and the text reports 5 and 1. Equal numbers keep the group hidden.
        if (offered < static_cast<int>(m_componentsInFile)) {
            CString formatted;
            formatted.Format(tavex::project::GetItemText(*this, IDC_CHOOSE_FILE_TEXT),
                             static_cast<int>(m_componentsInFile), static_cast<int>(m_componentsInFile) - offered);
            tavex::project::SetItemText(*this, IDC_CHOOSE_FILE_TEXT, formatted);
            fileGroupShown = true;
        }
    } else {
        // The template gives these fields no password style, so the typed characters are masked
        // here, in export mode only.
        for (int id : {IDC_CHOOSE_PASSWORD, IDC_CHOOSE_CONFIRM}) {
            if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(id)))
                edit->setEchoMode(QLineEdit::Password);
        }
    }
    if (!fileGroupShown) {
        for (int id : {IDC_CHOOSE_FILE_GROUP, IDC_CHOOSE_FILE_TEXT}) {
            tavex::project::ShowItem(*this, id, false);
        }
    }
    Layout(fileGroupShown, passwordShown);

    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES | kInfoTip | kLabelTip);
    RECT client{};
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, CString(), 0, client.right - client.left);
    // One column without a heading.
    if (QTableWidget* table = m_list.GetTable())
        table->horizontalHeader()->hide();
    int row = 0;
    for (const auto& recording : m_sessions) {
        CString name = recording ? recording->GetName() : CString();
        if (name.IsEmpty())
            name.Format(IDS_UNNAMED_RECORDING, row);
        m_list.InsertItem(row, name);
        m_list.SetCheck(row, TRUE);
        ++row;
    }
    if (m_titleClipsOffered) {
        m_list.InsertItem(row, Text(IDS_TITLE_CLIPS_ITEM));
        m_list.SetCheck(row, TRUE);
    }
    return TRUE;
}

BOOL CChooseSessionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // One loop serves both buttons: the check state is simply whether Select All was the one
    // pressed.
    if (id == IDC_CHOOSE_SELECT_ALL || id == IDC_CHOOSE_CLEAR_ALL) {
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            m_list.SetCheck(i, id == IDC_CHOOSE_SELECT_ALL);
        return TRUE;
    }
    return CTavexManagerModalDlgBase::OnCommand(wParam, lParam);
}

void CChooseSessionDlg::OnOK()
{
    auto* first = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_CHOOSE_PASSWORD));
    auto* second = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_CHOOSE_CONFIRM));
    if (m_mode == Export && first && second) {
        const CString entered(first->text());
        const CString confirmed(second->text());
        UINT refusal = 0;
        if (entered.CompareNoCase(confirmed) != 0)
            refusal = IDS_PASSWORDS_DIFFER;
        else if (IsBlanksOnly(entered))
            // The zipper would drop such a password and write the archive unprotected.
            refusal = IDS_PASSWORD_BLANKS_ONLY;
        // A refusal returns before the base OnOK, so the dialog stays open and m_sessions still
        // holds everything on offer.
        if (refusal) {
            AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
            first->selectAll();
            first->setFocus();
            return;
        }
    }
    const int offered = static_cast<int>(m_sessions.size());
    int items = m_list.GetItemCount();
    m_titleClipsChosen = 0;
    // The extra row is counted off before recordings are matched. With 3 recordings and the title
    // clips there are 4 rows: row 3 is read here and items drops to 3.
    if (m_titleClipsOffered && items == offered + 1) {
        m_titleClipsChosen = m_list.GetCheck(items - 1) ? 1 : 0;
        --items;
    }
    std::vector<std::shared_ptr<QVXSorvaSession>> chosen;
    // If the rows do not match the recordings one to one, nothing is chosen, rather than taking
    // recordings by a wrong index.
    if (items == offered) {
        for (int i = 0; i < items; ++i) {
            if (m_list.GetCheck(i))
                chosen.push_back(m_sessions[static_cast<size_t>(i)]);
        }
    }
    m_sessions = chosen;
    if (first)
        m_password = CString(first->text());
    CTavexManagerModalDlgBase::OnOK();
}

// Hands back the script that was set before, so a test can put it back when done.
CChooseSessionDlg::Script CChooseSessionDlg::SetScript(Script script)
{
    return std::exchange(tavex::project::DialogScriptOf<CChooseSessionDlg>(), std::move(script));
}

INT_PTR CChooseSessionDlg::DoModal()
{
    // The script gets this dialog with the caller's fields already filled in, and its result
    // stands in for the button pressed.
    const Script& script = tavex::project::DialogScriptOf<CChooseSessionDlg>();
    return script ? script(*this) : CTavexManagerModalDlgBase::DoModal();
}
