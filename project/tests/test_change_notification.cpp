// Change records, listener order, batches and the main-window rule.
#include "ProjectTestSupport.h"

#include <project/ProjectListener.h>

#include <cstddef>
#include <functional>
#include <cstring>
#include <string>

using namespace project_test;

namespace {

// Records every record it is told, into a shared journal with its name.
class RecordingListener : public IProjectListener
{
public:
    // The journal is optional and not owned. Tests that compare the order among several listeners
    // pass one vector to all of them, and it has to outlive the listeners that write to it;
    // without one, a listener keeps its records only in received.
    RecordingListener(std::string name, BOOL notifyFirst, std::vector<std::string>* journal = nullptr)
        : IProjectListener(notifyFirst), name(std::move(name)), journal(journal)
    {
    }
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        // Recorded before onChange runs, so a callback that removes or destroys listeners still
        // leaves this call in the journal.
        received.push_back(info);
        if (journal)
            journal->push_back(name);
        if (onChange)
            onChange();
        return answer;
    }

    std::string name;
    std::vector<std::string>* journal;
    std::vector<ProjectChangeInfo> received;
    std::function<void()> onChange;
    BOOL answer = TRUE;
};

// Builds an expected record from flag indexes, which count the DWORDs from the start of the
// record: Flags({1, 5}) is VideoClips and Folders. Each listed flag gets 1, the value the named
// records carry, so the result can be compared with a merge of them.
ProjectChangeInfo Flags(std::initializer_list<int> indexes)
{
    ProjectChangeInfo info;
    for (int index : indexes)
        info.Flag(index) = 1;
    return info;
}

} // namespace

// ---- the record ----

TEST(ProjectChangeInfoTest, IsEighteenFlagsInOrderAndSeventyTwoBytes)
{
    // Eighteen DWORDs of four bytes make 72, which leaves no room for padding. Each offset below
    // is the flag's index times four, so a field inserted ahead of a probed one shifts it.
    static_assert(sizeof(ProjectChangeInfo) == 72);
    EXPECT_EQ(offsetof(ProjectChangeInfo, StoryboardContent), 0u);
    EXPECT_EQ(offsetof(ProjectChangeInfo, Recordings), 4u * 4);
    EXPECT_EQ(offsetof(ProjectChangeInfo, ProjectReplaced), 10u * 4);
    EXPECT_EQ(offsetof(ProjectChangeInfo, TaskDefinitions), 15u * 4);
    EXPECT_EQ(offsetof(ProjectChangeInfo, GraphAppearance), 16u * 4);
    EXPECT_EQ(offsetof(ProjectChangeInfo, SurveyAnswers), 17u * 4);

    ProjectChangeInfo info;
    // Each flag gets a value of its own through Flag(i) and is read back from raw memory, which
    // ties the index to the position: Flag(0) = 1 must be the first DWORD and Flag(17) = 18 the
    // last.
    for (int i = 0; i < ProjectChangeInfo::kFlagCount; ++i)
        info.Flag(i) = static_cast<DWORD>(i + 1);
    DWORD raw[18];
    std::memcpy(raw, &info, sizeof raw);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(raw[i], static_cast<DWORD>(i + 1)) << "flag " << i;
}

TEST(ProjectChangeInfoTest, TheLastTwoFlagsAreTheHalvesOfTheSixtyFourBitValue)
{
    // Sixteen flags and one 64-bit value: the reading of the graph and
    // survey senders.
    ProjectChangeInfo survey;
    // Bit 32 is the lowest bit of the upper half. With the low half first in memory, 0x100000000
    // puts 0 into the DWORD at byte 64, GraphAppearance, and 1 into the one at byte 68,
    // SurveyAnswers.
    survey.SetValue64(0x100000000ULL);
    EXPECT_EQ(survey, ProjectChange::SurveyAnswers);

    ProjectChangeInfo appearance;
    appearance.SetValue64(1);
    EXPECT_EQ(appearance, ProjectChange::GraphAppearance);

    ProjectChangeInfo both = ProjectChange::GraphAppearance | ProjectChange::SurveyAnswers;
    EXPECT_EQ(both.GetValue64(), 0x100000001ULL);
    ULONGLONG raw = 0;
    // Sixteen flags of four bytes lie before the value, hence 64. The copy checks the bytes
    // themselves, independently of how GetValue64 puts the halves together.
    std::memcpy(&raw, reinterpret_cast<const BYTE*>(&both) + 64, sizeof raw);
    EXPECT_EQ(raw, 0x100000001ULL) << "the value lies in the record's last eight bytes";
    EXPECT_EQ(ProjectChange::All.GetValue64(), 0x100000001ULL);
}

