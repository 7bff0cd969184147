/*
 * Edits a score scale as a two-column table: a definition per row and beside it a number, which is
 * the row index plus a base of 0 or 1. Fill loads the scale and, the first time, wires the events;
 * buttons, keys, clicks, the menu and Tab then lead to OpenRow, the one place that starts an edit.
 * When an editor closes, the rows are renumbered and the buttons refreshed. ScoreCount reads the
 * number column, so Number has to run after a row change and before anything that counts. Check is
 * meant to pass before WriteBack, which does not look for blanks or duplicates itself.
 */
#include <configeditor/ScoreScaleList.h>

#include <configeditor/PageControls_p.h>
#include <configeditor/StudyDetailsSheet.h>

#include <config/StudyConfig.h>
#include <resources/manager/configeditor_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Menu.h>

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QTableWidget>

using tavex::configeditor::Control;
using tavex::configeditor::Enable;
using tavex::configeditor::IsChecked;
using tavex::configeditor::SetChecked;
using tavex::configeditor::Text;

// Clicks below the rows, and Insert and Delete while the list has the focus.
class CScoreListEvents : public QObject
{
public:
    // The list is the QObject parent, so the filter is deleted along with it. The owner is held by
    // plain reference and must outlive any input the list still receives.
    CScoreListEvents(CScoreScaleList& owner, QTableWidget* list) : QObject(list), m_owner(owner), m_list(list) {}
    // Returning true consumes the event, so the table's own handling does not run as well;
    // whatever is not handled here goes on to the table.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only input: other events come while the page's windows go.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::KeyPress &&
            event->type() != QEvent::ContextMenu)
            return false;
        // The QPointer turns null once the list is destroyed, so a late event ends here instead of
        // reaching a dead widget.
        QTableWidget* list = m_list.data();
        if (!list)
            return false;
        if (event->type() == QEvent::ContextMenu && (watched == list || watched == list->viewport())) {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            // A menu opened from the keyboard has no meaningful mouse position, so it appears at
            // the centre of the list and keeps the marked row.
            const bool keyboard = menu->reason() == QContextMenuEvent::Keyboard;
            m_owner.OnContextMenu(keyboard ? list->mapToGlobal(list->rect().center()) : menu->globalPos(), keyboard);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && watched == list->viewport()) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // rowAt() gives -1 below the last row. Clicks on a row fall through, so the table
            // selects as usual.
            if (mouse->button() == Qt::LeftButton && list->rowAt(mouse->position().toPoint().y()) < 0) {
                m_owner.OnClickBelow();
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress && watched == list) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The keys follow the enabled state of the matching buttons, so the rules in
            // UpdateButtons govern both.
            if (key->key() == Qt::Key_Insert && Enabled(m_owner.AddId())) {
                m_owner.Add();
                return true;
            }
            if (key->key() == Qt::Key_Delete && Enabled(m_owner.DeleteId())) {
                m_owner.Delete();
                return true;
            }
        }
        return false;
    }

private:
    bool Enabled(int id) const
    {
        QWidget* button = m_owner.m_page.GetDlgItemWidget(id);
        return button && button->isEnabled();
    }
    CScoreScaleList& m_owner;
    QPointer<QTableWidget> m_list;
};

CScoreScaleList::CScoreScaleList(CStudyDetailsPageBase& page, ScoreScaleKind kind) : m_page(page), m_kind(kind) {}

int CScoreScaleList::AddId() const
{
    // Each scale kind has its own control ids for the same three actions; the rest of the class
    // goes through these methods and need not know which kind it serves.
    return m_kind == ScoreScaleKind::Marker ? 11097 : 11094;
}

int CScoreScaleList::DeleteId() const
{
    return m_kind == ScoreScaleKind::Marker ? 11098 : 11095;
}

int CScoreScaleList::EditId() const
{
    return m_kind == ScoreScaleKind::Marker ? 11093 : 11091;
}

QTableWidget* CScoreScaleList::List() const
{
    return Control<QTableWidget>(&m_page, kList);
}

StudyDetailsMode CScoreScaleList::Mode() const
{
    return m_page.GetMode();
}

