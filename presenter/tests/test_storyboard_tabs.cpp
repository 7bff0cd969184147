// The storyboard tabs: one per storyboard and a blank one, in-place rename,
// duplicate, delete, switching during a drag, clips of removed recordings.
#include "PresenterTestSupport.h"

#include <presenter/StoryboardContainerView.h>

#include <controls/AppNotices.h>
#include <controls/BalloonHelp.h>

#include <project/MovieTransition.h>

#include <platform/win/ui/Windowing.h>

#include <QTest>

using namespace presenter_test;

// Drives the tab container with real clicks and keys inside a shown main window, and calls its
// command and drag methods directly where a menu or a drag would. Create has to run first in a
// test: it prepares the project's storyboards and then builds the container over them. Changes are
// checked on both sides, in the project's names and current index and in the tabs. The message
// beep and the balloon are redirected into the fixture so that refusals can be observed.
class StoryboardTabsTest : public PresenterTest
{
protected:
    void SetUp() override
    {
        PresenterTest::SetUp();
        main = std::make_unique<QWidget>();
        main->resize(900, 220);
        SetAppBalloonHelp(main.get(), &balloon);
        tavex::win::SetMessageBeepHandler([this](UINT) { ++beeps; });
    }
    void TearDown() override
    {
        tavex::win::SetMessageBeepHandler({});
        SetAppBalloonHelp(nullptr, nullptr);
        // The container is a child widget of main. Destroyed after main, it would be deleted
        // twice, once by its parent and once by its unique_ptr.
        container.reset();
        main.reset();
        PresenterTest::TearDown();
    }
    void Create(const std::vector<CString>& names)
    {
        // Starts at 1 because a new project already has one storyboard; with a single name nothing
        // is added.
        for (size_t i = 1; i < names.size(); ++i)
            Project()->AddStoryboard(FALSE);
        for (size_t i = 0; i < names.size(); ++i)
            Project()->SetStoryboardName(names[i].GetString(), static_cast<int>(i));
        container = std::make_unique<CStoryboardContainerView>(main.get());
        container->resize(main->size());
        // The host learns a view's index from the container at the time of asking, so it stays
        // right when tabs are added or removed.
        host.resolve = [this](const CStoryboardView* view) { return container->IndexOfView(view); };
        container->SetHost(&host);
        // Comes after the names and the host are set, since the tabs are built from them.
        container->OnInitialUpdate();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    CStoryboardTabWnd* Tabs() { return container->GetTabWnd(); }
    void ClickTab(int index) { QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(index).center()); }
    std::vector<CString> BoardNames()
    {
        std::vector<CString> names;
        for (int i = 0; i < Project()->GetStoryboardCount(); ++i)
            names.push_back(Project()->GetStoryboardName(i));
        return names;
    }

    FakeStoryboardHost host;
    QVXCtrl::CQVXBalloonHelp balloon;
    std::unique_ptr<QWidget> main;
    std::unique_ptr<CStoryboardContainerView> container;
    int beeps = 0;
};

TEST_F(StoryboardTabsTest, ThreeStoryboardsShowFourTabsAndTheBlankOneAddsANumberedStoryboardForRenaming)
{
    Create({u"Storyboard", u"Intro", u"End"});
    // One more than the storyboards, for the blank tab at the end; its index therefore equals the
    // storyboard count, here 3.
    EXPECT_EQ(Tabs()->count(), 4);
    EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("Intro"));
    EXPECT_TRUE(Tabs()->tabText(3).isEmpty());
    Shot(main.get(), QStringLiteral("tabs_three_storyboards"));

    main->activateWindow();
    // QApplication::focusWidget() gives null while no window of the program is active, so the
    // keyboard part below needs this.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->isActiveWindow(); }, 5000));
    ClickTab(3);
    // Waits because the storyboard need not exist yet when the click returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Project()->GetStoryboardCount() == 4; }, 5000));
    ASSERT_EQ(Project()->GetStoryboardCount(), 4);
    // "Storyboard" is taken, and 2 is the first number tried after it; the names Intro and End do
    // not count.
    EXPECT_EQ(Project()->GetStoryboardName(3), CString(u"Storyboard2"));
    EXPECT_EQ(Project()->GetCurrentStoryboardIndex(), 3);
    EXPECT_EQ(Tabs()->count(), 5);
    ASSERT_NE(Tabs()->RenameEdit(), nullptr);
    EXPECT_EQ(Tabs()->RenamedTab(), 3);
    EXPECT_EQ(Tabs()->RenameEdit()->text(), QStringLiteral("Storyboard2"));
    Shot(main.get(), QStringLiteral("tabs_new_storyboard_rename"));
    // What the user types next names it: the click's release leaves the edit the focus.
    ASSERT_EQ(QApplication::focusWidget(), Tabs()->RenameEdit());
    // Typed into whatever has the focus, not into the edit by name, so a lost focus would show up
    // here.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Findings"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Project()->GetStoryboardName(3), CString(u"Findings"));
    EXPECT_EQ(Tabs()->tabText(3), QStringLiteral("Findings"));
}

