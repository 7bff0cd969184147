// The project tree over a project of two studies: the first recording is
// selected on opening, studies are deleted only without recordings and
// after the question, recordings move by joining first, a folder refuses
// its own last recording.
#include "FakeEvents.h"
#include "WorkspaceTestSupport.h"

#include <workspace/AnalyzerFrame.h>
#include <workspace/AnalyzerPlayerColumn.h>

#include <configeditor/ReconcileDlg.h>
#include <interfaces/ClipDragFormats.h>
#include <workspace/ItemNodes.h>
#include <presenter/clips/MovieClip.h>
#include <presenter/clips/TitleClip.h>
#include <configeditor/ReconcileMatching.h>
#include <configeditor/ReconcileModel.h>
#include <interfaces/TipDialog.h>
#include <project/SorvaneSessionFolder.h>
#include <project/tests/ProjectTestSupport.h>

#include <resources/manager/workspace_ids.h>
#include <utility/Tips.h>

#include <platform/win/ui/Menu.h>

#include <QMimeData>
#include <QTreeWidget>

#include <gtest/gtest.h>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_project_tree {

using namespace project_test;
using namespace workspace_test;

namespace {

// Ten million time units make one second here; the marker event in the reconciliation test uses
// the value for both numbers of its pair.
constexpr LONGLONG kSecondUnits = 10000000;

// Allows every selection change and keeps the reported nodes in order, so a test can tell a
// selection that was made from one that was reported.
struct Host : ISorvaneTreeViewHost {
    bool CanChangeSelection(CSuperTreeNode*, CSuperTreeNode*) override { return true; }
    void OnTreeSelectionChanged(CSuperTreeNode* node) override { reported.push_back(node); }
    std::vector<CSuperTreeNode*> reported;
};

// Builds a project with the studies Alpha and Beta, one recording in each, and an empty recordings
// folder, Pilot, inside Beta. The view listens to the project and reports to the logging host.
// Tests act through nodes or the project and then check both the model and the tree, fetching
// nodes anew with StudyNode() and Find() once a change may have rebuilt the tree.
class ProjectTreeTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        OpenProjectIn(QStringLiteral("Tree"));
        alpha = AddStudy(u"Alpha", 0x81);
        beta = AddStudy(u"Beta", 0x82);
        first = AddNamedRecording(1, u"Session 1", alpha);
        second = AddNamedRecording(2, u"Session 2", beta);
        folder = std::make_shared<CSorvaneSessionFolder>();
        folder->SetName(u"Pilot", false);
        beta->AddSubFolder(folder);
        parentWidget = new QWidget;
        parentWidget->resize(280, 420);
        parent.Attach(parentWidget);
        ASSERT_TRUE(view.Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, RECT{0, 0, 280, 420}, &parent, 1));
        // The host is set before the first fill, so the empty log checked after opening means that
        // the report was held back, not that nobody was there to receive it.
        view.SetHost(&host);
        Project()->AddListener(&view);
        parentWidget->show();
        view.OnInitialUpdate();
        view.SendMessage(WM_SIZE);
    }
    void TearDown() override
    {
        // A join replaced by a test is put back first, because that lambda refers to locals of a
        // test that has already ended.
        tavex::workspace::SetJoinFolder(nullptr);
        Project()->RemoveListener(&view);
        view.DestroyWindow();
        parent.Detach();
        delete parentWidget;
        ProjectTest::TearDown();
    }
    // Creates a reference-counted study and gives up the creator's reference once the project has
    // it. The returned pointer is therefore borrowed and is good only while something else, here
    // the project, holds the study.
    CTavexStudy* AddStudy(const char16_t* name, BYTE guid)
    {
        auto* study = new CTavexStudy();
        study->SetStudyGUID(GuidOf(guid));
        study->SetName(name, false);
        Project()->AppendStudy(study);
        study->Release();
        return study;
    }
    std::shared_ptr<FakeRecording> AddNamedRecording(BYTE guid, const char16_t* name, CTavexStudy* study)
    {
        auto recording = AddRecording(guid, study);
        recording->SetName(name);
        return recording;
    }
    // Looks only at the top level, where the studies stand; the cast skips the title clips node
    // beside them.
    CSorvaneStudyNode* StudyNode(CTavexStudy* study)
    {
        for (CSuperTreeNode* child : view.GetChildren())
            if (auto* node = dynamic_cast<CSorvaneStudyNode*>(child); node && node->IsNodeFor(study))
                return node;
        return nullptr;
    }
    // Returns the first node at any depth that has both the label and the requested type, or null.
    // A node with the right label but another type does not end the search. Labels of one type
    // should stay unique in the fixture, or the first match hides the others.
    template <class Node> Node* Find(const CString& label)
    {
        std::vector<CSuperTreeNode*> all;
        view.CollectChildren(all, true);
        for (CSuperTreeNode* node : all)
            if (node->GetLabel() == label)
                if (auto* typed = dynamic_cast<Node*>(node))
                    return typed;
        return nullptr;
    }
    CTavexStudy* alpha = nullptr;
    CTavexStudy* beta = nullptr;
    std::shared_ptr<FakeRecording> first, second;
    std::shared_ptr<CSorvaneSessionFolder> folder;
    QWidget* parentWidget = nullptr;
    CWnd parent;
    CSorvaneTreeView view;
    Host host;
};

} // namespace

