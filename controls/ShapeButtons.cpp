#include <controls/ShapeButtons.h>

#include <controls/MemDC.h>

#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/GdiBlt.h>

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace QVXCtrl {

using QVXGDIPlus::ArgbColor;
using QVXGDIPlus::ToQColor;

// ---- CMaskButton ----

void CMaskButton::Setup(UINT bitmapId, COLORREF disabledTint, COLORREF normalTint, COLORREF hotTint,
                        const QVXGDI::ColorArray* excluded)
{
    m_bitmapId = bitmapId;
    m_disabledTint = disabledTint;
    m_normalTint = normalTint;
    m_hotTint = hotTint;
    m_excluded = excluded ? *excluded : QVXGDI::ColorArray{};
    ReloadBitmaps();
}

void CMaskButton::SetTints(COLORREF disabledTint, COLORREF normalTint, COLORREF hotTint)
{
    m_disabledTint = disabledTint;
    m_normalTint = normalTint;
    m_hotTint = hotTint;
    ReloadBitmaps();
}

void CMaskButton::ReloadBitmaps()
{
    m_normal.DeleteObject();
    m_hot.DeleteObject();
    m_disabled.DeleteObject();
    QVXGDI::LoadTintedBitmap(m_normal, m_bitmapId, m_normalTint, &m_excluded, 1.0);
    QVXGDI::LoadTintedBitmap(m_hot, m_bitmapId, m_hotTint, &m_excluded, 1.0);
    QVXGDI::LoadTintedBitmap(m_disabled, m_bitmapId, m_disabledTint, &m_excluded, 1.0);
}

void CMaskButton::RedrawWithParent()
{
    if (QWidget* w = GetWidget()) {
        if (QWidget* parent = w->parentWidget())
            parent->update(w->geometry());
        w->update();
    }
}

void CMaskButton::PreSubclassWindow()
{
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    if (QWidget* w = GetWidget())
        w->setMouseTracking(true);
}

bool CMaskButton::OnEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && GetWidget())
        SendMessage(WM_ENABLE, GetWidget()->isEnabled() ? TRUE : FALSE);
    return CButton::OnEvent(event);
}

