// The program's docked panes on the docking-bar kit: caption colours,
// borders per dock side, edges that may be used, optional limits while an
// edge is dragged, row-wide resizing and the restoring of a saved dock
// state; and the form view that creates its pane and docks itself.
// Tests: tests/test_dockable_pane.cpp.
#pragma once

#include <controls/QVXGDI.h>

#include <platform/win/ui/SizingControlBar.h>
#include <platform/win/ui/View.h>

#include <climits>

class CFrameWnd;

class CDockablePane : public CSizingControlBar
{
public:
    CDockablePane();

    void SetHorzSize(int cx, int cy);
    void SetFloatSize(int cx, int cy);
    void SetMinHorzSize(int cx, int cy);
    void SetMinVertSize(int cx, int cy);
    void SetMinFloatSize(int cx, int cy);
    // The size in use now: floating, horizontal (top or bottom) or vertical.
    void SetHeight(int cy);
    void SetWidth(int cx);
    void SetFloatBorders(int left, int top, int right, int bottom);
    // -1 for COLOR_HIGHLIGHT; fill and frame lightened by 0.6 and 0.2.
    void SetCaptionColorIndex(int index);
    void SetCaptionColor(COLORREF colour);
    void ResizeRowWidth(int delta);
    void ResizeRowHeight(int delta);
    void ToggleDocking();
    void SetBarState(UINT dockBarId, UINT mruDockId, const RECT& mruDockPos, DWORD floatStyle, POINT floatPos,
                     SIZE floatSize, SIZE horzSize, SIZE vertSize);
    // A layout is due on the dock site's next idle pass.
    bool IsLayoutPending() const { return m_layoutPending; }
    void RunPendingLayout();

    void NcCalcClient(LPRECT rect, UINT dockBarId) override;
    LRESULT OnNcHitTest(POINT point) override;
    void OnStartTracking(LRESULT edge, POINT screenPoint) override;
    void OnTrackUpdateSize(POINT& screenPoint) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    QVXCtrl::QVXGDI::ColorSpec m_captionFill;
    QVXCtrl::QVXGDI::ColorSpec m_captionFrame;
    // 1 top, 2 bottom, 4 left, 8 right edge, 16 client area.
    int m_allowedEdges = 31;
    bool m_limitsOn = false;
    int m_minTrackX = INT_MIN, m_maxTrackY = INT_MAX, m_minTrackY = INT_MIN;
    int m_maxWidth = 0, m_maxHeight = 0;

private:
    void RequestLayout();
    RECT m_floatBorders{3, 5, 3, 3};
    bool m_layoutPending = false;
};

class CDockableFormView : public CFormView
{
public:
    explicit CDockableFormView(UINT templateId = 0);
    ~CDockableFormView() override;
    // The pane (owned) in the frame with the title string, docked on the dock bar.
    BOOL CreateDocked(UINT titleId, CFrameWnd* frame, UINT dockBarId);
    // The view inside a pane made elsewhere.
    BOOL Create(CDockablePane* pane, UINT id);
    void SetPaneSize(int widthChange, int heightChange, int maxWidth, int maxHeight);
    void OnInitialUpdate() override;
    CDockablePane* GetPane() const { return m_pane; }
    CFrameWnd* GetDockSite() const { return m_dockSite; }
    // True when the pane is docked at a side, false when it floats.
    bool IsPaneHidden() const;
    void ShowPane(bool show);
    // The tip of a control: the second line of the string of its id, at most
    // 79 characters, while the pointer is over the view.
    bool GetToolTipText(int controlId, POINT screenPoint, CString& text) const;

private:
    std::unique_ptr<CDockablePane> m_ownPane;
    CDockablePane* m_pane = nullptr;
    CFrameWnd* m_dockSite = nullptr;
};
