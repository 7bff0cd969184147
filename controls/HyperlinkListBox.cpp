/*
 * Measures and paints list rows whose wrapped text may hold one marked link. Item::Measure
 * computes the size an item needs, RowHeight adds the spacing, and MeasureItem hands the result to
 * the list box. DrawItem wraps the text again, lets DrawFlow paint it and record the link's area
 * in the item, then uses that area for the focus frame.
 */
#include <controls/HyperlinkListBox.h>

#include <platform/win/ui/Gdi.h>

#include <QFontMetrics>
#include <QPainter>

namespace QVXCtrl {

QVXHyperlinkListBox::Item::Item(const CString& text, DWORD value)
{
    m_text = text;
    m_value = value;
    // COLORREF keeps blue in the high byte, so this is a dark blue. It shows only once m_ownColor
    // is set.
    m_color = 0x800000;
}

BOOL QVXHyperlinkListBox::Item::Measure(CLinkListBox* box)
{
    if (!box || !box->GetWidget())
        return FALSE;
    const QFontMetrics metrics(box->BoxFont());
    CString plain;
    RemoveLinkMarkers(m_text, plain);
    const RECT& margins = box->GetMargins();
    const CString wrapped = WrapText(metrics, plain, box->ClientWidth() - margins.left - margins.right);
    const QStringList lines = wrapped.qt().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Two lines with height 16 and descent 4 need 2 * 20 = 40 pixels, or 43 with the separator.
    m_size =
        SIZE{widest, static_cast<LONG>(lines.size()) * (metrics.height() + metrics.descent()) + (m_separator ? 3 : 0)};
    return TRUE;
}

std::unique_ptr<CLinkListItem> QVXHyperlinkListBox::Item::CloneWithText(const CString& text) const
{
    auto copy = std::make_unique<Item>(*this);
    copy->m_text = text;
    // The region describes where the old text was drawn; DrawFlow fills it again for the new one.
    copy->m_link = QRegion();
    return copy;
}

void QVXHyperlinkListBox::SetHyperlinkMode(BOOL on)
{
    m_hyperlink = on != FALSE;
    Invalidate();
}

int QVXHyperlinkListBox::RowHeight(int index, const CLinkListItem& item) const
{
    // Every item but the last has the spacing below it.
    return item.GetSize().cy + (index + 1 < GetCount() ? m_spacing : 0);
}

void QVXHyperlinkListBox::MeasureItem(MEASUREITEMSTRUCT* item)
{
    const CLinkListItem* link = reinterpret_cast<const CLinkListItem*>(item->itemData);
    // A row exists for a moment before its item is attached; it gets height 1 until
    // RefreshRowHeights corrects it.
    item->itemHeight = link ? static_cast<UINT>(RowHeight(static_cast<int>(item->itemID), *link)) : 1;
}

void QVXHyperlinkListBox::DrawItem(DRAWITEMSTRUCT* draw)
{
    const int index = static_cast<int>(draw->itemID);
    CLinkListItem* item = GetItem(index);
    QPainter* dc = draw->hDC;
    if (!item || !dc)
        return;
    RECT rect = draw->rcItem;
    // 0xFF000000 marks "no colour set"; RGB() leaves the top byte zero, so no real colour equals
    // it.
    const COLORREF background = m_background == 0xFF000000 ? GetSysColor(COLOR_WINDOW) : m_background;
    FillSolidRect(dc, rect, background);
    const RECT& margins = GetMargins();
    // Horizontally by the left margin, vertically by the right one.
    rect.left += margins.left;
    rect.right -= margins.left;
    rect.top += margins.right;
    rect.bottom -= margins.right;
    // Also selects the box font into dc, which DrawFlow takes as the font for plain text, so it
    // must come first.
    const int left = DrawItemImage(dc, *item, rect);
    const QFontMetrics metrics(BoxFont());
    CString plain;
    const bool hasLink = RemoveLinkMarkers(item->m_text, plain);
    if (hasLink) {
        // Measured again for the width it has now.
        item->Measure(this);
        if (GetItemHeight(index) != RowHeight(index, *item))
            SetItemHeight(index, static_cast<UINT>(RowHeight(index, *item)));
    }
    // The same width as in Measure, so that the lines drawn match the lines the row height was
    // computed for.
    const CString wrapped = WrapText(metrics, plain, ClientWidth() - margins.left - margins.right);
    Flow flow;
    flow.lineHeight = metrics.height() + metrics.descent();
    flow.runGap = 1;
    flow.leadingLink = 2;
    flow.linkFont = BoxFont();
    if (m_hyperlink)
        flow.linkFont.setUnderline(true);
    else
        flow.linkFont.setWeight(QFont::Black); // 900
    flow.textColour = GetSysColor(COLOR_WINDOWTEXT);
    flow.linkColour = m_hyperlink ? ItemLinkColour(index, *item) : flow.textColour;
    flow.left = left;
    flow.indent = m_indent;
    flow.top = rect.top;
    DrawFlow(dc, *item, wrapped, flow);
    if (draw->itemState & ODS_FOCUS) {
        // Stays empty, and no frame is drawn, for a row with a link while hyperlink mode is off.
        QRect focus;
        if (hasLink && m_hyperlink && !item->m_link.isEmpty()) {
            // Round the link's last rectangle, one pixel wider left, up and right.
            focus = *(item->m_link.end() - 1);
            focus.adjust(-1, -1, 1, 0);
        } else if (!hasLink) {
            focus = QRect(left, rect.top + 1, item->GetSize().cx, item->GetSize().cy);
        }
        if (!focus.isEmpty())
            DrawFocusRect(dc, CRect(focus));
    }
    // Measure reserved 3 pixels for this line: with the row's bottom at 43 it is drawn at 41.
    if (item->m_separator) {
        dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNSHADOW)));
        dc->drawLine(10, draw->rcItem.bottom - 2, draw->rcItem.right - 10, draw->rcItem.bottom - 2);
    }
}

} // namespace QVXCtrl
