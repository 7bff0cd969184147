/*
 * Lets the user place a rectangle over a picture by mouse or arrow keys and converts it between
 * client and frame pixels. Mouse events go from OnEvent to the tracker, whose AdjustRect corrects
 * the dragged rectangle and reports it to the owner window. The tracker holds the rectangle twice,
 * as integers and as floats; Reset brings both into line and has to follow a change made outside a
 * drag. A finished change is posted to the parent, while the camera window also reports the
 * running drag. The conversions need the frame size, so it is set first.
 */
#include <presenter/SelectionRectWnd.h>

#include <presenter/clips/PIPPosition.h>

#include <platform/win/ui/Windowing.h>

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A COLORREF keeps red in its lowest byte: 0x0000FF is red, and 0x00FF00 gives QColor(0, 255, 0).
QColor ToColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Floor rather than a cast, which rounds towards zero: -0.4 becomes -1 and so stays outside the
// window, where a cast would give 0.
POINT ToPoint(const QPointF& p)
{
    return {LONG(std::floor(p.x())), LONG(std::floor(p.y()))};
}

} // namespace

// ---- CSelectionRect ----

CSelectionRect::CSelectionRect(CSelectionRectWnd* owner) : m_owner(owner)
{
    m_nStyle = solidLine | resizeInside;
    m_nHandleSize = 5;
    m_sizeMin = {1, 1};
}

// The aspect branches of AdjustRect work on from the float form, so a rectangle changed without
// this call would make the next drag start from the old place.
void CSelectionRect::Reset(const RECT& r)
{
    m_rect = r;
    m_dragStart = r;
    m_x = float(r.left);
    m_y = float(r.top);
    m_w = float(r.right - r.left);
    m_h = float(r.bottom - r.top);
}

