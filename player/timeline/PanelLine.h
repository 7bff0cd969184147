// A line window of a panel view: owns its objects, paints them off-screen,
// hit-tests the mouse, selects, moves, resizes and deletes them, scrolls the
// view while an object is dragged past an edge, and reports to its owner
// through IPanelLine. Tests: tests/test_panel_line.cpp.
#pragma once

#include <player/timeline/PanelObject.h>

#include <platform/win/ui/Wnd.h>

#include <QImage>
#include <QRegion>

#include <unordered_map>
#include <unordered_set>
#include <vector>

class CPanelLine;
class QPainter;

// A line's calls to its owner (the panel view).
class IPanelLine
{
public:
    virtual ~IPanelLine() = default;
    virtual void ObjectMoved(CPanelLine* line, CPanelObject* object) { (void)line, (void)object; }
    virtual void ObjectChanged(CPanelLine* line, CPanelObject* object) { (void)line, (void)object; }
    virtual void ObjectRemoving(CPanelLine* line, CPanelObject* object) { (void)line, (void)object; }
    virtual void Reserved3(INT_PTR value) { (void)value; }
    virtual void ExtentChanged(CPanelLine* line, LONGLONG extent) { (void)line, (void)extent; }
    virtual void SelectionChanged(CPanelLine* line, CPanelObject* object) { (void)line, (void)object; }
    virtual void ScrollRightWhileDragging() {}
    virtual void ScrollLeftWhileDragging() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    // Anchor 0 middle, 1 left, 2 right.
    virtual void ScrollViewTo(CPanelLine* line, LONGLONG t, int anchor) { (void)line, (void)t, (void)anchor; }
    virtual void SetFocusToOwner(QWidget* lostFocus) { (void)lostFocus; }
    virtual void BeginDelete() {}
    virtual void EndDelete() {}
    virtual void Reserved14() {}
    // What a line passes to SetHot: the recording the player's strip shows.
    virtual const void* GetHoverContext() { return nullptr; }
};

class CPanelLine : public CWnd
{
public:
    enum DragKind { DragNone = 0, DragBody = 1, DragLeft = 2, DragRight = 3 };
    enum Style : int {
        TitleCentred = 0x80,
        TitleRight = 0x100,
        TitleRepeated = 0x200,
        Framed = 0x400,
        FixedHeight = 0x800,
    };
    static constexpr UINT_PTR kDragTimer = 99;

    CPanelLine(IPanelLine* owner, tagTIMESCALE* scale, int style);
    ~CPanelLine() override;

    // A visible child window of the parent, as high as asked.
    BOOL Create(QWidget* parent, const RECT& rect, UINT id);

    virtual bool DeleteObject(CPanelObject* object);
    virtual CPanelObject* RemoveObjectAt(int index);
    virtual bool RemoveObject(CPanelObject* object);
    virtual bool AddObject(CPanelObject* object, LONGLONG start, LONGLONG end);
    virtual CPanelObject* HitTestObject(POINT point);
    virtual bool SelectObject(CPanelObject* object);
    virtual CPanelObject* GetSelectedObject() const;
    virtual CPanelObject* GetHotObject() const { return m_hot; }
    virtual CPanelObject* SelectNextObject();
    virtual CPanelObject* SelectPreviousObject();
    virtual bool DeleteSelectedObject();
    virtual bool CanDeleteSelectedObject() const;
    virtual bool NudgeRight(LONGLONG step);
    virtual bool NudgeLeft(LONGLONG step) { return NudgeRight(-step); }
    virtual void DrawContents(QPainter* dc);
    virtual void DrawObjects(QPainter* dc);
    virtual void Paint(QPainter* dc, const CRect& rect);
    virtual void DrawTitle(QPainter* dc, const CRect& client, const CRect& clip);
    virtual void FillBackground(QPainter* dc, const CRect& rect);
    virtual void SetActive(bool active);
    virtual bool IsHighlighted() const { return false; }
    virtual LONGLONG GetExtent() const;
    virtual void CancelDrag();
    virtual bool IsCaptured(const CPanelObject* object) const { return object && object == m_captured; }
    virtual bool HasCapturedObject() const { return m_captured != nullptr; }
    virtual bool PtInClient(POINT point) const;
    virtual void RemoveAllObjects(bool cancel);
    virtual int GetMaxHeight() const;
    virtual int GetPreferredHeight() const;
    virtual bool AutoScrollStep();
    virtual void PlaceObject(CPanelObject* object, LONGLONG t, bool dragging, LONGLONG pointerTime);
    virtual void DragObject(int x, int kind, CPanelObject* object, int grabOffset);
    virtual void EndCapture();

