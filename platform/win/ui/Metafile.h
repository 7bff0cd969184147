// Enhanced metafiles of our own: CEmfPaintDevice is a QPaintDevice whose
// engine writes what QPainter draws as EMF records (rectangles as
// EMR_RECTANGLE, lines and polygons as 16-bit point lists, text as
// EMR_EXTTEXTOUTW with its font, pictures and gradient fills as an embedded
// DIB through EMR_STRETCHDIBITS), framed at 96 dots per inch. The player
// draws such a file again; it reads only what the writer writes, checks
// every record's size against the file, skips unknown records, and answers
// no picture for a damaged file. Gdiplus::Bitmap::FromFile plays EMF files
// through it. Tests: platform/chart/tests/ChartExportTest.cpp.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <memory>

class CEmfPaintEngine;

class CEmfPaintDevice : public QPaintDevice
{
public:
    explicit CEmfPaintDevice(const QSize& size);
    ~CEmfPaintDevice() override;
    QPaintEngine* paintEngine() const override;
    // The file's bytes: header, records, end record (after the painter ended).
    QByteArray Bytes() const;
    // Writes the file through a temporary file renamed over the target.
    bool Save(const QString& path) const;
    QSize Size() const { return m_size; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    std::unique_ptr<CEmfPaintEngine> m_engine;
};

// The metafile's picture at its frame's size on white, or a null image when
// the bytes are not a metafile that the player can read whole.
QImage PlayEnhMetaFile(const QByteArray& bytes);
// True when the bytes start as an enhanced metafile (type 1, " EMF").
bool IsEnhMetaFile(const QByteArray& bytes);

// Record types the writer uses.
namespace tavex::emf {
constexpr quint32 EMR_HEADER = 1;
constexpr quint32 EMR_POLYLINE16 = 87;
constexpr quint32 EMR_POLYGON16 = 86;
constexpr quint32 EMR_EOF = 14;
constexpr quint32 EMR_SETBKMODE = 18;
constexpr quint32 EMR_SETTEXTALIGN = 22;
constexpr quint32 EMR_SETTEXTCOLOR = 24;
constexpr quint32 EMR_SELECTOBJECT = 37;
constexpr quint32 EMR_CREATEPEN = 38;
constexpr quint32 EMR_CREATEBRUSHINDIRECT = 39;
constexpr quint32 EMR_DELETEOBJECT = 40;
constexpr quint32 EMR_ELLIPSE = 42;
constexpr quint32 EMR_RECTANGLE = 43;
constexpr quint32 EMR_STRETCHDIBITS = 81;
constexpr quint32 EMR_EXTCREATEFONTINDIRECTW = 82;
constexpr quint32 EMR_EXTTEXTOUTW = 84;
constexpr quint32 kStockNullBrush = 0x80000005u;
constexpr quint32 kStockNullPen = 0x80000008u;
} // namespace tavex::emf