TEST_F(StoryboardTabsTest, ADuplicateNameCommittedByAClickOutsideShowsTheBalloonBeepsAndKeepsTheEdit)
{
    Create({u"Storyboard", u"Intro"});
    ClickTab(1);
    container->OnRenameStoryboard();
    ASSERT_NE(Tabs()->RenameEdit(), nullptr);
    Tabs()->RenameEdit()->setText(QStringLiteral("Storyboard"));
    // A press in the strip lies outside the edit and commits it. The name belongs to storyboard 0,
    // so the commit is refused: the edit stays open and the project keeps "Intro".
    QTest::mouseClick(container->GetView(1)->viewport(), Qt::LeftButton, {}, QPoint(300, 40));
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(balloon.IsTipVisible());
    ASSERT_NE(Tabs()->RenameEdit(), nullptr);
    EXPECT_EQ(Project()->GetStoryboardName(1), CString(u"Intro"));
    Shot(main.get(), QStringLiteral("tabs_duplicate_name_refused"));

    // The edit that stayed open can be corrected and committed the same way, which now closes it.
    Tabs()->RenameEdit()->setText(QStringLiteral("Middle"));
    QTest::mouseClick(container->GetView(1)->viewport(), Qt::LeftButton, {}, QPoint(300, 40));
    EXPECT_EQ(Tabs()->RenameEdit(), nullptr);
    EXPECT_EQ(Project()->GetStoryboardName(1), CString(u"Middle"));
    EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("Middle"));
}

TEST_F(StoryboardTabsTest, TrailingBlanksDoNotMakeANameUniqueButAUniqueNameKeepsThem)
{
    Create({u"Storyboard", u"Intro"});
    ClickTab(1);
    // OnRenameTab returns 1 for a refused name and 0 for an accepted one. Trailing blanks are
    // ignored in the comparison, so this equals "Storyboard", and a name of blanks alone counts as
    // empty.
    EXPECT_EQ(container->OnRenameTab(1, u"Storyboard  "), 1);
    EXPECT_EQ(container->OnRenameTab(1, u"   "), 1);
    EXPECT_EQ(container->OnRenameTab(1, u"Outro  "), 0);
    // The blanks are dropped for comparing only; the name is stored as typed.
    EXPECT_EQ(Project()->GetStoryboardName(1), CString(u"Outro  "));
    // Names compare with their case.
    EXPECT_EQ(container->OnRenameTab(1, u"storyboard"), 0);
}

TEST_F(StoryboardTabsTest, DuplicatingStoryboardBesideStoryboard2GivesStoryboard3WithCopiesFadesAndTransitions)
{
    Create({u"Storyboard", u"Storyboard2"});
    ClickTab(0);
    FillStoryboard(3, 0);
    Project()->SetStoryboardFadeIn(TRUE, 0);
    std::vector<std::shared_ptr<CMovieTransition>> transitions;
    Project()->GetStoryboardTransitions(transitions, 0);
    // Set through the shared pointer, this changes the project's own transition, which is what the
    // duplicate is made from.
    transitions[2]->SetEnabled(true);

    container->OnDuplicateStoryboard();
    ASSERT_EQ(Project()->GetStoryboardCount(), 3);
    // The number follows the base name and skips those in use: "Storyboard2" exists, so the copy
    // gets 3.
    EXPECT_EQ(Project()->GetStoryboardName(2), CString(u"Storyboard3"));
    EXPECT_EQ(Names(2), Names(0));
    ClipArray original, copy;
    Project()->GetStoryboardClips(original, 0);
    Project()->GetStoryboardClips(copy, 2);
    // Equal names but different objects, so editing a clip on one board leaves the other alone.
    EXPECT_NE(original[0], copy[0]);
    EXPECT_TRUE(Project()->GetStoryboardFadeIn(2));
    // The fade-out and transition 1 were left off. Checking them shows that each flag is carried
    // over by itself instead of all being switched on.
    EXPECT_FALSE(Project()->GetStoryboardFadeOut(2));
    std::vector<std::shared_ptr<CMovieTransition>> copied;
    Project()->GetStoryboardTransitions(copied, 2);
    EXPECT_TRUE(copied[2]->IsEnabled());
    EXPECT_FALSE(copied[1]->IsEnabled());
    EXPECT_EQ(Tabs()->count(), 4);
    EXPECT_EQ(Tabs()->currentIndex(), 2);
}

