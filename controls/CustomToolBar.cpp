#include <controls/CustomToolBar.h>

#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/GdiBlt.h>
#include <platform/win/ui/Windowing.h>

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace QVXCtrl {
namespace {

constexpr QVXCustomToolBar::Colors kDisabledChecked{RGB(140, 140, 140), RGB(255, 255, 255)};
constexpr QVXCustomToolBar::Colors kPressed{RGB(140, 140, 200), RGB(228, 228, 228)};
constexpr QVXCustomToolBar::Colors kChecked{RGB(0, 0, 200), RGB(228, 228, 255)};
constexpr QVXCustomToolBar::Colors kHot{RGB(206, 206, 195), RGB(240, 240, 240)};

} // namespace

// ---- QVXToolBar ----

QVXToolBar::QVXToolBar() : m_background(GetSysColor(COLOR_BTNFACE)) {}

BOOL QVXToolBar::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE)
            return FALSE;
        if (msg->wParam == VK_RETURN) {
            // Enter presses the focused button, as Space does.
            auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
            if (button && GetWidget() && GetWidget()->isAncestorOf(button) && button->isEnabled()) {
                button->click();
                return TRUE;
            }
        }
    }
    return CToolBar::PreTranslateMessage(msg);
}

// ---- QVXCustomToolBar ----

QVXCustomToolBar::Colors QVXCustomToolBar::ColorsFor(UINT state) const
{
    if (state & CDIS_DISABLED)
        return (state & CDIS_CHECKED) ? kDisabledChecked : m_disabled;
    if (state & CDIS_SELECTED)
        return kPressed;
    if (state & CDIS_CHECKED)
        return kChecked;
    if (state & CDIS_HOT)
        return kHot;
    return m_normal;
}

void QVXCustomToolBar::DrawButton(QPainter* dc, NMCUSTOMDRAW* draw)
{
    const int index = CommandToIndex(static_cast<UINT>(draw->dwItemSpec));
    if (index < 0)
        return;
    const CRect item = draw->rc;
    // Off-screen over the item, copied once.
    QImage buffer(std::max<int>(item.Width(), 1), std::max<int>(item.Height(), 1), QImage::Format_ARGB32);
    buffer.fill(ColorFromRef(m_background));
    {
        QPainter p(&buffer);
        p.setRenderHint(QPainter::Antialiasing, tavex::win::DisplayBitsPerPixel() > 8);
        const Colors colors = ColorsFor(draw->uItemState);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(1, 1, item.Width() - 2, item.Height() - 2), 2.5, 2.5);
        p.fillPath(shape, ColorFromRef(colors.fill));
        p.strokePath(shape, QPen(ColorFromRef(colors.outline), 1));
        p.setRenderHint(QPainter::Antialiasing, false);

        QString text;
        if (QAction* action = GetButtonAction(index))
            if (auto* tool = qobject_cast<QToolButton*>(GetToolBarWidget()->widgetForAction(action)))
                if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
                    text = action->text();
        if (CFont* font = GetFont())
            p.setFont(font->qt());
        else
            p.setFont(GetToolBarWidget()->font());
        const int th = text.isEmpty() ? 0 : p.fontMetrics().height();
        CImageList* images = GetImageList();
        if ((draw->uItemState & CDIS_DISABLED) && m_disabledImages)
            images = m_disabledImages;
        int iw = 0, ih = 0;
        if (images && images->GetImageCount() > 0) {
            iw = images->GetImageSize().cx;
            ih = images->GetImageSize().cy;
        }
        const int bh = th + ih;
        const int x = static_cast<int>(std::floor(item.Width() / 2.0 - iw / 2.0 + 0.5));
        const int y = static_cast<int>(std::floor(item.Height() / 2.0 - bh / 2.0 + 0.5));
        const int image = GetButtonImage(index);
        if (images && image >= 0 && image < images->GetImageCount())
            p.drawImage(x, y, images->GetImage(image));
        if (!text.isEmpty()) {
            p.setPen(ColorFromRef(GetSysColor((draw->uItemState & CDIS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT)));
            RECT r{0, y + ih, item.Width(), item.Height()};
            DrawText(&p, CString(text), &r, DT_CENTER);
        }
    }
    dc->drawImage(item.left, item.top, buffer);
}

BOOL QVXCustomToolBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == NM_CUSTOMDRAW && header->hwndFrom == GetSafeHwnd()) {
            auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
            LRESULT answer = 0;
            if (draw->dwDrawStage == CDDS_PREPAINT) {
                answer = CDRF_NOTIFYITEMDRAW;
            } else if (draw->dwDrawStage == CDDS_ITEMPREPAINT) {
                DrawButton(draw->hdc, draw);
                answer = CDRF_SKIPDEFAULT;
            }
            if (result)
                *result = answer;
            return TRUE;
        }
    }
    return QVXToolBar::OnChildNotify(message, wParam, lParam, result);
}

LRESULT QVXCustomToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND && wParam) {
        // Only the separators: the buttons are the owner's to paint.
        auto* dc = reinterpret_cast<QPainter*>(wParam);
        for (int i = 0; i < GetCount(); ++i)
            if (GetItemID(i) == 0) {
                CRect r;
                GetItemRect(i, &r);
                FillSolidRect(dc, r, m_background);
            }
        return 0;
    }
    return QVXToolBar::WindowProc(message, wParam, lParam);
}

} // namespace QVXCtrl
