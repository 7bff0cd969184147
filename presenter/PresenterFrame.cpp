/*
 * Ties the project tree, the details pane, the clip bin, the storyboards and the player together,
 * so that a pick in one is followed by the others. The panes' notices decide whether navigation
 * (tree and bin) or the storyboard is the active side, set the current recording and tell the
 * player what to show. m_bSelectionGuard marks selections the frame makes itself, so that the
 * handlers checking it do not answer them in turn. Storyboard notices also refresh the clip end
 * times, which map a player position to a clip. Commands are offered to the panes before the frame
 * handles its own.
 */
#include <presenter/PresenterFrame.h>

#include <presenter/ClipBinView.h>
#include <presenter/MakeExeWizard.h>
#include <presenter/PresenterPanes.h>
#include <presenter/ProductionRun.h>
#include <presenter/StoryboardContainerView.h>
#include <presenter/StoryboardView.h>
#include <presenter/ThumbList.h>
#include <presenter/clips/ClipBase.h>

#include <player/PresenterPlayerView.h>

#include <media/CDShowControl.h>

#include <shell/settings/ManagerSettings.h>

#include <project/ManagerProject.h>
#include <project/MovieTransition.h>
#include <project/QVXSorvaSession.h>

#include <interfaces/ClipDragFormats.h>
#include <interfaces/TreeDragNode.h>

#include <resources/manager/frame_ids.h>
#include <resources/manager/production_ids.h>
#include <resources/manager/shell_ids.h>
#include <resources/manager/workspace_ids.h>

#include <platform/win/ui/Windowing.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Menu.h>
#include <platform/win/ui/WinApp.h>

#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The settings of a frame made without any: the program's defaults.
CManagerSettings& FallbackSettings()
{
    // One instance, built on first use and shared by the frames that have no settings; the
    // returned reference stays valid until the program exits.
    static CManagerSettings settings;
    return settings;
}

} // namespace

// The settings may be null, in which case the production commands work on FallbackSettings. They
// are held by pointer and not deleted here, so they have to outlive the frame.
CPresenterFrame::CPresenterFrame(IModeFrameHost* host, const CModeLayout& layout, CManagerSettings* settings)
    : CModeFrame(host, layout, 2), m_settings(settings)
{
}

// Cuts the pointers others hold to the frame and its member panes before those are destroyed. The
// project may be gone by then, hence the null check; if it is still there, it must not keep
// listeners that point into a dead frame.
CPresenterFrame::~CPresenterFrame()
{
    StoryboardSelectedClips() = nullptr;
    m_projectTree.SetHost(nullptr);
    m_details.SetHost(nullptr);
    if (GetPlayer())
        GetPlayer()->SetHost(nullptr);
    if (CManagerProject* project = CManagerProject::GetExistingInstance()) {
        project->RemoveListener(&m_projectTree);
        project->RemoveListener(&m_details);
    }
}

void CPresenterFrame::OnShowWindow(BOOL show, UINT status)
{
    CModeFrame::OnShowWindow(show, status);
    // The main window shows the Present menu (351) while the frame shows.
    // It is also the main window's default menu then, the one a borrowed
    // menu gives way to.
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); main && main != this) {
        const UINT menu = show ? IDR_PRESENTER_MENU : IDR_MAINFRAME;
        main->LoadMenuResource(menu);
        main->SetDefaultMenu(menu);
    }
    // The player and the tree follow the frame's visibility: the tree's selection batch is begun
    // on hiding and ended on showing, so the two calls have to stay paired across both branches.
    if (GetPlayer())
        GetPlayer()->OnFrameShown(show != FALSE);
    if (show)
        m_projectTree.EndSelectionBatch();
    else
        m_projectTree.BeginSelectionBatch();
    PropagateSession();
    // The columns have their widths once the show has run its course.
    if (show && m_pendingPaneStates && GetWidget())
        QTimer::singleShot(0, GetWidget(), [this] { ApplyPaneStates(); });
}

