// The hit graph of the search results: the searched span cut into equal
// time bins, the hits per bin drawn as a line or as bars; a click selects
// the bin's earliest hit in the results list, a double click also plays, a
// tooltip counts a bin's hits by kind, the bin under the player position is
// highlighted. CGraphResolutionDlg sets the bin size and the style.
// Tests: tests/test_hit_graph.cpp.
#pragma once

#include <controls/RelativeTimeEdit.h>
#include <project/ProjectListener.h>

#include <interfaces/HostServices.h>
#include <interfaces/TavexEventReaderLib.h>
#include <platform/com/ComPtr.h>
#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/ToolTipCtrl.h>
#include <platform/win/ui/Wnd.h>

#include <QImage>

#include <vector>

class CProgressScope;
class CResultTabPageBase;
class QVXSorvaSession;

struct CGraphBin {
    int start = -1;
    CComPtr<ITavexEvent> earliest;
    int x = -1;
    int y = -1;
    std::vector<CComPtr<ITavexEvent>> events;
};

class CFilterSearchGraphView : public CWnd, public ICurrentSession, public IProjectListener, public CCmdTarget
{
public:
    static constexpr int kAxisWidth = 40;
    static constexpr int kAxisHeight = 30;

    CFilterSearchGraphView();
    ~CFilterSearchGraphView() override;

    // An invisible child with that id over the rectangle.
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    void SetHost(IFilterSearchGraphView* host) { m_host = host; }
    IFilterSearchGraphView* GetHost() const { return m_host; }
    void SetOwnerPage(CResultTabPageBase* page) { m_ownerPage = page; }

    void SetCurrentSession(const GUID& recording);
    bool OnSessionChanged(const std::shared_ptr<QVXSorvaSession>& recording);
    void SetPlayerPosition(const LONGLONG* time);
    BOOL OnProjectChanged(ProjectChangeInfo info) override;
    bool ReloadResults(bool clearOnly);
    int BuildBins(int resolution, CProgressScope* progress);
    int GetBinTime(int index) const;
    void ShowBin(int index, bool play);
    // The bin under a client point by the click or the tooltip rule; -1 for none.
    int HitTest(POINT point, bool forTooltip) const;
    INT_PTR OnToolHitTest(POINT point, TOOLINFOW* info) const override;
    // The tooltip text of a bin.
    CString BuildTipText(int index) const;
    void OnOptions();
    // The areas for a client size.
    void Layout(int cx, int cy);
    void ComputePoints();
    // The graph as it is painted (the bitmap and the highlight).
    QImage Render();

    const std::vector<CGraphBin>& GetBins() const { return m_bins; }
    int GetBinSize() const { return m_binSize; }
    int GetCurrentBin() const { return m_currentBin; }
    int GetRangeStart() const { return m_range[0]; }
    int GetRangeEnd() const { return m_range[2]; }
    int GetLargestCount() const { return m_range[3]; }
    const RECT& GetChartArea() const { return m_chart; }
    const RECT& GetPlotArea() const { return m_plot; }
    bool IsDirty() const { return m_dirty; }
    int m_resolution = 1000;
    bool m_scaleToFit = true;
    bool m_histogram = false;
    // Only for tests: the span without a recording's query.
    void SetRange(int start, int end)
    {
        m_range[0] = start;
        m_range[2] = end;
    }
    std::vector<CComPtr<IEnumTavexEvent>>& GetResults() { return m_results; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnEvent(QEvent* event) override;

private:
    void ClearBins(CProgressScope* progress);
    bool RenderBitmap();
    void DrawCurrentBin(class QPainter& dc) const;
    void OnLeftDown(POINT point);
    void OnContextMenu(POINT screen, bool keyboard);
    RECT MarksClip() const;

    std::vector<CGraphBin> m_bins;
    std::vector<CComPtr<IEnumTavexEvent>> m_results;
    QImage m_bitmap;
    RECT m_timeAxis{0, 0, 0, 0};
    RECT m_countAxis{0, 0, 0, 0};
    RECT m_plot{0, 0, 0, 0};
    RECT m_chart{0, 0, 0, 0};
    RECT m_corner{0, 0, 0, 0};
    int m_range[4] = {0, 0, 0, 0};
    bool m_dirty = true;
    int m_currentBin = -1;
    int m_barWidth = 1;
    int m_binSize = 0;
    CString m_tipText;
    IFilterSearchGraphView* m_host = nullptr;
    CResultTabPageBase* m_ownerPage = nullptr;
    CToolTipCtrl m_tips;
};

class CGraphResolutionDlg : public CDialog
{
public:
    explicit CGraphResolutionDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    DWORD m_resolution = 1000;
    BOOL m_scaleToFit = TRUE;
    BOOL m_histogram = FALSE;

private:
    void ApplyScaleToFit();
    CRelativeTimeEdit m_edit;
};
