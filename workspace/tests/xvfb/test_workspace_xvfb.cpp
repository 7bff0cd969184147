// The Analyze tree in the real program, in a real window: TavexManager on a
// copy of the example project shows the tree with the details pane, whose
// Copy To Clipboard hands the recording's details to the X clipboard, the
// recording's context menu opens with the Apps key and its View Survey
// shows the recording's answers, and File > Exit ends the program. With a
// window manager on the display, a recording dragged with the mouse onto a
// new recordings folder stays there after File > Exit, Yes and a restart.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/ManagerHome.h>
#include <platform/testing/XDisplay.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPoint>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Places in the main window's client area: the tree's rows (the study
// first, its recordings below it) and the details pane's Copy button.
constexpr int kTreeX = 160, kRowHeight = 14;
constexpr int kStudyY = 102, kParticipant1Y = 116, kParticipant2Y = 130, kNewFolderY = 158;
// With the second recording moved and the first one's folders shown.
constexpr int kMarkersY = 144, kFirstMarkerY = 158, kMarkerFolderY = 284;
// After the restart: the moved marker's row and the recordings' new folder.
constexpr int kMovedMarkerY = 284, kRestartedFolderY = 326;
constexpr int kCopyX = 85, kCopyY = 407;

class WorkspaceXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        m_project = tavex::testing::CopyExampleProject();
        ASSERT_FALSE(m_project.isEmpty());
        QString error;
        ASSERT_TRUE(m_display.Start(error)) << error.toStdString();
        QDir().mkpath(QStringLiteral(TAVEX_WORKSPACE_SHOTS));
    }
    void TearDown() override
    {
        if (m_windowManager.state() != QProcess::NotRunning) {
            m_windowManager.kill();
            m_windowManager.waitForFinished();
        }
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(10000)) {
                m_program.kill();
                m_program.waitForFinished();
            }
        }
        tavex::ResetRegistryForTesting();
    }
    void Grab(const QString& name)
    {
        EXPECT_TRUE(m_display.Grab(QStringLiteral(TAVEX_WORKSPACE_SHOTS "/") + name + QStringLiteral(".png")))
            << name.toStdString();
    }
    QString Tool(const QStringList& arguments) { return m_display.Run(QStringLiteral("xdotool"), arguments); }
    // The first visible window whose name starts with the text, waiting.
    QString WaitForWindowStarting(const QString& text, int timeoutMs = 60000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 250) {
            const QString found = Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QLatin1Char('^') + text});
            if (!found.isEmpty())
                return found.split(QLatin1Char('\n')).last();
            QThread::msleep(250);
        }
        return {};
    }

    void StartProgram()
    {
        m_program.setProcessEnvironment(m_display.Environment());
        m_program.start(QStringLiteral(TAVEX_MANAGER), {m_project + QStringLiteral("/Example Project.tpr")});
        ASSERT_TRUE(m_program.waitForStarted(10000));
        // Mapped by the window manager, not only made: clicks before that
        // land on the bare desktop.
        m_window = m_display.WaitForVisibleWindow(QStringLiteral("Example Project - Tavex Manager"), 180000);
        ASSERT_FALSE(m_window.isEmpty()) << m_program.readAllStandardError().toStdString();
        m_display.WaitForStillScreen(30000);
    }
    // A move of the pointer to the window's point.
    void MoveTo(int x, int y)
    {
        Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(x),
              QString::number(y)});
    }
    void ClickAt(int x, int y)
    {
        MoveTo(x, y);
        const QImage before = m_display.Screen();
        Tool({QStringLiteral("click"), QStringLiteral("1")});
        m_display.WaitForChangedScreen(before, 5000);
    }
    // Keys (to the main window when `window` is set), then the window's
    // answer drawn.
    void Press(const QString& key, bool toWindow = false)
    {
        const QImage before = m_display.Screen();
        if (toWindow)
            m_display.Keys(m_window, {key});
        else
            Tool({QStringLiteral("key"), key});
        m_display.WaitForChangedScreen(before, 10000);
    }
    // A left-button drag in steps, as a hand makes it.
    void DragFromTo(QPoint from, QPoint to)
    {
        MoveTo(from.x(), from.y());
        Tool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QThread::msleep(150);
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + (to - from) * step / 8;
            MoveTo(at.x(), at.y());
            QThread::msleep(80);
        }
        QThread::msleep(300);
        const QImage dragging = m_display.Screen();
        Tool({QStringLiteral("mouseup"), QStringLiteral("1")});
        m_display.WaitForChangedScreen(dragging, 10000); // the drop drawn
    }
    // The clipboard's text once it holds `expected` (a busy machine copies
    // late), else what it held last.
    QString CopiedDetails(const QString& expected)
    {
        QString copied;
        for (int waited = 0; waited < 5000; waited += 250) {
            copied = m_display.Run(QStringLiteral("xclip"),
                                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
            if (copied.contains(expected))
                break;
            QThread::msleep(250);
        }
        return copied;
    }
    void ExitSaying(const QString& key)
    {
        ClickAt(20, 8);
        Press(QStringLiteral("Up"));
        Press(QStringLiteral("Return")); // the save question
        Tool({QStringLiteral("key"), key});
        EXPECT_TRUE(m_program.waitForFinished(30000));
    }

    tavex::testing::XDisplay m_display;
    QProcess m_program;
    QProcess m_windowManager;
    QString m_window;
    QString m_project;
};

