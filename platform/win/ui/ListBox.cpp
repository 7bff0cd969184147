/*
 * Implements a list box whose rows, selection and extent live in CListBox, while a Qt scroll area
 * supplies the window. The view passes paints, resizes, clicks and keys to its owner, and list box
 * messages reach the same methods through DefWindowProc. The vertical scroll bar counts rows, not
 * pixels, so its value is the index of the top row. Changes to rows, heights or extent must end in
 * Relayout, which recomputes the scroll ranges and repaints.
 */
#include <platform/win/ui/ChildControl.h>
#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/ListBox.h>

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

// The scroll area that stands for the list box window; it paints and takes
// the keys and clicks that the owner's window procedure left to it.
class CListBoxView : public QAbstractScrollArea
{
public:
    explicit CListBoxView(QWidget* parent) : QAbstractScrollArea(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        verticalScrollBar()->setSingleStep(1);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setMouseTracking(true);
        viewport()->setAutoFillBackground(true);
    }
    // Looked up for each event rather than stored. The result is null when the handle does not
    // belong to a CListBox, so the handlers test it before use.
    CListBox* Owner() const { return dynamic_cast<CListBox*>(CWnd::FromHandle(const_cast<CListBoxView*>(this))); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(viewport());
        if (CListBox* box = Owner())
            box->PaintRows(&painter, event->rect());
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        if (CListBox* box = Owner())
            box->Relayout();
    }
    // The deltas are in scroll bar units, which are rows vertically, so they cannot be used to
    // shift pixels; the whole viewport is repainted instead.
    void scrollContentsBy(int, int) override { viewport()->update(); }
    void mousePressEvent(QMouseEvent* event) override { Click(event, false); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { Click(event, true); }
    // Taken here, so the window does not see them again from the frame.
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override
    {
        CListBox* box = Owner();
        // Keys the list does not take go on to the scroll area's own handling.
        if (!box || !box->KeyDown(event->key()))
            QAbstractScrollArea::keyPressEvent(event);
    }

private:
    void Click(QMouseEvent* event, bool dbl)
    {
        CListBox* box = Owner();
        if (!box || event->button() != Qt::LeftButton)
            return;
        // Focus is taken before the hit test, so a click below the last row focuses the list but
        // leaves the selection alone.
        setFocus(Qt::MouseFocusReason);
        BOOL outside = FALSE;
        const UINT row =
            box->ItemFromPoint(POINT{event->position().toPoint().x(), event->position().toPoint().y()}, outside);
        if (!outside)
            box->ClickRow(static_cast<int>(row), dbl);
    }
};

CListBox::CListBox() = default;

CListBox::~CListBox() = default;

QWidget* CListBox::CreateListBoxWidget(QWidget* parent)
{
    auto* view = new CListBoxView(parent);
    view->setProperty("tavex.class", QStringLiteral("ListBox"));
    return view;
}

BOOL CListBox::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    if (GetWidget())
        return FALSE;
    QWidget* widget = CreateListBoxWidget(parent);
    return tavex::win::CreateChildControl(*this, widget, style, rect, id);
}

