// A static text control whose owner sets the colour of its text.
// Tests: tests/test_color_static.cpp.
#pragma once

#include <platform/win/ui/Wnd.h>

class CColorStatic : public CWnd
{
public:
    // Repaints at once when the control exists.
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_color; }
    void PreSubclassWindow() override;

private:
    void Apply();
    COLORREF m_color = 0;
    bool m_colorSet = false;
};
