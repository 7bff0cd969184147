/*
 * Puts the Present player view behind the interface the frame drives, and decides which player the
 * frame gets. MakePresenterPlayer calls the plugged maker if there is one, else builds a
 * CPresenterPlayerPane and calls its Create, which makes the window, runs the view's first update
 * and then loads the settings. The view object lives as long as the pane, but its window comes
 * only with Create, so the calls that may come earlier test GetWidget first.
 */
#include <presenter/PresenterPanes.h>

#include <presenter/clips/ClipBase.h>

#include <player/PresenterPlayerView.h>

#include <workspace/SuperTree.h>

#include <controls/AppNotices.h>

#include <resources/manager/production_ids.h>

#include <platform/win/Registry.h>
#include <platform/win/ui/FrameWnd.h>

#include <QTimer>

namespace {

constexpr UINT kPresenterPlayerId = 59649;

PresenterPlayerMaker& PlayerMaker()
{
    // Built on first use, so a maker can be plugged in at any point of start-up. An empty function
    // stands for the Present player.
    static PresenterPlayerMaker maker;
    return maker;
}

} // namespace

namespace {

CString PlayerSettingsKey()
{
    // Create reads from this key and SaveSettings writes to it, so both must keep using the same
    // path.
    return CString(u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Presenter\\Player");
}

} // namespace

CPresenterPlayerPane::CPresenterPlayerPane() : m_view(std::make_unique<CPresenterPlayerView>()) {}

CPresenterPlayerPane::~CPresenterPlayerPane()
{
    // The host is let go before m_view is destroyed, so the view holds no pointer to it during its
    // own teardown.
    m_view->SetHost(nullptr);
}

bool CPresenterPlayerPane::Create(CWnd* parent)
{
    // In a frame the player docks at its right side; elsewhere it is a child.
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
        if (!m_view->CreateDocked(IDS_VIDEO_PLAYER_TITLE, frame, AFX_IDW_DOCKBAR_RIGHT))
            return false;
    } else if (!m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 400), parent,
                               kPresenterPlayerId)) {
        return false;
    }
    // Needs the window made above, and runs before LoadSettings so that the stored settings are
    // applied last.
    m_view->OnInitialUpdate();
    CRegKey key;
    // A key that cannot be opened or made leaves the view as it is; the player still counts as
    // created.
    if (key.Create(HKEY_CURRENT_USER, PlayerSettingsKey()) == ERROR_SUCCESS)
        m_view->LoadSettings(key);
    return true;
}

void CPresenterPlayerPane::SaveSettings()
{
    CRegKey key;
    // Without a window nothing is written, so a pane that was never created does not replace the
    // stored settings.
    if (m_view->GetWidget() && key.Create(HKEY_CURRENT_USER, PlayerSettingsKey()) == ERROR_SUCCESS)
        m_view->SaveSettings(key);
}

QWidget* CPresenterPlayerPane::GetWidget()
{
    return m_view->GetWidget();
}

void CPresenterPlayerPane::SetHost(IPlayerView* host)
{
    m_view->SetHost(host);
}

int CPresenterPlayerPane::GetPlayerMode() const
{
    return m_view->GetPlayerMode();
}

bool CPresenterPlayerPane::IsApplyEnabled() const
{
    return m_view->IsApplyEnabled();
}

int CPresenterPlayerPane::ConfirmDiscardEdit(ITreeDragNode* node)
{
    return m_view->ConfirmDiscardEdit(node, true);
}

int CPresenterPlayerPane::ConfirmDiscardClipEdit(const std::shared_ptr<IProjectClip>& clip, bool load)
{
    auto movie = std::dynamic_pointer_cast<IProjectMovieClip>(clip);
    // A null clip or one that is no movie clip has no edit to lose, so the answer is IDYES and the
    // caller may go on.
    return movie ? m_view->ConfirmDiscardClipEdit(movie, load) : IDYES;
}

bool CPresenterPlayerPane::CanSwitchMode()
{
    // A player without a window has nothing that could hold up the switch.
    return !m_view->GetWidget() || m_view->CanSwitchMode();
}

void CPresenterPlayerPane::ShowTreeNode(ITreeDragNode* node, bool play)
{
    m_view->ShowTreeNode(node, play);
}

void CPresenterPlayerPane::SetCurrentSession(const GUID& recording)
{
    m_view->SetCurrentSession(recording);
}

void CPresenterPlayerPane::ShowClips(const std::vector<std::shared_ptr<IProjectClip>>& clips, bool play)
{
    // Null entries and clips of another kind are left out and the rest keep their order. PlayClip
    // is called even when nothing remains.
    std::vector<std::shared_ptr<CClipBase>> shown;
    for (const auto& clip : clips)
        if (auto base = std::dynamic_pointer_cast<CClipBase>(clip))
            shown.push_back(base);
    m_view->PlayClip(shown, play);
}

void CPresenterPlayerPane::PreviewStoryboard(int clip, bool rangeOnly)
{
    m_view->ShowHighlightPreview(clip, rangeOnly);
}

void CPresenterPlayerPane::PlayStoryboard()
{
    m_view->PlayStoryboardFromStart();
}

void CPresenterPlayerPane::RefreshStoryboardPreview(int clip)
{
    m_view->RefreshStoryboardPreview(clip);
}

bool CPresenterPlayerPane::IsPreviewingWholeStoryboard() const
{
    return m_view->IsPreviewingStoryboard();
}

int CPresenterPlayerPane::GetCurrentStoryboardClip() const
{
    return m_view->GetStoryboardIndex();
}

void CPresenterPlayerPane::ClearPlayer()
{
    m_view->ClearPlayer();
}

void CPresenterPlayerPane::OnFrameShown(bool shown)
{
    if (!m_view->GetWidget())
        return;
    if (shown) {
        // Once the show has run its course: the frame is shown while the
        // main window is still being set up at start-up.
        QTimer::singleShot(0, m_view->GetWidget(), [this] {
            // The frame may have been hidden again before the timer fires, so the state is read
            // afresh. With the widget as the timer's context, Qt drops the call if the widget is
            // destroyed first.
            if (!m_view->GetWidget() || !m_view->GetWidget()->isVisible())
                return;
            m_view->InitPlayer();
            m_view->SetShownBefore();
        });
    } else {
        // The engine stays: the player's release deletes its movie window
        // after the engine that window still calls.
        m_view->SaveViewState(false);
    }
}

void CPresenterPlayerPane::SetStoryboardSelection(StoryboardSelection selection)
{
    m_view->SetStoryboardSelection(std::move(selection));
}

PresenterPlayerMaker SetPresenterPlayerMaker(PresenterPlayerMaker maker)
{
    // After the swap maker holds the previous function, so a caller can put it back later. Passing
    // an empty one brings the Present player back.
    std::swap(PlayerMaker(), maker);
    return maker;
}

std::unique_ptr<IPresenterPlayer> MakePresenterPlayer(CWnd* parent)
{
    // The maker's answer is final: when it returns null there is no fallback to the Present
    // player.
    if (PlayerMaker())
        return PlayerMaker()(parent);
    auto pane = std::make_unique<CPresenterPlayerPane>();
    if (!pane->Create(parent))
        return nullptr;
    return pane;
}
