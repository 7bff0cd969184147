// TavexManager in a real window on an X server of the test's own, over a
// copy of the example project: the program started and ended, its windows
// waited for, xdotool's clicks and keys in its client area, each followed by
// a wait for the screen to settle, and pictures of the screen.
#pragma once

#include <platform/testing/ManagerHome.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace workspace_xvfb {

using tavex::testing::XDisplay;

class ManagerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        m_project = tavex::testing::CopyExampleProject();
        ASSERT_FALSE(m_project.isEmpty());
        QString error;
        ASSERT_TRUE(m_display.Start(error)) << error.toStdString();
    }
    void TearDown() override
    {
        for (QProcess* process : {&m_program, &m_windowManager}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished();
            }
        }
        tavex::ResetRegistryForTesting();
    }

    // openbox on the display, once it has taken it.
    void StartWindowManager()
    {
        m_windowManager.setProcessEnvironment(m_display.Environment());
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(m_windowManager.waitForStarted(10000));
        ASSERT_TRUE(XDisplay::WaitFor(
            [&] {
                return m_display
                    .Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QStringLiteral("window id"));
            },
            30000))
            << "openbox takes the display";
    }
    // TavexManager on the project, its main window found and the screen
    // settled; `sound` names the sound output's ALSA device (empty: none).
    void StartProgram(const QString& sound = QString())
    {
        QProcessEnvironment environment = m_display.Environment();
        if (!sound.isEmpty())
            environment.insert(QStringLiteral("TAVEX_SOUND"), sound);
        m_program.setProcessEnvironment(environment);
        m_program.start(QStringLiteral(TAVEX_MANAGER), {m_project + QStringLiteral("/Example Project.tpr")});
        ASSERT_TRUE(m_program.waitForStarted(10000));
        m_window = m_display.WaitForWindowNamed(QStringLiteral("Example Project - Tavex Manager"));
        ASSERT_FALSE(m_window.isEmpty()) << m_program.readAllStandardError().toStdString();
        const QStringList at = m_display.Geometry(m_window).section(u' ', 0, 0).split(u',');
        ASSERT_EQ(at.size(), 2);
        m_origin = QPoint(at[0].toInt(), at[1].toInt());
        m_display.WaitForStillScreen();
    }
    // File > Exit; a question to save is answered with the key.
    void Exit(const QString& answer)
    {
        // The File menu open, its last item: keys to the menu, not the window.
        Click(20, 8);
        Tool({QStringLiteral("key"), QStringLiteral("Up")});
        m_display.WaitForStillScreen(5000);
        Tool({QStringLiteral("key"), QStringLiteral("Return")});
        XDisplay::WaitFor(
            [&] {
                const QString question = Visible(QStringLiteral("Manager"), 0);
                if (!question.isEmpty())
                    m_display.Keys(question, {answer});
                return m_program.waitForFinished(200);
            },
            30000);
        EXPECT_EQ(m_program.state(), QProcess::NotRunning) << "the program ends";
    }

    static QString Shots(const char* folder) { return QStringLiteral(TAVEX_WORKSPACE_SHOTS "/../") + folder; }
    void Shot(const QString& folder, const QString& name)
    {
        EXPECT_TRUE(m_display.Grab(folder + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
    }
    QImage Screen()
    {
        const QString path = tavex::testing::Home() + QStringLiteral("/.screen.png");
        QImage image;
        if (m_display.Grab(path))
            image.load(path);
        QFile::remove(path);
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // An area of the main window's client area in screen pixels.
    QRect InWindow(const QRect& area) const { return area.translated(m_origin); }

    QString Tool(const QStringList& arguments) { return m_display.Run(QStringLiteral("xdotool"), arguments); }
    // The last visible window whose name is `title` (or starts with it,
    // unless `whole`), waiting for one.
    QString Visible(const QString& title, int timeoutMs, bool whole = true)
    {
        const QString pattern =
            QLatin1Char('^') + QRegularExpression::escape(title) + (whole ? QStringLiteral("$") : QString());
        QString found;
        XDisplay::WaitFor(
            [&] {
                found =
                    Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
                        .section(u'\n', -1);
                return !found.isEmpty();
            },
            timeoutMs);
        return found;
    }
    bool Gone(const QString& title, int timeoutMs, bool whole = true)
    {
        return XDisplay::WaitFor([&] { return Visible(title, 0, whole).isEmpty(); }, timeoutMs);
    }
    void MoveTo(int x, int y)
    {
        Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(x),
              QString::number(y)});
    }
    // A click at a point of the main window's client area (button 1 left,
    // 3 right), then the screen settled.
    void Click(int x, int y, int button = 1)
    {
        MoveTo(x, y);
        Tool({QStringLiteral("click"), QString::number(button)});
        m_display.WaitForStillScreen(5000);
    }
    // Keys to the window, then the screen settled.
    void Keys(const QString& window, const QStringList& keys)
    {
        m_display.Keys(window, keys);
        m_display.WaitForStillScreen(5000);
    }
    // The window the keys open (its name starting with `title`), shot,
    // then taken with Return.
    void KeysOpenDialog(const QString& keys, const QString& title, const QString& shots, const QString& shot)
    {
        m_display.Keys(m_window, {keys});
        const QString dialog = Visible(title, 15000, false);
        ASSERT_FALSE(dialog.isEmpty()) << keys.toStdString() << " opens " << title.toStdString();
        m_display.WaitForStillScreen();
        Shot(shots, shot);
        m_display.Keys(dialog, {QStringLiteral("Return")});
        EXPECT_TRUE(Gone(title, 15000, false)) << "Return closes " << title.toStdString();
        m_display.WaitForStillScreen();
    }

    XDisplay m_display;
    QProcess m_program;
    QProcess m_windowManager;
    QString m_window;
    QString m_project;
    QPoint m_origin;
};

} // namespace workspace_xvfb
