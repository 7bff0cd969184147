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
#include <platform/win/ui/MenuResources.h>

#include <QMenu>
#include <QSplitter>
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
    static CManagerSettings settings;
    return settings;
}

} // namespace

CPresenterFrame::CPresenterFrame(IModeFrameHost* host, const CModeLayout& layout, CManagerSettings* settings)
    : CModeFrame(host, layout, 2), m_settings(settings)
{
}

CPresenterFrame::~CPresenterFrame()
{
    StoryboardSelectedClips() = nullptr;
    m_projectTree.SetHost(nullptr);
    m_details.SetHost(nullptr);
    if (m_player)
        m_player->SetHost(nullptr);
    if (CManagerProject* project = CManagerProject::GetExistingInstance()) {
        project->RemoveListener(&m_projectTree);
        project->RemoveListener(&m_details);
    }
}

bool CPresenterFrame::CreatePanes()
{
    // Left: the tree over the details pane.
    m_leftColumn = new QSplitter(Qt::Vertical);
    m_leftColumn->setObjectName(QStringLiteral("PresentLeft"));
    if (!m_projectTree.Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 400), &m_splitter,
                              AFX_IDW_PANE_FIRST)) {
        delete m_leftColumn;
        m_leftColumn = nullptr;
        return false;
    }
    CString caption = LoadText(IDS_TAB_PRESENT);
    caption += u" - ";
    caption += m_projectTree.GetWindowText();
    m_projectTree.SetWindowText(caption);
    m_projectTree.SetHost(this);
    CWnd leftWnd;
    leftWnd.Attach(m_leftColumn);
    const bool details =
        m_details.CFormView::Create(nullptr, LoadText(IDS_DETAILS_CAPTION).GetString(), WS_CHILD | WS_VISIBLE,
                                    CRect(0, 400, 200, 600), &leftWnd, AFX_IDW_PANE_FIRST + 1);
    leftWnd.Detach();
    if (!details) {
        delete m_leftColumn;
        m_leftColumn = nullptr;
        return false;
    }
    m_details.SetHost(this);
    m_leftColumn->addWidget(m_projectTree.GetWidget());
    m_leftColumn->addWidget(m_details.GetWidget());
    m_leftColumn->setChildrenCollapsible(false);
    m_leftColumn->setSizes({450, 150});
    m_splitter.SetPane(0, 0, m_leftColumn);

    // Right: the clip bin beside the player, over the storyboards.
    m_rightColumn = new QSplitter(Qt::Vertical);
    m_rightColumn->setObjectName(QStringLiteral("PresentRight"));
    m_binRow = new QSplitter(Qt::Horizontal, m_rightColumn);
    m_binRow->setObjectName(QStringLiteral("PresentBinRow"));
    m_clipBin = new CClipBinView(m_binRow);
    m_clipBin->SetHost(this);
    m_player = MakePresenterPlayer(&m_splitter);
    if (!m_player || !m_player->GetWidget()) {
        delete m_rightColumn;
        m_rightColumn = nullptr;
        return false;
    }
    m_player->SetHost(this);
    m_player->SetStoryboardSelection([this](int view, std::vector<int>& selected) {
        const CStoryboardView* storyboard = GetStoryboardView(view);
        if (!storyboard)
            return false;
        selected = storyboard->GetSelection();
        return true;
    });
    // A storyboard drag dropped below the presenter (the project tree) reads
    // the dragged clips from here.
    StoryboardSelectedClips() = [this](int index, std::vector<std::shared_ptr<IProjectClip>>& clips) {
        const CStoryboardView* storyboard = GetStoryboardView(index);
        if (!storyboard)
            return false;
        storyboard->GetSelectedClips(clips);
        return true;
    };
    if (CPresenterPlayerView* view = PlayerView()) {
        // Previews leave transitions out when the production does.
        view->SetTransitionsDisabled([this] {
            const CManagerSettings& settings = m_settings ? *m_settings : FallbackSettings();
            return settings.m_MovieConfig.m_bDisableTransitions != 0;
        });
    }
    m_binRow->addWidget(m_clipBin);
    m_binRow->addWidget(m_player->GetWidget());
    m_binRow->setChildrenCollapsible(false);
    m_binRow->setSizes({520, 320});
    m_container = new CStoryboardContainerView(m_rightColumn);
    m_container->SetHost(this);
    m_rightColumn->addWidget(m_binRow);
    m_rightColumn->addWidget(m_container);
    m_rightColumn->setSizes({380, 220});
    m_splitter.SetPane(0, 1, m_rightColumn);

    // The frame hears of project changes before the tree (the base
    // registers the frame when it is created).
    if (CManagerProject* project = CManagerProject::GetInstance()) {
        project->AddListener(&m_projectTree);
        project->AddListener(&m_details);
    }
    m_details.OnInitialUpdate();
    m_projectTree.OnInitialUpdate();
    m_clipBin->OnInitialUpdate();
    m_container->OnInitialUpdate();
    return true;
}

