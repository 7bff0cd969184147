// The main frame: closing through the project's question, commands to the
// current mode first, the minimum size, the saved mode, the bars'
// preferences, keys in edit fields, the hand-over records.
#include "FrameTestSupport.h"

#include <shell/frame/CMainFrame.h>

#include <interfaces/PlayerPanelView.h>
#include <shell/settings/ConfigBase.h>
#include <shell/settings/ManagerSettings.h>

#include <platform/win/Process.h>
#include <platform/win/Registry.h>

#include <project/ManagerProject.h>

#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr UINT kTestFrameResource = 9101;
constexpr UINT kPlayPauseCommand = 32778;

// Binds the space key to play/pause under the resource number that Create passes to LoadFrame. It
// is registered by address, so it lives at namespace scope and stays valid for the whole test run.
const AcceleratorTemplate kAccelerators{kTestFrameResource, {{FVIRTKEY, VK_SPACE, kPlayPauseCommand}}};

// Gives each test its own settings and a clean project instance. The settings are a member
// declared before the frame and therefore outlive it, which matters because the frame is built on
// a pointer to them.
class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAcceleratorTemplate(&kAccelerators);
        CManagerProject::DestroyInstance();
    }
    void TearDown() override
    {
        // The frame goes first, while the hooks and the project it works with are still in place.
        m_frame.reset();
        // The hooks are static and the tests' lambdas capture locals by reference, so one left
        // behind would refer to variables of a finished test.
        CMainFrame::SetCloseQuestion(nullptr);
        CMainFrame::SetProjectOpener(nullptr);
        CManagerProject::DestroyInstance();
    }
    // Builds, loads and shows the frame on m_settings. A test that wants a setting to apply from
    // the start, such as the saved mode, has to change it before this call.
    CMainFrame& Create()
    {
        m_frame = std::make_unique<CMainFrame>(&m_settings);
        // EXPECT is needed here because the ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(m_frame->LoadFrame(kTestFrameResource));
        m_frame->GetWidget()->show();
        frame_test::Pump();
        return *m_frame;
    }
    CManagerSettings m_settings;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace

TEST_F(MainFrameTest, ClosingAsksTheProjectCancelKeepsTheProgramAndTheSessionEndWaits)
{
    CMainFrame& frame = Create();
    CManagerProject::GetInstance()->SetModified(true);
    int asked = 0;
    // Starts as TRUE so that the later check fails if the question was never asked.
    BOOL endSessionWhileAsking = TRUE;
    CMainFrame::SetCloseQuestion([&] {
        ++asked;
        // Stands for a session that ends while the question is open: the frame must refuse at once
        // and not ask again, which the count of 1 confirms.
        endSessionWhileAsking = static_cast<BOOL>(frame.SendMessage(WM_QUERYENDSESSION));
        return false; // Cancel
    });
    frame.SendMessage(WM_CLOSE);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(endSessionWhileAsking);
    ASSERT_NE(frame.GetWidget(), nullptr);
    EXPECT_TRUE(frame.IsWindowVisible());
    // A cancelled close must leave no batch of changes open, since hand-over records are not taken
    // while one is.
    EXPECT_FALSE(CManagerProject::GetInstance()->IsUpdating());
    frame_test::SaveShot(frame.GetWidget(), QStringLiteral("close_cancelled"));

    // A session end with unsaved changes is refused and the close follows.
    EXPECT_FALSE(frame.SendMessage(WM_QUERYENDSESSION));
    // The close that follows the refusal may still be queued, so events run before the count is
    // read.
    frame_test::Pump(50);
    EXPECT_EQ(asked, 2);

    CMainFrame::SetCloseQuestion([&] {
        ++asked;
        return true;
    });
    // Known numbers for the placement check below: closing has to store this position, with its
    // left edge at 40, in the settings before the window is gone.
    frame.GetWidget()->setGeometry(40, 50, 900, 650);
    frame.SendMessage(WM_CLOSE);
    EXPECT_EQ(asked, 3);
    // The window is destroyed while the C++ frame object lives on in m_frame, so calls on it
    // remain possible.
    EXPECT_EQ(frame.GetWidget(), nullptr);
    EXPECT_EQ(m_settings.m_WndPosConfig.m_MainWindow.ScreenRect.left, 40);
    EXPECT_EQ(m_settings.m_WndPosConfig.m_MainWindow.WindowState, SW_SHOWNORMAL);
    EXPECT_FALSE(CManagerProject::GetInstance()->IsUpdating());
}

