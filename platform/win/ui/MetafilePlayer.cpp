// The EMF player: reads what the writer (Metafile.cpp) writes. Every record
// is checked against the file and against its own size before it is read;
// a record that does not fit ends the play with no picture; unknown records
// are skipped.
#include <platform/win/ui/Metafile.h>

#include <QPainter>
#include <QPen>

#include <cstring>
#include <initializer_list>
#include <map>
#include <variant>

using namespace tavex::emf;

namespace {

// Reads integers from a buffer it does not own. Has is the one bounds check; U32, I32, I16 and At
// use the offset as given, so the caller must have covered the range first, by Has or by a record
// size that passed it.
class CReader
{
public:
    CReader(const char* data, qsizetype size) : m_data(data), m_size(size) {}
    bool Has(qsizetype offset, qsizetype bytes) const
    {
        // Subtracting after offset <= m_size is known cannot overflow, where offset + bytes could.
        // With 100 bytes, offset 96 and 8 bytes wanted, 8 <= 4 fails.
        return offset >= 0 && bytes >= 0 && offset <= m_size && bytes <= m_size - offset;
    }
    quint32 U32(qsizetype offset) const
    {
        quint32 v = 0;
        // memcpy works at any alignment, which a pointer cast would not.
        std::memcpy(&v, m_data + offset, 4);
        return v;
    }
    qint32 I32(qsizetype offset) const { return static_cast<qint32>(U32(offset)); }
    qint16 I16(qsizetype offset) const
    {
        qint16 v = 0;
        std::memcpy(&v, m_data + offset, 2);
        return v;
    }
    const char* At(qsizetype offset) const { return m_data + offset; }

private:
    const char* m_data;
    qsizetype m_size;
};

struct PenObject {
    QPen pen;
};
struct BrushObject {
    QBrush brush;
};
// The angle travels beside the font because QFont has no place for it; text output applies it as a
// rotation.
struct FontObject {
    QFont font;
    int escapement;
};
using Object = std::variant<PenObject, BrushObject, FontObject>;

QColor FromColorRef(quint32 c)
{
    // Red is in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Bounds the frame, an embedded picture and its target size. At four bytes a pixel the largest
// image is 16384 * 16384 * 4 bytes, 1 GiB.
constexpr int kMaxSide = 16384;
// Coordinates far past any frame mark a damaged file: within this bound a
// rectangle's corner plus its extent still fits in an int.
constexpr qint32 kMaxCoordinate = 1 << 28;

bool InRange(std::initializer_list<qint32> values)
{
    for (qint32 v : values)
        if (v < -kMaxCoordinate || v > kMaxCoordinate)
            return false;
    return true;
}

} // namespace

bool IsEnhMetaFile(const QByteArray& bytes)
{
    // The shortest header has 88 bytes, so the fixed header fields read here and in
    // PlayEnhMetaFile lie inside the buffer.
    if (bytes.size() < 88)
        return false;
    CReader r(bytes.constData(), bytes.size());
    return r.U32(0) == EMR_HEADER && r.U32(40) == 0x464D4520u;
}

// Plays the records in one pass. The object table and the current pen, brush, font and text colour
// are locals, so nothing carries over between calls. Reaching EMR_EOF is the one way to a picture;
// a refused record drops whatever was already painted.
QImage PlayEnhMetaFile(const QByteArray& bytes)
{
    if (!IsEnhMetaFile(bytes))
        return QImage();
    CReader r(bytes.constData(), bytes.size());
    const quint32 headerSize = r.U32(4);
    const quint32 total = r.U32(48);
    // The header may be longer than 88 bytes, and the file may be shorter than the buffer: bytes
    // past total are ignored.
    if (headerSize < 88 || headerSize % 4 || headerSize > total || total > static_cast<quint32>(bytes.size()))
        return QImage();
    const qint32 left = r.I32(8), top = r.I32(12), right = r.I32(16), bottom = r.I32(20);
    // The bounds are inclusive.
    const qint64 width = qint64(right) - left + 1, height = qint64(bottom) - top + 1;
    // The frame must start at (0, 0) because record coordinates are used as image pixels without
    // an offset. Bounds 0 to 99 give a width of 100; the 64-bit sums keep extreme bounds from
    // overflowing before this test.
    if (left != 0 || top != 0 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return QImage();
    // Size of the handle table. Index 0 is reserved, so the create records accept 1 to handles -
    // 1.
    const quint32 handles = r.U32(52) & 0xFFFF;

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    std::map<quint32, Object> objects;
    // The pen and brush a GDI device context starts with, in force until a record selects others.
    QPen pen(Qt::black);
    QBrush brush(Qt::white);
    QFont font;
    int escapement = 0;
    QColor textColor(Qt::black);
    painter.setPen(pen);
    painter.setBrush(brush);

    qsizetype offset = headerSize;
    bool ended = false;
    while (!ended) {
        // Type and size take 8 bytes, which must exist before either is read. A file that runs out
        // before its end record fails here.
        if (!r.Has(offset, 8))
            return QImage();
        const quint32 type = r.U32(offset);
        const quint32 size = r.U32(offset + 4);
        // A size below 8 could not hold the record's own head, and a size of 0 would keep the loop
        // on the same record for ever.
        if (size < 8 || size % 4 || !r.Has(offset, size) || offset + size > total)
            return QImage();
        const qsizetype at = offset;
        // The record is known to lie within the file, so comparing with its own size is enough to
        // allow reading its fields.
        const auto need = [&](quint32 bytesNeeded) { return size >= bytesNeeded; };
        switch (type) {
        case EMR_EOF:
            ended = true;
            break;
        case EMR_CREATEPEN: {
            if (!need(28))
                return QImage();
            const quint32 index = r.U32(at + 8);
            const quint32 style = r.U32(at + 12);
            if (index == 0 || index >= handles)
                return QImage();
            QPen p;
            // The low four bits are the line style, and 5 is the null pen. Other styles are drawn
            // solid.
            if ((style & 0xF) == 5) {
                p = QPen(Qt::NoPen);
            } else {
                // The width is held to 1 to 100, so a stored 0 draws one pixel wide.
                p = QPen(FromColorRef(r.U32(at + 24)), std::max(1, std::min(100, r.I32(at + 16))));
                const quint32 cap = style & 0xF00;
                p.setCapStyle(cap == 0x200 ? Qt::FlatCap : cap == 0x100 ? Qt::SquareCap : Qt::RoundCap);
            }
            // Creating at an index in use replaces that object. A pen already selected is a copy
            // and stays as it was.
            objects[index] = PenObject{p};
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            if (!need(24))
                return QImage();
            const quint32 index = r.U32(at + 8);
            if (index == 0 || index >= handles)
                return QImage();
            const quint32 style = r.U32(at + 12);
            // Style 1 is the null brush; any other style becomes a solid fill of the stored
            // colour.
            objects[index] = BrushObject{style == 1 ? QBrush(Qt::NoBrush) : QBrush(FromColorRef(r.U32(at + 16)))};
            break;
        }
        case EMR_EXTCREATEFONTINDIRECTW: {
            if (!need(104))
                return QImage();
            const quint32 index = r.U32(at + 8);
            if (index == 0 || index >= handles)
                return QImage();
            const qint32 h = r.I32(at + 12);
            const qint32 esc = r.I32(at + 20);
            const qint32 weight = r.I32(at + 28);
            const char* flags = r.At(at + 32);
            // One unit longer than the 32 copied into it, so the name ends in a zero even when it
            // fills its field.
            char16_t face[33] = {};
            std::memcpy(face, r.At(at + 40), 64);
            QFont f(QString::fromUtf16(face));
            f.setPixelSize(std::max(1, std::min(1000, std::abs(h))));
            // Qt gets two weights only: 400 becomes normal, 700 bold.
            f.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
            f.setItalic(flags[0] != 0);
            f.setUnderline(flags[1] != 0);
            f.setStrikeOut(flags[2] != 0);
            objects[index] = FontObject{f, esc};
            break;
        }
        case EMR_SELECTOBJECT: {
            if (!need(12))
                return QImage();
            // The two stock handles have the high bit set and never enter the table. An index that
            // is not in the table changes nothing and is not an error.
            const quint32 index = r.U32(at + 8);
            if (index == kStockNullPen) {
                pen = QPen(Qt::NoPen);
            } else if (index == kStockNullBrush) {
                brush = QBrush(Qt::NoBrush);
            } else if (auto it = objects.find(index); it != objects.end()) {
                // The kind stored in the table decides which current object is replaced. It is
                // copied, so a later EMR_DELETEOBJECT does not disturb the drawing state.
                if (auto* p = std::get_if<PenObject>(&it->second))
                    pen = p->pen;
                else if (auto* b = std::get_if<BrushObject>(&it->second))
                    brush = b->brush;
                else if (auto* fo = std::get_if<FontObject>(&it->second)) {
                    font = fo->font;
                    escapement = fo->escapement;
                }
            }
            // Pen and brush go to the painter at once; the font waits until text is drawn.
            painter.setPen(pen);
            painter.setBrush(brush);
            break;
        }
        case EMR_DELETEOBJECT:
            if (!need(12))
                return QImage();
            objects.erase(r.U32(at + 8));
            break;
        case EMR_SETTEXTCOLOR:
            if (!need(12))
                return QImage();
            textColor = FromColorRef(r.U32(at + 8));
            break;
        case EMR_RECTANGLE:
        case EMR_ELLIPSE: {
            if (!need(24))
                return QImage();
            const qint32 l = r.I32(at + 8), t = r.I32(at + 12), rr = r.I32(at + 16), b = r.I32(at + 20);
            // Checked before the subtraction below, which could overflow at the lowest int.
            if (!InRange({l, t, rr, b}))
                return QImage();
            // The record's right and bottom are exclusive, QRect's corner points inclusive: 10 to
            // 20 becomes 10 to 19, a width of 10.
            const QRect rect(QPoint(l, t), QPoint(rr - 1, b - 1));
            if (type == EMR_RECTANGLE)
                painter.drawRect(rect);
            else
                painter.drawEllipse(rect);
            break;
        }
        case EMR_POLYGON16:
        case EMR_POLYLINE16: {
            if (!need(28))
                return QImage();
            const quint32 count = r.U32(at + 24);
            // Dividing the room avoids the overflow of count * 4. A record of 40 bytes has room
            // for (40 - 28) / 4 = 3 points.
            if (count > (size - 28) / 4)
                return QImage();
            QPolygon polygon;
            for (quint32 i = 0; i < count; ++i)
                polygon << QPoint(r.I16(at + 28 + 4 * i), r.I16(at + 30 + 4 * i));
            if (type == EMR_POLYGON16)
                painter.drawPolygon(polygon);
            else
                painter.drawPolyline(polygon);
            break;
        }
        case EMR_EXTTEXTOUTW: {
            if (!need(76))
                return QImage();
            const qint32 x = r.I32(at + 36), y = r.I32(at + 40);
            const quint32 n = r.U32(at + 44);
            const quint32 offString = r.U32(at + 48);
            // The order matters: the limit on n keeps n * 2 from wrapping, and offString <= size
            // keeps the subtraction from wrapping. With size 84 and offString 76, up to 4
            // characters fit.
            if (n > 8192 || offString < 76 || offString > size || n * 2 > size - offString)
                return QImage();
            QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
            std::memcpy(text.data(), r.At(at + offString), n * 2);
            // Font, text colour, shift and rotation apply to this text alone; without the restore
            // they would move and recolour the records that follow.
            painter.save();
            painter.setFont(font);
            painter.setPen(textColor);
            painter.translate(x, y);
            // Escapement is in tenths of a degree counter-clockwise, while QPainter turns
            // clockwise: 900 becomes -90 and the text runs upwards.
            if (escapement)
                painter.rotate(-double(escapement) / 10.0);
            // The point is the left end of the baseline. Text alignment records are skipped, so
            // they do not alter this.
            painter.drawText(0, 0, text);
            painter.restore();
            break;
        }
        case EMR_STRETCHDIBITS: {
            if (!need(80))
                return QImage();
            const qint32 xDest = r.I32(at + 24), yDest = r.I32(at + 28);
            const qint32 xSrc = r.I32(at + 32), ySrc = r.I32(at + 36);
            const qint32 cxSrc = r.I32(at + 40), cySrc = r.I32(at + 44);
            const quint32 offBmi = r.U32(at + 48), cbBmi = r.U32(at + 52);
            const quint32 offBits = r.U32(at + 56), cbBits = r.U32(at + 60);
            const qint32 cxDest = r.I32(at + 72), cyDest = r.I32(at + 76);
            // Both offsets count from the start of the record. The 40 bytes cover the bitmap
            // header fields read next.
            if (cbBmi < 40 || offBmi > size || cbBmi > size - offBmi || offBits > size || cbBits > size - offBits)
                return QImage();
            const qint32 w = r.I32(at + offBmi + 4);
            const qint32 hRaw = r.I32(at + offBmi + 8);
            // The 16-bit depth is the upper half of this word; the lower half holds the planes.
            const quint32 bpp = r.U32(at + offBmi + 12) >> 16;
            const quint32 compression = r.U32(at + offBmi + 16);
            // A negative height marks rows stored top-down. Widening first lets even the lowest
            // int be negated.
            const qint64 h = hRaw < 0 ? -qint64(hRaw) : hRaw;
            if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || (bpp != 32 && bpp != 24) || compression != 0)
                return QImage();
            // Rows are padded to four bytes: 5 pixels of 24 bits make 120 bits, (120 + 31) / 32 =
            // 4 words, 16 bytes.
            const qint64 stride = ((qint64(w) * bpp + 31) / 32) * 4;
            if (stride * h > cbBits)
                return QImage();
            QImage picture(w, static_cast<int>(h), QImage::Format_ARGB32);
            for (qint64 row = 0; row < h; ++row) {
                // Bottom-up rows are turned over: with h = 3, picture row 0 comes from stored row
                // 2.
                const char* src = r.At(at + offBits + (hRaw > 0 ? (h - 1 - row) : row) * stride);
                auto* dst = reinterpret_cast<QRgb*>(picture.scanLine(static_cast<int>(row)));
                for (qint32 col = 0; col < w; ++col) {
                    const auto* px = reinterpret_cast<const unsigned char*>(src + col * (bpp / 8));
                    // Pixels are stored blue, green, red, and at 32 bits a fourth byte taken as
                    // alpha. 24-bit pixels are opaque.
                    dst[col] = qRgba(px[2], px[1], px[0], bpp == 32 ? px[3] : 255);
                }
            }
            // A negative target size, which GDI uses for mirroring, is refused.
            if (cxDest <= 0 || cyDest <= 0 || cxDest > kMaxSide || cyDest > kMaxSide ||
                !InRange({xDest, yDest, xSrc, ySrc, cxSrc, cySrc}))
                return QImage();
            painter.drawImage(QRect(xDest, yDest, cxDest, cyDest), picture, QRect(xSrc, ySrc, cxSrc, cySrc));
            break;
        }
        default:
            break; // unknown records are skipped
        }
        // Advances by the stated size, not by what was read, so longer and unknown records are
        // stepped over correctly.
        offset += size;
    }
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}