// Can be called again to reload: m_bound keeps the set-up and the connections to the first call,
// since connecting twice would run each handler twice.
void CScoreScaleList::Fill(const CScoreConfigBase& scale)
{
    QTableWidget* list = List();
    if (!list)
        return;
    if (!m_bound) {
        m_bound = true;
        list->setColumnCount(2);
        list->setHorizontalHeaderLabels({Text(IDS_SCORE_COLUMN_DEFINITION).qt(), Text(IDS_SURVEY_STYLE_SCALE).qt()});
        list->verticalHeader()->hide();
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(Mode() == StudyDetailsMode::ViewOnly ? QAbstractItemView::NoSelection
                                                                    : QAbstractItemView::SingleSelection);
        // No user gesture starts an editor by itself, so each edit passes through OpenRow with its
        // mode check and its m_editing flag.
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setShowGrid(true);
        list->setColumnWidth(0, m_kind == ScoreScaleKind::Marker ? 260 : 320);
        list->resizeColumnToContents(1);
        list->setColumnWidth(1, list->horizontalHeader()->sectionSizeHint(1));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Mouse input arrives at the viewport and key input at the list, so the filter is
        // installed on both.
        auto* events = new CScoreListEvents(*this, list);
        list->viewport()->installEventFilter(events);
        list->installEventFilter(events);
        QObject::connect(list->itemDelegate(), &QAbstractItemDelegate::closeEditor, list,
                         [this, list](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                             // Cleared before OnEndEdit, so that the flag already says no editor
                             // is open while the rows are renumbered.
                             m_editing = false;
                             OnEndEdit(list->currentRow(), hint != QAbstractItemDelegate::RevertModelCache);
                         });
        QObject::connect(list, &QTableWidget::cellDoubleClicked, list, [this](int row, int column) {
            if (column == 0)
                OpenRow(row);
        });
        if (auto* box = Control<QAbstractButton>(&m_page, kZeroBox))
            QObject::connect(box, &QAbstractButton::clicked, box, [this](bool checked) {
                // A checked box means counting from 0: three rows then show 0, 1, 2 instead of 1,
                // 2, 3. Only the base changes; the definitions stay as they are.
                m_base = checked ? 0 : 1;
                Modified();
                Number();
            });
    }
    m_base = scale.IsOneBased() ? 1 : 0;
    SetChecked(&m_page, kZeroBox, m_base == 0);
    list->setRowCount(0);
    CStringArray names;
    scale.GetScoreNames(names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const int row = list->rowCount();
        list->insertRow(row);
        list->setItem(row, 0, new QTableWidgetItem(names[i].qt()));
        list->setItem(row, 1, new QTableWidgetItem());
    }
    if (list->rowCount() > 0 && Mode() != StudyDetailsMode::ViewOnly)
        list->selectRow(0);
    Number();
    // Five rows show at once; the box sits 4 pixels below the list.
    const int rowHeight = list->fontMetrics().height() + 5;
    list->verticalHeader()->setMinimumSectionSize(rowHeight);
    list->verticalHeader()->setDefaultSectionSize(rowHeight);
    const int height = 5 * rowHeight + list->horizontalHeader()->sizeHint().height() + 2 * list->frameWidth();
    list->resize(list->width(), height);
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the extra 1. A list at
    // y 10 with height 100 has bottom 109, and the box goes to 114.
    if (QWidget* box = m_page.GetDlgItemWidget(kZeroBox))
        box->move(list->x(), list->geometry().bottom() + 1 + 4);
    // Cleared last, so that loading alone never makes WriteBack rewrite the scale.
    m_changed = false;
    UpdateButtons();
}

// A blank definition in the last row gets no number in Setup mode, which is how ScoreCount knows
// to leave it out. With base 1, the rows "low", "high" and "" show 1, 2 and nothing. The list must
// exist.
void CScoreScaleList::Number()
{
    QTableWidget* list = List();
    for (int row = 0; row < list->rowCount(); ++row) {
        if (!list->item(row, 1))
            list->setItem(row, 1, new QTableWidgetItem());
        const bool emptyLast =
            row == list->rowCount() - 1 && (!list->item(row, 0) || list->item(row, 0)->text().isEmpty());
        if (emptyLast) {
            if (Mode() == StudyDetailsMode::Setup)
                list->item(row, 1)->setText(QString());
        } else {
            list->item(row, 1)->setText(QString::number(row + m_base));
        }
        list->item(row, 1)->setTextAlignment(Qt::AlignCenter);
    }
}

int CScoreScaleList::RowCount() const
{
    QTableWidget* list = List();
    return list ? list->rowCount() : 0;
}

