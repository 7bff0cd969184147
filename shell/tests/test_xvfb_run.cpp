// The real program in a real window: an X server of its own on a free
// display, the window driven with xdotool and shot with FFmpeg's screen
// grabber. First start on a project, a second start handing over another,
// moved, resized and on the Present tab, File > Exit, and a restart that
// comes back there.
#include <shell/settings/ConfigBase.h>
#include <shell/tests/ShellFixture.h>

#include <tools/capturegen/ProjectFolders.h>

#include <platform/testing/XDisplay.h>

#include <QProcess>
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
        QString error;
        ASSERT_TRUE(m_display.Start(error)) << error.toStdString();
        m_env = m_display.Environment();
    }
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(10000)) {
                m_program.kill();
                m_program.waitForFinished();
            }
        }
        ShellTest::TearDown();
    }

    QString Tool(const QString& program, const QStringList& arguments, int* code = nullptr)
    {
        return m_display.Run(program, arguments, code);
    }
    void Grab(const QString& name)
    {
        EXPECT_TRUE(m_display.Grab(QStringLiteral(TAVEX_SHELL_SHOTS "/") + name + QStringLiteral(".png")))
            << "x11grab of " << name.toStdString();
    }
    QString WaitForWindow(const QString& title) { return m_display.WaitForWindowNamed(title); }
    QString WaitForGeometry(const QString& window, const QString& expected)
    {
        return m_display.WaitForGeometry(window, expected);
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

    tavex::testing::XDisplay m_display;
    QProcess m_program;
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
         {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("18"), QStringLiteral("194"),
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
