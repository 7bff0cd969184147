// The sample-flow filters between a counter source and a recording
// renderer: which formats the ForceColor filters take, untouched frames and
// times, Time Adjust's gap-free stamps, Frame Skip's switch and Perf Skip's
// alternate drops on a canned processor meter.
#include "FilterTestSupport.h"

#include <interfaces/FilterIds.h>
#include <filters/StreamFilters.h>

#include <platform/dshow/Allocator.h>
#include <platform/dshow/testing/TestFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace tavex::filters;
using namespace tavex::filters::testing;
namespace dt = tavex::dshow::testing;

namespace {

struct ColorFilter {
    GUID clsid;
    GUID subtype;
};
const ColorFilter kColorFilters[] = {
    {CLSID_ForceColor8, MEDIASUBTYPE_RGB8},     {CLSID_ForceColor555, MEDIASUBTYPE_RGB555},
    {CLSID_ForceColor565, MEDIASUBTYPE_RGB565}, {CLSID_ForceColor24, MEDIASUBTYPE_RGB24},
    {CLSID_ForceColor32, MEDIASUBTYPE_RGB32},   {CLSID_ForceColor32a, MEDIASUBTYPE_ARGB32},
};

// Source -> filter -> renderer, connected directly; the renderer records.
struct Chain {
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    dt::CRecordingRenderer* renderer = nullptr;
    CComPtr<IBaseFilter> source, filter, sink;

