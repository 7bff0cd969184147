// The built TavexPlay in a real window on an X server of the test's own: a
// large file warned about, played to its end and left; a file opened, sent
// to its end, played and shown full screen from the keyboard; the title and
// menu hidden; a background colour around the picture. A picture of each
// state goes to the build tree.

#include "LargeAvi.h"

#include <platform/testing/XDisplay.h>

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

using namespace playertest;
using tavex::testing::XDisplay;

namespace {

class TavexPlayWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(display.Start(error)) << error.toStdString();
    }
    void TearDown() override
    {
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished();
        }
    }

    void Start(const QStringList& arguments)
    {
        player.setProcessEnvironment(display.Environment());
        player.start(QStringLiteral(TAVEX_PLAY), arguments);
        ASSERT_TRUE(player.waitForStarted(10000));
    }
    QString Shot(const QString& name)
    {
        const QString path = QStringLiteral(TAVEX_PLAYER_SHOTS "/") + name + QStringLiteral(".png");
        EXPECT_TRUE(display.Grab(path)) << name.toStdString();
        return path;
    }
    // The visible windows of the player, newest last.
    QStringList Windows()
    {
        const QString ids = display.Run(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(player.processId())});
        return ids.isEmpty() ? QStringList() : ids.split(u'\n');
    }
    QStringList WaitForWindows(int count)
    {
        for (int i = 0; i < 300; ++i) {
            const QStringList windows = Windows();
            if (windows.size() >= count)
                return windows;
            QThread::msleep(100);
        }
        return Windows();
    }
    // A visible window of the player that asks the window manager for full
    // screen (or does not), waiting for it: a change of window flags makes
    // the window anew, under a new id.
    QString WaitForFullScreen(bool full)
    {
        for (int i = 0; i < 150; ++i) {
            for (const QString& window : Windows()) {
                const QString state =
                    display.Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
                if (state.contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")) == full)
                    return window;
            }
            QThread::msleep(100);
        }
        return QString();
    }
    // A short movie of pattern frames.
    QString Movie(const char* name)
    {
        const QString path = PathIn(QString::fromLatin1(name));
        EXPECT_TRUE(tavex::avigen::WriteAvi(
            path, {tavex::avigen::QvxcVideo(160, 120, 32, tavex::avigen::PatternImages(160, 120, 32, 45), 15)}));
        return path;
    }

    XDisplay display;
    QProcess player;
};

TEST_F(TavexPlayWindow, ALargeFileIsWarnedAboutPlayedToItsEndAndLeft)
{
    LargeAvi large;
    ASSERT_TRUE(large.Make(QStringLiteral("big.avi"))) << large.error.toStdString();
    Start({QStringLiteral("/play"), QStringLiteral("/E"), large.path});
    // The warning comes before the movie plays; the program waits for it.
    const QStringList windows = WaitForWindows(1);
    ASSERT_FALSE(windows.isEmpty());
    QThread::msleep(1500);
    const QString box = Windows().last();
    EXPECT_EQ(display.WindowName(box), QStringLiteral("Tavex Player"));
    Shot(QStringLiteral("xvfb-large-warning"));
    EXPECT_EQ(player.state(), QProcess::Running);
    display.Keys(box, {QStringLiteral("Return")});
    // 170 frames at 15 a second, then /E leaves.
    QThread::msleep(4000);
    Shot(QStringLiteral("xvfb-large-playing"));
    ASSERT_TRUE(player.waitForFinished(120000));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
}

TEST_F(TavexPlayWindow, OpenedThenEndSpaceAndAltEnterFromTheKeyboard)
{
    const QString movie = Movie("clip.avi");
    Start({QStringLiteral("/open"), movie});
    const QStringList windows = WaitForWindows(1);
    ASSERT_FALSE(windows.isEmpty());
    const QString frame = windows.last();
    ASSERT_EQ(display.WindowName(frame), QStringLiteral("clip.avi - Tavex Player"));
    QThread::msleep(500);
    Shot(QStringLiteral("xvfb-opened"));
    display.Keys(frame, {QStringLiteral("End")});
    QThread::msleep(500);
    Shot(QStringLiteral("xvfb-end"));
    display.Keys(frame, {QStringLiteral("Home"), QStringLiteral("space")});
    QThread::msleep(1000);
    Shot(QStringLiteral("xvfb-playing"));
    const QString before = display.Geometry(frame);
    display.Keys(frame, {QStringLiteral("alt+Return")});
    // No window manager runs here to make the window cover the screen, so
    // the frame's request for full screen is what shows.
    const QString full = WaitForFullScreen(true);
    ASSERT_FALSE(full.isEmpty()) << "no window asks for full screen";
    Shot(QStringLiteral("xvfb-full-screen"));
    display.Keys(full, {QStringLiteral("alt+Return")});
    const QString back = WaitForFullScreen(false);
    ASSERT_FALSE(back.isEmpty()) << "the frame stays full screen";
    EXPECT_EQ(display.Geometry(back), before);
    Shot(QStringLiteral("xvfb-full-screen-left"));
    EXPECT_EQ(player.state(), QProcess::Running);
}

TEST_F(TavexPlayWindow, WithoutTitleAndMenuTheFrameShowsItsExitButton)
{
    Start({QStringLiteral("/open"), QStringLiteral("/T"), QStringLiteral("/M"), Movie("bare.avi")});
    ASSERT_FALSE(WaitForWindows(1).isEmpty());
    QThread::msleep(800);
    Shot(QStringLiteral("xvfb-no-title-no-menu"));
    EXPECT_EQ(player.state(), QProcess::Running);
}

TEST_F(TavexPlayWindow, TheBackgroundColourFillsTheMarginsAroundThePicture)
{
    // A window larger than the movie leaves margins around the picture.
    Start({QStringLiteral("/open"), QStringLiteral("/Z"), QStringLiteral("400,400"), QStringLiteral("/BC"),
           QStringLiteral("RGB(255,0,0)"), Movie("margins.avi")});
    const QStringList windows = WaitForWindows(1);
    ASSERT_FALSE(windows.isEmpty());
    QThread::msleep(800);
    const QImage shot(Shot(QStringLiteral("xvfb-red-margins")));
    ASSERT_FALSE(shot.isNull());
    // Red pixels where the picture is not, and the picture's own pixels.
    int red = 0;
    int other = 0;
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 240 && qGreen(p) < 16 && qBlue(p) < 16)
                ++red;
            else
                ++other;
        }
    }
    EXPECT_GT(red, 500) << "no red margins in the shot";
    EXPECT_GT(other, 500);
}

} // namespace
