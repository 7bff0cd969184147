/*
 * Edits a study's tasks and markers on two property pages, each a list control with five buttons
 * and a scores part shared through the base page. The first show fills the list from the study;
 * after that the user works on the rows, while flags note what changed. Leaving a page checks the
 * rows and can keep the user there. Applying writes the rows back to the study, may give it a new
 * GUID, and then lets the base page apply the scores. UpdateButtons has to run after changes to
 * rows or selection, because the keyboard shortcuts obey the buttons' enabled state.
 */
#include <configeditor/StudyDetailsSheet.h>

#include <configeditor/ConfigView.h>
#include <configeditor/PageControls_p.h>

#include <resources/manager/configeditor_ids.h>

#include <platform/win/MessageBox.h>

#include <QApplication>
#include <QTableWidget>

using tavex::configeditor::Enable;
using tavex::configeditor::Text;

namespace {

constexpr int kTaskAdd = 11086, kTaskEdit = 11085, kTaskDelete = 11087, kTaskUp = 11088, kTaskDown = 11089;
constexpr int kMarkerAdd = 11100, kMarkerEdit = 11099, kMarkerDelete = 11101, kMarkerUp = 11102, kMarkerDown = 11103;

bool IsEnabled(const CWnd* page, int id)
{
    // A control the page doesn't have counts as disabled, so a shortcut tied to it does nothing.
    QWidget* widget = page->GetDlgItemWidget(id);
    return widget && widget->isEnabled();
}

// The list's own window has the keyboard focus (not one of its editors).
bool HasFocus(const CWnd& list)
{
    // The null test matters: with no list window and nothing focused, both sides of the comparison
    // would be null and would match.
    return list.GetWidget() && QApplication::focusWidget() == list.GetWidget();
}

// The buttons' tips, from the first of five consecutive strings.
void SetButtonTips(const CWnd* page, std::array<int, 5> buttons, UINT firstTip)
{
    // The string ids must run in the same order as the buttons. The third button takes firstTip +
    // 2, and a missing button still uses up its number.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (QWidget* button = page->GetDlgItemWidget(buttons[i]))
            button->setToolTip(Text(firstTip + static_cast<UINT>(i)).qt());
}

// Up and Down by button: only when the mark leaves room; true when moved.
bool MoveByButton(CDefinitionListCtrl& list, bool up)
{
    // With 5 rows, mark 0 can't go up and mark 4 can't go down. A mark of -1, meaning none, is
    // refused both ways.
    const int mark = list.GetSelectionMark();
    if (up ? mark < 1 : mark < 0 || mark >= list.GetItemCount() - 1)
        return false;
    up ? list.MoveSelectedUp() : list.MoveSelectedDown();
    return true;
}

// Insert and Delete while the list itself has the focus, when the page's
// button allows: the button's id, or 0.
int KeyButton(const CWnd* page, const MSG* msg, const CWnd& list, StudyDetailsMode mode, int add, int remove)
{
    // While a cell editor has the focus, Insert and Delete must stay with the text being typed,
    // hence the focus test. A result of 0 tells the caller to pass the message on.
    if (msg->message != WM_KEYDOWN || mode == StudyDetailsMode::ViewOnly || !HasFocus(list))
        return 0;
    if (msg->wParam == VK_INSERT && IsEnabled(page, add))
        return add;
    if (msg->wParam == VK_DELETE && IsEnabled(page, remove))
        return remove;
    return 0;
}

} // namespace

// ---- tasks ----

CStudyDetailsTaskPage::CStudyDetailsTaskPage(CConfigView* view, CStudyDetailsPropertySheet* sheet)
    : CStudyDetailsScorePageBase(IDD_STUDY_TASKS, view, sheet, 1028, 1131, ScoreScaleKind::Task)
{
}

