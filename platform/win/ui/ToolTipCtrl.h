// The tooltip control of the class library over a tool-tip label: tools by
// window and rectangle (or the whole window), texts given or asked for on
// request (TTN_NEEDTEXT to the tool's window), tips shown after the initial
// delay while the relayed pointer rests on a tool and hidden after the
// auto-pop delay, by a button or a key, tracking tools shown where the owner
// says, a maximum tip width, and the window's own tool hit test.
// Tests: tests/test_tool_tip_ctrl.cpp.
#pragma once

#include <platform/win/ui/ToolTipText.h>
#include <platform/win/ui/Wnd.h>

#include <vector>

class QLabel;
class QTimer;

constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTF_TRANSPARENT = 0x0100;
constexpr DWORD TTDT_AUTOMATIC = 0;
constexpr DWORD TTDT_RESHOW = 1;
constexpr DWORD TTDT_AUTOPOP = 2;
constexpr DWORD TTDT_INITIAL = 3;
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

struct TOOLINFOW {
    UINT cbSize = sizeof(TOOLINFOW);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect{0, 0, 0, 0};
    HINSTANCE hinst = nullptr;
    LPWSTR lpszText = nullptr;
    LPARAM lParam = 0;
};
using TOOLINFO = TOOLINFOW;

class CToolTipCtrl : public CWnd
{
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL Create(QWidget* parent, DWORD style = 0);

    // A tool of a window: the rectangle (client coordinates) or, without
    // one, the whole window; text LPSTR_TEXTCALLBACK asks on request.
    BOOL AddTool(CWnd* window, LPCWSTR text, LPCRECT rect = nullptr, UINT_PTR id = 0);
    BOOL AddTool(QWidget* window, LPCWSTR text, LPCRECT rect = nullptr, UINT_PTR id = 0);
    BOOL AddTool(const TOOLINFO& info);
    void DelTool(QWidget* window, UINT_PTR id = 0);
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    BOOL GetToolInfo(TOOLINFO& info, QWidget* window, UINT_PTR id = 0) const;
    void UpdateTipText(LPCWSTR text, QWidget* window, UINT_PTR id = 0);
    void SetToolRect(QWidget* window, UINT_PTR id, LPCRECT rect);
    int SetMaxTipWidth(int width);
    int GetMaxTipWidth() const { return m_maxWidth; }
    void SetDelayTime(DWORD kind, int ms);
    int GetDelayTime(DWORD kind) const;
    void Activate(BOOL active);
    void Pop();

    // A mouse or key message of a tool window (client coordinates in lParam).
    void RelayEvent(MSG* msg);
    // Tracking tools (TTF_TRACK) show at once where TrackPosition puts them.
    void TrackActivate(BOOL activate, QWidget* window, UINT_PTR id = 0);
    void TrackPosition(int screenX, int screenY);

    bool IsTipVisible() const;
    CString GetShownText() const { return m_shownText; }
    QLabel* GetTipLabel() const;

private:
    struct Tool {
        TOOLINFO info;
        CString text;
        bool callback = false;
    };
    Tool* FindTool(QWidget* window, UINT_PTR id);
    const Tool* FindTool(QWidget* window, UINT_PTR id) const;
    // The tool under a client point of the window (a hit-test tool goes to m_hitTool).
    const Tool* HitTool(QWidget* window, POINT point);
    CString ToolText(const Tool& tool);
    void ShowTool(const Tool& tool, QPoint screen);
    void HideTip();

    std::vector<Tool> m_tools;
    Tool m_hitTool;
    Tool m_pending;
    bool m_hasPending = false;
    HWND m_currentWindow = nullptr;
    UINT_PTR m_currentId = 0;
    bool m_hasCurrent = false;
    QPoint m_restPoint;
    int m_maxWidth = -1;
    int m_initialDelay = 500;
    int m_autoPop = 5000;
    bool m_active = true;
    QTimer* m_showTimer = nullptr;
    QTimer* m_hideTimer = nullptr;
    CString m_shownText;
    Tool m_tracked;
    bool m_tracking = false;
    QPoint m_trackPoint;
};
