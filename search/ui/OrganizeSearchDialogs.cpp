#include <search/ui/OrganizeSearchDialogs.h>

#include <resources/manager/search_ids.h>
#include <resources/manager/shell_ids.h>
#include <search/QueryArray.h>
#include <search/SearchListManager.h>
#include <search/ui/SaveSearchDialogs.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/ListBox.h>
#include <utility/FileDialogs.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>

using namespace tavex::search::ui;

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
constexpr LPCWSTR kExtension = u"mgrsrch";

const DialogTemplate kOrganizeTemplate{
    IDD_ORGANIZE_SEARCHES,
    u"Organize Search Profiles",
    u"MS Shell Dlg",
    8,
    kDialogStyle,
    232,
    214,
    {
        {IDC_ORGANIZE_TOOLBAR_PLACE, u"STATIC", u"", WS_CHILD | SS_LEFT, 7, 7, 143, 16},
        {IDC_ORGANIZE_LIST, u"LISTBOX", u"",
         kTab | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
             LBS_DISABLENOSCROLL,
         7, 27, 160, 180},
        {IDC_ORGANIZE_IMPORT, u"BUTTON", u"&Import...", kTab | BS_PUSHBUTTON, 174, 27, 51, 14},
        {IDC_ORGANIZE_EXPORT, u"BUTTON", u"&Export...", kTab | BS_PUSHBUTTON, 174, 45, 51, 14},
        {IDC_ORGANIZE_EXPORT_ALL, u"BUTTON", u"Export &All...", kTab | BS_PUSHBUTTON, 174, 63, 51, 14},
        {IDC_ORGANIZE_SET_DEFAULT, u"BUTTON", u"Set as &Default", kTab | BS_PUSHBUTTON, 174, 89, 51, 14},
        {IDOK, u"BUTTON", u"Close", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 174, 175, 51, 14},
        {57670, u"BUTTON", u"Help", kTab | BS_PUSHBUTTON, 174, 193, 51, 14},
    },
};

const DialogTemplate kMoveTemplate{
    IDD_MOVE_SEARCH,
    u"Move Search To Group",
    u"MS Shell Dlg",
    8,
    kDialogStyle,
    186,
    130,
    {
        {-1, u"STATIC", u"&Select destination group name", kChild | SS_LEFT, 7, 7, 172, 8},
        {IDC_MOVE_GROUPS, u"LISTBOX", u"", kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 7, 19,
         172, 84},
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 75, 109, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kTab | BS_PUSHBUTTON, 129, 109, 50, 14},
    },
};

const DialogTemplate kRenameTemplate{
    IDD_RENAME_SEARCH,
    u"Rename",
    u"MS Shell Dlg",
    8,
    kDialogStyle,
    186,
    62,
    {
        {IDC_RENAME_LABEL, u"STATIC", u"", kChild | SS_LEFT, 7, 7, 172, 8},
        {IDC_RENAME_NAME, u"EDIT", u"", kTab | WS_BORDER | ES_AUTOHSCROLL, 7, 19, 172, 12},
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 75, 41, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kTab | BS_PUSHBUTTON, 129, 41, 50, 14},
    },
};

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

int Ask(CDialog* dialog, const CString& text, UINT type)
{
    return MessageBoxW(dialog->GetWidget(), text, CString(tavex::MessageBoxAppName()), type);
}

CString FilterText()
{
    CString filter;
    filter.Format(Text(IDS_SEARCH_PROFILE_FILTER), kExtension, kExtension);
    return filter;
}

} // namespace

// ---- Move Search To Group ----

CMoveSearchDlg::CMoveSearchDlg(const CString& identity, CWnd* parent)
    : CDialog(IDD_MOVE_SEARCH, parent), m_identity(identity)
{
    RegisterDialogTemplate(&kMoveTemplate);
}

BOOL CMoveSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListBox& groups = m_groups;
    if (groups.SubclassDlgItem(IDC_MOVE_GROUPS, this)) {
        const CSearchListManager& store = CSearchListManager::Instance();
        for (int g = 0; g < store.GetGroupCount(); ++g) {
            CString name, key;
            store.GetGroupAt(g, &name, &key);
            const int row = groups.AddString(name);
            groups.SetItemData(row, static_cast<DWORD_PTR>(g));
        }
        if (groups.GetCount() > 0)
            groups.SetCurSel(0);
    }
    return TRUE;
}

