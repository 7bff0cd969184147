/*
 * Runs the main window: it builds the toolbars, status bar and tabbed mode frames, lays them out,
 * and links them to the settings and the open project. A mode index from 0 to 2 selects the
 * matching entry in the lists of toolbars, muted pictures and frames, so these must be filled in
 * the same order. OnCreate does the building, and OnClose asks about unsaved work, closes the
 * project and saves the layout before the window goes. The constructor registers the window as a
 * project listener, and the destructor withdraws it along with the global pointers to it. A
 * project path can also arrive from another process through OnCopyData.
 */
#include <shell/frame/CMainFrame.h>

#include <shell/settings/ConfigBase.h>
#include <shell/settings/ManagerSettings.h>

#include <resources/manager/frame_ids.h>

#include <analysis/CAnalysisCatalog.h>
#include <project/ManagerProject.h>

#include <platform/win/MessageBox.h>
#include <platform/win/MulDiv.h>
#include <platform/win/Process.h>
#include <platform/win/RecentFileList.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/WinApp.h>

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include <cstring>

// {B5C89BB6-85C6-4AF6-8CE2-49A6DB40DE1C}
const GUID kHandOverGuid = {0xB5C89BB6, 0x85C6, 0x4AF6, {0x8C, 0xE2, 0x49, 0xA6, 0xDB, 0x40, 0xDE, 0x1C}};

namespace {

// Replaces the project's own save question in OnClose when set; true lets the window close.
CMainFrame::CloseQuestion g_closeQuestion;
// Receives the path accepted by OnCopyData when set; otherwise the project opens it.
CMainFrame::ProjectOpener g_projectOpener;

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Shared by the constructor and the destructor, so the values are read from the same key they are
// written to.
CString SettingsKeyPath()
{
    return CString(kManagerProgramKey) + u"Settings";
}

// A separator has id 0 and icon -1, and BuildToolBar gives it no style or picture.
struct ToolBarButton {
    UINT id;
    int icon; // index into the toolbar's icon list; -1 separator
    UINT style;
};

// New, Open, Save, Import, the mode's own buttons, Volume and Help; the
// icons are indexes into the mode's icon list.
std::vector<ToolBarButton> ToolBarButtons(int index)
{
    std::vector<ToolBarButton> buttons = {{57600, 0, 0}, {57601, 1, 0}, {57603, 2, 0},
                                          {0, -1, 0},    {32778, 3, 0}, {0, -1, 0}};
    // Help's position in the icon list of the first two modes, after four common icons and one of
    // the mode's own. The third mode has four of its own, which moves Help to 8.
    int help = 5;
    if (index == 0) {
        buttons.push_back({1021, 4, 0});
    } else if (index == 1) {
        buttons.push_back({33097, 4, 0});
    } else {
        buttons.insert(
            buttons.end(),
            {{1064, 4, 0}, {32785, 5, 0}, {32890, 6, 0}, {0, -1, 0}, {ID_SWITCH_CLIP_BIN_VIEW, 7, TBSTYLE_DROPDOWN}});
        help = 8;
    }
    // The volume button shows the middle volume picture, three after Help's.
    buttons.insert(buttons.end(),
                   {{0, -1, 0}, {ID_VOLUME_BUTTON, help + 3, TBBS_CHECKBOX}, {0, -1, 0}, {32867, help, 0}});
    return buttons;
}

} // namespace

// Hands back the previous question so that a caller can put it back later.
CMainFrame::CloseQuestion CMainFrame::SetCloseQuestion(CloseQuestion question)
{
    return std::exchange(g_closeQuestion, std::move(question));
}

// Swaps like SetCloseQuestion; an empty opener returns OnCopyData to the project's own Open.
CMainFrame::ProjectOpener CMainFrame::SetProjectOpener(ProjectOpener opener)
{
    return std::exchange(g_projectOpener, std::move(opener));
}

