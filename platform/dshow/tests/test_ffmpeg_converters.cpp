// The colour space converter put in by intelligent connection between YUV
// sources and an RGB32 taker, and the audio converter between a WAV file's
// PCM and the format the connection asks for.
#include <platform/dshow/testing/GrabberCallback.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/dshow/testing/TestFilters.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/Converters.h>
#include <platform/dshow/ffmpeg/SampleGrabber.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <set>
#include <vector>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// Runs short graphs in which a source feeds a sample grabber or a recording renderer through a
// converter, and compares what arrives with what the source put in. Ends holds the downstream
// half: Make creates the graph, grabber and null renderer, the test connects its source to the
// grabber's input, and RunToEnd connects the rest, plays without a clock and stops. What passes
// the grabber gathers in the Collector, which the tests read after RunToEnd has returned. The last
// test instead tells by sample address whether the colour converter passed a sample on or filled
// another one.
constexpr LONG kW = 32;
constexpr LONG kH = 16;

constexpr DWORD Fcc(char a, char b, char c, char d)
{
    // The first character goes into the lowest byte, so 'Y','U','Y','2' gives 0x32595559. The cast
    // to BYTE comes before the widening, because a negative char would otherwise spread its sign
    // over the higher bytes.
    return DWORD(BYTE(a)) | (DWORD(BYTE(b)) << 8) | (DWORD(BYTE(c)) << 16) | (DWORD(BYTE(d)) << 24);
}

// One frame: the upper half white, the lower half black.
class CYuvStream final : public CSourceStream
{
public:
    CYuvStream(HRESULT* phr, CSource* filter, DWORD fourcc)
        : CSourceStream(u"Yuv", phr, filter, u"Out"), m_fourcc(fourcc)
    {
    }
    // YUY2 takes two bytes a pixel, 32 * 16 * 2 = 1024. The other format takes 12 bits a pixel, 32
    // * 16 * 3 / 2 = 768.
    LONG Bytes() const { return m_fourcc == Fcc('Y', 'U', 'Y', '2') ? kW * kH * 2 : kW * kH * 3 / 2; }
    HRESULT GetMediaType(CMediaType* pmt) override
    {
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
        vih->AvgTimePerFrame = UNITS / 10;
        const WORD bits = m_fourcc == Fcc('Y', 'U', 'Y', '2') ? 16 : 12;
        vih->bmiHeader = {sizeof(BITMAPINFOHEADER), kW, kH, 1, bits, m_fourcc, DWORD(Bytes()), 0, 0, 0, 0};
        pmt->SetType(&MEDIATYPE_Video);
        // The subtype is derived from the same code that stands in biCompression, so the two
        // cannot disagree.
        const GUID subtype = FOURCCMap(m_fourcc);
        pmt->SetSubtype(&subtype);
        pmt->SetFormatType(&FORMAT_VideoInfo);
        pmt->SetSampleSize(ULONG(Bytes()));
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override
    {
        // One buffer is enough for a stream that hands out a single frame. Its size must cover
        // what FillBuffer writes, which is why both use Bytes().
        pRequest->cBuffers = 1;
        pRequest->cbBuffer = Bytes();
        ALLOCATOR_PROPERTIES actual{};
        return pAlloc->SetProperties(pRequest, &actual);
    }
    HRESULT FillBuffer(IMediaSample* pSample) override
    {
        // S_FALSE tells the base class that the stream is over, and it then sends the end of
        // stream on. The flag is not reset, so a second run of the same source delivers no
        // picture.
        if (m_done)
            return S_FALSE;
        m_done = true;
        BYTE* p = nullptr;
        pSample->GetPointer(&p);
        if (m_fourcc == Fcc('Y', 'U', 'Y', '2')) {
            for (LONG y = 0; y < kH; ++y)
                for (LONG x = 0; x < kW; ++x) {
                    // Brightness sits in the even bytes and colour in the odd ones. In video range
                    // 235 is white and 16 is black, and 128 in both colour channels means no
                    // colour.
                    p[(y * kW + x) * 2] = y < kH / 2 ? 235 : 16;
                    p[(y * kW + x) * 2 + 1] = 128;
                }
        } else { // I420: Y plane, then quarter-size U and V planes
            for (LONG y = 0; y < kH; ++y)
                std::memset(p + y * kW, y < kH / 2 ? 235 : 16, size_t(kW));
            // U and V are filled in one go: each is 16 * 8 = 128 bytes, together kW * kH / 2 =
            // 256, right behind the 512 bytes of Y.
            std::memset(p + kW * kH, 128, size_t(kW * kH / 2));
        }
        pSample->SetActualDataLength(Bytes());
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = UNITS / 10;
        pSample->SetTime(&start, &stop);
        return S_OK;
    }

private:
    DWORD m_fourcc;
    bool m_done = false;
};

class CYuvSource final : public CSource
{
public:
    CYuvSource(HRESULT* phr, DWORD fourcc) : CSource(u"Yuv source", nullptr, GUID_NULL, phr)
    {
        // The pointer is not kept here: the stream's base constructor adds the pin to the filter
        // passed as `this`, and the filter owns it from then on.
        new CYuvStream(phr, this, fourcc);
    }
};

class Collector final : public CStackGrabberCB
{
public:
    // Called on the streaming thread. The sample is only lent for the length of the call, so its
    // bytes are copied; appending them makes the final size the total of the whole stream.
    STDMETHODIMP SampleCB(double, IMediaSample* s) override
    {
        const SampleView view = ViewOf(s);
        std::lock_guard lock(m);
        bytes.insert(bytes.end(), view.data, view.data + view.length);
        lastStop = view.stop;
        return S_OK;
    }
    std::mutex m;
    std::vector<BYTE> bytes;
    REFERENCE_TIME lastStop = 0;
};

// Attach takes over the reference that GetPinByDirection returns. A plain assignment would add a
// second one and leak the pin.
CComPtr<IPin> PinOf(IBaseFilter* f, PIN_DIRECTION dir, int n = 0)
{
    CComPtr<IPin> p;
    p.Attach(GetPinByDirection(f, dir, n));
    return p;
}

struct Ends {
    // First, so that it outlives the grabber that calls it.
    Collector collector;
    CComPtr<IGraphBuilder> graph;
    CComPtr<IBaseFilter> grabberFilter;
    CComPtr<ISampleGrabber> grabber;
    CComPtr<IBaseFilter> null;

