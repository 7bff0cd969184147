// The strip once in a real window: on an X server of the test's own,
// xdotool drags the playhead, a task handle past the right edge of the
// zoomed view (which scrolls while it is held there) and the zoom slider; a
// picture after each goes to screenshots/timeline/ in the build tree.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>

#include <QPoint>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Strip {
    tavex::testing::XDisplay display;
    QProcess program;
    QString window;
    int left = 0, top = 0;

    // A press, moves and a release at points of the window.
    void Drag(const std::vector<QPoint>& points, int holdMs = 0)
    {
        QStringList args{QStringLiteral("mousemove"), QString::number(left + points[0].x()),
                         QString::number(top + points[0].y()), QStringLiteral("mousedown"), QStringLiteral("1")};
        display.Run(QStringLiteral("xdotool"), args);
        for (size_t i = 1; i < points.size(); ++i) {
            QThread::msleep(60);
            display.Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(left + points[i].x()),
                                                    QString::number(top + points[i].y())});
        }
        QThread::msleep(holdMs + 60);
        display.Run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        QThread::msleep(200);
    }
    std::vector<std::pair<std::string, long long>> Lines()
    {
        std::vector<std::pair<std::string, long long>> out;
        program.waitForReadyRead(500);
        for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() >= 2)
                out.emplace_back(parts[0].toStdString(), parts[1].toLongLong());
            else if (!parts.isEmpty() && !parts[0].isEmpty())
                out.emplace_back(parts[0].toStdString(), 0);
        }
        return out;
    }
};

TEST(StripWindow, DragsOnTheRealStripSeekTheFakePlayerInOrder)
{
    Strip s;
    QString error;
    ASSERT_TRUE(s.display.Start(error)) << error.toStdString();
    s.program.setProcessEnvironment(s.display.Environment());
    s.program.start(QStringLiteral(TAVEX_STRIP_WINDOW), {});
    ASSERT_TRUE(s.program.waitForStarted(10000));
    s.window = s.display.WaitForWindowNamed(QStringLiteral("Timeline Strip"));
    ASSERT_FALSE(s.window.isEmpty()) << s.program.readAllStandardError().toStdString();
    const QString geometry = s.display.Geometry(s.window);
    const QStringList parts = geometry.split(QLatin1Char(' ')).value(0).split(QLatin1Char(','));
    s.left = parts.value(0).toInt();
    s.top = parts.value(1).toInt();
    s.Lines();
    const QString shots = tavex::testing::BuildDir() + QStringLiteral("/screenshots/timeline");

    // The view shows 10 s - 30 s, 1/30 s a pixel: 12 s lies at x 79.
    s.Drag({{79, 27}, {139, 27}, {199, 27}, {259, 27}});
    EXPECT_TRUE(s.display.Grab(shots + QStringLiteral("/window_playhead_dragged.png")));
    std::vector<long long> seeks;
    for (const auto& [what, t] : s.Lines())
        if (what == "seek")
            seeks.push_back(t);
    ASSERT_GE(seeks.size(), 3u);
    EXPECT_TRUE(std::is_sorted(seeks.begin(), seeks.end()));
    EXPECT_NEAR(seeks.front(), 120000000, 1000000);
    EXPECT_NEAR(seeks.back(), 180000000, 1000000);

    // The task's end handle (25 s, its icon left of x 469) past the right edge, held there.
    s.Drag({{460, 43}, {560, 43}, {660, 43}}, 1200);
    EXPECT_TRUE(s.display.Grab(shots + QStringLiteral("/window_handle_scrolled.png")));
    bool applied = false;
    long long lastEnd = 0;
    long long scrolledTo = 0;
    for (const auto& [what, t] : s.Lines()) {
        applied = applied || what == "apply";
        if (what == "seek")
            scrolledTo = std::max(scrolledTo, t);
    }
    EXPECT_TRUE(applied);
    // The handle went on past 30 s while the view scrolled under it.
    EXPECT_GT(scrolledTo, 320000000);

    // The zoom slider (10 s - 30 s of the whole at x 119 - 319) moved right.
    s.Drag({{219, 3}, {244, 3}, {269, 3}});
    EXPECT_TRUE(s.display.Grab(shots + QStringLiteral("/window_zoom_slider_moved.png")));
    bool moved = false;
    for (const auto& [what, t] : s.Lines())
        if (what == "view") {
            moved = true;
            lastEnd = t;
        }
    EXPECT_TRUE(moved);
    EXPECT_GT(lastEnd, 0);

    s.display.Keys(s.window, {"Escape"});
    if (!s.program.waitForFinished(10000))
        s.program.kill();
}

} // namespace
