/*
 * Runs the in-place editing that the concrete definition lists build on. An edit puts an editor
 * window over one cell and ends when that window loses the focus; OnFocusOut then drops the text,
 * keeps the editor open after a refusal, or hands changed text to the list's SetCellText. List and
 * editors meet through the keyboard focus: TakeFocus pulls it back to the table, and the list's
 * event handler swallows the click that ended an edit. Subclasses supply the editors, the cell
 * rules and the menu commands. View-only mode disables the list, which then ignores mouse presses
 * and context menus.
 */
#include <configeditor/DefinitionLists.h>
#include <configeditor/InPlaceWindow_p.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Menu.h>
#include <resources/manager/configeditor_ids.h>
#include <platform/win/ui/PropertySheet.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

// ---- header ----

LRESULT CDefinitionListHeader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // No sizing cursor over the dividers.
    if (message == WM_SETCURSOR)
        return TRUE;
    return CHeaderCtrl::WindowProc(message, wParam, lParam);
}

bool CDefinitionListHeader::OnEvent(QEvent* event)
{
    // A double click on a divider would fit the column.
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    return CHeaderCtrl::OnEvent(event);
}

// ---- the shared editor parts ----

CInPlaceEditorBase::~CInPlaceEditorBase()
{
    // The text editor's window is a child of the table's viewport, so Qt may have destroyed it
    // already; the QPointer is null then and the delete does nothing.
    delete m_window.data();
}

bool CInPlaceEditorBase::Owns(QWidget* widget) const
{
    QWidget* window = m_window.data();
    return window && (widget == window || window->isAncestorOf(widget));
}

// Acts only when the list's own widget now holds the focus. A move to a button or another window
// leaves the next press on the list alone.
void CInPlaceEditorBase::LostToClick()
{
    if (QWidget* focus = QApplication::focusWidget(); focus && focus == m_list->GetWidget())
        m_list->SwallowClick();
}

void CInPlaceEditorBase::Opened(QWidget* window, int row, int column)
{
    m_window = window;
    m_row = row;
    m_column = column;
    // One editor object serves many edits, so an Escape from the last one must not discard the
    // next.
    m_cancelled = false;
}

// m_window is cleared before the hide, so IsOpen is already false if hiding moves the focus and
// calls back in. The window goes by deleteLater because this can run inside its own focus event.
void CInPlaceEditorBase::Close()
{
    m_list->SetLastEditedColumn(m_column);
    if (QWidget* window = m_window.data()) {
        m_window = nullptr;
        window->hide();
        window->deleteLater();
    }
}

// ---- the text editor ----

using InPlaceLineEdit = CInPlaceWindow<QLineEdit>;

QLineEdit* CInPlaceEditCtrl::Edit() const
{
    return qobject_cast<QLineEdit*>(Window());
}

bool CInPlaceEditCtrl::BeginEdit(const CRect& rect, const CString& text, int row, int column, int limit)
{
    if (IsOpen() || !m_list || !m_list->GetTable())
        return false;
    QTableWidget* table = m_list->GetTable();
    auto* edit = new InPlaceLineEdit(this, table->viewport());
    edit->setObjectName(QStringLiteral("14"));
    edit->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    edit->setFont(table->font());
    m_start = text;
    edit->setText(text.qt());
    edit->setMaxLength(limit);
    edit->show();
    edit->selectAll();
    // Must precede setFocus: the list's FocusOut handler asks the open editors whether one owns
    // the new focus, and would otherwise deselect the row being edited.
    Opened(edit, row, column);
    edit->setFocus(Qt::OtherFocusReason);
    return true;
}

// Return and Escape end the edit the same way, through TakeFocus and OnFocusOut; only m_cancelled
// tells them apart.
bool CInPlaceEditCtrl::OnKeyDown(int virtualKey, bool shift)
{
    switch (virtualKey) {
    case VK_ESCAPE:
        m_cancelled = true;
        [[fallthrough]];
    case VK_RETURN:
        m_list->TakeFocus();
        return true;
    case VK_UP:
    case VK_DOWN:
        if (shift)
            return false;
        // The edit ends before the selection moves. From row 3, Up selects row 2; from row 0 it
        // yields -1, which the range check drops, so the selection stays.
        m_list->TakeFocus();
        if (QTableWidget* table = m_list->GetTable()) {
            const int row = table->currentRow() + (virtualKey == VK_UP ? -1 : 1);
            if (row >= 0 && row < table->rowCount())
                m_list->SelectOnly(row);
        }
        return true;
    default:
        return false;
    }
}