// Takes the player's engine down in a fixed order: file locks, preview window, action thread,
// timeline. The thread is ended before the timeline goes, so it cannot be left running against a
// released one. The preview window is destroyed even when there is no engine.
void CPresenterFrame::OnAppClosing()
{
    CPresenterPlayerView* view = PlayerView();
    if (!view)
        return;
    CDShowControl* engine = view->GetEngine();
    if (engine)
        engine->ReleaseFileLocks();
    view->DestroyPreviewWindow();
    if (engine) {
        engine->KillActionThread(TRUE);
        engine->ReleaseTimeline();
    }
}

LONGLONG CPresenterFrame::TimeToFrameNumber(LONGLONG time)
{
    // Without a player view the answer is -1, which tells "no frame" apart from frame 0.
    CPresenterPlayerView* view = PlayerView();
    return view ? view->TimeToFrame(time) : -1;
}

LONGLONG CPresenterFrame::GetMediaLength()
{
    // The length is 0 both without a player view and with a view that has no engine yet.
    CPresenterPlayerView* view = PlayerView();
    return view && view->GetEngine() ? view->GetPlayLength() : 0;
}

void CPresenterFrame::PropagateSession()
{
    // After the base class, the same recording GUID goes to the player, the details pane and the
    // bin. SetSessionGuid is called before this, as in ShowRecording, or the panes would be given
    // the old one.
    CModeFrame::PropagateSession();
    if (GetPlayer())
        GetPlayer()->SetCurrentSession(GetSessionGuid());
    m_details.SetSessionGuid(GetSessionGuid());
    if (m_clipBin)
        m_clipBin->SetCurrentSession(GetSessionGuid());
}

void CPresenterFrame::ShowRecording(const GUID& recording)
{
    // A recording that is already current is not sent again, except GUID_NULL while navigation is
    // active. Storyboard handlers switch navigation off before they pass GUID_NULL, so repeated
    // storyboard picks do not reset the panes each time.
    if (recording != GetSessionGuid() || (recording == GUID_NULL && m_bNavigationActive)) {
        SetSessionGuid(recording);
        PropagateSession();
    }
}

void CPresenterFrame::ShowClipRecording(const IProjectClip* clip)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!clip || !project)
        return;
    // A clip whose recording is not found in the project leaves the current recording as it is.
    if (std::shared_ptr<QVXSorvaSession> recording = project->FindSession(clip->GetRecordingGUID()))
        ShowRecording(recording->GetGUID());
}

CStoryboardView* CPresenterFrame::GetStoryboardView(int index) const
{
    // Callers pass the project's current storyboard index unchecked, so an index outside the
    // container, or no container, has to give null.
    if (!m_container || index < 0 || index >= m_container->GetViewCount())
        return nullptr;
    return m_container->GetView(index);
}

bool CPresenterFrame::IsCommandEnabled(UINT id) const
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    switch (id) {
    // One storyboard with clips is enough: counts of 0, 0 and 2 enable the command, while 0, 0 and
    // 0 do not.
    case ID_PRODUCE_HIGHLIGHT_VIDEO:
        if (project)
            for (int i = 0; i < project->GetStoryboardCount(); ++i)
                if (project->GetStoryboardClipCount(i) > 0)
                    return true;
        return false;
    case ID_PRODUCE_CLIPS:
        return m_clipBin && m_clipBin->HasSelection();
    case ID_VORU_ZID_IZID:
        return true;
    default:
        return false;
    }
}

BOOL CPresenterFrame::OnCommand(UINT id)
{
    switch (id) {
    case ID_PRODUCE_HIGHLIGHT_VIDEO:
        OnProduceHighlightVideo();
        return TRUE;
    case ID_PRODUCE_CLIPS:
        OnProduceClips();
        return TRUE;
    case ID_VORU_ZID_IZID:
        OnVoruZidIzid();
        return TRUE;
    default:
        return FALSE;
    }
}

// Builds a run on the project, with the frame's widget as its window. The source is passed by
// reference, so callers keep it alive as a local until the production call returns. m_prepareRun,
// when set, sees the run before anything is produced.
CProductionRun CPresenterFrame::MakeRun(IStoryboardTimelineSource& source)
{
    CProductionRun run(*CManagerProject::GetInstance(), m_settings ? *m_settings : FallbackSettings(), source,
                       GetWidget());
    if (m_prepareRun)
        m_prepareRun(run);
    return run;
}

