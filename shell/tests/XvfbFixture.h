// The built program on an X server of the test's own: started with the
// test's home, its windows found by name, driven with xdotool, shot whole.
#pragma once

#include <shell/tests/ShellFixture.h>

#include <tools/capturegen/ProjectFolders.h>

#include <platform/testing/XDisplay.h>

#include <QProcess>
#include <QThread>

namespace tavex::shell_test {

// Runs the built program on an X display of its own and lets a test drive it with xdotool, wait
// for windows and save pictures of the screen. SetUp starts the display and keeps its environment,
// which StartProgram passes to the process, so the program can start only after SetUp. TearDown
// stops the program before the base class resets the registry. Waiting is done on windows,
// geometry or a changed screen, not by fixed sleeps.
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
        StopProgram();
        ShellTest::TearDown();
    }
    void StopProgram()
    {
        // Does nothing when the program has already ended, for instance through its menu.
        // Otherwise it is asked to end, gets ten seconds, and is then killed; the last wait lets
        // the process be gone before the test goes on.
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(10000)) {
                m_program.kill();
                m_program.waitForFinished();
            }
        }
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
        // A failed start leaves only this helper, so the calling test still runs its next line.
        ASSERT_TRUE(m_program.waitForStarted(10000));
    }
    // File > Exit with the mouse and the keys; the program's exit code.
    int ExitThroughTheMenu(const QString& window)
    {
        // Taken before the click, since a picture taken after it might already show the menu and
        // the wait would then see no change.
        const QImage before = m_display.Screen();
        Tool(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("20"),
              QStringLiteral("8"), QStringLiteral("click"), QStringLiteral("1")});
        m_display.WaitForChangedScreen(before, 10000); // the File menu
        const QImage open = m_display.Screen();
        Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up")}); // Exit, the last item
        m_display.WaitForChangedScreen(open, 10000);
        Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        // A program still running after 30 seconds and one that crashed both give -1.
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
        // The file was opened without the Text flag, so the bytes go out unchanged, and it closes
        // as the function returns.
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    // Declared before m_program and therefore destroyed after it, so the display outlives the
    // process object.
    tavex::testing::XDisplay m_display;
    QProcess m_program;
    QProcessEnvironment m_env;
};

} // namespace tavex::shell_test
