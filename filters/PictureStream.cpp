/*
 * Turns a still QImage into what a DirectShow video stream needs: frame times, pixel rows in DIB
 * order and a media type that describes them. A picture should go through DibReadyPicture before
 * PictureMediaType, because PictureSubtype only labels the format and calls one it does not know
 * 32-bit RGB.
 */
#include <filters/PictureStream_p.h>

#include <platform/dshow/MediaTypes.h>

#include <cstring>

REFERENCE_TIME StillFrameTime(int n)
{
    // Adding 14 rounds up: frame 1 starts at 666,667, not 666,666, and frame 3 at exactly
    // 2,000,000. The cast comes first because an int product would overflow from n = 215.
    return (REFERENCE_TIME(n) * 10000000 + 14) / 15;
}

QImage DibReadyPicture(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_BGR888:
    case QImage::Format_RGB16:
    case QImage::Format_RGB555:
    case QImage::Format_Mono:
        return image;
    case QImage::Format_RGB888:
        // RGB888 stores red first, while a 24-bit DIB stores blue first.
        return image.convertToFormat(QImage::Format_BGR888);
    default:
        // Indexed and other pictures are read as 32-bit premultiplied ARGB.
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
}

GUID PictureSubtype(const QImage& picture, WORD* bits)
{
    switch (picture.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        *bits = 32;
        return MEDIASUBTYPE_ARGB32;
    case QImage::Format_BGR888:
        *bits = 24;
        return MEDIASUBTYPE_RGB24;
    case QImage::Format_RGB16:
        *bits = 16;
        return MEDIASUBTYPE_RGB565;
    case QImage::Format_RGB555:
        *bits = 16;
        return MEDIASUBTYPE_RGB555;
    case QImage::Format_Mono:
        *bits = 1;
        return MEDIASUBTYPE_RGB1;
    default:
        *bits = 32;
        return MEDIASUBTYPE_RGB32;
    }
}

bool IsPictureSubtype(REFGUID s)
{
    return s == MEDIASUBTYPE_RGB32 || s == MEDIASUBTYPE_ARGB32 || s == MEDIASUBTYPE_RGB24 || s == MEDIASUBTYPE_RGB565 ||
           s == MEDIASUBTYPE_RGB555 || s == MEDIASUBTYPE_RGB4 || s == MEDIASUBTYPE_RGB1;
}

HRESULT PictureMediaType(const QImage* picture, SIZE fallback, CMediaType* pmt, DWORD* imageSize)
{
    const int colours = picture ? picture->colorCount() : 0;
    const size_t length = sizeof(VIDEOINFOHEADER) + sizeof(RGBQUAD) * size_t(colours);
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(static_cast<ULONG>(length)));
    if (!vih)
        return E_FAIL;
    std::memset(vih, 0, length);
    BITMAPINFOHEADER& bi = vih->bmiHeader;
    GUID subtype = MEDIASUBTYPE_RGB32;
    bi.biBitCount = 32;
    if (picture) {
        subtype = PictureSubtype(*picture, &bi.biBitCount);
        bi.biWidth = picture->width();
        // A negative height marks the rows as top-down, the order in which QImage stores them.
        bi.biHeight = -picture->height();
        bi.biClrUsed = static_cast<DWORD>(colours);
        // The palette follows the header directly, in the space that length reserved for it.
        auto* palette = reinterpret_cast<RGBQUAD*>(vih + 1);
        for (int i = 0; i < colours; ++i) {
            const QRgb c = picture->color(i);
            palette[i] = RGBQUAD{BYTE(qBlue(c)), BYTE(qGreen(c)), BYTE(qRed(c)), 0};
        }
    } else {
        bi.biWidth = fallback.cx;
        bi.biHeight = fallback.cy;
    }
    bi.biSize = sizeof(BITMAPINFOHEADER);
    bi.biPlanes = 1;
    bi.biCompression = BI_RGB;
    // The size is worked out from width, height and bit count, so both branches above must have
    // set them.
    bi.biSizeImage = DIBSIZE(bi);
    bi.biClrImportant = 2;
    vih->AvgTimePerFrame = 0;
    pmt->SetType(&MEDIATYPE_Video);
    pmt->SetSubtype(&subtype);
    pmt->SetFormatType(&FORMAT_VideoInfo);
    pmt->SetSampleSize(bi.biSizeImage);
    if (imageSize)
        *imageSize = bi.biSizeImage;
    return S_OK;
}