void CPresenterFrame::OnProduceHighlightVideo()
{
    CManagerProject* project = CManagerProject::GetInstance();
    CManagerSettings& settings = m_settings ? *m_settings : FallbackSettings();
    CStoryboardTimelineMaker maker(*project, settings, PlayerView());
    // m_timelineSource, when set, replaces the maker. Its result is dereferenced straight away, so
    // it must not return null.
    IStoryboardTimelineSource* source = m_timelineSource ? m_timelineSource() : &maker;
    // The changes this production makes to the project fall between BeginUpdate and EndUpdate; a
    // return added between them would have to call EndUpdate too.
    project->BeginUpdate();
    MakeRun(*source).ProduceStoryboards({}, {});
    project->EndUpdate();
}

void CPresenterFrame::OnProduceClips()
{
    if (!m_clipBin)
        return;
    CManagerProject* project = CManagerProject::GetInstance();
    CManagerSettings& settings = m_settings ? *m_settings : FallbackSettings();
    CStoryboardTimelineMaker maker(*project, settings, PlayerView());
    IStoryboardTimelineSource* source = m_timelineSource ? m_timelineSource() : &maker;
    MakeRun(*source).ProduceClips(m_clipBin->GetList()->GetSelectedClips());
}

CPresenterPlayerView* CPresenterFrame::PlayerView() const
{
    return m_rightFrame ? m_rightFrame->GetPlayerView() : nullptr;
}

void CPresenterFrame::OnVoruZidIzid()
{
    // m_runVoruZidIzid, when set, takes the place of the RunVoruZidIzid call.
    if (m_runVoruZidIzid)
        m_runVoruZidIzid();
    else
        RunVoruZidIzid(m_settings ? *m_settings : FallbackSettings(), this);
}

// ---- the storyboard's timing ----

void CPresenterFrame::ComputeClipEndTimes()
{
    // Rebuilds the list of end times, one for each storyboard clip in order. With a fade-in of
    // black 10 and transition 20, clips of 100 and 50 and an enabled transition only before the
    // second, the ends are 30 + 100 = 130 and 130 + 20 + 50 = 200. Without a project the list
    // stays empty, and player positions then select nothing.
    m_clipEndTimes.clear();
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project)
        return;
    std::vector<std::shared_ptr<IProjectClip>> clips;
    std::vector<std::shared_ptr<CMovieTransition>> transitions;
    project->GetStoryboardClips(clips);
    project->GetStoryboardTransitions(transitions);
    LONGLONG t = 0;
    if (project->GetStoryboardFadeIn())
        t = project->GetBlackVideoDurationDuringFade() + project->GetTransitionDuration();
    for (size_t i = 0; i < clips.size(); ++i) {
        // Transition i comes before clip i, so its time is counted into that clip's end. The
        // transition list may be shorter than the clip list, hence the size check.
        if (i < transitions.size() && transitions[i] && transitions[i]->IsEnabled())
            t += project->GetTransitionDuration();
        if (auto* clip = dynamic_cast<CClipBase*>(clips[i].get()))
            t += clip->GetDuration();
        // Pushed even for a clip that is not a CClipBase and added no length, because the list's
        // indexes must match the clip positions.
        m_clipEndTimes.push_back(t);
    }
}

void CPresenterFrame::OnPlayerPositionChanged(LONGLONG time)
{
    if (m_bSelectionGuard)
        return;
    // Picks the first clip whose end is not before the time. With ends 130 and 200, time 130 gives
    // clip 0, 131 gives clip 1 and 201 gives none, so a transition belongs to the clip after it.
    const auto found =
        std::find_if(m_clipEndTimes.begin(), m_clipEndTimes.end(), [time](LONGLONG end) { return end >= time; });
    if (found == m_clipEndTimes.end())
        return;
    const int index = static_cast<int>(found - m_clipEndTimes.begin());
    CManagerProject* project = CManagerProject::GetExistingInstance();
    CStoryboardView* view = project ? GetStoryboardView(project->GetCurrentStoryboardIndex()) : nullptr;
    if (!view)
        return;
    const std::vector<int>& selection = view->GetSelection();
    if (!selection.empty() && selection.front() == index)
        return;
    // With nothing selected, playback starts a selection only while the whole storyboard is being
    // previewed.
    if (selection.empty() && !(GetPlayer() && GetPlayer()->IsPreviewingWholeStoryboard()))
        return;
    // While the selection is being moved, a position notice that arrives returns at the top of
    // this method instead of moving it again.
    m_bSelectionGuard = true;
    view->ClearSelection();
    view->AddToSelection(index);
    m_bSelectionGuard = false;
}

