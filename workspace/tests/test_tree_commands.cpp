// The project tree over a recording with timed markers and tasks: the item
// order in a folder, refiling on rename, the folder deletion question, Move
// Marker's text and enable rule, item tooltips, and the details pane's text
// and buttons for each kind of node.
#include "FakeEvents.h"
#include "WorkspaceTestSupport.h"

#include <workspace/DetailsView.h>
#include <workspace/FolderNodes.h>
#include <workspace/SorvaneTreeView.h>

#include <presenter/clips/MovieClip.h>
#include <presenter/clips/TitleClip.h>
#include <interfaces/GraphFrameCommands.h>
#include <project/SorvaneSessionFolder.h>
#include <project/TavexStudy.h>
#include <reporter/ReportClip.h>
#include <project/tests/ProjectTestSupport.h>

#include <resources/manager/workspace_ids.h>

#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace project_test;
using namespace workspace_test;

namespace {

// Times are in units of 100 nanoseconds, so one second is ten million.
constexpr LONGLONG kSecond = 10000000;

// A player whose answers are plain fields, so a test can move the position or the selection
// without playing anything. A selection of {0, 0} means that nothing is selected.
struct Player : IProjectPlayer {
    void SaveViewState() override {}
    void InitPlayer() override {}
    bool ShowsRecording(const GUID&) const override { return true; }
    // Two minutes: the marker test uses 121 seconds as a position past the end.
    LONGLONG GetPlayLength() const override { return 120 * kSecond; }
    LONGLONG GetCurrentPosition() const override { return position; }
    LONGLONG GetSelectionStart() const override { return selection.first; }
    LONGLONG GetSelectionEnd() const override { return selection.second; }
    bool IsApplyEnabled() const override { return applyPending; }
    void AdjustClipToSelection(const std::shared_ptr<IProjectMovieClip>& clip) override { adjusted.push_back(clip); }
    LONGLONG position = 0;
    std::pair<LONGLONG, LONGLONG> selection{0, 0};
    bool applyPending = false;
    std::vector<std::shared_ptr<IProjectMovieClip>> adjusted;
};

struct DetailsHost : IDetailsView {
    // Ten frames a second, so one frame lasts a million units. The marker at 65 seconds is
    // therefore at frame 650.
    LONGLONG TimeToFrameNumber(LONGLONG time) override { return time / (kSecond / 10); }
    double GetFrameRate(DWORD) override { return 10.0; }
    bool GetCodecName(QVXSorvaSession*, DWORD, CString& text) override
    {
        // A codec is named whatever is asked, so codec lines missing from the details come from
        // the recording's lack of a camera and microphone, not from an empty reply here.
        text = u"QVXC";
        return true;
    }
    bool GetVideoDimensions(DWORD, int& w, int& h, int& b) override
    {
        w = 1024, h = 768, b = 24;
        return true;
    }
    LONGLONG GetMediaLength() override { return 0; }
    void* GetSelectedTreeNode() override { return selected; }
    CSuperTreeNode* selected = nullptr;
};

// One recording with three markers, one of them in the folder Sub, and one task made of two
// segments. The events are reached through raw pointers, which stay good while the recording holds
// their streams.
class TreeCommandTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        OpenProjectIn(QStringLiteral("Commands"));
        recording = AddRecording(1);
        recording->SetName(u"Session 1");
        recording->AddTreeFolder(u"Sub", kTreeFolderMarkers);
        markers = new FakeEventStream(false);
        tasks = new FakeEventStream(true);
        // Late is added before Early, so a tree that merely kept the order of arrival would fail
        // the order test.
        late = markers->Add({u"Late", u"", u"", u"", u"", u"", 1, 0, 0, {{60 * kSecond, 60 * kSecond}}});
        // The note is 60 characters long, ten more than a tooltip shows. The score is left empty.
        early = markers->Add(
            {u"Early", u"", std::u16string(60, u'n'), u"", u"", u"", 2, 1, 0, {{5 * kSecond, 5 * kSecond}}});
        // The only marker in a folder and the only one with a score.
        inner = markers->Add({u"Inner", u"Sub", u"", u"4", u"", u"", 3, 0, 0, {{65 * kSecond, 65 * kSecond}}});
        // The segments last 10 and 5 seconds with a gap of 10 between them, so the sum of 15
        // differs from the span of 25 seconds.
        tasks->Add({u"Checkout",
                    u"",
                    u"",
                    u"",
                    u"",
                    u"",
                    0,
                    0,
                    1,
                    {{10 * kSecond, 20 * kSecond}, {30 * kSecond, 35 * kSecond}}});
        recording->AddStream(markers);
        recording->AddStream(tasks);
        // The recording keeps the streams from here on, so the fixture gives up its own
        // references. This has to come after AddStream, or the streams would be gone before they
        // were added.
        markers->Release();
        tasks->Release();
        GetProjectHost().player = &player;
        parentWidget = new QWidget;
        parentWidget->resize(300, 480);
        parent.Attach(parentWidget);
        ASSERT_TRUE(view.Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 480}, &parent, 1));
        Project()->AddListener(&view);
        parentWidget->show();
        view.OnInitialUpdate();
    }
    void TearDown() override
    {
        // The view must stop listening before its window is destroyed, or a later notice would
        // reach a view without a tree.
        Project()->RemoveListener(&view);
        view.DestroyWindow();
        parent.Detach();
        delete parentWidget;
        ProjectTest::TearDown();
    }
    // Both the label and the node type have to fit. A node with the right label and another type
    // is passed over and the search goes on, so the result can be used without a cast.
    template <class Node = CSuperTreeNode> Node* Find(const CString& label)
    {
        std::vector<CSuperTreeNode*> all;
        view.CollectChildren(all, true);
        for (CSuperTreeNode* node : all)
            if (node->GetLabel() == label)
                if (auto* typed = dynamic_cast<Node*>(node))
                    return typed;
        return nullptr;
    }
    // Sets the selected item and the view's current node, so that a command finds the same node by
    // either way.
    void Select(CSuperTreeNode* node)
    {
        view.SelectItem(node->GetItem(), true);
        view.SetCurrentNode(node);
    }
    CCmdUI Update(UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(view.UpdateCommand(ui));
        return ui;
    }
    // Reads the Qt items rather than the nodes, so the labels come in the order the user sees.
    // Only direct children are listed.
    static QStringList Shown(CSuperTreeNode* node)
    {
        QStringList labels;
        for (int i = 0; i < node->GetItem()->childCount(); ++i)
            labels << node->GetItem()->child(i)->text(0);
        return labels;
    }
    std::shared_ptr<FakeRecording> recording;
    FakeEventStream* markers = nullptr;
    FakeEventStream* tasks = nullptr;
    FakeEvent *late = nullptr, *early = nullptr, *inner = nullptr;
    Player player;
    QWidget* parentWidget = nullptr;
    CWnd parent;
    CSorvaneTreeView view;
};

} // namespace

