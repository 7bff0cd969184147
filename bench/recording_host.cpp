// The recording as plug-in host over one million generated input events
// (half mouse, half keystrokes) read by the real reader library through the
// component runtime: a search through the recording against RunSearch on
// the same streams directly, and binding the capture files
// (LoadEventStreams) against reading the same files into memory. Both
// ratios are printed after the runs.
#include <controls/ProgressScope.h>
#include <eventreaders/EventKinds.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <search/QueryArray.h>
#include <search/params/SearchCriteria.h>

#include <tools/capturegen/CaptureGen.h>
#include <tools/capturegen/RecordingFolders.h>

#include <platform/com/ComRuntime.h>
#include <platform/com/SafeArray.h>
#include <platform/win/MessageBox.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "InstalledReaders.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace gen = tavex::capturegen;
using namespace tavex::eventreaders;

namespace {

// Main writes this many events to each of the two capture files and checks the loaded streams
// against it. The item counts of the benchmarks, twice this number, rest on that check.
constexpr int kEventsPerKind = 500000;
// The same id as the text in the recipe in main. The two have to change together, as the recording
// is opened by this one from the folder made with the other.
constexpr GUID kRecording = tavex::com::GuidLiteral("{0B5E7A11-0000-4000-8000-000000000021}");

// Gives the benchmark a way to bind the same files again.
class BenchRecording : public QVXSorvaSession
{
public:
    using QVXSorvaSession::QVXSorvaSession;
    // Empties only the list of streams. The recording's id and folders stay, so LoadEventStreams
    // can run again on the same files.
    void DropStreams() { m_streams.clear(); }
};

// Set up by main before the benchmarks run and shared by them, so what one does to its streams is
// seen by the next.
std::shared_ptr<BenchRecording> g_recording;
QString g_dataFolder;

// Returns a new one-dimensional byte array starting at index 0, which the caller owns. Access
// locks the array, and it has to be unlocked again before anyone can destroy it.
SAFEARRAY* Blob(const RecordCriteria& criteria)
{
    const std::vector<BYTE> bytes = EncodeRecordCriteria(criteria);
    SAFEARRAY* blob = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(blob, &data);
    std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(data));
    SafeArrayUnaccessData(blob);
    return blob;
}

// Used by both search benchmarks, as is Letters, so the direct search and the one through the
// recording look for the same events.
RecordCriteria Clicks()
{
    RecordCriteria clicks;
    clicks.allEvents = false;
    clicks.a = 0x1 | 0x100;
    clicks.text = u"notepad";
    return clicks;
}

RecordCriteria Letters()
{
    RecordCriteria letters;
    letters.allEvents = false;
    letters.b = 4;
    // The key codes 0x41 to 0x5A are the letters A to Z, so 26 items are listed.
    for (int key = 0x41; key <= 0x5A; ++key)
        letters.items.push_back(key);
    return letters;
}