    // Has to run before anything is connected. The media type set on the grabber is what makes it
    // refuse the source's own format, so that a connection succeeds only with a conversion in
    // between. The 0 given to SetCallback selects SampleCB, the method Collector overrides.
    void Make(REFGUID major, REFGUID subtype)
    {
        RegisterSystemFilters();
        CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph));
        CreateInstance(CLSID_SampleGrabber, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&grabberFilter));
        grabberFilter->QueryInterface(__uuidof(ISampleGrabber), reinterpret_cast<void**>(&grabber));
        CMediaType wanted(&major);
        wanted.SetSubtype(&subtype);
        grabber->SetMediaType(&wanted);
        grabber->SetCallback(&collector, 0);
        CreateInstance(CLSID_NullRenderer, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&null));
        graph->AddFilter(grabberFilter, u"Grabber");
        graph->AddFilter(null, u"Null");
    }
    // type: the grabber's output type, so that the in-place grabber keeps
    // the type its input was given.
    HRESULT RunToEnd(const AM_MEDIA_TYPE* type = nullptr)
    {
        // Without a type the graph may negotiate freely. With one, ConnectDirect puts nothing in
        // between and holds the output to exactly that format.
        HRESULT hr = type ? graph->ConnectDirect(PinOf(grabberFilter, PINDIR_OUTPUT), PinOf(null, PINDIR_INPUT), type)
                          : graph->Connect(PinOf(grabberFilter, PINDIR_OUTPUT), PinOf(null, PINDIR_INPUT));
        if (FAILED(hr))
            return hr;
        CComPtr<IMediaFilter> mf;
        graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mf));
        // With no clock the renderer does not wait for sample times, so the run takes only as long
        // as the processing.
        mf->SetSyncSource(nullptr);
        CComPtr<IMediaControl> control;
        graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
        CComPtr<IMediaEvent> events;
        graph->QueryInterface(__uuidof(IMediaEvent), reinterpret_cast<void**>(&events));
        hr = control->Run();
        if (FAILED(hr))
            return hr;
        LONG code = 0;
        // A time-out comes back as a failed hr, and code stays 0. Stop comes before the result is
        // looked at, so streaming has ended on either path when the caller reads the collector.
        hr = events->WaitForCompletion(20000, &code);
        control->Stop();
        return FAILED(hr) ? hr : (code == EC_COMPLETE ? S_OK : E_FAIL);
    }
};

