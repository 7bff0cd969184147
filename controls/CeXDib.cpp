#include <controls/CeXDib.h>

#include <QPainter>

#include <cstring>
#include <limits>
#include <new>

namespace QVXCtrl {

CCeXDib::~CCeXDib()
{
    Free();
}

BYTE* CCeXDib::Create(LONG width, LONG height, WORD bitsPerPixel)
{
    Free();
    if (width < 0 || height < 0)
        return nullptr;
    const std::uint64_t rowSize = ((std::uint64_t(width) * bitsPerPixel + 31) / 32) * 4;
    const std::uint64_t image = rowSize * std::uint64_t(height);
    const DWORD entries = bitsPerPixel == 1 ? 2 : bitsPerPixel == 4 ? 16 : bitsPerPixel == 8 ? 256 : 0;
    const std::uint64_t total = sizeof(BITMAPINFOHEADER) + std::uint64_t(entries) * 4 + image;
    // The header's image size and the block are 32-bit.
    if (total > std::numeric_limits<DWORD>::max())
        return nullptr;
    BYTE* block = new (std::nothrow) BYTE[static_cast<size_t>(total)]();
    if (!block)
        return nullptr;
    m_block.reset(block);
    m_rowSize = static_cast<DWORD>(rowSize);
    m_paletteEntries = entries;
    m_header = BITMAPINFOHEADER{};
    m_header.biSize = sizeof(BITMAPINFOHEADER);
    m_header.biWidth = width;
    m_header.biHeight = height;
    m_header.biPlanes = 1;
    m_header.biBitCount = bitsPerPixel;
    m_header.biCompression = BI_RGB;
    m_header.biSizeImage = static_cast<DWORD>(image);
    std::memcpy(block, &m_header, sizeof(m_header));
    return block;
}

void CCeXDib::Free()
{
    m_drawn = QImage();
    m_block.reset();
    m_header = BITMAPINFOHEADER{};
    m_rowSize = 0;
    m_paletteEntries = 0;
}

RGBQUAD* CCeXDib::Palette() const
{
    return m_block ? reinterpret_cast<RGBQUAD*>(m_block.get() + sizeof(BITMAPINFOHEADER)) : nullptr;
}

BYTE* CCeXDib::GetBits() const
{
    return m_block ? m_block.get() + sizeof(BITMAPINFOHEADER) + GetPaletteSize() : nullptr;
}

DWORD CCeXDib::GetSize() const
{
    return m_block ? sizeof(BITMAPINFOHEADER) + GetPaletteSize() + m_header.biSizeImage : 0;
}

RGBQUAD CCeXDib::GetPaletteEntry(DWORD n) const
{
    if (!m_block || n >= m_paletteEntries)
        return RGBQUAD{0, 0, 0, 0};
    return Palette()[n];
}

void CCeXDib::Clear(BYTE value)
{
    if (m_block)
        std::memset(GetBits(), value, m_header.biSizeImage);
}

void CCeXDib::SetPixelIndex(LONG x, LONG y, BYTE index)
{
    if (!m_block || !m_paletteEntries || x < 0 || y < 0 || x >= m_header.biWidth || y >= m_header.biHeight)
        return;
    GetBits()[static_cast<size_t>(x) + static_cast<size_t>(m_header.biHeight - y - 1) * m_rowSize] = index;
}

BYTE CCeXDib::GetPixelIndex(LONG x, LONG y) const
{
    if (!m_block || !m_paletteEntries || x < 0 || y < 0 || x >= m_header.biWidth || y >= m_header.biHeight)
        return 0;
    return GetBits()[static_cast<size_t>(x) + static_cast<size_t>(m_header.biHeight - y - 1) * m_rowSize];
}

void CCeXDib::SetPaletteIndex(DWORD n, BYTE red, BYTE green, BYTE blue)
{
    if (!m_block || n >= m_paletteEntries)
        return;
    Palette()[n] = RGBQUAD{blue, green, red, 0};
}

void CCeXDib::BlendPalette(COLORREF colour, DWORD percent)
{
    if (!m_block)
        return;
    if (percent > 100)
        percent = 100;
    const DWORD r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    RGBQUAD* palette = Palette();
    for (DWORD n = 0; n < m_paletteEntries; ++n) {
        RGBQUAD& e = palette[n];
        e.rgbRed = static_cast<BYTE>((r * percent + e.rgbRed * (100 - percent)) / 100);
        e.rgbGreen = static_cast<BYTE>((g * percent + e.rgbGreen * (100 - percent)) / 100);
        e.rgbBlue = static_cast<BYTE>((b * percent + e.rgbBlue * (100 - percent)) / 100);
    }
}

void CCeXDib::Draw(QPainter* dc, int x, int y)
{
    m_drawn = QImage();
    if (!m_block || !dc || m_header.biWidth <= 0 || m_header.biHeight <= 0)
        return;
    const int width = m_header.biWidth;
    const int height = m_header.biHeight;
    QImage image(width, height, QImage::Format_RGB32);
    const BYTE* bits = GetBits();
    const RGBQUAD* palette = Palette();
    for (int row = 0; row < height; ++row) {
        // Stored bottom row first.
        const BYTE* source = bits + static_cast<size_t>(height - 1 - row) * m_rowSize;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < width; ++col) {
            if (m_header.biBitCount == 8) {
                const RGBQUAD e = palette[source[col]];
                line[col] = qRgb(e.rgbRed, e.rgbGreen, e.rgbBlue);
            } else if (m_header.biBitCount == 24 || m_header.biBitCount == 32) {
                const int step = m_header.biBitCount / 8;
                const BYTE* p = source + static_cast<size_t>(col) * step;
                line[col] = qRgb(p[2], p[1], p[0]);
            } else if (m_header.biBitCount == 1 || m_header.biBitCount == 4) {
                const int bpp = m_header.biBitCount;
                const int perByte = 8 / bpp;
                const BYTE byte = source[col / perByte];
                const int shift = 8 - bpp * (col % perByte + 1);
                const BYTE index = static_cast<BYTE>((byte >> shift) & ((1 << bpp) - 1));
                const RGBQUAD e = index < m_paletteEntries ? palette[index] : RGBQUAD{0, 0, 0, 0};
                line[col] = qRgb(e.rgbRed, e.rgbGreen, e.rgbBlue);
            } else {
                line[col] = qRgb(0, 0, 0);
            }
        }
    }
    m_drawn = image;
    dc->drawImage(x, y, m_drawn);
}

} // namespace QVXCtrl
