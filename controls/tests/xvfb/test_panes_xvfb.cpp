// The mode tabs and two docked panes in a real window on an X server of the
// test's own: xdotool clicks the second tab and drags a pane's gripper away,
// so that the pane floats; the layout record kept before, handed back to
// SetBarState, docks it again. A screen grab (x11grab) per state.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using tavex::testing::XDisplay;

namespace {

class PanesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(display.Start(error)) << error.toStdString();
        // The display has to be running first: its environment is what makes the demo open its
        // window there.
        demo.setProcessEnvironment(display.Environment());
        demo.start(QStringLiteral(TAVEX_PANES_DEMO), {});
        ASSERT_TRUE(demo.waitForStarted(10000));
    }
    void TearDown() override
    {
        if (demo.state() != QProcess::NotRunning) {
            // The demo is asked to leave by itself and gets five seconds; only then is it killed,
            // so a hung demo cannot outlive the test.
            demo.write("quit\n");
            if (!demo.waitForFinished(5000)) {
                demo.kill();
                demo.waitForFinished();
            }
        }
    }
    // The first line since the last call that starts so, waiting for it.
    QString WaitForLine(const QString& start, int timeoutMs = 20000)
    {
        // Each pass waits for up to 100 ms, so the whole search takes about timeoutMs at the
        // longest and returns an empty string when nothing matched.
        for (int waited = 0; waited <= timeoutMs; waited += 100) {
            output += QString::fromUtf8(demo.readAllStandardOutput());
            QStringList lines = output.split(u'\n');
            // The last piece of the split is what follows the final newline, perhaps half a line,
            // so it is not looked at until its newline has come.
            for (int i = 0; i + 1 < lines.size(); ++i)
                if (lines[i].startsWith(start)) {
                    const QString found = lines[i];
                    // The found line and all lines before it are dropped. Callers therefore have
                    // to ask in the order of printing: asking for "ready" first would throw away
                    // the tab and gripper points.
                    output = lines.mid(i + 1).join(u'\n');
                    return found;
                }
            demo.waitForReadyRead(100);
        }
        return QString();
    }
    QPoint Point(const QString& line) const
    {
        const QStringList parts = line.split(u' ');
        // "tab 1 250 15" has four parts and gives (250, 15). The empty string of a timed-out wait
        // has one part and gives (-1, -1).
        return parts.size() == 4 ? QPoint(parts[2].toInt(), parts[3].toInt()) : QPoint(-1, -1);
    }
    QImage Shot(const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/controls");
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        EXPECT_TRUE(display.Grab(path)) << name.toStdString();
        return QImage(path);
    }
    void Xdotool(const QStringList& arguments) { display.Run(QStringLiteral("xdotool"), arguments); }
    void MoveTo(const QPoint& p)
    {
        Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }
    // Pixels of the colour inside the rectangle of the grab.
    static int Count(const QImage& image, const QRect& area, const QColor& colour)
    {
        int n = 0;
        // Clipping keeps pixelColor within the image; an area wholly outside the grab counts 0.
        const QRect r = area.intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    }

    // Declared before demo and so destroyed after it: the X server lasts longer than the program
    // that draws on it.
    XDisplay display;
    QProcess demo;
    QString output;
};

TEST_F(PanesWindow, TabTwoAndAGripperDraggedAwayThenTheRecordDocksThePaneBack)
{
    const QString window = display.WaitForWindowNamed(QStringLiteral("Panes Demo"));
    ASSERT_FALSE(window.isEmpty());
    const QPoint tab1 = Point(WaitForLine(QStringLiteral("tab 1 ")));
    const QPoint gripper = Point(WaitForLine(QStringLiteral("gripper 0 ")));
    ASSERT_FALSE(WaitForLine(QStringLiteral("ready")).isEmpty());
    // The first word of the geometry is "x,y", the window's corner on the screen. It is added to
    // the demo's points, which are relative to the window.
    const QStringList origin = display.Geometry(window).section(u' ', 0, 0).split(u',');
    ASSERT_EQ(origin.size(), 2);
    const QPoint at(origin[0].toInt(), origin[1].toInt());
    const QColor details(255, 255, 200);
    // The Details pane's first rows, below its gripper.
    const QRect docked(at.x() + gripper.x() - 40, at.y() + gripper.y() + 20, 80, 60);
    const QImage start = Shot(QStringLiteral("xvfb_panes_start"));
    // The area has 80 by 60, that is 4800 pixels. Asking for 2000 leaves room for other pixels,
    // such as the label's text, within it.
    EXPECT_GT(Count(start, docked, details), 2000) << "Details is not docked at the left";

    demo.write("record\n");
    // The record is taken while both panes are still docked, e81c being the left dock bar. It has
    // to come before the drag, as this is the state restored at the end.
    EXPECT_EQ(WaitForLine(QStringLiteral("recorded")), QStringLiteral("recorded e81c e81c"));

    MoveTo(at + tab1);
    QThread::msleep(200);
    Xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_EQ(WaitForLine(QStringLiteral("page ")), QStringLiteral("page 1"));
    QThread::msleep(300);
    const QImage second = Shot(QStringLiteral("xvfb_panes_tab2"));
    // The area lies well inside the page and has 20000 pixels, of which half must have the Graph
    // page's colour.
    EXPECT_GT(Count(second, QRect(at.x() + 450, at.y() + 250, 200, 100), QColor(220, 245, 220)), 10000)
        << "the Graph page does not show";

    // The gripper dragged 420 px right and 120 down.
    const QPoint from = at + gripper, to = from + QPoint(420, 120);
    MoveTo(from);
    QThread::msleep(200);
    Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // The pointer moves in six steps of (70, 20), so the program sees a drag with movement under
    // way and not one jump from start to end.
    for (int step = 1; step <= 6; ++step) {
        MoveTo(from + (to - from) * step / 6);
        QThread::msleep(50);
    }
    Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    // e81f is the dock bar of a floating frame, so the pane has left the left side.
    EXPECT_EQ(WaitForLine(QStringLiteral("pane 0 ")), QStringLiteral("pane 0 dock e81f"));
    QThread::msleep(500);
    const QImage floating = Shot(QStringLiteral("xvfb_panes_floating"));
    // The pane moves as far as the pointer did, so its rows are sought at the docked area shifted
    // by the same 420 and 120.
    EXPECT_GT(Count(floating, docked.translated(420, 120), details), 2000)
        << "no floating Details where it was dropped";
    EXPECT_LT(Count(floating, docked, details), 100) << "Details still docked";

    demo.write("restore\n");
    EXPECT_EQ(WaitForLine(QStringLiteral("restored")), QStringLiteral("restored"));
    // Asked for after "restored", which the demo prints first; the other way round this wait would
    // discard that line.
    EXPECT_EQ(WaitForLine(QStringLiteral("pane 0 ")), QStringLiteral("pane 0 dock e81c"));
    QThread::msleep(500);
    const QImage back = Shot(QStringLiteral("xvfb_panes_docked_back"));
    EXPECT_GT(Count(back, docked, details), 2000) << "Details did not dock back";
    // Docking back has to empty the place of the floating frame too, or the pane would be seen
    // twice.
    EXPECT_LT(Count(back, docked.translated(420, 120), details), 100) << "the floating frame stayed";
}

} // namespace
