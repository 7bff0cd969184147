// Progress of long operations: a CProgressScope per operation, nested scopes
// adding tasks to one shared progress dialog that appears only after the
// outermost scope's delay, learned costs per kind of work for the remaining
// time, and cancelling.
//
// The dialog lives on the GUI thread. RunWithProgress runs an operation on a
// worker thread and serves the GUI thread's events until it returns; the
// operation's scopes live on that worker. A scope made on the GUI thread
// itself still works (texts, work, cancel), but the dialog can only appear
// while the GUI thread gets back to its event loop.
//
// Tests: tests/test_progress_scope.cpp, tests/test_progress_dialog.cpp;
// bench/progress_scope.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

// Kinds of work, each with one fixed unit, whose cost per unit the manager
// learns and keeps between runs. Kinds of 9 or more are accepted and not
// learned.
enum ProgressWorkKind : UINT {
    PROGRESS_WORK_RESULT_ROWS = 0,   // result rows released or cleared (unit 100 or 1000 rows)
    PROGRESS_WORK_SEARCH_HITS = 1,   // search hits loaded (unit 5 hits)
    PROGRESS_WORK_SORT = 2,          // sorting n hits (n x ln n / 300)
    PROGRESS_WORK_COPY_BYTES = 3,    // bytes copied or imported (unit 100,000)
    PROGRESS_WORK_MEDIA_BYTES = 4,   // bytes of recordings and videos imported or split (unit 10,000)
    PROGRESS_WORK_EXTRACT_BYTES = 5, // bytes extracted from archives or imported as components (unit 15,000)
    PROGRESS_WORK_ARCHIVE_BYTES = 6, // bytes written into archives (unit 15,000)
    PROGRESS_WORK_VERIFY_BYTES = 7,  // bytes verified in archives (unit 30,000)
    PROGRESS_WORK_SAVE_AS_BYTES = 8, // bytes copied when a project is saved under a new name (unit 10,000)
    PROGRESS_WORK_KINDS = 9,
};

// The units the kinds above count in.
constexpr double PROGRESS_UNIT_RESULT_ROWS_SMALL = 100.0;
constexpr double PROGRESS_UNIT_RESULT_ROWS_LARGE = 1000.0;
constexpr double PROGRESS_UNIT_SEARCH_HITS = 5.0;
constexpr double PROGRESS_UNIT_SORT = 300.0; // n x ln n / 300
constexpr double PROGRESS_UNIT_COPY_BYTES = 100000.0;
constexpr double PROGRESS_UNIT_MEDIA_BYTES = 10000.0;
constexpr double PROGRESS_UNIT_EXTRACT_BYTES = 15000.0;
constexpr double PROGRESS_UNIT_ARCHIVE_BYTES = 15000.0;
constexpr double PROGRESS_UNIT_VERIFY_BYTES = 30000.0;
constexpr double PROGRESS_UNIT_SAVE_AS_BYTES = 10000.0;

// What the progress dialog reads of one scope (under the task-list lock).
struct ProgressTaskInfo {
    CString title; // the three-line text at the top
    CString text;
    CString subText;
    int percent = -1; // the task bar, 0 to 100; negative hides it
    bool cancelShown = false;
    bool titleChanged = true;
    bool textChanged = true;
    bool subTextChanged = true;
    bool elapsedShown = false;
    bool overallShown = false;
    bool cancelled = false;
    DWORD startTime = 0; // tick count in ms
};

// Sees every scope's AddWork (tests of the amounts callers announce); an
// empty one removes it. Returns the one replaced.
using ProgressWorkObserver = std::function<void(UINT kind, double amount)>;
ProgressWorkObserver SetProgressWorkObserver(ProgressWorkObserver observer);

class CProgressScope
{
public:
    // A delay below 200 ms counts as 200; 0xFFFFFFFF never shows the dialog.
    // Only the outermost scope's delay is used.
    explicit CProgressScope(UINT showDelay = 500);
    ~CProgressScope();
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;

    // Removes the task from the dialog at once; true when it was registered.
    // A second call (or the destructor's after an explicit one) gives false.
    BOOL Finish();

    // The window title of every progress dialog, kept for later ones.
    void SetCaption(const CString& caption);
    void SetTitle(const CString& text);
    void SetText(const CString& text);
    void SetSubText(const CString& text);
    // The task bar; negative hides it.
    void SetPercent(int percent);
    void ShowCancelButton(bool show);
    void ShowElapsedTime(bool show);
    void ShowOverallProgress(bool show);
    // Field mask of the elapsed time (FormatRelativeTime), masked with 0x3F.
    void SetTimeFormat(UINT mask);

    // Announces work; counts only from the outermost scope.
    void AddWork(UINT kind, double amount);
    // Reports work done; counts from any scope.
    void CompleteWork(UINT kind, double amount);

    // Leave a stretch (a message box, a question) out of the learned times.
    void PauseTiming();
    void ResumeTiming();

    // Set for every live scope once the user cancelled the dialog.
    bool IsCancelled() const;
    // Milliseconds since the task's start time.
    DWORD GetElapsed() const;

    // The record the dialog reads (for the dialog and tests).
    const ProgressTaskInfo& GetTaskInfo() const { return m_task; }

private:
    void AskRefresh();

    ProgressTaskInfo m_task;
    bool m_timingPaused = false;
    bool m_registered = false;
};

// The refresh period in force, -1 when no dialog runs; 1 to 1000 sets a new
// one, any other value only asks.
int SetProgressRefreshPeriod(int milliseconds);

// The window that should own a message box shown during progress: waits up
// to waitMs (in steps of at most 100 ms, not at all once cancelled) for the
// dialog window; then an enabled popup over the dialog, or the dialog; without
// a dialog the application's main window. Call it from the worker.
QWidget* GetProgressParentWindow(DWORD waitMs);
// The same with null in place of the main window.
QWidget* GetProgressParentHwnd(DWORD waitMs);

namespace tavex::progress {
// Runs the operation on a worker while the GUI thread serves its events.
void RunOnWorker(const std::function<void()>& operation);
// What the dialog's Cancel button does, for tests that cancel a run whose
// dialog is not on screen: every live scope of the run sees the cancel.
void PressCancel();
} // namespace tavex::progress

// Runs the operation on a worker thread and serves the GUI thread's events
// (the progress dialog, queued calls) until it returns; its result or its
// exception comes back to the caller. Called from any other thread, or
// without an application, the operation runs in place.
template <class F> std::invoke_result_t<F> RunWithProgress(F&& operation)
{
    using R = std::invoke_result_t<F>;
    std::exception_ptr error;
    if constexpr (std::is_void_v<R>) {
        tavex::progress::RunOnWorker([&] {
            try {
                operation();
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<R> result;
        tavex::progress::RunOnWorker([&] {
            try {
                result.emplace(operation());
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}
