// A small device-independent bitmap: header, palette and bits in one block,
// palette entries set or blended towards a colour, pixels by index, drawn
// onto a painter. The rich tooltip's background effects build their images
// in it. Tests: tests/test_tip_effects.cpp.
#pragma once

#include <platform/win/BitmapInfo.h>
#include <platform/win/WinTypes.h>

#include <QImage>

#include <memory>

class QPainter;

namespace QVXCtrl {

class CCeXDib
{
public:
    CCeXDib() = default;
    virtual ~CCeXDib();
    CCeXDib(const CCeXDib&) = delete;
    CCeXDib& operator=(const CCeXDib&) = delete;

    // The new block, or null when it cannot be had (out of memory, or a size
    // its 32-bit header cannot hold).
    BYTE* Create(LONG width, LONG height, WORD bitsPerPixel);
    void Free();
    BYTE* GetBits() const;
    DWORD GetPaletteSize() const { return m_paletteEntries * 4; }
    DWORD GetSize() const;
    const BITMAPINFOHEADER& GetHeader() const { return m_header; }
    DWORD GetRowSize() const { return m_rowSize; }
    RGBQUAD GetPaletteEntry(DWORD n) const;

    void Clear(BYTE value);
    // y counts from the top row.
    void SetPixelIndex(LONG x, LONG y, BYTE index);
    BYTE GetPixelIndex(LONG x, LONG y) const;
    void SetPaletteIndex(DWORD n, BYTE red, BYTE green, BYTE blue);
    void BlendPalette(COLORREF colour, DWORD percent);
    // Width x height at (x, y); the picture made for it is kept until Free.
    void Draw(QPainter* dc, int x, int y);
    const QImage& GetDrawnImage() const { return m_drawn; }

private:
    RGBQUAD* Palette() const;
    std::unique_ptr<BYTE[]> m_block;
    BITMAPINFOHEADER m_header{};
    DWORD m_rowSize = 0;
    DWORD m_paletteEntries = 0;
    QImage m_drawn;
};

} // namespace QVXCtrl
