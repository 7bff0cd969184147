// The Analyze player's keys in the real program, in a real window, typed by
// xdotool: Space plays the example's first recording (the position display
// and the playhead move) and Space pauses it (the picture holds still); a
// space typed while a tree label is renamed goes into the label and leaves
// the player paused; Ctrl+T opens the new task's dialog. A recording whose
// screen video cannot be read gives one message naming the file, and the
// welcome picture stays in the player after OK.
#include <workspace/tests/xvfb/ManagerWindowTest.h>

#include <platform/testing/ScreenFrames.h>

#include <QThread>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The tree's first recording row and the player column, in the main
// window's client area.
constexpr int kTreeX = 160, kParticipant1Y = 116;
const QRect kPlayerColumn(290, 40, 660, 420);
const QRect kPicture(290, 70, 460, 260);

// The selection's marks on the strip, the search's results below the
// player and a double click on a hit.
constexpr int kStripY = 370, kStripTop = 345, kStripBottom = 392, kButtonsY = 427;
constexpr int kPlayX = 325, kSelectionStartX = 424, kSelectionEndX = 521;
constexpr int kSearchX = 362, kSearchY = 482;
constexpr int kResultsX = 492, kSecondHitY = 518;
constexpr int kApplyX = 843, kApplyY = 335;

bool IsSelectionStart(const QColor& c)
{
    return c.green() > 100 && c.red() < 90 && c.blue() < 90;
}
bool IsSelectionEnd(const QColor& c)
{
    return c.red() > 120 && c.green() < 50 && c.blue() < 50;
}
// The shown task's bar and marks.
bool IsBrown(const QColor& c)
{
    return c.red() > 120 && c.red() < 200 && c.green() > 55 && c.green() < 110 && c.blue() < 30;
}
// The columns of the area holding such pixels, -1 without any.
std::pair<int, int> Columns(const QImage& image, const QRect& area, bool (*test)(const QColor&))
{
    int left = -1, right = -1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (test(image.pixelColor(x, y))) {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// Apply's caption drawn in the enabled text's black, not the disabled grey.
bool ApplyEnabledIn(const QImage& screen, const QRect& button)
{
    const QRect inside = button.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                return true;
        }
    return false;
}

class PlayerKeysXvfb : public workspace_xvfb::ManagerWindowTest
{
protected:
    void SetUp() override
    {
        ManagerWindowTest::SetUp();
        QDir().mkpath(Shots("playerviews"));
    }
    // Two pictures of the player column a second apart: whether it moved.
    bool PlayerMoves(const QString& name)
    {
        Shot(Shots("playerviews"), name);
        const QImage before = Screen().copy(InWindow(kPlayerColumn));
        QThread::msleep(1000);
        const QImage after = Screen().copy(InWindow(kPlayerColumn));
        return !before.isNull() && !after.isNull() && before != after;
    }
    bool ApplyEnabled() { return ApplyEnabledIn(Screen(), InWindow(QRect(kApplyX - 15, kApplyY - 5, 30, 10))); }
    static int MagentaPixels(const QImage& image, const QRect& area)
    {
        int count = 0;
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 60 && c.blue() > 200)
                    ++count;
            }
        return count;
    }
};

