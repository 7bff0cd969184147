// The Graph mode and its exported pictures as a user sees them: the
// mode's columns found on the screen, a picture file decoded by ffmpeg and
// checked to show a Time On Task graph.
#pragma once

#include <e2e/SessionDriver.h>

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace tavex::e2e {

// The top borders of the Graph mode's column titles in the window, left
// to right.
std::vector<QRect> PaneTitles(SessionDriver& driver, const QString& window);
// A picture file as ffmpeg decodes it, kept as <shots>/<name>.png; null
// (and a failure) when ffmpeg cannot read it.
QImage Decoded(SessionDriver& driver, const QString& file, const QString& name);
// A failure unless the picture shows a graph's bars and its text.
void ExpectGraphPicture(const QImage& picture, const char* what);

} // namespace tavex::e2e