// Counts by the number column, not the definitions: trailing rows without a number are skipped.
// Numbers 1, 2 and blank give 2 although there are three rows. A new row counts as soon as it has
// its number, even while its definition is still empty.
int CScoreScaleList::ScoreCount() const
{
    QTableWidget* list = List();
    int scores = list ? list->rowCount() : 0;
    while (scores > 0 && (!list->item(scores - 1, 1) || list->item(scores - 1, 1)->text().isEmpty()))
        --scores;
    return scores;
}

// The selection wins over the current cell, because clearing the selection leaves the current cell
// in place. The result is -1 when there is neither, so callers have to handle that.
int CScoreScaleList::MarkedRow() const
{
    QTableWidget* list = List();
    const QList<QTableWidgetItem*> selected = list->selectedItems();
    if (!selected.isEmpty())
        return selected.front()->row();
    return list->currentRow();
}

// Rows can be added or removed and the base changed only in Setup; definitions can be edited in
// every mode but ViewOnly. Call it after Number, as the count depends on the numbers.
void CScoreScaleList::UpdateButtons()
{
    const int scores = ScoreCount();
    const StudyDetailsMode mode = Mode();
    const bool setup = mode == StudyDetailsMode::Setup;
    Enable(&m_page, AddId(), setup && scores < kLimit);
    Enable(&m_page, DeleteId(), setup && scores > 0);
    Enable(&m_page, EditId(), mode != StudyDetailsMode::ViewOnly && scores > 0);
    Enable(&m_page, kZeroBox, setup);
}

void CScoreScaleList::Modified()
{
    m_changed = true;
    m_page.SetModified(TRUE);
}

void CScoreScaleList::OpenRow(int row)
{
    QTableWidget* list = List();
    if (Mode() == StudyDetailsMode::ViewOnly || row < 0 || row >= list->rowCount())
        return;
    // The value shows while its definition is edited.
    list->item(row, 1)->setText(QString::number(row + m_base));
    // Taking the focus closes an editor still open in another row, and its handler clears
    // m_editing. That is why the flag is set only further down, just before the new editor opens.
    list->setFocus();
    list->setCurrentCell(row, 0);
    list->selectRow(row);
    list->scrollToItem(list->item(row, 0));
    m_editing = true;
    list->editItem(list->item(row, 0));
}

// Moving the focus to the list makes the delegate store the typed text and close the editor, so
// callers can read the cells straight afterwards. Without an open editor it does nothing and
// leaves the focus alone.
void CScoreScaleList::CommitOpenEdit()
{
    if (m_editing)
        List()->setFocus();
}

// Number comes first because UpdateButtons counts scores by the number column. Text cleared from
// the last row thus loses its number before the buttons are set.
void CScoreScaleList::OnEndEdit(int row, bool confirmed)
{
    (void)row;
    (void)confirmed;
    // A confirmed text is in the cell already; a cancelled one left it as it was.
    Number();
    UpdateButtons();
    Modified();
}

void CScoreScaleList::Add()
{
    if (Mode() != StudyDetailsMode::Setup)
        return;
    QTableWidget* list = List();
    const int scores = ScoreCount();
    if (scores >= kLimit) {
        Enable(&m_page, AddId(), false);
        return;
    }
    // A trailing row without a number is reused rather than adding another. With three rows, the
    // last one blank, the count is 2 and row 2 is opened; with three full rows, row 3 is inserted
    // with the default text.
    if (scores == list->rowCount()) {
        list->insertRow(scores);
        list->setItem(scores, 0, new QTableWidgetItem(Text(IDS_SCORE_NEW).qt()));
        list->setItem(scores, 1, new QTableWidgetItem());
    }
    list->item(scores, 1)->setText(QString::number(scores + m_base));
    m_changed = true;
    OpenRow(scores);
    UpdateButtons();
}

// Unlike Add, this starts with an empty definition. A blank row already waiting at the end makes
// the count differ from the row count, so repeated clicks do not pile up blank rows.
void CScoreScaleList::OnClickBelow()
{
    if (Mode() != StudyDetailsMode::Setup)
        return;
    QTableWidget* list = List();
    const int scores = ScoreCount();
    if (scores != list->rowCount() || scores >= kLimit)
        return;
    list->insertRow(scores);
    list->setItem(scores, 0, new QTableWidgetItem());
    list->setItem(scores, 1, new QTableWidgetItem());
    OpenRow(scores);
}

void CScoreScaleList::Edit()
{
    const int row = MarkedRow();
    // Falls back to the first row when none is marked; OpenRow ignores the call if the list is
    // empty.
    OpenRow(row >= 0 ? row : 0);
}

