/*
 * Paints the player's button pictures and two larger images with QPainter and hands them to the
 * module's image registry as callbacks, so pixels are made when a callback runs, not at
 * registration. The icon and bitmap wrappers prepare a canvas with its default pen and brush, then
 * run a small drawing function on it. Those functions receive the canvas size and place their
 * points as fractions of it. The two larger pictures use fixed pixel coordinates and are
 * registered only where loading finds no image under their id.
 */
#include <player/PlayerImages.h>

#include <platform/win/ui/GdiObjects.h>

#include <resources/manager/player_ids.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

namespace {

using Draw = std::function<void(QPainter&, double)>;

QImage Icon(int size, const Draw& draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so this fill has to come before any painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    // The drawing starts with no pen and a dark grey brush. It may change both without restoring
    // them, since the painter serves this one icon.
    draw(painter, size);
    return image;
}

// The margin is a fifth of s on each side, and x0 shifts the shape sideways only. With s = 24,
// right set and x0 = 0 the corners are (4.8, 4.8), (19.2, 12) and (4.8, 19.2).
void Triangle(QPainter& p, double s, bool right, double x0 = 0.0)
{
    const double m = s * 0.2;
    QPolygonF tri;
    if (right)
        tri << QPointF(x0 + m, m) << QPointF(x0 + s - m, s / 2) << QPointF(x0 + m, s - m);
    else
        tri << QPointF(x0 + s - m, m) << QPointF(x0 + m, s / 2) << QPointF(x0 + s - m, s - m);
    p.drawPolygon(tri);
}

// x is a position in pixels while w is a fraction of s. With s = 24 the default bar is 3.36 wide
// and runs from 4.8 down to 19.2, the same height as a Triangle of that s.
void Bar(QPainter& p, double x, double s, double w = 0.14)
{
    p.drawRect(QRectF(x, s * 0.2, s * w, s * 0.6));
}

// A positive sign draws a plus, a negative one a minus, and zero a minus crossed by a diagonal
// stroke. The strokes meet at 0.38 of s, the centre of the lens (0.12 + 0.52 / 2).
void Magnifier(QPainter& p, double s, int sign)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 40, 40), s * 0.12));
    p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.52, s * 0.52));
    p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.88, s * 0.88));
    p.setPen(QPen(QColor(40, 40, 40), s * 0.09));
    p.drawLine(QPointF(s * 0.26, s * 0.38), QPointF(s * 0.5, s * 0.38));
    if (sign > 0)
        p.drawLine(QPointF(s * 0.38, s * 0.26), QPointF(s * 0.38, s * 0.5));
    if (sign == 0)
        p.drawLine(QPointF(s * 0.3, s * 0.3), QPointF(s * 0.46, s * 0.46));
}

QImage Welcome()
{
    // This format has no transparency and the picture needs no separate fill, because the gradient
    // below covers every pixel.
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(32, 64, 112));
    sky.setColorAt(1, QColor(8, 16, 40));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    // The radii are 60, 100, 140, 180 and 220. The discs are translucent and overlap, so the
    // middle gets all five layers and the glow fades outwards.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(320, 220), 60.0 + 40 * i, 60.0 + 40 * i);
    p.setBrush(QColor(255, 142, 0));
    QPolygonF play;
    play << QPointF(290, 170) << QPointF(370, 220) << QPointF(290, 270);
    p.drawPolygon(play);
    QFont font(QStringLiteral("Arial"));
    // A size in pixels ties the text to the fixed 640 by 480 picture; a size in points would vary
    // with the screen's resolution setting.
    font.setPixelSize(40);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 330, 640, 60), Qt::AlignCenter, QStringLiteral("Tavex"));
    font.setPixelSize(18);
    font.setBold(false);
    // The painter keeps its own copy of the font, so the smaller, lighter one has to be set again
    // to take effect.
    p.setFont(font);
    p.drawText(QRect(0, 385, 640, 30), Qt::AlignCenter, QStringLiteral("Choose a recording, task or clip to play"));
    return image;
}

QImage HitMarker()
{
    // Magenta is the transparent colour of the overlay that draws it.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    // Smoothed edges would mix red with magenta into shades that no longer match the transparent
    // colour and would stay visible as a fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(128, 0, 0), 2));
    p.setBrush(QColor(230, 30, 30));
    QPolygon arrow;
    arrow << QPoint(6, 6) << QPoint(40, 18) << QPoint(28, 28) << QPoint(54, 54) << QPoint(46, 58) << QPoint(22, 34)
          << QPoint(14, 44);
    p.drawPolygon(arrow);
    return image;
}

} // namespace

