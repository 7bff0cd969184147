// A window with a title bar across its top: the window text on a gradient
// from the back colour into the highlight (or on a set colour), framed by an
// etched edge. A template over the window class it is shown on; the project
// trees put it over their form view. Tests: tests/test_wnd_with_title.cpp.
#pragma once

#include <platform/win/ui/View.h>

#include <QPainter>

#include <type_traits>

namespace QVXCtrl {

// The title colour that means "none set": the gradient is drawn.
constexpr COLORREF kNoTitleColor = 0xFF000000;

struct TitleBarLook {
    CRect rect;           // the bar, the window's full width
    COLORREF back;        // the gradient's top colour
    COLORREF gradientEnd; // reached three bar heights below the top
    COLORREF solid;       // kNoTitleColor for the gradient
    COLORREF text;
    CString title;
    bool captionFont = false; // the system caption font, else the window's
};
// Draws the bar as CWndWithTitle does; shared by every instantiation.
void DrawTitleBar(QPainter* dc, const TitleBarLook& look, const QFont& windowFont);

template <class Base> class CWndWithTitle : public Base
{
public:
    using Base::Base;

    // 100: the body of the paint message: the window's own drawing, then
    // the title over it.
    virtual void OnPaint(QPainter* dc)
    {
        if constexpr (std::is_base_of_v<CView, Base>) {
            this->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
            this->OnDraw(dc);
        }
        DrawTitle(dc);
    }
    // 101
    virtual void DrawTitle(QPainter* dc)
    {
        TitleBarLook look;
        GetTitleRect(&look.rect);
        look.back = GetBackColor();
        look.gradientEnd = GetTitleGradientEndColor();
        look.solid = m_titleColor;
        look.text = GetTitleTextColor();
        look.title = this->GetWindowText();
        look.captionFont = m_captionFont;
        DrawTitleBar(dc, look, this->GetWidget() ? this->GetWidget()->font() : QFont());
    }
    // 102: the system caption height, at least 26 pixels.
    virtual int GetTitleHeight() const { return std::max(GetSystemMetrics(SM_CYCAPTION), 26); }
    // 103
    virtual COLORREF GetTitleGradientEndColor() const { return GetSysColor(COLOR_HIGHLIGHT); }
    // 104
    virtual COLORREF GetBackColor() const { return GetSysColor(COLOR_WINDOW); }
    // 105
    virtual COLORREF GetTitleTextColor() const { return GetSysColor(COLOR_MENUTEXT); }
    // 106: the client rectangle cut to the title height.
    virtual void GetTitleRect(RECT* rect) const
    {
        CRect client;
        this->GetClientRect(&client);
        client.bottom = client.top + GetTitleHeight();
        *rect = client;
    }
    // 107, 108
    virtual void SetTitleColor(COLORREF colour)
    {
        m_titleColor = colour;
        if (this->GetWidget())
            this->GetWidget()->update();
    }
    virtual COLORREF GetTitleColor() const { return m_titleColor; }

    void SetCaptionFont(bool caption) { m_captionFont = caption; }
    bool UsesCaptionFont() const { return m_captionFont; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT && this->CurrentEvent() && this->GetWidget()) {
            QPainter painter(this->GetWidget());
            OnPaint(&painter);
            return 0;
        }
        return Base::WindowProc(message, wParam, lParam);
    }

protected:
    COLORREF m_titleColor = kNoTitleColor;
    bool m_captionFont = false;
};

} // namespace QVXCtrl
