// Buttons drawn as pictures or shapes: a bitmap in three tints with its
// caption written on it (CMaskButton), and anti-aliased rounded shapes with
// gradient fills, soft edge shading and an outline, raised or flat
// (QVXShapeButton, QVXRoundRectButton). Tests: tests/test_shape_buttons.cpp.
#pragma once

#include <controls/QVXButton.h>
#include <controls/QVXGDI.h>

#include <QPainterPath>

namespace QVXCtrl {

class CMaskButton : public CButton
{
public:
    void Setup(UINT bitmapId, COLORREF disabledTint, COLORREF normalTint, COLORREF hotTint,
               const QVXGDI::ColorArray* excluded);
    void SetTints(COLORREF disabledTint, COLORREF normalTint, COLORREF hotTint);
    void ReloadBitmaps();
    void RedrawWithParent();
    void DrawItem(DRAWITEMSTRUCT* item) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // 0 normal, 1 disabled, 2 hot.
    int GetState() const { return m_state; }

    QVXGDI::ColorSpec m_textColor = QVXGDI::ColorSpec::FromSysColor(COLOR_WINDOWTEXT);
    bool m_bold = false;
    int m_fontHeight = 0;
    bool m_effects = true;
    bool m_stretch = false;

protected:
    bool OnEvent(QEvent* event) override;

private:
    int m_state = 0;
    CBitmap m_hot, m_normal, m_disabled;
    UINT m_bitmapId = 0;
    COLORREF m_normalTint = 0, m_hotTint = 0, m_disabledTint = 0;
    QVXGDI::ColorArray m_excluded;
    bool m_tracked = false;
    bool m_inside = false;
};

class QVXShapeButton : public QVXIconButton
{
public:
    QVXShapeButton();
    void SetColors(const QVXGDIPlus::ArgbColor& outline, const QVXGDIPlus::ArgbColor& fill,
                   const QVXGDIPlus::ArgbColor& background);
    void SetRoundRect(int left, int top, int right, int bottom, int corner);
    void DrawItem(DRAWITEMSTRUCT* item) override;
    void DrawText(DRAWITEMSTRUCT* item, bool calculateOnly) override;
    virtual void DrawShape(QPainter* dc, DRAWITEMSTRUCT* item) = 0;
    int GetDrawState() const { return m_drawState; }

    QVXGDIPlus::ArgbColor m_outline, m_fill, m_hotFill, m_pressedFill;
    bool m_deriveHot = true;
    bool m_derivePressed = true;
    // 0 raised, 1 flat.
    int m_shapeStyle = 0;

protected:
    QPainterPath m_path;
    int m_drawState = 1;
};

class QVXRoundRectButton : public QVXShapeButton
{
public:
    void DrawShape(QPainter* dc, DRAWITEMSTRUCT* item) override;
    virtual void GetFillColors(QVXGDIPlus::ArgbColor& top, QVXGDIPlus::ArgbColor& bottom);
    virtual void DrawOutline(QPainter* dc);
    void DrawIcon(DRAWITEMSTRUCT* item) override;
};

} // namespace QVXCtrl