void CMoveSearchDlg::OnOK()
{
    const int row = m_groups.GetCurSel();
    if (row >= 0) {
        CString name, key;
        CSearchListManager::Instance().GetGroupAt(static_cast<int>(m_groups.GetItemData(row)), &name, &key);
        CSearchListManager::Instance().MoveQueryToGroup(m_identity, key);
    }
    CDialog::OnOK();
}

// ---- Rename ----

CRenameSearchDlg::CRenameSearchDlg(UINT kind, const CString& name, CWnd* parent)
    : CDialog(IDD_RENAME_SEARCH, parent), m_kind(kind), m_name(name)
{
    RegisterDialogTemplate(&kRenameTemplate);
}

BOOL CRenameSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString kind = Text(m_kind);
    CString label;
    label.Format(Text(IDS_SEARCH_RENAME_PROMPT), kind.GetString());
    if (auto* text = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_RENAME_LABEL)))
        text->setText(label.toQString());
    QString title = kind.toQString();
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    CString caption;
    caption.Format(Text(IDS_SEARCH_RENAME_CAPTION), CString(title).GetString());
    SetWindowText(caption);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_RENAME_NAME))) {
        edit->setText(m_name.toQString());
        edit->selectAll();
        edit->setFocus();
    }
    return FALSE; // the focus is set
}

void CRenameSearchDlg::OnOK()
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_RENAME_NAME));
    const CString name = edit ? CString(edit->text()) : CString();
    if (name.IsEmpty()) {
        Ask(this, Text(IDS_SEARCH_ENTER_NAME), MB_OK);
        if (edit) {
            edit->selectAll();
            edit->setFocus();
        }
        return;
    }
    m_newName = name;
    CDialog::OnOK();
}

// ---- Organize ----

COrganizeFavoriteSearchesDlg::COrganizeFavoriteSearchesDlg(CWnd* parent) : CDialog(IDD_ORGANIZE_SEARCHES, parent)
{
    RegisterDialogTemplate(&kOrganizeTemplate);
    m_disabledImages.m_grey = true;
}

CString COrganizeFavoriteSearchesDlg::ExportFileName(const CString& text)
{
    QString name = (text.IsEmpty() ? Text(IDS_UNTITLED) : text).toQString().left(256);
    for (QChar& c : name)
        if (QStringLiteral("\"\\/?<>*:|").contains(c))
            c = QLatin1Char('_');
    return CString(name);
}

BOOL COrganizeFavoriteSearchesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const UINT icons[] = {614, 612, 611, 609, 610, 613};
    for (QVXCtrl::QVXImageList* list : {&m_images, &m_disabledImages}) {
        list->Create(18, 18, ILC_COLOR32 | ILC_MASK, 6, 1);
        for (UINT icon : icons)
            list->AddIconResource(icon, 18, 18, false);
    }
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    m_toolbar.SetNormalColors(face, face);
    m_toolbar.SetDisabledColors(face, face);
    m_toolbar.CreateEx(this, TBSTYLE_FLAT);
    m_toolbar.SetOwner(this);
    m_toolbar.SetImageList(&m_images);
    m_toolbar.SetDisabledImageList(&m_disabledImages);
    m_toolbar.SetSizes(SIZE{25, 24}, SIZE{18, 18});
    const UINT ids[] = {ID_ORGANIZE_MOVE_UP, ID_ORGANIZE_MOVE_DOWN, ID_ORGANIZE_MOVE_TO_GROUP,
                        ID_ORGANIZE_DELETE,  ID_ORGANIZE_RENAME,    ID_ORGANIZE_ADD_GROUP};
    const int images[] = {0, 1, 5, 2, 3, 4};
    m_toolbar.SetButtons(ids, 6);
    for (int i = 0; i < 6; ++i) {
        m_toolbar.SetButtonInfo(i, ids[i], TBBS_BUTTON, images[i]);
        if (QAction* action = m_toolbar.GetButtonAction(i))
            action->setToolTip(Text(ids[i]).toQString().left(80));
    }
    if (QWidget* place = GetDlgItemWidget(IDC_ORGANIZE_TOOLBAR_PLACE))
        if (QWidget* bar = m_toolbar.GetWidget()) {
            bar->setGeometry(place->geometry());
            bar->raise();
        }

    m_list.SubclassDlgItem(IDC_ORGANIZE_LIST, this);
    m_list.SetCheckImages(LoadIconResource(603, 16, 16), LoadIconResource(602, 16, 16));
    m_list.m_hiddenIdentities = {CString(CSearchListManager::kLastRunID)};
    m_list.m_notifyWnd = this;
    m_list.FillList();
    m_list.SetCurrentItem(0, true);
    UpdateButtons();
    return TRUE;
}

