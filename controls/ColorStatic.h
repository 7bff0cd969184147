// A static text control in colours of its own: its text (by default the
// caption text colour) and its background (by default the button face), the
// background brush its own. Tests: tests/test_color_static.cpp.
#pragma once

#include <platform/win/ui/CtlColor.h>
#include <platform/win/ui/Wnd.h>

class CColorStatic : public CWnd
{
public:
    // Repaints at once when the control exists.
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    void SetBackColor(COLORREF color);
    COLORREF GetBackColor() const;
    // The reflected colouring: the colours and the own brush (the parent's
    // default for a disabled control).
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PreSubclassWindow() override;

private:
    void Apply();
    // Unset colours are the system's, read when used (the palette may change).
    COLORREF m_color = 0;
    COLORREF m_back = 0;
    CBrush m_brush;
    bool m_colorSet = false;
    bool m_backSet = false;
};
