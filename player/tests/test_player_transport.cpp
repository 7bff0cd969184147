// The transport and the command states (play, pause, steps, the position
// timer, modes, the time text) and the selection, zoom and range playback.
#include "PlayerTestSupport.h"

#include <resources/manager/player_ids.h>

#include <QCoreApplication>
#include <QLabel>

namespace {

using namespace player_test;

// Runs the player against a fake movie whose position, length and loaded state are plain fields,
// so time moves only when a test moves it. Timer ticks and the end of playback are delivered by
// calling OnPositionTimer and OnPlaybackComplete after the position is set. Results are read from
// the player's getters, from the host's log and reported positions, and from the movie's list of
// seeks with their start and stop. EnterRecordingMode comes before most transport calls and by
// default gives a recording of 60 s, selected from end to end.
TEST_F(PlayerTest, PlaybackToTheEndReturnsToTheStartPausedWithThePlayPicture)
{
    EnterRecordingMode();
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.GetPlayButtonImage(), IDB_PLAYER_PAUSE);
    EXPECT_TRUE(player.IsPositionTimerRunning());
    player.movie.position = player.movie.duration;
    player.OnPlaybackComplete();
    EXPECT_EQ(player.GetCurrentPosition(), 0);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.movie.playing);
    EXPECT_FALSE(player.IsPositionTimerRunning());
    EXPECT_EQ(player.GetPlayButtonImage(), IDB_PLAYER_PLAY);
    EXPECT_EQ(host.log, (std::vector<std::string>{"started", "paused"}));
    Shot(player.GetWidget(), QStringLiteral("played_to_end"));
}

// A tick inside the visible 60 s reports its position and playback goes on. The first tick beyond
// it pauses in place of scrolling, and that position is not reported to the host.
TEST_F(PlayerTest, WithoutAutoScrollTheFirstTickOutsideTheStripPauses)
{
    EnterRecordingMode();
    player.SetAutoScroll(false);
    player.Play();
    player.movie.position = 30 * kSecond;
    player.OnPositionTimer();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(host.positions.back(), 30 * kSecond);
    // One unit of 100 ns past the strip's end, the smallest amount that is outside.
    player.movie.position = 60 * kSecond + 1;
    host.positions.clear();
    player.OnPositionTimer();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(host.positions.empty());
    EXPECT_EQ(host.log.back(), "paused");
}

TEST_F(PlayerTest, StepsStopAtBothEndsAndPauseWhilePausedSendsNothing)
{
    EnterRecordingMode();
    struct Case {
        LONGLONG from;
        bool forward;
        LONGLONG expected;
    };
    const Case cases[] = {
        {3000000, false, 0},
        {20 * kSecond, false, 20 * kSecond - 5000000},
        {60 * kSecond - 2000000, true, 60 * kSecond},
        {10 * kSecond, true, 10 * kSecond + 5000000},
    };
    for (const Case& c : cases) {
        player.movie.position = c.from;
        host.positions.clear();
        c.forward ? player.StepForward() : player.StepBack();
        EXPECT_EQ(player.GetCurrentPosition(), c.expected) << c.from;
        EXPECT_EQ(host.positions, std::vector<LONGLONG>{c.expected});
    }
    // The movie is already paused, so from here on both calls to Pause must stay silent; a host
    // told twice would see a pause that did not happen.
    host.log.clear();
    player.Pause();
    player.Pause();
    EXPECT_TRUE(host.log.empty());
    EXPECT_FALSE(player.IsPlaying() || player.IsPlayingRanges());
}