namespace {

// Menu 351: the main menu with the production commands in its File popup,
// above the preferences, and the main accelerators with Ctrl+H; made on the
// first show and kept.
void MakePresenterMenu()
{
    static MenuTemplate menu{IDR_PRESENTER_MENU, {}};
    static AcceleratorTemplate accelerators{IDR_PRESENTER_MENU, {}};
    if (FindMenuTemplate(IDR_PRESENTER_MENU))
        return;
    if (const AcceleratorTemplate* main = FindAcceleratorTemplate(IDR_MAINFRAME))
        accelerators.entries = main->entries;
    accelerators.entries.push_back({FVIRTKEY | FCONTROL, 'H', static_cast<WORD>(ID_PRODUCE_HIGHLIGHT_VIDEO)});
    RegisterAcceleratorTemplate(&accelerators);
    const std::vector<MenuItemTemplate> production = {
        {ID_PRODUCE_HIGHLIGHT_VIDEO, u"Produce &Highlight Video...\tCtrl+H", {}},
        {ID_PRODUCE_CLIPS, u"Produce C&lip(s)...", {}},
        {ID_VORU_ZID_IZID, u"Voru zid Iz&id...", {}},
        {0, nullptr, {}}};
    if (const MenuTemplate* main = FindMenuTemplate(IDR_MAINFRAME))
        menu.items = main->items;
    if (menu.items.empty() || menu.items.front().popup.empty()) {
        menu.items.insert(menu.items.begin(), MenuItemTemplate{0, u"&File", production});
    } else {
        std::vector<MenuItemTemplate>& file = menu.items.front().popup;
        auto at = std::find_if(file.begin(), file.end(), [](const MenuItemTemplate& item) { return item.id == 32780; });
        file.insert(at, production.begin(), production.end());
    }
    RegisterMenuTemplate(&menu);
}

} // namespace

void CPresenterFrame::OnShowWindow(BOOL show, UINT status)
{
    CModeFrame::OnShowWindow(show, status);
    // The main window shows the Present menu while the frame shows.
    MakePresenterMenu();
    // It is also the main window's default menu then, the one a borrowed
    // menu gives way to.
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); main && main != this) {
        const UINT menu = show ? IDR_PRESENTER_MENU : IDR_MAINFRAME;
        main->LoadMenuResource(menu);
        main->SetDefaultMenu(menu);
    }
    if (GetPlayer())
        GetPlayer()->OnFrameShown(show != FALSE);
    if (show)
        m_projectTree.EndSelectionBatch();
    else
        m_projectTree.BeginSelectionBatch();
    PropagateSession();
    // The splitters have their widths once the show has run its course.
    if (show && m_pendingPaneSizes && GetWidget())
        QTimer::singleShot(0, GetWidget(), [this] { ApplyPaneSizes(); });
}

namespace {

// The size of the pane along the splitter, and the other panes' together.
int PaneSize(const QSplitter* splitter, int index)
{
    const QList<int> sizes = splitter ? splitter->sizes() : QList<int>();
    return index < sizes.size() ? sizes[index] : 0;
}

// `keep`: what the other pane keeps at least.
void SetPaneSize(QSplitter* splitter, int index, int size, int keep = 0)
{
    QList<int> sizes = splitter ? splitter->sizes() : QList<int>();
    if (size <= 0 || index >= sizes.size() || sizes.size() != 2)
        return;
    const int total = sizes[0] + sizes[1];
    if (total <= 0)
        return;
    size = std::max(std::min(size, total - keep), 0);
    sizes[index] = size;
    sizes[1 - index] = total - size;
    splitter->setSizes(sizes);
}

} // namespace

void CPresenterFrame::ApplySavedLayout()
{
    CModeFrame::ApplySavedLayout();
    if (!m_settings)
        return;
    const CWndPosConfig& layout = m_settings->m_WndPosConfig;
    m_pendingPaneSizes = {layout.m_PresenterDetails.sizeHorzCY, layout.m_PresenterVideoPlayer.sizeVertCX,
                          layout.m_PresenterStoryboard.sizeHorzCY};
    if (GetWidget() && GetWidget()->isVisible())
        ApplyPaneSizes();
}

void CPresenterFrame::ApplyPaneSizes()
{
    if (!m_pendingPaneSizes)
        return;
    const std::array<int, 3> sizes = *m_pendingPaneSizes;
    m_pendingPaneSizes.reset();
    SetPaneSize(m_leftColumn, 1, sizes[0]);
    // The player leaves the bin its 150 pixels.
    SetPaneSize(m_binRow, 1, sizes[1], 150);
    SetPaneSize(m_rightColumn, 1, sizes[2]);
}

