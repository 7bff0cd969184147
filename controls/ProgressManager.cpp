/*
 * Keeps the list of live scopes, learns what each kind of work costs in time, and starts and ends
 * the GUI-thread object that shows the dialog. The first scope creates that object through Begin,
 * nested ones join its list, and the Finish that empties the list detaches it, learns from the run
 * and ends it. Scope setters change their own record under the task lock and then ask for a
 * refresh, which reads the record on the GUI thread. Reported work updates the costs, from which
 * the overall percentage and the remaining time are worked out. The costs live in the registry
 * between processes.
 */
#include <controls/ProgressManager_p.h>
#include <controls/TickClock.h>

#include <platform/win/Registry.h>
#include <platform/win/Sync.h>
#include <platform/win/ui/GuiThread.h>

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

constexpr LPCWSTR kProgressKey = u"Software\\Plindorex\\Tavex\\1.0\\ProgressDlg";
// Limits the weight of the stored history. With 5000 units on record at 20 ms each, 100 new units
// that take 3000 ms give (3000 + 20 * 5000) / 5100, about 20.2 ms. The record in memory is not
// capped.
constexpr double kWorkDoneCap = 5000.0;

std::mutex g_instanceLock;

// The function-local static is built on first use and destroyed at process exit, which is when the
// manager's destructor writes costs that are still unsaved.
std::unique_ptr<CProgressManager>& InstanceSlot()
{
    static std::unique_ptr<CProgressManager> s_instance;
    return s_instance;
}

CString ValueName(LPCWSTR format, int index)
{
    CString name;
    name.Format(format, index);
    return name;
}

// NaN needs its own test because every comparison with it is false; let through, it would spread
// into the totals and the stored costs.
double Sanitized(double amount)
{
    return std::isnan(amount) || amount < 0 ? 0.0 : amount;
}

} // namespace

// ---- the manager ----

CProgressManager& CProgressManager::Instance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    std::unique_ptr<CProgressManager>& slot = InstanceSlot();
    if (!slot)
        slot.reset(new CProgressManager);
    return *slot;
}

void CProgressManager::ResetForTests()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    std::unique_ptr<CProgressManager>& slot = InstanceSlot();
    if (slot) {
        // Not saved: a reset forgets the old values.
        slot->m_thread = nullptr;
        slot->m_dirty = false;
    }
    slot.reset(new CProgressManager);
}

CProgressManager::CProgressManager()
{
    LoadLearned();
}

// The close command is only posted, never waited for, and the dialog's object deletes itself when
// it is served. Without an application there is no event queue to serve it, so nothing is posted.
CProgressManager::~CProgressManager()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_thread && QCoreApplication::instance())
            m_thread->PostCommand(PROGRESS_CMD_CLOSE);
        m_thread = nullptr;
    }
    if (m_dirty)
        SaveLearned();
}

// Starts from the defaults, so a missing key or value leaves a cost of 5 with nothing done. Done
// being 0, that default has no weight, and the first measurement replaces it.
void CProgressManager::LoadLearned()
{
    for (Work& work : m_work)
        work = Work{};
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kProgressKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    auto read = [&](const CString& name, double& target) {
        DWORD type = 0;
        BYTE data[16] = {};
        // The call takes the buffer size and returns the value's size. The buffer is larger than a
        // double, so a longer value shows up as a wrong size or an error and is ignored instead of
        // being cut to 8 bytes.
        DWORD size = sizeof(data);
        if (RegQueryValueExW(key, name, nullptr, &type, data, &size) == ERROR_SUCCESS && type == REG_BINARY &&
            size == 8)
            std::memcpy(&target, data, 8);
    };
    for (int i = 0; i < static_cast<int>(PROGRESS_WORK_KINDS); ++i) {
        read(ValueName(u"WorkCost(%d)", i), m_work[i].cost);
        read(ValueName(u"WorkDone(%d)", i), m_work[i].done);
    }
    RegCloseKey(key);
}

