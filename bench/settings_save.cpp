// Saving the program's settings at exit: SaveAll in one registry batch
// against the same SaveAll with every value saved on its own (the store
// rewritten and synced per value). Same values, same store file at the end.
// And saving 200 search profiles through the profile store against writing
// the store file it leaves once with QSaveFile and fsync, in turns in the
// same run. Prints the ratios.
#include <search/SearchListManager.h>
#include <search/params/QueryParams.h>
#include <shell/settings/ManagerSettings.h>

#include <platform/com/Guid.h>

#include <platform/win/AppFolders.h>
#include <platform/win/AppProfile.h>
#include <platform/win/Registry.h>

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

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

// ---- 200 search profiles

constexpr int kProfiles = 200;
constexpr int kProfileGroups = 10;
constexpr GUID kMouseStream = tavex::com::GuidLiteral("{87DFC9CA-BFBA-47A0-8A0F-60ED99813CA3}");
constexpr GUID kKeyboardStream = tavex::com::GuidLiteral("{008D470B-493C-4974-9BD6-1112D90AC68B}");

std::vector<double> g_profileSeconds, g_plainSeconds;

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Profiles as analysts keep them: applications named, two streams' criteria
// with their blobs, spread over groups.
void FillProfiles(CSearchListManager& store)
{
    for (int g = 0; g < kProfileGroups; ++g) {
        const CString key(QStringLiteral("{%1-0000-0000-0000-000000000000}").arg(g + 1, 8, 10, QLatin1Char('0')));
        store.AddGroup(key, CString(QStringLiteral("Group %1").arg(g)));
        for (int i = 0; i < kProfiles / kProfileGroups; ++i) {
            auto* query = new CQueryArray;
            query->SetName(CString(QStringLiteral("Profile %1 of group %2").arg(i).arg(g)));
            query->GetAppParam().SetAllowAll(false);
            query->GetAppParam().SetNames({u"Notepad", u"Calc", u"Browser"});
            for (const GUID& stream : {kMouseStream, kKeyboardStream}) {
                query->AddCriteria(stream);
                query->SetCriteriaActive(stream, true);
                std::vector<BYTE> blob(160);
                for (std::size_t b = 0; b < blob.size(); ++b)
                    blob[b] = static_cast<BYTE>(b * 7 + i + g);
                query->SetCriteriaData(stream, CreateCriteriaArray(blob), false);
            }
            query->NewID();
            store.AddQueryToGroup(query, key);
        }
    }
}

// The same bytes written once, as one save of a store file at least costs.
double WriteOnce(const QString& path, const QByteArray& bytes)
{
    const auto start = std::chrono::steady_clock::now();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        ::fsync(file.handle()) != 0 || !file.commit()) {
        std::fprintf(stderr, "the plain write of %s failed\n", qPrintable(path));
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SearchProfilesSaveAllAgainstOneWrite(benchmark::State& state)
{
    CSearchListManager::DeleteInstance();
    CSearchListManager& store = CSearchListManager::Instance();
    FillProfiles(store);
    const QString plainPath = tavex::UserRegistryPath() + QStringLiteral(".plain");
    for (auto _ : state) {
        // Every profile new to the store, so every value is written.
        RegDeleteTreeW(HKEY_CURRENT_USER, CSearchListManager::kRegistryKey);
        const auto start = std::chrono::steady_clock::now();
        if (!store.SaveAll()) {
            state.SkipWithError("SaveAll failed");
            return;
        }
        const double saveAll = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QFile written(tavex::UserRegistryPath());
        written.open(QIODevice::ReadOnly);
        const double plain = WriteOnce(plainPath, written.readAll());
        g_profileSeconds.push_back(saveAll);
        g_plainSeconds.push_back(plain);
        state.SetIterationTime(saveAll);
    }
    state.counters["plain_ms"] = Median(g_plainSeconds) * 1000;
    CSearchListManager::DeleteInstance();
}
BENCHMARK(BM_SearchProfilesSaveAllAgainstOneWrite)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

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
    if (!g_plainSeconds.empty()) {
        const double saveAll = Median(g_profileSeconds), plain = Median(g_plainSeconds);
        QFile written(tavex::UserRegistryPath());
        std::printf("SaveAll of %d search profiles / one QSaveFile write with fsync of the same %lld-byte store: %.2f "
                    "(medians %.2f ms against %.2f ms)\n",
                    kProfiles, static_cast<long long>(written.size()), saveAll / plain, saveAll * 1000, plain * 1000);
    }
    AfxSetAppProfile(nullptr);
    return 0;
}
