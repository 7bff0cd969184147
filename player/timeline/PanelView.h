// A view that stacks line windows on one shared time scale: lays them out,
// owns the scroll bars, offers the zoom operations and moves the keyboard
// selection across lines with Tab. Tests: tests/test_panel_view.cpp.
#pragma once

#include <player/timeline/PanelLine.h>

#include <platform/win/ui/View.h>

#include <memory>
#include <vector>

class QObject;

// Told where the view scrolled to.
class IPanelScrollListener
{
public:
    virtual ~IPanelScrollListener() = default;
    virtual void HorizontalScrolled(int oldPosition, int newPosition) = 0;
    virtual void VerticalScrolled(int newPosition) = 0;
};

// Implementing IPanelLine lets the view be passed as the owner that the Marker, Segments and
// Zoomer constructors take, so extent, selection and drag-scroll notices can end here. The
// overrides are virtual, so a subclass can replace one notice and keep the others.
class CPanelView : public CView, public IPanelLine
{
public:
    // Bit values, combined with OR; Growing alone is the default in both the constructor and
    // m_style.
    enum Style : int { Bordered = 0x1, Growing = 0x2, FixedAxis = 0x4 };
    struct tagLINE {
        // A plain pointer: copying or dropping a record neither copies nor frees the line.
        CPanelLine* line;
        int gap;
        int requestedHeight;
        int height;
    };

    explicit CPanelView(int style = Growing);
    ~CPanelView() override;

    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    void OnInitialUpdate() override;

    virtual bool AddLine(CPanelLine* line, int gap);
    virtual bool AddLineAfter(CPanelLine* after, CPanelLine* line, int gap);
    virtual bool InsertLine(int index, CPanelLine* line, int gap);
    virtual bool ZoomIn(LONGLONG t);
    virtual bool ZoomOut(LONGLONG t);
    virtual bool ZoomToRange(LONGLONG start, LONGLONG end);
    virtual bool ZoomToAll();
    // This and the three queries below dereference m_scale unchecked, so they may be called only
    // while it is set.
    virtual bool IsShowingAll() const { return m_scale->IsShowingAll(); }
    virtual bool CanZoomIn() const { return m_scale->CanZoomIn(); }
    virtual bool CanZoomOut() const { return m_scale->CanZoomOut(); }
    virtual bool CanZoomToRange(LONGLONG start, LONGLONG end) const { return m_scale->CanZoomToRange(start, end); }
    virtual void DeselectOtherLines(CPanelLine* line);
    virtual void RecalcLayout();
    virtual bool SelectNextAcrossLines();
    virtual bool SelectPreviousAcrossLines();

    void Refresh();
    int GetTotalPreferredHeight() const;
    // Borrowed: the scale dies with the view, so nothing may keep this pointer longer than that.
    tagTIMESCALE* GetScale() const { return m_scale.get(); }
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    CPanelLine* GetLine(int index) const;
    const tagLINE* GetLineRecord(int index) const;
    int GetViewStyle() const { return m_style; }
    // Holds one listener, and a second call replaces the first. The pointer is not owned, so clear
    // it with null before the listener is destroyed.
    void SetScrollListener(IPanelScrollListener* listener) { m_listener = listener; }
    COLORREF GetBackgroundColour() const { return m_background.Resolve(); }

    // IPanelLine defaults.
    void ExtentChanged(CPanelLine* line, LONGLONG extent) override;
    void SelectionChanged(CPanelLine* line, CPanelObject* object) override;
    void ScrollRightWhileDragging() override;
    void ScrollLeftWhileDragging() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnEvent(QEvent* event) override;
    void OnSize();
    void DistributeHeights();
    void OnScroll(int bar, int code, int track);
    void OnMouseWheel(int delta);
    LONGLONG LargestExtent() const;
    int LineStep(int bar) const;
    void UpdateScrollBars(int contentWidth, int contentHeight);

    // Records are stored by value, so growing the vector can move them; a pointer to a record must
    // not be kept across an insertion.
    std::vector<tagLINE> m_lines;
    // The single owner. Swapping in another scale would leave pointers handed out by GetScale
    // dangling.
    std::unique_ptr<tagTIMESCALE> m_scale;
    QVXCtrl::QVXGDI::ColorSpec m_background = QVXCtrl::QVXGDI::ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 0.7);
    QVXCtrl::QVXGDI::ColorSpec m_border = QVXCtrl::QVXGDI::ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 1, 0.9);
    int m_style = Growing;
    IPanelScrollListener* m_listener = nullptr;
    QObject* m_tabFilter = nullptr;
    int m_verticalPosition = 0;
};
