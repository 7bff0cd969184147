// The movie window in a real window on an X server of the test's own: a
// small program (xvfb/movie_wnd_child.cpp) shows the timeline, a seek while
// playing, a file, full screen, scroll bars and the close back at 0, and
// reads the frame number each state's screen shows.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(MovieWndXvfb, ARealWindowShowsTheFrameOfEachStatesTime)
{
    tavex::testing::XDisplay display;
    QString error;
    ASSERT_TRUE(display.Start(error)) << error.toStdString();
    const QString shots = tavex::testing::BuildDir() + QStringLiteral("/screenshots/media");
    QDir().mkpath(shots);
    QProcess child;
    child.setProcessEnvironment(display.Environment());
    child.start(QStringLiteral(TAVEX_MOVIE_WND_CHILD), {shots, tavex::testing::Home()});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(120000)) << "the window program ended";
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    std::map<QString, std::pair<int, int>> seen;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ');
        if (parts.size() == 3)
            seen[parts[0]] = {parts[1].toInt(), parts[2].toInt()};
    }
    for (const char* state : {"timeline", "seek-while-playing", "file", "full-screen", "scroll-bars",
                              "closed-back-at-0", "seek-while-playing-pauses", "near-the-end-restarts-at-0",
                              "escape-leaves-full-screen", "wheel-40-scrolls-a-page"}) {
        const auto it = seen.find(QString::fromLatin1(state));
        ASSERT_NE(it, seen.end()) << state << "\n" << out.toStdString() << err.toStdString();
        EXPECT_EQ(it->second.second, it->second.first) << state;
    }
    for (const char* state :
         {"timeline", "seek-while-playing", "file", "full-screen", "scroll-bars", "closed-back-at-0"})
        EXPECT_TRUE(QFileInfo::exists(shots + QStringLiteral("/movie-xvfb-") + QString::fromLatin1(state) +
                                      QStringLiteral(".png")))
            << state;
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << err.toStdString();
}

} // namespace
