// The Analyze player's keys in the real program, in a real window, typed by
// xdotool: Space plays the example's first recording (the position display
// and the playhead move) and Space pauses it (the picture holds still); a
// space typed while a tree label is renamed goes into the label and leaves
// the player paused.
#include <platform/testing/ManagerHome.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The tree's first recording row, in the main window's client area.
constexpr int kTreeX = 160, kParticipant1Y = 116;

class PlayerKeysXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        m_project = tavex::testing::CopyExampleProject();
        ASSERT_FALSE(m_project.isEmpty());
        QString error;
        ASSERT_TRUE(m_display.Start(error)) << error.toStdString();
        QDir().mkpath(QStringLiteral(TAVEX_PLAYER_XVFB_SHOTS));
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
        tavex::ResetRegistryForTesting();
    }
    QString Tool(const QStringList& arguments) { return m_display.Run(QStringLiteral("xdotool"), arguments); }
    QImage Grab(const QString& name)
    {
        const QString path = QStringLiteral(TAVEX_PLAYER_XVFB_SHOTS "/") + name + QStringLiteral(".png");
        EXPECT_TRUE(m_display.Grab(path)) << name.toStdString();
        return QImage(path);
    }
    void Start()
    {
        m_program.setProcessEnvironment(m_display.Environment());
        m_program.start(QStringLiteral(TAVEX_MANAGER), {m_project + QStringLiteral("/Example Project.tpr")});
        ASSERT_TRUE(m_program.waitForStarted(10000));
        m_window = m_display.WaitForWindowNamed(QStringLiteral("Example Project - Tavex Manager"));
        ASSERT_FALSE(m_window.isEmpty()) << m_program.readAllStandardError().toStdString();
        int left = 0, top = 0, width = 0, height = 0;
        const QString geometry = Tool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window});
        for (const QString& line : geometry.split(QLatin1Char('\n'))) {
            const int value = line.section(QLatin1Char('='), 1).toInt();
            if (line.startsWith(QLatin1String("X=")))
                left = value;
            else if (line.startsWith(QLatin1String("Y=")))
                top = value;
            else if (line.startsWith(QLatin1String("WIDTH=")))
                width = value;
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                height = value;
        }
        // The player column: right of the tree, down to the results.
        m_player = QRect(left + 290, top + 40, width - 290, height * 2 / 3);
        // The recording's colour bars, not the welcome logo, once loaded.
        const QRect picture(left + 290, top + 70, 460, 260);
        int magenta = 0;
        for (int waited = 0; waited < 30000 && magenta < 200; waited += 500) {
            QThread::msleep(500);
            magenta = MagentaPixels(Grab(QStringLiteral("keys-1-loaded")), picture);
        }
        ASSERT_GE(magenta, 200) << "the first recording is in the player";
    }
    void ClickAt(int x, int y)
    {
        Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(x), QString::number(y),
              QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(500);
    }
    // Two pictures of the player column a second apart: whether it moved.
    bool PlayerMoves(const QString& name)
    {
        const QImage before = Grab(name + QStringLiteral("-a")).copy(m_player);
        QThread::msleep(1000);
        const QImage after = Grab(name + QStringLiteral("-b")).copy(m_player);
        return !before.isNull() && !after.isNull() && before != after;
    }
    static int MagentaPixels(const QImage& image, const QRect& area)
    {
        int count = 0;
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 60 && c.blue() > 200)
                    ++count;
            }
        return count;
    }

    tavex::testing::XDisplay m_display;
    QProcess m_program;
    QString m_window;
    QString m_project;
    QRect m_player;
};

TEST_F(PlayerKeysXvfb, SpacePlaysAndPausesAndASpaceInARenamedLabelIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickAt(kTreeX, kParticipant1Y);
    EXPECT_FALSE(PlayerMoves(QStringLiteral("keys-2-still"))) << "nothing plays before Space";

    m_display.Keys(m_window, {QStringLiteral("space")});
    QThread::msleep(800);
    EXPECT_TRUE(PlayerMoves(QStringLiteral("keys-3-playing"))) << "Space plays";

    m_display.Keys(m_window, {QStringLiteral("space")});
    QThread::msleep(800);
    EXPECT_FALSE(PlayerMoves(QStringLiteral("keys-4-paused"))) << "Space pauses";

    // F2 renames the recording's row; a space typed there is the label's.
    m_display.Keys(m_window, {QStringLiteral("F2")});
    QThread::msleep(500);
    m_display.Keys(m_window, {QStringLiteral("End"), QStringLiteral("space"), QStringLiteral("x")});
    QThread::msleep(800);
    EXPECT_FALSE(PlayerMoves(QStringLiteral("keys-5-space-in-label"))) << "a space in the label plays nothing";
    m_display.Keys(m_window, {QStringLiteral("Escape")});
    QThread::msleep(500);
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

} // namespace
