// The search results in the real program, in a real window: TavexManager on
// a copy of the example project searches the selected recording for its
// keystrokes, the list and the hit graph fill, the list exports a CSV file
// that python's csv module reads, and a double click on a hit moves the
// player to it. A screen grab per state.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/ManagerHome.h>
#include <platform/testing/XDisplay.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class ResultsXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        ASSERT_FALSE(tavex::testing::CopyExampleProject().isEmpty());
        const QString documents = tavex::testing::Home() + QStringLiteral("/documents");
        m_project = documents + QStringLiteral("/Example Project/Example Project.tpr");
        m_shots = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
        QDir().mkpath(m_shots);
        QString error;
        ASSERT_TRUE(m_display.Start(error)) << error.toStdString();
    }
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
        tavex::ResetRegistryForTesting();
    }
    QString Grab(const QString& name)
    {
        const QString path = m_shots + QStringLiteral("/xvfb-results-") + name + QStringLiteral(".png");
        EXPECT_TRUE(m_display.Grab(path)) << name.toStdString();
        return path;
    }
    template <class Test> static int Count(const QImage& image, const QRect& area, Test test)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += test(image.pixelColor(x, y)) ? 1 : 0;
        return count;
    }
    QString Tool(const QStringList& arguments) { return m_display.Run(QStringLiteral("xdotool"), arguments); }
    // A click at a point of the screen.
    void Click(int x, int y, int clicks = 1)
    {
        Tool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
        QThread::msleep(150);
        Tool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("1")});
    }

    tavex::testing::XDisplay m_display;
    QProcess m_program;
    QString m_project;
    QString m_shots;
};

TEST_F(ResultsXvfb, ASearchFillsTheListAndGraphExportsAndSeeksThePlayer)
{
    m_program.setProcessEnvironment(m_display.Environment());
    m_program.start(QStringLiteral(TAVEX_MANAGER), {m_project});
    ASSERT_TRUE(m_program.waitForStarted(10000));
    const QString window = m_display.WaitForWindowNamed(QStringLiteral("Example Project - Tavex Manager"));
    ASSERT_FALSE(window.isEmpty()) << m_program.readAllStandardError().toStdString();
    // The points below are the screen's with the frame at its first-run place.
    ASSERT_EQ(m_display.WaitForGeometry(window, QStringLiteral("10,10 950x700")), QStringLiteral("10,10 950x700"));
    QThread::msleep(3000);
    Grab(QStringLiteral("1-opened"));
    Click(372, 492); // Search... below the player
    const QString editor = m_display.WaitForWindowNamed(QStringLiteral("Search Editor"), 30000);
    ASSERT_FALSE(editor.isEmpty());
    QThread::msleep(1000);
    Grab(QStringLiteral("2-editor"));
    // Markers off and keystrokes on: each row selected, then Space.
    Click(330, 156);
    Tool({QStringLiteral("key"), QStringLiteral("space")});
    Click(330, 207);
    Tool({QStringLiteral("key"), QStringLiteral("space")});
    QThread::msleep(500);
    Grab(QStringLiteral("3-keystrokes"));
    Click(453, 436); // Search Now
    QThread::msleep(3000);
    Grab(QStringLiteral("4-searched"));
    Click(377, 544); // Tile Vertically
    QThread::msleep(1000);
    const QImage tiled(Grab(QStringLiteral("5-tiled")));
    // A double click on the fourth hit moves the player to it (and plays).
    Click(491, 561, 2);
    QThread::msleep(1500);
    const QImage seeked(Grab(QStringLiteral("6-double-clicked")));
    // The list's menu: Export Results.
    Tool({QStringLiteral("mousemove"), QStringLiteral("560"), QStringLiteral("530")});
    Tool({QStringLiteral("click"), QStringLiteral("3")});
    QThread::msleep(1000);
    Grab(QStringLiteral("7-menu"));
    Click(635, 586);
    QThread::msleep(1500);
    Grab(QStringLiteral("8-export"));
    const QString csv = tavex::testing::Home() + QStringLiteral("/keystrokes.csv");
    QFile::remove(csv);
    Tool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Tool({QStringLiteral("type"), csv});
    QThread::msleep(300);
    Grab(QStringLiteral("9-name"));
    Tool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    Grab(QStringLiteral("10-exported"));

    // The file as python's csv module reads it: the keystrokes and tasks
    // searched for, no markers.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-16', newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f))))\n"),
                  csv});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_GT(rows.size(), 2);
    const QJsonArray titles = rows[0].toArray();
    ASSERT_GE(titles.size(), 2);
    EXPECT_EQ(titles[0].toString(), QStringLiteral("Elapsed Time"));
    EXPECT_EQ(titles[1].toString(), QStringLiteral("Event"));
    QStringList kinds;
    for (int row = 1; row < rows.size(); ++row)
        kinds << rows[row].toArray()[1].toString();
    EXPECT_TRUE(kinds.contains(QStringLiteral("Keystrokes"))) << kinds.join(u',').toStdString();
    EXPECT_FALSE(kinds.contains(QStringLiteral("Marker"))) << "markers were switched off";

    // The graph beside the list drew its line.
    EXPECT_GT(Count(tiled, QRect(739, 484, 195, 150), [](QColor c) { return c.green() > 100 && c.red() < 60; }), 40);
    // The player's position text changed with the double click.
    const QRect position(292, 362, 137, 14);
    int changed = 0;
    for (int y = position.top(); y <= position.bottom(); ++y)
        for (int x = position.left(); x <= position.right(); ++x)
            changed += tiled.pixel(x, y) != seeked.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 10) << "the player moved to the hit";
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

} // namespace