TEST_F(MainFrameTest, CommandsGoToTheCurrentModeFrameFirst)
{
    CMainFrame& frame = Create();
    // Each handler leaves its mark: -1 for the main frame and a mode number for a mode frame. With
    // mode 1 current its handler takes the command and the main frame's does not run; mode 0 has
    // no handler for it, so the command falls through, giving {1, -1}.
    std::vector<int> ran;
    frame.OnCommandId(kPlayPauseCommand, [&] { ran.push_back(-1); });
    frame.GetModeFrame(1)->OnCommandId(kPlayPauseCommand, [&] { ran.push_back(1); });
    ASSERT_TRUE(frame.GetTabControl().SelectTab(1));
    frame.SendCommand(kPlayPauseCommand);
    ASSERT_TRUE(frame.GetTabControl().SelectTab(0));
    frame.SendCommand(kPlayPauseCommand);
    EXPECT_EQ(ran, (std::vector<int>{1, -1}));
    // Exit goes straight to the frame's own routing.
    frame.GetModeFrame(0)->OnCommandId(ID_APP_EXIT, [&] { ran.push_back(0); });
    CMainFrame::SetCloseQuestion([] { return false; });
    frame.SendCommand(ID_APP_EXIT);
    // Mode 0 is current and would have added a 0, so the unchanged list shows that its handler was
    // passed over.
    EXPECT_EQ(ran, (std::vector<int>{1, -1}));
}

TEST_F(MainFrameTest, TheWindowKeepsItsMinimumSize)
{
    CMainFrame& frame = Create();
    QWidget* w = frame.GetWidget();
    w->resize(100, 100);
    frame_test::Pump();
    MINMAXINFO info{};
    frame.OnGetMinMaxInfo(&info);
    EXPECT_EQ(info.ptMinTrackSize.x, GetSystemMetrics(SM_CXVSCROLL) + 650 + 2 * GetSystemMetrics(SM_CXFRAME));
    // The tracking minimum covers the whole window, while the Qt widget's size leaves out the
    // window frame. The borders on both sides, and for the height the caption as well, are
    // therefore taken off before comparing.
    EXPECT_EQ(w->width(), info.ptMinTrackSize.x - 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(w->height(), info.ptMinTrackSize.y - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYFRAME));
    EXPECT_GT(info.ptMinTrackSize.y, 200 + 125);
    frame_test::SaveShot(w, QStringLiteral("minimum_size"));
}

TEST_F(MainFrameTest, SavedModeTwoShowsThePresentTabOnlyItsToolbarAndTheProgramTitle)
{
    m_settings.m_WndPosConfig.m_MainWindow.InitialTab = 2;
    CMainFrame& frame = Create();
    EXPECT_EQ(frame.GetCurrentMode(), 2);
    EXPECT_FALSE(frame.GetToolBar(0)->IsWindowVisible());
    EXPECT_FALSE(frame.GetToolBar(1)->IsWindowVisible());
    EXPECT_TRUE(frame.GetToolBar(2)->IsWindowVisible());
    EXPECT_EQ(frame.GetWindowText(), CString(u"Tavex Manager"));
    EXPECT_TRUE(frame.GetPresenterFrame()->IsWindowVisible());
    EXPECT_FALSE(frame.GetAnalyzerFrame()->IsWindowVisible());
    frame_test::SaveShot(frame.GetWidget(), QStringLiteral("saved_mode_present"));
    // Switching shows that mode's toolbar alone and records the mode.
    ASSERT_TRUE(frame.GetTabControl().SelectTab(1));
    frame_test::Pump();
    EXPECT_TRUE(frame.GetToolBar(1)->IsWindowVisible());
    EXPECT_FALSE(frame.GetToolBar(2)->IsWindowVisible());
    // The settings follow at the switch itself; no close is needed for the mode to be recorded.
    EXPECT_EQ(m_settings.m_WndPosConfig.m_MainWindow.InitialTab, 1);
    frame_test::SaveShot(frame.GetWidget(), QStringLiteral("graph_mode"));
}