// The settings may be null; every place here that reads through the pointer checks it first and
// falls back to a default.
CMainFrame::CMainFrame(CManagerSettings* settings) : m_settings(settings)
{
    m_balloonHelp.DestroyWindow();
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SettingsKeyPath().GetString()) == ERROR_SUCCESS) {
        // Only these classes are applied; the value is never written here.
        const DWORD priority = ReadRegistryDword(key, u"ManagerPriorityClass", NORMAL_PRIORITY_CLASS);
        // Any other stored class, such as idle or real-time, leaves the process at the priority it
        // started with.
        if (priority == HIGH_PRIORITY_CLASS || priority == BELOW_NORMAL_PRIORITY_CLASS ||
            priority == ABOVE_NORMAL_PRIORITY_CLASS)
            SetPriorityClass(GetCurrentProcess(), priority);
        m_tabsHidden = ReadRegistryDword(key, u"TabsHidden", 0) != 0;
        m_lastStartupAction = static_cast<int>(ReadRegistryDword(key, u"LastStartupAction", 0));
    }
    if (CManagerProject* project = CManagerProject::GetInstance())
        project->AddListener(this);
}

// Each global pointer is cleared only while it still refers to this window, so a registration made
// by another one is kept.
CMainFrame::~CMainFrame()
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SettingsKeyPath().GetString()) == ERROR_SUCCESS) {
        WriteRegistryDword(key, u"TabsHidden", m_tabsHidden ? 1 : 0);
        WriteRegistryDword(key, u"LastStartupAction", static_cast<DWORD>(m_lastStartupAction));
    }
    // Without this the project would go on notifying a destroyed window.
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        project->RemoveListener(this);
    if (GetProjectHost().shell == this)
        GetProjectHost().shell = nullptr;
    // The player object belongs to this window and asks it for the visible frame, so it must not
    // stay reachable after the window is gone.
    if (m_activePlayer && GetProjectHost().player == m_activePlayer.get())
        GetProjectHost().player = nullptr;
    if (GetPlayerFrames() == this)
        GetPlayerFrames() = nullptr;
    UnplugGraphSeams();
    // If the window still exists it is destroyed here, while the members its handlers use are
    // still alive.
    if (GetWidget())
        DestroyWindow();
}

// Without settings the toolbar counts as wanted, and the status bar likewise.
bool CMainFrame::ShowToolBarPreference() const
{
    return !m_settings || m_settings->m_GlobalConfig.m_ShowToolBar;
}

bool CMainFrame::ShowStatusBarPreference() const
{
    return !m_settings || m_settings->m_GlobalConfig.m_ShowStatusBar;
}

// Gives null for an index out of range, including -1, and before OnCreate has made the frames.
CModeFrame* CMainFrame::GetModeFrame(int index) const
{
    return index >= 0 && index < static_cast<int>(m_modeFrames.size()) ? m_modeFrames[static_cast<size_t>(index)].get()
                                                                       : nullptr;
}

// The cast gives null when the maker plugged in for this tab supplied a frame of an unrelated
// class, so callers must check.
CAnalyzerFrame* CMainFrame::GetAnalyzerFrame() const
{
    return dynamic_cast<CAnalyzerFrame*>(GetModeFrame(0));
}

CReporterFrame* CMainFrame::GetReporterFrame() const
{
    return dynamic_cast<CReporterFrame*>(GetModeFrame(1));
}

CPresenterFrame* CMainFrame::GetPresenterFrame() const
{
    return dynamic_cast<CPresenterFrame*>(GetModeFrame(2));
}

QVXCtrl::QVXCustomToolBar* CMainFrame::GetToolBar(int index) const
{
    return index >= 0 && index < static_cast<int>(m_toolBars.size()) ? m_toolBars[static_cast<size_t>(index)].get()
                                                                     : nullptr;
}