TEST_F(WorkspaceXvfb, TheTreeShowsTheExampleAndARecordingsMenuOpensItsSurvey)
{
    m_program.setProcessEnvironment(m_display.Environment());
    m_program.start(QStringLiteral(TAVEX_MANAGER), {m_project + QStringLiteral("/Example Project.tpr")});
    ASSERT_TRUE(m_program.waitForStarted(10000));
    const QString window = m_display.WaitForWindowNamed(QStringLiteral("Example Project - Tavex Manager"));
    ASSERT_FALSE(window.isEmpty()) << m_program.readAllStandardError().toStdString();
    QThread::msleep(1500);
    Grab(QStringLiteral("xvfb-1-analyze-tree"));

    // The first recording's row (the first below the study) is selected on
    // opening; a click on its label gives the tree the focus.
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("180"), QStringLiteral("116"),
          QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);
    Grab(QStringLiteral("xvfb-2-recording-clicked"));
    // The details pane's Copy To Clipboard, the first button below its title.
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("85"), QStringLiteral("407"),
          QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);
    const QString copied = m_display.Run(
        QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    EXPECT_TRUE(copied.contains(QStringLiteral("Name:\r\nParticipant 1"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Camera:\r\nYes"))) << copied.toStdString();
    // Back to the tree for its menu.
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("180"), QStringLiteral("116"),
          QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);
    m_display.Keys(window, {QStringLiteral("Menu")});
    QThread::msleep(700);
    Grab(QStringLiteral("xvfb-3-recording-menu"));
    Tool({QStringLiteral("key"), QStringLiteral("v")});
    const QString survey = WaitForWindowStarting(QStringLiteral("Satisfaction Survey"));
    EXPECT_FALSE(survey.isEmpty()) << "View Survey opens the recording's survey";
    QThread::msleep(700);
    Grab(QStringLiteral("xvfb-4-survey"));

    // File > Exit.
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("20"), QStringLiteral("8"),
          QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);
    Tool({QStringLiteral("key"), QStringLiteral("Up")});
    QThread::msleep(200);
    Tool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    // A question whether to save the changed project is answered No.
    Tool({QStringLiteral("key"), QStringLiteral("n")});
    EXPECT_TRUE(m_program.waitForFinished(30000));
}

} // namespace