QVXCtrl::QVXGroupListBox::Node* COrganizeFavoriteSearchesDlg::Current() const
{
    return m_list.GetNode(m_list.GetCaretItem());
}

void COrganizeFavoriteSearchesDlg::UpdateButtons()
{
    QVXCtrl::QVXGroupListBox::Node* node = Current();
    if (!node)
        return;
    const bool profile = !node->IsGroup();
    if (CWnd* button = GetDlgItem(IDC_ORGANIZE_SET_DEFAULT))
        button->EnableWindow(profile);
    else if (QWidget* widget = GetDlgItemWidget(IDC_ORGANIZE_SET_DEFAULT))
        widget->setEnabled(profile);
    if (QAction* action = m_toolbar.GetButtonAction(m_toolbar.CommandToIndex(ID_ORGANIZE_MOVE_TO_GROUP)))
        action->setEnabled(profile);
}

void COrganizeFavoriteSearchesDlg::Tell(const CString& text)
{
    Ask(this, text, MB_OK);
}

void COrganizeFavoriteSearchesDlg::RefillKeepingRow()
{
    const int selected = m_list.GetCurSel();
    m_list.FillList();
    m_list.SetCurrentItem(selected, true);
}

void COrganizeFavoriteSearchesDlg::Move(int delta)
{
    QVXCtrl::QVXGroupListBox::Node* node = Current();
    if (!node)
        return;
    const CString key = node->m_key;
    CSearchListManager& store = CSearchListManager::Instance();
    if (node->IsGroup())
        store.MoveGroup(key, delta);
    else
        store.MoveQuery(key, delta);
    m_list.FillList();
    m_list.SelectByKey(key);
    m_list.SetCurrentItem(m_list.FindRow(key), true);
}

void COrganizeFavoriteSearchesDlg::MoveToGroup()
{
    QVXCtrl::QVXGroupListBox::Node* node = Current();
    if (!node || node->IsGroup())
        return;
    CMoveSearchDlg move(node->m_key, this);
    if (move.DoModal() == IDOK)
        m_list.FillList();
}

void COrganizeFavoriteSearchesDlg::Delete()
{
    QVXCtrl::QVXGroupListBox::Node* node = Current();
    if (!node) {
        Tell(Text(IDS_SEARCH_SELECT_GROUP_OR_SEARCH));
        return;
    }
    const bool group = node->IsGroup();
    const CString key = node->m_key;
    const CString text =
        group ? static_cast<CSearchListGroupNode*>(node)->m_name : static_cast<CSearchListNode*>(node)->GetShownText();
    CString question;
    question.Format(Text(group ? IDS_SEARCH_DELETE_GROUP_QUESTION : IDS_SEARCH_DELETE_SEARCH_QUESTION),
                    text.GetString());
    if (Ask(this, question, MB_YESNO) == IDNO)
        return;
    CSearchListManager& store = CSearchListManager::Instance();
    if (group) {
        if (!store.DeleteGroup(key)) {
            CString failed;
            failed.Format(Text(IDS_SEARCH_DELETE_GROUP_FAILED), text.GetString());
            Tell(failed);
        }
    } else {
        store.DeleteQuery(key);
    }
    m_list.FillList();
}

void COrganizeFavoriteSearchesDlg::Rename()
{
    QVXCtrl::QVXGroupListBox::Node* node = Current();
    if (!node)
        return;
    CSearchListManager& store = CSearchListManager::Instance();
    if (auto* group = dynamic_cast<CSearchListGroupNode*>(node)) {
        CRenameSearchDlg rename(IDS_SEARCH_KIND_GROUP, group->m_name, this);
        if (rename.DoModal() != IDOK)
            return;
        store.RenameGroup(group->m_key, rename.GetNewName());
        group->m_name = group->m_text = rename.GetNewName();
        if (QWidget* viewport = m_list.GetViewport())
            viewport->update();
        return;
    }
    CQueryArray* query = nullptr;
    if (!store.FindQuery(node->m_key, &query) || !query)
        return;
    CRenameSearchDlg rename(IDS_SEARCH_KIND_SEARCH, query->GetName(), this);
    if (rename.DoModal() != IDOK)
        return;
    CQueryArray renamed = *query;
    renamed.SetName(rename.GetNewName());
    store.UpdateQuery(node->m_key, renamed);
    RefillKeepingRow();
}

