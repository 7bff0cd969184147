// The placement windows of the picture-in-picture dialogs: a frame of the
// screen video as background with a tracker rectangle that keeps its aspect
// (Ctrl frees it), stays inside the picture, never gets below 20 pixels on
// its short side and moves with the arrow keys; the PIP window draws the
// camera picture in it with the PIP's opacity.
// Tests: tests/test_selection_rect_wnd.cpp.
#pragma once

#include <platform/win/RectTracker.h>
#include <platform/win/ui/Wnd.h>

#include <QImage>

#include <memory>

class CSelectionRectWnd;

// Posted to the parent after the user changed the rectangle.
constexpr UINT WM_SELECTION_RECT_CHANGED = 1045;
// Sent by the tracker to its owner while a drag adjusts the rectangle.
constexpr UINT WM_SELECTION_RECT_ADJUSTING = 1046;
// Sent by the PIP window to its parent on each adjustment.
constexpr UINT WM_PIP_RECT_TRACKING = 1047;

class CSelectionRect : public CRectTracker
{
public:
    static constexpr int kMinimumSide = 20;

    explicit CSelectionRect(CSelectionRectWnd* owner = nullptr);

    void AdjustRect(int hit, LPRECT rect) override;

    // The rectangle, its float form and the drag start all become r.
    void Reset(const RECT& r);
    const RECT& GetDragStart() const { return m_dragStart; }
    void SetDragStart(const RECT& r) { m_dragStart = r; }
    const RECT& GetLastAdjusted() const { return m_lastAdjusted; }
    int GetLastHandle() const { return m_lastHandle; }

private:
    float m_x = 0, m_y = 0, m_w = 0, m_h = 0;
    RECT m_dragStart = {0, 0, 0, 0};
    RECT m_lastAdjusted = {0, 0, 0, 0};
    int m_minSide = kMinimumSide;
    int m_lastHandle = hitNothing;
    CSelectionRectWnd* m_owner;
    bool m_keepAspect = true;
};

class CSelectionRectWnd : public CWnd
{
public:
    CSelectionRectWnd();
    ~CSelectionRectWnd() override;

    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    void SetFrameSize(int width, int height);
    int GetFrameWidth() const { return m_frameWidth; }
    int GetFrameHeight() const { return m_frameHeight; }
    // In frame pixels.
    void SetFrameRect(const RECT& rect);
    void GetFrameRect(RECT& rect) const;
    // Taken over; none clears the rectangle.
    void SetBackground(std::unique_ptr<QImage> image);
    // The four arrow keys move the rectangle (true); others answer false.
    virtual bool OnArrowKey(UINT virtualKey);
    void SetFrameColor(COLORREF color) { m_frameColor = color; }
    COLORREF GetFrameColor() const { return m_frameColor; }

    // Client pixels.
    const RECT& GetTrackerRect() const { return m_tracker.m_rect; }
    CSelectionRect& GetTracker() { return m_tracker; }
    // Whether Ctrl was down at the last mouse event of a drag.
    bool IsControlDown() const { return m_controlDown; }

protected:
    virtual void DrawOverlay(QPainter& painter);
    virtual void OnRectChanged();
    bool OnEvent(QEvent* event) override;
    RECT FrameToClient(const RECT& r) const;
    RECT ClientToFrame(const RECT& r) const;

    RECT m_dragRect = {0, 0, 0, 0};

private:
    void Paint(QPainter& painter);

    COLORREF m_frameColor = 0x00FF00;
    CSelectionRect m_tracker;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    std::unique_ptr<QImage> m_background;
    bool m_controlDown = false;
};

class CPIPRectWnd : public CSelectionRectWnd
{
public:
    void SetCameraPicture(std::unique_ptr<QImage> image);
    void SetOpacity(int percent);
    int GetOpacity() const { return m_opacity; }
    void ShowCameraPicture(bool show);
    bool IsCameraPictureShown() const { return m_showCamera; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DrawOverlay(QPainter& painter) override;

private:
    std::unique_ptr<QImage> m_camera;
    int m_opacity = 100;
    bool m_showCamera = true;
};