void CInPlaceEditCtrl::OnFocusOut()
{
    QLineEdit* edit = Edit();
    if (!edit || m_ending)
        return;
    // A refusal's message or the cell setter may move the focus and bring control back here; the
    // flag stops that second run.
    m_ending = true;
    QWidget* next = QApplication::focusWidget();
    if (m_cancelOnCancelButton && next && next->objectName() == QLatin1String("2"))
        m_cancelled = true;
    const QString text = edit->text();
    // The Cancel button is checked before this, so an invalid text cannot hold back a user who is
    // leaving the dialog.
    if (!m_cancelled && m_refuse && m_refuse(text)) {
        edit->setFocus(Qt::OtherFocusReason);
        m_ending = false;
        return;
    }
    // Unchanged text never reaches the setter, so opening a cell and leaving it is no change.
    if (!m_cancelled && text != m_start.qt())
        m_list->SetCellText(m_row, m_column, CString(text));
    static_cast<InPlaceLineEdit*>(edit)->Forget();
    Close();
    m_ending = false;
}

// ---- the list ----

CDefinitionListCtrl::CDefinitionListCtrl() = default;

void CDefinitionListCtrl::PreSubclassWindow()
{
    CDrawGridListCtrl::PreSubclassWindow();
    QTableWidget* table = GetTable();
    if (!table)
        return;
    m_header.SubclassWindow(table->horizontalHeader());
    table->horizontalHeader()->setSectionsClickable(false);
    table->setContextMenuPolicy(Qt::DefaultContextMenu);
    // A scroll ends the open edit first.
    QObject::connect(table->verticalScrollBar(), &QAbstractSlider::actionTriggered, table, [this](int) {
        if (EditorHasFocus())
            TakeFocus();
    });
}

void CDefinitionListCtrl::SetMode(StudyDetailsMode mode)
{
    m_mode = mode;
    EnableList(mode != StudyDetailsMode::ViewOnly);
}

// Disabling reads and clears the selection before setting the callback mask, because the list
// stops keeping those state bits itself from then on. Enabling resets the mask first, then
// restores the remembered row if it still exists.
void CDefinitionListCtrl::EnableList(bool enable)
{
    m_enabled = enable;
    if (enable) {
        SetCallbackMask(0);
        if (m_rememberedSelection >= 0 && m_rememberedSelection < GetItemCount())
            SelectOnly(m_rememberedSelection);
    } else {
        m_rememberedSelection = GetSelectedRow();
        if (m_rememberedSelection >= 0)
            SetItemState(m_rememberedSelection, 0, LVIS_SELECTED);
        SetCallbackMask(LVIS_SELECTED | LVIS_FOCUSED);
    }
}

int CDefinitionListCtrl::GetSelectedRow() const
{
    for (int row = 0; row < GetItemCount(); ++row)
        if (GetItemState(row, LVIS_SELECTED))
            return row;
    return -1;
}

void CDefinitionListCtrl::DeselectAll()
{
    if (QTableWidget* table = GetTable())
        table->clearSelection();
}

void CDefinitionListCtrl::ShowRow(int row)
{
    EnsureVisible(row, FALSE);
}

void CDefinitionListCtrl::SelectOnly(int row)
{
    if (row < 0 || row >= GetItemCount())
        return;
    DeselectAll();
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetSelectionMark(row);
    ShowRow(row);
}

bool CDefinitionListCtrl::GetCellRect(int row, int column, CRect& rect) const
{
    if (!GetSubItemRect(row, column, LVIR_BOUNDS, rect))
        return false;
    // In Win32, LVIR_BOUNDS for column 0 covers the whole row, so the right edge is set from the
    // column's own width.
    const int width = GetColumnWidth(column);
    if (width >= 0)
        rect.right = rect.left + width;
    if (!m_enabled)
        return true;
    // For an enabled list the cell is clipped to the visible width and grown by 2 pixels above and
    // below. QRect::right() is the last pixel inside, hence the + 1 for an exclusive edge.
    const QRect client = GetTable()->viewport()->rect();
    rect.left = std::max<LONG>(rect.left, client.left());
    rect.right = std::min<LONG>(rect.right, client.right() + 1);
    rect.top -= 2;
    rect.bottom += 2;
    // With the client starting at 0, a column scrolled to -80..20 ends before 30 and is refused;
    // one at -80..40 is accepted as 0..40.
    return rect.right >= client.left() + 30;
}

CInPlaceEditorBase* CDefinitionListCtrl::OpenEditor() const
{
    for (CInPlaceEditorBase* editor : Editors())
        if (editor->IsOpen())
            return editor;
    return nullptr;
}

// Narrower than OpenEditor: an editor can be open without the focus, for example in an inactive
// window.
bool CDefinitionListCtrl::EditorHasFocus() const
{
    QWidget* focus = QApplication::focusWidget();
    for (CInPlaceEditorBase* editor : Editors())
        if (focus && editor->IsOpen() && editor->Owns(focus))
            return true;
    return false;
}

