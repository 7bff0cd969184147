// The application object of the class library: its main window, the
// DoMessageBox every AfxMessageBox goes through, and the start and end of
// the program around Qt's event loop. Tests: tests/test_frame_window.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

class CWnd;

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;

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

    // The program's help on a topic; this layer has no help viewer, so the
    // request is kept (the last one) for whoever asks.
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT)
    {
        m_lastHelpData = data;
        m_lastHelpCommand = command;
        ++m_helpRequests;
    }
    DWORD_PTR m_lastHelpData = 0;
    UINT m_lastHelpCommand = 0;
    int m_helpRequests = 0;

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;
};

// The one application object, or null.
CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