    void SetFont(const LOGFONT& font, bool pointSize);
    void SetTitle(const CString& title) { m_title = title; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    void SetBackgroundColour(const QVXCtrl::QVXGDI::ColorSpec& colour) { m_background = colour; }
    const QVXCtrl::QVXGDI::ColorSpec& GetBackgroundColour() const { return m_background; }
    COLORREF GetPenColour() const { return m_pen.Resolve(); }
    COLORREF GetTitleColour() const { return m_titleColour.Resolve(); }
    void SetTitleColour(const QVXCtrl::QVXGDI::ColorSpec& colour) { m_titleColour = colour; }
    void SetPenColour(const QVXCtrl::QVXGDI::ColorSpec& colour) { m_pen = colour; }
    void SetInvertColours(bool invert) { m_invert = invert; }
    bool GetInvertColours() const { return m_invert; }
    void SetHighlightColour(COLORREF colour) { m_highlight = colour; }
    COLORREF GetHighlightColour() const { return m_highlight; }
    tagTIMESCALE* GetScale() const { return m_scale; }
    IPanelLine* GetOwner() const { return m_owner; }
    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
    CPanelObject* GetObjectAt(int index) const;
    int FindObject(const CPanelObject* object) const;
    bool Contains(const CPanelObject* object) const { return m_present.count(object) != 0; }
    CPanelObject* GetCapturedObject() const { return m_captured; }
    int GetDragKind() const { return m_dragKind; }
    bool IsAutoScrolling() const { return m_autoScrolling; }
    int GetStyle() const { return m_style; }
    // Invalidates a client rectangle of the line.
    void InvalidateRect(const CRect& rect, bool erase = false);
    // Many objects added or removed at once: one repaint of the whole line
    // at the end instead of one rectangle each.
    void BeginBulkChange() { ++m_bulk; }
    void EndBulkChange();
    void RepaintNow();
    // The hit kind of a client point on an object: 0 none or not draggable,
    // 1 body, 2 left edge, 3 right edge.
    int HitKind(CPanelObject* object, POINT point) const;
    // Only objects meeting this part of the client are drawn (the update region).
    const QRegion& UpdateRegion() const { return m_updateRegion; }
    // How many objects the last paint drew.
    int DrawnInLastPaint() const { return m_drawnInLastPaint; }
    // Paints the whole client into the picture as a paint message would.
    void PaintInto(QImage& image, const QRegion& region);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnEvent(QEvent* event) override;
    virtual void OnLButtonDown(int x, int y);
    virtual void OnLButtonUp(int x, int y);
    virtual void OnMouseMove(int x, int y, bool leftDown);
    virtual void OnMouseLeave();
    virtual void OnSetCursor();
    virtual void OnKeyDown(int virtualKey);
    virtual void OnKillFocus();
    virtual void OnSetFocus(QWidget* lostFocus) { (void)lostFocus; }
    virtual void OnSysColorChange();

    // Draws one object when it meets the update region; counts it.
    void DrawObject(QPainter* dc, CPanelObject* object);
    // Objects that lie on one time (markers) let a paint find them by time.
    void SetPointObjects(bool point) { m_pointObjects = point; }
    // The index before which an object starting at t goes.
    int InsertionIndex(LONGLONG t) const;
    void PushFollowers(CPanelObject* object);
    void InvalidateMoved();
    void ReportExtentIfChanged(LONGLONG before);
    void StopAutoScroll();
    // Takes the mouse for a drag of the object.
    void BeginCapture(CPanelObject* object, int kind, int grabOffset);
    void RecordPaintedPositions();

    std::vector<CPanelObject*> m_objects;
    std::unordered_set<const CPanelObject*> m_present;
    struct tagPAIR {
        LONGLONG start;
        LONGLONG end;
    };
    std::unordered_map<const CPanelObject*, tagPAIR> m_painted;
    QImage m_offscreen;
    int m_dragKind = DragNone;
    CPanelObject* m_captured = nullptr;
    CPanelObject* m_hot = nullptr;
    bool m_mouseTracked = false;
    int m_grabOffset = 0;
    LONGLONG m_extentAtDrag = 0;
    bool m_captureHeld = false;
    IPanelLine* m_owner = nullptr;
    bool m_enabled = true;
    bool m_autoScrolling = false;
    bool m_endReached = false;
    CString m_title;
    int m_style = 0;
    tagTIMESCALE* m_scale = nullptr;
    QVXCtrl::QVXGDI::ColorSpec m_titleColour = QVXCtrl::QVXGDI::ColorSpec::FromSysColor(COLOR_WINDOWTEXT);
    QVXCtrl::QVXGDI::ColorSpec m_pen = QVXCtrl::QVXGDI::ColorSpec::FromSysColor(COLOR_WINDOWTEXT);
    QVXCtrl::QVXGDI::ColorSpec m_frame = QVXCtrl::QVXGDI::ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 0.6);
    QVXCtrl::QVXGDI::ColorSpec m_background = QVXCtrl::QVXGDI::ColorSpec::FromSysColor(COLOR_WINDOW);
    CBitmap m_backgroundBitmap;
    QRegion m_updateRegion;
    int m_maxHeight = 1000;
    bool m_deleting = false;
    bool m_invert = false;
    COLORREF m_highlight = 65280;
    bool m_pointObjects = false;
    int m_drawnInLastPaint = 0;
    struct Shown {
        CPanelObject* object;
        QRect rect;
        bool covered;
    };
    std::vector<Shown> m_shown; // the objects a paint meets
    int m_lastX = 0;
    // The largest end of the objects, kept while no drag or removal changes it.
    mutable LONGLONG m_extentCache = 0;
    mutable bool m_extentValid = false;
    int m_bulk = 0;
};