// ---- the tree ----

UINT CPresenterFrame::ContextMenuOfNodeKind(int kind)
{
    // Indexed by node kind. Kind 1 gives 1007 and kind 13 gives 1029; kind 0, negative kinds and
    // kinds from 14 up give 0, which means no menu. A new kind needs its entry at its own index.
    static const UINT kMenus[] = {0, 1007, 1030, 1004, 1022, 1012, 1027, 1059, 1006, 1009, 776, 1000, 1026, 1029};
    return kind > 0 && kind < static_cast<int>(std::size(kMenus)) ? kMenus[kind] : 0;
}

void CPresenterFrame::ShowNodeContextMenu(int kind, int x, int y)
{
    // A click on no node arrives as kind 0, so it ends in the message below just as a kind without
    // a loadable menu does.
    const UINT id = ContextMenuOfNodeKind(kind);
    CMenu menu;
    if (id == 0 || !menu.LoadMenu(id)) {
        AfxMessageBox(IDS_PRESENT_TREE_NO_EDIT, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, this);
}

// ---- the panes' notices ----

void CPresenterFrame::SetNavigationActive(bool navigation)
{
    // Handlers call this on almost every notice, so the work below runs only when the active side
    // really changes. Without this return, repeated storyboard or tree notices would repeat the
    // clearing too.
    if (m_bNavigationActive == navigation)
        return;
    m_bNavigationActive = navigation;
    m_face.storyboardFocused = !navigation;
    // The storyboard's selection is the one shown: the tree and the bin
    // hide theirs while they lack the focus.
    CTreeCtrl& tree = m_projectTree.GetTree();
    if (QTreeWidget* widget = tree.GetTreeWidget()) {
        tree.ModifyStyle(navigation ? 0 : TVS_SHOWSELALWAYS, navigation ? TVS_SHOWSELALWAYS : 0);
        widget->viewport()->update();
    }
    if (m_clipBin && m_clipBin->GetList())
        m_clipBin->GetList()->SetSelectionShown(navigation);
    if (!navigation)
        return;
    // On the way back from the storyboard, a tree with no selected node has nothing to put in
    // place of the storyboard's clip, so the details pane and the player are emptied.
    if (!m_projectTree.GetSelectedNode()) {
        m_details.ShowClip(nullptr);
        if (GetPlayer())
            GetPlayer()->ShowClips({}, false);
    }
    if (m_container)
        m_container->ClearCurrentSelection();
}

void CPresenterFrame::OnClipBinSelectionChanged(const ClipArray& clips)
{
    // Recorded ahead of the early returns, so the flag is right even for changes made under the
    // guard or while the storyboard is active.
    m_face.clipBinHasSelection = !clips.empty();
    if (!m_bNavigationActive || clips.empty() || m_bSelectionGuard || !GetPlayer())
        return;
    const std::shared_ptr<IProjectClip>& clip = clips.front();
    if (!clip)
        return;
    const bool videoClip = clip->GetClipKind() == IProjectClip::VideoClip;
    // Asked before the tree, player or details pane is touched, so that a cancel has only the
    // bin's selection to put back. The question is asked only for a single video clip while Apply
    // is enabled.
    if (clips.size() == 1 && videoClip && GetPlayer()->IsApplyEnabled() &&
        GetPlayer()->ConfirmDiscardClipEdit(clip, false) == IDCANCEL) {
        // The edit stays: the bin goes back to the clip the tree shows.
        m_bSelectionGuard = true;
        m_clipBin->GetList()->DeselectAll();
        SelectClipOfTreeNode();
        m_bSelectionGuard = false;
        return;
    }
    // The player is left alone when the tree's selected node already stands for this clip.
    // Otherwise it gets the whole selection, while the recording, the tree and the details pane
    // follow the first clip.
    if (ClipOfNode(m_projectTree.GetSelectedNode()) != clip) {
        ShowClipRecording(clip.get());
        GetPlayer()->ShowClips(clips, false);
    }
    // Selecting the node sets off OnTreeSelectionChanged; under the guard it neither shows the
    // node in the player a second time nor changes the bin's selection.
    m_bSelectionGuard = true;
    if (CSuperTreeNode* node = FindClipNode(clip.get()))
        m_projectTree.SelectItem(node->GetItem(), true);
    m_bSelectionGuard = false;
    if (videoClip)
        GetPlayer()->ConfirmDiscardClipEdit(clip, true);
    m_details.ShowClip(clip);
}

void CPresenterFrame::SelectClipOfTreeNode()
{
    // Runs with the guard held by the caller, so the bin's change notice goes no further than its
    // flag.
    if (std::shared_ptr<IProjectClip> clip = ClipOfNode(m_projectTree.GetSelectedNode()))
        m_clipBin->SelectClip(clip, true);
}

bool CPresenterFrame::IsPlayerShowingClip(const IProjectClip*)
{
    if (!GetPlayer())
        return false;
    // The answer rests on the player's mode alone; the clip passed in plays no part in it.
    const int mode = GetPlayer()->GetPlayerMode();
    return mode == IPresenterPlayer::VideoClipShown || mode == IPresenterPlayer::TitleClipShown ||
           mode == IPresenterPlayer::GraphShown;
}

void CPresenterFrame::OnThumbListFocused()
{
    m_face.clipBinFocused = true;
    SetNavigationActive(true);
}

void CPresenterFrame::OnStoryboardSelectionChanged(int clip)
{
    // Comes before ShowRecording, which would send GUID_NULL again on each call while navigation
    // is still active.
    SetNavigationActive(false);
    m_face.clipBinFocused = false;
    m_face.storyboardHasSelection = clip >= 0;
    ShowRecording(GUID_NULL);
    CManagerProject* project = CManagerProject::GetExistingInstance();
    CStoryboardView* view = project ? GetStoryboardView(project->GetCurrentStoryboardIndex()) : nullptr;
    const bool aimed = m_nClickedClip != -1;
    if (view && GetPlayer()) {
        const std::vector<int>& selection = view->GetSelection();
        const int count = project->GetStoryboardClipCount();
        // The comparison below reads the end times, so they are brought up to date first.
        ComputeClipEndTimes();
        // Becomes true when a selected clip ends after the notified one. With ends 130 and 200 and
        // both clips selected, a notice for clip 0 sets it and one for clip 1 does not. A selected
        // index at or past the clip count is taken as later too.
        bool later = false;
        if (clip >= 0 && clip < count)
            for (int c : selection)
                if (c >= count || (c < static_cast<int>(m_clipEndTimes.size()) &&
                                   m_clipEndTimes[static_cast<size_t>(c)] > m_clipEndTimes[static_cast<size_t>(clip)]))
                    later = true;
        // With fewer than two clips selected, the notice previews at once. With more, only a clip
        // that has a later one selected does, and after a click only the clicked clip, so a
        // multiple selection does not start a preview for each notice.
        if (selection.size() < 2 || (later && (!aimed || clip == m_nClickedClip)))
            GetPlayer()->PreviewStoryboard(clip, false);
        if (!selection.empty())
            m_details.ShowClip(view->GetClip(selection.back()));
    }
    // A click counts for one notice only; later ones are treated as not aimed until m_nClickedClip
    // is set again.
    m_nClickedClip = -1;
    ComputeClipEndTimes();
}

void CPresenterFrame::PreviewStoryboardRange(int clip, BOOL range)
{
    SetNavigationActive(false);
    if (GetPlayer())
        GetPlayer()->PreviewStoryboard(clip, range != FALSE);
    ComputeClipEndTimes();
}

void CPresenterFrame::PlayWholeStoryboard()
{
    SetNavigationActive(false);
    if (GetPlayer())
        GetPlayer()->PlayStoryboard();
    ComputeClipEndTimes();
}

void CPresenterFrame::OnStoryboardActivated(int, int)
{
    SetNavigationActive(false);
    // Tries to select the clip the player stands on, with -1 when there is no player. If the
    // container cannot select it, the recording is cleared and the player emptied.
    const int clip = GetPlayer() ? GetPlayer()->GetCurrentStoryboardClip() : -1;
    if (!m_container || !m_container->SelectCurrentStoryboardClip(clip)) {
        ShowRecording(GUID_NULL);
        if (GetPlayer())
            GetPlayer()->ClearPlayer();
    }
    ComputeClipEndTimes();
}

void CPresenterFrame::OnStoryboardFocused(int)
{
    SetNavigationActive(false);
    m_face.clipBinFocused = false;
    ComputeClipEndTimes();
}

int CPresenterFrame::GetStoryboardViewIndex(const CStoryboardView* view)
{
    return view && m_container ? m_container->IndexOfView(view) : -1;
}

// ---- the player's notices ----

void CPresenterFrame::OnPlayerPaused()
{
    m_bPlayerPlaying = m_bPlayerPlayingRange = false;
}

void CPresenterFrame::OnPlayerRangeStarted()
{
    m_bPlayerPlayingRange = true;
}

int CPresenterFrame::GetTimelineLeftInset()
{
    int left = 0;
    if (m_clipBin && m_clipBin->parentWidget())
        left = m_clipBin->mapToGlobal(QPoint(0, 0)).x();
    // With the bin at screen x 40, a scroll bar 17 wide and a dialog frame of 3, the inset is 40 +
    // 150 + 17 + 6 = 213. Without a placed bin the first term is 0.
    return left + 150 + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXDLGFRAME);
}

