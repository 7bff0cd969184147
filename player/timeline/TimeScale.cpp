/*
 * Converts between times and pixels for a view onto a recording, and works out the visible range
 * after a zoom or scroll. Zooming and scrolling propose a range, shift it inside the length with
 * NormalizeRange and apply it through ZoomToRange and SetVisibleRange, which derives the pixel
 * ratio and scroll position. The zoom-in limit depends on length and width, so it is recomputed
 * when either changes.
 */
#include <player/timeline/TimeScale.h>

#include <algorithm>
#include <cmath>

void tagTIMESCALE::Reset()
{
    visibleEnd = 0;
    visibleStart = 0;
    leftMargin = 0;
    rightMargin = 0;
    unitsPerPixel = 100;
    scrollPosition = 0;
    width = 0;
    autoScroll = false;
    dragBeyondView = false;
    zoomStep = 2.0f;
    minimumSpan = 0;
    length = 0;
    RecomputeMinimum();
}

void tagTIMESCALE::SetMargins(int left, int right)
{
    leftMargin = left;
    rightMargin = right;
}

int tagTIMESCALE::UsableWidth() const
{
    // At least 1, because other methods divide by it even before a width is set.
    return std::max(1, width - leftMargin - rightMargin);
}

LONGLONG tagTIMESCALE::FitUnitsPerPixel() const
{
    const LONGLONG w = UsableWidth();
    // Rounds up so the whole length fits: 1001 over 100 pixels gives 11, where 10 would need 101
    // pixels.
    const LONGLONG f = length > 0 ? (length + w - 1) / w : 0;
    return std::max<LONGLONG>(1, f);
}

LONGLONG tagTIMESCALE::SmallestSpan() const
{
    return std::max(minimumSpan, minimumUnitsPerPixel * UsableWidth());
}

void tagTIMESCALE::RecomputeMinimum()
{
    // A length of 3600000 over 1000 pixels fits at 3600, so the limit is 14. Integer division can
    // give 0 for short recordings, so the zoom checks raise it to 1.
    minimumUnitsPerPixel = (FitUnitsPerPixel() * 4) / UsableWidth();
}

void tagTIMESCALE::SetWidth(int w)
{
    if (w == width)
        return;
    width = w;
    SetVisibleRange(visibleStart, visibleEnd);
    RecomputeMinimum();
}

int tagTIMESCALE::TimeToX(LONGLONG t) const
{
    return static_cast<int>(t / Units() + leftMargin - scrollPosition);
}

// Reverses TimeToX from visibleStart, to within rounding. With 100 units, left margin 20 and a
// view from 5000, time 7000 is x 40, and x 40 gives 7000 again. Times below 0 become 0, but length
// is no limit here.
LONGLONG tagTIMESCALE::XToTime(int x) const
{
    const LONGLONG t = static_cast<LONGLONG>(x - leftMargin) * unitsPerPixel + visibleStart;
    return t < 0 ? 0 : t;
}

int tagTIMESCALE::TimeToFitX(LONGLONG t) const
{
    return static_cast<int>(t / FitUnitsPerPixel() + leftMargin);
}

LONGLONG tagTIMESCALE::ScrollToTime(LONGLONG t)
{
    scrollPosition = static_cast<int>(t / Units());
    return scrollPosition;
}

void tagTIMESCALE::SetVisibleRange(LONGLONG start, LONGLONG end)
{
    visibleStart = start;
    // Set the ratio first, since the end and scroll position below are computed from it. Rounding
    // up keeps the end in view: 10001 over 100 pixels gives 101.
    unitsPerPixel = static_cast<LONGLONG>(std::ceil(static_cast<double>(end - start) / UsableWidth()));
    SetVisibleEnd(end, false);
    ScrollToTime(start);
}

void tagTIMESCALE::SetVisibleEnd(LONGLONG end, bool updateLength)
{
    visibleEnd = end;
    if (end == 0)
        unitsPerPixel = 100;
    scrollPosition = static_cast<int>(std::min<LONGLONG>(scrollPosition, std::max<LONGLONG>(0, end / Units() - width)));
    if (updateLength) {
        length = end;
        RecomputeMinimum();
    }
}

// The end comes before the start in the parameters. The pixel ratio is not derived from the new
// range.
void tagTIMESCALE::SetVisibleStartEnd(LONGLONG end, LONGLONG start, bool updateLength)
{
    visibleStart = start;
    SetVisibleEnd(end, updateLength);
}

double tagTIMESCALE::ZoomPercent() const
{
    if (visibleEnd == 0 || visibleEnd <= visibleStart)
        return 100.0;
    return 100.0 * static_cast<double>(length) / static_cast<double>(visibleEnd - visibleStart);
}

double tagTIMESCALE::ZoomFactor() const
{
    if (visibleEnd == 0 || visibleEnd <= visibleStart)
        return 1.0;
    return static_cast<double>(length) / static_cast<double>(visibleEnd - visibleStart);
}

