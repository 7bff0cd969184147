// The Analyze frame on the example project, as the program opens it: the
// tree's first recording reaches the player, which shows its first frame and
// length, and the search results, without any click; a click on another
// recording loads that one.
#include "WorkspaceTestSupport.h"

#include <workspace/AnalyzerFrame.h>
#include <workspace/AnalyzerPlayerColumn.h>

#include <tools/capturegen/RecordingFolders.h>
#include <tools/capturegen/SampleCaptures.h>
#include <tools/exampleproject/ExampleProject.h>
#include <tools/packagegen/RecordingPackages.h>

#include <media/CDShowControl.h>
#include <player/timeline/PlayerPanelView.h>
#include <project/QVXSorvaSession.h>
#include <workspace/ItemNodes.h>
#include <workspace/SessionNodes.h>
#include <project/tests/TestMainFrame.h>
#include <reporter/ReportClip.h>

#include <resources/manager/player_ids.h>

#include <platform/com/ComRuntime.h>
#include <platform/win/Registry.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace project_test;
using namespace workspace_test;

namespace {

constexpr LONGLONG kSecond = 10000000;

struct ModeHost : IModeFrameHost {
    void ShowModeToolBar(int, BOOL) override {}
};

class AnalyzerOnExampleTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(home + QStringLiteral("/machine.json")).constData(), 1);
        // The results' settings key, which the program's first start makes.
        CRegKey filter;
        ASSERT_EQ(filter.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Filter"),
                  ERROR_SUCCESS);
        filter.Close();
        tavex::dshow::RegisterSystemFilters();
        for (const char* library : {TAVEX_EVENTREADER_LIBRARY, TAVEX_CHATREADER_LIBRARY, TAVEX_FILTERS_LIBRARY}) {
            HRESULT hr = S_OK;
            const tavex::com::InprocServer* server = tavex::com::LoadInprocServer(QString::fromUtf8(library), &hr);
            ASSERT_NE(server, nullptr) << library;
            ASSERT_EQ(server->DllRegisterServer(), S_OK) << library;
        }
        const QString base = home + QStringLiteral("/example");
        QDir().mkpath(base);
        tavex::exampleproject::ExampleProject made;
        QString error;
        ASSERT_TRUE(tavex::exampleproject::MakeExampleProject(base, made, error)) << error.toStdString();
        CManagerProject::DestroyInstance();
        // The example's study keeps a saved graph: the program's graph clips
        // read it, in front of the test's other clips.
        GetProjectHost().clips = &clipFactory;
        PlugReporterClips();
        projectFile = made.projectFile;
        QDir().mkpath(QStringLiteral(TAVEX_WORKSPACE_SHOTS "/../analyze"));
    }
    void TearDown() override
    {
        CloseFrame();
        CManagerProject::DestroyInstance();
        GetProjectHost().clips = nullptr;
        ProjectTest::TearDown();
        unsetenv("TAVEX_MACHINE_REGISTRY");
    }
    // The frame shown, then the example opened, as the program starts up;
    // the other two modes' trees are the main window's stand-ins.
    void OpenFrame()
    {
        main.Install();
        frame = std::make_unique<CAnalyzerFrame>(&modeHost, CModeLayout{});
        ASSERT_TRUE(frame->Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 950, 640}));
        GetProjectTrees().analyze = GetProjectTrees().active = &frame->GetSorvaneTree();
        frame->ShowWindow(SW_SHOW);
        Pump(50);
        ASSERT_TRUE(Project()->Open(C(projectFile)))
            << (boxes.empty() ? std::string() : boxes.front().text.toStdString());
        Pump(300);
    }
    void CloseFrame()
    {
        if (frame)
            frame->DestroyWindow();
        frame.reset();
        TestMainFrame::Uninstall();
    }
    static void Shot(QWidget* widget, const QString& name)
    {
        widget->grab().save(QStringLiteral(TAVEX_WORKSPACE_SHOTS "/../analyze/") + name + QStringLiteral(".png"));
    }

    QString projectFile;
    TestMainFrame main;
    ModeHost modeHost;
    std::unique_ptr<CAnalyzerFrame> frame;
};

