/*
 * Paints the still pictures of two preview windows, a logo fitted into the client area and a
 * poster that can be shrunk or scrolled. Both answer WM_PAINT themselves and pass other messages
 * to CMoviePreviewWnd. For the poster, a new picture or a changed shrink setting goes through
 * UpdateVideoWindow, which computes the rectangle that Paint later reads.
 */
#include <player/StillPreviews.h>

#include <player/PlayerImages.h>

#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Windowing.h>

#include <resources/manager/player_ids.h>

#include <QPainter>
#include <QWidget>

CLogoPreview::CLogoPreview()
{
    RegisterPlayerImages();
    m_image = LoadModuleImage(ImageKind::Png, IDB_WELCOME);
}

// Keeps the proportions and centres the picture. A 1600 x 400 picture in an 800 x 600 client
// becomes 800 x 200 at y = 200. The products are 64 bit so that large sizes cannot overflow. An
// empty size gives an empty rectangle, and Paint then fills the client with black.
QRect CLogoPreview::FitRect(const QSize& image, const QSize& client)
{
    if (image.isEmpty() || client.isEmpty())
        return {};
    // Full width when the picture is relatively wider than the client.
    if (static_cast<qint64>(image.width()) * client.height() > static_cast<qint64>(client.width()) * image.height()) {
        const int h = static_cast<int>(static_cast<qint64>(client.width()) * image.height() / image.width());
        return QRect(0, (client.height() - h) / 2, client.width(), h);
    }
    const int w = static_cast<int>(static_cast<qint64>(client.height()) * image.width() / image.height());
    return QRect((client.width() - w) / 2, 0, w, client.height());
}

LRESULT CLogoPreview::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        Paint();
        return 0;
    }
    return CMoviePreviewWnd::WindowProc(message, wParam, lParam);
}

void CLogoPreview::Paint()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    RECT client{};
    GetClientRect(&client);
    const QSize size(client.right, client.bottom);
    const QRect target = FitRect(m_image.size(), size);
    QPainter painter(widget);
    QRegion black(0, 0, size.width(), size.height());
    // The black reaches one pixel under the picture's edge, so no gap can show there, while the
    // middle is not painted twice.
    if (!target.isEmpty())
        black -= QRegion(target.adjusted(1, 1, -1, -1));
    painter.setClipRegion(black);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    // Clipping must be off again, or the inside of the picture would be cut away.
    painter.setClipping(false);
    if (!target.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }
}

void CPosterPreview::SetPoster(std::unique_ptr<QImage> image, LONGLONG position, LONGLONG duration)
{
    // Takes ownership. Moving in a pointer that is already held would delete the picture and keep
    // a dangling pointer, so the second owner lets go instead. A null image gives size 0 x 0 and a
    // black window.
    if (image.get() != m_image.get())
        m_image = std::move(image);
    else
        (void)image.release(); // the same picture again: held once
    m_width = m_image ? m_image->width() : 0;
    m_height = m_image ? m_image->height() : 0;
    m_position = position;
    m_duration = duration;
    UpdateVideoWindow(true, false);
}

HRESULT CPosterPreview::UpdateVideoWindow(bool, bool)
{
    if (!GetWidget())
        return E_FAIL;
    // A call arriving while the update is still running returns at once, which prevents recursion.
    if (m_busy)
        return 0;
    m_busy = true;
    ComputePictureRect(m_width, m_height);
    UpdateScrollBars();
    Invalidate();
    m_busy = false;
    return 0;
}

void CPosterPreview::SetShrinkToFit(bool on)
{
    CMoviePreviewWnd::SetShrinkToFit(on);
    UpdateVideoWindow(true, false);
}

bool CPosterPreview::ScrollBy(int dx, int dy, bool apply)
{
    const bool moved = CMoviePreviewWnd::ScrollBy(dx, dy, apply);
    Invalidate();
    return moved;
}

LRESULT CPosterPreview::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        Paint();
        return 0;
    }
    return CMoviePreviewWnd::WindowProc(message, wParam, lParam);
}

void CPosterPreview::Paint()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    RECT client{};
    GetClientRect(&client);
    QPainter painter(widget);
    painter.fillRect(QRect(0, 0, client.right, client.bottom), Qt::black);
    if (!m_image || m_image->isNull())
        return;
    const RECT picture = GetPictureRect();
    QRect target(picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top);
    // At full size a horizontal scroll position of 40 draws the picture 40 pixels further left.
    if (!IsShrinkToFit())
        target.translate(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *m_image);
}