// The settings keep edges while the creation data wants a size: left 100 and right 900 become x
// 100 and width 800.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    if (m_settings) {
        const RECT& r = m_settings->m_WndPosConfig.m_MainWindow.ScreenRect;
        cs.x = r.left;
        cs.y = r.top;
        cs.cx = r.right - r.left;
        cs.cy = r.bottom - r.top;
    }
    return CFrameWnd::PreCreateWindow(cs);
}

// Appends to the member lists only at the end, so a failed call adds nothing. It must be called
// for 0, 1 and 2 in that order, since the position in the lists is the mode.
bool CMainFrame::BuildToolBar(int index)
{
    // The order is the one ToolBarButtons counts by: common icons, the mode's own, Help, then the
    // muted picture 572 and three volume pictures.
    static const std::vector<UINT> kIcons[3] = {
        {528, 529, 532, 534, 536, 530, 572, 1210, 1211, 1212},
        {528, 529, 532, 534, 1061, 530, 572, 1210, 1211, 1212},
        {528, 529, 532, 534, 537, 535, 533, 993, 530, 572, 1210, 1211, 1212},
    };
    auto images = std::make_unique<QVXCtrl::QVXImageList>();
    images->Create(24, 24, ILC_COLOR32 | ILC_MASK, index == 2 ? 8 : 6, 1);
    int muted = -1;
    for (UINT icon : kIcons[index]) {
        const int at = images->AddIconResource(icon, 24, 24, false);
        // UpdateVolumeButton counts its pictures from this position, which is 6 in the first two
        // lists and 9 in the third.
        if (icon == 572)
            muted = at;
    }
    auto bar = std::make_unique<QVXCtrl::QVXCustomToolBar>();
    // Created hidden; the mode's showing decides.
    if (!bar->CreateEx(this, TBSTYLE_FLAT, WS_CHILD | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY))
        return false;
    if (index == 2)
        bar->SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    bar->SetOwner(this);
    // Idle and disabled buttons lie flat on the bar's face.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    bar->SetNormalColors(face, face);
    bar->SetDisabledColors(face, face);
    bar->SetImageList(images.get());
    const std::vector<ToolBarButton> buttons = ToolBarButtons(index);
    std::vector<UINT> ids;
    for (const ToolBarButton& b : buttons)
        ids.push_back(b.id);
    bar->SetButtons(ids.data(), static_cast<int>(ids.size()));
    // SetButtons has only set the ids, so style and picture follow for every entry that is not a
    // separator.
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
        if (buttons[static_cast<size_t>(i)].icon >= 0)
            bar->SetButtonInfo(i, buttons[static_cast<size_t>(i)].id, buttons[static_cast<size_t>(i)].style,
                               buttons[static_cast<size_t>(i)].icon);
    bar->SetSizes(SIZE{31, 30}, SIZE{24, 24});
    m_mutedImages.push_back(muted);
    // The bar was given a plain pointer, so the list is kept here; OnDestroy drops the bars but
    // not the lists.
    m_imageLists.push_back(std::move(images));
    m_toolBars.push_back(std::move(bar));
    return true;
}