TEST_F(ProjectTreeTest, OpeningSelectsTheFirstRecordingAndStudiesSortByName)
{
    // The two studies, then the project's title clips last.
    ASSERT_EQ(view.GetChildren().size(), 3u);
    EXPECT_EQ(view.GetSelectedNodeKind(), 3);
    EXPECT_EQ(view.GetSelectedNode()->GetLabel(), CString(u"Session 1"));
    auto* tree = static_cast<QTreeWidget*>(view.GetTree().GetWidget());
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Alpha"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Beta"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("Title Clips"));
    // Beta shows its recording and its recordings folder.
    EXPECT_TRUE(Find<CSorvaneSessionNode>(u"Session 2"));
    EXPECT_TRUE(Find<CSorvaneSessionContainerNode>(u"Pilot"));
    EXPECT_TRUE(host.reported.empty()); // the open's unmatched end reports it
    view.EndSelectionBatch();
    // Ending the batch delivers exactly one report, and it names the node that was already
    // selected.
    ASSERT_EQ(host.reported.size(), 1u);
    EXPECT_EQ(host.reported[0], view.GetSelectedNode());
    SaveShot(view.GetWidget(), QStringLiteral("project_tree_opened"));
}

TEST_F(ProjectTreeTest, AStudyGoesOnlyWithoutRecordingsAndAfterTheQuestion)
{
    CString holds, question;
    holds.LoadString(IDS_FOLDER_HOLDS_RECORDINGS);
    question.LoadString(780);
    // Beta's own list is empty once its recording moves into Pilot, yet Pilot holds it.
    ASSERT_TRUE(tavex::workspace::MoveRecording(second, beta, beta, folder.get()));
    // The qualified call uses the base class's count, which covers the study's own list alone. It
    // is 0 although Pilot now has one recording, so a delete that trusted this number would let
    // the study go.
    EXPECT_EQ(beta->CSorvaneSessionFolder::GetSessionCount(), 0);
    boxes.clear();
    // The refusal is the single box: the delete question does not follow it, and both studies
    // remain.
    StudyNode(beta)->Delete();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, holds.qt());
    EXPECT_EQ(Project()->GetStudies().size(), 2u);

    // An empty study asks 780; No keeps it, Yes deletes it; read-only asks nothing.
    CTavexStudy* empty = AddStudy(u"Gamma", 0x83);
    // Gives Gamma a node, which the loop below needs before it can delete through it.
    view.RebuildTree(false);
    struct Case {
        bool readOnly;
        int answer;
        size_t boxes;
        size_t studiesAfter;
    };
    // The order matters, as all three rounds use the same study and only the last removes it. The
    // read-only round is set to answer Yes, so three studies afterwards show that the delete
    // stopped before any question.
    for (const Case& c : {Case{true, IDYES, 0, 3}, Case{false, IDNO, 1, 3}, Case{false, IDYES, 1, 2}}) {
        boxes.clear();
        view.SetReadOnly(c.readOnly);
        // Set anew each round because the answer comes from that round's case; it also logs the
        // box, so the count can be checked.
        tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            return c.answer;
        });
        ASSERT_TRUE(StudyNode(empty));
        StudyNode(empty)->Delete();
        EXPECT_EQ(boxes.size(), c.boxes);
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].text, question.qt());
        }
        EXPECT_EQ(Project()->GetStudies().size(), c.studiesAfter);
    }
    EXPECT_EQ(StudyNode(empty), nullptr);
}

