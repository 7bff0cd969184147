// Pictures of uncompressed video samples for drawing: a top-down 32-bit copy
// of a DIB of 32, 24, 16 (565, 555), 4 or 1 bits with the DIB's own row
// stride, and the way back into sample bytes. Tests: tests/test_zoompip_camera.cpp.
#pragma once

#include <platform/dshow/MediaType.h>
#include <platform/win/BitmapInfo.h>

#include <platform/win/ui/GdiPlus.h>

#include <QImage>

#include <memory>

namespace tavex::filters {

// Null when the bytes are shorter than stride x |height| or the depth is
// none of those. The subtype tells 565 from 555 and RGB32 from ARGB32 (any
// other subtype's 32-bit pixels keep their alpha); palette entries come from
// the format block when it holds them.
QImage DibToImage(const BYTE* bits, size_t length, const BITMAPINFOHEADER& header, const GUID& subtype,
                  const RGBQUAD* palette = nullptr, int paletteCount = 0);
// The picture (top-down) into bytes of the header's depth (32, 24, 16);
// false, writing nothing, when the bytes are too short or the depth is other.
bool ImageToDib(const QImage& image, BYTE* bits, size_t length, const BITMAPINFOHEADER& header, const GUID& subtype);
// The colour table of a VIDEOINFO format block, when it holds one.
const RGBQUAD* FormatPalette(const CMediaType& type, int* count);

// A top-down picture to draw on over a sample's bytes for one drawing: the
// bytes themselves for 32 bits, else a 32-bit copy written back at the end.
class COutputPicture
{
public:
    COutputPicture(BYTE* bits, size_t length, const BITMAPINFOHEADER& header, const GUID& subtype);
    ~COutputPicture();
    COutputPicture(const COutputPicture&) = delete;
    COutputPicture& operator=(const COutputPicture&) = delete;
    // Null when the bytes cannot be drawn on.
    QImage* Image();

private:
    BYTE* m_bits;
    size_t m_length;
    BITMAPINFOHEADER m_header;
    GUID m_subtype;
    std::unique_ptr<CDibView> m_view;
    QImage m_copy;
};

} // namespace tavex::filters
