// The EMF writer: a paint engine that turns QPainter's calls into records.
#include <platform/win/ui/Metafile.h>

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextItem>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace tavex::emf;

namespace {

// Builds one record: type, size, then the fields in call order. The setters return the record so
// that calls chain, and Done closes it.
class CRecord
{
public:
    // The zero holds the place of the size at offset 4, which Done fills in.
    explicit CRecord(quint32 type) { U32(type).U32(0); }
    CRecord& U32(quint32 v)
    {
        m_bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    CRecord& I32(qint32 v) { return U32(static_cast<quint32>(v)); }
    CRecord& U16(quint16 v)
    {
        m_bytes.append(reinterpret_cast<const char*>(&v), 2);
        return *this;
    }
    CRecord& F32(float v)
    {
        m_bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    // Writes inclusive edges, since QRect::right() is left + width - 1: a 10 by 10 rectangle at
    // the origin gives 0, 0, 9, 9.
    CRecord& Rect(const QRect& r) { return I32(r.left()).I32(r.top()).I32(r.right()).I32(r.bottom()); }
    CRecord& Bytes(const QByteArray& b)
    {
        m_bytes.append(b);
        return *this;
    }
    // Fills up to the next multiple of four, counted from the start of the record.
    CRecord& Pad()
    {
        while (m_bytes.size() % 4)
            m_bytes.append('\0');
        return *this;
    }
    qsizetype Size() const { return m_bytes.size(); }
    QByteArray Done()
    {
        Pad();
        // Taken after padding, because the stored size covers the 8 bytes of type and size, the
        // fields and the padding; a player steps to the next record by it.
        const quint32 size = static_cast<quint32>(m_bytes.size());
        std::memcpy(m_bytes.data() + 4, &size, 4);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

// A COLORREF has red in the low byte, so red 1, green 2, blue 3 gives 0x00030201. Alpha is dropped
// and the top byte stays 0.
quint32 ColorRef(const QColor& c)
{
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8) |
           (static_cast<quint32>(c.blue()) << 16);
}

// A DIB of a picture: BITMAPINFOHEADER and bottom-up 32-bit rows.
QByteArray DibHeader(const QImage& image)
{
    CRecord r(0); // a scratch buffer; the first 8 bytes are cut off below
    // The positive height declares the rows bottom-up, the order DibBits delivers them in.
    r.U32(40)
        .I32(image.width())
        .I32(image.height())
        .U16(1)
        .U16(32)
        .U32(0)
        .U32(static_cast<quint32>(image.width() * image.height() * 4));
    // 3780 pixels per metre is 96 dots per inch (96 / 0.0254, rounded).
    r.I32(3780).I32(3780).U32(0).U32(0);
    return r.Done().mid(8);
}

// Rows are copied last to first. At four bytes a pixel each row already ends on the four-byte
// boundary a DIB needs, so there is no row padding.
QByteArray DibBits(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QByteArray bits;
    bits.reserve(image.width() * image.height() * 4);
    for (int y = image.height() - 1; y >= 0; --y)
        bits.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    return bits;
}

} // namespace

// Collects the records of one painting session. QPainter calls begin, then updateState before the
// drawing calls it affects; each drawing call maps its shape to picture coordinates, selects the
// pen, brush or font it needs and appends records. No transform is written to the file. Gradient
// fills become embedded pictures. Bytes puts the header and end record around the result.
class CEmfPaintEngine : public QPaintEngine
{
public:
    // AllFeatures tells QPainter to emulate nothing, so gradients and transforms reach this class
    // as they were set.
    explicit CEmfPaintEngine(const QSize& size) : QPaintEngine(AllFeatures), m_size(size) {}

    // Starts an empty picture, so a second QPainter on the same device replaces the first one's
    // drawing. Slots and keys must be reset together with the records: a stale key would suppress
    // the creation of an object that the new records lack.
    bool begin(QPaintDevice*) override
    {
        m_records.clear();
        m_count = 0;
        m_penSlot = m_brushSlot = m_fontSlot = 0;
        m_penKey.clear();
        m_brushKey.clear();
        m_fontKey.clear();
        // ColorRef leaves the top byte 0, so no colour equals this value and the first text writes
        // its colour.
        m_textColor = 0xFFFFFFFFu;
        Add(CRecord(EMR_SETBKMODE).U32(1).Done());     // TRANSPARENT
        Add(CRecord(EMR_SETTEXTALIGN).U32(24).Done()); // TA_BASELINE | TA_LEFT
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Just remembers the state. Objects are written when a drawing call needs them, so a pen set
    // and replaced without drawing costs no record.
    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyBrushOrigin)
            m_brushOrigin = state.brushOrigin();
        if (flags & DirtyFont)
            m_font = state.font();
        if (flags & DirtyTransform)
            m_transform = state.transform();
    }

    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            DrawRect(QRectF(rects[i]));
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            DrawRect(rects[i]);
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QPoint pts[2] = {lines[i].p1(), lines[i].p2()};
            PointList(EMR_POLYLINE16, pts, 2, false);
        }
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QPoint pts[2] = {lines[i].p1().toPoint(), lines[i].p2().toPoint()};
            PointList(EMR_POLYLINE16, pts, 2, false);
        }
    }
    void drawEllipse(const QRect& rect) override { drawEllipse(QRectF(rect)); }
    void drawEllipse(const QRectF& rect) override
    {
        if (Gradient()) {
            QPainterPath path;
            path.addEllipse(rect);
            Raster(path);
            return;
        }
        const QRect r = m_transform.mapRect(rect).toRect();
        SelectObjects(true);
        // Right and bottom are the exclusive edges, left + width and top + height; QRect::right()
        // would make the ellipse one pixel smaller.
        Add(CRecord(EMR_ELLIPSE).I32(r.left()).I32(r.top()).I32(r.left() + r.width()).I32(r.top() + r.height()).Done());
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        // A polyline has no fill, so a gradient brush does not matter to it and it stays a vector
        // record.
        if (mode != PolylineMode && Gradient()) {
            QPolygonF polygon;
            for (int i = 0; i < count; ++i)
                polygon << QPointF(points[i]);
            QPainterPath path;
            path.addPolygon(polygon);
            path.closeSubpath();
            Raster(path);
            return;
        }
        PointList(mode == PolylineMode ? EMR_POLYLINE16 : EMR_POLYGON16, points, count, mode != PolylineMode);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        std::vector<QPoint> pts;
        for (int i = 0; i < count; ++i)
            pts.push_back(points[i].toPoint());
        drawPolygon(pts.data(), count, mode);
    }
    void drawPath(const QPainterPath& path) override
    {
        if (Gradient()) {
            Raster(path);
            return;
        }
        // toFillPolygons flattens curves and joins subpaths whose bounds overlap into one polygon,
        // so holes survive under odd-even filling, the GDI default.
        for (const QPolygonF& polygon : path.toFillPolygons())
            drawPolygon(polygon.constData(), static_cast<int>(polygon.size()), OddEvenMode);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        // Embeds just the source part; the record stretches it to the target rectangle.
        const QImage part = image.copy(sr.toRect());
        Dib(m_transform.mapRect(r).toRect(), part);
    }
    // Writes the text as characters with one advance each, so a player spaces it as Qt measured
    // it. Font and colour records must precede the text record, since records take effect in
    // order.
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override
    {
        const QString text = textItem.text();
        if (text.isEmpty())
            return;
        const QFont font = textItem.font();
        // The matrix angle runs clockwise on a y-down surface, while escapement counts tenths of a
        // degree anticlockwise, hence the minus: a rotation by 90 degrees gives -900.
        const double angle = std::atan2(m_transform.m12(), m_transform.m11()) * 180.0 / M_PI;
        const int escapement = static_cast<int>(std::lround(-angle * 10.0));
        SelectFont(font, escapement);
        const quint32 color = ColorRef(m_pen.color());
        if (color != m_textColor) {
            Add(CRecord(EMR_SETTEXTCOLOR).U32(color).Done());
            m_textColor = color;
        }
        // The point is the left end of the baseline, matching the text alignment set in begin.
        const QPoint at = m_transform.map(p).toPoint();
        const QFontMetrics fm(font);
        const quint32 n = static_cast<quint32>(text.size());
        const int width = fm.horizontalAdvance(text);
        const QRect bounds = m_transform.mapRect(QRectF(p.x(), p.y() - fm.ascent(), width, fm.height())).toRect();
        // Two bytes per UTF-16 unit, rounded up to four so that the advances start aligned: 3
        // units take 6 bytes and occupy 8.
        const quint32 stringBytes = (n * 2 + 3) & ~3u;
        CRecord r(EMR_EXTTEXTOUTW);
        r.Rect(bounds).U32(1).F32(0).F32(0);             // bounds, GM_COMPATIBLE, scales
        // The characters start at 76, the length of the fixed part: 36 bytes up to the scales, 20
        // here, 16 for the rectangle and 4 for offDx. A field added before them moves both
        // offsets.
        r.I32(at.x()).I32(at.y()).U32(n).U32(76).U32(0); // reference, chars, offString, options
        r.I32(0).I32(0).I32(-1).I32(-1);                 // no clipping rectangle
        r.U32(76 + stringBytes);                         // offDx
        QByteArray chars(reinterpret_cast<const char*>(text.utf16()), static_cast<qsizetype>(n * 2));
        // Because 76 is a multiple of four, Pad ends where stringBytes says; for 3 units the
        // advances start at 84.
        r.Bytes(chars).Pad();
        // One entry per UTF-16 unit, as many as the count n written above.
        for (QChar c : text)
            r.I32(fm.horizontalAdvance(c));
        Add(r.Done());
    }

    // Assembles the file from the records so far without changing them, so it can be called
    // repeatedly. The header comes first but is built last, as it needs the total size and record
    // count.
    QByteArray Bytes() const
    {
        const int w = m_size.width();
        const int h = m_size.height();
        CRecord eof(EMR_EOF);
        // The last field repeats the size of this record: 8 bytes of head and 12 here make 20.
        eof.U32(0).U32(16).U32(20);
        const QByteArray end = eof.Done();
        // 108 is the length of the header record built below and must change with its fields.
        quint32 total = 108 + static_cast<quint32>(m_records.size() + end.size());
        CRecord header(EMR_HEADER);
        header.Rect(QRect(0, 0, w, h));
        // The frame in hundredths of a millimetre at 96 dots per inch.
        const auto hmm = [](int px) { return static_cast<qint32>(std::lround(px * 2540.0 / 96.0)); };
        // Inclusive edges again: 96 pixels are 2540 hundredths, so the right edge is 2539.
        header.I32(0).I32(0).I32(hmm(w) - 1).I32(hmm(h) - 1);
        // m_count covers the drawing records; the header and the end record add two.
        header.U32(0x464D4520u).U32(0x10000u).U32(total).U32(static_cast<quint32>(m_count + 2));
        // Seven handles: slots 1 to 6 for two pens, two brushes and two fonts, plus index 0, which
        // the format reserves. Another slot needs a larger number here.
        header.U16(7).U16(0).U32(0).U32(0).U32(0);
        header.I32(w).I32(h); // reference device in pixels
        header.I32(static_cast<qint32>(std::lround(w * 25.4 / 96.0)))
            .I32(static_cast<qint32>(std::lround(h * 25.4 / 96.0)));
        header.U32(0).U32(0).U32(0);
        // The same size in micrometres, which keeps what whole millimetres lose: 96 pixels are 25
        // mm above and 25400 here.
        header.I32(static_cast<qint32>(std::lround(w * 25400.0 / 96.0)))
            .I32(static_cast<qint32>(std::lround(h * 25400.0 / 96.0)));
        return header.Done() + m_records + end;
    }

