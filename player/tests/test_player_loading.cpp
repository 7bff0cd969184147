// What the player shows as recordings and clips come and go: the recording
// chosen by identity, clips loaded once, the state kept while the frame is
// hidden, tree nodes dropped on it and the project's changes.
#include "PlayerTestSupport.h"

#include <project/tests/ProjectTestSupport.h>

#include <media/CDShowControl.h>
#include <presenter/clips/TitleClip.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <interfaces/TreeNodeDragFormat.h>

#include <QMimeData>

namespace {

using namespace player_test;

// The Analyze player with a real engine; its load can answer what a test says.
class LoadingPlayer : public TestPlayer
{
public:
    // The engine takes the player's window handle, so SetUp calls this after the PlayerWindow has
    // been made.
    void MakeEngine() { m_engine = new CDShowControl(GetSafeHwnd()); }
    // With an answer of 0 or more the real load is skipped and the number returned as it is, so
    // the caller's handling of each result can be tested alone. With -1 the real load runs.
    int LoadRecording(const std::shared_ptr<QVXSorvaSession>& recording) override
    {
        ++loads;
        return answer >= 0 ? answer : TestPlayer::LoadRecording(recording);
    }
    int answer = -1;
    int loads = 0;
};

// A title clip that reports the graph kind. The player goes by the reported kind, so it enters the
// graph mode without a real graph.
class GraphStandIn : public CTitleClip
{
public:
    Kind GetClipKind() const override { return GraphClip; }
};

// Works with a real project and lets the player listen to it, so a test can change the project or
// send the player a change directly.
class PlayerLoadingTest : public project_test::ProjectTest
{
protected:
    // The order matters: the project needs its base path, the recording needs the project and the
    // engine needs the window. The player starts to listen last, so changes made while setting up
    // don't reach it.
    void SetUp() override
    {
        ProjectTest::SetUp();
        shell.baseProjectPath = project_test::C(home);
        ASSERT_TRUE(Project()->NewProject(u"Loading", CStringArray()));
        recording = AddRecording(0x21);
        recording->SetName(u"First visit");
        window = std::make_unique<PlayerWindow>(player, host);
        player.MakeEngine();
        // The layout of real media is the session timeline's tests' part.
        player.worker = [](const std::shared_ptr<QVXSorvaSession>&) { return 0; };
        Project()->AddListener(&player);
    }
    // The player is a member and is destroyed only after this method, so the project must let go
    // of it as a listener first.
    void TearDown() override
    {
        Project()->RemoveListener(&player);
        window.reset();
        recording.reset();
        ProjectTest::TearDown();
    }

    LoggingHost host;
    LoadingPlayer player;
    std::unique_ptr<PlayerWindow> window;
    std::shared_ptr<project_test::FakeRecording> recording;
};

// Feeds SetCurrentSession the possible answers of the load. 0 shows the recording; 1 empties strip
// and player and forgets the recording; 3 and 4 leave mode, strip and current recording as they
// were.
TEST_F(PlayerLoadingTest, TheChosenRecordingIsShownOrThePlayerEmptiedByTheLoadsAnswer)
{
    const GUID guid = recording->GetGUID();
    struct Case {
        int answer;
        int mode;
        bool stripHasGuid, keepsGuid;
    };
    const Case cases[] = {
        {0, CPlayerViewBase::kRecording, true, true},
        {1, CPlayerViewBase::kWelcome, false, false},
        {3, CPlayerViewBase::kTitleClip, true, true}, // nothing changes
        {4, CPlayerViewBase::kTitleClip, true, true},
    };
    for (const Case& c : cases) {
        // Set up again for every case, because the answer 1 clears the recording and the strip.
        player.SetCurrentRecording(recording);
        player.GetStrip()->SetRecording(guid);
        // A mode that neither a successful nor an emptying load ends in, so an untouched mode can
        // be recognised.
        player.SetPlayerMode(CPlayerViewBase::kTitleClip);
        player.answer = c.answer;
        player.SetCurrentSession(guid);
        EXPECT_EQ(player.GetPlayerMode(), c.mode) << c.answer;
        EXPECT_EQ(player.GetStrip()->GetRecordingId() == guid, c.stripHasGuid) << c.answer;
        EXPECT_EQ(player.GetSessionGuid() == guid, c.keepsGuid) << c.answer;
        EXPECT_EQ(player.GetCurrentSession() == recording, c.keepsGuid) << c.answer;
    }
    // The zero identity empties the strip without clearing the player again.
    player.answer = 1;
    player.SetPlayerMode(CPlayerViewBase::kTitleClip);
    player.SetCurrentSession(GUID_NULL);
    // With the answer still at 1, a load would have ended in the welcome mode; the unchanged mode
    // shows that none was acted on.
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kTitleClip);
    EXPECT_EQ(player.GetStrip()->GetRecordingId(), GUID_NULL);
}