// The lock covers the strip as well as the buttons. Entering a recording lifts it and selects the
// full length, 0 to 60 s, which is why the commands that need a selection are enabled at once.
TEST_F(PlayerTest, TheWelcomeModeLocksTheTransportAndARecordingUnlocksItWithAllSelected)
{
    player.SetPlayerMode(CPlayerViewBase::kWelcome);
    EXPECT_EQ(player.GetEditLocked(), 1);
    EXPECT_EQ(player.GetCaption(), CString(u"Welcome to Tavex"));
    for (UINT id :
         {IDC_PLAYER_PLAY, IDC_PLAYER_STEP_BACK, IDC_PLAYER_STEP_FORWARD, IDC_PLAYER_PLAY_ITEM, IDC_PLAYER_SEL_START,
          IDC_PLAYER_SEL_END, IDC_PLAYER_CREATE_TASK, IDC_PLAYER_CREATE_CLIP, IDC_PLAYER_CREATE_MARKER,
          IDC_PLAYER_ZOOM_IN, IDC_PLAYER_ZOOM_OUT, IDC_PLAYER_ZOOM_ITEM, IDC_PLAYER_FILTER})
        EXPECT_FALSE(player.GetDlgItemWidget(static_cast<int>(id))->isEnabled()) << id;
    EXPECT_FALSE(player.GetStrip()->IsWindowEnabled());
    Shot(player.GetWidget(), QStringLiteral("welcome"));

    EnterRecordingMode();
    EXPECT_EQ(player.GetEditLocked(), 0);
    EXPECT_TRUE(player.GetStrip()->IsWindowEnabled());
    EXPECT_EQ(player.GetSelectionStart(), 0);
    EXPECT_EQ(player.GetSelectionEnd(), 60 * kSecond);
    // Shorter than the list above: creating a task and the zoom buttons, for example, are not
    // claimed to be enabled here.
    for (UINT id : {IDC_PLAYER_PLAY, IDC_PLAYER_STEP_BACK, IDC_PLAYER_SEL_START, IDC_PLAYER_CREATE_CLIP,
                    IDC_PLAYER_CREATE_MARKER, IDC_PLAYER_PLAY_ITEM, IDC_PLAYER_FILTER})
        EXPECT_TRUE(player.GetDlgItemWidget(static_cast<int>(id))->isEnabled()) << id;
    Shot(player.GetWidget(), QStringLiteral("recording"));
}

// Hundredths are truncated, not rounded: 4560000 units are 0.456 s and show as .45. The hour has
// one digit, minutes and seconds two.
TEST_F(PlayerTest, TheTimeTextShowsPositionAndLengthInHundredths)
{
    EnterRecordingMode(2LL * 3600 * kSecond);
    player.movie.position = (3600LL + 2 * 60 + 3) * kSecond + 4560000;
    player.UpdatePositionDisplay(false);
    // The cast gives null if the control is not a label, and the check below stops the test before
    // the pointer is used.
    auto* text = qobject_cast<QLabel*>(player.GetDlgItemWidget(IDC_PLAYER_TIME));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("1:02:03.45 / 2:00:00.00"));
}

