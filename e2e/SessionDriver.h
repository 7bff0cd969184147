// A user at a real desktop: the display with its window manager, the
// program started there with the test's home, keys and clicks sent by
// xdotool, windows waited for by name, and a picture of the screen per
// step with a log of the steps and their times.
#pragma once

#include <platform/testing/XDisplay.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace tavex::e2e {

class SessionDriver
{
public:
    // `logName`: the step log's file in the pictures' folder.
    explicit SessionDriver(const QString& logName = QStringLiteral("steps.log"));
    ~SessionDriver();

    // The X server and openbox on it; false with the reason.
    bool Start(QString& error);
    QProcessEnvironment Environment() const;

    // TavexManager with the arguments; false when it did not start.
    bool StartProgram(const QStringList& arguments);
    // Waits for the program to end; its exit code, -1 when it did not.
    int WaitForExit(int timeoutMs = 60000);
    QProcess& Program() { return m_program; }

    QString Tool(const QString& program, const QStringList& arguments, int* code = nullptr) const;
    // The last visible window whose whole name is `title`, waiting for one
    // up to timeoutMs; empty when none came.
    QString Visible(const QString& title, int timeoutMs = 60000) const;
    // True once no visible window has that name, within timeoutMs.
    bool Gone(const QString& title, int timeoutMs = 30000) const;
    // The visible windows, each as its id and name.
    std::vector<std::pair<QString, QString>> VisibleWindows() const;
    // The names of the visible windows, for a failure's message.
    QString VisibleNames() const;
    // True when every visible window is named `title`.
    bool OnlyVisible(const QString& title) const;
    // Size of a window's client area.
    QSize SizeOf(const QString& window) const;
    // Its place on the screen and its size.
    QRect PlaceOf(const QString& window) const;

    // The window raised and given the focus by the window manager, then keys.
    void Keys(const QString& window, const QStringList& keys) const;
    // Text typed into the window that has the focus.
    void Type(const QString& text) const;
    // A left click (or double click) at a point of the window's client area.
    void Click(const QString& window, int x, int y, int clicks = 1) const;
    // A click of that button at a point of the screen.
    void ClickAt(QPoint at, int clicks = 1, int button = 1) const;
    // A drag with the left button between two points of the screen.
    void Drag(QPoint from, QPoint to) const;

    // Waits until the condition holds, checking every 100 ms; its last value.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs);
    // Waits until two grabs in a row are the same (the screen has settled).
    bool WaitForStillScreen(int timeoutMs = 10000);

    // The screen as <shots>/<name>.png; the path, empty when the grab failed.
    QString Shot(const QString& name);
    const QString& LastShot() const { return m_lastShot; }
    void SetLastShot(const QString& path) { m_lastShot = path; }
    // The screen as an image (null when the grab failed); `atMs` gets the
    // time of the grab on the session's clock.
    QImage Screen(qint64* atMs = nullptr);

    // One line of the step log, with the seconds since the start.
    void Log(const QString& line);
    QString LogPath() const;

private:
    tavex::testing::XDisplay m_display;
    QProcess m_windowManager;
    QProcess m_program;
    QElapsedTimer m_clock;
    QString m_lastShot;
    QString m_logName;
};

} // namespace tavex::e2e