TEST_F(MainFrameTest, BarsTurnedOffLetTheTabControlReachTheEdges)
{
    struct Case {
        bool toolBar, statusBar;
        const char* shot;
    };
    for (const Case& c : {Case{false, true, "toolbar_off"}, Case{true, false, "statusbar_off"},
                          Case{false, false, "both_bars_off"}, Case{true, true, "both_bars_on"}}) {
        SCOPED_TRACE(c.shot);
        m_settings.m_GlobalConfig.m_ShowToolBar = c.toolBar;
        m_settings.m_GlobalConfig.m_ShowStatusBar = c.statusBar;
        CMainFrame& frame = Create();
        // Switching records the mode in the shared settings, so a pass that ends on mode 1 makes
        // the next frame start there. The result of SelectTab is ignored because it is false when
        // the mode is already current.
        for (int mode : {0, 2, 1}) {
            frame.GetTabControl().SelectTab(mode);
            frame_test::Pump();
            CRect client, tabs;
            frame.GetClientRect(&client);
            const QRect g = frame.GetTabControl().GetWidget()->geometry();
            // Comparing two conditions tests both directions: the tab control touches the top edge
            // exactly when the toolbar is off, and the bottom edge exactly when the status bar is
            // off.
            EXPECT_EQ(g.top() == 0, !c.toolBar);
            EXPECT_EQ(g.top() + g.height() == client.bottom, !c.statusBar);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(frame.GetToolBar(i)->IsWindowVisible() != FALSE, c.toolBar && i == mode);
        }
        EXPECT_EQ(frame.GetStatusBar().IsWindowVisible() != FALSE, c.statusBar);
        frame_test::SaveShot(frame.GetWidget(), QString::fromLatin1(c.shot));
        // Released before the next pass because Create builds the new frame before the assignment
        // frees the old one, and two main frames would then exist side by side.
        m_frame.reset();
    }
}

TEST_F(MainFrameTest, SpaceInAnEditFieldSkipsTheAccelerators)
{
    CMainFrame& frame = Create();
    int played = 0;
    frame.OnCommandId(kPlayPauseCommand, [&] { ++played; });
    // Both controls are owned by their Qt parent inside the Analyze frame and go away with it.
    auto* edit = new QLineEdit(frame.GetAnalyzerFrame()->GetChildParent());
    auto* button = new QPushButton(QStringLiteral("Other"), frame.GetAnalyzerFrame()->GetChildParent());
    button->move(0, 40);
    edit->show();
    button->show();
    frame.GetWidget()->activateWindow();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(played, 0);
    EXPECT_EQ(edit->text(), QStringLiteral(" "));
    frame_test::SaveShot(frame.GetWidget(), QStringLiteral("space_in_edit"));
    // The counterpart to the edit field: here the same key does run the command, so the count of 0
    // above is not due to a missing accelerator.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(played, 1);
}

namespace {

// Lays out a hand-over record: 16 bytes of GUID, 4 bytes of count, the UTF-16 path and a two-byte
// terminator. The count is written as given and never compared with the path, which lets a test
// build records that contradict themselves.
QByteArray Record(const GUID& guid, DWORD count, const std::u16string& path, bool terminator = true)
{
    QByteArray data(reinterpret_cast<const char*>(&guid), 16);
    data.append(reinterpret_cast<const char*>(&count), 4);
    data.append(reinterpret_cast<const char*>(path.data()), static_cast<int>(path.size() * 2));
    if (terminator)
        data.append(2, '\0');
    return data;
}

} // namespace

