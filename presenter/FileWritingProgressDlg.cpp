/*
 * Follows a running production from the dialog's window messages: the timer polls the writer's
 * position and a confirmed cancel, and graph notifications report completion or an error.
 * m_bTimerRunning marks the run as live for both paths, and whichever ends the run clears it so
 * that the other does nothing more. A normal end or a confirmed cancel goes through EndRun, which
 * stops the writer before it posts the closing message.
 */
#include <presenter/FileWritingProgressDlg.h>

#include <presenter/FileWriter.h>

#include <resources/manager/production_ids.h>

#include <platform/com/ComPtr.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/win/ui/Static.h>
#include <platform/win/ui/WindowTimers.h>

namespace {

const DialogTemplate kTemplate{
    IDD_FILE_WRITING_PROGRESS,
    u"",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
    220,
    74,
    {
        {IDC_RENDERING_LINE, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_CENTER, 7, 7, 206, 10},
        {IDC_PROGRESS_BAR, u"msctls_progress32", u"Progress1", WS_CHILD | WS_VISIBLE | WS_BORDER, 7, 20, 206, 12},
        {IDC_PROGRESS_STATUS, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_CENTER, 7, 37, 100, 10},
        {IDC_PROGRESS_DETAIL, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_CENTER, 113, 37, 100, 10},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 85, 53, 50, 14},
    },
};

constexpr REFERENCE_TIME kSecond = 10000000;

} // namespace

CFileWritingProgressDlg::CFileWritingProgressDlg(CFileWriter* writer, CWnd* parent)
    : CProgressCancelDlg(IDD_FILE_WRITING_PROGRESS, parent), m_pWriter(writer)
{
    RegisterDialogTemplate(&kTemplate);
}

void CFileWritingProgressDlg::SetVideoNumber(int number, int count)
{
    std::lock_guard hold(m_lock);
    m_nVideo = number;
    m_nCount = count;
}

CString CFileWritingProgressDlg::GetRenderingLine() const
{
    std::lock_guard hold(m_lock);
    return m_strRenderingLine;
}

// The percentage is worked out in long long so that pos * 100 cannot overflow an int: 3 of 12
// gives 25, and a range of 0 gives 0. The lock ends before the base class call, because
// ShowPercentCaption takes it again through GetRenderingLine.
void CFileWritingProgressDlg::SetRange(int max, int pos)
{
    {
        std::lock_guard hold(m_lock);
        CString format;
        format.LoadString(IDS_RENDERING_VIDEO_OF);
        m_strRenderingLine.Format(format, m_nVideo, m_nCount,
                                  max ? static_cast<int>(static_cast<long long>(pos) * 100 / max) : 0);
    }
    CProgressCancelDlg::SetRange(max, pos);
}

void CFileWritingProgressDlg::SetWorkerProc(AFX_THREADPROC proc, QVXDSFileWriter* writer)
{
    SetWorker(proc, writer);
}

void CFileWritingProgressDlg::ShowPercentCaption()
{
    SetItemText(IDC_RENDERING_LINE, GetRenderingLine());
    CProgressCancelDlg::ShowPercentCaption();
}

BOOL CFileWritingProgressDlg::OnInitDialog()
{
    CProgressCancelDlg::OnInitDialog();
    ::SetTimer(CWnd::GetSafeHwnd(), kTimerId, m_nTimerMs, nullptr);
    m_bTimerRunning = true;
    return TRUE;
}

// The flag is cleared as well as the timer, since a WM_TIMER already queued can still arrive after
// KillTimer.
void CFileWritingProgressDlg::EndRun()
{
    if (m_bTimerRunning)
        ::KillTimer(CWnd::GetSafeHwnd(), kTimerId);
    m_bTimerRunning = false;
    if (m_pWriter)
        m_pWriter->StopWriting();
    // The base version resets the bar without rebuilding the line above it, which keeps its last
    // percentage.
    CProgressCancelDlg::SetRange(GetMax(), 0);
    Post(WM_PROGRESS_DONE);
}

void CFileWritingProgressDlg::OnTimer()
{
    if (!m_bTimerRunning)
        return;
    // A confirmed cancel is acted on here, at the next tick, rather than in the button's handler.
    if (m_bCancelConfirmed) {
        EndRun();
        return;
    }
    if (!m_pWriter)
        return;
    REFERENCE_TIME position = 0;
    m_pWriter->GetWritePosition(&position);
    const LONGLONG duration = std::max<LONGLONG>(m_pWriter->GetDuration(), 0);
    SetRange(static_cast<int>(duration / kSecond), static_cast<int>(position / kSecond));
    CString detail;
    if (position > 0) {
        // A position of 3725 seconds becomes 01:02:05; at position 0 the text stays empty.
        const LONGLONG seconds = position / kSecond;
        detail.Format(u"%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                      static_cast<int>(seconds % 60));
    }
    SetDetail(detail);
}

void CFileWritingProgressDlg::OnGraphNotify()
{
    if (!m_pWriter || !m_bTimerRunning)
        return;
    CComPtr<IGraphBuilder> graph;
    m_pWriter->GetFilterGraph(&graph);
    CComQIPtr<IMediaEvent> events(graph.p);
    if (!events)
        return;
    LONG code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    // One notification can stand for several queued events, so the queue is emptied without
    // waiting, until it has no more or an event ends the run. The parameters are freed before the
    // code is acted on, while the graph has not yet been stopped.
    while (m_bTimerRunning && events->GetEvent(&code, &param1, &param2, 0) == S_OK) {
        events->FreeEventParams(code, param1, param2);
        if (code == EC_COMPLETE || code == EC_USERABORT) {
            EndRun();
        } else if (code == EC_ERRORABORT) {
            ::KillTimer(CWnd::GetSafeHwnd(), kTimerId);
            m_bTimerRunning = false;
            // Set before the message is posted, so that OnCancel finds it and shows the fatal
            // error.
            m_pWriter->SetFatalError(TRUE);
            Post(WM_PROGRESS_FAILED);
        }
    }
}

// On a fatal error this shows the message instead of running the base class's cancel, and marks
// the run as cancelled and confirmed. If the timer is still running, its next tick then calls
// EndRun. Clearing the writer's flag keeps a second call from repeating the message.
void CFileWritingProgressDlg::OnCancel()
{
    if (m_pWriter && m_pWriter->IsFatalError()) {
        HideDialog();
        AfxMessageBox(IDS_FATAL_PRODUCTION_ERROR, MB_OK | MB_ICONSTOP);
        m_bCancel = TRUE;
        m_bCancelConfirmed = TRUE;
        m_pWriter->SetFatalError(FALSE);
        return;
    }
    CProgressCancelDlg::OnCancel();
}

LRESULT CFileWritingProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kTimerId) {
        OnTimer();
        return 0;
    }
    if (message == WM_GRAPHNOTIFY) {
        OnGraphNotify();
        return 0;
    }
    return CProgressCancelDlg::WindowProc(message, wParam, lParam);
}
