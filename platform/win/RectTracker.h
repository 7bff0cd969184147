// The class library's rectangle tracker as far as views draw it: a frame
// around m_rect in the chosen styles with eight resize handles, painted with
// QPainter. Tests: tests/test_rect_tracker.cpp.
#pragma once

#include <platform/win/WinTypes.h>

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

    CRectTracker() = default;
    CRectTracker(LPCRECT rect, UINT style);
    virtual ~CRectTracker() = default;

    virtual void Draw(QPainter* painter) const;
    // The handles' rectangles in the order top-left, top-right, bottom-right,
    // bottom-left, top, right, bottom, left; 0 when the style has none.
    int GetHandleRects(RECT handles[8]) const;
    // m_rect with left <= right and top <= bottom.
    RECT NormalizedRect() const;

    RECT m_rect = {0, 0, 0, 0};
    UINT m_nStyle = 0;
    int m_nHandleSize = 8;
};
