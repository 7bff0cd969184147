// What the player shows: the modes, emptying the player, the view state
// kept while the frame is hidden, the strip's task or clip, project changes
// and tree nodes dropped on the player. Loading recordings and clips onto
// the engine is the loader's; the base keeps the least of it.
#include <player/PlayerViewBase.h>

#include <player/timeline/PlayerPanelView.h>

#include <media/CDShowControl.h>
#include <media/MovieWnd.h>
#include <presenter/clips/ClipBase.h>
#include <presenter/clips/MovieClip.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <interfaces/TavexAnnotationEvents.h>
#include <interfaces/TreeNodeDragFormat.h>

#include <platform/com/ComPtr.h>
#include <platform/win/Archive.h>
#include <platform/win/File.h>

#include <resources/manager/player_ids.h>

#include <QWidget>

// Switches what the player shows and rebuilds the caption, background, strip, selection, visible
// window and buttons to match. It runs in full even when the mode stays the same, which
// RefreshShownRecording relies on. The host hears of a mode change only when there is one, but of
// changed content on every call. Captions and selections come from m_currentSession and
// m_currentClip, so callers set those first.
void CPlayerViewBase::SetPlayerMode(int mode)
{
    if (mode != m_playerMode) {
        m_playerMode = mode;
        if (m_host)
            m_host->OnPlayerModeChanged();
    }
    // Locked while the view is rebuilt; near the end it is unlocked again for every mode but the
    // welcome one.
    SetEditLocked(TRUE);
    ClearItemDisplay();
    CString caption, kind;
    CMoviePreviewWnd* preview = nullptr;
    switch (mode) {
    case kWelcome:
        caption.LoadString(IDS_PLAYER_WELCOME);
        preview = m_logoPreview;
        break;
    case kRecording:
        kind.LoadString(IDS_PLAYER_RECORDING);
        caption.Format(u"%s - %s", kind.GetString(), m_currentSession ? m_currentSession->GetName().GetString() : u"");
        preview = MoviePreview();
        break;
    case kHighlight:
    case kHighlightStill:
        caption.LoadString(IDS_PLAYER_HIGHLIGHT_PREVIEW);
        preview = mode == kHighlight ? MoviePreview() : m_posterPreview;
        break;
    case kVideoClip:
        if (auto* clip = dynamic_cast<CMovieClip*>(m_currentClip.get())) {
            kind.LoadString(IDS_PLAYER_VIDEO_CLIP);
            caption.Format(u"%s - %s", kind.GetString(), clip->GetName().GetString());
            // The clip's own range becomes the selection. The strip step further down leaves this
            // mode out, or it would replace the range with the whole length.
            SetSelection(clip->GetStartTime(), clip->GetEndTime(), false, 1);
        }
        preview = MoviePreview();
        break;
    case kTitleClip:
    case kGraph: {
        kind.LoadString(mode == kTitleClip ? IDS_PLAYER_TITLE_CLIP : IDS_PLAYER_GRAPH);
        const CString name = m_currentClip ? m_currentClip->GetName() : CString();
        // An unnamed title clip shows its kind alone, without a dangling dash.
        if (name.IsEmpty() && mode == kTitleClip)
            caption.Format(u"%s", kind.GetString());
        else
            caption.Format(u"%s - %s", kind.GetString(), name.GetString());
        preview = MoviePreview();
        if (preview) {
            preview->UpdateVideoWindow(true, false);
            preview->Seek(-1, -1, true);
        }
        break;
    }
    default:
        break;
    }
    // This test, like the one on kRecording below and the range check in InitPlayer, depends on
    // the numeric order of the modes, so a new mode must be placed with that in mind.
    if (m_strip && mode >= kHighlight)
        m_strip->ClearAll();
    SetCaption(caption);
    m_background = mode == kWelcome ? m_welcomeColour : m_normalColour;
    OnSysColorChange();
    Invalidate();
    // True only for a loaded movie window; the logo and the poster never count as loaded media.
    m_mediaLoaded = preview && preview == MoviePreview() && preview->IsLoaded();
    m_currentPreview = preview;
    if (m_strip) {
        // Modes without a preview get length 0, so their strip and selection collapse to nothing.
        const LONGLONG duration = preview ? preview->GetDuration() : 0;
        m_strip->SetLength(duration);
        m_strip->SetPlayheadTime(0, false);
        m_strip->ShowSelection(mode != kRecording && mode != kVideoClip);
        if (mode != kHighlight && mode != kVideoClip)
            SetSelection(0, duration, true, 1);
    }
    if (preview) {
        preview->UpdateVideoWindow(true, false);
        if (mode >= kRecording)
            preview->SetShrinkToFit(m_shrinkToFit != 0);
    }
    // Shows the chosen window and hides the others, skipping those that don't exist. For
    // kHighlightStill the poster is shown while the movie window and the logo are hidden.
    for (CMoviePreviewWnd* window : {MoviePreview(), m_logoPreview, m_posterPreview})
        if (window && window->GetWidget())
            window->ShowWindow(window == preview ? SW_SHOW : SW_HIDE);
    if (GetWidget())
        ShowWindow(SW_SHOW);
    SetEditLocked(mode == kWelcome);
    // Cleared before the buttons are updated and the host is told, so both find the player marked
    // as not playing.
    m_playing = m_playingRanges = 0;
    UpdateControls();
    if (m_host)
        m_host->OnPlayerContentChanged();
}

