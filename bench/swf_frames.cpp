// The SWF Writer's frames: 60 s of 1280 x 720 16-bit screen video at 10 fps
// (a pointer, a typed line and now and then a new window) encoded into a
// movie, against compressing the same painted rectangles with zlib at
// level 9 in the same process; the ratio is printed at the end.
#include <filters/FilterFactories.h>
#include <filters/SWFWriter.h>

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Times two ways of packing the same synthetic screen activity. Screen derives every frame from
// the frame number alone, so the two benchmarks, each with a fresh Screen per iteration, see
// identical pixels. The writer is handed the whole picture after each step and ignores the painted
// rectangles, while the zlib benchmark packs just those rectangles. Painting is inside the timed
// part of both. RatioReporter keeps the times by benchmark name for main, which prints their ratio
// once both have run.
constexpr int kWidth = 1280, kHeight = 720, kFrames = 600;

// The screen, changed in place frame by frame; each step reports the
// rectangles it painted.
struct Screen {
    std::vector<BYTE> pixels = std::vector<BYTE>(size_t(kWidth) * kHeight * 2);
    // Does no clipping, so the rectangle must lie within the screen. The XOR touches only the low
    // five bits: colour 0x7FFF, pattern 0, x 3, y 1 gives 6 and so 0x7FF9.
    void Fill(const RECT& r, uint16_t colour, int pattern)
    {
        for (int y = r.top; y < r.bottom; ++y) {
            // Rows are stored bottom-up: y 0 is the last row in memory, matching the positive
            // biHeight in Header.
            auto* row = reinterpret_cast<uint16_t*>(pixels.data() + size_t(kHeight - 1 - y) * kWidth * 2);
            for (int x = r.left; x < r.right; ++x)
                row[x] = uint16_t(colour ^ (((x + pattern) * (y + 1)) & 0x1F));
        }
    }
    // Call with frames in ascending order from 0, as the picture accumulates: earlier pointer and
    // caret marks stay until something paints over them. The rectangles may overlap.
    std::vector<RECT> Step(int frame)
    {
        std::vector<RECT> painted;
        if (frame == 0 || frame % 50 == 0) {
            // Frame 0 paints the full screen and every 50th frame after it a 600 x 400 window.
            // Frame 350 puts its left edge at 100 + 50 = 150; the right edge never passes 999.
            const RECT window{100 + frame % 300, 80, 700 + frame % 300, 480};
            Fill(frame ? window : RECT{0, 0, kWidth, kHeight}, uint16_t(0x3DEF + frame), frame);
            painted.push_back(frame ? window : RECT{0, 0, kWidth, kHeight});
        }
        // The modulus keeps the 20-pixel pointer on the screen: frame 100 gives 1300 % 1260 = 40
        // and 700 % 700 = 0.
        const int cx = (frame * 13) % (kWidth - 20), cy = (frame * 7) % (kHeight - 20);
        painted.push_back({cx, cy, cx + 20, cy + 20});
        Fill(painted.back(), 0x7FFF, 0);
        const int line = 500 + (frame / 40) * 18 % 200, caret = 40 + (frame % 40) * 8;
        painted.push_back({caret, line, caret + 8, line + 16});
        Fill(painted.back(), 0x0000, frame);
        return painted;
    }
};

BITMAPINFOHEADER Header()
{
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = kWidth;
    h.biHeight = kHeight;
    h.biPlanes = 1;
    h.biBitCount = 16;
    h.biSizeImage = DWORD(kWidth * kHeight * 2);
    return h;
}

void BM_SwfWriterFrames(benchmark::State& state)
{
    for (auto _ : state) {
        HRESULT hr = S_OK;
        CUnknown* object = tavex::filters::CreateSWFWriter(nullptr, &hr);
        // This reference is given back by NonDelegatingRelease at the end of the iteration; writer
        // is a plain pointer to the same object and holds none.
        object->NonDelegatingAddRef();
        auto* writer = static_cast<tavex::filters::CSWFWriter*>(object);
        CSWFSettings settings;
        settings.JpegEnabled = 0;
        writer->Init(&settings, nullptr, u"", u"", u"", nullptr, nullptr, CString(u"Bench"));
        writer->SetJpegEnabled(0);
        // 60 s in 100 ns units is 600,000,000, passed as low and high halves; the high half is 0
        // here.
        const long long duration = 60LL * 10000000;
        writer->SetVideoFormat(kWidth, kHeight, 10, 16, DWORD(duration), DWORD(duration >> 32), -1, -1, 0, 0);
        Screen screen;
        const BITMAPINFOHEADER header = Header();
        const std::vector<uint8_t> noSound;
        for (int f = 0; f < kFrames; ++f) {
            screen.Step(f);
            writer->TakeFrameSound(noSound, false);
            writer->ProcessFrame(&header, screen.pixels.data());
        }
        benchmark::DoNotOptimize(writer->Movie()->TagCount());
        writer->Reset();
        object->NonDelegatingRelease();
    }
}
BENCHMARK(BM_SwfWriterFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Zlib9OfTheRectangles(benchmark::State& state)
{
    for (auto _ : state) {
        Screen screen;
        std::vector<BYTE> rows, packed;
        size_t total = 0;
        for (int f = 0; f < kFrames; ++f) {
            for (const RECT& r : screen.Step(f)) {
                const size_t rowBytes = size_t(r.right - r.left) * 2;
                rows.resize(rowBytes * size_t(r.bottom - r.top));
                for (int y = r.top; y < r.bottom; ++y)
                    std::memcpy(rows.data() + size_t(y - r.top) * rowBytes,
                                screen.pixels.data() + size_t(kHeight - 1 - y) * kWidth * 2 + size_t(r.left) * 2,
                                rowBytes);
                // compress2 reads length as the room in packed and overwrites it with the
                // compressed size, so it is set anew for each rectangle.
                uLongf length = compressBound(uLong(rows.size()));
                packed.resize(length);
                compress2(packed.data(), &length, rows.data(), uLong(rows.size()), 9);
                total += length;
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_Zlib9OfTheRectangles)->Unit(benchmark::kMillisecond)->Iterations(3);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Aggregate rows are left out of the map; the base call still prints the usual table.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double writer = 0, zlib = 0;
    for (const auto& [name, time] : reporter.times) {
        // A prefix test, because a fixed iteration count adds a suffix such as "/iterations:3" to
        // the name.
        if (name.rfind("BM_SwfWriterFrames", 0) == 0)
            writer = time;
        if (name.rfind("BM_Zlib9OfTheRectangles", 0) == 0)
            zlib = time;
    }
    if (writer > 0 && zlib > 0)
        std::printf("SWF Writer frames / zlib 9 of the same rectangles: %.2f\n", writer / zlib);
    benchmark::Shutdown();
    return 0;
}