TEST_F(ProjectTreeTest, AMovedRecordingJoinsItsTargetBeforeItLeavesItsSource)
{
    CSorvaneSessionNode* node = Find<CSorvaneSessionNode>(u"Session 1");
    CSorvaneSessionContainerNode* pilot = Find<CSorvaneSessionContainerNode>(u"Pilot");
    ASSERT_TRUE(node && pilot);
    EXPECT_TRUE(pilot->CanDropOn(node));
    // A join that fails leaves the recording where it was.
    std::vector<bool> heldDuringJoin;
    // Takes the place of the join step, looks whether Alpha still has the recording at that
    // moment, and then reports failure. The logged true proves the order: had the move removed the
    // recording first, a failed join would leave it in no folder at all.
    tavex::workspace::SetJoinFolder(
        [&](CTavexStudy*, const std::shared_ptr<QVXSorvaSession>& r, CSorvaneSessionFolder*) {
            heldDuringJoin.push_back(alpha->CSorvaneSessionFolder::FindSession(r->GetGUID()) != nullptr);
            return false;
        });
    pilot->DropNodes(node);
    EXPECT_EQ(heldDuringJoin, std::vector<bool>{true});
    // Looks in Alpha's own list only, since the call is qualified with the base class.
    EXPECT_TRUE(alpha->CSorvaneSessionFolder::FindSession(first->GetGUID()));
    EXPECT_EQ(folder->GetSessionCount(), 0);

    // Null brings back the regular join, so the same drop now goes through.
    tavex::workspace::SetJoinFolder(nullptr);
    node = Find<CSorvaneSessionNode>(u"Session 1");
    pilot = Find<CSorvaneSessionContainerNode>(u"Pilot");
    pilot->DropNodes(node);
    EXPECT_FALSE(alpha->CSorvaneSessionFolder::FindSession(first->GetGUID()));
    EXPECT_TRUE(folder->FindSession(first->GetGUID()));
    // Pilot lies inside Beta, so the project counts the recording as Beta's even though Beta's own
    // list does not have it.
    EXPECT_EQ(Project()->FindStudyOfSession(first->GetGUID()), beta);
    // The tree followed the change notice: the recording now shows in Pilot,
    // and as Pilot's last recording it cannot be dropped there again.
    pilot = Find<CSorvaneSessionContainerNode>(u"Pilot");
    node = Find<CSorvaneSessionNode>(u"Session 1");
    ASSERT_TRUE(pilot && node);
    EXPECT_EQ(node->GetParentOwner(), pilot);
    EXPECT_FALSE(pilot->CanDropOn(node));
    // A study is no valid load for another study, whatever it holds.
    EXPECT_FALSE(StudyNode(beta)->CanDropOn(StudyNode(alpha)));
    SaveShot(view.GetWidget(), QStringLiteral("project_tree_moved"));
}

TEST_F(ProjectTreeTest, TheTreeRebuildsOnTreeFlagsOnlyAndTheRecordingRenameNotifies)
{
    // Changes the recording behind the tree's back. The old label works as a probe: as long as
    // "Session 1" can be found, the tree has not been rebuilt.
    first->SetName(u"Renamed outside");
    ProjectChangeInfo ignored;
    ignored.SearchResults = 1; // flag 8
    // A notice about search results alone must leave the nodes as they are, so the stale label is
    // still there.
    Project()->NotifyListeners(ignored);
    EXPECT_TRUE(Find<CSorvaneSessionNode>(u"Session 1"));
    ProjectChangeInfo recordings;
    // The recordings flag does rebuild the tree, and the new nodes read the current name.
    recordings.Recordings = 1;
    Project()->NotifyListeners(recordings);
    EXPECT_TRUE(Find<CSorvaneSessionNode>(u"Renamed outside"));
    // Renaming through the node writes the name back to the recording, which the next check reads
    // directly.
    EXPECT_TRUE(Find<CSorvaneSessionNode>(u"Renamed outside")->Rename(u"Login test"));
    EXPECT_EQ(first->GetName(), CString(u"Login test"));
}