// Returns to the welcome picture but keeps m_currentClip and m_currentSession. Callers that want
// them gone, such as ReloadShownClip, reset them on their own.
void CPlayerViewBase::ClearPlayer()
{
    SetPlayerMode(kWelcome);
    // Rebuilt to take the last picture away; a movie window that never
    // loaded one (the first showing) has none.
    if (m_engine && MoviePreview() && MoviePreview()->IsLoaded())
        m_engine->Refresh(0, TRUE);
}

// The base loads nothing. SetCurrentSession acts on 0 and 1 only, so 4 makes it leave the view
// alone, whereas InitPlayer takes it as a failure for a recording and empties the player.
int CPlayerViewBase::LoadRecording(const std::shared_ptr<QVXSorvaSession>&)
{
    return 4;
}

// Shows one clip of the list and plays it if asked. A movie clip is shown as a range and plays its
// selection; other clips are loaded through LoadClip. Answers 0 for an emptied player or a shown
// clip, otherwise LoadClip's answer. A list whose first entry is null is treated as empty.
int CPlayerViewBase::PlayClip(const std::vector<std::shared_ptr<CClipBase>>& clips, bool play)
{
    if (clips.empty() || !clips.front()) {
        ClearPlayer();
        m_currentClip.reset();
        return 0;
    }
    std::shared_ptr<CClipBase> clip = PickClip(clips);
    if (auto movie = std::dynamic_pointer_cast<CMovieClip>(clip)) {
        // Comes before PlayRanges, which takes the current selection as the range to play.
        ShowVideoClipRange(movie);
        m_currentClip = clip;
        if (play)
            PlayRanges({GetSelectionStart(), GetSelectionEnd()});
        return 0;
    }
    const int answer = LoadClip(clip);
    if (answer == 0) {
        // Set before SetPlayerMode, which reads the clip's name for the caption.
        m_currentClip = clip;
        SetPlayerMode(clip->GetClipKind() == IProjectClip::TitleClip ? kTitleClip : kGraph);
        StopPlayback();
        if (play)
            Play();
    } else if (answer == 3) {
        // Answer 3 means the clip is already on the engine, so playback is only stopped and, if
        // asked, started again.
        StopPlayback();
        if (play)
            Play();
    } else {
        ClearPlayer();
    }
    return answer;
}

// Prefers the clip already current, which lets LoadClip answer 3 instead of loading again. From
// {A, B} with B current it picks B; with neither current it picks A.
std::shared_ptr<CClipBase> CPlayerViewBase::PickClip(const std::vector<std::shared_ptr<CClipBase>>& clips) const
{
    for (const auto& each : clips)
        if (each && each == m_currentClip)
            return each;
    return clips.empty() ? nullptr : clips.front();
}