TEST(ProjectChangeInfoTest, NamedRecordsSetExactlyTheirFlag)
{
    // The order matters: the loop takes an entry's position as the index of the one flag it must
    // set, so a record has to stand here at its flag's index.
    const ProjectChangeInfo named[] = {
        ProjectChange::StoryboardContent, ProjectChange::VideoClips,
        ProjectChange::TitleClips,        ProjectChange::Graphs,
        ProjectChange::Recordings,        ProjectChange::Folders,
        ProjectChange::Markers,           ProjectChange::Tasks,
        ProjectChange::SearchResults,     ProjectChange::StudyDetails,
        ProjectChange::ProjectReplaced,   ProjectChange::Storyboards,
        ProjectChange::MarkerDeleted,     ProjectChange::TaskAddedOrRemoved,
        ProjectChange::MarkerDefinitions, ProjectChange::TaskDefinitions,
        ProjectChange::GraphAppearance,   ProjectChange::SurveyAnswers,
    };
    ProjectChangeInfo merged;
    for (int index = 0; index < 18; ++index) {
        // All eighteen flags are checked, not only the expected one, so a record that sets a
        // second flag fails too.
        for (int i = 0; i < 18; ++i)
            EXPECT_EQ(named[index].Flag(i), i == index ? 1u : 0u) << "record " << index << " flag " << i;
        merged |= named[index];
    }
    EXPECT_EQ(merged, ProjectChange::All);
    EXPECT_TRUE(ProjectChange::None.IsEmpty());
    EXPECT_FALSE(ProjectChange::All.IsEmpty());
}

TEST(ProjectChangeInfoTest, MergeIsBitwiseOrOfEachFlagAndEqualityComparesAll)
{
    ProjectChangeInfo a;
    // Flags hold whole DWORDs, not just 0 and 1: 2 merged with 1 is binary 10 | 01 = 11, so 3, and
    // a flag set on one side only keeps its value.
    a.Markers = 2;
    a.SurveyAnswers = 1;
    ProjectChangeInfo b;
    b.Markers = 1;
    b.Tasks = 4;
    const ProjectChangeInfo merged = a | b;
    EXPECT_EQ(merged.Markers, 3u);
    EXPECT_EQ(merged.Tasks, 4u);
    EXPECT_EQ(merged.SurveyAnswers, 1u);
    EXPECT_EQ(a.Tasks, 0u) << "operator| leaves its operands alone";

    ProjectChangeInfo c = a;
    EXPECT_EQ(c, a);
    c.SurveyAnswers = 0;
    EXPECT_NE(c, a) << "the last flag takes part in the comparison";
}

// ---- listeners ----

class ChangeNotificationTest : public ProjectTest
{
};

TEST_F(ChangeNotificationTest, NotifyFirstListenersAreCalledBeforeTheOthersInRegistrationOrder)
{
    std::vector<std::string> journal;
    RecordingListener a("A", FALSE, &journal), f("F", TRUE, &journal), b("B", FALSE, &journal), g("G", TRUE, &journal);
    // The list grows as A, then F A, then F A B, then G F A B: a notify-first listener goes to the
    // front, any other to the end. Notify-first listeners are therefore called newest first, the
    // others in the order they were added.
    for (IProjectListener* listener : {static_cast<IProjectListener*>(&a), static_cast<IProjectListener*>(&f),
                                       static_cast<IProjectListener*>(&b), static_cast<IProjectListener*>(&g)})
        EXPECT_TRUE(Project()->AddListener(listener));

    Project()->NotifyListeners(ProjectChange::Markers);
    EXPECT_EQ(journal, (std::vector<std::string>{"G", "F", "A", "B"}));
}

TEST_F(ChangeNotificationTest, TheFirstListenerGoesFirstOnlyOnceTheListHoldsOne)
{
    // A notify-first listener registered into an empty list is appended; a
    // normal listener after it still comes second.
    std::vector<std::string> journal;
    RecordingListener f("F", TRUE, &journal), a("A", FALSE, &journal);
    Project()->AddListener(&f);
    Project()->AddListener(&a);
    Project()->NotifyListeners(ProjectChange::Tasks);
    EXPECT_EQ(journal, (std::vector<std::string>{"F", "A"}));
}