LRESULT CMaskButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ENABLE:
        if (wParam && m_state == 1)
            m_state = 0;
        else if (!wParam && m_state == 0)
            m_state = 1;
        RedrawWithParent();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_MOUSEMOVE: {
        if (m_effects && !m_tracked) {
            m_tracked = true;
            m_state = 2;
            RedrawWithParent();
            m_inside = true;
        }
        const POINT p{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                      static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
        CRect client;
        GetClientRect(&client);
        const bool inside = client.PtInRect(p);
        if (inside != m_inside) {
            m_inside = inside;
            if (m_effects)
                RedrawWithParent();
        }
        break;
    }
    case WM_MOUSELEAVE:
        m_tracked = false;
        if (m_state == 2)
            m_state = 0;
        if (m_effects)
            RedrawWithParent();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        if (m_effects)
            RedrawWithParent();
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CMaskButton::DrawItem(DRAWITEMSTRUCT* item)
{
    const CBitmap* bitmap = m_state == 0 ? &m_normal : m_state == 1 ? &m_disabled : m_state == 2 ? &m_hot : nullptr;
    if (!bitmap || bitmap->IsEmpty())
        return;
    const CRect r = item->rcItem;
    const QSize size = m_stretch ? QSize(r.Width(), r.Height()) : QSize(bitmap->Width(), bitmap->Height());
    QImage picture = bitmap->ToImage().scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QRect target(r.left + (r.Width() - size.width()) / 2, r.top + (r.Height() - size.height()) / 2, size.width(),
                 size.height());
    if ((item->itemState & ODS_SELECTED) && m_effects)
        target.translate(1, 1);
    // The caption on the picture, in the button's registered font.
    CFont* font = QVXGDI::FontMgr::GetFont(this);
    if (m_bold || m_fontHeight) {
        LOGFONT lf{};
        font->GetLogFont(&lf);
        lf.lfWeight = m_bold ? 700 : 400;
        if (m_fontHeight)
            lf.lfHeight = m_fontHeight;
        font = QVXGDI::FontMgr::SetFont(this, lf, false);
    }
    {
        QPainter p(&picture);
        p.setFont(font->qt());
        p.setPen(ColorFromRef(m_textColor.Resolve()));
        RECT text{0, 0, size.width(), size.height()};
        ::DrawText(&p, GetWindowText(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    TransparentBlt(item->hDC, target.left(), target.top(), target.width(), target.height(), picture, 0, 0,
                   target.width(), target.height(), RGB(255, 0, 255));
}

// ---- QVXShapeButton ----

QVXShapeButton::QVXShapeButton()
{
    SetIconMargins(3, 0, 3, 0);
    m_noBackground = false;
    m_path.setFillRule(Qt::OddEvenFill);
}

void QVXShapeButton::SetColors(const ArgbColor& outline, const ArgbColor& fill, const ArgbColor& background)
{
    m_outline = outline;
    m_fill = fill;
    m_background = QVXGDI::ColorSpec::FromColor(
        RGB((background.value >> 16) & 0xFF, (background.value >> 8) & 0xFF, background.value & 0xFF));
    m_transparent = false;
}

void QVXShapeButton::SetRoundRect(int left, int top, int right, int bottom, int corner)
{
    m_path = QPainterPath();
    m_path.setFillRule(Qt::OddEvenFill);
    QVXGDIPlus::AddRoundRect(m_path, left, top, right - left - 1, bottom - top - 1, corner, corner, corner, corner);
}

void QVXShapeButton::DrawItem(DRAWITEMSTRUCT* item)
{
    for (ArgbColor* c : {&m_outline, &m_fill, &m_hotFill, &m_pressedFill})
        c->Refresh();
    CMemDC mem(item->hDC, &item->rcItem);
    DRAWITEMSTRUCT local = *item;
    local.hDC = mem.dc();
    const bool disabled = (item->itemState & ODS_DISABLED) || !IsWindowEnabled();
    m_drawState = disabled ? 4 : ((item->itemState & ODS_SELECTED) || m_checked == 1) ? 3 : m_hot ? 2 : 1;
    if (!m_noBackground)
        DrawBackground(&local);
    DrawShape(mem.dc(), &local);
    if (m_images.GetImageCount() > 0)
        DrawIcon(&local);
    if (m_drawText)
        DrawText(&local, false);
}

void QVXShapeButton::DrawText(DRAWITEMSTRUCT* item, bool calculateOnly)
{
    const CString text = GetWindowText();
    const bool disabled = m_drawState == 4;
    if (text.IsEmpty())
        return;
    CRect r = item->rcItem;
    if (m_images.GetImageCount() > 0 && (m_iconAlign & 0x300) == ICON_ALIGN_LEFT && !(m_textFormat & DT_RIGHT))
        r.left = m_iconMargins.left + m_iconWidth + m_iconMargins.right;
    else
        r.DeflateRect(4, 0);
    QPainter* dc = item->hDC;
    dc->save();
    if (m_font.IsCreated())
        dc->setFont(m_font.qt());
    dc->setPen(ColorFromRef(
        disabled ? GetSysColor(COLOR_BTNSHADOW)
                 : (m_textColor != static_cast<COLORREF>(-1) ? m_textColor : GetSysColor(COLOR_WINDOWTEXT))));
    ::DrawText(dc, text, &r, m_textFormat | (calculateOnly ? DT_CALCRECT : 0));
    dc->restore();
}

// ---- QVXRoundRectButton ----

void QVXRoundRectButton::GetFillColors(ArgbColor& top, ArgbColor& bottom)
{
    ArgbColor f = m_fill;
    auto adjusted = [](ArgbColor c, int by) {
        c.Adjust(0, by, by, by);
        return c;
    };
    switch (m_drawState) {
    case 2: {
        const ArgbColor h = m_deriveHot ? adjusted(f, 20) : m_hotFill;
        top = h;
        bottom = adjusted(h, -20);
        return;
    }
    case 3:
        top = bottom = m_derivePressed ? adjusted(f, -20) : m_pressedFill;
        return;
    case 4:
        if (m_shapeStyle == 0) {
            ArgbColor grey = adjusted(f, 20);
            grey.ToGray();
            top = bottom = grey;
        } else {
            top = bottom = f;
        }
        return;
    default:
        top = f;
        bottom = m_shapeStyle == 0 ? adjusted(f, -20) : f;
        return;
    }
}

void QVXRoundRectButton::DrawShape(QPainter* dc, DRAWITEMSTRUCT* item)
{
    dc->save();
    const bool smooth = tavex::win::DisplayBitsPerPixel() > 8;
    dc->setRenderHint(QPainter::Antialiasing, smooth);
    const CRect client = item->rcItem;
    ArgbColor top, bottom;
    GetFillColors(top, bottom);
    if (top.value == bottom.value) {
        dc->fillPath(m_path, ToQColor(top));
    } else {
        QLinearGradient g(0, client.top, 0, client.bottom);
        g.setColorAt(0, ToQColor(top));
        g.setColorAt(1, ToQColor(bottom));
        dc->fillPath(m_path, g);
    }
    auto strip = [&](const QRect& rect, bool vertical, QRgb from, QRgb to) {
        QLinearGradient g = vertical ? QLinearGradient(0, rect.top(), 0, rect.bottom() + 1)
                                     : QLinearGradient(rect.left(), 0, rect.right() + 1, 0);
        g.setColorAt(0, QColor::fromRgba(from));
        g.setColorAt(1, QColor::fromRgba(to));
        QPainterPath area;
        area.addRect(rect);
        dc->fillPath(m_path.intersected(area), g);
    };
    const QRect c = client.qt();
    if ((m_drawState == 1 && m_shapeStyle == 0) || m_drawState == 2) {
        strip(QRect(c.left(), c.bottom() - 3, c.width(), 4), true, 0x14000000, 0x05000000);
        strip(QRect(c.right() - 3, c.top(), 4, c.height()), false, 0x05000000, 0x14000000);
    } else if (m_drawState == 3) {
        strip(QRect(c.left(), c.top(), c.width(), 4), true, 0x14000000, 0x05000000);
        strip(QRect(c.left(), c.top(), 4, c.height()), false, 0x14000000, 0x05000000);
    }
    DrawOutline(dc);
    dc->restore();
}

void QVXRoundRectButton::DrawOutline(QPainter* dc)
{
    if (m_shapeStyle == 1 && m_drawState != 2 && m_drawState != 3)
        return;
    ArgbColor outline = m_outline;
    if (m_drawState == 4 && m_shapeStyle == 0) {
        outline.Adjust(0, 20, 20, 20);
        outline.ToGray();
    }
    dc->strokePath(m_path, QPen(ToQColor(outline), 1));
}

void QVXRoundRectButton::DrawIcon(DRAWITEMSTRUCT* item)
{
    if (m_shapeStyle != 1) {
        QVXShapeButton::DrawIcon(item);
        return;
    }
    const RECT kept = m_iconMargins;
    m_iconMargins = RECT{0, 0, 0, 0};
    QVXShapeButton::DrawIcon(item);
    m_iconMargins = kept;
}

} // namespace QVXCtrl
