/*
 * Holds what the analysis option dialogs share: registering their templates, the box for the unit
 * of time, and helpers for check lists and groups of controls. The unit passes from m_nUnit to the
 * box in LoadUnit and back in SaveUnit, and FillUnits has to run before either. Controls are
 * looked up by id, and an id the dialog lacks is skipped.
 */
#include <analysis/dialogs/AnalysisOptionDialogs.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/ComboBox.h>

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>

using namespace tavex::analysis::dialogs;

CAnalysisOptDlgBase::CAnalysisOptDlgBase(UINT templateId, UINT helpContext, HWND parent)
    : CDialog(templateId, CWnd::FromHandle(parent)), m_helpContext(helpContext)
{
    RegisterAnalysisDialogTemplates();
    // A parent handle with no CWnd gave the base class a null parent, so the raw handle is passed
    // on here.
    if (!CWnd::FromHandle(parent))
        SetParentWindow(parent);
}

BOOL CAnalysisOptDlgBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Help is the program's, which has no help file here: the button does nothing.
    if (LOWORD(wParam) == IDC_HELP)
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

void CAnalysisOptDlgBase::FillUnits()
{
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_UNIT))) {
        combo->clear();
        // The position is the stored value: 0 seconds, 1 minutes, 2 hours. Reordering would change
        // the meaning of m_nUnit.
        combo->addItems({QStringLiteral("Seconds"), QStringLiteral("Minutes"), QStringLiteral("Hours")});
    }
}

void CAnalysisOptDlgBase::LoadUnit()
{
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_UNIT)))
        combo->setCurrentIndex(m_nUnit == 1 || m_nUnit == 2 ? m_nUnit : 0);
}

void CAnalysisOptDlgBase::SaveUnit()
{
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_UNIT))) {
        const int index = combo->currentIndex();
        // With nothing chosen the index is -1, and m_nUnit keeps its value.
        if (index >= 0 && index <= 2)
            m_nUnit = index;
    }
}

void CAnalysisOptDlgBase::PrepareList(CListCtrl& list, int id, bool showHeader)
{
    // Attaches the list once, so a repeated call only renews its styles.
    if (!list.GetWidget())
        list.SubclassDlgItem(static_cast<UINT>(id), this);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_INFOTIP);
    if (QTableWidget* table = list.GetTable())
        table->horizontalHeader()->setVisible(showHeader);
}

int CAnalysisOptDlgBase::AddRow(CListCtrl& list, const CString& text, DWORD_PTR data)
{
    // The row returned is used from here on, as a sorting list may place the text elsewhere than
    // at the end.
    const int row = list.InsertItem(list.GetItemCount(), text);
    if (row < 0)
        return row;
    list.SetItemData(row, data);
    if (row == 0)
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return row;
}

void CAnalysisOptDlgBase::CheckAll(CListCtrl& list, bool check)
{
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetCheck(i, check);
}

void CAnalysisOptDlgBase::EnableIds(std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (QWidget* widget = GetDlgItemWidget(id))
            widget->setEnabled(enable);
}

void CAnalysisOptDlgBase::ShowIds(std::initializer_list<int> ids, bool show)
{
    for (int id : ids)
        if (QWidget* widget = GetDlgItemWidget(id))
            widget->setVisible(show);
}

void CAnalysisOptDlgBase::Warn(const CString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

CString CAnalysisOptDlgBase::Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}
