// The player's transport: play, pause, seeks, steps, the position timer,
// the command states and the host notices.
#include <player/PlayerViewBase.h>

#include <player/timeline/PlayerPanelView.h>

#include <controls/ModalDialogs.h>
#include <media/CDShowControl.h>
#include <timeline/CTimeline.h>
#include <media/MovieWnd.h>
#include <presenter/clips/ClipBase.h>
#include <presenter/clips/MovieClip.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <interfaces/TavexAnnotationEvents.h>

#include <platform/win/WindowMessages.h>
#include <platform/win/ui/WindowTimers.h>
#include <platform/win/ui/Windowing.h>

#include <resources/manager/player_ids.h>

#include <algorithm>

// Drives playback for the player view: it plays, pauses, steps and seeks whichever preview window
// is current, and keeps the strip, the time text, the buttons and the host in step with it.
// RegisterCommands ties command ids to these methods and to predicates that enable them. The
// shared state is m_playing and m_playingRanges, which the predicates read and UpdateControls
// turns into button states, so the transport methods call it after changing a flag. Seek stops the
// position timer and leaves it off, so playback has to start the timer after its seek. Times are
// counted in units of 100 ns.
CString FormatPlayerTime(LONGLONG t)
{
    const LONGLONG ms = t / 10000;
    CString text;
    // The last field is hundredths of a second, cut off and not rounded. For t = 37234560000, ms
    // is 3723456 and the text is 1:02:03.45.
    text.Format(u"%d:%.2d:%.2d.%.2d", static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000 / 10));
    return text;
}

CPlayerViewBase::CPlayerViewBase() : CDockableFormView(IDD_PLAYER_FORM)
{
    m_background = m_normalColour = m_welcomeColour = QVXCtrl::QVXGDI::ColorSpec::FromColor(RGB(218, 218, 218));
    m_accent = QVXCtrl::QVXGDI::ColorSpec::FromColor(0x00FF00);
    m_rows[0] = {IDC_PLAYER_STEP_BACK, IDC_PLAYER_PLAY, IDC_PLAYER_STEP_FORWARD, IDC_PLAYER_PLAY_ITEM};
    m_rows[1] = {IDC_PLAYER_SEPARATOR2,   IDC_PLAYER_SEL_START,   IDC_PLAYER_SEL_START_TEXT, IDC_PLAYER_SEL_END,
                 IDC_PLAYER_SEL_END_TEXT, IDC_PLAYER_CREATE_TASK, IDC_PLAYER_CREATE_CLIP,    IDC_PLAYER_CREATE_MARKER};
    m_rows[2] = {IDC_PLAYER_SEPARATOR3, IDC_PLAYER_ZOOM_IN, IDC_PLAYER_ZOOM_OUT, IDC_PLAYER_ZOOM_ITEM};
    m_captionHeight = std::max(GetSystemMetrics(SM_CYCAPTION), 26);
    // A registered message gets a number that does not clash with the window's own messages.
    // OnPlaybackComplete posts it to move on to the next range.
    m_nextSegmentMessage = RegisterWindowMessage(u"UWM_PLAY_NEXT_SEGMENT_");
    m_dropTarget = std::make_unique<CPlayerDropTarget>(this);
    m_logoPreview = &m_logo;
    m_posterPreview = &m_poster;
    // The logo is the current preview from the start, so the transport methods have a preview to
    // ask before any recording is shown.
    m_currentPreview = &m_logo;
    RegisterCommands();
    if (CManagerProject* project = CManagerProject::GetInstance())
        project->AddListener(this);
}

CPlayerViewBase::~CPlayerViewBase()
{
    // The remembered task holds a reference that this object must give back.
    if (m_remembered.task)
        m_remembered.task->Release();
    m_remembered.task = nullptr;
    // Cleared only while it still points here, so that another player which has since registered
    // itself is left in place.
    if (GetProjectHost().player == this)
        GetProjectHost().player = nullptr;
    // The movie window tells the engine it goes, so the engine goes after it.
    delete m_movieWnd;
    m_movieWnd = nullptr;
    // The action thread is ended before the engine it belongs to is deleted.
    if (m_engine)
        m_engine->KillActionThread(TRUE);
    delete m_engine;
    m_engine = nullptr;
    delete m_strip;
    m_strip = nullptr;
}

