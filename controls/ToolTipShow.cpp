// Showing, placing, shaping and painting a tip.
#include <controls/QVXGDI.h>
#include <controls/ToolTip.h>
#include <controls/ToolTip_p.h>

#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Painting.h>
#include <platform/win/ui/Wnd.h>

#include <utility/SystemInfo.h>

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QTimer>

namespace QVXCtrl {

// Takes a tip from its record to pixels. ShowNow fills in defaults, lets the owner change the
// record through a notification, measures text and pictures, and derives the window's size. Place
// then fixes position and direction, which BuildRegion and LayOut read, so these three run in that
// order before the window appears. Paint later draws what Render composes from the stored regions,
// rectangles and ground pixels. A tip with neither icon nor text ends early and shows nothing.
void CQVXToolTip::ShowNow(QPoint anchor)
{
    tagQVXTOOLTIP_INFO tip = m_tip;
    ApplyDefaults(tip);
    if (m_notify) {
        tagQVXTOOLTIP_INFO copy = tip;
        // The rectangle in the owner's client coordinates.
        auto* toolWindow = reinterpret_cast<QWidget*>(copy.hWnd);
        if (toolWindow && m_owner && toolWindow != m_owner.data()) {
            const QPoint offset = m_owner->mapFromGlobal(toolWindow->mapToGlobal(QPoint(0, 0)));
            copy.rect.left += offset.x();
            copy.rect.right += offset.x();
            copy.rect.top += offset.y();
            copy.rect.bottom += offset.y();
        }
        POINT point{anchor.x(), anchor.y()};
        NMQVXTOOLTIP_DISPLAY record{{reinterpret_cast<HWND>(m_window.data()), 0, QVXTT_NOTIFY_SHOW}, &point, &copy};
        ::SendMessage(reinterpret_cast<QWidget*>(m_notify), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&record));
        // The handler got the rectangle shifted into the owner's coordinates; the tool's own one
        // goes back. With a tool window at 30,40 in the owner, a left edge of 0 was sent as 30.
        const RECT kept = tip.rect;
        tip = copy;
        tip.rect = kept;
    }
    m_tip = tip;
    if (!tip.hIcon && tip.text.IsEmpty())
        return;

