/*
 * Keeps the progress state under one lock and lets the UI thread pull it: a setter stores its
 * value, then queues a bare message number, and WindowProc reads the current value back on
 * arrival. Values set before the dialog opens are replayed by OnInitDialog, which starts the
 * worker last. DoModal returns after the window has closed and the worker has finished. The
 * cancelling variant merely raises flags, so a worker has to poll m_bCancel and end by itself.
 */
#include <presenter/ProgressDlg.h>

#include <algorithm>

#include <resources/manager/production_ids.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>

// Construct it on the UI thread: m_poster belongs to the thread that creates it, and calls queued
// to it run there.
CProgressDlg::CProgressDlg(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_poster(std::make_unique<QObject>())
{
}

CProgressDlg::~CProgressDlg()
{
    JoinWorker();
}

// Before opening, nothing is queued. Calls still waiting when m_poster is destroyed are discarded
// by Qt, so the captured this isn't used after the dialog's end.
void CProgressDlg::Post(UINT message)
{
    if (!m_bOpen)
        return;
    // Queued to the UI thread's object; the window may have closed by then.
    QMetaObject::invokeMethod(
        m_poster.get(),
        [this, message] {
            if (m_bOpen && GetWidget())
                WindowProc(message, 0, 0);
        },
        Qt::QueuedConnection);
}

void CProgressDlg::SetTitle(const CString& text)
{
    {
        std::lock_guard hold(m_lock);
        m_strTitle = text;
    }
    Post(WM_PROGRESS_TITLE);
}

void CProgressDlg::SetStatus(const CString& text)
{
    {
        std::lock_guard hold(m_lock);
        m_strStatus = text;
    }
    Post(WM_PROGRESS_STATUS);
}

void CProgressDlg::SetDetail(const CString& text)
{
    {
        std::lock_guard hold(m_lock);
        m_strDetail = text;
    }
    Post(WM_PROGRESS_DETAIL);
}

void CProgressDlg::SetRange(int max, int pos)
{
    {
        std::lock_guard hold(m_lock);
        m_nMax = max;
        m_nPos = pos;
        // Widened because pos * 100 leaves the int range at about 21.5 million. With pos 50 and
        // max 200 the text is "25% - " plus the title held now; a later SetTitle shows up in it
        // after the next SetRange. GetTitle would lock the non-recursive mutex a second time.
        m_strPercent.Format(u"%d%% - ", max ? static_cast<int>(static_cast<long long>(pos) * 100 / max) : 0);
        m_strPercent += m_strTitle;
    }
    Post(WM_PROGRESS_PERCENT);
}

void CProgressDlg::SetWorker(AFX_THREADPROC proc, LPVOID parameter)
{
    m_pWorker = proc;
    m_pWorkerParameter = parameter;
}

CString CProgressDlg::GetTitle() const
{
    std::lock_guard hold(m_lock);
    return m_strTitle;
}

CString CProgressDlg::GetStatus() const
{
    std::lock_guard hold(m_lock);
    return m_strStatus;
}

CString CProgressDlg::GetDetail() const
{
    std::lock_guard hold(m_lock);
    return m_strDetail;
}

CString CProgressDlg::GetPercentText() const
{
    std::lock_guard hold(m_lock);
    return m_strPercent;
}

int CProgressDlg::GetPos() const
{
    std::lock_guard hold(m_lock);
    return m_nPos;
}

int CProgressDlg::GetMax() const
{
    std::lock_guard hold(m_lock);
    return m_nMax;
}

INT_PTR CProgressDlg::DoModal()
{
    const INT_PTR result = CDialog::DoModal();
    m_bOpen = false;
    // The worker may still hand steps to this thread; serve them until it ends.
    while (!m_bWorkerDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    JoinWorker();
    return result;
}

void CProgressDlg::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CProgressDlg::SetItemText(int id, const CString& text)
{
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(id)))
        label->setText(text.qt());
}

void CProgressDlg::StartWorker()
{
    if (!m_pWorker)
        return;
    // Assigning to a joinable std::thread terminates the program. The flag is cleared before the
    // new thread exists; cleared later, it could wipe out a fast worker's true and keep DoModal
    // waiting forever.
    JoinWorker();
    m_bWorkerDone = false;
    m_worker = std::thread([this, proc = m_pWorker, parameter = m_pWorkerParameter] {
        proc(parameter);
        m_bWorkerDone = true;
    });
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Open before the replay, so that a text stored by another thread meanwhile still posts its
    // message. Percent comes last because its caption, once SetRange has run, replaces the title.
    m_bOpen = true;
    WindowProc(WM_PROGRESS_TITLE, 0, 0);
    WindowProc(WM_PROGRESS_STATUS, 0, 0);
    WindowProc(WM_PROGRESS_DETAIL, 0, 0);
    WindowProc(WM_PROGRESS_PERCENT, 0, 0);
    StartWorker();
    return TRUE;
}

void CProgressDlg::ShowPercentCaption()
{
    int max = 0, pos = 0;
    CString caption;
    {
        std::lock_guard hold(m_lock);
        max = m_nMax;
        pos = m_nPos;
        caption = m_strPercent;
    }
    // QProgressBar ignores a value outside its range, so pos is clamped: 120 of 100 shows a full
    // bar. A max of 0 or less gives 0..0, which Qt shows as a busy indicator.
    if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS_BAR))) {
        bar->setRange(0, std::max(max, 0));
        bar->setValue(std::clamp(pos, 0, std::max(max, 0)));
    }
    if (!caption.IsEmpty())
        SetWindowText(caption);
}

LRESULT CProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PROGRESS_PERCENT:
        ShowPercentCaption();
        return 0;
    case WM_PROGRESS_DETAIL:
        SetItemText(IDC_PROGRESS_DETAIL, GetDetail());
        return 0;
    case WM_PROGRESS_TITLE:
        SetWindowText(GetTitle());
        return 0;
    case WM_PROGRESS_STATUS:
        SetItemText(IDC_PROGRESS_STATUS, GetStatus());
        return 0;
    case WM_PROGRESS_ERROR_END:
        // The result is IDOK here too, so a caller tells an error by m_bError.
        m_bError = TRUE;
        EndDialog(IDOK);
        return 0;
    case WM_PROGRESS_DONE:
        EndDialog(IDOK);
        return 0;
    case WM_PROGRESS_FAILED:
        OnCancel();
        EndDialog(IDCANCEL);
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

// ---- with a confirmed cancel ----

BOOL CProgressCancelDlg::OnInitDialog()
{
    CProgressDlg::OnInitDialog();
    if (QWidget* window = GetWidget()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
        }
        if (m_bTopmost)
            window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    return TRUE;
}

void CProgressCancelDlg::OnCancel()
{
    // No is the default button. The base OnCancel isn't called, so the window stays until a
    // closing message arrives.
    if (AfxMessageBox(IDS_CONFIRM_CANCEL, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
        m_bCancel = TRUE;
        m_bCancelConfirmed = TRUE;
    }
}

void CProgressCancelDlg::HideDialog()
{
    if (m_bKeepVisible && !m_bCancelConfirmed)
        return;
    ShowWindow(SW_HIDE);
}
