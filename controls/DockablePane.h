// Docked panes: a control bar docked at a side of its frame or floating in a
// small frame window of its own, with the docking context the layout
// settings keep (most recent dock bar, docked rectangle, float style and
// position) and its floating, horizontal and vertical sizes; and the form
// view that lives in one. Tests: tests/test_frame_controls.cpp.
#pragma once

#include <platform/win/ui/ControlBars.h>

#include <memory>

class CFrameWnd;

class CDockablePane : public CControlBar
{
public:
    ~CDockablePane() override;
    // Docked at the side the alignment names (CBRS_ALIGN_*).
    BOOL Create(LPCWSTR title, CFrameWnd* frame, UINT id, DWORD alignment);
    UINT GetDockBarID() const { return m_nDockBarID; }
    bool IsFloating() const { return m_nDockBarID == AFX_IDW_DOCKBAR_FLOAT; }
    // Floats at the screen point with the floating size.
    void Float(POINT screenPoint);
    // Docks at the side of that dock bar.
    void Dock(UINT dockBarId);
    // Applies a saved state (0 for the dock bars keeps the current ones); floats
    // or re-docks when the dock bar differs.
    void SetBarState(UINT dockBarId, UINT mruDockId, const RECT& mruDockPos, DWORD floatStyle, POINT floatPos,
                     SIZE floatSize, SIZE horzSize, SIZE vertSize);
    // The floating frame window (null while docked).
    CWnd* GetFloatingFrame() const { return IsFloating() ? m_floatFrame.get() : nullptr; }
    int GetLayoutExtent() const override;
    // Where the view goes.
    QWidget* GetChildParent() const override { return GetWidget(); }

    SIZE m_szFloat{200, 200};
    SIZE m_szHorz{200, 200};
    SIZE m_szVert{200, 200};
    // The class library's docking context.
    UINT m_uMRUDockID = 0;
    RECT m_rectMRUDockPos{0, 0, 0, 0};
    DWORD m_dwMRUFloatStyle = 0;
    POINT m_ptMRUFloatPos{0, 0};

private:
    UINT m_nDockBarID = 0;
    std::unique_ptr<CWnd> m_floatFrame;
};

class CDockableFormView : public CWnd
{
public:
    // The view inside the pane, filling it.
    BOOL Create(CDockablePane* pane, UINT id);
    CDockablePane* GetPane() const { return m_pane; }
    // True when the pane is docked at a side, false when it floats.
    bool IsPaneHidden() const;
    void ShowPane(bool show);

private:
    CDockablePane* m_pane = nullptr;
};
