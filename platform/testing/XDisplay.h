// A real X display for the tests that run a built program in a real window:
// an X server of the test's own on a free display (Xvfb -displayfd), the
// environment that sends a program there, xdotool to find, move and type
// into its windows, and FFmpeg's screen grabber for a picture of a state.
#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavex::testing {

class XDisplay
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts the server; false with the reason when it does not come up.
    bool Start(QString& error);
    // ":N".
    const QString& Name() const { return m_name; }
    // The test's environment with DISPLAY, the xcb platform and the null sound.
    QProcessEnvironment Environment() const;

    // A tool run to its end on the display: its standard output, trimmed;
    // `code` gets its exit code, -1 when it did not end in time.
    QString Run(const QString& program, const QStringList& arguments, int* code = nullptr, int timeoutMs = 30000) const;
    // The last visible window of the process, waiting for one to appear;
    // empty when none came in time. A program under the sanitizers starts
    // slowly beside a full parallel suite, hence the long wait.
    QString WaitForWindowOf(qint64 pid, int timeoutMs = 180000) const;
    // The last window whose whole name is `title`, waiting likewise.
    QString WaitForWindowNamed(const QString& title, int timeoutMs = 180000) const;
    // "x,y wxh" of the window.
    QString Geometry(const QString& window) const;
    // The geometry once it is the one expected (a busy machine moves late).
    QString WaitForGeometry(const QString& window, const QString& expected, int timeoutMs = 15000) const;
    // The window's name.
    QString WindowName(const QString& window) const;
    // A drag with the left button as a hand makes it: pressed, moved in
    // steps, held a moment over the target, released. The points are in the
    // window's client area, or on the screen when `window` is empty.
    void Drag(const QString& window, QPoint from, QPoint to) const;
    // xdotool keys to `window`, given the focus first.
    void Keys(const QString& window, const QStringList& keys) const;
    // The whole screen as a PNG; false when the grab failed.
    bool Grab(const QString& pngPath) const;
    // The whole screen; null when the grab failed.
    QImage Screen() const;
    // Whether two pictures of the screen show the same state: a blinking
    // text caret (a few pixels) is no change.
    static bool SameState(const QImage& a, const QImage& b);

    // The last visible window whose whole name is `title`, waiting for one
    // up to timeoutMs; empty when none came. Hidden windows a program keeps
    // for later count for nothing.
    QString WaitForVisibleWindow(const QString& title, int timeoutMs = 60000) const;
    // True once no visible window has that name, within timeoutMs.
    bool WaitForNoVisibleWindow(const QString& title, int timeoutMs = 30000) const;
    // True once a window manager has taken the display.
    bool WaitForWindowManager(int timeoutMs = 30000) const;
    // True once two grabs in a row show the same state (it has settled).
    bool WaitForStillScreen(int timeoutMs = 10000) const;
    // True once the screen shows another state than `before` (Screen()) and
    // has settled: for a step whose answer is drawn late on a busy machine.
    bool WaitForChangedScreen(const QImage& before, int timeoutMs = 10000) const;

    // Waits until the condition holds (tavex::testing::WaitFor).
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

private:
    QString WaitForSearch(const QStringList& search, int timeoutMs) const;
    bool GrabTo(const QString& pngPath, bool withPointer) const;

    QProcess m_server;
    QString m_name;
};

} // namespace tavex::testing
