// The time axis that a panel view and all of its lines share: the visible
// range, the zoom as units per pixel, the margins and the scroll position,
// with the zoom and scroll arithmetic. Times are signed 64-bit counts of any
// unit. Tests: tests/test_time_scale.cpp.
#pragma once

#include <platform/win/WinTypes.h>

struct tagTIMESCALE {
    LONGLONG visibleEnd = 0;
    LONGLONG visibleStart = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    LONGLONG unitsPerPixel = 100;
    int scrollPosition = 0;
    int width = 0;
    bool autoScroll = false;
    bool dragBeyondView = false;
    float zoomStep = 2.0f;
    LONGLONG minimumSpan = 0;
    LONGLONG minimumUnitsPerPixel = 0;
    LONGLONG length = 0;

    tagTIMESCALE() { Reset(); }

    void Reset();
    void SetMargins(int left, int right);
    void SetWidth(int w);

    // The usable width (at least 1), the zoom at which the whole length
    // fits (F), and the smallest visible span when zooming in (S).
    int UsableWidth() const;
    LONGLONG FitUnitsPerPixel() const;
    LONGLONG SmallestSpan() const;
    LONGLONG Units() const { return unitsPerPixel > 1 ? unitsPerPixel : 1; }

    int TimeToX(LONGLONG t) const;
    LONGLONG XToTime(int x) const;
    int TimeToFitX(LONGLONG t) const;
    void SetScrollPosition(int px) { scrollPosition = px; }
    LONGLONG ScrollToTime(LONGLONG t);
    void SetVisibleRange(LONGLONG start, LONGLONG end);
    void SetVisibleEnd(LONGLONG end, bool updateLength);
    void SetVisibleStartEnd(LONGLONG end, LONGLONG start, bool updateLength);

    double ZoomPercent() const;
    double ZoomFactor() const;
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    bool IsShowingAll() const;
    bool CanZoomToRange(LONGLONG s, LONGLONG e) const;
    bool ZoomToRange(LONGLONG s, LONGLONG e);
    bool ZoomIn(LONGLONG t);
    bool ZoomOut(LONGLONG t);
    bool ScrollTo(LONGLONG t, int anchor);
    bool ZoomToAll() { return ZoomToRange(0, length); }

    // Keeps [s, e] on the axis with its span where it can; true when the
    // result has that span.
    bool NormalizeRange(LONGLONG& s, LONGLONG& e, LONGLONG span) const;
    // The visible span after one zoom step; false when the step is refused.
    bool ComputeZoomSpan(bool zoomIn, LONGLONG& span) const;

private:
    void RecomputeMinimum();
};