void CPresenterFrame::SaveLayout()
{
    CModeFrame::SaveLayout();
    if (m_settings) {
        CWndPosConfig& layout = m_settings->m_WndPosConfig;
        // Never shown: the stored sizes stay, not the unsized splitters'.
        const std::array<int, 3> sizes = m_pendingPaneSizes.value_or(
            std::array<int, 3>{PaneSize(m_leftColumn, 1), PaneSize(m_binRow, 1), PaneSize(m_rightColumn, 1)});
        layout.m_PresenterDetails.idDockBar = AFX_IDW_DOCKBAR_BOTTOM;
        layout.m_PresenterDetails.sizeHorzCY = sizes[0];
        layout.m_PresenterVideoPlayer.idDockBar = AFX_IDW_DOCKBAR_RIGHT;
        layout.m_PresenterVideoPlayer.sizeVertCX = sizes[1];
        layout.m_PresenterStoryboard.idDockBar = AFX_IDW_DOCKBAR_BOTTOM;
        layout.m_PresenterStoryboard.sizeHorzCY = sizes[2];
    }
    if (GetPlayer())
        GetPlayer()->SaveSettings();
}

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
    CPresenterPlayerView* view = PlayerView();
    return view ? view->TimeToFrame(time) : -1;
}

LONGLONG CPresenterFrame::GetMediaLength()
{
    CPresenterPlayerView* view = PlayerView();
    return view && view->GetEngine() ? view->GetPlayLength() : 0;
}

void CPresenterFrame::PropagateSession()
{
    CModeFrame::PropagateSession();
    m_details.SetSessionGuid(GetSessionGuid());
    if (m_clipBin)
        m_clipBin->SetCurrentSession(GetSessionGuid());
}

void CPresenterFrame::ShowRecording(const GUID& recording)
{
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
    if (std::shared_ptr<QVXSorvaSession> recording = project->FindSession(clip->GetRecordingGUID()))
        ShowRecording(recording->GetGUID());
}

CStoryboardView* CPresenterFrame::GetStoryboardView(int index) const
{
    if (!m_container || index < 0 || index >= m_container->GetViewCount())
        return nullptr;
    return m_container->GetView(index);
}

bool CPresenterFrame::IsCommandEnabled(UINT id) const
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    switch (id) {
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
    IStoryboardTimelineSource* source = m_timelineSource ? m_timelineSource() : &maker;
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
    auto* pane = dynamic_cast<CPresenterPlayerPane*>(GetPlayer());
    return pane ? &pane->View() : nullptr;
}

void CPresenterFrame::OnVoruZidIzid()
{
    if (m_runVoruZidIzid)
        m_runVoruZidIzid();
    else
        RunVoruZidIzid(m_settings ? *m_settings : FallbackSettings(), this);
}

// ---- the storyboard's timing ----

void CPresenterFrame::ComputeClipEndTimes()
{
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
        if (i < transitions.size() && transitions[i] && transitions[i]->IsEnabled())
            t += project->GetTransitionDuration();
        if (auto* clip = dynamic_cast<CClipBase*>(clips[i].get()))
            t += clip->GetDuration();
        m_clipEndTimes.push_back(t);
    }
}

void CPresenterFrame::OnPlayerPositionChanged(LONGLONG time)
{
    if (m_bSelectionGuard)
        return;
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
    if (selection.empty() && !(GetPlayer() && GetPlayer()->IsPreviewingWholeStoryboard()))
        return;
    m_bSelectionGuard = true;
    view->ClearSelection();
    view->AddToSelection(index);
    m_bSelectionGuard = false;
}

// ---- the tree ----

UINT CPresenterFrame::ContextMenuOfNodeKind(int kind)
{
    static const UINT kMenus[] = {0, 1007, 1030, 1004, 1022, 1012, 1027, 1059, 1006, 1009, 776, 1000, 1026, 1029};
    return kind > 0 && kind < static_cast<int>(std::size(kMenus)) ? kMenus[kind] : 0;
}

void CPresenterFrame::ShowNodeContextMenu(int kind, int x, int y)
{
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
    m_face.clipBinHasSelection = !clips.empty();
    if (!m_bNavigationActive || clips.empty() || m_bSelectionGuard || !GetPlayer())
        return;
    const std::shared_ptr<IProjectClip>& clip = clips.front();
    if (!clip)
        return;
    const bool videoClip = clip->GetClipKind() == IProjectClip::VideoClip;
    if (clips.size() == 1 && videoClip && GetPlayer()->IsApplyEnabled() &&
        GetPlayer()->ConfirmDiscardClipEdit(clip, false) == IDCANCEL) {
        // The edit stays: the bin goes back to the clip the tree shows.
        m_bSelectionGuard = true;
        m_clipBin->GetList()->DeselectAll();
        SelectClipOfTreeNode();
        m_bSelectionGuard = false;
        return;
    }
    if (ClipOfNode(m_projectTree.GetSelectedNode()) != clip) {
        ShowClipRecording(clip.get());
        GetPlayer()->ShowClips(clips, false);
    }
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
    if (std::shared_ptr<IProjectClip> clip = ClipOfNode(m_projectTree.GetSelectedNode()))
        m_clipBin->SelectClip(clip, true);
}

