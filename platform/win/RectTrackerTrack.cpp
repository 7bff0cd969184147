// The tracker's hit test, cursors and drag.
#include <platform/win/RectTracker.h>

#include <algorithm>

namespace {

bool Inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

int CRectTracker::HitTest(POINT point) const
{
    RECT handles[8];
    const int count = GetHandleRects(handles);
    for (int i = 0; i < count; ++i)
        if (Inside(handles[i], point))
            return i;
    return Inside(NormalizedRect(), point) ? hitMiddle : hitNothing;
}

bool CRectTracker::GetCursorShape(POINT point, Qt::CursorShape& shape) const
{
    static const Qt::CursorShape shapes[9] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
                                              Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeAllCursor};
    const int hit = HitTest(point);
    if (hit == hitNothing)
        return false;
    shape = shapes[hit];
    return true;
}

bool CRectTracker::BeginTrack(int hit, POINT point)
{
    if (hit < hitTopLeft || hit > hitMiddle)
        return false;
    m_trackHit = hit;
    m_trackStart = point;
    m_trackRect = NormalizedRect();
    return true;
}

void CRectTracker::TrackTo(POINT point)
{
    if (!IsTracking())
        return;
    const LONG dx = point.x - m_trackStart.x;
    const LONG dy = point.y - m_trackStart.y;
    RECT r = m_trackRect;
    const int h = m_trackHit;
    const bool left = h == hitTopLeft || h == hitBottomLeft || h == hitLeft;
    const bool right = h == hitTopRight || h == hitBottomRight || h == hitRight;
    const bool top = h == hitTopLeft || h == hitTopRight || h == hitTop;
    const bool bottom = h == hitBottomLeft || h == hitBottomRight || h == hitBottom;
    if (h == hitMiddle) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    if (left)
        r.left = std::min(r.left + dx, r.right);
    if (right)
        r.right = std::max(r.right + dx, r.left);
    if (top)
        r.top = std::min(r.top + dy, r.bottom);
    if (bottom)
        r.bottom = std::max(r.bottom + dy, r.top);
    AdjustRect(h, &r);
    // The class library's own rule afterwards: never below the minimum size.
    if (r.right - r.left < m_sizeMin.cx) {
        if (left)
            r.left = r.right - m_sizeMin.cx;
        else
            r.right = r.left + m_sizeMin.cx;
    }
    if (r.bottom - r.top < m_sizeMin.cy) {
        if (top)
            r.top = r.bottom - m_sizeMin.cy;
        else
            r.bottom = r.top + m_sizeMin.cy;
    }
    m_rect = r;
}

bool CRectTracker::EndTrack()
{
    if (!IsTracking())
        return false;
    m_trackHit = hitNothing;
    const RECT now = NormalizedRect();
    return now.left != m_trackRect.left || now.top != m_trackRect.top || now.right != m_trackRect.right ||
           now.bottom != m_trackRect.bottom;
}
