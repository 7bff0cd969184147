/*
 * Ties pausing and resuming to the life of a CPlaybackPauser, which the modal base creates after
 * successful initialisation and drops when its window is destroyed. The jump dialog derives from
 * that base but bypasses the pause, and converts its times to milliseconds for the edit control.
 */
#include <controls/ModalDialogs.h>

#include <interfaces/PlayerView.h>

// ---- the pauser ----

namespace {

// The frame whose window shows: the Analyze frame first, then the Present frame.
IPlayerFrame* VisiblePlayerFrame()
{
    IPlayerFrames* frames = GetPlayerFrames();
    if (!frames)
        return nullptr;
    if (IPlayerFrame* analyze = frames->GetAnalyzePlayerFrame(); analyze && analyze->IsFrameVisible())
        return analyze;
    if (IPlayerFrame* present = frames->GetPresentPlayerFrame(); present && present->IsFrameVisible())
        return present;
    return nullptr;
}

} // namespace

CPlaybackPauser::CPlaybackPauser()
{
    PauseVisiblePlayer();
}

CPlaybackPauser::~CPlaybackPauser()
{
    ResumeVisiblePlayer();
}

void CPlaybackPauser::PauseVisiblePlayer()
{
    // With no visible frame both flags stay zero, and the later resume starts nothing.
    m_resumeRanges = m_resumePlay = 0;
    IPlayerFrame* frame = VisiblePlayerFrame();
    if (!frame)
        return;
    IProjectPlayer* player = frame->GetFramePlayer();
    if (frame->IsPlayerPlayingRanges()) {
        if (player)
            player->PausePlayback();
        m_resumeRanges = 1;
    } else if (frame->IsPlayerPlaying()) {
        if (player)
            player->PausePlayback();
        m_resumePlay = 1;
    }
}

void CPlaybackPauser::ResumeVisiblePlayer()
{
    IPlayerFrame* frame = VisiblePlayerFrame();
    IProjectPlayer* player = frame ? frame->GetFramePlayer() : nullptr;
    if (!player)
        return;
    if (m_resumeRanges) {
        // Ranges that are already playing again are left alone.
        if (!frame->IsPlayerPlayingRanges())
            player->ResumePlayback(IProjectPlayer::Playback::Range);
    } else if (m_resumePlay) {
        player->ResumePlayback(IProjectPlayer::Playback::Plain);
    }
}

// ---- the modal base ----

CTavexManagerModalDlgBase::CTavexManagerModalDlgBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CTavexManagerModalDlgBase::~CTavexManagerModalDlgBase() = default;

BOOL CTavexManagerModalDlgBase::OnInitDialog()
{
    // A failed initialisation returns before the pauser exists, so playback is not touched.
    if (!CDialog::OnInitDialog())
        return 0;
    m_pauser = std::make_unique<CPlaybackPauser>();
    return TRUE;
}

void CTavexManagerModalDlgBase::OnDestroy()
{
    // Playback resumes here, not when the dialog object ends, which may be later. Without a pauser
    // the reset does nothing.
    m_pauser.reset();
    CDialog::OnDestroy();
}

// ---- jump to ----

namespace {

const DialogTemplate kJumpToTemplate{
    IDD_JUMP_TO,
    u"Jump To Time",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    121,
    46,
    {
        {-1, u"STATIC", u"&Time:", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 8, 22, 11},
        {IDC_JUMP_TIME, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 32, 7, 82, 12},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 12, 25, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 65, 25, 50, 14},
    },
};

} // namespace

CJumpToDlg::CJumpToDlg(LONGLONG position, LONGLONG duration)
    : CTavexManagerModalDlgBase(IDD_JUMP_TO, nullptr), m_edit(0, QVXCtrl::RT_MASK_HMS_MS)
{
    // The template must be registered before the dialog is created from its id.
    RegisterDialogTemplate(&kJumpToTemplate);
    m_edit.m_minimum = 0;
    // 10000 units of 100 ns make a millisecond: a duration of 36,000,000,000 becomes 3,600,000,
    // one hour.
    m_edit.m_maximum = static_cast<DWORD>(duration / 10000);
    m_edit.Refresh();
    m_edit.m_mask = QVXCtrl::RT_MASK_HMS_HUND;
    m_edit.Refresh();
    const LONGLONG milliseconds = position / 10000;
    // The comparison is made in 64 bits before narrowing, so a position of -50000 gives -5 and is
    // raised to 0 instead of wrapping to a huge DWORD.
    m_edit.m_value = milliseconds > static_cast<LONGLONG>(m_edit.m_maximum)   ? m_edit.m_maximum
                     : milliseconds < static_cast<LONGLONG>(m_edit.m_minimum) ? m_edit.m_minimum
                                                                              : static_cast<DWORD>(milliseconds);
    m_edit.UpdateText();
}

BOOL CJumpToDlg::OnInitDialog()
{
    // Calling CDialog directly skips the base that creates the pauser; m_pauser stays null and the
    // inherited OnDestroy has nothing to resume.
    return CDialog::OnInitDialog();
}

void CJumpToDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // Binds m_edit to the template's edit box, so the limits and value set in the constructor
    // belong to the control the user types in.
    DDX_Control(dx, IDC_JUMP_TIME, m_edit);
}