void CStudyDetailsTaskPage::OnFirstShow()
{
    CStudyDetailsScorePageBase::OnFirstShow();
    CStudyConfig* study = GetStudy();
    // If the list can't be attached, the page stays without one. UpdateButtons, OnKillActive and
    // OnApply test GetWidget() for that case.
    if (!study || !m_list.SubclassDlgItem(kList, this))
        return;
    SetButtonTips(this, {kTaskAdd, kTaskEdit, kTaskDelete, kTaskUp, kTaskDown}, IDS_TASK_TIP_NEW);
    const int buttons[] = {kTaskAdd, kTaskEdit, kTaskDelete, kTaskUp, kTaskDown};
    SetButtonIcons(m_listButtons, buttons, 5);
    m_list.InitColumns();
    // The list is given the address of the flag that OnApply tests; EditTask doesn't set that flag
    // itself.
    m_list.SetChangedFlag(&m_tasksChanged);
    for (INT_PTR i = 0; i < study->m_tasks.GetCount(); ++i) {
        const CTaskConfig& task = study->m_tasks.GetAt(i);
        const int row = m_list.InsertTaskRow(m_list.GetItemCount(), task.m_strName);
        m_list.SetItemText(row, 1, task.m_strDescription);
        // The row carries its task's ID, which is how OnApply finds the old record again after
        // rows have moved. Casting through LONG_PTR keeps the sign, so the ID comes back
        // unchanged.
        m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(task.m_nTaskID)));
    }
    // A blank row closes the list as the place to type a new task. The other methods count on it
    // being last and on both its columns being empty.
    const int entry = m_list.InsertTaskRow(m_list.GetItemCount(), CString());
    m_list.SetItemData(entry, CTaskListCtrl::kNewTask);
    m_list.SizeDescriptionColumn();
    UpdateButtons();
    m_list.SetMode(GetMode());
}

BOOL CStudyDetailsTaskPage::OnSetActive()
{
    const BOOL active = CStudyDetailsScorePageBase::OnSetActive();
    CStudyConfig* study = GetStudy();
    if (!study)
        return active;
    CString start, end;
    // The text is built again on each activation, so it follows changes made to the study's marker
    // map in the meantime.
    CMarkerMap::POSITION position = study->m_markers.GetStartPosition();
    while (position) {
        DWORD type = 0;
        _MARKER marker;
        study->m_markers.GetNextAssoc(position, type, marker);
        CString line;
        line.Format(u"%s - %s", static_cast<LPCWSTR>(MarkerTypeName(type)), static_cast<LPCWSTR>(marker.Definition));
        // The start and end markers are found by their definition text, not by their type. If
        // several markers carry the same text, the last one the map yields is shown.
        if (marker.Definition == Text(IDS_MARKER_START_TASK))
            start = line;
        else if (marker.Definition == Text(IDS_MARKER_END_TASK))
            end = line;
    }
    if (start.IsEmpty())
        start = Text(IDS_START_MARKER_UNDEFINED);
    if (end.IsEmpty())
        end = Text(IDS_END_MARKER_UNDEFINED);
    CString text;
    text.Format(Text(IDS_TASK_MARKERS_FORMAT), static_cast<LPCWSTR>(start), static_cast<LPCWSTR>(end));
    SetDlgItemText(kMarkersText, text);
    return active;
}

void CStudyDetailsTaskPage::UpdateButtons()
{
    if (!m_list.GetWidget())
        return;
    const int rows = m_list.GetItemCount();
    // Counts the rows without the blank ones at the end: three tasks and the entry row give rows =
    // 4 and tasks = 3.
    int tasks = rows;
    while (tasks > 0 && m_list.GetItemText(tasks - 1, 0).IsEmpty() && m_list.GetItemText(tasks - 1, 1).IsEmpty())
        --tasks;
    int sel = m_list.GetSelectedRow();
    if (sel < 0)
        sel = m_list.GetSelectionMark();
    bool up = true, down = true, remove = true;
    // With rows = 4 and tasks = 3, row 3 is the entry row and allows no move or delete, row 2
    // can't go down, and row 0 can't go up.
    if (sel >= tasks) {
        up = down = false;
        if (sel == rows - 1)
            remove = false;
    } else if (sel >= tasks - 1) {
        down = false;
    }
    if (sel == 0)
        up = false;
    const StudyDetailsMode mode = GetMode();
    const bool view = mode == StudyDetailsMode::ViewOnly;
    // DeleteTask works on the selection mark, so the test for a new task looks at the mark and not
    // at sel.
    const int mark = m_list.GetSelectionMark();
    const bool markNew = mark >= 0 && mark < rows && m_list.GetItemData(mark) == CTaskListCtrl::kNewTask;
    Enable(this, kTaskAdd, !view);
    Enable(this, kTaskEdit, !view && tasks > 0);
    // In Setup a task can be deleted whether it is old or new. In ProjectStudy the marked row must
    // be a newly added one, and in the remaining modes the button is off.
    Enable(this, kTaskDelete,
           mode == StudyDetailsMode::Setup ? tasks > 0 && remove
                                           : mode == StudyDetailsMode::ProjectStudy && markNew && remove);
    Enable(this, kTaskUp, !view && tasks > 1 && up);
    Enable(this, kTaskDown, !view && tasks > 1 && down);
    m_scores.UpdateButtons();
}

