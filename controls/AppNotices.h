#pragma once
// The program's balloon notices and time texts, for every window library.
// The balloons show on the main window's balloon help, which the main
// window hands over with SetAppBalloonHelp; without one they show nothing.
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

class QWidget;

namespace QVXCtrl {
class CQVXBalloonHelp;
}

// The main window and its balloon help; null pointers when it closes.
void SetAppBalloonHelp(QWidget* mainWindow, QVXCtrl::CQVXBalloonHelp* balloon);

// Balloons on the main window's balloon help; icon kinds 1 information,
// 2 warning, 3 question; the closing value is the stem's direction (0 to 3).
// Both return 1.
int ShowBalloonTip(QWidget* target, POINT point, UINT textId, int icon, int timeoutMs, int closeValue);
// Shown only while its count ("Message #<textId>") is below the limit.
int ShowBalloonTipLimited(QWidget* target, POINT point, UINT textId, int icon, int timeoutMs, int closeValue,
                          int limit);

// "%d:%.2d:%.2d.%.2d": hours (not wrapped), minutes, seconds, hundredths.
void FormatMillisecondsText(DWORD ms, CString& text);
void FormatReferenceTime(LONGLONG time, CString& text);
