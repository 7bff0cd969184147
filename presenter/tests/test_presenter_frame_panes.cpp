// The Present frame's panes passing their events to each other: the tree, the
// details pane, the clip bin and the player; a bin pick while the player
// holds a clip edit asks before it drops the edit.
#include "PresenterTestSupport.h"

#include <presenter/ClipBinView.h>
#include <presenter/PIPPositionDlg.h>
#include <presenter/PresenterFrame.h>
#include <presenter/PresenterPanes.h>
#include <presenter/StoryboardContainerView.h>
#include <presenter/clips/MovieClip.h>

#include <workspace/FolderNodes.h>
#include <workspace/ItemNodes.h>
#include <workspace/SessionNodes.h>
#include <workspace/SuperTree.h>

#include <shell/settings/ManagerSettings.h>

#include <resources/manager/frame_ids.h>

#include <QPointer>
#include <QTest>

using namespace presenter_test;

namespace {

// A Present player that holds a pending edit and records what it is asked.
class EditingPlayer : public IPresenterPlayer
{
public:
    EditingPlayer() : label(new QLabel) {}
    // The label may already have been deleted together with its parent window. The QPointer is
    // null then, and deleting null does nothing.
    ~EditingPlayer() override { delete label; }
    QWidget* GetWidget() override { return label; }
    void SetHost(IPlayerView*) override {}
    int GetPlayerMode() const override { return mode; }
    // A pending edit shows itself to the frame through this call, so the tests switch the edit on
    // and off with one flag.
    bool IsApplyEnabled() const override { return editing; }
    int ConfirmDiscardEdit(ITreeDragNode*) override { return IDNO; }
    // Called with load false to ask whether the edit may be dropped, and with load true when the
    // clip is to be loaded for editing. Just the first kind gets the test's answer; both are
    // recorded.
    int ConfirmDiscardClipEdit(const std::shared_ptr<IProjectClip>& clip, bool load) override
    {
        asked.emplace_back(clip, load);
        return load ? IDNO : answer;
    }
    bool CanSwitchMode() override { return !editing; }
    void ShowClips(const std::vector<std::shared_ptr<IProjectClip>>& clips, bool) override
    {
        // Keeps the first clip of each call, or null for an empty list, so the size of shown is
        // the number of calls.
        shown.push_back(clips.empty() ? nullptr : clips.front());
    }
    void PreviewStoryboard(int, bool) override {}
    void PlayStoryboard() override {}
    void RefreshStoryboardPreview(int) override {}
    bool IsPreviewingWholeStoryboard() const override { return false; }
    int GetCurrentStoryboardClip() const override { return -1; }
    void ClearPlayer() override {}

    bool editing = true;
    // IDCANCEL keeps the edit and refuses the pick; IDNO drops the edit and lets the pick go on.
    int answer = IDCANCEL;
    int mode = NothingShown;
    std::vector<std::pair<std::shared_ptr<IProjectClip>, bool>> asked;
    std::vector<std::shared_ptr<IProjectClip>> shown;
    QPointer<QLabel> label;
};

// A clip node of the project tree.
// A clip's node of the project tree, added at the top.
class ClipNode : public CSorvaneClipNode
{
public:
    ClipNode(CSuperTreeView* view, int kind, std::shared_ptr<IProjectClip> clip)
        : CSorvaneClipNode(view, view->GetOwnerItem(), kind, clip)
    {
        // The base class has stored the clip by now, so its name can be set before the node is
        // added to the tree.
        SetText(m_clip->GetName());
        view->AddChild(this);
    }
    int EditProperties() override { return IDCANCEL; }
};

struct ModeHost : IModeFrameHost {
    void ShowModeToolBar(int, BOOL) override {}
};

// Runs a real frame with a recording player in place of the real one. Tests add their recordings
// and clips first and then call Make, so the panes find them when they are created.
class PresenterPanesTest : public PresenterTest
{
protected:
    void SetUp() override
    {
        PresenterTest::SetUp();
        // Has to be in place before the frame is made. The frame owns the player; the fixture
        // keeps a plain pointer, which is good as long as the frame lives.
        previousMaker = SetPresenterPlayerMaker([this](CWnd*) -> std::unique_ptr<IPresenterPlayer> {
            auto made = std::make_unique<EditingPlayer>();
            player = made.get();
            return made;
        });
    }
    void TearDown() override
    {
        // A test that never calls Make has no frame here. Otherwise the window goes first, then
        // the frame with its player, and the maker and the base fixture's state are put back after
        // that.
        if (frame)
            frame->DestroyWindow();
        frame.reset();
        SetPresenterPlayerMaker(previousMaker);
        PresenterTest::TearDown();
    }
    CPresenterFrame& Make()
    {
        frame = std::make_unique<CPresenterFrame>(&modeHost, CModeLayout{});
        EXPECT_TRUE(frame->Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1100, 700}));
        // The frame has to be visible, because a hidden tree doesn't count as the source of the
        // selected recording.
        frame->ShowWindow(SW_SHOW);
        return *frame;
    }
    std::shared_ptr<CMovieClip> AddVideoClip(const std::shared_ptr<QVXSorvaSession>& recording, LPCWSTR name)
    {
        auto clip = std::make_shared<CMovieClip>();
        clip->SetName(name);
        // The GUID ties the clip to its recording. It is set before the clip is inserted, so the
        // recording receives a finished clip.
        clip->SetRecordingGUID(recording->GetGUID());
        clip->SetEndTime(20000000);
        recording->InsertMovieClip(clip);
        return clip;
    }
    // A negative index means that the bin doesn't hold the clip, so tests check for 0 or more
    // before they select by it.
    int BinIndexOf(const std::shared_ptr<IProjectClip>& clip) const
    {
        return frame->GetClipBinView()->GetList()->FindClip(clip.get());
    }
    ClipArray BinSelection() const { return frame->GetClipBinView()->GetList()->GetSelectedClips(); }
    void SelectInTree(CSuperTreeNode* node)
    {
        frame->GetSorvaneTree().SelectItem(node->GetItem(), true);
        // Lets posted notices reach the other panes before a test looks at them.
        QCoreApplication::processEvents();
    }

    // Declared before the frame, which keeps a pointer to it: members are destroyed in reverse
    // order, so the frame goes first.
    ModeHost modeHost;
    EditingPlayer* player = nullptr;
    PresenterPlayerMaker previousMaker;
    std::unique_ptr<CPresenterFrame> frame;
};

} // namespace

