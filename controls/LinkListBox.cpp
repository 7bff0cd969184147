/*
 * Keeps a list box whose rows own CLinkListItem objects, each able to hold one link between two
 * "#h" markers. The item pointer is stored as the row's item data, so inserting, deleting and
 * resetting must keep rows and objects in step. Painting goes through WrapText and DrawFlow, which
 * records in m_link where the link landed; LinkAt tests mouse points against that area, so hits
 * follow the last paint. WindowProc tracks the press, blocks scrolling meanwhile and calls Notify
 * when the button is released on a link.
 */
#include <controls/LinkListBox.h>

#include <platform/win/WindowMessages.h>
#include <platform/win/ui/Gdi.h>

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace QVXCtrl {

// Positions count in the text with its markers: "See #hhere#h now" gives 4 and 10. With a single
// marker the answer is FALSE, though first still receives its position.
BOOL FindLinkMarkers(const CString& text, int* first, int* second)
{
    const QString s = text.qt();
    const int a = static_cast<int>(s.indexOf(QLatin1String("#h")));
    const int b = a >= 0 ? static_cast<int>(s.indexOf(QLatin1String("#h"), a + 2)) : -1;
    if (first)
        *first = a;
    if (second)
        *second = b;
    return a >= 0 && b > a;
}

BOOL RemoveLinkMarkers(const CString& text, CString& out)
{
    int a = -1, b = -1;
    if (!FindLinkMarkers(text, &a, &b)) {
        out = text;
        return FALSE;
    }
    QString s = text.qt();
    // The second marker goes first, as removing the first would shift it. Only this pair is
    // removed; a lone marker or a later one stays in the text.
    s.remove(b, 2);
    s.remove(a, 2);
    out = CString(s);
    return TRUE;
}

BOOL GetLinkText(const CString& text, CString& link)
{
    int a = -1, b = -1;
    // An empty link, "#h#h", counts as none, and link is then left unchanged.
    if (!FindLinkMarkers(text, &a, &b) || b == a + 2)
        return FALSE;
    link = CString(text.qt().mid(a + 2, b - a - 2));
    return TRUE;
}

// Breaks lines by turning blanks into line feeds one for one, never adding or removing a
// character. DrawFlow depends on this, because it applies link positions from the unwrapped text
// to the wrapped one. A word wider than the limit stays whole, and a width of 0 breaks at every
// blank.
CString WrapText(const QFontMetrics& metrics, const CString& text, int width)
{
    QString s = text.qt();
    const int limit = width - 5;
    qsizetype start = 0; // start of the part still to wrap
    while (start < s.size()) {
        qsizetype end = s.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = s.size();
        const QString part = s.mid(start, end - start);
        if (metrics.horizontalAdvance(part) <= limit) {
            start = end + 1;
            continue;
        }
        // The rightmost blank whose first part is short enough, else the leftmost.
        qsizetype breakAt = -1;
        // Ending at i > 0 also keeps i - 1 from becoming -1, which lastIndexOf reads as the last
        // character.
        for (qsizetype i = part.lastIndexOf(QLatin1Char(' ')); i > 0; i = part.lastIndexOf(QLatin1Char(' '), i - 1)) {
            if (metrics.horizontalAdvance(part.left(i)) < limit) {
                breakAt = i;
                break;
            }
        }
        if (breakAt < 0)
            breakAt = part.indexOf(QLatin1Char(' '));
        if (breakAt < 0) {
            start = end + 1; // no blank: the line stays whole
            continue;
        }
        s[start + breakAt] = QLatin1Char('\n');
        start += breakAt + 1;
    }
    return CString(s);
}

UINT CompositionHyperlinkClickMessage()
{
    // RegisterWindowMessage gives the same number for the same name throughout the session, so a
    // receiver can register the name itself and compare.
    static const UINT message = RegisterWindowMessageW(u"CompositionHyperlinkClickMessage");
    return message;
}

// ---- the box ----

CLinkListBox::CLinkListBox()
{
    CompositionHyperlinkClickMessage();
}

CLinkListBox::~CLinkListBox()
{
    ResetContent();
}

BOOL CLinkListBox::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    return CListBox::Create(style | LBS_OWNERDRAWVARIABLE, rect, parent, id);
}

