// The real program in a real window: an X server of its own on a free
// display, the window driven with xdotool and shot with FFmpeg's screen
// grabber. First start on a project, a second start handing over another,
// moved, resized and on the Present tab, File > Exit, and a restart that
// comes back there.
#include <shell/settings/ConfigBase.h>
#include <shell/tests/ShellFixture.h>

#include <tools/capturegen/ProjectFolders.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

using namespace tavex::shell_test;

namespace {

class XvfbRun : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallPlugins();
        // -displayfd picks a free display and says which.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        ASSERT_TRUE(m_server.waitForStarted(10000)) << "Xvfb is part of tools/debian-packages.txt";
        QByteArray number;
        QElapsedTimer timer;
        timer.start();
        while (!number.contains('\n') && timer.elapsed() < 20000) {
            m_server.waitForReadyRead(200);
            number += m_server.readAllStandardOutput();
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display";
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), m_display);
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_env.insert(QStringLiteral("TAVEX_SOUND"), QStringLiteral("null"));
    }
    void TearDown() override
    {
        for (QProcess* p : {&m_program, &m_server}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(10000)) {
                    p->kill();
                    p->waitForFinished();
                }
            }
        }
        ShellTest::TearDown();
    }

    // A tool run to its end on the display; its output.
    QString Tool(const QString& program, const QStringList& arguments, int* code = nullptr)
    {
        QProcess tool;
        tool.setProcessEnvironment(m_env);
        tool.start(program, arguments);
        const bool done = tool.waitForFinished(30000);
        if (code)
            *code = done && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    void Grab(const QString& name)
    {
        QDir().mkpath(QStringLiteral(TAVEX_SHELL_SHOTS));
        int code = -1;
        Tool(QStringLiteral("ffmpeg"),
             {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
              QStringLiteral("x11grab"), QStringLiteral("-video_size"), QStringLiteral("1280x1024"),
              QStringLiteral("-i"), m_display, QStringLiteral("-frames:v"), QStringLiteral("1"),
              QStringLiteral(TAVEX_SHELL_SHOTS) + QStringLiteral("/") + name + QStringLiteral(".png")},
             &code);
        EXPECT_EQ(code, 0) << "x11grab of " << name.toStdString();
    }
    // The main window with exactly that title, waiting for it; empty when none came.
    QString WaitForWindow(const QString& title)
    {
        QElapsedTimer timer;
        timer.start();
        const QString pattern = QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral("$");
        while (timer.elapsed() < 60000) {
            const QString ids =
                Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), pattern});
            if (!ids.isEmpty())
                return ids.split(u'\n').last();
            QThread::msleep(200);
        }
        return QString();
    }
    // "x,y wxh" of the window.
    QString Geometry(const QString& window)
    {
        const QString text = Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                               QRegularExpression::DotMatchesEverythingOption)
                .match(text);
        return m.hasMatch()
                   ? QStringLiteral("%1,%2 %3x%4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4))
                   : text;
    }
    // The geometry once it is the one expected (a busy machine moves late).
    QString WaitForGeometry(const QString& window, const QString& expected)
    {
        QElapsedTimer timer;
        timer.start();
        QString now = Geometry(window);
        while (now != expected && timer.elapsed() < 15000) {
            QThread::msleep(100);
            now = Geometry(window);
        }
        return now;
    }
    void StartProgram(const QStringList& arguments)
    {
        m_program.setProcessEnvironment(m_env);
        m_program.start(QStringLiteral(TAVEX_MANAGER), arguments);
        ASSERT_TRUE(m_program.waitForStarted(10000));
    }
    // File > Exit with the mouse and the keys; the program's exit code.
    int ExitThroughTheMenu(const QString& window)
    {
        Tool(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("20"),
              QStringLiteral("8"), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(500);
        Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up")}); // Exit, the last item
        QThread::msleep(200);
        Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        if (!m_program.waitForFinished(30000))
            return -1;
        return m_program.exitStatus() == QProcess::NormalExit ? m_program.exitCode() : -1;
    }
    QString WriteProject(const QString& name)
    {
        const QString folder = tavex::testing::Home() + QStringLiteral("/documents/") + name;
        QDir().mkpath(folder);
        const std::u16string text = u"<?xml version=\"1.0\" ?>\n<SorvaneProjectFile>\n<Version>131073</Version>\n"
                                    u"<TavexStudies>\n<NumStudies>0x0</NumStudies>\n</TavexStudies>\n"
                                    u"</SorvaneProjectFile>\n";
        const tavex::capturegen::Bytes bytes = tavex::capturegen::DocumentFile(text);
        const QString path = folder + QStringLiteral("/") + name + QStringLiteral(".tpr");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    QProcess m_server;
    QProcess m_program;
    QString m_display;
    QProcessEnvironment m_env;
};

TEST_F(XvfbRun, AProjectAHandOverAMovedWindowOnThePresentTabAndARestartThatComesBackThere)
{
    const QString alpha = WriteProject(QStringLiteral("Alpha"));
    const QString beta = WriteProject(QStringLiteral("Beta"));

    StartProgram({alpha});
    QString window = WaitForWindow(QStringLiteral("Alpha - Tavex Manager"));
    ASSERT_FALSE(window.isEmpty()) << "the title names the project";
    EXPECT_EQ(WaitForGeometry(window, QStringLiteral("10,10 950x700")), QStringLiteral("10,10 950x700"));
    Grab(QStringLiteral("xvfb-1-first-start"));

    // The second start hands Beta over and ends; the first opens it.
    QProcess second;
    second.setProcessEnvironment(m_env);
    second.start(QStringLiteral(TAVEX_MANAGER), {beta});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    window = WaitForWindow(QStringLiteral("Beta - Tavex Manager"));
    ASSERT_FALSE(window.isEmpty()) << "the first instance opened the handed-over project";
    EXPECT_EQ(m_program.state(), QProcess::Running);
    Grab(QStringLiteral("xvfb-2-handed-over"));

    Tool(QStringLiteral("xdotool"),
         {QStringLiteral("windowmove"), window, QStringLiteral("120"), QStringLiteral("80")});
    Tool(QStringLiteral("xdotool"),
         {QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("760")});
    EXPECT_EQ(WaitForGeometry(window, QStringLiteral("120,80 1000x760")), QStringLiteral("120,80 1000x760"));
    Grab(QStringLiteral("xvfb-3-moved-resized"));

    // The Present tab, third on the left edge of the mode tabs.
    Tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("18"), QStringLiteral("265"),
          QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(700);
    Grab(QStringLiteral("xvfb-4-present-tab"));

    EXPECT_EQ(ExitThroughTheMenu(window), 0) << m_program.readAllStandardError().toStdString();
    {
        tavex::ResetRegistryForTesting();
        CRegKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager", KEY_READ),
                  ERROR_SUCCESS);
        EXPECT_EQ(ReadRegistryDword(key, u"InitialTab", 0), 2u);
        RECT rect{};
        ReadRegistryRect(key, u"ScreenRect", rect, RECT{});
        EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
                  (std::vector<LONG>{120, 80, 1120, 840}));
    }

    // Without a project the window comes back where it was, on the Present tab.
    StartProgram({});
    window = WaitForWindow(QStringLiteral("Tavex Manager"));
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(WaitForGeometry(window, QStringLiteral("120,80 1000x760")), QStringLiteral("120,80 1000x760"));
    Grab(QStringLiteral("xvfb-5-restarted"));
    EXPECT_EQ(ExitThroughTheMenu(window), 0) << m_program.readAllStandardError().toStdString();
}

} // namespace
