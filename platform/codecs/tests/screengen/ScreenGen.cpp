/*
 * Draws each frame from scratch on a canvas of one 0x00RRGGBB value per pixel, top row first, and
 * then packs it into bitmap memory. Render paints the desktop, lays a window and the scene's own
 * details over it, and hands the canvas to Store, which turns the rows bottom-up and reduces the
 * colours to the bitmap's depth. Later painting covers earlier, so the order of the calls decides
 * what is visible. Nothing carries over between frames: the size, depth, scene and index alone
 * determine the bytes.
 */
#include <platform/codecs/tests/screengen/ScreenGen.h>

#include <algorithm>
#include <cstring>

namespace tavex::screengen {

namespace {

// Components are not masked, so each must lie in 0 to 255 or it spills into its neighbour.
constexpr std::uint32_t Rgb(int r, int g, int b)
{
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// Repeatable noise: the same input gives the same value in every run, with the multiplications
// wrapping at 32 bits.
std::uint32_t Hash(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kTitleHeight = 14;
constexpr int kTaskbarHeight = 20;

} // namespace

// The stride rounds each row up to whole 32-bit units: 97 pixels at 24 bits are 2328 bits, and
// (2328 + 31) / 32 * 4 gives 292 bytes. The header and palette share one block, as readers of a
// BITMAPINFO expect the colours right behind the header.
CScreenClip::CScreenClip(int width, int height, int bitsPerPixel)
    : width_(width), height_(height), bits_(bitsPerPixel),
      stride_((static_cast<std::size_t>(bitsPerPixel) * static_cast<std::size_t>(width) + 31) / 32 * 4)
{
    const int colours = bitsPerPixel == 8 ? 256 : 0;
    format_.assign(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD), 0);
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(format_.data());
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitsPerPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(ImageBytes());
    h.biClrUsed = static_cast<DWORD>(colours);
    RGBQUAD* palette = reinterpret_cast<RGBQUAD*>(format_.data() + sizeof(BITMAPINFOHEADER));
    // Spreads the 3-3-2 bits of the index over the full range, and must agree with the packing in
    // Store. Index 37 is 001 001 01 in binary and becomes red 36, green 36, blue 85.
    for (int i = 0; i < colours; ++i) {
        palette[i].rgbRed = static_cast<BYTE>(((i >> 5) & 7) * 255 / 7);
        palette[i].rgbGreen = static_cast<BYTE>(((i >> 2) & 7) * 255 / 7);
        palette[i].rgbBlue = static_cast<BYTE>((i & 3) * 255 / 3);
    }
}

void CScreenClip::Put(std::vector<std::uint32_t>& canvas, int x, int y, std::uint32_t rgb) const
{
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        canvas[static_cast<std::size_t>(y) * width_ + x] = rgb;
}

// Clips to the canvas, so callers may pass boxes that are partly or wholly outside: x = -5 with w
// = 10 paints columns 0 to 4. An empty or negative extent paints nothing.
void CScreenClip::Fill(std::vector<std::uint32_t>& canvas, int x, int y, int w, int h, std::uint32_t rgb) const
{
    const int x0 = std::max(x, 0), x1 = std::min(x + w, width_);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, height_);
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col)
            canvas[static_cast<std::size_t>(row) * width_ + col] = rgb;
}

