// A produced video packed into one self-extracting program the way an
// analyst does it (the Present mode's File > "Voru zid Izid...", the
// wizard's pages by keys, the packing progress), then that program run in an
// empty folder on the same desktop: it unpacks the video and the player, and
// the unpacked player plays the video with the libraries it brought.
#pragma once

#include <e2e/SessionDriver.h>

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

namespace tavex::e2e {

struct PackageRun {
    // The main window, in the Present mode.
    QString mainWindow;
    // The open project's folder and the produced AVI (in its Videos folder
    // or wherever the production wrote it).
    QString projectFolder;
    QString avi;
    // The frame of the video the screen shows inside the player's window,
    // -1 when none; without it a changing, non-blank picture counts.
    std::function<int(const QImage& screen, const QRect& window)> shownFrame;
    // Where a copy of the package is kept after the run (empty: none).
    QString keepPackageIn;
};

// The step's checks are test failures; the pictures are <shots>/09-*.png.
// Answers the package's path (empty when it was not made).
QString PackageProduction(SessionDriver& driver, const PackageRun& run);

} // namespace tavex::e2e
