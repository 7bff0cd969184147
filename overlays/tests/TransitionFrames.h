// Frame pairs for the transition tests: A and B with distinct bytes in every
// pixel, so each output pixel tells where it came from.
#pragma once

#include <platform/win/BitmapInfo.h>

#include <cstdint>
#include <vector>

namespace transitiontest {

struct Frames {
    int w = 0, h = 0;
    BITMAPINFOHEADER header{};
    std::vector<std::uint8_t> a, b;

    Frames(int width, int height, bool solid = false) : w(width), h(height)
    {
        header.biSize = sizeof(header);
        header.biWidth = w;
        header.biHeight = h;
        header.biBitCount = 32;
        a.resize(static_cast<std::size_t>(w) * h * 4);
        b.resize(a.size());
        std::uint32_t state = 12345;
        for (std::size_t i = 0; i < a.size(); ++i) {
            state = state * 1103515245u + 12345u;
            // A in the low half of the byte range, B in the high half.
            a[i] =
                solid ? static_cast<std::uint8_t>(0x20 + i % 4 * 0x10) : static_cast<std::uint8_t>((state >> 16) % 128);
            b[i] = solid ? static_cast<std::uint8_t>(0xA0 + i % 4 * 0x10)
                         : static_cast<std::uint8_t>(128 + (state >> 8) % 128);
        }
    }

    std::uint32_t Pixel(const std::vector<std::uint8_t>& f, int col, int bufferRow) const
    {
        const std::size_t i = (static_cast<std::size_t>(bufferRow) * w + col) * 4;
        return f[i] | f[i + 1] << 8 | f[i + 2] << 16 | static_cast<std::uint32_t>(f[i + 3]) << 24;
    }
};

} // namespace transitiontest