TEST_F(PresenterPanesTest, TheFrameHoldsTheTreeDetailsBinPlayerAndStoryboards)
{
    CPresenterFrame& f = Make();
    ASSERT_TRUE(f.GetDetailsPane());
    // The frame must have taken its player from the maker set in SetUp.
    ASSERT_EQ(f.GetPlayer(), player);
    EXPECT_EQ(f.GetProjectTreeView(), &f.GetSorvaneTree());
    // The frame also registers its tree as the one of the Present mode.
    EXPECT_EQ(GetProjectTrees().present, &f.GetSorvaneTree());
    CString present;
    present.LoadString(IDS_TAB_PRESENT);
    EXPECT_TRUE(f.GetSorvaneTree().GetWindowText().qt().startsWith(present.qt() + QStringLiteral(" - ")));
    // The tab stays while the player holds an edit.
    EXPECT_FALSE(f.CanLeaveTab());
    player->editing = false;
    EXPECT_TRUE(f.CanLeaveTab());
    Shot(f.GetWidget(), QStringLiteral("present_frame_panes"));
}

TEST_F(PresenterPanesTest, ABinPickDuringAClipEditAsksAndCancelReselectsTheTreesClip)
{
    auto recording = AddRecording(3);
    auto first = AddVideoClip(recording, u"First");
    auto second = AddVideoClip(recording, u"Second");
    CPresenterFrame& f = Make();
    ASSERT_GE(BinIndexOf(first), 0);
    ASSERT_GE(BinIndexOf(second), 0);
    auto* node = new ClipNode(&f.GetSorvaneTree(), ITreeDragNode::VideoClipNode, first);
    SelectInTree(node);
    ASSERT_EQ(BinSelection(), ClipArray{first});
    // Selecting in the tree has already reached the player. The records are cleared so that the
    // counts below belong to the bin pick alone.
    player->asked.clear();
    player->shown.clear();

    // Cancel keeps the edit: the bin goes back to the tree's clip.
    f.GetClipBinView()->GetList()->SelectItem(BinIndexOf(second), true);
    // One question for one pick: putting the old selection back must not ask a second time.
    ASSERT_EQ(player->asked.size(), 1u);
    EXPECT_EQ(player->asked[0].first, second);
    EXPECT_FALSE(player->asked[0].second);
    EXPECT_EQ(BinSelection(), ClipArray{first});
    // A refused pick must not reach the player.
    EXPECT_TRUE(player->shown.empty());

    // No drops it: the player shows the picked clip and loads it for editing.
    player->asked.clear();
    player->answer = IDNO;
    f.GetClipBinView()->GetList()->SelectItem(BinIndexOf(second), true);
    EXPECT_EQ(BinSelection(), ClipArray{second});
    ASSERT_EQ(player->shown.size(), 1u);
    EXPECT_EQ(player->shown[0], second);
    // The first entry is the question with load false, the second the request with load true to
    // open the picked clip for editing.
    ASSERT_EQ(player->asked.size(), 2u);
    EXPECT_TRUE(player->asked[1].second);
    EXPECT_TRUE(f.GetDetailsPane()->GetText().qt().contains(QStringLiteral("Second")));
    EXPECT_FALSE(f.GetDetailsPane()->GetText().qt().contains(QStringLiteral("First")));
    // The frame's session follows the pick to the recording that holds the clip.
    EXPECT_EQ(f.GetSessionGuid(), recording->GetGUID());

    // Without a pending edit nothing is asked before the pick.
    player->asked.clear();
    player->editing = false;
    f.GetClipBinView()->GetList()->SelectItem(BinIndexOf(first), true);
    // The single entry is the request to load. With a question before it there would be two.
    ASSERT_EQ(player->asked.size(), 1u);
    EXPECT_TRUE(player->asked[0].second);
}

