// Control bars of the class library: the toolbar (buttons by command id with
// their images, check and drop-down styles, separators) and the status bar
// (panes by indicator id). A frame lays its bars out along its edges and asks
// its commands' update handlers for their states. Tests: tests/test_frame_window.cpp.
#pragma once

#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/Wnd.h>

#include <vector>

class CFrameWnd;
class CImageList;
class QAction;
class QToolBar;
class QLabel;

// Bar styles
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// Toolbar control styles and button styles
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x0001;
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBSTYLE_DROPDOWN = 0x0008;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_DISABLED = 0x0400;
constexpr UINT TBBS_PRESSED = 0x0200;

// The drop-down arrow of a button was pressed (WM_NOTIFY to the owner).
constexpr UINT TBN_DROPDOWN = static_cast<UINT>(-710);
struct NMTOOLBARW {
    NMHDR hdr;
    int iItem; // the button's command id
    RECT rcButton;
};

class CControlBar : public CWnd
{
public:
    ~CControlBar() override;
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    virtual bool IsDockBar() const { return false; }
    // Height (top and bottom bars) or width (side bars) the frame gives it.
    virtual int GetLayoutExtent() const;
    // Bars that share their dock bar lie in one strip, one after the other,
    // each this long along it (the last takes the rest); 0 for a bar that
    // takes a strip of its own.
    virtual int GetRowLength() const { return 0; }
    // The least length the bar keeps in a shared strip.
    virtual int GetMinRowLength() const { return 0; }
    // The states of the bar's commands from the target's update handlers;
    // without a handler, a command the target cannot run is disabled.
    virtual void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) { (void)target, (void)disableIfNoHandler; }
    void SetOwner(CWnd* owner) { m_owner = owner; }
    CWnd* GetOwner() const;
    CFrameWnd* m_pDockSite = nullptr;

protected:
    // Attaches the bar to its frame's client area and joins the frame's list.
    void AttachToFrame(QWidget* widget, CWnd* parent, DWORD style, UINT id);
    DWORD m_dwStyle = 0;
    CWnd* m_owner = nullptr;
};

class CToolBar : public CControlBar
{
public:
    BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  RECT borders = {0, 0, 0, 0}, UINT id = AFX_IDW_TOOLBAR);
    void SetExtendedStyle(DWORD style) { m_extendedStyle = style; }
    DWORD GetExtendedStyle() const { return m_extendedStyle; }
    // Images (not owned); buttons draw image i of the list.
    void SetImageList(CImageList* images);
    CImageList* GetImageList() const { return m_images; }
    // Buttons by id (ID_SEPARATOR for a separator); image i for the i-th button.
    BOOL SetButtons(const UINT* ids, int count);
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    void SetButtonStyle(int index, UINT style);
    UINT GetButtonStyle(int index) const;
    void SetButtonImage(int index, int image);
    int GetButtonImage(int index) const;
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    // The button's rectangle in the toolbar's client coordinates.
    void GetItemRect(int index, LPRECT rect) const;
    void SetSizes(SIZE button, SIZE image);
    SIZE GetButtonSize() const { return m_buttonSize; }
    void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;
    QToolBar* GetToolBarWidget() const;
    QAction* GetButtonAction(int index) const;
    // Painting: WM_ERASEBKGND (the painter as wParam; the base fills the bar
    // with COLOR_BTNFACE), then NM_CUSTOMDRAW to the parent, reflected to the
    // bar first: CDDS_PREPAINT, and per button CDDS_ITEMPREPAINT when asked
    // for; CDRF_SKIPDEFAULT leaves the button to the owner's drawing, and
    // separators then show only what the erase painted.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CToolBarButtonPainter;
    // A button's paint; true when the owner drew it.
    bool CustomDrawButton(QWidget* button, int index);
    void WatchButton(QWidget* button, int index);
    class CToolBarButtonPainter* m_painter = nullptr;
    LRESULT m_prePaintAnswer = 0;
    struct Button {
        UINT id = 0;
        UINT style = 0;
        int image = -1;
        QAction* action = nullptr;
    };
    void Rebuild();
    void Clicked(int index);
    std::vector<Button> m_buttons;
    CImageList* m_images = nullptr;
    DWORD m_extendedStyle = 0;
    SIZE m_buttonSize{31, 30};
    SIZE m_imageSize{24, 24};
};

class CStatusBar : public CControlBar
{
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // Pane 0 (ID_SEPARATOR) is the stretching message pane; the others show
    // their indicator's string.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int index) const;
    BOOL SetPaneText(int index, LPCWSTR text);
    CString GetPaneText(int index) const;
    int GetLayoutExtent() const override;

private:
    struct Pane {
        UINT id;
        QLabel* label;
    };
    std::vector<Pane> m_panes;
};
