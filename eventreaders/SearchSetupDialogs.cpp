/*
 * Runs the cycle shared by the set-up dialogs and handles the controls of three of them: window
 * events, web pages and screen text. The caller puts its parameters into the dialog's working copy
 * before DoModal and reads them back after IDOK. In between, opening loads the copy into the
 * controls, and each relevant change goes through OnCommand or OnNotify to UpdateStep, which
 * stores the controls into the copy and shows it as a sentence. The derived classes decide which
 * controls count and how they map to fields. m_initialised holds UpdateStep back while controls
 * are being set by code.
 */
#include <eventreaders/SearchSetupDialogs.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

using namespace tavex::eventreaders;

// ---- the shared cycle ----

CSearchSetupDlg::CSearchSetupDlg(UINT templateId, LANGID language, HWND parent)
    : CDialog(templateId, CWnd::FromHandle(parent)), m_language(language)
{
    // The templates must be registered before DoModal builds the dialog from one of them.
    RegisterSearchDialogTemplates();
    SetTemplateLanguage(language);
    // A parent window for which FromHandle gives no CWnd is passed on by its handle instead.
    if (!CWnd::FromHandle(parent))
        SetParentWindow(parent);
}

BOOL CSearchSetupDlg::OnInitDialog()
{
    // A working copy of another kind would be misread by Load, so the dialog stops before it
    // touches a control.
    if (WorkingCopy().GetQueryType() != ExpectedQueryType())
        return FALSE;
    CDialog::OnInitDialog();
    // The order matters: Load checks rows that FillLists must have added, and the flag is set last
    // so that notifications raised on the way cannot store half-loaded controls over the copy.
    FillLists();
    Load();
    m_initialised = true;
    UpdateStep(false);
    return TRUE;
}

BOOL CSearchSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    bool check = false;
    if (code == BN_CLICKED) {
        // A Select All or Clear All button yields the number of its list; 0 means the click
        // belongs to something else and goes on below.
        if (const int list = SelectionListOf(id, &check)) {
            SetAllChecks(list, check);
            return TRUE;
        }
    }
    if (IsUpdateCommand(id, code)) {
        UpdateStep(false);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSearchSetupDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // For this message wParam is the control's number. The notification also comes for a mere
    // change of highlight, which just stores the same values again.
    if (header && header->code == LVN_ITEMCHANGED && IsUpdateList(static_cast<int>(wParam))) {
        UpdateStep(false);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CSearchSetupDlg::UpdateStep(bool)
{
    if (!m_initialised)
        return;
    // The sentence is written from the working copy, not from the controls, so Store has to come
    // before ShowSentence.
    EnableControls(!IsChecked(IDC_SEARCH_ALL));
    Store();
    ShowSentence();
}

void CSearchSetupDlg::OnOK()
{
    // When validation fails, EndDialog is not called and the dialog stays open with the user's
    // input.
    Store();
    if (WorkingCopy().Validate(true))
        EndDialog(IDOK);
}

void CSearchSetupDlg::SetAllChecks(int listId, bool check)
{
    auto* list = static_cast<CListCtrl*>(GetDlgItem(listId));
    // Without this, every SetCheck could trigger a store and a new sentence. The flag goes back up
    // after the loop and a single update covers all rows.
    m_initialised = false;
    if (list)
        for (int i = 0; i < list->GetItemCount(); ++i)
            list->SetCheck(i, check);
    m_initialised = true;
    UpdateStep(false);
}

// A number that has no button in this template reads as unchecked.
bool CSearchSetupDlg::IsChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id));
    return button && button->isChecked();
}

void CSearchSetupDlg::SetChecked(int id, bool checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id)))
        button->setChecked(checked);
}

CString CSearchSetupDlg::TextOf(int id) const
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(id));
    return edit ? CString(edit->text()) : CString();
}

void CSearchSetupDlg::SetTextOf(int id, const CString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(id)))
        edit->setText(text.qt());
    else if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(id)))
        label->setText(text.qt());
}

void CSearchSetupDlg::EnableIds(std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (QWidget* widget = GetDlgItemWidget(id))
            widget->setEnabled(enable);
}

CString CSearchSetupDlg::Sentence()
{
    CString sentence;
    WorkingCopy().Describe(sentence, false, false);
    return sentence;
}

void CSearchSetupDlg::ShowSentence()
{
    SetTextOf(IDC_SEARCH_SENTENCE, Sentence());
}

void CSearchSetupDlg::PrepareList(CCheckListCtrl& list, int id)
{
    // The list is attached to its control only once, so a second call does not subclass it again.
    if (!list.GetWidget())
        list.SubclassDlgItem(static_cast<UINT>(id), this);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_INFOTIP);
    RECT client{};
    list.GetClientRect(&client);
    // The one column spans the client width and its title is never seen, because the header is
    // hidden below.
    list.InsertColumn(0, CString(u"AnyName"), 0, client.right - client.left);
    if (QTableWidget* table = list.GetTable())
        table->horizontalHeader()->hide();
}