void CPresenterFrame::SelectVideoClip(const std::shared_ptr<IProjectMovieClip>& clip)
{
    // A null clip, or one that is not an IProjectClip, becomes null in the cast and finds no node,
    // so nothing is selected.
    if (CSuperTreeNode* node = FindClipNode(dynamic_cast<const IProjectClip*>(clip.get())))
        m_projectTree.SelectItem(node->GetItem(), true);
}

void CPresenterFrame::OnVideoClipCreated(const std::shared_ptr<IProjectMovieClip>& clip)
{
    // Acts only while the guard is held: OnTreeSelectionChanged then leaves the bin alone, so the
    // new clip has to be selected in it here.
    if (m_bSelectionGuard && m_clipBin)
        if (auto projectClip = std::dynamic_pointer_cast<IProjectClip>(clip))
            m_clipBin->SelectClip(projectClip, true);
}

void CPresenterFrame::SelectTitleClip(const std::shared_ptr<IProjectClip>& clip)
{
    if (!m_bNavigationActive)
        return;
    // The guard is lowered for this selection so that OnTreeSelectionChanged runs in full and
    // shows the clip in the player and the bin. The old value is put back, not simply false,
    // because the caller may itself be holding the guard.
    const bool guard = m_bSelectionGuard;
    m_bSelectionGuard = false;
    if (CSuperTreeNode* node = FindClipNode(clip.get()))
        m_projectTree.SelectItem(node->GetItem(), true);
    m_bSelectionGuard = guard;
}

