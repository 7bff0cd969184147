/*
 * Shows a modal progress dialog around a file write: opening it starts the worker procedure on a
 * thread of its own, a timer polls the writer's position, and the dialog closes when the graph
 * signals its end, the worker fails to start the write or the user cancels. The setters may run on
 * other threads; they store texts, range and position under m_stateLock, and widgets are touched
 * only on the window thread, where the next timer tick shows what others stored. SetWorkerProc has
 * to be called before DoModal, because the worker starts while the dialog initialises.
 */
#include <media/tests/FileWritingProgressDouble.h>

#include <media/QVXDSFileWriter.h>

#include <platform/win/ui/WindowTimers.h>

#include <platform/com/ComPtr.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace {

constexpr UINT IDD_FILE_WRITING_PROGRESS = 10960;
constexpr int IDC_PROGRESS_TEXT = 10961, IDC_PROGRESS_BAR = 10962, IDC_PROGRESS_SUBTEXT = 10963,
              IDC_PROGRESS_TIME = 10964;

// The texts start empty and are filled by ShowState, which finds the controls by these ids. The
// button's id, IDCANCEL, is what leads a click to OnCancel.
const DialogTemplate kProgressTemplate{
    IDD_FILE_WRITING_PROGRESS,
    u"",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
    220,
    74,
    {
        {IDC_PROGRESS_TEXT, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 7, 206, 10},
        {IDC_PROGRESS_BAR, u"msctls_progress32", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 7, 20, 206, 12},
        {IDC_PROGRESS_SUBTEXT, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 37, 60, 10},
        {IDC_PROGRESS_TIME, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_LEFT, 70, 37, 143, 10},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 85, 53, 50, 14},
    },
};

// Seconds written of the total, and the percentage.
constexpr char16_t kTimeFormat[] = u"%d of %d seconds (%d%%)";
// REFERENCE_TIME counts 100-ns units.
constexpr REFERENCE_TIME kSecond = 10000000;

} // namespace

// The constructing thread is recorded as the window thread, so the object has to be made on the
// thread that will run DoModal.
CFileWritingProgressDouble::CFileWritingProgressDouble(CWnd* parent, UINT pollMs)
    : CDialog(IDD_FILE_WRITING_PROGRESS, parent), m_pollMs(pollMs), m_windowThread(std::this_thread::get_id())
{
    RegisterDialogTemplate(&kProgressTemplate);
}

CFileWritingProgressDouble::~CFileWritingProgressDouble()
{
    // Destroying a std::thread that is still joinable ends the program, so this blocks until the
    // worker procedure has returned.
    JoinWorker();
}

void CFileWritingProgressDouble::SetRange(int upper, int lower)
{
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_nUpper = upper;
        m_nLower = lower;
    }
    // The lock is released first, because ShowState takes the same mutex, which is not recursive.
    if (OnWindowThread())
        ShowState();
}

void CFileWritingProgressDouble::SetWorkerProc(AFX_THREADPROC proc, QVXDSFileWriter* writer)
{
    m_pWorkerProc = proc;
    m_pWriter = writer;
}

void CFileWritingProgressDouble::Reset(int position)
{
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_nPos = position;
        // Blanks the time label until Start is called again.
        m_bStarted = false;
    }
    if (OnWindowThread())
        ShowState();
}

void CFileWritingProgressDouble::Start()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_bStarted = true;
}

void CFileWritingProgressDouble::SetText(const CString& text)
{
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_strText = text;
    }
    if (OnWindowThread())
        ShowState();
}

void CFileWritingProgressDouble::SetSubText(const CString& text)
{
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_strSubText = text;
    }
    if (OnWindowThread())
        ShowState();
}

int CFileWritingProgressDouble::GetBarPosition() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_nPos;
}

INT_PTR CFileWritingProgressDouble::DoModal()
{
    // Clears the outcome of an earlier run, so that the same object can be shown again.
    m_bFailed = FALSE;
    m_bCancelled = FALSE;
    m_bEnded = false;
    m_shown.clear();
    const INT_PTR result = CDialog::DoModal();
    // A write cancelled while its graph was still being built: the caller
    // stops it once the worker has started it, so wait for the worker,
    // serving the steps it hands to this thread meanwhile.
    while (!m_bWorkerDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    JoinWorker();
    return result;
}

void CFileWritingProgressDouble::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

// The base call comes first, since it sets up the controls that ShowState fills.
BOOL CFileWritingProgressDouble::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowState();
    ::SetTimer(GetSafeHwnd(), kPollTimer, m_pollMs, nullptr);
    if (m_pWorkerProc) {
        // Assigning to a thread that is still joinable would end the program, so an earlier worker
        // is joined first.
        JoinWorker();
        // Cleared before the thread starts; done afterwards, it could wipe out a quick worker's
        // signal and leave DoModal waiting forever.
        m_bWorkerDone = false;
        m_workerOutcome = 1;
        m_worker = std::thread([this, proc = m_pWorkerProc, writer = m_pWriter] {
            // The outcome is stored before the done flag, because OnTimer reads it as soon as it
            // sees the flag. Zero means that the write was not started.
            m_workerOutcome = proc(writer);
            m_bWorkerDone = true;
        });
    }
    return TRUE;
}

