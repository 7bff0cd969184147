// Tasks, markers and clips from the player on a recording whose marker and
// task streams are the reader fixture: applying a task's segments, a clip's
// range, the confirmation of a pending edit, the marker popup.
#include "PlayerTestSupport.h"

#include <player/timeline/tests/FakeEvents.h>
#include <project/tests/ReaderFixtureSupport.h>

#include <presenter/clips/MovieClip.h>

#include <interfaces/TreeDragNode.h>

#include <resources/manager/player_ids.h>

#include <QContextMenuEvent>
#include <QCoreApplication>

namespace {

using namespace player_test;
using project_test::ReaderFixtureTest;

// Drives a test player over the fixture's recording and reads its edits back from two traces: the
// calls the fixture logs by class, and the flags the project listener receives. A test puts a fake
// task, clip or marker on the strip, changes it or the selection, then applies, cancels or
// removes. Message boxes, the popup menu and the clip editor are replaced by process-wide
// handlers, so a test answers for the user and TearDown must take them out again. The traces are
// cleared right before the step under test, so entries from its preparation don't count.
constexpr const char* kTaskClass = "DD2F4319";
constexpr const char* kMarkerClass = "5D07EBA3";

// Fakes of the strip's objects that name their streams, so the recording
// finds the fixture's editable streams for them.
class StreamTask : public timeline_test::FakeTask
{
public:
    using FakeTask::FakeTask;
    STDMETHOD(GetEventTypeID)(GUID* id) override
    {
        *id = GUID_TaskEventStream;
        return S_OK;
    }
};

class StreamMarker : public timeline_test::FakeMarker
{
public:
    using FakeMarker::FakeMarker;
    STDMETHOD(GetEventTypeID)(GUID* id) override
    {
        *id = GUID_MarkerEventStream;
        return S_OK;
    }
};

// Turns each project notification into the list of its raised flag indexes. A test can so check
// how many notifications came and that no further flag was raised: {7} is one flag, index 7, and
// nothing else.
class FlagListener : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        std::vector<int> flags;
        // The indexes are visited upwards, so the lists are sorted and compare directly with a
        // literal.
        for (int i = 0; i < ProjectChangeInfo::kFlagCount; ++i)
            if (info.Flag(i))
                flags.push_back(i);
        received.push_back(flags);
        return TRUE;
    }
    // One entry per notification, in order of arrival; a notification with no flag raised leaves
    // an empty entry.
    std::vector<std::vector<int>> received;
};

// The player here works on an opened recording and is also published as the project host's player,
// so whatever SetUp registers outside this object has to be undone in TearDown.
class PlayerEditsTest : public ReaderFixtureTest
{
protected:
    // The base comes first because it supplies the project and the fixture. The listener is added
    // and the log cleared last, so what opening the recording and entering its mode cause is not
    // counted.
    void SetUp() override
    {
        ReaderFixtureTest::SetUp();
        RegisterMarkerAndTask();
        recording = OpenWith(Spec(), [](const QString&) {});
        player = std::make_unique<TestPlayer>();
        window = std::make_unique<PlayerWindow>(*player, host);
        player->SetCurrentRecording(recording);
        GetProjectHost().player = player.get();
        EnterRecordingMode(*player, host);
        Project()->AddListener(&listener);
        fixture->calls.clear();
    }
    // Outside references go before the objects they point to: the listener and the host's player
    // pointer first, then the window, which was built on a reference to the player, then the
    // player and the recording. The base goes last.
    void TearDown() override
    {
        Project()->RemoveListener(&listener);
        GetProjectHost().player = nullptr;
        // The handlers capture locals of the test body by reference, and those are gone by now; a
        // handler left in place would write into dead variables when a later test opens a box.
        tavex::SetMessageBoxHandler(nullptr);
        CMovieClip::SetEditor(nullptr);
        SetPopupMenuHandler(nullptr);
        window.reset();
        player.reset();
        recording.reset();
        ReaderFixtureTest::TearDown();
    }
    CPlayerPanelView* Strip() const { return player->GetStrip(); }

    std::shared_ptr<QVXSorvaSession> recording;
    LoggingHost host;
    std::unique_ptr<TestPlayer> player;
    std::unique_ptr<PlayerWindow> window;
    FlagListener listener;
};

