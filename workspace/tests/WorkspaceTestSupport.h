// Shared helpers of the workspace tests: screenshots under the build tree and
// a short pump of the GUI thread's events.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QWidget>

namespace workspace_test {

inline void Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    } while (timer.elapsed() < ms);
}

inline QImage SaveShot(QWidget* widget, const QString& name)
{
    const QString dir = QStringLiteral(TAVEX_WORKSPACE_SHOTS);
    QDir().mkpath(dir);
    const QImage image = widget->grab().toImage();
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

} // namespace workspace_test
