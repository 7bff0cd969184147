// The Analyze player's timeline strip as the screen shows it, measured
// from the corner where the player shows the recording's frames: the
// brown marks of the markers under the ruler and the playhead's thumb on it.
#pragma once

#include <QImage>
#include <QPoint>

#include <optional>
#include <vector>

namespace tavex::e2e {

// The middle of each marker mark, left to right.
std::vector<int> MarkerMarks(const QImage& screen, QPoint player);
// The middle of the playhead's thumb (its point marks the position); none
// when no single thumb is shown.
std::optional<int> PlayheadOnStrip(const QImage& screen, QPoint player);

} // namespace tavex::e2e
