// The process-wide progress manager and the GUI-thread object that runs the
// progress dialog for one run of nested scopes. Lock order: the manager lock
// before the task-list lock, never the other way round; nothing waits for
// the GUI thread while holding either.
#pragma once

#include <controls/ProgressScope.h>

#include <QObject>
#include <QPointer>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>

class QTimer;
class CProgressUIDlg;

// Thread messages of the dialog's object (posted events) and the dialog's own.
constexpr int PROGRESS_EVENT_COMMAND = 0x400 + 1; // WM_USER+1: command in wParam
constexpr int PROGRESS_EVENT_TIMES = 0x400 + 2;   // WM_USER+2: remaining time, overall percent
constexpr int PROGRESS_EVENT_END = 0x400 + 3;     // WM_USER+3: the last task ended
constexpr UINT PROGRESS_CMD_SHOW_CHECK = 0;
constexpr UINT PROGRESS_CMD_CLOSE = 1;
constexpr UINT PROGRESS_CMD_SET_PERIOD = 2;
constexpr UINT PROGRESS_CMD_ACTIVATE = 3;
constexpr UINT PROGRESS_CMD_REFRESH = 4;

class CProgDlgThread : public QObject
{
public:
    CProgDlgThread(DWORD showDelay, DWORD startTime);
    ~CProgDlgThread() override;

    // Guarded by the manager's task-list lock; the front is the most recent.
    std::list<ProgressTaskInfo*> m_tasks;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_captionChanged{true};
    std::atomic<int> m_refreshPeriod{1000};
    std::atomic<UINT> m_timeFormat{14};
    // The dialog window once it shows (read by GetProgressParentWindow).
    std::atomic<QWidget*> m_dialogWindow{nullptr};
    std::atomic<bool> m_refreshPending{false};
    std::atomic<bool> m_timesPending{false};
    std::atomic<int> m_remaining{0};
    std::atomic<int> m_overallPercent{-1};

    void PostCommand(UINT command, LPARAM value = 0);
    void PostTimes(int remainingMs, int overallPercent);
    void PostEnd();
    // Disables the main window and starts the timers (the thread's start).
    void PostStart();

    // For tests: the dialog, null until it shows.
    CProgressUIDlg* GetDialog() const { return m_dialog.get(); }

protected:
    void customEvent(QEvent* event) override;

private:
    void Start();
    void ShowCheck();
    void Activate();
    void Refresh();
    void OnDialogFinished(int result);
    void End();
    void EndThread();

    DWORD m_startTime;
    DWORD m_showDelay;
    QTimer* m_timer = nullptr;
    std::unique_ptr<CProgressUIDlg> m_dialog;
    QPointer<QWidget> m_mainWindow;
    bool m_dialogDone = false; // shown and closed, or cancelled: never again
    bool m_ended = false;
    bool m_cursorSet = false;
};

class CProgressManager
{
public:
    static CProgressManager& Instance();
    // Forgets everything and reads the learned costs again (tests only; no
    // scope may be alive).
    static void ResetForTests();
    ~CProgressManager();

    BOOL Begin(ProgressTaskInfo* task, DWORD showDelay, DWORD refreshPeriod);
    BOOL Finish(ProgressTaskInfo* task);
    void SetCaption(const CString& caption);
    void AskRefresh();
    void SetTimeFormat(UINT mask);
    void AddWork(ProgressTaskInfo* task, UINT kind, double amount);
    void CompleteWork(UINT kind, double amount);
    void PauseTiming() { ++m_pauseCount; }
    void ResumeTiming() { --m_pauseCount; }
    int SetRefreshPeriod(int milliseconds);
    QWidget* GetParentWindow(DWORD waitMs, bool mainWindowFallback);
    // Writes the learned costs (at process exit).
    void SaveLearned();

    struct Work {
        double total = 0, left = 0, done = 0, cost = 5.0;
    };
    Work GetWork(UINT kind);
    void SetWork(UINT kind, const Work& work);
    CString GetCaption();
    // The running thread object, null without one (tests).
    CProgDlgThread* GetThread();

    std::recursive_mutex m_lock;
    std::mutex m_taskLock;

private:
    CProgressManager();
    void LoadLearned();
    void LearnAtEnd(bool cancelled);

    CProgDlgThread* m_thread = nullptr;
    CString m_caption;
    Work m_work[PROGRESS_WORK_KINDS];
    DWORD m_timingTick = 0;
    std::atomic<int> m_pauseCount{0};
    bool m_dirty = false; // learned values changed since they were read
};
