#include <platform/testing/XDisplay.h>

#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace tavex::testing {

XDisplay::~XDisplay()
{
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
    QElapsedTimer timer;
    timer.start();
    do {
        const QString ids = Run(QStringLiteral("xdotool"), QStringList{QStringLiteral("search")} + search);
        if (!ids.isEmpty())
            return ids.split(u'\n').last();
        QThread::msleep(200);
    } while (timer.elapsed() < timeoutMs);
    return QString();
}

QString XDisplay::WaitForWindowOf(qint64 pid, int timeoutMs) const
{
    return WaitForSearch({QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)}, timeoutMs);
}

QString XDisplay::WaitForWindowNamed(const QString& title, int timeoutMs) const
{
    const QString pattern = QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral("$");
    return WaitForSearch({QStringLiteral("--name"), pattern}, timeoutMs);
}

QString XDisplay::Geometry(const QString& window) const
{
    const QString text = Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(text);
    return m.hasMatch() ? QStringLiteral("%1,%2 %3x%4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4))
                        : text;
}

QString XDisplay::WaitForGeometry(const QString& window, const QString& expected, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    QString now = Geometry(window);
    while (now != expected && timer.elapsed() < timeoutMs) {
        QThread::msleep(100);
        now = Geometry(window);
    }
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
    for (const QString& key : keys) {
        Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        QThread::msleep(150);
    }
}

bool XDisplay::Grab(const QString& pngPath) const
{
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    int code = -1;
    Run(QStringLiteral("ffmpeg"),
        {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
         QStringLiteral("x11grab"), QStringLiteral("-video_size"), QStringLiteral("%1x%2").arg(kWidth).arg(kHeight),
         QStringLiteral("-i"), m_name, QStringLiteral("-frames:v"), QStringLiteral("1"), pngPath},
        &code);
    return code == 0;
}

bool XDisplay::WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (condition())
            return true;
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(100);
    }
}

bool XDisplay::WaitForStillScreen(int timeoutMs) const
{
    // Working pictures go to the test's own home: runs beside each other
    // share the pictures' folders.
    const QString work = Home();
    const QString a = work + QStringLiteral("/.still-a.png"), b = work + QStringLiteral("/.still-b.png");
    auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    Grab(a);
    const bool still = WaitFor(
        [&] {
            Grab(b);
            const bool same = bytes(a) == bytes(b);
            QFile::remove(a);
            QFile::rename(b, a);
            return same;
        },
        timeoutMs);
    QFile::remove(a);
    return still;
}

} // namespace tavex::testing
