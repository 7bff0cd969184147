// The modal base pauses the player while its window exists; the jump-to
// dialog does not, and opens at the clamped position with hundredths.
#include "ControlsTestSupport.h"

#include <controls/ModalDialogs.h>

#include <interfaces/PlayerView.h>

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using controls_test::SaveShot;

// Runs modal dialogs and playback guards against a fake player that logs each pause and resume, so
// the tests can check their order as well as the final state. The fake frames report whatever
// state their player holds, and the fixture publishes them through GetPlayerFrames. Each test that
// opens a dialog first installs a modal hook, which inspects the open dialog and ends it so that
// DoModal returns.
class FakePlayer : public IProjectPlayer
{
public:
    void SaveViewState() override {}
    void InitPlayer() override {}
    Playback GetPlayback() const override { return playback; }
    void PausePlayback() override
    {
        // The state changes along with the log entry, so the frame stops reporting playback at
        // once and a nested guard finds nothing to pause.
        log.push_back("pause");
        playback = Playback::None;
    }
    void ResumePlayback(Playback kind) override
    {
        // Any kind other than Range is logged as plain.
        log.push_back(kind == Playback::Range ? "resume range" : "resume plain");
        playback = kind;
    }
    Playback playback = Playback::None;
    std::vector<std::string> log;
};

// A mode frame that mirrors its player's transport, as the frames do from
// the player's notices.
class FakeFrame : public IPlayerFrame
{
public:
    bool IsFrameVisible() const override { return visible; }
    // Without a player neither question is answered with yes; with one, at most one is, since both
    // read the same field.
    bool IsPlayerPlaying() override { return player && player->playback == IProjectPlayer::Playback::Plain; }
    bool IsPlayerPlayingRanges() override { return player && player->playback == IProjectPlayer::Playback::Range; }
    IProjectPlayer* GetFramePlayer() override { return player; }
    bool visible = true;
    FakePlayer* player = nullptr;
};

class FakeFrames : public IPlayerFrames
{
public:
    IPlayerFrame* GetAnalyzePlayerFrame() override { return &analyze; }
    IPlayerFrame* GetPresentPlayerFrame() override { return &present; }
    FakeFrame analyze, present;
};

const DialogTemplate kTestTemplate{
    7001,
    u"Test",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    120,
    40,
    {
        {1001, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 7, 100, 12},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 22, 50, 14},
    },
};

class TestDialog : public CTavexManagerModalDlgBase
{
public:
    // The base receives only the id; the template behind it is registered in the body, in time for
    // DoModal.
    explicit TestDialog(FakePlayer& player, bool failData = false)
        : CTavexManagerModalDlgBase(kTestTemplate.id, nullptr), m_player(player), m_failData(failData)
    {
        RegisterDialogTemplate(&kTestTemplate);
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        // Lets a test make the data exchange fail, and with it the dialog's initialisation.
        if (m_failData)
            dx->m_failed = true;
    }
    void OnDestroy() override
    {
        // Logged ahead of the base class's work, so a resume done in or after the base's OnDestroy
        // comes later in the log.
        m_player.log.push_back("destroy");
        CTavexManagerModalDlgBase::OnDestroy();
    }

private:
    FakePlayer& m_player;
    bool m_failData;
};

class ModalDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the Analyze frame is visible at the start, so presentPlayer is not reached until a
        // test swaps the two flags.
        frames.analyze.player = &player;
        frames.present.player = &presentPlayer;
        frames.present.visible = false;
        GetPlayerFrames() = &frames;
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture and must not outlive it. The hook
        // is dropped too, as it may hold references to the test's locals.
        GetPlayerFrames() = nullptr;
        CDialog::SetModalHook(nullptr);
    }
    FakePlayer player, presentPlayer;
    FakeFrames frames;
};

TEST_F(ModalDialogTest, PausesFromInitialisationToDestructionAndResumesBeforeDoModalReturns)
{
    for (auto kind : {IProjectPlayer::Playback::Plain, IProjectPlayer::Playback::Range}) {
        player.playback = kind;
        player.log.clear();
        // Starts as the playing kind, so the check for None fails if the hook never runs.
        IProjectPlayer::Playback during = kind;
        CDialog::SetModalHook([&](CDialog* dialog) {
            during = player.playback;
            SaveShot(dialog->GetWidget(), QStringLiteral("modal_base_open"));
            dialog->EndDialog(IDOK);
        });
        TestDialog dialog(player);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(during, IProjectPlayer::Playback::None);
        const std::string resumed = kind == IProjectPlayer::Playback::Range ? "resume range" : "resume plain";
        // Checked while the dialog object still exists, so the resume cannot have come from its
        // destructor.
        EXPECT_EQ(player.log, (std::vector<std::string>{"pause", "destroy", resumed}));
        EXPECT_EQ(player.playback, kind);
    }
}

