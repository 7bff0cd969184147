/*
 * Runs an Xvfb server and drives programs on it through outside tools: xdotool for windows, keys
 * and the mouse, xprop for the window manager, ffmpeg for pictures. Start must succeed first,
 * because it sets the display name that Environment and the grabs use. The window waits repeat a
 * tool's run until its output fits. The screen waits compare pictures from Screen by SameState,
 * which lets small differences pass.
 */
#include <platform/testing/XDisplay.h>

#include <platform/testing/Waits.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tavex::testing {

XDisplay::~XDisplay()
{
    // The polite request lets Xvfb remove its lock file and socket; the kill is for a server that
    // is still there after ten seconds.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
}

bool XDisplay::Start(QString& error)
{
    // -displayfd picks a free display and writes its number.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(kWidth).arg(kHeight), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    if (!m_server.waitForStarted(10000)) {
        error = QStringLiteral("Xvfb did not start (it is in tools/debian-packages.txt)");
        return false;
    }
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    // The number may arrive in pieces: 1 first and then 2 with the line break must give 12, so
    // only the line break ends it.
    while (!number.contains('\n') && timer.elapsed() < 20000) {
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        error = QStringLiteral("Xvfb gave no display");
        return false;
    }
    m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return true;
}

QProcessEnvironment XDisplay::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    // Replaces the offscreen platform that the test program sets for itself and that the started
    // program would otherwise inherit.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("TAVEX_SOUND"), QStringLiteral("null"));
    return environment;
}

QString XDisplay::Run(const QString& program, const QStringList& arguments, int* code, int timeoutMs) const
{
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start(program, arguments);
    const bool done = tool.waitForFinished(timeoutMs);
    // A tool that runs out of time is killed and reaped, and its code becomes -1. What it had
    // printed by then is still returned.
    if (!done) {
        tool.kill();
        tool.waitForFinished();
    }
    if (code)
        *code = done && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString XDisplay::WaitForSearch(const QStringList& search, int timeoutMs) const
{
    QString found;
    WaitFor(
        [&] {
            // xdotool prints one window id per line and the last one is taken: 12 and 34 give 34.
            // Run has trimmed the output, so the last line is empty only when nothing was found.
            found = Run(QStringLiteral("xdotool"), QStringList{QStringLiteral("search")} + search).section(u'\n', -1);
            return !found.isEmpty();
        },
        timeoutMs);
    return found;
}

QString XDisplay::WaitForWindowOf(qint64 pid, int timeoutMs) const
{
    return WaitForSearch({QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)}, timeoutMs);
}

QString XDisplay::WaitForWindowNamed(const QString& title, int timeoutMs) const
{
    // xdotool reads the name as a regular expression. The escaping keeps brackets and dots in a
    // title literal, and the anchors keep it from matching inside a longer title.
    const QString pattern = QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral("$");
    return WaitForSearch({QStringLiteral("--name"), pattern}, timeoutMs);
}

QString XDisplay::Geometry(const QString& window) const
{
    const QString text = Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
    // The position and the size stand on separate lines, so the dot has to match line breaks.
    // Position: 10,20 and Geometry: 640x480 become 10,20 640x480.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(text);
    return m.hasMatch() ? QStringLiteral("%1,%2 %3x%4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4))
                        : text;
}

QString XDisplay::WaitForGeometry(const QString& window, const QString& expected, int timeoutMs) const
{
    // The last geometry read is returned even when the time is up, so the caller compares it with
    // the expected one.
    QString now;
    WaitFor(
        [&] {
            now = Geometry(window);
            return now == expected;
        },
        timeoutMs);
    return now;
}

QString XDisplay::WindowName(const QString& window) const
{
    return Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
}

void XDisplay::Keys(const QString& window, const QStringList& keys) const
{
    // No window manager runs here, so the focus is set, not asked for.
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    // The keys are sent without naming a window and go to the one that has the focus, so the call
    // above must come first.
    for (const QString& key : keys) {
        Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        QThread::msleep(150);
    }
}

void XDisplay::Drag(const QString& window, QPoint from, QPoint to) const
{
    // With a window the points count from its corner, with an empty id from the corner of the
    // screen.
    const auto moveTo = [&](QPoint at) {
        QStringList arguments{QStringLiteral("mousemove")};
        if (!window.isEmpty())
            arguments << QStringLiteral("--window") << window;
        Run(QStringLiteral("xdotool"), arguments << QString::number(at.x()) << QString::number(at.y()));
    };
    moveTo(from);
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
    // A drag starts only once the pointer has moved far enough while held,
    // and a drop target reads the moves in between.
    for (int step = 1; step <= 12; ++step) {
        // Each point is worked out from the start, so rounding does not add up: over 100 pixels
        // the steps stand at 8, 17 and 25, and the twelfth is exactly `to`.
        moveTo(from + (to - from) * step / 12);
        QThread::msleep(60);
    }
    // Shorter than the hover that switches a storyboard's tab.
    QThread::msleep(300);
    Run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool XDisplay::Grab(const QString& pngPath) const
{
    return GrabTo(pngPath, true);
}

bool XDisplay::GrabTo(const QString& pngPath, bool withPointer) const
{
    // ffmpeg does not create the folder of its output file.
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    int code = -1;
    Run(QStringLiteral("ffmpeg"),
        {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
         QStringLiteral("x11grab"), QStringLiteral("-draw_mouse"),
         withPointer ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("-video_size"),
         QStringLiteral("%1x%2").arg(kWidth).arg(kHeight), QStringLiteral("-i"), m_name, QStringLiteral("-frames:v"),
         QStringLiteral("1"), pngPath},
        &code);
    return code == 0;
}

namespace {

// The root window's pixels straight from the server: a few milliseconds
// where a grabber's start takes hundreds on a busy machine, so a picture's
// time is the time it shows. Null when the server gives no 32-bit image.
QImage ServerImage(const QString& display, int width, int height)
{
    const QByteArray name = display.toLatin1();
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    QImage image;
    // xcb_connect returns an object even when it fails, so the error is asked for here and the
    // object is released below in both cases.
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_get_image_cookie_t cookie =
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), ~0u);
        // xcb allocates replies with malloc, hence free. The pixels lie inside the reply, so the
        // image needs its own copy before the reply goes.
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(connection, cookie, nullptr), &std::free);
        // The length must be exactly four bytes per pixel, 20000 for an area of 100 x 50. Anything
        // else, such as padded rows, leaves the image null.
        const qsizetype bytes = reply ? xcb_get_image_data_length(reply.get()) : 0;
        // Depth 24 in 32-bit pixels, the byte order of this machine: the
        // layout of QImage::Format_RGB32.
        if (reply && reply->depth == 24 && bytes == qsizetype(width) * height * 4)
            image = QImage(xcb_get_image_data(reply.get()), width, height, width * 4, QImage::Format_RGB32).copy();
    }
    xcb_disconnect(connection);
    return image;
}

} // namespace

