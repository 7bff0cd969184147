// Loading onto the engine: a recording (laid out by SessionTimeline.cpp), a
// clip, the recording chosen by identity, the frame-rate limit of loaded
// media, the default camera placement command, and the refreshes that keep
// a shown clip or recording current as the project changes.
#include <player/PlayerViewBase.h>

#include <player/SessionTimeline.h>
#include <player/timeline/PlayerPanelView.h>

#include <controls/ModalDialogs.h>
#include <media/CDShowControl.h>
#include <media/MovieWnd.h>
#include <presenter/clips/ClipBase.h>
#include <presenter/clips/MovieClip.h>
#include <presenter/clips/PIPPosition.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <timeline/CTimeline.h>
#include <utility/Diagnostics.h>

#include <interfaces/TreeDragNode.h>

#include <platform/win/MessageBox.h>
#include <resources/manager/media_ids.h>
#include <resources/manager/player_ids.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

namespace {

// Begins a wait cursor, ended on every way out.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so nested waits work as long as each one set is
    // restored exactly once.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time when destroyed, taking away an outer wait
    // cursor; copying is therefore ruled out.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Holds the one placement dialog shared by all players. It is empty until
// SetDefaultPlacementDialog fills it, so the caller tests it before calling.
CPlayerViewBase::DefaultPlacementDialog& PlacementDialog()
{
    static CPlayerViewBase::DefaultPlacementDialog dialog;
    return dialog;
}

} // namespace

void CPlayerViewBase::SetDefaultPlacementDialog(DefaultPlacementDialog dialog)
{
    PlacementDialog() = std::move(dialog);
}

// Empties the engine and lays the recording out on it. Answers 1 without an engine or a recording,
// otherwise whatever the layout answers; a null usePIP counts as no picture-in-picture. With an
// engine but no recording the old timeline is still cleared.
int CPlayerViewBase::LoadSessionTimelineWorker(std::shared_ptr<QVXSorvaSession> recording, const int* usePIP)
{
    WaitCursor wait;
    m_loadFailedFile.Empty();
    if (!m_engine)
        return 1;
    // Playback stops, then the action thread ends, and only then is the timeline cleared. LoadClip
    // keeps the same order.
    StopPlayback();
    m_engine->KillActionThread(TRUE);
    m_engine->ClearTimeline();
    // The recording is passed by value, so it stays alive here even when the caller handed in
    // m_currentSession itself.
    m_currentSession.reset();
    if (m_movieWnd)
        m_movieWnd->SetPrimeTransitions(FALSE);
    SetSelection(0, 0, true, 1);
    // Zeroed before the early return, so a load without a recording leaves no frame size from the
    // previous one.
    m_pipFrameWidth = m_pipFrameHeight = 0;
    if (!recording)
        return 1;
    CSessionTimelineTarget target(*m_engine);
    SessionLayoutResult result;
    const int answer =
        LayOutSessionTimeline(ReadSessionMediaFiles(*recording), target, usePIP && *usePIP != 0, &result);
    m_pipFrameWidth = result.screenWidth;
    m_pipFrameHeight = result.screenHeight;
    m_loadFailedFile = result.failedFile;
    return answer;
}

// Makes the recording with this identity the shown one. Answer 0 shows it and answer 1 forgets the
// identity and the recording; other answers leave the mode and the strip as they were. On answer 1
// the player is emptied and the failure reported only for a real identity, not for GUID_NULL.
void CPlayerViewBase::SetCurrentSession(const GUID& guid)
{
    SetSessionGuid(guid);
    const std::shared_ptr<QVXSorvaSession> recording = ICurrentSession::GetCurrentSession();
    m_loadFailedFile.Empty();
    const int answer = LoadRecording(recording);
    // Once a load ends in anything but 1, the same recording may be reported again if it fails
    // later.
    if (answer != 1)
        m_reportedLoadFailure = GUID_NULL;
    if (answer == 0) {
        // Handed over before the mode is set, because SetPlayerMode takes the caption from the
        // current recording.
        SetCurrentRecording(recording);
        if (m_strip)
            m_strip->SetRecording(guid);
        SetPlayerMode(kRecording);
        UpdatePositionDisplay();
    } else if (answer == 1) {
        SetSessionGuid(GUID_NULL);
        if (m_strip)
            m_strip->SetRecording(GUID_NULL);
        m_currentSession.reset();
        if (guid != GUID_NULL) {
            ClearPlayer();
            UpdatePositionDisplay();
            ReportLoadFailure(guid);
        }
    }
}