// Returning -1 at any step makes the window's creation fail. The tab control comes before the
// frames because it is their parent, and the frames come before the tabs that refer to them.
int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    if (m_settings && m_settings->m_GlobalConfig.IsDisplayAccelerationDisabled()) {
        m_displayAcceleration.ReadAdapters();
        m_displayAcceleration.DisableAcceleration();
        // Tells OnClose that there is a change to undo.
        m_accelerationChanged = true;
    }
    for (int i = 0; i < 3; ++i)
        if (!BuildToolBar(i))
            return -1;
    // The bar is created even when the preference hides it; only its visibility depends on the
    // setting.
    DWORD statusStyle = WS_CHILD | CBRS_BOTTOM;
    if (ShowStatusBarPreference())
        statusStyle |= WS_VISIBLE;
    if (!m_statusBar.Create(this, statusStyle, AFX_IDW_STATUS_BAR))
        return -1;
    static const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    m_statusBar.SetIndicators(kIndicators, 4);

    CRect client;
    GetClientRect(&client);
    // A provisional place only: RecalcLayout below moves the tabs to fit the real heights of the
    // bars.
    CRect tabRect = client;
    tabRect.top = 24;
    tabRect.bottom -= 18;
    m_tabs.SetImageSize(SIZE{32, 32});
    if (!m_tabs.Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | TCS_MULTILINE | TCS_VERTICAL, tabRect, this,
                       IDC_MODE_TABS))
        return -1;
    // Each mode's frame from the maker the program plugged in, else the least one.
    for (int tab = 0; tab < 3; ++tab) {
        const CModeFrameContext context{this, GetModeLayout(m_settings, tab), tab};
        std::unique_ptr<CModeFrame> frame = MakeModeFrame(context);
        if (!frame && tab == 0)
            frame = std::make_unique<CAnalyzerFrame>(this, context.layout);
        else if (!frame && tab == 1)
            frame = std::make_unique<CReporterFrame>(this, context.layout);
        else if (!frame)
            frame = std::make_unique<CPresenterFrame>(this, context.layout, m_settings);
        m_modeFrames.push_back(std::move(frame));
    }
    // Also makes this window the source of the project's active player. A plugged-in frame of
    // another class skips this step.
    if (auto* analyze = dynamic_cast<CAnalyzerFrame*>(m_modeFrames[0].get()))
        SetPlayerFrame(0, analyze->GetPlayerFrame());
    PlugGraphSeams();
    m_tabs.SetItemSize(70, 70);
    m_tabs.SetColor(GetSysColor(COLOR_GRADIENTINACTIVECAPTION));
    m_tabs.SetColors(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_GRADIENTINACTIVECAPTION));
    // Placed on the page rectangle once their tabs exist.
    CRect frameRect = client;
    for (auto& frame : m_modeFrames)
        if (!frame->Create(nullptr, u"", WS_CHILD | WS_CLIPCHILDREN, frameRect, &m_tabs, 0, WS_EX_CLIENTEDGE))
            return -1;
    m_tabs.AddTab(LoadText(IDS_TAB_ANALYZE).GetString(), m_modeFrames[0].get(), IDI_TAB_ANALYZE);
    m_tabs.AddTab(LoadText(IDS_TAB_GRAPH).GetString(), m_modeFrames[1].get(), IDI_TAB_GRAPH);
    m_tabs.AddTab(LoadText(IDS_TAB_PRESENT).GetString(), m_modeFrames[2].get(), IDI_TAB_PRESENT);
    m_tabs.SetFlat(m_tabsHidden);

    int initial = m_settings ? m_settings->m_WndPosConfig.m_MainWindow.InitialTab : 0;
    // A stored tab outside 0 to 2 falls back to the first one, as the value indexes the frames and
    // toolbars.
    if (initial < 0 || initial > 2)
        initial = 0;
    m_tabs.SelectPage(initial);
    ShowModeToolBar(initial, TRUE);
    RecalcLayout(TRUE);
    m_tabs.UpdateWindow();
    UpdateTitle();

    // The wave-out line of the speakers; without it the volume stays off.
    m_mixerOpen =
        m_mixer.Open(GetWidget(), 0) &&
        m_mixer.BindLine(QVXAudioMixerLines::WaveOut, QVXAudioMixerLines::Mute, QVXAudioMixerLines::Speakers, -1) &&
        m_mixer.BindLine(QVXAudioMixerLines::WaveOut, QVXAudioMixerLines::Volume, QVXAudioMixerLines::Speakers, -1) &&
        m_mixer.GetRange(m_volumeMinimum, m_volumeMaximum, 1, QVXAudioMixerLines::Volume) && m_mixer.SetStepCount(25);
    // The chain stops at the first step that fails and may leave the mixer half set up, so it is
    // closed. The window is still created.
    if (!m_mixerOpen)
        m_mixer.Close(false);
    return 0;
}

