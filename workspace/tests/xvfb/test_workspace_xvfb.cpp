// The Analyze tree in the real program, in a real window: TavexManager on a
// copy of the example project shows the tree with the details pane, whose
// Copy To Clipboard hands the recording's details to the X clipboard, the
// recording's context menu opens with the Apps key and its View Survey
// shows the recording's answers, and File > Exit ends the program. With a
// window manager on the display, a recording dragged with the mouse onto a
// new recordings folder stays there after File > Exit, Yes and a restart.
#include "ManagerWindowTest.h"

#include <QPoint>

namespace {

using workspace_xvfb::XDisplay;

// Places in the main window's client area: the tree's rows (the study
// first, its recordings below it) and the details pane's Copy button.
constexpr int kTreeX = 160, kRowHeight = 14;
constexpr int kStudyY = 102, kParticipant1Y = 116, kParticipant2Y = 130, kNewFolderY = 158;
// With the second recording moved and the first one's folders shown.
constexpr int kMarkersY = 144, kFirstMarkerY = 158, kMarkerFolderY = 284;
// After the restart: the moved marker's row and the recordings' new folder.
constexpr int kMovedMarkerY = 284, kRestartedFolderY = 326;
constexpr int kCopyX = 85, kCopyY = 407;

class WorkspaceXvfb : public workspace_xvfb::ManagerWindowTest
{
protected:
    void SetUp() override
    {
        ManagerWindowTest::SetUp();
        QDir().mkpath(Shots("workspace"));
    }
    void Shot(const QString& name) { ManagerWindowTest::Shot(Shots("workspace"), name); }
    // A left-button drag in steps, as a hand makes it, each step taken in
    // by the program before the next.
    void DragFromTo(QPoint from, QPoint to)
    {
        MoveTo(from.x(), from.y());
        Tool({QStringLiteral("mousedown"), QStringLiteral("1")});
        m_display.WaitForStillScreen(5000);
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + (to - from) * step / 8;
            MoveTo(at.x(), at.y());
            m_display.WaitForStillScreen(5000);
        }
        Tool({QStringLiteral("mouseup"), QStringLiteral("1")});
        m_display.WaitForStillScreen(5000);
    }
    // The clipboard's text once it holds `expected` (a busy machine copies
    // late), else what it held last.
    QString CopiedDetails(const QString& expected)
    {
        QString copied;
        XDisplay::WaitFor(
            [&] {
                copied = m_display.Run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                                 QStringLiteral("clipboard")});
                return copied.contains(expected);
            },
            5000);
        return copied;
    }
};

TEST_F(WorkspaceXvfb, TheTreeShowsTheExampleAndARecordingsMenuOpensItsSurvey)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    Shot(QStringLiteral("xvfb-1-analyze-tree"));

    // The first recording's row (the first below the study) is selected on
    // opening; a click on its label gives the tree the focus.
    Click(kTreeX + 20, kParticipant1Y);
    Shot(QStringLiteral("xvfb-2-recording-clicked"));
    // The details pane's Copy To Clipboard, the first button below its title.
    Click(kCopyX, kCopyY);
    const QString copied = CopiedDetails(QStringLiteral("Camera:\r\nYes"));
    EXPECT_TRUE(copied.contains(QStringLiteral("Name:\r\nParticipant 1"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Camera:\r\nYes"))) << copied.toStdString();
    // Back to the tree for its menu.
    Click(kTreeX + 20, kParticipant1Y);
    Keys(m_window, {QStringLiteral("Menu")});
    Shot(QStringLiteral("xvfb-3-recording-menu"));
    Tool({QStringLiteral("key"), QStringLiteral("v")});
    EXPECT_FALSE(Visible(QStringLiteral("Satisfaction Survey"), 60000, false).isEmpty())
        << "View Survey opens the recording's survey";
    m_display.WaitForStillScreen();
    Shot(QStringLiteral("xvfb-4-survey"));
    // A question whether to save the changed project is answered No.
    Exit(QStringLiteral("n"));
}

TEST_F(WorkspaceXvfb, ARecordingDraggedToANewFolderStaysThereAfterExitYesAndARestart)
{
    // A window manager makes the pointer's drags and the focus reliable.
    ASSERT_NO_FATAL_FAILURE(StartWindowManager());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    Shot(QStringLiteral("xvfb-drag-1-opened"));

    // The study's Add Folder makes "New Folder" with its label open.
    Click(kTreeX, kStudyY);
    Keys(m_window, {QStringLiteral("Menu")});
    Shot(QStringLiteral("xvfb-drag-2-study-menu"));
    Tool({QStringLiteral("key"), QStringLiteral("f")});
    m_display.WaitForStillScreen(5000);
    Tool({QStringLiteral("key"), QStringLiteral("Return")});
    m_display.WaitForStillScreen(5000);
    Shot(QStringLiteral("xvfb-drag-3-new-folder"));

    DragFromTo(QPoint(kTreeX, kParticipant2Y), QPoint(kTreeX, kNewFolderY));
    Shot(QStringLiteral("xvfb-drag-4-moved"));

    // The first recording's markers get a sub-folder of their own.
    Click(kTreeX, kParticipant1Y);
    Keys(m_window, {QStringLiteral("Right")});
    Click(kTreeX + 20, kMarkersY);
    Keys(m_window, {QStringLiteral("Right")});
    Keys(m_window, {QStringLiteral("Menu")});
    Tool({QStringLiteral("key"), QStringLiteral("f")});
    m_display.WaitForStillScreen(5000);
    Tool({QStringLiteral("key"), QStringLiteral("Return")});
    m_display.WaitForStillScreen(5000);
    Shot(QStringLiteral("xvfb-drag-5-marker-folder"));
    DragFromTo(QPoint(kTreeX + 40, kFirstMarkerY), QPoint(kTreeX + 40, kMarkerFolderY));
    Shot(QStringLiteral("xvfb-drag-6-marker-moved"));

    Exit(QStringLiteral("y"));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    Shot(QStringLiteral("xvfb-drag-7-restarted"));
    // The tree opens as it was left: the marker's row is the first in the
    // markers' new sub-folder, below the others: the recording's first
    // marker, the unnamed one of its oldest marker file.
    Click(kTreeX + 50, kMovedMarkerY);
    Click(kCopyX, kCopyY);
    QString copied = CopiedDetails(QStringLiteral("Marker Definition:\r\nHesitation"));
    EXPECT_TRUE(copied.contains(QStringLiteral("Marker Definition:\r\nHesitation"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("0:00:01.50"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Recording:\r\nParticipant 1"))) << copied.toStdString();
    // The recordings' new folder holds the second recording.
    Click(kTreeX, kRestartedFolderY);
    Keys(m_window, {QStringLiteral("Right")});
    Click(kTreeX + 20, kRestartedFolderY + kRowHeight);
    Shot(QStringLiteral("xvfb-drag-8-moved-recording"));
    Click(kCopyX, kCopyY);
    copied = CopiedDetails(QStringLiteral("Name:\r\nParticipant 2"));
    EXPECT_TRUE(copied.contains(QStringLiteral("Name:\r\nParticipant 2"))) << copied.toStdString();
    Exit(QStringLiteral("n"));
}

} // namespace
