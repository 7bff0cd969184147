// The Graph mode in the real program, in a real window: TavexManager on a
// copy of the example project; a graph is started from the templates pane,
// made from the category and metric buttons' menus, turned to Details By
// Participant from the graph's menu and to 3D in its property sheet, saved
// as "Times"; the Graph mode's File menu ends the program, Yes saves the
// project, and a restart opens the graph again.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/ManagerHome.h>
#include <platform/testing/XDisplay.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class ReporterXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        m_project = tavex::testing::CopyExampleProject();
        ASSERT_FALSE(m_project.isEmpty());
        QString error;
        ASSERT_TRUE(m_display.Start(error)) << error.toStdString();
        QDir().mkpath(QStringLiteral(TAVEX_REPORTER_SHOTS));
    }
    void TearDown() override
    {
        Stop();
        tavex::ResetRegistryForTesting();
    }
    void Stop()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(10000)) {
                m_program.kill();
                m_program.waitForFinished();
            }
        }
    }
    QString Start()
    {
        m_program.setProcessEnvironment(m_display.Environment());
        m_program.start(QStringLiteral(TAVEX_MANAGER), {m_project + QStringLiteral("/Example Project.tpr")});
        if (!m_program.waitForStarted(10000))
            return {};
        const QString window = m_display.WaitForWindowNamed(QStringLiteral("Example Project - Tavex Manager"));
        QThread::msleep(1500);
        return window;
    }
    void Grab(const QString& name) { EXPECT_TRUE(m_display.Grab(Shot(name))) << name.toStdString(); }
    static QString Shot(const QString& name) { return QStringLiteral(TAVEX_REPORTER_SHOTS "/xvfb-") + name + ".png"; }
    QString Tool(const QStringList& arguments) { return m_display.Run(QStringLiteral("xdotool"), arguments); }
    void Click(const QString& window, int x, int y, int button = 1)
    {
        Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
              QStringLiteral("click"), QString::number(button)});
        QThread::msleep(700);
    }
    // A menu entry: the pointer rests on it first.
    void Pick(const QString& window, int x, int y)
    {
        Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y)});
        QThread::msleep(400);
        Tool({QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(1000);
    }
    void Key(const QString& key, int waitMs = 300)
    {
        Tool({QStringLiteral("key"), key});
        QThread::msleep(waitMs);
    }
    void Type(const QString& text)
    {
        Tool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text});
        QThread::msleep(300);
    }
    // Message boxes that start-up shows where the player's zoom filter is
    // not registered (the Analyze player's, not this test's).
    void DismissBoxes()
    {
        for (int i = 0; i < 4; ++i)
            if (!AnswerBox(QStringLiteral("Return"), 1500))
                return;
    }
    // The key to the program's message box shown; false without one.
    bool AnswerBox(const QString& key, int timeoutMs)
    {
        const QString box = WaitForWindowStarting(QStringLiteral("Manager"), timeoutMs);
        if (box.isEmpty())
            return false;
        Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
        Key(key, 500);
        return true;
    }
    // The first visible window whose name starts with the text, waiting.
    QString WaitForWindowStarting(const QString& text, int timeoutMs = 30000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 250) {
            const QString found = Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QLatin1Char('^') + text});
            if (!found.isEmpty())
                return found.split(QLatin1Char('\n')).last();
            QThread::msleep(250);
        }
        return {};
    }

    tavex::testing::XDisplay m_display;
    QProcess m_program;
    QString m_project;
};

