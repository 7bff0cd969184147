// The drawing library's bitmap on QImage, and a bitmap laid over the bytes
// of a device-independent bitmap (rows bottom-up unless the height is
// negative, each padded to 4 bytes), drawing straight into them.
// Tests: tests/test_gdiplus.cpp.
#pragma once

#include <platform/win/BitmapInfo.h>

#include <QImage>

#include <vector>

namespace Gdiplus {

// A picture the host and the filters hand each other; drawing sees it as
// the QImage it is.
class Bitmap : public QImage
{
public:
    using QImage::QImage;
    Bitmap() = default;
    explicit Bitmap(const QImage& image) : QImage(image) {}
    // A 32-bit ARGB copy of the whole picture; null for a null picture.
    static Bitmap* CloneARGB(const QImage* image);
    // The picture of a file (its first frame); null when it cannot be read.
    static Bitmap* FromFile(const QString& path);
    // The frame-delay property (0x5100) of an animated file: one delay per
    // frame in hundredths of a second; empty for a still picture.
    static std::vector<UINT> FrameDelays(const QString& path);
};

constexpr unsigned PropertyTagFrameDelay = 0x5100;

} // namespace Gdiplus

// A top-down view over a DIB's bytes for the length of one drawing: a
// bottom-up picture has its rows reversed in place while the view lives.
// Only 32-bit pictures (stride width x 4) can be drawn through; for others,
// and for buffers shorter than the header says, the view is null.
class CDibView
{
public:
    CDibView(BYTE* bits, size_t length, const BITMAPINFOHEADER& header);
    ~CDibView();
    CDibView(const CDibView&) = delete;
    CDibView& operator=(const CDibView&) = delete;

    bool IsNull() const { return m_image.isNull(); }
    QImage* Image() { return m_image.isNull() ? nullptr : &m_image; }

    // The row stride of a DIB: width x bits rounded up to 4 bytes.
    static qsizetype Stride(const BITMAPINFOHEADER& header);

private:
    void Flip();

    QImage m_image;
    bool m_flipped = false;
};