    // Measuring needs an active painter but draws nothing that is kept, so one pixel is enough.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&scratch);
        m_textSize = m_markup.DrawMarkup(&painter, 0, 0, 0, 0, tip.text, TRUE);
    }
    m_iconImage = tip.hIcon ? GetIconImage(tip.hIcon) : QImage();
    m_iconSize = SIZE{m_iconImage.width(), m_iconImage.height()};
    const QImage* picture = tip.image && tip.image->IsLoaded() ? &tip.image->Image() : nullptr;
    m_imageSize = picture ? SIZE{picture->width(), picture->height()} : SIZE{0, 0};
    // Sizes in 64 bits: a huge text still gives a window of a size Qt takes.
    const std::int64_t mx = m_sizes[2], my = m_sizes[3];
    std::int64_t W = m_textSize.cx, H = m_textSize.cy;
    if (m_iconSize.cx || m_iconSize.cy) {
        W += m_iconSize.cx + (m_textSize.cx ? mx : 0);
        H = std::max<std::int64_t>(H, m_iconSize.cy);
    }
    if (m_imageSize.cx || m_imageSize.cy) {
        W += m_imageSize.cx + (m_imageSize.cx ? mx : 0);
        H = std::max<std::int64_t>(H, m_imageSize.cy);
    }
    // Text 100x20 with an icon 16x16, margins 10 and 8, a stem strip of 20 and a shadow offset of
    // 4 give W = 100 + 16 + 10 + 20 + 4 = 150 and H = 20 + 20 + 16 + 4 = 60.
    W += 2 * mx;
    H += m_sizes[7] + 2 * my;
    if (tip.behavior & QVXTT_SHADOW) {
        W += m_sizes[4];
        H += m_sizes[5];
    }
    constexpr std::int64_t kLargest = 16000;
    const int width = static_cast<int>(std::clamp<std::int64_t>(W, 1, kLargest));
    const int height = static_cast<int>(std::clamp<std::int64_t>(H, 1, kLargest));
    // These effects are drawn from an image made once per show at the tip's size; Render hands it
    // to PaintBackground.
    if (tip.effect >= 7 && tip.effect <= 15)
        BuildEffectImage(m_effectImage, width, height,
                         TipBackground{tip.effect, tip.granularity, tip.startColor, tip.middleColor, tip.endColor}, 5,
                         tip.startColor);
    Place(anchor, width, height);
    BuildRegion(anchor);
    LayOut();
    // The regions reach one pixel past the placed size to the right and below, so the window is
    // made slightly larger to hold them.
    const QRect frame(m_placed.topLeft(), QSize(width + 2, height + 2));
    // Must come before ShowPopup, while the screen still shows what the tip will cover. A
    // translucent window needs no such copy.
    m_ground = m_translucent ? QImage() : CQVXToolTip::GrabGround(frame);
    m_window->setMask(m_windowRegion.qt());
    if (m_outline)
        m_outlineWindow->Show();
    const bool activate = tip.activate != FALSE;
    m_shownActivated = activate;
    m_tipShown = true;
    ShowPopup(m_window.data(), frame.x(), frame.y(), frame.width(), frame.height(), activate);
    m_window->update();
    // Holds for one shown tip only.
    m_activateOnShow = FALSE;
    // A tip on request moves its -2 to m_shownLast here, where MouseMove respects it and Pop
    // clears it.
    if (!m_closeBox) {
        // As the first paint does: the tip no longer belongs to a current tool.
        m_shownLast = m_current;
        m_current = -1;
    }
}

// Bit 0 of the direction puts the tip to the right of the anchor, bit 1 below it. An axis that
// leaves the virtual desktop flips its bit once. With a right edge of 1920, anchor x 1800 and
// width 300, direction 3 would end at 2100; it becomes 2, and with m_sizes[8] at 20 the tip spans
// 1520 to 1820.
void CQVXToolTip::Place(QPoint anchor, int width, int height)
{
    int dw = 0, dh = 0;
    POINT origin{0, 0};
    GetVirtualScreenRect(&dw, &dh, &origin, 0);
    const std::int64_t dl = origin.x, dt = origin.y, dr = dl + dw, db = dt + dh;
    DWORD dir = m_tip.direction & 3;
    const std::int64_t px = anchor.x(), py = anchor.y();
    std::int64_t l = 0, r = 0, t = 0, b = 0;
    auto horizontal = [&] {
        if (dir == 1 || dir == 3) {
            l = px;
            r = px + width;
        } else {
            r = std::min<std::int64_t>(px + m_sizes[8], dr);
            l = r - width;
        }
    };
    auto vertical = [&] {
        if (dir >= 2) {
            t = py;
            b = py + height;
        } else {
            t = py - height;
            b = py;
        }
    };
    horizontal();
    if (l < dl || r > dr) {
        dir ^= 1;
        horizontal();
    }
    vertical();
    if (t < dt || b > db) {
        dir ^= 2;
        vertical();
    }
    // The width includes the shadow on the right, so a tip to the left moves by the offset: its
    // body, not its shadow, then ends at the computed edge.
    if ((m_tip.behavior & QVXTT_SHADOW) && (dir == 0 || dir == 2)) {
        l += m_sizes[4];
        t += m_sizes[5];
    }
    m_shownDirection = dir;
    m_placed = QRect(static_cast<int>(l), static_cast<int>(t), width, height);
}

