// Storyboards: clips with the transitions between them, fades, names, the
// current storyboard, and the cached pictures of a clip that leaves.
#include "ProjectTestSupport.h"

#include <project/ProjectListener.h>
#include <project/SessionFolderServices.h>

using namespace project_test;

namespace {

// Edits storyboards through the project and reads clips, transitions, fades and indexes back to
// check the result. A listener added in the fixture's set-up collects the project's change notices
// in order, so the tests can check how many came as well as which; some clear the list first to
// leave out their own preparations. The transition checks rest on one rule: a storyboard with
// clips has one transition more than it has clips, and an empty one has none. One test also opens
// a project on disk, because it follows picture files.
class RecordingListener : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        received.push_back(info);
        return TRUE;
    }
    std::vector<ProjectChangeInfo> received;
};

} // namespace

class StoryboardTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // The project gets the address of a fixture member, which lives until after TearDown has
        // run.
        Project()->AddListener(&listener);
    }
    void TearDown() override
    {
        // Takes back the screenFileAt function that one test puts into the shared services, so
        // that it does not reach later tests.
        ResetSessionFolderServices();
        ProjectTest::TearDown();
    }

    std::shared_ptr<FakeClip> Clip(LPCWSTR name)
    {
        auto clip = std::make_shared<FakeClip>(IProjectClip::TitleClip);
        clip->name = name;
        return clip;
    }

    // The default of -1 means the current storyboard.
    size_t Transitions(int index = -1)
    {
        std::vector<std::shared_ptr<CMovieTransition>> transitions;
        Project()->GetStoryboardTransitions(transitions, index);
        return transitions.size();
    }

    RecordingListener listener;
};

TEST_F(StoryboardTest, ClipsAddedAtTheEndBringATransitionForEveryGapAndBothEnds)
{
    const auto a = Clip(u"a");
    const auto b = Clip(u"b");
    const auto c = Clip(u"c");
    // One clip has a transition on each side, so 2. Three clips have two gaps and two ends, so 4.
    Project()->InsertStoryboardClip(a, 0);
    EXPECT_EQ(Transitions(), 2u);
    Project()->InsertStoryboardClip(b, 1);
    Project()->InsertStoryboardClip(c, 2);
    EXPECT_EQ(Transitions(), 4u);
    EXPECT_TRUE(Project()->IsModified());
    // One notice for each insertion, although an insertion changes both the clips and the
    // transitions.
    ASSERT_EQ(listener.received.size(), 3u);
    EXPECT_EQ(listener.received.back(), ProjectChange::StoryboardContent);

    // The middle clip takes the transition after it with it.
    std::vector<std::shared_ptr<CMovieTransition>> before;
    Project()->GetStoryboardTransitions(before);
    // With the transitions numbered from 0, the order is 0 a 1 b 2 c 3. Removing b drops number 2,
    // so 0, 1 and 3 stay, and 1 now joins a to c.
    Project()->RemoveStoryboardClip(b);
    std::vector<std::shared_ptr<CMovieTransition>> after;
    Project()->GetStoryboardTransitions(after);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[3]);
    std::vector<std::shared_ptr<IProjectClip>> clips;
    Project()->GetStoryboardClips(clips);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0], a);
    EXPECT_EQ(clips[1], c);

    // A clip not on the storyboard changes nothing.
    const size_t notices = listener.received.size();
    Project()->RemoveStoryboardClip(Clip(u"elsewhere"));
    EXPECT_EQ(Transitions(), 3u);
    EXPECT_EQ(listener.received.size(), notices);
}