void CLinkListBox::PreSubclassWindow()
{
    // Rows differ in height, so the style is also set here for a box that was not made by Create.
    ModifyStyle(0, LBS_OWNERDRAWVARIABLE);
    CListBox::PreSubclassWindow();
    if (QWidget* viewport = GetViewport())
        viewport->setMouseTracking(true);
    // The bar moves only while no link is held down.
    if (QAbstractScrollArea* area = GetScrollArea()) {
        QScrollBar* bar = area->verticalScrollBar();
        // While scrolling is blocked a moved bar is put back: held at 5 and moved to 8, it returns
        // to 5. That setValue signals again, but with the held value, so the recursion ends there.
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [this, bar](int value) {
            if (m_scrollAllowed)
                m_heldScroll = value;
            else if (value != m_heldScroll)
                bar->setValue(m_heldScroll);
        });
    }
}

CLinkListItem* CLinkListBox::GetItem(int index) const
{
    const DWORD_PTR data = GetItemData(index);
    // LB_ERR means there is no such row, zero a row that has no item attached yet; callers get
    // null for both.
    if (data == static_cast<DWORD_PTR>(LB_ERR) || !data)
        return nullptr;
    return reinterpret_cast<CLinkListItem*>(data);
}

QFont CLinkListBox::BoxFont() const
{
    return GetWidget() ? GetWidget()->font() : QFont();
}

int CLinkListBox::ClientWidth() const
{
    return GetViewport() ? GetViewport()->width() : 0;
}

int CLinkListBox::GetLineHeight() const
{
    if (!GetWidget())
        return -1;
    const QFontMetrics metrics(BoxFont());
    return metrics.height() + metrics.descent();
}