TEST_F(StoryboardTabsTest, AOneSecondHoverDuringADragSwitchesTheTabAndAShorterOneDoesNot)
{
    Create({u"Storyboard", u"Intro", u"End"});
    ClickTab(0);
    EXPECT_EQ(container->OnTabDragOver(Tabs()->tabRect(1).center()), DROPEFFECT_COPY);
    QTest::qWait(500);
    container->OnTabDragLeave();
    // Together with the 500 ms above this makes 1200 ms, more than the one-second hover. A switch
    // that leaving the tabs had not cancelled would have happened by now.
    QTest::qWait(700);
    EXPECT_EQ(Project()->GetCurrentStoryboardIndex(), 0);

    EXPECT_EQ(container->OnTabDragOver(Tabs()->tabRect(2).center()), DROPEFFECT_COPY);
    // The blank tab has no storyboard to drop on. Crossing it must not keep a later hover over tab
    // 2 from switching.
    EXPECT_EQ(container->OnTabDragOver(Tabs()->tabRect(3).center()), DROPEFFECT_NONE); // the blank tab
    EXPECT_EQ(container->OnTabDragOver(Tabs()->tabRect(2).center()), DROPEFFECT_COPY);
    // Twice the hover time leaves room for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Project()->GetCurrentStoryboardIndex() == 2; }, 2000));
    EXPECT_EQ(Project()->GetCurrentStoryboardIndex(), 2);
    EXPECT_EQ(Tabs()->currentIndex(), 2);
    EXPECT_EQ(host.log.back(), "activated 2 0");
}

TEST_F(StoryboardTabsTest, ARemovedRecordingsClipsLeaveEveryStoryboardAndOtherClipsStay)
{
    Create({u"Storyboard", u"Intro"});
    // Only recording 3 is in the project. Number 9 is never added, so clips that refer to it look
    // like those of a removed recording.
    auto kept = AddRecording(3);
    for (int board : {0, 1}) {
        auto gone = std::make_shared<FakeClip>(IProjectClip::VideoClip);
        gone->name = u"gone";
        gone->recording = GuidOf(9);
        auto stays = std::make_shared<FakeClip>(IProjectClip::VideoClip);
        stays->name = u"stays";
        stays->recording = GuidOf(3);
        Project()->InsertStoryboardClip(gone, 0, board);
        Project()->InsertStoryboardClip(stays, 1, board);
        // A title is given no recording here and must survive the cleanup.
        Project()->InsertStoryboardClip(Title(u"title"), 2, board);
    }
    ProjectChangeInfo removed;
    removed.Recordings = 1;
    // The clips go as a reaction to this notice, and on both boards, not just the current one.
    Project()->NotifyListeners(removed);
    for (int board : {0, 1})
        EXPECT_EQ(Names(board), (std::vector<CString>{u"stays", u"title"})) << board;
}

TEST_F(StoryboardTabsTest, DeleteIsOffWithOneStoryboardAndAskedFirstWithMore)
{
    Create({u"Storyboard"});
    EXPECT_FALSE(container->IsCommandEnabled(CStoryboardContainerView::ID_DELETE));
    // The enabled state is asked for anew and follows the storyboard count without any refresh of
    // the container.
    Project()->AddStoryboard(TRUE);
    EXPECT_TRUE(container->IsCommandEnabled(CStoryboardContainerView::ID_DELETE));
    container->OnCommand(CStoryboardContainerView::ID_DELETE);
    // The fixture records message boxes, so the question can be read back here. Checked with
    // ASSERT because back() on an empty list is undefined.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, QStringLiteral("Are you sure you want to remove this storyboard?"));
}
