// Small rectangle and image helpers of the overlay renderers and the filter
// library's image overlays. Tests: tests/test_geometry.cpp.
#pragma once

#include <overlays/Overlay.h>

#include <QPointF>
#include <QRect>
#include <QRectF>

class QImage;
class QPainter;
struct ColorMatrix;

namespace QVXOverlayGeometry {

QRectF Offset(const QRectF& rect, QPoint by);
QRectF Offset(const QRectF& rect, QPointF by);
bool SamePoint(QPointF a, QPointF b);
// (left, top, right, bottom) to (x, y, width, height) and back.
QRectF FromEdges(double left, double top, double right, double bottom);
void ToEdges(const QRectF& rect, double& left, double& top, double& right, double& bottom);
// (x - n, y - n, width + 2n, height + 2n).
QRectF Inflate(const QRectF& rect, double n);
// Each coordinate rounded down.
QRect FloorRect(const QRectF& rect);
// (0, 0, width, height) of the image.
QRectF ImageRect(const QImage& image);
// A vector of length 1, or zero for zero.
QPointF NormaliseVector(QPointF v);

// (x sx + ox, y sy + oy, w sx, h sy) and the transform's origin, rounded down.
QRectF MapRect(const OverlayPlacement& placement, const QRectF& rect);
QPoint PlacementOrigin(const OverlayPlacement& placement);

// The whole image into the destination, through the colour matrix.
void DrawImage(QPainter& painter, const QImage& image, const QRectF& destination, const ColorMatrix& attributes);

} // namespace QVXOverlayGeometry