// Both arguments are ignored here: the base has no highlight preview and falls back to the welcome
// picture.
void CPlayerViewBase::ShowHighlightPreview(int, bool)
{
    ClearPlayer();
}

// Besides the strip's ranges this turns Apply and Cancel off, so a pending edit disappears from
// view. RefreshShownItem avoids it while Apply is enabled.
void CPlayerViewBase::ClearItemDisplay()
{
    if (m_strip)
        m_strip->ClearRanges();
    EnableApplyCancel(false);
    if (m_objectName.GetWidget())
        m_objectName.SetWindowText(CString());
}

void CPlayerViewBase::ShowTaskOnTimeline(ITavexEventTask* task)
{
    ClearItemDisplay();
    if (m_strip)
        m_strip->ShowTask(task);
    ShowTaskName(task);
    UpdateZoomButtons();
}

void CPlayerViewBase::ShowVideoClipOnTimeline(const std::shared_ptr<IProjectMovieClip>& clip)
{
    ClearItemDisplay();
    if (m_strip)
        m_strip->ShowVideoClip(clip, false);
    ShowClipName(clip);
    UpdateZoomButtons();
}

// Tells whether the strip already shows this node's task or clip, compared by object. Other kinds
// of node never match.
bool CPlayerViewBase::IsTreeNodeShown(ITreeDragNode* node) const
{
    if (!node || !m_strip)
        return false;
    switch (node->GetNodeKind()) {
    case ITreeDragNode::Task: {
        if (!m_strip->IsShowingTask())
            return false;
        CComPtr<ITavexEventTask> task;
        // GetTask hands over a reference. Attach takes it without adding another, so the smart
        // pointer's release balances it; plain assignment would leak one.
        task.Attach(m_strip->GetTask());
        return task.p && task.p == node->GetTaskEvent();
    }
    case ITreeDragNode::VideoClipNode:
        // The strip's clip must not be null, otherwise it would match a node whose clip fails the
        // cast.
        return m_strip->IsShowingClip() && m_strip->GetClip() &&
               m_strip->GetClip() == std::dynamic_pointer_cast<IProjectMovieClip>(node->GetClip());
    default:
        return false;
    }
}

bool CPlayerViewBase::IsClipShown(const std::shared_ptr<IProjectMovieClip>& clip) const
{
    return clip && m_strip && m_strip->IsShowingClip() && m_strip->GetClip() == clip;
}

