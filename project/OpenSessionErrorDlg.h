// The box shown when a recording of the project file cannot be opened
// (dialog 593): the recording's name and the text of its error code, with
// Skip, Delete and Cancel; tests answer it through SetScript. Tests: tests/test_project_file.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <functional>

class QWidget;

class COpenSessionErrorDlg
{
public:
    // version: the recording's file version, shown for code 47.
    COpenSessionErrorDlg(int code, DWORD version, LPCWSTR recordingName, QWidget* owner);

    // IDC_OPEN_SESSION_SKIP, IDC_OPEN_SESSION_DELETE or IDCANCEL.
    int DoModal();

    int GetCode() const { return m_code; }
    const CString& GetRecordingName() const { return m_name; }
    // The code's text, for 47 followed by " (major.minor.patch)".
    CString GetMessageText() const;

    // What the dialog shows: the name ("Unknown Recording" when empty) and
    // the code's text ("An undefined error occurred." for a code without one).
    CString GetShownName() const;
    CString GetShownText() const;

    // Answers every dialog instead of the screen; empty restores the screen.
    using Script = std::function<int(const COpenSessionErrorDlg&)>;
    static Script SetScript(Script script);

private:
    int m_code;
    DWORD m_version;
    CString m_name;
    QWidget* m_owner;
};