void CProgressManager::SaveLearned()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kProgressKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    for (int i = 0; i < static_cast<int>(PROGRESS_WORK_KINDS); ++i) {
        const double cost = m_work[i].cost;
        // Capped so that the learned cost keeps following new measurements.
        const double done = std::min(m_work[i].done, kWorkDoneCap);
        RegSetValueExW(key, ValueName(u"WorkCost(%d)", i), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&cost), 8);
        RegSetValueExW(key, ValueName(u"WorkDone(%d)", i), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&done), 8);
    }
    RegCloseKey(key);
    // Reached only when the key could be opened; after a failure the flag stays set, and the next
    // Finish or the destructor tries again.
    m_dirty = false;
}

CProgressManager::Work CProgressManager::GetWork(UINT kind)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return kind < PROGRESS_WORK_KINDS ? m_work[kind] : Work{};
}

void CProgressManager::SetWork(UINT kind, const Work& work)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (kind < PROGRESS_WORK_KINDS) {
        m_work[kind] = work;
        m_dirty = true;
    }
}

CString CProgressManager::GetCaption()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_caption;
}

CProgDlgThread* CProgressManager::GetThread()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_thread;
}

// Registers a scope and, when no run is going on, creates the object for a new one. Only that
// first call's delay and period are used. FALSE leaves the scope unregistered, so its Finish does
// nothing.
BOOL CProgressManager::Begin(ProgressTaskInfo* task, DWORD showDelay, DWORD refreshPeriod)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    bool created = false;
    if (!m_thread) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return FALSE; // no GUI thread to run the dialog: the scope works alone
        m_thread = new CProgDlgThread(showDelay, QVXCtrl::GetTickCount());
        // A QObject belongs to the thread that made it, and its events are delivered there. Made
        // on a worker, it has to move to the application's thread before anything is posted to it.
        if (m_thread->thread() != app->thread())
            m_thread->moveToThread(app->thread());
        m_thread->m_captionChanged = true;
        created = true;
    }
    {
        std::lock_guard<std::mutex> tasks(m_taskLock);
        // New scopes go to the front, so the front is what the dialog shows and the back stays the
        // outermost scope, which AddWork checks for.
        m_thread->m_tasks.push_front(task);
        if (m_thread->m_cancelled)
            task->cancelled = true;
    }
    if (created) {
        m_thread->m_refreshPeriod = static_cast<int>(refreshPeriod);
        m_thread->PostStart();
    }
    return TRUE;
}

// Work announced but never reported counts as finished when the run ends, at the time since the
// last tick. With a cost of 20 over 10 units, 90 left and 1700 ms elapsed, the cost becomes (1700
// + 20 * 10) / 100 = 19 over 100 units. A cancelled or paused run teaches nothing, but the totals
// are cleared either way for the next run.
void CProgressManager::LearnAtEnd(bool cancelled)
{
    const DWORD elapsed = QVXCtrl::GetTickCount() - m_timingTick;
    if (!cancelled && m_pauseCount == 0) {
        for (Work& work : m_work) {
            if (work.left == 0)
                continue;
            const double done = work.done + work.left;
            if (done > 0) {
                work.cost = (elapsed + work.cost * work.done) / done;
                work.done = done;
                m_dirty = true;
            }
        }
    }
    for (Work& work : m_work) {
        work.total = 0;
        work.left = 0;
    }
}

BOOL CProgressManager::Finish(ProgressTaskInfo* task)
{
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    CProgDlgThread* thread = m_thread;
    if (!thread)
        return FALSE;
    bool empty = false;
    {
        std::lock_guard<std::mutex> tasks(m_taskLock);
        // Searched for instead of popped, so scopes may end in any order.
        auto it = std::find(thread->m_tasks.begin(), thread->m_tasks.end(), task);
        if (it == thread->m_tasks.end())
            return FALSE;
        thread->m_tasks.erase(it);
        empty = thread->m_tasks.empty();
    }
    if (!empty) {
        // The parent's bar, Cancel and elapsed time come back at once.
        thread->PostCommand(PROGRESS_CMD_REFRESH);
        return TRUE;
    }
    // Detached before it ends, so a scope begun from now on starts a new run with its own object
    // while this one shuts down.
    m_thread = nullptr;
    LearnAtEnd(task->cancelled);
    // Kept at once as well as at exit, so a crash loses nothing learned.
    if (m_dirty)
        SaveLearned();
    lock.unlock();
    // Enables and activates the main window, ends the dialog, then the object:
    // at once on the GUI thread (whose events may never be served), else posted.
    if (tavex::win::IsGuiThread() && thread->thread() == QThread::currentThread()) {
        // End also calls deleteLater; deleting the object here drops that pending event with it.
        thread->End();
        delete thread;
    } else {
        thread->PostEnd();
    }
    return TRUE;
}

