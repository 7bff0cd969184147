// The player's keys in the running program: Space plays and pauses the
// Analyze player wherever the focus is in the main window, Ctrl+Alt+Space
// plays its selection, and a space typed into an edit field (a tree label
// being renamed) is typed there, leaving the player alone.
#include "ManagerOnExample.h"

#include <platform/win/ui/TreeCtrl.h>

#include <workspace/SorvaneTreeView.h>

#include <QLineEdit>

namespace {

class PlayerKeys : public ManagerOnExample
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        // The example's first recording reaches the player once loaded.
        ASSERT_TRUE(WaitFor([&] { return RecordingLoaded(); }));
        frame->GetWidget()->activateWindow();
        QTest::qWait(50);
    }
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
