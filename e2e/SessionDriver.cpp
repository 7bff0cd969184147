/*
 * Drives a program from outside, as a user would: a window manager and the program run on one
 * display, and input and window queries go through xdotool or the display object. Start comes
 * before StartProgram and any input, since child processes take their environment from the display
 * it brings up. Windows pass between the methods as id strings, which Visible and VisibleWindows
 * find and Keys, Click, SizeOf and PlaceOf take. One clock, started in the constructor, times both
 * the log lines and the screen grabs.
 */
#include <e2e/SessionDriver.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/testing/Waits.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QTextStream>

namespace tavex::e2e {

namespace {

const QString kShots = QStringLiteral(TAVEX_E2E_SHOTS);

// Asks the process to end and kills it after 10 seconds; the last wait lets the killed process be
// reaped before its QProcess goes away.
void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

SessionDriver::SessionDriver(const QString& logName) : m_logName(logName)
{
    // Log and Screen read this clock, so it runs from construction, before the display is up.
    m_clock.start();
    QDir().mkpath(kShots);
    // Log only appends, so an earlier run's lines would otherwise stay in front of this one's.
    QFile::remove(LogPath());
}

SessionDriver::~SessionDriver()
{
    // The program goes first, while its window manager still runs; m_display is declared before
    // both processes and so is destroyed after them.
    Stop(m_program);
    Stop(m_windowManager);
}

bool SessionDriver::Start(QString& error)
{
    if (!m_display.Start(error))
        return false;
    m_windowManager.setProcessEnvironment(Environment());
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(10000)) {
        error = QStringLiteral("openbox did not start (it is in tools/debian-packages.txt)");
        return false;
    }
    // A started process does not yet manage windows, and the window activation in Keys and Click
    // relies on a manager being there.
    const bool up = m_display.WaitForWindowManager(30000);
    if (!up)
        error = QStringLiteral("openbox did not take the display");
    return up;
}

QProcessEnvironment SessionDriver::Environment() const
{
    QProcessEnvironment environment = m_display.Environment();
    // Text at 96 dpi, as on the analyst's desktop.
    environment.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
    return environment;
}

bool SessionDriver::StartProgram(const QStringList& arguments)
{
    m_program.setProcessEnvironment(Environment());
    m_program.start(QStringLiteral(TAVEX_MANAGER), arguments);
    return m_program.waitForStarted(10000);
}

int SessionDriver::WaitForExit(int timeoutMs)
{
    if (!m_program.waitForFinished(timeoutMs))
        return -1;
    // A crash gives -1, like a timeout, because exitCode means something only after a normal exit.
    return m_program.exitStatus() == QProcess::NormalExit ? m_program.exitCode() : -1;
}

QString SessionDriver::Tool(const QString& program, const QStringList& arguments, int* code) const
{
    return m_display.Run(program, arguments, code);
}

QString SessionDriver::Visible(const QString& title, int timeoutMs) const
{
    return m_display.WaitForVisibleWindow(title, timeoutMs);
}

bool SessionDriver::Gone(const QString& title, int timeoutMs) const
{
    return m_display.WaitForNoVisibleWindow(title, timeoutMs);
}

std::vector<std::pair<QString, QString>> SessionDriver::VisibleWindows() const
{
    std::vector<std::pair<QString, QString>> windows;
    // The name is a regular expression: "." matches any name of at least one character, so
    // nameless windows are left out.
    const QString ids = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                         QStringLiteral("--name"), QStringLiteral(".")});
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        windows.emplace_back(id, m_display.WindowName(id));
    return windows;
}

QString SessionDriver::VisibleNames() const
{
    QStringList names;
    for (const auto& window : VisibleWindows())
        names << QStringLiteral("[") + window.second + QStringLiteral("]");
    return names.join(u' ');
}

bool SessionDriver::OnlyVisible(const QString& title) const
{
    const auto windows = VisibleWindows();
    for (const auto& window : windows)
        if (window.second != title)
            return false;
    // With no visible window the loop finds nothing wrong, yet the answer is false.
    return !windows.empty();
}

QSize SessionDriver::SizeOf(const QString& window) const
{
    // The geometry is read as "x,y WxH": "40,30 800x600" leaves "800x600" after the space and
    // gives 800 by 600. Other text gives an invalid QSize, which PlaceOf checks for.
    const QStringList size = m_display.Geometry(window).section(u' ', 1).split(u'x');
    return size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
}

QRect SessionDriver::PlaceOf(const QString& window) const
{
    const QString geometry = m_display.Geometry(window);
    const QStringList at = geometry.section(u' ', 0, 0).split(u',');
    const QSize size = SizeOf(window);
    // Both halves must parse, or the rectangle is null; "40,30 800x600" gives one at (40, 30).
    return at.size() == 2 && size.isValid() ? QRect(QPoint(at[0].toInt(), at[1].toInt()), size) : QRect();
}

void SessionDriver::Keys(const QString& window, const QStringList& keys) const
{
    // The keys below name no window and go to whichever has the focus, so --sync waits until this
    // one is active. An empty key list just raises it.
    Tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    if (!keys.isEmpty())
        Tool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys);
}

void SessionDriver::Type(const QString& text) const
{
    Tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

void SessionDriver::Click(const QString& window, int x, int y, int clicks) const
{
    // Raised first: a window that came up later may lie over it.
    Tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    // Move and click are one xdotool command, with x and y counted from the window's corner.
    Tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
          QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("1")});
}

void SessionDriver::ClickAt(QPoint at, int clicks, int button) const
{
    // Without --window the point is the screen's, and no window is raised first, so the click
    // lands on whatever lies there.
    Tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
          QStringLiteral("--repeat"), QString::number(clicks), QString::number(button)});
}

void SessionDriver::Drag(QPoint from, QPoint to) const
{
    m_display.Drag(QString(), from, to);
}

bool SessionDriver::WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return tavex::testing::WaitFor(condition, timeoutMs);
}

bool SessionDriver::WaitForStillScreen(int timeoutMs)
{
    return m_display.WaitForStillScreen(timeoutMs);
}

QString SessionDriver::Shot(const QString& name)
{
    const QString path = kShots + QStringLiteral("/") + name + QStringLiteral(".png");
    // A failed grab leaves m_lastShot at the picture before it.
    if (!m_display.Grab(path))
        return QString();
    m_lastShot = path;
    return path;
}

QImage SessionDriver::Screen(qint64* atMs)
{
    // Read from the server in a few milliseconds: the time after it is the
    // time the picture shows.
    QImage image = m_display.Screen();
    if (atMs)
        *atMs = m_clock.elapsed();
    return image;
}

QString SessionDriver::LogPath() const
{
    return kShots + u'/' + m_logName;
}

void SessionDriver::Log(const QString& line)
{
    // The line is filled in last, so a "%1" within it stays as written. At 12345 ms the time reads
    // "12.3", padded to six characters.
    const QString stamped = QStringLiteral("%1 s  %2").arg(m_clock.elapsed() / 1000.0, 6, 'f', 1).arg(line);
    // Opened and closed for each line, so the lines already written outlast a crash of the test.
    QFile file(LogPath());
    if (file.open(QIODevice::Append | QIODevice::Text))
        QTextStream(&file) << stamped << '\n';
    QTextStream(stdout) << "[e2e] " << stamped << Qt::endl;
}

} // namespace tavex::e2e