// Corrects rect in place for the dragged handle, in this order: client edges, minimum size,
// aspect, client edges again, aspect again. The aspect comes from the rectangle at drag start, not
// from the previous step, so rounding doesn't build up over a long drag.
void CSelectionRect::AdjustRect(int hit, LPRECT rect)
{
    RECT& r = *rect;
    m_keepAspect = !(m_owner && m_owner->IsControlDown());
    const float w0 = float(std::max<LONG>(m_dragStart.right - m_dragStart.left, 1));
    const float h0 = float(std::max<LONG>(m_dragStart.bottom - m_dragStart.top, 1));

    // The short side gets the minimum and the long side follows the aspect: from 160 x 90,
    // minHeight is 20 and minWidth is int(20 * 160 / 90) = 35. With Ctrl down both are 20.
    int minWidth = m_minSide, minHeight = m_minSide;
    if (m_keepAspect) {
        if (w0 / h0 > h0 / w0)
            minWidth = int(float(m_minSide) * w0 / h0);
        else
            minHeight = int(float(m_minSide) * h0 / w0);
    }

    RECT client = {0, 0, 0, 0};
    if (m_owner)
        m_owner->GetClientRect(&client);
    const LONG cw = client.right, ch = client.bottom;
    // A move shifts the opposite edge too and so keeps the size: in a client 640 wide, 600..700
    // becomes 540..640. A resize just cuts the edge off.
    const bool moving = hit == hitMiddle;
    if (r.left < 0) {
        if (moving)
            r.right -= r.left;
        r.left = 0;
    }
    if (r.top < 0) {
        if (moving)
            r.bottom -= r.top;
        r.top = 0;
    }
    if (r.right > cw) {
        if (moving)
            r.left -= r.right - cw;
        r.right = cw;
    }
    if (r.bottom > ch) {
        if (moving)
            r.top -= r.bottom - ch;
        r.bottom = ch;
    }

    // The dragged edge gives way, so the opposite one stays put.
    if (r.right - r.left < minWidth) {
        if (hit == hitTopLeft || hit == hitBottomLeft || hit == hitLeft)
            r.left = r.right - minWidth;
        else if (hit == hitTopRight || hit == hitBottomRight || hit == hitRight)
            r.right = r.left + minWidth;
    }
    if (r.bottom - r.top < minHeight) {
        if (hit == hitTopLeft || hit == hitTopRight || hit == hitTop)
            r.top = r.bottom - minHeight;
        else if (hit == hitBottomRight || hit == hitBottomLeft || hit == hitBottom)
            r.bottom = r.top + minHeight;
    }

    const float a = m_keepAspect ? h0 / w0 : 1.0f;
    const float b = m_keepAspect ? w0 / h0 : 1.0f;
    const float width = float(r.right - r.left), height = float(r.bottom - r.top);
    if (!m_keepAspect || moving) {
        m_x = float(r.left);
        m_y = float(r.top);
        m_w = width;
        m_h = height;
    } else if (hit == hitTop || hit == hitBottom) {
        // Height leads and the width changes around the centre: 160 x 90 at x = 100, dragged to
        // height 45, gets width 80 and x = 140. The position is computed before m_w is overwritten
        // because it needs the old width; the side and left corner branches rely on the same
        // order.
        m_x += (m_w - height * b) / 2;
        m_w = height * b;
        m_y = float(r.top);
        m_h = height;
    } else if (hit == hitRight || hit == hitLeft) {
        m_x = float(r.left);
        m_w = width;
        m_y += (m_h - width * a) / 2;
        m_h = width * a;
    } else if (hit == hitTopLeft || hit == hitBottomLeft) {
        // Keeps the right edge in place: in the same example x becomes 180, and 180 + 80 is still
        // 260.
        m_x += m_w - height * b;
        m_w = height * b;
        m_y = float(r.top);
        m_h = height;
    } else { // right corners
        m_w = height * b;
        m_y = float(r.top);
        m_h = height;
    }

    // Fit into the client area, then give back the aspect on the side that shrank.
    if (m_x + m_w > float(cw)) {
        // Moves the rectangle back by its overhang before limiting its size: in a client 640 wide,
        // x = 600 with width 80 becomes x = 560.
        m_x -= m_x + m_w - float(cw);
        m_w = std::min(m_w, float(cw));
    }
    if (m_y + m_h > float(ch)) {
        m_y -= m_y + m_h - float(ch);
        m_h = std::min(m_h, float(ch));
    }
    m_x = std::max(m_x, 0.0f);
    m_y = std::max(m_y, 0.0f);
    m_w = std::min(m_w, float(cw) - m_x);
    m_h = std::min(m_h, float(ch) - m_y);
    if (m_keepAspect) {
        if (hit == hitTopLeft || hit == hitTopRight || hit == hitTop) {
            // The lost height is taken off the top so that the bottom edge holds: width 100 at
            // 16:9 allows 56.25, so a height of 90 moves m_y down by 33.75. The left handle does
            // the same for the right edge.
            const float h = std::min(m_h, m_w * a);
            m_y += std::max(m_h - h, 0.0f);
            m_h = h;
        } else if (hit == hitBottomRight || hit == hitBottomLeft || hit == hitBottom) {
            m_h = std::min(m_h, m_w * a);
        } else if (hit == hitRight) {
            m_w = std::min(m_w, m_h * b);
        } else if (hit == hitLeft) {
            const float w = std::min(m_w, m_h * b);
            m_x += std::max(m_w - w, 0.0f);
            m_w = w;
        }
    }

    r.top = LONG(m_y);
    // The small addition keeps a float sum such as 99.9999 from being truncated to 99.
    r.bottom = LONG(m_y + m_h + 0.001f);
    r.left = LONG(m_x);
    r.right = LONG(m_x + m_w + 0.001f);

    if (m_owner) {
        // Stored before sending, because the owner reads it back while it handles the message.
        m_lastAdjusted = r;
        m_lastHandle = hit;
        m_owner->SendMessage(WM_SELECTION_RECT_ADJUSTING);
    }
}

// ---- CSelectionRectWnd ----

CSelectionRectWnd::CSelectionRectWnd() : m_tracker(this) {}

CSelectionRectWnd::~CSelectionRectWnd() = default;

BOOL CSelectionRectWnd::Create(CWnd* parent, const RECT& rect, UINT id)
{
    if (GetWidget())
        return FALSE;
    auto* widget = new QWidget(parent ? parent->GetChildParent() : nullptr);
    widget->setGeometry(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    widget->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is down, and the cursor wouldn't
    // change over the handles.
    widget->setMouseTracking(true);
    SubclassWindow(widget);
    SetDlgCtrlID(int(id));
    widget->show();
    return TRUE;
}

// Doesn't rescale the present rectangle; call it before SetFrameRect.
void CSelectionRectWnd::SetFrameSize(int width, int height)
{
    m_frameWidth = width;
    m_frameHeight = height;
}

RECT CSelectionRectWnd::FrameToClient(const RECT& r) const
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(&client);
    if (m_frameWidth <= 0 || m_frameHeight <= 0)
        return r;
    const float sx = float(client.right) / float(m_frameWidth);
    const float sy = float(client.bottom) / float(m_frameHeight);
    return {LONG(float(r.left) * sx), LONG(float(r.top) * sy), LONG(float(r.right) * sx), LONG(float(r.bottom) * sy)};
}

