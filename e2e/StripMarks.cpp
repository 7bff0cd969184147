/*
 * Both functions scan a screen grab by pixel colour over the same columns, 420 left of the
 * player's corner to 579 right, cut to the image's width. Each reads its own band of rows and
 * returns screen x positions. They share no state, so one grab can serve both.
 */
#include <e2e/StripMarks.h>

#include <QColor>

#include <algorithm>

namespace tavex::e2e {

std::vector<int> MarkerMarks(const QImage& screen, QPoint player)
{
    std::vector<int> columns;
    for (int x = std::max(0, player.x() - 420); x < std::min(screen.width(), player.x() + 580); ++x)
        for (int y = player.y() + 370; y < std::min(screen.height(), player.y() + 400); ++y) {
            const QColor c = screen.pixelColor(x, y);
            if (c.red() > 130 && c.green() > 50 && c.green() < 110 && c.blue() < 40) { // the marks' brown
                columns.push_back(x);
                // One hit per column keeps the list strictly ascending, which the grouping below
                // relies on.
                break;
            }
        }
    std::vector<int> marks;
    // A single missing column does not split a mark: 100, 101, 103, 110 give 101 and 110.
    for (size_t i = 0, start = 0; i < columns.size(); ++i)
        if (i + 1 == columns.size() || columns[i + 1] > columns[i] + 2) {
            marks.push_back((columns[start] + columns[i]) / 2);
            start = i + 1;
        }
    return marks;
}

std::optional<int> PlayheadOnStrip(const QImage& screen, QPoint player)
{
    // The thumb's dark outline, in the band above the ruler's ticks.
    const QRgb outline = qRgb(0x40, 0x40, 0x40);
    // Starts inverted, so right stays -1 when no pixel matches.
    int left = screen.width(), right = -1;
    for (int y = std::max(0, player.y() + 336); y < std::min(screen.height(), player.y() + 360); ++y)
        for (int x = std::max(0, player.x() - 420); x < std::min(screen.width(), player.x() + 580); ++x)
            if ((screen.pixel(x, y) & 0xFFFFFF) == (outline & 0xFFFFFF)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Wider than a thumb: something else is drawn there.
    if (right < 0 || right - left > 30)
        return std::nullopt;
    return (left + right) / 2;
}

} // namespace tavex::e2e
