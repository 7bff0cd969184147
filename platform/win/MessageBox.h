// Message boxes over QMessageBox, with the Win32 styles and answers. A test
// installs a handler that records each box and answers it, so that no test
// ever waits on a modal box. Without a widget application the box cannot be
// shown: it is written to the error output and answered with its default.
// Tests: utility/tests/test_paths.cpp (the prompts of the folder helpers).
#pragma once

#include <platform/win/WinTypes.h>

#include <QString>

#include <functional>

class QWidget;

// Buttons
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
// Default button and modality
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// Answers
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The box, owned by parent (or by none).
int MessageBoxW(QWidget* parent, LPCWSTR text, LPCWSTR caption, UINT type);
inline int MessageBox(QWidget* parent, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return MessageBoxW(parent, text, caption, type);
}
// The class library's box: goes through the application's DoMessageBox
// (tavex::SetDoMessageBox), which by default shows the application's name as
// caption, owned by the application's active window.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text of a string-table id of the calling module.
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = 0);

namespace tavex {

// The caption AfxMessageBox uses: the application's name.
QString MessageBoxAppName();

struct MessageBoxCall {
    QWidget* parent = nullptr;
    QString text;
    QString caption;
    UINT type = MB_OK;
};
using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;

// Boxes go to the handler instead of the screen; null restores the screen.
// Returns the handler it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The answer a box gives when it is dismissed without a choice (its default
// button).
int DefaultMessageBoxAnswer(UINT type);

// The application's DoMessageBox: every AfxMessageBox comes here, so one rule
// (such as who owns the box) holds for all callers. Null restores the
// default. Returns the one it replaces.
using DoMessageBoxFunction = std::function<int(LPCWSTR text, UINT type, UINT helpId)>;
DoMessageBoxFunction SetDoMessageBox(DoMessageBoxFunction function);
// The default DoMessageBox: the application's name as caption, owned by the
// active window.
int DefaultDoMessageBox(LPCWSTR text, UINT type, UINT helpId);

} // namespace tavex