TEST_F(ProjectTreeTest, AnalyzeFrameHostsTheTreeAndFollowsItsRecording)
{
    struct ModeHost : IModeFrameHost {
        void ShowModeToolBar(int, BOOL) override {}
    } modeHost;
    // The frame brings a tree of its own over the same project; the fixture's view plays no part
    // in the checks below. The layout is empty, so no saved sizes or tab are involved.
    CAnalyzerFrame frame(&modeHost, CModeLayout{});
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 500}));
    frame.ShowWindow(SW_SHOW);
    CSorvaneTreeView& tree = frame.GetSorvaneTree();
    EXPECT_EQ(GetProjectTrees().analyze, &tree);
    // The frame learns of the selected recording when the batch ends, so this has to come before
    // its identity is checked.
    tree.EndSelectionBatch();
    EXPECT_EQ(frame.GetSessionGuid(), first->GetGUID());
    // The details pane below the tree shows the selected recording.
    CDetailsView& details = frame.GetDetailsView();
    EXPECT_EQ(details.GetSessionGuid(), first->GetGUID());
    EXPECT_EQ(details.GetWindowText(), CString(u"Details - Recording"));
    EXPECT_EQ(details.GetShownNode(), tree.GetSelectedNode());
    EXPECT_TRUE(details.GetText().qt().contains(QStringLiteral("Name:\nSession 1")));
    frame.SetSurveyView(std::make_unique<CDisplaySurveyView>(nullptr));
    // The survey view is given its recording by hand, so that there is an identity to keep when
    // the frame loses its own.
    frame.GetSurveyView()->ICurrentSession::SetSessionGuid(first->GetGUID());
    // Clears the frame's recording, and the details pane follows to the null identity.
    frame.OnNodesRemoved(0);
    EXPECT_EQ(frame.GetSessionGuid(), GUID_NULL);
    EXPECT_EQ(details.GetSessionGuid(), GUID_NULL);
    // The survey keeps its recording: a null identity changes nothing there.
    EXPECT_EQ(frame.GetSurveyView()->GetSessionGuid(), first->GetGUID());
    frame.DeleteSurveyDisplay();
    EXPECT_FALSE(frame.GetSurveyView());
    SaveShot(frame.GetWidget(), QStringLiteral("analyze_frame_tree"));
    frame.DestroyWindow();
}

TEST_F(ProjectTreeTest, AnalyzeFrameShowsTheRecordingsSearchResultsBelowThePlayer)
{
    struct ModeHost : IModeFrameHost {
        void ShowModeToolBar(int, BOOL) override {}
        int GetEventsViewMode() const override { return 3; }
    } modeHost;
    // Held by pointer so that the frame can be destroyed inside the test and the project host
    // checked afterwards. The reference below must not be used after the reset.
    auto owned = std::make_unique<CAnalyzerFrame>(&modeHost, CModeLayout{});
    CAnalyzerFrame& frame = *owned;
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 500}));
    frame.ShowWindow(SW_SHOW);
    CFilterSearchView* view = frame.GetSearchView();
    ASSERT_NE(view, nullptr);
    // The cast matters: an interface base can sit at another address than the frame itself, so the
    // comparison has to be made on the interface pointer.
    EXPECT_EQ(GetProjectHost().searchView, static_cast<IFilterSearchView*>(&frame));
    ASSERT_NE(view->GetPage(), nullptr);
    // The 3 comes from the mode host above, so the page has asked for it and did not keep a
    // default of its own.
    EXPECT_EQ(view->GetPage()->GetViewMode(), 3) << "the window layout's view mode";
    EXPECT_EQ(view->GetResultsGraph()->GetHost(), static_cast<IFilterSearchGraphView*>(&frame));
    frame.GetSorvaneTree().EndSelectionBatch();
    EXPECT_EQ(view->GetPage()->GetSession().get(), first.get()) << "the page follows the tree's recording";
    // 42 times ten million is 420000000; the player must stand at exactly this position after the
    // hit is shown.
    const LONGLONG hit = 42 * 10000000LL;
    const RECT rect{1, 2, 3, 4};
    // Position and rectangle are passed as arrays with their length, here one entry each.
    view->ShowHitInPlayer(&hit, &rect, 1, false);
    EXPECT_EQ(frame.GetPlayerPosition(), hit);
    EXPECT_EQ(frame.FindColumnIdByName(u"Elapsed Time"), -3);
    frame.OnNodesRemoved(0);
    // The page drops its recording together with the frame and does not hold on to the last one.
    EXPECT_EQ(view->GetPage()->GetSession(), nullptr);
    SaveShot(frame.GetWidget(), QStringLiteral("analyze_frame_search"));
    frame.DestroyWindow();
    owned.reset();
    EXPECT_EQ(GetProjectHost().searchView, nullptr) << "the frame's face goes with it";
}