// Uses the real load. Loading the recording a second time answers 3, already shown.
TEST_F(PlayerLoadingTest, TheRecordingIsShownOnceAndItsRenameReachesTheCaption)
{
    player.SetCurrentSession(recording->GetGUID());
    ASSERT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    EXPECT_EQ(player.GetCaption(), CString(u"Recording - First visit"));
    SaveShot(window->Widget(), QStringLiteral("loaded_recording"));
    // The same recording again is already shown.
    EXPECT_EQ(player.LoadRecording(recording), 3);
    recording->SetName(u"Second visit");
    // The refresh concerns the very recording that is shown, so it has to renew the caption even
    // though a plain load would answer 3 and change nothing.
    player.RefreshShownRecording();
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    EXPECT_EQ(player.GetCaption(), CString(u"Recording - Second visit"));
}

// Loading the current clip again must not restart it: the answer is 3 and the playhead stays at 2
// s.
TEST_F(PlayerLoadingTest, ATitleClipLoadedTwiceAnswersThreeAndKeepsThePlayhead)
{
    auto title = std::make_shared<CTitleClip>();
    title->SetDuration(5 * kSecond);
    ASSERT_EQ(player.PlayClip({title}, false), 0);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kTitleClip);
    player.movie.position = 2 * kSecond;
    EXPECT_EQ(player.LoadClip(title), 3);
    EXPECT_EQ(player.GetCurrentPosition(), 2 * kSecond);
    // A list holding the current clip second shows the current clip.
    auto other = std::make_shared<CTitleClip>();
    // A name of its own, so the caption tells which of the two clips is shown.
    other->SetName(u"Other");
    // The whole list is searched for the current clip; playing simply the first entry would have
    // put Other in the caption.
    EXPECT_EQ(player.PlayClip({other, title}, false), 3);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kTitleClip);
    EXPECT_EQ(player.GetCaption().qt(), QStringLiteral("Title Clip - ") + title->GetName().qt());
    // No clip or an empty list empties the player.
    EXPECT_EQ(player.LoadClip(nullptr), 1);
    player.PlayClip({}, false);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kWelcome);
}

// The first InitPlayer has no state to restore and asks the host instead. Once the player counts
// as shown before, SaveViewState keeps mode, position and selection and empties the player, and
// the next InitPlayer brings them back.
TEST_F(PlayerLoadingTest, HidingAndShowingRestoresModePositionAndSelection)
{
    player.SetCurrentSession(recording->GetGUID());
    ASSERT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    // Never shown before: the frame is asked to show its tree's selection.
    host.log.clear();
    player.InitPlayer();
    EXPECT_EQ(host.log, std::vector<std::string>{"show selected node"});
    player.SetShownBefore();
    player.SetSelection(12 * kSecond, 18 * kSecond, true, 1);
    player.movie.position = 15 * kSecond;
    player.SaveViewState(false);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kWelcome);
    // Moved away from 15 s, so the position found afterwards must come from the saved state.
    player.movie.position = 0;
    player.InitPlayer();
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    EXPECT_EQ(player.GetCurrentPosition(), 15 * kSecond);
    LONGLONG start = 0, end = 0;
    player.GetStrip()->GetSelection(start, end);
    EXPECT_EQ(start, 12 * kSecond);
    EXPECT_EQ(end, 18 * kSecond);
    EXPECT_EQ(player.GetStrip()->GetRecordingId(), recording->GetGUID());
}

// A tree node of a kind, as the tree's drag names it.
class DraggedNode : public ITreeDragNode
{
public:
    explicit DraggedNode(int kind) : m_kind(kind) {}
    int GetNodeKind() const override { return m_kind; }
    std::shared_ptr<QVXSorvaSession> GetSession() const override { return {}; }
    std::shared_ptr<IProjectClip> GetClip() const override { return clip; }
    // Filled in by the test for clip nodes; the task node leaves it empty.
    std::shared_ptr<IProjectClip> clip;

private:
    int m_kind;
};

// Packs a tree node block the way a drop delivers it, with or without the mark that the drag began
// in this process.
class NodeDrag
{
public:
    NodeDrag(const QByteArray& block, bool thisProcess = true)
    {
        // The block carries a handle, which has a meaning only in the payload table of the process
        // that made it, so an unmarked drag must be ignored.
        if (thisProcess)
            MarkDragFromThisProcess(m_data);
        m_data.setData(DragFormatMimeType(kTreeNodeDragFormat), block);
        m_object = std::make_unique<COleDataObject>(&m_data);
    }
    COleDataObject* Data() { return m_object.get(); }

private:
    // The data object points at this one, so it is declared first and destroyed last.
    QMimeData m_data;
    std::unique_ptr<COleDataObject> m_object;
};