void CListBox::PreSubclassWindow()
{
    // Qt delivers a scroll area's paint and mouse events to its viewport, which is a separate
    // widget from the one this object is attached to.
    RouteEventsOf(GetViewport());
    // The vertical bar stays, disabled while nothing scrolls.
    if (QAbstractScrollArea* area = GetScrollArea(); area && (GetStyle() & LBS_DISABLENOSCROLL))
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QAbstractScrollArea* CListBox::GetScrollArea() const
{
    return qobject_cast<QAbstractScrollArea*>(GetWidget());
}

QWidget* CListBox::GetViewport() const
{
    QAbstractScrollArea* area = GetScrollArea();
    return area ? area->viewport() : nullptr;
}

int CListBox::GetCount() const
{
    return static_cast<int>(m_rows.size());
}

int CListBox::DefaultRowHeight() const
{
    QWidget* widget = GetWidget();
    const QFontMetrics metrics(widget ? widget->font() : QFont());
    return metrics.height();
}

// Shared by AddString and InsertString. An index below 0 or past the end appends, and the index
// actually used is returned.
int CListBox::Insert(int index, const CString& text)
{
    if (index < 0 || index > GetCount())
        index = GetCount();
    Row row;
    row.text = text;
    row.height = DefaultRowHeight();
    m_rows.insert(m_rows.begin() + index, row);
    // Keeps the same row selected when one is put at or before it: with row 2 selected, an insert
    // at 2 moves the selection to 3. With no selection, -1 is below any index here and stays -1.
    if (m_selected >= index)
        ++m_selected;
    if (OwnerDraw()) {
        // The row is already in the list and the structure starts with its default height, so a
        // MeasureItem that leaves the height alone keeps the default.
        MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(index),
                                  0,           static_cast<UINT>(row.height),     0};
        // A fixed-height box measures once, for its first row.
        const bool fixed = !(GetStyle() & LBS_OWNERDRAWVARIABLE);
        // The new row is counted already, so a count of 1 means it is the first. With
        // LBS_OWNERDRAWVARIABLE each inserted row is measured.
        if (!fixed || GetCount() == 1) {
            MeasureItem(&measure);
            if (fixed)
                for (Row& r : m_rows)
                    r.height = static_cast<int>(measure.itemHeight);
            else
                m_rows[static_cast<size_t>(index)].height = static_cast<int>(measure.itemHeight);
        } else {
            m_rows[static_cast<size_t>(index)].height = m_rows.front().height;
        }
    }
    Relayout();
    return index;
}

int CListBox::AddString(const CString& text)
{
    int index = GetCount();
    // An owner-drawn box without LBS_HASSTRINGS has no text to sort by, so its rows are appended
    // even with LBS_SORT.
    if ((GetStyle() & LBS_SORT) && (!OwnerDraw() || (GetStyle() & LBS_HASSTRINGS))) {
        const QString key = text.qt();
        // Finds the place after any equal text, ignoring case: adding "b" to a, B, c gives index
        // 2. The binary search relies on the rows being in this order already; InsertString places
        // rows without regard to it.
        const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), key, [](const QString& k, const Row& r) {
            return QString::compare(k, r.text.qt(), Qt::CaseInsensitive) < 0;
        });
        index = static_cast<int>(at - m_rows.begin());
    }
    return Insert(index, text);
}

int CListBox::InsertString(int index, const CString& text)
{
    // Only an index past the end is an error here; a negative one passes through and makes Insert
    // append.
    if (index > GetCount())
        return LB_ERR;
    return Insert(index, text);
}

int CListBox::DeleteString(int index)
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    m_rows.erase(m_rows.begin() + index);
    // Deleting the selected row leaves no selection, and deleting an earlier one moves the
    // selection up with its row. With row 4 selected, deleting row 1 leaves 3 selected. No
    // notification is sent.
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
    Relayout();
    return GetCount();
}

void CListBox::ResetContent()
{
    m_rows.clear();
    m_selected = -1;
    if (QAbstractScrollArea* area = GetScrollArea())
        area->verticalScrollBar()->setValue(0);
    Relayout();
}

int CListBox::GetText(int index, CString& text) const
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    text = m_rows[static_cast<size_t>(index)].text;
    return text.GetLength();
}

int CListBox::GetTextLen(int index) const
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    return m_rows[static_cast<size_t>(index)].text.GetLength();
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    // The error value is cast to the data type, so a row whose stored data has all bits set cannot
    // be told from a bad index.
    if (index < 0 || index >= GetCount())
        return static_cast<DWORD_PTR>(LB_ERR);
    return m_rows[static_cast<size_t>(index)].data;
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    m_rows[static_cast<size_t>(index)].data = data;
    return 0;
}

int CListBox::GetItemHeight(int index) const
{
    if (m_rows.empty())
        return DefaultRowHeight();
    // Without variable heights the index is ignored, even a bad one, and the first row answers for
    // the list.
    if (!(GetStyle() & LBS_OWNERDRAWVARIABLE))
        index = 0;
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    return m_rows[static_cast<size_t>(index)].height;
}