namespace {

// Stands in for the tip window and answers OK at once, so no test waits for a user. The numbers go
// into a list owned by the test, because the factory makes a new dialog for each request; that
// list has to outlive the dialogs.
struct TipLog : ITipDialog {
    explicit TipLog(std::vector<UINT>& shown) : shown(shown) {}
    void SetTip(UINT number, const CString&) override { shown.push_back(number); }
    void SetTextIcon(UINT) override {}
    void HideShowAgain(BOOL) override {}
    void SetTextImages(UINT, UINT, UINT, int, int) override {}
    void SetShowAgain(BOOL) override {}
    INT_PTR DoModal() override { return IDOK; }
    BOOL GetShowAgain() const override { return TRUE; }
    std::vector<UINT>& shown;
};

} // namespace

TEST_F(ProjectTreeTest, AMoveToAStudyOfOtherDefinitionsWaitsForACompleteReconciliation)
{
    // Alpha files "Login" as marker 2, Beta as marker 3; the recording uses it.
    _MARKER login;
    login.Definition = u"Login";
    // The same definition sits under key 2 in one study and key 3 in the other. A recording moved
    // as it is would carry a 2 that means nothing in Beta, hence the reconciliation.
    alpha->GetStudyConfig().m_markers.SetAt(2, login);
    beta->GetStudyConfig().m_markers.SetAt(3, login);
    auto* markers = new FakeEventStream(false);
    markers->Add({u"Signed in", u"", u"", u"", u"", u"", 2, 0, 0, {{kSecondUnits, kSecondUnits}}});
    first->AddStream(markers);
    // The stream is reference-counted; once the recording has it, the creator's reference is given
    // up.
    markers->Release();
    std::vector<UINT> tips;
    SetTipDialogFactory([&](QWidget*, UINT) { return std::make_unique<TipLog>(tips); });

    int asked = 0;
    // Runs in place of the modal dialog and cancels it. The drop must then end with the recording
    // still in Alpha and without a tip.
    CReconcileDlg::SetModalScript([&](CReconcileDlg&) {
        ++asked;
        return kReconcileIdCancel;
    });
    StudyNode(beta)->DropNodes(Find<CSorvaneSessionNode>(u"Session 1"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Project()->FindStudyOfSession(first->GetGUID()), alpha);
    EXPECT_TRUE(tips.empty());

    // The second script does a user's work: it fills all four result tables, for markers, marker
    // scores, tasks and task scores, from the list pairs 0 to 3, and then accepts.
    CReconcileDlg::SetModalScript([](CReconcileDlg& dialog) {
        CReconcileResults& own = dialog.GetOwnResults();
        CReconcileMarkerDefDlg markerDlg(dialog.GetRecordingList(0), dialog.GetStudyList(0));
        // Pairs the recording's marker 2 with the study's marker 3 by hand; the other three tables
        // are left to the automatic match.
        markerDlg.Match(markerDlg.GetImportingList().Find(2), markerDlg.GetDestinationList().Find(3));
        own.SetMarkerDefs(markerDlg.GetObject());
        CReconcileScoreDlg markerScores(dialog.GetRecordingList(1), dialog.GetStudyList(1));
        markerScores.AutoMatch();
        own.SetMarkerScoreDefs(markerScores.GetObject());
        CReconcileTaskDefDlg taskDlg(dialog.GetRecordingList(2), dialog.GetStudyList(2));
        taskDlg.AutoMatch();
        own.SetTaskDefs(taskDlg.GetObject());
        CReconcileScoreDlg taskScores(dialog.GetRecordingList(3), dialog.GetStudyList(3));
        taskScores.AutoMatch();
        own.SetTaskScoreDefs(taskScores.GetObject());
        return kReconcileIdOk;
    });
    // The node is looked up again and the same drop repeated, now with every table filled, so the
    // recording reaches Beta.
    StudyNode(beta)->DropNodes(Find<CSorvaneSessionNode>(u"Session 1"));
    EXPECT_EQ(Project()->FindStudyOfSession(first->GetGUID()), beta);
    // Exactly one tip over both attempts: the cancelled one added none.
    EXPECT_EQ(tips, std::vector<UINT>{166});
    CReconcileDlg::SetModalScript({});
    // The factory refers to the local list of tips, so it has to go before the test returns.
    SetTipDialogFactory(nullptr);
}

TEST_F(ProjectTreeTest, TheAnalyzeFramesContextMenuOfANodeRunsTheTreesCommands)
{
    struct ModeHost : IModeFrameHost {
        void ShowModeToolBar(int, BOOL) override {}
    } modeHost;
    CAnalyzerFrame frame(&modeHost, CModeLayout{});
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 500}));
    frame.ShowWindow(SW_SHOW);
    CSorvaneTreeView& tree = frame.GetSorvaneTree();
    tree.EndSelectionBatch();
    // A kind without a menu of its own gives 0, as kinds 0 and 14 do here.
    EXPECT_EQ(CAnalyzerFrame::ContextMenuOfKind(13), 1029u);
    EXPECT_EQ(CAnalyzerFrame::ContextMenuOfKind(0), 0u);
    EXPECT_EQ(CAnalyzerFrame::ContextMenuOfKind(14), 0u);
    std::vector<CSuperTreeNode*> all;
    // Takes the first node of kind 8 at any depth; the checks below show that it is a top marker
    // folder.
    tree.CollectChildrenOfKind(all, 8, true);
    ASSERT_FALSE(all.empty());
    CSuperTreeNode* markers = all.front();
    const std::shared_ptr<QVXSorvaSession> recording = CSorvaneTreeView::GetNodeSession(markers);
    ASSERT_TRUE(recording);
    // Both the widget's selection and the view's current node are set, so the two agree on the
    // folder when the menu opens.
    tree.SelectItem(markers->GetItem(), true);
    tree.SetCurrentNode(markers);
    QStringList items;
    // Each flag starts at the opposite of what is expected, so the checks fail if the menu handler
    // never runs.
    bool addEnabled = false, deleteEnabled = true;
    // Plays the user: it reads the texts by position, the enabled states by command number, and
    // then returns 1010 as the chosen command. The frame carries that command out as if it had
    // been clicked.
    const PopupMenuHandler previous = SetPopupMenuHandler([&](CMenu& menu, int, int) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            items << text.qt();
        }
        addEnabled = menu.IsItemEnabled(1010);
        deleteEnabled = menu.IsItemEnabled(1011);
        return 1010u;
    });
    frame.ShowNodeContextMenu(markers, 10, 10);
    // Restored at once, since the handler refers to locals of this test.
    SetPopupMenuHandler(previous);
    EXPECT_EQ(items.first(), QStringLiteral("Add &Folder"));
    EXPECT_TRUE(addEnabled);
    EXPECT_FALSE(deleteEnabled); // a top folder
    // The path has no parent part, so the new folder lies directly under the top one; the tree
    // then selects it.
    EXPECT_TRUE(recording->HasTreeFolder(u"New Folder", kTreeFolderMarkers));
    EXPECT_EQ(tree.GetSelectedNode()->GetLabel(), CString(u"New Folder"));
    frame.DestroyWindow();
}

