/*
 * Gives Qt buttons, line edits, tables and header views the interface of Win32 controls. Button
 * and edit calls mostly become window messages, while the list works on its QTableWidget directly
 * and keeps a row's check mark and datum in the cell of column 0. Painting starts in the list's
 * OnEvent, which asks the parent how to draw; the delegate then paints cell by cell and calls back
 * into the list for owner drawing or custom drawing. Mouse events on the routed viewports become
 * notices to the parent, and the header may refuse a resize on the parent's answer.
 */
#include <platform/win/ui/Controls.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <platform/win/ui/ListCtrl_p.h>

using namespace tavex::win::listctrl;

namespace {

POINT PointOf(const QPointF& p)
{
    // The casts cut toward zero, so 12.7 becomes 12.
    return POINT{static_cast<LONG>(p.x()), static_cast<LONG>(p.y())};
}
} // namespace

// ---- CButton ----

QPushButton* CButton::GetPushButton() const
{
    // Null for a check box or radio button, which are no QPushButton; the check state therefore
    // goes through messages to the widget and not through this pointer.
    return qobject_cast<QPushButton*>(GetWidget());
}

int CButton::GetCheck() const
{
    return static_cast<int>(::SendMessage(GetWidget(), BM_GETCHECK));
}

void CButton::SetCheck(int check)
{
    ::SendMessage(GetWidget(), BM_SETCHECK, static_cast<WPARAM>(check));
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The button types share bits, so the type is compared as a whole under BS_TYPEMASK. A painter
    // can be opened on a widget only during its paint event, hence the test for a current event; a
    // WM_PAINT sent by hand goes to the base class.
    if (message == WM_PAINT && (GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW && CurrentEvent()) {
        QWidget* widget = GetWidget();
        QPainter painter(widget);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID());
        item.itemAction = ODA_DRAWENTIRE;
        if (widget->hasFocus())
            item.itemState |= ODS_FOCUS;
        // The cast is to the common button base, so other kinds of button report being pressed as
        // well.
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isDown())
            item.itemState |= ODS_SELECTED;
        if (!widget->isEnabled())
            item.itemState |= ODS_DISABLED;
        item.hwndItem = GetSafeHwnd();
        // The device context is this local painter, so DrawItem must not keep it beyond the call.
        item.hDC = &painter;
        item.rcItem = RECT{0, 0, widget->width(), widget->height()};
        DrawItem(&item);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- CEdit ----

QLineEdit* CEdit::GetLineEdit() const
{
    return qobject_cast<QLineEdit*>(GetWidget());
}

void CEdit::GetSel(int& start, int& end) const
{
    // The message writes through two DWORD pointers, so the values land in locals of that type
    // before they go to the caller's ints.
    DWORD s = 0, e = 0;
    ::SendMessage(GetWidget(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

// The last argument has no effect; the two positions are passed on as they are.
void CEdit::SetSel(int start, int end, BOOL)
{
    ::SendMessage(GetWidget(), EM_SETSEL, static_cast<WPARAM>(start), end);
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    return static_cast<BOOL>(::SendMessage(GetWidget(), EM_SETREADONLY, readOnly ? 1 : 0));
}

// ---- CListCtrl ----

class CListCtrlDelegate : public QStyledItemDelegate
{
public:
    CListCtrlDelegate(CListCtrl* owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}
    // Paints one cell in a fixed order: owner drawing replaces everything, then the parent's
    // pre-paint answer may skip the rest, then come text and check box, and the post-paint notice
    // comes last. A cell that is skipped sends no post-paint notice.
    void paint(QPainter* painter, const QStyleOptionViewItem& cellOption, const QModelIndex& index) const override
    {
        QStyleOptionViewItem option(cellOption);
        // States in the callback mask are kept by the list's owner, so Qt's own selection and
        // focus must not show for them.
        if (m_owner && (m_owner->GetCallbackMask() & LVIS_SELECTED))
            option.state &= ~QStyle::State_Selected;
        if (m_owner && (m_owner->GetCallbackMask() & LVIS_FOCUSED))
            option.state &= ~QStyle::State_HasFocus;
        if (m_owner && (m_owner->GetStyle() & LVS_OWNERDRAWFIXED)) {
            m_owner->OwnerDrawCell(painter, index.row(), option);
            return;
        }
        if (m_owner && m_owner->CustomDrawItem(painter, index.row(), index.column(), option.rect, false))
            return;
        const bool box = m_owner && index.column() == 0 && m_owner->DrawsStandardChecks();
        QStyleOptionViewItem textOption(option);
        // The text moves right by the width of the state image so that the box drawn below does
        // not cover it.
        if (box)
            textOption.rect.setLeft(option.rect.left() + kStateImageWidth);
        QStyledItemDelegate::paint(painter, textOption, index);
        if (box) {
            QStyleOptionButton check;
            const int side = 13;
            // The box is centred in the height of the row: in a row 20 pixels high it starts (20 -
            // 13) / 2 = 3 pixels below the top.
            check.rect =
                QRect(option.rect.left() + 1, option.rect.top() + (option.rect.height() - side) / 2, side, side);
            check.state = (index.data(kCheckRole).toBool() ? QStyle::State_On : QStyle::State_Off) |
                          ((option.state & QStyle::State_Enabled) ? QStyle::State_Enabled : QStyle::State_None);
            const QWidget* widget = option.widget;
            (widget ? widget->style() : QApplication::style())
                ->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);
        }
        if (m_owner)
            m_owner->CustomDrawItem(painter, index.row(), index.column(), option.rect, true);
    }
    // The list's object is gone; the widget may outlive it.
    void Forget() { m_owner = nullptr; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills in the stored text first; for a callback cell it is then replaced by the
        // text fetched at this moment. The base paint calls this, so such cells need no stored
        // copy.
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_owner && m_owner->IsCallbackCell(index.row(), index.column()))
            option->text = m_owner->GetDisplayText(index.row(), index.column()).qt();
    }

private:
    CListCtrl* m_owner;
};

CListCtrl::CListCtrl() = default;

CListCtrl::~CListCtrl()
{
    // The delegate belongs to the table and is told to forget the list only if the table still
    // uses it; otherwise the pointer may be stale and is merely compared.
    if (QTableWidget* table = GetTable(); table && m_delegate && table->itemDelegate() == m_delegate)
        m_delegate->Forget();
    // This is null when GetHeaderCtrl found a header object made elsewhere, so only a header
    // created by the list is deleted.
    delete m_header;
}

QTableWidget* CListCtrl::GetTable() const
{
    return qobject_cast<QTableWidget*>(GetWidget());
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    auto* table = new QTableWidget(parent);
    table->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // The style is set before the widget is bound, because Setup reads LVS_SINGLESEL from it to
    // choose the selection mode.
    tavex::win::SetWidgetStyle(table, style);
    table->setObjectName(QString::number(id));
    table->setVisible(style & WS_VISIBLE);
    return SubclassWindow(table);
}

void CListCtrl::PreSubclassWindow()
{
    Setup();
}

void CListCtrl::Setup()
{
    QTableWidget* table = GetTable();
    if (!table)
        return;
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode((GetStyle() & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                         : QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(m_exStyle & LVS_EX_GRIDLINES);
    // Scrolling by item makes one step of the scroll bar one row, whatever the row height.
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table->setWordWrap(false);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(false);
    // A font 16 pixels high gives rows of 20.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    // The table is the delegate's parent and deletes it; setItemDelegate alone would not take
    // ownership.
    m_delegate = new CListCtrlDelegate(this, table);
    table->setItemDelegate(m_delegate);
    // A table gets its mouse and paint events on the viewport, so OnEvent sees them only through
    // this routing.
    RouteEventsOf(table->viewport());
    // The mark follows the row the user moves to; the owner may set it too.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, table,
                     [this](const QModelIndex& current) {
                         if (current.isValid())
                             m_selectionMark = current.row();
                     });
    table->horizontalHeader()->setSectionsClickable(true);
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked, table, [this](int column) {
        NMLISTVIEW click{};
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = column;
        NotifyParent(this, &click.hdr);
    });
    // The flag may be set before there is a table, so the request is repeated for the one just set
    // up.
    if (m_selectionNotices)
        SetSelectionNotices(true);
}

void CListCtrl::OwnerDrawCell(QPainter* painter, int row, const QStyleOptionViewItem& option)
{
    QTableWidget* table = GetTable();
    // The row is drawn whole, clipped to the cell being painted, so that a
    // cell repainted alone shows its part of the row.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTVIEW;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID());
    item.itemID = static_cast<UINT>(row);
    item.itemAction = ODA_DRAWENTIRE;
    if (option.state & QStyle::State_Selected)
        item.itemState |= ODS_SELECTED;
    // Selection was already masked by the delegate, but focus is read from the table here and so
    // needs its own test of the callback mask.
    if (!(m_callbackMask & LVIS_FOCUSED) && table->hasFocus() && table->currentRow() == row)
        item.itemState |= ODS_FOCUS;
    item.hwndItem = GetSafeHwnd();
    item.hDC = painter;
    // The rectangle covers the full row, so with three columns DrawItem runs once per painted cell
    // with the same rectangle and a different clip.
    GetItemRect(row, &item.rcItem, LVIR_BOUNDS);
    item.itemData = GetItemData(row);
    // Saving and restoring keeps the clip and the pens or brushes set by DrawItem from reaching
    // the next cell.
    painter->save();
    painter->setClipRect(option.rect);
    DrawItem(&item);
    painter->restore();
}

DWORD CListCtrl::SetExtendedStyle(DWORD style)
{
    // The new style replaces the old one as a whole, so callers that add a flag must pass the old
    // flags too. The check box flag needs no step here: it is read when a row is measured or
    // clicked.
    const DWORD old = m_exStyle;
    m_exStyle = style;
    if (QTableWidget* table = GetTable()) {
        table->setShowGrid(style & LVS_EX_GRIDLINES);
        table->horizontalHeader()->setSectionsMovable(style & LVS_EX_HEADERDRAGDROP);
    }
    return old;
}

int CListCtrl::InsertColumn(int column, const CString& heading, int, int width, int subItem)
{
    QTableWidget* table = GetTable();
    if (!table)
        return -1;
    // The position is clamped: with 3 columns, 99 becomes 3 and -1 becomes 0, so the caller must
    // go by the returned index.
    column = qBound(0, column, table->columnCount());
    table->insertColumn(column);
    auto* header = new QTableWidgetItem(heading.qt());
    // A subitem of -1 stands for the column's own position.
    header->setData(kHeaderParamRole, QVariant::fromValue<qlonglong>(subItem == -1 ? column : subItem));
    table->setHorizontalHeaderItem(column, header);
    table->setColumnWidth(column, width);
    return column;
}

int CListCtrl::InsertItem(int item, const CString& text)
{
    QTableWidget* table = GetTable();
    if (!table)
        return -1;
    // A row keeps its data in the cell of column 0, so a table without columns gets one first.
    if (table->columnCount() == 0)
        table->setColumnCount(1);
    item = qBound(0, item, table->rowCount());
    const int mark = m_selectionMark;
    table->insertRow(item);
    // The mark stays with its row: mark 3 becomes 4 after an insertion at 1 and stays 3 after one
    // at 5. It was read before insertRow, so a change made by the table's signals in between does
    // not count.
    m_selectionMark = mark >= item ? mark + 1 : mark;
    auto* cell = new CListRowItem(text.qt());
    cell->setData(kCheckRole, false);
    table->setItem(item, 0, cell);
    return item;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const CString& text)
{
    QTableWidget* table = GetTable();
    if (!table || item < 0 || item >= table->rowCount() || subItem < 0 || subItem >= table->columnCount())
        return FALSE;
    if (QTableWidgetItem* cell = table->item(item, subItem)) {
        cell->setText(text.qt());
        // A text set outright ends the cell's callback state; otherwise the stored text would not
        // be shown.
        cell->setData(kCallbackRole, false);
    } else
        table->setItem(item, subItem, new QTableWidgetItem(text.qt()));
    return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    if (IsCallbackCell(item, subItem))
        return const_cast<CListCtrl*>(this)->GetDisplayText(item, subItem);
    QTableWidget* table = GetTable();
    QTableWidgetItem* cell = table ? table->item(item, subItem) : nullptr;
    // A cell that never got a text does not exist and reads as an empty string, as does an index
    // out of range.
    return cell ? CString(cell->text()) : CString();
}

int CListCtrl::GetItemCount() const
{
    return GetTable() ? GetTable()->rowCount() : 0;
}

BOOL CListCtrl::DeleteAllItems()
{
    if (!GetTable())
        return FALSE;
    // Rows that go away are no selection change for the parent.
    const bool notices = m_selectionNotices;
    // The previous value is put back afterwards, so a list that had notices switched off stays
    // that way.
    m_selectionNotices = false;
    GetTable()->setRowCount(0);
    m_selectionNotices = notices;
    return TRUE;
}

BOOL CListCtrl::GetCheck(int item) const
{
    QTableWidget* table = GetTable();
    QTableWidgetItem* cell = table ? table->item(item, 0) : nullptr;
    return cell && cell->data(kCheckRole).toBool();
}

BOOL CListCtrl::SetCheck(int item, BOOL check)
{
    QTableWidget* table = GetTable();
    QTableWidgetItem* cell = table ? table->item(item, 0) : nullptr;
    if (!cell)
        return FALSE;
    const bool was = cell->data(kCheckRole).toBool();
    cell->setData(kCheckRole, check != FALSE);
    table->viewport()->update();
    // The parent hears of real changes only, and after the new value is stored, so GetCheck in its
    // handler answers the new state. State image 1 is unchecked and 2 checked: ticking a row sends
    // 0x1000 as the old state and 0x2000 as the new.
    if (was != (check != FALSE)) {
        NMLISTVIEW change{};
        change.hdr.code = LVN_ITEMCHANGED;
        change.iItem = item;
        change.uChanged = LVIF_STATE;
        change.uOldState = INDEXTOSTATEIMAGEMASK(was ? 2 : 1);
        change.uNewState = INDEXTOSTATEIMAGEMASK(check ? 2 : 1);
        change.lParam = static_cast<LPARAM>(GetItemData(item));
        NotifyParent(this, &change.hdr);
    }
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    QTableWidget* table = GetTable();
    QTableWidgetItem* cell = table ? table->item(item, 0) : nullptr;
    // The answer 0 can mean a datum of 0 or a missing row.
    return cell ? static_cast<DWORD_PTR>(cell->data(kItemDataRole).toULongLong()) : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    QTableWidget* table = GetTable();
    QTableWidgetItem* cell = table ? table->item(item, 0) : nullptr;
    if (!cell)
        return FALSE;
    cell->setData(kItemDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    QTableWidget* table = GetTable();
    if (!table || item < 0 || item >= table->rowCount())
        return 0;
    UINT state = 0;
    // Selected means the whole row, not a single cell. Focused is the table's current row, whether
    // or not the table has the keyboard; other state bits read as 0.
    if (table->selectionModel()->isRowSelected(item, QModelIndex()))
        state |= LVIS_SELECTED;
    if (table->currentRow() == item)
        state |= LVIS_FOCUSED;
    return state & mask;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    QTableWidget* table = GetTable();
    if (!table || item < 0 || item >= table->rowCount())
        return FALSE;
    // Bits outside the mask are left alone, and selecting or deselecting this row does not touch
    // the others.
    if (mask & LVIS_SELECTED) {
        const QItemSelection row(table->model()->index(item, 0), table->model()->index(item, table->columnCount() - 1));
        table->selectionModel()->select(row, (state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                                     : QItemSelectionModel::Deselect);
    }
    // Focus is given here and not taken away; it moves when another row receives it. NoUpdate
    // keeps the selection from following the current row.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        table->selectionModel()->setCurrentIndex(table->model()->index(item, 0), QItemSelectionModel::NoUpdate);
    return TRUE;
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, int code) const
{
    QTableWidget* table = GetTable();
    if (!table || !rect || item < 0 || item >= table->rowCount())
        return FALSE;
    const QRect first = table->visualRect(table->model()->index(item, 0));
    // QRect's right edge is inclusive, so 1 is added: columns 100 and 50 wide give 100 and then
    // 150. The largest edge is taken because dragged headers can put columns in another order.
    int right = first.right() + 1;
    for (int c = 1; c < table->columnCount(); ++c)
        right = qMax(right, table->visualRect(table->model()->index(item, c)).right() + 1);
    // The state image (check box) stands left of the icon and the label.
    const int stateWidth = (m_exStyle & LVS_EX_CHECKBOXES) ? kStateImageWidth : 0;
    const int labelLeft = first.left() + stateWidth;
    switch (code) {
    // The icon area has no width and marks just the place where the label begins.
    case LVIR_ICON:
        *rect = RECT{labelLeft, first.top(), labelLeft, first.bottom() + 1};
        break;
    case LVIR_LABEL:
        *rect = RECT{labelLeft, first.top(), first.right() + 1, first.bottom() + 1};
        break;
    default:
        *rect = RECT{first.left(), first.top(), right, first.bottom() + 1};
        break;
    }
    return TRUE;
}

int CListCtrl::HitTest(POINT point, UINT* flags) const
{
    QTableWidget* table = GetTable();
    if (flags)
        *flags = 0;
    if (!table)
        return -1;
    const int row = table->rowAt(point.y);
    if (row < 0)
        return -1;
    RECT bounds, label;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    GetItemRect(row, &label, LVIR_LABEL);
    // A point right of the last column hits no item, though rowAt found a row; the flags stay 0.
    if (point.x < bounds.left || point.x >= bounds.right)
        return -1;
    // Without check boxes the label starts at the row's left edge, so the state icon is never
    // reported. Points past column 0 count as on the item but off the label.
    if (flags)
        *flags = point.x < label.left ? LVHT_ONITEMSTATEICON : point.x < label.right ? LVHT_ONITEMLABEL : LVHT_ONITEM;
    return row;
}

int CListCtrl::GetTopIndex() const
{
    QTableWidget* table = GetTable();
    // An empty table has no row at the top and answers 0, not -1.
    return table ? qMax(0, table->rowAt(0)) : 0;
}

int CListCtrl::GetColumnWidth(int column) const
{
    return GetTable() ? GetTable()->columnWidth(column) : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    QTableWidget* table = GetTable();
    if (!table || column < 0 || column >= table->columnCount())
        return FALSE;
    // The two special widths are measured: a widest text of 80 pixels gives 92, and with the
    // header a heading of 90 raises that to 106.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        int fit = 0;
        for (int row = 0; row < table->rowCount(); ++row)
            if (QTableWidgetItem* cell = table->item(row, column))
                fit = qMax(fit, table->fontMetrics().horizontalAdvance(cell->text()) + 12);
        if (width == LVSCW_AUTOSIZE_USEHEADER) {
            if (QTableWidgetItem* heading = table->horizontalHeaderItem(column))
                fit = qMax(fit, table->fontMetrics().horizontalAdvance(heading->text()) + 16);
            // The last column reaches the right edge of the client area.
            if (column == table->columnCount() - 1) {
                int left = 0;
                for (int c = 0; c < column; ++c)
                    left += table->columnWidth(c);
                // With a client area of 400 and 250 taken by the columns before it, the last
                // column gets at least 150.
                fit = qMax(fit, table->viewport()->width() - left);
            }
        }
        width = fit;
    }
    table->setColumnWidth(column, width);
    return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int code, CRect& rect) const
{
    QTableWidget* table = GetTable();
    if (!table || item < 0 || item >= table->rowCount() || subItem < 0 || subItem >= table->columnCount())
        return FALSE;
    // For subitem 0 the bounds mean the whole row, as in the Win32 list view; the first cell alone
    // comes with LVIR_LABEL.
    if (subItem == 0 && code == LVIR_BOUNDS)
        return GetItemRect(item, &rect, LVIR_BOUNDS);
    const QRect cell = table->visualRect(table->model()->index(item, subItem));
    rect = CRect(cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1);
    if (code == LVIR_ICON)
        rect.right = rect.left;
    return TRUE;
}

int CListCtrl::GetStringWidth(LPCWSTR text) const
{
    QTableWidget* table = GetTable();
    return table && text ? table->fontMetrics().horizontalAdvance(QString::fromUtf16(text)) : 0;
}

int CListCtrl::SetSelectionMark(int item)
{
    const int old = m_selectionMark;
    m_selectionMark = item;
    return old;
}

BOOL CListCtrl::SetCallbackMask(UINT mask)
{
    m_callbackMask = mask;
    // The delegate reads the mask while painting, so a new mask shows after a repaint.
    if (QTableWidget* table = GetTable())
        table->viewport()->update();
    return TRUE;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl()
{
    // The header object is made on first use, and before there is a table the answer is null and a
    // later call tries again. An object already bound to the view is handed out without being
    // owned, null if it is of another class.
    if (!m_header && GetTable()) {
        QHeaderView* view = GetTable()->horizontalHeader();
        if (CWnd* existing = CWnd::FromHandle(view))
            return dynamic_cast<CHeaderCtrl*>(existing);
        m_header = new CHeaderCtrl;
        m_header->SubclassWindow(view);
    }
    return m_header;
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handles scroll messages sent by code; those that arise from a Qt event go to the base class.
    // Line and page steps are carried out, and other codes are accepted without effect.
    if (message == WM_VSCROLL && !CurrentEvent() && GetTable()) {
        QScrollBar* bar = GetTable()->verticalScrollBar();
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case SB_LINEDOWN:
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case SB_PAGEUP:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case SB_PAGEDOWN:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        default:
            break;
        }
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

bool CListCtrl::OnEvent(QEvent* event)
{
    QTableWidget* table = GetTable();
    if (table && event->type() == QEvent::Paint) {
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = CDDS_PREPAINT;
        // The parent is asked once per paint event, before any cell is drawn; its answer decides
        // whether CustomDrawItem sends notices for the rows.
        m_prePaintAnswer = NotifyParent(this, &draw.nmcd.hdr);
        // Forgets the row of the last paint, so that its answer is not applied to this one.
        m_lastRow = -1;
        return false;
    }
    if (table && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The base handles the event first, so the parent finds selection and current row already
        // updated when the notice comes.
        const bool handled = CWnd::OnEvent(event);
        NMITEMACTIVATE click{};
        click.hdr.code = NM_DBLCLK;
        click.ptAction = PointOf(static_cast<QMouseEvent*>(event)->position());
        click.iItem = HitTest(click.ptAction);
        NotifyParent(this, &click.hdr);
        return handled;
    }
    if (table && event->type() == QEvent::MouseButtonRelease) {
        // After the list's own handling of the click, as the list view sends it.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool handled = CWnd::OnEvent(event);
        if (mouse->button() == Qt::LeftButton && (m_exStyle & LVS_EX_CHECKBOXES) && !m_ownCheckToggling) {
            const QPoint at = mouse->position().toPoint();
            const QModelIndex index = table->indexAt(at);
            const QRect cell = table->visualRect(index);
            // Runs before the click notice below, so the parent gets LVN_ITEMCHANGED first and
            // then NM_CLICK. Clicks toggle the box only left of the label in column 0, and not
            // when the list's owner does the toggling itself.
            if (index.isValid() && index.column() == 0 && at.x() < cell.left() + kStateImageWidth)
                SetCheck(index.row(), !GetCheck(index.row()));
        }
        NMITEMACTIVATE click{};
        click.hdr.code = mouse->button() == Qt::RightButton ? NM_RCLICK : NM_CLICK;
        click.ptAction = PointOf(mouse->position());
        // A click on empty space is reported too, with item -1.
        click.iItem = HitTest(click.ptAction);
        NotifyParent(this, &click.hdr);
        return handled;
    }
    return CWnd::OnEvent(event);
}

// True tells the delegate to leave out its own painting of the cell.
bool CListCtrl::CustomDrawItem(QPainter* painter, int row, int column, const QRect& rect, bool post)
{
    if (!(m_prePaintAnswer & CDRF_NOTIFYITEMDRAW))
        return false;
    // The parent is asked once per row, at column 0, and the other columns follow that answer.
    // This relies on column 0 being painted just before them; otherwise the row numbers differ and
    // the default painting is used.
    if (column > 0)
        return !post && row == m_lastRow && (m_lastItemAnswer & CDRF_SKIPDEFAULT);
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = post ? CDDS_ITEMPOSTPAINT : CDDS_ITEMPREPAINT;
    draw.nmcd.hdc = painter;
    // The cell's own rectangle stands in if the row's rectangle cannot be found.
    RECT bounds{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    draw.nmcd.rc = bounds;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    draw.nmcd.uItemState = (GetItemState(row, LVIS_SELECTED) ? CDIS_SELECTED : 0);
    if (post) {
        // The post-paint notice goes out only when the pre-paint answer for this same row asked
        // for it.
        if (row == m_lastRow && (m_lastItemAnswer & CDRF_NOTIFYPOSTPAINT))
            NotifyParent(this, &draw.nmcd.hdr);
        return false;
    }
    // The parent may change the painter as it likes; the restore keeps this out of the default
    // painting that follows.
    painter->save();
    m_lastItemAnswer = NotifyParent(this, &draw.nmcd.hdr);
    painter->restore();
    m_lastRow = row;
    return (m_lastItemAnswer & CDRF_SKIPDEFAULT) != 0;
}

// ---- CHeaderCtrl ----

QHeaderView* CHeaderCtrl::GetHeaderView() const
{
    return qobject_cast<QHeaderView*>(GetWidget());
}

void CHeaderCtrl::PreSubclassWindow()
{
    if (QHeaderView* view = GetHeaderView())
        RouteEventsOf(view->viewport());
}

int CHeaderCtrl::GetItemCount() const
{
    return GetHeaderView() ? GetHeaderView()->count() : 0;
}

BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const
{
    QHeaderView* view = GetHeaderView();
    if (!view || !rect || index < 0 || index >= view->count())
        return FALSE;
    // The position already takes scrolling into account, so it can be negative for a section
    // scrolled out to the left.
    const int left = view->sectionViewportPosition(index);
    *rect = RECT{left, 0, left + view->sectionSize(index), view->height()};
    return TRUE;
}

int CHeaderCtrl::DividerAt(int x) const
{
    QHeaderView* view = GetHeaderView();
    if (!view)
        return -1;
    // The same margin that Qt uses for gripping a section's edge. With a margin of 4 and sections
    // 100 and 50 wide, x from 96 to 104 gives 0, from 146 to 154 gives 1, and 120 gives -1.
    const int margin = view->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, view);
    for (int i = 0; i < view->count(); ++i) {
        const int edge = view->sectionViewportPosition(i) + view->sectionSize(i);
        if (x >= edge - margin && x <= edge + margin)
            return i;
    }
    return -1;
}

bool CHeaderCtrl::OnEvent(QEvent* event)
{
    QHeaderView* view = GetHeaderView();
    if (!view)
        return false;
    if (event->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        const LPARAM at = MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
        // Follows the Windows order of hit test first and cursor second, the hit code going into
        // WM_SETCURSOR's low word. The point is in the header's own coordinates, not the screen's.
        const LRESULT hit = SendMessage(WM_NCHITTEST, 0, at);
        // Non-zero: the cursor was set here and Qt's sizing cursor must not show.
        if (SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(GetSafeHwnd()), MAKELONG(hit, WM_MOUSEMOVE))) {
            // While the left button is down the move must still reach Qt, or a resize under way
            // would stop following the mouse.
            if (!(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
                view->viewport()->setCursor(Qt::ArrowCursor);
                return true;
            }
        }
        view->viewport()->unsetCursor();
        return CWnd::OnEvent(event);
    }
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The parent is asked before Qt sees the press; a non-zero answer swallows it, so no
        // resize begins. Presses away from a divider go straight on.
        const int divider = DividerAt(static_cast<int>(static_cast<QMouseEvent*>(event)->position().x()));
        if (divider >= 0) {
            NMHEADER track{};
            track.hdr.code = HDN_BEGINTRACK;
            track.iItem = divider;
            if (NotifyParent(this, &track.hdr))
                return true; // tracking refused
        }
    }
    return CWnd::OnEvent(event);
}