void CPlayerViewBase::SetPreviewWindows(CMoviePreviewWnd* movie, CMoviePreviewWnd* logo, CMoviePreviewWnd* poster)
{
    // Compared before m_logoPreview is overwritten below. If the old logo is showing, the new one
    // takes its place; any other current preview stays.
    if (m_currentPreview == m_logoPreview)
        m_currentPreview = logo;
    m_moviePreview = movie;
    m_logoPreview = logo;
    m_posterPreview = poster;
}

CMoviePreviewWnd* CPlayerViewBase::MoviePreview() const
{
    if (m_moviePreview)
        return m_moviePreview;
    return reinterpret_cast<CMoviePreviewWnd*>(m_movieWnd);
}

LONGLONG CPlayerViewBase::EngineDuration() const
{
    return m_engine ? m_engine->GetDuration() : 0;
}

// ---- command routing ----

BOOL CPlayerViewBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The base class gets the command first; what it leaves goes to the handlers by its id, which
    // is the low word of wParam.
    if (CDockableFormView::OnCommand(wParam, lParam))
        return TRUE;
    return OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), CN_COMMAND, nullptr, nullptr);
}

void CPlayerViewBase::RegisterCommands()
{
    // Binds an id to its action and, if a predicate is given, to an update handler that asks it
    // afresh each time. The test matters because calling an empty std::function throws.
    auto on = [this](UINT id, std::function<void()> run, std::function<bool()> enabled) {
        OnCommandId(id, std::move(run));
        if (enabled)
            OnUpdateCommandId(id, [enabled](CCmdUI* ui) { ui->Enable(enabled()); });
    };
    // Either flag counts as playing, so the same button also pauses range playback.
    auto playPause = [this] {
        if (m_playing || m_playingRanges)
            Pause();
        else
            Play();
    };
    on(ID_PLAYER_PLAY_PAUSE, playPause, [this] { return IsReady(); });
    on(IDC_PLAYER_PLAY, playPause, [this] { return IsIdle() || IsPlayingPlainly(); });
    on(
        ID_PLAYER_STOP, [this] { Pause(); }, [this] { return IsPlayingPlainly(); });
    on(
        IDC_PLAYER_STEP_BACK, [this] { StepBack(); }, [this] { return IsSteppable(); });
    on(
        IDC_PLAYER_STEP_FORWARD, [this] { StepForward(); }, [this] { return IsSteppable(); });
    on(
        ID_PLAYER_PREV_FRAME, [this] { PreviousFrame(); }, [this] { return IsReady(); });
    on(
        ID_PLAYER_NEXT_FRAME, [this] { NextFrame(); }, [this] { return IsReady(); });
    on(
        IDC_PLAYER_PLAY_ITEM, [this] { PlayTaskRanges(); },
        [this] { return IsItemPlayable() || IsSelectionPlayable(); });
    OnCommandId(ID_PLAYER_PLAY_TASK, [this] { PlayTaskRanges(); });
    // The menu text depends on whether the strip shows a clip or a task, so it is loaded again on
    // each update.
    OnUpdateCommandId(ID_PLAYER_PLAY_TASK, [this](CCmdUI* ui) {
        ui->Enable(IsItemPlayable());
        CString text;
        text.LoadString(IsStripShowingClip() ? IDS_MENU_PLAY_CLIP : IDS_MENU_PLAY_TASK);
        ui->SetText(text);
    });
    on(
        ID_PLAYER_PLAY_SELECTION, [this] { PlaySelection(); }, [this] { return IsSelectionPlayable(); });
    on(
        IDC_PLAYER_SEL_START, [this] { SetSelectionStartHere(); }, [this] { return IsRecordingEditable(); });
    on(
        IDC_PLAYER_SEL_END, [this] { SetSelectionEndHere(); }, [this] { return IsRecordingEditable(); });
    on(
        IDC_PLAYER_CREATE_TASK,
        [this] {
            // The user can cancel here to keep an open edit, and then nothing is created. The clip
            // command below works the same way.
            if (ConfirmDiscardEdit(nullptr, true) != IDCANCEL)
                CreateTask();
        },
        [this] { return IsTaskCreatable(); });
    on(
        IDC_PLAYER_CREATE_CLIP,
        [this] {
            if (ConfirmDiscardEdit(nullptr, true) != IDCANCEL)
                CreateVideoClip();
        },
        [this] { return IsClipCreatable(); });
    on(
        IDC_PLAYER_CREATE_MARKER, [this] { CreateMarker(); }, [this] { return IsRecordingEditable(); });
    on(
        ID_PLAYER_PIP_POSITION, [this] { OnAdjustDefaultPIPPosition(); },
        [this] {
            return m_currentPreview && m_currentPreview->IsLoaded() && m_playerMode == kRecording && !m_editLocked &&
                   m_currentSession && m_currentSession->HasDataOfKind(1);
        });
    auto hasMarker = [this] { return m_currentSession && m_contextMarker; };
    on(
        ID_MARKER_PROPERTIES, [this] { OnMarkerProperties(); }, hasMarker);
    on(
        ID_MARKER_DELETE, [this] { OnDeleteMarker(); }, hasMarker);
    OnCommandId(ID_MARKER_MOVE, [this] { OnMoveMarker(); });
    OnUpdateCommandId(ID_MARKER_MOVE, [this](CCmdUI* ui) {
        LONGLONG t = 0;
        // Must run before the text is built, because it is handed t to fill in. The time goes into
        // the menu text when it lies between 0 and the recording's length.
        ui->Enable(CanMoveMarker(&t));
        const LONGLONG duration = m_currentSession ? m_currentSession->GetDuration(true) : 0;
        if (m_currentSession && t >= 0 && t <= duration) {
            CString text;
            text.LoadString(IDS_MOVE_MARKER_TO);
            text += u" (" + FormatPlayerTime(t) + u")";
            ui->SetText(text);
        }
    });
    on(
        IDC_PLAYER_ZOOM_IN, [this] { PlayerZoomIn(); }, [this] { return m_strip && m_strip->CanZoomIn(); });
    on(
        IDC_PLAYER_ZOOM_OUT, [this] { PlayerZoomOut(); }, [this] { return m_strip && m_strip->CanZoomOut(); });
    on(
        ID_PLAYER_ZOOM_PLAYHEAD, [this] { ZoomToPlayhead(); }, [this] { return CanZoomToPlayhead(); });
    on(
        ID_PLAYER_ZOOM_SELECTION, [this] { ZoomToSelection(); }, [this] { return CanZoomToSelection(); });
    on(
        ID_PLAYER_ZOOM_ENTIRE, [this] { ZoomToEntire(); }, [this] { return CanZoomToEntire(); });
    // Three ids share one action and differ in their text: the first gets the zoom wording, the
    // second the shorter one, and ID_PLAYER_ZOOM_ITEM3 keeps the text it has.
    for (UINT id : {IDC_PLAYER_ZOOM_ITEM, ID_PLAYER_ZOOM_ITEM2, ID_PLAYER_ZOOM_ITEM3}) {
        OnCommandId(id, [this] { ZoomToItem(); });
        OnUpdateCommandId(id, [this, id](CCmdUI* ui) {
            ui->Enable(CanZoomToItem());
            if (id == ID_PLAYER_ZOOM_ITEM3)
                return;
            const bool clip = IsStripShowingClip();
            CString text;
            text.LoadString(id == IDC_PLAYER_ZOOM_ITEM ? (clip ? IDS_MENU_ZOOM_CLIP : IDS_MENU_ZOOM_TASK)
                                                       : (clip ? IDS_MENU_TO_CLIP : IDS_MENU_TO_TASK));
            ui->SetText(text);
        });
    }
    OnCommandId(IDC_PLAYER_FILTER, [this] { OnFilterButton(); });
    // The filter button's menu hands its choice back through the button.
    for (UINT id : {ID_FILTER_OFF, ID_FILTER_BY_SEARCH, ID_FILTER_BY_CRITERIA})
        OnUpdateCommandId(id, [](CCmdUI* ui) { ui->Enable(TRUE); });
    on(
        IDC_PLAYER_APPLY, [this] { ApplyTimeSpanEdit(); }, [this] { return IsApplyEnabled(); });
    OnCommandId(IDC_PLAYER_CANCEL, [this] { CancelTimeSpanEdit(); });
    on(
        ID_PLAYER_JUMP, [this] { OnJumpToTime(); },
        [this] { return m_currentPreview && m_currentPreview->IsLoaded() && !m_editLocked; });
    auto canSkip = [this] { return CanPlay() && m_currentPreview && m_playerMode != kWelcome; };
    const UINT forward[] = {ID_SKIP_FORWARD_1, ID_SKIP_FORWARD_2, ID_SKIP_FORWARD_5, ID_SKIP_FORWARD_10};
    const UINT back[] = {ID_SKIP_BACK_1, ID_SKIP_BACK_2, ID_SKIP_BACK_5, ID_SKIP_BACK_10};
    const int seconds[] = {1, 2, 5, 10};
    for (int i = 0; i < 4; ++i) {
        // Copied into a local so that each handler captures its own number of seconds.
        const int n = seconds[i];
        on(
            forward[i], [this, n] { SkipForward(n); }, canSkip);
        on(
            back[i], [this, n] { SkipBack(n); }, canSkip);
    }
    // PlayRanges sets m_playing as well, so a frame cannot be saved during range playback either.
    on(
        ID_SAVE_SCREEN_FRAME, [this] { SaveScreenFrame(); }, [this] { return IsReady() && !m_playing; });
    OnCommandId(ID_SAVE_CAMERA_FRAME, [this] { SaveCameraFrame(); });
    OnCommandId(IDC_PLAYER_SHRINK, [this] { SetShrinkToFit(!GetShrinkToFit()); });
    OnUpdateCommandId(IDC_PLAYER_SHRINK, [this](CCmdUI* ui) {
        ui->Enable(((m_currentPreview && m_currentPreview->IsLoaded()) || m_playerMode == kHighlightStill) &&
                   !m_editLocked);
        ui->SetCheck(GetShrinkToFit() == 1);
    });
    on(
        ID_FILTER_MARKERS, [this] { EditMarkerFilter(); },
        [this] { return m_currentPreview && m_playerMode == kRecording; });
    on(
        ID_ADD_SELECTION_TO_TASK, [this] { AddSelectionToTask(); }, [this] { return IsTaskShown(); });
    on(
        ID_REMOVE_SELECTION_FROM_TASK, [this] { RemoveSelectionFromTask(); }, [this] { return IsTaskShown(); });
    OnCommandId(IDC_PLAYER_DOCK, [this] {
        if (CDockablePane* pane = GetPane())
            pane->ToggleDocking();
    });
}

