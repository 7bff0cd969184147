// The screen read from the X server is what the display shows: its size,
// a window's colour where the window lies (red stays red, not blue) and
// the empty root around it, as ffmpeg's grabber sees the same screen.
#include <platform/testing/XDisplay.h>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tavex::testing::XDisplay;

TEST(ServerScreenTest, ShowsAWindowInItsColourWhereItLies)
{
    XDisplay display;
    QString error;
    ASSERT_TRUE(display.Start(error)) << error.toStdString();
    QProcess message;
    message.setProcessEnvironment(display.Environment());
    message.start(QStringLiteral("xmessage"),
                  {QStringLiteral("-bg"), QStringLiteral("#ff0000"), QStringLiteral("-geometry"),
                   QStringLiteral("300x200+40+30"), QStringLiteral("a red window")});
    ASSERT_TRUE(message.waitForStarted()) << "xmessage is in x11-utils";
    ASSERT_FALSE(display.WaitForWindowNamed(QStringLiteral("xmessage"), 30000).isEmpty());
    QImage screen;
    XDisplay::WaitFor(
        [&] {
            screen = display.Screen();
            return !screen.isNull() && screen.pixel(300, 120) == qRgb(255, 0, 0);
        },
        15000);
    ASSERT_EQ(screen.size(), QSize(XDisplay::kWidth, XDisplay::kHeight));
    EXPECT_EQ(screen.pixel(300, 120), qRgb(255, 0, 0)) << "inside the window";
    EXPECT_EQ(screen.pixel(20, 20), qRgb(0, 0, 0)) << "the root left of and above it";
    EXPECT_EQ(screen.pixel(800, 700), qRgb(0, 0, 0)) << "the root far from it";

    // The grabber's picture of the same screen, the pointer aside.
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("grab.png"));
    ASSERT_TRUE(display.Grab(png));
    const QImage grabbed = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(grabbed.size(), screen.size());
    for (const QPoint at : {QPoint(300, 120), QPoint(20, 20), QPoint(200, 150), QPoint(800, 700)})
        EXPECT_EQ(grabbed.pixel(at), screen.pixel(at)) << at.x() << "," << at.y();
    message.kill();
    message.waitForFinished();
}

} // namespace