TEST_F(AnalyzerOnExampleTest, TheFirstRecordingIsInThePlayerAndTheResultsOnOpeningAndAClickLoadsAnother)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());

    CSorvaneTreeView& tree = frame->GetSorvaneTree();
    auto* selected = dynamic_cast<CSorvaneSessionNode*>(tree.GetSelectedNode());
    ASSERT_NE(selected, nullptr) << "the first recording is selected on opening";
    const std::shared_ptr<QVXSorvaSession> first = CSorvaneTreeView::GetNodeSession(selected);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetName(), CString(u"Participant 1"));

    CAnalyzerPlayerView& player = frame->GetPlayerColumn().Player();
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    EXPECT_EQ(player.GetSessionGuid(), first->GetGUID());
    EXPECT_EQ(player.GetCaption(), CString(u"Recording - Participant 1"));
    ASSERT_NE(player.GetCurrentPreview(), nullptr);
    EXPECT_TRUE(player.GetCurrentPreview()->IsLoaded());
    const LONGLONG length = player.GetCurrentPreview()->GetDuration();
    EXPECT_GT(length, 19 * kSecond);
    EXPECT_LT(length, 21 * kSecond);
    EXPECT_EQ(frame->GetPlayerColumn().IsMediaLoaded(), true);
    ASSERT_NE(frame->GetSearchView(), nullptr);
    EXPECT_EQ(frame->GetSearchView()->GetPage()->GetSession().get(), first.get());
    Shot(frame->GetWidget(), QStringLiteral("offscreen-1-first-recording"));
    // The transport row is whole above the results, in this window and in
    // a shorter one.
    auto transportWhole = [&] {
        QWidget* form = player.GetWidget();
        auto* play = form->findChild<QWidget*>(QString::number(IDC_PLAYER_PLAY));
        auto* filterOff = form->findChild<QWidget*>(QString::number(IDC_PLAYER_FILTER));
        QWidget* results = frame->GetSearchView()->GetWidget();
        const int formBottom = form->mapTo(frame->GetWidget(), QPoint(0, form->height())).y();
        const int resultsTop = results->mapTo(frame->GetWidget(), QPoint(0, 0)).y();
        return play && play->isVisible() && play->geometry().bottom() < form->height() && filterOff &&
               filterOff->isVisible() && filterOff->geometry().right() < form->width() && formBottom <= resultsTop &&
               results->height() >= results->minimumHeight();
    };
    EXPECT_TRUE(transportWhole());
    frame->MoveWindow(0, 0, 950, 560);
    Pump(50);
    EXPECT_TRUE(transportWhole());
    Shot(frame->GetWidget(), QStringLiteral("offscreen-1b-shorter-window"));
    frame->MoveWindow(0, 0, 950, 640);
    Pump(50);

    // A click on the second recording's row loads it.
    CSorvaneSessionNode* second = nullptr;
    std::vector<CSuperTreeNode*> all;
    tree.CollectChildren(all, true);
    for (CSuperTreeNode* node : all)
        if (node->GetLabel() == CString(u"Participant 2"))
            second = dynamic_cast<CSorvaneSessionNode*>(node);
    ASSERT_NE(second, nullptr);
    tree.SelectItem(second->GetItem(), false);
    Pump(300);
    const std::shared_ptr<QVXSorvaSession> shown = CSorvaneTreeView::GetNodeSession(second);
    EXPECT_EQ(player.GetSessionGuid(), shown->GetGUID());
    EXPECT_EQ(player.GetCaption(), CString(u"Recording - Participant 2"));
    EXPECT_EQ(frame->GetSearchView()->GetPage()->GetSession().get(), shown.get());
    Shot(frame->GetWidget(), QStringLiteral("offscreen-2-second-recording"));

    // Hidden, the tree keeps its notices; shown again, the player is back.
    frame->ShowWindow(SW_HIDE);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kWelcome);
    frame->ShowWindow(SW_SHOW);
    Pump(100);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    EXPECT_EQ(player.GetSessionGuid(), shown->GetGUID());
    CloseFrame();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? std::string() : boxes.front().text.toStdString());
}

} // namespace

