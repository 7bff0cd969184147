// The installed reader library's marker details dialog once in a real
// window: on an X server of the test's own, xdotool records an audio note
// on the null sound device, types the folder "A\B", says Yes to creating it
// and presses OK; the recording saved and opened again gives the folder
// and the note. Pictures of each state go to screenshots/dialogs/.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(MarkerDetailsWindow, ANoteAndANewFolderMadeInTheRealWindowAreReadBack)
{
    tavex::testing::XDisplay display;
    QString error;
    ASSERT_TRUE(display.Start(error)) << error.toStdString();
    QProcess demo;
    demo.setProcessEnvironment(display.Environment());
    demo.start(QStringLiteral(TAVEX_MARKER_WINDOW), {});
    ASSERT_TRUE(demo.waitForStarted(10000));
    QString output;
    QMap<QString, QStringList> places;
    // The first line that starts so, its words after the first.
    const auto waitFor = [&](const QString& start) {
        for (int waited = 0; waited < 120000; waited += 100) {
            output += QString::fromUtf8(demo.readAllStandardOutput());
            for (const QString& line : output.split(u'\n'))
                if (line.startsWith(start + u' '))
                    return line.mid(start.size() + 1);
            demo.waitForReadyRead(100);
        }
        return QString();
    };
    const auto click = [&](const QString& place) {
        const QStringList xy = place.split(u' ');
        ASSERT_EQ(xy.size(), 2) << place.toStdString();
        display.Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), xy[0], xy[1]});
        display.Run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    };
    const QString shots = tavex::testing::BuildDir() + QStringLiteral("/screenshots/dialogs");
    QDir().mkpath(shots);

    const QString window = display.WaitForWindowNamed(QStringLiteral("Marker Details"));
    ASSERT_FALSE(window.isEmpty()) << demo.readAllStandardError().toStdString();
    const QString record = waitFor(QStringLiteral("control 1045"));
    const QString stop = waitFor(QStringLiteral("control 1047"));
    const QString folder = waitFor(QStringLiteral("control 1271"));
    const QString ok = waitFor(QStringLiteral("control 1"));
    ASSERT_FALSE(ok.isEmpty()) << output.toStdString();
    EXPECT_TRUE(display.Grab(shots + QStringLiteral("/xvfb_marker_details.png")));

    click(record);
    QThread::msleep(1500);
    EXPECT_TRUE(display.Grab(shots + QStringLiteral("/xvfb_marker_details_recording.png")));
    click(stop);
    click(folder);
    display.Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("A\\B")});
    EXPECT_TRUE(display.Grab(shots + QStringLiteral("/xvfb_marker_details_filled.png")));
    click(ok);
    const QString yes = waitFor(QStringLiteral("yes"));
    ASSERT_FALSE(yes.isEmpty()) << output.toStdString();
    EXPECT_EQ(waitFor(QStringLiteral("question")),
              QStringLiteral("The folder \"Markers\\A\\B\" does not exist.  Do you wish to create it?"));
    EXPECT_TRUE(display.Grab(shots + QStringLiteral("/xvfb_marker_details_question.png")));
    click(yes);

    EXPECT_EQ(waitFor(QStringLiteral("edited")), QStringLiteral("ok")) << output.toStdString();
    EXPECT_EQ(waitFor(QStringLiteral("folder")), QStringLiteral("A\\B")) << output.toStdString();
    EXPECT_TRUE(waitFor(QStringLiteral("note")).endsWith(QStringLiteral(".wav"))) << output.toStdString();
    EXPECT_EQ(waitFor(QStringLiteral("file")), QStringLiteral("1")) << output.toStdString();
    ASSERT_TRUE(demo.waitForFinished(30000));
    EXPECT_EQ(demo.exitCode(), 0) << output.toStdString() << demo.readAllStandardError().toStdString();
}

} // namespace
