// The real program in a real window: an X server of its own on a free
// display, the window driven with xdotool and shot with FFmpeg's screen
// grabber. First start on a project, a second start handing over another,
// moved, resized and on the Present tab, File > Exit, and a restart that
// comes back there.
#include <shell/settings/ConfigBase.h>
#include <shell/tests/XvfbFixture.h>

#include <QImage>
#include <QThread>

using namespace tavex::shell_test;

namespace {

TEST_F(XvfbRun, AProjectAHandOverAMovedWindowOnThePresentTabAndARestartThatComesBackThere)
{
    const QString alpha = WriteProject(QStringLiteral("Alpha"));
    const QString beta = WriteProject(QStringLiteral("Beta"));

    StartProgram({alpha});
    QString window = WaitForWindow(QStringLiteral("Alpha - Tavex Manager"));
    ASSERT_FALSE(window.isEmpty()) << "the title names the project";
    EXPECT_EQ(WaitForGeometry(window, QStringLiteral("10,10 950x700")), QStringLiteral("10,10 950x700"));
    Grab(QStringLiteral("xvfb-1-first-start"));

    // The second start hands Beta over and ends; the first opens it.
    QProcess second;
    second.setProcessEnvironment(m_env);
    second.start(QStringLiteral(TAVEX_MANAGER), {beta});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    window = WaitForWindow(QStringLiteral("Beta - Tavex Manager"));
    ASSERT_FALSE(window.isEmpty()) << "the first instance opened the handed-over project";
    EXPECT_EQ(m_program.state(), QProcess::Running);
    Grab(QStringLiteral("xvfb-2-handed-over"));

    Tool(QStringLiteral("xdotool"),
         {QStringLiteral("windowmove"), window, QStringLiteral("120"), QStringLiteral("80")});
    Tool(QStringLiteral("xdotool"),
         {QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("760")});
    EXPECT_EQ(WaitForGeometry(window, QStringLiteral("120,80 1000x760")), QStringLiteral("120,80 1000x760"));
    Grab(QStringLiteral("xvfb-3-moved-resized"));

    // The Present tab, third on the left edge of the mode tabs.
    Tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("18"), QStringLiteral("194"),
          QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(700);
    Grab(QStringLiteral("xvfb-4-present-tab"));

    EXPECT_EQ(ExitThroughTheMenu(window), 0) << m_program.readAllStandardError().toStdString();
    {
        tavex::ResetRegistryForTesting();
        CRegKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager", KEY_READ),
                  ERROR_SUCCESS);
        EXPECT_EQ(ReadRegistryDword(key, u"InitialTab", 0), 2u);
        RECT rect{};
        ReadRegistryRect(key, u"ScreenRect", rect, RECT{});
        EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
                  (std::vector<LONG>{120, 80, 1120, 840}));
    }

    // Without a project the window comes back where it was, on the Present tab.
    StartProgram({});
    window = WaitForWindow(QStringLiteral("Tavex Manager"));
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(WaitForGeometry(window, QStringLiteral("120,80 1000x760")), QStringLiteral("120,80 1000x760"));
    Grab(QStringLiteral("xvfb-5-restarted"));
    EXPECT_EQ(ExitThroughTheMenu(window), 0) << m_program.readAllStandardError().toStdString();
}

// The pale yellow of a balloon's body in a grab: its bounding box.
QRect BalloonBody(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 235 && c.green() > 235 && c.blue() > 140 && c.blue() < 235)
                box = box.united(QRect(x, y, 1, 1));
        }
    return box;
}

TEST_F(XvfbRun, TheResetBalloonStandsAboveLeftNearTheRightEdgeWithItsShadowAndAKeyHidesIt)
{
    const QString alpha = WriteProject(QStringLiteral("Alpha"));
    StartProgram({alpha});
    const QString window = WaitForWindow(QStringLiteral("Alpha - Tavex Manager"));
    ASSERT_FALSE(window.isEmpty());
    // The window's top centre 20 pixels from the screen's right edge.
    const int width = 950, left = tavex::testing::XDisplay::kWidth - 20 - width / 2, top = 400;
    Tool(QStringLiteral("xdotool"),
         {QStringLiteral("windowmove"), window, QString::number(left), QString::number(top)});
    const QString geometry = QStringLiteral("%1,%2 950x700").arg(left).arg(top);
    ASSERT_EQ(WaitForGeometry(window, geometry), geometry);
    QThread::msleep(300);
    m_display.Keys(window, {QStringLiteral("alt+h")});
    QThread::msleep(400);
    m_display.Keys(window, {QStringLiteral("b")}); // Reset &Balloon Tips
    const QString shown = QStringLiteral(TAVEX_SHELL_SHOTS "/xvfb-balloon-reset.png");
    QRect body;
    QImage image;
    for (int i = 0; i < 20 && body.isEmpty(); ++i) {
        QThread::msleep(150);
        ASSERT_TRUE(m_display.Grab(shown));
        image = QImage(shown);
        body = BalloonBody(image);
    }
    ASSERT_FALSE(body.isEmpty()) << "no balloon in the grab";
    // Anchored at the window's top centre: mirrored to lie above it and to its
    // left, the stem 16 pixels in from the body's right side.
    const QPoint anchor(left + width / 2, top);
    EXPECT_LT(body.center().x(), anchor.x());
    EXPECT_LE(body.right(), anchor.x() + 16 + 2);
    EXPECT_LE(body.bottom(), anchor.y());
    EXPECT_LT(body.left(), anchor.x() - 100);
    // The stem's shadow, two pixels right of and below its point, darkens
    // the menu bar beneath it (the desktop elsewhere is black already).
    const QColor bar = image.pixelColor(anchor.x() - 80, top + 2);
    int darkened = 0;
    for (int y = top; y <= top + 3; ++y)
        for (int x = anchor.x() - 2; x <= anchor.x() + 6; ++x) {
            const int light = image.pixelColor(x, y).lightness();
            if (light > 30 && light < bar.lightness() - 15)
                ++darkened;
        }
    EXPECT_GT(darkened, 0) << "menu bar " << bar.name().toStdString();
    // Any key hides it.
    Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")});
    QRect after = body;
    for (int i = 0; i < 20 && !after.isEmpty(); ++i) {
        QThread::msleep(150);
        const QString hidden = QStringLiteral(TAVEX_SHELL_SHOTS "/xvfb-balloon-hidden.png");
        ASSERT_TRUE(m_display.Grab(hidden));
        after = BalloonBody(QImage(hidden));
    }
    EXPECT_TRUE(after.isEmpty()) << "the balloon stayed after a key";
    EXPECT_EQ(ExitThroughTheMenu(window), 0) << m_program.readAllStandardError().toStdString();
}

} // namespace