void CStudyDetailsTaskPage::AddTask()
{
    const int rows = m_list.GetItemCount();
    int row = 0;
    // A nameless last row is filled in rather than adding another behind it, so the new task
    // doesn't end up after a blank row, where OnApply would stop reading.
    if (rows > 0 && m_list.GetItemText(rows - 1, 0).IsEmpty()) {
        row = rows - 1;
        m_list.ShowRow(row);
        m_list.SetItemText(row, 0, Text(IDS_SCORE_NEW));
        m_list.SetItemText(row, 1, Text(IDS_SCORE_NEW));
    } else {
        row = m_list.InsertTaskRow(rows, Text(IDS_SCORE_NEW));
        m_list.SetItemText(row, 1, Text(IDS_SCORE_NEW));
        m_list.ShowRow(row);
    }
    m_list.GetWidget()->setFocus();
    m_list.SetItemData(row, CTaskListCtrl::kNewTask);
    m_list.BeginEdit(row, 0);
    // The entry row may just have become a task, so the list gets the chance to add a fresh blank
    // one.
    m_list.AppendEntryRowIfNeeded();
    UpdateButtons();
    SetModified(TRUE);
    m_tasksChanged = true;
    m_newIdentity = true;
}

void CStudyDetailsTaskPage::EditTask()
{
    const int mark = m_list.GetSelectionMark();
    m_list.GetWidget()->setFocus();
    // Without a mark, editing starts at the first row.
    m_list.BeginEdit(mark >= 0 ? mark : 0, 0);
    SetModified(TRUE);
    m_newIdentity = true;
}

void CStudyDetailsTaskPage::DeleteTask()
{
    const int mark = m_list.GetSelectionMark();
    // Two rows are one task plus the entry row, so deleting row 0 would leave the study without
    // tasks.
    if (m_list.GetItemCount() <= 2 && mark == 0) {
        AfxMessageBox(IDS_ONE_TASK_REQUIRED, MB_OK);
        m_list.GetWidget()->setFocus();
        return;
    }
    if (mark >= 0 && mark < m_list.GetItemCount()) {
        m_list.DeleteTaskRow(mark);
        // Picks the row to select next. Deleting C from A, B, C, blank leaves index 2 on the blank
        // row, so the selection steps back to B. Deleting A keeps index 0, which is now B.
        int next = mark;
        if (next >= m_list.GetItemCount() && next > 0)
            --next;
        if (next >= 1 && m_list.GetItemText(next, 0).IsEmpty() && m_list.GetItemText(next, 1).IsEmpty())
            --next;
        m_list.SelectOnly(next);
        m_list.GetWidget()->setFocus();
    }
    m_list.AppendEntryRowIfNeeded();
    SetModified(TRUE);
    UpdateButtons();
    m_tasksChanged = true;
    m_newIdentity = true;
}

BOOL CStudyDetailsTaskPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kTaskAdd:
        AddTask();
        return TRUE;
    case kTaskEdit:
        EditTask();
        return TRUE;
    case kTaskDelete:
        DeleteTask();
        return TRUE;
    case kTaskUp:
    case kTaskDown:
        // A refused move changes no flag, yet the command still counts as handled.
        if (MoveByButton(m_list, LOWORD(wParam) == kTaskUp)) {
            SetModified(TRUE);
            m_tasksChanged = true;
            UpdateButtons();
        }
        return TRUE;
    default:
        return CStudyDetailsScorePageBase::OnCommand(wParam, lParam);
    }
}

BOOL CStudyDetailsTaskPage::PreTranslateMessage(MSG* msg)
{
    // Catching the key here, before the list gets it, and returning TRUE keeps the list from
    // acting on it as well.
    if (const int button = KeyButton(this, msg, m_list, GetMode(), kTaskAdd, kTaskDelete)) {
        button == kTaskAdd ? AddTask() : DeleteTask();
        return TRUE;
    }
    return CStudyDetailsScorePageBase::PreTranslateMessage(msg);
}