// ---- predicates ----

bool CPlayerViewBase::IsReady()
{
    return m_currentPreview && (m_currentPreview->IsLoaded() || m_playerMode == kHighlightStill) && !m_editLocked;
}

bool CPlayerViewBase::IsSteppable()
{
    return m_currentPreview && (m_mediaLoaded || m_playerMode == kHighlightStill) && !m_editLocked;
}

// Idle means that playback could start: a preview is usable, editing is not locked and neither
// kind of playback is running.
bool CPlayerViewBase::IsIdle()
{
    return IsSteppable() && !m_playing && !m_playingRanges;
}

// Also true while ranges play, because PlayRanges sets m_playing too. The play button depends on
// this: it is enabled when idle or when this holds, and so stays usable as a pause button.
bool CPlayerViewBase::IsPlayingPlainly()
{
    return m_currentPreview && m_mediaLoaded && !m_editLocked && m_playing;
}

// Does not ask whether playback is running, so the selection ends and markers can be set while the
// recording plays.
bool CPlayerViewBase::IsRecordingEditable()
{
    return m_currentPreview && m_mediaLoaded && m_playerMode == kRecording && !m_editLocked;
}

// Needs a stopped player and a strip that shows a task or a clip. A still highlight passes without
// loaded media.
bool CPlayerViewBase::IsItemPlayable()
{
    if (!m_currentPreview || m_playing || m_playingRanges || m_editLocked)
        return false;
    const bool state = (m_mediaLoaded && (m_playerMode == kRecording || m_playerMode == kHighlight)) ||
                       m_playerMode == kHighlightStill;
    return state && (IsStripShowingTask() || IsStripShowingClip());
}