void CPlayerViewBase::ReportLoadFailure(const GUID& guid)
{
    // Only a file the engine refused is the user's to know of; the frames
    // load the same recording again on every show and project notice, so a
    // recording is reported once until another one is shown.
    if (m_loadFailedFile.IsEmpty() || guid == m_reportedLoadFailure)
        return;
    // Within a project update (a new project's or an import's recordings
    // still arriving) the files may not be whole yet; the load after the
    // update tells.
    if (const CManagerProject* project = CManagerProject::GetExistingInstance(); project && project->IsUpdating())
        return;
    // Noted only after the update check above, so a failure met during an update does not use up
    // the recording's one report.
    m_reportedLoadFailure = guid;
    CString text;
    if (QFileInfo::exists(m_loadFailedFile.qt()))
        text.Format(IDS_PLAYER_OPEN_FAILED, m_loadFailedFile.GetString());
    else
        text.Format(IDS_MEDIA_FILE_MISSING, m_loadFailedFile.GetString());
    // Shown from the event loop, not inside the selection that loads it.
    QWidget* widget = GetWidget();
    if (!widget) {
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The widget is the timer's context: if it is destroyed first, the message is not shown. The
    // text is captured by value because this method has returned by then.
    QTimer::singleShot(0, widget, [text] { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); });
}

// Only ever lowers the rate. With a limit of 10, media at 30 drops to 10 for both video and
// camera, while media at 5 stays at 5. If the current rate can't be read, nothing changes.
void CPlayerViewBase::LimitOutputFrameRate(double fps)
{
    if (!m_engine)
        return;
    double current = 0.0;
    if (FAILED(m_engine->GetVideoFrameRate(&current)) || fps >= current)
        return;
    m_engine->SetVideoFrameRate(fps);
    m_engine->SetCameraFrameRate(fps);
}

// Needs an engine, which LoadClip has checked before it calls this; only the timeline may be
// absent.
void CPlayerViewBase::UpdateGroupFormats()
{
    m_engine->UpdateCameraFormat();
    m_engine->UpdateVideoFormat(TRUE);
    if (QVXDSTimeline* timeline = m_engine->GetTimeline())
        timeline->UpdateAudioGroupFormat(TRUE);
}

void CPlayerViewBase::SetTimelinePIP(BOOL on)
{
    if (CTimeline* timeline = m_engine ? m_engine->GetCameraTimeline() : nullptr)
        timeline->m_bCameraInPIP = on;
}

// Puts one clip on an emptied timeline. Answers 0 when loaded, 1 without a clip or an engine, and
// 3 when the clip is already showing. The mode is left to the caller, which sets it after answer
// 0.
int CPlayerViewBase::LoadClip(const std::shared_ptr<CClipBase>& clip)
{
    WaitCursor wait;
    if (!clip || !HasEngine())
        return 1;
    // The mode is tested too, because m_currentClip outlives its showing: ClearPlayer goes to the
    // welcome mode without dropping it, and the clip must then be loaded afresh.
    if (clip == m_currentClip && (m_playerMode == kVideoClip || m_playerMode == kTitleClip || m_playerMode == kGraph))
        return 3;
    StopPlayback();
    m_currentSession.reset();
    m_currentClip = clip;
    if (!m_engine)
        return 0; // the tests' players without an engine
    m_engine->KillActionThread(TRUE);
    m_engine->ClearTimeline();
    if (m_movieWnd)
        m_movieWnd->SetPrimeTransitions(FALSE);
    SetTimelinePIP(FALSE);
    CDShowClipTimeline target(*m_engine);
    LONGLONG start = 0;
    clip->AddToTimeline(target, start, 0, 0);
    UpdateGroupFormats();
    LimitOutputFrameRate(10.0);
    // Comes last, once the clip, the formats and the lowered frame rate are all in place.
    m_engine->Refresh(0, TRUE);
    return 0;
}

