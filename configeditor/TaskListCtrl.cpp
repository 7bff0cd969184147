/*
 * Edits a study's tasks in a two-column grid of name and description, with a blank entry row at
 * the end for the next task. A click or Tab opens an in-place editor through BeginEdit, and
 * SetCellText stores the result. Changes are reported to the parent task page, which tracks the
 * new identity and the button states. The row methods rely on the entry row being last:
 * AppendEntryRowIfNeeded restores it, and IsEntryRow keeps it from being moved or deleted.
 */
#include <configeditor/DefinitionLists.h>

#include <configeditor/PageControls_p.h>
#include <configeditor/StudyDetailsSheet.h>

#include <resources/manager/configeditor_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Menu.h>

#include <QTableWidget>

using tavex::configeditor::Text;

CTaskListCtrl::CTaskListCtrl() : m_nameEditor(this), m_descriptionEditor(this) {}

std::vector<CInPlaceEditorBase*> CTaskListCtrl::Editors() const
{
    return {const_cast<CInPlaceEditCtrl*>(&m_nameEditor), const_cast<CInPlaceEditCtrl*>(&m_descriptionEditor)};
}

// Null when the parent is not the task page, so callers test the result before use.
CStudyDetailsTaskPage* CTaskListCtrl::Page() const
{
    return dynamic_cast<CStudyDetailsTaskPage*>(GetParent());
}

void CTaskListCtrl::InitColumns()
{
    InsertColumn(0, Text(IDS_TASK_COLUMN_NAME), 0, 180);
    InsertColumn(1, Text(IDS_TASK_COLUMN_DESCRIPTION), 0, 300);
    const int title = GetStringWidth(Text(IDS_TASK_COLUMN_NAME));
    // Widens the column when the translated title needs it. A title 170 wide needs 185, more than
    // 180, so the column becomes 190; a title of 100 leaves it at 180.
    if (GetColumnWidth(0) < title + 15)
        SetColumnWidth(0, title + 20);
    SizeDescriptionColumn();
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

void CTaskListCtrl::SizeDescriptionColumn()
{
    // For the last column this flag also takes up the remaining width of the list, so the call is
    // repeated when rows or descriptions change.
    SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
}

bool CTaskListCtrl::HasText(int row) const
{
    return !GetItemText(row, 0).IsEmpty() || !GetItemText(row, 1).IsEmpty();
}

// The test for row >= 0 matters in an empty list, where the count minus one is -1 and would match
// "no row".
bool CTaskListCtrl::IsEntryRow(int row) const
{
    return row >= 0 && row == GetItemCount() - 1 && !HasText(row);
}

void CTaskListCtrl::AppendEntryRowIfNeeded()
{
    const int rows = GetItemCount();
    // A blank last row is reused, so repeated calls do not pile up blank rows.
    if (rows == 0 || HasText(rows - 1)) {
        InsertItem(rows, CString());
        SetItemText(rows, 1, CString());
        SetItemData(rows, kNewTask);
        SizeDescriptionColumn();
    }
}

int CTaskListCtrl::InsertTaskRow(int row, const CString& name)
{
    row = InsertItem(row, name);
    SetItemText(row, 1, CString());
    SizeDescriptionColumn();
    return row;
}

void CTaskListCtrl::DeleteTaskRow(int row)
{
    DeleteItem(row);
    SizeDescriptionColumn();
}

// Returns 0 when an editor was opened and 1 when the cell does not exist or has no rectangle. The
// row is scrolled into view first, because the editor is placed on the rectangle measured
// afterwards.
int CTaskListCtrl::BeginEdit(int row, int column)
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column > 1)
        return 1;
    ShowRow(row);
    SelectOnly(row);
    CRect rect;
    if (!GetCellRect(row, column, rect))
        return 1;
    CInPlaceEditCtrl& editor = column == 0 ? m_nameEditor : m_descriptionEditor;
    editor.BeginEdit(rect, GetItemText(row, column), row, column, kTextLimit);
    return 0;
}

void CTaskListCtrl::AfterChange(bool newIdentity)
{
    MarkChanged();
    if (CStudyDetailsTaskPage* page = Page()) {
        if (newIdentity)
            page->SetNewIdentity();
        page->SetTasksChanged();
        page->UpdateButtons();
    }
}

