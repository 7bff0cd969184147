// The GUI-thread side of a run of progress scopes: the delayed show, the
// refresh timer and the dialog. Everything here runs on the GUI thread; the
// workers reach it only through posted events.
#include <controls/ProgressManager_p.h>
#include <controls/ProgressUIDlg_p.h>
#include <controls/RelativeTime.h>
#include <controls/TickClock.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/GuiThread.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace {

// The start event takes offset 0x400, just below the header's 0x401 to 0x403, so the four types
// stay distinct.
constexpr QEvent::Type kStartEvent = static_cast<QEvent::Type>(QEvent::User + 0x400);
constexpr QEvent::Type kCommandEvent = static_cast<QEvent::Type>(QEvent::User + PROGRESS_EVENT_COMMAND);
constexpr QEvent::Type kTimesEvent = static_cast<QEvent::Type>(QEvent::User + PROGRESS_EVENT_TIMES);
constexpr QEvent::Type kEndEvent = static_cast<QEvent::Type>(QEvent::User + PROGRESS_EVENT_END);

class CommandEvent : public QEvent
{
public:
    CommandEvent(UINT command, LPARAM value) : QEvent(kCommandEvent), command(command), value(value) {}
    UINT command;
    LPARAM value;
};

// The cast gives null for a QCoreApplication or QGuiApplication that is not a QApplication, and
// for no application at all. Such a run gets no dialog and no wait cursor, but its tasks still
// count.
bool HasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void BringToFront(QWidget* window)
{
    if (!window)
        return;
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window->raise(); // the offscreen platform cannot stack windows
    window->activateWindow();
}

} // namespace

CProgDlgThread::CProgDlgThread(DWORD showDelay, DWORD startTime) : m_startTime(startTime), m_showDelay(showDelay) {}

CProgDlgThread::~CProgDlgThread() = default;

void CProgDlgThread::PostCommand(UINT command, LPARAM value)
{
    if (command == PROGRESS_CMD_REFRESH && m_refreshPending.exchange(true))
        return; // one refresh pending serves every change before it
    QCoreApplication::postEvent(this, new CommandEvent(command, value));
}

// The values are stored before the flag is tested, so an event already in the queue delivers the
// newest figures: three reports made before the GUI thread serves them cost one event and show the
// third.
void CProgDlgThread::PostTimes(int remainingMs, int overallPercent)
{
    m_remaining = remainingMs;
    m_overallPercent = overallPercent;
    if (!m_timesPending.exchange(true))
        QCoreApplication::postEvent(this, new QEvent(kTimesEvent));
}

void CProgDlgThread::PostEnd()
{
    QCoreApplication::postEvent(this, new QEvent(kEndEvent));
}

void CProgDlgThread::PostStart()
{
    QCoreApplication::postEvent(this, new QEvent(kStartEvent));
}

void CProgDlgThread::customEvent(QEvent* event)
{
    if (event->type() == kStartEvent) {
        Start();
    } else if (event->type() == kCommandEvent) {
        auto* command = static_cast<CommandEvent*>(event);
        switch (command->command) {
        case PROGRESS_CMD_SHOW_CHECK:
            ShowCheck();
            break;
        case PROGRESS_CMD_CLOSE:
            if (m_dialog && QApplication::activeWindow() == m_dialog.get())
                BringToFront(m_mainWindow);
            EndThread();
            deleteLater();
            break;
        case PROGRESS_CMD_SET_PERIOD:
            if (m_timer)
                m_timer->start(static_cast<int>(command->value));
            break;
        case PROGRESS_CMD_ACTIVATE:
            Activate();
            break;
        case PROGRESS_CMD_REFRESH:
            // Cleared before the refresh reads anything, so a change made while it runs posts a
            // new event; cleared afterwards, that change could wait for the next timer tick.
            m_refreshPending = false;
            Refresh();
            break;
        default:
            break;
        }
    } else if (event->type() == kTimesEvent) {
        m_timesPending = false;
        if (m_dialog) {
            m_dialog->SetRemainingTime(m_remaining);
            m_dialog->SetOverallPercent(m_overallPercent);
        }
    } else if (event->type() == kEndEvent) {
        End();
    }
}

