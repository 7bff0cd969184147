// The main window under a window manager: the stored rectangle places the
// frame, so the title bar sits on the screen where the layout says, and a
// placement read back on exit and restored on the next start is the same
// rectangle, normal and maximised.
#include <shell/settings/ConfigBase.h>
#include <shell/tests/XvfbFixture.h>

#include <platform/win/ui/Windowing.h>

#include <QDir>
#include <QImage>

using namespace tavex::shell_test;

namespace {

// WriteStored seeds this per-user key and ReadStored reads it back. It has to name the key the
// program itself uses, or a seeded rectangle would have no effect on the next start.
constexpr const char16_t* kLayoutKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager";

// Adds a window manager to the plain X server run, so windows get a frame and the difference
// between client area and frame can be measured. A test starts the program, measures it with
// ClientOf and FrameOf, exits through the menu and then compares what ReadStored finds.
class XvfbPlacement : public XvfbRun
{
protected:
    void SetUp() override
    {
        XvfbRun::SetUp();
        // An ASSERT inside the base SetUp only leaves that function, so its failure has to be
        // checked before anything is started on the display.
        if (HasFatalFailure())
            return;
        m_windowManager.setProcessEnvironment(m_env);
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(m_windowManager.waitForStarted(10000));
        // A running process is not yet a managing one: until openbox has taken the display, a new
        // window would get no frame and no extents.
        ASSERT_TRUE(m_display.WaitForWindowManager()) << "openbox takes the display";
        QDir().mkpath(Shots());
    }
    void TearDown() override
    {
        // The program ends before the window manager, and both before the base class tears down,
        // so neither loses what it depends on while still running.
        StopProgram();
        if (m_windowManager.state() != QProcess::NotRunning) {
            m_windowManager.terminate();
            if (!m_windowManager.waitForFinished(10000)) {
                m_windowManager.kill();
                m_windowManager.waitForFinished();
            }
        }
        XvfbRun::TearDown();
    }
    static QString Shots() { return QStringLiteral(TAVEX_SHELL_SHOTS "/../placement"); }

    // The client window's rectangle on the screen, from the X server (a
    // window inside a frame is not where its parent-relative place says).
    QRect ClientOf(const QString& window)
    {
        const QString info = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        // Takes the number after the first colon of the first line that starts with the name.
        // "Width: 950" gives 950; a missing line gives -1, which FrameOf rejects through the
        // width.
        auto field = [&](const QString& name) {
            for (const QString& line : info.split(u'\n'))
                if (line.trimmed().startsWith(name))
                    return line.section(u':', 1).trimmed().toInt();
            return -1;
        };
        return QRect(field(QStringLiteral("Absolute upper-left X")), field(QStringLiteral("Absolute upper-left Y")),
                     field(QStringLiteral("Width")), field(QStringLiteral("Height")));
    }
    // The frame's outer rectangle: the client window and the extents the
    // window manager put around it.
    QRect FrameOf(const QString& window)
    {
        QStringList extents;
        // The extents can appear some time after the window does. Without the property the answer
        // has no "=", so the split yields one empty piece instead of four and the polling goes on.
        tavex::testing::XDisplay::WaitFor(
            [&] {
                const QString answer = Tool(QStringLiteral("xprop"),
                                            {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
                extents = answer.section(u'=', 1).split(u',');
                return extents.size() == 4;
            },
            10000);
        const QRect client = ClientOf(window);
        if (extents.size() != 4 || client.width() <= 0)
            return QRect();
        // The property lists left, right, top, bottom, while QMargins takes left, top, right,
        // bottom, hence the order 0, 2, 1, 3. With extents 1, 1, 20, 5, a client at 11,30 of
        // 950x700 has its frame at 10,10 with 952x725.
        return client.marginsAdded(QMargins(extents[0].trimmed().toInt(), extents[2].trimmed().toInt(),
                                            extents[1].trimmed().toInt(), extents[3].trimmed().toInt()));
    }
    // The client area's "x,y wxh" once it has stopped moving.
    QString SettledGeometry(const QString& window)
    {
        QString last;
        tavex::testing::XDisplay::WaitFor(
            [&] {
                const QString now = m_display.Geometry(window);
                // Settled means two readings in a row that are equal and not empty; the first
                // reading can't match, as last starts empty. On a timeout the caller gets the
                // latest reading, settled or not.
                const bool same = !now.isEmpty() && now == last;
                last = now;
                return same;
            },
            10000);
        return last;
    }
    struct Stored {
        // Left, top, right and bottom edges, not a size. It stays empty when the key can't be
        // opened, which differs from the four zeros of a missing ScreenRect.
        std::vector<LONG> rect;
        DWORD state = 0;
    };
    Stored ReadStored()
    {
        tavex::ResetRegistryForTesting();
        CRegKey key;
        Stored stored;
        if (key.Open(HKEY_CURRENT_USER, kLayoutKey, KEY_READ) != ERROR_SUCCESS)
            return stored;
        RECT rect{};
        ReadRegistryRect(key, u"ScreenRect", rect, RECT{});
        stored.rect = {rect.left, rect.top, rect.right, rect.bottom};
        // The default 0 is neither SW_SHOWNORMAL (1) nor SW_SHOWMAXIMIZED (3), so a missing value
        // can't pass for a state the tests expect.
        stored.state = ReadRegistryDword(key, u"WindowState", 0);
        return stored;
    }
    void WriteStored(const RECT& rect, DWORD state)
    {
        tavex::ResetRegistryForTesting();
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kLayoutKey), ERROR_SUCCESS);
        WriteRegistryRect(key, u"ScreenRect", rect);
        WriteRegistryDword(key, u"WindowState", state);
        // The key is closed before the second reset, so no open handle spans it.
        key.Close();
        tavex::ResetRegistryForTesting();
    }
    // The main window of a start without a project, shown and settled.
    QString StartAndWait()
    {
        StartProgram({});
        const QString window = m_display.WaitForVisibleWindow(QStringLiteral("Tavex Manager"));
        // An empty id means no window came; the callers assert on it, so waiting for a still
        // screen would be pointless.
        if (!window.isEmpty())
            m_display.WaitForStillScreen();
        return window;
    }

