/*
 * Fits a picture to its place in the frame and paints it there, turning it into a relief once if
 * asked. Render loads the picture if there is none, resamples it, applies the colour key, has
 * EmbossCurrentImage work on the result and then paints. The prepared picture replaces
 * SourceImage, so a later drawing starts from the output of the one before. Lock is held from the
 * loading to the painting.
 */
#include <filters/OverlayImageEmboss.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

// Direction 0 with factor 1 gives a top row of 1, a middle row of 0 and a bottom row of -1. An
// unknown direction leaves every cell 0, from which EmbossCurrentImage makes a wholly transparent
// picture.
void COverlayImageEmboss::BuildEmbossKernel(int direction, int factor, int kernel[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kernel[r][c] = 0;
    // (row, column) of the +1 cells; the -1 cells mirror them through the centre.
    static const int plus[8][3][2] = {
        {{0, 0}, {0, 1}, {0, 2}}, {{0, 1}, {0, 2}, {1, 2}}, {{0, 2}, {1, 2}, {2, 2}}, {{1, 2}, {2, 1}, {2, 2}},
        {{2, 0}, {2, 1}, {2, 2}}, {{1, 0}, {2, 0}, {2, 1}}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {0, 1}, {1, 0}},
    };
    if (direction < 0 || direction > 7)
        return;
    for (const auto& cell : plus[direction]) {
        kernel[cell[0]][cell[1]] = factor;
        kernel[2 - cell[0]][2 - cell[1]] = -factor;
    }
}

void COverlayImageEmboss::EmbossCurrentImage()
{
    const QImage* current = CurrentSourceImage();
    if (!current || current->isNull())
        return;
    const QImage source = current->convertToFormat(QImage::Format_ARGB32);
    const int w = source.width(), h = source.height();
    // Grey levels through the luminance weights; alpha stays.
    QImage grey(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int g = std::clamp(
                static_cast<int>(0.30 * qRed(in[x]) + 0.59 * qGreen(in[x]) + 0.11 * qBlue(in[x]) + 0.5), 0, 255);
            out[x] = qRgba(g, g, g, qAlpha(in[x]));
        }
    }
    int k[3][3];
    BuildEmbossKernel(EmbossDirection, 1, k);
    auto* relief = new QImage(w, h, QImage::Format_ARGB32);
    // The kernel needs all eight neighbours, so the outermost pixels keep this transparent fill.
    relief->fill(0);
    for (int y = 1; y <= h - 2; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(relief->scanLine(y));
        for (int x = 1; x <= w - 2; ++x) {
            int s = 0;
            for (int r = -1; r <= 1; ++r) {
                const QRgb* row = reinterpret_cast<const QRgb*>(grey.constScanLine(y + r));
                for (int c = -1; c <= 1; ++c)
                    s += k[r + 1][c + 1] * int(row[x + c] & 0xFF);
            }
            // With direction 0, a row of 200s above and a row of 80s below give s = 360 and v =
            // 60. Depth 2 makes e = 120, so level 247 at alpha 120; depth 3 gives 180, held at
            // 128. Flat areas get e = 0 and vanish.
            const int v = s / 6;
            const double scaled = std::trunc(double(v) * EmbossDepth);
            const int e = static_cast<int>(std::clamp(scaled, -127.0, 128.0));
            const int level = (e + 127) & 0xFF;
            out[x] = qRgba(level, level, level, std::abs(e));
        }
    }
    SourceImage.reset(relief);
    m_lentImage = nullptr;
}

void COverlayImageEmboss::Render(QImage* frame, BITMAPINFOHEADER* header, REFERENCE_TIME, REFERENCE_TIME)
{
    SIZE size = {0, 0};
    if (header)
        size = {GetFrameWidth(header), std::abs(GetFrameHeight(header))};
    int offsetX = 0, offsetY = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    ComputePlacement(size, offsetX, scaleX, offsetY, scaleY);

    CSingleLock lock(&Lock, TRUE);
    if (!CurrentSourceImage() || CurrentSourceImage()->isNull())
        LoadSourceImage();
    const QImage* current = CurrentSourceImage();
    if (!current || current->isNull())
        return;

    // Resample to the destination size, keying out the transparent colour.
    const int w = static_cast<int>(RectDest_Width), h = static_cast<int>(RectDest_Height);
    // The product is taken in 64 bits because two large sides could overflow an int; the limit of
    // 67,108,864 pixels keeps the copy within 256 MB.
    if (w <= 0 || h <= 0 || qint64(w) * h > (qint64(1) << 26))
        return;
    auto resampled = std::make_unique<QImage>(w, h, QImage::Format_ARGB32);
    resampled->fill(0);
    {
        QPainter p(resampled.get());
        p.setRenderHint(QPainter::SmoothPixmapTransform, SmoothScale != 0);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRect(0, 0, w, h), *current);
    }
    if (UseTColor) {
        // The key is compared as 0xRRGGBB without alpha and after scaling, so edge pixels blended
        // by smooth scaling may no longer match.
        const QRgb key = clrTransparent & 0xFFFFFF;
        for (int y = 0; y < h; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(resampled->scanLine(y));
            for (int x = 0; x < w; ++x)
                if ((row[x] & 0xFFFFFF) == key)
                    row[x] = 0;
        }
    }
    // current may point at the picture replaced here, so it must not be read below.
    SourceImage = std::move(resampled);
    m_lentImage = nullptr;

    // Without EmbossPending a second drawing would emboss the relief itself.
    if (Emboss && EmbossPending) {
        EmbossCurrentImage();
        EmbossPending = FALSE;
    }
    if (!frame)
        return;
    QPainter painter(frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(std::clamp(double(Opacity), 0.0, 1.0));
    const QRect dest(static_cast<int>(std::floor(RectDest_X * scaleX + offsetX)),
                     static_cast<int>(std::floor(RectDest_Y * scaleY + offsetY)),
                     static_cast<int>(std::floor(RectDest_Width * scaleX)),
                     static_cast<int>(std::floor(RectDest_Height * scaleY)));
    painter.drawImage(dest, *SourceImage);
}
