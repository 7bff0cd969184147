// The base of every object on a timeline line: a start and a duration on the
// shared time scale, flags that say how the mouse may change it, its
// rectangles, drawing (frame, fill, label, selection), hover and drag
// bookkeeping; and the one tracking tip that the strip's objects share.
// Tests: tests/test_panel_objects.cpp.
#pragma once

#include <controls/QVXGDI.h>
#include <player/timeline/TimeScale.h>

#include <platform/win/CString.h>
#include <platform/win/Object.h>
#include <platform/win/ui/Windowing.h>

class CPanelLine;
class QPainter;

class CPanelObject : public CObject
{
public:
    enum Flags : int {
        Deletable = 0x1,
        Resizable = 0x2,
        Movable = 0x4,
        Floating = 0x8,
        Selectable = 0x10,
        LabelCentred = 0x80,
        LabelRight = 0x100,
        LabelRepeated = 0x200,
        BodyDraggable = 0x400,
        IconEndsAtTime = 0x800,
        IconBeginsAtTime = 0x1000,
    };
    enum Edge { LeftEdge = 0, RightEdge = 1, NoEdge = 2 };

    CPanelObject(int flags, CPanelLine* line, tagTIMESCALE* scale);
    ~CPanelObject() override;

    // The second argument is the clamp request of the player's objects.
    virtual bool SetStart(LONGLONG t, bool clamp = false);
    virtual LONGLONG GetStart() const { return m_start; }
    virtual bool SetEnd(LONGLONG t, bool clamp = false);
    virtual LONGLONG GetEnd() const { return m_start + m_duration; }
    virtual LONGLONG GetDragStartTime() const { return m_savedStart; }
    virtual LONGLONG GetDragEndTime() const { return m_savedEnd; }
    virtual void BeginDrag();
    virtual void EndDrag(bool accept);
    virtual int GetStartX() const;
    virtual int GetEndX() const;
    virtual int GetWidthX() const { return GetEndX() - GetStartX(); }
    virtual void Draw(QPainter* dc);
    virtual bool SetSelected(bool selected);
    virtual bool IsSelected() const { return m_selected; }
    virtual bool HitTest(POINT point) const;
    virtual CRect GetHitRect() const { return GetRect(); }
    virtual CRect GetRect() const;
    virtual CRect GetInvalidRect() const;
    virtual void Invalidate();
    virtual bool IsDragging() const { return m_dragging; }
    virtual CRect GetLeftEdgeRect() const;
    virtual CRect GetRightEdgeRect() const;
    virtual CRect GetBodyRect() const { return GetRect(); }
    virtual LONGLONG GetDuration() const { return m_duration; }
    // The context is the recording the strip shows (may be null).
    virtual void SetHot(bool hot, const void* context);
    virtual CRect DrawBorder(QPainter* dc, const CRect& rect);
    virtual bool DrawSelectionArrows(QPainter* dc, const CRect& rect);
    virtual void DrawSelection(QPainter* dc, const CRect& rect);
    virtual void DrawLabel(QPainter* dc, const CRect& rect);
    virtual int GetMinEdgeWidth() const { return 0; }
    virtual bool CanDelete() const { return true; }
    virtual bool IsDeletable() const { return m_flags & Deletable; }
    virtual bool IsFloating() const { return m_flags & Floating; }
    virtual bool IsResizable() const { return m_flags & Resizable; }
    virtual bool IsMovable() const { return m_flags & Movable; }
    virtual bool IsSelectable() const { return m_flags & Selectable; }
    virtual bool IsBodyDraggable() const { return (m_flags & BodyDraggable) != 0; }
    virtual void SetDragModeRightEdge() { m_hoverEdge = RightEdge; }
    virtual void SetDragModeLeftEdge() { m_hoverEdge = LeftEdge; }
    virtual void SetDragModeBody() { m_hoverEdge = NoEdge; }
    virtual void OnMouseMove(int x, int y) { (void)x, (void)y; }
    virtual void OnMouseDown(int x, int y) { (void)x, (void)y; }
    virtual void OnMouseUp(int x, int y) { (void)x, (void)y; }
    virtual void InvalidateBorder();
    virtual void DrawFocusRect(QPainter* dc, const CRect& rect);
    // An object drawn as one picture, whose pixels are either opaque or
    // left alone, at a place fixed by its hit rectangle names the picture: a
    // paint skips it when a later object stamps the same picture on the same
    // rectangle, as nothing of it could show. Not const: it counts as drawn.
    virtual bool GetStamp(qint64& picture)
    {
        (void)picture;
        return false;
    }

    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }
    bool IsHot() const { return m_hot; }
    int GetActiveEdge() const { return m_activeEdge; }
    void SetActiveEdge(int edge) { m_activeEdge = edge; }
    int GetHoverEdge() const { return m_hoverEdge; }
    const CString& GetLabel() const { return m_label; }
    void SetLabel(const CString& label) { m_label = label; }
    void SetFillColour(const QVXCtrl::QVXGDI::ColorSpec& colour) { m_fill = colour; }
    const QVXCtrl::QVXGDI::ColorSpec& GetFillColour() const { return m_fill; }
    CPanelLine* GetLine() const { return m_line; }
    tagTIMESCALE* GetScale() const { return m_scale; }
    const CRect& GetLastFocusRect() const { return m_lastFocus; }

protected:
    // Stores a new start or end, repainting the old and new rectangles only
    // when the pixel changes.
    bool MoveTo(LONGLONG start, LONGLONG duration);
    void InvalidateRect(const CRect& rect, bool erase = false);

    LONGLONG m_start = 0;
    LONGLONG m_duration = 0;
    LONGLONG m_savedStart = 0;
    LONGLONG m_savedEnd = 0;
    int m_flags = 0;
    CPanelLine* m_line = nullptr;
    tagTIMESCALE* m_scale = nullptr;
    CString m_label;
    QVXCtrl::QVXGDI::ColorSpec m_fill = QVXCtrl::QVXGDI::ColorSpec::FromSysColor(COLOR_WINDOW);
    bool m_selected = false;
    bool m_hot = false;
    int m_activeEdge = NoEdge;
    int m_hoverEdge = NoEdge;
    bool m_dragging = false;
    CRect m_lastFocus;
};

// The one tracking tip of the process, owned by the main window: the first
// reference creates it, the last destroys it.
namespace CPanelTip {
void AcquireTip();
void ReleaseTip();
void ShowTip(const CString& text);
void MoveTip(int screenX, int screenY);
void HideTip();
// What the tip shows, and whether it is active (tests read them).
CString GetTipText();
bool IsTipActive();
int GetTipReferences();
} // namespace CPanelTip