TEST_F(WorkspaceXvfb, ARecordingDraggedToANewFolderStaysThereAfterExitYesAndARestart)
{
    // A window manager makes the pointer's drags and the focus reliable.
    m_windowManager.setProcessEnvironment(m_display.Environment());
    m_windowManager.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(m_windowManager.waitForStarted(10000));
    ASSERT_TRUE(m_display.WaitForWindowManager());
    StartProgram();
    Grab(QStringLiteral("xvfb-drag-1-opened"));

    // The study's Add Folder makes "New Folder" with its label open.
    ClickAt(kTreeX, kStudyY);
    Press(QStringLiteral("Menu"), true);
    Grab(QStringLiteral("xvfb-drag-2-study-menu"));
    Press(QStringLiteral("f"));
    Press(QStringLiteral("Return"));
    Grab(QStringLiteral("xvfb-drag-3-new-folder"));

    DragFromTo(QPoint(kTreeX, kParticipant2Y), QPoint(kTreeX, kNewFolderY));
    Grab(QStringLiteral("xvfb-drag-4-moved"));

    // The first recording's markers get a sub-folder of their own.
    ClickAt(kTreeX, kParticipant1Y);
    Press(QStringLiteral("Right"), true);
    ClickAt(kTreeX + 20, kMarkersY);
    Press(QStringLiteral("Right"), true);
    Press(QStringLiteral("Menu"), true);
    Press(QStringLiteral("f"));
    Press(QStringLiteral("Return"));
    Grab(QStringLiteral("xvfb-drag-5-marker-folder"));
    DragFromTo(QPoint(kTreeX + 40, kFirstMarkerY), QPoint(kTreeX + 40, kMarkerFolderY));
    Grab(QStringLiteral("xvfb-drag-6-marker-moved"));

    ExitSaying(QStringLiteral("y"));
    StartProgram();
    Grab(QStringLiteral("xvfb-drag-7-restarted"));
    // The tree opens as it was left: the marker's row is the first in the
    // markers' new sub-folder, below the others: the recording's first
    // marker, the unnamed one of its oldest marker file.
    ClickAt(kTreeX + 50, kMovedMarkerY);
    ClickAt(kCopyX, kCopyY);
    QString copied = CopiedDetails(QStringLiteral("Marker Definition:\r\nHesitation"));
    EXPECT_TRUE(copied.contains(QStringLiteral("Marker Definition:\r\nHesitation"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("0:00:01.50"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Recording:\r\nParticipant 1"))) << copied.toStdString();
    // The recordings' new folder holds the second recording.
    ClickAt(kTreeX, kRestartedFolderY);
    Press(QStringLiteral("Right"), true);
    ClickAt(kTreeX + 20, kRestartedFolderY + kRowHeight);
    Grab(QStringLiteral("xvfb-drag-8-moved-recording"));
    ClickAt(kCopyX, kCopyY);
    copied = CopiedDetails(QStringLiteral("Name:\r\nParticipant 2"));
    EXPECT_TRUE(copied.contains(QStringLiteral("Name:\r\nParticipant 2"))) << copied.toStdString();
    ExitSaying(QStringLiteral("n"));
}

namespace {

// Picture pixels of the example's screen recording (its colour bars): the
// welcome logo has none of this magenta.
int MagentaPixels(const QImage& image, const QRect& area)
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

TEST_F(WorkspaceXvfb, TheFirstRecordingIsInTheAnalyzePlayerOnOpening)
{
    const QString shots = QStringLiteral(TAVEX_WORKSPACE_SHOTS "/../analyze");
    QDir().mkpath(shots);
    m_program.setProcessEnvironment(m_display.Environment());
    m_program.start(QStringLiteral(TAVEX_MANAGER), {m_project + QStringLiteral("/Example Project.tpr")});
    ASSERT_TRUE(m_program.waitForStarted(10000));
    const QString window = m_display.WaitForWindowNamed(QStringLiteral("Example Project - Tavex Manager"));
    ASSERT_FALSE(window.isEmpty()) << m_program.readAllStandardError().toStdString();
    // The player's picture: right of the tree, above the search results.
    const QString geometry = Tool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    int left = 0, top = 0;
    for (const QString& line : geometry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("X=")))
            left = line.mid(2).toInt();
        if (line.startsWith(QLatin1String("Y=")))
            top = line.mid(2).toInt();
    }
    const QRect picture(left + 290, top + 70, 460, 260);
    const QString first = shots + QStringLiteral("/xvfb-1-first-recording.png");
    int magenta = 0;
    for (int waited = 0; waited < 20000 && magenta < 200; waited += 500) {
        QThread::msleep(500);
        ASSERT_TRUE(m_display.Grab(first));
        magenta = MagentaPixels(QImage(first), picture);
    }
    EXPECT_GE(magenta, 200) << "the player shows the first recording's picture, not the welcome logo";

    // Another recording clicked in the tree replaces it.
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("180"), QStringLiteral("130"),
          QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(1500);
    Grab(QStringLiteral("../analyze/xvfb-2-second-recording"));
    EXPECT_EQ(m_program.state(), QProcess::Running);

    // The picture's menu: Adjust Default PIP Position... opens the program's
    // placement dialog; OK closes it.
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("600"), QStringLiteral("200"),
          QStringLiteral("click"), QStringLiteral("3")});
    QThread::msleep(700);
    Grab(QStringLiteral("../analyze/xvfb-3-picture-menu"));
    Tool({QStringLiteral("key"), QStringLiteral("a")});
    const QString placement = WaitForWindowStarting(QStringLiteral("Edit Default PIP Position"), 15000);
    ASSERT_FALSE(placement.isEmpty()) << "the placement dialog opens";
    QThread::msleep(700);
    Grab(QStringLiteral("../analyze/xvfb-4-default-placement"));
    m_display.Keys(placement, {QStringLiteral("Return")});
    for (int waited = 0; waited < 10000; waited += 250) {
        if (Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QStringLiteral("^Edit Default PIP Position")})
                .isEmpty())
            break;
        QThread::msleep(250);
    }
    EXPECT_TRUE(Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                      QStringLiteral("^Edit Default PIP Position")})
                    .isEmpty())
        << "OK closes it";
    QThread::msleep(500);
    Grab(QStringLiteral("../analyze/xvfb-5-placement-applied"));
    EXPECT_EQ(m_program.state(), QProcess::Running);

    // Ctrl+M with the focus in the tree: the marker's dialog, then OK.
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("180"), QStringLiteral("130"),
          QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(700);
    m_display.Keys(window, {QStringLiteral("ctrl+m")});
    const QString details = WaitForWindowStarting(QStringLiteral("Marker Details"), 15000);
    ASSERT_FALSE(details.isEmpty()) << "Ctrl+M opens the new marker's dialog";
    QThread::msleep(500);
    Grab(QStringLiteral("../analyze/xvfb-6-new-marker"));
    m_display.Keys(details, {QStringLiteral("Return")});
    QThread::msleep(1000);
    Grab(QStringLiteral("../analyze/xvfb-7-marker-made"));
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

} // namespace