void CSearchSetupDlg::AddListItem(CCheckListCtrl& list, const CString& text, DWORD_PTR data)
{
    const int row = list.InsertItem(list.GetItemCount(), text);
    if (row < 0)
        return;
    // The item data is what Load and Store work with; the text is only for display. The first row
    // is highlighted so that the keyboard has a place to start.
    list.SetItemData(row, data);
    if (row == 0)
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// ---- window / dialog events ----

CSearchActiveAcc::CSearchActiveAcc(LANGID language, HWND parent)
    : CSearchSetupDlg(IDD_SEARCH_ACTIVE_ACC, language, parent)
{
}

void CSearchActiveAcc::Load()
{
    SetChecked(m_param.IsAllowAll() ? IDC_SEARCH_ALL : IDC_SEARCH_SPECIFIC, true);
    SetTextOf(1104, m_param.m_searchText);
    const DWORD depth = m_param.m_maxSensitivity;
    // 0 and 1 show as Low, 2 to 4 as Medium and more as High. Store writes back one value per
    // button, so a loaded 3 shows as Medium and becomes 4.
    SetChecked(depth < 2 ? 1145 : depth <= 4 ? 1146 : 1147, true);
}

void CSearchActiveAcc::Store()
{
    // With All chosen the method returns early and writes none of the fields below.
    if (IsChecked(IDC_SEARCH_ALL)) {
        m_param.SetAllowAll(true);
        return;
    }
    m_param.SetAllowAll(false);
    m_param.m_searchText = TextOf(1104);
    m_param.m_maxSensitivity = IsChecked(1145) ? 1 : IsChecked(1146) ? 4 : kSensitivityUnbounded;
    m_param.m_minSensitivity = 0;
    m_param.m_searchType = 3;
}

void CSearchActiveAcc::EnableControls(bool specific)
{
    EnableIds({1104, 1145, 1146, 1147, 1156, 1157, 1154, 1155}, specific);
}

bool CSearchActiveAcc::IsUpdateCommand(int id, WORD code) const
{
    if (code == EN_CHANGE)
        return id == 1104;
    return code == BN_CLICKED &&
           (id == IDC_SEARCH_ALL || id == IDC_SEARCH_SPECIFIC || id == 1145 || id == 1146 || id == 1147);
}

// ---- web page changes ----

CSearchWebpage::CSearchWebpage(LANGID language, HWND parent) : CSearchSetupDlg(IDD_SEARCH_WEBPAGE, language, parent) {}

void CSearchWebpage::Load()
{
    SetChecked(m_param.IsAllowAll() ? IDC_SEARCH_ALL : IDC_SEARCH_SPECIFIC, true);
    SetTextOf(1104, m_param.m_searchText);
    // 2 selects the URL, 1 the title, and anything else both, which Store writes as 3.
    SetChecked(m_param.m_searchField == 2 ? 852 : m_param.m_searchField == 1 ? 854 : 856, true);
}

void CSearchWebpage::Store()
{
    m_param.SetAllowAll(IsChecked(IDC_SEARCH_ALL));
    m_param.m_searchText = TextOf(1104);
    m_param.m_searchField = IsChecked(852) ? 2 : IsChecked(854) ? 1 : 3;
    m_param.m_pageEventMask = 0x81;
}

void CSearchWebpage::EnableControls(bool specific)
{
    EnableIds({1104, 852, 854, 856, 1306}, specific);
}

bool CSearchWebpage::IsUpdateCommand(int id, WORD code) const
{
    if (code == EN_CHANGE)
        return id == 1104;
    return code == BN_CLICKED &&
           (id == IDC_SEARCH_ALL || id == IDC_SEARCH_SPECIFIC || id == 852 || id == 854 || id == 856);
}

// ---- screen text ----

CSearchText::CSearchText(LANGID language, HWND parent) : CSearchSetupDlg(IDD_SEARCH_TEXT, language, parent) {}

void CSearchText::Load()
{
    SetTextOf(1104, m_param.IsAllowAll() ? CString() : m_param.m_searchText);
    SetChecked(1105, m_param.m_caseSensitive);
    // The 2 bit is tested first, so 3 shows as Low and 0 as High.
    const DWORD level = m_param.m_minDepthLevel;
    SetChecked((level & 2) ? 1136 : (level & 1) ? 1137 : 1138, true);
}

void CSearchText::Store()
{
    m_param.m_searchText = TextOf(1104);
    m_param.m_caseSensitive = IsChecked(1105);
    m_param.m_minDepthLevel = IsChecked(1136) ? 2 : IsChecked(1137) ? 1 : 0;
    // Everything is meant only if nothing narrows the search: empty text, High and no match case.
    // Empty text with Low stays specific.
    m_param.SetAllowAll(m_param.m_searchText.IsEmpty() && IsChecked(1138) && !IsChecked(1105));
}

bool CSearchText::IsUpdateCommand(int id, WORD code) const
{
    if (code == EN_CHANGE)
        return id == 1104;
    return code == BN_CLICKED && (id == 1105 || id == 1136 || id == 1137 || id == 1138);
}

void CSearchText::UpdateStep(bool forOK)
{
    if (!IsInitialised())
        return;
    // The text is stored first because the branches below test the copy.
    Store();
    QWidget* edit = GetDlgItemWidget(1104);
    const bool editHasFocus = edit && edit->hasFocus();
    if (!m_param.m_searchText.IsEmpty()) {
        EnableIds({1105}, true);
    } else if (forOK || !editHasFocus) {
        // While the user is still in the emptied edit, the case box is kept in case more is typed.
        // Otherwise it is cleared and stored again: with High chosen, the first Store saw a
        // specific search because of the tick, the second sees one for all.
        SetChecked(1105, false);
        EnableIds({1105}, false);
        Store();
    }
    ShowSentence();
}

// An empty text clears match case before the copy is stored and validated.
void CSearchText::OnOK()
{
    UpdateStep(true);
    CSearchSetupDlg::OnOK();
}
