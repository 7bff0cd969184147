// Device-independent bitmaps over stored header layouts (12, 40 and 108-byte
// headers), with the bitmap and memory device context of a DIB section as a
// QImage and a QPainter on it. Tests: tests/test_bitmaps.cpp.
//
// A "device context" here is a QPainter. The memory device context of a DIB
// section paints straight into the section's bits, in picture coordinates
// whichever way the rows are stored.
#pragma once

#include <platform/win/BitmapInfo.h>
#include <platform/win/WinTypes.h>

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

// Fills a block with room for a 40-byte header and 256 colours: header size
// 40, the size, one plane, the bit count and the compression; the rest zero.
struct QvBitmapInfo256 {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];

    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};
void InitBitmapInfo(QvBitmapInfo256* info, LONG width, LONG height, WORD bitCount, DWORD compression = BI_RGB);

// A logical palette (version 0x300).
struct QvPalette {
    WORD version = 0x300;
    std::vector<PALETTEENTRY> entries;
};

class QvDDB
{
public:
    QvDDB() = default;
    QvDDB(const QvDDB&) = delete;
    QvDDB& operator=(const QvDDB&) = delete;
    virtual ~QvDDB();

    // The bitmap's size; false without a bitmap. The first call also makes
    // the memory device context that paints into the bitmap.
    bool GetSize(int* width, int* height);
    // Ends the memory device context and frees the bitmap.
    void Release();

    QPainter* GetMemoryDC() const { return m_memoryDC.get(); }
    const QImage* GetBitmap() const { return m_bitmap.get(); }

protected:
    // Rows stored bottom-up are painted through a flipped painter.
    bool m_bottomUp = false;
    std::unique_ptr<QImage> m_bitmap;
    std::unique_ptr<QPainter> m_memoryDC;
};

class QvDIB
{
public:
    // Pixel format codes, set by Attach.
    enum Format : DWORD {
        Mono = 0,
        Bits2 = 1,
        Bits4 = 2,
        Rle4 = 3,
        Bits8 = 4,
        Rle8 = 5,
        Rgb555 = 6,
        Rgb565 = 7,
        Rgb24 = 8,
        Rgb32 = 9,
        BitFields16 = 11,
        BitFields32 = 12,
        Jpeg = 13,
        Png = 14,
    };
    // Ownership flags: owned blocks were allocated with new BYTE[] and are
    // freed with delete[].
    static constexpr DWORD OwnsHeader = 0x1;
    static constexpr DWORD OwnsBits = 0x4;

    QvDIB();
    QvDIB(const QvDIB&) = delete;
    QvDIB& operator=(const QvDIB&) = delete;
    virtual ~QvDIB();

    // Attaches a header (12, 40 or 108 bytes) with its masks and colour table,
    // and the bits (by default they follow the colour table). blockSize, when
    // known, is the number of readable bytes at header: everything read from
    // the block must lie inside it. False for a header that cannot be used;
    // the object is then empty and owns nothing it was given.
    bool Attach(const void* header, void* bits, DWORD ownership, SIZE_T blockSize = SIZE_MAX);
    void Reset();

    // The number of colour table entries a header carries (with the three
    // masks of a bit-field bitmap counted as entries).
    static DWORD GetColorTableEntries(const BITMAPINFOHEADER* header);

    // Copies the source rectangle (in the bitmap's own coordinates; for a
    // bottom-up bitmap y counts from the bottom row, as the original copy
    // does) to the destination. The number of rows copied, -1 without a
    // header, 0 when the format or raster operation cannot be drawn.
    int Draw(QPainter* dc, const RECT& destination, const RECT& source, int stretchMode = COLORONCOLOR,
             DWORD rasterOperation = SRCCOPY) const;

    DWORD GetFormat() const { return m_format; }
    const BITMAPINFOHEADER* GetHeader() const { return reinterpret_cast<const BITMAPINFOHEADER*>(m_header); }
    BYTE* GetBits() const { return m_bits; }
    const RGBQUAD* GetColorTable() const { return m_colors; }
    const RGBTRIPLE* GetCoreColorTable() const { return m_coreColors; }
    const DWORD* GetMasks() const { return m_masks; }
    DWORD GetColorsUsed() const { return m_colorsUsed; }
    DWORD GetColorsImportant() const { return m_colorsImportant; }
    LONG GetWidth() const { return m_width; }
    LONG GetHeight() const { return m_height; }
    LONG GetPlanes() const { return m_planes; }
    LONG GetBitCount() const { return m_bitCount; }
    LONG GetBitsPerPixel() const { return m_bitsPerPixel; }
    DWORD GetImageSize() const { return m_imageSize; }
    LONG GetStride() const { return m_stride; }
    BYTE* GetFirstRow() const { return m_firstRow; }
    LONG GetRowStep() const { return m_rowStep; }
    bool IsTopDown() const { return m_rowStep > 0; }

protected:
    // The pixels as an image in stored row order (null when they cannot be
    // shown); it may share the bits.
    QImage StoredImage() const;

    DWORD m_format = 0;
    DWORD m_flags = 0;
    const BYTE* m_header = nullptr;
    BYTE* m_bits = nullptr;
    const RGBTRIPLE* m_coreColors = nullptr;
    const RGBQUAD* m_colors = nullptr;
    DWORD m_colorsUsed = 0;
    DWORD m_colorsImportant = 0;
    const DWORD* m_masks = nullptr;
    LONG m_width = 0;
    LONG m_height = 0;
    LONG m_planes = 1;
    LONG m_bitCount = 1;
    LONG m_bitsPerPixel = 1;
    DWORD m_imageSize = 0;
    std::unique_ptr<QvPalette> m_palette;
    LONG m_stride = 0;
    BYTE* m_firstRow = nullptr;
    LONG m_rowStep = 0;
};

class QvDIBSection : public QvDIB, public QvDDB
{
public:
    QvDIBSection() = default;
    ~QvDIBSection() override;

    // Makes a section for the header: its own zeroed bits, the header and
    // colour table copied. Colour indices (DIB_PAL_COLORS) and sections in
    // file mappings are not supported: false, and nothing changes.
    bool Create(QPainter* dc, const BITMAPINFO* info, UINT usage = DIB_RGB_COLORS, HANDLE section = nullptr,
                DWORD offset = 0);
    // Colour table entries read back from the section: 0 above 8 bits or
    // without a section.
    int RefreshColorTable();

private:
    std::unique_ptr<BYTE[]> m_sectionBits;
};

// A palette for the section's colours; the system's halftone palette (a
// 6 x 6 x 6 colour cube and a grey ramp) for more than 256 colours.
std::unique_ptr<QvPalette> CreatePaletteFromDIBSection(QPainter* dc, const QvDIBSection& section);
