// Synthetic screen video: a still desktop, typing into a window, a window
// moving over the desktop and a moving cursor, as device-independent
// bitmaps of 8 (with a 3-3-2 palette), 16 (5-5-5), 24 or 32 bits per pixel.
// Frames are deterministic, so a test can render any frame again to compare.
#pragma once

#include <platform/win/BitmapInfo.h>
#include <platform/win/WinTypes.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavex::screengen {

enum class ScreenScene { StillDesktop, Typing, WindowMoving, Cursor };

class CScreenClip
{
public:
    // Rows run bottom-up, as in recordings.
    CScreenClip(int width, int height, int bitsPerPixel);

    // The uncompressed format; at 8 bits followed by its 256 colours.
    const BITMAPINFO* Format() const { return reinterpret_cast<const BITMAPINFO*>(format_.data()); }
    const BITMAPINFOHEADER& Header() const { return Format()->bmiHeader; }
    std::size_t Stride() const { return stride_; }
    std::size_t ImageBytes() const { return stride_ * static_cast<std::size_t>(height_); }

    // Frame `index` of a scene as the bitmap's memory; row padding is zero.
    std::vector<BYTE> Render(ScreenScene scene, int index) const;

private:
    void PaintDesktop(std::vector<std::uint32_t>& canvas) const;
    void PaintWindow(std::vector<std::uint32_t>& canvas, int x, int y, int w, int h, std::uint32_t title) const;
    void PaintText(std::vector<std::uint32_t>& canvas, int x, int y, int w, int characters, bool caret) const;
    void PaintCursor(std::vector<std::uint32_t>& canvas, int x, int y) const;
    void Fill(std::vector<std::uint32_t>& canvas, int x, int y, int w, int h, std::uint32_t rgb) const;
    void Put(std::vector<std::uint32_t>& canvas, int x, int y, std::uint32_t rgb) const;
    void Store(const std::vector<std::uint32_t>& canvas, std::vector<BYTE>& pixels) const;

    int width_;
    int height_;
    int bits_;
    std::size_t stride_;
    std::vector<BYTE> format_;
};

} // namespace tavex::screengen
