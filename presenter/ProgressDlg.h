// The program's modal progress dialogs: a bar with title, status and detail
// texts that any thread may set (they reach the window as posted messages),
// an optional worker run on its own thread while the dialog is open, and a
// variant whose Cancel asks before it takes effect. Tests:
// tests/test_production_writer.cpp.
#pragma once

#include <platform/win/Thread.h>
#include <platform/win/ui/Dialog.h>

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class CProgressDlg : public CDialog
{
public:
    CProgressDlg(UINT templateId, CWnd* parent = nullptr);
    ~CProgressDlg() override;

    // Callable from any thread.
    void SetTitle(const CString& text);
    void SetStatus(const CString& text);
    void SetDetail(const CString& text);
    // The bar's range 0..max at pos, and the caption "pos% - title".
    virtual void SetRange(int max, int pos);
    // Ends the dialog as failed (message 1052); from any thread.
    void PostErrorEnd() { Post(WM_USER + 28); }
    // The procedure the dialog runs on a thread of its own once it opens.
    void SetWorker(AFX_THREADPROC proc, LPVOID parameter);

    // Returns once the worker has ended too.
    INT_PTR DoModal() override;

    CString GetTitle() const;
    CString GetStatus() const;
    CString GetDetail() const;
    CString GetPercentText() const;
    int GetPos() const;
    int GetMax() const;

    // Set from the UI thread, read by the worker.
    std::atomic<BOOL> m_bCancel{FALSE};
    std::atomic<BOOL> m_bError{FALSE};

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The caption from the percent text (message 1048).
    virtual void ShowPercentCaption();
    // Posts a message to the dialog; nothing before it opens.
    void Post(UINT message);
    void StartWorker();
    // A control's text, when the control is there.
    void SetItemText(int id, const CString& text);
    bool IsOpen() const { return m_bOpen; }

    mutable std::mutex m_lock; // the texts and the range
    CString m_strTitle, m_strStatus, m_strDetail, m_strPercent;
    int m_nMax = 100, m_nPos = 0;

private:
    void JoinWorker();

    AFX_THREADPROC m_pWorker = nullptr;
    LPVOID m_pWorkerParameter = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_bWorkerDone{true};
    std::atomic<bool> m_bOpen{false};
    // Lives on the UI thread: posted messages are queued to it.
    std::unique_ptr<QObject> m_poster;
};

class CProgressCancelDlg : public CProgressDlg
{
public:
    using CProgressDlg::CProgressDlg;

    // A hide request is ignored while this is set and no cancel was confirmed.
    BOOL m_bKeepVisible = FALSE;
    std::atomic<BOOL> m_bCancelConfirmed{FALSE};
    BOOL m_bTopmost = FALSE;

    // SW_HIDE unless kept visible.
    void HideDialog();

protected:
    BOOL OnInitDialog() override;
    // Asks 254; Yes sets the cancel and its confirmation, the dialog stays.
    void OnCancel() override;
};