TEST_F(MainFrameTest, HandOverRecordsAreAllAnsweredOnlyValidOnesOpen)
{
    CMainFrame& frame = Create();
    const QString file = tavex::testing::Home() + QStringLiteral("/other.tpr");
    QFile touch(file);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    const std::u16string path = file.toStdU16String();
    // Counts bytes and includes the terminator: a path of 20 characters gives 20 * 2 + 2 = 42.
    const DWORD n = static_cast<DWORD>(path.size() * 2 + 2);
    QStringList opened;
    CMainFrame::SetProjectOpener([&](const CString& p) { opened << p.toQString(); });
    const GUID wrong = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    struct Case {
        const char* name;
        QByteArray data;
        bool opens;
    };
    // The broken records differ from the valid one in the named point. "n past the data" claims
    // two bytes more than follow, "under 20 bytes" ends inside the count field, and "no NUL" has a
    // count that matches its data but no terminator at the end.
    const std::vector<Case> cases = {
        {"valid", Record(kHandOverGuid, n, path), true},
        {"wrong GUID", Record(wrong, n, path), false},
        {"n 520", Record(kHandOverGuid, 520, path), false},
        {"n past the data", Record(kHandOverGuid, n + 2, path), false},
        {"under 20 bytes", Record(kHandOverGuid, n, path).left(19), false},
        {"no NUL", Record(kHandOverGuid, n - 2, path, false), false},
        {"missing file", Record(kHandOverGuid, 18, u"/nonexistent.tpr"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        // The structure borrows the bytes of c.data, which stay alive through the synchronous
        // SendMessage.
        COPYDATASTRUCT record{kHandOverData, static_cast<DWORD>(c.data.size()), c.data.constData()};
        // TRUE says that the record was answered, not that it was valid; the difference shows in
        // whether the opener ran.
        EXPECT_EQ(frame.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), TRUE);
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
    }
    // During a batch of changes: default processing, nothing opened.
    const QByteArray valid = Record(kHandOverGuid, n, path);
    COPYDATASTRUCT record{kHandOverData, static_cast<DWORD>(valid.size()), valid.constData()};
    opened.clear();
    CManagerProject::GetInstance()->BeginUpdate();
    EXPECT_EQ(frame.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), FALSE);
    CManagerProject::GetInstance()->EndUpdate();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(opened.size(), 0);
    // The same record is taken once the batch has ended, so the open batch was the sole reason for
    // the FALSE before.
    EXPECT_EQ(frame.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), TRUE);
    EXPECT_EQ(opened, QStringList{file});
}

#include <tools/capturegen/ProjectFolders.h>

#include <platform/win/MessageBox.h>

namespace {

// A project file of one empty study, as the program writes it.
QString WriteProject(const QString& name)
{
    // The name serves for both folder and file: "Handed" gives Handed/Handed.tpr under the test
    // home.
    const QString folder = tavex::testing::Home() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".tpr");
    const auto bytes = tavex::capturegen::DocumentFile(
        u"<?xml version=\"1.0\" ?>\n<SorvaneProjectFile>\n<Version>131073</Version>\n<TavexStudies>\n"
        u"<NumStudies>0x0</NumStudies>\n</TavexStudies>\n</SorvaneProjectFile>\n");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are certain to be on disk when the caller uses the path, because the QFile closes
    // itself on return.
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

} // namespace

TEST_F(MainFrameTest, AHandedOverProjectOpensAndClosingAsksToSaveItsChanges)
{
    CMainFrame& frame = Create();
    // The project host is global and holds a plain pointer, so the test has to clear it again
    // before the fixture destroys the frame.
    GetProjectHost().shell = &frame;
    std::vector<int> answers;
    QStringList questions;
    // Answers message boxes from the list in order, and with Cancel once the list is empty. An
    // unexpected question thus cannot block the test, and it shows up in the count of questions.
    auto old = tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        questions << call.text;
        const int answer = answers.empty() ? IDCANCEL : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return answer;
    });
    const QString path = WriteProject(QStringLiteral("Handed"));
    const std::u16string text = path.toStdU16String();
    const QByteArray record = Record(kHandOverGuid, static_cast<DWORD>(text.size() * 2 + 2), text);
    COPYDATASTRUCT data{kHandOverData, static_cast<DWORD>(record.size()), record.constData()};
    EXPECT_EQ(frame.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE);
    CManagerProject* project = CManagerProject::GetInstance();
    ASSERT_TRUE(project->IsOpen());
    EXPECT_EQ(frame.GetWindowText(), CString(u"Handed - Tavex Manager"));
    frame_test::SaveShot(frame.GetWidget(), QStringLiteral("handed_over_project"));

    project->SetModified(true);
    answers = {IDCANCEL};
    frame.SendMessage(WM_CLOSE);
    // Only the close has asked so far; opening the handed-over project put no question. After
    // Cancel both the window and the project must still be there.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("Handed.tpr")));
    EXPECT_NE(frame.GetWidget(), nullptr);
    EXPECT_TRUE(project->IsOpen());

    // The list of questions keeps growing, so a total of 2 means one question for each close. With
    // No the changes are dropped and both window and project close.
    answers = {IDNO};
    frame.SendMessage(WM_CLOSE);
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(frame.GetWidget(), nullptr);
    EXPECT_FALSE(project->IsOpen());
    tavex::SetMessageBoxHandler(old);
    GetProjectHost().shell = nullptr;
}