bool CPlayerViewBase::IsSelectionPlayable()
{
    if (!m_currentPreview || m_playing || m_playingRanges || m_editLocked)
        return false;
    const bool state = (m_mediaLoaded && (m_playerMode == kRecording || m_playerMode == kHighlight)) ||
                       m_playerMode == kHighlightStill;
    // Longer than zero, not just valid, because PlayRanges refuses a range whose start equals its
    // end.
    return state && m_strip && m_strip->GetSelectionLength() > 0;
}

// Needs a current session on top of what IsClipCreatable asks for.
bool CPlayerViewBase::IsTaskCreatable()
{
    return IsRecordingEditable() && m_currentSession && m_strip && m_strip->GetSelectionLength() > 0;
}

bool CPlayerViewBase::IsClipCreatable()
{
    return IsRecordingEditable() && m_strip && m_strip->GetSelectionLength() > 0;
}

bool CPlayerViewBase::IsStripShowingTask() const
{
    return m_strip && m_strip->IsShowingTask();
}

bool CPlayerViewBase::IsStripShowingClip() const
{
    return m_strip && m_strip->IsShowingClip();
}

// ---- transport ----

LONGLONG CPlayerViewBase::GetCurrentPosition() const
{
    return m_currentPreview ? m_currentPreview->GetPosition(false) : 0;
}

