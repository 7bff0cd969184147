// The box blur with radius 4, in one pass and in three, on a 1280 x 720
// ARGB frame, against copying one such frame with memcpy in the same
// process; the ratios are printed at the end.
#include <overlays/BoxBlur.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// The frame is built once, on the first call, and shared by the benchmarks through a reference.
// qRgba keeps the low 8 bits of each channel, so the colours repeat as ramps: at x = 40 red is 280
// - 256 = 24.
QImage& Picture()
{
    static QImage image = [] {
        QImage frame(1280, 720, QImage::Format_ARGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgba(x * 7, y * 3, x ^ y, 255));
        return frame;
    }();
    return image;
}

void BM_MemcpyFrame(benchmark::State& state)
{
    QImage& image = Picture();
    QImage target(image.size(), image.format());
    // 1280 * 4 * 720 = 3,686,400 bytes for one frame.
    const auto bytes = static_cast<std::size_t>(image.sizeInBytes());
    for (auto _ : state) {
        std::memcpy(target.bits(), image.constBits(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

void BM_BoxBlur(benchmark::State& state)
{
    QImage& image = Picture();
    // Only the argument 3 selects three passes; another value would run one.
    const bool threePass = state.range(0) == 3;
    for (auto _ : state) {
        BlurBitmap(image, 4, 1.0, threePass, BlurColour);
        benchmark::ClobberMemory();
    }
}
// The arguments become part of the names, BM_BoxBlur/1 and BM_BoxBlur/3, which main looks up.
BENCHMARK(BM_BoxBlur)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Aggregates such as means are skipped. The adjusted time comes in the run's own unit,
            // so the blur's microseconds are scaled to match memcpy's default nanoseconds: 850 us
            // is stored as 850,000.
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond ? 1e3 : 1.0);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times; // nanoseconds
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A name missing after a filter gives no ratio; without the memcpy time none can be formed.
    const auto copy = reporter.times.find("BM_MemcpyFrame");
    if (copy != reporter.times.end() && copy->second > 0) {
        for (const char* name : {"BM_BoxBlur/1", "BM_BoxBlur/3"}) {
            const auto it = reporter.times.find(name);
            if (it != reporter.times.end())
                std::printf("%s / memcpy of a frame: %.2f\n", name, it->second / copy->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