private:
    // Records must enter m_records through here, or the count in the header goes wrong.
    void Add(const QByteArray& record)
    {
        m_records.append(record);
        ++m_count;
    }
    bool Gradient() const { return m_brush.gradient() != nullptr; }

    // Makes the file's selected pen and brush match the painter's. Each is reduced to a text key,
    // and records are written when the key differs from the last one. Without fill the null brush
    // is selected, so an outline between two fills of one colour makes the second fill create its
    // brush again.
    void SelectObjects(bool fill)
    {
        // Pen.
        QByteArray penKey;
        // These defaults give the key 5:1:0 for no pen, which no real pen shares because its style
        // is 0, 0x100 or 0x200.
        quint32 style = 5, width = 1, color = 0;
        if (m_pen.style() != Qt::NoPen) {
            style = m_pen.capStyle() == Qt::FlatCap ? 0x200u : m_pen.capStyle() == Qt::RoundCap ? 0u : 0x100u;
            // At least 1, so Qt's zero-width hairline pen still has a width; 2.5 rounds to 3.
            width = static_cast<quint32>(std::max(1, static_cast<int>(std::lround(m_pen.widthF()))));
            color = ColorRef(m_pen.color());
        }
        penKey = QByteArray::number(style) + ':' + QByteArray::number(width) + ':' + QByteArray::number(color);
        if (penKey != m_penKey) {
            if (m_pen.style() == Qt::NoPen) {
                // The stock pen is selected before the old one is deleted, because GDI does not
                // delete an object that is still selected.
                Add(CRecord(EMR_SELECTOBJECT).U32(kStockNullPen).Done());
                if (m_penSlot)
                    Add(CRecord(EMR_DELETEOBJECT).U32(static_cast<quint32>(m_penSlot)).Done());
                m_penSlot = 0;
            } else {
                // Two slots take turns so that the new pen exists before the old one goes: with
                // slot 1 in use, 2 is created and selected, then 1 is deleted. The other slot is
                // therefore free each time.
                const int slot = m_penSlot == 1 ? 2 : 1;
                Add(CRecord(EMR_CREATEPEN)
                        .U32(static_cast<quint32>(slot))
                        .U32(style)
                        .U32(width)
                        .U32(0)
                        .U32(color)
                        .Done());
                Add(CRecord(EMR_SELECTOBJECT).U32(static_cast<quint32>(slot)).Done());
                if (m_penSlot)
                    Add(CRecord(EMR_DELETEOBJECT).U32(static_cast<quint32>(m_penSlot)).Done());
                m_penSlot = slot;
            }
            m_penKey = penKey;
        }
        // Brush.
        const bool solid = fill && m_brush.style() != Qt::NoBrush;
        // The key is the colour alone, since that is what varies in the brush record.
        const QByteArray brushKey = solid ? QByteArray::number(ColorRef(m_brush.color())) : QByteArray("null");
        if (brushKey != m_brushKey) {
            if (!solid) {
                Add(CRecord(EMR_SELECTOBJECT).U32(kStockNullBrush).Done());
                if (m_brushSlot)
                    Add(CRecord(EMR_DELETEOBJECT).U32(static_cast<quint32>(m_brushSlot)).Done());
                m_brushSlot = 0;
            } else {
                // Slots 3 and 4 take turns as the pen slots do, with the same order of create,
                // select, delete.
                const int slot = m_brushSlot == 3 ? 4 : 3;
                Add(CRecord(EMR_CREATEBRUSHINDIRECT)
                        .U32(static_cast<quint32>(slot))
                        .U32(0)
                        .U32(ColorRef(m_brush.color()))
                        .U32(0)
                        .Done());
                Add(CRecord(EMR_SELECTOBJECT).U32(static_cast<quint32>(slot)).Done());
                if (m_brushSlot)
                    Add(CRecord(EMR_DELETEOBJECT).U32(static_cast<quint32>(m_brushSlot)).Done());
                m_brushSlot = slot;
            }
            m_brushKey = brushKey;
        }
    }

    // Works as SelectObjects does, with slots 5 and 6. The escapement belongs to the font in GDI,
    // so text at another angle needs a font of its own.
    void SelectFont(const QFont& font, int escapement)
    {
        // pixelSize() is -1 for a font set in points; then 12 points become 16 pixels at 96 dots
        // per inch.
        const int height =
            font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
        // The key must cover every property the record takes from the font; one left out would let
        // text keep the previous font.
        const QByteArray key = font.family().toUtf8() + ':' + QByteArray::number(height) + ':' +
                               QByteArray::number(font.weight()) + ':' + QByteArray::number(font.italic()) +
                               QByteArray::number(font.underline()) + QByteArray::number(font.strikeOut()) + ':' +
                               QByteArray::number(escapement);
        if (key == m_fontKey)
            return;
        const int slot = m_fontSlot == 5 ? 6 : 5;
        CRecord r(EMR_EXTCREATEFONTINDIRECTW);
        r.U32(static_cast<quint32>(slot));
        // A negative height asks for the character height instead of the cell height, as a Qt
        // pixel size means it. Escapement and orientation are equal, so the glyphs turn with the
        // line.
        r.I32(-height).I32(0).I32(escapement).I32(escapement).I32(font.bold() ? 700 : 400);
        // The eight one-byte fields of a LOGFONTW, from italic to pitch and family; those not set
        // stay 0.
        QByteArray flags(8, '\0');
        flags[0] = font.italic() ? 1 : 0;
        flags[1] = font.underline() ? 1 : 0;
        flags[2] = font.strikeOut() ? 1 : 0;
        flags[3] = 1; // DEFAULT_CHARSET
        flags[6] = 5; // CLEARTYPE_QUALITY
        r.Bytes(flags);
        QByteArray face(64, '\0');
        // The face field holds 32 UTF-16 units; cutting the name at 31 leaves a terminating zero.
        const QString family = font.family().left(31);
        std::memcpy(face.data(), family.utf16(), static_cast<size_t>(family.size()) * 2);
        r.Bytes(face);
        Add(r.Done());
        Add(CRecord(EMR_SELECTOBJECT).U32(static_cast<quint32>(slot)).Done());
        if (m_fontSlot)
            Add(CRecord(EMR_DELETEOBJECT).U32(static_cast<quint32>(m_fontSlot)).Done());
        m_fontSlot = slot;
        m_fontKey = key;
    }

    void DrawRect(const QRectF& rect)
    {
        if (Gradient()) {
            QPainterPath path;
            path.addRect(rect);
            Raster(path);
            return;
        }
        const QRect r = m_transform.mapRect(rect).toRect();
        // A rectangle that rounds to no width or height writes nothing, not even a pen or brush.
        if (r.isEmpty())
            return;
        SelectObjects(true);
        Add(CRecord(EMR_RECTANGLE)
                .I32(r.left())
                .I32(r.top())
                .I32(r.left() + r.width())
                .I32(r.top() + r.height())
                .Done());
    }

    // Writes a polyline or polygon with 16-bit points. The points come untransformed and are
    // mapped here; fewer than two draw nothing.
    void PointList(quint32 type, const QPoint* points, int count, bool fill)
    {
        if (count < 2)
            return;
        SelectObjects(fill);
        QPolygon mapped;
        for (int i = 0; i < count; ++i)
            mapped << m_transform.map(points[i]);
        const QRect b = mapped.boundingRect();
        CRecord r(type);
        r.Rect(b).U32(static_cast<quint32>(count));
        // Clamped because a plain cast would wrap: 40000 becomes 32767 instead of -25536 on the
        // other side of the picture.
        for (const QPoint& p : mapped)
            r.U16(static_cast<quint16>(static_cast<qint16>(std::clamp(p.x(), -32768, 32767))))
                .U16(static_cast<quint16>(static_cast<qint16>(std::clamp(p.y(), -32768, 32767))));
        Add(r.Done());
    }

    // A gradient fill: the shape drawn into a picture, embedded as a DIB.
    void Raster(const QPainterPath& path)
    {
        const QPainterPath mapped = m_transform.map(path);
        // Rounded outwards to whole pixels, then cut to the picture, so a huge shape does not
        // allocate a huge image.
        const QRect bounds = mapped.boundingRect().toAlignedRect().intersected(QRect(QPoint(0, 0), m_size));
        if (bounds.isEmpty())
            return;
        QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so pixels the path does not touch must be set.
        image.fill(Qt::transparent);
        {
            // The inner block ends this painter before the image is read.
            QPainter p(&image);
            p.translate(-bounds.topLeft());
            // Combined with the translation, so a point is first mapped to the picture and then
            // shifted: with bounds at (100, 50), the mapped point (120, 60) lands on (20, 10).
            p.setTransform(m_transform, true);
            p.setPen(m_pen);
            p.setBrush(m_brush);
            // Without the origin the gradient would shift against the shape.
            p.setBrushOrigin(m_brushOrigin);
            p.drawPath(path);
        }
        Dib(bounds, image);
    }

    // Shared end of Raster and drawImage: embeds the whole image and stretches it to the target
    // rectangle, already in picture coordinates.
    void Dib(const QRect& dest, const QImage& image)
    {
        if (dest.isEmpty() || image.isNull())
            return;
        const QByteArray header = DibHeader(image);
        const QByteArray bits = DibBits(image);
        CRecord r(EMR_STRETCHDIBITS);
        r.Rect(dest).I32(dest.left()).I32(dest.top()).I32(0).I32(0).I32(image.width()).I32(image.height());
        // The fixed part is 80 bytes, so the 40-byte header sits at 80 and the pixels at 120. Both
        // blocks must follow in this order without a gap.
        r.U32(80)
            .U32(static_cast<quint32>(header.size()))
            .U32(80 + static_cast<quint32>(header.size()))
            .U32(static_cast<quint32>(bits.size()));
        r.U32(0).U32(0x00CC0020u).I32(dest.width()).I32(dest.height());
        r.Bytes(header).Bytes(bits);
        Add(r.Done());
    }

    QSize m_size;
    // The finished drawing records, without header and end record.
    QByteArray m_records;
    int m_count = 0;
    QPen m_pen;
    QBrush m_brush;
    QPointF m_brushOrigin;
    QFont m_font;
    QTransform m_transform;
    // The slot in use for each kind; 0 means none of our own, so there is nothing to delete.
    int m_penSlot = 0, m_brushSlot = 0, m_fontSlot = 0;
    // What the file has selected at this point, as opposed to m_pen, m_brush and m_font, which are
    // what the painter last set.
    QByteArray m_penKey, m_brushKey, m_fontKey;
    quint32 m_textColor = 0xFFFFFFFFu;

    friend class CEmfPaintDevice;
};

CEmfPaintDevice::CEmfPaintDevice(const QSize& size) : m_size(size), m_engine(std::make_unique<CEmfPaintEngine>(size)) {}

// Defined here because destroying the engine needs its complete type.
CEmfPaintDevice::~CEmfPaintDevice() = default;

QPaintEngine* CEmfPaintDevice::paintEngine() const
{
    return m_engine.get();
}

QByteArray CEmfPaintDevice::Bytes() const
{
    return m_engine->Bytes();
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed open or
// write leaves an existing file as it was.
bool CEmfPaintDevice::Save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = Bytes();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// The sizes in millimetres and the 96 dots per inch must agree with the header Bytes writes, or
// layouts based on them would not fit the played picture.
int CEmfPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return static_cast<int>(std::lround(m_size.width() * 25.4 / 96.0));
    case PdmHeightMM:
        return static_cast<int>(std::lround(m_size.height() * 25.4 / 96.0));
    case PdmNumColors:
        return 0x7FFFFFFF;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return 0;
    }
}