LONGLONG CPlayerViewBase::GetEnd() const
{
    return m_currentPreview ? m_currentPreview->GetDuration() : 0;
}

// Setting a timer again with the same window and id replaces it, so repeated calls do not add up.
// The timer fires about every 100 ms.
void CPlayerViewBase::StartPositionTimer()
{
    m_timerRunning = true;
    if (GetWidget())
        ::SetTimer(GetSafeHwnd(), kPositionTimer, 100, nullptr);
}

void CPlayerViewBase::KillPositionTimer()
{
    m_timerRunning = false;
    if (GetWidget())
        ::KillTimer(GetSafeHwnd(), kPositionTimer);
}

// Moves the preview and leaves the position timer off, so a caller that wants playback to go on
// must start it again. If the target is the current position, it returns without a seek or a
// display update.
void CPlayerViewBase::Seek(LONGLONG t, bool now)
{
    KillPositionTimer();
    if (!m_currentPreview)
        return;
    const LONGLONG position = GetCurrentPosition();
    // With m_seekOutsideZoom set, the strip is given the new playhead time and t is not clamped.
    // Otherwise t is held between 0 and the strip's length.
    if (m_strip && m_seekOutsideZoom) {
        if (t != position)
            m_strip->SetPlayheadTime(t, true);
    } else if (m_strip) {
        t = std::clamp<LONGLONG>(t, 0, m_strip->GetScale()->length);
    }
    if (t == position)
        return;
    // The -1 stands where PlayRanges passes the stop time of its range.
    m_currentPreview->Seek(t, -1, now);
    UpdatePositionDisplay(false);
}

void CPlayerViewBase::UpdatePositionDisplay(bool repaintNow)
{
    const LONGLONG p = GetCurrentPosition();
    const LONGLONG length = m_currentPreview ? m_currentPreview->GetDuration() : 0;
    if (m_strip) {
        // The strip is told to follow the playhead only while something plays and auto-scroll is
        // on, so a stopped player does not move the user's view.
        m_strip->SetPlayheadTime(p, m_autoScroll && (m_playing || m_playingRanges));
        if (repaintNow)
            m_strip->UpdateWindow();
    }
    if (m_timeText.GetWidget())
        m_timeText.SetWindowText(FormatPlayerTime(p) + u" / " + FormatPlayerTime(length));
}

void CPlayerViewBase::OnPositionTimer()
{
    const LONGLONG p = GetCurrentPosition();
    const LONGLONG length = m_strip ? m_strip->GetScale()->length : 0;
    // With auto-scroll off, playback that runs off the timeline is paused. Pause updates the
    // display and tells the host, so the rest is skipped.
    if (!m_autoScroll && (p < 0 || p > length) && (m_playing || m_playingRanges)) {
        Pause();
        return;
    }
    UpdatePositionDisplay(false);
    if (m_host)
        m_host->OnPlayerPositionChanged(p);
}

void CPlayerViewBase::Play()
{
    if (!CanPlay() || !m_currentPreview)
        return;
    const LONGLONG p = GetCurrentPosition();
    // Seeks to the position it already has, with -1 for the stop. The player's own Seek would
    // return early here, since the position does not change.
    m_currentPreview->Seek(p, -1, true);
    if (m_autoScroll)
        ScrollToPlayhead(p);
    m_currentPreview->Play();
    m_playing = 1;
    // Turns range playback into plain playback, so OnPlaybackComplete will rewind at the end
    // instead of looking for a next range.
    m_playingRanges = 0;
    UpdateControls();
    StartPositionTimer();
    if (m_host)
        m_host->OnPlayerStarted();
}

void CPlayerViewBase::NotifyPaused()
{
    if (m_host)
        m_host->OnPlayerPaused();
}

