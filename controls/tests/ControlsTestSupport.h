// Shared set-up of the control tests: a tick clock the test moves by hand,
// event pumping, and a PNG per control and state under the build tree.
#pragma once

#include <controls/TickClock.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QThread>
#include <QWidget>

#include <atomic>

namespace controls_test {

class TestTickClock
{
public:
    explicit TestTickClock(DWORD start = 1000) : m_now(start)
    {
        QVXCtrl::SetTickClock([this] { return m_now.load(); });
    }
    ~TestTickClock() { QVXCtrl::SetTickClock(nullptr); }
    void Advance(DWORD ms) { m_now += ms; }
    void Set(DWORD ms) { m_now = ms; }
    DWORD Now() const { return m_now; }

private:
    std::atomic<DWORD> m_now;
};

// Serves the GUI thread's events for a while (GUI thread only).
inline void Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    } while (timer.elapsed() < ms);
}

inline QString ShotPath(const QString& name)
{
    const QString dir = QStringLiteral(TAVEX_CONTROLS_SHOTS);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

// Saves what the widget shows (GUI thread only); the image for checks.
inline QImage SaveShot(QWidget* widget, const QString& name)
{
    const QImage image = widget->grab().toImage();
    image.save(ShotPath(name));
    return image;
}

} // namespace controls_test

#include <controls/QVXGDI.h>
#include <controls/ThemeLibrary.h>

#include <gtest/gtest.h>

#include <cstring>

namespace controls_test {

// The application's start-up for the controls: the font registry with its
// 8.5-point default, and the theme library.
class ControlsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_fonts = std::make_unique<QVXCtrl::QVXGDI::FontMgr>();
        LOGFONT font{};
        font.lfHeight = 85;
        QVXCtrl::QVXGDI::FontMgr::SetDefaultLogFont(font);
        ThemeLibrary::Load();
    }
    void TearDown() override
    {
        ThemeLibrary::Free();
        m_fonts.reset();
    }

private:
    std::unique_ptr<QVXCtrl::QVXGDI::FontMgr> m_fonts;
};

} // namespace controls_test
