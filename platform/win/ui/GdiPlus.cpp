/*
 * Loads pictures into heap-allocated bitmaps the caller must delete, and lets drawing code write
 * straight into a DIB's memory. CDibView wraps the caller's buffer without copying, so the buffer
 * must outlive the view. A bottom-up DIB is stored upside down in that buffer until the view's
 * destructor restores the order.
 */
#include <platform/win/ui/GdiPlus.h>
#include <platform/win/ui/Metafile.h>

#include <QFile>

#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <vector>

Gdiplus::Bitmap* Gdiplus::Bitmap::CloneARGB(const QImage* image)
{
    if (!image || image->isNull())
        return nullptr;
    return new Bitmap(image->convertToFormat(QImage::Format_ARGB32));
}

Gdiplus::Bitmap* Gdiplus::Bitmap::FromFile(const QString& path)
{
    // Enhanced metafiles are played (Metafile.h); the rest Qt reads.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(88);
        if (IsEnhMetaFile(head)) {
            if (file.size() > 256 * 1024 * 1024)
                return nullptr;
            // The head was already consumed from the file, so readAll returns only the rest and
            // the two are joined again.
            const QByteArray bytes = head + file.readAll();
            const QImage picture = PlayEnhMetaFile(bytes);
            return picture.isNull() ? nullptr : new Bitmap(picture);
        }
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return nullptr;
    return new Bitmap(image);
}

std::vector<UINT> Gdiplus::Bitmap::FrameDelays(const QString& path)
{
    std::vector<UINT> delays;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.supportsAnimation())
        return delays;
    QImage frame;
    while (reader.read(&frame)) {
        // The reader gives the delay after the frame it read, in milliseconds.
        const int ms = reader.nextImageDelay();
        // Whole hundredths only: 45 ms becomes 4, and a negative delay becomes 0.
        delays.push_back(static_cast<UINT>(std::max(0, ms) / 10));
        if (!reader.canRead())
            break;
    }
    return delays;
}

qsizetype CDibView::Stride(const BITMAPINFOHEADER& header)
{
    // For 3 pixels of 24 bits: (72 + 31) / 32 = 3 units of 4 bytes, so 12 bytes for 9 bytes of
    // pixels.
    return ((qsizetype(header.biWidth) * header.biBitCount + 31) / 32) * 4;
}

CDibView::CDibView(BYTE* bits, size_t length, const BITMAPINFOHEADER& header)
{
    // Widened before abs, so the most negative 32-bit height does not overflow.
    const qsizetype height = std::abs(qsizetype(header.biHeight));
    if (!bits || header.biBitCount != 32 || header.biWidth <= 0 || height <= 0)
        return;
    const qsizetype stride = Stride(header);
    if (qsizetype(length) < stride * height)
        return;
    m_image = QImage(bits, header.biWidth, int(height), stride, QImage::Format_RGB32);
    if (header.biHeight > 0) {
        Flip();
        m_flipped = true;
    }
}

CDibView::~CDibView()
{
    if (m_flipped)
        Flip();
}

void CDibView::Flip()
{
    // Through the constant bits: the view never detaches from the buffer.
    BYTE* bits = const_cast<BYTE*>(static_cast<const QImage&>(m_image).constBits());
    const qsizetype stride = m_image.bytesPerLine();
    std::vector<BYTE> row(static_cast<size_t>(stride));
    // Swaps rows from the outside in; an odd middle row stays put, and a second call restores the
    // original order.
    for (int top = 0, bottom = m_image.height() - 1; top < bottom; ++top, --bottom) {
        BYTE* a = bits + top * stride;
        BYTE* b = bits + bottom * stride;
        std::copy(a, a + stride, row.data());
        std::copy(b, b + stride, a);
        std::copy(row.data(), row.data() + stride, b);
    }
}
