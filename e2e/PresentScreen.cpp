#include <e2e/PresentScreen.h>

#include <cstdlib>

namespace tavex::e2e {

namespace {

bool Near(QRgb c, int r, int g, int b, int tolerance)
{
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
           std::abs(qBlue(c) - b) <= tolerance;
}

// The strip's background runs from a light to a darker blue, top to bottom.
bool BandBlue(QRgb c)
{
    return qBlue(c) >= 140 && qBlue(c) - qRed(c) >= 80 && qGreen(c) >= 110 && qRed(c) < 110;
}

bool SlotFrame(QRgb c)
{
    return Near(c, 111, 175, 216, 12);
}

bool White(QRgb c)
{
    return (c & 0xFFFFFF) == 0xFFFFFF;
}

struct Run {
    int left, right;
};

// Runs of pixels on row y within [left, right] that pass `test`, at least
// `shortest` long and at most `longest`.
template <class Test>
std::vector<Run> Runs(const QImage& screen, int y, int left, int right, int shortest, int longest, Test test)
{
    std::vector<Run> runs;
    for (int x = left; x <= right;) {
        if (!test(screen.pixel(x, y))) {
            ++x;
            continue;
        }
        int end = x;
        while (end + 1 <= right && test(screen.pixel(end + 1, y)))
            ++end;
        if (end - x + 1 >= shortest && end - x + 1 <= longest)
            runs.push_back({x, end});
        x = end + 1;
    }
    return runs;
}

} // namespace

std::optional<StripLayout> FindStrip(const QImage& picture, QRect area)
{
    const QImage screen = picture.convertToFormat(QImage::Format_RGB32);
    area = area.intersected(screen.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // The top of the slots' frames: a row of several frame-long runs.
        const std::vector<Run> tops = Runs(screen, y, area.left(), area.right(), 40, 120, SlotFrame);
        if (tops.size() < 3)
            continue;
        // On the band: blue just above the first frame.
        if (y - 2 < area.top() || !BandBlue(screen.pixel(tops.front().left, y - 2)))
            continue;
        StripLayout strip;
        for (const Run& top : tops) {
            const int middle = (top.left + top.right) / 2;
            int bottom = y + 10;
            while (bottom <= area.bottom() && !SlotFrame(screen.pixel(middle, bottom)))
                ++bottom;
            if (bottom > area.bottom())
                break;
            strip.places.emplace_back(QPoint(top.left + 1, y + 1), QPoint(top.right - 1, bottom - 1));
        }
        if (strip.places.size() < 3)
            continue;
        // The band's left end, then the tabs above it: the blank tab is the
        // last one, before the tab row's plain white.
        int bandLeft = tops.front().left;
        while (bandLeft - 1 >= area.left() &&
               (BandBlue(screen.pixel(bandLeft - 1, y - 2)) || SlotFrame(screen.pixel(bandLeft - 1, y - 2))))
            --bandLeft;
        int bandTop = y - 2;
        while (bandTop - 1 >= area.top() && BandBlue(screen.pixel(bandLeft + 2, bandTop - 1)))
            --bandTop;
        const int tabRow = bandTop - 12;
        if (tabRow < area.top())
            return std::nullopt;
        int lastTabPixel = -1;
        for (int x = bandLeft; x <= area.right(); ++x) {
            if (!White(screen.pixel(x, tabRow))) {
                lastTabPixel = x;
                continue;
            }
            if (lastTabPixel >= 0 && x - lastTabPixel > 60)
                break;
        }
        if (lastTabPixel < 0)
            return std::nullopt;
        strip.blankTab = QPoint(lastTabPixel - 10, tabRow);
        return strip;
    }
    return std::nullopt;
}

bool SlotHoldsClip(const QImage& picture, QRect slot)
{
    const QImage screen = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = slot.adjusted(3, 3, -3, -3).intersected(screen.rect());
    int other = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            other += !White(screen.pixel(x, y));
    return other > inside.width() * inside.height() / 20;
}

int FilledSlots(const QImage& screen, const StripLayout& strip)
{
    int filled = 0;
    for (const QRect& slot : strip.places) {
        if (!SlotHoldsClip(screen, slot))
            break;
        ++filled;
    }
    return filled;
}

std::optional<QPoint> TreeSelection(const QImage& picture, QRect area)
{
    const QImage screen = picture.convertToFormat(QImage::Format_RGB32);
    area = area.intersected(screen.rect());
    const auto highlight = [](QRgb c) { return Near(c, 48, 140, 198, 8); };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::vector<Run> runs = Runs(screen, y, area.left(), area.right(), 15, 10000, highlight);
        if (runs.empty())
            continue;
        int bottom = y;
        while (bottom + 1 <= area.bottom() && highlight(screen.pixel(runs.front().left, bottom + 1)))
            ++bottom;
        if (bottom - y + 1 < 10)
            continue;
        // A row with the focus is highlighted whole, its text drawn on the
        // highlight; one without it only up to its icon.
        const int middle = (y + bottom) / 2;
        int end = runs.front().left;
        while (end + 1 <= area.right() &&
               (highlight(screen.pixel(end + 1, y)) || highlight(screen.pixel(end + 1, bottom))))
            ++end;
        int lastText = -1;
        for (int x = runs.front().left; x <= end; ++x)
            if (!highlight(screen.pixel(x, middle)))
                lastText = x;
        return QPoint(lastText >= 0 ? lastText - 2 : end + 12, middle);
    }
    return std::nullopt;
}

} // namespace tavex::e2e