// The caption is kept even when no run is going on; Begin marks it as changed, so the next dialog
// picks it up.
void CProgressManager::SetCaption(const CString& caption)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_caption = caption;
    if (m_thread) {
        m_thread->m_captionChanged = true;
        m_thread->PostCommand(PROGRESS_CMD_REFRESH);
    }
}

void CProgressManager::AskRefresh()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_thread)
        m_thread->PostCommand(PROGRESS_CMD_REFRESH);
}

// Without a run the mask is dropped, and a new run starts with the default of 14. Bits above the
// low six are cut off: 0x4E becomes 0x0E.
void CProgressManager::SetTimeFormat(UINT mask)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_thread) {
        // Applied by the next refresh.
        m_thread->m_timeFormat = mask & 0x3F;
        m_thread->PostCommand(PROGRESS_CMD_REFRESH);
    }
}

void CProgressManager::AddWork(ProgressTaskInfo* task, UINT kind, double amount)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_thread)
        return;
    {
        std::lock_guard<std::mutex> tasks(m_taskLock);
        if (m_thread->m_tasks.empty() || m_thread->m_tasks.back() != task)
            return; // only the outermost scope announces work
    }
    amount = Sanitized(amount);
    if (kind < PROGRESS_WORK_KINDS) {
        m_work[kind].total += amount;
        m_work[kind].left += amount;
    }
    // The clock restarts here, so time spent before the announcement is not charged to the work.
    m_timingTick = QVXCtrl::GetTickCount();
}

// Charges the time since the last tick to the reported units and posts new figures. Say 100 units
// are announced, nothing is on record, and 10 are reported after 200 ms: the cost becomes 20, the
// total 2000 and the rest 1800. That gives 10 percent and 1000 + 1.2 * 1800 = 3160 ms remaining.
void CProgressManager::CompleteWork(UINT kind, double amount)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_thread)
        return;
    const DWORD now = QVXCtrl::GetTickCount();
    if (kind < PROGRESS_WORK_KINDS && m_pauseCount == 0) {
        Work& work = m_work[kind];
        // Capped at what is left, so reporting more than was announced cannot push the rest below
        // zero or the bar past 100 percent.
        amount = std::min(Sanitized(amount), work.left);
        const DWORD elapsed = now - m_timingTick;
        const double done = work.done + amount;
        work.left -= amount;
        if (done != 0) {
            work.cost = (elapsed + work.cost * work.done) / done;
            // A first report within the same tick gives a cost of 0, which would take this kind
            // out of the weighted sums below; the small floor keeps it in.
            if (!(work.cost > 0))
                work.cost = 0.1;
        }
        work.done = done;
        m_dirty = true;
    }
    // Each kind is weighted by its cost, so units of different sizes add up as time.
    double total = 0, left = 0;
    for (const Work& work : m_work) {
        total += work.total * work.cost;
        left += work.left * work.cost;
    }
    const int percent = total != 0 ? static_cast<int>((total - left) * 100 / total) : 0;
    const int remaining = 1000 - static_cast<int>(std::trunc(-1.2 * left));
    m_thread->PostTimes(remaining, percent);
    m_timingTick = now;
}

int CProgressManager::SetRefreshPeriod(int milliseconds)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_thread)
        return -1;
    const int previous = m_thread->m_refreshPeriod;
    if (milliseconds >= 1 && milliseconds <= 1000) {
        // Stored as well as posted, because Start reads the stored value when it creates the
        // timer, while the command restarts a timer already running.
        m_thread->m_refreshPeriod = milliseconds;
        m_thread->PostCommand(PROGRESS_CMD_SET_PERIOD, milliseconds);
    }
    return previous;
}

