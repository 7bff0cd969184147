#include <e2e/PresentSteps.h>

#include <e2e/PresentScreen.h>
#include <e2e/SessionFixtures.h>

#include <tools/capturegen/SampleCaptures.h>

#include <platform/testing/ScreenFrames.h>
#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

namespace tavex::e2e {

namespace {

// A new title clip and a graph clip last this long unless changed.
constexpr double kPictureClipSeconds = 4.0;

void Shot(SessionDriver& driver, const QString& name)
{
    driver.WaitForStillScreen();
    EXPECT_FALSE(driver.Shot(name).isEmpty()) << "the grab of " << name.toStdString();
}

// The strip as the screen shows it now, waiting for it to be drawn.
std::optional<StripLayout> Strip(SessionDriver& driver, const QRect& window)
{
    std::optional<StripLayout> strip;
    SessionDriver::WaitFor([&] { return (strip = FindStrip(driver.Screen(), window)).has_value(); }, 15000);
    return strip;
}

// Waits until `count` slots from the first show a clip. The slots stay
// where the empty strip showed them; a selected one loses its frame.
bool WaitForFilled(SessionDriver& driver, const StripLayout& strip, int count, int* seen = nullptr)
{
    int filled = -1;
    const bool done = SessionDriver::WaitFor(
        [&] {
            filled = FilledSlots(driver.Screen(), strip);
            return filled == count;
        },
        20000);
    if (seen)
        *seen = filled;
    return done && driver.WaitForStillScreen();
}

// The tree's selected row, as the point a drag starts from: on its icon,
// just right of the highlight.
std::optional<QPoint> SelectedRow(SessionDriver& driver, const QRect& window)
{
    // The tree stands in the window's left part.
    const QRect left(window.topLeft(), QSize(window.width() * 2 / 5, window.height()));
    std::optional<QPoint> row;
    SessionDriver::WaitFor([&] { return (row = TreeSelection(driver.Screen(), left)).has_value(); }, 10000);
    return row;
}

// Picks a row of the tree by typing the start of its name, as the tree's
// keyboard search finds the next shown row that begins so.
void TypeInTree(SessionDriver& driver, const QString& text)
{
    driver.Type(text);
    driver.WaitForStillScreen();
}

// The seconds the first task of the generator's recordings lasts.
double FirstTaskSeconds()
{
    std::uint32_t start = 0, end = 0;
    for (const auto& action : tavex::capturegen::SampleTasks()) {
        if (action.taskId == 1 && action.action == tavex::capturegen::kTaskStart)
            start = action.time;
        if (action.taskId == 1 && action.action == tavex::capturegen::kTaskEnd)
            end = action.time;
    }
    return (end - start) / 1000.0;
}

// Where the generator's first task starts, in seconds of the recording.
double FirstTaskStart()
{
    for (const auto& action : tavex::capturegen::SampleTasks())
        if (action.taskId == 1 && action.action == tavex::capturegen::kTaskStart)
            return action.time / 1000.0;
    return 0;
}

// One frame of a video at a time, as ffmpeg decodes it (w x h).
QImage FrameAt(const QString& video, double seconds, QSize size)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-ss"),
                  QString::number(seconds, 'f', 3), QStringLiteral("-i"), video, QStringLiteral("-frames:v"),
                  QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("rgb24"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
        return {};
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    if (bytes.size() < qsizetype(size.width()) * size.height() * 3)
        return {};
    return QImage(reinterpret_cast<const uchar*>(bytes.constData()), size.width(), size.height(), size.width() * 3,
                  QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

struct Colours {
    int distinct = 0;  // colours, to the nearest 16 per channel
    double bright = 0; // share of nearly white pixels
    double bluish = 0; // share of pixels clearly more blue than red
};

Colours ColoursOf(const QImage& frame)
{
    Colours out;
    std::set<QRgb> seen;
    int bright = 0, bluish = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb c = frame.pixel(x, y);
            seen.insert(c & 0xF0F0F0);
            bright += qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
            bluish += qBlue(c) > qRed(c) + 40;
        }
    const double all = std::max(1, frame.width() * frame.height());
    out.distinct = static_cast<int>(seen.size());
    out.bright = bright / all;
    out.bluish = bluish / all;
    return out;
}

} // namespace

void ProduceHighlightVideo(SessionDriver& driver, const QString& main, const QString& graphName,
                           const QString& screenVideo, HighlightVideo& video)
{
    // The Present tab, the third of the mode tabs.
    driver.Click(main, 30, 200);
    ASSERT_TRUE(driver.WaitForStillScreen());
    const QRect window = driver.PlaceOf(main);
    std::optional<StripLayout> strip = Strip(driver, window);
    Shot(driver, QStringLiteral("07-present"));
    ASSERT_TRUE(strip.has_value()) << "the Present mode shows the storyboard strip";
    driver.Log(QStringLiteral("   the strip's first slot at %1,%2, the blank tab at %3,%4")
                   .arg(strip->places.front().left())
                   .arg(strip->places.front().top())
                   .arg(strip->blankTab.x())
                   .arg(strip->blankTab.y()));

    // The blank tab makes a storyboard and opens its name for typing;
    // clicked into again, as the edit may lose the keyboard to the window.
    const QPoint tab = strip->blankTab;
    driver.ClickAt(tab);
    ASSERT_TRUE(driver.WaitForStillScreen());
    driver.ClickAt(tab);
    driver.Keys(main, {QStringLiteral("ctrl+a")});
    driver.Type(video.storyboard);
    driver.Keys(main, {QStringLiteral("Return")});
    strip = Strip(driver, window);
    ASSERT_TRUE(strip.has_value());
    const StripLayout board = *strip;
    ASSERT_TRUE(WaitForFilled(driver, board, 0)) << "the new storyboard is shown, empty";
    Shot(driver, QStringLiteral("07-new-storyboard"));

    // The first recording's first task from the tree onto the first slot.
    const std::optional<QPoint> anyRow = SelectedRow(driver, window);
    ASSERT_TRUE(anyRow.has_value()) << "a selected row in the project tree";
    driver.ClickAt(*anyRow);
    driver.Keys(main, {QStringLiteral("Home")});
    TypeInTree(driver, QStringLiteral("Participant 1"));
    driver.Keys(main, {QStringLiteral("Right")});
    TypeInTree(driver, QStringLiteral("Tasks"));
    driver.Keys(main, {QStringLiteral("Right")});
    TypeInTree(driver, QString::fromStdU16String(kTaskNames[0]));
    const std::optional<QPoint> task = SelectedRow(driver, window);
    Shot(driver, QStringLiteral("07-tree-task"));
    ASSERT_TRUE(task.has_value()) << "the task chosen in the tree";
    driver.Drag(*task, board.places[0].center());
    int filled = -1;
    ASSERT_TRUE(WaitForFilled(driver, board, 1, &filled)) << "the task on the strip; places filled " << filled;
    Shot(driver, QStringLiteral("07-task-dropped"));

    // Its menu's Insert New Title Clip... puts a title before it.
    driver.ClickAt(board.places[0].center());
    driver.ClickAt(board.places[0].center(), 1, 3);
    ASSERT_TRUE(driver.WaitForStillScreen());
    driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("i")});
    const QString details = driver.Visible(QStringLiteral("Title Clip Details"), 20000);
    ASSERT_FALSE(details.isEmpty()) << "Insert New Title Clip... asks for the title";
    driver.Keys(details, {QStringLiteral("ctrl+a")});
    driver.Type(video.title);
    Shot(driver, QStringLiteral("07-title-details"));
    // OK, left of Cancel at the dialog's bottom right.
    const QSize size = driver.SizeOf(details);
    driver.Click(details, size.width() * 331 / 420, size.height() * 247 / 260);
    ASSERT_TRUE(driver.Gone(QStringLiteral("Title Clip Details"))) << "OK closes the title's dialog";
    ASSERT_TRUE(WaitForFilled(driver, board, 2, &filled)) << "the title before the task; places filled " << filled;

