// The transition table and the dispatcher that gives each kind its buffers.
#include <overlays/Transitions.h>
#include <overlays/Transitions_p.h>

#include <platform/win/Random.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

using namespace tavex::transitions;

namespace {

const TransitionEntry kTable[kTransitionCount] = {
    {u"Spiral", 0, reinterpret_cast<const void*>(&Spiral)},
    {u"Iris", 0, reinterpret_cast<const void*>(&Iris)},
    {u"RadialWipe", 0, reinterpret_cast<const void*>(&RadialWipe)},
    {u"ZigZag", 0, reinterpret_cast<const void*>(&ZigZag)},
    {u"RandomBars", 0, reinterpret_cast<const void*>(&RandomBars)},
    {u"Wheel", 0, reinterpret_cast<const void*>(&Wheel)},
    {u"Strips", 0, reinterpret_cast<const void*>(&Strips)},
    {u"Inset", 0, reinterpret_cast<const void*>(&Inset)},
    {u"Blinds", 0, reinterpret_cast<const void*>(&Blinds)},
    {u"CheckerBoard", 0, reinterpret_cast<const void*>(&CheckerBoard)},
    {u"DxtJpeg Class", 0, reinterpret_cast<const void*>(&DxtJpeg)},
    {u"Barn", 0, reinterpret_cast<const void*>(&Barn)},
    {u"Fade", 1, reinterpret_cast<const void*>(&Fade)},
    {u"FadeThruBlack", 1, reinterpret_cast<const void*>(&FadeThruBlack)},
    {u"Stretch", 1, reinterpret_cast<const void*>(&Stretch)},
    {u"GradientWipe", 1, reinterpret_cast<const void*>(&GradientWipe)},
    {u"Slide", 1, reinterpret_cast<const void*>(&Slide)},
    {u"Pixelate", 1, reinterpret_cast<const void*>(&Pixelate)},
    {u"RandomDissolve", 1, reinterpret_cast<const void*>(&RandomDissolve)},
    {u"Grow", 1, reinterpret_cast<const void*>(&Grow)},
    {u"CubeRotate", 2, reinterpret_cast<const void*>(&CubeRotate)},
    {u"SimpleFold", 2, reinterpret_cast<const void*>(&SimpleFold)},
    {u"PageTurn", 2, reinterpret_cast<const void*>(&PageTurn)},
    {u"PageRoll", 2, reinterpret_cast<const void*>(&PageRoll)},
    {u"Flip", 2, reinterpret_cast<const void*>(&Flip)},
};

constexpr std::size_t kFixedSpanInts = 40000;

} // namespace

int ClampInt(int low, int value, int high)
{
    return value < low ? low : (value > high ? high : value);
}

double ClampDouble(double low, double value, double high)
{
    return value < low ? low : (value > high ? high : value);
}

const TransitionEntry& TransitionAt(int index)
{
    return kTable[ClampInt(0, index, kTransitionCount - 1)];
}

int FindTransition(const CString& name)
{
    for (int i = 0; i < kTransitionCount; ++i) {
        if (name.CompareNoCase(kTable[i].name) == 0)
            return i;
    }
    return 0;
}

const std::uint16_t* RandomThresholds()
{
    static std::array<std::uint16_t, kRandomThresholdCount> table;
    static std::once_flag once;
    // Its own generator state: the pattern never depends on other callers.
    std::call_once(once, [] {
        tavex::win::CrtRandom random(1);
        for (auto& v : table)
            v = static_cast<std::uint16_t>(random.Next());
    });
    return table.data();
}