void CPresenterFrame::OnPlayerModeChanged()
{
    m_projectTree.RedrawSelectedItem();
    if (m_clipBin)
        m_clipBin->GetList()->update();
}

// ---- the tree's notices ----

std::shared_ptr<IProjectClip> CPresenterFrame::ClipOfNode(CSuperTreeNode* node)
{
    // A null node fails the cast and gives no clip, so callers may pass the tree's selected node
    // unchecked. Kinds other than video clip, title clip and graph give none either.
    const auto* face = dynamic_cast<const ITreeDragNode*>(node);
    if (!face)
        return {};
    const int kind = face->GetNodeKind();
    if (kind != ITreeDragNode::VideoClipNode && kind != ITreeDragNode::TitleClipNode &&
        kind != ITreeDragNode::GraphNode)
        return {};
    return face->GetClip();
}

CSuperTreeNode* CPresenterFrame::FindClipNode(const IProjectClip* clip) const
{
    // Null has to be turned away here: ClipOfNode gives an empty pointer for nodes that are not
    // clips, so a search for null would return the first of those.
    if (!clip)
        return nullptr;
    std::vector<CSuperTreeNode*> nodes;
    const_cast<CSorvaneTreeView&>(m_projectTree).CollectChildren(nodes, true);
    for (CSuperTreeNode* node : nodes)
        if (ClipOfNode(node).get() == clip)
            return node;
    return nullptr;
}