TEST_F(ChangeNotificationTest, ChangesInsideABatchArriveOnceMergedAtTheOuterEnd)
{
    RecordingListener a("A", FALSE), b("B", TRUE);
    Project()->AddListener(&a);
    Project()->AddListener(&b);

    Project()->BeginUpdate();
    EXPECT_TRUE(Project()->IsUpdating());
    Project()->NotifyListeners(ProjectChange::VideoClips);
    Project()->BeginUpdate();
    Project()->NotifyListeners(ProjectChange::Folders);
    // VideoClips comes a second time, and 1 | 1 stays 1, so the merged record equals Flags({1, 5})
    // and shows no trace of the repeat.
    Project()->NotifyListeners(ProjectChange::VideoClips);
    // This takes the counter from 2 to 1; only the step to 0 sends.
    Project()->EndUpdate();
    EXPECT_TRUE(a.received.empty()) << "an inner end sends nothing";
    Project()->EndUpdate();
    EXPECT_FALSE(Project()->IsUpdating());

    for (const RecordingListener* listener : {&a, &b}) {
        ASSERT_EQ(listener->received.size(), 1u) << listener->name;
        EXPECT_EQ(listener->received[0], Flags({1, 5})) << listener->name;
    }
}

TEST_F(ChangeNotificationTest, NestedBatchesSendOnlyAtTheOutermostEnd)
{
    RecordingListener a("A", FALSE);
    Project()->AddListener(&a);
    Project()->BeginUpdate();
    Project()->BeginUpdate();
    Project()->NotifyListeners(ProjectChange::TitleClips);
    Project()->EndUpdate();
    EXPECT_TRUE(a.received.empty());
    Project()->EndUpdate();
    ASSERT_EQ(a.received.size(), 1u);
    EXPECT_EQ(a.received[0], ProjectChange::TitleClips);

    // The pending record was reset: the next batch starts empty.
    Project()->BeginUpdate();
    // Only Graphs may arrive: a TitleClips flag left over from the first batch would make the
    // records unequal.
    Project()->NotifyListeners(ProjectChange::Graphs);
    Project()->EndUpdate();
    ASSERT_EQ(a.received.size(), 2u);
    EXPECT_EQ(a.received[1], ProjectChange::Graphs);
}

TEST_F(ChangeNotificationTest, ABatchWithoutChangesSendsNothing)
{
    RecordingListener a("A", FALSE);
    Project()->AddListener(&a);
    Project()->BeginUpdate();
    Project()->EndUpdate();
    EXPECT_TRUE(a.received.empty());
}

TEST_F(ChangeNotificationTest, ANoticeBeforeTheMainWindowExistsIsDroppedAndNeverResent)
{
    RecordingListener a("A", FALSE);
    Project()->AddListener(&a);
    shell.mainWindow = false;
    EXPECT_TRUE(Project()->NotifyListeners(ProjectChange::Recordings));
    // Also a batch that ends before the window exists loses its record.
    Project()->BeginUpdate();
    Project()->NotifyListeners(ProjectChange::Folders);
    Project()->EndUpdate();
    EXPECT_TRUE(a.received.empty());

    shell.mainWindow = true;
    Project()->NotifyListeners(ProjectChange::Markers);
    // If the batch that ended without a window had left its record pending, this empty batch would
    // send it now. The count of one below therefore covers the lost batch as well as the lost
    // notice.
    Project()->BeginUpdate();
    Project()->EndUpdate();
    ASSERT_EQ(a.received.size(), 1u);
    EXPECT_EQ(a.received[0], ProjectChange::Markers) << "nothing of the dropped notices came along";
}

TEST_F(ChangeNotificationTest, WithoutAShellThereIsNoMainWindowAndNothingIsSent)
{
    RecordingListener a("A", FALSE);
    Project()->AddListener(&a);
    // A missing shell counts the same as a shell whose mainWindow is false: the notice reaches no
    // listener.
    GetProjectHost().shell = nullptr;
    Project()->NotifyListeners(ProjectChange::All);
    EXPECT_TRUE(a.received.empty());
}

TEST_F(ChangeNotificationTest, AnUnmatchedEndSendsAtOnceUntilBeginsBalanceIt)
{
    RecordingListener a("A", FALSE);
    Project()->AddListener(&a);
    Project()->EndUpdate(); // counter -1
    Project()->NotifyListeners(ProjectChange::Tasks);
    EXPECT_EQ(a.received.size(), 1u) << "a negative counter batches nothing";
    // Batching depends on the counter being above zero, not on a begin having been called. This
    // begin only makes up for the stray end, so the next notice still goes out at once.
    Project()->BeginUpdate(); // counter 0
    Project()->NotifyListeners(ProjectChange::Tasks);
    EXPECT_EQ(a.received.size(), 2u);
    Project()->BeginUpdate(); // counter 1: batching again
    Project()->NotifyListeners(ProjectChange::Tasks);
    EXPECT_EQ(a.received.size(), 2u);
    Project()->EndUpdate();
    EXPECT_EQ(a.received.size(), 3u);
}