void CPlayerViewBase::OnAdjustDefaultPIPPosition()
{
    if (!m_engine)
        return;
    CPlaybackPauser pauser;
    int width = 0, height = 0;
    // A failed query is logged and does not stop the command.
    if (FAILED(m_engine->GetResolutionAtTime(0, &width, &height)))
        VerifyLogWrite(u"%s", u"CPlayerViewBase::OnAdjustDefaultPIPPosition - GetResolutionAtTime failed");
    const LONGLONG t = GetCurrentPosition();
    // Both pictures stay null when no recording is current, so the dialog has to accept null.
    // Ownership passes to it.
    std::unique_ptr<QImage> screen, camera;
    if (m_currentSession) {
        screen = m_currentSession->GetScreenFrameBitmap(t);
        camera = m_currentSession->GetCameraFrameBitmap(t);
    }
    if (!PlacementDialog() || !PlacementDialog()(width, height, std::move(screen), std::move(camera)))
        return;
    WaitCursor wait;
    // The current item is dropped unless a video clip is selected in the tree. Without a host
    // nothing counts as selected, so it is dropped as well.
    auto* selected = m_host ? static_cast<ITreeDragNode*>(m_host->GetSelectedTreeNode()) : nullptr;
    if (!selected || selected->GetNodeKind() != ITreeDragNode::VideoClipNode)
        SetCurrentItem(nullptr);
}

// ---- the shown clip or recording as the project changes ----

void CPlayerViewBase::ReloadShownClip(int mode, bool listed)
{
    // Does nothing in another mode, so the title clip, graph and video clip refreshes can each be
    // called on a change and only the one being shown acts.
    if (!m_engine || m_playerMode != mode)
        return;
    if (listed) {
        // A copy is needed because LoadClip takes a reference: passing the member after its reset
        // would pass null.
        std::shared_ptr<CClipBase> clip = m_currentClip;
        m_currentClip.reset(); // else LoadClip answers 3
        if (LoadClip(clip) == 0) {
            SetPlayerMode(mode);
            StopPlayback();
            return;
        }
    }
    // Reached when the clip is no longer listed or could not be loaded again; the timeline is
    // emptied before the player turns to the welcome picture.
    m_engine->KillActionThread(TRUE);
    m_engine->ClearTimeline();
    m_currentClip.reset();
    ClearPlayer();
}

// Setting the same mode again reads the recording's name and length afresh. Anything else on show
// stays while a project is open.
void CPlayerViewBase::RefreshShownRecording()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (m_playerMode == kRecording)
        SetPlayerMode(kRecording);
    else if (!project || !project->IsOpen())
        ClearPlayer();
}

void CPlayerViewBase::RefreshShownTitleClip()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    std::vector<std::shared_ptr<IProjectClip>> clips;
    if (project)
        project->GetTitleClips(clips);
    bool listed = false;
    // Matches by object, not by name; the cast brings both pointers to the same base class so that
    // they can be compared.
    for (const auto& each : clips)
        listed = listed || each.get() == static_cast<IProjectClip*>(m_currentClip.get());
    ReloadShownClip(kTitleClip, listed);
}

void CPlayerViewBase::RefreshShownGraph()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    bool listed = false;
    if (project && m_currentClip)
        for (const auto& study : project->GetStudies())
            listed = listed || (study && study->HasGraph(m_currentClip.get()));
    ReloadShownClip(kGraph, listed);
}

void CPlayerViewBase::RefreshShownVideoClip()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    bool listed = false;
    // The recording is looked up by its identity because LoadClip has let go of m_currentSession.
    // A clip that belongs to another recording counts as not listed.
    if (project && m_currentClip)
        if (const auto recording = project->FindSession(GetSessionGuid()))
            for (const auto& each : recording->GetMovieClips())
                listed = listed || each.get() == dynamic_cast<IProjectMovieClip*>(m_currentClip.get());
    ReloadShownClip(kVideoClip, listed);
}
