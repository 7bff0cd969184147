// The least of the shared progress scope that the recording needs, until the
// control library's scope joins the project: percent, texts, work estimates
// and a cancel flag. Nothing is shown. Tests script the user's Cancel and
// watch the percents through the hooks below. Thread-safe: the stream
// splitter reports from the media reader's thread.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <atomic>
#include <functional>

class CProgressScope
{
public:
    // Delay before the dialog may show (below 200 counts as 200; all ones: never).
    explicit CProgressScope(DWORD delayMs = 0);
    ~CProgressScope();
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;

    void SetTitle(LPCWSTR text);
    void SetText(LPCWSTR text);
    // 0 to 100; -1 hides the bar.
    void SetPercent(int percent);
    void ShowCancelButton(bool show);
    void ShowOverallProgress(bool show) { m_overall = show; }
    void AddWork(int kind, double amount);
    void CompleteWork(int kind, double amount);
    void PauseTiming() { ++m_paused; }
    void ResumeTiming() { --m_paused; }
    void Finish();
    // True once the user pressed Cancel (or the test script said so).
    bool IsCancelled();

    const CString& GetTitle() const { return m_title; }
    const CString& GetText() const { return m_text; }
    int GetPercent() const { return m_percent; }
    double GetCompletedWork(int kind) const;

    // Asked at every IsCancelled of a scope showing its Cancel button;
    // true presses Cancel. Null removes it.
    static void SetCancelScriptForTesting(std::function<bool()> script);
    // Told every percent any scope sets. Null removes it.
    static void SetPercentObserverForTesting(std::function<void(int)> observer);

private:
    CString m_title;
    CString m_text;
    std::atomic<int> m_percent{0};
    std::atomic<bool> m_cancelShown{false};
    std::atomic<bool> m_cancelled{false};
    bool m_overall = false;
    int m_paused = 0;
    double m_completed[9] = {};
    double m_estimated[9] = {};
};