void CScoreScaleList::Delete()
{
    if (Mode() != StudyDetailsMode::Setup)
        return;
    QTableWidget* list = List();
    int row = MarkedRow();
    if (row < 0)
        row = 0;
    if (row >= list->rowCount())
        return;
    list->removeRow(row);
    // The numbers follow the row positions, so the rows below the removed one all move down by
    // one.
    Number();
    m_page.SetModified(TRUE);
    // Keeps the mark at the same position, or on the new last row: deleting row 3 of four leaves
    // three rows and selects min(3, 2) = 2.
    if (list->rowCount() > 0)
        list->selectRow(std::min(row, list->rowCount() - 1));
    list->setFocus();
    m_changed = true;
    UpdateButtons();
}

// Leaves the list empty, a state Check refuses until a score has been added again.
void CScoreScaleList::DeleteAll()
{
    if (Mode() != StudyDetailsMode::Setup)
        return;
    List()->setRowCount(0);
    m_page.SetModified(TRUE);
    List()->setFocus();
    m_changed = true;
    UpdateButtons();
}

// The menu's commands: Add, Edit, Delete row, Delete all.
std::array<int, 4> CScoreScaleList::MenuIds() const
{
    return m_kind == ScoreScaleKind::Marker ? std::array<int, 4>{10144, 10145, 10149, 10150}
                                            : std::array<int, 4>{10146, 10147, 10148, 10151};
}

// Buttons and menu items share one path here. False means the id belongs to neither, so the caller
// can handle it otherwise.
bool CScoreScaleList::OnCommand(int id)
{
    const std::array<int, 4> menu = MenuIds();
    if (id == AddId() || id == menu[0])
        Add();
    else if (id == DeleteId() || id == menu[2])
        Delete();
    else if (id == EditId() || id == menu[1])
        Edit();
    else if (id == menu[3])
        DeleteAll();
    else
        return false;
    return true;
}

void CScoreScaleList::OnContextMenu(const QPoint& global, bool keyboard)
{
    QTableWidget* list = List();
    if (!list || Mode() == StudyDetailsMode::ViewOnly)
        return;
    CMenu menu;
    if (!menu.LoadMenu(m_kind == ScoreScaleKind::Marker ? IDR_MARKER_SCORE_CONTEXT : IDR_TASK_SCORE_CONTEXT))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    const std::array<int, 4> ids = MenuIds();
    if (!keyboard) {
        const QPoint local = list->viewport()->mapFromGlobal(global);
        const int row = list->viewport()->rect().contains(local) ? list->rowAt(local.y()) : -1;
        // Off the rows there is nothing to edit or delete singly. Removing position 1 until two
        // items are left keeps the first and the last: items A, B, C, D become A, D.
        if (row < 0) {
            list->clearSelection();
            while (popup->GetMenuItemCount() > 2)
                popup->DeleteMenu(1, MF_BYPOSITION);
        } else {
            list->setCurrentCell(row, 0);
            list->selectRow(row);
        }
    }
    const auto enabled = [this](int id) {
        QWidget* button = m_page.GetDlgItemWidget(id);
        return button && button->isEnabled();
    };
    // The first three items copy the state of their buttons. Deleting all is offered only from two
    // rows up, as a single row can go by the ordinary delete.
    const std::pair<int, bool> states[] = {{ids[0], enabled(AddId())},
                                           {ids[1], enabled(EditId())},
                                           {ids[2], enabled(DeleteId())},
                                           {ids[3], list->rowCount() >= 2 && Mode() == StudyDetailsMode::Setup}};
    for (const auto& [id, on] : states)
        popup->EnableMenuItem(static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    // TPM_RETURNCMD returns the chosen id instead of sending a command message, and 0 when the
    // menu is dismissed.
    const UINT chosen = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, global.x(), global.y(), &m_page));
    if (chosen)
        OnCommand(static_cast<int>(chosen));
}

