// The in-house tool bars: QVXToolBar answers the keyboard itself (Enter
// presses the focused button, Tab and Escape go on to the dialog), and
// QVXCustomToolBar paints its buttons as rounded shapes in a colour pair
// per state, its separators in the background colour.
// Tests: tests/test_frame_controls.cpp.
#pragma once

#include <platform/win/ui/ControlBars.h>
#include <platform/win/ui/GdiObjects.h>

namespace QVXCtrl {

class QVXToolBar : public CToolBar
{
public:
    QVXToolBar();
    BOOL PreTranslateMessage(MSG* msg) override;

    COLORREF m_background;
};

class QVXCustomToolBar : public QVXToolBar
{
public:
    struct Colors {
        COLORREF outline;
        COLORREF fill;
    };
    void SetDisabledColors(COLORREF outline, COLORREF fill) { m_disabled = {outline, fill}; }
    void SetNormalColors(COLORREF outline, COLORREF fill) { m_normal = {outline, fill}; }
    // The older name of the normal pair.
    void SetColors(COLORREF outline, COLORREF fill) { SetNormalColors(outline, fill); }
    // Pictures of disabled buttons (not owned); none: the normal ones.
    void SetDisabledImageList(CImageList* images) { m_disabledImages = images; }
    virtual void DrawButton(QPainter* dc, NMCUSTOMDRAW* draw);
    // The pair a button of that custom-draw state is painted with.
    Colors ColorsFor(UINT itemState) const;

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Colors m_disabled{RGB(255, 255, 255), RGB(255, 255, 255)};
    Colors m_normal{RGB(255, 255, 255), RGB(255, 255, 255)};
    CImageList* m_disabledImages = nullptr;
};

} // namespace QVXCtrl
