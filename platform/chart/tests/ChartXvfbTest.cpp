// The chart in a real window on an X server of the test's own: xdotool
// hovers a bar, and the screen grab (x11grab) shows the tip beside it; a
// click on toolbar position 8 raises event 15 with command 5, which the test
// program prints.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using tavex::testing::XDisplay;

namespace {

class ChartWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(display.Start(error)) << error.toStdString();
        demo.setProcessEnvironment(display.Environment());
        demo.start(QStringLiteral(TAVEX_CHART_DEMO), {});
        ASSERT_TRUE(demo.waitForStarted(10000));
    }
    void TearDown() override
    {
        if (demo.state() != QProcess::NotRunning) {
            demo.kill();
            demo.waitForFinished();
        }
    }
    // Lines the program printed so far, waiting for one that starts so.
    QString WaitForLine(const QString& start, int timeoutMs = 15000)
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
    QString Shot(const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/chart");
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        EXPECT_TRUE(display.Grab(path)) << name.toStdString();
        return path;
    }

    XDisplay display;
    QProcess demo;
    QString output;
};

TEST_F(ChartWindow, HoverShowsTheTipAndPositionEightRaisesCommandFive)
{
    const QString window = display.WaitForWindowNamed(QStringLiteral("Chart Demo"));
    ASSERT_FALSE(window.isEmpty());
    const QStringList bar = WaitForLine(QStringLiteral("bar ")).split(u' ');
    const QStringList tool = WaitForLine(QStringLiteral("tool8 ")).split(u' ');
    ASSERT_EQ(bar.size(), 3);
    ASSERT_EQ(tool.size(), 3);
    const QString geometry = display.Geometry(window);
    const QStringList origin = geometry.section(u' ', 0, 0).split(u',');
    ASSERT_EQ(origin.size(), 2) << geometry.toStdString();
    const int wx = origin[0].toInt(), wy = origin[1].toInt();

    // Away from the bars first, then onto the first bar.
    display.Run(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(wx + 5), QString::number(wy + 300)});
    QThread::msleep(500);
    const QImage before(Shot(QStringLiteral("xvfb_before_hover")));
    const int bx = wx + bar[1].toInt(), by = wy + bar[2].toInt();
    display.Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(bx), QString::number(by)});
    const QString tip = WaitForLine(QStringLiteral("event 17 "));
    EXPECT_EQ(tip, QStringLiteral("event 17 S|T1|2|"));
    QThread::msleep(1200);
    const QImage after(Shot(QStringLiteral("xvfb_tip")));
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    // The tip's window lies near the pointer: many pixels there changed.
    int changed = 0;
    const QRect near = QRect(bx - 40, by - 10, 240, 120).intersected(after.rect());
    for (int y = near.top(); y <= near.bottom(); ++y)
        for (int x = near.left(); x <= near.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    EXPECT_GT(changed, 300) << "no tip in the grab";

    display.Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(wx + tool[1].toInt()),
                                            QString::number(wy + tool[2].toInt())});
    QThread::msleep(300);
    display.Run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_EQ(WaitForLine(QStringLiteral("event 15 ")), QStringLiteral("event 15 command 5"));
    Shot(QStringLiteral("xvfb_after_click"));
}

} // namespace