namespace {

int OverlayCount(CAnalyzerPlayerView& player)
{
    int count = 0;
    if (CDShowControl* engine = player.GetEngine())
        engine->GetOverlayCount(&count, 0xFFFFFFFF);
    return count;
}

TEST_F(AnalyzerOnExampleTest, AHitFromTheResultsSeeksThePlayerFramesTheHitAndPlaysWhenAsked)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    CAnalyzerPlayerView& player = frame->GetPlayerColumn().Player();
    ASSERT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    IFilterSearchView& results = *frame;

    // A mouse click's rectangle with the marker image: a frame and the image.
    const LONGLONG at = 4 * kSecond + kSecond / 5;
    const RECT hit{100, 100, 140, 130};
    results.ShowHitInPlayer(&at, &hit, 1, false);
    Pump(200);
    EXPECT_EQ(player.GetCurrentPosition(), at);
    EXPECT_EQ(frame->GetPlayerPosition(), at);
    EXPECT_EQ(OverlayCount(player), 2);
    EXPECT_FALSE(player.IsPlaying());
    Shot(frame->GetWidget(), QStringLiteral("offscreen-3-hit-shown"));

    // Another hit takes the first one's overlays away; without the marker
    // image only the frame is drawn; with play the player plays from it.
    const LONGLONG later = 9 * kSecond;
    results.ShowHitInPlayer(&later, &hit, 0, true);
    Pump(100);
    EXPECT_EQ(OverlayCount(player), 0) << "playing takes the highlight away";
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_GE(player.GetCurrentPosition(), later);
    player.Pause();
    results.ShowHitInPlayer(&later, &hit, 0, false);
    EXPECT_EQ(OverlayCount(player), 1);
    // A transport action clears it; a hit without a time does nothing.
    player.OnCmdMsg(IDC_PLAYER_STEP_FORWARD, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(OverlayCount(player), 0);
    results.ShowHitInPlayer(nullptr, &hit, 1, false);
    EXPECT_EQ(OverlayCount(player), 0);
}

} // namespace

namespace {

class AnalyzerNodesTest : public AnalyzerOnExampleTest
{
protected:
    // The nodes below the first recording, its children made.
    template <class Node> std::vector<Node*> NodesOf(const QString& recordingName)
    {
        CSorvaneTreeView& tree = frame->GetSorvaneTree();
        std::vector<CSuperTreeNode*> all;
        tree.CollectChildren(all, true);
        for (CSuperTreeNode* node : all)
            if (node->GetLabel() == CString(recordingName))
                node->Expand(true);
        all.clear();
        tree.CollectChildren(all, true);
        std::vector<Node*> found;
        for (CSuperTreeNode* node : all)
            if (auto* typed = dynamic_cast<Node*>(node))
                if (auto recording = CSorvaneTreeView::GetNodeSession(node);
                    recording && recording->GetName() == CString(recordingName))
                    found.push_back(typed);
        return found;
    }
    static ITavexEventTask* StripTask(CAnalyzerPlayerView& player)
    {
        CComPtr<ITavexEventTask> task;
        task.Attach(player.GetStrip() ? player.GetStrip()->GetTask() : nullptr);
        return player.GetStrip() && player.GetStrip()->IsShowingTask() ? task.p : nullptr;
    }
};

TEST_F(AnalyzerNodesTest, ATaskNodeGoesOnTheStripAMarkerNodeSeeksAndAPendingTaskEditAsksBeforeLeaving)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    CAnalyzerPlayerView& player = frame->GetPlayerColumn().Player();
    CSorvaneTreeView& tree = frame->GetSorvaneTree();
    const auto tasks = NodesOf<CSorvaneTaskNode>(QStringLiteral("Participant 1"));
    const auto markers = NodesOf<CSorvaneBookmarkNode>(QStringLiteral("Participant 1"));
    ASSERT_GE(tasks.size(), 2u);
    ASSERT_FALSE(markers.empty());
    EXPECT_EQ(tasks[0]->GetTaskEvent(), tasks[0]->GetTask());
    EXPECT_EQ(tasks[0]->GetMarkerEvent(), nullptr);
    EXPECT_EQ(markers[0]->GetMarkerEvent(), markers[0]->GetEvent());
    EXPECT_EQ(markers[0]->GetTaskEvent(), nullptr);