TEST_F(MainFrameTest, EachModesToolbarCarriesItsButtonsInOrder)
{
    CMainFrame& frame = Create();
    // Command ids in bar order; 0 is a separator, which has no command and is skipped in the label
    // check below.
    const std::vector<UINT> expected[3] = {
        {57600, 57601, 57603, 0, 32778, 0, 1021, 0, 1261, 0, 32867},
        {57600, 57601, 57603, 0, 32778, 0, 33097, 0, 1261, 0, 32867},
        {57600, 57601, 57603, 0, 32778, 0, 1064, 32785, 32890, 0, 800, 0, 1261, 0, 32867},
    };
    for (int mode = 0; mode < 3; ++mode) {
        QVXCtrl::QVXCustomToolBar* bar = frame.GetToolBar(mode);
        ASSERT_NE(bar, nullptr);
        std::vector<UINT> ids;
        for (int i = 0; i < bar->GetCount(); ++i)
            ids.push_back(bar->GetItemID(i));
        EXPECT_EQ(ids, expected[mode]) << mode;
        // Each button has a label of its own, never its bare command number.
        for (UINT id : ids) {
            if (id == 0)
                continue;
            CString prompt;
            prompt.LoadString(id);
            // A command's string has the form "prompt, newline, label", so the label is the part
            // after the newline. Find gives -1 without a newline, and a newline at the very end
            // leaves an empty label; both fail.
            const int newline = prompt.Find(u'\n');
            EXPECT_TRUE(newline >= 0 && newline + 1 < prompt.GetLength()) << "button " << id << " of mode " << mode;
        }
        EXPECT_TRUE(bar->GetButtonStyle(bar->CommandToIndex(ID_VOLUME_BUTTON)) & TBBS_CHECKBOX);
        // The Present bar has ten command buttons against seven on the others, and its volume
        // image lies the same three places further on: 11 instead of 8.
        EXPECT_EQ(bar->GetButtonImage(bar->CommandToIndex(ID_VOLUME_BUTTON)), mode == 2 ? 11 : 8);
    }
    // The argument is a position, not a command: entry 10 of the Present bar is command 800.
    EXPECT_TRUE(frame.GetToolBar(2)->GetButtonStyle(10) & TBSTYLE_DROPDOWN);
    EXPECT_EQ(frame.GetToolBar(2)->GetExtendedStyle(), TBSTYLE_EX_DRAWDDARROWS);
}

TEST_F(MainFrameTest, TheStoredPriorityClassAppliesOnlyForItsThreeValues)
{
    struct Case {
        DWORD stored;
        DWORD expected;
    };
    for (const Case& c : {Case{BELOW_NORMAL_PRIORITY_CLASS, BELOW_NORMAL_PRIORITY_CLASS},
                          Case{ABOVE_NORMAL_PRIORITY_CLASS, ABOVE_NORMAL_PRIORITY_CLASS},
                          Case{HIGH_PRIORITY_CLASS, HIGH_PRIORITY_CLASS},
                          Case{IDLE_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS}, Case{99, NORMAL_PRIORITY_CLASS}}) {
        // The priority class belongs to the process, so one set in an earlier pass would otherwise
        // still be there and hide a missing fallback to normal.
        tavex::ResetProcessStateForTesting();
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, (CString(kManagerProgramKey) + u"Settings").GetString()),
                  ERROR_SUCCESS);
        WriteRegistryDword(key, u"ManagerPriorityClass", c.stored);
        // Constructing the frame is enough to apply the class; no window is created here.
        CMainFrame frame(&m_settings);
        EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), c.expected) << c.stored;
        EXPECT_EQ(ReadRegistryDword(key, u"ManagerPriorityClass", 0), c.stored); // never written
    }
    tavex::ResetProcessStateForTesting();
}

