// The production's progress dialog (dialog 279): "Rendering video k of n"
// over the bar, the written time beside the status; a 100 ms timer follows
// the writer and sees a confirmed cancel, the graph's events end the run.
// Tests: tests/test_production_writer.cpp.
#pragma once

#include <presenter/ProgressDlg.h>

#include <interfaces/FileWritingProgress.h>

class CFileWriter;

class CFileWritingProgressDlg : public CProgressCancelDlg, public IFileWritingProgress
{
public:
    explicit CFileWritingProgressDlg(CFileWriter* writer, CWnd* parent = nullptr);

    // The video number and the count of the run ("Rendering video k of n").
    void SetVideoNumber(int number, int count);
    CString GetRenderingLine() const;

    // The range in whole seconds; also the line over the bar.
    void SetRange(int max, int pos) override;

    // IFileWritingProgress
    void SetWorkerProc(AFX_THREADPROC proc, QVXDSFileWriter* writer) override;
    INT_PTR DoModal() override { return CProgressCancelDlg::DoModal(); }
    BOOL IsCancelled() const override { return m_bCancel; }
    UINT_PTR GetTimerId() const override { return kTimerId; }
    HWND GetSafeHwnd() const override { return CWnd::GetSafeHwnd(); }
    void Reset(int position) override { SetRange(GetMax(), position); }
    void Start() override {}
    void SetText(const CString& text) override { SetTitle(text); }
    void SetSubText(const CString& text) override { SetStatus(text); }

    static constexpr UINT_PTR kTimerId = 15358;
    // The timer's period; tests may shorten it.
    UINT m_nTimerMs = 100;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ShowPercentCaption() override;

private:
    void OnTimer();
    void OnGraphNotify();
    void EndRun();

    CFileWriter* m_pWriter;
    int m_nVideo = 1, m_nCount = 1;
    CString m_strRenderingLine;
    bool m_bTimerRunning = false;
};