    CSuperTreeNode* selectedRecording = tree.GetSelectedNode();
    ASSERT_NE(dynamic_cast<CSorvaneSessionNode*>(selectedRecording), nullptr);
    // A marker node: the player goes to the marker's time (one inside the
    // recording: the example's first marker stream reads past its end).
    const LONGLONG length = player.GetCurrentPreview()->GetDuration();
    CSorvaneBookmarkNode* marker = nullptr;
    for (CSorvaneBookmarkNode* each : markers)
        if (!marker && each->GetStart() > 0 && each->GetStart() < length)
            marker = each;
    ASSERT_NE(marker, nullptr);
    tree.SelectItem(marker->GetItem(), false);
    Pump(100);
    EXPECT_EQ(player.GetCurrentPosition(), marker->GetStart());
    EXPECT_EQ(StripTask(player), nullptr);
    // A task node: its task goes on the strip.
    tree.SelectItem(tasks[0]->GetItem(), false);
    Pump(100);
    EXPECT_EQ(StripTask(player), tasks[0]->GetTask());
    EXPECT_FALSE(player.IsApplyEnabled());

    // A span added to the shown task is pending.
    player.SetSelection(length - 2 * kSecond, length - kSecond, true, 1);
    player.AddSelectionToTask();
    ASSERT_TRUE(player.IsApplyEnabled());
    std::vector<QString> asked;
    int answer = IDCANCEL;
    const tavex::MessageBoxHandler before = tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        asked.push_back(call.text);
        return answer;
    });
    // The same node asks nothing.
    EXPECT_TRUE(frame->CanChangeSelection(tasks[0], tasks[0]));
    EXPECT_TRUE(asked.empty());
    // Another task: the question; Cancel keeps the node, the task and the edit.
    tree.SelectItem(tasks[1]->GetItem(), false);
    Pump(100);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("The task you were editing has changed.")));
    EXPECT_EQ(tree.GetSelectedNode(), tasks[0]);
    EXPECT_EQ(StripTask(player), tasks[0]->GetTask());
    EXPECT_TRUE(player.IsApplyEnabled());
    // Both buttons of the pending edit are there to press.
    for (UINT id : {IDC_PLAYER_APPLY, IDC_PLAYER_CANCEL}) {
        auto* button = player.GetWidget()->findChild<QWidget*>(QString::number(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << id;
    }
    Shot(frame->GetWidget(), QStringLiteral("offscreen-4-pending-task-edit"));
    // No on leaving for the recording's own node: the edit is dropped.
    answer = IDNO;
    tree.SelectItem(selectedRecording->GetItem(), false);
    Pump(100);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(tree.GetSelectedNode(), selectedRecording);
    EXPECT_FALSE(player.IsApplyEnabled());
    EXPECT_EQ(StripTask(player), nullptr);
    // Nothing pending, the other task is shown without a question.
    tree.SelectItem(tasks[1]->GetItem(), false);
    Pump(100);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(StripTask(player), tasks[1]->GetTask());
    tavex::SetMessageBoxHandler(before);

    // Hidden and shown again, the frame shows the same task at the same time.
    player.Seek(3 * kSecond, true);
    frame->ShowWindow(SW_HIDE);
    frame->ShowWindow(SW_SHOW);
    Pump(100);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    EXPECT_EQ(StripTask(player), tasks[1]->GetTask());
    EXPECT_EQ(player.GetCurrentPosition(), 3 * kSecond);
    auto* time = player.GetWidget()->findChild<QLabel*>(QString::number(IDC_PLAYER_TIME));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text(), QStringLiteral("0:00:03.00 / 0:00:20.04"));
    Shot(frame->GetWidget(), QStringLiteral("offscreen-5-task-after-hide-and-show"));

    // Hidden at once after a seek still queued for the engine: the asked time comes back.
    player.Seek(4 * kSecond, false);
    frame->ShowWindow(SW_HIDE);
    frame->ShowWindow(SW_SHOW);
    Pump(100);
    EXPECT_EQ(player.GetCurrentPosition(), 4 * kSecond);
    EXPECT_EQ(StripTask(player), tasks[1]->GetTask());
}

} // namespace

