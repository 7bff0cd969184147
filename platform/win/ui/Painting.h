// Further drawing and window calls of the windowing code: DrawState of an
// icon, ScrollDC and ScrollWindow on a widget's pixels, the status-bar font
// of the non-client metrics, and top-level popups kept above other windows
// and shown without taking activation. Tests: tests/test_painting.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/FontInfo.h>
#include <platform/win/WinTypes.h>

class QPainter;
class QWidget;

constexpr UINT DST_ICON = 0x0003;
constexpr UINT DSS_NORMAL = 0x0000;
constexpr UINT DSS_DISABLED = 0x0020;
// The icon at (x, y) scaled to cx by cy (0: its own size); greyed with DSS_DISABLED.
BOOL DrawState(QPainter* dc, HICON icon, int x, int y, int cx, int cy, UINT flags);

// Moves the client pixels of the rectangle (all of it when null) by dx, dy;
// the uncovered part is repainted.
BOOL ScrollWindow(QWidget* window, int dx, int dy, const RECT* rect = nullptr);
// The same for a window's device context; the uncovered rectangle in update.
BOOL ScrollDC(QWidget* window, int dx, int dy, const RECT& scroll, RECT* update);

// SystemParametersInfo(SPI_GETNONCLIENTMETRICS)'s status-bar font.
LOGFONT GetStatusBarLogFont();

// A popup above every other window of the desktop (WS_EX_TOPMOST,
// WS_EX_TOOLWINDOW); shown without activation unless asked.
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
void MakeTopmostPopup(QWidget* window);
void ShowPopup(QWidget* window, int x, int y, int cx, int cy, bool activate);