QImage XDisplay::Screen() const
{
    // Without the pointer: a moved pointer is no answer of the program.
    const QImage direct = ServerImage(m_name, kWidth, kHeight);
    if (!direct.isNull())
        return direct;
    // The slower way, through a PNG written by ffmpeg. If that fails too, the result is a null
    // image, which callers have to expect.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("screen.png"));
    QImage image;
    if (folder.isValid() && GrabTo(path, false))
        image.load(path);
    return image;
}

bool XDisplay::SameState(const QImage& a, const QImage& b)
{
    // A caret is a line of about a text's height.
    constexpr int kCaretPixels = 64;
    // A null image equals nothing, not even another null image, so a failed grab never passes for
    // an unchanged screen.
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    // Counts over the whole picture, wherever the pixels lie: 64 differing ones still pass as the
    // same state, the 65th ends the comparison.
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if (p[col] != q[col] && ++differing > kCaretPixels)
                return false;
    }
    return true;
}

QString XDisplay::WaitForVisibleWindow(const QString& title, int timeoutMs) const
{
    const QString pattern = QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral("$");
    return WaitForSearch({QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern}, timeoutMs);
}

bool XDisplay::WaitForNoVisibleWindow(const QString& title, int timeoutMs) const
{
    // The timeout of 0 makes the inner wait a single search, so that only the outer one sets the
    // pace.
    return WaitFor([&] { return WaitForVisibleWindow(title, 0).isEmpty(); }, timeoutMs);
}

bool XDisplay::WaitForWindowManager(int timeoutMs) const
{
    // A window manager names its check window on the root.
    return WaitFor(
        [this] {
            // Without a window manager xprop reports the property as missing, and these words do
            // not appear.
            return Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QStringLiteral("window id"));
        },
        timeoutMs);
}

bool XDisplay::WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    // The full name is needed: inside the class, plain WaitFor would be this method calling
    // itself.
    return tavex::testing::WaitFor(condition, timeoutMs);
}

bool XDisplay::WaitForStillScreen(int timeoutMs) const
{
    // Still for a while, not just between two quick reads: a program that
    // has not begun to answer a click shows the same screen twice as well.
    constexpr int kStillMs = 400;
    QImage last = Screen();
    QElapsedTimer still;
    still.start();
    return WaitFor(
        [&] {
            QImage now = Screen();
            if (!SameState(now, last)) {
                // Each real change starts the 400 ms anew, so a change at 300 ms puts the earliest
                // success at about 700 ms. Small differences leave `last` as it is, and a slow
                // drift adds up against it until it counts as a change.
                still.restart();
                last = std::move(now);
                return false;
            }
            return !now.isNull() && still.elapsed() >= kStillMs;
        },
        timeoutMs);
}

bool XDisplay::WaitForChangedScreen(const QImage& before, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    const bool changed = WaitFor(
        [&] {
            const QImage now = Screen();
            return !now.isNull() && !SameState(now, before);
        },
        timeoutMs);
    // Both waits share one time limit: of 5000 ms, a change seen after 1200 leaves 3800 for the
    // screen to settle. The lower bound of 0 covers a last look that ran past the limit.
    return changed && WaitForStillScreen(std::max<qint64>(0, timeoutMs - timer.elapsed()));
}

} // namespace tavex::testing
