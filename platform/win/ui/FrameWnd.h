// The class library's frame window: created from its resource number (menu,
// accelerators, title) or as a child frame, its control bars laid out along
// the edges around the client area, the minimum tracking size of
// WM_GETMINMAXINFO, key messages offered to PreTranslateMessage from the
// focus window up (the accelerators), commands routed through OnCmdMsg with
// update handlers for menu items and buttons, and the window messages of
// showing, moving, sizing, activation and closing. Tests: tests/test_frame_window.cpp.
#pragma once

#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/ControlBars.h>
#include <platform/win/ui/MenuResources.h>
#include <platform/win/ui/Wnd.h>

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QTimer;
class CFrameWidget;
class CSCBMiniDockFrameWnd;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = CW_USEDEFAULT;
    int cx = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int x = CW_USEDEFAULT;
    DWORD style = 0;
    CString lpszName;
    CString lpszClass;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

class CFrameWnd : public CWnd, public CCmdTarget
{
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // A top-level frame (or a child with WS_CHILD and a parent) from the
    // module's resources of that number: menu, accelerators, the title from
    // the string of that number. FALSE when OnCreate refused.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr);
    virtual BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent = nullptr,
                        UINT menuId = 0, DWORD exStyle = 0);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // The frame's creation step; -1 refuses (the window is destroyed).
    virtual int OnCreate(LPCREATESTRUCT cs);
    // Places the bars along the edges, then the pane window
    // (AFX_IDW_PANE_FIRST) in what is left.
    virtual void RecalcLayout(BOOL notify = TRUE);
    void EnableDocking(DWORD alignments) { m_dockAlignments = alignments; }
    DWORD GetDockAlignments() const { return m_dockAlignments; }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget* GetChildParent() const override;

    // Message handlers; the bases do the class library's default.
    virtual void OnClose();
    virtual void OnGetMinMaxInfo(MINMAXINFO* info) { (void)info; }
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y) { (void)x, (void)y; }
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized) { (void)state, (void)other, (void)minimized; }
    virtual BOOL OnCopyData(CWnd* from, void* data)
    {
        (void)from, (void)data;
        return FALSE;
    }
    virtual BOOL OnQueryEndSession() { return TRUE; }
    virtual void PostNcDestroy() {}

    // The client area: below the menu bar, where bars and views live.
    void GetClientRect(LPRECT rect) const;
    QMenuBar* GetMenuBar() const;
    // The menu bar becomes the popups of the menu resource (and the
    // accelerators its table, where the module has one); FALSE (the bar
    // unchanged) without such a resource. The old popups are deleted once
    // the event loop runs: the command that replaces them may come from one.
    BOOL LoadMenuResource(UINT menuId);
    // The number of the menu the bar shows, 0 before one was loaded.
    UINT GetMenuId() const { return m_menuId; }
    // The menu the frame goes back to when a borrowed menu is given up: the
    // one it was created with until another is made its default.
    void SetDefaultMenu(UINT menuId) { m_defaultMenuId = menuId; }
    UINT GetDefaultMenu() const { return m_defaultMenuId; }
    // The default menu on the bar again; FALSE without one.
    BOOL RestoreDefaultMenu() { return m_defaultMenuId ? LoadMenuResource(m_defaultMenuId) : FALSE; }
    // The menu item of a command (first found), null without one.
    QAction* FindMenuItem(UINT id) const;
    // The frame's accelerator table, null without one.
    const AcceleratorTemplate* GetAccelerators() const { return m_accelerators; }
    void SetAccelerators(const AcceleratorTemplate* table) { m_accelerators = table; }
    // Asks the update handlers for every menu item and bar button.
    void UpdateCommandUI();
    // The command as if its menu item was chosen.
    void SendCommand(UINT id);
    // Applies the WM_GETMINMAXINFO minimum tracking size.
    void UpdateMinimumSize();
    // The window of the frame's pane (AFX_IDW_PANE_FIRST), null when none.
    CWnd* GetPaneWindow() const;

    std::vector<CControlBar*> m_listControlBars;
    // The class of the small frames its bars float in; none: the kit's own.
    std::function<std::unique_ptr<CSCBMiniDockFrameWnd>()> m_pFloatingFrameClass;

protected:
    bool OnEvent(QEvent* event) override;
    // Default processing of the message being handled.
    LRESULT DefaultFrame();

private:
    friend class CFrameWidget;
    friend class CFrameClient;
    void BuildMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items);
    void UpdateMenu(QMenu* menu);
    QPointer<QWidget> m_client;
    const AcceleratorTemplate* m_accelerators = nullptr;
    DWORD m_dockAlignments = 0;
    UINT m_menuId = 0;
    UINT m_defaultMenuId = 0;
    QPointer<QTimer> m_idleTimer;
    bool m_inLayout = false;
};

// PostQuitMessage: ends the application's event loop with the code.
void PostQuitMessage(int exitCode);