TEST_F(TreeCommandTest, ARecordingShowsItsThreeFoldersAndMarkersInTimeOrderBeforeFolders)
{
    CSuperTreeNode* session = Find(u"Session 1");
    ASSERT_TRUE(session);
    // The folders are shown even when empty: this recording has no video clips yet.
    EXPECT_EQ(Shown(session),
              (QStringList{QStringLiteral("Tasks"), QStringLiteral("Markers"), QStringLiteral("Video Clips")}));
    auto* top = Find<CSorvaneBookmarkContainerNode>(u"Markers");
    ASSERT_TRUE(top);
    // 0:00:05 before 0:01:00, the items before the sub-folder.
    EXPECT_EQ(Shown(top), (QStringList{QStringLiteral("Early"), QStringLiteral("Late"), QStringLiteral("Sub")}));
    EXPECT_EQ(Shown(Find(u"Sub")), QStringList{QStringLiteral("Inner")});
    EXPECT_EQ(Shown(Find(u"Tasks")), QStringList{QStringLiteral("Checkout")});
    // The counts go down into sub-folders: Early and Late lie directly in Markers, and Inner is
    // counted through Sub.
    EXPECT_EQ(top->GetToolTipText(), CString(u"Contains 3 Marker(s) and 1 Marker folder(s)"));
    SaveShot(view.GetWidget(), QStringLiteral("tree_items"));
}

TEST_F(TreeCommandTest, ItemTooltipsCutLongNotesAndNameTheScoreAndTime)
{
    auto* node = Find<CSorvaneBookmarkNode>(u"Early");
    ASSERT_TRUE(node);
    // Fifty of the sixty characters are left, followed by dots. An empty score is spelled out
    // rather than shown as a blank.
    EXPECT_EQ(
        node->GetToolTipText(),
        CString((u"Note: " + std::u16string(50, u'n') + u"...\nScore: <Score not set>\nTime: 0:00:05.00").c_str()));
    EXPECT_EQ(Find<CSorvaneBookmarkNode>(u"Inner")->GetToolTipText(),
              CString(u"Note: none\nScore: 4\nTime: 0:01:05.00"));
    // 10 to 20 and 30 to 35 seconds make 15; the gap between the segments is not counted.
    EXPECT_EQ(Find<CSorvaneTaskNode>(u"Checkout")->GetToolTipText(),
              CString(u"Note: none\nScore: <Score not set>\nDuration: 0:00:15.00"));
    EXPECT_FALSE(Find<CSorvaneTaskNode>(u"Checkout")->CanRename());
}

TEST_F(TreeCommandTest, RenamingAFolderRefilesItsItemsAndAMarkerLabelNamesWhatFollowsTheParenthesis)
{
    auto* sub = Find<CSorvaneFolderNode>(u"Sub");
    ASSERT_TRUE(sub->Rename(u"Renamed"));
    // An event stores its folder by name, so the rename has to be written into the events too.
    // Otherwise Inner would stay filed under a folder that no longer exists.
    EXPECT_EQ(inner->facts.folder, u"Renamed");
    EXPECT_TRUE(recording->HasTreeFolder(u"Renamed", kTreeFolderMarkers));
    auto* node = Find<CSorvaneBookmarkNode>(u"Late");
    node->Rename(u"(A) b");
    // What stands up to and including the parenthesis is taken off, and nothing more: the space
    // after it stays part of the name.
    EXPECT_EQ(late->facts.name, u" b");
    EXPECT_TRUE(Find(u" b"));
}

TEST_F(TreeCommandTest, DeletingAFolderNamesItsFoldersAndItemsFirst)
{
    CString format;
    // The expected text is built from the same resource string, so the test checks the names and
    // counts filled in, not the wording.
    format.LoadString(IDS_DELETE_FOLDER_CONTENTS);
    // A backslash separates the levels of a folder path, so this makes Deeper a child of Sub.
    recording->AddTreeFolder(u"Sub\\Deeper", kTreeFolderMarkers);
    // The folder was added to the recording directly; the rebuild brings it into the tree. Nodes
    // found earlier should not be used after this.
    view.RebuildTree(false);
    Select(Find(u"Sub"));
    EXPECT_TRUE(Update(1011).m_enabled);
    boxes.clear();
    // The handler takes one answer off the front for each question, so the list has to hold as
    // many answers as boxes are expected.
    std::vector<int> answers{IDNO, IDYES};
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        boxes.push_back(call);
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    view.SendMessage(WM_COMMAND, 1011);
    ASSERT_EQ(boxes.size(), 1u);
    // One of each, so both nouns are in the singular.
    EXPECT_EQ(boxes[0].text, TFormat(format.GetString(), u"Sub", u"1 folder", u"1 Marker").qt());
    EXPECT_TRUE(Find(u"Sub")); // No keeps it
    view.SendMessage(WM_COMMAND, 1011);
    EXPECT_FALSE(Find(u"Sub"));
    EXPECT_FALSE(recording->HasTreeFolder(u"Sub", kTreeFolderMarkers));
    // Inner went with its folder, leaving two of the three markers.
    EXPECT_EQ(markers->events.size(), 2u);

    // Three markers directly in a folder of no sub-folders.
    recording->AddTreeFolder(u"Three", kTreeFolderMarkers);
    // Written straight into the events without a notice, so the tree needs the rebuild below.
    late->facts.folder = early->facts.folder = u"Three";
    markers->Add({u"Third", u"Three", u"", u"", u"", u"", 1, 0, 0, {{kSecond, kSecond}}});
    view.RebuildTree(false);
    Select(Find(u"Three"));
    boxes.clear();
    answers = {IDNO};
    view.SendMessage(WM_COMMAND, 1011);
    ASSERT_EQ(boxes.size(), 1u);
    // Zero takes the plural just as three does.
    EXPECT_EQ(boxes[0].text.toStdString(),
              TFormat(format.GetString(), u"Three", u"0 folders", u"3 Markers").qt().toStdString());
    // A top folder is never deleted.
    Select(Find(u"Markers"));
    EXPECT_FALSE(Update(1011).m_enabled);
}