// The work hangs on the initialisation of a local static, which the language runs once even with
// several threads calling; later calls register nothing.
void RegisterPlayerImages()
{
    static const bool registered = [] {
        auto icon = [](UINT id, int size, Draw draw) {
            // Size and drawing are captured by value because the callback outlives this call and
            // the lambda's parameters.
            RegisterModuleImage(ImageKind::Icon, id, [size, draw] { return Icon(size, draw); });
        };
        icon(IDB_PLAYER_PLAY, 24, [](QPainter& p, double s) { Triangle(p, s, true); });
        icon(IDB_PLAYER_PAUSE, 24, [](QPainter& p, double s) {
            Bar(p, s * 0.25, s, 0.18);
            Bar(p, s * 0.57, s, 0.18);
        });
        icon(IDB_PLAYER_STEP_BACK, 24, [](QPainter& p, double s) {
            Bar(p, s * 0.18, s);
            // Scaled to 0.8 and shifted by 0.2 of s, the triangle begins right of the bar: at 24
            // pixels the bar ends at x = 7.68 and the triangle starts at 8.64.
            Triangle(p, s * 0.8, false, s * 0.2);
        });
        icon(IDB_PLAYER_STEP_FORWARD, 24, [](QPainter& p, double s) {
            Triangle(p, s * 0.8, true, 0);
            Bar(p, s * 0.68, s);
        });
        icon(IDB_PLAYER_PLAY_ITEM, 24, [](QPainter& p, double s) {
            Bar(p, s * 0.14, s, 0.1);
            Triangle(p, s * 0.72, true, s * 0.2);
            Bar(p, s * 0.76, s, 0.1);
        });
        icon(IDB_PLAYER_SEL_START, 16, [](QPainter& p, double s) {
            Bar(p, s * 0.2, s, 0.16);
            p.drawPolygon(QPolygonF() << QPointF(s * 0.4, s * 0.3) << QPointF(s * 0.85, s * 0.5)
                                      << QPointF(s * 0.4, s * 0.7));
        });
        icon(IDB_PLAYER_SEL_END, 16, [](QPainter& p, double s) {
            Bar(p, s * 0.64, s, 0.16);
            p.drawPolygon(QPolygonF() << QPointF(s * 0.6, s * 0.3) << QPointF(s * 0.15, s * 0.5)
                                      << QPointF(s * 0.6, s * 0.7));
        });
        icon(IDB_PLAYER_CREATE_TASK, 16, [](QPainter& p, double s) {
            p.setBrush(QColor(255, 142, 0));
            p.drawRoundedRect(QRectF(s * 0.1, s * 0.3, s * 0.8, s * 0.4), 2, 2);
        });
        icon(IDB_PLAYER_CREATE_CLIP, 16, [](QPainter& p, double s) {
            p.setBrush(QColor(90, 90, 210));
            p.drawRect(QRectF(s * 0.1, s * 0.25, s * 0.8, s * 0.5));
            p.setBrush(Qt::white);
            // Three white holes along the top edge, starting at 0.18, 0.43 and 0.68 of the width.
            for (int i = 0; i < 3; ++i)
                p.drawRect(QRectF(s * (0.18 + 0.25 * i), s * 0.3, s * 0.12, s * 0.1));
        });
        icon(IDB_PLAYER_CREATE_MARKER, 16, [](QPainter& p, double s) {
            p.setBrush(QColor(0, 150, 0));
            p.drawPolygon(QPolygonF() << QPointF(s * 0.25, s * 0.1) << QPointF(s * 0.75, s * 0.1)
                                      << QPointF(s * 0.75, s * 0.9) << QPointF(s * 0.5, s * 0.65)
                                      << QPointF(s * 0.25, s * 0.9));
        });
        icon(IDB_PLAYER_ZOOM_IN, 16, [](QPainter& p, double s) { Magnifier(p, s, 1); });
        icon(IDB_PLAYER_ZOOM_OUT, 16, [](QPainter& p, double s) { Magnifier(p, s, -1); });
        icon(IDB_PLAYER_ZOOM_ITEM, 16, [](QPainter& p, double s) { Magnifier(p, s, 0); });
        // Unlike the icons these are opaque, black on white, fixed at 16 pixels and drawn without
        // smoothing.
        auto bitmap = [](UINT id, Draw draw) {
            RegisterModuleImage(ImageKind::Bitmap, id, [draw] {
                QImage image(16, 16, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter p(&image);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                draw(p, 16);
                return image;
            });
        };
        bitmap(IDB_PLAYER_DOCK, [](QPainter& p, double s) {
            p.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.14));
            p.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.1, s * 0.7));
            p.drawRect(QRectF(s * 0.75, s * 0.15, s * 0.1, s * 0.7));
            p.drawRect(QRectF(s * 0.15, s * 0.75, s * 0.7, s * 0.1));
        });
        bitmap(IDB_PLAYER_SHRINK, [](QPainter& p, double s) {
            p.drawPolygon(QPolygonF() << QPointF(s * 0.1, s * 0.1) << QPointF(s * 0.45, s * 0.1)
                                      << QPointF(s * 0.1, s * 0.45));
            p.drawPolygon(QPolygonF() << QPointF(s * 0.9, s * 0.9) << QPointF(s * 0.55, s * 0.9)
                                      << QPointF(s * 0.9, s * 0.55));
        });
        // Loading is tried first, so an image already available under the id is kept and the drawn
        // one only fills the gap. The hit marker below follows the same rule.
        if (LoadModuleImage(ImageKind::Png, IDB_WELCOME).isNull())
            RegisterModuleImage(ImageKind::Png, IDB_WELCOME, [] { return Welcome(); });
        if (LoadModuleImage(ImageKind::Png, IDB_HIT_MARKER).isNull())
            RegisterModuleImage(ImageKind::Png, IDB_HIT_MARKER, [] { return HitMarker(); });
        return true;
    }();
    (void)registered;
}