// Can be called in any state: the host is told only if a flag was set, so pausing an idle player
// sends no notice. Many methods call it first, before they move the playhead or change the item.
void CPlayerViewBase::Pause()
{
    if (m_currentPreview && m_currentPreview->IsPlaying())
        m_currentPreview->Pause();
    KillPositionTimer();
    // Read before the flags are cleared, or the notice below would not be sent.
    const bool was = m_playing || m_playingRanges;
    m_playing = m_playingRanges = 0;
    UpdateControls();
    if (was) {
        UpdatePositionDisplay(false);
        NotifyPaused();
    }
}

// Ends range playback where it stands, but rewinds plain playback to 0. Unlike Pause it tells the
// host even if nothing was playing.
void CPlayerViewBase::StopPlayback()
{
    if (m_currentPreview)
        m_currentPreview->Pause();
    // The flag decides about the rewind, so it must be tested before both flags are cleared below.
    if (m_playingRanges)
        m_playingRanges = 0;
    else
        Seek(0, true);
    KillPositionTimer();
    m_playing = m_playingRanges = 0;
    UpdateControls();
    UpdatePositionDisplay(false);
    NotifyPaused();
}

// Handles the end of a range or of the recording. Plain playback rewinds to 0 and stops; range
// playback pauses at the end of its last range or asks for the next one.
void CPlayerViewBase::OnPlaybackComplete()
{
    if (m_currentPreview)
        m_currentPreview->Pause();
    if (m_playingRanges) {
        // Posted and not called, so the next range starts after this call has returned. The flags
        // stay set meanwhile, which is what OnPlayNextSegment checks.
        if (m_pendingRanges.empty())
            Pause();
        else
            PostMessage(m_nextSegmentMessage, 0, 0);
        return;
    }
    Seek(0, true);
    KillPositionTimer();
    m_playing = m_playingRanges = 0;
    UpdateControls();
    UpdatePositionDisplay(false);
    NotifyPaused();
}

void CPlayerViewBase::StepBack()
{
    if (!CanPlay() || !m_currentPreview)
        return;
    // Held at 0, so a step back from near the start lands on the start.
    const LONGLONG t = std::max<LONGLONG>(GetCurrentPosition() - kStep, 0);
    Seek(t, true);
    m_playing = m_playingRanges = 0;
    UpdateControls();
    UpdatePositionDisplay(true);
    if (m_host)
        m_host->OnPlayerPositionChanged(t);
}

void CPlayerViewBase::StepForward()
{
    if (!CanPlay() || !m_currentPreview)
        return;
    const LONGLONG t = std::min<LONGLONG>(GetCurrentPosition() + kStep, m_currentPreview->GetDuration());
    Seek(t, true);
    m_playing = m_playingRanges = 0;
    UpdateControls();
    UpdatePositionDisplay(true);
    if (m_host)
        m_host->OnPlayerPositionChanged(t);
}

void CPlayerViewBase::PreviousFrame()
{
    if (!CanPlay() || !m_currentPreview)
        return;
    // The preview decides how far one frame is, so the position sent to the host is read back
    // afterwards.
    m_currentPreview->StepBackward();
    m_playing = m_playingRanges = 0;
    UpdateControls();
    UpdatePositionDisplay(true);
    if (m_host)
        m_host->OnPlayerPositionChanged(GetCurrentPosition());
}

void CPlayerViewBase::NextFrame()
{
    if (!CanPlay() || !m_currentPreview)
        return;
    m_currentPreview->StepForward();
    m_playing = m_playingRanges = 0;
    UpdateControls();
    UpdatePositionDisplay(true);
    if (m_host)
        m_host->OnPlayerPositionChanged(GetCurrentPosition());
}

void CPlayerViewBase::OnJumpToTime()
{
    if (!m_currentPreview)
        return;
    CJumpToDlg dialog(GetCurrentPosition(), EngineDuration());
    if (dialog.DoModal() != IDOK)
        return;
    OnPlaybackComplete();
    // The dialog's value is in milliseconds: 90000, or a minute and a half, becomes 900000000. It
    // is widened before the multiplication to keep large values in 64 bits.
    Seek(static_cast<LONGLONG>(dialog.m_edit.m_value) * 10000, true);
}