// Usually setFocus alone ends the edit and the loop finds nothing open. After a refusal the editor
// has the focus back, so the Owns test keeps it from being asked a second time.
void CDefinitionListCtrl::TakeFocus()
{
    if (QTableWidget* table = GetTable())
        table->setFocus(Qt::OtherFocusReason);
    // A window without the keyboard focus (offscreen, inactive) gets no
    // focus-out; the open edit ends all the same.
    for (CInPlaceEditorBase* editor : Editors())
        if (editor->IsOpen() && !editor->Owns(QApplication::focusWidget()))
            editor->OnFocusOut();
}

void CDefinitionListCtrl::SwallowClick()
{
    m_swallowPress = true;
    // The press comes at once, within the same event; any later one counts.
    QTimer::singleShot(0, GetWidget(), [this] { m_swallowPress = false; });
}

// Does nothing for a host that set no flag, or a parent that is no property page.
void CDefinitionListCtrl::MarkChanged()
{
    if (m_changedFlag)
        *m_changedFlag = true;
    if (auto* page = dynamic_cast<CPropertyPage*>(GetParent()))
        page->SetModified(TRUE);
}

// An open editor that owns the target sees the key first. Tab it does not take goes to OnTabKey;
// other keys return FALSE so that they reach the editor normally, bypassing the base class.
BOOL CDefinitionListCtrl::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN)
        return CDrawGridListCtrl::PreTranslateMessage(msg);
    const int key = static_cast<int>(msg->wParam);
    const bool shift = (msg->lPrivate & FSHIFT) != 0;
    auto* target = reinterpret_cast<QWidget*>(msg->hwnd);
    for (CInPlaceEditorBase* editor : Editors()) {
        if (editor->IsOpen() && editor->Owns(target)) {
            if (editor->OnKeyDown(key, shift))
                return TRUE;
            if (key == VK_TAB)
                return OnTabKey(shift) ? TRUE : FALSE;
            return FALSE;
        }
    }
    if (key == VK_TAB && target == GetWidget())
        return OnTabKey(shift) ? TRUE : FALSE;
    return CDrawGridListCtrl::PreTranslateMessage(msg);
}

BOOL CDefinitionListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The user may not drag a divider.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == HDN_BEGINTRACKW) {
        // A TRUE result is what makes the header cancel the drag.
        if (result)
            *result = TRUE;
        return TRUE;
    }
    return CDrawGridListCtrl::OnNotify(wParam, lParam, result);
}

BOOL CDefinitionListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && header && ((header->code == NM_CLICK || header->code == NM_DBLCLK))) {
        if (m_enabled) {
            const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            QTableWidget* table = GetTable();
            const int row = table->rowAt(click->ptAction.y);
            const int column = table->columnAt(click->ptAction.x);
            // Both are -1 beside the cells, so a click on empty space opens nothing.
            if (row >= 0 && column >= 0)
                OnCellClick(row, column);
        }
        return FALSE;
    }
    return CDrawGridListCtrl::OnChildNotify(message, wParam, lParam, result);
}

BOOL CDefinitionListCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    OnMenuCommand(LOWORD(wParam));
    return TRUE;
}

// Leaving the list clears its selection, so coming back without one picks the topmost visible row.
void CDefinitionListCtrl::OnFocusIn()
{
    if (GetSelectedRow() < 0 && GetItemCount() > 0)
        SelectOnly(GetTopIndex());
}

