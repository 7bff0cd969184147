// Colour tests on a picture of the Analyze player's strip: the selection's
// marks, the markers' diamonds and the shown task's bar, and where in an
// area such pixels stand.
#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <optional>
#include <utility>

namespace workspace_xvfb {

using PixelTest = bool (*)(QRgb);
inline bool IsSelectionStart(QRgb c)
{
    return qGreen(c) > 100 && qRed(c) < 90 && qBlue(c) < 90;
}
inline bool IsSelectionEnd(QRgb c)
{
    return qRed(c) > 120 && qGreen(c) < 50 && qBlue(c) < 50;
}
// The markers' diamonds and the shown task's bar and marks: brown.
inline bool IsBrown(QRgb c)
{
    return qRed(c) > 120 && qRed(c) < 200 && qGreen(c) > 55 && qGreen(c) < 110 && qBlue(c) < 30;
}

// The leftmost and rightmost columns of the area with such pixels.
inline std::optional<std::pair<int, int>> Columns(const QImage& image, const QRect& area, PixelTest test)
{
    int left = -1, right = -1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (test(image.pixel(x, y))) {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
    if (left < 0)
        return std::nullopt;
    return std::make_pair(left, right);
}

} // namespace workspace_xvfb
