/*
 * Keeps the current application object in a global pointer and sends message boxes through its
 * virtual DoMessageBox, so a derived class can put its own box in place.
 */
#include <platform/win/ui/WinApp.h>

#include <platform/win/MessageBox.h>

#include <QCoreApplication>

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCWSTR appName) : m_pszAppName(appName ? appName : u"")
{
    g_app = this;
    tavex::SetDoMessageBox([](LPCWSTR text, UINT type, UINT helpId) {
        return g_app ? g_app->DoMessageBox(text, type, helpId) : tavex::DefaultDoMessageBox(text, type, helpId);
    });
}

CWinApp::~CWinApp()
{
    // An older object destroyed after a newer one was built leaves the newer one's pointer and
    // message box hook in place.
    if (g_app == this) {
        g_app = nullptr;
        tavex::SetDoMessageBox(nullptr);
    }
}

int CWinApp::Run()
{
    const int code = (m_pMainWnd && QCoreApplication::instance()) ? QCoreApplication::exec() : 0;
    const int exitCode = ExitInstance();
    // A nonzero loop code wins: loop 2 with ExitInstance 3 gives 2, loop 0 with ExitInstance 3
    // gives 3.
    return code ? code : exitCode;
}

int CWinApp::DoMessageBox(LPCWSTR prompt, UINT type, UINT helpId)
{
    return tavex::DefaultDoMessageBox(prompt, type, helpId);
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}