bool tagTIMESCALE::CanZoomIn() const
{
    return visibleEnd > 0 && length > 0 && unitsPerPixel > std::max<LONGLONG>(1, minimumUnitsPerPixel);
}

bool tagTIMESCALE::CanZoomOut() const
{
    return length >= visibleEnd && length > 0 && FitUnitsPerPixel() > unitsPerPixel;
}

bool tagTIMESCALE::IsShowingAll() const
{
    return FitUnitsPerPixel() <= unitsPerPixel;
}

bool tagTIMESCALE::CanZoomToRange(LONGLONG s, LONGLONG e) const
{
    if (s < 0 || s >= e || e > length)
        return false;
    if (s == visibleStart && e == visibleEnd)
        return false;
    // A range finer than the limit is still accepted while the current view can zoom in.
    return (e - s) / UsableWidth() >= std::max<LONGLONG>(1, minimumUnitsPerPixel) || CanZoomIn();
}

bool tagTIMESCALE::ZoomToRange(LONGLONG s, LONGLONG e)
{
    if (s < 0 || s >= e)
        return false;
    if (e > length)
        e = length;
    if (s >= e)
        e = s;
    SetVisibleRange(s, e);
    return true;
}

bool tagTIMESCALE::NormalizeRange(LONGLONG& s, LONGLONG& e, LONGLONG span) const
{
    if (s > e)
        std::swap(s, e);
    // A range over one edge is shifted, not cut: with length 1000 and span 400, -100 to 300
    // becomes 0 to 400, and 800 to 1200 becomes 600 to 1000. A span longer than the recording
    // gives all of it and returns false.
    if (length >= span) {
        const bool startClamped = s < 0;
        const bool endClamped = e > length;
        if (startClamped)
            s = 0;
        if (endClamped)
            e = length;
        if (startClamped && !endClamped && e - s < span)
            e = std::min(s + span, length);
        else if (endClamped && !startClamped && e - s < span)
            s = std::max<LONGLONG>(e - span, 0);
    } else {
        s = 0;
        e = length;
    }
    return e - s == span;
}

bool tagTIMESCALE::ComputeZoomSpan(bool zoomIn, LONGLONG& span) const
{
    if (zoomIn ? unitsPerPixel <= std::max<LONGLONG>(1, minimumUnitsPerPixel) : FitUnitsPerPixel() <= unitsPerPixel)
        return false;
    // Steps are added to the percentage, not multiplied: with zoomStep 2 and length 6000, 100%
    // goes to 300% and a span of 2000, and zooming out returns to 6000.
    const double p = std::ceil(ZoomPercent());
    double next = zoomIn ? p + zoomStep * 100.0 : p - zoomStep * 100.0;
    if (next <= 100.0)
        next = 100.0;
    span = static_cast<LONGLONG>(std::ceil(static_cast<double>(length) / (next / 100.0)));
    if (zoomIn && span <= SmallestSpan())
        span = SmallestSpan();
    if (!zoomIn && span >= length)
        span = length;
    return true;
}

namespace {

bool ZoomAround(tagTIMESCALE& scale, bool zoomIn, LONGLONG t)
{
    LONGLONG span = 0;
    if (!scale.ComputeZoomSpan(zoomIn, span))
        return false;
    const LONGLONG start = scale.visibleStart;
    const LONGLONG end = scale.visibleEnd;
    LONGLONG s = 0;
    if (t < start || t > end) {
        s = start + (end - start) / 2 - span / 2;
    } else {
        // Keeps t at the same relative place: in a view of 0-6000 with t 1500 and a new span of
        // 2000, the view becomes 1000-3000, with t still a quarter in. A t outside the view zooms
        // around the centre instead.
        const double r = end == start ? 1.0 : static_cast<double>(t - start) / static_cast<double>(end - start);
        s = t - static_cast<LONGLONG>(r * static_cast<double>(span));
    }
    LONGLONG e = s + span;
    scale.NormalizeRange(s, e, span);
    return scale.ZoomToRange(s, e);
}

} // namespace

bool tagTIMESCALE::ZoomIn(LONGLONG t)
{
    return ZoomAround(*this, true, t);
}

bool tagTIMESCALE::ZoomOut(LONGLONG t)
{
    return ZoomAround(*this, false, t);
}

bool tagTIMESCALE::ScrollTo(LONGLONG t, int anchor)
{
    if (t < 0 || t > length || visibleStart < 0 || visibleEnd > length || visibleStart >= visibleEnd)
        return false;
    const LONGLONG span = visibleEnd - visibleStart;
    LONGLONG s = 0;
    // Anchor 0 centres t, 1 puts it at the left edge, 2 at the right; near the ends NormalizeRange
    // shifts the view and the span stays.
    switch (anchor) {
    case 0:
        s = t - span / 2;
        break;
    case 1:
        s = t;
        break;
    case 2:
        s = t - span;
        break;
    default:
        return false;
    }
    LONGLONG e = s + span;
    NormalizeRange(s, e, span);
    return ZoomToRange(s, e);
}