// Returning FALSE keeps the page active. The rows are checked in order, and the first one at fault
// is opened for editing.
BOOL CStudyDetailsTaskPage::OnKillActive()
{
    if (m_shown && m_list.GetWidget()) {
        if (!m_scores.Check())
            return FALSE;
        const int rows = m_list.GetItemCount();
        for (int row = 0; row < rows; ++row) {
            const CString name = m_list.GetItemText(row, 0);
            // Comparing with the earlier rows is enough, since each pair is met once, at its later
            // row. The blank entry row passes because an earlier nameless row would already have
            // stopped the loop.
            for (int earlier = 0; earlier < row; ++earlier) {
                if (name != m_list.GetItemText(earlier, 0))
                    continue;
                AfxMessageBox(IDS_TASK_NAMES_UNIQUE, MB_OK);
                m_list.BeginEdit(row, 0);
                return FALSE;
            }
            // A row blank in both columns is accepted in last place and nowhere else. A
            // description without a name is still refused there.
            if (row == rows - 1 && name.IsEmpty() && m_list.GetItemText(row, 1).IsEmpty())
                break;
            if (name.IsEmpty()) {
                m_list.SelectOnly(row);
                AfxMessageBox(IDS_TASK_NAME_REQUIRED, MB_OK);
                m_list.BeginEdit(row, 0);
                return FALSE;
            }
        }
    }
    return CStudyDetailsPageBase::OnKillActive();
}

BOOL CStudyDetailsTaskPage::OnApply()
{
    CStudyConfig* study = GetStudy();
    // Read before anything is applied, because m_tasksChanged is cleared below and the panels are
    // updated after that.
    const bool changed = m_scores.IsChanged() || m_tasksChanged;
    if (m_shown && study && m_list.GetWidget() && GetMode() != StudyDetailsMode::ViewOnly && m_tasksChanged) {
        // New IDs start above the highest one in the study before the list is cleared. With IDs 1,
        // 2 and 5, a new task gets 6 even if 5 is being deleted, so its ID isn't reused here.
        LONG next = 0;
        for (INT_PTR i = 0; i < study->m_tasks.GetCount(); ++i)
            next = std::max(next, study->m_tasks.GetAt(i).m_nTaskID + 1);
        // Each row starts from its task's record, so a reorder keeps the
        // task's other fields; new rows get the defaults.
        CTaskDefinitionConfig previous = study->m_tasks;
        // The copy has to exist before this call, since the loop looks up the old records in it.
        study->m_tasks.Clear();
        for (int row = 0; row < m_list.GetItemCount(); ++row) {
            const CString name = m_list.GetItemText(row, 0), description = m_list.GetItemText(row, 1);
            if (name.IsEmpty() && description.IsEmpty())
                break;
            const auto data = static_cast<LONG_PTR>(m_list.GetItemData(row));
            // An ID of -1 marks a new row. A row whose ID isn't found starts from defaults too,
            // but keeps its ID.
            const CTaskConfig* old = data == -1 ? nullptr : previous.Find(static_cast<LONG>(data));
            CTaskConfig task = old ? *old : CTaskConfig(study);
            task.m_pOwner = study;
            task.SetName(name);
            task.SetDescription(description);
            task.m_nTaskID = data == -1 ? next++ : static_cast<LONG>(data);
            study->m_tasks.Add(task, false);
        }
        // Adding, deleting or editing by button sets m_newIdentity; the Up and Down buttons don't,
        // so a move by button alone keeps the study's GUID.
        if (GetMode() == StudyDetailsMode::Setup && m_newIdentity)
            study->NewStudyGUID();
        if (m_view)
            m_view->SetModified(true);
        m_tasksChanged = false;
        m_newIdentity = false;
    }
    // The scores and the summary: the shared page's part.
    const BOOL applied = CStudyDetailsScorePageBase::OnApply();
    if (changed && m_view)
        m_view->UpdatePanels(2, 0);
    return applied;
}

// ---- markers ----

CStudyDetailsMarkerPage::CStudyDetailsMarkerPage(CConfigView* view, CStudyDetailsPropertySheet* sheet)
    : CStudyDetailsScorePageBase(IDD_STUDY_MARKERS, view, sheet, 1027, 1132, ScoreScaleKind::Marker)
{
}