// At most one bar is shown, and none when the preference is off. A caller that lays out the window
// itself can pass FALSE for recalc.
void CMainFrame::ShowModeToolBar(int index, BOOL recalc)
{
    for (int i = 0; i < static_cast<int>(m_toolBars.size()); ++i) {
        const bool show = i == index && ShowToolBarPreference();
        m_toolBars[static_cast<size_t>(i)]->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    if (recalc)
        RecalcLayout(TRUE);
}

int CMainFrame::GetEventsViewMode() const
{
    return m_settings ? m_settings->m_WndPosConfig.m_EventsViewMode : 0;
}

// Without settings the mode is dropped and GetEventsViewMode keeps answering 0.
void CMainFrame::SetEventsViewMode(int mode)
{
    if (m_settings)
        m_settings->m_WndPosConfig.m_EventsViewMode = mode;
}

// Gives the tab control what the bars leave free: in a client area 600 high, a 34 high toolbar and
// a 20 high status bar leave 34 to 580.
void CMainFrame::RecalcLayout(BOOL notify)
{
    CFrameWnd::RecalcLayout(notify);
    // A layout can be asked for before OnCreate has made the tab control, when there is nothing to
    // place.
    if (!m_tabs.GetWidget())
        return;
    CRect rect;
    GetClientRect(&rect);
    // The preferences decide, not the bars' current visibility.
    if (ShowToolBarPreference())
        if (CToolBar* bar = GetToolBar(std::max(GetCurrentMode(), 0)))
            rect.top += bar->GetLayoutExtent();
    if (ShowStatusBarPreference() && m_statusBar.GetWidget())
        rect.bottom -= m_statusBar.GetLayoutExtent();
    m_tabs.MoveWindow(rect, TRUE);
    // The tab control moves only its current page; the others follow here so
    // that each is the page rectangle's size when it shows.
    const CRect page = m_tabs.GetPageRect();
    // Frames without a window are skipped, and the current page is left to the tab control.
    for (auto& frame : m_modeFrames)
        if (frame->GetWidget() && frame.get() != m_tabs.GetItemWindow(m_tabs.GetCurrentTab()))
            frame->MoveWindow(page, FALSE);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    if (!info)
        return;
    const int frame = GetSystemMetrics(SM_CXFRAME);
    info->ptMinTrackSize.x = GetSystemMetrics(SM_CXVSCROLL) + 300 + 150 + 200 + 2 * frame;
    // Stands in until the analyzer frame reports a panel height above zero.
    int timeline = 95;
    if (CAnalyzerFrame* analyzer = GetAnalyzerFrame())
        if (analyzer->GetTimelinePanelHeight() > 0)
            timeline = analyzer->GetTimelinePanelHeight();
    // The timeline part is at least 125: the default 95 gives 325 before the bars are added, and a
    // panel of 180 gives 380.
    int height = 200 + std::max(timeline, 125);
    if (CToolBar* bar = GetToolBar(0))
        height += bar->GetLayoutExtent();
    if (m_statusBar.GetWidget())
        height += m_statusBar.GetLayoutExtent();
    height += GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + 2 * frame + 20;
    info->ptMinTrackSize.y = height;
}

// FALSE lets the key go on to the field without the base class trying it as an accelerator. Keys
// with the Alt flag still reach the base, so menu keys work while typing.
BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    // Keys typed into an edit field keep their meaning there (Space, Delete).
    if (msg->message == WM_KEYDOWN && msg->hwnd != GetSafeHwnd() && !(msg->lPrivate & FALT) &&
        tavex::win::WindowClassName(reinterpret_cast<QWidget*>(msg->hwnd)).CompareNoCase(u"Edit") == 0)
        return FALSE;
    return CFrameWnd::PreTranslateMessage(msg);
}

