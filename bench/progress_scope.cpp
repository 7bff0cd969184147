// Reporting progress from a worker while the progress dialog shows: 100,000
// SetText / SetPercent / CompleteWork steps against the same loop that only
// computes its texts and numbers. Prints the ratio of the two.
#include <controls/ProgressManager_p.h>
#include <controls/ProgressScope.h>
#include <controls/ProgressUIDlg_p.h>

#include <platform/win/ui/GuiThread.h>

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Both loops run this many steps, and it is also the total work added to the scope. Each step
// completes 1.0 of it, so the work reaches its total exactly at the last step.
constexpr int kSteps = 100000;
// Each holds the seconds of its benchmark's last iteration, not a sum or a mean. Zero means that
// benchmark has not run, for example because a filter left it out.
double g_bareSeconds = 0;
double g_progressSeconds = 0;

// The work both loops do for a step: the texts and numbers a caller reports.
struct Step {
    CString text;
    int percent;
    double amount;
};
Step MakeStep(int i)
{
    // The integer division rounds down: step 50,000 gives 50, and the last step, 99,999, gives
    // 9,999,900 / 100,000 = 99, so 100 is not reported.
    return {TFormat(u"Copying file %d of %d", i, kSteps), i * 100 / kSteps, 1.0};
}

// The scope may be null only when report is false. The texts are formatted in both cases, so the
// difference between the loops is the three calls on the scope.
double TimeSteps(bool report, CProgressScope* scope)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
        Step step = MakeStep(i);
        if (report) {
            scope->SetText(step.text);
            scope->SetPercent(step.percent);
            scope->CompleteWork(PROGRESS_WORK_COPY_BYTES, step.amount);
        } else {
            // Without a use of the step the compiler could drop the work the bare loop is there to
            // time.
            benchmark::DoNotOptimize(step);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Called from the worker. The dialog is looked at on the GUI thread, and the result is read right
// after the call, which therefore has to return only once the lambda has run.
bool DialogShows()
{
    bool shown = false;
    tavex::win::RunOnGuiThread([&] {
        CProgDlgThread* thread = CProgressManager::Instance().GetThread();
        shown = thread && thread->GetDialog() && thread->GetDialog()->isVisible();
    });
    return shown;
}

void BM_BareLoop(benchmark::State& state)
{
    for (auto _ : state) {
        double seconds = 0;
        RunWithProgress([&] { seconds = TimeSteps(false, nullptr); });
        state.SetIterationTime(seconds);
        g_bareSeconds = seconds;
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_BareLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ReportWhileDialogShows(benchmark::State& state)
{
    for (auto _ : state) {
        double seconds = 0;
        bool shown = false;
        RunWithProgress([&] {
            CProgressScope scope(0);
            scope.ShowOverallProgress(true);
            scope.AddWork(PROGRESS_WORK_COPY_BYTES, kSteps);
            // Waits at most 100 times 20 ms, about two seconds, before the clock in TimeSteps
            // starts.
            for (int wait = 0; wait < 100 && !DialogShows(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            shown = DialogShows();
            seconds = TimeSteps(true, &scope);
        });
        if (!shown)
            state.SkipWithError("the progress dialog did not show");
        state.SetIterationTime(seconds);
        g_progressSeconds = seconds;
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_ReportWhileDialogShows)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    setenv("TAVEX_HOME", QFile::encodeName(home.path()).constData(), 1);
    // The last argument 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QWidget main;
    main.resize(640, 480);
    main.show();
    tavex::win::SetAppMainWidget(&main);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bareSeconds > 0)
        std::printf("progress reporting / bare loop: %.2f (%.1f ms against %.1f ms for %d steps)\n",
                    g_progressSeconds / g_bareSeconds, g_progressSeconds * 1000, g_bareSeconds * 1000, kSteps);
    // The widget is a local of main, so the pointer to it is taken back before it goes.
    tavex::win::SetAppMainWidget(nullptr);
    return 0;
}