    // The graph saved in Graph mode, from the study's graphs folder.
    const std::optional<QPoint> again = SelectedRow(driver, window);
    ASSERT_TRUE(again.has_value());
    driver.ClickAt(*again);
    driver.Keys(main, {QStringLiteral("Home")});
    TypeInTree(driver, QStringLiteral("Graphs"));
    driver.Keys(main, {QStringLiteral("Right")});
    TypeInTree(driver, graphName);
    const std::optional<QPoint> graph = SelectedRow(driver, window);
    ASSERT_TRUE(graph.has_value()) << "the graph chosen in the tree";
    driver.Drag(*graph, board.places[2].center());
    ASSERT_TRUE(WaitForFilled(driver, board, 3, &filled)) << "the graph after the task; places filled " << filled;
    Shot(driver, QStringLiteral("07-storyboard"));
    video.titleSeconds = kPictureClipSeconds;
    video.clipSeconds = FirstTaskSeconds();
    video.graphSeconds = kPictureClipSeconds;

    // Ctrl+H: the storyboard; a custom AVI of full frames, which outside
    // tools read (ffmpeg knows no decoder of the lossless preset's codec);
    // the standard size; the folder.
    driver.Keys(main, {QStringLiteral("ctrl+h")});
    const QString wizard = driver.Visible(QStringLiteral("Production Wizard"), 30000);
    ASSERT_FALSE(wizard.isEmpty()) << "Ctrl+H opens the production wizard";
    Shot(driver, QStringLiteral("07-wizard-storyboards"));
    driver.Keys(wizard, {QStringLiteral("alt+n")});
    ASSERT_TRUE(driver.WaitForStillScreen());
    // A button's key clicks it a moment later: Custom Settings... is
    // enabled only then.
    driver.Keys(wizard, {QStringLiteral("alt+c")});
    ASSERT_TRUE(driver.WaitForStillScreen());
    driver.Keys(wizard, {QStringLiteral("alt+s")});
    const QString custom = driver.Visible(QStringLiteral("Custom Settings"), 20000);
    ASSERT_FALSE(custom.isEmpty()) << "Custom Settings... opens its dialog";
    driver.Keys(custom, {QStringLiteral("alt+v")});
    const QString compression = driver.Visible(QStringLiteral("Video Compression Setup"), 20000);
    ASSERT_FALSE(compression.isEmpty()) << "Video Setup... opens the compressors";
    driver.Keys(compression, {QStringLiteral("alt+c")});
    driver.Type(QStringLiteral("Full"));
    Shot(driver, QStringLiteral("07-wizard-compressor"));
    driver.Keys(compression, {QStringLiteral("Return")});
    ASSERT_TRUE(driver.Gone(QStringLiteral("Video Compression Setup")));
    Shot(driver, QStringLiteral("07-wizard-custom"));
    driver.Keys(custom, {QStringLiteral("Return")});
    ASSERT_TRUE(driver.Gone(QStringLiteral("Custom Settings")));
    Shot(driver, QStringLiteral("07-wizard-encoding"));
    driver.Keys(wizard, {QStringLiteral("alt+n")});
    ASSERT_TRUE(driver.WaitForStillScreen());
    // The standard size list's first entry.
    video.size = QSize(640, 480);
    driver.Keys(wizard, {QStringLiteral("alt+s")});
    Shot(driver, QStringLiteral("07-wizard-size"));
    driver.Keys(wizard, {QStringLiteral("alt+n")});
    Shot(driver, QStringLiteral("07-wizard-destination"));

