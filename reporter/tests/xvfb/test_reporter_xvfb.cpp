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
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

    // The window's place on the screen and its size.
    QRect WindowRect(const QString& window) const
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("(-?\\d+),(-?\\d+) (\\d+)x(\\d+)")).match(m_display.Geometry(window));
        return m.hasMatch()
                   ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                   : QRect();
    }
    // The Graph mode's columns as a shot shows them, in the window's
    // coordinates: the top border of the first title of the left column
    // (the templates) and of the right one (the graph configuration), the
    // topmost long run of the title border's grey above a title's gradient
    // at each left end.
    struct Columns {
        QRect left, right;
    };
    Columns FindColumns(const QString& shot, const QString& window) const
    {
        const QImage image = QImage(shot).convertToFormat(QImage::Format_RGB32);
        const QRect place = WindowRect(window);
        const QRgb border = qRgb(159, 159, 159);
        std::vector<QRect> runs;
        const QRect area = place.intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right();) {
                if (image.pixel(x, y) != border) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end <= area.right() && image.pixel(end, y) == border)
                    ++end;
                const bool known = std::any_of(runs.begin(), runs.end(), [&](const QRect& r) {
                    return std::abs(r.left() + place.left() - x) <= 4;
                });
                // A title's gradient lies below its border: bluish, not grey.
                const QRgb below = y + 3 <= area.bottom() ? image.pixel(x + 3, y + 3) : border;
                if (end - x >= 150 && !known && qBlue(below) > qRed(below) + 3)
                    runs.push_back(QRect(x - place.left(), y - place.top(), end - x, 1));
                x = end;
            }
        }
        std::sort(runs.begin(), runs.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        Columns columns;
        if (runs.size() >= 2) {
            columns.left = runs[0];
            columns.right = runs[1];
        }
        return columns;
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
    // The columns' places, from the shot: the left one keeps the stored
    // width of 200 (the title's border lies inside the pane's 2-pixel edges).
    const Columns columns = FindColumns(Shot(QStringLiteral("2-graph-tab")), window);
    ASSERT_FALSE(columns.left.isNull());
    ASSERT_FALSE(columns.right.isNull());
    EXPECT_NEAR(columns.left.width(), 196, 4);
    const int left = columns.left.left(), right = columns.right.left(), top = columns.right.top();
    // "Create new graph" in the templates pane.
    Click(window, left + 48, columns.left.top() + 46);
    Grab(QStringLiteral("3-new-graph"));
    // The category button's menu.
    Click(window, right + 68, top + 79);
    Grab(QStringLiteral("4-category-menu"));
    Pick(window, right + 69, top + 255); // "Task Analysis"
    Grab(QStringLiteral("5-task-analysis"));
    // The metric button beside it.
    Click(window, right + 198, top + 79);
    Grab(QStringLiteral("6-metric-menu"));
    Pick(window, right + 199, top + 190); // "Time On Task"
    QThread::msleep(1500);
    Grab(QStringLiteral("7-time-on-task"));
    // The graph's menu, in the middle of the graph preview; its entries
    // open from the click.
    const int gx = (right + columns.right.right()) / 2, gy = top + 379;
    Click(window, gx, gy, 3);
    Grab(QStringLiteral("8-graph-menu"));
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(gx + 42),
          QString::number(gy + 10)});
    QThread::msleep(800);
    Grab(QStringLiteral("9-view-menu"));
    // Into the submenu along its first row, then down to "Details By Participant".
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(gx + 220),
          QString::number(gy + 10)});
    QThread::msleep(300);
    Pick(window, gx + 260, gy + 98);
    QThread::msleep(1000);
    Grab(QStringLiteral("10-details-by-participant"));
    // Properties from the graph's menu.
    Click(window, gx, gy, 3);
    Pick(window, gx + 63, gy + 170);
    const QString sheet = WaitForWindowStarting(QStringLiteral("Graph Properties"));
    EXPECT_FALSE(sheet.isEmpty());
    QThread::msleep(800);
    Grab(QStringLiteral("11-properties"));
    // The sheet's own controls, from its top left corner.
    Click(sheet, 182, 122); // "3D"
    Grab(QStringLiteral("12-3d-checked"));
    Click(sheet, 253, 384); // OK
    QThread::msleep(800);
    Grab(QStringLiteral("13-3d"));
    // Save Graph As "Times" (the name field holds "Unnamed Graph").
    // Its button at the bottom right of the graph preview.
    const QRect place = WindowRect(window);
    Click(window, columns.right.right() - 155, place.height() - 49);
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