// A smooth background (a new colour at nearly every pixel at 24 and 32
// bits), icons with noisy pictures and a flat task bar.
void CScreenClip::PaintDesktop(std::vector<std::uint32_t>& canvas) const
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            canvas[static_cast<std::size_t>(y) * width_ + x] =
                Rgb(20 + x * 90 / std::max(width_, 1), 60 + y * 120 / std::max(height_, 1), 140 + ((x + y) & 63));
    // Icons start every 44 rows while their top is above the task bar. At height 120 the tops are
    // 8, 52 and 96; the last one runs into the bar, which starts at row 100 and is painted
    // afterwards to cover it.
    for (int icon = 0; icon * 44 + 8 < height_ - kTaskbarHeight; ++icon) {
        const int top = icon * 44 + 8;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                Put(canvas, 8 + x, top + y, Hash(static_cast<std::uint32_t>(icon * 4096 + y * 24 + x)) & 0xFFFFFF);
        Fill(canvas, 4, top + 27, 32, 6, Rgb(255, 255, 255));
    }
    Fill(canvas, 0, height_ - kTaskbarHeight, width_, kTaskbarHeight, Rgb(192, 192, 192));
    Fill(canvas, 2, height_ - kTaskbarHeight + 3, 48, kTaskbarHeight - 6, Rgb(0, 128, 0));
    Fill(canvas, width_ - 50, height_ - kTaskbarHeight + 3, 46, kTaskbarHeight - 6, Rgb(160, 160, 160));
}

void CScreenClip::PaintWindow(std::vector<std::uint32_t>& canvas, int x, int y, int w, int h, std::uint32_t title) const
{
    Fill(canvas, x, y, w, h, Rgb(64, 64, 64));
    for (int col = 1; col < w - 1; ++col) {
        // The shade is added to the whole colour value and so raises only blue, by less than 96.
        // The title's blue must be at most 160 to keep the sum from carrying into green; the
        // callers use 128 and 0.
        const std::uint32_t shade = title + static_cast<std::uint32_t>(col * 96 / std::max(w, 1));
        Fill(canvas, x + col, y + 1, 1, kTitleHeight - 1, shade);
    }
    Fill(canvas, x + w - 13, y + 3, 10, 9, Rgb(212, 208, 200));
    Fill(canvas, x + 1, y + kTitleHeight, w - 2, h - kTitleHeight - 1, Rgb(255, 255, 255));
    for (int line = 0; line < 3; ++line)
        Fill(canvas, x + 6, y + kTitleHeight + 6 + line * 6, (w - 12) * (3 - line) / 3, 2, Rgb(128, 128, 128));
}

// `characters` glyphs, left to right and line by line, in a box of width w.
void CScreenClip::PaintText(std::vector<std::uint32_t>& canvas, int x, int y, int w, int characters, bool caret) const
{
    // At least one glyph per line, which also keeps the divisions below from dividing by zero.
    const int perLine = std::max(1, w / (kGlyphWidth + 1));
    for (int i = 0; i < characters; ++i) {
        const int cx = x + (i % perLine) * (kGlyphWidth + 1);
        const int cy = y + (i / perLine) * (kGlyphHeight + 3);
        // A glyph's shape depends on its position alone, so a longer text repeats the earlier
        // glyphs exactly and typing adds just one per frame. The 35 pixels share 32 bits; the
        // remainder below reuses the first three and keeps the shift in range.
        const std::uint32_t bits = Hash(static_cast<std::uint32_t>(i * 31 + 7));
        for (int gy = 0; gy < kGlyphHeight; ++gy)
            for (int gx = 0; gx < kGlyphWidth; ++gx)
                if (bits & (1u << ((gy * kGlyphWidth + gx) % 32)))
                    Put(canvas, cx + gx, cy + gy, Rgb(0, 0, 0));
    }
    if (caret) {
        const int next = characters;
        const int kx = x + (next % perLine) * (kGlyphWidth + 1);
        const int ky = y + (next / perLine) * (kGlyphHeight + 3);
        Fill(canvas, kx, ky - 1, 1, kGlyphHeight + 2, Rgb(0, 0, 0));
    }
}

void CScreenClip::PaintCursor(std::vector<std::uint32_t>& canvas, int x, int y) const
{
    for (int row = 0; row < 16; ++row) {
        const int span = std::min(row, 10);
        for (int col = 0; col <= span; ++col) {
            const bool edge = col == 0 || col == span || row == 15;
            Put(canvas, x + col, y + row, edge ? Rgb(0, 0, 0) : Rgb(255, 255, 255));
        }
    }
}