int CListBox::SetItemHeight(int index, UINT height)
{
    // The limit of 255 applies only to a box without variable heights; there the index is ignored
    // and the height goes to every row.
    if (height > 255 && !(GetStyle() & LBS_OWNERDRAWVARIABLE))
        return LB_ERR;
    if (!(GetStyle() & LBS_OWNERDRAWVARIABLE)) {
        for (Row& row : m_rows)
            row.height = static_cast<int>(height);
    } else {
        if (index < 0 || index >= GetCount())
            return LB_ERR;
        m_rows[static_cast<size_t>(index)].height = static_cast<int>(height);
    }
    Relayout();
    return 0;
}

// The row's top edge relative to the top visible row, found by adding up the heights between them.
// With rows 20 high and top row 3, row 5 is at 40 and row 1 at -40. The index must be valid, since
// it is not checked here.
int CListBox::RowTop(int index) const
{
    const int top = GetTopIndex();
    int y = 0;
    if (index >= top)
        for (int i = top; i < index; ++i)
            y += m_rows[static_cast<size_t>(i)].height;
    else
        for (int i = index; i < top; ++i)
            y -= m_rows[static_cast<size_t>(i)].height;
    return y;
}

// The rectangle is in viewport coordinates and covers the wider of the viewport and the horizontal
// extent. For a viewport 100 wide, an extent of 150 and a scroll of 30, it runs from -30 to 120.
// Rows scrolled out of view get coordinates outside the viewport.
int CListBox::GetItemRect(int index, LPRECT rect) const
{
    if (index < 0 || index >= GetCount() || !rect)
        return LB_ERR;
    QWidget* viewport = GetViewport();
    const int width = viewport ? viewport->width() : 0;
    const int scroll = GetScrollArea() ? GetScrollArea()->horizontalScrollBar()->value() : 0;
    const int top = RowTop(index);
    *rect = RECT{-scroll, top, std::max(width, m_extent) - scroll, top + m_rows[static_cast<size_t>(index)].height};
    return 0;
}

// Walks down from the top visible row. A point beside a row still gives that row but counts as
// outside; a point above or below the rows gives the last row, also outside. Callers must
// therefore test the flag before using the index, which is 0 for an empty list.
UINT CListBox::ItemFromPoint(POINT point, BOOL& outside) const
{
    outside = TRUE;
    if (m_rows.empty())
        return 0;
    int y = 0;
    int row = GetTopIndex();
    for (; row < GetCount(); ++row) {
        const int h = m_rows[static_cast<size_t>(row)].height;
        if (point.y >= y && point.y < y + h) {
            QWidget* viewport = GetViewport();
            outside = point.x < 0 || (viewport && point.x >= viewport->width());
            return static_cast<UINT>(row);
        }
        y += h;
    }
    return static_cast<UINT>(GetCount() - 1);
}

int CListBox::GetCurSel() const
{
    return m_selected;
}

// A negative index clears the selection and returns LB_ERR, although that is not a failure. No
// notification is sent; ClickRow and KeyDown send it themselves.
int CListBox::SetCurSel(int index)
{
    if (index >= GetCount())
        return LB_ERR;
    m_selected = index < 0 ? -1 : index;
    if (QWidget* viewport = GetViewport())
        viewport->update();
    return index < 0 ? LB_ERR : index;
}

int CListBox::GetTopIndex() const
{
    QAbstractScrollArea* area = GetScrollArea();
    return area ? area->verticalScrollBar()->value() : 0;
}

int CListBox::SetTopIndex(int index)
{
    // The max lets index 0 through for an empty list.
    if (index < 0 || index >= std::max(1, GetCount()))
        return LB_ERR;
    if (QAbstractScrollArea* area = GetScrollArea())
        area->verticalScrollBar()->setValue(index);
    return 0;
}

int CListBox::GetHorizontalExtent() const
{
    return m_extent;
}

void CListBox::SetHorizontalExtent(int extent)
{
    m_extent = std::max(0, extent);
    Relayout();
}