// Rounding up undoes the truncation in FrameToClient when the client is larger than the frame: at
// frame 300 and client 400, 1 goes to 1.33, is kept as 1, then becomes 0.75 and rounds up to 1.
// The size is scaled by itself rather than from the edges, so moving a rectangle doesn't change
// its frame size.
RECT CSelectionRectWnd::ClientToFrame(const RECT& r) const
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(&client);
    if (client.right <= 0 || client.bottom <= 0)
        return r;
    const float rx = float(m_frameWidth) / float(client.right);
    const float ry = float(m_frameHeight) / float(client.bottom);
    RECT f;
    f.left = LONG(std::ceil(float(r.left) * rx));
    f.top = LONG(std::ceil(float(r.top) * ry));
    f.right = f.left + LONG(float(r.right - r.left) * rx);
    f.bottom = f.top + LONG(float(r.bottom - r.top) * ry);
    return f;
}

void CSelectionRectWnd::SetFrameRect(const RECT& rect)
{
    m_tracker.Reset(FrameToClient(rect));
    m_dragRect = m_tracker.m_rect;
    Invalidate();
}

void CSelectionRectWnd::GetFrameRect(RECT& rect) const
{
    // While a drag runs the window follows the last adjusted rectangle.
    rect = ClientToFrame(m_tracker.IsTracking() ? m_dragRect : m_tracker.NormalizedRect());
}

void CSelectionRectWnd::SetBackground(std::unique_ptr<QImage> image)
{
    m_background.reset();
    if (image && !image->isNull()) {
        RECT client = {0, 0, 0, 0};
        GetClientRect(&client);
        // The picture is stretched to the client size of this moment without regard to its aspect;
        // a later resize doesn't scale it anew. At least 1 x 1, since QPainter can't draw on a
        // null image.
        auto bitmap = std::make_unique<QImage>(std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1),
                                               image->format() == QImage::Format_Invalid ? QImage::Format_RGB32
                                                                                         : image->format());
        bitmap->fill(Qt::white);
        QPainter painter(bitmap.get());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, bitmap->width(), bitmap->height()), *image);
        painter.end();
        m_background = std::move(bitmap);
    } else {
        m_tracker.Reset({0, 0, 0, 0});
    }
    Invalidate();
}

bool CSelectionRectWnd::OnArrowKey(UINT key)
{
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN)
        return false;
    RECT client = {0, 0, 0, 0};
    GetClientRect(&client);
    const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
    // The key counts as handled even when nothing can move.
    if ((horizontal ? m_frameWidth : m_frameHeight) <= 0 || client.right <= 0 || client.bottom <= 0)
        return true;
    const float rx = float(m_frameWidth) / float(client.right);
    const float ry = float(m_frameHeight) / float(client.bottom);
    RECT r = m_tracker.NormalizedRect();
    LONG dx = 0, dy = 0;
    // Left and Up move by as many pixels as change the frame position.
    auto smallestStep = [](LONG edge, float ratio, LONG limit) {
        const LONG now = LONG(std::ceil(float(edge) * ratio));
        LONG d = 1;
        // With ratio 0.5 and edge 102 the frame position is 51; 101 still rounds up to 51 and 100
        // gives 50, so the step is 2. The limit ends the search.
        while (d < limit && LONG(std::ceil(float(edge - d) * ratio)) == now)
            ++d;
        return d;
    };
    switch (key) {
    case VK_LEFT:
        dx = -smallestStep(r.left, rx, client.right);
        break;
    case VK_UP:
        dy = -smallestStep(r.top, ry, client.bottom);
        break;
    case VK_RIGHT:
        dx = 1;
        break;
    default:
        dy = 1;
        break;
    }
    if (r.left + dx < 0 || r.top + dy < 0 || r.right + dx > client.right || r.bottom + dy > client.bottom)
        return true; // past the edge: dropped
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    m_tracker.Reset(r);
    m_dragRect = r;
    OnRectChanged();
    return true;
}

