// The SWF Writer's frames: the first frame whole, later frames as the
// bitmaps of their changed rectangles (one split into quadrants), one
// shape over them at a new depth, older updates that it covers removed.
#include <filters/SWFWriter.h>

#include <utility/MD5.h>

#include <platform/swf/SwfBitmaps.h>
#include <platform/swf/SwfDisplay.h>
#include <platform/swf/SwfShapes.h>
#include <platform/win/ui/GdiObjects.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

namespace tavex::filters {

namespace {

// Turns captured frames into SWF tags. EncodeFirstFrame or EncodeFrame comes first and fills
// m_rcBound, m_rcChange and m_bitmaps; EmitFrameUpdate then turns these into bitmap, shape and
// placement tags. Index i means the same rectangle in m_rcChange and m_bitmaps, so the two must
// stay in step. m_dictionary and m_placed carry over from frame to frame, the first to reuse
// bitmaps, the second to know which older updates still show. AddBitmapTag and
// AddResourceBitmapTag put single pictures into a movie through the same pixel conversion.
int BytesPerPixel(int stride, int width)
{
    return width ? std::abs(stride / width) : 0;
}

// y counts from the top of the picture. With biHeight 480, y 0 is memory row 479; with -480 it is
// row 0.
size_t RowOffset(const BITMAPINFOHEADER* header, int absStride, int y)
{
    // Rows are bottom-up for a positive height.
    const int height = std::abs(header->biHeight);
    const int row = header->biHeight > 0 ? height - 1 - y : y;
    return size_t(row) * size_t(absStride);
}

// Widens odd sides by one pixel; an even width makes a 16-bit row a multiple of four bytes, so it
// needs no padding. In a 320 wide frame, 10..319 cannot grow to the right and becomes 9..319. A
// span that starts at 0 and reaches width - 1 or beyond stays as it is.
void MakeEven16(RECT& r, int width, int height)
{
    if ((r.right - r.left) % 2) {
        if (r.right < width - 1)
            ++r.right;
        else if (r.left > 0)
            --r.left;
    }
    if ((r.bottom - r.top) % 2) {
        if (r.bottom < height - 1)
            ++r.bottom;
        else if (r.top > 0)
            --r.top;
    }
}

// Shifts the rectangle one pixel right and down without changing its size.
void Offset(RECT& r)
{
    ++r.left;
    ++r.top;
    ++r.right;
    ++r.bottom;
}

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

// Gives the smallest rectangle in search that holds every differing pixel, or false with found
// untouched when there is none. Without a previous frame the whole search area counts as changed.
// The current frame must be present; EncodeFrame tests that before calling.
bool CSWFWriter::FindChangeRect(const RECT& search, RECT& found)
{
    if (!m_pPrevFrameBits) {
        Message(CString(u"Invalid pointer encountered while finding change rectangle"));
        found = search;
        return true;
    }
    const int absStride = std::abs(m_nStride);
    // The integer division drops the row padding: a 16-bit frame 101 pixels wide has a stride of
    // 204, and 204 / 101 is 2.
    const int bpp = BytesPerPixel(m_nStride, m_header.biWidth);
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    for (int y = search.top; y < search.bottom; ++y) {
        const size_t row = RowOffset(&m_header, absStride, y);
        const BYTE* a = m_pCurrFrameBits + row;
        const BYTE* b = m_pPrevFrameBits + row;
        // Whole equal rows are skipped at once.
        if (std::memcmp(a + size_t(search.left) * bpp, b + size_t(search.left) * bpp,
                        size_t(search.right - search.left) * bpp) == 0)
            continue;
        for (int x = search.left; x < search.right; ++x) {
            if (std::memcmp(a + size_t(x) * bpp, b + size_t(x) * bpp, size_t(bpp)) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0)
        return false;
    // Right and bottom are exclusive. One changed pixel at 5,7 gives {5, 7, 6, 8}.
    found = RECT{minX, minY, maxX + 1, maxY + 1};
    return true;
}

// Works in two ways. With allocate, the rectangle is packed into out as a small bottom-up bitmap
// of its own. Without it, the pixels go to the same position in destination, which must have the
// source's size and layout. Returns the bytes stored, or 0 for a missing buffer or an empty
// rectangle.
size_t CSWFWriter::CopyFrameRect(const BYTE* source, const BITMAPINFOHEADER* header, int stride, const RECT& rect,
                                 bool allocate, std::vector<BYTE>* out, BYTE* destination)
{
    if (!source || IsEmpty(rect))
        return 0;
    const int absStride = std::abs(stride);
    const int bpp = BytesPerPixel(stride, header->biWidth);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const size_t rowBytes = size_t(width) * bpp;
    if (allocate) {
        // Rounds a row up to four bytes: three 16-bit pixels take 6 bytes, and (48 + 31) / 8 = 9
        // is cut down to 8.
        const size_t padded = size_t((header->biBitCount * width + 31) / 8) / 4 * 4;
        out->assign(padded * height, 0);
        // Memory order: the rectangle's bottom row first.
        for (int i = 0; i < height; ++i) {
            const size_t at = RowOffset(header, absStride, rect.bottom - 1 - i) + size_t(rect.left) * bpp;
            std::memcpy(out->data() + size_t(i) * padded, source + at, rowBytes);
        }
        return out->size();
    }
    if (!destination)
        return 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        const size_t at = RowOffset(header, absStride, y) + size_t(rect.left) * bpp;
        std::memcpy(destination + at, source + at, rowBytes);
    }
    return rowBytes * height;
}

// Fills the record's fields and copies the pixels as top-down rows, whichever way the source runs.
// The caller provides pPixels with room for the padded rows; nothing is allocated or checked for
// size here.
bool CSWFWriter::CopyDibToSwfBitmap(const BYTE* pixels, const BITMAPINFOHEADER* header, SWFBITMAPRECORD& record)
{
    if (!record.pPixels || !pixels)
        return false;
    record.nWidth = header->biWidth;
    record.nHeight = std::abs(header->biHeight);
    record.nBitsPerPixel = header->biBitCount;
    record.nColorsUsed = int(header->biClrUsed);
    const int bpp = header->biBitCount / 8;
    const size_t rowBytes = size_t(record.nWidth) * bpp;
    const size_t padded = (rowBytes + 3) / 4 * 4;
    record.nImageSize = int(padded * record.nHeight);
    // The source rows are taken to be packed to four bytes, as computed from the header; m_nStride
    // plays no part.
    const size_t sourceStride = size_t((header->biBitCount * header->biWidth + 31) / 8) / 4 * 4;
    for (int y = 0; y < record.nHeight; ++y) {
        const int sourceRow = header->biHeight > 0 ? record.nHeight - 1 - y : y;
        std::memcpy(record.pPixels + size_t(y) * padded, pixels + size_t(sourceRow) * sourceStride, rowBytes);
    }
    return true;
}

// The whole picture becomes bitmap 0, with no comparison, so no previous frame is needed.
bool CSWFWriter::EncodeFirstFrame()
{
    if (!m_pCurrFrameBits) {
        Message(CString(u"m_pCurrFrameBits is NULL while trying to encode first frame."));
        return false;
    }
    if (!CopyDibToSwfBitmap(m_pCurrFrameBits, &m_header, m_bitmaps[0]))
        return false;
    m_rcBound = RECT{0, 0, m_nWidth, m_nHeight};
    if (Version6Offset())
        Offset(m_rcBound);
    m_rcChange[0] = m_rcBound;
    return true;
}

// Returns false both for missing frames and for a frame equal to the last one; in the latter case
// m_nChangeCount is 0 and there is nothing to emit.
bool CSWFWriter::EncodeFrame()
{
    if (!m_pCurrFrameBits) {
        Message(CString(u"m_pCurrFrameBits is NULL while trying to encode frame."));
        return false;
    }
    if (!m_pPrevFrameBits) {
        Message(CString(u"m_pPrevFrameBits is NULL while trying to encode frame."));
        return false;
    }
    m_nChangeCount = 0;
    if (!FindChangeRect(RECT{0, 0, m_nWidth, m_nHeight}, m_rcBound))
        return false;
    const int w = m_rcBound.right - m_rcBound.left, h = m_rcBound.bottom - m_rcBound.top;
    if (w == 0 && h == 0)
        return false;
    m_rcChange[0] = m_rcBound;
    m_nChangeCount = 1;
    // Small changes stay one rectangle. A larger one is cut at its middle and searched again, so
    // that distant changes don't drag the pixels between them along. If just the corner pixels 0,0
    // and 199,99 differ, the 200x100 bound shrinks to two rectangles of one pixel each.
    if ((w > 96 || h > 96) && w >= 5 && h >= 5) {
        const int cx = (m_rcBound.left + m_rcBound.right) / 2, cy = (m_rcBound.top + m_rcBound.bottom) / 2;
        const RECT quadrants[4] = {{m_rcBound.left, m_rcBound.top, cx, cy},
                                   {cx, m_rcBound.top, m_rcBound.right, cy},
                                   {m_rcBound.left, cy, cx, m_rcBound.bottom},
                                   {cx, cy, m_rcBound.right, m_rcBound.bottom}};
        m_nChangeCount = 0;
        for (const RECT& q : quadrants) {
            RECT found;
            if (!IsEmpty(q) && FindChangeRect(q, found))
                m_rcChange[m_nChangeCount++] = found;
        }
    }
    if (m_nChangeCount == 0)
        return false;

    std::vector<BYTE> buffer;
    for (int i = 0; i < m_nChangeCount; ++i) {
        // A split leaves at least two rectangles, because the changes touch both the left and the
        // right edge of the bound. A count of 1 therefore means no split, and working on m_rcBound
        // itself keeps the shape's bounds and the rectangle equal after widening.
        RECT& r = m_nChangeCount == 1 ? m_rcBound : m_rcChange[i];
        if (m_nChangeCount > 1) {
            r.left = std::clamp(int(r.left), 0, m_nWidth);
            r.right = std::clamp(int(r.right), 0, m_nWidth);
            r.top = std::clamp(int(r.top), 0, m_nHeight);
            r.bottom = std::clamp(int(r.bottom), 0, m_nHeight);
            if (IsEmpty(r)) {
                // The slot is zeroed rather than removed, which keeps the indexes aligned with
                // m_bitmaps. EmitFrameUpdate skips empty rectangles.
                r = RECT{};
                continue;
            }
        }
        if (m_header.biBitCount == 16)
            MakeEven16(r, m_nWidth, m_nHeight);
        if (m_nChangeCount == 1)
            m_rcChange[0] = m_rcBound;
        CopyFrameRect(m_pCurrFrameBits, &m_header, m_nStride, m_rcChange[i], true, &buffer, nullptr);
        // The buffer from CopyFrameRect is bottom-up whatever the frame's own direction, so
        // biHeight must be positive here for CopyDibToSwfBitmap to turn the rows over.
        BITMAPINFOHEADER part = m_header;
        part.biWidth = m_rcChange[i].right - m_rcChange[i].left;
        part.biHeight = m_rcChange[i].bottom - m_rcChange[i].top;
        part.biSizeImage = DWORD(buffer.size());
        CopyDibToSwfBitmap(buffer.data(), &part, m_bitmaps[i]);
        // Comes last, since the copy above needs the rectangle in frame coordinates.
        if (Version6Offset())
            Offset(m_rcChange[i]);
    }
    return true;
}

// Returns a new tag that the caller must add to a movie or delete, or null with size 0 when the
// depth is not 16 or 32 or encoding fails.
FDTDefineBitsJPEG2* CSWFWriter::MakeJpegCandidate(const SWFBITMAPRECORD& record, size_t* size)
{
    *size = 0;
    if (record.nBitsPerPixel != 16 && record.nBitsPerPixel != 32)
        return nullptr;
    const int bpp = record.nBitsPerPixel / 8;
    const int stride = (record.nWidth * bpp + 3) / 4 * 4;
    // QImage uses the record's memory without copying it, so the record must still hold its pixels
    // in the order they were captured. That is why EmitFrameUpdate calls this before
    // ConvertSwfPixelOrder.
    const QImage image(record.pPixels, record.nWidth, record.nHeight, stride,
                       bpp == 2 ? QImage::Format_RGB555 : QImage::Format_RGB32);
    std::vector<uint8_t> jpeg;
    if (!ConvertBitmapToJPEG(image, m_nJpegQuality, jpeg))
        return nullptr;
    *size = jpeg.size();
    return new FDTDefineBitsJPEG2(jpeg.data(), jpeg.size());
}

// Quality is clamped to 0..100. data is replaced on success and left alone on failure.
bool CSWFWriter::ConvertBitmapToJPEG(const QImage& image, int quality, std::vector<uint8_t>& data)
{
    QByteArray bytes;
    QBuffer stream(&bytes);
    if (!stream.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&stream, "jpeg");
    writer.setQuality(std::clamp(quality, 0, 100));
    if (!writer.canWrite() || !writer.write(image) || bytes.isEmpty())
        return false;
    data.assign(bytes.begin(), bytes.end());
    return true;
}

// Adds the bitmaps first, then the shape that fills with them, then its placement, because a SWF
// player must know a character before another tag refers to it.
void CSWFWriter::EmitFrameUpdate()
{
    FSWFMovie& movie = *m_pMovie;
    auto* shape = new FDTDefineShape(
        FRect{m_rcBound.left * 20, m_rcBound.right * 20, m_rcBound.top * 20, m_rcBound.bottom * 20}, true);
    const bool offset = Version6Offset();
    int fillOf[4] = {0, 0, 0, 0};
    for (int i = 0; i < m_nChangeCount; ++i) {
        const RECT& r = m_rcChange[i];
        if (IsEmpty(r))
            continue;
        SWFBITMAPRECORD& record = m_bitmaps[i];
        unsigned char digest[16];
        // Taken before the pixel order is converted, so that equal captured pixels give equal
        // digests in later frames.
        MD5Digest(record.pPixels, size_t(record.nImageSize), digest);
        uint16_t id = 0;
        // A bitmap with the same size and digest as an earlier one reuses that one's id and adds
        // no new tag. New entries go to the front, so the most recent are tried first.
        for (const DictionaryEntry& e : m_dictionary) {
            if (e.width == record.nWidth && e.height == record.nHeight && std::memcmp(e.digest, digest, 16) == 0) {
                id = e.id;
                break;
            }
        }
        if (!id) {
            size_t jpegSize = 0;
            FDTDefineBitsJPEG2* jpeg = m_nJpegEnabled ? MakeJpegCandidate(record, &jpegSize) : nullptr;
            ConvertSwfPixelOrder(record);
            const bool is16 = record.nBitsPerPixel == 16;
            auto* lossless =
                new FDTDefineBitsLossless(!is16, is16 ? 4 : 5, uint16_t(record.nWidth), uint16_t(record.nHeight),
                                          record.pPixels, size_t(record.nImageSize));
            FDT* winner = lossless;
            // Both encodings are built to compare their real sizes. One goes to the movie and the
            // other is deleted; deleting a null jpeg is harmless.
            if (jpeg && JpegWins(jpegSize, lossless->CompressedSize(), m_fJpegSizeRatio)) {
                winner = jpeg;
                delete lossless;
            } else {
                delete jpeg;
            }
            id = winner->ID();
            movie.AddFObj(winner);
            DictionaryEntry entry{id, record.nWidth, record.nHeight, {}};
            std::memcpy(entry.digest, digest, 16);
            m_dictionary.push_front(entry);
        }
        FFillStyle fill;
        fill.type = 0x41;
        fill.bitmapId = id;
        // Scales one bitmap pixel to 20 twips and puts the bitmap's origin at the rectangle. With
        // the offset in force, a left of 11 gives 11 * 20 - 20 = 200.
        fill.matrix = FMatrix::ScaleMove(20, r.left * 20 - (offset ? 20 : 0), r.top * 20 - (offset ? 20 : 0));
        fillOf[i] = shape->AddFillStyle(fill);
    }
    QRegion region;
    for (int i = 0; i < m_nChangeCount; ++i) {
        const RECT& r = m_rcChange[i];
        if (IsEmpty(r))
            continue;
        const int w = m_bitmaps[i].nWidth * 20, h = m_bitmaps[i].nHeight * 20;
        // Each rectangle is its own closed outline, drawn from the bottom right corner left, up,
        // right and down, with the fill index kept by the first loop.
        shape->StyleChange(true, r.right * 20, r.bottom * 20, -1, fillOf[i], -1);
        shape->StraightEdge(-w, 0);
        shape->StraightEdge(0, -h);
        shape->StraightEdge(w, 0);
        shape->StraightEdge(0, h);
        region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    const uint16_t shapeId = shape->ID();
    movie.AddFObj(shape);
    // m_nDepth grows with each update, so the new shape lies above all those placed before.
    movie.AddFObj(new FDTPlaceObject2(uint16_t(m_nDepth), shapeId, true));
    // Each older update keeps just the part that newer ones have not covered, and is removed once
    // nothing is left. If one update covers its left half and a later one its right half, the
    // second removes it, although neither covers it alone.
    for (auto it = m_placed.begin(); it != m_placed.end();) {
        const QRegion left = it->region.subtracted(region);
        if (left.isEmpty()) {
            movie.AddFObj(new FDTRemoveObject2(uint16_t(it->depth)));
            it = m_placed.erase(it);
        } else {
            it->region = left;
            ++it;
        }
    }
    // Added after the loop; otherwise the update would be subtracted from itself and removed at
    // once.
    m_placed.push_back({m_nDepth, region});
    ++m_nDepth;
}

// Converts the picture to 16 or 32 bits, adds it to movie as a lossless bitmap and returns its id.
// rect, if given, receives the size in pixels. The image must not be null; the callers here test
// that first.
uint16_t CSWFWriter::AddBitmapTag(FSWFMovie* movie, int bitsPerPixel, RECT* rect, const QImage& image,
                                  const BITMAPINFOHEADER* frameHeader)
{
    const bool is16 = bitsPerPixel == 16;
    const QImage pixels = image.convertToFormat(is16 ? QImage::Format_RGB555 : QImage::Format_RGB32);
    BITMAPINFOHEADER header{};
    // Size, depth and dimensions are overwritten below, so the frame's header contributes its
    // remaining fields, such as biClrUsed.
    if (frameHeader)
        header = *frameHeader;
    header.biSize = 40;
    header.biPlanes = 1;
    header.biBitCount = WORD(is16 ? 16 : 32);
    header.biWidth = pixels.width();
    header.biHeight = -pixels.height(); // top-down, as the image keeps its rows
    header.biSizeImage = DWORD((header.biBitCount * header.biWidth + 31) / 32 * 4 * pixels.height());
    std::vector<BYTE> rows(header.biSizeImage);
    // max avoids a division by zero for an image without rows.
    const size_t stride = header.biSizeImage / std::max(1, pixels.height());
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(rows.data() + size_t(y) * stride, pixels.constScanLine(y),
                    size_t(pixels.width()) * (header.biBitCount / 8));
    std::vector<BYTE> buffer(rows.size() + 4);
    SWFBITMAPRECORD record;
    record.pPixels = buffer.data();
    CopyDibToSwfBitmap(rows.data(), &header, record);
    ConvertSwfPixelOrder(record);
    if (rect)
        *rect = RECT{0, 0, record.nWidth, record.nHeight};
    auto* tag = new FDTDefineBitsLossless(!is16, is16 ? 4 : 5, uint16_t(record.nWidth), uint16_t(record.nHeight),
                                          record.pPixels, size_t(record.nImageSize));
    const uint16_t id = tag->ID();
    movie->AddFObj(tag);
    return id;
}

// Adds the picture to the current movie, which must exist. A resource that cannot be loaded gives
// id 0 and an empty rect.
uint16_t CSWFWriter::AddResourceBitmapTag(UINT resourceId, RECT* rect)
{
    const QImage image = LoadModuleImage(ImageKind::Bitmap, resourceId);
    if (image.isNull()) {
        if (rect)
            *rect = RECT{};
        return 0;
    }
    // Any depth other than 32 is stored as 16 bits. The frame header is passed on once the frame
    // counter is above 0.
    return AddBitmapTag(m_pMovie.get(), m_nBitsPerPixel == 32 ? 32 : 16, rect, image,
                        m_nFrameCounter > 0 ? &m_header : nullptr);
}

} // namespace tavex::filters
