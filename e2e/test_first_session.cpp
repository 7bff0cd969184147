// A first session with the program, driven as an analyst drives it on a
// desktop: a new project, an import, the Analyze player, a marker, a
// keystroke search, a Time On Task graph, a highlight video put together
// in Present mode, produced and played in TavexPlay, its package, the study
// configuration editor, and a restart that finds the project again. Each
// step leaves a picture and a line with its time in build/screenshots/e2e;
// a step the program cannot do yet is logged as "not yet" with what it
// waits for, and not run.
#include <platform/testing/ScreenFrames.h>
#include <e2e/PackageStep.h>
#include <e2e/PresentSteps.h>
#include <e2e/SessionDriver.h>
#include <e2e/SessionFixtures.h>
#include <e2e/SessionFiles.h>
#include <e2e/GraphChecks.h>
#include <e2e/StripMarks.h>

#include <tools/capturegen/SampleCaptures.h>

#include <platform/testing/ManagerHome.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/CString.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSize>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include <gtest/gtest.h>

namespace {

using tavex::e2e::CsvRows;
using tavex::e2e::Decoded;
using tavex::e2e::ExpectGraphPicture;
using tavex::e2e::Holds;
using tavex::e2e::MarkerMarks;
using tavex::e2e::PaneTitles;
using tavex::e2e::Seconds;
using tavex::e2e::SessionDriver;
using tavex::e2e::Xpath;

const QString kMain = QStringLiteral("Study A - Tavex Manager");
constexpr const WCHAR* kManagerKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager";

class FirstSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The start-up dialog starts the session.
        ASSERT_TRUE(tavex::testing::PrepareManagerHome(true));
        tavex::ResetRegistryForTesting();
        m_fixtures = tavex::testing::Home() + QStringLiteral("/fixtures");
        QString error;
        m_recordings = tavex::e2e::MakePackages(m_fixtures, error);
        ASSERT_EQ(m_recordings.size(), 2u) << error.toStdString();
        ASSERT_TRUE(m_driver.Start(error)) << error.toStdString();
    }
    void TearDown() override { tavex::ResetRegistryForTesting(); }

    // Runs one step: its line in the log, its failure named with the last
    // picture; false when it failed (the steps after it are not run).
    bool Step(int number, const QString& name, const std::function<void()>& body)
    {
        const QString label = QStringLiteral("%1 %2").arg(number, 2, 10, QLatin1Char('0')).arg(name);
        if (m_failed) {
            m_driver.Log(label + QStringLiteral(": skipped after a failed step"));
            return false;
        }
        m_driver.Log(label + QStringLiteral(": start"));
        m_step = label;
        body();
        if (HasFailure()) {
            m_failed = true;
            // The screen as the step left it, beside the last planned one.
            const QString planned = m_driver.LastShot();
            const QString failed = m_driver.Shot(QStringLiteral("%1-failed").arg(number, 2, 10, QLatin1Char('0')));
            m_driver.Log(label + QStringLiteral(": the screen at the failure ") + failed);
            const QString output = QString::fromLocal8Bit(m_driver.Program().readAllStandardError()).right(2000);
            if (!output.isEmpty())
                m_driver.Log(QStringLiteral("   the program's error output: ") + output);
            m_driver.SetLastShot(planned);
            // A program that still runs but shows nothing: where it waits.
            if (m_driver.Program().state() == QProcess::Running) {
                const QString stacks = QFileInfo(failed).path() +
                                       QStringLiteral("/%1-failed-stacks.txt").arg(number, 2, 10, QLatin1Char('0'));
                QProcess gdb;
                gdb.setStandardOutputFile(stacks);
                gdb.start(QStringLiteral("gdb"),
                          {QStringLiteral("-p"), QString::number(m_driver.Program().processId()),
                           QStringLiteral("-batch"), QStringLiteral("-ex"), QStringLiteral("thread apply all bt 30")});
                if (gdb.waitForFinished(60000))
                    m_driver.Log(QStringLiteral("   the program's threads: ") + stacks);
            }
            m_driver.Log(label + QStringLiteral(": FAILED, last picture ") + m_driver.LastShot());
            ADD_FAILURE() << "step " << label.toStdString() << " failed; last picture "
                          << m_driver.LastShot().toStdString() << "; windows " << m_driver.VisibleNames().toStdString()
                          << (m_driver.Program().state() == QProcess::NotRunning
                                  ? "; the program ended, status " + std::to_string(m_driver.Program().exitStatus()) +
                                        " code " + std::to_string(m_driver.Program().exitCode())
                                  : std::string("; the program runs"));
            return false;
        }
        m_driver.Log(label + QStringLiteral(": passed"));
        return true;
    }
    void NotYet(int number, const QString& name, const QString& missing)
    {
        m_driver.Log(QStringLiteral("%1 %2: not yet (%3)").arg(number, 2, 10, QLatin1Char('0')).arg(name, missing));
    }
    // The screen once it has settled, as <NN-name>.png.
    void Shot(const QString& name)
    {
        m_driver.WaitForStillScreen();
        EXPECT_FALSE(m_driver.Shot(name).isEmpty()) << "the grab of " << name.toStdString();
    }
    // Waits for the main window to stand alone, answering the import's
    // tips and questions as a user who keeps the studies apart; whether a
    // progress window was seen on the way.
    bool SettleImport(const QString& shotPrefix)
    {
        bool progress = false;
        QElapsedTimer quiet;
        const bool settled = SessionDriver::WaitFor(
            [&] {
                if (!m_driver.Visible(QStringLiteral("Importing recording(s)"), 0).isEmpty()) {
                    if (!progress)
                        m_driver.Shot(shotPrefix + QStringLiteral("-progress"));
                    progress = true;
                    quiet.invalidate();
                    return false;
                }
                for (const QString& question :
                     {QStringLiteral("Tavex Tip"), QStringLiteral("Mismatched Study Configurations")}) {
                    const QString window = m_driver.Visible(question, 0);
                    if (!window.isEmpty()) {
                        m_driver.Keys(window, {question == QStringLiteral("Tavex Tip") ? QStringLiteral("Return")
                                                                                       : QStringLiteral("Escape")});
                        m_driver.Gone(question, 5000);
                        quiet.invalidate();
                        return false;
                    }
                }
                if (!m_driver.Visible(QStringLiteral("Manager"), 0).isEmpty()) {
                    m_driver.Shot(shotPrefix + QStringLiteral("-message"));
                    ADD_FAILURE() << "a message box during the import";
                    return true;
                }
                // The main window alone for a while: a busy machine shows a
                // tip late.
                if (m_driver.OnlyVisible(kMain)) {
                    if (!quiet.isValid())
                        quiet.start();
                    return quiet.elapsed() > 1500;
                }
                quiet.invalidate();
                return false;
            },
            120000);
        EXPECT_TRUE(settled) << "windows " << m_driver.VisibleNames().toStdString();
        return progress;
    }
    // The start-up dialog, and the main window when it comes up beside it:
    // the window manager gives a new window the focus, and keys meant for
    // the dialog would go there. The main window may also wait for the
    // dialog.
    QString StartupDialog()
    {
        const QString welcome = m_driver.Visible(QStringLiteral("Welcome to Tavex"), 180000);
        m_driver.Visible(QStringLiteral("Tavex Manager"), 3000);
        return welcome;
    }
    // Picks files by their paths in the program's open dialog of that title.
    void ChooseFiles(const QString& title, const QStringList& paths)
    {
        const QString dialog = m_driver.Visible(title);
        ASSERT_FALSE(dialog.isEmpty()) << "the dialog " << title.toStdString();
        m_driver.Keys(dialog, {});
        m_driver.Type(paths.size() == 1 ? paths.front()
                                        : QStringLiteral("\"") + paths.join(QStringLiteral("\" \"")) + u'"');
        m_driver.Keys(dialog, {QStringLiteral("Return")});
        // The name's completion list, when it came up under the typing,
        // takes the first Return, as it does a user's.
        if (!m_driver.Gone(title, 5000))
            m_driver.Keys(dialog, {QStringLiteral("Return")});
        ASSERT_TRUE(m_driver.Gone(title)) << "the dialog " << title.toStdString() << " closes";
    }
    // Names the file in the program's export dialog of that title and waits
    // for the file to be written.
    void ExportTo(const QString& title, const QString& path)
    {
        const QString dialog = m_driver.Visible(title);
        ASSERT_FALSE(dialog.isEmpty()) << "the dialog " << title.toStdString();
        m_driver.Keys(dialog, {QStringLiteral("ctrl+a")});
        m_driver.Type(path);
        m_driver.Keys(dialog, {QStringLiteral("Return")});
        ASSERT_TRUE(m_driver.Gone(title)) << "the dialog " << title.toStdString() << " closes";
        ASSERT_TRUE(SessionDriver::WaitFor([&] { return QFileInfo(path).size() > 0; }, 30000)) << path.toStdString();
    }
    QString ProjectFolder() const { return tavex::testing::Home() + QStringLiteral("/documents/Tavex/Study A"); }
    QString ProjectFile() const { return ProjectFolder() + QStringLiteral("/Study A.tpr"); }
    // Whether the first recording's saved markers hold one of that name.
    bool MarkersHold(const QString& name) const
    {
        const QString folder = ProjectFolder() + u'/' + m_recordings[0].guid + QStringLiteral("/MOD_DATA/");
        QFile file(folder + m_recordings[0].guid + QStringLiteral(".bmk"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        return Holds(file.readAll(), name);
    }
    // Whether a graph file of the project holds a graph of that name.
    bool GraphsHold(const QString& name) const
    {
        for (const QString& entry : QDir(ProjectFolder()).entryList({QStringLiteral("*.arv")}, QDir::Files)) {
            QFile file(ProjectFolder() + u'/' + entry);
            if (file.open(QIODevice::ReadOnly) && Holds(file.readAll(), name))
                return true;
        }
        return false;
    }
    // Names the file in the program's open dialog of that title over the
    // name it offers.
    void OpenFile(const QString& title, const QString& path)
    {
        const QString dialog = m_driver.Visible(title);
        ASSERT_FALSE(dialog.isEmpty()) << "the dialog " << title.toStdString();
        m_driver.Keys(dialog, {QStringLiteral("ctrl+a")});
        m_driver.Type(path);
        m_driver.Keys(dialog, {QStringLiteral("Return")});
        if (!m_driver.Gone(title, 5000))
            m_driver.Keys(dialog, {QStringLiteral("Return")});
        ASSERT_TRUE(m_driver.Gone(title)) << "the dialog " << title.toStdString() << " closes";
    }
    // The Task Definitions list of the Study Setup sheet as the screen shows
    // it, without the pointer.
    QImage TaskList(const QString& sheet)
    {
        const QRect place = m_driver.PlaceOf(sheet);
        m_driver.Log(QStringLiteral("   the study's sheet at %1,%2").arg(place.x()).arg(place.y()));
        const QImage screen = m_driver.Screen();
        return screen.isNull() ? screen : screen.copy(place.x() + 20, place.y() + 68, 536, 104);
    }
    QString StoryboardsFile() const { return ProjectFolder() + QStringLiteral("/Study A.ssc"); }
    QByteArray Storyboards() const
    {
        QFile file(StoryboardsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The name cell of a list's chosen row: the band of the selection's
    // blue at the list's left; null when no row is chosen.
    static QImage ChosenName(const QImage& list)
    {
        auto chosen = [&](int y) {
            const QRgb p = list.pixel(3, y); // left of the text
            return qBlue(p) > 150 && qRed(p) < 100;
        };
        int top = 0;
        while (top < list.height() && !chosen(top))
            ++top;
        int bottom = top;
        while (bottom < list.height() && chosen(bottom))
            ++bottom;
        return bottom - top < 8 ? QImage() : list.copy(0, top, 170, bottom - top);
    }
    // Whether the picture shows `part` at its left, at some height.
    static bool Contains(const QImage& picture, const QImage& part)
    {
        const QImage wanted = part.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y + part.height() <= picture.height(); ++y)
            if (picture.copy(0, y, part.width(), part.height()).convertToFormat(QImage::Format_RGB32) == wanted)
                return true;
        return false;
    }
    // The frame the player stays on once paused: the same frame for half a
    // second (a playing one lasts a tenth); -1 when none stayed.
    int StillFrame(const tavex::testing::ScreenFrames& frames, QPoint at)
    {
        int shown = -1;
        QElapsedTimer since;
        const bool still = SessionDriver::WaitFor(
            [&] {
                const int now = frames.Identify(m_driver.Screen(), at);
                if (now < 0 || now != shown) {
                    shown = now;
                    since.start();
                    return false;
                }
                return since.elapsed() >= 500;
            },
            15000);
        return still ? shown : -1;
    }
    // The recent project list as the program stored it.
    QStringList RecentProjects()
    {
        tavex::ResetRegistryForTesting();
        QStringList files;
        CRegKey key;
        const CString path = CString(kManagerKey) + u"\\Recent Files";
        if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS)
            return files;
        for (int i = 1; i <= 8; ++i) {
            WCHAR value[1024] = {};
            ULONG size = 1024;
            if (key.QueryStringValue(CString(QStringLiteral("File%1").arg(i)), value, &size) == ERROR_SUCCESS)
                files << QString::fromStdU16String(std::u16string(value));
        }
        return files;
    }

    SessionDriver m_driver;
    QString m_fixtures;
    std::vector<tavex::e2e::GeneratedRecording> m_recordings;
    QString m_step;
    bool m_failed = false;
    // The AVI the production of step 7 wrote; empty until it has written one.
    QString m_producedAvi;
};

TEST_F(FirstSession, FromANewProjectThroughImportAndConfigurationToARestart)
{
    QString main;
    std::optional<QPoint> playerAt; // where the player shows the recording's frames
    int pausedFrame = -1;           // the frame the player stopped on
    std::vector<double> markTimes;  // the generator's marker times, in seconds
    Step(1, QStringLiteral("new project"), [&] {
        ASSERT_TRUE(m_driver.StartProgram({}));
        const QString welcome = StartupDialog();
        ASSERT_FALSE(welcome.isEmpty()) << "the start-up dialog";
        Shot(QStringLiteral("01-startup-dialog"));
        m_driver.Keys(welcome, {QStringLiteral("Return")}); // Create a new project
        const QString wizard = m_driver.Visible(QStringLiteral("New Project Wizard"));
        ASSERT_FALSE(wizard.isEmpty()) << "the New Project wizard";
        m_driver.Keys(wizard, {QStringLiteral("alt+p")});
        m_driver.Type(QStringLiteral("Study A"));
        Shot(QStringLiteral("01-wizard-name"));
        m_driver.Keys(wizard, {QStringLiteral("alt+n")});
        ASSERT_TRUE(m_driver.WaitForStillScreen()) << "the import page settles";
        // The wizard finishes only with a recording: the first one goes in
        // here, the second through File > Import.
        m_driver.Keys(wizard, {QStringLiteral("alt+a")});
        ChooseFiles(QStringLiteral("Import Recording"), {m_recordings[0].package});
        Shot(QStringLiteral("01-wizard-import"));
        // Finish, left of Cancel in the sheet's button row.
        const QSize size = m_driver.SizeOf(wizard);
        ASSERT_GT(size.width(), 0);
        m_driver.Click(wizard, size.width() - 224, size.height() - 23);
        EXPECT_TRUE(m_driver.Gone(QStringLiteral("New Project Wizard")));
        SettleImport(QStringLiteral("01-new-project"));
        main = m_driver.Visible(kMain, 0);
        ASSERT_FALSE(main.isEmpty()) << "the project's window";
        Shot(QStringLiteral("01-new-project"));
        EXPECT_TRUE(QFileInfo(ProjectFolder()).isDir()) << ProjectFolder().toStdString();
    });

    Step(2, QStringLiteral("import"), [&] {
        m_driver.Keys(main, {QStringLiteral("ctrl+i")});
        ChooseFiles(QStringLiteral("Import Recording"), {m_recordings[1].package});
        const bool progress = SettleImport(QStringLiteral("02-import"));
        m_driver.Log(progress ? QStringLiteral("   the import's progress window was shown")
                              : QStringLiteral("   the import ended before its progress window was seen"));
        Shot(QStringLiteral("02-imported"));
        // Saved, the project file names the study and both recordings.
        m_driver.Keys(main, {QStringLiteral("ctrl+s")});
        ASSERT_TRUE(SessionDriver::WaitFor([&] { return QFileInfo::exists(ProjectFile()); }, 30000))
            << ProjectFile().toStdString();
        EXPECT_TRUE(SessionDriver::WaitFor(
            [&] {
                return Xpath(m_driver, ProjectFile(), QStringLiteral("count(//TavexStudies/Study//Session)")) == "2";
            },
            30000))
            << "the study's two recordings";
        EXPECT_EQ(Xpath(m_driver, ProjectFile(), QStringLiteral("count(//TavexStudies/Study)")), QStringLiteral("1"));
    });

    Step(3, QStringLiteral("analyze"), [&] {
        // A larger window, as a user makes it for the player's transport.
        m_driver.Tool(QStringLiteral("xdotool"),
                      {QStringLiteral("windowsize"), main, QStringLiteral("1270"), QStringLiteral("960")});
        ASSERT_TRUE(SessionDriver::WaitFor([&] { return m_driver.SizeOf(main) == QSize(1270, 960); }, 15000))
            << "the window takes its new size";
        // The first recording, chosen in the tree by keys.
        m_driver.Click(main, 170, 350);
        m_driver.Keys(main, {QStringLiteral("Home"), QStringLiteral("Down")});
        tavex::testing::ScreenFrames frames;
        QString error;
        ASSERT_TRUE(frames.Load(tavex::e2e::ScreenVideo(m_fixtures), tavex::e2e::kScreenWidth,
                                tavex::e2e::kScreenHeight, error))
            << error.toStdString();
        std::optional<QPoint>& at = playerAt;
        SessionDriver::WaitFor([&] { return (at = frames.Locate(m_driver.Screen(), 0, 0)).has_value(); }, 60000);
        Shot(QStringLiteral("03-analyze-frame-0"));
        ASSERT_TRUE(at.has_value()) << "the player shows the recording's frame 0";
        m_driver.Log(QStringLiteral("   the player shows frame 0 at %1,%2").arg(at->x()).arg(at->y()));

        // The strip shows the generator's markers where their times fall.
        const std::vector<int> diamonds = MarkerMarks(m_driver.Screen(), *at);
        std::vector<double> times;
        for (const auto& marker : tavex::capturegen::SampleMarkers())
            if (times.empty() || times.back() != marker.frameOrTime / 1000.0)
                times.push_back(marker.frameOrTime / 1000.0);
        m_driver.Log(QStringLiteral("   %1 marker marks on the strip").arg(diamonds.size()));
        ASSERT_EQ(diamonds.size(), times.size()) << "one marker mark per marker time";
        for (size_t i = 1; i + 1 < times.size(); ++i)
            EXPECT_NEAR(double(diamonds[i] - diamonds[0]) / (diamonds.back() - diamonds[0]),
                        (times[i] - times[0]) / (times.back() - times[0]), 0.03)
                << "marker " << i << " stands where its time falls";

        // Play, then the shown frame keeps up with the clock for about 3 s.
        const QPoint play = *at + QPoint(-363, 409);
        const QStringList click = {QStringLiteral("mousemove"), QString::number(play.x()), QString::number(play.y()),
                                   QStringLiteral("click"), QStringLiteral("1")};
        m_driver.Tool(QStringLiteral("xdotool"), click);
        qint64 firstAt = 0, lastAt = 0;
        int first = -1, last = -1;
        SessionDriver::WaitFor(
            [&] {
                qint64 when = 0;
                const int frame = frames.Identify(m_driver.Screen(&when), *at);
                if (frame > 0 && first < 0) {
                    first = frame;
                    firstAt = when;
                }
                if (frame > 0) {
                    last = frame;
                    lastAt = when;
                }
                // About 3 s, then on to where a marker set at the pause
                // stands clear of the generator's (1.5, 4.2 and 9 s).
                return first >= 0 && lastAt - firstAt >= 3000 && last >= 50;
            },
            30000);
        m_driver.Shot(QStringLiteral("03-analyze-playing")); // while it plays
        ASSERT_GT(first, 0) << "the player plays";
        const double expected = (lastAt - firstAt) / 1000.0 * tavex::e2e::kScreenRate;
        m_driver.Log(QStringLiteral("   frames %1 to %2 in %3 ms").arg(first).arg(last).arg(lastAt - firstAt));
        EXPECT_NEAR(last - first, expected, 2.0) << "the shown frame follows the clock within 2 frames";
        m_driver.Tool(QStringLiteral("xdotool"), click); // paused again
        pausedFrame = StillFrame(frames, *at);
        m_driver.Log(QStringLiteral("   paused at frame %1").arg(pausedFrame));
        markTimes = times;
    });
    const QString markerName = QStringLiteral("Hesitates at the menu");
    Step(4, QStringLiteral("marker"), [&] {
        ASSERT_TRUE(playerAt.has_value());
        // The playhead still on the strip before the marker is made there.
        std::optional<int> pausedPlayhead, before;
        SessionDriver::WaitFor(
            [&] {
                before = pausedPlayhead;
                pausedPlayhead = tavex::e2e::PlayheadOnStrip(m_driver.Screen(), *playerAt);
                return pausedPlayhead.has_value() && pausedPlayhead == before;
            },
            15000);
        ASSERT_TRUE(pausedPlayhead.has_value()) << "the playhead on the strip";
        m_driver.Keys(main, {QStringLiteral("ctrl+m")});
        QString details = m_driver.Visible(QStringLiteral("Marker Details"), 3000);
        if (details.isEmpty()) {
            m_driver.Log(QStringLiteral("   Ctrl+M opened no marker; the player's Create Marker button does"));
            const QPoint button = *playerAt + QPoint(-11, 409);
            m_driver.Tool(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y()),
                           QStringLiteral("click"), QStringLiteral("1")});
            details = m_driver.Visible(QStringLiteral("Marker Details"));
        }
        ASSERT_FALSE(details.isEmpty()) << "the marker's details";
        m_driver.Keys(details, {});
        m_driver.Type(markerName);
        Shot(QStringLiteral("04-marker-details"));
        m_driver.Keys(details, {QStringLiteral("Return")});
        ASSERT_TRUE(m_driver.Gone(QStringLiteral("Marker Details")));
        Shot(QStringLiteral("04-marker-added"));
        // A new mark on the strip under the playhead, which stays where the
        // pause left it. The playhead is read from the strip, not from the
        // paused frame: the picture shown at a pause may run a few frames
        // ahead of the position the program holds.
        std::vector<int> marks;
        std::optional<int> playhead;
        const bool shown = SessionDriver::WaitFor(
            [&] {
                const QImage screen = m_driver.Screen();
                marks = MarkerMarks(screen, *playerAt);
                playhead = tavex::e2e::PlayheadOnStrip(screen, *playerAt);
                // Within two pixels: the thumb's outline may shift by one as
                // the strip repaints around the new mark; a frame is about nine.
                return marks.size() == markTimes.size() + 1 && playhead && std::abs(*playhead - *pausedPlayhead) <= 2;
            },
            15000);
        ASSERT_EQ(marks.size(), markTimes.size() + 1) << "a new marker mark";
        ASSERT_TRUE(playhead.has_value()) << "the playhead on the strip";
        EXPECT_TRUE(shown) << "the playhead stays at " << pausedPlayhead.value_or(-1) << ", now " << *playhead;
        const auto nearest = std::min_element(marks.begin(), marks.end(), [&](int a, int b) {
            return std::abs(a - *playhead) < std::abs(b - *playhead);
        });
        EXPECT_NEAR(*nearest, *playhead, 2) << "the new marker stands at the playhead";
        EXPECT_TRUE(nearest != marks.begin() && nearest + 1 != marks.end()) << "paused between the generator's markers";
        const double at = markTimes.front() + double(*playhead - marks.front()) / (marks.back() - marks.front()) *
                                                  (markTimes.back() - markTimes.front());
        m_driver.Log(QStringLiteral("   the new marker at %1 (playhead %2), %3 s; the paused frame's time %4 s")
                         .arg(*nearest)
                         .arg(*playhead)
                         .arg(at, 0, 'f', 2)
                         .arg(double(pausedFrame) / tavex::e2e::kScreenRate, 0, 'f', 2));
        m_driver.Keys(main, {QStringLiteral("ctrl+s")});
        EXPECT_TRUE(SessionDriver::WaitFor([&] { return MarkersHold(markerName); }, 30000))
            << "the saved markers of the first recording hold the new one";
    });
    Step(5, QStringLiteral("search"), [&] {
        ASSERT_TRUE(playerAt.has_value());
        const QPoint at = *playerAt;
        // Search..., in the results pane below the player's column.
        m_driver.ClickAt(at + QPoint(-326, 465));
        const QString editor = m_driver.Visible(QStringLiteral("Search Editor"));
        ASSERT_FALSE(editor.isEmpty()) << "Search... opens the Search Editor";
        Shot(QStringLiteral("05-search-editor"));
        // Clear Search Settings, then the Keystrokes row on with Space.
        m_driver.Click(editor, 608, 392);
        m_driver.Click(editor, 330, 207);
        m_driver.Keys(editor, {QStringLiteral("space")});
        Shot(QStringLiteral("05-search-keystrokes"));
        m_driver.Click(editor, 453, 436); // Search Now
        ASSERT_TRUE(m_driver.Gone(QStringLiteral("Search Editor"))) << "Search Now closes the editor";
        Shot(QStringLiteral("05-search-results"));

        // The list exported from its menu, as a user checks the hits.
        const QPoint firstRow = at + QPoint(-197, 482);
        constexpr int kRowPitch = 17;
        const QString csv = tavex::testing::Home() + QStringLiteral("/keystrokes.csv");
        m_driver.ClickAt(firstRow, 1, 3);
        m_driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("x")}); // Export Results...
        ASSERT_NO_FATAL_FAILURE(ExportTo(QStringLiteral("Export Data To"), csv)) << "Export Results asks for the file";
        const QList<QStringList> rows = CsvRows(csv, QStringLiteral("utf-16"));
        ASSERT_GE(rows.size(), 1) << "the export's title row";
        ASSERT_GE(rows[0].size(), 2);
        EXPECT_EQ(rows[0][0], QStringLiteral("Elapsed Time"));
        EXPECT_EQ(rows[0][1], QStringLiteral("Event"));
        // Exactly the generator's keystrokes, as far apart as it typed them
        // less the pauses.
        std::vector<double> typed;
        for (const auto& key : tavex::capturegen::SampleKeystrokes(tavex::e2e::kCaptureStartTick))
            typed.push_back((key.head.tick - key.head.pause) / 1000.0);
        std::vector<double> found;
        for (qsizetype row = 1; row < rows.size(); ++row) {
            m_driver.Log(QStringLiteral("   hit %1").arg(rows[row].join(u'|')));
            EXPECT_EQ(rows[row].value(1), QStringLiteral("Keystrokes")) << "row " << row;
            found.push_back(Seconds(rows[row].value(0)));
        }
        ASSERT_EQ(found.size(), typed.size()) << "one hit per typed key";
        for (size_t i = 1; i < found.size(); ++i)
            EXPECT_NEAR(found[i] - found[0], typed[i] - typed[0], 0.0051) << "hit " << i;

        // A double click on the third hit moves the player there and plays
        // on from it (the menu's click left it on the first hit).
        tavex::testing::ScreenFrames frames;
        QString error;
        ASSERT_TRUE(frames.Load(tavex::e2e::ScreenVideo(m_fixtures), tavex::e2e::kScreenWidth,
                                tavex::e2e::kScreenHeight, error))
            << error.toStdString();
        const int hitFrame = static_cast<int>(found[2] * tavex::e2e::kScreenRate + 0.5);
        m_driver.ClickAt(firstRow + QPoint(0, 2 * kRowPitch), 2);
        int shown = -1, later = -1;
        SessionDriver::WaitFor([&] { return (shown = frames.Identify(m_driver.Screen(), at)) >= hitFrame; }, 15000);
        m_driver.Shot(QStringLiteral("05-search-hit"));
        SessionDriver::WaitFor([&] { return (later = frames.Identify(m_driver.Screen(), at)) > shown; }, 15000);
        m_driver.Log(
            QStringLiteral("   the third hit's frame %1, shown %2 then %3").arg(hitFrame).arg(shown).arg(later));
        EXPECT_GE(shown, hitFrame);
        EXPECT_LE(shown, hitFrame + 15) << "the player starts at the third hit";
        EXPECT_GT(later, shown) << "and plays on";
        // Paused again, for the steps that follow.
        m_driver.ClickAt(at + QPoint(-363, 409));
        StillFrame(frames, at);
    });
    const QString graphName = QStringLiteral("Time On Task");
    Step(6, QStringLiteral("graph"), [&] {
        // The Graph tab, then a new graph from the templates pane.
        m_driver.Click(main, 30, 140);
        ASSERT_TRUE(m_driver.WaitForStillScreen());
        const std::vector<QRect> titles = PaneTitles(m_driver, main);
        ASSERT_GE(titles.size(), 2u) << "the Graph mode's two columns";
        const QRect left = titles[0], right = titles[1];
        m_driver.Log(QStringLiteral("   the columns start at %1 and %2").arg(left.left()).arg(right.left()));
        m_driver.ClickAt(left.topLeft() + QPoint(48, 46)); // Create new graph
        ASSERT_TRUE(m_driver.WaitForStillScreen());
        Shot(QStringLiteral("06-graph-new"));
        // Task Analysis from the category button's menu, Time On Task from
        // the metric button's.
        for (const auto& [button, entry] :
             {std::pair{QPoint(68, 79), QPoint(69, 255)}, std::pair{QPoint(198, 79), QPoint(199, 190)}}) {
            const QPoint at = right.topLeft() + button, pick = right.topLeft() + entry;
            m_driver.ClickAt(at);
            ASSERT_TRUE(m_driver.WaitForStillScreen());
            m_driver.Tool(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(pick.x()), QString::number(pick.y())});
            ASSERT_TRUE(m_driver.WaitForStillScreen());
            m_driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
            ASSERT_TRUE(m_driver.WaitForStillScreen());
        }
        Shot(QStringLiteral("06-graph-time-on-task"));

        // Its data from the graph's menu: Export As > Data...
        const QString table = tavex::testing::Home() + QStringLiteral("/time-on-task.csv");
        const QPoint graph((right.left() + right.right()) / 2, right.top() + 379);
        m_driver.ClickAt(graph);
        m_driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("3")});
        ASSERT_TRUE(m_driver.WaitForStillScreen());
        Shot(QStringLiteral("06-graph-menu"));
        m_driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("x")});
        m_driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("d")});
        ASSERT_NO_FATAL_FAILURE(ExportTo(QStringLiteral("Export Table Data"), table))
            << "Export As > Data... asks for the file";
        const QList<QStringList> rows = CsvRows(table, QStringLiteral("utf-16"), QStringLiteral("\t"));
        for (const QStringList& row : rows)
            m_driver.Log(QStringLiteral("   table %1").arg(row.join(u'|')));
        // A column per task by its name, a row per participant with the
        // times the generator logged (the table gives hundredths).
        ASSERT_GE(rows.size(), 4);
        std::vector<std::pair<QString, double>> logged; // name, seconds
        std::map<std::uint32_t, std::uint32_t> started;
        for (const auto& action : tavex::capturegen::SampleTasks()) {
            if (action.action == tavex::capturegen::kTaskStart)
                started[action.taskId] = action.time;
            else if (action.action == tavex::capturegen::kTaskEnd)
                logged.emplace_back(QString::fromStdU16String(tavex::e2e::kTaskNames[action.taskId - 1]),
                                    (action.time - started[action.taskId]) / 1000.0);
        }
        std::sort(logged.begin(), logged.end());
        ASSERT_EQ(logged.size(), 2u);
        for (const auto& recording : m_recordings) {
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [&](const QStringList& r) { return r.value(0) == recording.participant; });
            ASSERT_NE(row, rows.end()) << "a row for " << recording.participant.toStdString();
            for (const auto& [name, seconds] : logged) {
                const qsizetype column = rows[0].indexOf(name);
                ASSERT_GT(column, 0) << "a column for " << name.toStdString();
                EXPECT_NEAR(row->value(column).toDouble(), seconds, 0.0051)
                    << recording.participant.toStdString() << ", " << name.toStdString();
            }
        }

        // Saved by its name from the graph's menu: Save Graph As...
        m_driver.ClickAt(graph);
        m_driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("3")});
        ASSERT_TRUE(m_driver.WaitForStillScreen());
        m_driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")});
        const QString saveAs = m_driver.Visible(QStringLiteral("Save Graph As"));
        ASSERT_FALSE(saveAs.isEmpty()) << "Save Graph As... asks for the name";
        m_driver.Click(saveAs, 160, 210); // the New name field
        m_driver.Keys(saveAs, {QStringLiteral("ctrl+a")});
        m_driver.Type(graphName);
        Shot(QStringLiteral("06-graph-save-as"));
        m_driver.Keys(saveAs, {QStringLiteral("Return")});
        ASSERT_TRUE(m_driver.Gone(QStringLiteral("Save Graph As")));
        Shot(QStringLiteral("06-graph-saved"));
        m_driver.Keys(main, {QStringLiteral("ctrl+s")});
        EXPECT_TRUE(SessionDriver::WaitFor([&] { return GraphsHold(graphName); }, 30000))
            << "the study's graph file holds the saved graph";

        // Its picture from the graph's menu, Export As > Image..., once as a
        // bitmap and once as a metafile: the name's ending picks the kind.
        const QString bitmap = tavex::testing::Home() + QStringLiteral("/time-on-task.bmp");
        const QString metafile = tavex::testing::Home() + QStringLiteral("/time-on-task.emf");
        for (const QString& path : {bitmap, metafile}) {
            m_driver.ClickAt(graph);
            m_driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("3")});
            ASSERT_TRUE(m_driver.WaitForStillScreen());
            m_driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("x")});
            if (path == bitmap)
                Shot(QStringLiteral("06-graph-export-menu"));
            m_driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("i")});
            ASSERT_NO_FATAL_FAILURE(ExportTo(QStringLiteral("Export Graph as Image"), path))
                << "Export As > Image... asks for the file";
        }
        Shot(QStringLiteral("06-graph-exported"));
        // The bitmap as ffprobe and ffmpeg read it.
        int code = -1;
        const QString probe =
            m_driver.Tool(QStringLiteral("ffprobe"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                           QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"),
                           QStringLiteral("csv=p=0"), bitmap},
                          &code);
        EXPECT_EQ(probe, QStringLiteral("bmp,800,600")) << "ffprobe reads the exported bitmap";
        ExpectGraphPicture(Decoded(m_driver, bitmap, QStringLiteral("06-graph-export-bmp")), "the bitmap");
        // The metafile as emf2svg turns it into SVG: the graph's texts in
        // it, and librsvg (through ffmpeg) draws it.
        const QString svg = tavex::testing::Home() + QStringLiteral("/time-on-task.svg");
        const QString conversion = m_driver.Tool(QStringLiteral("emf2svg-conv"),
                                                 {QStringLiteral("-i"), metafile, QStringLiteral("-o"), svg}, &code);
        ASSERT_EQ(code, 0) << "emf2svg reads the exported metafile: " << conversion.toStdString();
        for (const auto& [name, seconds] : logged)
            EXPECT_EQ(
                Xpath(m_driver, svg, QStringLiteral("count(//*[local-name()='text'][contains(., '%1')])").arg(name)),
                QStringLiteral("1"))
                << "the metafile's label of " << name.toStdString();
        ExpectGraphPicture(Decoded(m_driver, svg, QStringLiteral("06-graph-export-emf")), "the metafile");
    });
    // The highlight video of step 7: its file serves steps 8 and 9.
    tavex::e2e::HighlightVideo highlight;
    highlight.storyboard = QStringLiteral("Order Form Highlights");
    highlight.title = QStringLiteral("Finding the order form");
    Step(7, QStringLiteral("present"), [&] {
        tavex::e2e::ProduceHighlightVideo(m_driver, main, graphName, tavex::e2e::ScreenVideo(m_fixtures), highlight);
        m_producedAvi = highlight.path;
    });
    Step(8, QStringLiteral("tavexplay"),
         [&] { tavex::e2e::PlayHighlightVideo(m_driver, highlight, tavex::e2e::ScreenVideo(m_fixtures)); });
    if (QFileInfo(m_producedAvi).isFile())
        Step(9, QStringLiteral("package"), [&] {
            tavex::e2e::PackageRun run;
            run.mainWindow = main;
            run.projectFolder = ProjectFolder();
            run.avi = m_producedAvi;
            // The recording's frame numbers inside the video, as TavexPlay
            // showed them in step 8.
            run.shownFrame = tavex::e2e::ClipFrameReader(highlight, tavex::e2e::ScreenVideo(m_fixtures));
            EXPECT_FALSE(tavex::e2e::PackageProduction(m_driver, run).isEmpty());
        });
    else
        NotYet(9, QStringLiteral("package"), QStringLiteral("needs the production of step 7"));

    const QString config = ProjectFolder() + QStringLiteral("/Usability Lab.trcfg");
    const QString taskName = QStringLiteral("Check the order total");
    Step(10, QStringLiteral("configuration"), [&] {
        m_driver.Keys(main, {QStringLiteral("F7")});
        const QString editor = m_driver.Visible(QStringLiteral("Default Study.trcfg - Study Configuration"));
        ASSERT_FALSE(editor.isEmpty()) << "F7 opens the configuration editor";
        Shot(QStringLiteral("10-configuration-editor"));
        // Modify Study Details..., its second page, a task added with the
        // list's + button and named in its row.
        m_driver.Keys(editor, {QStringLiteral("alt+u")});
        const QString sheet = m_driver.Visible(QStringLiteral("Study Setup"));
        ASSERT_FALSE(sheet.isEmpty()) << "Modify Study Details... opens the study's sheet";
        m_driver.Click(sheet, 232, 23); // the Task Definitions tab
        Shot(QStringLiteral("10-study-tasks"));
        m_driver.Keys(sheet, {QStringLiteral("alt+plus")});
        Shot(QStringLiteral("10-task-new"));
        m_driver.Keys(sheet, {QStringLiteral("ctrl+a")});
        m_driver.Type(taskName);
        m_driver.Keys(sheet, {QStringLiteral("Return")});
        Shot(QStringLiteral("10-task-added"));
        const QImage added = TaskList(sheet);
        m_driver.Keys(sheet, {QStringLiteral("Return")});
        ASSERT_TRUE(m_driver.Gone(QStringLiteral("Study Setup"))) << "OK closes the sheet";
        m_driver.Keys(editor, {QStringLiteral("alt+a")});
        const QString saveAs = m_driver.Visible(QStringLiteral("Save Configuration As"));
        ASSERT_FALSE(saveAs.isEmpty()) << "Save As";
        m_driver.Keys(saveAs, {QStringLiteral("ctrl+a")});
        m_driver.Type(config);
        m_driver.Keys(saveAs, {QStringLiteral("Return")});
        ASSERT_TRUE(m_driver.Gone(QStringLiteral("Save Configuration As")));
        const QString saved = m_driver.Visible(QStringLiteral("Usability Lab.trcfg - Study Configuration"));
        ASSERT_FALSE(saved.isEmpty()) << "the editor names the saved file";
        Shot(QStringLiteral("10-configuration-saved"));
        int code = -1;
        const QString lint = m_driver.Tool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), config}, &code);
        EXPECT_EQ(code, 0) << lint.toStdString();
        EXPECT_EQ(
            Xpath(m_driver, config, QStringLiteral("count(//TaskDefinitionConfig/Item[Name='%1'])").arg(taskName)),
            QStringLiteral("1"))
            << "the saved configuration holds the new task once";
        // Done, right in the editor's button row.
        const QSize size = m_driver.SizeOf(saved);
        m_driver.Click(saved, size.width() - 57, size.height() - 23);
        ASSERT_TRUE(m_driver.Gone(QStringLiteral("Usability Lab.trcfg - Study Configuration")));

        // Reopened by File > Open > Study Configuration...: the sheet's task
        // list, at its end, shows the added task as it was typed.
        m_driver.Keys(main, {QStringLiteral("alt+f"), QStringLiteral("o"), QStringLiteral("c")});
        ASSERT_NO_FATAL_FAILURE(OpenFile(QStringLiteral("Open An Existing Study Configuration"), config));
        const QString reopened = m_driver.Visible(QStringLiteral("Usability Lab.trcfg - Study Configuration"));
        ASSERT_FALSE(reopened.isEmpty()) << "the saved configuration opens in the editor";
        m_driver.Keys(reopened, {QStringLiteral("alt+u")});
        // A saved file's study details come with a tip on what changing
        // them means for its recordings.
        QString again;
        SessionDriver::WaitFor(
            [&] {
                const QString tip = m_driver.Visible(QStringLiteral("Tavex Tip"), 0);
                if (!tip.isEmpty()) {
                    Shot(QStringLiteral("10-reopened-tip"));
                    m_driver.Keys(tip, {QStringLiteral("Return")});
                    m_driver.Gone(QStringLiteral("Tavex Tip"), 5000);
                }
                return !(again = m_driver.Visible(QStringLiteral("Study Setup"), 0)).isEmpty();
            },
            60000);
        ASSERT_FALSE(again.isEmpty()) << "Modify Study Details... of the reopened configuration";
        m_driver.Click(again, 232, 23);
        // A click on a row edits its name: Escape leaves that to the list,
        // Ctrl+End goes to its end (the empty row for a new task), Up to the
        // last task, Home back to its name; the pointer is moved off the list.
        m_driver.Click(again, 120, 116);
        m_driver.Keys(again, {QStringLiteral("Escape"), QStringLiteral("ctrl+End"), QStringLiteral("Up"),
                              QStringLiteral("Home")});
        m_driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), again,
                                                  QStringLiteral("232"), QStringLiteral("23")});
        Shot(QStringLiteral("10-reopened-tasks"));
        const QImage shown = TaskList(again);
        const QImage row = ChosenName(added);
        ASSERT_FALSE(row.isNull()) << "the added task's row was chosen";
        const bool found = Contains(shown, row);
        EXPECT_TRUE(found) << "the reopened list, at its end, shows the added task; see "
                           << m_driver.LastShot().toStdString();
        if (!found) {
            row.save(QStringLiteral(TAVEX_E2E_SHOTS "/10-failed-added-row.png"));
            shown.save(QStringLiteral(TAVEX_E2E_SHOTS "/10-failed-reopened-list.png"));
        }
        m_driver.Keys(again, {QStringLiteral("Escape")});
        ASSERT_TRUE(m_driver.Gone(QStringLiteral("Study Setup"))) << "Cancel closes the sheet";
        const QSize reopenedSize = m_driver.SizeOf(reopened);
        m_driver.Click(reopened, reopenedSize.width() - 57, reopenedSize.height() - 23); // Done
        EXPECT_TRUE(m_driver.Gone(QStringLiteral("Usability Lab.trcfg - Study Configuration")));
    });

    Step(11, QStringLiteral("restart"), [&] {
        // File > Exit; a question to save is answered Yes.
        m_driver.Keys(main, {QStringLiteral("alt+f"), QStringLiteral("Up"), QStringLiteral("Return")});
        int code = -1;
        SessionDriver::WaitFor(
            [&] {
                const QString question = m_driver.Visible(QStringLiteral("Manager"), 0);
                if (!question.isEmpty()) {
                    m_driver.Shot(QStringLiteral("11-save-question"));
                    m_driver.Keys(question, {QStringLiteral("Return")});
                }
                code = m_driver.WaitForExit(200);
                return m_driver.Program().state() == QProcess::NotRunning;
            },
            60000);
        ASSERT_EQ(code, 0) << m_driver.Program().readAllStandardError().toStdString();
        const QStringList recent = RecentProjects();
        EXPECT_TRUE(recent.contains(ProjectFile())) << recent.join(u'|').toStdString();
        // The storyboards as the session left them.
        const QByteArray boards = Storyboards();
        ASSERT_FALSE(boards.isEmpty()) << "the project's storyboards file";
        const bool presented = Holds(boards, graphName);
        m_driver.Log(presented ? QStringLiteral("   the storyboards hold the graph clip")
                               : QStringLiteral("   the storyboards hold no graph clip"));

        // The start-up dialog offers the project among the recent ones.
        ASSERT_TRUE(m_driver.StartProgram({}));
        const QString welcome = StartupDialog();
        ASSERT_FALSE(welcome.isEmpty());
        m_driver.Keys(welcome, {QStringLiteral("alt+o")});
        Shot(QStringLiteral("11-startup-recent"));
        m_driver.Keys(welcome, {QStringLiteral("Return")});
        main = m_driver.Visible(kMain);
        ASSERT_FALSE(main.isEmpty()) << "the recent project opened";
        Shot(QStringLiteral("11-reopened"));
        EXPECT_EQ(Xpath(m_driver, ProjectFile(), QStringLiteral("count(//TavexStudies/Study//Session)")),
                  QStringLiteral("2"));
        EXPECT_TRUE(MarkersHold(markerName)) << "the marker of step 4";
        EXPECT_TRUE(GraphsHold(graphName)) << "the graph of step 6";
        // The Present mode shows what was made.
        m_driver.Click(main, 30, 197);
        Shot(QStringLiteral("11-reopened-present"));
        m_driver.Keys(main, {QStringLiteral("alt+f"), QStringLiteral("Up"), QStringLiteral("Return")});
        EXPECT_EQ(m_driver.WaitForExit(), 0);
        // Opened and closed again, the program kept the storyboards whole.
        EXPECT_EQ(Storyboards(), boards) << "the storyboards as the session saved them";
        if (presented) {
            EXPECT_TRUE(Holds(Storyboards(), graphName)) << "the storyboard of step 7";
        }
    });

    // The README's pictures of a first session, refreshed by a passing run
    // only when asked: a plain test run leaves the working tree as it was.
    if (!HasFailure() && qEnvironmentVariableIntValue("TAVEX_REFRESH_DOCS") == 1) {
        const QString docs = QStringLiteral(TAVEX_E2E_DOCS);
        QDir().mkpath(docs);
        for (const auto& [shot, doc] : {std::pair{"02-imported", "first-session-import"},
                                        {"03-analyze-playing", "first-session-player"},
                                        {"11-startup-recent", "first-session-restart"}}) {
            const QString target = docs + u'/' + QLatin1String(doc) + QStringLiteral(".png");
            QFile::remove(target);
            EXPECT_TRUE(
                QFile::copy(QStringLiteral(TAVEX_E2E_SHOTS "/") + QLatin1String(shot) + QStringLiteral(".png"), target))
                << target.toStdString();
        }
    }
}

} // namespace