TEST_F(ChangeNotificationTest, TheAnswerIsTheLastListenersAndTrueWithoutListeners)
{
    EXPECT_TRUE(Project()->NotifyListeners(ProjectChange::Markers));
    RecordingListener a("A", FALSE), b("B", FALSE);
    // First A answers FALSE and B TRUE, and the result is TRUE, which rules out an AND of the
    // answers. Then the two are swapped and the result is FALSE, which rules out an OR.
    a.answer = FALSE;
    Project()->AddListener(&a);
    Project()->AddListener(&b);
    EXPECT_TRUE(Project()->NotifyListeners(ProjectChange::Markers));
    b.answer = FALSE;
    a.answer = TRUE;
    EXPECT_FALSE(Project()->NotifyListeners(ProjectChange::Markers));
}

TEST_F(ChangeNotificationTest, RemovingAnUnknownListenerFailsAndChangesNothing)
{
    std::vector<std::string> journal;
    RecordingListener a("A", FALSE, &journal), stranger("S", FALSE, &journal);
    Project()->AddListener(&a);
    EXPECT_FALSE(Project()->RemoveListener(&stranger));
    Project()->NotifyListeners(ProjectChange::Markers);
    EXPECT_EQ(journal, std::vector<std::string>{"A"});
    EXPECT_TRUE(Project()->RemoveListener(&a));
    EXPECT_FALSE(Project()->RemoveListener(&a));
}

TEST_F(ChangeNotificationTest, ADestroyedListenerUnregistersItself)
{
    std::vector<std::string> journal;
    RecordingListener a("A", FALSE, &journal);
    {
        // Registered ahead of A and destroyed at the end of the block. Its destructor has to take
        // it off the list, or the notice below would go through a dangling pointer before it got
        // to A.
        RecordingListener gone("Gone", FALSE, &journal);
        Project()->AddListener(&gone);
        Project()->AddListener(&a);
    }
    Project()->NotifyListeners(ProjectChange::Markers);
    EXPECT_EQ(journal, std::vector<std::string>{"A"});
}

TEST_F(ChangeNotificationTest, AListenerThatOutlivesTheDocumentDoesNotRecreateIt)
{
    auto listener = std::make_unique<RecordingListener>("A", FALSE);
    Project()->AddListener(listener.get());
    CManagerProject::DestroyInstance();
    // The listener is still registered when its document goes. Its destructor must cope with that
    // and must not bring a new document to life just to unregister from it.
    listener.reset();
    EXPECT_EQ(CManagerProject::GetExistingInstance(), nullptr);
}

TEST_F(ChangeNotificationTest, AListenerRemovedWhileANoticeIsUnderWayIsNotCalledAndNoOtherIsSkipped)
{
    std::vector<std::string> journal;
    RecordingListener a("A", FALSE, &journal), c("C", FALSE, &journal);
    auto b = std::make_unique<RecordingListener>("B", FALSE, &journal);
    RecordingListener* bPointer = b.get();
    // A removes itself and destroys B: C must still be told, B must not.
    a.onChange = [&] {
        // Walking the list by plain index would pass over C once the entries before it are gone,
        // and walking an unchecked copy would call the destroyed B. A only unregisters and stays
        // alive, so the callback that is running is not destroyed under itself.
        Project()->RemoveListener(&a);
        b.reset();
    };
    Project()->AddListener(&a);
    Project()->AddListener(bPointer);
    Project()->AddListener(&c);
    Project()->NotifyListeners(ProjectChange::Markers);
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "C"}));
}

// ---- the recording a view follows ----

TEST_F(ChangeNotificationTest, ACurrentSessionIsFoundThroughTheProjectUntilItLeavesIt)
{
    OpenProjectIn(QStringLiteral("Follow"));
    const auto recording = AddRecording(0x21);

    ICurrentSession view;
    EXPECT_TRUE(view.IsCurrentSession(GUID_NULL)) << "a new view shows no recording";
    EXPECT_EQ(view.GetCurrentSession(), nullptr);

    // The view stores the GUID and not the recording; GetCurrentSession looks it up in the
    // project. That is why it turns to nullptr after the removal without anyone telling the view.
    view.SetSessionGuid(GuidOf(0x21));
    EXPECT_TRUE(view.IsCurrentSession(GuidOf(0x21)));
    EXPECT_FALSE(view.IsCurrentSession(GUID_NULL));
    EXPECT_EQ(view.GetCurrentSession(), recording);

    EXPECT_TRUE(Project()->RemoveSessionFromProject(recording, FALSE));
    EXPECT_EQ(view.GetCurrentSession(), nullptr);
    EXPECT_TRUE(view.IsCurrentSession(GuidOf(0x21))) << "the view keeps only the identity";
}