void CProgDlgThread::Start()
{
    m_mainWindow = tavex::win::GetAppMainWidget();
    if (m_mainWindow)
        m_mainWindow->setEnabled(false);
    if (HasWidgets()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
    m_timer = new QTimer(this);
    // Finish clears the manager's thread pointer before this object ends, so the comparison keeps
    // a finished run from refreshing. GetThread and Refresh take m_lock again, which works because
    // it is recursive.
    connect(m_timer, &QTimer::timeout, this, [this] {
        CProgressManager& manager = CProgressManager::Instance();
        std::lock_guard<std::recursive_mutex> lock(manager.m_lock);
        if (manager.GetThread() == this)
            Refresh();
    });
    m_timer->start(m_refreshPeriod);
    ShowCheck();
}

void CProgDlgThread::ShowCheck()
{
    if (m_ended || m_dialogDone || m_dialog || !HasWidgets())
        return;
    const DWORD elapsed = QVXCtrl::GetTickCount() - m_startTime;
    // With a delay of 500 ms and 120 elapsed, the next check comes after 100 ms; with 450 elapsed,
    // after 50. A delay of 0xFFFFFFFF is never exceeded, so no dialog appears.
    if (elapsed <= m_showDelay) {
        const DWORD wait = std::min<DWORD>(m_showDelay - elapsed, 100);
        QTimer::singleShot(static_cast<int>(wait), this, [this] { ShowCheck(); });
        return;
    }
    CProgressManager& manager = CProgressManager::Instance();
    {
        std::lock_guard<std::recursive_mutex> lock(manager.m_lock);
        std::unique_lock<std::mutex> tasks(manager.m_taskLock);
        if (m_tasks.empty()) {
            tasks.unlock();
            EndThread();
            return;
        }
        m_dialog = std::make_unique<CProgressUIDlg>();
        m_dialog->CentreOn(m_mainWindow);
    }
    // Loads the values into the window before it shows.
    Refresh();
    // Queued instead of called, because Activate does nothing while the dialog is not visible; the
    // event is served after show() below.
    PostCommand(PROGRESS_CMD_ACTIVATE);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    connect(m_dialog.get(), &QDialog::finished, this, [this](int result) { OnDialogFinished(result); });
    m_dialogWindow = m_dialog.get();
    m_dialog->show();
}

void CProgDlgThread::Activate()
{
    if (!m_dialog || !m_dialog->isVisible())
        return;
    if (m_mainWindow)
        m_dialog->setWindowIcon(m_mainWindow->windowIcon());
    BringToFront(m_dialog.get());
}

// Copies the state of the innermost scope into the dialog. Texts are sent only when their flag
// says they changed, the numbers and switches each time. The elapsed time counts from the start of
// the whole run, and the overall bar follows the outermost scope, at the back of the list.
void CProgDlgThread::Refresh()
{
    if (!m_dialog || m_dialogDone)
        return;
    CProgressManager& manager = CProgressManager::Instance();
    std::lock_guard<std::recursive_mutex> lock(manager.m_lock);
    const bool loading = !m_dialog->isVisible();
    std::unique_lock<std::mutex> tasks(manager.m_taskLock);
    if (m_tasks.empty()) {
        // done() emits finished, which runs OnDialogFinished within this call. The task lock is
        // not recursive and that method can take it, so it is released first.
        tasks.unlock();
        if (!loading)
            m_dialog->done(IDOK);
        return;
    }
    ProgressTaskInfo& task = *m_tasks.front();
    if (m_captionChanged.exchange(false))
        m_dialog->SetCaption(manager.GetCaption());
    if (task.titleChanged) {
        m_dialog->SetTitle(task.title);
        task.titleChanged = false;
    }
    if (task.textChanged) {
        m_dialog->SetText(task.text);
        task.textChanged = false;
    }
    if (task.subTextChanged) {
        m_dialog->SetSubText(task.subText);
        task.subTextChanged = false;
    }
    m_dialog->ShowElapsedTime(task.elapsedShown);
    m_dialog->ShowCancelButton(task.cancelShown);
    m_dialog->SetPercent(task.percent);
    const UINT format = m_timeFormat;
    CString elapsed;
    QVXCtrl::FormatRelativeTime(elapsed, QVXCtrl::GetTickCount() - m_startTime, format);
    m_dialog->SetElapsedText(elapsed);
    m_dialog->SetTimeFormat(format);
    m_dialog->ShowOverallProgress(m_tasks.back()->overallShown);
}

// A cancel closes the dialog but does not end the run: the timer and the wait cursor stay until
// the last scope finishes and End runs. m_dialogDone keeps ShowCheck from showing another dialog
// meanwhile.
void CProgDlgThread::OnDialogFinished(int result)
{
    m_dialogWindow = nullptr;
    m_dialogDone = true;
    if (result == IDCANCEL) {
        // Every live scope, and any made while this run lasts, sees the cancel.
        m_cancelled = true;
        CProgressManager& manager = CProgressManager::Instance();
        {
            std::lock_guard<std::mutex> tasks(manager.m_taskLock);
            for (ProgressTaskInfo* task : m_tasks)
                task->cancelled = true;
        }
        BringToFront(m_mainWindow);
        return;
    }
    EndThread();
}

void CProgDlgThread::End()
{
    if (m_mainWindow) {
        m_mainWindow->setEnabled(true);
        BringToFront(m_mainWindow);
    }
    EndThread();
    deleteLater();
}

// Several paths lead here, some of them twice in one run, so m_ended lets the body run once. It is
// set before done() because that call comes back here through OnDialogFinished. Qt keeps override
// cursors on a stack, so m_cursorSet pairs the one set with one restore.
void CProgDlgThread::EndThread()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_timer)
        m_timer->stop();
    m_dialogWindow = nullptr;
    if (m_dialog && m_dialog->isVisible()) {
        m_dialogDone = true;
        m_dialog->done(IDOK);
    }
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}