// True means the key was used to move within the list; false lets the focus leave it. The focus
// may be on the list or on a child such as the open cell editor.
bool CScoreScaleList::OnTabKey(bool backward)
{
    QTableWidget* list = List();
    QWidget* focus = QApplication::focusWidget();
    if (Mode() != StudyDetailsMode::Setup || !list || !focus || (focus != list && !list->isAncestorOf(focus)))
        return false;
    // Both values are read before the commit, because closing the editor clears m_editing.
    const bool editing = m_editing;
    const int current = std::max(0, MarkedRow());
    CommitOpenEdit();
    Number();
    UpdateButtons();
    const int rows = list->rowCount();
    if (backward) {
        // A blank last row is dropped on the way back. With three rows and the blank row 2
        // current, row 2 goes and row 1 opens; from row 0 the focus leaves the list.
        if (rows > 0 && list->item(rows - 1, 0) && list->item(rows - 1, 0)->text().isEmpty()) {
            list->removeRow(rows - 1);
            Number();
            UpdateButtons();
        }
        if (current == 0)
            return false;
        OpenRow(std::min(current - 1, list->rowCount() - 1));
        return true;
    }
    // Tab moves on from a row being edited, but first opens a row that is merely marked.
    const int target = editing ? current + 1 : current;
    if (target >= list->rowCount()) {
        const bool empty =
            current < list->rowCount() && list->item(current, 0) && list->item(current, 0)->text().isEmpty();
        // Past the end, a blank row is removed and the focus leaves, as it does once there are
        // five rows. Otherwise a row is appended: editing the filled row 2 of three gives target
        // 3, so a fourth row is added and opened. Tab therefore adds rows only up to five,
        // whatever kLimit allows.
        if (list->rowCount() > 4 || empty) {
            if (empty)
                list->removeRow(current);
            Number();
            UpdateButtons();
            return false;
        }
        list->insertRow(list->rowCount());
        list->setItem(list->rowCount() - 1, 0, new QTableWidgetItem());
        list->setItem(list->rowCount() - 1, 1, new QTableWidgetItem());
    }
    OpenRow(target);
    return true;
}

// Returns true when the scale may be written, and also when the list was never filled. On a
// problem it shows a message, puts the user at the row concerned and returns false.
bool CScoreScaleList::Check()
{
    QTableWidget* list = List();
    if (!list || !m_bound)
        return true;
    CommitOpenEdit();
    for (int row = 0; row < list->rowCount(); ++row) {
        const QString text = list->item(row, 0) ? list->item(row, 0)->text() : QString();
        if (!text.isEmpty())
            continue;
        // A blank last row in Setup is just an unused entry and is dropped silently; any other
        // blank is reported and opened.
        if (row == list->rowCount() - 1 && Mode() == StudyDetailsMode::Setup) {
            list->removeRow(row);
            break;
        }
        AfxMessageBox(IDS_SCORE_BLANK, MB_OK);
        OpenRow(row);
        return false;
    }
    // Equal definitions would lose one of them when written.
    for (int row = 1; row < list->rowCount(); ++row) {
        // The comparison is exact, including case, and the later row is the one opened: with "low"
        // in rows 0 and 2, row 2 gets the editor.
        for (int earlier = 0; earlier < row; ++earlier) {
            if (list->item(row, 0)->text() != list->item(earlier, 0)->text())
                continue;
            CString message;
            message.Format(Text(IDS_SCORE_DUPLICATE), CString(list->item(row, 0)->text()).GetString());
            AfxMessageBox(message, MB_OK);
            OpenRow(row);
            return false;
        }
    }
    Number();
    if (ScoreCount() == 0) {
        AfxMessageBox(m_kind == ScoreScaleKind::Marker ? IDS_MARKER_SCORE_REQUIRED : IDS_TASK_SCORE_REQUIRED, MB_OK);
        list->setFocus();
        return false;
    }
    return true;
}

// Replaces the whole scale in row order. Only the definitions and the base are handed over, since
// the numbers follow from them. Without a change the study, including its GUID, is left untouched.
void CScoreScaleList::WriteBack(CStudyConfig& study, bool withView)
{
    if (!m_changed || !m_bound)
        return;
    CScoreConfigBase& scale = m_kind == ScoreScaleKind::Marker ? static_cast<CScoreConfigBase&>(study.m_markerScores)
                                                               : static_cast<CScoreConfigBase&>(study.m_taskScores);
    scale.RemoveAll();
    QTableWidget* list = List();
    const int scores = ScoreCount();
    for (int row = 0; row < scores; ++row)
        scale.AddScore(CString(list->item(row, 0) ? list->item(row, 0)->text() : QString()));
    scale.SetOneBased(m_base == 1);
    // A changed marker scale gives the study a new GUID in any mode, the other kind only in Setup.
    if (m_kind == ScoreScaleKind::Marker || Mode() == StudyDetailsMode::Setup)
        study.NewStudyGUID();
    (void)withView;
    // A second call without further edits then neither rewrites the scale nor creates another
    // GUID.
    m_changed = false;
}