void CPresenterFrame::OnNodesRemoved(int flag)
{
    // Navigation is made active first, so the GUID_NULL that the call below may pass on reaches
    // the panes even if it is already current.
    SetNavigationActive(true);
    if (flag == 0)
        ShowNodeInPlayer(nullptr, false);
}

void CPresenterFrame::ShowNodeContextMenu(CSuperTreeNode* node, int x, int y)
{
    ShowNodeContextMenu(node ? node->GetKind() : 0, x, y);
}

void CPresenterFrame::OnTreeSelectionChanged(CSuperTreeNode* node)
{
    SetNavigationActive(true);
    // A tree selection made to follow a bin pick: the pick has shown it.
    if (!m_bSelectionGuard)
        ShowNodeInPlayer(node, false);
    // Done under the guard as well, unlike the player and bin steps around it.
    m_details.ShowNode(node);
    if (!m_clipBin || m_bSelectionGuard)
        return;
    // Keeps OnClipBinSelectionChanged from taking the bin's new selection for a pick by the user
    // and sending it back to the tree.
    m_bSelectionGuard = true;
    if (std::shared_ptr<IProjectClip> clip = ClipOfNode(node))
        m_clipBin->SelectClip(clip, true);
    else
        m_clipBin->GetList()->DeselectAll();
    m_bSelectionGuard = false;
}

bool CPresenterFrame::CanChangeSelection(CSuperTreeNode*, CSuperTreeNode* node)
{
    if (!GetPlayer() || !node)
        return true;
    const std::shared_ptr<QVXSorvaSession> recording = CSorvaneTreeView::GetNodeSession(node);
    const bool otherRecording = recording && recording->GetGUID() != GetSessionGuid();
    const int kind = node->GetKind();
    // The question is put when the new node belongs to another recording or is of kind 2 to 4. A
    // node of kind 5 in the current recording passes unasked, while the same kind in another
    // recording does not. Returning false keeps the old selection.
    if ((otherRecording || (kind >= 2 && kind <= 4)) &&
        GetPlayer()->ConfirmDiscardEdit(dynamic_cast<ITreeDragNode*>(node)) == IDCANCEL)
        return false;
    return true;
}

void CPresenterFrame::ShowNodeInPlayer(CSuperTreeNode* node, bool activate)
{
    const std::shared_ptr<QVXSorvaSession> recording = CSorvaneTreeView::GetNodeSession(node);
    ShowRecording(recording ? recording->GetGUID() : GUID_NULL);
    // The recording has already been switched at this point, so a null node or a kind above 6
    // changes the recording and shows nothing else.
    if (!node || !GetPlayer() || node->GetKind() > 6)
        return;
    switch (node->GetKind()) {
    case 5:
    case 6:
        if (std::shared_ptr<IProjectClip> clip = ClipOfNode(node))
            GetPlayer()->ShowClips({clip}, activate);
        break;
    case 4:
        // Kind 4 asks about a pending edit here before it shows its clip, since this method can be
        // reached without CanChangeSelection; a cancel leaves the player's content as it is.
        if (std::shared_ptr<IProjectClip> clip = ClipOfNode(node))
            if (GetPlayer()->ConfirmDiscardEdit(dynamic_cast<ITreeDragNode*>(node)) != IDCANCEL)
                GetPlayer()->ShowClips({clip}, activate);
        break;
    default: // a marker, task or recording
        GetPlayer()->ShowTreeNode(dynamic_cast<ITreeDragNode*>(node), activate);
        break;
    }
}