TEST_F(PresenterPanesTest, TreeSelectionsDriveThePlayerTheBinAndTheDetails)
{
    auto title = Title(u"Opening");
    // Added before the frame is made, so that the bin lists the title as well.
    Project()->AddTitleClip(title);
    CPresenterFrame& f = Make();
    auto* titleNode = new ClipNode(&f.GetSorvaneTree(), ITreeDragNode::TitleClipNode, title);
    SelectInTree(titleNode);
    ASSERT_EQ(player->shown.size(), 1u);
    EXPECT_EQ(player->shown[0], title);
    EXPECT_EQ(BinSelection(), ClipArray{title});
    EXPECT_TRUE(f.GetDetailsPane()->GetText().qt().contains(QStringLiteral("Opening")));
    // The clip alone doesn't settle the answer: the same title counts as shown in title mode and
    // not while the storyboard is shown.
    player->mode = IPresenterPlayer::TitleClipShown;
    EXPECT_TRUE(f.IsPlayerShowingClip(title.get()));
    player->mode = IPresenterPlayer::StoryboardShown;
    EXPECT_FALSE(f.IsPlayerShowingClip(title.get()));

    // The storyboard takes the selection; the tree takes it back and the
    // storyboard's goes.
    f.OnStoryboardFocused(0);
    EXPECT_FALSE(f.IsNavigationActive());
    EXPECT_TRUE(f.GetStoryboardFace().storyboardFocused);
    f.OnTreeFocused(titleNode);
    EXPECT_TRUE(f.IsNavigationActive());
    EXPECT_FALSE(f.GetStoryboardFace().storyboardFocused);

    // A node that is no clip clears the bin's selection.
    auto* other = new CSorvaneTitleClipContainerNode(&f.GetSorvaneTree(), f.GetSorvaneTree().GetOwnerItem(), nullptr,
                                                     GUID_NULL, u"Title Clips");
    f.GetSorvaneTree().AddChild(other);
    SelectInTree(other);
    EXPECT_TRUE(BinSelection().empty());
    // Still the one call made for the title: a node without a clip gives the player nothing to
    // show.
    EXPECT_EQ(player->shown.size(), 1u);
}

// Uses the maker the program registers instead of the fixture's Make, so the fixture's own frame
// stays empty here.
TEST_F(PresenterPanesTest, TheProgramsMakerGivesThePresentFrameWithItsSettings)
{
    CManagerSettings settings;
    bool asked = false;
    // The slot belongs to the whole process. The previous maker is kept and put back before the
    // checks, so a failure can't leave this one behind.
    const ModeFrameMaker previous = SetModeFrameMaker(2, PresenterFrameMaker([&]() -> CManagerSettings* {
                                                          asked = true;
                                                          return &settings;
                                                      }));
    std::unique_ptr<CModeFrame> made = MakeModeFrame(CModeFrameContext{&modeHost, CModeLayout{}, 2});
    SetModeFrameMaker(2, previous);
    // The settings come through the function, so the maker must have called it while building the
    // frame.
    EXPECT_TRUE(asked);
    EXPECT_NE(dynamic_cast<CPresenterFrame*>(made.get()), nullptr);
}

// The selection counts when it lies on a recording and its tree is visible; in the other cases the
// result is null.
TEST_F(PresenterPanesTest, TheClipsSelectedRecordingIsTheShownTreesRecordingNode)
{
    auto recording = AddRecording(4);
    CPresenterFrame& f = Make();
    // A node outside every recording gives none.
    auto* titles = new CSorvaneTitleClipContainerNode(&f.GetSorvaneTree(), f.GetSorvaneTree().GetOwnerItem(), nullptr,
                                                      GUID_NULL, u"Title Clips");
    f.GetSorvaneTree().AddChild(titles);
    SelectInTree(titles);
    EXPECT_EQ(SelectedTreeRecording(), nullptr);
    auto* node = new CSorvaneSessionNode(&f.GetSorvaneTree(), f.GetSorvaneTree().GetOwnerItem(), recording);
    f.GetSorvaneTree().AddChild(node);
    SelectInTree(node);
    EXPECT_EQ(SelectedTreeRecording(), recording);
    // A hidden tree is not the shown work mode's.
    f.ShowWindow(SW_HIDE);
    // The recording's node is still selected, so hiding the frame is the one thing that changed.
    EXPECT_EQ(SelectedTreeRecording(), nullptr);
}