// Segments are merged when the next start is not after the previous end. 10-20 and 15-30 s give
// 10-30, 10-20 and 20-25 give 10-25, while the gap between 20 and 21 keeps two segments.
TEST_F(PlayerEditsTest, ATasksSegmentsAreAppliedJoinedWhenTheyOverlapOrTouch)
{
    struct Case {
        std::vector<std::pair<LONGLONG, LONGLONG>> segments; // seconds
        // The call as the fixture logs it, in units of 100 ns, so 10 s reads 100000000. The first
        // array holds the starts and the second the ends, paired by position.
        const char* written;
    };
    const Case cases[] = {
        {{{10, 20}, {15, 30}}, "SetEventTimes([I8:100000000],[I8:300000000])"},
        {{{10, 20}, {20, 25}}, "SetEventTimes([I8:100000000],[I8:250000000])"},
        {{{10, 20}, {21, 25}}, "SetEventTimes([I8:100000000:210000000],[I8:200000000:250000000])"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<LONGLONG, LONGLONG>> parts;
        for (auto [s, e] : c.segments)
            parts.emplace_back(s * kSecond, e * kSecond);
        CComPtr<ITavexEventTask> task;
        // Attach adds no reference of its own, so the smart pointer releases the one the new
        // object was created with.
        task.Attach(new StreamTask(parts));
        player->ShowTaskOnTimeline(task);
        // Nothing was dragged on the strip, so the edit is marked pending by hand; IsApplyEnabled
        // reads the same state back.
        player->EnableApplyCancel(true);
        fixture->calls.clear();
        listener.received.clear();
        player->ApplyTimeSpanEdit();
        const auto calls = CallsOf(kTaskClass);
        ASSERT_FALSE(calls.empty());
        // Just the last logged call is compared; the case does not care what else applying asks of
        // the task.
        EXPECT_EQ(calls.back(), c.written);
        ASSERT_EQ(listener.received.size(), 1u);
        EXPECT_EQ(listener.received[0], std::vector<int>{7}); // the tasks alone
        EXPECT_FALSE(player->IsApplyEnabled());
    }
    SaveShot(player->GetWidget(), QStringLiteral("pending_edit_applied"));
}

// The counterpart of the task case: one notification again, but with flag 1 alone, so listeners
// that watch tasks are not told.
TEST_F(PlayerEditsTest, AClipEditIsAppliedAsAVideoClipChangeAlone)
{
    auto clip = std::make_shared<CMovieClip>(&recording->GetGUID());
    clip->SetStartTime(10 * kSecond);
    clip->SetEndTime(20 * kSecond);
    recording->InsertMovieClip(clip);
    player->ShowVideoClipOnTimeline(clip);
    player->EnableApplyCancel(true);
    SaveShot(player->GetWidget(), QStringLiteral("pending_clip_edit"));
    // Cleared after the insertion and the showing of the clip, so a notification from either can't
    // be taken for the one from applying.
    listener.received.clear();
    player->ApplyTimeSpanEdit();
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0], std::vector<int>{1});
    EXPECT_FALSE(player->IsApplyEnabled());
}

// A selection whose start equals its end has to be turned down before the editor opens, hence the
// count of 0 as well as the empty clip list. The same call with 10-15 s opens the editor once and
// adds one clip.
TEST_F(PlayerEditsTest, AnEmptySelectionMakesNoClip)
{
    int edits = 0;
    // Replaces the clip editor with a counter. The answer 1 lets the creation go on, as the second
    // half of the test shows.
    CMovieClip::SetEditor([&](CMovieClip&, const std::shared_ptr<QVXSorvaSession>&, bool) {
        ++edits;
        return 1;
    });
    player->SetSelection(10 * kSecond, 10 * kSecond, true, 1);
    player->CreateVideoClip();
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(recording->GetMovieClips().empty());
    player->SetSelection(10 * kSecond, 15 * kSecond, true, 1);
    player->CreateVideoClip();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(recording->GetMovieClips().size(), 1u);
    EXPECT_EQ(host.log.back(), "clip created");
}

