// One query over 50 generated recordings of one study, each holding a capture
// file of every kind plus a few thousand mouse and keystroke events, read by
// the real reader libraries through the component runtime: the search run of
// each recording against RunSearch on the same streams with the query's
// blobs directly. The ratio is printed after the runs.
#include <eventreaders/EventKinds.h>
#include <interfaces/ChatReaderLib.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>
#include <search/QueryArray.h>
#include <search/SearchHost.h>
#include <search/params/QueryParams.h>

#include <tools/capturegen/CaptureGen.h>
#include <tools/capturegen/ChatCaptures.h>
#include <tools/capturegen/RecordingFolders.h>
#include <tools/capturegen/SampleCaptures.h>

#include <platform/com/ComRuntime.h>
#include <platform/win/MessageBox.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "InstalledReaders.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace gen = tavex::capturegen;
using namespace tavex::eventreaders;

namespace {

// Main builds a temporary study, fills g_recordings and g_query, and then lets two benchmarks work
// over those shared globals. One walks the recordings' searchable streams and calls RunSearch on
// each active one; the other makes a single Search call per recording. RatioReporter keeps each
// benchmark's time by name, and main divides the two times once the runs are over. The query must
// exist before the runs start, because both bodies dereference it without a null check.
constexpr int kRecordings = 50;
constexpr int kBulkEvents = 2000;

std::vector<std::shared_ptr<QVXSorvaSession>> g_recordings;
std::unique_ptr<CQueryArray> g_query;

// The number is padded with zeros to twelve decimal digits, the width of a GUID's last group: 7
// gives 0b5e7a11-0000-4000-8000-000000000007. The text has no braces; main adds them before
// CLSIDFromString, which needs them.
std::u16string RecordingId(int n)
{
    return QStringLiteral("0b5e7a11-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdU16String();
}

// Every reader's default criteria, keystrokes narrowed to A, B and Enter.
std::unique_ptr<CQueryArray> EverythingQuery()
{
    EventReaderList readers;
    // Null stands for both a failed enumeration and an empty reader list, and main exits on it.
    if (!tavex::search::EnumEventReaders(readers) || readers.empty())
        return nullptr;
    auto query = std::make_unique<CQueryArray>();
    query->SetName(u"Everything");
    for (const auto& reader : readers) {
        GUID id{};
        reader->GetEventStreamID(&id);
        SAFEARRAY* criteria = nullptr;
        // The defaults are set before the criteria are fetched, so the array handed to the query
        // is the reader's default set.
        reader->SetDefaultCriteria();
        reader->GetSearchCriteria(&criteria);
        query->SetCriteriaData(id, criteria, false);
        query->SetCriteriaActive(id, true);
    }
    // This runs after the loop so that it takes the place of the keystroke defaults stored there
    // under the same stream id. The active flag is still the one the loop set.
    CQueryParamKeybReader keys;
    keys.m_virtualKeys = {0x41, 0x42, 0x0D};
    keys.SetAllowAll(false);
    query->SetCriteriaData(GUID_KeybEventStream, keys.BuildCriteria(), false);
    return query;
}

void BM_RunSearchOnTheStreams(benchmark::State& state)
{
    // The streams are collected outside the timed loop, so GetSearchableStreams adds nothing to
    // the measured time. The smart pointers let go of them when the function returns, well before
    // main unloads the recordings.
    std::vector<std::vector<CComPtr<ITavexSearchableStream>>> streams(g_recordings.size());
    for (std::size_t i = 0; i < g_recordings.size(); ++i)
        g_recordings[i]->GetSearchableStreams(streams[i]);
    long hits = 0;
    for (auto _ : state) {
        for (const auto& recording : streams) {
            for (const auto& stream : recording) {
                // A stream is passed over when its id cannot be read, when GetCriteriaActive
                // returns false for that id, or when its entry is inactive.
                GUID id = GUID_NULL;
                bool active = false;
                if (FAILED(stream->GetEventStreamID(&id)) || !g_query->GetCriteriaActive(id, &active) || !active)
                    continue;
                SAFEARRAY* criteria = nullptr;
                g_query->GetCriteriaData(id, &criteria, false);
                stream->SetSearchCriteria(criteria);
                CComPtr<IEnumTavexEvent> found;
                ULONG count = 0;
                // Anything but S_OK aborts, S_FALSE included, so a search that did not run cannot
                // enter the ratio as a fast one.
                if (stream->RunSearch(&found, &count) != S_OK)
                    std::abort();
                hits += static_cast<long>(count);
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    // Items are recordings, not streams or hits: 10 iterations count as 500 items.
    state.SetItemsProcessed(state.iterations() * kRecordings);
}
BENCHMARK(BM_RunSearchOnTheStreams)->Unit(benchmark::kMillisecond);

void BM_SearchThroughTheRecordings(benchmark::State& state)
{
    long hits = 0;
    for (auto _ : state) {
        for (const auto& recording : g_recordings) {
            const int found = recording->Search(*g_query);
            // A negative result is treated as failure; zero hits is accepted.
            if (found < 0)
                std::abort();
            hits += found;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRecordings);
}
BENCHMARK(BM_SearchThroughTheRecordings)->Unit(benchmark::kMillisecond);

// Collects times while the usual console table is still printed through the base class.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Aggregate rows such as means, which appear with repetitions, are left out. Runs of
            // the same name overwrite each other, so the last one stays. Both benchmarks report in
            // milliseconds, so their quotient has no unit.
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// File names are appended directly, so dataFolder must end in a slash. The first failed write
// stops the rest.
bool WriteCaptures(const QString& dataFolder)
{
    for (const gen::SampleFile& sample : gen::SampleRecordingFiles()) {
        if (!gen::WriteBytes(dataFolder + QString::fromStdString(sample.fileName), sample.bytes))
            return false;
    }
    return gen::WriteBytes(dataFolder + QStringLiteral("chat"), gen::ChatFile(gen::SampleChat())) &&
           gen::WriteBytes(dataFolder + QStringLiteral("Bulk.mse"), bench_readers::ManyMouseEvents(kBulkEvents)) &&
           gen::WriteBytes(dataFolder + QStringLiteral("Bulk.kbd"), bench_readers::ManyKeystrokes(kBulkEvents));
}

} // namespace

int main(int argc, char** argv)
{
    // The folder is deleted when main returns, on the early exits too.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    if (!bench_readers::InstallReaders(home.path(), {TAVEX_EVENTREADER_LIBRARY, TAVEX_CHATREADER_LIBRARY}))
        return 1;

    const QString projectFolder = home.path() + QStringLiteral("/Project");
    QDir().mkpath(projectFolder);
    CManagerProject* project = CManagerProject::GetInstance();
    project->SetProjectFile(CString(projectFolder + QStringLiteral("/Study.tpr")));
    // One study, so the marker streams find their score scale.
    auto* study = new CTavexStudy();
    study->SetStudyGUID(tavex::com::GuidLiteral("{0B5E7A11-0000-4000-8000-0000000000FF}"));
    project->AppendStudy(study);
    // Left empty, so the screen and camera files exist by name but have no content.
    const gen::Bytes media;
    for (int n = 0; n < kRecordings; ++n) {
        gen::SummarySpec recipe;
        recipe.guid = RecordingId(n);
        recipe.segments.push_back({u"Rec1", 5000, 65000, 3000, 64000});
        recipe.screenCodecCode = 0;
        recipe.screenCodecName = u"";
        const QString dataFolder = gen::MakeRecordingFolder(projectFolder, recipe) + QStringLiteral("/RO_DATA/");
        if (!gen::WriteBytes(dataFolder + QStringLiteral("Rec1.scr.asf"), media) ||
            !gen::WriteBytes(dataFolder + QStringLiteral("Rec1.cam.asf"), media) || !WriteCaptures(dataFolder))
            return 1;
        GUID id = GUID_NULL;
        if (FAILED(CLSIDFromString(CString(QString::fromStdU16String(u"{" + recipe.guid + u"}")), &id)))
            return 1;
        auto recording = std::make_shared<QVXSorvaSession>(project);
        recording->SetGUID(id);
        if (recording->CreateFolders(CString(projectFolder), false) != 0 || recording->Open(id, recording) != 0)
            return 1;
        // Markers, tasks, the five raw capture kinds and chat.
        if (recording->GetStreams().size() != 8)
            return 1;
        study->AddSession(recording, false);
        g_recordings.push_back(recording);
    }
    g_query = EverythingQuery();
    if (!g_query)
        return 1;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark filter on the command line can leave out either run; then find returns end and
    // no ratio is printed. As an example, 30 ms against 20 ms prints 1.50.
    const auto a = reporter.times.find("BM_SearchThroughTheRecordings");
    const auto b = reporter.times.find("BM_RunSearchOnTheStreams");
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
        std::printf("search through %d recordings / RunSearch on their streams: %.2f\n", kRecordings,
                    a->second / b->second);
    benchmark::Shutdown();
    // The query and recordings are let go before the readers are released and the project instance
    // is destroyed, and each recording is unloaded while g_recordings still holds it.
    g_query.reset();
    for (const auto& recording : g_recordings)
        recording->Unload();
    g_recordings.clear();
    study->Release();
    tavex::search::ReleaseEventReaders();
    CManagerProject::DestroyInstance();
    return 0;
}
