// A stand-in of the production progress window for the media tests: when it opens it runs the writer's
// worker on a thread of its own and polls the write position every 100 ms
// (seconds written of the total, percentage); the graph's events end it:
// EC_COMPLETE or EC_USERABORT as finished (IDOK), EC_ERRORABORT, or a worker
// that could not start the write, as failed (IDCANCEL). Cancel ends it as
// cancelled. Tests: tests/test_file_writing_progress.cpp.
#pragma once

#include <interfaces/FileWritingProgress.h>

#include <platform/win/ReferenceTime.h>

#include <platform/win/ui/Dialog.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class CFileWritingProgressDouble : public CDialog, public IFileWritingProgress
{
public:
    // pollMs: the position timer's period (tests poll faster).
    explicit CFileWritingProgressDouble(CWnd* parent = nullptr, UINT pollMs = 100);
    ~CFileWritingProgressDouble() override;

    void SetRange(int upper, int lower) override;
    void SetWorkerProc(AFX_THREADPROC proc, QVXDSFileWriter* writer) override;
    // Returns once the worker has ended too.
    INT_PTR DoModal() override;
    BOOL IsCancelled() const override { return m_bCancelled; }
    UINT_PTR GetTimerId() const override { return kPollTimer; }
    HWND GetSafeHwnd() const override { return CWnd::GetSafeHwnd(); }
    void Reset(int position) override;
    void Start() override;
    void SetText(const CString& text) override;
    void SetSubText(const CString& text) override;

    // The production's failure flag: the graph aborted or the write could
    // not start. Cleared when the window opens.
    BOOL IsFailed() const { return m_bFailed; }
    // What the window showed: the positions polled in order, the last time
    // line and bar position.
    const std::vector<REFERENCE_TIME>& GetShownPositions() const { return m_shown; }
    CString GetTimeText() const { return m_strTime; }
    int GetBarPosition() const;

    static constexpr UINT_PTR kPollTimer = 1;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnTimer();
    void OnGraphNotify();
    void PollPosition();
    void Finish(int result);
    // The texts, range and position set from any thread, onto the controls.
    void ShowState();
    void JoinWorker();
    // Created on the GUI thread; the worker's calls leave the controls to
    // the next tick. (Asking Qt which thread runs would adopt the worker.)
    bool OnWindowThread() const { return std::this_thread::get_id() == m_windowThread; }

    UINT m_pollMs;
    std::thread::id m_windowThread;
    AFX_THREADPROC m_pWorkerProc = nullptr;
    QVXDSFileWriter* m_pWriter = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_bWorkerDone{true};
    std::atomic<UINT> m_workerOutcome{1};
    std::atomic<BOOL> m_bCancelled{FALSE};
    std::atomic<BOOL> m_bFailed{FALSE};

    mutable std::mutex m_stateLock; // the fields below it
    CString m_strText, m_strSubText;
    int m_nUpper = 100, m_nLower = 0, m_nPos = 0;
    bool m_bStarted = false;

    std::vector<REFERENCE_TIME> m_shown;
    CString m_strTime;
    bool m_bEnded = false;
};
