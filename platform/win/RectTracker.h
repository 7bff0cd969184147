// The class library's rectangle tracker: a frame around m_rect in the
// chosen styles with eight resize handles, painted with QPainter; a hit test
// with the cursor for each handle; and tracking a drag. A window's mouse
// handlers drive the drag (BeginTrack on the press, TrackTo on each move,
// EndTrack on the release) rather than a modal loop, so the window keeps its
// own events. Tests: tests/test_rect_tracker.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <Qt>

class QPainter;

class CRectTracker
{
public:
    enum StyleFlags {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };

    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };

    CRectTracker() = default;
    CRectTracker(LPCRECT rect, UINT style);
    virtual ~CRectTracker() = default;

    virtual void Draw(QPainter* painter) const;
    // The handles' rectangles in the order top-left, top-right, bottom-right,
    // bottom-left, top, right, bottom, left; 0 when the style has none.
    int GetHandleRects(RECT handles[8]) const;
    // m_rect with left <= right and top <= bottom.
    RECT NormalizedRect() const;

    // The handle under the point, hitMiddle inside the rectangle, else hitNothing.
    int HitTest(POINT point) const;
    // The cursor for the point; false outside the tracker.
    bool GetCursorShape(POINT point, Qt::CursorShape& shape) const;

    // Starts a drag of the handle from the point; false for hitNothing.
    bool BeginTrack(int hit, POINT point);
    bool IsTracking() const { return m_trackHit != hitNothing; }
    // The rectangle follows the point: the handle's edges move by the
    // distance from the start, AdjustRect may change the proposal, and the
    // minimum size holds.
    void TrackTo(POINT point);
    // Ends the drag; whether the rectangle differs from where it started.
    bool EndTrack();
    // Called with each proposed rectangle of a drag.
    virtual void AdjustRect(int hit, LPRECT rect) { (void)hit, (void)rect; }

    RECT m_rect = {0, 0, 0, 0};
    SIZE m_sizeMin = {1, 1};
    UINT m_nStyle = 0;
    int m_nHandleSize = 8;

private:
    int m_trackHit = hitNothing;
    POINT m_trackStart = {0, 0};
    RECT m_trackRect = {0, 0, 0, 0};
};