// Works in window coordinates. The strip for the stem is taken off the side facing the anchor,
// with or without a stem. The 150x60 tip in direction 3 gets the body 0,20 to 146,56.
void CQVXToolTip::BuildRegion(QPoint anchor)
{
    const bool shadow = m_tip.behavior & QVXTT_SHADOW;
    RECT body{0, 0, m_placed.width(), m_placed.height()};
    if (shadow) {
        body.right -= m_sizes[4];
        body.bottom -= m_sizes[5];
    }
    const DWORD dir = m_shownDirection;
    if (dir >= 2)
        body.top += m_sizes[7];
    else
        body.bottom -= m_sizes[7];
    // Region calls leave out the right and bottom edges, hence the added 1.
    if (m_tip.behavior & QVXTT_ROUNDED)
        m_tipRegion.CreateRoundRectRgn(body.left, body.top, body.right + 1, body.bottom + 1, m_sizes[0], m_sizes[1]);
    else
        m_tipRegion.CreateRectRgn(body.left, body.top, body.right + 1, body.bottom + 1);
    if (m_tip.behavior & QVXTT_STEM) {
        const QPoint a = anchor - m_placed.topLeft();
        const LONG edge = dir >= 2 ? body.top : body.bottom;
        LONG x1, x2;
        // The stem's foot is measured from the side near the anchor. With m_sizes[8] at 12 and
        // m_sizes[6] at 16 it spans 12 to 28 in direction 3, and 134 to 118 in direction 2.
        if (dir == 1 || dir == 3) {
            x1 = body.left + m_sizes[8];
            x2 = x1 + m_sizes[6];
        } else {
            x1 = body.right - m_sizes[8];
            x2 = x1 - m_sizes[6];
        }
        const POINT triangle[3] = {{a.x(), a.y()}, {x1, edge}, {x2, edge}};
        CRgn stem;
        stem.CreatePolygonRgn(triangle, 3, ALTERNATE);
        m_tipRegion.CombineRgn(&m_tipRegion, &stem, RGN_OR);
    }
    m_shadowRegion.CopyRgn(&m_tipRegion);
    m_shadowRegion.OffsetRgn(m_sizes[4], m_sizes[5]);
    m_windowRegion.CopyRgn(&m_tipRegion);
    // The region becomes the window's mask, so the shadow has to be part of it to be seen.
    if (shadow)
        m_windowRegion.CombineRgn(&m_tipRegion, &m_shadowRegion, RGN_OR);
}

// Starts from the size of Render's image, takes off shadow, margins and stem strip, and leaves
// 10,28 to 137,49 for the 150x60 tip in direction 3.
void CQVXToolTip::LayOut()
{
    RECT rect{0, 0, m_placed.width() + 1, m_placed.height() + 1};
    if (m_tip.behavior & QVXTT_SHADOW) {
        rect.right -= m_sizes[4];
        rect.bottom -= m_sizes[5];
    }
    RECT content{rect.left + m_sizes[2], rect.top + m_sizes[3], rect.right - m_sizes[2], rect.bottom - m_sizes[3]};
    if (m_shownDirection >= 2)
        content.top += m_sizes[7];
    else
        content.bottom -= m_sizes[7];
    const DWORD behavior = m_tip.behavior;
    auto place = [&](SIZE size) {
        int y = content.top;
        if (behavior & QVXTT_ICON_VCENTER)
            y = content.top + (content.bottom - size.cy - content.top) / 2;
        else if (behavior & QVXTT_ICON_BOTTOM)
            y = content.bottom - size.cy;
        m_iconRect = QRect(m_sizes[2], y, size.cx, size.cy);
        // The text starts after the picture and a margin: 10 + 16 + 10 = 36.
        content.left += size.cx + m_sizes[2];
    };
    m_iconRect = QRect();
    if (m_iconSize.cx || m_iconSize.cy)
        place(m_iconSize);
    else if (m_imageSize.cx || m_imageSize.cy)
        place(m_imageSize);
    RECT text = content;
    // The text's vertical flags apply only beside a picture; if both are set, bottom wins, while
    // for the picture centring wins.
    if (m_iconRect.isValid()) {
        if (behavior & QVXTT_TEXT_BOTTOM)
            text.top = content.bottom - m_textSize.cy;
        else if (behavior & QVXTT_TEXT_VCENTER)
            text.top = content.top + (content.bottom - m_textSize.cy - content.top) / 2;
    }
    m_content = CRect(content).qt();
    m_textRect = CRect(text).qt();
    // Deleted first, so a tip without a close box keeps no region from an earlier one.
    m_closeRegion.DeleteObject();
    if (m_closeBox)
        m_closeRegion.CreateRectRgn(content.right - 6, content.top - 6, content.right + 6, content.top + 6);
}

