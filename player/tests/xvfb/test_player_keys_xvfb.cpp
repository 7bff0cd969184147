// The Analyze player's keys in the real program, in a real window, typed by
// xdotool: Space plays the example's first recording (the position display
// and the playhead move) and Space pauses it (the picture holds still); a
// space typed while a tree label is renamed goes into the label and leaves
// the player paused; Ctrl+T opens the new task's dialog.
#include <workspace/tests/xvfb/ManagerWindowTest.h>

#include <QThread>

namespace {

// The tree's first recording row and the player column, in the main
// window's client area.
constexpr int kTreeX = 160, kParticipant1Y = 116;
const QRect kPlayerColumn(290, 40, 660, 420);
const QRect kPicture(290, 70, 460, 260);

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

} // namespace