TEST(FFmpegConverters, YuvBecomesRgbThroughTheInsertedConverter)
{
    for (DWORD fourcc : {Fcc('Y', 'U', 'Y', '2'), Fcc('I', '4', '2', '0')}) {
        SCOPED_TRACE(fourcc);
        Ends ends;
        ends.Make(MEDIATYPE_Video, MEDIASUBTYPE_RGB32);
        HRESULT hr = S_OK;
        CComPtr<IBaseFilter> source(new CYuvSource(&hr, fourcc));
        ends.graph->AddFilter(source, u"Source");
        // No converter is added by hand. The source offers only YUV and the grabber takes only
        // RGB32, so Connect has to find one itself.
        ASSERT_SUCCEEDED(ends.graph->Connect(PinOf(source, PINDIR_OUTPUT), PinOf(ends.grabberFilter, PINDIR_INPUT)));
        ASSERT_SUCCEEDED(ends.RunToEnd());
        ASSERT_EQ(ends.collector.bytes.size(), size_t(kW * kH * 4));
        // Bottom-up rows: the first row in memory is the picture's last.
        const BYTE* bottom = ends.collector.bytes.data();
        // With 128 bytes a row, the picture's top row starts at byte 15 * 128 = 1920 of 2048.
        const BYTE* top = bottom + size_t((kH - 1) * kW * 4);
        // Only the three colour bytes are compared; the fourth byte of an RGB32 pixel carries no
        // colour. The margin of 2 leaves room for rounding in the conversion.
        for (int c = 0; c < 3; ++c) {
            EXPECT_LE(bottom[c], 2);
            EXPECT_GE(top[c], 253);
        }
    }
}

TEST(FFmpegConverters, PcmIsConvertedToTheFormatTheConnectionAsksFor)
{
    if (!HaveFFmpeg())
        GTEST_SKIP() << "ffmpeg/ffprobe are not installed; media fixtures cannot be made";
    MediaFiles files;
    const QString wav = files.Wav(); // 1.5 s, 11,025 Hz mono
    ASSERT_FALSE(wav.isEmpty());
    Ends ends;
    ends.Make(MEDIATYPE_Audio, MEDIASUBTYPE_PCM);
    CComPtr<IBaseFilter> source;
    ASSERT_SUCCEEDED(ends.graph->AddSourceFilter(reinterpret_cast<LPCWSTR>(wav.utf16()), u"Source", &source));
    CComPtr<IBaseFilter> splitter;
    CComPtr<IBaseFilter> converter;
    // Splitter and converter are placed by hand and joined with ConnectDirect, so the converter
    // under test is known to be in the chain and no other filter can take over its work.
    CreateInstance(CLSID_TavexMediaSplitter, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&splitter));
    CreateInstance(CLSID_TavexAudioConverter, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&converter));
    ends.graph->AddFilter(splitter, u"Splitter");
    ends.graph->AddFilter(converter, u"Converter");
    ASSERT_SUCCEEDED(ends.graph->ConnectDirect(PinOf(source, PINDIR_OUTPUT), PinOf(splitter, PINDIR_INPUT), nullptr));
    ASSERT_SUCCEEDED(
        ends.graph->ConnectDirect(PinOf(splitter, PINDIR_OUTPUT), PinOf(converter, PINDIR_INPUT), nullptr));
    // Two channels of 16 bits make a block of 4 bytes, and 44100 * 4 = 176,400 bytes a second.
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    CMediaType stereo;
    ASSERT_SUCCEEDED(CreateAudioMediaType(&wfx, &stereo, TRUE));
    ASSERT_SUCCEEDED(
        ends.graph->ConnectDirect(PinOf(converter, PINDIR_OUTPUT), PinOf(ends.grabberFilter, PINDIR_INPUT), &stereo));
    // A format the converter cannot give is refused.
    WAVEFORMATEX odd{WAVE_FORMAT_PCM, 2, 44100, 44100 * 6, 6, 24, 0};
    CMediaType packed24;
    CreateAudioMediaType(&odd, &packed24, TRUE);
    // QueryAccept answers a format it does not take with S_FALSE, which SUCCEEDED would count as
    // success; hence the comparison with the exact code.
    EXPECT_EQ(S_FALSE, PinOf(converter, PINDIR_OUTPUT)->QueryAccept(&packed24));
    ASSERT_SUCCEEDED(ends.RunToEnd(&stereo));
    AM_MEDIA_TYPE got{};
    ASSERT_SUCCEEDED(ends.grabber->GetConnectedMediaType(&got));
    EXPECT_EQ(reinterpret_cast<const WAVEFORMATEX*>(got.pbFormat)->nSamplesPerSec, 44100u);
    // GetConnectedMediaType hands out a copy of the format block, which the caller has to free.
    FreeMediaType(got);
    // Length in bytes gives the playing time: 1.5 s is 264,600 bytes, and the 0.01 s allowed is
    // 1,764 bytes, since resampling need not end on the exact sample.
    const double seconds = double(ends.collector.bytes.size()) / (44100.0 * 4);
    EXPECT_NEAR(seconds, 1.5, 0.01);
    EXPECT_NEAR(double(ends.collector.lastStop) / UNITS, 1.5, 0.01);
}

