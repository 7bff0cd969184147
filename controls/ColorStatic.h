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
    COLORREF GetTextColor() const { return m_color; }
    void SetBackColor(COLORREF color);
    COLORREF GetBackColor() const { return m_back; }
    // The reflected colouring: the colours and the own brush (the parent's
    // default for a disabled control).
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PreSubclassWindow() override;

private:
    void Apply();
    COLORREF m_color = GetSysColor(COLOR_CAPTIONTEXT);
    COLORREF m_back = GetSysColor(COLOR_BTNFACE);
    CBrush m_brush{GetSysColor(COLOR_BTNFACE)};
    bool m_colorSet = false;
};
