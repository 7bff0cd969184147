// Video frames of an AVI as this program's own reader and codecs decode them
// (the screen codec included), for comparing productions with each other.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace tavex::presenter_test {

// One decoded frame, top row first.
using Frame = QImage;

// The frames at the indexes, each width x height; fewer when one cannot be
// read or decoded, or has another size.
std::vector<Frame> ReadAviFrames(const QString& path, const std::vector<long>& indexes, int width, int height);

} // namespace tavex::presenter_test
