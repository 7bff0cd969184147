// Saving the program's settings at exit: SaveAll in one registry batch
// against the same SaveAll with every value saved on its own (the store
// rewritten and synced per value). Same values, same store file at the end.
// Prints the ratio of the two.
#include <shell/settings/ManagerSettings.h>

#include <platform/win/AppProfile.h>
#include <platform/win/Registry.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double g_batchedSeconds = 0;
double g_singleSeconds = 0;

double TimeSave(CManagerSettings& settings, bool batched)
{
    const auto start = std::chrono::steady_clock::now();
    if (batched) {
        benchmark::DoNotOptimize(settings.SaveAll());
    } else {
        // What SaveAll did before batches: every write saved the store.
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, settings.m_GlobalConfig.GetKeyPath(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key, nullptr);
        settings.m_GlobalConfig.SaveToKey(key);
        settings.m_MovieConfig.SaveToKey(key);
        settings.m_VoruZidIzidConfig.SaveToKey(key);
        settings.m_WndPosConfig.SaveToKey(key);
        RegCloseKey(key);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Run(benchmark::State& state, bool batched, double& out)
{
    CManagerSettings settings;
    settings.LoadAll();
    for (auto _ : state) {
        // Every value new to the store, so both forms write them all.
        RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0");
        const double seconds = TimeSave(settings, batched);
        state.SetIterationTime(seconds);
        out = seconds;
    }
}

void BM_SaveAllBatched(benchmark::State& state)
{
    Run(state, true, g_batchedSeconds);
}
BENCHMARK(BM_SaveAllBatched)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SaveAllValueByValue(benchmark::State& state)
{
    Run(state, false, g_singleSeconds);
}
BENCHMARK(BM_SaveAllValueByValue)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    setenv("TAVEX_HOME", QFile::encodeName(home.path()).constData(), 1);
    QCoreApplication app(argc, argv);
    CWinAppProfile profile;
    profile.SetRegistryKey(u"Plindorex", u"Tavex");
    AfxSetAppProfile(&profile);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_batchedSeconds > 0)
        std::printf("value by value / batched SaveAll: %.1f (%.1f ms against %.1f ms)\n",
                    g_singleSeconds / g_batchedSeconds, g_singleSeconds * 1000, g_batchedSeconds * 1000);
    AfxSetAppProfile(nullptr);
    return 0;
}
