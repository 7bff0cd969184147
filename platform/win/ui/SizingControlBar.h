// The docking-bar kit's sizing control bar: a control bar docked at a side
// of its frame (on a dock bar, with the other bars of that dock bar as its
// row) or floating in a small frame of its own; its horizontal, vertical
// and floating sizes with their minimums; the edge facing the frame's middle
// (and the edges between bars of a row) dragged to resize; a gripper; and
// the dock context that remembers where it was docked and floated.
// Tests: tests/test_sizing_control_bar.cpp.
#pragma once

#include <platform/win/CommandIds.h>
#include <platform/win/ui/ControlBars.h>

#include <memory>
#include <vector>

constexpr DWORD SCBS_EDGELEFT = 0x00000001;
constexpr DWORD SCBS_EDGERIGHT = 0x00000002;
constexpr DWORD SCBS_EDGETOP = 0x00000004;
constexpr DWORD SCBS_EDGEBOTTOM = 0x00000008;
constexpr DWORD SCBS_EDGEALL = 0x0000000F;
constexpr DWORD SCBS_SHOWEDGES = 0x00000010;
constexpr DWORD SCBS_SIZECHILD = 0x00000020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004; // stored with the bar style bits below 0x1000
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTBOTTOM = 15;

// The side a dock bar stands for (CBRS_ALIGN_*), and the dock bar of a side.
DWORD AlignmentOfDockBar(UINT dockBarId);
UINT DockBarOfAlignment(DWORD alignment);

class CSizingControlBar;

// The kit's floating frame: a small tool window without a title of its own
// that holds one floating bar. A dock site may name a class of its own for
// its bars (`CFrameWnd::m_pFloatingFrameClass`).
class CSCBMiniDockFrameWnd : public CWnd
{
public:
    ~CSCBMiniDockFrameWnd() override;
    // The frame window, owned by the parent's top-level window; the bar
    // style's 0x4 bit leaves the frame's edges for sizing only (not moving).
    virtual BOOL Create(CWnd* parent, DWORD barStyle);
    CSizingControlBar* GetBar() const { return m_bar; }
    void SetBar(CSizingControlBar* bar) { m_bar = bar; }
    bool IsMovableFrame() const { return m_movableFrame; }

protected:
    bool OnEvent(QEvent* event) override;
    // After each move or size change of the frame.
    virtual void OnFrameMovedOrSized() {}

private:
    CSizingControlBar* m_bar = nullptr;
    bool m_movableFrame = true;
};

class CSizingControlBar : public CControlBar
{
public:
    CSizingControlBar();
    ~CSizingControlBar() override;

    // Docked at the side the alignment names (CBRS_ALIGN_*), or at the dock
    // bar when one is given.
    virtual BOOL Create(LPCWSTR title, CFrameWnd* frame, UINT id, DWORD alignment);
    UINT GetDockBarID() const { return m_nDockBarID; }
    bool IsFloating() const { return m_nDockBarID == AFX_IDW_DOCKBAR_FLOAT; }
    bool IsHorzDocked() const { return m_nDockBarID == AFX_IDW_DOCKBAR_TOP || m_nDockBarID == AFX_IDW_DOCKBAR_BOTTOM; }
    bool IsVertDocked() const { return m_nDockBarID == AFX_IDW_DOCKBAR_LEFT || m_nDockBarID == AFX_IDW_DOCKBAR_RIGHT; }
    // Floats in its own frame at the screen point (the frame shows when the
    // dock site does).
    virtual void FloatAt(POINT screenPoint, DWORD style);
    void Float(POINT screenPoint) { FloatAt(screenPoint, m_dwMRUFloatStyle); }
    // Docks on that dock bar (not the floating one).
    virtual void Dock(UINT dockBarId);
    // The floating frame window (null while docked).
    CWnd* GetFloatingFrame() const { return IsFloating() ? m_floatFrame.get() : nullptr; }
    // The other sizing bars on the same dock bar of the frame, in order, this one included.
    std::vector<CSizingControlBar*> GetRowBars() const;

    int GetLayoutExtent() const override;
    // Docked: the length along its row (vertical height or horizontal width).
    int GetRowLength() const override;
    int GetMinRowLength() const override;
    QWidget* GetChildParent() const override;
    void SetBorders(int left, int top, int right, int bottom);
    RECT GetBorders() const { return RECT{m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder}; }
    // The client rectangle inside the window rectangle (both in the bar's
    // coordinates); decides the sizing edges (m_dwSCBStyle edge bits).
    virtual void NcCalcClient(LPRECT rect, UINT dockBarId);
    // Where a point of the bar lies: an edge the user may drag, the client
    // area, or nowhere.
    virtual LRESULT OnNcHitTest(POINT point);
    virtual void NcPaintGripper(QPainter* dc, const RECT& client);
    // Edge dragging: the start, each pointer move (screen point), the end.
    virtual void OnStartTracking(LRESULT edge, POINT screenPoint);
    virtual void OnTrackUpdateSize(POINT& screenPoint);
    virtual void OnStopTracking();
    bool IsTracking() const { return m_tracking != HTNOWHERE; }
    // The gripper dragged away from where the bar is docked: it floats there.
    bool IsDraggingGripper() const { return m_gripperDrag; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    SIZE m_szHorz{200, 200};
    SIZE m_szVert{200, 200};
    SIZE m_szFloat{200, 200};
    SIZE m_szMinHorz{33, 32};
    SIZE m_szMinVert{33, 32};
    SIZE m_szMinFloat{37, 32};
    DWORD m_dwSCBStyle = 0;
    int m_cxEdge = 5;
    // The dock context.
    UINT m_uMRUDockID = 0;
    RECT m_rectMRUDockPos{0, 0, 0, 0};
    DWORD m_dwMRUFloatStyle = 0;
    POINT m_ptMRUFloatPos{0, 0};

protected:
    bool OnEvent(QEvent* event) override;
    // Lays the client widget out inside the borders.
    void LayoutClient();
    UINT m_nDockBarID = 0;
    int m_cxLeftBorder = 5, m_cyTopBorder = 9, m_cxRightBorder = 5, m_cyBottomBorder = 5;

private:
    void ShowFloatingFrameWhenReady();
    std::unique_ptr<CSCBMiniDockFrameWnd> m_floatFrame;
    QWidget* m_client = nullptr;
    LRESULT m_tracking = HTNOWHERE;
    POINT m_trackStart{0, 0};
    SIZE m_trackStartSize{0, 0};
    bool m_gripperDrag = false;
    POINT m_dragStart{0, 0};
    POINT m_dragOffset{0, 0};
};