void CStudyDetailsMarkerPage::OnFirstShow()
{
    CStudyDetailsScorePageBase::OnFirstShow();
    CStudyConfig* study = GetStudy();
    if (!study || !m_list.SubclassDlgItem(kList, this))
        return;
    SetButtonTips(this, {kMarkerAdd, kMarkerEdit, kMarkerDelete, kMarkerUp, kMarkerDown}, IDS_MARKER_TIP_NEW);
    const int buttons[] = {kMarkerAdd, kMarkerEdit, kMarkerDelete, kMarkerUp, kMarkerDown};
    SetButtonIcons(m_listButtons, buttons, 5);
    // The list needs the map before LoadFromMarkerMap and SaveToMarkerMap, which take no map of
    // their own. It works on the study's map by pointer.
    m_list.SetMarkerMap(&study->m_markers);
    m_list.InitColumns();
    m_list.SetChangedFlag(&m_definitionsChanged);
    m_list.SetMode(GetMode());
    m_list.LoadFromMarkerMap();
    const int width = m_list.GetColumnWidth(2);
    m_list.SetColumnWidth(2, width - 3);
    m_list.SizeDefinitionColumn();
    UpdateButtons();
}

bool CStudyDetailsMarkerPage::IsFull() const
{
    // At full capacity there is still room if the last row is the entry row or is blank in all
    // three columns.
    const int rows = m_list.GetItemCount();
    return rows == CMarkerListCtrl::kCapacity && !m_list.IsEntryRow(rows - 1) &&
           (!m_list.GetItemText(rows - 1, 0).IsEmpty() || !m_list.GetItemText(rows - 1, 1).IsEmpty() ||
            !m_list.GetItemText(rows - 1, 2).IsEmpty());
}

void CStudyDetailsMarkerPage::UpdateButtons()
{
    if (!m_list.GetWidget())
        return;
    const int rows = m_list.GetItemCount();
    int sel = m_list.GetSelectedRow();
    if (sel < 0)
        sel = m_list.GetSelectionMark();
    const StudyDetailsMode mode = GetMode();
    const int recorded = m_list.GetRecordedCount();
    const bool entrySelected = m_list.IsEntryRow(sel);
    const bool lastEmpty =
        rows > 0 && m_list.GetItemText(rows - 1, 1).IsEmpty() && m_list.GetItemText(rows - 1, 2).IsEmpty();
    bool down = !entrySelected;
    // A marker can't move below the entry row. With 4 rows and room for more, row 3 is the entry
    // row, so row 2 can't go down. At capacity the last row may be a real marker, and then it is
    // the one that can't.
    if ((sel == rows - 2 && rows < CMarkerListCtrl::kCapacity) ||
        (sel == rows - 2 && rows == CMarkerListCtrl::kCapacity && lastEmpty) ||
        (sel == rows - 1 && rows == CMarkerListCtrl::kCapacity))
        down = false;
    bool up = !entrySelected && sel != 0;
    // In ProjectStudy the recorded rows come first and moves may not cross their border. With 3
    // recorded rows, row 2 can't go down and row 3 can't go up.
    if (mode == StudyDetailsMode::ProjectStudy) {
        down = down && sel != recorded - 1;
        up = up && sel != recorded;
    }
    const bool view = mode == StudyDetailsMode::ViewOnly;
    Enable(this, kMarkerAdd, !view && !IsFull());
    Enable(this, kMarkerEdit, !view && rows > 0);
    Enable(this, kMarkerDelete,
           mode == StudyDetailsMode::Setup
               ? rows > 0 && !entrySelected
               : mode == StudyDetailsMode::ProjectStudy && !entrySelected && sel >= 0 && m_list.CanDeleteRow(sel));
    Enable(this, kMarkerUp, !view && rows > 1 && up);
    Enable(this, kMarkerDown, !view && rows > 1 && down);
    m_scores.UpdateButtons();
}