TEST_F(TreeCommandTest, AddFolderMakesNewFolderUnderTheSelectedFolderAndOpensItsLabel)
{
    // The kind of the new folder follows the selection: below Tasks it becomes a task folder.
    Select(Find(u"Tasks"));
    EXPECT_TRUE(Update(33123).m_enabled);
    view.SendMessage(WM_COMMAND, 33123);
    EXPECT_TRUE(recording->HasTreeFolder(u"New Folder", kTreeFolderTasks));
    CSuperTreeNode* made = Find(u"New Folder");
    ASSERT_TRUE(made);
    EXPECT_EQ(view.GetSelectedNode(), made);
    // Again: the one there is chosen, none is added.
    Select(Find(u"Tasks"));
    view.SendMessage(WM_COMMAND, 33123);
    std::vector<CSuperTreeNode*> folders;
    // Only the direct children of Tasks are counted; kind 7 is a task folder.
    Find(u"Tasks")->CollectChildrenOfKind(folders, 7, false);
    EXPECT_EQ(folders.size(), 1u);
}

TEST_F(TreeCommandTest, MoveMarkerShowsThePositionAndIsOnlyEnabledWhereTheMarkerCanGo)
{
    Select(Find(u"Early"));
    // 65 seconds plus 4,000,000 units, which is 0.4 seconds, shown as 0:01:05.40.
    player.position = 65 * kSecond + 4000000;
    CCmdUI ui = Update(997);
    EXPECT_EQ(ui.m_text, CString(u"&Move Marker to (0:01:05.40)"));
    EXPECT_TRUE(ui.m_enabled);
    // With a range selected there is no single place to move to, so the command goes off although
    // the position is still valid.
    player.selection = {kSecond, 2 * kSecond};
    EXPECT_FALSE(Update(997).m_enabled);
    player.selection = {0, 0};
    // One second beyond the 120 that the player reports.
    player.position = 121 * kSecond;
    EXPECT_FALSE(Update(997).m_enabled);
    player.position = 5 * kSecond; // where the marker is
    EXPECT_FALSE(Update(997).m_enabled);
    player.position = 65 * kSecond + 4000000;
    view.SendMessage(WM_COMMAND, 997);
    ASSERT_EQ(early->facts.segments.size(), 1u);
    // The one segment has been moved; the check before this makes sure that none was added for the
    // new time.
    EXPECT_EQ(early->facts.segments[0].first, 65 * kSecond + 4000000);
}

