// The static control of the class library over a label: text, an icon,
// alignment style words, and the text colour its owner picks at each paint
// (the reflected WM_CTLCOLOR of the class library). Tests: tests/test_static.cpp.
#pragma once

#include <platform/win/ui/Wnd.h>

class QLabel;

constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD SS_CENTERIMAGE = 0x0200;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

class CStatic : public CWnd
{
public:
    BOOL Create(const CString& text, DWORD style, const RECT& rect, QWidget* parent, UINT id = 0xFFFF);
    HICON SetIcon(HICON icon);
    HICON GetIcon() const { return m_icon; }
    QLabel* GetLabel() const;

    // The text colour of the next paint; CLR_INVALID keeps the label's own.
    virtual COLORREF CtlColorText() { return CLR_INVALID; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

private:
    void ApplyAlignment();
    HICON m_icon = nullptr;
};