// In place, before the converter: notes the samples it hands on.
class CTap final : public CTransInPlaceFilter
{
public:
    // The last argument says that the filter does not modify the data, so it can hand on the very
    // sample objects it received.
    explicit CTap(HRESULT* phr) : CTransInPlaceFilter(u"Tap", nullptr, GUID_NULL, phr, false) {}
    HRESULT CheckInputType(const CMediaType* mt) override { return mt->majortype == MEDIATYPE_Video ? S_OK : E_FAIL; }
    HRESULT Transform(IMediaSample* s) override
    {
        std::lock_guard lock(m);
        // The address serves only as an identity and is not dereferenced later. An allocator
        // reuses its samples, so the set may hold fewer entries than samples that went by.
        seen.insert(s);
        return S_OK;
    }
    std::mutex m;
    std::set<IMediaSample*> seen;
};

// Notes which sample objects it renders, besides what they hold.
class CSampleRenderer final : public CRecordingRenderer
{
public:
    CSampleRenderer(HRESULT* phr, REFGUID subtype) : CRecordingRenderer(nullptr, phr, {subtype}) {}
    HRESULT DoRenderSample(IMediaSample* s) override
    {
        {
            // The address is noted before the base class records the sample, so rendered[i]
            // already exists once WaitForCount reports sample i. The inner scope frees m before
            // the base call.
            std::lock_guard lock(m);
            rendered.push_back(s);
        }
        return CRecordingRenderer::DoRenderSample(s);
    }
    std::mutex m;
    std::vector<IMediaSample*> rendered;
};

TEST(FFmpegConverters, OnlyTheSameLayoutOnBothSidesPassesTheSampleOn)
{
    RegisterSystemFilters();
    struct Case {
        const char* name;
        GUID out;
        LONG inHeight; // negative: top-down rows
        bool passes;
    } cases[] = {
        {"RGB32 bottom-up into RGB32 bottom-up", MEDIASUBTYPE_RGB32, 4, true},
        {"RGB32 into RGB24", MEDIASUBTYPE_RGB24, 4, false},
        {"top-down RGB32 into bottom-up RGB32", MEDIASUBTYPE_RGB32, -4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceOptions options;
        options.height = c.inHeight;
        HRESULT hr = S_OK;
        auto* source = new CCounterSource(nullptr, &hr, options);
        // The smart pointers own the filters; the raw pointers beside them give access to the test
        // classes' own members and stay valid as long as these do.
        CComPtr<IBaseFilter> keepSource(source);
        auto* tap = new CTap(&hr);
        CComPtr<IBaseFilter> keepTap(tap);
        auto* renderer = new CSampleRenderer(&hr, c.out);
        CComPtr<IBaseFilter> keepRenderer(renderer);
        CComPtr<IBaseFilter> converter;
        ASSERT_SUCCEEDED(CreateInstance(CLSID_TavexColourConverter, nullptr, __uuidof(IBaseFilter),
                                        reinterpret_cast<void**>(&converter)));
        CComPtr<IGraphBuilder> graph = NewGraph();
        graph->AddFilter(source, u"Source");
        graph->AddFilter(tap, u"Tap");
        graph->AddFilter(converter, u"Converter");
        graph->AddFilter(renderer, u"Renderer");
        ASSERT_SUCCEEDED(graph->ConnectDirect(Out(source), In(tap), nullptr));
        ASSERT_SUCCEEDED(graph->ConnectDirect(Out(tap), In(converter), nullptr));
        const CMediaType out = VideoType(c.out);
        // Naming the output type fixes the layout on the converter's far side, so each case
        // decides by itself whether the two sides match.
        ASSERT_SUCCEEDED(graph->ConnectDirect(Out(converter), In(renderer), &out));
        CComQIPtr<IMediaFilter>(graph)->SetSyncSource(nullptr);
        CComQIPtr<IMediaControl> control(graph);
        ASSERT_SUCCEEDED(control->Run());
        ASSERT_TRUE(renderer->WaitForCount(3));
        control->Stop();

        const std::vector<RenderedSample> samples = renderer->Samples();
        ASSERT_EQ(samples.size(), 3u);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Times must survive both ways through the converter: sample i runs from i to i + 1
            // frame lengths, whether it was passed on or converted.
            EXPECT_EQ(samples[i].start, REFERENCE_TIME(i) * kFrame) << i;
            EXPECT_EQ(samples[i].stop, REFERENCE_TIME(i + 1) * kFrame) << i;
            if (c.passes) {
                EXPECT_EQ(samples[i].counter, DWORD(i)) << "the picture as it came";
            }
            // An address the tap has seen means that the sample itself went through. A converted
            // picture must arrive in another sample object, so both directions are checked.
            const bool same = tap->seen.count(renderer->rendered[i]) > 0;
            EXPECT_EQ(same, c.passes) << i;
        }
    }
}

} // namespace