TEST_F(ReporterXvfb, AGraphIsMadeFromTheButtonsMenusAndTurnedTo3DInItsSheet)
{
    const QString window = Start();
    ASSERT_FALSE(window.isEmpty()) << m_program.readAllStandardError().toStdString();
    Grab(QStringLiteral("1-analyze"));
    DismissBoxes();
    // The Graph tab, the second of the vertical tabs.
    Click(window, 32, 147);
    Grab(QStringLiteral("2-graph-tab"));
    // "Create new graph" in the templates pane.
    Click(window, 124, 117);
    Grab(QStringLiteral("3-new-graph"));
    // The category button's menu.
    Click(window, 250, 150);
    Grab(QStringLiteral("4-category-menu"));
    Pick(window, 251, 326); // "Task Analysis"
    Grab(QStringLiteral("5-task-analysis"));
    // The metric button beside it.
    Click(window, 380, 150);
    Grab(QStringLiteral("6-metric-menu"));
    Pick(window, 381, 261); // "Time On Task"
    QThread::msleep(1500);
    Grab(QStringLiteral("7-time-on-task"));
    // The graph's menu.
    Click(window, 500, 450, 3);
    Grab(QStringLiteral("8-graph-menu"));
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("542"),
          QStringLiteral("460")});
    QThread::msleep(800);
    Grab(QStringLiteral("9-view-menu"));
    // Into the submenu along its first row, then down to "Details By Participant".
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("720"),
          QStringLiteral("460")});
    QThread::msleep(300);
    Pick(window, 760, 548);
    QThread::msleep(1000);
    Grab(QStringLiteral("10-details-by-participant"));
    // Properties from the graph's menu.
    Click(window, 500, 450, 3);
    Pick(window, 563, 620);
    const QString sheet = WaitForWindowStarting(QStringLiteral("Graph Properties"));
    EXPECT_FALSE(sheet.isEmpty());
    QThread::msleep(800);
    Grab(QStringLiteral("11-properties"));
    Click(window, 564, 381); // "3D"
    Grab(QStringLiteral("12-3d-checked"));
    Click(window, 635, 643); // OK
    QThread::msleep(800);
    Grab(QStringLiteral("13-3d"));
    // Save Graph As "Times" (the name field holds "Unnamed Graph").
    Click(window, 782, 651);
    Grab(QStringLiteral("14-save-as"));
    Click(window, 463, 382);
    Key(QStringLiteral("ctrl+a"), 200);
    Type(QStringLiteral("Times"));
    Grab(QStringLiteral("15-named-times"));
    Key(QStringLiteral("Return"), 1000);
    Grab(QStringLiteral("16-saved"));
    // File > Exit from the Graph mode's menu; Yes saves the project.
    Click(window, 20, 8);
    Grab(QStringLiteral("17-file-menu"));
    Key(QStringLiteral("Up"), 200);
    Key(QStringLiteral("Return"), 1000);
    Grab(QStringLiteral("18-exit-asks"));
    for (int i = 0; i < 3 && m_program.state() != QProcess::NotRunning; ++i)
        if (!AnswerBox(QStringLiteral("y"), 3000) || m_program.waitForFinished(1000))
            break;
    EXPECT_TRUE(m_program.state() == QProcess::NotRunning || m_program.waitForFinished(30000));
    // The graph windows go after the widgets they sat on, and cleanly.
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0) << m_program.readAllStandardError().toStdString();

    // The study's graph file holds the saved graph by its name.
    const QStringList graphFiles = QDir(m_project).entryList({QStringLiteral("*.arv")}, QDir::Files);
    ASSERT_EQ(graphFiles.size(), 1) << graphFiles.join(u',').toStdString();
    QFile graphs(m_project + QLatin1Char('/') + graphFiles.front());
    ASSERT_TRUE(graphs.open(QIODevice::ReadOnly));
    const QString times = QStringLiteral("Times");
    const QByteArray name(reinterpret_cast<const char*>(times.utf16()), times.size() * 2);
    EXPECT_TRUE(graphs.readAll().contains(name));

    // Restarted, the Graph mode shows the project with the graph kept.
    const QString again = Start();
    ASSERT_FALSE(again.isEmpty()) << m_program.readAllStandardError().toStdString();
    DismissBoxes();
    Click(again, 32, 147);
    Grab(QStringLiteral("19-restarted-graph-tab"));
    Stop();
}

} // namespace