    // Finish, left of Cancel; the progress window while the file is written.
    const QSize wizardSize = driver.SizeOf(wizard);
    driver.Click(wizard, wizardSize.width() - 139, wizardSize.height() - 27);
    QString progress, results;
    SessionDriver::WaitFor(
        [&] {
            for (const auto& [id, name] : driver.VisibleWindows()) {
                if (name == QStringLiteral("Production Results"))
                    results = id;
                else if (progress.isEmpty() && name.endsWith(QStringLiteral("% - Rendering"))) {
                    progress = name;
                    driver.Shot(QStringLiteral("07-progress"));
                }
            }
            return !results.isEmpty();
        },
        120000);
    ASSERT_FALSE(results.isEmpty()) << "the production's results; windows " << driver.VisibleNames().toStdString();
    EXPECT_FALSE(progress.isEmpty()) << "a progress window while the video was written";
    driver.Log(QStringLiteral("   the progress window: %1").arg(progress));
    Shot(driver, QStringLiteral("07-results"));

    const QString folder = tavex::testing::Home() + QStringLiteral("/Videos");
    const QString path = folder + u'/' + video.storyboard + QStringLiteral(".avi");
    ASSERT_TRUE(QFileInfo(path).isFile()) << QDir(folder).entryList().join(u' ').toStdString();
    video.path = path;