void CSelectionRectWnd::OnRectChanged()
{
    Invalidate();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_SELECTION_RECT_CHANGED);
}

void CSelectionRectWnd::DrawOverlay(QPainter& painter)
{
    m_tracker.Draw(&painter);
    const RECT r = m_tracker.NormalizedRect();
    QPen pen(ToColor(m_frameColor), 2, Qt::SolidLine);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPoint points[5] = {{int(r.left), int(r.top)},
                              {int(r.right), int(r.top)},
                              {int(r.right), int(r.bottom)},
                              {int(r.left), int(r.bottom)},
                              {int(r.left), int(r.top)}};
    painter.drawPolyline(points, 5);
    painter.restore();
}

void CSelectionRectWnd::Paint(QPainter& screen)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(&client);
    if (client.right <= 2 || client.bottom <= 2)
        return;
    QImage buffer(int(client.right), int(client.bottom), QImage::Format_RGB32);
    buffer.fill(Qt::white);
    QPainter painter(&buffer);
    if (m_background)
        painter.drawImage(0, 0, *m_background);
    DrawOverlay(painter);
    painter.end();
    screen.drawImage(0, 0, buffer);
}

bool CSelectionRectWnd::OnEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(GetWidget());
        Paint(painter);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // Recorded before tracking starts, since AdjustRect asks IsControlDown.
        m_controlDown = (mouse->modifiers() & Qt::ControlModifier) != 0;
        const POINT p = ToPoint(mouse->position());
        const int hit = m_tracker.HitTest(p);
        if (hit >= 0) {
            // Fixes the aspect for the whole drag.
            m_tracker.SetDragStart(m_tracker.NormalizedRect());
            m_tracker.BeginTrack(hit, p);
            m_dragRect = m_tracker.NormalizedRect();
        }
        SetFocus();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const POINT p = ToPoint(mouse->position());
        if (m_tracker.IsTracking()) {
            m_controlDown = (mouse->modifiers() & Qt::ControlModifier) != 0 || GetKeyState(VK_CONTROL) < 0;
            m_tracker.TrackTo(p);
            m_dragRect = m_tracker.m_rect;
            Invalidate();
            return true;
        }
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (m_tracker.GetCursorShape(p, shape))
            GetWidget()->setCursor(shape);
        else
            GetWidget()->unsetCursor();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !m_tracker.IsTracking())
            break;
        if (m_tracker.EndTrack()) {
            // Brings the float form into line with the final rectangle before the parent is told.
            m_tracker.Reset(m_tracker.NormalizedRect());
            OnRectChanged();
        }
        m_controlDown = false;
        return true;
    }
    default:
        break;
    }
    return CWnd::OnEvent(event);
}

// ---- CPIPRectWnd ----

void CPIPRectWnd::SetCameraPicture(std::unique_ptr<QImage> image)
{
    m_camera = std::move(image);
    Invalidate();
}

void CPIPRectWnd::SetOpacity(int percent)
{
    m_opacity = percent;
    Invalidate();
}

void CPIPRectWnd::ShowCameraPicture(bool show)
{
    m_showCamera = show;
    Invalidate();
}

LRESULT CPIPRectWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SELECTION_RECT_ADJUSTING) {
        // Updated before the parent is told, so that GetFrameRect called from its handler yields
        // the rectangle being adjusted.
        m_dragRect = GetTracker().GetLastAdjusted();
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_PIP_RECT_TRACKING);
        return 0;
    }
    return CSelectionRectWnd::WindowProc(message, wParam, lParam);
}

void CPIPRectWnd::DrawOverlay(QPainter& painter)
{
    // Hiding the camera picture hides the frame and the tracker with it.
    if (!m_showCamera)
        return;
    const RECT r = GetTracker().NormalizedRect();
    if (m_camera && !m_camera->isNull())
        DrawImageWithOpacity(painter, *m_camera, r.left, r.top, r.right, r.bottom, m_opacity);
    // Replaces whatever colour SetFrameColor was given: green while enabled, the system's inactive
    // border colour otherwise.
    SetFrameColor(IsWindowEnabled() ? COLORREF(0x00FF00) : GetSysColor(COLOR_INACTIVEBORDER));
    CSelectionRectWnd::DrawOverlay(painter);
}
