// Shared set-up of the frame tests: a PNG per state under the build tree and
// event pumping.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QWidget>

namespace frame_test {

inline QImage SaveShot(QWidget* widget, const QString& name)
{
    const QString dir = QStringLiteral(TAVEX_SHELL_SHOTS);
    QDir().mkpath(dir);
    const QImage image = widget->grab().toImage();
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

inline void Pump(int ms = 20)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (timer.elapsed() < ms);
}

} // namespace frame_test