TEST_F(StoryboardTest, RemovingTheOnlyClipClearsFadesAndTransitions)
{
    const auto only = Clip(u"only");
    Project()->InsertStoryboardClip(only, 0);
    Project()->SetStoryboardFadeIn(TRUE);
    Project()->SetStoryboardFadeOut(TRUE);
    // With the last clip gone there is nothing left to fade or join. The transitions drop from 2
    // to 0, not to 1 as they would if only the one after the clip went.
    Project()->RemoveStoryboardClipAt(0);
    EXPECT_EQ(Transitions(), 0u);
    EXPECT_FALSE(Project()->GetStoryboardFadeIn());
    EXPECT_FALSE(Project()->GetStoryboardFadeOut());
    EXPECT_EQ(Project()->GetStoryboardClipCount(), 0);
}

TEST_F(StoryboardTest, MovingAClipTakesItsPlaceAfterTheRemovalAndKeepsTheTransitionCount)
{
    const auto a = Clip(u"a");
    const auto b = Clip(u"b");
    const auto c = Clip(u"c");
    Project()->InsertStoryboardClip(a, 0);
    Project()->InsertStoryboardClip(b, 1);
    Project()->InsertStoryboardClip(c, 2);
    // Drops the three notices of the insertions, so that only those of the move are counted.
    listener.received.clear();
    // The target counts in the list without the moved clip: taking a out of a, b, c leaves b, c,
    // and place 2 is the end of that, which gives b, c, a.
    Project()->MoveStoryboardClip(0, 2);
    std::vector<std::shared_ptr<IProjectClip>> clips;
    Project()->GetStoryboardClips(clips);
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0], b);
    EXPECT_EQ(clips[1], c);
    EXPECT_EQ(clips[2], a);
    EXPECT_EQ(Transitions(), 4u);
    EXPECT_EQ(listener.received.size(), 1u) << "one batch";
}

TEST_F(StoryboardTest, TheLastStoryboardCannotBeDeletedAndDeletingTheCurrentFirstKeepsIndexZero)
{
    // A refused deletion must leave no trace, neither a modified project nor a notice.
    EXPECT_FALSE(Project()->DeleteStoryboard(0));
    EXPECT_EQ(Project()->GetStoryboardCount(), 1);
    EXPECT_FALSE(Project()->IsModified());
    EXPECT_TRUE(listener.received.empty());

    // FALSE adds the storyboard without making it the current one; TRUE, used further down,
    // switches to it.
    Project()->AddStoryboard(FALSE);
    Project()->SetStoryboardName(u"Second", 1);
    EXPECT_EQ(Project()->GetCurrentStoryboardIndex(), 0);
    // The index stays 0 but now stands for another storyboard, since "Second" has moved down from
    // 1.
    EXPECT_TRUE(Project()->DeleteStoryboard(0));
    EXPECT_EQ(Project()->GetCurrentStoryboardIndex(), 0);
    EXPECT_EQ(Project()->GetStoryboardName(), u"Second");

    // The current index follows a removal before it.
    Project()->AddStoryboard(FALSE);
    // This makes three storyboards with the last one current, at 2. Deleting the one at 1 shifts
    // it down, so the same storyboard is then found at 1.
    Project()->AddStoryboard(TRUE);
    EXPECT_EQ(Project()->GetCurrentStoryboardIndex(), 2);
    EXPECT_TRUE(Project()->DeleteStoryboard(1));
    EXPECT_EQ(Project()->GetCurrentStoryboardIndex(), 1);
}

TEST_F(StoryboardTest, IndexesPastTheEndOrMinusOneMeanTheCurrentStoryboard)
{
    // Makes index 1 the current one, so that an answer of 1 for -1 cannot be confused with a plain
    // fallback to the first storyboard.
    Project()->AddStoryboard(TRUE);
    Project()->SetStoryboardName(u"Current");
    EXPECT_EQ(Project()->NormalizeStoryboardIndex(-1), 1);
    EXPECT_EQ(Project()->NormalizeStoryboardIndex(7), 1);
    EXPECT_EQ(Project()->NormalizeStoryboardIndex(0), 0);
    EXPECT_EQ(Project()->GetStoryboardName(99), u"Current");

    // Switching storyboards announces it but is no change to the project.
    Project()->SetModified(false);
    listener.received.clear();
    EXPECT_TRUE(Project()->SetCurrentStoryboard(0));
    EXPECT_FALSE(Project()->IsModified());
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0], ProjectChange::Storyboards);
    // Choosing the storyboard that is already current succeeds but sends no second notice.
    EXPECT_TRUE(Project()->SetCurrentStoryboard(0));
    EXPECT_EQ(listener.received.size(), 1u);
    // An unchanged fade is no change either.
    Project()->SetStoryboardFadeIn(FALSE);
    EXPECT_FALSE(Project()->IsModified());
}

