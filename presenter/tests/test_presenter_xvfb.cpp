// The clip bin and the storyboard pane in a real window on an X server of
// the test's own: xdotool drags a bin clip onto the strip and another onto
// the second storyboard's tab, then clicks the fade-in gap; reopened, the
// storyboards keep the order, the copies and the flag.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>

#include <QDir>
#include <QPoint>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using tavex::testing::XDisplay;

namespace {

// Starts the demo program as a child process on a private display and steers it from outside. The
// program prints lines holding a name and two coordinates, the helpers turn them into screen
// points, and xdotool moves and clicks there. Text read from the program piles up in one string
// that later waits search again. The window's origin has to be known before a point is asked for,
// because it is added to the printed coordinates.
class PresenterWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(display.Start(error)) << error.toStdString();
        folder = tavex::testing::Home() + QStringLiteral("/DemoProject");
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        // Still running here means the test gave up early. Waiting after the kill lets the process
        // end before its QProcess is destroyed.
        if (demo.state() != QProcess::NotRunning) {
            demo.kill();
            demo.waitForFinished();
        }
    }
    // Searches everything read so far, so a line that arrived during an earlier wait is still
    // found, and the earliest match wins. Gives a null string after timeoutMs / 100 rounds without
    // one; a round ends early when data arrives.
    QString WaitForLine(const QString& start, int timeoutMs = 30000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 100) {
            demo.waitForReadyRead(100);
            output += QString::fromUtf8(demo.readAllStandardOutput());
            for (const QString& line : output.split(u'\n'))
                if (line.startsWith(start))
                    return line;
        }
        return QString();
    }
    QPoint Point(const QString& name)
    {
        // The added blank keeps "bin1" from matching "bin10". With an origin of (100, 50), "bin0
        // 40 60" becomes (140, 110); a timeout leaves one empty part and so a null point.
        const QStringList parts = WaitForLine(name + u' ').split(u' ');
        return parts.size() == 3 ? QPoint(parts[1].toInt(), parts[2].toInt()) + origin : QPoint();
    }
    void Shot(const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/presenter");
        QDir().mkpath(dir);
        EXPECT_TRUE(display.Grab(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    }
    void Tool(const QStringList& arguments) { display.Run(QStringLiteral("xdotool"), arguments); }
    void MoveTo(QPoint p) { Tool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}); }
    // Pressed at from, moved there in steps, released.
    void Drag(QPoint from, QPoint to)
    {
        MoveTo(from);
        QThread::msleep(200);
        Tool({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 12; ++step) {
            // Multiplied before it is divided, so step 12 lands exactly on the target.
            MoveTo(from + (to - from) * step / 12);
            QThread::msleep(60);
        }
        QThread::msleep(300);
        Tool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QThread::msleep(500);
    }

    // Declared before demo and therefore destroyed after it: the display outlives its client.
    XDisplay display;
    QProcess demo;
    QString output;
    QString folder;
    QPoint origin;
};

TEST_F(PresenterWindow, DraggedClipsAndAClickedGapAreKeptWhenTheProjectIsReopened)
{
    demo.setProcessEnvironment(display.Environment());
    demo.start(QStringLiteral(TAVEX_PRESENTER_DEMO), {folder});
    ASSERT_TRUE(demo.waitForStarted(10000));
    const QString window = display.WaitForWindowNamed(QStringLiteral("Presenter Demo"));
    ASSERT_FALSE(window.isEmpty());
    ASSERT_FALSE(WaitForLine(QStringLiteral("ready")).isEmpty());
    const QStringList xy = display.Geometry(window).section(u' ', 0, 0).split(u',');
    ASSERT_EQ(xy.size(), 2);
    // Must precede the Point calls below, which add it.
    origin = QPoint(xy[0].toInt(), xy[1].toInt());
    const QPoint bin0 = Point(QStringLiteral("bin0")), bin1 = Point(QStringLiteral("bin1"));
    const QPoint slot1 = Point(QStringLiteral("slot1")), tab1 = Point(QStringLiteral("tab1"));
    Shot(QStringLiteral("xvfb_start"));

    Drag(bin0, slot1);
    Shot(QStringLiteral("xvfb_dropped_on_strip"));
    Drag(bin1, tab1);
    Shot(QStringLiteral("xvfb_dropped_on_tab"));
    // The second storyboard is current now; its fade-in gap sits where the first one's did.
    const QPoint gap0 = Point(QStringLiteral("gap0"));
    MoveTo(gap0);
    QThread::msleep(200);
    Tool({QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);
    Shot(QStringLiteral("xvfb_gap_clicked"));

    demo.write("save\n");
    ASSERT_FALSE(WaitForLine(QStringLiteral("saved")).isEmpty());
    // The program exits by itself after saving; the second run must not read the folder before
    // that.
    ASSERT_TRUE(demo.waitForFinished(10000));

    QProcess reopened;
    reopened.setProcessEnvironment(display.Environment());
    reopened.start(QStringLiteral(TAVEX_PRESENTER_DEMO), {folder});
    ASSERT_TRUE(reopened.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(reopened.readAllStandardOutput()).trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    // Title 0 went in at slot 1, and Title 1 was appended to the other board. The 1 after the
    // names stands on the board whose gap was clicked. The closing digits number one more than the
    // clips: five for four, three for two.
    EXPECT_EQ(lines[0], QStringLiteral("board 0: Story 0|Title 0|Story 1|Story 2 0 0 00000"));
    EXPECT_EQ(lines[1], QStringLiteral("board 1: B0|Title 1 1 0 000"));
}

} // namespace