TEST_F(MainFrameTest, TabsHiddenAndTheLastStartUpActionComeBackFromTheRegistry)
{
    {
        // The inner scope ends this frame, so the checks that follow read what reached the
        // registry and not the state of a living object.
        CMainFrame frame(&m_settings);
        EXPECT_FALSE(frame.AreTabsHidden());
        frame.SetLastStartupAction(2);
    }
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, (CString(kManagerProgramKey) + u"Settings").GetString()), ERROR_SUCCESS);
    EXPECT_EQ(ReadRegistryDword(key, u"LastStartupAction", 0), 2u);
    // Written before the second frame is created, because the flag is expected to take effect from
    // its start.
    WriteRegistryDword(key, u"TabsHidden", 1);
    CMainFrame& frame = Create();
    EXPECT_TRUE(frame.AreTabsHidden());
    EXPECT_EQ(frame.GetLastStartupAction(), 2);
    EXPECT_TRUE(frame.GetTabControl().IsFlat());
    frame_test::SaveShot(frame.GetWidget(), QStringLiteral("tabs_hidden"));
}

TEST_F(MainFrameTest, WhileDisabledTheFrameShowsTheWaitCursor)
{
    CMainFrame& frame = Create();
    EXPECT_TRUE(frame.EnableMainWindow(false)); // it was enabled
    EXPECT_EQ(frame.GetWidget()->cursor().shape(), Qt::WaitCursor);
    // The result is the state before the call, not the new one: true when disabling an enabled
    // frame, false when enabling a disabled one.
    EXPECT_FALSE(frame.EnableMainWindow(true));
    EXPECT_NE(frame.GetWidget()->cursor().shape(), Qt::WaitCursor);
}

TEST_F(MainFrameTest, TheVolumeButtonsRectangleIsEmptyWhileTheToolbarIsHidden)
{
    CMainFrame& frame = Create();
    const CRect shown = frame.GetVolumeButtonRect();
    EXPECT_FALSE(shown.IsRectEmpty());
    m_settings.m_GlobalConfig.m_ShowToolBar = FALSE;
    // The call asks for the toolbar to be shown, but the preference turned off just above wins,
    // and the button's rectangle becomes empty.
    frame.ShowModeToolBar(0, TRUE);
    EXPECT_TRUE(frame.GetVolumeButtonRect().IsRectEmpty());
}

TEST_F(MainFrameTest, AStoredLeftColumnIsBoundedByTheModeFramesClientWidth)
{
    CMainFrame& frame = Create();
    // A hidden mode frame measures its client area from its size.
    CModeFrame* hidden = frame.GetModeFrame(2);
    ASSERT_FALSE(hidden->IsWindowVisible());
    CRect hiddenClient;
    hidden->GetClientRect(&hiddenClient);
    EXPECT_EQ(hiddenClient.Width(), hidden->GetWidget()->width());
    struct Case {
        int mode;
        int stored;
        int expected; // 0: cut so that the right column keeps its minimum; -3: a third of the client
    };
    // Graph answers both an oversized width and a negative one with a third of the client width,
    // while Analyze and Present cut 5000 down to what the right column's minimum leaves. Widths
    // that fit, 250 and 260, are kept as stored.
    for (const Case& c : {Case{0, 250, 250}, Case{0, 5000, 0}, Case{1, 5000, -3}, Case{1, -4, -3}, Case{1, 260, 260},
                          Case{2, 5000, 0}}) {
        CWndPosConfig& layout = m_settings.m_WndPosConfig;
        CWndPosConfig_Splitter* left[] = {&layout.m_AnalyzerLeft, &layout.m_ReporterLeft, &layout.m_PresenterLeft};
        // Writes the same CurrentWidth field that GetModeLayout hands out for this mode.
        left[c.mode]->CurrentWidth = c.stored;
        frame.GetTabControl().SelectTab(c.mode);
        frame_test::Pump();
        CModeFrame* mode = frame.GetModeFrame(c.mode);
        // The value was stored after the frame had been created, so the layout is applied again by
        // hand.
        mode->ApplySavedLayout();
        CRect client;
        mode->GetClientRect(&client);
        int current = 0, minimum = 0, right = 0, rightMinimum = 0;
        mode->GetSplitter().GetColumnInfo(0, current, minimum);
        mode->GetSplitter().GetColumnInfo(1, right, rightMinimum);
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.stored);
        if (c.expected > 0)
            EXPECT_EQ(current, c.expected);
        else if (c.expected == -3)
            EXPECT_EQ(current, client.Width() / 3);
        // For the cases marked 0 these bounds are the whole check, as the exact width depends on
        // the size of the window.
        EXPECT_LE(current, client.Width());
        EXPECT_GE(right, rightMinimum);
        EXPECT_EQ(rightMinimum, c.mode == 2 ? 450 : 300);
        // Saving writes back the width in use, so a stored 5000 or -4 is replaced by the bounded
        // value.
        mode->SaveLayout();
        EXPECT_EQ(left[c.mode]->CurrentWidth, current);
    }
}