TEST_F(StoryboardTest, AVideoClipLeavingTheStoryboardDeletesItsTwoCachedStartPictures)
{
    const QString folder = OpenProjectIn(QStringLiteral("Pictures"));
    const auto recording = AddRecording(0x21);
    // Names a screen file for times below 600000000, which is 60 s in units of 100 ns, and nothing
    // from there on. The clip's start lies well below that.
    GetSessionFolderServices().screenFileAt = [](QVXSorvaSession&, LONGLONG time) {
        return time < 600000000 ? CString(u"RO_DATA\\Rec1.scr.asf") : CString();
    };
    auto clip = std::make_shared<FakeClip>(IProjectClip::VideoClip);
    clip->recording = recording->GetGUID();
    // The picture names carry the start in whole milliseconds: 123456789 / 10000 is 12345.6789,
    // and the fraction is cut off, not rounded up.
    clip->start = 123456789; // 12345 ms
    const QString temp = folder + QLatin1Char('/') + Q(recording->GetGUIDString()) + QStringLiteral("/TMP_DATA/");
    WriteFile(temp + QStringLiteral("Rec1.scr.asf12345.jpg"));
    // screenFileAt hands out only the ".scr" name, yet the camera picture for the same moment has
    // to go as well.
    WriteFile(temp + QStringLiteral("Rec1.cam.asf12345.jpg"));
    // A picture of the same recording at another time must survive, so the deletion may not clear
    // everything that belongs to the recording.
    WriteFile(temp + QStringLiteral("Rec1.scr.asf99.jpg"));
    Project()->InsertStoryboardClip(clip, 0);
    Project()->RemoveStoryboardClipAt(0);
    EXPECT_FALSE(Exists(temp + QStringLiteral("Rec1.scr.asf12345.jpg")));
    EXPECT_FALSE(Exists(temp + QStringLiteral("Rec1.cam.asf12345.jpg")));
    EXPECT_TRUE(Exists(temp + QStringLiteral("Rec1.scr.asf99.jpg")));
    EXPECT_EQ(Project()->GetStoryboardClipCount(), 0);

    // Missing pictures are no error; the clip still goes.
    Project()->InsertStoryboardClip(clip, 0);
    Project()->RemoveStoryboardClipAt(0);
    EXPECT_EQ(Project()->GetStoryboardClipCount(), 0);
}

TEST_F(StoryboardTest, ClipsOfARecordingAreCountedOnEveryStoryboard)
{
    auto first = std::make_shared<FakeClip>(IProjectClip::VideoClip);
    first->recording = GuidOf(5);
    auto second = std::make_shared<FakeClip>(IProjectClip::VideoClip);
    second->recording = GuidOf(5);
    Project()->InsertStoryboardClip(first, 0);
    // A clip without this recording stands between the counted ones and must not add to the
    // result.
    Project()->InsertStoryboardClip(Clip(u"title"), 1);
    Project()->AddStoryboard(TRUE);
    Project()->InsertStoryboardClip(second, 0);
    // The second storyboard is current and holds just one of the clips, so 2 is reached only by
    // counting the other storyboard too.
    EXPECT_EQ(Project()->CountStoryboardClipsOfSession(GuidOf(5)), 2);
    EXPECT_EQ(Project()->CountStoryboardClipsOfSession(GuidOf(6)), 0);
}