TEST_F(ModalDialogTest, FailingInitialisationOrNothingPlayingPausesNothing)
{
    player.playback = IProjectPlayer::Playback::Plain;
    CDialog::SetModalHook([](CDialog* dialog) { dialog->EndDialog(IDCANCEL); });
    TestDialog failing(player, true);
    EXPECT_EQ(failing.DoModal(), IDCANCEL);
    // Playback was running, so a pause would have been logged; the window is still destroyed.
    EXPECT_EQ(player.log, (std::vector<std::string>{"destroy"}));

    player.playback = IProjectPlayer::Playback::None;
    player.log.clear();
    TestDialog idle(player);
    idle.DoModal();
    EXPECT_EQ(player.log, (std::vector<std::string>{"destroy"}));
}

TEST_F(ModalDialogTest, PausersFindTheVisibleFrameAtBothEnds)
{
    using Playback = IProjectPlayer::Playback;
    // Nested guards: the inner one finds the player paused and resumes nothing.
    player.playback = Playback::Range;
    {
        CPlaybackPauser outer;
        EXPECT_EQ(player.playback, Playback::None);
        {
            CPlaybackPauser inner;
        }
        EXPECT_EQ(player.log, (std::vector<std::string>{"pause"}));
    }
    EXPECT_EQ(player.log, (std::vector<std::string>{"pause", "resume range"}));
    EXPECT_EQ(player.playback, Playback::Range);

    // The mode changes while the guard is held: the Present player resumes.
    player.log.clear();
    player.playback = Playback::Plain;
    {
        CPlaybackPauser pauser;
        frames.analyze.visible = false;
        frames.present.visible = true;
    }
    EXPECT_EQ(player.log, (std::vector<std::string>{"pause"}));
    // The kind was taken from the Analyze player, yet it is handed to whichever player is visible
    // when the guard ends.
    EXPECT_EQ(presentPlayer.log, (std::vector<std::string>{"resume plain"}));

    // The Present frame is asked only when the Analyze frame is hidden; a
    // player already playing its ranges is not started again.
    presentPlayer.log.clear();
    presentPlayer.playback = Playback::Range;
    {
        CPlaybackPauser pauser;
        // The guard had set this to None. Putting Range back by hand makes the player look started
        // by someone else, so the guard's end logs no resume.
        presentPlayer.playback = Playback::Range;
    }
    EXPECT_EQ(presentPlayer.log, (std::vector<std::string>{"pause"}));

    // No frames at all: nothing happens at either end.
    GetPlayerFrames() = nullptr;
    presentPlayer.log.clear();
    {
        // The Present player still stands at Range, so a guard that found it would log a pause.
        CPlaybackPauser pauser;
    }
    EXPECT_TRUE(presentPlayer.log.empty());
}

TEST_F(ModalDialogTest, JumpToLeavesPlaybackRunningAndShowsHundredths)
{
    player.playback = IProjectPlayer::Playback::Plain;
    QString shown;
    CDialog::SetModalHook([&](CDialog* dialog) {
        // The controls carry their numeric id as object name, which is how the edit is found.
        auto* edit = dialog->GetWidget()->findChild<QLineEdit*>(QString::number(IDC_JUMP_TIME));
        shown = edit ? edit->text() : QString();
        EXPECT_EQ(player.playback, IProjectPlayer::Playback::Plain);
        SaveShot(dialog->GetWidget(), QStringLiteral("jump_to_open"));
        // The hook does not call EndDialog here; Return in the edit has to close the dialog with
        // IDOK.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    CJumpToDlg dialog(654000000, 1200000000); // 65.4 s of two minutes
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, QStringLiteral("0:01:05.40"));
    // The position counts units of 100 ns and the edit holds milliseconds: 654000000 / 10000 =
    // 65400.
    EXPECT_EQ(dialog.m_edit.m_value, 65400u);
    // An empty log also rules out a pause followed by a resume, which the final state alone would
    // not show.
    EXPECT_TRUE(player.log.empty());
}

TEST_F(ModalDialogTest, JumpToALaterPositionOpensAtTheDuration)
{
    QString shown;
    CDialog::SetModalHook([&](CDialog* dialog) {
        shown = dialog->GetWidget()->findChild<QLineEdit*>(QString::number(IDC_JUMP_TIME))->text();
        dialog->EndDialog(IDCANCEL);
    });
    // A position of 90 s in a duration of 30 s: the dialog opens at 30 s, and the value stays at
    // 30000 ms after the cancel.
    CJumpToDlg dialog(900000000, 300000000);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, QStringLiteral("0:00:30.00"));
    EXPECT_EQ(dialog.m_edit.m_value, 30000u);
}

} // namespace