TEST_F(PlayerKeysXvfb, SpacePlaysAndPausesAndASpaceInARenamedLabelIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // The recording's colour bars, not the welcome logo, once loaded.
    ASSERT_TRUE(
        tavex::testing::XDisplay::WaitFor([&] { return MagentaPixels(Screen(), InWindow(kPicture)) >= 200; }, 30000))
        << "the first recording is in the player";
    Click(kTreeX, kParticipant1Y);
    EXPECT_FALSE(PlayerMoves(QStringLiteral("keys-1-loaded"))) << "nothing plays before Space";

    // Keys without waiting for a still screen: a playing player never is.
    m_display.Keys(m_window, {QStringLiteral("space")});
    QThread::msleep(800);
    EXPECT_TRUE(PlayerMoves(QStringLiteral("keys-2-playing"))) << "Space plays";

    m_display.Keys(m_window, {QStringLiteral("space")});
    QThread::msleep(800);
    EXPECT_FALSE(PlayerMoves(QStringLiteral("keys-3-paused"))) << "Space pauses";

    // F2 renames the recording's row; a space typed there is the label's.
    m_display.Keys(m_window, {QStringLiteral("F2")});
    QThread::msleep(500);
    m_display.Keys(m_window, {QStringLiteral("End"), QStringLiteral("space"), QStringLiteral("x")});
    QThread::msleep(800);
    EXPECT_FALSE(PlayerMoves(QStringLiteral("keys-4-space-in-label"))) << "a space in the label plays nothing";
    m_display.Keys(m_window, {QStringLiteral("Escape")});
    QThread::msleep(500);

    // Ctrl+T makes a task of the selection (all of the recording on
    // loading): its dialog opens, and OK takes it.
    ASSERT_NO_FATAL_FAILURE(KeysOpenDialog(QStringLiteral("ctrl+t"), QStringLiteral("Task Details"),
                                           Shots("playerviews"), "keys-5-new-task"));
    Shot(Shots("playerviews"), QStringLiteral("keys-6-task-made"));
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

TEST_F(PlayerKeysXvfb, RangesAndASearchHitInTheRealWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(
        tavex::testing::XDisplay::WaitFor([&] { return MagentaPixels(Screen(), InWindow(kPicture)) >= 200; }, 30000));
    m_display.WaitForStillScreen();
    Shot(Shots("playerviews"), QStringLiteral("xvfb-1-loaded"));

    // A selection by the buttons: its start mark where the playhead stood
    // for Set Selection Start, its end mark where it stood for the end.
    const QRect strip = InWindow(QRect(270, kStripTop, 700, kStripBottom - kStripTop));
    Click(450, kStripY);
    Click(kSelectionStartX, kButtonsY);
    Click(600, kStripY);
    Click(kSelectionEndX, kButtonsY);
    const QImage ranges = Screen();
    const auto start = Columns(ranges, strip, IsSelectionStart);
    const auto end = Columns(ranges, strip, IsSelectionEnd);
    EXPECT_NEAR(start.second - m_origin.x(), 450, 4) << "the start mark stands where it was set";
    EXPECT_NEAR(end.first - m_origin.x(), 600, 4) << "the end mark stands where it was set";
    Shot(Shots("playerviews"), QStringLiteral("xvfb-2-ranges"));

    // Search..., Search Now with the default profile (markers and tasks),
    // then a double click on the second hit, a marker at 1.5 s: the player
    // goes there and plays on; paused at once, it shows a frame just after.
    tavex::testing::ScreenFrames frames;
    QString error;
    ASSERT_TRUE(frames.Load(m_project + QStringLiteral("/5e3a1c70-0b1d-4c39-9f5e-7d3a00000001/RO_DATA/Rec1.scr.asf"),
                            160, 120, error))
        << error.toStdString();
    const std::optional<QPoint> picture = frames.Locate(Screen(), 0, 200);
    ASSERT_TRUE(picture.has_value()) << "the recording's frames are found on the screen";
    Click(kSearchX, kSearchY);
    const QString editor = Visible(QStringLiteral("Search Editor"), 15000);
    ASSERT_FALSE(editor.isEmpty()) << "Search... opens the Search Editor";
    m_display.WaitForStillScreen();
    m_display.Keys(editor, {QStringLiteral("Return")});
    ASSERT_TRUE(Gone(QStringLiteral("Search Editor"), 15000)) << "Search Now closes the editor";
    m_display.WaitForStillScreen();
    Shot(Shots("playerviews"), QStringLiteral("xvfb-3-search-results"));
    MoveTo(kResultsX, kSecondHitY);
    Tool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    MoveTo(kPlayX, kButtonsY);
    Tool({QStringLiteral("click"), QStringLiteral("1")});
    m_display.WaitForStillScreen();
    Shot(Shots("playerviews"), QStringLiteral("xvfb-4-highlight"));
    const int shown = frames.Identify(Screen(), *picture);
    EXPECT_GE(shown, 15) << "the player went to the hit";
    EXPECT_LE(shown, 15 + 10) << "and paused just after it";

    // The first task shown from the tree, a selection after it, and Add
    // Selection to Task from the picture's menu: a pending edit, its span
    // on the strip, Apply and Cancel enabled.
    Click(kTreeX, kParticipant1Y);
    m_display.Keys(m_window,
                   {QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Down")});
    m_display.WaitForStillScreen();
    EXPECT_FALSE(ApplyEnabled()) << "nothing pending on showing the task";
    Click(650, kStripY);
    Click(kSelectionStartX, kButtonsY);
    Click(750, kStripY);
    Click(kSelectionEndX, kButtonsY);
    // The strip's menu, opened on the task's bar.
    Click(362, 386, 3);
    Click(453, 464); // Add Selection to Task
    Shot(Shots("playerviews"), QStringLiteral("xvfb-5-pending-edit"));
    EXPECT_TRUE(ApplyEnabled()) << "the added span waits for Apply";
    const auto added = Columns(Screen(), InWindow(QRect(600, kStripTop, 200, kStripBottom - kStripTop)), IsBrown);
    EXPECT_NEAR(added.first - m_origin.x(), 650, 6) << "the added span stands on the strip";
    EXPECT_NEAR(added.second - m_origin.x(), 750, 6);
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

// The welcome picture's orange play triangle.
bool IsWelcomeOrange(const QColor& c)
{
    return c.red() > 220 && c.green() > 110 && c.green() < 170 && c.blue() < 50;
}

TEST_F(PlayerKeysXvfb, AnUnreadableRecordingLeavesTheWelcomePicture)
{
    // The first recording's screen video replaced by bytes no decoder reads.
    const QString screen = m_project + QStringLiteral("/5e3a1c70-0b1d-4c39-9f5e-7d3a00000001/RO_DATA/Rec1.scr.asf");
    {
        QFile damaged(screen);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(64 * 1024, '\x5a'));
    }
    QProcessEnvironment environment = m_display.Environment();
    m_program.setProcessEnvironment(environment);
    m_program.start(QStringLiteral(TAVEX_MANAGER), {m_project + QStringLiteral("/Example Project.tpr")});
    ASSERT_TRUE(m_program.waitForStarted(10000));
    // The main window, answering with Return any message box that comes
    // first or over it (the program's name, in a window smaller than the
    // main one: that is named "Tavex Manager" until the project is shown).
    const QString title = QStringLiteral("Example Project - Tavex Manager");
    QStringList boxes;
    auto answerBoxes = [&] {
        const QStringList shown = Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral(".")})
                                      .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& window : shown) {
            const QString name = m_display.WindowName(window).trimmed();
            const QStringList size = m_display.Geometry(window).section(u' ', 1, 1).split(u'x');
            if (!name.endsWith(QStringLiteral("Manager")) || name == title || size.size() != 2 ||
                size[0].toInt() >= 600 || size[1].toInt() >= 400)
                continue;
            if (boxes.isEmpty()) {
                m_display.WaitForStillScreen(5000);
                Shot(Shots("playerviews"), QStringLiteral("xvfb-0-unreadable-box"));
            }
            // The box's text, as Ctrl+C copies it, then OK.
            m_display.Keys(window, {QStringLiteral("ctrl+c")});
            QString text;
            tavex::testing::XDisplay::WaitFor(
                [&] {
                    text = m_display.Run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                                   QStringLiteral("clipboard")});
                    return text.contains(QStringLiteral("Error"));
                },
                5000);
            boxes << name + QStringLiteral(": ") + text.simplified();
            m_display.Keys(window, {QStringLiteral("Return")});
        }
    };
    const bool found = tavex::testing::XDisplay::WaitFor(
        [&] {
            answerBoxes();
            m_window = Visible(title, 0);
            return !m_window.isEmpty() || m_program.state() != QProcess::Running;
        },
        60000);
    ASSERT_TRUE(found && !m_window.isEmpty())
        << "the main window comes; boxes: " << boxes.join(QStringLiteral(", ")).toStdString()
        << "; errors: " << m_program.readAllStandardError().toStdString();
    const QStringList at = m_display.Geometry(m_window).section(u' ', 0, 0).split(u',');
    ASSERT_EQ(at.size(), 2);
    m_origin = QPoint(at[0].toInt(), at[1].toInt());
    // A box may still come once the player tries the recording.
    tavex::testing::XDisplay::WaitFor(
        [&] {
            answerBoxes();
            return false;
        },
        5000);
    m_display.WaitForStillScreen();
    Shot(Shots("playerviews"), QStringLiteral("xvfb-0-welcome"));
    const QImage shown = Screen();
    int orange = 0;
    const QRect picture = InWindow(kPicture).intersected(shown.rect());
    for (int y = picture.top(); y <= picture.bottom(); ++y)
        for (int x = picture.left(); x <= picture.right(); ++x)
            orange += IsWelcomeOrange(shown.pixelColor(x, y)) ? 1 : 0;
    EXPECT_GE(orange, 100) << "the welcome picture's play triangle is in the player; boxes: "
                           << boxes.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(MagentaPixels(shown, InWindow(kPicture)), 0) << "no recording's colour bars";
    EXPECT_EQ(m_program.state(), QProcess::Running);
    // One message, naming the file that could not be opened.
    ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("Error opening the file for preview.")) &&
                boxes.front().contains(QStringLiteral("Rec1.scr.asf")))
        << boxes.front().toStdString();
}

} // namespace
