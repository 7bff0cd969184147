// The Search Editor in a real window on an X server of the test's own:
// xdotool clicks the keystrokes link, and the event-reader library's own
// keystroke dialog opens over the editor. A screen grab per state.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using tavex::testing::XDisplay;

namespace {

// The editor program on an X server of the test's own.
class EditorWindow : public ::testing::Test
{
protected:
    // The server starts first, since the demo runs in the environment the display hands out. A
    // failed assertion here skips the test body.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(display.Start(error)) << error.toStdString();
        demo.setProcessEnvironment(display.Environment());
        demo.start(QStringLiteral(TAVEX_EDITOR_DEMO), {});
        ASSERT_TRUE(demo.waitForStarted(10000));
    }

    // Declared before the demo so that it is destroyed after it: QProcess kills a child still
    // running in its destructor, and the X server outlives that.
    XDisplay display;
    QProcess demo;
};

} // namespace

TEST_F(EditorWindow, TheKeystrokesLinkOpensTheReadersOwnDialog)
{
    QString output;
    // Returns the first whole line with the given start, or an empty string when none comes.
    // Output is gathered across calls, so a line read during an earlier wait is still found.
    const auto waitFor = [&](const QString& start) {
        // At most 1200 passes of up to 100 ms each, so about two minutes; a pass ends sooner when
        // output arrives.
        for (int waited = 0; waited < 120000; waited += 100) {
            output += QString::fromUtf8(demo.readAllStandardOutput());
            for (const QString& line : output.split(u'\n'))
                if (line.startsWith(start))
                    return line;
            demo.waitForReadyRead(100);
        }
        return QString();
    };
    const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
    QDir().mkpath(dir);
    // When the demo finds no link it lists the kinds and says "no link", which does not match this
    // start; the wait then runs out and the message below shows that list.
    const QString link = waitFor(QStringLiteral("link "));
    ASSERT_FALSE(link.isEmpty()) << output.toStdString();
    const QStringList parts = link.split(u' ');
    // "link 640 480" gives three parts, and the last two are screen coordinates, as mousemove
    // takes them.
    ASSERT_EQ(parts.size(), 3);
    ASSERT_FALSE(display.WaitForWindowNamed(QStringLiteral("Search Editor")).isEmpty());
    EXPECT_TRUE(display.Grab(dir + QStringLiteral("/xvfb_editor.png")));
    display.Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), parts[1], parts[2]});
    display.Run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    const QString keystrokes = display.WaitForWindowNamed(QStringLiteral("Keystrokes"), 30000);
    EXPECT_FALSE(keystrokes.isEmpty()) << "the reader's dialog did not open";
    EXPECT_TRUE(display.Grab(dir + QStringLiteral("/xvfb_editor_keystrokes.png")));
    demo.write("quit\n");
    // End of input closes the editor just as "quit" does.
    demo.closeWriteChannel();
    EXPECT_FALSE(waitFor(QStringLiteral("closed")).isEmpty()) << output.toStdString();
    if (!demo.waitForFinished(10000))
        demo.kill();
}

TEST_F(EditorWindow, AWindowSizedLargerLaysItsControlsOutAgain)
{
    const QString window = display.WaitForWindowNamed(QStringLiteral("Search Editor"));
    ASSERT_FALSE(window.isEmpty());
    const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
    QDir().mkpath(dir);
    const QString before = display.Geometry(window);
    display.Run(QStringLiteral("xdotool"),
                {QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
    // The position is kept and only the size replaced: "10,10 640x480" becomes "10,10 1000x700".
    const QString after = display.WaitForGeometry(window, before.section(u' ', 0, 0) + QStringLiteral(" 1000x700"));
    EXPECT_TRUE(after.endsWith(QStringLiteral(" 1000x700"))) << after.toStdString();
    EXPECT_TRUE(display.Grab(dir + QStringLiteral("/xvfb_editor_sized.png")));
    demo.write("quit\n");
    demo.closeWriteChannel();
    if (!demo.waitForFinished(20000))
        demo.kill();
    // The demo returns 2 when the reader library fails to load or register.
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardOutput().toStdString();
}