// Answers true only when a task or clip was put on the strip. A recording just clears the item
// display and answers false.
bool CPlayerViewBase::ShowTreeNodeOnTimeline(ITreeDragNode* node)
{
    if (!node)
        return false;
    switch (node->GetNodeKind()) {
    case ITreeDragNode::Task:
        ShowTaskOnTimeline(node->GetTaskEvent());
        return true;
    case ITreeDragNode::Recording:
        ClearItemDisplay();
        EnableApplyCancel(false);
        return false;
    case ITreeDragNode::VideoClipNode:
        if (auto clip = std::dynamic_pointer_cast<IProjectMovieClip>(node->GetClip())) {
            ShowVideoClipOnTimeline(clip);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CPlayerViewBase::RefreshShownItem()
{
    if (!m_strip || !IsShownItemValid())
        return;
    if (m_strip->IsShowingClip()) {
        // While Apply is enabled an edit is pending, so only the name is refreshed. Showing the
        // item anew would clear the ranges and the Apply state. The task branch below does the
        // same.
        if (IsApplyEnabled())
            ShowClipName(m_strip->GetClip());
        else
            ShowVideoClipOnTimeline(m_strip->GetClip());
        return;
    }
    CComPtr<ITavexEventTask> task;
    task.Attach(m_strip->GetTask());
    if (IsApplyEnabled())
        ShowTaskName(task);
    else
        ShowTaskOnTimeline(task);
}

// The shown clip or task must still be among those of the current recording, compared by object.
// It is false without a strip, without a current recording, or when the strip shows neither, which
// makes OnProjectChanged clear the display.
bool CPlayerViewBase::IsShownItemValid()
{
    if (!m_strip || !m_currentSession)
        return false;
    if (m_strip->IsShowingClip()) {
        const auto clip = m_strip->GetClip();
        for (const auto& each : m_currentSession->GetMovieClips())
            if (each == clip)
                return true;
        return false;
    }
    if (m_strip->IsShowingTask()) {
        CComPtr<ITavexEventTask> task;
        task.Attach(m_strip->GetTask());
        std::vector<CComPtr<ITavexEventTask>> tasks;
        m_currentSession->GetTasks(tasks, nullptr);
        for (const auto& each : tasks)
            if (each.p == task.p)
                return true;
    }
    return false;
}

BOOL CPlayerViewBase::OnProjectChanged(ProjectChangeInfo info)
{
    if (!m_strip)
        return TRUE;
    if (info.Markers || info.MarkerDeleted || info.MarkerDefinitions)
        m_strip->RebuildMarkers();
    if (info.VideoClips || info.Tasks) {
        // A shown item that was deleted fails this check and is cleared; one that is still there
        // is drawn with its new data.
        if (IsShownItemValid())
            RefreshShownItem();
        else
            ClearItemDisplay();
    }
    // Handled after the item refresh, so whatever that put on the strip is cleared again when the
    // whole project was replaced.
    if (info.ProjectReplaced) {
        SetMarkerFilterOff();
        ClearItemDisplay();
        ClearPlayer();
    }
    if ((info.StudyDetails || info.SearchResults) && m_strip->GetRebuildCount() >= 0)
        m_strip->LoadMarkerFilter();
    return TRUE;
}

// Keeps the view in m_remembered and empties the player; InitPlayer brings it back. With destroy
// set, the movie window and the engine go too. The recording and clip members stay, as InitPlayer
// loads from them.
void CPlayerViewBase::SaveViewState(bool destroy)
{
    Pause();
    // Paused, the asked position: the graph's own lags a seek still on its way.
    m_remembered.position = m_engine && m_currentPreview ? m_currentPreview->GetPosition(false) : 0;
    // The remembered task is a raw pointer that owns a reference. Two saves without an InitPlayer
    // between them would otherwise leak the first one.
    if (m_remembered.task)
        m_remembered.task->Release();
    m_remembered.task = m_strip ? m_strip->GetTask() : nullptr; // with its reference
    m_remembered.clip = m_strip ? m_strip->GetClip() : nullptr;
    // Other modes leave the remembered selection untouched, and InitPlayer reads it back only in
    // these two.
    if (m_playerMode == kRecording || m_playerMode == kHighlight) {
        LONGLONG start = 0, end = 0;
        if (m_strip)
            m_strip->GetSelection(start, end);
        m_remembered.selectionStart = start;
        m_remembered.selectionEnd = end;
    }
    m_remembered.mode = m_playerMode;
    // Must follow the saving above: the welcome mode clears the strip's item and replaces the
    // selection.
    SetPlayerMode(kWelcome);
    if (destroy) {
        // The movie window still calls the engine as it goes: it goes first.
        if (m_engine)
            m_engine->KillActionThread(TRUE);
        if (m_movieWnd) {
            m_movieWnd->DestroyWindow();
            delete m_movieWnd;
            m_movieWnd = nullptr;
        }
        delete m_engine;
        // Both pointers are nulled after deletion because InitPlayer creates the engine and the
        // movie window only where it finds null.
        m_engine = nullptr;
    }
}

// Creates the engine and movie window where they are missing, then restores what SaveViewState
// kept: loads the media, sets the mode, seeks, and puts back the selection and the strip's item.
// Without a window there can be no engine, and nothing happens. Anything that can't be loaded ends
// in the welcome picture.
void CPlayerViewBase::InitPlayer()
{
    if (!m_engine && GetWidget())
        m_engine = new CDShowControl(GetSafeHwnd());
    if (!m_engine)
        return;
    if (!m_movieWnd && !m_moviePreview && GetWidget()) {
        m_movieWnd = new CMovieWnd;
        // In the logo's place: the form's layout has already run.
        RECT rect{};
        if (const QWidget* logo = m_logo.GetWidget()) {
            const QRect place = logo->geometry();
            // A RECT's right and bottom lie one past the last pixel, so they are computed from
            // width and height. For left 10 and width 320 the right is 330, where QRect::right()
            // would give 329.
            rect = RECT{place.left(), place.top(), place.left() + place.width(), place.top() + place.height()};
        }
        m_movieWnd->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, GetWidget(), 0);
        // The window gets its callback and engine before the engine is given the window to show
        // its pictures in.
        m_movieWnd->SetPlaybackCallback(this);
        m_movieWnd->SetPlayerEngine(m_engine);
        m_engine->SetPreviewWindow(m_movieWnd, m_movieWnd->GetSafeHwnd());
    }
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project || !project->IsOpen()) {
        // Without an open project the remembered mode is overruled, and the range check below
        // leads to the welcome picture.
        m_remembered.mode = kWelcome;
    } else if (!m_remembered.shownBefore && m_host) {
        // On the first showing there is no earlier view to restore, so the host shows the node
        // selected in its tree.
        m_host->ShowSelectedNodeInPlayer();
        return;
    }
    const int mode = m_remembered.mode;
    if (mode < kRecording || mode > kGraph) {
        ClearPlayer();
        return;
    }
    int answer = 1;
    // A copy: loading lets go of the current recording before it is shown.
    const std::shared_ptr<QVXSorvaSession> recording = m_currentSession;
    if (mode == kRecording) {
        answer = LoadRecording(recording);
    } else if (mode == kHighlight || mode == kHighlightStill) {
        ShowHighlightPreview(m_storyboardIndex, false);
        return;
    } else {
        // The answer for the recording is dropped; whether the clip itself loads decides what
        // follows.
        LoadRecording(recording);
        answer = LoadClip(m_currentClip);
    }
    // Answer 3, the clip already showing, counts as success here.
    if (answer != 0 && answer != 3) {
        ClearPlayer();
        return;
    }
    SetPlayerMode(mode);
    const LONGLONG position = m_remembered.position;
    // Has to follow SetPlayerMode, which puts the playhead back to 0.
    Seek(position, true);
    // Also after SetPlayerMode, because for a recording that selects the whole length and would
    // overwrite the remembered range.
    if ((mode == kRecording || mode == kHighlight) && m_remembered.shownBefore)
        SetSelection(m_remembered.selectionStart, m_remembered.selectionEnd, mode == kRecording, 1);
    if (mode == kRecording && m_strip && m_currentSession) {
        m_strip->SetRecording(m_currentSession->GetGUID());
        m_strip->RebuildMarkers();
    }
    bool putBack = false;
    // The strip would seek to the task's or clip's start, queued behind the
    // seek above and overtaking the one below once the engine has taken it.
    m_restoringView = true;
    if (m_remembered.task) {
        std::vector<CComPtr<ITavexEventTask>> tasks;
        if (m_currentSession)
            m_currentSession->GetTasks(tasks, nullptr);
        // The task goes back on the strip only if the recording still has it; one deleted while
        // the player was hidden is skipped. Its reference is released either way.
        for (const auto& each : tasks)
            if (each.p == m_remembered.task) {
                ShowTaskOnTimeline(m_remembered.task);
                putBack = true;
            }
        m_remembered.task->Release();
        m_remembered.task = nullptr;
    } else if (m_remembered.clip && m_currentSession) {
        for (const auto& each : m_currentSession->GetMovieClips())
            if (each == m_remembered.clip) {
                ShowVideoClipOnTimeline(m_remembered.clip);
                putBack = true;
            }
    }
    m_remembered.clip.reset();
    m_restoringView = false;
    if (putBack || GetCurrentPosition() != position)
        Seek(position, true);
    UpdatePositionDisplay();
}

// ---- drops ----

bool CPlayerViewBase::CanAcceptTreeNodeDrop(COleDataObject* data)
{
    return data && data->IsDataAvailable(kTreeNodeDragFormat);
}

// Shows a tree node in the player and starts playback only if play is set. For recordings, tasks
// and video clips a pending edit is asked about first, and cancelling leaves the player as it is.
void CPlayerViewBase::ShowTreeNode(ITreeDragNode* item, bool play)
{
    if (!item || !GetWidget())
        return;
    switch (item->GetNodeKind()) {
    case ITreeDragNode::Marker:
        if (ITavexEvent* marker = item->GetMarkerEvent()) {
            marker->AddRef(); // SeekToEvent takes a reference
            SeekToEvent(marker);
            if (play)
                Play();
        }
        break;
    case ITreeDragNode::Recording:
        if (ConfirmDiscardEdit(item, true) == IDCANCEL)
            return;
        ResetView(false);
        if (play)
            Play();
        break;
    case ITreeDragNode::TitleClipNode:
    case ITreeDragNode::GraphNode:
        // A node whose clip is missing or of another type gives null here and is passed over.
        if (auto clip = std::dynamic_pointer_cast<CClipBase>(item->GetClip()))
            PlayClip({clip}, play);
        break;
    case ITreeDragNode::Task:
    case ITreeDragNode::VideoClipNode:
        // Also shows the node's task or clip on the strip.
        if (ConfirmDiscardEdit(item, true) != IDCANCEL && play)
            PlayTask(true);
        break;
    default:
        break;
    }
}

// Shows the dropped node and plays it at once. Unlike ShowTreeNode it does not ask about a pending
// edit in this method. Data that yields no node is ignored.
void CPlayerViewBase::OnTreeNodeDrop(COleDataObject* data)
{
    if (!data)
        return;
    // The tree's block: the node's label (ignored), then its handle in this
    // process's payload table.
    ITreeDragNode* node = ReadTreeNodeBlock(data->GetGlobalData(kTreeNodeDragFormat));
    if (!node)
        return;
    switch (node->GetNodeKind()) {
    case ITreeDragNode::Marker:
        if (ITavexEvent* marker = node->GetMarkerEvent()) {
            marker->AddRef(); // SeekToEvent takes a reference
            SeekToEvent(marker);
            Play();
        }
        break;
    case ITreeDragNode::Recording:
        ResetView(false);
        Play();
        break;
    case ITreeDragNode::VideoClipNode:
        // Playback starts only when the clip was found, so a failed cast neither changes the view
        // nor plays.
        if (auto clip = std::dynamic_pointer_cast<IProjectMovieClip>(node->GetClip())) {
            ShowVideoClipRange(clip);
            Play();
        }
        break;
    case ITreeDragNode::TitleClipNode:
    case ITreeDragNode::GraphNode:
        if (auto clip = std::dynamic_pointer_cast<CClipBase>(node->GetClip()))
            PlayClip({clip}, true);
        break;
    default:
        // Tasks and folders do nothing.
        break;
    }
}

// Answers copy without looking at the data; OnDragOver makes the real decision as the pointer
// moves.
DROPEFFECT CPlayerDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, QPoint)
{
    return DROPEFFECT_COPY;
}

DROPEFFECT CPlayerDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, QPoint)
{
    return m_view->m_dropEnabled && m_view->CanAcceptDrop(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CPlayerDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, QPoint)
{
    // The same test as in OnDragOver is made again at the drop, and FALSE reports it as not
    // handled.
    if (!m_view->m_dropEnabled || !m_view->CanAcceptDrop(data))
        return FALSE;
    m_view->OnDataDrop(data);
    return TRUE;
}

// Tree nodes are the one kind of data accepted here. A new kind needs a matching branch in
// OnDataDrop, or it would be accepted and then ignored.
bool CPlayerViewBase::CanAcceptDrop(COleDataObject* data)
{
    return CanAcceptTreeNodeDrop(data);
}

void CPlayerViewBase::OnDataDrop(COleDataObject* data)
{
    if (CanAcceptTreeNodeDrop(data))
        OnTreeNodeDrop(data);
}
