// The player's keys in the running program: Space plays and pauses the
// Analyze player wherever the focus is in the main window, Ctrl+Alt+Space
// plays its selection, and a space typed into an edit field (a tree label
// being renamed) is typed there, leaving the player alone.
#include <platform/testing/ManagerHome.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/TreeCtrl.h>

#include <player/AnalyzerPlayerView.h>
#include <project/ManagerProject.h>
#include <shell/ManagerApp.h>
#include <shell/frame/CMainFrame.h>
#include <workspace/AnalyzerFrame.h>
#include <workspace/AnalyzerPlayerColumn.h>
#include <workspace/SorvaneTreeView.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr LONGLONG kSecond = 10000000;

class PlayerKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        const QString project = tavex::testing::CopyExampleProject();
        ASSERT_FALSE(project.isEmpty());
        m_previousBoxes = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes << call.text;
            return tavex::DefaultMessageBoxAnswer(call.type);
        });
        app = std::make_unique<CManagerApp>();
        app->SetArguments({project + QStringLiteral("/Example Project.tpr")});
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetAnalyzerFrame(), nullptr);
        player = &frame->GetAnalyzerFrame()->GetPlayerColumn().Player();
        // The example's first recording reaches the player once loaded.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000 && !(player->GetPlayerMode() == CPlayerViewBase::kRecording &&
                                             player->GetCurrentPreview() && player->GetCurrentPreview()->IsLoaded()))
            QTest::qWait(50);
        ASSERT_EQ(player->GetPlayerMode(), CPlayerViewBase::kRecording);
        frame->GetWidget()->activateWindow();
        QTest::qWait(50);
    }
    void TearDown() override
    {
        if (app) {
            if (player && player->IsPlaying())
                player->Pause();
            CManagerProject::GetInstance()->Close(FALSE, FALSE);
            app->ExitInstance();
            app.reset();
        }
        tavex::SetMessageBoxHandler(m_previousBoxes);
        tavex::ResetRegistryForTesting();
    }
    // The key as the focus widget gets it from the window system.
    static void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, key, modifiers);
        QTest::qWait(100);
    }

    std::unique_ptr<CManagerApp> app;
    CMainFrame* frame = nullptr;
    CAnalyzerPlayerView* player = nullptr;
    QStringList boxes;

private:
    tavex::MessageBoxHandler m_previousBoxes;
};

TEST_F(PlayerKeys, SpacePlaysAndPausesTheAnalyzePlayerFromTheTreeAndThePlayer)
{
    CTreeCtrl* tree = frame->GetAnalyzerFrame()->GetSorvaneTree().GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    // With the focus in the tree and then on the player's own form.
    for (QWidget* target : {tree->GetWidget(), player->GetWidget()}) {
        target->setFocus();
        ASSERT_FALSE(player->IsPlaying());
        Press(target, Qt::Key_Space);
        EXPECT_TRUE(player->IsPlaying()) << target->objectName().toStdString();
        Press(target, Qt::Key_Space);
        EXPECT_FALSE(player->IsPlaying()) << target->objectName().toStdString();
    }
    EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? std::string() : boxes.front().toStdString());
}

TEST_F(PlayerKeys, CtrlAltSpacePlaysTheSelectionAndCtrlShiftSpaceNeedsAnItem)
{
    CTreeCtrl* tree = frame->GetAnalyzerFrame()->GetSorvaneTree().GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    tree->GetWidget()->setFocus();
    // A recording alone has no task or clip to play.
    Press(tree->GetWidget(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(player->IsPlayingRanges());
    player->SetSelection(2 * kSecond, 6 * kSecond, true, 1);
    Press(tree->GetWidget(), Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(player->IsPlayingRanges());
    // Space pauses ranges as it pauses plain playing.
    Press(tree->GetWidget(), Qt::Key_Space);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(player->IsPlayingRanges());
}

TEST_F(PlayerKeys, ASpaceTypedIntoAnEditFieldIsTypedAndThePlayerStaysPaused)
{
    CTreeCtrl* tree = frame->GetAnalyzerFrame()->GetSorvaneTree().GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    HTREEITEM item = tree->GetSelectedItem();
    ASSERT_NE(item, nullptr);
    CEdit* edit = tree->EditLabel(item);
    ASSERT_NE(edit, nullptr);
    auto* line = qobject_cast<QLineEdit*>(edit->GetWidget());
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->setText(QStringLiteral("Participant"));
    Press(line, Qt::Key_Space);
    QTest::keyClicks(line, QStringLiteral("One"));
    EXPECT_EQ(line->text(), QStringLiteral("Participant One"));
    EXPECT_FALSE(player->IsPlaying());
    // The rename is left; Space plays again once the focus is out of the edit.
    tree->EndEditLabelNow(TRUE);
    tree->GetWidget()->setFocus();
    Press(tree->GetWidget(), Qt::Key_Space);
    EXPECT_TRUE(player->IsPlaying());
}

} // namespace

