#include <filters/DibPicture_p.h>

#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/MediaTypes.h>
#include <platform/win/ui/GdiPlus.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace tavex::filters {

namespace {

QImage::Format DirectFormat(int bits, const GUID& subtype)
{
    switch (bits) {
    case 32:
        return subtype == MEDIASUBTYPE_RGB32 ? QImage::Format_RGB32 : QImage::Format_ARGB32;
    case 24:
        return QImage::Format_BGR888;
    case 16:
        return subtype == MEDIASUBTYPE_RGB565 ? QImage::Format_RGB16 : QImage::Format_RGB555;
    case 1:
        return QImage::Format_Mono;
    default:
        return QImage::Format_Invalid;
    }
}

QVector<QRgb> ColourTable(int bits, const RGBQUAD* palette, int count)
{
    const int entries = 1 << bits;
    QVector<QRgb> table(entries);
    for (int i = 0; i < entries; ++i) {
        if (palette && i < count) {
            table[i] = qRgb(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
        } else if (bits == 1) {
            table[i] = i ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        } else {
            // The 16 colours of the standard palette.
            static const QRgb standard[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                              0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                              0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
            table[i] = standard[i & 15];
        }
    }
    return table;
}

// Qt's blending reads the fourth byte of a 32-bit RGB picture; a DIB leaves
// it unset.
void MakeOpaque(QImage& image)
{
    if (image.format() != QImage::Format_RGB32)
        return;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xFF000000u;
    }
}

} // namespace

QImage DibToImage(const BYTE* bits, size_t length, const BITMAPINFOHEADER& header, const GUID& subtype,
                  const RGBQUAD* palette, int paletteCount)
{
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    const int depth = header.biBitCount;
    if (!bits || width <= 0 || height <= 0)
        return {};
    const qsizetype stride = CDibView::Stride(header);
    if (stride <= 0 || qsizetype(length) / stride < height)
        return {};
    QImage picture;
    if (depth == 4) {
        picture = QImage(width, height, QImage::Format_Indexed8);
        picture.setColorTable(ColourTable(4, palette, paletteCount));
        for (int y = 0; y < height; ++y) {
            const BYTE* row = bits + y * stride;
            uchar* out = picture.scanLine(y);
            for (int x = 0; x < width; ++x)
                out[x] = (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4);
        }
    } else {
        const QImage::Format format = DirectFormat(depth, subtype);
        if (format == QImage::Format_Invalid)
            return {};
        // A view first; the conversion below makes the copy.
        picture = QImage(bits, width, height, stride, format);
        if (depth == 1)
            picture.setColorTable(ColourTable(1, palette, paletteCount));
    }
    const bool alpha = depth == 32 && subtype != MEDIASUBTYPE_RGB32;
    QImage out = picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (header.biHeight > 0)
        out.mirror(false, true);
    MakeOpaque(out); // scanLine detaches a view of the caller's bytes
    return out;
}

bool ImageToDib(const QImage& image, BYTE* bits, size_t length, const BITMAPINFOHEADER& header, const GUID& subtype)
{
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    const int depth = header.biBitCount;
    if (!bits || width <= 0 || height <= 0 || image.width() != width || image.height() != height)
        return false;
    if (depth != 32 && depth != 24 && depth != 16)
        return false;
    const qsizetype stride = CDibView::Stride(header);
    if (qsizetype(length) / stride < height)
        return false;
    const QImage converted = image.convertToFormat(DirectFormat(depth, subtype));
    const qsizetype rowBytes = std::min<qsizetype>(stride, converted.bytesPerLine());
    for (int y = 0; y < height; ++y) {
        const int row = header.biHeight > 0 ? height - 1 - y : y;
        std::memcpy(bits + row * stride, converted.constScanLine(y), size_t(rowBytes));
    }
    return true;
}

const RGBQUAD* FormatPalette(const CMediaType& type, int* count)
{
    *count = 0;
    if (!type.pbFormat || type.cbFormat <= sizeof(VIDEOINFOHEADER))
        return nullptr;
    const BITMAPINFOHEADER* header = HEADER(type.pbFormat);
    if (header->biBitCount > 8)
        return nullptr;
    const size_t available = (type.cbFormat - sizeof(VIDEOINFOHEADER)) / sizeof(RGBQUAD);
    const size_t wanted = header->biClrUsed ? header->biClrUsed : (size_t(1) << header->biBitCount);
    *count = static_cast<int>(std::min(available, wanted));
    return reinterpret_cast<const RGBQUAD*>(type.pbFormat + sizeof(VIDEOINFOHEADER));
}

COutputPicture::COutputPicture(BYTE* bits, size_t length, const BITMAPINFOHEADER& header, const GUID& subtype)
    : m_bits(bits), m_length(length), m_header(header), m_subtype(subtype)
{
    if (header.biBitCount == 32) {
        m_view = std::make_unique<CDibView>(bits, length, header);
        if (QImage* view = m_view->Image(); view && subtype == MEDIASUBTYPE_RGB32) {
            // In place: through the constant bits, so the view never detaches.
            for (int y = 0; y < view->height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(const_cast<uchar*>(std::as_const(*view).constScanLine(y)));
                for (int x = 0; x < view->width(); ++x)
                    row[x] |= 0xFF000000u;
            }
        }
    } else
        m_copy = DibToImage(bits, length, header, subtype);
}

COutputPicture::~COutputPicture()
{
    if (!m_view && !m_copy.isNull())
        ImageToDib(m_copy, m_bits, m_length, m_header, m_subtype);
}

QImage* COutputPicture::Image()
{
    if (m_view)
        return m_view->Image();
    return m_copy.isNull() ? nullptr : &m_copy;
}

} // namespace tavex::filters
