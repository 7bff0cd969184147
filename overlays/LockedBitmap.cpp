/*
 * Opens a QImage's pixels for direct access and undoes the arrangement in Release, which the
 * destructor also calls. A differing format is served from m_converted, copied back only for write
 * locks. The image must outlive the lock unless the lock owns it.
 */
#include <overlays/LockedBitmap.h>

#include <algorithm>
#include <cstring>

LockedBitmap::LockedBitmap(QImage* bitmap, int mode, QImage::Format format, bool owns)
    : m_bitmap(bitmap), m_mode(mode), m_owns(owns)
{
    // m_owns is already set, so an empty image that is owned is still deleted on release.
    if (!bitmap || bitmap->isNull())
        return;
    QImage* target = bitmap;
    if (format != QImage::Format_Invalid && format != bitmap->format()) {
        m_converted = bitmap->convertToFormat(format);
        target = &m_converted;
    }
    Width = target->width();
    Height = target->height();
    Stride = static_cast<int>(target->bytesPerLine());
    PixelFormat = target->format();
    // Read-only locks must not detach an image that shares its buffer.
    Scan0 = (mode & Write) ? target->bits() : const_cast<BYTE*>(target->constBits());
    m_locked = Scan0 != nullptr;
}

LockedBitmap::~LockedBitmap()
{
    Release();
}

void LockedBitmap::Release()
{
    if (m_locked && (m_mode & Write) && !m_converted.isNull()) {
        // Into the image's own buffer, which may be a caller's frame.
        const QImage back = m_converted.convertToFormat(m_bitmap->format());
        if (back.depth() == m_bitmap->depth() && back.size() == m_bitmap->size()) {
            // Line lengths can differ when the image wraps a buffer with its own padding.
            const qsizetype bytes = std::min(back.bytesPerLine(), m_bitmap->bytesPerLine());
            for (int y = 0; y < back.height(); ++y)
                std::memcpy(m_bitmap->scanLine(y), back.constScanLine(y), static_cast<std::size_t>(bytes));
        } else {
            *m_bitmap = back;
        }
    }
    // Clearing the state makes a second Release harmless; the copy back above must come before the
    // delete.
    m_locked = false;
    Scan0 = nullptr;
    m_converted = QImage();
    if (m_owns) {
        delete m_bitmap;
        m_owns = false;
    }
    m_bitmap = nullptr;
}
