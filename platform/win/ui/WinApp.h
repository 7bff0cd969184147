// The application object of the class library: its main window, the
// DoMessageBox every AfxMessageBox goes through, and the start and end of
// the program around Qt's event loop. Tests: tests/test_frame_window.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

class CWnd;

class CWinApp
{
public:
    explicit CWinApp(LPCWSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // The event loop (without a main window it does not run); then ExitInstance.
    virtual int Run();
    // The box of AfxMessageBox; the default owns it by the active window.
    virtual int DoMessageBox(LPCWSTR prompt, UINT type, UINT helpId);
    // A file opened by the user, for the recent list; false when the
    // application keeps none (windows then keep their own).
    virtual bool AddToRecentFileList(LPCWSTR path)
    {
        (void)path;
        return false;
    }

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;
};

// The one application object, or null.
CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