// Works out every button state afresh from the predicates, so it must run after the flags or the
// selection have changed. It does nothing before the view has a widget, and skips controls that
// have none.
void CPlayerViewBase::UpdateControls()
{
    if (!GetWidget())
        return;
    const bool busy = m_playing || m_playingRanges;
    m_playImage = busy ? IDB_PLAYER_PAUSE : IDB_PLAYER_PLAY;
    if (m_btnPlay.GetWidget()) {
        m_btnPlay.SetIcon(busy ? IDB_PLAYER_PAUSE : IDB_PLAYER_PLAY, 24, 24,
                          QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_VCENTER, false, true);
        m_btnPlay.EnableWindow(IsIdle() || IsPlayingPlainly());
    }
    auto enable = [](CWnd& wnd, bool on) {
        if (wnd.GetWidget())
            wnd.EnableWindow(on);
    };
    enable(m_btnStepBack, IsSteppable());
    enable(m_btnStepForward, IsSteppable());
    enable(m_btnPlayItem, IsItemPlayable() || IsSelectionPlayable());
    enable(m_btnSelStart, IsRecordingEditable());
    enable(m_btnSelEnd, IsRecordingEditable());
    enable(m_btnCreateTask, IsTaskCreatable());
    enable(m_btnCreateClip, IsClipCreatable());
    enable(m_btnCreateMarker, IsRecordingEditable());
    const bool texts = IsIdle() || IsPlayingPlainly();
    enable(m_timeText, texts);
    enable(m_selStartText, texts);
    enable(m_selEndText, texts);
    enable(m_objectName, texts);
    UpdateZoomButtons();
    enable(m_filterButton, m_currentPreview && m_playerMode == kRecording);
}

// Blocks the strip at once, but the buttons keep their state until UpdateControls runs next.
void CPlayerViewBase::SetEditLocked(int locked)
{
    m_editLocked = locked;
    if (m_strip)
        m_strip->EnableWindow(locked == 0);
}

// ---- IProjectPlayer ----

bool CPlayerViewBase::ShowsRecording(const GUID& recording) const
{
    return m_currentSession && m_currentSession->GetGUID() == recording;
}

LONGLONG CPlayerViewBase::GetPlayLength() const
{
    return m_currentPreview ? m_currentPreview->GetDuration() : 0;
}

IProjectPlayer::Playback CPlayerViewBase::GetPlayback() const
{
    // Tested first because m_playing is also 1 while ranges play; the other order would report
    // them as plain playback.
    if (m_playingRanges)
        return Playback::Range;
    return m_playing ? Playback::Plain : Playback::None;
}

// Takes a value from GetPlayback to start the same kind again. Ranges are read anew from the strip
// and picked up at the current position; None does nothing.
void CPlayerViewBase::ResumePlayback(Playback kind)
{
    if (kind == Playback::Range) {
        if (!m_playingRanges)
            PlayTaskRanges();
    } else if (kind == Playback::Plain) {
        Play();
    }
}

// ---- the rest of the offer ----

LONGLONG CPlayerViewBase::TimeToFrame(LONGLONG t)
{
    if (!m_engine)
        return 0;
    double fps = 0.0;
    m_engine->GetVideoFrameRate(&fps);
    // The result is cut off to a whole frame: 25000000 units are 2.5 s, which at 30 frames per
    // second gives frame 75. If no rate is filled in, fps stays 0 and so does the result.
    return static_cast<LONGLONG>(static_cast<double>(t) / 1e7 * fps);
}

// The movie preview's own setting wins; the stored value answers while there is no such window.
int CPlayerViewBase::GetShrinkToFit() const
{
    if (CMoviePreviewWnd* movie = MoviePreview())
        return movie->IsShrinkToFit() ? 1 : 0;
    return m_shrinkToFit;
}

void CPlayerViewBase::SetShrinkToFit(int state)
{
    m_shrinkToFit = state;
    if (CMoviePreviewWnd* movie = MoviePreview())
        movie->SetShrinkToFit(state != 0);
    if (m_posterPreview && m_posterPreview->GetWidget())
        m_posterPreview->SetShrinkToFit(state != 0);
}

void CPlayerViewBase::RefreshPreview()
{
    if (m_currentPreview)
        m_currentPreview->RefreshFrame();
}

bool CPlayerViewBase::IsApplyEnabled() const
{
    return m_btnApply.GetWidget() && m_btnApply.IsWindowEnabled();
}