void CTaskListCtrl::SetCellText(int row, int column, const CString& text)
{
    MarkChanged();
    if (CStudyDetailsTaskPage* page = Page())
        page->SetNewIdentity();
    // With two rows or fewer, row 0 is the one task beside the entry row. Emptying its name is
    // refused and the cell keeps its old text.
    if (column == 0 && text.IsEmpty() && GetItemCount() <= 2 && row == 0) {
        AfxMessageBox(IDS_ONE_TASK_REQUIRED, MB_OK);
        return;
    }
    SetItemText(row, column, text);
    if (column == 1)
        SizeDescriptionColumn();
    // In Setup, clearing both cells of a row removes it, and the row that moves up is selected.
    // The last row is spared, since blank is its normal state.
    if (m_mode == StudyDetailsMode::Setup && !HasText(row) && row != GetItemCount() - 1) {
        DeleteTaskRow(row);
        SelectOnly(row);
    }
    AppendEntryRowIfNeeded();
}

void CTaskListCtrl::Exchange(int row, int other)
{
    const CString name = GetItemText(row, 0), description = GetItemText(row, 1);
    const DWORD_PTR data = GetItemData(row);
    SetItemText(row, 0, GetItemText(other, 0));
    SetItemText(row, 1, GetItemText(other, 1));
    // The item data travels with the texts, so the kNewTask mark stays with its task.
    SetItemData(row, GetItemData(other));
    SetItemText(other, 0, name);
    SetItemText(other, 1, description);
    SetItemData(other, data);
    SetSelectionMark(other);
    SetItemState(row, 0, LVIS_SELECTED);
    SetItemState(other, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    GetWidget()->setFocus();
    ShowRow(other);
    AfterChange(false);
}

void CTaskListCtrl::MoveSelectedUp()
{
    const int row = RowToMove();
    if (row < 0)
        return;
    if (row > 0 && !IsEntryRow(row))
        Exchange(row, row - 1);
    else
        ShowRow(row);
}

void CTaskListCtrl::MoveSelectedDown()
{
    const int row = RowToMove();
    const int rows = GetItemCount();
    if (row < 0)
        return;
    // The lowest task cannot pass the entry row. With four rows and row 3 blank, row 2 is only
    // scrolled into view.
    if (row == rows - 1 || (row == rows - 2 && IsEntryRow(rows - 1)))
        ShowRow(row);
    else
        Exchange(row, row + 1);
}

void CTaskListCtrl::DeleteSelectedTask()
{
    const int row = GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(IDS_SELECT_ITEM, MB_OK);
        return;
    }
    if (IsEntryRow(row))
        return;
    if (GetItemCount() <= 2 && row == 0) {
        AfxMessageBox(IDS_ONE_TASK_REQUIRED, MB_OK);
        GetWidget()->setFocus();
        return;
    }
    const bool wasLast = row == GetItemCount() - 1;
    DeleteTaskRow(row);
    if (GetItemCount() > 0) {
        // After a deletion the same index holds the next row; if the last row went, the one above
        // is selected.
        SelectOnly(wasLast ? row - 1 : row);
        GetWidget()->setFocus();
    }
    AppendEntryRowIfNeeded();
    AfterChange(true);
    SizeDescriptionColumn();
}

