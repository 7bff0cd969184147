// The player's keys in the running program: Space plays and pauses the
// Analyze player wherever the focus is in the main window, Ctrl+Alt+Space
// plays its selection, and a space typed into an edit field (a tree label
// being renamed) is typed there, leaving the player alone. The skip, zoom
// and clip keys the menus name do what their menu items do.
#include "ManagerOnExample.h"

#include <platform/win/ui/TreeCtrl.h>

#include <interfaces/ProjectClip.h>
#include <player/timeline/PlayerPanelView.h>
#include <player/timeline/TimeScale.h>
#include <project/QVXSorvaSession.h>
#include <workspace/ItemNodes.h>
#include <workspace/SorvaneTreeView.h>

#include <resources/manager/player_ids.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <ostream>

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

namespace {

// What a player command leaves to see: the position, the strip's window and
// the recording's video clips.
struct PlayerState {
    LONGLONG position = 0, visibleStart = 0, visibleEnd = 0;
    size_t clips = 0;
    bool operator==(const PlayerState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PlayerState& s)
{
    return out << "position " << s.position << ", strip " << s.visibleStart << "-" << s.visibleEnd << ", " << s.clips
               << " clips";
}

class PlayerCommandKeys : public PlayerKeys
{
protected:
    PlayerState State() const
    {
        PlayerState state;
        state.position = player->GetCurrentPosition();
        if (CPlayerPanelView* strip = player->GetStrip(); strip && strip->GetScale()) {
            state.visibleStart = strip->GetScale()->visibleStart;
            state.visibleEnd = strip->GetScale()->visibleEnd;
        }
        if (player->GetCurrentSession())
            state.clips = player->GetCurrentSession()->GetMovieClips().size();
        return state;
    }
    // The example's first task on the strip, or the recording alone; at
    // 10 s with 12-15 s selected; the whole recording on the strip or 9-14 s.
    void Arrange(bool task, bool zoomedIn)
    {
        CSorvaneTreeView& tree = frame->GetAnalyzerFrame()->GetSorvaneTree();
        std::vector<CSuperTreeNode*> all;
        tree.CollectChildren(all, true);
        for (CSuperTreeNode* node : all)
            if (task ? dynamic_cast<CSorvaneTaskNode*>(node) != nullptr
                     : node->GetLabel() == CString(u"Participant 1")) {
                tree.SelectItem(node->GetItem(), false);
                break;
            }
        QTest::qWait(200);
        player->Seek(10 * kSecond, true);
        QTest::qWait(100);
        player->ZoomToEntire();
        player->SetSelection(12 * kSecond, 15 * kSecond, true, 1);
        if (zoomedIn)
            player->GetStrip()->ZoomToRange(9 * kSecond, 14 * kSecond);
        QTest::qWait(100);
        tree.GetWidget()->setFocus();
    }
    // The command as its menu item gives it: only while enabled.
    bool MenuCommand(UINT id)
    {
        CCmdUI state(id);
        if (!frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr) || !state.m_enabled)
            return false;
        frame->SendCommand(id);
        QTest::qWait(100);
        return true;
    }
};

TEST_F(PlayerCommandKeys, TheKeysTheMenusNameDoWhatTheirMenuItemsDo)
{
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        UINT command;
        bool task, zoomedIn;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Row rows[] = {
        {"Ctrl+1", Qt::Key_1, ctrl, ID_SKIP_FORWARD_1, false, false},
        {"Ctrl+2", Qt::Key_2, ctrl, ID_SKIP_FORWARD_2, false, false},
        {"Ctrl+3", Qt::Key_3, ctrl, ID_SKIP_FORWARD_5, false, false},
        {"Ctrl+4", Qt::Key_4, ctrl, ID_SKIP_FORWARD_10, false, false},
        {"Ctrl+Shift+1", Qt::Key_1, ctrlShift, ID_SKIP_BACK_1, false, false},
        {"Ctrl+Shift+2", Qt::Key_2, ctrlShift, ID_SKIP_BACK_2, false, false},
        {"Ctrl+Shift+3", Qt::Key_3, ctrlShift, ID_SKIP_BACK_5, false, false},
        {"Ctrl+Shift+4", Qt::Key_4, ctrlShift, ID_SKIP_BACK_10, false, false},
        // As the window system names the shifted digits of a US keyboard.
        {"Ctrl+Shift+1 as !", Qt::Key_Exclam, ctrlShift, ID_SKIP_BACK_1, false, false},
        {"Ctrl+Shift+4 as $", Qt::Key_Dollar, ctrlShift, ID_SKIP_BACK_10, false, false},
        {"Ctrl+Plus", Qt::Key_Plus, ctrl, ID_PLAYER_ZOOM_ITEM2, true, false},
        {"Ctrl+Equal", Qt::Key_Equal, ctrl, ID_PLAYER_ZOOM_ITEM2, true, false},
        {"Ctrl+keypad Plus", Qt::Key_Plus, ctrl | Qt::KeypadModifier, ID_PLAYER_ZOOM_ITEM2, true, false},
        {"Ctrl+Alt+Plus", Qt::Key_Plus, ctrl | Qt::AltModifier, ID_PLAYER_ZOOM_SELECTION, false, false},
        {"Ctrl+Shift+Plus", Qt::Key_Plus, ctrlShift, ID_PLAYER_ZOOM_PLAYHEAD, false, true},
        {"Ctrl+Minus", Qt::Key_Minus, ctrl, ID_PLAYER_ZOOM_ENTIRE, false, true},
        {"Ctrl+keypad Minus", Qt::Key_Minus, ctrl | Qt::KeypadModifier, ID_PLAYER_ZOOM_ENTIRE, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Arrange(row.task, row.zoomedIn);
        const PlayerState before = State();
        Press(QApplication::focusWidget(), row.key, row.modifiers);
        const PlayerState byKey = State();
        Arrange(row.task, row.zoomedIn);
        ASSERT_EQ(State(), before);
        EXPECT_TRUE(MenuCommand(row.command)) << "the menu item is enabled";
        const PlayerState byMenu = State();
        EXPECT_NE(byMenu, before) << "the menu item changes what the player shows";
        EXPECT_EQ(byKey, byMenu);
    }
    EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? std::string() : boxes.front().toStdString());
}

TEST_F(PlayerCommandKeys, CtrlShiftVMakesAVideoClipOfTheSelection)
{
    Arrange(false, false);
    const PlayerState before = State();
    // The clip's properties dialog is taken with OK.
    QTimer okDialogs;
    QObject::connect(&okDialogs, &QTimer::timeout, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            QTest::keyClick(dialog, Qt::Key_Return);
    });
    okDialogs.start(100);
    Press(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    okDialogs.stop();
    ASSERT_EQ(State().clips, before.clips + 1);
    const auto clip = player->GetCurrentSession()->GetMovieClips().back();
    EXPECT_EQ(clip->GetStartTime(), 12 * kSecond);
    EXPECT_EQ(clip->GetEndTime(), 15 * kSecond);
}

} // namespace
