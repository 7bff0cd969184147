// What the production writer asks of its progress window: the bar's range
// and position, the worker it runs, the modal run and its cancel state, the
// polling timer and the window, and two texts. Implemented by
// the production progress dialog (presenter/FileWritingProgressDlg.h) and
// by test doubles.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/Thread.h>
#include <platform/win/WinTypes.h>

class QVXDSFileWriter;

class IFileWritingProgress
{
public:
    virtual ~IFileWritingProgress() = default;

    // The bar's range. Callable from the worker.
    virtual void SetRange(int upper, int lower) = 0;
    // What the window runs on its own thread once it opens.
    virtual void SetWorkerProc(AFX_THREADPROC proc, QVXDSFileWriter* writer) = 0;
    // IDOK when the write finished; IDCANCEL when cancelled or failed.
    virtual INT_PTR DoModal() = 0;
    virtual BOOL IsCancelled() const = 0;
    // The polling timer's id on the window (GetSafeHwnd).
    virtual UINT_PTR GetTimerId() const = 0;
    virtual HWND GetSafeHwnd() const = 0;
    // The bar back to the position; the time line goes until Start.
    virtual void Reset(int position) = 0;
    // The write is under way: the window shows the time written from now.
    // Callable from the worker.
    virtual void Start() = 0;
    // The caption line and the line beside the time. Callable from the worker.
    virtual void SetText(const CString& text) = 0;
    virtual void SetSubText(const CString& text) = 0;
};