// Gives a null image until a tip has been shown. Pop does not reset that, so the last tip can
// still be rendered after it is hidden.
QImage CQVXToolTip::Render()
{
    if (!m_tipShown)
        return QImage();
    const int width = m_placed.width() + 1, height = m_placed.height() + 1;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // The pixels beneath, as the window never erases its background.
    if (!m_ground.isNull()) {
        image.fill(Qt::transparent);
        QPainter copy(&image);
        copy.drawImage(0, 0, m_ground);
    } else {
        image.fill(Qt::transparent);
    }
    QPainter painter(&image);
    RECT rect{0, 0, width, height};
    if (m_tip.behavior & QVXTT_SHADOW) {
        if (!m_ground.isNull()) {
            // R2_MASKPEN: what lies beneath AND the shadow colour.
            painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            FillRgn(&painter, m_shadowRegion, GetColor(24));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            // Without ground pixels the shadow is black with an opacity taken from its colour: a
            // grey of 192 gives alpha 63. The body's area is left out.
            const QColor shade = ColorFromRef(GetColor(24));
            for (const QRect& r : m_shadowRegion.qt().subtracted(m_tipRegion.qt()))
                painter.fillRect(r, QColor(0, 0, 0, 255 - qGray(shade.rgb())));
        }
        rect.right -= m_sizes[4];
        rect.bottom -= m_sizes[5];
    }
    // The background fills a plain rectangle; the clip cuts it to body and stem.
    painter.setClipRegion(m_tipRegion.qt());
    PaintBackground(&painter, rect,
                    TipBackground{m_tip.effect, m_tip.granularity, m_tip.startColor, m_tip.middleColor, m_tip.endColor},
                    m_effectImage);
    painter.setClipping(false);
    FrameRgn(&painter, m_tipRegion, GetColor(25), m_sizes[9], m_sizes[10]);
    if (!m_iconImage.isNull())
        painter.drawImage(m_iconRect, m_iconImage);
    else if (m_tip.image && m_tip.image->IsLoaded() && m_iconRect.isValid())
        painter.drawImage(m_iconRect.topLeft(), m_tip.image->Image());
    painter.setPen(QColor(0, 0, 0));
    m_markup.DrawMarkup(&painter, m_textRect.left(), m_textRect.top(), m_textRect.right() + 1, m_textRect.bottom() + 1,
                        m_tip.text, FALSE);
    if (m_closeBox) {
        // QRect's right is inclusive, so adding 1 gives the edge LayOut centred m_closeRegion on;
        // the drawn box and the clickable one must stay the same.
        const int r = m_content.right() + 1, t = m_content.top();
        FrameRect(&painter, RECT{r - 6, t - 6, r + 6, t + 6}, GetColor(25));
        painter.fillRect(QRect(r - 5, t - 5, 10, 10), Qt::white);
        painter.setPen(QColor(0, 0, 0));
        painter.drawLine(r - 4, t - 4, r + 4, t + 4);
        painter.drawLine(r + 3, t - 4, r - 5, t + 4);
    }
    return image;
}

void CQVXToolTip::Paint(QPainter& painter)
{
    // A paint with no current tool repaints the last tip.
    const QImage image = Render();
    if (image.isNull())
        return;
    // Replaces the window's pixels including alpha, so repeated paints do not build up a
    // translucent shadow.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image);
}

} // namespace QVXCtrl