// A dropped block names its node by a handle into the payload table. Blocks that are cut short,
// carry an unknown or ended handle, or come from elsewhere leave the recording shown and start no
// playback; so does the task node.
TEST_F(PlayerLoadingTest, DroppedNodesActOnTheShownRecordingAndBadPayloadsDoNothing)
{
    player.SetCurrentSession(recording->GetGUID());
    DraggedNode task(ITreeDragNode::Task), title(ITreeDragNode::TitleClipNode);
    title.clip = std::make_shared<CTitleClip>();
    const DWORD taskHandle = CDragPayloadTable::Instance().Add<ITreeDragNode>(&task);
    const DWORD titleHandle = CDragPayloadTable::Instance().Add<ITreeDragNode>(&title);
    // Added and removed at once, which gives a handle that was valid before and no longer is.
    const DWORD stale = CDragPayloadTable::Instance().Add<ITreeDragNode>(&title);
    CDragPayloadTable::Instance().Remove(stale);
    struct Case {
        const char* what;
        QByteArray block;
        bool thisProcess;
    };
    const Case cases[] = {
        {"a task node", WriteTreeNodeBlock(u"Task", taskHandle), true},
        {"a handle of 0", WriteTreeNodeBlock(u"Title", 0), true},
        {"an unknown handle", WriteTreeNodeBlock(u"Title", titleHandle + 1000), true},
        {"an ended drag's handle", WriteTreeNodeBlock(u"Title", stale), true},
        {"a short block", WriteTreeNodeBlock(u"Title", titleHandle).left(5), true},
        {"another process's drag", WriteTreeNodeBlock(u"Title", titleHandle), false},
    };
    for (const Case& c : cases) {
        NodeDrag drag(c.block, c.thisProcess);
        player.OnDataDrop(drag.Data());
        EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording) << c.what;
        EXPECT_FALSE(player.IsPlaying()) << c.what;
    }
    // The same block as in the last case, now marked as from this process. That the title clip
    // appears shows that the mark alone made the difference.
    NodeDrag drag(WriteTreeNodeBlock(u"Title", titleHandle));
    player.OnDataDrop(drag.Data());
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kTitleClip);
    // The table refers to nodes on this function's stack, so the handles must go before the nodes
    // do.
    CDragPayloadTable::Instance().Remove(taskHandle);
    CDragPayloadTable::Instance().Remove(titleHandle);
}

// Each of the three marker changes costs exactly one rebuild of the strip. A replaced project also
// has to drop the marker filter, as the button's text shows.
TEST_F(PlayerLoadingTest, MarkerChangesRebuildTheStripAndANewProjectClearsTheFilterAndThePlayer)
{
    player.SetCurrentSession(recording->GetGUID());
    const struct {
        const char* what;
        // A pointer to a member, so that one loop can raise a different flag in each round.
        DWORD ProjectChangeInfo::*flag;
    } cases[] = {
        {"markers", &ProjectChangeInfo::Markers},
        {"a marker deleted", &ProjectChangeInfo::MarkerDeleted},
        {"marker definitions", &ProjectChangeInfo::MarkerDefinitions},
    };
    for (const auto& c : cases) {
        const int before = player.GetStrip()->GetRebuildCount();
        // Braces set all the flags to zero, so the one raised below is alone.
        ProjectChangeInfo change{};
        change.*c.flag = 1;
        player.OnProjectChanged(change);
        EXPECT_EQ(player.GetStrip()->GetRebuildCount(), before + 1) << c.what;
    }
    // Turns a filter on first; without it the text Filter Off would prove nothing.
    player.SetMarkerFilterBySearch();
    ProjectChangeInfo replaced{};
    replaced.ProjectReplaced = 1;
    player.OnProjectChanged(replaced);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kWelcome);
    EXPECT_EQ(player.GetFilterButton().GetWindowText(), CString(u"Filter Off"));
}

// The refresh methods look the shown clip up in the project again. Found, it stays; not found, the
// player goes to the welcome mode, whether the clip was removed or had never been added.
TEST_F(PlayerLoadingTest, ADeletedGraphOrTitleClipEmptiesThePlayer)
{
    auto graph = std::make_shared<GraphStandIn>();
    // Relies on a new project having a study, since front on an empty list is undefined.
    CTavexStudy* study = Project()->GetStudies().front();
    study->AddGraph(graph);
    ASSERT_EQ(player.PlayClip({graph}, false), 0);
    ASSERT_EQ(player.GetPlayerMode(), CPlayerViewBase::kGraph);
    // Still in the project: loaded again, still shown.
    player.RefreshShownGraph();
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kGraph);
    study->RemoveGraph(graph);
    // Called by hand after the removal, so the test does not depend on a project notification.
    player.RefreshShownGraph();
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kWelcome);

    auto title = std::make_shared<CTitleClip>();
    ASSERT_EQ(player.PlayClip({title}, false), 0);
    player.RefreshShownTitleClip(); // the project never had it
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kWelcome);
}

} // namespace