    Chain(CComPtr<IBaseFilter> middle, const dt::SourceOptions& options)
    {
        HRESULT hr = S_OK;
        source = new dt::CCounterSource(nullptr, &hr, options);
        renderer = new dt::CRecordingRenderer(nullptr, &hr, {options.subtype});
        sink = renderer;
        filter = middle;
        graph->AddFilter(source, u"Source");
        graph->AddFilter(filter, u"Filter");
        graph->AddFilter(sink, u"Sink");
    }
    HRESULT Connect()
    {
        HRESULT hr = graph->ConnectDirect(dt::Out(source), dt::In(filter), nullptr);
        if (FAILED(hr))
            return hr;
        return graph->ConnectDirect(dt::Out(filter), dt::In(sink), nullptr);
    }
    CComPtr<IMediaControl> Control()
    {
        CComPtr<IMediaControl> control;
        graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
        return control;
    }
    // Runs to the end of the stream.
    bool RunToEnd() { return tavex::filters::testing::RunToEnd(graph); }
};

TEST(ForceColor, EachTakesOnlyItsOwnVideoInfoSubtype)
{
    CMediaType info2 = dt::VideoType(MEDIASUBTYPE_RGB24);
    info2.SetFormatType(&FORMAT_VideoInfo2);
    CMediaType audio = dt::VideoType(MEDIASUBTYPE_RGB24);
    audio.SetType(&MEDIATYPE_Audio);
    for (const ColorFilter& f : kColorFilters) {
        CComPtr<IBaseFilter> filter = NewFilter(f.clsid);
        ASSERT_TRUE(filter);
        IPin* input = dt::In(filter);
        for (const ColorFilter& offered : kColorFilters) {
            const CMediaType type = dt::VideoType(offered.subtype);
            EXPECT_EQ(input->QueryAccept(&type), offered.subtype == f.subtype ? S_OK : S_FALSE);
        }
        // The seventh type: RGB24 with a VIDEOINFOHEADER2, and audio.
        EXPECT_EQ(input->QueryAccept(&info2), S_FALSE);
        EXPECT_EQ(input->QueryAccept(&audio), S_FALSE);
    }
}

TEST(ForceColor, FramesAndTimesPassUntouchedThroughEveryStateCycle)
{
    for (const ColorFilter& f : kColorFilters) {
        SCOPED_TRACE(QString::number(f.clsid.Data1, 16).toStdString());
        dt::SourceOptions options;
        options.subtype = f.subtype;
        options.frames = 4;
        Chain chain(NewFilter(f.clsid), options);
        ASSERT_EQ(chain.Connect(), S_OK);
        // Stopped, paused, running and back, twice.
        auto control = chain.Control();
        for (int cycle = 0; cycle < 2; ++cycle) {
            EXPECT_TRUE(SUCCEEDED(control->Pause()));
            EXPECT_TRUE(SUCCEEDED(control->Stop()));
        }
        ASSERT_TRUE(chain.RunToEnd());
        const auto samples = chain.renderer->Samples();
        ASSERT_EQ(samples.size(), 4u);
        for (size_t i = 0; i < samples.size(); ++i) {
            EXPECT_EQ(samples[i].counter, DWORD(i));
            EXPECT_EQ(samples[i].stamp, 0u); // nothing written
            EXPECT_EQ(samples[i].start, REFERENCE_TIME(i) * dt::kFrame);
            EXPECT_EQ(samples[i].stop, REFERENCE_TIME(i + 1) * dt::kFrame);
        }
    }
}

// A sample of a memory allocator with the given times.
struct TimedSamples {
    CComPtr<IMemAllocator> allocator;
    TimedSamples()
    {
        CreateMemoryAllocator(&allocator);
        ALLOCATOR_PROPERTIES want{4, 64, 1, 0}, got{};
        allocator->SetProperties(&want, &got);
        allocator->Commit();
    }
    ~TimedSamples() { allocator->Decommit(); }
    CComPtr<IMediaSample> Get(REFERENCE_TIME start, REFERENCE_TIME stop)
    {
        CComPtr<IMediaSample> sample;
        allocator->GetBuffer(&sample, nullptr, nullptr, 0);
        sample->SetTime(&start, &stop);
        return sample;
    }
};

std::pair<REFERENCE_TIME, REFERENCE_TIME> TimesOf(IMediaSample* sample)
{
    REFERENCE_TIME start = 0, stop = 0;
    sample->GetTime(&start, &stop);
    return {start, stop};
}

TEST(TimeAdjust, StampsWithoutGapsFromTheOffset)
{
    HRESULT hr = S_OK;
    CComPtr<CTimeAdjust> filter(new CTimeAdjust(nullptr, &hr));
    CComQIPtr<ITimeAdjust> adjust(static_cast<IBaseFilter*>(filter.p));
    ASSERT_TRUE(adjust);
    TimedSamples samples;
    using Times = std::pair<REFERENCE_TIME, REFERENCE_TIME>;
    struct Case {
        REFERENCE_TIME offset;
        std::vector<Times> in, out;
        REFERENCE_TIME after;
    } cases[] = {
        {100, {{0, 10}, {50, 60}, {60, 65}}, {{100, 110}, {110, 120}, {120, 125}}, 125},
        // A sample that ends before it starts: no length, at the later start.
        {10, {{30, 20}}, {{30, 30}}, 30},
        {40, {{30, 20}}, {{40, 40}}, 40},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(adjust->SetOffset(c.offset), S_OK);
        for (size_t i = 0; i < c.in.size(); ++i) {
            auto sample = samples.Get(c.in[i].first, c.in[i].second);
            EXPECT_EQ(filter->Transform(sample), S_OK);
            EXPECT_EQ(TimesOf(sample), c.out[i]);
        }
        REFERENCE_TIME offset = 0;
        EXPECT_EQ(adjust->GetOffset(&offset), S_OK);
        EXPECT_EQ(offset, c.after);
    }
    EXPECT_EQ(adjust->ResetOffset(), S_OK);
    REFERENCE_TIME offset = -1;
    adjust->GetOffset(&offset);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(adjust->GetOffset(nullptr), E_POINTER);

    // In a graph the offset keeps growing over runs.
    dt::SourceOptions options;
    options.frames = 3;
    Chain chain(CComPtr<IBaseFilter>(filter.p), options);
    ASSERT_EQ(chain.Connect(), S_OK);
    ASSERT_TRUE(chain.RunToEnd());
    adjust->GetOffset(&offset);
    EXPECT_EQ(offset, 3 * dt::kFrame);
}

TEST(FrameSkip, TheSwitchDropsEverySampleWhileTheGraphRuns)
{
    for (int skipping : {1, 0}) {
        CComPtr<IBaseFilter> filter = NewFilter(CLSID_FrameSkipFilter);
        CComQIPtr<IFrameSkip> skip(filter);
        ASSERT_TRUE(skip);
        dt::SourceOptions options;
        options.frames = 3;
        Chain chain(filter, options);
        ASSERT_EQ(chain.Connect(), S_OK);
        ASSERT_EQ(skip->SetSkip(skipping), S_OK);
        ASSERT_TRUE(chain.RunToEnd()); // the graph still runs to its end
        EXPECT_EQ(chain.renderer->Samples().size(), skipping ? 0u : 3u);
    }
    // The switch acts per sample.
    HRESULT hr = S_OK;
    CComPtr<CFrameSkipFilter> filter(new CFrameSkipFilter(nullptr, &hr));
    TimedSamples samples;
    auto sample = samples.Get(0, 10);
    filter->SetSkip(1);
    EXPECT_EQ(filter->Transform(sample), S_FALSE);
    filter->SetSkip(0);
    EXPECT_EQ(filter->Transform(sample), S_OK);
}

// A canned "cpu" line: busy and idle jiffies so far.
class CannedStat
{
public:
    CannedStat() : m_path(tavex::testing::Home() + QStringLiteral("/stat")) { Write(); }
    ~CannedStat() { CCpuUsage::SetStatPathForTesting(QString()); }
    void Advance(long long busy, long long idle)
    {
        m_busy += busy;
        m_idle += idle;
        Write();
    }
    const QString& path() const { return m_path; }

private:
    void Write()
    {
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // user nice system idle iowait irq softirq steal
        f.write(QStringLiteral("cpu  %1 0 0 %2 0 0 0 0 0 0\ncpu0 1 2 3 4\n").arg(m_busy).arg(m_idle).toUtf8());
    }
    QString m_path;
    long long m_busy = 1000;
    long long m_idle = 1000;
};

TEST(PerfSkip, DropsAlternateShortSamplesAboveTheLimitAndWritesNothing)
{
    CannedStat stat;
    CCpuUsage::SetStatPathForTesting(stat.path());
    HRESULT hr = S_OK;
    CComPtr<CPerfSkipFilter> filter(new CPerfSkipFilter(nullptr, &hr));
    CComQIPtr<IPerfSkip> perf(static_cast<IBaseFilter*>(filter.p));
    ASSERT_TRUE(perf);
    for (int bad : {101, -1})
        EXPECT_EQ(perf->SetMaxCpu(bad), E_INVALIDARG);
    TimedSamples samples;

    // The meter's first reading is 0; a quarter busy reads 25.
    EXPECT_EQ(CCpuUsage::Shared().ReadLoadPercent(), 0);
    stat.Advance(25, 75);
    EXPECT_EQ(CCpuUsage::Shared().ReadLoadPercent(), 25);
    stat.Advance(0, 0);
    EXPECT_EQ(CCpuUsage::Shared().ReadLoadPercent(), 0);

    ASSERT_EQ(perf->SetMaxCpu(0), S_OK);
    // Long samples pass without a reading; short ones alternate while the
    // average is above the limit, counted over all filters.
    auto longSample = samples.Get(0, 5000000);
    EXPECT_EQ(filter->Transform(longSample), S_OK);
    EXPECT_EQ(filter->AverageCpu(), 0);
    for (int i = 0; i < 6; ++i) {
        stat.Advance(100, 0);
        auto sample = samples.Get(0, 400000);
        const int before = CCpuUsage::OverLimitCount().load();
        const HRESULT result = filter->Transform(sample);
        EXPECT_GT(filter->AverageCpu(), 0);
        EXPECT_EQ(result, (before + 1) % 2 == 0 ? S_FALSE : S_OK) << i;
    }
    // Under the limit everything passes.
    ASSERT_EQ(perf->SetMaxCpu(100), S_OK);
    stat.Advance(100, 0);
    auto sample = samples.Get(0, 400000);
    EXPECT_EQ(filter->Transform(sample), S_OK);
    // A sample without times is refused with GetTime's error.
    CComPtr<IMediaSample> untimed;
    samples.allocator->GetBuffer(&untimed, nullptr, nullptr, 0);
    untimed->SetTime(nullptr, nullptr);
    EXPECT_TRUE(FAILED(filter->Transform(untimed)));

    // No registry or other file was written for the meter.
    const QStringList files = QDir(tavex::testing::Home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(files, QStringList{QStringLiteral("stat")});
}

} // namespace