bool CPresenterFrame::IsPlayerShowingClip(const IProjectClip*)
{
    if (!GetPlayer())
        return false;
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
        ComputeClipEndTimes();
        bool later = false;
        if (clip >= 0 && clip < count)
            for (int c : selection)
                if (c >= count || (c < static_cast<int>(m_clipEndTimes.size()) &&
                                   m_clipEndTimes[static_cast<size_t>(c)] > m_clipEndTimes[static_cast<size_t>(clip)]))
                    later = true;
        if (selection.size() < 2 || (later && (!aimed || clip == m_nClickedClip)))
            GetPlayer()->PreviewStoryboard(clip, false);
        if (!selection.empty())
            m_details.ShowClip(view->GetClip(selection.back()));
    }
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
        left = m_clipBin->mapTo(GetWidget(), QPoint(0, 0)).x();
    return left + 150 + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXDLGFRAME);
}

void CPresenterFrame::SelectVideoClip(const std::shared_ptr<IProjectMovieClip>& clip)
{
    if (CSuperTreeNode* node = FindClipNode(dynamic_cast<const IProjectClip*>(clip.get())))
        m_projectTree.SelectItem(node->GetItem(), true);
}

void CPresenterFrame::OnVideoClipCreated(const std::shared_ptr<IProjectMovieClip>& clip)
{
    if (m_bSelectionGuard && m_clipBin)
        if (auto projectClip = std::dynamic_pointer_cast<IProjectClip>(clip))
            m_clipBin->SelectClip(projectClip, true);
}

void CPresenterFrame::SelectTitleClip(const std::shared_ptr<IProjectClip>& clip)
{
    if (!m_bNavigationActive)
        return;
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
    m_details.ShowNode(node);
    if (!m_clipBin || m_bSelectionGuard)
        return;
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
    if ((otherRecording || (kind >= 2 && kind <= 4)) &&
        GetPlayer()->ConfirmDiscardEdit(dynamic_cast<ITreeDragNode*>(node)) == IDCANCEL)
        return false;
    return true;
}

void CPresenterFrame::ShowNodeInPlayer(CSuperTreeNode* node, bool activate)
{
    const std::shared_ptr<QVXSorvaSession> recording = CSorvaneTreeView::GetNodeSession(node);
    ShowRecording(recording ? recording->GetGUID() : GUID_NULL);
    if (!node || !GetPlayer() || node->GetKind() > 6)
        return;
    switch (node->GetKind()) {
    case 5:
    case 6:
        if (std::shared_ptr<IProjectClip> clip = ClipOfNode(node))
            GetPlayer()->ShowClips({clip}, activate);
        break;
    case 4:
        if (std::shared_ptr<IProjectClip> clip = ClipOfNode(node))
            if (GetPlayer()->ConfirmDiscardEdit(dynamic_cast<ITreeDragNode*>(node)) != IDCANCEL)
                GetPlayer()->ShowClips({clip}, activate);
        break;
    default:
        break;
    }
}

BOOL CPresenterFrame::OnProjectChanged(ProjectChangeInfo info)
{
    CModeFrame::OnProjectChanged(info);
    if (info.StoryboardContent || info.Storyboards) {
        CManagerProject* project = CManagerProject::GetExistingInstance();
        CStoryboardView* view = project ? GetStoryboardView(project->GetCurrentStoryboardIndex()) : nullptr;
        if (GetPlayer())
            GetPlayer()->RefreshStoryboardPreview(view && !view->GetSelection().empty() ? view->GetSelection().front()
                                                                                        : -1);
        ComputeClipEndTimes();
    }
    return TRUE;
}

BOOL CPresenterFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (id == ID_PRODUCE_HIGHLIGHT_VIDEO || id == ID_PRODUCE_CLIPS || id == ID_VORU_ZID_IZID) {
        if (code == CN_UPDATE_COMMAND_UI) {
            if (auto* ui = static_cast<CCmdUI*>(extra))
                ui->Enable(IsCommandEnabled(id));
            return TRUE;
        }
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
    return [settings](const CModeFrameContext& context) -> std::unique_ptr<CModeFrame> {
        return std::make_unique<CPresenterFrame>(context.host, context.layout, settings ? settings() : nullptr);
    };
}
