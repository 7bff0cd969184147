// The filter library's pictures: the built-in controller's bar (225, 20 x
// 28) and its play, pause and rewind buttons, up and down (223/224,
// 226/227, 228/229, 24 x 24), all 8 bits per pixel; placeholders of our own.
#include <resources/filters/filters_ids.h>

#include <platform/win/ui/GdiObjects.h>

#include <QPainter>
#include <QPainterPath>

namespace {

QImage Indexed(const QImage& image)
{
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

QImage Bar()
{
    QImage image(20, 28, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 28);
    g.setColorAt(0, QColor(96, 96, 104));
    g.setColorAt(1, QColor(32, 32, 40));
    p.fillRect(image.rect(), g);
    p.end();
    return Indexed(image);
}

// kind 0 play, 1 pause, 2 rewind; down buttons are darker.
QImage Button(int kind, bool down)
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(QColor(48, 48, 56));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(down ? QColor(72, 120, 176) : QColor(112, 160, 216));
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 22, 22);
    p.setBrush(Qt::white);
    if (kind == 0) {
        QPainterPath triangle;
        triangle.moveTo(9, 6);
        triangle.lineTo(18, 12);
        triangle.lineTo(9, 18);
        p.drawPath(triangle);
    } else if (kind == 1) {
        p.drawRect(8, 7, 3, 10);
        p.drawRect(13, 7, 3, 10);
    } else {
        p.drawRect(6, 7, 2, 10);
        QPainterPath triangle;
        triangle.moveTo(17, 6);
        triangle.lineTo(9, 12);
        triangle.lineTo(17, 18);
        p.drawPath(triangle);
    }
    p.end();
    return Indexed(image);
}

const bool registered = [] {
    RegisterModuleImage(ImageKind::Bitmap, IDB_SWF_PLAY_UP, [] { return Button(0, false); });
    RegisterModuleImage(ImageKind::Bitmap, IDB_SWF_PLAY_DOWN, [] { return Button(0, true); });
    RegisterModuleImage(ImageKind::Bitmap, IDB_SWF_BAR, [] { return Bar(); });
    RegisterModuleImage(ImageKind::Bitmap, IDB_SWF_PAUSE_UP, [] { return Button(1, false); });
    RegisterModuleImage(ImageKind::Bitmap, IDB_SWF_PAUSE_DOWN, [] { return Button(1, true); });
    RegisterModuleImage(ImageKind::Bitmap, IDB_SWF_REWIND_UP, [] { return Button(2, false); });
    RegisterModuleImage(ImageKind::Bitmap, IDB_SWF_REWIND_DOWN, [] { return Button(2, true); });
    return true;
}();

} // namespace