int CLinkListBox::TextExtent(const CString& text) const
{
    CString plain;
    RemoveLinkMarkers(text, plain);
    const QFontMetrics metrics(BoxFont());
    int widest = 0;
    for (const QString& line : plain.qt().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int CLinkListBox::RowHeight(int, const CLinkListItem& item) const
{
    return item.GetSize().cy;
}

// A row's height may depend on its position, as when only the last row lacks spacing, so adding or
// removing one row can change another. The clamp keeps a negative height from turning into a huge
// UINT.
void CLinkListBox::RefreshRowHeights()
{
    for (int i = 0; i < GetCount(); ++i)
        if (CLinkListItem* item = GetItem(i))
            if (GetItemHeight(i) != RowHeight(i, *item))
                SetItemHeight(i, static_cast<UINT>(std::max(0, RowHeight(i, *item))));
}

// Takes ownership only on success, by releasing the pointer into the row's data; on -1 the caller
// still holds the item. Index -1 appends. keepRedraw leaves the redraw state to a caller that has
// switched it off itself, as ReplaceItem does.
int CLinkListBox::InsertItem(int index, std::unique_ptr<CLinkListItem>& item, BOOL makeVisible, BOOL keepRedraw)
{
    if (!item || !GetWidget() || !item->Measure(this))
        return -1;
    const bool wasOn = IsRedrawOn();
    if (!keepRedraw)
        SetRedraw(FALSE);
    int result = -1;
    // Kept because item is empty after release(), while the steps below still need the object.
    CLinkListItem* raw = item.get();
    if (index == -1) {
        // Appended; the answer is the new row, which owns the item now.
        result = AddString(CString());
        if (result >= 0) {
            SetItemData(result, reinterpret_cast<DWORD_PTR>(item.release()));
            RefreshRowHeights();
        }
    } else {
        const int at = InsertString(index, CString());
        if (at == index) {
            SetItemData(at, reinterpret_cast<DWORD_PTR>(item.release()));
            raw->m_ownColor = false;
            SetHorizontalExtent(std::max(GetHorizontalExtent(), TextExtent(raw->m_text)));
            RefreshRowHeights();
            if (makeVisible) {
                RECT rect;
                GetItemRect(at, &rect);
                if (rect.bottom > (GetViewport() ? GetViewport()->height() : 0) || rect.top < 0)
                    SetTopIndex(at);
            }
            result = at;
        } else if (at >= 0) {
            // The row did not land where asked; it is removed while it has no item, and the result
            // stays -1.
            DeleteString(at);
        }
    }
    if (!keepRedraw)
        SetRedraw(wasOn ? TRUE : FALSE);
    return result;
}

int CLinkListBox::DeleteItem(int index, BOOL keepRedraw)
{
    CLinkListItem* item = GetItem(index);
    if (!item || !item->CanDelete(this))
        return -1;
    const bool wasOn = IsRedrawOn();
    if (!keepRedraw)
        SetRedraw(FALSE);
    // Measured now, because the item is gone when the extent is compared below.
    const int width = TextExtent(item->m_text);
    // The row goes before its object, so no row is left pointing to freed memory.
    const int remaining = DeleteString(index);
    delete item;
    // Only a row at least as wide as the extent can have set it: with an extent of 200, removing a
    // row of 150 changes nothing, removing one of 200 measures the rest again.
    if (width >= GetHorizontalExtent()) {
        int widest = 0;
        for (int i = 0; i < GetCount(); ++i)
            if (CLinkListItem* other = GetItem(i))
                widest = std::max(widest, TextExtent(other->m_text));
        SetHorizontalExtent(widest);
    }
    RefreshRowHeights();
    if (!keepRedraw)
        SetRedraw(wasOn ? TRUE : FALSE);
    return remaining;
}

int CLinkListBox::ReplaceItem(int index, std::unique_ptr<CLinkListItem>& item, BOOL repaint)
{
    // Read before the deletion, which takes the selected row away.
    const bool selected = GetCurSel() == index;
    const bool wasOn = IsRedrawOn();
    SetRedraw(FALSE);
    int result = DeleteItem(index, TRUE) < 0 ? -1 : InsertItem(index, item, FALSE, TRUE);
    if (result >= 0 && selected)
        SetCurSel(index);
    SetRedraw(wasOn ? TRUE : FALSE);
    if (repaint)
        Invalidate();
    return result;
}

int CLinkListBox::SetItemText(int index, const CString& text, BOOL repaint)
{
    CLinkListItem* item = GetItem(index);
    if (!item)
        return -1;
    std::unique_ptr<CLinkListItem> copy = item->CloneWithText(text);
    return ReplaceItem(index, copy, repaint);
}

void CLinkListBox::ResetContent()
{
    // Objects first, while the rows still lead to them; the rows are cleared right after, so a
    // second call, as from the destructor after WM_DESTROY, finds nothing to delete again.
    for (int i = 0; i < GetCount(); ++i)
        delete GetItem(i);
    if (GetWidget()) {
        CListBox::ResetContent();
        SetHorizontalExtent(0);
    }
}

void CLinkListBox::SetLinkColor(COLORREF normal, COLORREF pressed, BOOL repaint)
{
    m_linkColor = normal;
    m_pressedColor = pressed;
    if (repaint)
        Invalidate();
}

void CLinkListBox::RepaintItem(int index)
{
    RECT rect;
    if (GetItemRect(index, &rect) == 0 && GetViewport())
        GetViewport()->update(CRect(rect).qt());
}

void CLinkListBox::SetItemColor(int index, COLORREF colour)
{
    if (CLinkListItem* item = GetItem(index)) {
        item->m_ownColor = true;
        item->m_color = colour;
        RepaintItem(index);
    }
}

void CLinkListBox::ClearItemColor(int index)
{
    if (CLinkListItem* item = GetItem(index)) {
        item->m_ownColor = false;
        RepaintItem(index);
    }
}

void CLinkListBox::SetImageList(const CImageList* list)
{
    m_images.clear();
    m_imageSize = QSize();
    if (!list)
        return;
    // The images are taken out one by one and the list pointer is not kept.
    for (int i = 0; i < list->GetImageCount(); ++i)
        m_images.push_back(list->GetImage(i));
    m_imageSize = QSize(list->GetImageSize().cx, list->GetImageSize().cy);
}

void CLinkListBox::SetItemImage(int index, int image)
{
    if (CLinkListItem* item = GetItem(index)) {
        item->m_image = image;
        RepaintItem(index);
    }
}

// Expects wrapped to be the item's text without markers, passed through WrapText. Draws three
// parts, before, in and after the link, carrying x and y from one to the next, and rebuilds
// item.m_link with one rectangle for each piece of a line the link covers.
void CLinkListBox::DrawFlow(QPainter* dc, CLinkListItem& item, const CString& wrapped, const Flow& flow)
{
    CString plain;
    int first = -1, second = -1;
    const bool hasLink = FindLinkMarkers(item.m_text, &first, &second);
    const QString text = wrapped.qt();
    const qsizetype linkStart = hasLink ? first : text.size();
    // Less 2 for the first marker, gone from the wrapped text: markers at 4 and 10 in "See
    // #hhere#h now" put the link at 4 to 8 in "See here now".
    const qsizetype linkEnd = hasLink ? second - 2 : text.size();
    item.m_link = QRegion();
    const QFont normal = dc->font();
    int x = flow.left, y = flow.top;
    // Without a link the first part covers the whole text and the other two are empty.
    const qsizetype bounds[4] = {0, linkStart, linkEnd, text.size()};
    for (int part = 0; part < 3; ++part) {
        const qsizetype from = bounds[part], to = bounds[part + 1];
        if (part == 1) {
            if (!hasLink)
                continue;
            // A link at the very start is moved left by leadingLink; after other text it is set
            // off by runGap.
            x = linkStart == 0 ? flow.left - flow.leadingLink : x + flow.runGap;
        } else if (part == 2 && hasLink) {
            x += flow.runGap;
        }
        if (from >= to)
            continue;
        dc->setFont(part == 1 ? flow.linkFont : normal);
        dc->setPen(ColorFromRef(part == 1 ? flow.linkColour : flow.textColour));
        const QFontMetrics metrics(dc->font());
        for (qsizetype at = from; at < to;) {
            const qsizetype feed = text.indexOf(QLatin1Char('\n'), at);
            const bool breaks = feed >= 0 && feed < to;
            const qsizetype runEnd = breaks ? feed : to;
            const QString run = text.mid(at, runEnd - at);
            const int width = metrics.horizontalAdvance(run);
            // drawText places the baseline, so the ascent is added to keep y as the top of the
            // line.
            if (!run.isEmpty())
                dc->drawText(QPoint(x, y + metrics.ascent()), run);
            // At least 1 wide, since an empty rectangle would add nothing to the region.
            if (part == 1)
                item.m_link += QRect(x, y, std::max(1, width), flow.lineHeight);
            x += width;
            if (breaks) {
                y += flow.lineHeight;
                // Each line after a break starts at the indent, whichever part it falls in.
                x = flow.left + flow.indent;
                at = feed + 1;
            } else {
                at = to;
            }
        }
    }
    if (hasLink && linkStart == linkEnd)
        item.m_link = QRegion(); // an empty link has no place
    dc->setFont(normal);
}

int CLinkListBox::DrawItemImage(QPainter* dc, const CLinkListItem& item, const RECT& inset) const
{
    int left = inset.left;
    // An image number outside the list draws nothing and leaves the text at the inset. With an
    // inset of 5, a width of 16 and a gap of 4, the text starts at 25.
    if (item.m_image >= 0 && item.m_image < static_cast<int>(m_images.size())) {
        dc->drawImage(QPoint(inset.left, inset.top), m_images[static_cast<size_t>(item.m_image)]);
        left += m_imageSize.width() + m_imageGap;
    }
    dc->setFont(BoxFont());
    return left;
}

COLORREF CLinkListBox::ItemLinkColour(int index, const CLinkListItem& item) const
{
    // The pressed colour goes before an item's own colour.
    if (IsPressedOn(index))
        return m_pressedColor;
    return item.m_ownColor ? item.m_color : m_linkColor;
}

// Answers with the row only if the point is on its link, else -1; row receives the row under the
// point even when the link is missed.
int CLinkListBox::LinkAt(POINT point, int* row) const
{
    BOOL outside = TRUE;
    const UINT index = ItemFromPoint(point, outside);
    if (row)
        *row = outside ? -1 : static_cast<int>(index);
    if (outside)
        return -1;
    CLinkListItem* item = GetItem(static_cast<int>(index));
    if (!item || !item->m_link.contains(QPoint(point.x, point.y)))
        return -1;
    return static_cast<int>(index);
}

void CLinkListBox::Notify(int index)
{
    CLinkListItem* item = GetItem(index);
    if (!item)
        return;
    QWidget* target =
        m_notify ? reinterpret_cast<QWidget*>(m_notify) : (GetWidget() ? GetWidget()->parentWidget() : nullptr);
    if (!target)
        return;
    const UINT message = m_byCommand ? WM_COMMAND : CompositionHyperlinkClickMessage();
    // As a command, wParam carries the low word of the value, so 0x12345 arrives as 0x2345, and
    // lParam the box. Otherwise wParam is the row and lParam the whole value.
    const WPARAM wParam = m_byCommand ? static_cast<WPARAM>(LOWORD(item->m_value)) : static_cast<WPARAM>(index);
    const LPARAM lParam = m_byCommand ? reinterpret_cast<LPARAM>(GetWidget()) : static_cast<LPARAM>(item->m_value);
    QPointer<QWidget> receiver = target;
    // Queued, so the receiver runs after the mouse message is finished and may change or delete
    // rows. The lambda holds copies instead of the item, and the QPointer turns null if the
    // receiver is destroyed first.
    QMetaObject::invokeMethod(
        target,
        [receiver, message, wParam, lParam] {
            if (receiver)
                ::SendMessage(receiver.data(), message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

LRESULT CLinkListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read as signed, so points left of or above the box come out negative.
    const POINT point{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                      static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
    switch (message) {
    case WM_MOUSEMOVE:
        if (QWidget* viewport = GetViewport())
            viewport->setCursor(LinkCursor() && LinkAt(point, nullptr) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        break;
    case WM_LBUTTONDOWN: {
        m_pressed = true;
        // Blocked for a press anywhere in the box, until the button is released.
        m_scrollAllowed = false;
        const int link = LinkAt(point, nullptr);
        m_pressedItem = link;
        if (link >= 0)
            RepaintItem(link);
        break;
    }
    case WM_LBUTTONUP: {
        m_pressed = false;
        const int link = LinkAt(point, nullptr);
        // update() only schedules the painting, so the row is drawn after m_pressedItem is reset
        // and loses the pressed colour.
        if (m_pressedItem >= 0)
            RepaintItem(m_pressedItem);
        m_pressedItem = -1;
        if (link >= 0) {
            RepaintItem(link);
            if (CLinkListItem* item = GetItem(link); item && item->IsClickable(this))
                Notify(link);
        }
        m_scrollAllowed = true;
        break;
    }
    case WM_DESTROY:
    case WM_CLOSE:
        // Frees the items while the rows that lead to them still exist.
        ResetContent();
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

} // namespace QVXCtrl
