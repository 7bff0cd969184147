/*
 * Two modal dialogs put a search profile into the groups kept by CSearchListManager. One lists the
 * groups, takes a name and, on Save, hands the store a copy of the query for the group at the
 * list's caret. The other creates a group; it is opened from the first, which then rebuilds its
 * list and selects the new key. Group nodes report clicks to the first dialog by message, which
 * keeps its "Save in" text in step. Both stay open with a message box when input is missing or the
 * store refuses, and close through the base OnOK only after success.
 */
#include <search/ui/SaveSearchDialogs.h>

#include <resources/manager/search_ids.h>
#include <resources/manager/shell_ids.h>
#include <search/QueryArray.h>
#include <search/SearchListManager.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/ListBox.h>

#include <memory>

using namespace tavex::search::ui;

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;

// The order of the items is also the tab order, and the mnemonic of "&Name:" moves the focus to
// the next control that takes it, so that label must stay directly before its edit box.
const DialogTemplate kSaveAsTemplate{
    IDD_SAVE_SEARCH_AS,
    u"Save Search Profile As",
    u"MS Shell Dlg",
    8,
    kDialogStyle,
    222,
    190,
    {
        {-1, u"STATIC", u"&Select a group in the list in which to save the search profile.", kChild | SS_LEFT, 7, 7,
         140, 16},
        {IDC_SAVE_ADD_GROUP, u"BUTTON", u"&Add Group...", kTab | BS_PUSHBUTTON, 155, 7, 60, 14},
        {IDC_SAVE_GROUPS, u"LISTBOX", u"",
         kTab | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 7, 27, 208, 90},
        {-1, u"STATIC", u"Sa&ve in:", kChild | SS_LEFT, 7, 124, 40, 8},
        {IDC_SAVE_IN, u"STATIC", u"", kChild | SS_LEFT, 50, 124, 165, 8},
        {-1, u"STATIC", u"&Name:", kChild | SS_LEFT, 7, 141, 40, 8},
        {IDC_SAVE_NAME, u"EDIT", u"", kTab | WS_BORDER | ES_AUTOHSCROLL, 50, 139, 165, 12},
        {IDOK, u"BUTTON", u"Save", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 57, 169, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kTab | BS_PUSHBUTTON, 111, 169, 50, 14},
        {57670, u"BUTTON", u"Help", kTab | BS_PUSHBUTTON, 165, 169, 50, 14},
    },
};

const DialogTemplate kAddGroupTemplate{
    IDD_ADD_GROUP,
    u"Add Group",
    u"MS Shell Dlg",
    8,
    kDialogStyle,
    186,
    62,
    {
        {-1, u"STATIC", u"&Enter the name for the new group:", kChild | SS_LEFT, 7, 7, 172, 8},
        {IDC_ADD_GROUP_NAME, u"EDIT", u"", kTab | WS_BORDER | ES_AUTOHSCROLL, 7, 19, 172, 12},
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 75, 41, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kTab | BS_PUSHBUTTON, 129, 41, 50, 14},
    },
};

// The dialog's own box: the application's name and an OK button.
void Tell(CDialog* dialog, UINT textId)
{
    CString text;
    text.LoadString(textId);
    MessageBoxW(dialog->GetWidget(), text, CString(tavex::MessageBoxAppName()), MB_OK);
}

} // namespace

// ---- Add Group ----

CAddGroupDlg::CAddGroupDlg(CWnd* parent) : CDialog(IDD_ADD_GROUP, parent)
{
    // The template is a constant at namespace scope, so the registered address stays valid after
    // this dialog is gone.
    RegisterDialogTemplate(&kAddGroupTemplate);
}

void CAddGroupDlg::OnOK()
{
    const CString name = GetDlgItemText(IDC_ADD_GROUP_NAME);
    if (name.IsEmpty()) {
        Tell(this, IDS_SEARCH_ENTER_GROUP_NAME);
        return;
    }
    // The key is made here and not by the store, so that the opener can find the new group by it
    // after IDOK. It is emptied again when the store refuses the group.
    m_key = tavex::search::MakeGuidString();
    if (!CSearchListManager::Instance().AddGroup(m_key, name)) {
        m_key.Empty();
        Tell(this, IDS_SEARCH_ADD_GROUP_FAILED);
        return;
    }
    CDialog::OnOK();
}

// ---- Save Search Profile As ----

