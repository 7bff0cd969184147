/*
 * Draws the text, ellipse and rectangle callouts straight onto the frame with QPainter, keeping no
 * bitmap between calls. Each Render passes its sample's start time down to FadedColor, which works
 * the fade into the alpha of every brush, pen and text colour. The shapes paint fill, then
 * outline, then their text, which is measured and centred in the shape's box. The rectangle also
 * draws a selection frame and tracker, and takes Lock just for that last step.
 */
#include <overlays/OverlayText.h>

#include <platform/win/RectTracker.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace {

QColor ToQColor(OverlayColor argb)
{
    return QColor::fromRgba(static_cast<QRgb>(argb));
}

// Values not listed, 2 among them, give a round join.
Qt::PenJoinStyle ToJoin(int lineJoin)
{
    switch (lineJoin) {
    case 0:
        return Qt::MiterJoin;
    case 1:
        return Qt::BevelJoin;
    case 3:
        return Qt::SvgMiterJoin;
    default:
        return Qt::RoundJoin;
    }
}

} // namespace

// Scales only the alpha byte and keeps the colour bits. The result is truncated: alpha 255 at a
// fade of 0.5 gives 127.5, stored as 127.
OverlayColor COverlayDrawing::FadedColor(OverlayColor colour, REFERENCE_TIME time) const
{
    double a = static_cast<double>(colour >> 24) / 255.0;
    if (a < 0.0 || a > 1.0)
        a = 1.0;
    a *= GetFadeFactor(time);
    const auto alpha = static_cast<OverlayColor>(std::trunc(a * 255.0)) & 0xFF;
    return (colour & 0x00FFFFFF) | (alpha << 24);
}

// Each later test overwrites the earlier result instead of adding to it: italic with underline
// yields underline alone, and a weight of 700 displaces both. Bold with italic is the one
// combination kept. The weight must be exactly 700, so 800 does not count as bold.
int COverlayText::FontStyleOf(const LOGFONT& font)
{
    int style = StyleRegular;
    if (font.lfItalic == 1)
        style = StyleItalic;
    if (font.lfStrikeOut == 1)
        style = StyleStrikeout;
    if (font.lfUnderline == 1)
        style = StyleUnderline;
    if (font.lfWeight == 700)
        style = StyleBold;
    if (font.lfItalic == 1 && font.lfWeight == 700)
        style = StyleBoldItalic;
    return style;
}

QFont COverlayText::MakeFont() const
{
    int length = 0;
    // A face name may fill the whole array with no terminating zero, so the scan is bounded by
    // LF_FACESIZE.
    while (length < LF_FACESIZE && TextFont.lfFaceName[length])
        ++length;
    QFont font(QString::fromUtf16(TextFont.lfFaceName, length));
    // A character height (negative) is taken as its size.
    font.setPixelSize(std::max(1, std::abs(static_cast<int>(TextFont.lfHeight))));
    const int style = FontStyleOf(TextFont);
    font.setBold(style & StyleBold);
    font.setItalic(style & StyleItalic);
    font.setUnderline(style & StyleUnderline);
    font.setStrikeOut(style & StyleStrikeout);
    return font;
}

void COverlayText::MeasureText(QPainter& painter, const CString& text, const QFont& font, int& width, int& height)
{
    (void)painter;
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, text.qt());
    width = bounds.width() + 1;
    height = bounds.height() + 1;
}

