/*
 * Stateless conversions between rectangles, edges and placements, plus drawing an image through a
 * colour matrix.
 */
#include <overlays/ColorMatrix.h>
#include <overlays/Geometry.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace QVXOverlayGeometry {

QRectF Offset(const QRectF& rect, QPoint by)
{
    return rect.translated(by);
}

QRectF Offset(const QRectF& rect, QPointF by)
{
    return rect.translated(by);
}

bool SamePoint(QPointF a, QPointF b)
{
    // Compares exactly, whereas the == of QPointF allows a small tolerance.
    return a.x() == b.x() && a.y() == b.y();
}

QRectF FromEdges(double left, double top, double right, double bottom)
{
    return QRectF(left, top, right - left, bottom - top);
}

void ToEdges(const QRectF& rect, double& left, double& top, double& right, double& bottom)
{
    left = rect.x();
    top = rect.y();
    right = rect.x() + rect.width();
    bottom = rect.y() + rect.height();
}

QRectF Inflate(const QRectF& rect, double n)
{
    return QRectF(rect.x() - n, rect.y() - n, rect.width() + 2 * n, rect.height() + 2 * n);
}

QRect FloorRect(const QRectF& rect)
{
    // Width and height are floored on their own, not derived from the right and bottom edges: x =
    // 0.6 with width 1.6 gives x = 0 and width 1, although the right edge lay at 2.2.
    return QRect(static_cast<int>(std::floor(rect.x())), static_cast<int>(std::floor(rect.y())),
                 static_cast<int>(std::floor(rect.width())), static_cast<int>(std::floor(rect.height())));
}

QRectF ImageRect(const QImage& image)
{
    return QRectF(0, 0, image.width(), image.height());
}

QPointF NormaliseVector(QPointF v)
{
    const double len = std::hypot(v.x(), v.y());
    // The test avoids dividing by zero.
    return len > 0 ? v / len : v;
}

QRectF MapRect(const OverlayPlacement& p, const QRectF& r)
{
    // The scale is applied before the offset, so the offset is in target units and is not scaled
    // itself.
    return QRectF(r.x() * p.scaleX + p.offsetX, r.y() * p.scaleY + p.offsetY, r.width() * p.scaleX,
                  r.height() * p.scaleY);
}

QPoint PlacementOrigin(const OverlayPlacement& p)
{
    // floor rather than a plain cast, which would round towards zero: -0.5 must give -1, not 0.
    return QPoint(static_cast<int>(std::floor(p.offsetX)), static_cast<int>(std::floor(p.offsetY)));
}

void DrawImage(QPainter& painter, const QImage& image, const QRectF& destination, const ColorMatrix& attributes)
{
    // The matrix works on the image at its own size; scaling to the destination comes afterwards.
    painter.drawImage(destination, ApplyColorMatrix(image, attributes));
}

} // namespace QVXOverlayGeometry