namespace {

std::pair<std::size_t, std::size_t> MarkersAndTasks(const std::shared_ptr<QVXSorvaSession>& recording)
{
    std::vector<CComPtr<ITavexEventMarker>> markers;
    std::vector<CComPtr<ITavexEventTask>> tasks;
    recording->GetMarkers(markers, nullptr);
    recording->GetTasks(tasks, nullptr);
    return {markers.size(), tasks.size()};
}

TEST_F(AnalyzerNodesTest, CtrlMAndCtrlTMakeAMarkerAndATaskThatTheSavedProjectReadsBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    CAnalyzerPlayerView& player = frame->GetPlayerColumn().Player();
    const std::shared_ptr<QVXSorvaSession> first = player.GetCurrentSession();
    ASSERT_TRUE(first);
    const GUID guid = first->GetGUID();
    const auto [markers, tasks] = MarkersAndTasks(first);

    // The keys reach the player with the focus in the tree; the reader's
    // marker and task dialogs that open are taken with OK.
    QTimer okDialogs;
    QObject::connect(&okDialogs, &QTimer::timeout, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            QTest::keyClick(dialog, Qt::Key_Return);
        }
    });
    okDialogs.start(100);
    QWidget* tree = frame->GetSorvaneTree().GetWidget();
    tree->setFocus();
    player.Seek(6 * kSecond, true);
    QTest::keyClick(tree, Qt::Key_M, Qt::ControlModifier);
    Pump(100);
    // The tree selects the new marker's node.
    auto* markerNode = dynamic_cast<CSorvaneBookmarkNode*>(frame->GetSorvaneTree().GetSelectedNode());
    ASSERT_NE(markerNode, nullptr) << "the new marker's node is selected";
    EXPECT_EQ(markerNode->GetStart(), 6 * kSecond);
    player.SetSelection(11 * kSecond, 13 * kSecond, true, 1);
    // Back in the main window after the dialog, as a user is.
    frame->GetWidget()->window()->activateWindow();
    QApplication::setActiveWindow(frame->GetWidget()->window());
    tree->setFocus();
    ASSERT_TRUE(tree->hasFocus());
    QTest::keyClick(tree, Qt::Key_T, Qt::ControlModifier);
    Pump(100);
    EXPECT_EQ(MarkersAndTasks(first), std::make_pair(markers + 1, tasks + 1));
    // The new task's node is selected and the strip shows the task.
    auto* taskNode = dynamic_cast<CSorvaneTaskNode*>(frame->GetSorvaneTree().GetSelectedNode());
    ASSERT_NE(taskNode, nullptr) << "the new task's node is selected";
    EXPECT_EQ(taskNode->GetStart(), 11 * kSecond);
    EXPECT_EQ(taskNode->GetEnd(), 13 * kSecond);
    ASSERT_NE(player.GetStrip(), nullptr);
    EXPECT_TRUE(player.GetStrip()->IsShowingTask());
    Shot(frame->GetWidget(), QStringLiteral("offscreen-6-marker-and-task-made"));

    // Saved, closed and opened again: both are read back from the files.
    ASSERT_NE(Project()->Save(FALSE), 0);
    CloseFrame();
    CManagerProject::DestroyInstance();
    GetProjectHost().clips = &clipFactory;
    PlugReporterClips();
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    std::shared_ptr<QVXSorvaSession> reopened;
    for (const auto& recording : Project()->GetAllSessions())
        if (recording->GetGUID() == guid)
            reopened = recording;
    ASSERT_TRUE(reopened);
    EXPECT_EQ(MarkersAndTasks(reopened), std::make_pair(markers + 1, tasks + 1));
    bool found = false;
    for (CSorvaneTaskNode* task : NodesOf<CSorvaneTaskNode>(QStringLiteral("Participant 1")))
        found = found || (task->GetStart() == 11 * kSecond && task->GetEnd() == 13 * kSecond);
    EXPECT_TRUE(found) << "the new task spans the selection";
}

} // namespace