TEST_F(TreeCommandTest, TheDetailsPaneShowsEachKindAndSetsItsButtons)
{
    QWidget pane;
    pane.resize(260, 360);
    CWnd paneWnd;
    // The pane is a local widget that the window wrapper only borrows, so it has to be detached
    // before the test ends.
    paneWnd.Attach(&pane);
    CDetailsView details;
    DetailsHost host;
    ASSERT_TRUE(
        details.CFormView::Create(nullptr, u"Details", WS_CHILD | WS_VISIBLE, RECT{0, 0, 260, 360}, &paneWnd, 2));
    details.SetHost(&host);
    Project()->AddListener(&details);
    details.OnInitialUpdate();
    details.SetSessionGuid(recording->GetGUID());
    pane.show();

    details.ShowNode(Find(u"Session 1"));
    const QString text = details.GetText().qt();
    EXPECT_TRUE(text.contains(QStringLiteral("Camera:\nNo"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Microphone:\nNo")));
    // Without a camera or a microphone the codec lines are left out altogether, even though the
    // host would name a codec.
    EXPECT_FALSE(text.contains(QStringLiteral("Camera Codec")));
    EXPECT_FALSE(text.contains(QStringLiteral("Audio Codec")));
    // A recording's details can be copied but not edited here; a folder allows neither and a
    // marker allows both.
    EXPECT_TRUE(details.IsCopyEnabled());
    EXPECT_FALSE(details.IsEditEnabled());
    SaveShot(&pane, QStringLiteral("details_recording"));

    details.ShowNode(Find(u"Markers"));
    // The same totals as in the folder's tooltip, with Inner counted through Sub.
    EXPECT_EQ(details.GetText().qt(), QStringLiteral("Folders:\n1\n\nMarkers:\n3"));
    EXPECT_FALSE(details.IsCopyEnabled());
    EXPECT_FALSE(details.IsEditEnabled());

    details.ShowNode(Find(u"Inner"));
    // 65 seconds at a tenth of a second per frame.
    EXPECT_TRUE(details.GetText().qt().contains(QStringLiteral("Frame Number:\n650")));
    EXPECT_TRUE(details.GetText().qt().contains(QStringLiteral("Score:\n4")));
    EXPECT_TRUE(details.IsCopyEnabled() && details.IsEditEnabled());
    SaveShot(&pane, QStringLiteral("details_marker"));

    details.ShowNode(Find(u"Checkout"));
    EXPECT_TRUE(details.GetText().qt().contains(QStringLiteral("Task Duration:\n0:00:15.00")));
    // The end point is that of the last segment, while the duration above adds up the segments
    // alone.
    EXPECT_TRUE(details.GetText().qt().contains(QStringLiteral("End Point:\n0:00:35.00")));

    // A study of survey type 0.
    CSuperTreeNode* study = view.GetChildren().front();
    details.ShowNode(study);
    EXPECT_TRUE(details.GetText().qt().contains(QStringLiteral("Survey:\nNone")));

    // A storyboard notice refreshes nothing; a folder notice does.
    host.selected = Find(u"Markers");
    // Refreshes are told apart by the number of builds, because the text may come out the same
    // after one.
    const int builds = details.GetBuildCount();
    ProjectChangeInfo storyboards;
    storyboards.Storyboards = 1;
    Project()->NotifyListeners(storyboards);
    EXPECT_EQ(details.GetBuildCount(), builds);
    ProjectChangeInfo folders;
    folders.Folders = 1;
    Project()->NotifyListeners(folders);
    // Any number of further builds will do; what counts is that the notice caused at least one.
    EXPECT_GT(details.GetBuildCount(), builds);

    // A video clip whose recording left the project.
    auto clip = MakeProjectMovieClip(nullptr);
    ASSERT_TRUE(clip);
    details.ShowClip(clip);
    EXPECT_EQ(details.GetText(), CString(u"Unable to retrieve data."));
    EXPECT_TRUE(details.IsCopyEnabled() && details.IsEditEnabled());

    // The pane and its window are local, so the order matters: stop the notices, destroy the
    // window, then let go of the widget it lived in.
    Project()->RemoveListener(&details);
    details.DestroyWindow();
    paneWnd.Detach();
}

TEST_F(TreeCommandTest, HoveringAnItemsLabelShowsItsTooltipAndLeavingItHidesIt)
{
    auto* node = Find<CSorvaneBookmarkNode>(u"Early");
    ASSERT_TRUE(node);
    auto* tree = static_cast<QTreeWidget*>(view.GetTree().GetWidget());
    const QRect row = tree->visualItemRect(node->GetItem());
    QWidget* viewport = tree->viewport();
    // The row's rectangle is in viewport coordinates, and 40 pixels to the right of its start the
    // point is on the item's label.
    view.UpdateToolTip(POINT{row.left() + 40, row.center().y()});
    // The tooltip comes from the node itself, so it must match what the node returns.
    EXPECT_EQ(view.GetToolTipShownText(), node->GetToolTipText());
    // Below the last row: nothing there.
    view.UpdateToolTip(POINT{20, viewport->height() - 3});
    EXPECT_EQ(view.GetToolTipShownText(), CString());
    // The recording's row tells what kind of recording it is.
    auto* session = Find(u"Session 1");
    const QRect sessionRow = tree->visualItemRect(session->GetItem());
    view.UpdateToolTip(POINT{sessionRow.left() + 40, sessionRow.center().y()});
    EXPECT_EQ(view.GetToolTipShownText(), CString(u"Imported Video\nDuration: 0:00:00.00"));
}

TEST_F(TreeCommandTest, TitleClipsSortByNameOnOneLineAndGraphsShowInTheirStudysFolder)
{
    // Added in the opposite order to the one expected. The second name has a line break, which
    // must not give the item a second line.
    for (const char16_t* name : {u"beta", u"Alpha\r\nsecond line"}) {
        auto clip = std::make_shared<CTitleClip>();
        clip->SetName(name);
        clip->SetTextNote(u"");
        Project()->AddTitleClip(clip);
    }
    auto graph = std::make_shared<CReportClip>();
    graph->SetName(u"Completion");
    CTavexStudy* study = Project()->GetStudies().front();
    study->AddGraph(graph);
    // The graph was added to the study directly, so the tree is built again to show it.
    view.RebuildTree(false);
    CSuperTreeNode* titles = Find(u"Title Clips");
    ASSERT_TRUE(titles);
    EXPECT_EQ(titles->GetKind(), 11);
    // The line break has become a single space in the label.
    EXPECT_EQ(Shown(titles), (QStringList{QStringLiteral("Alpha second line"), QStringLiteral("beta")}));
    auto* title = Find<CSorvaneTitleClipNode>(u"beta");
    ASSERT_TRUE(title);
    // A title clip nobody has edited lasts four seconds.
    EXPECT_EQ(title->GetToolTipText().qt().toStdString(), "Clip Note: none\nDuration: 0:00:04.00");
    EXPECT_EQ(title->IconId(), 988u);
    auto* graphs = Find(u"Graphs");
    ASSERT_TRUE(graphs);
    EXPECT_EQ(Shown(graphs), QStringList{QStringLiteral("Completion")});
    // A graph is renamed only to a free, non-empty name.
    auto* node = Find<CSorvaneReportClipNode>(u"Completion");
    ASSERT_TRUE(node);
    boxes.clear();
    // An empty name is refused with a message and the graph keeps its old one.
    EXPECT_FALSE(node->Rename(u""));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("The graph name cannot be left blank."));
    view.SelectItem(node->GetItem(), true);
    EXPECT_TRUE(node->Rename(u"Done"));
    EXPECT_EQ(graph->GetName(), CString(u"Done"));
    // Deleting the title clip takes it from the project.
    Find<CSorvaneTitleClipNode>(u"beta")->Delete();
    std::vector<std::shared_ptr<IProjectClip>> left;
    Project()->GetTitleClips(left);
    // Only the clip called Alpha remains.
    EXPECT_EQ(left.size(), 1u);
    SaveShot(view.GetWidget(), QStringLiteral("tree_title_clips_graphs"));
}

namespace {

// The clip dialogs as the tree's clip commands open them: each records the
// folder it was opened with and answers as told, after its own edits.
struct ClipDialogs {
    // Installs editors that answer at once, so no dialog opens. The ones they replace are kept,
    // because the lambdas hold a pointer to this object and must not outlive it.
    ClipDialogs()
    {
        previousMovie =
            CMovieClip::SetEditor([this](CMovieClip& clip, const std::shared_ptr<QVXSorvaSession>& recording, bool) {
                // Noted before any edit, so the list shows the folder the command chose and not
                // one set by the dialog.
                movieFolders.push_back(clip.GetFolder());
                movieRecordings.push_back(recording);
                // A cancelled dialog returns before it touches the clip; the call is on record all
                // the same.
                if (answer != IDOK)
                    return answer;
                clip.SetName(u"Checkout clip");
                // From 2 to 7 seconds. The test for adjusting the duration compares its selections
                // with these two times.
                clip.SetStartTime(2 * kSecond);
                clip.SetEndTime(7 * kSecond);
                return IDOK;
            });
        previousTitle = CTitleClip::SetEditor([this](CTitleClip& clip, bool newClip) {
            titleFolders.push_back(clip.GetFolder());
            EXPECT_TRUE(newClip);
            if (answer != IDOK)
                return answer;
            clip.SetName(u"Opening");
            return IDOK;
        });
    }
    // Puts the former editors back. A test that installs yet another editor on top has to restore
    // it before this runs.
    ~ClipDialogs()
    {
        CMovieClip::SetEditor(previousMovie);
        CTitleClip::SetEditor(previousTitle);
    }
    int answer = IDOK;
    std::vector<CString> movieFolders, titleFolders;
    std::vector<std::shared_ptr<QVXSorvaSession>> movieRecordings;
    CMovieClip::Editor previousMovie;
    CTitleClip::Editor previousTitle;
};

// A graph frame made of flags. The two exports are only logged, while the tables really change
// state, so the check marks can be followed through a toggle.
struct GraphFrame : IGraphFrameCommands {
    bool IsFrameVisible() const override { return visible; }
    bool HasGraphView() const override { return hasView; }
    bool GraphViewHoldsGraph() const override { return hasGraph; }
    void ExportGraphData() override { calls.push_back(u"export data"); }
    bool IsDataTableVisible() const override { return dataTable; }
    void ShowDataTable() override { dataTable = true; }
    void CloseDataTable() override { dataTable = false; }
    bool IsSurveyTableVisible() const override { return surveyTable; }
    void ShowSurveyTable() override { surveyTable = true; }
    void CloseSurveyTable() override { surveyTable = false; }
    void ExportSurveyData() override { calls.push_back(u"export survey"); }
    bool visible = true, hasView = true, hasGraph = true, dataTable = false, surveyTable = false;
    std::vector<std::u16string> calls;
};

// Agrees to every change and keeps the reports, a null node among them when the selection is
// cleared.
struct SelectionHost : ISorvaneTreeViewHost {
    bool CanChangeSelection(CSuperTreeNode*, CSuperTreeNode*) override { return true; }
    void OnTreeSelectionChanged(CSuperTreeNode* node) override { reported.push_back(node); }
    std::vector<CSuperTreeNode*> reported;
};

} // namespace

TEST_F(TreeCommandTest, CreateVideoClipOnARecordingAddsTheEditedClipAndCancelAddsNone)
{
    ClipDialogs dialogs;
    Select(Find(u"Session 1"));
    EXPECT_TRUE(Update(998).m_enabled);
    dialogs.answer = IDCANCEL;
    // The command counts as handled even when the dialog is cancelled; only the list of clips
    // tells the difference.
    EXPECT_TRUE(view.RunCommand(998));
    EXPECT_TRUE(recording->GetMovieClips().empty());
    dialogs.answer = IDOK;
    EXPECT_TRUE(view.RunCommand(998));
    // Both runs asked, and each was given the recording that the selected node belongs to.
    ASSERT_EQ(dialogs.movieRecordings.size(), 2u);
    EXPECT_EQ(dialogs.movieRecordings[1].get(), recording.get());
    ASSERT_EQ(recording->GetMovieClips().size(), 1u);
    const std::shared_ptr<IProjectMovieClip> clip = recording->GetMovieClips()[0];
    EXPECT_EQ(clip->GetRecordingGUID(), recording->GetGUID());
    EXPECT_EQ(clip->GetStartTime(), 2 * kSecond);
    EXPECT_EQ(clip->GetEndTime(), 7 * kSecond);
    auto* node = Find<CSorvaneMovieClipNode>(u"Checkout clip");
    ASSERT_TRUE(node);
    // Both sides are compared as pointers to the same base class, so this tests for the same
    // object and not for an equal clip.
    EXPECT_EQ(node->GetClipPtr().get(), static_cast<IProjectClip*>(clip.get()));
    // From a marker inside the recording the clip is the same recording's.
    Select(Find(u"Early"));
    // The marker belongs to Session 1, so the second clip ends up in that recording too.
    EXPECT_TRUE(view.RunCommand(998));
    EXPECT_EQ(recording->GetMovieClips().size(), 2u);
}

TEST_F(TreeCommandTest, CreateVideoClipInAFolderFilesTheClipThereAndSelectsItsNode)
{
    ClipDialogs dialogs;
    recording->AddTreeFolder(u"Picked", kTreeFolderVideoClips);
    view.RebuildTree(false);
    // Looked up after the rebuild, as the tree has only then a node for the new folder.
    auto* top = Find<CSorvaneMovieClipContainerNode>(u"Video Clips");
    auto* sub = Find<CSorvaneMovieClipContainerNode>(u"Picked");
    ASSERT_TRUE(top && sub);
    const struct {
        CSuperTreeNode* node;
        bool enabled;
    } enables[] = {{top, true}, {sub, true}, {Find(u"Session 1"), false}, {Find(u"Markers"), false}};
    for (const auto& each : enables) {
        Select(each.node);
        EXPECT_EQ(Update(1053).m_enabled, each.enabled) << each.node->GetLabel().qt().toStdString();
    }
    Select(sub);
    EXPECT_TRUE(view.RunCommand(1053));
    ASSERT_EQ(dialogs.movieFolders.size(), 1u);
    // The clip already had its folder when the dialog opened, so the user sees where it will go.
    EXPECT_EQ(dialogs.movieFolders[0], CString(u"Picked"));
    ASSERT_EQ(recording->GetMovieClips().size(), 1u);
    EXPECT_EQ(recording->GetMovieClips()[0]->GetFolder(), CString(u"Picked"));
    auto* made = view.GetSelectedNode();
    // Kind 4 is a video clip. The new node, not the folder, is selected after the command.
    ASSERT_TRUE(made && made->GetKind() == 4);
    EXPECT_EQ(made->GetLabel(), CString(u"Checkout clip"));
    EXPECT_EQ(made->GetParentOwner(), Find(u"Picked"));
    // On a clip, the clip's own folder gets the next one; cancelled, none.
    Select(made);
    EXPECT_TRUE(Update(1053).m_enabled);
    dialogs.answer = IDCANCEL;
    EXPECT_TRUE(view.RunCommand(1053));
    // The dialog did open with the clip's own folder before it was cancelled, and the clip count
    // below stays at one.
    EXPECT_EQ(dialogs.movieFolders.back(), CString(u"Picked"));
    EXPECT_EQ(recording->GetMovieClips().size(), 1u);
    SaveShot(view.GetWidget(), QStringLiteral("tree_video_clip_created"));
}

TEST_F(TreeCommandTest, CreateTitleClipGoesToTheSelectedFolderOrStandsAloneAndOnlyWhileTheTreeIsActive)
{
    ClipDialogs dialogs;
    Project()->AddTitleClipFolder(u"Intro", kTreeFolderTitleClipsProject);
    view.RebuildTree(false);
    Select(Find(u"Session 1"));
    EXPECT_TRUE(Update(1064).m_enabled);
    // A storyboard has the command: the tree passes it on.
    GetProjectTrees().active = nullptr;
    // False means not handled, so the command can go on to whoever does handle it. No dialog may
    // open on the way.
    EXPECT_FALSE(view.RunCommand(1064));
    EXPECT_TRUE(dialogs.titleFolders.empty());
    GetProjectTrees().active = &view;

    EXPECT_TRUE(view.RunCommand(1064));
    ASSERT_EQ(Project()->TitleClips().size(), 1u);
    // A recording is no folder for title clips, so the clip gets an empty folder name and stands
    // by itself.
    EXPECT_EQ(dialogs.titleFolders.back(), CString());
    ASSERT_TRUE(view.GetSelectedNode());
    EXPECT_EQ(view.GetSelectedNode()->GetLabel(), CString(u"Opening"));
    EXPECT_TRUE(view.IsSelectedNodeFor(Project()->TitleClips()[0].get()));

    Select(Find(u"Intro"));
    EXPECT_TRUE(view.RunCommand(1064));
    ASSERT_EQ(Project()->TitleClips().size(), 2u);
    EXPECT_EQ(dialogs.titleFolders.back(), CString(u"Intro"));
    EXPECT_EQ(Project()->TitleClips()[1]->GetFolder(), CString(u"Intro"));
    CSuperTreeNode* made = view.GetSelectedNode();
    // Kind 5 is a title clip.
    ASSERT_TRUE(made && made->GetKind() == 5);
    EXPECT_EQ(made->GetParentOwner(), Find(u"Intro"));

    // On a title clip in a folder, into that folder; cancelled, nothing.
    Select(made);
    dialogs.answer = IDCANCEL;
    EXPECT_TRUE(view.RunCommand(1064));
    EXPECT_EQ(dialogs.titleFolders.back(), CString(u"Intro"));
    EXPECT_EQ(Project()->TitleClips().size(), 2u);
    Select(Find(u"Session 1"));
    EXPECT_TRUE(view.RunCommand(1064));
    EXPECT_EQ(Project()->TitleClips().size(), 2u);
    // The pointer is global and the view belongs to this fixture, so it is cleared before the view
    // goes.
    GetProjectTrees().active = nullptr;
    Project()->SetProjectFile(u"");
    // Without a project file there is nothing to add a title clip to.
    EXPECT_FALSE(Update(1064).m_enabled);
}

TEST_F(TreeCommandTest, AdjustDurationToSelectionOnlyWhenTheSelectionDiffersAndNoEditWaits)
{
    ClipDialogs dialogs;
    Select(Find(u"Session 1"));
    ASSERT_TRUE(view.RunCommand(998));
    auto* node = Find<CSorvaneMovieClipNode>(u"Checkout clip");
    ASSERT_TRUE(node);
    Select(node);
    const struct {
        std::pair<LONGLONG, LONGLONG> selection;
        bool pending, readOnly, enabled;
    } cases[] = {
        {{1 * kSecond, 7 * kSecond}, false, false, true},  {{2 * kSecond, 9 * kSecond}, false, false, true},
        {{2 * kSecond, 7 * kSecond}, false, false, false}, {{1 * kSecond, 7 * kSecond}, true, false, false},
        {{1 * kSecond, 7 * kSecond}, false, true, false},
    };
    for (const auto& each : cases) {
        player.selection = each.selection;
        player.applyPending = each.pending;
        view.SetReadOnly(each.readOnly);
        EXPECT_EQ(Update(996).m_enabled, each.enabled) << each.selection.first << " " << each.pending;
    }
    view.SetReadOnly(false);
    player.applyPending = true;
    // Run without asking for the state first: the command checks the pending edit itself and does
    // not rely on a greyed menu item.
    view.RunCommand(996);
    EXPECT_TRUE(player.adjusted.empty());
    player.applyPending = false;
    view.RunCommand(996);
    ASSERT_EQ(player.adjusted.size(), 1u);
    EXPECT_EQ(player.adjusted[0], recording->GetMovieClips()[0]);
    // Not a video clip: nothing asked.
    Select(Find(u"Early"));
    EXPECT_FALSE(Update(996).m_enabled);
    // The selection still differs from the clip, but the selected node is a marker, so the player
    // is not called again.
    view.RunCommand(996);
    EXPECT_EQ(player.adjusted.size(), 1u);
}

TEST_F(TreeCommandTest, TheGraphFramesTableAndExportCommandsFollowItsState)
{
    GraphFrame graph;
    // The accessor returns a reference to a global pointer, and the frame is a local variable. It
    // is set back to null further down, before the frame goes out of scope.
    GraphFrameCommands() = &graph;
    Select(Find(u"Session 1"));
    // 1541: visible, with a view that holds a graph.
    const struct {
        bool visible, view, holds, enabled;
    } exports[] = {
        {true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false}};
    for (const auto& each : exports) {
        // Each of the three conditions is switched off once with the other two left on, so none of
        // them can be missing from the rule.
        graph.visible = each.visible, graph.hasView = each.view, graph.hasGraph = each.holds;
        EXPECT_EQ(Update(1541).m_enabled, each.enabled);
    }
    graph.visible = graph.hasView = graph.hasGraph = true;
    view.RunCommand(1541);
    view.RunCommand(33071);
    EXPECT_EQ(graph.calls, (std::vector<std::u16string>{u"export data", u"export survey"}));

    EXPECT_TRUE(Update(33069).m_enabled);
    EXPECT_EQ(Update(33069).m_check, 0);
    // One command opens and closes the table, and the check mark tells which of the two the next
    // run will do.
    view.RunCommand(33069);
    EXPECT_TRUE(graph.dataTable);
    EXPECT_EQ(Update(33069).m_check, 1);
    view.RunCommand(33069);
    EXPECT_FALSE(graph.dataTable);
    // Hidden, the data table stays as it is.
    graph.visible = false;
    EXPECT_FALSE(Update(33069).m_enabled);
    // Run although it is disabled: the command tests the frame's visibility itself and leaves the
    // table closed.
    view.RunCommand(33069);
    EXPECT_FALSE(graph.dataTable);

    // The survey table toggles whether the frame is shown or not.
    view.RunCommand(33070);
    EXPECT_TRUE(graph.surveyTable);
    EXPECT_EQ(Update(33070).m_check, 1);
    view.RunCommand(33070);
    EXPECT_FALSE(graph.surveyTable);

    GetProjectTrees().active = &view;
    CTavexStudy* study = view.GetSelectedStudy();
    ASSERT_TRUE(study);
    study->GetStudyConfig().SetStudyName(u"Checkout study");
    CCmdUI survey = Update(33070);
    // The ampersand marks the menu's access key and is part of the text. The name in brackets is
    // taken from the study's config, which was changed just above.
    EXPECT_EQ(survey.m_text, CString(u"View Survey &Results for (Checkout study)"));
    EXPECT_TRUE(survey.m_enabled);
    EXPECT_EQ(Update(33071).m_text, CString(u"E&xport Survey Results for (Checkout study)..."));
    // No study below the selection (the title clip folder): "Study Name".
    Select(Find(u"Title Clips"));
    survey = Update(33071);
    // The menu text keeps its form with a placeholder name, while the command itself is off.
    EXPECT_EQ(survey.m_text, CString(u"E&xport Survey Results for (Study Name)..."));
    EXPECT_FALSE(survey.m_enabled);

    // Without a Graph frame nothing is asked of one.
    GraphFrameCommands() = nullptr;
    EXPECT_FALSE(Update(1541).m_enabled);
    EXPECT_FALSE(Update(33069).m_enabled);
    // Still handled when there is no frame; it just has nothing to act on.
    EXPECT_TRUE(view.RunCommand(33070));
    GetProjectTrees().active = nullptr;
}

TEST_F(TreeCommandTest, SelectClipNodeSelectsQuietlyAndAnyOtherClipClearsTheSelection)
{
    ClipDialogs dialogs;
    SelectionHost host;
    view.SetHost(&host);
    Select(Find(u"Session 1"));
    ASSERT_TRUE(view.RunCommand(998));
    const auto clip = std::dynamic_pointer_cast<IProjectClip>(recording->GetMovieClips()[0]);
    // Creating the clip has selected nodes by itself, and those reports are not the subject here.
    host.reported.clear();
    EXPECT_TRUE(view.SelectClipNode(clip));
    EXPECT_TRUE(host.reported.empty());
    // The quiet state must end with the call, or the user's next selection would go unreported.
    EXPECT_FALSE(view.IsQuietSelection());
    EXPECT_TRUE(view.IsSelectedNodeFor(clip.get()));
    // A clip of the same kind that no node shows, a picture clip, none.
    const std::shared_ptr<IProjectClip> stray = std::make_shared<CMovieClip>();
    // No node was found, so the call fails, but the selection stays on the clip chosen before.
    EXPECT_FALSE(view.SelectClipNode(stray));
    EXPECT_TRUE(view.IsSelectedNodeFor(clip.get()));
    // A null clip also returns false, yet unlike the stray clip it clears the selection, and the
    // host hears of it through a null node.
    EXPECT_FALSE(view.SelectClipNode(nullptr));
    EXPECT_EQ(view.GetSelectedNode(), nullptr);
    ASSERT_FALSE(host.reported.empty());
    EXPECT_EQ(host.reported.back(), nullptr);
    // The host is a local variable, so the view must forget it before TearDown destroys the
    // window.
    view.SetHost(nullptr);
}

TEST_F(TreeCommandTest, AClipMovedToAnUnlistedFolderAsksFirstAndTheTreeSelectsItThere)
{
    ClipDialogs dialogs;
    Select(Find(u"Session 1"));
    ASSERT_TRUE(view.RunCommand(998));
    const auto clip = std::dynamic_pointer_cast<CMovieClip>(recording->GetMovieClips()[0]);
    ASSERT_TRUE(clip);
    recording->AddTreeFolder(u"Kept", kTreeFolderVideoClips);
    int shown = 0;
    CString folderAsked = u"Later";
    // Replaces the editor that the dialogs object installed. The folder it sets is read from
    // folderAsked at the time of the call, so the later steps only change that variable.
    const CMovieClip::Editor previous =
        CMovieClip::SetEditor([&](CMovieClip& working, const std::shared_ptr<QVXSorvaSession>&, bool) {
            ++shown;
            working.SetFolder(folderAsked.GetString());
            return IDOK;
        });
    std::vector<int> answers{IDNO, IDYES};
    boxes.clear();
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        boxes.push_back(call);
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    GetProjectTrees().active = &view;
    // Moves the selection away from the clip, so that finding it selected afterwards is the work
    // of EditProperties.
    Select(Find(u"Early"));

    // No: the dialog again; Yes: the folder is made and the tree shows the
    // clip selected in it.
    EXPECT_EQ(clip->EditProperties(recording, false), IDYES);
    EXPECT_EQ(shown, 2);
    // Two questions for two showings: the answer No leads back to the dialog, which names the same
    // folder again.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("The folder \"Video Clips\\Later\" does not exist.  Do you wish to create it?"));
    EXPECT_TRUE(recording->HasTreeFolder(u"Later", kTreeFolderVideoClips));
    CSuperTreeNode* selected = view.GetSelectedNode();
    ASSERT_TRUE(selected && selected->GetKind() == 4);
    EXPECT_TRUE(view.IsSelectedNodeFor(clip.get()));
    // The clip's node now lies under the folder that was just made, so the tree has followed the
    // change.
    EXPECT_EQ(selected->GetParentOwner(), Find(u"Later"));

    // A folder the recording lists is not asked about.
    folderAsked = u"Kept";
    boxes.clear();
    EXPECT_EQ(clip->EditProperties(recording, false), IDYES);
    // The folder Kept was added beforehand, so there is nothing to confirm.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(view.GetSelectedNode()->GetParentOwner(), Find(u"Kept"));
    // From the storyboard neither: the folder is made as it stands.
    folderAsked = u"Storyboard";
    const CMovieClip::StoryboardTest test = CMovieClip::SetStoryboardTest([] { return true; });
    // The folder is new here too, but the storyboard test answers true and the question is
    // skipped.
    EXPECT_EQ(clip->EditProperties(recording, false), IDYES);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(recording->HasTreeFolder(u"Storyboard", kTreeFolderVideoClips));
    CMovieClip::SetStoryboardTest(test);
    // This editor captures locals of the test, and it goes before the dialogs object puts the
    // original one back.
    CMovieClip::SetEditor(previous);
    GetProjectTrees().active = nullptr;
}

TEST_F(TreeCommandTest, AGraphsPropertiesOpenForItsStudyAndItsDeleteAsksAndHonoursReadOnly)
{
    auto graph = std::make_shared<CReportClip>();
    graph->SetName(u"Completion");
    CTavexStudy* study = Project()->GetStudies().front();
    study->AddGraph(graph);
    view.RebuildTree(false);
    std::vector<std::pair<std::shared_ptr<IProjectClip>, CTavexStudy*>> edited;
    const tavex::workspace::GraphEditor previous =
        tavex::workspace::SetGraphEditor([&](const std::shared_ptr<IProjectClip>& g, CTavexStudy* s, bool) {
            edited.emplace_back(g, s);
            // Answers Cancel, so the graph stays as it was and only the call itself is examined.
            return IDCANCEL;
        });
    Select(Find(u"Session 1"));
    EXPECT_FALSE(Update(33072).m_enabled);
    EXPECT_FALSE(Update(33102).m_enabled);
    // Run although it is disabled: with a recording selected no editor may open.
    view.RunCommand(33072);
    EXPECT_TRUE(edited.empty());
    auto* node = Find<CSorvaneReportClipNode>(u"Completion");
    ASSERT_TRUE(node);
    Select(node);
    EXPECT_TRUE(Update(33072).m_enabled);
    EXPECT_TRUE(Update(33102).m_enabled);
    view.RunCommand(33072);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].first, std::shared_ptr<IProjectClip>(graph));
    // The study that owns the graph is passed along with it; the graph alone was selected.
    EXPECT_EQ(edited[0].second, study);
    tavex::workspace::SetGraphEditor(previous);

    // Read-only: the balloon, and the graph stays; No keeps it too.
    auto countGraphs = [&] {
        std::vector<CSuperTreeNode*> nodes;
        view.CollectChildrenOfKind(nodes, 6, true);
        return nodes.size();
    };
    view.SetReadOnly(true);
    // Compared as a difference, so balloons requested earlier do not matter.
    const int balloons = view.GetBalloonRequests();
    view.SendMessage(WM_COMMAND, 33102);
    EXPECT_EQ(view.GetBalloonRequests(), balloons + 1);
    EXPECT_EQ(countGraphs(), 1u);
    view.SetReadOnly(false);
    int answer = IDNO;
    boxes.clear();
    // The answer is captured by reference, so changing the variable is enough to turn No into Yes
    // for the second question.
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        boxes.push_back(call);
        return answer;
    });
    Select(Find<CSorvaneReportClipNode>(u"Completion"));
    view.SendMessage(WM_COMMAND, 33102);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(countGraphs(), 1u);
    answer = IDYES;
    // Found again rather than kept from before, so the selection does not depend on the old node
    // having survived the refused deletion.
    Select(Find<CSorvaneReportClipNode>(u"Completion"));
    view.SendMessage(WM_COMMAND, 33102);
    EXPECT_EQ(countGraphs(), 0u);
}
