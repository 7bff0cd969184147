// Direct pixel access to a QImage for the time an object lives, as the
// drawing library's locked bits give it: width, height, stride and first-row
// address in the requested 32-bit format. A lock in another format works on
// a converted copy that a write lock puts back when released.
// Tests: tests/test_transitions_3d.cpp, tests/test_box_blur.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <QImage>

#include <cstdint>

class LockedBitmap
{
public:
    enum Mode { Read = 1, Write = 2, ReadWrite = 3 };

    // format Format_Invalid keeps the image's own format; owns deletes the
    // image on release. A null or empty image leaves it unlocked.
    LockedBitmap(QImage* bitmap, int mode, QImage::Format format = QImage::Format_Invalid, bool owns = false);
    ~LockedBitmap();
    LockedBitmap(const LockedBitmap&) = delete;
    LockedBitmap& operator=(const LockedBitmap&) = delete;

    bool IsLocked() const { return m_locked; }
    void Release();

    std::uint32_t* Row(int y)
    {
        return reinterpret_cast<std::uint32_t*>(Scan0 + static_cast<std::ptrdiff_t>(y) * Stride);
    }
    const std::uint32_t* Row(int y) const
    {
        return reinterpret_cast<const std::uint32_t*>(Scan0 + static_cast<std::ptrdiff_t>(y) * Stride);
    }

    int Width = 0;
    int Height = 0;
    int Stride = 0;
    QImage::Format PixelFormat = QImage::Format_Invalid;
    BYTE* Scan0 = nullptr;

private:
    QImage* m_bitmap = nullptr;
    QImage m_converted;
    int m_mode = 0;
    bool m_locked = false;
    bool m_owns = false;
};