void COverlayText::DrawText(QPainter& painter, double x, double y, REFERENCE_TIME time) const
{
    if (NonRichText.IsEmpty())
        return;
    painter.setRenderHint(QPainter::TextAntialiasing, AntiAliasText != 0);
    painter.setFont(MakeFont());
    painter.setPen(ToQColor(FadedColor(TextColor, time)));
    // A layout box of no size: neither wrapped nor clipped.
    painter.drawText(QRectF(x, y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, NonRichText.qt());
}

void COverlayText::DrawCentredText(QPainter& painter, double x, double y, double w, double h, REFERENCE_TIME time) const
{
    if (NonRichText.IsEmpty())
        return;
    int tw = 0, th = 0;
    MeasureText(painter, NonRichText, MakeFont(), tw, th);
    // The halves of the text size are integer divisions: a text 51 wide in a box 200 wide starts
    // at x + 100 - 25, which is x + 75.
    DrawText(painter, x + w * 0.5 - tw / 2, y + h * 0.5 - th / 2, time);
}

void COverlayText::Render(QImage* frame, BITMAPINFOHEADER*, REFERENCE_TIME start, REFERENCE_TIME)
{
    if (!frame || frame->isNull())
        return;
    QPainter painter(frame);
    DrawText(painter, RectDest_X, RectDest_Y, start);
}

void COverlayEllipse::Render(QImage* frame, BITMAPINFOHEADER*, REFERENCE_TIME start, REFERENCE_TIME)
{
    if (!frame || frame->isNull())
        return;
    QPainter painter(frame);
    painter.setRenderHint(QPainter::Antialiasing, AntiAliasShapes != 0);
    const QRectF box(EllipseX, EllipseY, EllipseWidth, EllipseHeight);
    // Fill and outline are separate passes so that each colour fades from its own alpha; the
    // outline comes second and lies over the edge of the fill.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(FadedColor(BrushColor, start)));
    painter.drawEllipse(box);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ToQColor(FadedColor(PenColor, start)), 1));
    painter.drawEllipse(box);
    DrawCentredText(painter, EllipseX, EllipseY, EllipseWidth, EllipseHeight, start);
}

// Decides each axis separately: a movie that fits is centred at scale 1, while a larger one, or
// ScaleToFrame, is scaled to the frame with no offset. A movie 640 wide in a frame of 800 gets dx
// 80. One 1600 wide gets sx 0.5 and dx 0, so a rectangle at 100 of width 200 has left 49 and right
// 148. The right and bottom returned are inclusive.
bool COverlayRectangle::SelectionFrame(int frameWidth, int frameHeight, RECT& frame) const
{
    if (!HasMovieSize())
        return false;
    int dx = (frameWidth - MovieWidth) / 2;
    int dy = (frameHeight - MovieHeight) / 2;
    double sx = 1.0, sy = 1.0;
    if (dx < 0 || ScaleToFrame) {
        sx = static_cast<double>(frameWidth) / MovieWidth;
        dx = 0;
    }
    if (dy < 0 || ScaleToFrame) {
        sy = static_cast<double>(frameHeight) / MovieHeight;
        dy = 0;
    }
    const int w = static_cast<int>(std::trunc(RectangleWidth * sx));
    const int h = static_cast<int>(std::trunc(RectangleHeight * sy));
    frame.left = static_cast<int>(std::trunc(sx * RectangleX)) + dx - 1;
    frame.top = static_cast<int>(std::trunc(sy * RectangleY)) + dy - 1;
    frame.right = frame.left + w - 1;
    frame.bottom = frame.top + h - 1;
    return true;
}

void COverlayRectangle::Render(QImage* frame, BITMAPINFOHEADER* header, REFERENCE_TIME start, REFERENCE_TIME)
{
    if (!frame || frame->isNull() || !header)
        return;
    // The height can be negative for a top-down bitmap, and placement needs its magnitude.
    const int fw = GetFrameWidth(header), fh = std::abs(GetFrameHeight(header));
    int ox = 0, oy = 0;
    float sx = 1.0f, sy = 1.0f;
    ComputePlacement({fw, fh}, ox, sx, oy, sy);

    QPainter painter(frame);
    painter.setRenderHint(QPainter::Antialiasing, AntiAliasShapes != 0);
    const QRectF box(RectangleX + ox, RectangleY + oy, RectangleWidth, RectangleHeight);
    painter.fillRect(box, ToQColor(FadedColor(BrushColor, start)));
    QPen pen(ToQColor(FadedColor(PenColor, start)), PenWidth);
    pen.setJoinStyle(ToJoin(LineJoin));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    DrawCentredText(painter, box.x(), box.y(), box.width(), box.height(), start);

    if (!Selected)
        return;
    // Held until the return because the tracker's rectangle is changed for the draw and restored
    // afterwards; another thread taking Lock never sees the temporary value.
    CSingleLock lock(&Lock, TRUE);
    RECT sel;
    if (!Tracker || !SelectionFrame(fw, fh, sel))
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(SelectionColor), 4));
    // SelectionFrame's corners are inclusive, so the width and height each need one added.
    painter.drawRect(QRect(sel.left, sel.top, sel.right - sel.left + 1, sel.bottom - sel.top + 1));
    const RECT previous = Tracker->m_rect;
    Tracker->m_rect = sel;
    Tracker->Draw(&painter);
    Tracker->m_rect = previous;
}