CSaveNewSearchDlg::CSaveNewSearchDlg(CQueryArray* query, CWnd* parent)
    : CDialog(IDD_SAVE_SEARCH_AS, parent), m_query(query), m_initialGroup(CSearchListManager::kNoGroup)
{
    RegisterDialogTemplate(&kSaveAsTemplate);
    CString key;
    // A query that already belongs to a group opens the dialog on that group. For a null or
    // ungrouped query the key stays kNoGroup.
    if (query && CSearchListManager::Instance().GetQueryGroupKey(query->GetIdentity(), &key))
        m_initialGroup = key;
}

BOOL CSaveNewSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The list must be attached before FillGroups adds rows to it, and ShowCurrentGroup comes
    // after that because it reads the caret which FillGroups sets.
    m_list.SubclassDlgItem(IDC_SAVE_GROUPS, this);
    m_list.m_notifyWnd = this;
    HICON group = LoadIconResource(IDI_SEARCH_GROUP, 16, 16);
    m_list.SetCheckImages(group, group);
    FillGroups();
    CString untitled;
    untitled.LoadString(IDS_UNTITLED);
    SetDlgItemText(IDC_SAVE_NAME, untitled);
    ShowCurrentGroup();
    return TRUE;
}

// Can be called again at any time, as it empties the list first. Redrawing is off while rows are
// added, so the list does not flicker through its partial states. The caret goes to the row of
// m_initialGroup, or to row 0 when no key matches.
void CSaveNewSearchDlg::FillGroups()
{
    m_list.SetRedraw(FALSE);
    m_list.RemoveAllGroups();
    const CSearchListManager& store = CSearchListManager::Instance();
    int current = 0;
    for (int g = 0; g < store.GetGroupCount(); ++g) {
        CString name, key;
        store.GetGroupAt(g, &name, &key);
        auto* node = new CSearchListGroupNode(name, key);
        node->m_notifyWnd = this;
        node->m_showCount = 0;
        const int row = m_list.AddGroup(node);
        if (key.CompareNoCase(m_initialGroup) == 0)
            current = row;
    }
    m_list.SetRedraw(TRUE);
    m_list.SetCurrentItem(current, true);
}

// The cast gives null when the caret is on no group node, and the text is then cleared instead of
// naming an earlier group.
void CSaveNewSearchDlg::ShowCurrentGroup()
{
    CString text;
    if (auto* group = dynamic_cast<CSearchListGroupNode*>(m_list.GetNode(m_list.GetCaretItem())))
        text = group->GetCaption();
    SetDlgItemText(IDC_SAVE_IN, text);
}

void CSaveNewSearchDlg::OnAddGroup()
{
    CAddGroupDlg add;
    if (add.DoModal() != IDOK)
        return;
    // Refilling puts the caret back on the initial group, so the new group has to be selected by
    // its key afterwards.
    FillGroups();
    m_list.SelectByKey(add.GetGroupKey());
    m_list.SetCurrentItem(m_list.FindRow(add.GetGroupKey()), true);
    ShowCurrentGroup();
}

BOOL CSaveNewSearchDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_SAVE_ADD_GROUP && HIWORD(wParam) == BN_CLICKED) {
        OnAddGroup();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CSaveNewSearchDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number comes from a function call and is not a constant, so it is tested with an
    // if and could not be a case label.
    if (message == SearchListGroupNodeClickMsg()) {
        ShowCurrentGroup();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CSaveNewSearchDlg::OnOK()
{
    auto* group = dynamic_cast<CSearchListGroupNode*>(m_list.GetNode(m_list.GetCaretItem()));
    if (!group) {
        Tell(this, IDS_SEARCH_SELECT_GROUP_OR_PROFILE);
        return;
    }
    const CString name = GetDlgItemText(IDC_SAVE_NAME);
    if (name.IsEmpty()) {
        Tell(this, IDS_SEARCH_ENTER_SEARCH_NAME);
        return;
    }
    // This stays false for a null query as well, which then ends in the same message as a refusal
    // by the store.
    bool added = false;
    if (m_query) {
        m_query->SetName(name);
        m_query->NewID();
        // The store receives an object of its own, separate from the caller's query. The name and
        // the new id are set before the assignment, so the copy is made from the renamed query.
        auto copy = std::make_unique<CQueryArray>();
        *copy = *m_query;
        added = CSearchListManager::Instance().AddQueryToGroup(copy.get(), group->m_key);
        // Ownership is given up only once the store has accepted the copy; after a refusal the
        // unique_ptr still deletes it.
        if (added)
            copy.release();
    }
    if (!added) {
        Tell(this, IDS_SEARCH_ADD_PROFILE_FAILED);
        return;
    }
    CDialog::OnOK();
}