void CFileWritingProgressDouble::OnCancel()
{
    // Only marks the cancel and closes the dialog; stopping the writer is left to the caller.
    m_bCancelled = TRUE;
    Finish(IDCANCEL);
}

LRESULT CFileWritingProgressDouble::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kPollTimer) {
        OnTimer();
        return 0;
    }
    if (message == WM_GRAPHNOTIFY) {
        OnGraphNotify();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CFileWritingProgressDouble::Finish(int result)
{
    // The first result wins: once the dialog is ending, later calls change nothing.
    if (m_bEnded)
        return;
    m_bEnded = true;
    EndDialog(result);
}

void CFileWritingProgressDouble::OnTimer()
{
    if (m_bEnded)
        return;
    ShowState();
    // A worker that could not start the write sends no graph events.
    if (m_bWorkerDone && m_pWorkerProc && !m_workerOutcome) {
        ::KillTimer(GetSafeHwnd(), kPollTimer);
        // A failure closes with IDCANCEL just as a cancel does; m_bFailed and m_bCancelled tell
        // the two apart.
        m_bFailed = TRUE;
        Finish(IDCANCEL);
        return;
    }
    PollPosition();
}

void CFileWritingProgressDouble::PollPosition()
{
    REFERENCE_TIME position = 0;
    // Until the writer can give a position, the display stays as it is.
    if (!m_pWriter || m_pWriter->GetWritePosition(&position) != S_OK)
        return;
    const LONGLONG duration = m_pWriter->GetDuration();
    m_shown.push_back(position);
    // With position 5,000,000 of 20,000,000 this is 25, the text reads "0 of 2 seconds (25%)", and
    // a bar ranging from 0 to 200 goes to 50. A duration of zero gives 0 percent instead of a
    // division by zero.
    const int percent = duration > 0 ? static_cast<int>(std::clamp<LONGLONG>(position * 100 / duration, 0, 100)) : 0;
    m_strTime.Format(kTimeFormat, static_cast<int>(position / kSecond),
                     static_cast<int>(std::max<LONGLONG>(duration, 0) / kSecond), percent);
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_nPos = m_nLower + (m_nUpper - m_nLower) * percent / 100;
    }
    ShowState();
}

void CFileWritingProgressDouble::OnGraphNotify()
{
    if (m_bEnded || !m_pWriter)
        return;
    CComPtr<IGraphBuilder> graph;
    m_pWriter->GetFilterGraph(&graph);
    CComQIPtr<IMediaEvent> events(graph.p);
    if (!events)
        return;
    LONG code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    // One message may stand for several queued events, so the queue is drained without waiting,
    // until it is empty or an event has ended the dialog.
    while (!m_bEnded && events->GetEvent(&code, &param1, &param2, 0) == S_OK) {
        // Only the code is used, so the parameters are freed at once.
        events->FreeEventParams(code, param1, param2);
        if (code == EC_COMPLETE || code == EC_USERABORT) {
            ::KillTimer(GetSafeHwnd(), kPollTimer);
            // The last position before the window closes.
            PollPosition();
            // Comes after the last poll, which still needs the writer's position. A user abort
            // takes this path too and ends with IDOK.
            m_pWriter->StopWriting();
            {
                std::lock_guard<std::mutex> lock(m_stateLock);
                m_nPos = 0;
            }
            ShowState();
            Finish(IDOK);
        } else if (code == EC_ERRORABORT) {
            m_bFailed = TRUE;
            Finish(IDCANCEL);
        }
    }
}

void CFileWritingProgressDouble::ShowState()
{
    // Without a widget there is nothing to draw, so the setters can be called before the dialog
    // opens; OnInitDialog then shows the stored values.
    if (!GetWidget())
        return;
    CString text, subText;
    int upper = 0, lower = 0, pos = 0;
    bool started = false;
    {
        // Copies the state and lets go of the lock before touching widgets, so that a worker
        // calling a setter does not wait for the drawing.
        std::lock_guard<std::mutex> lock(m_stateLock);
        text = m_strText;
        subText = m_strSubText;
        upper = m_nUpper;
        lower = m_nLower;
        pos = m_nPos;
        started = m_bStarted;
    }
    SetWindowText(text);
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PROGRESS_TEXT)))
        label->setText(text.qt());
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PROGRESS_SUBTEXT)))
        label->setText(subText.qt());
    // m_strTime needs no lock, as it is both written and read on the window thread.
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PROGRESS_TIME)))
        label->setText(started ? m_strTime.qt() : QString());
    if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS_BAR))) {
        // Accepts a range given in either order. It is set before the value, because QProgressBar
        // ignores a value outside its current range.
        bar->setRange(std::min(lower, upper), std::max(lower, upper));
        bar->setValue(pos);
    }
}