QWidget* CProgressManager::GetParentWindow(DWORD waitMs, bool mainWindowFallback)
{
    // Waits without the manager lock, so the dialog's refresh never stalls.
    const bool canWait = !tavex::win::IsGuiThread();
    DWORD waited = 0;
    for (;;) {
        bool stop = false;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            stop = !m_thread || m_thread->m_dialogWindow.load() || m_thread->m_cancelled;
        }
        if (stop || !canWait || waited >= waitMs)
            break;
        // The last step is shortened to fit: 250 ms is slept as 100, 100 and 50.
        const DWORD step = std::min<DWORD>(100, waitMs - waited);
        ::Sleep(step);
        waited += step;
    }
    QWidget* result = nullptr;
    // Widgets may be touched only on the GUI thread. The dialog pointer is read again there
    // because the dialog can close after the wait. The lambda takes m_lock itself, so this thread
    // must not hold it here, and result relies on the call returning only once the lambda has run.
    tavex::win::RunOnGuiThread([&] {
        QWidget* dialog = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            if (m_thread)
                dialog = m_thread->m_dialogWindow.load();
        }
        if (dialog) {
            result = dialog;
            // A message box already over the dialog owns the next one.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top != dialog && top->parentWidget() == dialog && top->isVisible() && top->isEnabled()) {
                    result = top;
                    break;
                }
            }
        } else if (mainWindowFallback) {
            result = tavex::win::GetAppMainWidget();
        }
    });
    return result;
}

// ---- the scope ----

CProgressScope::CProgressScope(UINT showDelay)
{
    CProgressManager& manager = CProgressManager::Instance();
    m_task.startTime = QVXCtrl::GetTickCount();
    {
        std::lock_guard<std::recursive_mutex> lock(manager.m_lock);
        if (CProgDlgThread* thread = manager.GetThread()) {
            std::lock_guard<std::mutex> tasks(manager.m_taskLock);
            // The copy includes the start time and the cancelled flag, so GetElapsed of a nested
            // scope counts from the time its parent holds, not from its own construction.
            if (!thread->m_tasks.empty()) {
                // A nested scope starts out showing what is shown.
                m_task = *thread->m_tasks.front();
            }
        }
        // Called under the same hold of m_lock as the copy, so the run cannot end in between. The
        // task lock is already released, since Begin takes it and it is not recursive.
        m_registered = manager.Begin(&m_task, std::max<UINT>(showDelay, 200), 1000);
    }
}

// Finish comes first so that a run ending while still paused is not learned from; resuming
// afterwards brings the shared pause count back for later runs.
CProgressScope::~CProgressScope()
{
    Finish();
    if (m_timingPaused)
        ResumeTiming();
}

BOOL CProgressScope::Finish()
{
    if (!m_registered)
        return FALSE;
    m_registered = false;
    return CProgressManager::Instance().Finish(&m_task);
}

void CProgressScope::AskRefresh()
{
    CProgressManager::Instance().AskRefresh();
}

void CProgressScope::SetCaption(const CString& caption)
{
    CProgressManager::Instance().SetCaption(caption);
}

namespace {
// The refresh is asked for after the task lock is released, because AskRefresh takes the manager
// lock and that one must come first.
template <class Change> void ChangeTask(Change change)
{
    CProgressManager& manager = CProgressManager::Instance();
    {
        std::lock_guard<std::mutex> tasks(manager.m_taskLock);
        change();
    }
    manager.AskRefresh();
}
} // namespace

void CProgressScope::SetTitle(const CString& text)
{
    ChangeTask([&] {
        m_task.title = text;
        m_task.titleChanged = true;
    });
}

void CProgressScope::SetText(const CString& text)
{
    ChangeTask([&] {
        m_task.text = text;
        m_task.textChanged = true;
    });
}

void CProgressScope::SetSubText(const CString& text)
{
    ChangeTask([&] {
        m_task.subText = text;
        m_task.subTextChanged = true;
    });
}

void CProgressScope::SetPercent(int percent)
{
    // The main window repaints itself: the GUI thread is free while the work runs.
    ChangeTask([&] { m_task.percent = percent; });
}

void CProgressScope::ShowCancelButton(bool show)
{
    ChangeTask([&] { m_task.cancelShown = show; });
}