// The command has to ask about the pending edit before it makes a task; answering Cancel stops
// both the saving and the new task.
TEST_F(PlayerEditsTest, CancelInTheSaveQuestionKeepsThePendingEditAndMakesNoTask)
{
    CComPtr<ITavexEventTask> task;
    task.Attach(new StreamTask({{10 * kSecond, 20 * kSecond}}));
    player->ShowTaskOnTimeline(task);
    // Both tests that expect the save question set this before they mark the edit pending.
    player->shownItemListed = true;
    player->EnableApplyCancel(true);
    // A selection with a length, so that a missing task comes from the Cancel and not from an
    // empty range.
    player->SetSelection(30 * kSecond, 40 * kSecond, true, 1);
    fixture->calls.clear();
    // Stays empty if no box opens, so comparing the text also proves that the question was asked.
    CString asked;
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        asked = CString(call.text);
        return IDCANCEL;
    });
    player->OnCmdMsg(IDC_PLAYER_CREATE_TASK, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(asked, CString(u"The task you were editing has changed.  Would you like to save your changes?"));
    EXPECT_TRUE(player->IsApplyEnabled());
    EXPECT_TRUE(CallsOf(kTaskClass).empty());
}

// A task node of the tree.
class TaskNode : public ITreeDragNode
{
public:
    // The pointer is kept without a reference, so the test's smart pointer must outlive the node.
    explicit TaskNode(ITavexEventTask* task) : m_task(task) {}
    int GetNodeKind() const override { return ITreeDragNode::Task; }
    std::shared_ptr<QVXSorvaSession> GetSession() const override { return {}; }
    ITavexEventTask* GetTaskEvent() const override { return m_task; }

private:
    ITavexEventTask* m_task;
};

// The question depends on the node that is asked about. The node of the shown task is answered
// IDYES without a box; for another node the box's own answer is returned. Cancel leaves strip and
// edit alone, No switches the strip to the other task and drops the edit, and neither writes to a
// task.
TEST_F(PlayerEditsTest, APendingTaskEditAsksOnlyForAnotherNodeAndCancelKeepsIt)
{
    CComPtr<ITavexEventTask> shown, other;
    shown.Attach(new StreamTask({{10 * kSecond, 20 * kSecond}}));
    other.Attach(new StreamTask({{30 * kSecond, 40 * kSecond}}));
    player->ShowTaskOnTimeline(shown);
    player->shownItemListed = true;
    player->EnableApplyCancel(true);
    std::vector<CString> asked;
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        asked.push_back(CString(call.text));
        return IDCANCEL;
    });
    TaskNode same(shown), another(other);
    EXPECT_EQ(player->ConfirmDiscardEdit(&same, true), IDYES);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(player->ConfirmDiscardEdit(&another, true), IDCANCEL);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], CString(u"The task you were editing has changed.  Would you like to save your changes?"));
    // Cancel keeps the edit and the shown task.
    EXPECT_TRUE(player->IsApplyEnabled());
    CComPtr<ITavexEventTask> still;
    // GetTask's result is taken over by Attach, which counts it as a reference already owned.
    still.Attach(Strip()->GetTask());
    EXPECT_EQ(still.p, shown.p);
    // No: the other node's task is shown, the edit dropped.
    tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall&) { return IDNO; });
    EXPECT_EQ(player->ConfirmDiscardEdit(&another, true), IDNO);
    EXPECT_FALSE(player->IsApplyEnabled());
    CComPtr<ITavexEventTask> now;
    now.Attach(Strip()->GetTask());
    EXPECT_EQ(now.p, other.p);
    EXPECT_TRUE(CallsOf(kTaskClass).empty());
}