void CPlayerViewBase::EnableApplyCancel(bool on)
{
    if (m_btnApply.GetWidget())
        m_btnApply.EnableWindow(on);
    if (m_btnCancel.GetWidget())
        m_btnCancel.EnableWindow(on);
}

// Stops the movie preview's queue thread; the window itself is not destroyed here.
void CPlayerViewBase::DestroyPreviewWindow()
{
    if (CMoviePreviewWnd* movie = MoviePreview())
        movie->StopQueueThread();
}

void CPlayerViewBase::UpdatePanelLayout()
{
    CDockablePane* pane = GetPane();
    if (!m_host || !pane)
        return;
    pane->m_minTrackX = m_host->GetTimelineLeftInset();
    pane->m_maxHeight = m_host->GetTimelineMaxHeight();
}

// Applies a clip's camera placement to the engine, or the default one if the clip is null or not a
// CMovieClip. It does not store the clip. The callers here pause or stop first, because the seeks
// below pass no range stop.
HRESULT CPlayerViewBase::SetCurrentItem(const std::shared_ptr<IProjectMovieClip>& clip)
{
    if (!m_engine)
        return E_FAIL;
    RECT rect{};
    float factor = 0.0f;
    if (auto* movie = dynamic_cast<CMovieClip*>(clip.get())) {
        const CPIPPosition pip = movie->GetPIPPosition();
        pip.ToPixels(rect, movie->GetFrameWidth(), movie->GetFrameHeight());
        // Opacity is a percentage, so 75 becomes 0.75. A clip without a camera gets 0.
        factor = movie->HasCamera() ? static_cast<float>(pip.GetOpacity()) / 100.0f : 0.0f;
    } else {
        CPIPPosition pip;
        pip.LoadDefault();
        pip.ToPixels(rect, m_pipFrameWidth, m_pipFrameHeight);
        factor = static_cast<float>(pip.GetOpacity()) / 100.0f;
    }
    CTimeline* timeline = m_engine->GetCameraTimeline();
    const HRESULT hr = timeline ? timeline->SetPIPPlacement(rect, factor) : E_FAIL;
    const LONGLONG p = GetCurrentPosition();
    if (m_currentPreview) {
        // Moves one unit away and back, so the preview is sought twice and ends at the position it
        // had. This runs even if the placement failed; hr still reports that failure.
        m_currentPreview->Seek(p + 1, -1, true);
        m_currentPreview->Seek(p, -1, true);
    }
    return hr;
}

void CPlayerViewBase::ShowClipName(const std::shared_ptr<IProjectMovieClip>& clip)
{
    if (!m_objectName.GetWidget() || !clip)
        return;
    CString name = clip->GetName();
    if (name.IsEmpty())
        name.LoadString(IDS_PLAYER_CLIP_NAME);
    m_objectName.SetWindowText(name);
}

void CPlayerViewBase::ShowTaskName(ITavexEventTask* task)
{
    if (!m_objectName.GetWidget() || !task)
        return;
    CString name;
    BSTR text = nullptr;
    if (SUCCEEDED(task->GetTaskName(&text)) && text)
        name = CString(text);
    // Runs on failure too; SysFreeString accepts a null pointer.
    SysFreeString(text);
    if (name.IsEmpty())
        name.LoadString(IDS_PLAYER_TASK_NAME);
    m_objectName.SetWindowText(name);
}

void CPlayerViewBase::SetCaption(const CString& caption)
{
    m_caption = caption;
    // Repaints just the caption band at the top, not the whole view.
    if (QWidget* widget = GetWidget())
        widget->update(0, 0, widget->width(), m_captionHeight);
}

bool CPlayerViewBase::IsPlaybackActive()
{
    return CanPlay() && m_currentPreview && (m_playing || m_playingRanges);
}

bool CPlayerViewBase::IsTaskShown() const
{
    return IsStripShowingTask();
}

void CPlayerViewBase::SetAutoScroll(bool on)
{
    m_autoScroll = on;
    // The strip's scale has its own copy of the setting, and both must change together.
    if (m_strip)
        m_strip->GetScale()->autoScroll = on;
}

void CPlayerViewBase::SetCurrentRecording(const std::shared_ptr<QVXSorvaSession>& recording)
{
    m_currentSession = recording;
    // Without a recording the id becomes GUID_NULL, so that the last one's id does not linger.
    m_sessionGuid = recording ? recording->GetGUID() : GUID_NULL;
}