bool CDefinitionListCtrl::OnEvent(QEvent* event)
{
    QTableWidget* table = GetTable();
    if (!table)
        return CDrawGridListCtrl::OnEvent(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A disabled list only scrolls.
        if (!m_enabled)
            return true;
        // A click on another cell ends the open edit and opens nothing (the
        // press took the focus from the editor before it arrived here).
        if (m_swallowPress || OpenEditor()) {
            m_swallowPress = false;
            TakeFocus();
            // The matching release is swallowed too, so the base class never sees half a click.
            m_swallowRelease = true;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (!m_enabled)
            return true;
        if (m_swallowRelease) {
            m_swallowRelease = false;
            return true;
        }
        break;
    case QEvent::ContextMenu: {
        if (!m_enabled)
            return true;
        auto* menu = static_cast<QContextMenuEvent*>(event);
        QPoint global;
        if (MenuPoint(menu->globalPos(), menu->reason() == QContextMenuEvent::Keyboard, global))
            OnContextMenu(global);
        return true;
    }
    case QEvent::Wheel:
        if (EditorHasFocus()) {
            // This turn of the wheel only ends the edit; it scrolls nothing.
            TakeFocus();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (m_enabled)
            OnFocusIn();
        break;
    case QEvent::FocusOut: {
        // The selection stays when the application or window loses the focus, when a pop-up takes
        // it, or when it goes to an open editor. Any other move clears the selection and forgets
        // the last edited column.
        QWidget* next = QApplication::focusWidget();
        if (!next || static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason ||
            static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            break;
        bool toEditor = false;
        for (CInPlaceEditorBase* editor : Editors())
            toEditor = toEditor || (editor->IsOpen() && editor->Owns(next));
        if (!toEditor) {
            const int row = GetSelectedRow();
            if (row >= 0) {
                SetItemState(row, 0, LVIS_SELECTED);
                ShowRow(row);
            }
            m_lastEditedColumn = -1;
        }
        break;
    }
    case QEvent::KeyPress: {
        if (event->spontaneous() && !m_enabled)
            return true;
        if (!m_enabled)
            return true;
        auto* key = static_cast<QKeyEvent*>(event);
        // Tested before Shift, so that Shift+Tab is not swallowed below.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            break;
        if (key->key() == Qt::Key_Delete && !(key->modifiers() & Qt::ShiftModifier)) {
            if (!key->isAutoRepeat() && m_mode == StudyDetailsMode::Setup)
                OnDeleteKey();
            return true;
        }
        // Shift+Up and Shift+Down move the row itself. Every other Shift combination that gets
        // here, Shift+Delete included, is taken without effect, so the keyboard cannot extend the
        // selection.
        if (key->modifiers() & Qt::ShiftModifier) {
            if (key->key() == Qt::Key_Up && CanMoveByKey(true))
                MoveSelectedUp();
            else if (key->key() == Qt::Key_Down && CanMoveByKey(false))
                MoveSelectedDown();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return CDrawGridListCtrl::OnEvent(event);
}

bool CDefinitionListCtrl::MenuPoint(const QPoint& asked, bool keyboard, QPoint& global) const
{
    global = asked;
    if (!keyboard)
        return true;
    global = QCursor::pos();
    QWidget* widget = GetWidget();
    return widget && widget->rect().contains(widget->mapFromGlobal(global));
}

// TPM_RETURNCMD makes the chosen command the return value instead of a WM_COMMAND, so the caller
// must carry it out. 0 means nothing was chosen or the menu did not load.
UINT CDefinitionListCtrl::TrackMenu(UINT menuId, const QPoint& global, const std::function<void(CMenu&)>& prepare)
{
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return 0;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return 0;
    prepare(*popup);
    return static_cast<UINT>(
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, global.x(), global.y(), this));
}

int CDefinitionListCtrl::RowAt(const QPoint& global) const
{
    QTableWidget* table = GetTable();
    const QPoint local = table->viewport()->mapFromGlobal(global);
    // rowAt looks at the height only, so a point left or right of the viewport would otherwise
    // match a row.
    return table->viewport()->rect().contains(local) ? table->rowAt(local.y()) : -1;
}

void CDefinitionListCtrl::KeepFirstAndLast(CMenu& menu)
{
    if (const int selected = GetSelectedRow(); selected >= 0)
        SetItemState(selected, 0, LVIS_SELECTED);
    // Deleting at position 1 closes the gap each time: of 7 items, five deletions leave the first
    // and the last.
    while (menu.GetMenuItemCount() > 2)
        menu.DeleteMenu(1, MF_BYPOSITION);
}

bool CDefinitionListCtrl::IsParentButtonEnabled(int id) const
{
    QWidget* button = GetParent() ? GetParent()->GetDlgItemWidget(id) : nullptr;
    return button && button->isEnabled();
}

// Clicking a button takes the focus from the list and so clears the selection; the mark set by
// SelectOnly survives and still names the row. It can outlive deleted rows, hence the range check.
int CDefinitionListCtrl::RowToMove()
{
    int row = GetSelectedRow();
    if (row < 0)
        row = GetSelectionMark();
    if (row >= 0 && row < GetItemCount())
        return row;
    AfxMessageBox(IDS_SELECT_ITEM, MB_OK);
    return -1;
}

// Editing needs a selected row and ignores the mark. With editFirstColumn 1, the two edit commands
// open columns 1 and 2. A command counts as taken even when only the message was shown.
bool CDefinitionListCtrl::OnRowCommand(UINT id, int editFirstColumn)
{
    switch (id) {
    case ID_LIST_EDIT_FIRST:
    case ID_LIST_EDIT_SECOND: {
        const int row = GetSelectedRow();
        if (row < 0)
            AfxMessageBox(IDS_SELECT_ITEM, MB_OK);
        else
            BeginEdit(row, editFirstColumn + (id == ID_LIST_EDIT_FIRST ? 0 : 1));
        return true;
    }
    case ID_LIST_MOVE_UP:
        MoveSelectedUp();
        return true;
    case ID_LIST_MOVE_DOWN:
        MoveSelectedDown();
        return true;
    case ID_LIST_DELETE_ROW:
        DeleteSelectedRow();
        return true;
    case ID_LIST_DELETE_ALL:
        DeleteAll();
        return true;
    default:
        return false;
    }
}
