// Each software transition at progress 0.5 on a 1280 x 720 frame, against
// copying one such frame with memcpy in the same process; the table at the
// end prints every transition's time over the copy's.
#include <overlays/Transitions.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr std::size_t kBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;

struct Pictures {
    std::vector<BYTE> a, b;
    BITMAPINFOHEADER header{};
    Pictures() : a(kBytes), b(kBytes)
    {
        for (std::size_t i = 0; i < kBytes; ++i) {
            a[i] = static_cast<BYTE>(i * 7);
            b[i] = static_cast<BYTE>(i * 13 + 5);
        }
        header.biSize = sizeof(header);
        header.biWidth = kWidth;
        header.biHeight = kHeight;
        header.biBitCount = 32;
    }
};

Pictures& Frames()
{
    static Pictures pictures;
    return pictures;
}

void BM_MemcpyFrame(benchmark::State& state)
{
    Pictures& p = Frames();
    for (auto _ : state) {
        std::memcpy(p.b.data(), p.a.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBytes));
}
BENCHMARK(BM_MemcpyFrame);

void BM_Transition(benchmark::State& state)
{
    Pictures& p = Frames();
    const TransitionEntry& entry = TransitionAt(static_cast<int>(state.range(0)));
    state.SetLabel(CString(entry.name).toUtf8());
    for (auto _ : state) {
        ApplyTransition(p.a.data(), p.b.data(), 0.5, &p.header, entry.name, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Transition)->DenseRange(0, kTransitionCount - 1)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = {run.GetAdjustedRealTime() * Scale(run.time_unit), run.report_label};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kMicrosecond:
            return 1e3;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kSecond:
            return 1e9;
        default:
            return 1.0;
        }
    }
    std::map<std::string, std::pair<double, std::string>> times; // nanoseconds, label
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto copy = reporter.times.find("BM_MemcpyFrame");
    if (copy != reporter.times.end() && copy->second.first > 0) {
        std::printf("\n%-16s %12s %10s\n", "transition", "time (us)", "x memcpy");
        for (int i = 0; i < kTransitionCount; ++i) {
            const auto it = reporter.times.find("BM_Transition/" + std::to_string(i));
            if (it != reporter.times.end())
                std::printf("%-16s %12.1f %10.2f\n", it->second.second.c_str(), it->second.first / 1e3,
                            it->second.first / copy->second.first);
        }
    }
    benchmark::Shutdown();
    return 0;
}
