// The Present mode of a first session: a highlight video put together on a
// new storyboard from the project tree and produced through the production
// wizard, then played in TavexPlay. The checks report through gtest, so a
// caller's step fails with them.
#pragma once

#include <e2e/SessionDriver.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

namespace tavex::e2e {

struct HighlightVideo {
    QString storyboard; // its name, typed into the new tab
    QString title;      // the title clip's text
    QString path;       // the produced AVI, empty until it is written
    QSize size;         // the size chosen in the wizard
    QPoint clipAt;      // where the recording's frames stand in its frames
    double titleSeconds = 0, clipSeconds = 0, graphSeconds = 0;
};

// The first recording's first task, a title clip before it and the graph
// of that name after it on a new storyboard, produced to AVI; `video`
// gets the file and what it should hold. `screenVideo`: the recording's.
void ProduceHighlightVideo(SessionDriver& driver, const QString& mainWindow, const QString& graphName,
                           const QString& screenVideo, HighlightVideo& video);

// The produced video played by TavexPlay: the title first, then the
// clip's frames of `screenVideo` in order.
void PlayHighlightVideo(SessionDriver& driver, const HighlightVideo& video, const QString& screenVideo);

// A reader of the recording's frame numbers a player window shows of the
// produced video, as TavexPlay showed them: -1 until the title has been
// seen (where it stands places the video in the window) and while no
// frame of the clip is shown. A video or recording ffmpeg cannot read is
// a failure, and the reader then shows none.
std::function<int(const QImage& screen, const QRect& window)> ClipFrameReader(const HighlightVideo& video,
                                                                              const QString& screenVideo);

} // namespace tavex::e2e
