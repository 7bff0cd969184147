// Colouring of controls by their parent (WM_CTLCOLOR*): the parent answers
// a brush for the control's background and sets the text and background
// colours on the "DC" record; a hollow brush paints no background at all,
// so what lies under the control shows. Brushes are solid colours, system
// colour brushes or the hollow stock brush. Tests: tests/test_common_controls.cpp.
#pragma once

#include <platform/win/ui/Windowing.h>

class CWnd;
class QWidget;

class CBrush
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    CBrush(const CBrush&) = delete;
    CBrush& operator=(const CBrush&) = delete;
    BOOL CreateSolidBrush(COLORREF colour);
    BOOL DeleteObject();
    bool IsHollow() const { return m_hollow; }
    COLORREF GetColor() const { return m_colour; }
    operator HBRUSH() const { return m_created ? reinterpret_cast<HBRUSH>(const_cast<CBrush*>(this)) : nullptr; }
    static CBrush* FromHandle(HBRUSH brush) { return reinterpret_cast<CBrush*>(brush); }

private:
    friend HBRUSH GetStockBrush(int);
    friend HBRUSH GetSysColorBrush(int);
    COLORREF m_colour = 0;
    bool m_hollow = false;
    bool m_created = false;
};

constexpr int WHITE_BRUSH = 0;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
// The stock brushes (shared, never deleted).
HBRUSH GetStockBrush(int index);
// The brush of a system colour, resolved when it is used.
HBRUSH GetSysColorBrush(int index);
// The colour a brush paints (its system colour now); false for hollow or null.
bool BrushColor(HBRUSH brush, COLORREF* colour);

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// The device context of WM_CTLCOLOR* (wParam): what the parent sets.
struct CtlColorDC {
    COLORREF textColor;
    COLORREF bkColor;
    int bkMode = OPAQUE;
    void SetTextColor(COLORREF c) { textColor = c; }
    void SetBkColor(COLORREF c) { bkColor = c; }
    void SetBkMode(int mode) { bkMode = mode; }
};

// What a control was told to paint with.
struct CtlColorAnswer {
    COLORREF text = 0;
    COLORREF back = 0;
    int bkMode = OPAQUE;
    HBRUSH brush = nullptr;
    // Nothing of the background is painted (hollow brush).
    bool hollow = false;
};

// Asks the control's parent (the control's reflected handling first when the
// parent does not answer) with the message of that CTLCOLOR_* kind.
CtlColorAnswer QueryCtlColor(CWnd* control, UINT kind);
// Asks and applies the answer to the control's widget: text and background
// roles of its palette, and no background fill at all for a hollow brush.
CtlColorAnswer ApplyCtlColor(CWnd* control, UINT kind);
// Applies an answer to a widget.
void ApplyCtlColorAnswer(QWidget* widget, const CtlColorAnswer& answer);