void COrganizeFavoriteSearchesDlg::AddGroup()
{
    CAddGroupDlg add(this);
    if (add.DoModal() != IDOK)
        return;
    m_list.FillList();
    m_list.SelectByKey(add.GetGroupKey());
    m_list.SetCurrentItem(m_list.FindRow(add.GetGroupKey()), true);
    UpdateButtons();
}

void COrganizeFavoriteSearchesDlg::SetDefault()
{
    QVXCtrl::QVXGroupListBox::Node* node = Current();
    if (!node)
        return;
    const CString key = node->m_key;
    CSearchListManager::Instance().SetDefaultQuery(&key);
    RefillKeepingRow();
}

void COrganizeFavoriteSearchesDlg::Import()
{
    CFileDialog dialog(TRUE, kExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FilterText(), GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    CString target;
    const int row = m_list.GetCaretItem();
    if (QVXCtrl::QVXGroupListBox::Node* node = m_list.GetNode(row)) {
        if (node->IsGroup()) {
            target = node->m_key;
        } else {
            for (int above = row - 1; above >= 0; --above)
                if (m_list.GetNode(above) && m_list.GetNode(above)->IsGroup()) {
                    target = m_list.GetNode(above)->m_key;
                    break;
                }
        }
    }
    CSearchListManager& store = CSearchListManager::Instance();
    if (target.IsEmpty() && store.IsSingleSearchFile(path)) {
        CString text;
        text.Format(Text(IDS_SEARCH_IMPORT_SINGLE), path.GetString());
        Tell(text);
        return;
    }
    if (store.ImportFile(path, target))
        m_list.FillList();
    else
        Tell(Text(IDS_SEARCH_IMPORT_FAILED));
}

void COrganizeFavoriteSearchesDlg::Export()
{
    QVXCtrl::QVXGroupListBox::Node* node = Current();
    if (!node) {
        Tell(Text(IDS_SEARCH_SELECT_GROUP_OR_SEARCH));
        return;
    }
    const bool group = node->IsGroup();
    const CString key = node->m_key;
    const CString text =
        group ? static_cast<CSearchListGroupNode*>(node)->m_name : static_cast<CSearchListNode*>(node)->GetShownText();
    const CString name = ExportFileName(text);
    CFileDialog dialog(FALSE, kExtension, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FilterText(), GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    CSearchListManager& store = CSearchListManager::Instance();
    if (group) {
        if (!store.ExportGroupToFile(dialog.GetPathName(), key))
            Tell(Text(IDS_SEARCH_EXPORT_GROUP_FAILED));
    } else if (!store.ExportQueryToFile(dialog.GetPathName(), key)) {
        Tell(Text(IDS_SEARCH_EXPORT_SEARCH_FAILED));
    }
}

void COrganizeFavoriteSearchesDlg::ExportAll()
{
    CFileDialog dialog(FALSE, kExtension, Text(IDS_UNTITLED), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FilterText(),
                       GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    if (!CSearchListManager::Instance().ExportAllToFile(dialog.GetPathName()))
        Tell(Text(IDS_SEARCH_EXPORT_ALL_FAILED));
}

BOOL COrganizeFavoriteSearchesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_ORGANIZE_MOVE_UP:
        Move(-1);
        return TRUE;
    case ID_ORGANIZE_MOVE_DOWN:
        Move(1);
        return TRUE;
    case ID_ORGANIZE_MOVE_TO_GROUP:
        MoveToGroup();
        return TRUE;
    case ID_ORGANIZE_DELETE:
        Delete();
        return TRUE;
    case ID_ORGANIZE_RENAME:
        Rename();
        return TRUE;
    case ID_ORGANIZE_ADD_GROUP:
        AddGroup();
        return TRUE;
    case IDC_ORGANIZE_SET_DEFAULT:
        SetDefault();
        return TRUE;
    case IDC_ORGANIZE_IMPORT:
        Import();
        return TRUE;
    case IDC_ORGANIZE_EXPORT:
        Export();
        return TRUE;
    case IDC_ORGANIZE_EXPORT_ALL:
        ExportAll();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT COrganizeFavoriteSearchesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == SearchListNodeClickMsg() || message == SearchListGroupNodeClickMsg()) {
        UpdateButtons();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