void BM_RunSearchOnTheStreams(benchmark::State& state)
{
    std::vector<CComPtr<ITavexSearchableStream>> streams;
    g_recording->GetSearchableStreams(streams);
    ULONG hits = 0;
    for (auto _ : state) {
        for (const auto& stream : streams) {
            GUID id = GUID_NULL;
            stream->GetEventStreamID(&id);
            // The recording has other streams as well. Only the two generated ones are searched,
            // picked by id and not by their place in the list.
            if (id != GUID_MouseEventStream && id != GUID_KeybEventStream)
                continue;
            // The criteria are encoded and set in each iteration and so are part of the time. The
            // stream only borrows the array here, since it is destroyed right after the call.
            SAFEARRAY* blob = Blob(id == GUID_MouseEventStream ? Clicks() : Letters());
            stream->SetSearchCriteria(blob);
            SafeArrayDestroy(blob);
            // Declared inside the loop, so the enumerator of one search is released before the
            // next stream is searched.
            CComPtr<IEnumTavexEvent> found;
            ULONG count = 0;
            if (stream->RunSearch(&found, &count) != S_OK)
                std::abort();
            hits += count;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 2 * kEventsPerKind);
}
BENCHMARK(BM_RunSearchOnTheStreams)->Unit(benchmark::kMillisecond);

void BM_SearchThroughTheRecording(benchmark::State& state)
{
    CQueryArray query = g_recording->GetWorkingQuery();
    for (const GUID& id : {GUID_MouseEventStream, GUID_KeybEventStream}) {
        // The entry for the stream's id is added first, since the data and the active flag are
        // then set on it by the same id.
        query.AddCriteria(id);
        query.SetCriteriaData(id, Blob(id == GUID_MouseEventStream ? Clicks() : Letters()), false);
        query.SetCriteriaActive(id, true);
    }
    long hits = 0;
    for (auto _ : state) {
        const int found = g_recording->Search(query);
        // Only a negative result counts as a failure. A search that finds nothing returns 0 and
        // goes on.
        if (found < 0)
            std::abort();
        hits += found;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 2 * kEventsPerKind);
}
BENCHMARK(BM_SearchThroughTheRecording)->Unit(benchmark::kMillisecond);

void BM_ReadCaptureFilesIntoMemory(benchmark::State& state)
{
    for (auto _ : state) {
        // The files are opened and read anew in each iteration, without parsing, which gives the
        // lower bound that loading is compared with.
        for (const char* name : {"Rec1.mse", "Rec1.kbd"}) {
            QFile file(g_dataFolder + QLatin1String(name));
            if (!file.open(QIODevice::ReadOnly))
                std::abort();
            QByteArray bytes = file.readAll();
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kEventsPerKind);
}
BENCHMARK(BM_ReadCaptureFilesIntoMemory)->Unit(benchmark::kMillisecond);

void BM_LoadEventStreams(benchmark::State& state)
{
    SYSTEMTIME start{};
    for (auto _ : state) {
        state.PauseTiming();
        // Releases the streams of the last pass with the clock stopped, so that each timed load
        // starts from an empty list.
        g_recording->DropStreams();
        state.ResumeTiming();
        CProgressScope progress(0xFFFFFFFF);
        g_recording->LoadEventStreams(progress, 0, start);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kEventsPerKind);
}
BENCHMARK(BM_LoadEventStreams)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Leaves out the mean and median rows that repetitions add. Repeated runs under one
            // name overwrite each other, so the last one counts.
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Looks the names up without inserting them and prints nothing if either benchmark was filtered
// out. Both times must be in the same unit, which holds as each benchmark here is registered in
// milliseconds.
void PrintRatio(const RatioReporter& reporter, const char* what, const char* measured, const char* baseline)
{
    const auto a = reporter.times.find(measured);
    const auto b = reporter.times.find(baseline);
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
        std::printf("%s: %.2f\n", what, a->second / b->second);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // The readers have to be in place before the recording is opened, because its capture files
    // are read through them.
    if (!bench_readers::InstallReaders(home.path(), {TAVEX_EVENTREADER_LIBRARY}))
        return 1;

    const QString projectFolder = home.path() + QStringLiteral("/Project");
    QDir().mkpath(projectFolder);
    CManagerProject* project = CManagerProject::GetInstance();
    project->SetProjectFile(CString(projectFolder + QStringLiteral("/Study.tpr")));
    gen::SummarySpec recipe;
    recipe.guid = u"0b5e7a11-0000-4000-8000-000000000021";
    // The segment name is also the stem of the media and capture files created below.
    recipe.segments.push_back({u"Rec1", 5000, 65000, 3000, 64000});
    recipe.screenCodecCode = 0;
    recipe.screenCodecName = u"";
    const QString folder = gen::MakeRecordingFolder(projectFolder, recipe);
    g_dataFolder = folder + QStringLiteral("/RO_DATA/");
    for (const char* name : {"Rec1.scr.asf", "Rec1.cam.asf"}) {
        // Opening for writing creates the file, and the destructor closes it. The media files
        // exist but stay empty, as the benchmarks read only events.
        QFile media(g_dataFolder + QLatin1String(name));
        if (!media.open(QIODevice::WriteOnly))
            return 1;
    }
    // Written before Open, which already loads the streams that are checked below.
    if (!gen::WriteBytes((g_dataFolder + QStringLiteral("Rec1.mse")).toStdString(),
                         bench_readers::ManyMouseEvents(kEventsPerKind)) ||
        !gen::WriteBytes((g_dataFolder + QStringLiteral("Rec1.kbd")).toStdString(),
                         bench_readers::ManyKeystrokes(kEventsPerKind)))
        return 1;
    g_recording = std::make_shared<BenchRecording>(project);
    g_recording->SetGUID(kRecording);
    if (g_recording->CreateFolders(CString(projectFolder), false) != 0 ||
        g_recording->Open(kRecording, g_recording) != 0)
        return 1;
    // Marker, task, mouse and keystrokes, each capture file read whole.
    if (g_recording->GetStreams().size() != 4)
        return 1;
    // Places 2 and 3 are the mouse and the keystrokes. A short count would mean the ratios were
    // taken over fewer events than the benchmarks report, so the bench ends here.
    for (std::size_t i = 2; i < 4; ++i) {
        ULONG count = 0;
        if (g_recording->GetStreams()[i]->GetEventCount(&count) != S_OK || count != kEventsPerKind)
            return 1;
    }

    // Initialize removes the options it knows from argv, so what is left over is unknown and ends
    // the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "search through the recording / RunSearch on its streams", "BM_SearchThroughTheRecording",
               "BM_RunSearchOnTheStreams");
    PrintRatio(reporter, "LoadEventStreams / reading the capture files into memory", "BM_LoadEventStreams",
               "BM_ReadCaptureFilesIntoMemory");
    benchmark::Shutdown();
    // The recording was made with the project, so it is unloaded and the global reference dropped
    // before the project instance is destroyed. Left to the end of the program, the global would
    // go after it.
    g_recording->Unload();
    g_recording.reset();
    CManagerProject::DestroyInstance();
    return 0;
}
