// A search over one million generated input events (half mouse clicks, half
// keystrokes) against reading the same capture files, already in memory
// (the page cache), into their streams: the baseline. The ratio of the two
// is printed after the runs.
#include <eventreaders/CTavexSearchableStream.h>
#include <eventreaders/EventKinds.h>
#include <search/params/SearchCriteria.h>

#include <tools/capturegen/CaptureGen.h>

#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace gen = tavex::capturegen;
using namespace tavex::eventreaders;

namespace {

constexpr int kEventsPerKind = 500000;

struct Files {
    std::string mouse;
    std::string keystrokes;
};
Files g_files;

gen::Bytes MouseEvents()
{
    const std::u16string titles[] = {u"Untitled - Notepad", u"Document 1 - Editor", u"Save As", u""};
    const std::uint32_t codes[] = {0x1, 0x10, 0x2000, 0x100, 0x2, 0x1000};
    std::vector<gen::MouseRecord> records(kEventsPerKind);
    for (int i = 0; i < kEventsPerKind; ++i) {
        gen::MouseRecord& r = records[static_cast<std::size_t>(i)];
        r.head = {100000u + 10u * static_cast<std::uint32_t>(i), 0, 1u + i % 4, 3, 0x2000};
        r.eventCode = codes[i % 6];
        r.modifiers = i % 5 == 0 ? 8u : 0u;
        r.x = static_cast<std::uint16_t>(i % 1920);
        r.y = static_cast<std::uint16_t>(i % 1080);
        r.windowTitle = titles[i % 4];
        r.parentTitle = i % 3 ? u"Main Window" : u"";
    }
    return gen::MouseFile(records);
}

gen::Bytes KeystrokeEvents()
{
    std::vector<gen::KeystrokeRecord> records(kEventsPerKind);
    for (int i = 0; i < kEventsPerKind; ++i) {
        gen::KeystrokeRecord& r = records[static_cast<std::size_t>(i)];
        r.head = {100000u + 10u * static_cast<std::uint32_t>(i), 0, 1u + i % 4, 7, 0x1000};
        r.virtualKey = static_cast<std::uint16_t>(0x20 + i % 0x60);
        r.modifiers = i % 7 == 0 ? 4u : 0u;
    }
    return gen::KeystrokeFile(records);
}

CComPtr<CTavexSearchableStream> Load(DWORD mask, const std::string& path)
{
    CComPtr<CTavexSearchableStream> stream;
    stream.Attach(new CTavexSearchableStream(mask));
    CComBSTR bstr(CString(QString::fromStdString(path)));
    if (stream->ReadEventFile(bstr) != S_OK)
        std::abort();
    return stream;
}

void SetCriteria(ITavexSearchableStream* stream, const RecordCriteria& criteria)
{
    const std::vector<BYTE> bytes = EncodeRecordCriteria(criteria);
    SAFEARRAY* blob = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(blob, &data);
    std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(data));
    SafeArrayUnaccessData(blob);
    stream->SetSearchCriteria(blob);
    SafeArrayDestroy(blob);
}

void BM_ReadFilesFromMemory(benchmark::State& state)
{
    for (auto _ : state) {
        CComPtr<CTavexSearchableStream> mouse = Load(kMaskMouse, g_files.mouse);
        CComPtr<CTavexSearchableStream> keys = Load(kMaskKeystrokes, g_files.keystrokes);
        benchmark::DoNotOptimize(mouse.p);
        benchmark::DoNotOptimize(keys.p);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kEventsPerKind);
}
BENCHMARK(BM_ReadFilesFromMemory)->Unit(benchmark::kMillisecond);

// Left clicks and double-clicks in windows titled "notepad", and letters
// typed with Shift: every record is looked at, texts and all.
void BM_SearchMouseAndKeystrokes(benchmark::State& state)
{
    CComPtr<CTavexSearchableStream> mouse = Load(kMaskMouse, g_files.mouse);
    CComPtr<CTavexSearchableStream> keys = Load(kMaskKeystrokes, g_files.keystrokes);
    RecordCriteria clicks;
    clicks.allEvents = false;
    clicks.a = 0x1 | 0x100;
    clicks.text = u"notepad";
    SetCriteria(mouse, clicks);
    RecordCriteria letters;
    letters.allEvents = false;
    letters.b = 4;
    for (int key = 0x41; key <= 0x5A; ++key)
        letters.items.push_back(key);
    SetCriteria(keys, letters);
    ULONG hits = 0;
    for (auto _ : state) {
        for (CTavexSearchableStream* stream : {mouse.p, keys.p}) {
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
BENCHMARK(BM_SearchMouseAndKeystrokes)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    // Per-user state (the capture-delay settings) goes to a folder of our own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("TAVEX_HOME", home.path().toLocal8Bit().constData(), 1);
    g_files.mouse = (home.path() + QStringLiteral("/events.mse")).toStdString();
    g_files.keystrokes = (home.path() + QStringLiteral("/events.kbd")).toStdString();
    if (!gen::WriteBytes(g_files.mouse, MouseEvents()) || !gen::WriteBytes(g_files.keystrokes, KeystrokeEvents()))
        return 1;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto read = reporter.times.find("BM_ReadFilesFromMemory");
    const auto search = reporter.times.find("BM_SearchMouseAndKeystrokes");
    if (read != reporter.times.end() && search != reporter.times.end() && read->second > 0)
        std::printf("search / read of the same files: %.2f\n", search->second / read->second);
    benchmark::Shutdown();
    return 0;
}