TEST_F(MainFrameTest, TheModeTabsShowTheirIconsAndIdleButtonsLieOnTheBarsFace)
{
    CMainFrame& frame = Create();
    CPoliteTabCtrl& tabs = frame.GetTabControl();
    EXPECT_EQ(tabs.GetTabImages().GetImageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(tabs.GetTab(i), nullptr);
        // Each tab's image number equals its position, so the order of the image list has to match
        // the order of the modes.
        EXPECT_EQ(tabs.GetTab(i)->image, i) << i;
    }
    // The outline and fill of an idle button are the bar's own colour.
    QVXCtrl::QVXCustomToolBar* bar = frame.GetToolBar(frame.GetCurrentMode());
    frame_test::Pump();
    CRect button;
    bar->GetItemRect(0, &button);
    const QImage picture = bar->GetWidget()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(button.left + 1, button.top + 1), ColorFromRef(GetSysColor(COLOR_BTNFACE)));
    frame_test::SaveShot(frame.GetWidget(), QStringLiteral("mode_tab_icons"));
}

namespace {

// A mode frame with a player, as the Analyze and Present frames plug in.
class PlayerModeFrame : public IPlayerFrame, public IProjectPlayer, public ITimelinePlayer
{
public:
    // Visibility is a plain flag, so the test decides which mode shows without creating any
    // windows.
    bool IsFrameVisible() const override { return visible; }
    bool IsPlayerPlaying() override { return false; }
    bool IsPlayerPlayingRanges() override { return false; }
    // One object plays both parts, frame and player, so it can hand out itself.
    IProjectPlayer* GetFramePlayer() override { return this; }
    void SaveViewState() override { ++saves; }
    void InitPlayer() override {}
    LONGLONG GetPlayLength() const override { return length; }
    bool IsPlaying() const override { return false; }
    bool IsPlayingRanges() const override { return false; }
    LONGLONG GetEnd() const override { return length; }
    void Play() override {}
    void PlayTask(bool) override {}
    bool visible = false;
    LONGLONG length = 0;
    int saves = 0;
};

TEST_F(MainFrameTest, TheActivePlayerIsTheVisibleModesAndTheProjectReachesItThroughTheMainWindow)
{
    // Declared outside the inner scope so that they outlive the main frame, which is given their
    // addresses.
    PlayerModeFrame analyze, present;
    analyze.length = 100;
    present.length = 200;
    {
        CMainFrame frame(&m_settings);
        EXPECT_EQ(frame.GetActivePlayerView(), nullptr);
        frame.SetPlayerFrame(0, &analyze);
        frame.SetPlayerFrame(2, &present);
        EXPECT_EQ(GetPlayerFrames(), &frame);
        ASSERT_NE(GetProjectHost().player, nullptr);
        // The project always finds a player object while the main frame exists; with no mode
        // visible it reports a length of 0 instead of being null.
        EXPECT_EQ(GetProjectHost().player->GetPlayLength(), 0); // nothing shows
        analyze.visible = true;
        EXPECT_EQ(frame.GetActivePlayerView(), &analyze);
        EXPECT_EQ(frame.GetActivePlayerDuration(), 100);
        GetProjectHost().player->SaveViewState();
        EXPECT_EQ(analyze.saves, 1);
        // The active player is worked out from the visibility at the time of the call, so flipping
        // the two flags is enough to move it from 100 to 200.
        analyze.visible = false;
        present.visible = true;
        EXPECT_EQ(frame.GetActivePlayerView(), &present);
        EXPECT_EQ(GetProjectHost().player->GetPlayLength(), 200);
    }
    // The destructor has to take the frame out of both global records, or the project would call
    // into a destroyed object.
    EXPECT_EQ(GetProjectHost().player, nullptr);
    EXPECT_EQ(GetPlayerFrames(), nullptr);
}

} // namespace