// The tab control gets each command before the frame does, except exit, which goes straight to the
// frame so that no page can take it.
BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (id == ID_APP_EXIT)
        return CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
    if (m_tabs.OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

// Stops at the first frame that refuses; the ones after it are not asked.
bool CMainFrame::CanLeaveAllModes()
{
    for (auto& frame : m_modeFrames)
        if (!frame->CanLeaveTab())
            return false;
    return true;
}

// The result is in screen coordinates, and empty when the current bar is hidden or lacks the
// button.
CRect CMainFrame::GetVolumeButtonRect()
{
    QVXCtrl::QVXCustomToolBar* bar = GetToolBar(GetCurrentMode());
    if (!bar || !bar->IsWindowVisible())
        return CRect();
    const int index = bar->CommandToIndex(ID_VOLUME_BUTTON);
    if (index < 0)
        return CRect();
    CRect r;
    bar->GetItemRect(index, &r);
    const QPoint topLeft = bar->GetWidget()->mapToGlobal(QPoint(r.left, r.top));
    return CRect(topLeft.x(), topLeft.y(), topLeft.x() + r.Width(), topLeft.y() + r.Height());
}

// Returns -1 when nothing can be updated, 0 for the muted picture, and 1 to 3 for rising volume.
int CMainFrame::UpdateVolumeButton()
{
    const int mode = GetCurrentMode();
    QVXCtrl::QVXCustomToolBar* bar = GetToolBar(mode);
    if (!bar || !bar->IsWindowVisible() || !m_mixerOpen)
        return -1;
    const int muted = m_mutedImages[static_cast<size_t>(mode)];
    DWORD mute = 0, volume = m_volumeMinimum;
    m_mixer.GetControlValue(mute, 1, QVXAudioMixerLines::Mute);
    m_mixer.GetControlValue(volume, 1, QVXAudioMixerLines::Volume);
    int image = muted;
    // The last test keeps the division from a zero range. MulDiv rounds to the nearest step: in a
    // range of 0 to 65535, 16000 gives 0 and the first volume picture, 32768 gives 1 and 65535
    // gives 2.
    if (!mute && volume != m_volumeMinimum && m_volumeMaximum > m_volumeMinimum)
        image =
            muted + 1 +
            MulDiv(2, static_cast<int>(volume - m_volumeMinimum), static_cast<int>(m_volumeMaximum - m_volumeMinimum));
    const int index = bar->CommandToIndex(ID_VOLUME_BUTTON);
    // The current style is passed back unchanged, so only the picture differs.
    if (index >= 0)
        bar->SetButtonInfo(index, ID_VOLUME_BUTTON, bar->GetButtonStyle(index), image);
    return image - muted;
}

// The format takes the project name first and the program name second; with no open project the
// program name stands alone.
void CMainFrame::UpdateTitle()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    const CString program = LoadText(IDS_PROGRAM_TITLE);
    if (project && project->IsOpen()) {
        CString title;
        title.Format(LoadText(IDS_TITLE_FORMAT).GetString(), project->GetProjectName().GetString(),
                     program.GetString());
        SetWindowText(title);
    } else {
        SetWindowText(program);
    }
}

void CMainFrame::OnClose()
{
    // The question can let messages through, and a second close request arriving meanwhile must
    // not ask again.
    if (m_closing)
        return;
    CManagerProject* project = CManagerProject::GetInstance();
    // Each way out from here on needs its matching EndUpdate, including the cancelled close.
    project->BeginUpdate();
    m_closing = true;
    // Only cancel keeps the window open; declining to save still closes it.
    const bool mayClose = g_closeQuestion ? g_closeQuestion() : project->SaveModified() != IDCANCEL;
    m_closing = false;
    if (!mayClose) {
        project->EndUpdate();
        return;
    }
    // The frames hear of the closing while the project is still open.
    for (auto& frame : m_modeFrames)
        frame->OnAppClosing();
    if (project->IsOpen())
        project->Close(TRUE, FALSE);
    // Work the user chose not to save would otherwise still count as modified and make
    // OnQueryEndSession refuse.
    project->SetModified(false);
    UpdateTitle();
    WINDOWPLACEMENT placement{};
    // The normal position is the restored rectangle, so a maximized window keeps its smaller size
    // for later. It has to be read before the base class closes the window.
    if (m_settings && GetWindowPlacement(&placement)) {
        m_settings->m_WndPosConfig.m_MainWindow.ScreenRect = placement.rcNormalPosition;
        m_settings->m_WndPosConfig.m_MainWindow.WindowState = static_cast<int>(placement.showCmd);
    }
    for (auto& frame : m_modeFrames)
        frame->SaveLayout();
    if (m_accelerationChanged)
        m_displayAcceleration.RestoreAcceleration();
    // Cleared so that another close does not restore a second time.
    m_accelerationChanged = false;
    CFrameWnd::OnClose();
    project->EndUpdate();
}

