// The Present mode's keys in the running program: Space plays and pauses the
// Present player from the tree and from the player itself (the frame offers
// commands to its player first), and Ctrl+Alt+S turns the player's
// shrink-to-fit over and back; a recording, marker or task picked in the
// Present tree reaches the player as it does in the Analyze mode.
#include <platform/testing/ManagerHome.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/TreeCtrl.h>

#include <player/PresenterPlayerView.h>
#include <player/timeline/PlayerPanelView.h>
#include <project/QVXSorvaSession.h>
#include <workspace/ItemNodes.h>
#include <workspace/SessionNodes.h>
#include <presenter/PresenterFrame.h>
#include <project/ManagerProject.h>
#include <shell/ManagerApp.h>
#include <shell/frame/CMainFrame.h>
#include <workspace/SorvaneTreeView.h>
#include <workspace/SuperTree.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Starts the whole application on a copy of the example project, so key presses take the same
// route through the frame as in normal use. Each test begins in the Present mode with a title clip
// in the player.
class PresentKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // gtest runs TearDown even when an assertion stops SetUp. That is why the pointers start
        // as null and TearDown checks them.
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        const QString project = tavex::testing::CopyExampleProject();
        ASSERT_FALSE(project.isEmpty());
        // Boxes are answered with their default so that none can block the run, and their texts
        // are kept for the tests to check.
        m_previousBoxes = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes << call.text;
            return tavex::DefaultMessageBoxAnswer(call.type);
        });
        app = std::make_unique<CManagerApp>();
        app->SetArguments({project + QStringLiteral("/Example Project.tpr")});
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        present = frame->GetPresenterFrame();
        ASSERT_NE(present, nullptr);
        // Page 2 is the Present mode. The short wait lets the event loop act on the switch before
        // the mode is checked.
        ASSERT_TRUE(frame->GetTabControl().SelectPage(2));
        QTest::qWait(50);
        ASSERT_EQ(frame->GetCurrentMode(), 2);
        player = dynamic_cast<CPresenterPlayerView*>(present->GetRightPaneFrame()->GetPlayerView());
        ASSERT_NE(player, nullptr);
        // The example's title clip, picked in the Present tree, reaches the
        // player (the Present player shows clips, not recordings).
        CSorvaneTreeView& tree = present->GetSorvaneTree();
        // Node kind 5 is the title clip.
        CSuperTreeNode* title = tree.FindShownNodeOfKind(5);
        ASSERT_NE(title, nullptr);
        tree.SelectItem(title->GetItem(), true);
        QElapsedTimer waited;
        waited.start();
        // The clip is loaded while events run, so this polls every 50 ms for at most 20 s. The
        // preview is tested for null before it is asked whether it is loaded, as it may not exist
        // yet.
        while (waited.elapsed() < 20000 && !(player->GetPlayerMode() == CPlayerViewBase::kTitleClip &&
                                             player->GetCurrentPreview() && player->GetCurrentPreview()->IsLoaded()))
            QTest::qWait(50);
        ASSERT_EQ(player->GetPlayerMode(), CPlayerViewBase::kTitleClip);
        // Keyboard focus needs an active window, and the tests set the focus on single widgets.
        frame->GetWidget()->activateWindow();
        QTest::qWait(50);
    }
    void TearDown() override
    {
        if (app) {
            // Playback is stopped first, then the project is closed, and the application goes
            // last. The box handler stays in place until after that, so a box raised while closing
            // is still answered.
            if (player && player->IsPlaying())
                player->Pause();
            CManagerProject::GetInstance()->Close(FALSE, FALSE);
            app->ExitInstance();
            app.reset();
        }
        tavex::SetMessageBoxHandler(m_previousBoxes);
        tavex::ResetRegistryForTesting();
    }
    // The wait after the key gives the event loop time to carry out what the key started before
    // the caller checks the result.
    static void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, key, modifiers);
        QTest::qWait(100);
    }

    std::unique_ptr<CManagerApp> app;
    // These three are borrowed from the running application and are not valid after app is reset.
    CMainFrame* frame = nullptr;
    CPresenterFrame* present = nullptr;
    CPresenterPlayerView* player = nullptr;
    QStringList boxes;

private:
    tavex::MessageBoxHandler m_previousBoxes;
};

