/*
 * Implements the region calls on a QRegion held by value, so a region is plain data with no system
 * handle behind it. The create calls replace that value, CombineRgn and OffsetRgn derive a new
 * one, and both report its kind through one shared helper. The free functions read a region
 * without changing it: two paint its rectangles one by one, the third turns it into a widget's
 * mask.
 */
#include <platform/win/ui/Region.h>
#include <platform/win/ui/Windowing.h>

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QWidget>

namespace {

// The kind follows the rectangles QRegion splits the shape into: none is NULLREGION, one is
// SIMPLEREGION, while an L shape needs two and is COMPLEXREGION.
int Kind(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    SetRectRgn(left, top, right, bottom);
    return TRUE;
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom)
{
    // Swapped edges are put in order first, as QRegion takes a width and a height: left 10 and
    // right 4 become left 4 and width 6.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    m_region = QRegion(left, top, right - left, bottom - top);
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height)
{
    // The windowing code's region excludes the right and bottom edges.
    const int w = right - left - 1;
    // A box from 0 to 10 thus covers 9 pixels each way, one less than the same numbers give in
    // CreateRectRgn.
    const int h = bottom - top - 1;
    if (w <= 0 || h <= 0) {
        m_region = QRegion();
        return TRUE;
    }
    if (width <= 0 || height <= 0) {
        m_region = QRegion(left, top, w, h);
        return TRUE;
    }
    QPainterPath path;
    // The arguments are the full axes of the corner ellipse, while Qt wants radii, hence the
    // halves.
    path.addRoundedRect(QRectF(left, top, w, h), width / 2.0, height / 2.0);
    m_region = QRegion(path.toFillPolygon().toPolygon());
    return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 3)
        return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    m_region = QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    // An absent b counts as empty: RGN_AND then gives an empty region, RGN_OR and RGN_DIFF give a
    // itself.
    if (!a)
        return RGN_ERROR;
    const QRegion first = a->m_region;
    const QRegion second = b ? b->m_region : QRegion();
    switch (mode) {
    case RGN_AND:
        m_region = first.intersected(second);
        break;
    case RGN_OR:
        m_region = first.united(second);
        break;
    case RGN_XOR:
        m_region = first.xored(second);
        break;
    case RGN_DIFF:
        m_region = first.subtracted(second);
        break;
    case RGN_COPY:
        m_region = first;
        break;
    default:
        // An unknown mode leaves this region as it was.
        return RGN_ERROR;
    }
    return Kind(m_region);
}

int CRgn::OffsetRgn(int dx, int dy)
{
    m_region.translate(dx, dy);
    return Kind(m_region);
}

int CRgn::GetRgnBox(LPRECT rect) const
{
    if (!rect)
        return RGN_ERROR;
    // QRect's right() is the last column inside, RECT's right the first one outside: left 2 with
    // width 3 has right() 4 and is reported as 5.
    const QRect box = m_region.boundingRect();
    *rect = m_region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    return Kind(m_region);
}

BOOL CRgn::DeleteObject()
{
    m_region = QRegion();
    return TRUE;
}

BOOL FillRgn(QPainter* dc, const CRgn& region, COLORREF colour)
{
    if (!dc)
        return FALSE;
    for (const QRect& r : region.qt())
        dc->fillRect(r, ColorFromRef(colour));
    return TRUE;
}

BOOL FrameRgn(QPainter* dc, const CRgn& region, COLORREF colour, int width, int height)
{
    if (!dc)
        return FALSE;
    // The region less itself shrunk: what lies within the pen's reach of an outside pixel.
    const QRegion inner = region.qt()
                              .intersected(region.qt().translated(width, 0))
                              .intersected(region.qt().translated(-width, 0))
                              .intersected(region.qt().translated(0, height))
                              .intersected(region.qt().translated(0, -height));
    // A 10 by 10 square with width and height 1 has an inner part of 8 by 8, so a ring one pixel
    // thick is painted.
    for (const QRect& r : region.qt().subtracted(inner))
        dc->fillRect(r, ColorFromRef(colour));
    return TRUE;
}

int SetWindowRgn(QWidget* window, const CRgn* region, BOOL redraw)
{
    if (!window)
        return 0;
    if (region && !region->IsEmpty())
        window->setMask(region->qt());
    else
        window->clearMask();
    if (redraw)
        window->update();
    return 1;
}
