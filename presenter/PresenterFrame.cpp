#include <presenter/PresenterFrame.h>

#include <presenter/ClipBinView.h>
#include <presenter/ProductionRun.h>
#include <presenter/StoryboardContainerView.h>
#include <presenter/StoryboardView.h>
#include <presenter/ThumbList.h>
#include <presenter/clips/ClipBase.h>

#include <shell/settings/ManagerSettings.h>

#include <project/ManagerProject.h>
#include <project/MovieTransition.h>

#include <resources/manager/production_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Menu.h>

#include <QMenu>
#include <QSplitter>

namespace {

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

CPresenterFrame::~CPresenterFrame() = default;

bool CPresenterFrame::CreatePanes()
{
    // The tree column keeps the base's place; the clip bin over the storyboards.
    if (!CModeFrame::CreatePanes())
        return false;
    m_rightColumn = new QSplitter(Qt::Vertical);
    m_rightColumn->setObjectName(QStringLiteral("PresentRight"));
    m_clipBin = new CClipBinView(m_rightColumn);
    m_clipBin->SetHost(this);
    m_container = new CStoryboardContainerView(m_rightColumn);
    m_container->SetHost(this);
    m_rightColumn->addWidget(m_clipBin);
    m_rightColumn->addWidget(m_container);
    m_rightColumn->setSizes({380, 220});
    m_splitter.SetPane(0, 1, m_rightColumn);
    m_clipBin->OnInitialUpdate();
    m_container->OnInitialUpdate();
    return true;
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
    CStoryboardTimelineMaker maker(*project, settings);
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
    CStoryboardTimelineMaker maker(*project, settings);
    IStoryboardTimelineSource* source = m_timelineSource ? m_timelineSource() : &maker;
    MakeRun(*source).ProduceClips(m_clipBin->GetList()->GetSelectedClips());
}

void CPresenterFrame::OnVoruZidIzid()
{
    if (m_runVoruZidIzid)
        m_runVoruZidIzid();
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
    if (selection.empty() && !m_bPreviewingWhole)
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
    if (navigation && m_container)
        m_container->ClearCurrentSelection();
}

void CPresenterFrame::OnClipBinSelectionChanged(const ClipArray& clips)
{
    m_face.clipBinHasSelection = !clips.empty();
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
    m_nClickedClip = -1;
    ComputeClipEndTimes();
}

void CPresenterFrame::PreviewStoryboardRange(int, BOOL)
{
    SetNavigationActive(false);
    ComputeClipEndTimes();
}

void CPresenterFrame::PlayWholeStoryboard()
{
    SetNavigationActive(false);
    ComputeClipEndTimes();
}

void CPresenterFrame::OnStoryboardActivated(int, int)
{
    SetNavigationActive(false);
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

BOOL CPresenterFrame::OnProjectChanged(ProjectChangeInfo info)
{
    CModeFrame::OnProjectChanged(info);
    if (info.StoryboardContent || info.Storyboards)
        ComputeClipEndTimes();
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
    return [settings](const CModeFrameContext& context) -> std::unique_ptr<CModeFrame> {
        return std::make_unique<CPresenterFrame>(context.host, context.layout, settings);
    };
}
