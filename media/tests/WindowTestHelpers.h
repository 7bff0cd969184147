// What the window tests share: the screenshot folder in the build tree, the
// frame number a generated clip's picture shows, and serving events a while.
#pragma once

#include <tools/mediagen/MediaFixtures.h>

#include <platform/testing/TestEnvironment.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

namespace tavex::media::testing {

inline QString ShotPath(const QString& name)
{
    const QString folder = tavex::testing::BuildDir() + QStringLiteral("/screenshots/media");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/") + name + QStringLiteral(".png");
}

// The number in the upper half of a frame-numbered picture; -1 for none.
inline int FrameNumber(const QImage& picture)
{
    if (picture.isNull())
        return -1;
    const QRgb p = picture.pixel(picture.width() / 2, picture.height() / 4);
    return tavex::mediagen::FrameNumberOf(qBlue(p), qGreen(p), qRed(p));
}

inline void Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

} // namespace tavex::media::testing