    // What ffprobe reads: the chosen size, the sound, the storyboard's length.
    int code = -1;
    const QString probed = driver.Tool(QStringLiteral("ffprobe"),
                                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                        QStringLiteral("stream=codec_type,width,height:format=duration"),
                                        QStringLiteral("-of"), QStringLiteral("json"), path},
                                       &code);
    ASSERT_EQ(code, 0) << probed.toStdString();
    driver.Log(QStringLiteral("   ffprobe: %1").arg(QString(probed).simplified()));
    const QJsonObject info = QJsonDocument::fromJson(probed.toUtf8()).object();
    QSize shown;
    bool sound = false;
    for (const QJsonValue& stream : info.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = stream.toObject();
        if (s.value(QStringLiteral("codec_type")).toString() == QStringLiteral("video"))
            shown = QSize(s.value(QStringLiteral("width")).toInt(), s.value(QStringLiteral("height")).toInt());
        sound = sound || s.value(QStringLiteral("codec_type")).toString() == QStringLiteral("audio");
    }
    EXPECT_EQ(shown, video.size) << "a video stream of the chosen size";
    EXPECT_TRUE(sound) << "a sound stream";
    const double seconds =
        info.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    const double expected = video.titleSeconds + video.clipSeconds + video.graphSeconds;
    EXPECT_NEAR(seconds, expected, 1.0 / kScreenRate) << "title, task and graph, within one frame";

    // The title's white text on its plain ground first, the task's frames
    // of the recording, the graph's blue bars at the end.
    const double clipMiddle = video.titleSeconds + video.clipSeconds / 2;
    const QImage title = FrameAt(path, video.titleSeconds / 2, video.size);
    const QImage clip = FrameAt(path, clipMiddle, video.size);
    const QImage chart = FrameAt(path, expected - video.graphSeconds / 2, video.size);
    ASSERT_FALSE(title.isNull());
    ASSERT_FALSE(clip.isNull());
    ASSERT_FALSE(chart.isNull());
    const QString shots = QFileInfo(driver.LogPath()).path();
    title.save(shots + QStringLiteral("/07-frame-title.png"));
    clip.save(shots + QStringLiteral("/07-frame-clip.png"));
    chart.save(shots + QStringLiteral("/07-frame-graph.png"));
    const Colours t = ColoursOf(title), g = ColoursOf(chart);
    driver.Log(QStringLiteral("   title frame: %1 colours, %2 bright; graph frame: %3 colours, %4 bluish")
                   .arg(t.distinct)
                   .arg(t.bright, 0, 'f', 3)
                   .arg(g.distinct)
                   .arg(g.bluish, 0, 'f', 3));
    EXPECT_GT(t.bright, 0.002) << "the title's text";
    EXPECT_LT(t.bright, 0.5) << "on the title's ground";
    EXPECT_LT(t.bluish, 0.001) << "no graph in the title's time";
    EXPECT_GT(g.bluish, 0.01) << "the graph's bars";
    EXPECT_NE(title, chart);
    tavex::testing::ScreenFrames recording;
    QString error;
    ASSERT_TRUE(recording.Load(screenVideo, kScreenWidth, kScreenHeight, error)) << error.toStdString();
    const std::optional<QPoint> at = recording.Locate(clip);
    ASSERT_TRUE(at.has_value()) << "the recording's frames in the clip's time";
    video.clipAt = *at;
    const int frame = recording.Identify(clip, *at);
    const int expectedFrame = static_cast<int>((FirstTaskStart() + video.clipSeconds / 2) * kScreenRate);
    driver.Log(QStringLiteral("   the clip's middle shows frame %1 at %2,%3").arg(frame).arg(at->x()).arg(at->y()));
    EXPECT_NEAR(frame, expectedFrame, 1) << "the task's middle";
}