TEST_F(ProjectTreeTest, TheAnalyzeFramesPlayerShowsTheSelectedRecordingWithTheCameraPaneBelowTheTree)
{
    struct ModeHost : IModeFrameHost {
        void ShowModeToolBar(int, BOOL) override {}
    } modeHost;
    CAnalyzerFrame frame(&modeHost, CModeLayout{});
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 900, 600}));
    frame.ShowWindow(SW_SHOW);
    frame.GetSorvaneTree().EndSelectionBatch();
    CAnalyzerPlayerView& player = frame.GetPlayerColumn().Player();
    ASSERT_NE(player.GetEngine(), nullptr);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    // The player follows the recording that the frame's tree selected when its batch ended.
    EXPECT_EQ(player.GetSessionGuid(), first->GetGUID());
    EXPECT_EQ(player.GetCaption(), CString(u"Recording - Session 1"));
    // Without camera video the pane says so.
    EXPECT_EQ(frame.GetPlayerColumn().Camera().GetNoCameraText(), CString(u"No camera video\nwith this recording"));
    QWidget* camera = frame.GetPlayerColumn().Camera().GetWidget();
    ASSERT_NE(camera, nullptr);
    // The camera pane and the tree are siblings under one parent widget, though the pane is
    // reached through the player column.
    EXPECT_EQ(camera->parentWidget(), frame.GetSorvaneTree().GetWidget()->parentWidget());
    // Nothing pending: the tree may move on.
    EXPECT_TRUE(frame.CanChangeSelection(nullptr, nullptr));
    SaveShot(frame.GetWidget(), QStringLiteral("analyze_frame_player"));
    frame.DestroyWindow();
}

