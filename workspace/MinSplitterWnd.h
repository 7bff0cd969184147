// A static splitter whose rows and columns never become smaller than their
// minimum sizes: the window keeps its minimum size when asked to shrink
// (the right or bottom edge of the request stays), laying out in too small a
// space gives every pane its minimum, and split bars stop where a neighbour
// would go below its minimum. Tests: shell/frame/tests/test_frame_bases.cpp.
#pragma once

#include <platform/win/ui/FrameWnd.h>

#include <vector>

struct CRowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
};

class CMinSplitterWnd : public CWnd
{
public:
    CMinSplitterWnd();
    ~CMinSplitterWnd() override;
    BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    // The pane's widget (reparented into the splitter).
    void SetPane(int row, int col, QWidget* pane);
    QWidget* GetPane(int row, int col) const;
    void SetColumnInfo(int col, int ideal, int minimum);
    void GetColumnInfo(int col, int& current, int& minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void GetRowInfo(int row, int& current, int& minimum) const;
    int GetRowCount() const { return static_cast<int>(m_pRowInfo.size()); }
    int GetColumnCount() const { return static_cast<int>(m_pColInfo.size()); }
    virtual void RecalcLayout();
    // The smallest size the splitter's minimums allow.
    SIZE GetMinimumSize() const;
    // WM_WINDOWPOSCHANGING: held to the minimum size.
    void OnWindowPosChanging(WINDOWPOS* pos);
    // A dragged split bar's point (client coordinates) held within the
    // neighbours' minimums; hit codes 101+ rows, 201+ columns, 301+ both.
    void LimitTrackPoint(int hit, POINT& point) const;
    // The hit code of a client point on a split bar, 0 elsewhere.
    int HitTest(POINT point) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The class library's splitter metrics with 3-D borders.
    int m_cxBorder = 2, m_cyBorder = 2;
    int m_cxSplitter = 7, m_cySplitter = 7;
    int m_cxSplitterGap = 7, m_cySplitterGap = 7;
    std::vector<CRowColInfo> m_pRowInfo, m_pColInfo;

    // The layout rule over one direction (sizes distributed in place).
    static void LayoutRowCol(std::vector<CRowColInfo>& info, int space, int gap);

protected:
    bool OnEvent(QEvent* event) override;

private:
    friend class CMinSplitterWidget;
    void TrackTo(POINT point);
    std::vector<QWidget*> m_panes;
    int m_trackHit = 0;
    POINT m_trackOffset{0, 0};
};
