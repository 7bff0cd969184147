/*
 * Steps the results page through its hits on a timer, one hit per tick. Play arms the timer with
 * the interval from the duration field, WindowProc hands matching WM_TIMER messages to OnTick, and
 * OnTick asks the page for the next result until there is none. UpdateButtons derives the enabled
 * controls from m_timer, zero when not running, and m_finished, so it has to run after either
 * changes. m_interval carries the duration into the dialog and back out.
 */
#include <search/ui/PlayEventDlg.h>
#include <search/ui/ResultTabPage.h>

#include <resources/manager/results_ids.h>

#include <platform/win/ui/WindowTimers.h>

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;

const DialogTemplate kPlayTemplate{
    IDD_PLAY_EVENTS,
    u"Results Playback",
    u"MS Shell Dlg",
    8,
    kDialogStyle,
    172,
    60,
    {
        {IDC_PLAY_PLAY, u"BUTTON", u"&Play", kTab | BS_OWNERDRAW, 7, 7, 50, 16},
        {IDC_PLAY_STOP, u"BUTTON", u"&Stop", kTab | BS_OWNERDRAW, 61, 7, 50, 16},
        {-1, u"STATIC", u"&Duration:", kChild | SS_LEFT, 7, 31, 34, 8},
        {IDC_PLAY_DURATION, u"EDIT", u"", kTab | WS_BORDER | ES_AUTOHSCROLL, 43, 29, 40, 12},
        {-1, u"STATIC", u"seconds", kChild | SS_LEFT, 87, 31, 30, 8},
        {IDCANCEL, u"BUTTON", u"Close", kTab | BS_PUSHBUTTON, 115, 7, 50, 14},
        {57670, u"BUTTON", u"Help", kTab | BS_PUSHBUTTON, 115, 24, 50, 14},
    },
};

} // namespace

CPlayEventDlg::CPlayEventDlg(CResultTabPageBase* page) : CDialog(IDD_PLAY_EVENTS, page), m_page(page), m_duration(0, 62)
{
    RegisterDialogTemplate(&kPlayTemplate);
}

BOOL CPlayEventDlg::OnInitDialog()
{
    m_play.SubclassDlgItem(IDC_PLAY_PLAY, this);
    m_stop.SubclassDlgItem(IDC_PLAY_STOP, this);
    m_duration.SubclassDlgItem(IDC_PLAY_DURATION, this);
    CDialog::OnInitDialog();
    m_duration.m_mask = QVXCtrl::RT_MASK_SECONDS;
    // The field works in milliseconds, as SetTimer does: 1000 to 60000 is 1 to 60 seconds.
    m_duration.m_minimum = 1000;
    m_duration.m_maximum = 60000;
    m_duration.m_value = static_cast<DWORD>(m_interval);
    m_duration.Refresh();
    m_play.SetIcon(IDI_PLAY_PLAY, 16, 16, QVXCtrl::ICON_ALIGN_LEFT, true, true);
    m_stop.SetIcon(IDI_PLAY_STOP, 16, 16, QVXCtrl::ICON_ALIGN_LEFT, true, true);
    UpdateButtons();
    return TRUE;
}

void CPlayEventDlg::UpdateButtons()
{
    // Idle enables Play and the duration, running enables only Stop, and finished disables all
    // three, because nothing here clears m_finished.
    const bool idle = !m_finished && m_timer == 0;
    m_duration.EnableWindow(idle);
    m_play.EnableWindow(idle);
    m_stop.EnableWindow(m_timer != 0 && !m_finished);
}

void CPlayEventDlg::Play()
{
    m_interval = static_cast<int>(m_duration.m_value);
    if (m_interval == 0)
        return;
    m_timer = SetTimer(GetSafeHwnd(), kTimerId, static_cast<UINT>(m_interval), nullptr);
    UpdateButtons();
    // Play has just been disabled, and a disabled button that kept the focus would leave the
    // keyboard without a target.
    m_stop.SetFocus();
}

void CPlayEventDlg::Stop()
{
    if (m_timer) {
        KillTimer(GetSafeHwnd(), m_timer);
        m_timer = 0;
    }
    UpdateButtons();
    m_play.SetFocus();
}

void CPlayEventDlg::OnTick()
{
    if (!m_page || !m_page->PlayNextResult()) {
        // Set before Stop, whose UpdateButtons would otherwise enable Play again.
        m_finished = true;
        Stop();
    }
}

BOOL CPlayEventDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
        if (id == IDC_PLAY_PLAY) {
            Play();
            return TRUE;
        }
        if (id == IDC_PLAY_STOP) {
            Stop();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CPlayEventDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // KillTimer does not remove a WM_TIMER already queued, so a late one is ignored here once
    // m_timer is zero.
    if (message == WM_TIMER && m_timer != 0 && wParam == m_timer)
        OnTick();
    return CDialog::WindowProc(message, wParam, lParam);
}

void CPlayEventDlg::OnDestroy()
{
    // The caller reads the last duration even without a Play.
    m_interval = static_cast<int>(m_duration.m_value);
    // The timer belongs to the window, so it goes while the handle still exists.
    if (m_timer) {
        KillTimer(GetSafeHwnd(), m_timer);
        m_timer = 0;
    }
    CDialog::OnDestroy();
}
