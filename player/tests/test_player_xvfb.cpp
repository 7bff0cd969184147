// The Analyze player and the camera pane in a real window on an X server of
// the test's own, over a two-segment recording with camera and sound: a
// click on the strip shows the frame of that time, playing moves on, the
// zoom and a button's tip; a PNG of each state.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>

#include <QDir>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

using tavex::testing::XDisplay;

namespace {

// Times are in 100-ns units, so one second is 10,000,000.
constexpr long long kSecond = 10000000;

class PlayerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(display.Start(error)) << error.toStdString();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body before "quit" is sent, so the demo may still be
        // running here; it is killed and waited for while the display still exists.
        if (demo.state() != QProcess::NotRunning) {
            demo.kill();
            demo.waitForFinished();
        }
    }
    // Collects the demo's output in slices of up to 100 ms until a line begins with start, and
    // returns a null string when none comes. Lines ahead of the match are dropped with it, so
    // lines must be waited for in the order the demo prints them.
    QString WaitForLine(const QString& start, int timeoutMs = 60000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 100) {
            demo.waitForReadyRead(100);
            output += QString::fromUtf8(demo.readAllStandardOutput());
            const QStringList lines = output.split(u'\n');
            // The last piece has no newline yet and may be cut short, so it is left for the next
            // round: of "loaded 0\nstr" only "loaded 0" is looked at.
            for (int i = 0; i + 1 < lines.size(); ++i)
                if (lines[i].startsWith(start)) {
                    // Taken: the next request waits for a new line.
                    output = lines.mid(i + 1).join(u'\n');
                    return lines[i];
                }
        }
        return QString();
    }
    // The first field of the result is the answer's own word, so values start at index 1. After a
    // timeout the split gives a single empty field, which the callers' size checks catch.
    QStringList Ask(const QByteArray& command, const QString& answer)
    {
        demo.write(command + "\n");
        return WaitForLine(answer + u' ').split(u' ');
    }
    void Shot(const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/playerviews");
        QDir().mkpath(dir);
        EXPECT_TRUE(display.Grab(dir + QStringLiteral("/xvfb_") + name + QStringLiteral(".png"))) << name.toStdString();
    }
    void Tool(const QStringList& arguments) { display.Run(QStringLiteral("xdotool"), arguments); }
    void MoveTo(QPoint p) { Tool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}); }

    XDisplay display;
    QProcess demo;
    QString output;
};

TEST_F(PlayerWindowTest, AClickOnTheStripShowsTheFrameOfThatTime)
{
    demo.setProcessEnvironment(display.Environment());
    demo.start(QStringLiteral(TAVEX_PLAYER_DEMO), {});
    ASSERT_TRUE(demo.waitForStarted(10000));
    const QString window = display.WaitForWindowNamed(QStringLiteral("Player Demo"));
    ASSERT_FALSE(window.isEmpty());
    ASSERT_EQ(WaitForLine(QStringLiteral("loaded")), QStringLiteral("loaded 0"));
    const QStringList strip = WaitForLine(QStringLiteral("strip ")).split(u' ');
    const QStringList play = WaitForLine(QStringLiteral("play ")).split(u' ');
    ASSERT_FALSE(WaitForLine(QStringLiteral("ready")).isEmpty());
    ASSERT_EQ(strip.size(), 5);
    ASSERT_EQ(play.size(), 3);
    const QStringList xy = display.Geometry(window).section(u' ', 0, 0).split(u',');
    ASSERT_EQ(xy.size(), 2);
    const QPoint origin(xy[0].toInt(), xy[1].toInt());
    // The demo tells the strip's place within its window, while xdotool moves in screen
    // coordinates, hence the added origin.
    const QRect stripRect(strip[1].toInt() + origin.x(), strip[2].toInt() + origin.y(), strip[3].toInt(),
                          strip[4].toInt());
    Shot(QStringLiteral("loaded"));

    // Into the second segment, on the strip's ruler.
    MoveTo(QPoint(stripRect.left() + stripRect.width() * 7 / 10, stripRect.top() + stripRect.height() / 2));
    QThread::msleep(200);
    Tool({QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(1500);
    const QStringList frame = Ask("frame", QStringLiteral("frame"));
    ASSERT_EQ(frame.size(), 3);
    const long long t = frame[1].toLongLong();
    // The second segment begins at 5 s, and 7/10 of the strip's width should lie beyond that.
    EXPECT_GT(t, 5 * kSecond);
    // Each segment's file numbers its frames from 0, 10 a second.
    const long long expected = (t - 5 * kSecond) * 10 / kSecond;
    // For t = 7.34 s the second segment is 2.34 s in, which gives frame 23 by integer division;
    // one frame either way is accepted for rounding.
    EXPECT_LE(std::llabs(frame[2].toLongLong() - expected), 1) << t;
    Shot(QStringLiteral("clicked"));

    demo.write("play\n");
    QThread::msleep(1500);
    Shot(QStringLiteral("playing"));
    demo.write("pause\n");
    const QStringList later = Ask("frame", QStringLiteral("frame"));
    ASSERT_EQ(later.size(), 3);
    EXPECT_GT(later[1].toLongLong(), t);

    demo.write("zoom\n");
    QThread::msleep(500);
    Shot(QStringLiteral("zoomed"));
    // The play button's position is also relative to the window. The pointer then rests there
    // without a click, long enough for the tip to appear.
    MoveTo(QPoint(play[1].toInt(), play[2].toInt()) + origin);
    QThread::msleep(1500);
    Shot(QStringLiteral("tip"));
    demo.write("quit\n");
    EXPECT_TRUE(demo.waitForFinished(20000));
}

} // namespace