    QProcess m_windowManager;
};

TEST_F(XvfbPlacement, TheTitleBarStandsOnTheScreenWhereTheLayoutPutsItAndRestartsDoNotCreep)
{
    // The rectangle mixes two measures: its top-left is the frame's, its size the client area's.
    // So 10 + 950 = 960 and 10 + 700 = 710, and the frame itself reaches further than 960,710.
    const std::vector<LONG> layout{10, 10, 960, 710};
    QRect firstClient;
    // This test seeds nothing, so the first start shows the default layout and the next two show
    // what the previous exit wrote. Saving the client's origin instead of the frame's would push
    // the window down by a title bar's height each time.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        const QString window = StartAndWait();
        ASSERT_FALSE(window.isEmpty()) << m_program.readAllStandardError().toStdString();
        // Called only for its wait; the rectangles below are measured afresh.
        SettledGeometry(window);
        const QRect client = ClientOf(window);
        const QRect frame = FrameOf(window);
        ASSERT_TRUE(frame.isValid());
        // The frame's top-left, the title bar's, is the stored one.
        EXPECT_EQ(frame.topLeft(), QPoint(10, 10));
        EXPECT_GT(client.top(), frame.top()) << "a title bar above the client area";
        EXPECT_EQ(client.size(), QSize(950, 700));
        if (start == 0) {
            firstClient = client;
            const QImage screen = m_display.Screen();
            ASSERT_FALSE(screen.isNull());
            // The title bar is drawn on the screen: rows 10 .. client top are
            // not the black of the bare desktop.
            const int clientTop = client.top();
            ASSERT_GT(clientTop, 10);
            int lit = 0;
            // Samples the row halfway down the title bar at 88 points, x = 20 to 890. More than 60
            // must be lit, which leaves room for dark text and buttons.
            for (int x = 20; x < 900; x += 10)
                if (screen.pixelColor(x, (10 + clientTop) / 2).lightness() > 20)
                    ++lit;
            EXPECT_GT(lit, 60) << "the title bar is on the screen";
            EXPECT_LT(screen.pixelColor(20, 5).lightness(), 20) << "nothing above the frame";
            EXPECT_TRUE(m_display.Grab(Shots() + QStringLiteral("/normal-start.png")));
        } else {
            // Compared with the first start rather than the previous one, so small shifts can't
            // add up unnoticed.
            EXPECT_EQ(client, firstClient) << "the same client area on each start";
        }
        EXPECT_EQ(ExitThroughTheMenu(window), 0) << m_program.readAllStandardError().toStdString();
        const Stored stored = ReadStored();
        EXPECT_EQ(stored.rect, layout);
        EXPECT_EQ(stored.state, static_cast<DWORD>(SW_SHOWNORMAL));
    }
}

TEST_F(XvfbPlacement, AMaximisedWindowKeepsItsNormalRectangleAcrossRestarts)
{
    const RECT layout{40, 30, 840, 630};
    // Differs from the default 10,10,960,710, so the final check can't be met by a program that
    // ignored the seeded rectangle.
    WriteStored(layout, SW_SHOWMAXIMIZED);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const QString window = StartAndWait();
        ASSERT_FALSE(window.isEmpty()) << m_program.readAllStandardError().toStdString();
        const QRect frame = FrameOf(window);
        EXPECT_GT(frame.width(), tavex::testing::XDisplay::kWidth - 20) << "maximised";
        if (start == 0) {
            EXPECT_TRUE(m_display.Grab(Shots() + QStringLiteral("/maximised-start.png")));
        }
        EXPECT_EQ(ExitThroughTheMenu(window), 0) << m_program.readAllStandardError().toStdString();
        const Stored stored = ReadStored();
        // The normal rectangle must survive, not the screen-filling one the window has at exit.
        // The second round starts from what the first one wrote.
        EXPECT_EQ(stored.rect, (std::vector<LONG>{40, 30, 840, 630}));
        EXPECT_EQ(stored.state, static_cast<DWORD>(SW_SHOWMAXIMIZED));
    }
}

} // namespace