void PlayHighlightVideo(SessionDriver& driver, const HighlightVideo& video, const QString& screenVideo)
{
    ASSERT_FALSE(video.path.isEmpty()) << "a produced video";
    // The results' Play hands a custom AVI to the desktop's player, which
    // a test machine has none of: closed, and TavexPlay started on the file.
    const QString results = driver.Visible(QStringLiteral("Production Results"), 5000);
    ASSERT_FALSE(results.isEmpty()) << "the production's results";
    driver.Keys(results, {QStringLiteral("Return")});
    ASSERT_TRUE(driver.Gone(QStringLiteral("Production Results"))) << "Close closes the results";
    QProcess play;
    play.setProcessEnvironment(driver.Environment());
    play.start(QStringLiteral(TAVEX_PLAY), {video.path});
    ASSERT_TRUE(play.waitForStarted(10000)) << TAVEX_PLAY;
    const auto stop = qScopeGuard([&play] {
        if (play.state() != QProcess::NotRunning && !play.waitForFinished(10000)) {
            play.kill();
            play.waitForFinished();
        }
    });
    const QString name = QFileInfo(video.path).fileName() + QStringLiteral(" - Tavex Player");
    const QString player = driver.Visible(name, 60000);
    ASSERT_FALSE(player.isEmpty()) << "TavexPlay shows the video; windows " << driver.VisibleNames().toStdString();
    const QRect place = driver.PlaceOf(player);

    // The title first: its frame where the player shows the video.
    tavex::testing::ScreenFrames produced, recording;
    QString error;
    ASSERT_TRUE(produced.Load(video.path, video.size.width(), video.size.height(), error)) << error.toStdString();
    ASSERT_TRUE(recording.Load(screenVideo, kScreenWidth, kScreenHeight, error)) << error.toStdString();
    std::optional<QPoint> at;
    SessionDriver::WaitFor(
        [&] {
            const QImage screen = driver.Screen();
            const QRect inside = place.intersected(screen.rect());
            if (const auto found = produced.Locate(screen.copy(inside), 0, 0))
                at = *found + inside.topLeft();
            return at.has_value();
        },
        10000);
    driver.Shot(QStringLiteral("08-tavexplay-title"));
    ASSERT_TRUE(at.has_value()) << "TavexPlay shows the title";
    driver.Log(QStringLiteral("   the title at %1,%2").arg(at->x()).arg(at->y()));

    // Then the task's frames of the recording, in order, till the graph.
    const QPoint clipAt = *at + video.clipAt;
    const QRect picture(*at, video.size);
    std::vector<int> frames;
    bool graph = false;
    SessionDriver::WaitFor(
        [&] {
            const QImage screen = driver.Screen();
            const int frame = recording.Identify(screen, clipAt);
            if (frame >= 0 && (frames.empty() || frames.back() != frame)) {
                frames.push_back(frame);
                if (frames.size() == 1)
                    driver.Shot(QStringLiteral("08-tavexplay-clip"));
            }
            graph = frame < 0 && !frames.empty() && ColoursOf(screen.copy(picture)).bluish > 0.01;
            if (graph)
                driver.Shot(QStringLiteral("08-tavexplay-graph"));
            return graph;
        },
        30000);
    QStringList list;
    for (int frame : frames)
        list << QString::number(frame);
    driver.Log(QStringLiteral("   the clip's frames shown: %1").arg(list.join(u' ')));
    ASSERT_GE(frames.size(), 3u) << "the clip plays in TavexPlay";
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end())) << list.join(u' ').toStdString();
    const int first = static_cast<int>(FirstTaskStart() * kScreenRate);
    EXPECT_GE(frames.front(), first) << "the task's frames";
    EXPECT_LE(frames.back(), first + static_cast<int>(video.clipSeconds * kScreenRate));
    EXPECT_TRUE(graph) << "the graph after the clip";

    // TavexPlay closed by the window manager's key, for the steps after.
    driver.Keys(player, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(driver.Gone(name));
    EXPECT_TRUE(play.waitForFinished(30000)) << "TavexPlay ends with its window";
}

std::function<int(const QImage& screen, const QRect& window)> ClipFrameReader(const HighlightVideo& video,
                                                                              const QString& screenVideo)
{
    struct Frames {
        tavex::testing::ScreenFrames produced, recording;
        std::optional<QPoint> titleIn; // the video's corner from the window's
        QPoint clipAt;
    };
    auto frames = std::make_shared<Frames>();
    frames->clipAt = video.clipAt;
    QString error;
    if (!frames->produced.Load(video.path, video.size.width(), video.size.height(), error) ||
        !frames->recording.Load(screenVideo, kScreenWidth, kScreenHeight, error)) {
        ADD_FAILURE() << "the frames of " << video.path.toStdString() << ": " << error.toStdString();
        return [](const QImage&, const QRect&) { return -1; };
    }
    return [frames](const QImage& screen, const QRect& window) {
        const QRect inside = window.intersected(screen.rect());
        if (!frames->titleIn) {
            if (const auto found = frames->produced.Locate(screen.copy(inside), 0, 0))
                frames->titleIn = *found + inside.topLeft() - window.topLeft();
            return -1;
        }
        return frames->recording.Identify(screen, window.topLeft() + *frames->titleIn + frames->clipAt);
    };
}

} // namespace tavex::e2e