// Taking 5-25 s out of a task of 10-20 s would leave nothing, so it is refused: the message
// appears, the segment keeps its times and no edit becomes pending. Taking out 12-14 s leaves
// parts of the task on both sides and is accepted.
TEST_F(PlayerEditsTest, RemovingTheWholeTaskIsRefusedWithAMessage)
{
    CComPtr<ITavexEventTask> task;
    task.Attach(new StreamTask({{10 * kSecond, 20 * kSecond}}));
    player->ShowTaskOnTimeline(task);
    player->SetSelection(5 * kSecond, 25 * kSecond, true, 1);
    // Tells three outcomes apart: 0 if no box opened, 1 for a box with some other text, 432 for
    // the expected one.
    UINT shown = 0;
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        shown = call.text.startsWith(QStringLiteral("You cannot remove a selection that includes the entire task."))
                    ? 432
                    : 1;
        return IDOK;
    });
    player->RemoveSelectionFromTask();
    EXPECT_EQ(shown, 432u);
    EXPECT_FALSE(player->IsApplyEnabled());
    std::vector<LONGLONG> times;
    Strip()->GetShownSegmentTimes(times);
    // The times come as a flat list, start then end for each segment.
    EXPECT_EQ(times, (std::vector<LONGLONG>{10 * kSecond, 20 * kSecond}));
    // Inside the task a part goes and the edit is pending.
    player->SetSelection(12 * kSecond, 14 * kSecond, true, 1);
    player->RemoveSelectionFromTask();
    EXPECT_TRUE(player->IsApplyEnabled());
}

// The popup opens on the marker's middle and offers to move it to the playhead. The move command
// then acts on the marker remembered from the popup, and writes to it when the playhead is at a
// different time within the recording.
TEST_F(PlayerEditsTest, ARightClickOnAMarkerOpensItsPopupAndMovesItOnlyToANewTimeInside)
{
    CComPtr<ITavexEventMarker> marker;
    marker.Attach(new StreamMarker(10 * kSecond, 1));
    Strip()->AddMarker(marker, RGB(0, 128, 0), false);
    CPanelLine* line = Strip()->GetMarkerLine();
    ASSERT_EQ(line->GetObjectCount(), 1);
    CPanelObject* object = line->GetObjectAt(0);
    const CRect rect = object->GetRect();
    // The object's rectangle is in the line's coordinates. Its middle goes through global
    // coordinates because the event is sent to the player's widget and needs the point in that
    // widget's own terms too.
    const QPoint global =
        line->GetWidget()->mapToGlobal(QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));

    // 12.5 s, or 125000000 in units of 100 ns. The menu text shows it as 0:00:12.50 and the final
    // move writes the same number.
    player->movie.position = 12 * kSecond + 5000000;
    std::vector<UINT> items;
    CString moveText;
    // Looks at the menu in place of opening it and answers 0, so no command is chosen here; the
    // test calls OnMoveMarker itself.
    SetPopupMenuHandler([&](CMenu& menu, int, int) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            items.push_back(menu.GetMenuItemID(i));
        menu.GetMenuString(ID_MARKER_MOVE, moveText, MF_BYCOMMAND);
        return 0u;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, player->GetWidget()->mapFromGlobal(global), global);
    QCoreApplication::sendEvent(player->GetWidget(), &event);
    // The 0 is the separator, which has no command identifier.
    EXPECT_EQ(items, (std::vector<UINT>{ID_MARKER_MOVE, ID_MARKER_DELETE, 0, ID_MARKER_PROPERTIES}));
    EXPECT_EQ(moveText, CString(u"&Move Marker to (0:00:12.50)"));
    EXPECT_EQ(player->GetContextMarker(), object);

    // Its own time, before 0 and past the end leave it where it is.
    for (LONGLONG t : {10 * kSecond, -kSecond, 61 * kSecond}) {
        player->movie.position = t;
        // The popup is opened anew for every time tried, because the move command forgets the
        // context marker even when it moves nothing.
        QCoreApplication::sendEvent(player->GetWidget(), &event);
        fixture->calls.clear();
        player->OnMoveMarker();
        EXPECT_TRUE(CallsOf(kMarkerClass).empty()) << t;
        EXPECT_EQ(player->GetContextMarker(), nullptr);
    }
    player->movie.position = 12 * kSecond + 5000000;
    QCoreApplication::sendEvent(player->GetWidget(), &event);
    player->OnMoveMarker();
    const auto calls = CallsOf(kMarkerClass);
    ASSERT_FALSE(calls.empty());
    // rfind from position 0 compared with 0 is a test of the beginning: the start time is checked
    // and the rest of the call left open.
    EXPECT_EQ(calls.back().rfind("SetEventTimes([I8:125000000]", 0), 0u) << calls.back();
}

} // namespace