namespace {

// A recording package as the recorder packs it: ten seconds of screen
// video with sound, a camera, the capture files with their markers.
QString MakePackage(const QString& folder, const char16_t* guid, const char16_t* participant)
{
    namespace gen = tavex::capturegen;
    const QString media = folder + QStringLiteral("/media");
    QDir().mkpath(media);
    const QString screen = media + QStringLiteral("/Rec1.scr.asf"), camera = media + QStringLiteral("/Rec1.cam.asf");
    if (!QFile::exists(screen) && (!gen::MakeScreenAsf(screen, 10.0) || !gen::MakeCameraAsf(camera, 10.0)))
        return {};
    tavex::packagegen::PackageSpec recipe;
    gen::SummarySpec& summary = recipe.summary;
    summary.guid = guid;
    summary.segments.push_back({u"Rec1", 5000, 15000, 5000, 15000});
    summary.endTime = summary.startTime + 10ull * kSecond;
    summary.screenCodecCode = 0;
    summary.screenCodecName = u"";
    summary.userFields = {{u"Participant", participant}};
    summary.studyGuid = u"8b0d6e42-51a7-4f0e-9c61-2e4f000000ff";
    summary.studyName = u"Order Form Study";
    for (const gen::SampleFile& file : gen::SampleRecordingFiles(5000))
        recipe.files.emplace_back(
            QString::fromStdString(file.fileName),
            QByteArray(reinterpret_cast<const char*>(file.bytes.data()), static_cast<qsizetype>(file.bytes.size())));
    for (const QString& path : {screen, camera})
        recipe.files.emplace_back(QFileInfo(path).fileName(), ReadBytes(path));
    const QString package = folder + u'/' + QString::fromStdU16String(participant) + QStringLiteral(".rdg");
    return tavex::packagegen::MakeRecordingPackage(package, recipe) ? package : QString();
}

// A task or recording dragged to the clip bin or a storyboard is cut into
// video clips by its node: each of the task's spans, or the whole recording.
TEST_F(AnalyzerNodesTest, TaskAndRecordingNodesCutTheirVideoClipsForADrag)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    const auto tasks = NodesOf<CSorvaneTaskNode>(QStringLiteral("Participant 1"));
    ASSERT_FALSE(tasks.empty());
    CSorvaneTaskNode* task = tasks[0];
    int segments = 0;
    ASSERT_TRUE(SUCCEEDED(task->GetTask()->GetSegmentCount(&segments)));
    ASSERT_GT(segments, 0);
    std::vector<std::shared_ptr<IProjectMovieClip>> clips;
    const int made = task->CreateTaskClips(clips);
    ASSERT_EQ(made, segments);
    ASSERT_EQ(static_cast<int>(clips.size()), segments);
    for (int index = 1; index <= segments; ++index) {
        VARIANT start, end;
        VariantInit(&start);
        VariantInit(&end);
        ASSERT_TRUE(SUCCEEDED(task->GetTask()->GetSegmentTimes(index, &start, &end)));
        const auto& clip = clips[index - 1];
        EXPECT_EQ(clip->GetRecordingGUID(), task->GetSession()->GetGUID()) << index;
        EXPECT_EQ(clip->GetStartTime(), start.llVal) << index;
        EXPECT_EQ(clip->GetEndTime(), end.llVal) << index;
        VariantClear(&start);
        VariantClear(&end);
    }

