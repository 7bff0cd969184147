/*
 * Creates the player and the camera pane and serves as host to both. Items chosen or created in
 * the player are passed to the tree, which selects their nodes, and project changes are turned
 * into refreshes of what the player shows. The tree and the selection callbacks are supplied from
 * outside after construction, so each is tested before use. Create registers the player and the
 * column as project listeners, and the destructor takes both off again.
 */
#include <workspace/AnalyzerPlayerColumn.h>

#include <workspace/SorvaneTreeView.h>

#include <media/MoviePreviewWnd.h>
#include <project/ManagerProject.h>

#include <resources/manager/player_ids.h>

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace {
constexpr UINT kPlayerViewId = 59648; // AFX_IDW_PANE_FIRST
constexpr UINT kCameraViewId = 59649;
} // namespace

CAnalyzerPlayerColumn::CAnalyzerPlayerColumn() = default;

CAnalyzerPlayerColumn::~CAnalyzerPlayerColumn()
{
    // Set only after both listeners were added, so a column whose Create failed or found no
    // project removes nothing.
    if (m_listening)
        if (CManagerProject* project = CManagerProject::GetExistingInstance()) {
            project->RemoveListener(this);
            project->RemoveListener(&m_player);
        }
    // Both views are members and are destroyed after this body, so they must not keep a pointer to
    // this host.
    m_player.SetHost(nullptr);
    m_camera.SetHost(nullptr);
}

bool CAnalyzerPlayerColumn::Create(CWnd* playerParent, CWnd* cameraParent)
{
    // The host is set before creation, so questions the pane asks while it is being set up are
    // answered.
    m_camera.SetHost(this);
    if (!m_camera.Create(nullptr, u"Camera", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), cameraParent, kCameraViewId))
        return false;
    m_camera.OnInitialUpdate();
    m_player.SetHost(this);
    if (!m_player.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 400), playerParent, kPlayerViewId))
        return false;
    m_player.OnInitialUpdate();
    if (CManagerProject* project = CManagerProject::GetInstance()) {
        project->AddListener(&m_player);
        project->AddListener(this);
        m_listening = true;
    }
    return true;
}

void CAnalyzerPlayerColumn::AddPlayerKeys(QWidget* scope)
{
    if (!scope)
        return;
    const std::pair<QKeySequence, UINT> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_M), IDC_PLAYER_CREATE_MARKER},
        {QKeySequence(Qt::CTRL | Qt::Key_T), IDC_PLAYER_CREATE_TASK},
    };
    for (const auto& [sequence, id] : keys) {
        auto* shortcut = new QShortcut(sequence, scope);
        // The keys work while the focus is in scope or in one of its children, not in the whole
        // window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut is a child of scope, so it goes with that widget. The id = id capture is
        // needed because C++17 does not let a lambda capture a structured binding by name.
        QObject::connect(shortcut, &QShortcut::activated, scope, [this, id = id] { RunPlayerCommand(id); });
    }
}

bool CAnalyzerPlayerColumn::RunPlayerCommand(UINT id)
{
    if (!m_player.GetWidget())
        return false;
    CCmdUI state(id);
    // A shortcut bypasses the menu that would grey the item, so the player is asked for the
    // command's state first. An unknown or disabled command does nothing and returns false.
    if (!m_player.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr) || !state.m_enabled)
        return false;
    return m_player.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr) != FALSE;
}

void CAnalyzerPlayerColumn::OnFrameShown(bool shown)
{
    if (!m_player.GetWidget())
        return;
    // Showing prepares the player; hiding saves its view state. Before Create succeeds there is no
    // widget and both are skipped.
    if (shown) {
        m_player.InitPlayer();
        m_player.SetShownBefore();
    } else {
        m_player.SaveViewState(false);
    }
}

void CAnalyzerPlayerColumn::OnTimelineMarkerActivated(ITavexEventMarker* marker)
{
    if (m_tree)
        m_tree->SelectMarkerNode(marker);
}

void CAnalyzerPlayerColumn::SelectTask(ITavexEventTask* task)
{
    if (m_tree)
        m_tree->SelectTaskNode(task);
}

void CAnalyzerPlayerColumn::SelectVideoClip(const std::shared_ptr<IProjectMovieClip>& clip)
{
    if (m_tree)
        m_tree->SelectMovieClipNode(clip);
}

void CAnalyzerPlayerColumn::SelectTitleClip(const std::shared_ptr<IProjectClip>& clip)
{
    if (m_tree)
        m_tree->SelectTitleClipNode(clip.get());
}

void CAnalyzerPlayerColumn::ShowSelectedNodeInPlayer()
{
    if (m_showSelected)
        m_showSelected();
}

bool CAnalyzerPlayerColumn::IsMediaLoaded()
{
    CMoviePreviewWnd* preview = m_player.GetCurrentPreview();
    return preview && preview->IsLoaded();
}

bool CAnalyzerPlayerColumn::IsFrameVisible() const
{
    const QWidget* widget = m_player.GetWidget();
    return widget && widget->isVisible();
}

// Flags are tested one by one, as a single change may carry several. The tree's choice is restored
// before the refreshes, so these act on the restored item. A hidden frame skips the restoring
// step.
BOOL CAnalyzerPlayerColumn::OnProjectChanged(ProjectChangeInfo info)
{
    // The player empties itself on a replaced project; the tree may have
    // chosen the new project's recording before the player heard of it (a
    // new project's import), so the tree's choice is shown again.
    if (info.ProjectReplaced && IsFrameVisible())
        if (CManagerProject* project = CManagerProject::GetExistingInstance(); project && project->IsOpen())
            ShowSelectedNodeInPlayer();
    if (info.Recordings)
        m_player.RefreshShownRecording();
    if (info.VideoClips)
        m_player.RefreshShownVideoClip();
    if (info.TitleClips)
        m_player.RefreshShownTitleClip();
    if (info.Graphs)
        m_player.RefreshShownGraph();
    return TRUE;
}