// Each row sets up one state and compares the nine answers together. A selection can be played
// just while idle, yet a clip can be made from it during playback as well. A video clip is ready
// and steppable but not editable, and the welcome mode answers no to everything even with a movie
// loaded.
TEST_F(PlayerTest, TheNinePredicatesFollowModeLockAndTransport)
{
    struct State {
        int mode;
        bool loaded;
        bool playing;
        bool selection;
        // ready, steppable, idle, plainly, editable, item, selection, task, clip
        std::vector<bool> expected;
    };
    const State states[] = {
        {CPlayerViewBase::kRecording, true, false, true, {1, 1, 1, 0, 1, 0, 1, 0, 1}},
        {CPlayerViewBase::kRecording, true, true, true, {1, 1, 0, 1, 1, 0, 0, 0, 1}},
        {CPlayerViewBase::kRecording, true, false, false, {1, 1, 1, 0, 1, 0, 0, 0, 0}},
        {CPlayerViewBase::kRecording, false, false, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {CPlayerViewBase::kVideoClip, true, false, true, {1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {CPlayerViewBase::kWelcome, true, false, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const State& s : states) {
        player.movie.loaded = s.loaded;
        player.SetPlayerMode(s.mode);
        // The welcome mode gets no selection of its own. Elsewhere, no selection means 0 to 0, an
        // empty range.
        if (s.mode != CPlayerViewBase::kWelcome)
            player.SetSelection(s.selection ? 10 * kSecond : 0, s.selection ? 20 * kSecond : 0, true, 1);
        if (s.playing)
            player.Play();
        const std::vector<bool> got = {player.IsReady(),
                                       player.IsSteppable(),
                                       player.IsIdle(),
                                       player.IsPlayingPlainly(),
                                       player.IsRecordingEditable(),
                                       player.IsItemPlayable(),
                                       player.IsSelectionPlayable(),
                                       player.IsTaskCreatable(),
                                       player.IsClipCreatable()};
        EXPECT_EQ(got, s.expected) << "mode " << s.mode << " loaded " << s.loaded << " playing " << s.playing;
        // Stops the playback of this row, so that the next one starts idle.
        player.Pause();
    }
}

// ---- ranges ----

struct RangeCase {
    // A flat list of start and stop pairs, which has to increase strictly from one number to the
    // next.
    std::vector<LONGLONG> ranges; // seconds
    LONGLONG at;                  // seconds
    bool started;
    LONGLONG start, stop; // seconds
    // What is left to play after the first range has started, again in pairs; a started range is
    // no longer in it.
    std::vector<LONGLONG> pending;
};

// At 15 s the range 10-20 is joined in the middle and 30-40 stays pending. At 25 s, in the gap,
// playback begins at 30. At 45 s, past everything, it begins again with the first range, and a
// playhead exactly on the last stop counts as past. Falling, touching or unpaired numbers are
// refused.
TEST_F(PlayerTest, RangesStartWhereThePlayheadIsAndRefuseWhatDoesNotIncrease)
{
    EnterRecordingMode();
    const RangeCase cases[] = {
        {{10, 20, 30, 40}, 25, true, 30, 40, {}},
        {{10, 20, 30, 40}, 15, true, 15, 20, {30, 40}},
        {{10, 20, 30, 40}, 45, true, 10, 20, {30, 40}},
        {{10, 20}, 20, true, 10, 20, {}},
        {{10, 20}, 10, true, 10, 20, {}},
        {{20, 10}, 5, false, 0, 0, {}},
        {{10, 20, 20, 30}, 5, false, 0, 0, {}},
        {{10, 20, 30}, 5, false, 0, 0, {}},
        {{}, 5, false, 0, 0, {}},
    };
    for (const RangeCase& c : cases) {
        // Ends the range playback a former case may have started.
        player.Pause();
        player.movie.position = c.at * kSecond;
        player.movie.seeks.clear();
        std::vector<LONGLONG> ranges;
        for (LONGLONG s : c.ranges)
            ranges.push_back(s * kSecond);
        EXPECT_EQ(player.PlayRanges(ranges), c.started) << c.at;
        if (!c.started) {
            // A refusal has to come before the movie is touched, so playhead and playback stay as
            // they were.
            EXPECT_TRUE(player.movie.seeks.empty());
            continue;
        }
        ASSERT_FALSE(player.movie.seeks.empty());
        EXPECT_EQ(player.movie.seeks.back().start, c.start * kSecond) << c.at;
        EXPECT_EQ(player.movie.seeks.back().stop, c.stop * kSecond) << c.at;
        std::vector<LONGLONG> pending;
        for (LONGLONG s : c.pending)
            pending.push_back(s * kSecond);
        EXPECT_EQ(player.GetPendingRanges(), pending) << c.at;
        EXPECT_TRUE(player.IsPlayingRanges());
    }
}

// Two ranges are played through. The end of the first posts a message, and handling that message
// seeks to 30-40 s.
TEST_F(PlayerTest, TheNextRangePlaysThroughThePostedMessage)
{
    EnterRecordingMode();
    player.movie.position = 15 * kSecond;
    ASSERT_TRUE(player.PlayRanges({10 * kSecond, 20 * kSecond, 30 * kSecond, 40 * kSecond}));
    player.movie.position = 20 * kSecond;
    player.OnPlaybackComplete();
    // Not from inside the callback: the next range waits for the message.
    EXPECT_EQ(player.movie.seeks.back().stop, 20 * kSecond);
    // Delivers the posted message, which is what starts the next range.
    QCoreApplication::processEvents();
    EXPECT_EQ(player.movie.seeks.back().start, 30 * kSecond);
    EXPECT_EQ(player.movie.seeks.back().stop, 40 * kSecond);
    EXPECT_TRUE(player.IsPlayingRanges());
    player.movie.position = 40 * kSecond;
    player.OnPlaybackComplete();
    EXPECT_FALSE(player.IsPlayingRanges());
    // After the last range the playhead stays at its stop, unlike plain playback to the end, which
    // goes back to 0.
    EXPECT_EQ(player.GetCurrentPosition(), 40 * kSecond);
}

// The selection is played as a range. From 8 s a skip of 10 would land on 18 s, past the stop at
// 12, so playback begins again at the selection's start and the host is told 5 s.
TEST_F(PlayerTest, SkippingPastTheSelectionDuringRangePlaybackStartsItAgain)
{
    EnterRecordingMode();
    player.SetSelection(5 * kSecond, 12 * kSecond, true, 1);
    player.movie.position = 8 * kSecond;
    player.PlaySelection();
    ASSERT_TRUE(player.IsPlayingRanges());
    player.SkipForward(10);
    EXPECT_EQ(player.GetCurrentPosition(), 5 * kSecond);
    EXPECT_TRUE(player.IsPlayingRanges());
    EXPECT_EQ(player.movie.seeks.back().start, 5 * kSecond);
    EXPECT_EQ(player.movie.seeks.back().stop, 12 * kSecond);
    EXPECT_EQ(host.positions.back(), 5 * kSecond);
}

// The pad is in milliseconds, 30 s on both sides of the playhead. Around 10 s that is -20 to 40,
// and the negative start is clamped to 0.
TEST_F(PlayerTest, ZoomToThePlayheadPadsBothSidesWithinTheRecording)
{
    EnterRecordingMode();
    player.movie.position = 10 * kSecond;
    ASSERT_EQ(player.GetZoomPositionPad(), 30000u);
    EXPECT_TRUE(player.CanZoomToPlayhead());
    player.ZoomToPlayhead();
    const tagTIMESCALE* scale = player.GetStrip()->GetScale();
    EXPECT_EQ(scale->visibleStart, 0);
    EXPECT_EQ(scale->visibleEnd, 40 * kSecond);
    Shot(player.GetWidget(), QStringLiteral("zoomed"));
}

// The boundary being set wins and the other follows it. A start at 30 s past the end at 20 gives
// 30-30; an end at 5 s before that start gives 5-5. The selection becomes empty but is never
// reversed.
TEST_F(PlayerTest, SelectionStartAfterTheEndMovesTheEndAlong)
{
    EnterRecordingMode();
    player.SetSelection(10 * kSecond, 20 * kSecond, true, 1);
    player.movie.position = 30 * kSecond;
    player.SetSelectionStartHere();
    EXPECT_EQ(player.GetSelectionStart(), 30 * kSecond);
    EXPECT_EQ(player.GetSelectionEnd(), 30 * kSecond);
    player.movie.position = 5 * kSecond;
    player.SetSelectionEndHere();
    EXPECT_EQ(player.GetSelectionStart(), 5 * kSecond);
    EXPECT_EQ(player.GetSelectionEnd(), 5 * kSecond);
}

// A seek tells the host, and the host may seek in reply. The inner seek to 50 s must change
// nothing, so one position is reported and the playhead ends at 20 s.
TEST_F(PlayerTest, AStripSeekInsideAnotherDoesNothing)
{
    EnterRecordingMode();
    int nested = 0;
    // Seeks just on the first report, so that without the guard the test would fail with an extra
    // position and not recurse without end.
    host.onPosition = [&](LONGLONG) {
        if (nested++ == 0)
            player.SeekFromTimeline(50 * kSecond);
    };
    player.SeekFromTimeline(20 * kSecond);
    // The callback refers to the local counter, so it is removed before that goes out of scope and
    // before the last seek.
    host.onPosition = nullptr;
    EXPECT_EQ(host.positions, std::vector<LONGLONG>{20 * kSecond});
    EXPECT_EQ(player.GetCurrentPosition(), 20 * kSecond);
    // The guard is given back: the next seek goes through.
    player.SeekFromTimeline(25 * kSecond);
    EXPECT_EQ(player.GetCurrentPosition(), 25 * kSecond);
}

} // namespace