BOOL CPresenterFrame::OnProjectChanged(ProjectChangeInfo info)
{
    CModeFrame::OnProjectChanged(info);
    if (info.StoryboardContent || info.Storyboards) {
        CManagerProject* project = CManagerProject::GetExistingInstance();
        CStoryboardView* view = project ? GetStoryboardView(project->GetCurrentStoryboardIndex()) : nullptr;
        // The preview is rebuilt from the first selected clip, or with -1 when no clip is selected
        // or there is no view.
        if (GetPlayer())
            GetPlayer()->RefreshStoryboardPreview(view && !view->GetSelection().empty() ? view->GetSelection().front()
                                                                                        : -1);
        ComputeClipEndTimes();
    }
    return TRUE;
}

void CPresenterFrame::OnToggleShrinkToFit()
{
    if (CPresenterPlayerView* view = PlayerView())
        view->SetShrinkToFit(view->GetShrinkToFit() ? 0 : 1);
}

BOOL CPresenterFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The panes first, in this order: the player, the tree, the details
    // pane, the clip bin, the storyboards; the frame last.
    const auto offer = [&](CCmdTarget* target) {
        return target && target->OnCmdMsg(id, code, extra, handlerInfo) != FALSE;
    };
    // The player view is preferred; without one, the player itself is offered the command if it is
    // a command target.
    CCmdTarget* player = PlayerView();
    if (!player)
        player = dynamic_cast<CCmdTarget*>(GetPlayer());
    if (offer(player))
        return TRUE;
    if (m_projectTree.GetWidget()) {
        if (code == CN_UPDATE_COMMAND_UI && extra) {
            if (m_projectTree.UpdateCommand(*static_cast<CCmdUI*>(extra)))
                return TRUE;
        } else if (code == CN_COMMAND) {
            // The tree is asked through a probe whether it knows the command. Only then, and only
            // without handlerInfo, is WM_COMMAND sent: in MFC routing a handlerInfo means the
            // caller is just looking for a handler, so nothing may run.
            CCmdUI probe(id);
            if (m_projectTree.UpdateCommand(probe)) {
                if (!handlerInfo)
                    m_projectTree.SendMessage(WM_COMMAND, id);
                return TRUE;
            }
        }
    }
    // The casts give null for a pane that does not exist or is not a command target, and offer
    // skips those.
    for (CCmdTarget* pane : {dynamic_cast<CCmdTarget*>(&m_details), dynamic_cast<CCmdTarget*>(m_clipBin),
                             dynamic_cast<CCmdTarget*>(m_container)})
        if (offer(pane))
            return TRUE;
    if (id == ID_TOGGLE_SHRINK_TO_FIT && code == CN_COMMAND) {
        if (!handlerInfo)
            OnToggleShrinkToFit();
        return TRUE;
    }
    if (id == ID_PRODUCE_HIGHLIGHT_VIDEO || id == ID_PRODUCE_CLIPS || id == ID_VORU_ZID_IZID) {
        if (code == CN_UPDATE_COMMAND_UI) {
            if (auto* ui = static_cast<CCmdUI*>(extra))
                ui->Enable(IsCommandEnabled(id));
            return TRUE;
        }
        // With handlerInfo the command is only reported as handled. Other notification codes for
        // these ids go on to the base class.
        if (code == CN_COMMAND)
            return handlerInfo ? TRUE : OnCommand(id);
    }
    return CModeFrame::OnCmdMsg(id, code, extra, handlerInfo);
}

std::function<std::unique_ptr<CModeFrame>(const CModeFrameContext&)> PresenterFrameMaker(CManagerSettings* settings)
{
    return PresenterFrameMaker([settings] { return settings; });
}

std::function<std::unique_ptr<CModeFrame>(const CModeFrameContext&)>
PresenterFrameMaker(std::function<CManagerSettings*()> settings)
{
    // The settings function is called each time a frame is made, so a frame gets the settings
    // current at that moment. An empty function, or one returning null, leaves the frame on the
    // fallback settings.
    return [settings](const CModeFrameContext& context) -> std::unique_ptr<CModeFrame> {
        return std::make_unique<CPresenterFrame>(context.host, context.layout, settings ? settings() : nullptr);
    };
}