void CProgressScope::ShowElapsedTime(bool show)
{
    ChangeTask([&] { m_task.elapsedShown = show; });
}

void CProgressScope::ShowOverallProgress(bool show)
{
    ChangeTask([&] { m_task.overallShown = show; });
}

void CProgressScope::SetTimeFormat(UINT mask)
{
    CProgressManager::Instance().SetTimeFormat(mask);
}

namespace {
std::mutex g_workObserverLock;
ProgressWorkObserver g_workObserver;
} // namespace

ProgressWorkObserver SetProgressWorkObserver(ProgressWorkObserver observer)
{
    std::lock_guard<std::mutex> lock(g_workObserverLock);
    return std::exchange(g_workObserver, std::move(observer));
}

void CProgressScope::AddWork(UINT kind, double amount)
{
    {
        std::lock_guard<std::mutex> lock(g_workObserverLock);
        // The observer sees the raw amount from any scope, before negative values are dropped and
        // nested scopes ignored. It runs with the observer lock held, so it must not call AddWork
        // or SetProgressWorkObserver itself.
        if (g_workObserver)
            g_workObserver(kind, amount);
    }
    CProgressManager::Instance().AddWork(&m_task, kind, amount);
}

void CProgressScope::CompleteWork(UINT kind, double amount)
{
    CProgressManager::Instance().CompleteWork(kind, amount);
}

// The flag lets each scope add at most one to the shared pause count, so repeated calls still
// balance with a single resume.
void CProgressScope::PauseTiming()
{
    if (m_timingPaused)
        return;
    m_timingPaused = true;
    CProgressManager::Instance().PauseTiming();
}

void CProgressScope::ResumeTiming()
{
    if (!m_timingPaused)
        return;
    m_timingPaused = false;
    CProgressManager::Instance().ResumeTiming();
}

// The flag is a plain bool that the GUI thread sets under the task lock, so it is read under the
// same lock.
bool CProgressScope::IsCancelled() const
{
    CProgressManager& manager = CProgressManager::Instance();
    std::lock_guard<std::mutex> tasks(manager.m_taskLock);
    return m_task.cancelled;
}

DWORD CProgressScope::GetElapsed() const
{
    return QVXCtrl::GetTickCount() - m_task.startTime;
}

// ---- free functions ----

int SetProgressRefreshPeriod(int milliseconds)
{
    return CProgressManager::Instance().SetRefreshPeriod(milliseconds);
}

QWidget* GetProgressParentWindow(DWORD waitMs)
{
    return CProgressManager::Instance().GetParentWindow(waitMs, true);
}

QWidget* GetProgressParentHwnd(DWORD waitMs)
{
    return CProgressManager::Instance().GetParentWindow(waitMs, false);
}

namespace tavex::progress {

void PressCancel()
{
    CProgressManager& manager = CProgressManager::Instance();
    CProgDlgThread* thread = manager.GetThread();
    if (!thread)
        return;
    // Begin adds a scope and reads m_cancelled under this same lock, so a new scope is either in
    // the list for the loop below or picks up the flag there.
    std::lock_guard<std::mutex> tasks(manager.m_taskLock);
    thread->m_cancelled = true;
    for (ProgressTaskInfo* task : thread->m_tasks)
        task->cancelled = true;
}

// The operation must not let an exception out: leaving a std::thread's function that way ends the
// process. RunWithProgress catches it inside and throws it again in the caller.
void RunOnWorker(const std::function<void()>& operation)
{
    if (!QCoreApplication::instance() || !tavex::win::IsGuiThread()) {
        operation();
        return;
    }
    // The loop exists before the worker starts, and the quit is queued to it. A direct quit() from
    // an operation that finishes before exec() would be lost; the queued one waits until exec()
    // serves it.
    QEventLoop loop;
    std::thread worker([&] {
        operation();
        // Queued behind everything the operation posted (the end of its last
        // scope enables the main window), so the loop serves those first.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    // Whatever the worker posted after the quit was queued, and the objects it ended.
    QCoreApplication::sendPostedEvents();
    // The plain call above can hold deferred deletes back, so they are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tavex::progress