TEST_F(PresentKeys, SpacePlaysAndPausesThePresentPlayerFromTheTreeAndThePlayer)
{
    CTreeCtrl* tree = present->GetSorvaneTree().GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    // The second press leaves the player paused, so the round for the next target starts from the
    // same state, which the ASSERT checks.
    for (QWidget* target : {tree->GetWidget(), player->GetWidget()}) {
        target->setFocus();
        ASSERT_FALSE(player->IsPlaying());
        Press(target, Qt::Key_Space);
        EXPECT_TRUE(player->IsPlaying()) << target->objectName().toStdString();
        // Checks the frame's own view of the state as well, since that can differ from the
        // player's if a notification is missed.
        EXPECT_TRUE(present->IsPlayerPlaying()) << "the frame hears the player start";
        Press(target, Qt::Key_Space);
        EXPECT_FALSE(player->IsPlaying()) << target->objectName().toStdString();
    }
    EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? std::string() : boxes.front().toStdString());
}

TEST_F(PresentKeys, CtrlAltSTurnsTheShrinkToFitOverAndBack)
{
    CTreeCtrl* tree = present->GetSorvaneTree().GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    tree->GetWidget()->setFocus();
    const int before = player->GetShrinkToFit();
    Press(tree->GetWidget(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    // Compares truth values, not numbers, so any non-zero setting counts as on. With before = 1
    // the first press must give 0 and the second a non-zero value; with before = 0 it is the other
    // way round.
    EXPECT_EQ(player->GetShrinkToFit() != 0, before == 0);
    Press(tree->GetWidget(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(player->GetShrinkToFit() != 0, before != 0);
    EXPECT_FALSE(player->IsPlaying()) << "the key does nothing else";
}

TEST_F(PresentKeys, TheTreeColumnComesUpAtItsStoredWidth)
{
    // The mode frame was laid out at start-up while it was hidden.
    EXPECT_EQ(present->GetLeftPaneFrame()->GetWidget()->width(), 200);
}

TEST_F(PresentKeys, ARecordingMarkerAndTaskPickedInTheTreeReachThePlayer)
{
    CSorvaneTreeView& tree = present->GetSorvaneTree();
    // Asks done() once more after the loop, so a condition that becomes true during the last sleep
    // still counts.
    auto wait = [&](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000 && !done())
            QTest::qWait(50);
        return done();
    };
    // Node kind 3 is the recording. SetUp left a title clip in the player, so reaching kRecording
    // proves that this pick arrived.
    CSuperTreeNode* recording = tree.FindShownNodeOfKind(3);
    ASSERT_NE(recording, nullptr);
    recording->Expand(true);
    tree.SelectItem(recording->GetItem(), true);
    ASSERT_TRUE(wait([&] {
        return player->GetPlayerMode() == CPlayerViewBase::kRecording && player->GetCurrentPreview() &&
               player->GetCurrentPreview()->IsLoaded();
    })) << "mode "
        << player->GetPlayerMode();
    EXPECT_EQ(player->GetCurrentPosition(), 0);

    std::vector<CSuperTreeNode*> all;
    tree.CollectChildren(all, true);
    // The duration is read only now, because it comes from the preview that the wait above has
    // seen loaded.
    const LONGLONG length = player->GetCurrentPreview()->GetDuration();
    CSorvaneBookmarkNode* marker = nullptr;
    CSorvaneTaskNode* task = nullptr;
    // Takes the first suitable marker and the first task of the picked recording's session; nodes
    // of other sessions are passed over, as their times belong to another recording.
    for (CSuperTreeNode* node : all) {
        if (CSorvaneTreeView::GetNodeSession(node) != CSorvaneTreeView::GetNodeSession(recording))
            continue;
        if (auto* each = dynamic_cast<CSorvaneBookmarkNode*>(node);
            each && !marker && each->GetStart() > 0 && each->GetStart() < length)
            marker = each;
        if (auto* each = dynamic_cast<CSorvaneTaskNode*>(node); each && !task)
            task = each;
    }
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(task, nullptr);
    tree.SelectItem(marker->GetItem(), true);
    EXPECT_TRUE(wait([&] { return player->GetCurrentPosition() == marker->GetStart(); }))
        << player->GetCurrentPosition() << " against the marker's " << marker->GetStart();

    tree.SelectItem(task->GetItem(), true);
    EXPECT_TRUE(wait([&] {
        if (!player->GetStrip() || !player->GetStrip()->IsShowingTask())
            return false;
        // Attach takes over the reference that GetTask returns without adding one, and the smart
        // pointer releases it on leaving. The pointers are then compared, so an equal but
        // different task does not pass.
        CComPtr<ITavexEventTask> shown;
        shown.Attach(player->GetStrip()->GetTask());
        return shown.p == task->GetTask();
    })) << "the task goes on the strip";
    EXPECT_FALSE(player->IsPlaying()) << "a pick shows, it does not play";
    EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? std::string() : boxes.front().toStdString());
}

} // namespace