void CScreenClip::Store(const std::vector<std::uint32_t>& canvas, std::vector<BYTE>& pixels) const
{
    // Zeroing first gives the row padding a fixed value, since the loops write only pixels.
    pixels.assign(ImageBytes(), 0);
    for (int y = 0; y < height_; ++y) {
        // Canvas row 0 is the top of the picture and goes to the last row in memory.
        BYTE* row = pixels.data() + static_cast<std::size_t>(height_ - 1 - y) * stride_;
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t c = canvas[static_cast<std::size_t>(y) * width_ + x];
            const unsigned r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            switch (bits_) {
            case 8:
                // Keeps the top 3, 3 and 2 bits as a palette index: grey (192, 192, 192) gives 192
                // + 24 + 3 = 219.
                row[x] = static_cast<BYTE>(((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6));
                break;
            case 16: {
                // Five bits per colour with the top bit clear, stored low byte first: the same
                // grey becomes 0x6318, written as 0x18, 0x63.
                const unsigned v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
                row[2 * x] = static_cast<BYTE>(v & 0xFF);
                row[2 * x + 1] = static_cast<BYTE>(v >> 8);
                break;
            }
            case 24:
                row[3 * x] = static_cast<BYTE>(b);
                row[3 * x + 1] = static_cast<BYTE>(g);
                row[3 * x + 2] = static_cast<BYTE>(r);
                break;
            default:
                row[4 * x] = static_cast<BYTE>(b);
                row[4 * x + 1] = static_cast<BYTE>(g);
                row[4 * x + 2] = static_cast<BYTE>(r);
                row[4 * x + 3] = 0;
                break;
            }
        }
    }
}

std::vector<BYTE> CScreenClip::Render(ScreenScene scene, int index) const
{
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(width_) * height_);
    PaintDesktop(canvas);
    const int winW = std::max(width_ / 2, 40), winH = std::max(height_ / 2, 40);
    const int winX = width_ / 4, winY = height_ / 6;
    switch (scene) {
    case ScreenScene::StillDesktop:
        PaintWindow(canvas, winX, winY, winW, winH, Rgb(0, 0, 128));
        break;
    case ScreenScene::Typing:
        PaintWindow(canvas, winX, winY, winW, winH, Rgb(0, 0, 128));
        PaintText(canvas, winX + 6, winY + kTitleHeight + 26, winW - 12, index, index % 2 == 0);
        break;
    case ScreenScene::WindowMoving: {
        // The window moves 7 right and 3 down per frame and wraps, partly off the canvas at times.
        // At width 160 the left edge is (40 + 7 * index) % 120 - 20: 20 at frame 0, 97 at frame 11
        // and -16 at frame 12.
        const int rangeX = std::max(width_ - winW / 2, 1), rangeY = std::max(height_ - winH / 2, 1);
        PaintWindow(canvas, (winX + index * 7) % rangeX - winW / 4, (winY + index * 3) % rangeY - winH / 4, winW, winH,
                    Rgb(128, 0, 0));
        break;
    }
    case ScreenScene::Cursor: {
        PaintWindow(canvas, winX, winY, winW, winH, Rgb(0, 0, 128));
        // The remainders make the cursor jump about within a third of the size around the centre.
        // At width 98, frame 0 gives 49 - 32 = 17 and frame 1 gives 49 - 8 = 41.
        const int cx = width_ / 2 + static_cast<int>((width_ / 3) * ((index * 37 % 100) - 50) / 50);
        const int cy = height_ / 2 + static_cast<int>((height_ / 3) * ((index * 53 % 100) - 50) / 50);
        PaintCursor(canvas, cx, cy);
        break;
    }
    }
    std::vector<BYTE> pixels;
    Store(canvas, pixels);
    return pixels;
}

} // namespace tavex::screengen
