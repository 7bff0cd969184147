// Views of the class library: CView with its own scroll bars (WM_HSCROLL and
// WM_VSCROLL with lParam 0 come to the view itself), the wheel and mouse
// leave as messages, painting as WM_ERASEBKGND then OnDraw; CScrollView
// scrolls its contents over a total size in pixels (MM_TEXT); CFormView is a
// scroll view whose contents are the controls of a dialog template.
// Tests: tests/test_views.cpp.
#pragma once

#include <platform/win/CommandIds.h>
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/Dialog.h>

class QScrollBar;

constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_BOTH = 3;
constexpr int SB_CTL = 2;
constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr int MM_TEXT = 1;
constexpr int WHEEL_DELTA = 120;
constexpr UINT WHEEL_PAGESCROLL = 0xFFFFFFFF;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// The user's wheel setting (3 lines, or WHEEL_PAGESCROLL); tests may set it.
BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT flags);
namespace tavex::win {
void SetWheelScrollLinesForTests(UINT lines);
}

class CView : public CWnd
{
public:
    CView();
    ~CView() override;
    virtual BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void OnInitialUpdate() {}
    virtual void OnDraw(QPainter* dc) { (void)dc; }

    // The view's own scroll bars (WS_HSCROLL / WS_VSCROLL show them).
    BOOL SetScrollInfo(int bar, const SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw = TRUE);
    void GetScrollRange(int bar, int* minimum, int* maximum) const;
    void ShowScrollBar(int bar, BOOL show = TRUE);
    QScrollBar* GetScrollBarWidget(int bar) const;
    // Moves the contents (the children) by the amounts.
    virtual void ScrollWindow(int dx, int dy);
    // The client area: the view less its visible scroll bars.
    void GetClientRect(LPRECT rect) const;
    QWidget* GetChildParent() const override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnEvent(QEvent* event) override;
    void LayoutBars();
    // The widget the children live on (moved when the view scrolls).
    QWidget* m_content = nullptr;

private:
    QScrollBar* m_bars[2] = {nullptr, nullptr};
    bool m_tracking = false;
};

class CScrollView : public CView
{
public:
    void SetScrollSizes(int mapMode, SIZE total, SIZE page = {0, 0}, SIZE line = {0, 0});
    SIZE GetTotalSize() const { return m_total; }
    POINT GetScrollPosition() const;
    void ScrollToPosition(POINT point);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Lays the bars out against the total size (also on WM_SIZE).
    void UpdateBars();
    virtual BOOL OnScrollBy(SIZE delta);

private:
    int m_mapMode = MM_TEXT;
    SIZE m_total{0, 0};
    SIZE m_page{0, 0};
    SIZE m_line{0, 0};
};

class CFormView : public CScrollView
{
public:
    explicit CFormView(UINT templateId);
    UINT GetTemplateId() const { return m_templateId; }
    // The view with the template's controls, scroll sizes from its size.
    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    void OnInitialUpdate() override;
    // The template's size in pixels.
    SIZE GetFormSize() const { return m_formSize; }
    virtual void DoDataExchange(CDataExchange* dx) { (void)dx; }

private:
    UINT m_templateId;
    SIZE m_formSize{0, 0};
};