void CStudyDetailsMarkerPage::AddMarker()
{
    int rows = m_list.GetItemCount();
    // The new marker goes in front of a blank last row, so that row stays last.
    int p = rows;
    if (rows > 0 && m_list.GetItemText(rows - 1, 1).IsEmpty() && m_list.GetItemText(rows - 1, 2).IsEmpty())
        p = rows - 1;
    CString letter;
    if (m_list.GetFreeTypeName(letter)) {
        m_list.InsertMarkerRow(p, letter, Text(IDS_SCORE_NEW), 0x80FF);
        rows = m_list.GetItemCount();
        // The insert can push the blank row one past capacity; it is then dropped, leaving the
        // list exactly full.
        if (rows == CMarkerListCtrl::kCapacity + 1 && m_list.GetItemText(rows - 1, 1).IsEmpty() &&
            m_list.GetItemText(rows - 1, 2).IsEmpty())
            m_list.DeleteItem(rows - 1);
    }
    // If no free type name was found, nothing was inserted and p may point past the end, so the
    // last row is edited instead.
    p = std::min(p, m_list.GetItemCount() - 1);
    m_list.SelectOnly(p);
    m_list.GetWidget()->setFocus();
    m_list.BeginEdit(p, 0);
    SetModified(TRUE);
    m_addedOrDeleted = true;
    m_definitionsChanged = true;
    UpdateButtons();
}

void CStudyDetailsMarkerPage::EditMarker()
{
    m_list.SelectOnly(std::max(0, m_list.GetSelectionMark()));
    m_list.GetWidget()->setFocus();
    m_list.BeginEdit(std::max(0, m_list.GetSelectionMark()), 0);
}

void CStudyDetailsMarkerPage::DeleteMarker()
{
    int row = m_list.GetSelectedRow();
    if (row < 0)
        row = m_list.GetSelectionMark();
    if (row < 0)
        return;
    // DeleteSelectedMarker goes by the selection, so a row known only from the mark has to be
    // selected first.
    m_list.SelectOnly(row);
    m_list.DeleteSelectedMarker();
    SetModified(TRUE);
    m_addedOrDeleted = true;
    UpdateButtons();
}

BOOL CStudyDetailsMarkerPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kMarkerAdd:
        AddMarker();
        return TRUE;
    case kMarkerEdit:
        EditMarker();
        return TRUE;
    case kMarkerDelete:
        DeleteMarker();
        return TRUE;
    case kMarkerUp:
    case kMarkerDown:
        if (MoveByButton(m_list, LOWORD(wParam) == kMarkerUp)) {
            SetModified(TRUE);
            // A move leaves m_addedOrDeleted alone, so reordering by itself doesn't give the study
            // a new GUID.
            m_definitionsChanged = true;
            UpdateButtons();
        }
        return TRUE;
    default:
        return CStudyDetailsScorePageBase::OnCommand(wParam, lParam);
    }
}

BOOL CStudyDetailsMarkerPage::PreTranslateMessage(MSG* msg)
{
    if (const int button = KeyButton(this, msg, m_list, GetMode(), kMarkerAdd, kMarkerDelete)) {
        button == kMarkerAdd ? AddMarker() : DeleteMarker();
        return TRUE;
    }
    return CStudyDetailsScorePageBase::PreTranslateMessage(msg);
}

BOOL CStudyDetailsMarkerPage::OnKillActive()
{
    if (m_shown && m_list.GetWidget()) {
        if (!m_scores.Check())
            return FALSE;
        // Validate has to run before the query for the first invalid row; a negative row means
        // that none was found.
        m_list.Validate(false);
        if (m_list.GetFirstInvalidRow() >= 0) {
            AfxMessageBox(IDS_MARKER_INCOMPLETE, MB_OK | MB_ICONEXCLAMATION);
            m_list.EditInvalidRow();
            return FALSE;
        }
    }
    return CStudyDetailsPageBase::OnKillActive();
}

BOOL CStudyDetailsMarkerPage::OnApply()
{
    CStudyConfig* study = GetStudy();
    const bool changed = m_scores.IsChanged() || m_definitionsChanged;
    if (m_shown && study && m_list.GetWidget() && GetMode() != StudyDetailsMode::ViewOnly && m_definitionsChanged) {
        m_list.SaveToMarkerMap();
        if (m_view && m_addedOrDeleted)
            study->NewStudyGUID();
        if (m_view)
            m_view->SetModified(true);
        m_definitionsChanged = false;
    }
    // Cleared even when nothing was saved, so an old add or delete can't affect a later apply.
    m_addedOrDeleted = false;
    const BOOL applied = CStudyDetailsScorePageBase::OnApply();
    if (changed && m_view)
        m_view->UpdatePanels(2, 0);
    return applied;
}
