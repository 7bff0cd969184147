// The window class of the class library over a QWidget: style words kept
// with the widget, messages as synchronous calls to WindowProc, Qt's events
// turned into the messages they stand for, subclassing of existing widgets
// (a dialog template's controls), WM_COMMAND and WM_NOTIFY as calls to the
// parent. Tests: tests/test_wnd.cpp.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>
#include <platform/win/ui/Windowing.h>

#include <QPointer>
#include <QWidget>

class QEvent;
class CFont;
class CWndEventFilter;
struct TOOLINFOW;
struct IUnknown;

class CWnd
{
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The object attached to a widget, or null.
    static CWnd* FromHandle(QWidget* widget);
    static CWnd* FromHandle(HWND window) { return FromHandle(reinterpret_cast<QWidget*>(window)); }

    QWidget* GetWidget() const { return m_widget.data(); }
    HWND GetSafeHwnd() const { return reinterpret_cast<HWND>(m_widget.data()); }
    operator HWND() const { return GetSafeHwnd(); }

    BOOL Attach(QWidget* widget);
    QWidget* Detach();
    // Attaches, routes the widget's events here and calls PreSubclassWindow.
    BOOL SubclassWindow(QWidget* widget);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    virtual void PreSubclassWindow() {}
    // Destroys the widget (WM_DESTROY first).
    BOOL DestroyWindow();
    // Creates the component of the class (CoCreateInstance) and attaches its
    // window (ControlHost.h) as a child of the parent with the rectangle,
    // style words and control id. FALSE, with nothing attached, when the
    // class is not registered or has no window. WndControl.cpp.
    BOOL CreateControl(REFCLSID clsid, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The hosted component (not AddRef'd), valid while the window lives; null
    // for windows that host none.
    IUnknown* GetControlUnknown() const;

    // ---- messages ----
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued for the widget's thread.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's own handling: lets Qt process the event behind the message,
    // and answers the messages every window knows.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc of the message being handled.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A child's notification comes back to it first (reflection); true when handled.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnDestroy() {}
    // A key message on its way to a window inside this one; TRUE when taken
    // here (a frame's accelerators). Called from the focus window up to its
    // top-level window.
    virtual BOOL PreTranslateMessage(MSG* msg)
    {
        (void)msg;
        return FALSE;
    }
    // The tool under a client point for a tooltip control: its id (filling
    // the record), or -1 for none.
    virtual INT_PTR OnToolHitTest(POINT point, TOOLINFOW* info) const
    {
        (void)point;
        (void)info;
        return -1;
    }
    // The Qt event currently turned into a message (null for sent messages).
    QEvent* CurrentEvent() const { return m_currentEvent; }

    // ---- style words ----
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add);
    BOOL ModifyStyleEx(DWORD remove, DWORD add);

    // ---- the window ----
    int GetDlgCtrlID() const;
    void SetDlgCtrlID(int id);
    CWnd* GetParent() const;
    QWidget* GetDlgItemWidget(int id) const;
    CWnd* GetDlgItem(int id) const;
    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    // A template control's text and check, whether or not it has an object.
    CString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const CString& text);
    UINT IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, UINT check);
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE)
    {
        MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
    }
    // The widget where this window's child windows go (a frame's client area).
    virtual QWidget* GetChildParent() const { return GetWidget(); }
    // Top-level windows: the normal rectangle (screen, without the window
    // manager's border) and the show command.
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    // The font the window uses (WM_GETFONT); null when it has none of its own.
    CFont* GetFont() const;
    void SetFocus();
    static CWnd* GetFocus();
    void SetCapture();
    static void ReleaseCapture();
    static CWnd* GetCapture();

protected:
    // A Qt event of the widget; true when the window handled it and Qt must not.
    virtual bool OnEvent(QEvent* event);
    // Routes another widget's events here too (a scroll area's viewport).
    void RouteEventsOf(QWidget* widget);

private:
    friend class CWndEventFilter;
    bool DispatchEvent(QEvent* event);

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_extraSource;
    CWndEventFilter* m_filter = nullptr;
    QEvent* m_currentEvent = nullptr;
    UINT m_currentMessage = 0;
    WPARAM m_currentWParam = 0;
    LPARAM m_currentLParam = 0;
    bool m_defaulted = false;
    CFont* m_font = nullptr;
};

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// Messages to any widget: its attached object's WindowProc, else the
// widget's own answers.
LRESULT SendMessage(QWidget* widget, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Sends WM_NOTIFY with the record to the window's parent (and the parent's
// reflection back to the child first).
LRESULT NotifyParent(CWnd* window, NMHDR* header);
// Sends WM_COMMAND (control id, code) to the window's parent.
LRESULT CommandParent(CWnd* window, WORD code);

constexpr WPARAM MAKEWPARAM(WORD low, WORD high)
{
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

namespace tavex::win {
// The style words of a widget (kept as its properties).
DWORD WidgetStyle(const QWidget* widget);
void SetWidgetStyle(QWidget* widget, DWORD style);
DWORD WidgetExStyle(const QWidget* widget);
void SetWidgetExStyle(QWidget* widget, DWORD style);
// GetClassName of a widget: "Edit" for text fields, "Button" for buttons,
// else the class a control was created with (empty when none).
CString WindowClassName(const QWidget* widget);
} // namespace tavex::win
