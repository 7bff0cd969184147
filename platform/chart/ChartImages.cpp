// The toolbar's pictures of our own, drawn at 16 x 16: 7 graph properties,
// 8 data table, 10 automatic scale, 15 series legend, 22 save as image,
// 64 axes. The other places of the list are empty.
#include <platform/chart/Chart_p.h>

#include <QPainter>

namespace tavex::chart {

namespace {

QImage Blank()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

void FillDefaultImages(CImageList& images)
{
    for (int i = 0; i <= 64; ++i)
        images.SetImage(i, Blank());
    const QColor ink(0x20, 0x30, 0x60);
    {
        QImage image = Blank(); // properties: a sheet with lines
        QPainter p(&image);
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 11, 13);
        for (int y = 4; y <= 11; y += 3)
            p.drawLine(4, y, 11, y);
        p.end();
        images.SetImage(7, image);
    }
    {
        QImage image = Blank(); // data table: a grid
        QPainter p(&image);
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 13, 11);
        p.drawLine(1, 6, 14, 6);
        p.drawLine(1, 10, 14, 10);
        p.drawLine(6, 2, 6, 13);
        p.drawLine(10, 2, 10, 13);
        p.end();
        images.SetImage(8, image);
    }
    {
        QImage image = Blank(); // auto scale: bars with an up arrow
        QPainter p(&image);
        p.fillRect(2, 9, 3, 6, QColor(81, 121, 214));
        p.fillRect(6, 6, 3, 9, QColor(102, 204, 102));
        p.setPen(QPen(ink, 1));
        p.drawLine(12, 2, 12, 14);
        p.drawLine(12, 2, 10, 5);
        p.drawLine(12, 2, 14, 5);
        p.end();
        images.SetImage(10, image);
    }
    {
        QImage image = Blank(); // legend: swatches with text lines
        QPainter p(&image);
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(0, 1, 15, 13);
        p.fillRect(2, 4, 3, 3, QColor(81, 121, 214));
        p.fillRect(2, 9, 3, 3, QColor(239, 47, 65));
        p.drawLine(7, 5, 13, 5);
        p.drawLine(7, 10, 13, 10);
        p.end();
        images.SetImage(15, image);
    }
    {
        QImage image = Blank(); // save: a disk
        QPainter p(&image);
        p.setPen(ink);
        p.setBrush(QColor(0x50, 0x70, 0xB0));
        p.drawRect(1, 1, 13, 13);
        p.fillRect(4, 2, 8, 5, Qt::white);
        p.fillRect(4, 10, 8, 4, QColor(0xD0, 0xD0, 0xD0));
        p.end();
        images.SetImage(22, image);
    }
    {
        QImage image = Blank(); // axes
        QPainter p(&image);
        p.setPen(QPen(ink, 2));
        p.drawLine(3, 1, 3, 13);
        p.drawLine(3, 13, 15, 13);
        p.setPen(QPen(QColor(239, 47, 65), 1));
        p.drawLine(3, 9, 7, 5);
        p.drawLine(7, 5, 13, 7);
        p.end();
        images.SetImage(64, image);
    }
}

} // namespace tavex::chart