    CSorvaneSessionNode* recordingNode = nullptr;
    std::vector<CSuperTreeNode*> all;
    frame->GetSorvaneTree().CollectChildren(all, true);
    for (CSuperTreeNode* node : all)
        if (auto* each = dynamic_cast<CSorvaneSessionNode*>(node); each && !recordingNode)
            recordingNode = each;
    ASSERT_NE(recordingNode, nullptr);
    const auto whole = recordingNode->CreateRecordingClip();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetStartTime(), 0);
    EXPECT_EQ(whole->GetEndTime(), recordingNode->GetRecording()->GetDuration(true));
    EXPECT_EQ(whole->GetName(), recordingNode->GetRecording()->GetName());
}

class AnalyzerImportTest : public AnalyzerOnExampleTest
{
protected:
    // The frame shown with no project, as the program stands before its
    // start-up dialog's new project.
    void ShowFrameWithoutProject()
    {
        main.Install();
        const QString projects = home + QStringLiteral("/Projects");
        QDir().mkpath(projects);
        main.baseProjectPath = C(projects);
        frame = std::make_unique<CAnalyzerFrame>(&modeHost, CModeLayout{});
        ASSERT_TRUE(frame->Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 950, 640}));
        GetProjectTrees().analyze = GetProjectTrees().active = &frame->GetSorvaneTree();
        frame->ShowWindow(SW_SHOW);
        Pump(50);
    }
    std::shared_ptr<QVXSorvaSession> SelectedRecording()
    {
        return CSorvaneTreeView::GetNodeSession(frame->GetSorvaneTree().GetSelectedNode());
    }
};

TEST_F(AnalyzerImportTest, ARecordingImportedIntoANewProjectOrLaterIsInThePlayerWhenSelected)
{
    const QString packages = home + QStringLiteral("/packages");
    const QString first = MakePackage(packages, u"8b0d6e42-51a7-4f0e-9c61-2e4f00000001", u"Participant 1");
    const QString second = MakePackage(packages, u"8b0d6e42-51a7-4f0e-9c61-2e4f00000002", u"Participant 2");
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    ASSERT_NO_FATAL_FAILURE(ShowFrameWithoutProject());
    CAnalyzerPlayerView& player = frame->GetPlayerColumn().Player();
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kWelcome);

    // The new project's import: its recording is selected and shown.
    CStringArray files;
    files.Add(C(first));
    ASSERT_TRUE(Project()->NewProject(u"Study A", files))
        << (boxes.empty() ? std::string() : boxes.front().text.toStdString());
    Pump(300);
    std::shared_ptr<QVXSorvaSession> selected = SelectedRecording();
    ASSERT_TRUE(selected) << "the imported recording is selected";
    EXPECT_EQ(player.GetSessionGuid(), selected->GetGUID());
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    EXPECT_EQ(player.GetCaption(), CString(u"Recording - Participant 1"));
    ASSERT_NE(player.GetCurrentPreview(), nullptr);
    EXPECT_TRUE(player.GetCurrentPreview()->IsLoaded());
    Shot(frame->GetWidget(), QStringLiteral("offscreen-import-1-new-project"));

    // File > Import's way: the second recording joins; the selected one
    // stays in the player.
    std::vector<std::shared_ptr<QVXSorvaSession>> imported;
    Project()->BeginUpdate();
    Project()->ImportFiles(C(second), imported);
    Project()->EndUpdate();
    Pump(300);
    ASSERT_EQ(imported.size(), 1u);
    selected = SelectedRecording();
    ASSERT_TRUE(selected);
    EXPECT_EQ(player.GetSessionGuid(), selected->GetGUID());
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    ASSERT_NE(player.GetCurrentPreview(), nullptr);
    EXPECT_TRUE(player.GetCurrentPreview()->IsLoaded());
    Shot(frame->GetWidget(), QStringLiteral("offscreen-import-2-imported"));
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? std::string() : boxes.front().text.toStdString());
}

} // namespace
