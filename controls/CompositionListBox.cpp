#include <controls/CompositionListBox.h>

#include <platform/win/ui/Gdi.h>

#include <QFontMetrics>
#include <QPainter>

namespace QVXCtrl {

QVXCompositionListBox::Item::Item(const CString& text, DWORD id)
{
    m_text = text;
    m_value = id;
    m_color = RGB(0, 0, 128);
}

BOOL QVXCompositionListBox::Item::Measure(CLinkListBox* box)
{
    if (!box || !box->GetWidget())
        return FALSE;
    const QFontMetrics metrics(box->BoxFont());
    CString plain;
    RemoveLinkMarkers(m_text, plain);
    int widest = 0, height = 0;
    for (const QString& line : plain.qt().split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
        height += metrics.height() + metrics.descent();
    }
    m_size = SIZE{widest, height + (m_separator ? 7 : 0)};
    return TRUE;
}

std::unique_ptr<CLinkListItem> QVXCompositionListBox::Item::CloneWithText(const CString& text) const
{
    auto copy = std::make_unique<Item>(*this);
    copy->m_text = text;
    copy->m_link = QRegion();
    return copy;
}

void QVXCompositionListBox::MeasureItem(MEASUREITEMSTRUCT* item)
{
    const CLinkListItem* link = reinterpret_cast<const CLinkListItem*>(item->itemData);
    item->itemHeight = link ? static_cast<UINT>(link->GetSize().cy) : 1;
}

void QVXCompositionListBox::DrawItem(DRAWITEMSTRUCT* draw)
{
    const int index = static_cast<int>(draw->itemID);
    CLinkListItem* item = GetItem(index);
    QPainter* dc = draw->hDC;
    if (!item || !dc)
        return;
    RECT rect = draw->rcItem;
    FillSolidRect(dc, rect, GetSysColor(COLOR_WINDOW));
    const RECT& margins = GetMargins();
    rect.left += margins.left;
    rect.top += margins.top;
    rect.right -= margins.right;
    rect.bottom -= margins.bottom;
    const int left = DrawItemImage(dc, *item, rect);
    const QFontMetrics metrics(BoxFont());
    CString plain;
    const bool hasLink = RemoveLinkMarkers(item->m_text, plain);
    Flow flow;
    flow.lineHeight = metrics.height() + metrics.descent();
    flow.runGap = 0;
    flow.leadingLink = 0;
    flow.linkFont = BoxFont();
    flow.linkFont.setUnderline(true);
    flow.textColour = GetSysColor(COLOR_WINDOWTEXT);
    flow.linkColour = ItemLinkColour(index, *item);
    flow.left = left;
    flow.indent = 0;
    flow.top = rect.top;
    DrawFlow(dc, *item, plain, flow);
    if (draw->itemState & ODS_FOCUS) {
        const QRect focus = hasLink && !item->m_link.isEmpty()
                                ? item->m_link.boundingRect()
                                : QRect(left, rect.top, item->GetSize().cx, item->GetSize().cy);
        DrawFocusRect(dc, CRect(focus));
    }
    if (item->m_separator) {
        dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNSHADOW)));
        dc->drawLine(draw->rcItem.left + 10, draw->rcItem.bottom - 2, draw->rcItem.right - 10, draw->rcItem.bottom - 2);
    }
}

} // namespace QVXCtrl