void CTaskListCtrl::DeleteAll()
{
    if (AfxMessageBox(IDS_TASK_DELETE_ALL, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    DeleteAllItems();
    if (CStudyDetailsTaskPage* page = Page())
        page->AddTask();
    SetSelectionMark(0);
    ShowRow(0);
    SizeDescriptionColumn();
    AfterChange(true);
}

void CTaskListCtrl::OnCellClick(int row, int column)
{
    if (row < GetItemCount())
        BeginEdit(row, column);
}

void CTaskListCtrl::OnDeleteKey()
{
    DeleteSelectedTask();
}

void CTaskListCtrl::OnFocusIn()
{
    if (GetSelectedRow() < 0 && GetItemCount() > 0) {
        const int mark = GetSelectionMark();
        SelectOnly(mark >= 0 && mark < GetItemCount() ? mark : GetTopIndex());
    }
    if (CStudyDetailsTaskPage* page = Page())
        page->UpdateButtons();
}

void CTaskListCtrl::OnMenuCommand(UINT id)
{
    if (id == ID_TASK_ADD) {
        if (CStudyDetailsTaskPage* page = Page())
            page->AddTask();
        return;
    }
    OnRowCommand(id, 0);
}

void CTaskListCtrl::OnContextMenu(const QPoint& global)
{
    const int hit = RowAt(global);
    const int rows = GetItemCount();
    // The callback adjusts the menu, starting from the row under the pointer, which it also
    // selects so that the chosen command acts on it.
    const UINT chosen = TrackMenu(IDR_TASK_CONTEXT, global, [&](CMenu& menu) {
        if (!IsParentButtonEnabled(11086))
            menu.EnableMenuItem(ID_TASK_ADD, MF_BYCOMMAND | MF_GRAYED);
        if (hit < 0) {
            KeepFirstAndLast(menu);
        } else {
            SelectOnly(hit);
            if (hit == rows - 1) {
                if (IsEntryRow(hit)) {
                    menu.EnableMenuItem(ID_LIST_MOVE_UP, MF_BYCOMMAND | MF_GRAYED);
                    menu.EnableMenuItem(ID_LIST_DELETE_ROW, MF_BYCOMMAND | MF_GRAYED);
                }
                menu.EnableMenuItem(ID_LIST_MOVE_DOWN, MF_BYCOMMAND | MF_GRAYED);
            } else if (hit == rows - 2 && IsEntryRow(rows - 1)) {
                menu.EnableMenuItem(ID_LIST_MOVE_DOWN, MF_BYCOMMAND | MF_GRAYED);
            }
            if (hit == 0)
                menu.EnableMenuItem(ID_LIST_MOVE_UP, MF_BYCOMMAND | MF_GRAYED);
        }
        // Two rows mean one task and the entry row, so there is nothing to delete as a whole.
        if (rows <= 2)
            menu.EnableMenuItem(ID_LIST_DELETE_ALL, MF_BYCOMMAND | MF_GRAYED);
        if (m_mode == StudyDetailsMode::ProjectStudy) {
            menu.EnableMenuItem(ID_LIST_DELETE_ALL, MF_BYCOMMAND | MF_GRAYED);
            // In a ProjectStudy, only rows marked kNewTask can be deleted from this menu.
            if (hit >= 0 && GetItemData(hit) != kNewTask)
                menu.EnableMenuItem(ID_LIST_DELETE_ROW, MF_BYCOMMAND | MF_GRAYED);
        }
    });
    if (chosen)
        OnMenuCommand(chosen);
}

// Returns true when Tab moved to another cell and false when the focus should leave the list.
// m_tabLeaves lets one Tab through and resets itself.
bool CTaskListCtrl::OnTabKey(bool shift)
{
    if (m_tabLeaves) {
        m_tabLeaves = false;
        return false;
    }
    if (!m_enabled)
        return false;
    // An editor's Tab: the edit ends (the cell set) before the next opens.
    if (EditorHasFocus())
        TakeFocus();
    // Counted after the editor has closed, because storing its text can add or remove rows.
    const int rows = GetItemCount();
    const int row = GetSelectedRow();
    if (row < 0) {
        const int top = GetTopIndex();
        if (top >= rows)
            return false;
        SelectOnly(top);
        BeginEdit(top, 0);
        return true;
    }
    const int c = m_lastEditedColumn;
    if (!shift) {
        GetWidget()->setFocus();
        // Tab runs name, description, then the next row's name. From column 1 of row 2 in five
        // rows it opens row 3, column 0; from row 4 it leaves the list.
        if (row == rows - 1 && c == 1) {
            DeselectAll();
            return false;
        }
        if (c == -1 || c == 0) {
            BeginEdit(row, c + 1);
            return true;
        }
        if (c == 1) {
            SetItemState(row, 0, LVIS_SELECTED);
            SelectOnly(row + 1);
            BeginEdit(row + 1, 0);
            return true;
        }
        return false;
    }
    if (c > 1)
        return false;
    // Shift+Tab goes the other way, and leaves from the first row's name.
    if (row == 0) {
        if (c <= 0)
            return false;
        BeginEdit(0, 0);
        return true;
    }
    if (c == 1) {
        BeginEdit(row, 0);
        return true;
    }
    SetItemState(row, 0, LVIS_SELECTED);
    SelectOnly(row - 1);
    BeginEdit(row - 1, 1);
    return true;
}