void CListBox::SetRedraw(BOOL redraw)
{
    m_redraw = redraw != FALSE;
    if (QWidget* viewport = GetViewport()) {
        viewport->setUpdatesEnabled(m_redraw);
        if (m_redraw)
            viewport->update();
    }
}

void CListBox::ScrollWindow(int dx, int dy)
{
    // Moves only the pixels on screen; the scroll bars and the top index do not change.
    if (QWidget* viewport = GetViewport())
        viewport->scroll(dx, dy);
}

void CListBox::Relayout()
{
    QAbstractScrollArea* area = GetScrollArea();
    if (!area)
        return;
    // The largest top row that still fills the client area.
    const int page = area->viewport()->height();
    // Counts back from the last row while whole rows fit. Ten rows of 20 in a height of 90 fit
    // four (80), so the largest top row is 6 and the page step is 4.
    int maxTop = GetCount();
    int filled = 0;
    while (maxTop > 0 && filled + m_rows[static_cast<size_t>(maxTop - 1)].height <= page) {
        filled += m_rows[static_cast<size_t>(maxTop - 1)].height;
        --maxTop;
    }
    QScrollBar* vertical = area->verticalScrollBar();
    // Setting the range also pulls the current top row back into it, for example after rows were
    // deleted.
    vertical->setRange(0, maxTop);
    vertical->setPageStep(std::max(1, GetCount() - maxTop));
    QScrollBar* horizontal = area->horizontalScrollBar();
    horizontal->setRange(0, std::max(0, m_extent - area->viewport()->width()));
    horizontal->setPageStep(std::max(1, area->viewport()->width()));
    area->viewport()->update();
}

void CListBox::PaintRows(QPainter* painter, const QRect& clip)
{
    QWidget* viewport = GetViewport();
    const bool focus = GetWidget() && GetWidget()->hasFocus();
    for (int row = GetTopIndex(); row < GetCount(); ++row) {
        RECT rect;
        GetItemRect(row, &rect);
        // QRect's bottom is the last line inside the clip, while RECT's bottom lies just past the
        // row, hence the + 1 here and the <= in the test below.
        if (rect.top >= clip.bottom() + 1 || (viewport && rect.top >= viewport->height()))
            break;
        if (rect.bottom <= clip.top())
            continue;
        UINT state = 0;
        // Only the selected row can show focus, so a list without a selection paints no focus
        // state.
        if (row == m_selected)
            state |= ODS_SELECTED | (focus ? ODS_FOCUS : 0);
        DRAWITEMSTRUCT item{ODT_LISTBOX,
                            static_cast<UINT>(GetDlgCtrlID()),
                            static_cast<UINT>(row),
                            ODA_DRAWENTIRE,
                            state,
                            GetSafeHwnd(),
                            painter,
                            rect,
                            m_rows[static_cast<size_t>(row)].data};
        // Keeps the pen, font or clip that DrawItem sets for one row from leaking into the next.
        painter->save();
        DrawItem(&item);
        painter->restore();
    }
}

void CListBox::MeasureItem(MEASUREITEMSTRUCT* item)
{
    item->itemHeight = static_cast<UINT>(DefaultRowHeight());
}

