#include <platform/win/RectTracker.h>

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <algorithm>

CRectTracker::CRectTracker(LPCRECT rect, UINT style) : m_nStyle(style)
{
    if (rect)
        m_rect = *rect;
}

RECT CRectTracker::NormalizedRect() const
{
    RECT r = m_rect;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

int CRectTracker::GetHandleRects(RECT handles[8]) const
{
    if (!(m_nStyle & (resizeInside | resizeOutside)))
        return 0;
    const RECT r = NormalizedRect();
    const int size = m_nHandleSize;
    // Inside handles lie within the rectangle, outside ones just beyond it.
    const bool inside = (m_nStyle & resizeInside) != 0;
    const LONG left = inside ? r.left : r.left - size;
    const LONG top = inside ? r.top : r.top - size;
    const LONG right = inside ? r.right - size : r.right;
    const LONG bottom = inside ? r.bottom - size : r.bottom;
    const LONG midX = r.left + (r.right - r.left - size) / 2;
    const LONG midY = r.top + (r.bottom - r.top - size) / 2;
    const POINT corners[8] = {{left, top}, {right, top},  {right, bottom}, {left, bottom},
                              {midX, top}, {right, midY}, {midX, bottom},  {left, midY}};
    for (int i = 0; i < 8; ++i)
        handles[i] = {corners[i].x, corners[i].y, corners[i].x + size, corners[i].y + size};
    return 8;
}

void CRectTracker::Draw(QPainter* painter) const
{
    if (!painter)
        return;
    const RECT r = NormalizedRect();
    const QRect box(r.left, r.top, r.right - r.left, r.bottom - r.top);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);

    if (m_nStyle & (solidLine | dottedLine)) {
        QPen pen(Qt::black, 1, (m_nStyle & dottedLine) ? Qt::DotLine : Qt::SolidLine);
        painter->setPen(pen);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (m_nStyle & hatchInside) {
        painter->setPen(Qt::NoPen);
        painter->fillRect(box, QBrush(Qt::black, Qt::BDiagPattern));
    }
    if (m_nStyle & hatchedBorder) {
        const int size = m_nHandleSize;
        const QRect outer = (m_nStyle & resizeOutside) ? box.adjusted(-size, -size, size, size) : box;
        const QRect inner = outer.adjusted(size, size, -size, -size);
        const QBrush hatch(Qt::black, Qt::BDiagPattern);
        painter->fillRect(QRect(outer.left(), outer.top(), outer.width(), size), hatch);
        painter->fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), size), hatch);
        painter->fillRect(QRect(outer.left(), inner.top(), size, inner.height()), hatch);
        painter->fillRect(QRect(inner.right() + 1, inner.top(), size, inner.height()), hatch);
    }
    RECT handles[8];
    const int count = GetHandleRects(handles);
    for (int i = 0; i < count; ++i) {
        const RECT& h = handles[i];
        painter->fillRect(QRect(h.left, h.top, h.right - h.left, h.bottom - h.top), Qt::black);
    }
    painter->restore();
}