namespace {

// A drop of that data on the view at the row of a node, as the drag loop
// would end in it.
DROPEFFECT DropAtRow(CSorvaneTreeView& view, CSuperTreeNode* node, const QMimeData& data)
{
    CRect row;
    view.GetTree().GetItemRect(node->GetItem(), &row, TRUE);
    auto* tree = static_cast<QTreeWidget*>(view.GetTree().GetWidget());
    const QPoint at = view.GetWidget()->mapFromGlobal(tree->viewport()->mapToGlobal(row.qt().center()));
    return SendDropEvents(view.GetWidget(), data, at, DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

} // namespace

TEST_F(ProjectTreeTest, ARecordingDraggedOverTheWindowSystemDropsOnAFolderOnlyWithItsOwnHandle)
{
    CSorvaneSessionNode* node = Find<CSorvaneSessionNode>(u"Session 1");
    CSorvaneSessionContainerNode* pilot = Find<CSorvaneSessionContainerNode>(u"Pilot");
    ASSERT_TRUE(node && pilot);
    ASSERT_EQ(node->GetDragMode(), CSuperTreeNode::DragBoth);
    // Opens Beta so that Pilot has a row to drop on.
    StudyNode(beta)->Expand(true);
    CRect row;
    view.GetTree().GetItemRect(node->GetItem(), &row, FALSE);
    // A handle that is not the dragged node's (stale, unknown, zero) drops
    // nothing; the drag's own picture is the row.
    for (const DWORD handle : {DWORD{0}, DWORD{0x7FFFFFF0}}) {
        // Replaces the system's drag loop and runs inside BeginDrag, while the view still knows
        // which node is being dragged.
        const DragDropHandler previous = SetDragDropHandler([&](const QMimeData&, DROPEFFECT) {
            EXPECT_EQ(view.GetDragImage().size(), row.qt().size());
            QMimeData forged;
            // The label is right and only the handle is wrong, so matching by name would move the
            // recording and fail the test.
            forged.setData(DragFormatMimeType(kTreeNodeDragFormat), WriteTreeNodeBlock(u"Session 1", handle));
            // Marked as coming from this process, so that the refusal is due to the handle and not
            // to a foreign origin.
            MarkDragFromThisProcess(forged);
            return DropAtRow(view, pilot, forged);
        });
        EXPECT_FALSE(view.BeginDrag(node, POINT{row.left + 4, row.top + 4}));
        SetDragDropHandler(previous);
        EXPECT_TRUE(alpha->CSorvaneSessionFolder::FindSession(first->GetGUID())) << handle;
        // The dragged node is forgotten after a drag without effect too, so the next one starts
        // with no leftover.
        EXPECT_EQ(view.GetDragNode(), nullptr);
    }
    // With the drag's own data the recording moves into Pilot.
    const DragDropHandler previous =
        SetDragDropHandler([&](const QMimeData& data, DROPEFFECT) { return DropAtRow(view, pilot, data); });
    // Starts four pixels inside the row, so the point lies on the dragged node.
    view.BeginDrag(node, POINT{row.left + 4, row.top + 4});
    SetDragDropHandler(previous);
    EXPECT_FALSE(alpha->CSorvaneSessionFolder::FindSession(first->GetGUID()));
    EXPECT_TRUE(folder->FindSession(first->GetGUID()));
    EXPECT_EQ(view.GetDragNode(), nullptr);
}

TEST_F(ProjectTreeTest, StoryboardClipsDroppedOnTheTreeJoinTheProjectAsCopiesAfterTheQuestionForMany)
{
    auto title = std::make_shared<CTitleClip>();
    title->SetName(u"Opening");
    auto movie = std::make_shared<CMovieClip>(&first->GetGUID());
    movie->SetName(u"Cut");
    // No recording of the project has this identity, so the clip made with it has nowhere to go.
    const GUID stray = GuidOf(0x33);
    auto orphan = std::make_shared<CMovieClip>(&stray);
    std::vector<std::shared_ptr<IProjectClip>> selected{title, movie, orphan};
    int asked = -1;
    // Stands in for the storyboard: it hands out the selected clips but reports success for index
    // 2 alone. The list is taken by reference, so a later change to it is seen by the next drop.
    StoryboardSelectedClips() = [&](int index, std::vector<std::shared_ptr<IProjectClip>>& clips) {
        asked = index;
        clips = selected;
        return index == 2;
    };
    // Builds what a storyboard drag carries: only an index and a count, not the clips, which the
    // drop has to fetch itself.
    auto storyboardData = [](int index, int count) {
        auto data = std::make_unique<QMimeData>();
        data->setData(DragFormatMimeType(kStoryboardDragFormat), WriteStoryboardBlock(index, count));
        MarkDragFromThisProcess(*data);
        return data;
    };
    CSuperTreeNode* target = Find<CSorvaneSessionNode>(u"Session 2");
    // Each box takes the next answer, so a further drop that asks needs another entry here.
    std::vector<int> answers{IDNO, IDYES};
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        boxes.push_back(call);
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    // Not what was dragged (another count, another storyboard, no index):
    // nothing, and no question.
    for (const auto& [index, count] : std::vector<std::pair<int, int>>{{2, 2}, {1, 3}, {-1, 3}, {2, 0}})
        DropAtRow(view, target, *storyboardData(index, count));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Project()->TitleClips().empty());
    // Three clips: No adds nothing, Yes adds the title clip and the clip of
    // a recording in the project, each a copy.
    DropAtRow(view, target, *storyboardData(2, 3));
    ASSERT_EQ(boxes.size(), 1u);
    // The question counts all three dragged clips, including the one that cannot be added.
    EXPECT_EQ(boxes[0].text, QStringLiteral("You are about to add 3 clips to your project.\nDo you want to continue?"));
    EXPECT_TRUE(Project()->TitleClips().empty());
    DropAtRow(view, target, *storyboardData(2, 3));
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(Project()->TitleClips().size(), 1u);
    EXPECT_NE(Project()->TitleClips()[0], std::shared_ptr<IProjectClip>(title));
    EXPECT_EQ(Project()->TitleClips()[0]->GetName(), CString(u"Opening"));
    // The movie clip goes to the recording it was cut from, not to "Session 2", the row it was
    // dropped on.
    ASSERT_EQ(first->GetMovieClips().size(), 1u);
    EXPECT_EQ(first->GetMovieClips()[0]->GetName(), CString(u"Cut"));
    EXPECT_NE(dynamic_cast<CMovieClip*>(first->GetMovieClips()[0].get()), movie.get());
    EXPECT_TRUE(Find<CSorvaneMovieClipNode>(u"Cut"));
    // One clip asks nothing.
    selected = {title};
    boxes.clear();
    DropAtRow(view, target, *storyboardData(2, 1));
    EXPECT_TRUE(boxes.empty());
    // The same title clip is added a second time, as another copy; nothing filters repeats.
    EXPECT_EQ(Project()->TitleClips().size(), 2u);
    // Cleared because the provider refers to locals of this test.
    StoryboardSelectedClips() = nullptr;
}

} // namespace test_project_tree