void CListBox::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter* painter = item->hDC;
    const bool selected = item->itemState & ODS_SELECTED;
    FillSolidRect(painter, item->rcItem, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    painter->setPen(ColorFromRef(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)));
    // A copy is indented, so the background fill still covers the full row.
    RECT text = item->rcItem;
    text.left += 2;
    CString value;
    GetText(static_cast<int>(item->itemID), value);
    DrawText(painter, value, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CListBox::ClickRow(int row, bool dbl)
{
    // Must be compared before SetCurSel overwrites the old selection. On a double click the first
    // press has normally selected the row already, so only LBN_DBLCLK follows.
    const bool changed = row != m_selected;
    SetCurSel(row);
    if (!(GetStyle() & LBS_NOTIFY))
        return;
    if (changed)
        CommandParent(this, LBN_SELCHANGE);
    if (dbl)
        CommandParent(this, LBN_DBLCLK);
}

// Returns true when the key is used up, even if the selection did not move; false hands it back to
// the scroll area.
bool CListBox::KeyDown(int key)
{
    const int vk = VirtualKeyFromQt(key);
    if (!vk)
        return false;
    int caret = m_selected;
    // With this style the parent decides first. An answer of -2 means it handled the key, 0 or
    // more names the row to select, and other negative answers fall through to the default
    // movement below.
    if (GetStyle() & LBS_WANTKEYBOARDINPUT) {
        QWidget* parent = GetWidget()->parentWidget();
        const LRESULT answer = ::SendMessage(parent, WM_VKEYTOITEM,
                                             MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(std::max(0, caret))),
                                             reinterpret_cast<LPARAM>(GetWidget()));
        if (answer == -2)
            return true;
        if (answer >= 0) {
            caret = static_cast<int>(answer);
            // A row past the end is ignored, but the key still counts as handled.
            if (caret < GetCount() && caret != m_selected) {
                SetCurSel(caret);
                if (GetStyle() & LBS_NOTIFY)
                    CommandParent(this, LBN_SELCHANGE);
            }
            return true;
        }
    }
    switch (vk) {
    case VK_UP:
        caret = std::max(0, caret - 1);
        break;
    case VK_DOWN:
        // With no selection the caret is -1, so Down picks row 0; on the last row it stays there.
        caret = std::min(GetCount() - 1, caret + 1);
        break;
    case VK_HOME:
        caret = 0;
        break;
    case VK_END:
        caret = GetCount() - 1;
        break;
    default:
        return false;
    }
    if (caret >= 0 && caret != m_selected) {
        SetCurSel(caret);
        if (caret < GetTopIndex())
            SetTopIndex(caret);
        if (GetStyle() & LBS_NOTIFY)
            CommandParent(this, LBN_SELCHANGE);
    }
    return true;
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Goes through the signed type so that a -1 sent as wParam arrives as -1, which clears the
    // selection or appends a row.
    const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    switch (message) {
    case LB_ADDSTRING:
        return AddString(CString(reinterpret_cast<LPCWSTR>(lParam)));
    case LB_INSERTSTRING:
        return InsertString(index, CString(reinterpret_cast<LPCWSTR>(lParam)));
    case LB_DELETESTRING:
        return DeleteString(index);
    case LB_RESETCONTENT:
        ResetContent();
        return 0;
    case LB_GETCOUNT:
        return GetCount();
    case LB_SETCURSEL:
        return SetCurSel(index);
    case LB_GETCURSEL:
        return GetCurSel();
    case LB_GETTEXTLEN:
        return GetTextLen(index);
    case LB_GETITEMDATA:
        return static_cast<LRESULT>(GetItemData(index));
    case LB_SETITEMDATA:
        return SetItemData(index, static_cast<DWORD_PTR>(lParam));
    case LB_GETITEMHEIGHT:
        return GetItemHeight(index);
    case LB_SETITEMHEIGHT:
        return SetItemHeight(index, static_cast<UINT>(lParam));
    case LB_GETITEMRECT:
        return GetItemRect(index, reinterpret_cast<RECT*>(lParam));
    case LB_GETTOPINDEX:
        return GetTopIndex();
    case LB_SETTOPINDEX:
        return SetTopIndex(index);
    case LB_GETHORIZONTALEXTENT:
        return GetHorizontalExtent();
    case LB_SETHORIZONTALEXTENT:
        // For this message wParam carries the extent in pixels, not a row.
        SetHorizontalExtent(index);
        return 0;
    case LB_ITEMFROMPOINT: {
        BOOL outside = FALSE;
        // The halves are cast to signed 16 bits, so points left of or above the viewport stay
        // negative.
        const POINT p{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                      static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
        const UINT row = ItemFromPoint(p, outside);
        // The row goes in the low word and the outside flag in the high word: row 3 with the point
        // outside gives 0x10003. Row numbers above 65535 do not fit in this answer.
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(row), static_cast<WORD>(outside ? 1 : 0)));
    }
    case WM_SETREDRAW:
        SetRedraw(wParam != 0);
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
