// Small window utilities: window classes whose windows get their object
// automatically, forcing a window to the foreground, widening a combo box's
// drop-down list, keeping a popup inside the work area, and fitting a picture
// into a frame with its aspect ratio kept. Tests: tests/test_bitmaps.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <QBrush>

#include <functional>

class QComboBox;
class QWidget;

// The object a window of a registered class gets, made for its parent.
using ObjectWindowFactory = std::function<QWidget*(QWidget* parent)>;

// Registers a window class by name; false when the name is already taken (the
// first registration stays).
bool RegisterObjectWindowClass(LPCWSTR className, ObjectWindowFactory create, const QBrush& background);
// A window of a registered class, as a dialog template's custom control
// gets it: the class's object with the class's background; nullptr for a
// class that is not registered.
QWidget* CreateObjectWindow(LPCWSTR className, QWidget* parent);

// Raises and activates the window; whether it is now the active window.
bool ForceForegroundWindow(QWidget* window);

// Widens the drop-down list to the widest item text, plus the average
// character width, the list's frame and a vertical scroll bar.
void SetComboDropWidth(QComboBox* combo);

// Moves point into the work area of the screen nearest to it, then left so
// that the window ends one pixel inside the right edge, and above the point
// when the window would pass the bottom edge, never past the left or top
// edge. The new vertical position; 0 without a window.
int ClampPopupPosition(QWidget* window, POINT& point);
// Moves the top-left point into the work area of the screen nearest to it,
// then left and up so that the window's current size fits, never past the
// area's left or top edge; nothing without a window.
void KeepWindowOnMonitor(QWidget* window, POINT& point);

// The source size scaled to fit the box with its aspect ratio kept, never
// enlarged (single precision, cut toward zero).
void FitSizeWithin(SIZE& size, int boxWidth, int boxHeight, int sourceWidth, int sourceHeight);
// The source (first fitted, with fit) centred in the box along each axis
// where it is smaller, else at the box's left or top.
void FitAndCentreRect(RECT& rect, int boxLeft, int boxTop, int boxRight, int boxBottom, int sourceWidth,
                      int sourceHeight, bool fit);