// Once m_mixerOpen is false, UpdateVolumeButton leaves early. The bars go before the base class
// handles the destruction.
void CMainFrame::OnDestroy()
{
    m_mixer.Close(true);
    m_mixerOpen = false;
    m_listControlBars.clear();
    m_toolBars.clear();
    CFrameWnd::OnDestroy();
}

// The reporter frame follows the window's visibility only while its own mode is current.
void CMainFrame::OnShowWindow(BOOL show, UINT status)
{
    CFrameWnd::OnShowWindow(show, status);
    if (CReporterFrame* reporter = GetReporterFrame())
        if (GetCurrentMode() == 1)
            reporter->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CMainFrame::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    if (state == WA_INACTIVE)
        HideGraphToolTip();
    CFrameWnd::OnActivate(state, other, minimized);
}

// FALSE holds up the end of the session. The close is posted rather than sent, so this answer goes
// back before any question appears, and none is posted while one is already running.
BOOL CMainFrame::OnQueryEndSession()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (m_closing || (project && project->IsModified())) {
        // The normal close asks; ending the session waits for it.
        if (!m_closing)
            PostMessage(WM_CLOSE);
        return FALSE;
    }
    return TRUE;
}

// The data is a 16-byte GUID, a 4-byte count of path bytes, and the UTF-16 path with its NUL.
// Records of another kind, or arriving during a project update, go to the default handling;
// malformed ones of this kind are dropped with TRUE.
BOOL CMainFrame::OnCopyData(CWnd*, void* data)
{
    auto* record = static_cast<const COPYDATASTRUCT*>(data);
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!record || record->dwData != kHandOverData || (project && project->IsUpdating()))
        return static_cast<BOOL>(Default());
    const auto* bytes = static_cast<const BYTE*>(record->lpData);
    // The size test comes first because the GUID and count are read next, and because cbData - 20
    // below would wrap for a smaller record.
    if (record->cbData < 20 || !bytes || std::memcmp(bytes, &kHandOverGuid, 16) != 0)
        return TRUE;
    DWORD count = 0;
    std::memcpy(&count, bytes + 16, 4);
    // The path with its NUL inside the data and within 260 code units.
    if (count >= 520 || count < 2 || count % 2 || count > record->cbData - 20)
        return TRUE;
    // The count includes the NUL: a path of 6 characters comes as 14 bytes, giving 6 units here
    // and needing at least 34 bytes of data.
    const size_t units = count / 2 - 1;
    std::u16string path(units, u'\0');
    std::memcpy(path.data(), bytes + 20, units * 2);
    char16_t terminator = 1;
    std::memcpy(&terminator, bytes + 20 + units * 2, 2);
    // A NUL inside the path is refused too, since the conversion below would silently cut the path
    // there.
    if (terminator != 0 || path.find(u'\0') != std::u16string::npos)
        return TRUE;
    const CString file(path.c_str());
    // A folder or a missing file is ignored, and so is the empty path that a count of 2 gives.
    if (!QFileInfo(file.toQString()).isFile())
        return TRUE;
    if (g_projectOpener)
        g_projectOpener(file);
    else if (CManagerProject* opener = CManagerProject::GetInstance())
        opener->Open(file.GetString()); // closes the current project first, asking to save
    return TRUE;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SURVEY_DISPLAY_CLOSED) {
        for (auto& frame : m_modeFrames)
            frame->DeleteSurveyDisplay();
        return 0;
    }
    // The base class handles the loss of focus first, then the tool tip is hidden.
    if (message == WM_KILLFOCUS) {
        const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
        HideGraphToolTip();
        return result;
    }
    // Only the cursor is changed here; the message still goes on to the base class.
    if (message == WM_ENABLE && GetWidget()) {
        // Disabled while a progress dialog runs: the wait cursor shows.
        if (wParam)
            GetWidget()->unsetCursor();
        else
            GetWidget()->setCursor(Qt::WaitCursor);
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL CMainFrame::OnProjectChanged(ProjectChangeInfo info)
{
    // A project opened: the survey table shows its study.
    if (info.ProjectReplaced)
        if (CManagerProject* project = CManagerProject::GetExistingInstance(); project && project->IsOpen())
            RefreshSurveyTable();
    // Changes to what the graphs count; the graphs' own record (field 3) is
    // not one, so the regeneration's notice starts nothing.
    for (int field : {4, 6, 7, 12, 13, 14, 15, 17}) {
        // One regeneration covers the whole notice, however many of these fields are set.
        if (info.Flag(field)) {
            RegenerateStudyGraphs();
            break;
        }
    }
    return TRUE;
}

CString CMainFrame::GetRecentProject(int index) const
{
    if (!m_settings || !m_settings->m_GlobalConfig.m_recentProjects)
        return CString();
    const CRecentFileList& list = *m_settings->m_GlobalConfig.m_recentProjects;
    return index >= 0 && index < list.GetSize() ? list[index] : CString();
}

CString CMainFrame::GetBaseProjectPath() const
{
    return m_settings ? m_settings->m_GlobalConfig.m_BaseProjectPath : CString();
}

CString CMainFrame::GetPreferencesSavedPath() const
{
    return m_settings ? m_settings->m_GlobalConfig.m_PreferencesSavedPath : CString();
}

// The settings' own list is used only when there is no application object or it reports that it
// did not take the path.
void CMainFrame::AddToRecentProjects(LPCWSTR path)
{
    // The application's list knows which projects stay off it (the example).
    if (CWinApp* app = AfxGetApp(); app && app->AddToRecentFileList(path))
        return;
    if (m_settings && m_settings->m_GlobalConfig.m_recentProjects && path)
        m_settings->m_GlobalConfig.m_recentProjects->Add(path);
}

void CMainFrame::RemoveRecentProject(LPCWSTR path)
{
    if (!m_settings || !m_settings->m_GlobalConfig.m_recentProjects || !path)
        return;
    CRecentFileList& list = *m_settings->m_GlobalConfig.m_recentProjects;
    // Runs from the end so that a removal does not shift entries still to be checked, which also
    // removes duplicates.
    for (int i = list.GetSize() - 1; i >= 0; --i)
        if (list[i] == CString(path))
            list.Remove(i);
}

// Returns the earlier state so that nested callers can restore it instead of enabling the window
// too soon.
bool CMainFrame::EnableMainWindow(bool enable)
{
    const bool was = IsWindowEnabled();
    EnableWindow(enable ? TRUE : FALSE);
    return was;
}

// With no focused widget this stores null, and RestoreFocus then does nothing.
void CMainFrame::SaveFocus()
{
    m_savedFocus = QApplication::focusWidget();
}

void CMainFrame::RestoreFocus()
{
    if (m_savedFocus)
        m_savedFocus->setFocus();
}

// Null when no mode is current, and otherwise whatever the current frame offers, which callers
// must check as well.
IProjectTreeView* CMainFrame::GetActiveTreeView() const
{
    CModeFrame* frame = GetModeFrame(GetCurrentMode());
    return frame ? frame->GetProjectTreeView() : nullptr;
}
