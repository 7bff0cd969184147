/*
 * Draws images with one colour left out, and answers device questions from fixed values plus one
 * atomic override of the colour depth, which GetDeviceCaps reads through DisplayBitsPerPixel.
 */
#include <platform/win/ui/GdiBlt.h>

#include <platform/win/ui/GdiObjects.h>

#include <QImage>
#include <QPainter>

#include <atomic>

namespace {
std::atomic<int> g_bitsPerPixel{0};
}

BOOL TransparentBlt(QPainter* dest, int x, int y, int width, int height, const QImage& source, int sx, int sy,
                    int sourceWidth, int sourceHeight, COLORREF transparent)
{
    if (!dest || source.isNull() || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return FALSE;
    QImage part = source.copy(sx, sy, sourceWidth, sourceHeight).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    // The alpha byte is masked out of the comparison, so a pixel matches by colour alone. A match
    // becomes 0, fully transparent, and the target shows through.
    for (int row = 0; row < part.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
        for (int col = 0; col < part.width(); ++col)
            if ((line[col] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[col] = 0;
    }
    // Stretched after the colour is removed and without smoothing, so no blend of the left-out
    // colour appears along the edges.
    if (part.size() != QSize(width, height))
        part = part.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    dest->drawImage(x, y, part);
    return TRUE;
}

int GetDeviceCaps(QPainter* dc, int index)
{
    (void)dc;
    switch (index) {
    case BITSPIXEL:
        return tavex::win::DisplayBitsPerPixel();
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return SCREEN_DPI;
    default:
        return 0;
    }
}

namespace tavex::win {

int DisplayBitsPerPixel()
{
    // Zero or less means no override: 8 is reported as 8, 0 as 32.
    const int bits = g_bitsPerPixel.load();
    return bits > 0 ? bits : 32;
}

void SetDisplayBitsPerPixelForTests(int bits)
{
    g_bitsPerPixel = bits;
}

} // namespace tavex::win
