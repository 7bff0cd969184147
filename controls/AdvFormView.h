// The forms' look: a form view with a colour band fading into the window
// colour at its top whose controls inside the band are transparent; a
// static that sizes itself to its text, underlines itself under the mouse
// and answers Space and Enter; edits and statics in their own colours; an
// edit-like display that cannot be edited; and a window that never erases
// its background. Tests: tests/test_form_views.cpp.
#pragma once

#include <controls/QVXGDI.h>

#include <platform/win/ui/Controls.h>
#include <platform/win/ui/CtlColor.h>
#include <platform/win/ui/Static.h>
#include <platform/win/ui/View.h>

constexpr int IDC_ADV_LINK = 153;
constexpr UINT IDC_LINK_CURSOR = 173;

class CAdvStatic : public CStatic
{
public:
    explicit CAdvStatic(DWORD options = 0) : m_options(options) {}
    void SetOptions(DWORD options);
    DWORD GetOptions() const { return m_options; }
    void Refresh();
    void SetUnderline(bool underline);
    void LoadLinkCursor(UINT cursorId);
    bool IsHovering() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnEvent(QEvent* event) override;

public:
    QVXCtrl::QVXGDI::ColorSpec m_highlight = QVXCtrl::QVXGDI::ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 0.6);

private:
    DWORD m_options;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_hasCursor = false;
    bool m_inRefresh = false;
};

// Sizes the window to its text in its registered font: the width (plus 16
// with option 0x20) and the height, word-wrapped when the width stays.
void SizeWindowToText(CWnd* window, bool width, bool height, DWORD options = 0);

class CAdvFormView : public CFormView
{
public:
    explicit CAdvFormView(UINT templateId);
    void OnInitialUpdate() override;
    void SetGradientHeight(int pixels);
    int GetGradientHeight() const { return m_gradientHeight; }
    // The parent's colouring of each control (WM_CTLCOLOR*), applied again
    // after scrolling and when the band changes.
    void RefreshControlColors();
    CAdvStatic& GetLinkStatic() { return m_link; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ScrollWindow(int dx, int dy) override;

    QVXCtrl::QVXGDI::ColorSpec m_linkColor = QVXCtrl::QVXGDI::ColorSpec::FromColor(0xFF0000);

private:
    HBRUSH OnCtlColor(CtlColorDC* dc, QWidget* control);
    CAdvStatic m_link{1};
    int m_gradientHeight = 0;
};

class CColorEdit : public CEdit
{
public:
    void SetColors(COLORREF text, COLORREF back);
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The colouring rule applied to the widget (disabled: the system's).
    void ApplyColors();

    // CLR_INVALID: the system's window text and window colours, read when used.
    COLORREF m_text = CLR_INVALID;
    COLORREF m_back = CLR_INVALID;
    CBrush m_brush;
    COLORREF TextColor() const { return m_text == CLR_INVALID ? GetSysColor(COLOR_WINDOWTEXT) : m_text; }
    COLORREF BackColor() const { return m_back == CLR_INVALID ? GetSysColor(COLOR_WINDOW) : m_back; }
};

class CNoEdit : public CColorEdit
{
public:
    // The logical state; the real window is disabled in any case.
    BOOL EnableWindow(BOOL enable = TRUE);
    bool IsLogicallyEnabled() const { return m_enabled; }
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintBackground(QPainter* dc, const RECT& client);
    void PaintText(QPainter* dc);
    // What is shown of the text in the width (and lines) the rectangle gives.
    static QString FitText(const QString& text, const QFont& font, const QRect& area, bool multiline);

private:
    bool m_enabled = false;
};

// WM_ERASEBKGND does nothing for the window from now on.
void SubclassNoEraseBackground(CWnd* window);
inline void SuppressEraseBackground(CWnd* window)
{
    SubclassNoEraseBackground(window);
}