int ApplyTransition(const BYTE* a, BYTE* b, double x, const BITMAPINFOHEADER* header, const CString& name, int flag)
{
    if (!a || !b || !header || header->biWidth <= 0 || header->biHeight <= 0)
        return 0;
    x = ClampDouble(0.0, x, 1.0);
    const TransitionEntry& entry = kTable[FindTransition(name)];
    const int w = header->biWidth, h = header->biHeight;
    switch (entry.kind) {
    case 0: {
        // Frames of up to 2,222 rows use this thread's fixed area.
        thread_local std::vector<std::int32_t> fixed(kFixedSpanInts);
        std::vector<std::int32_t> heap;
        std::int32_t* buffer = fixed.data();
        const std::size_t need = 18u * static_cast<std::size_t>(h);
        if (need > kFixedSpanInts) {
            try {
                heap.resize(need);
            } catch (const std::bad_alloc&) {
                return 0;
            }
            buffer = heap.data();
        }
        std::int32_t* cursor = buffer;
        reinterpret_cast<SpanRenderer>(const_cast<void*>(entry.renderer))(x, header, cursor);
        const int pairsPerRow = static_cast<int>((cursor - buffer) / h) / 2;
        CopySpans(a, b, header, buffer, pairsPerRow);
        break;
    }
    case 1:
        reinterpret_cast<PixelRenderer>(const_cast<void*>(entry.renderer))(x, header, a, b, flag);
        break;
    default: {
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
        std::vector<BYTE> copyOfB(b, b + bytes);
        std::memset(b, 0, bytes);
        // Wrappers over the buffers themselves; their row 0 is buffer row 0.
        QImage imageA(a, w, h, w * 4, QImage::Format_RGB32);
        QImage imageB(copyOfB.data(), w, h, w * 4, QImage::Format_RGB32);
        QImage surfaceImage(b, w, h, w * 4, QImage::Format_RGB32);
        LockedBitmap surface(&surfaceImage, LockedBitmap::Write, QImage::Format_RGB32);
        if (surface.IsLocked())
            reinterpret_cast<SolidRenderer>(const_cast<void*>(entry.renderer))(x, surface, imageA, imageB);
        break;
    }
    }
    return 0;
}

namespace tavex::transitions {

void CopySpans(const BYTE* a, BYTE* b, const BITMAPINFOHEADER* header, const std::int32_t* list, int pairsPerRow)
{
    const int w = header->biWidth, h = header->biHeight;
    for (int k = 0; k < h; ++k) {
        const std::size_t row = static_cast<std::size_t>(h - 1 - k) * static_cast<std::size_t>(w) * 4u;
        const std::int32_t* pairs = list + static_cast<std::ptrdiff_t>(k) * pairsPerRow * 2;
        long long p = 0;
        for (int i = 0; i < pairsPerRow; ++i) {
            p += pairs[2 * i];
            const long long copy = pairs[2 * i + 1];
            // Runs are cut to the row, so a stray list never writes outside it.
            const long long from = std::max(0LL, p), to = std::min<long long>(w, p + copy);
            if (to > from)
                std::memcpy(b + row + from * 4, a + row + from * 4, static_cast<std::size_t>(to - from) * 4u);
            p += copy;
        }
    }
}

void NormaliseSpans(std::int32_t* list, int pairsPerRow, const BITMAPINFOHEADER* header)
{
    const int w = header->biWidth, h = header->biHeight, n = 2 * pairsPerRow;
    for (int k = 0; k < h; ++k) {
        std::int32_t* row = list + static_cast<std::ptrdiff_t>(k) * n;
        long long s = 0;
        for (int i = 0; i < n - 1; ++i) {
            long long v = row[i];
            if (s + v > w) {
                row[i + 1] = static_cast<std::int32_t>(row[i + 1] + (v + s - w));
                v = w - s;
            }
            if (v < 0) {
                row[i + 1] = static_cast<std::int32_t>(row[i + 1] + v);
                v = 0;
            }
            row[i] = static_cast<std::int32_t>(v);
            s += v;
        }
        row[n - 1] = static_cast<std::int32_t>(w - s);
    }
}

void FinishBoundarySpans(std::int32_t* list, int pairsPerRow, const BITMAPINFOHEADER* header)
{
    const int w = header->biWidth, h = header->biHeight, n = 2 * pairsPerRow;
    for (int k = 0; k < h; ++k) {
        std::int32_t* row = list + static_cast<std::ptrdiff_t>(k) * n;
        std::sort(row, row + n);
        for (int i = 0; i < n; ++i)
            row[i] = ClampInt(0, row[i], w);
        for (int i = 0; i < n - 1; ++i)
            row[i] = row[i + 1] - row[i];
        row[n - 1] = w - row[n - 1];
    }
}

} // namespace tavex::transitions
