// Drawing of the picture kinds.
#include <overlays/ColorMatrix.h>
#include <overlays/OverlayImage.h>

#include <QImage>
#include <QPainter>

void COverlay::BuildShadowImage(const QImage*, int, int, int, int, COLORREF, int, QImage** out)
{
    if (out)
        *out = nullptr;
}

POINT COverlayImage::GetTextOffset() const
{
    return {TextLeftIndent, TextTopIndent};
}

std::pair<double, double> COverlayImage::MapPolygonPoint(double, double) const
{
    return {0.0, 0.0};
}

QVXCalloutEffects::CalloutShape COverlayImage::MapPolygon(const QVXCalloutEffects::CalloutShape& shape) const
{
    return shape;
}

ColorMatrix COverlayImage::MakeAlphaAttributes(float)
{
    return {};
}

ColorMatrix COverlayImage::MakeColorRemapAttributes(OverlayColor, OverlayColor, float)
{
    return {};
}

void COverlayImage::DrawSelection(QPainter&, const BITMAPINFOHEADER*) {}

void COverlayImageAbove::RebuildImage(QImage*) {}

void COverlayImageAbove::BuildCache(const QImage&, int, int) {}

void COverlayImageAbove::Render(QImage*, BITMAPINFOHEADER*, REFERENCE_TIME, REFERENCE_TIME) {}

void COverlaySpotlight::Render(QImage*, BITMAPINFOHEADER*, REFERENCE_TIME, REFERENCE_TIME) {}
