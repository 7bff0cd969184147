// Writing AVI files through the graph: a source of screen-like frames, the
// installed screen codec's compressor from the video compressor category,
// the AVI mux and the file writer. The file is read back by ffprobe, by the
// media detector and through the decoding graph.
#include <platform/dshow/testing/GrabberCallback.h>
#include <platform/dshow/testing/MediaFixtures.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/MuxInterfaces.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/ffmpeg/SampleGrabber.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>
#include <platform/vfw/Compressors.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// A 32-bit frame of this size takes 64 * 48 * 4 = 12,288 bytes. The frame time is 1,000,000 units
// of 100 ns, a tenth of a second.
constexpr LONG kWidth = 64;
constexpr LONG kHeight = 48;
constexpr REFERENCE_TIME kFrameTime = UNITS / 10;

// Frame n: a grey desktop with a 8 x 8 block that moves one step per frame.
std::vector<BYTE> ScreenFrame(int n)
{
    // Every byte starts as 0x80, the unused fourth one included. Comparisons further down look at
    // the three colour bytes only.
    std::vector<BYTE> bits(size_t(kWidth * kHeight * 4), 0x80);
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            // A step is two pixels, and the modulo wraps the block round the right edge: frame 5
            // covers columns 10 to 17, frame 29 covers 58 to 63 and then 0 and 1.
            BYTE* p = &bits[size_t(((y * kWidth) + (x + n * 2) % kWidth) * 4)];
            // Blue changes with the frame and wraps at 256, so frame 7 has 280 - 256 = 24. Colour
            // and position both come round after 32 frames; shorter runs have no two equal frames,
            // so a repeated or swapped frame shows up.
            p[0] = BYTE(40 * n);
            p[1] = 0x20;
            p[2] = 0xF0;
        }
    return bits;
}

// Holds a stream before one of its frames until opened.
struct Gate {
    // Frames count from 0, so -1 holds none. Pass reads this without the lock, so it must be set
    // before the stream starts.
    int holdAt = -1;
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool open = false;

    // Called on the source's streaming thread. It announces the hold under the lock, then waits;
    // the wait releases the lock, which lets WaitUntilHeld and Open in. The wait has no time
    // limit, so once a stream is held the test must call Open before it stops the graph.
    void Pass(int frame)
    {
        if (frame != holdAt)
            return;
        std::unique_lock hold(lock);
        held = true;
        changed.notify_all();
        changed.wait(hold, [this] { return open; });
    }
    // Gives up after 20 seconds without reporting it; the caller's own checks have to notice that
    // the stream did not get there.
    void WaitUntilHeld()
    {
        std::unique_lock hold(lock);
        changed.wait_for(hold, std::chrono::seconds(20), [this] { return held; });
    }
    // The gate stays open for good, so it does not matter whether Open comes before or after the
    // stream reaches the held frame.
    void Open()
    {
        std::lock_guard hold(lock);
        open = true;
        changed.notify_all();
    }
};

// CSourceStream calls FillBuffer on a worker thread of its own, once for each sample, and delivers
// the result downstream until FillBuffer returns S_FALSE.
class CScreenStream final : public CSourceStream
{
public:
    // frames < 0: endless.
    CScreenStream(HRESULT* phr, CSource* filter, int frames, Gate* gate = nullptr)
        : CSourceStream(u"Screen", phr, filter, u"Out"), m_frames(frames), m_gate(gate)
    {
    }
    HRESULT GetMediaType(CMediaType* pmt) override
    {
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
        vih->AvgTimePerFrame = kFrameTime;
        // The positive height means bottom-up rows, so ScreenFrame's first row is the lowest on
        // screen. The tests compare in memory order and need no flipping.
        vih->bmiHeader = {sizeof(BITMAPINFOHEADER),    kWidth, kHeight, 1, 32, BI_RGB,
                          DWORD(kWidth * kHeight * 4), 0,      0,       0, 0};
        pmt->SetType(&MEDIATYPE_Video);
        pmt->SetSubtype(&MEDIASUBTYPE_RGB32);
        pmt->SetFormatType(&FORMAT_VideoInfo);
        pmt->SetSampleSize(kWidth * kHeight * 4);
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override
    {
        // One whole frame fits each buffer, since FillBuffer copies all 12,288 bytes at once. Two
        // buffers let one be filled while the other is still in use downstream.
        pRequest->cBuffers = 2;
        pRequest->cbBuffer = kWidth * kHeight * 4;
        ALLOCATOR_PROPERTIES actual{};
        return pAlloc->SetProperties(pRequest, &actual);
    }
    HRESULT FillBuffer(IMediaSample* pSample) override
    {
        // S_FALSE makes the base class send end of stream. With m_frames at 12, frames 0 to 11 go
        // out; a negative count skips the test and the stream runs until it is stopped.
        if (m_frames >= 0 && m_next >= m_frames)
            return S_FALSE;
        // The hold comes before the frame is made, so with holdAt at 3 the frames 0, 1 and 2 have
        // been delivered and frame 3 has not.
        if (m_gate)
            m_gate->Pass(m_next);
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        const std::vector<BYTE> frame = ScreenFrame(m_next);
        std::memcpy(data, frame.data(), frame.size());
        pSample->SetActualDataLength(LONG(frame.size()));
        // Frames touch without gaps: frame 5 runs from 5,000,000 to 6,000,000, half a second to
        // six tenths.
        REFERENCE_TIME start = m_next * kFrameTime;
        REFERENCE_TIME stop = start + kFrameTime;
        pSample->SetTime(&start, &stop);
        // Each raw frame is complete in itself, so each one is a valid starting point.
        pSample->SetSyncPoint(TRUE);
        ++m_next;
        return S_OK;
    }

private:
    int m_frames;
    // Counts on across a stop and is not set back, so one source object serves one run.
    int m_next = 0;
    // Not owned, and may be null for a stream that is not held. A gate must outlive the streaming
    // thread that waits on it.
    Gate* m_gate;
};

class CScreenSource final : public CSource
{
public:
    // The stream reports its own construction errors through the same phr. Its pointer is not
    // kept, because CSource owns the pins added to it and deletes them with itself.
    CScreenSource(HRESULT* phr, int frames, Gate* gate = nullptr) : CSource(u"Screen source", nullptr, GUID_NULL, phr)
    {
        new CScreenStream(phr, this, frames, gate); // the pin adds itself
    }
};

// Goes through the category's entries as an application would, matching by friendly name. An entry
// that matches but fails to bind does not end the search, and the result is null if none binds.
CComPtr<IBaseFilter> ScreenCodecCompressor()
{
    for (const DeviceEntry& entry : ListDeviceEntries(CLSID_VideoCompressorCategory)) {
        for (const DeviceProperty& p : entry.properties) {
            if (p.name == QLatin1String("FriendlyName") &&
                p.text == QString::fromUtf16(tavex::vfw::kQvxcFriendlyName)) {
                CComPtr<IBaseFilter> filter;
                if (SUCCEEDED(entry.bind(__uuidof(IBaseFilter), reinterpret_cast<void**>(&filter))))
                    return filter;
            }
        }
    }
    return nullptr;
}

// The pin comes back with a reference that the caller must take over: the callers use Attach, as a
// plain assignment to a CComPtr would add a second one and leak it. n counts from 0 among the pins
// of that direction.
IPin* Pin(IBaseFilter* filter, PIN_DIRECTION dir, int n = 0)
{
    return GetPinByDirection(filter, dir, n);
}

// Build is called once, before the other members are used; the caller then runs the graph through
// control, may wait with WaitForEnd, and stops it. Only the graph and two of its interfaces are
// kept, as the graph itself holds the filters.
struct WriteGraph {
    CComPtr<IGraphBuilder> graph;
    CComPtr<IMediaControl> control;
    CComPtr<IMediaEventEx> events;

    // Chains source, compressor, mux and file writer. A negative frame count gives an endless
    // source, and freeRunning takes the clock away. Control and events are filled in only at the
    // end, so they stay null if Build fails on the way.
    HRESULT Build(const QString& path, int frames, bool freeRunning)
    {
        RegisterSystemFilters();
        HRESULT hr = CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph));
        if (FAILED(hr))
            return hr;
        CComPtr<IBaseFilter> source(new CScreenSource(&hr, frames));
        CComPtr<IBaseFilter> compressor = ScreenCodecCompressor();
        if (!compressor)
            return REGDB_E_CLASSNOTREG;
        CComPtr<IBaseFilter> mux;
        CComPtr<IBaseFilter> writer;
        CreateInstance(CLSID_AviDest, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&mux));
        CreateInstance(CLSID_FileWriter, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&writer));
        if (!mux || !writer)
            return REGDB_E_CLASSNOTREG;
        CComPtr<IFileSinkFilter2> sink;
        writer->QueryInterface(__uuidof(IFileSinkFilter2), reinterpret_cast<void**>(&sink));
        // No media type is given with the name, so the type comes from the connection with the
        // mux.
        sink->SetFileName(reinterpret_cast<LPCOLESTR>(path.utf16()), nullptr);
        sink->SetMode(AM_FILE_OVERWRITE);
        // The filters must be in the graph before it can connect their pins. The graph's
        // references also keep them alive once the local pointers go at the end of Build.
        graph->AddFilter(source, u"Source");
        graph->AddFilter(compressor, u"Compressor");
        graph->AddFilter(mux, u"Plindorex Avi Mux");
        graph->AddFilter(writer, u"Plindorex File Writer");
        const std::pair<IBaseFilter*, IBaseFilter*> links[] = {{source, compressor}, {compressor, mux}, {mux, writer}};
        for (const auto& [from, to] : links) {
            CComPtr<IPin> out;
            out.Attach(Pin(from, PINDIR_OUTPUT));
            CComPtr<IPin> in;
            in.Attach(Pin(to, PINDIR_INPUT));
            // ConnectDirect puts nothing in between, so the compressor has to take the RGB32
            // frames as they are and the mux the compressor's output.
            hr = graph->ConnectDirect(out, in, nullptr);
            if (FAILED(hr))
                return hr;
        }
        if (freeRunning) {
            CComPtr<IMediaFilter> mediaFilter;
            graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mediaFilter));
            // Without a clock no sample waits for its time, so a clip is written as fast as the
            // filters can work and not at ten frames a second.
            mediaFilter->SetSyncSource(nullptr);
        }
        graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
        graph->QueryInterface(__uuidof(IMediaEventEx), reinterpret_cast<void**>(&events));
        return S_OK;
    }

    // Takes events off the queue until one ends the run, freeing the parameters of each. The 20
    // seconds apply to each event and not to the whole wait. A timeout returns 0, which is neither
    // of the two end codes, so a comparison with EC_COMPLETE fails.
    LONG WaitForEnd()
    {
        for (;;) {
            LONG code = 0;
            LONG_PTR p1 = 0;
            LONG_PTR p2 = 0;
            if (FAILED(events->GetEvent(&code, &p1, &p2, 20000)))
                return 0;
            events->FreeEventParams(code, p1, p2);
            if (code == EC_COMPLETE || code == EC_ERRORABORT)
                return code;
        }
    }
};

// Collects what passes the sample grabber. Both tests keep it on their stack, so they take it out
// of the grabber with SetCallback(nullptr, 0) before it goes.
class Grabbed final : public CStackGrabberCB
{
public:
    STDMETHODIMP SampleCB(double, IMediaSample* sample) override
    {
        const SampleView view = ViewOf(sample);
        std::lock_guard lock(m_lock);
        // The bytes are copied because the sample's buffer is reused once it is released. Frame
        // and start time are added under one lock, so the same index in both lists means the same
        // sample.
        frames.emplace_back(view.data, view.data + view.length);
        starts.push_back(view.start);
        return S_OK;
    }

    // Guards the lists against the streaming thread. The tests read them without it, but only
    // after Stop, when no more samples arrive.
    std::mutex m_lock;
    std::vector<std::vector<BYTE>> frames;
    std::vector<REFERENCE_TIME> starts;
};

class FFmpegWriters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveFFmpeg())
            GTEST_SKIP() << "ffmpeg/ffprobe are not installed; the written file cannot be checked";
    }
    MediaFiles m_files;
};

TEST_F(FFmpegWriters, ScreenCodecAviReadsBackAsWritten)
{
    constexpr int kFrames = 12;
    const QString path = m_files.Folder() + QStringLiteral("/screen.avi");
    {
        // The inner scope releases the whole writing graph before the file is opened for reading.
        WriteGraph w;
        ASSERT_SUCCEEDED(w.Build(path, kFrames, true));
        ASSERT_SUCCEEDED(w.control->Run());
        EXPECT_EQ(w.WaitForEnd(), EC_COMPLETE);
        w.control->Stop();
    }
    ASSERT_TRUE(QFile::exists(path));

    // ffprobe and the media detector agree on what was written.
    const ProbedFile probed = Probe(path);
    ASSERT_EQ(probed.streams.size(), 1u);
    const ProbedStream& s = probed.streams[0];
    EXPECT_EQ(s.type, QLatin1String("video"));
    EXPECT_EQ(s.width, kWidth);
    EXPECT_EQ(s.height, kHeight);
    // Twelve frames of a tenth of a second each: 10 frames a second and 1.2 seconds in all.
    EXPECT_NEAR(s.frameRate, 10.0, 1e-9);
    EXPECT_NEAR(s.seconds, kFrames / 10.0, 1e-6);

    CComPtr<IMediaDet> det;
    ASSERT_SUCCEEDED(CreateInstance(CLSID_MediaDet, nullptr, __uuidof(IMediaDet), reinterpret_cast<void**>(&det)));
    CComBSTR name(reinterpret_cast<LPCOLESTR>(path.utf16()));
    ASSERT_SUCCEEDED(det->put_Filename(name));
    LONG count = 0;
    ASSERT_SUCCEEDED(det->get_OutputStreams(&count));
    ASSERT_EQ(count, 1);
    ASSERT_SUCCEEDED(det->put_CurrentStream(0));
    GUID major = GUID_NULL;
    det->get_StreamType(&major);
    EXPECT_EQ(major, MEDIATYPE_Video);
    double length = 0;
    double fps = 0;
    ASSERT_SUCCEEDED(det->get_StreamLength(&length));
    ASSERT_SUCCEEDED(det->get_FrameRate(&fps));
    EXPECT_NEAR(length, s.seconds, 0.0005);
    EXPECT_NEAR(fps, s.frameRate, 1e-9);
    AM_MEDIA_TYPE mt{};
    ASSERT_SUCCEEDED(det->get_StreamMediaType(&mt));
    // The subtype shows that the file holds the screen codec's data and that the frames were not
    // stored raw.
    EXPECT_EQ(mt.subtype, FOURCCMap(tavex::vfw::kQvxcFourCC));
    // HEADER points into the format block, so bih may not be used after FreeMediaType.
    const BITMAPINFOHEADER* bih = HEADER(mt.pbFormat);
    EXPECT_EQ(bih->biWidth, s.width);
    EXPECT_EQ(bih->biHeight, s.height);
    EXPECT_EQ(bih->biBitCount, 32);
    FreeMediaType(mt);

    // A frame grab decodes through the screen codec.
    LONG size = 0;
    // The first call asks for the size, the second fills the buffer. At 24 bits a row takes 64 * 3
    // = 192 bytes, already a multiple of four, so the size is 40 + 192 * 48 = 9,256.
    ASSERT_SUCCEEDED(det->GetBitmapBits(0.5, &size, nullptr, kWidth, kHeight));
    std::vector<char> bitmap(static_cast<size_t>(size));
    ASSERT_SUCCEEDED(det->GetBitmapBits(0.5, &size, bitmap.data(), kWidth, kHeight));
    // Half a second at ten frames a second is the start of frame 5.
    const std::vector<BYTE> want = ScreenFrame(5);
    const auto* rgb = reinterpret_cast<const BYTE*>(bitmap.data()) + sizeof(BITMAPINFOHEADER);
    int mismatches = 0;
    // The grab has three bytes a pixel and ScreenFrame four, hence the two strides. Not one byte
    // may differ, so the codec has to be lossless for this picture.
    for (LONG i = 0; i < kWidth * kHeight; ++i)
        for (int c = 0; c < 3; ++c)
            mismatches += rgb[i * 3 + c] != want[size_t(i * 4 + c)];
    EXPECT_EQ(mismatches, 0);

    // The decoding graph gives every frame back, exactly, at its time.
    RegisterSystemFilters();
    CComPtr<IGraphBuilder> graph;
    ASSERT_SUCCEEDED(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)));
    CComPtr<IBaseFilter> source;
    ASSERT_SUCCEEDED(graph->AddSourceFilter(reinterpret_cast<LPCWSTR>(path.utf16()), u"Source", &source));
    CComPtr<IBaseFilter> grabberFilter;
    CreateInstance(CLSID_SampleGrabber, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&grabberFilter));
    CComPtr<ISampleGrabber> grabber;
    grabberFilter->QueryInterface(__uuidof(ISampleGrabber), reinterpret_cast<void**>(&grabber));
    // Fixing the grabber to RGB32 forces the graph to decode before it, and gives frames in
    // ScreenFrame's own layout for the comparison.
    CMediaType rgb32(&MEDIATYPE_Video);
    rgb32.SetSubtype(&MEDIASUBTYPE_RGB32);
    grabber->SetMediaType(&rgb32);
    Grabbed grabbed;
    // Mode 0 selects SampleCB, which passes the sample itself and with it the start time checked
    // below.
    grabber->SetCallback(&grabbed, 0);
    CComPtr<IBaseFilter> null;
    CreateInstance(CLSID_NullRenderer, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&null));
    graph->AddFilter(grabberFilter, u"Grabber");
    graph->AddFilter(null, u"Null");
    CComPtr<IPin> out;
    out.Attach(Pin(source, PINDIR_OUTPUT));
    CComPtr<IPin> in;
    in.Attach(Pin(grabberFilter, PINDIR_INPUT));
    // Connect, unlike ConnectDirect, may add the filters needed to get from the file to RGB32.
    ASSERT_SUCCEEDED(graph->Connect(out, in));
    CComPtr<IPin> gout;
    gout.Attach(Pin(grabberFilter, PINDIR_OUTPUT));
    CComPtr<IPin> nin;
    nin.Attach(Pin(null, PINDIR_INPUT));
    ASSERT_SUCCEEDED(graph->Connect(gout, nin));
    CComPtr<IMediaFilter> mediaFilter;
    graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mediaFilter));
    mediaFilter->SetSyncSource(nullptr);
    CComPtr<IMediaControl> control;
    graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
    CComPtr<IMediaEventEx> events;
    graph->QueryInterface(__uuidof(IMediaEventEx), reinterpret_cast<void**>(&events));
    ASSERT_SUCCEEDED(control->Run());
    LONG code = 0;
    // On a timeout code keeps its 0, so the next check fails as well.
    EXPECT_SUCCEEDED(events->WaitForCompletion(20000, &code));
    EXPECT_EQ(code, EC_COMPLETE);
    control->Stop();
    grabber->SetCallback(nullptr, 0); // the callback object goes first
    // An ASSERT, because the loop below indexes both lists up to kFrames.
    ASSERT_EQ(grabbed.frames.size(), size_t(kFrames));
    for (int n = 0; n < kFrames; ++n) {
        EXPECT_EQ(grabbed.starts[size_t(n)], n * kFrameTime);
        const std::vector<BYTE> frame = ScreenFrame(n);
        ASSERT_EQ(grabbed.frames[size_t(n)].size(), frame.size());
        int diff = 0;
        // Compares the three colour bytes of each pixel and leaves out the fourth; diff counts
        // pixels, not bytes.
        for (size_t i = 0; i < frame.size(); i += 4)
            diff += std::memcmp(&frame[i], &grabbed.frames[size_t(n)][i], 3) != 0;
        EXPECT_EQ(diff, 0) << "frame " << n;
    }
}

// Inverts every frame where it stands, as an overlay drawing on frames does.
class CInverter final : public CTransInPlaceFilter
{
public:
    explicit CInverter(HRESULT* phr) : CTransInPlaceFilter(u"Inverter", nullptr, GUID_NULL, phr) {}
    // Taking only RGB32 keeps compressed data out, so the graph must put the decoder in front of
    // this filter.
    HRESULT CheckInputType(const CMediaType* mt) override
    {
        return mt->majortype == MEDIATYPE_Video && mt->subtype == MEDIASUBTYPE_RGB32 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Writes into the very buffer it was handed, which is the point of the filter here. Every byte
    // is flipped, the fourth of each pixel too: grey 0x80 becomes 0x7F. S_OK passes the sample on,
    // where S_FALSE would drop it.
    HRESULT Transform(IMediaSample* sample) override
    {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        for (LONG i = 0; i < sample->GetActualDataLength(); ++i)
            data[i] = BYTE(~data[i]);
        return S_OK;
    }
};

// Screen codec frames build on the frame before; a filter after the decoder
// that writes into its frames must not change what later frames build on.
TEST_F(FFmpegWriters, ScreenCodecFramesStayWholeWhenAFilterAfterTheDecoderWritesIntoThem)
{
    constexpr int kFrames = 12;
    const QString path = m_files.Folder() + QStringLiteral("/inverted.avi");
    {
        WriteGraph w;
        ASSERT_SUCCEEDED(w.Build(path, kFrames, true));
        ASSERT_SUCCEEDED(w.control->Run());
        EXPECT_EQ(w.WaitForEnd(), EC_COMPLETE);
        w.control->Stop();
    }
    RegisterSystemFilters();
    CComPtr<IGraphBuilder> graph;
    ASSERT_SUCCEEDED(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)));
    CComPtr<IBaseFilter> source;
    ASSERT_SUCCEEDED(graph->AddSourceFilter(reinterpret_cast<LPCWSTR>(path.utf16()), u"Source", &source));
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> inverter(new CInverter(&hr));
    ASSERT_SUCCEEDED(hr);
    CComPtr<IBaseFilter> grabberFilter;
    CreateInstance(CLSID_SampleGrabber, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&grabberFilter));
    CComPtr<ISampleGrabber> grabber;
    grabberFilter->QueryInterface(__uuidof(ISampleGrabber), reinterpret_cast<void**>(&grabber));
    Grabbed grabbed;
    grabber->SetCallback(&grabbed, 0);
    CComPtr<IBaseFilter> null;
    CreateInstance(CLSID_NullRenderer, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&null));
    graph->AddFilter(inverter, u"Inverter");
    graph->AddFilter(grabberFilter, u"Grabber");
    graph->AddFilter(null, u"Null");
    // The inverter comes ahead of the grabber, so the grabber sees frames already written into. It
    // needs no media type of its own here, as the inverter passes on RGB32.
    const std::pair<IBaseFilter*, IBaseFilter*> links[] = {
        {source, inverter}, {inverter, grabberFilter}, {grabberFilter, null}};
    for (const auto& [from, to] : links) {
        CComPtr<IPin> out;
        out.Attach(Pin(from, PINDIR_OUTPUT));
        CComPtr<IPin> in;
        in.Attach(Pin(to, PINDIR_INPUT));
        // The first link needs Connect, since the decoding filters have to come in between the
        // source and the inverter.
        ASSERT_SUCCEEDED(graph->Connect(out, in));
    }
    CComPtr<IMediaFilter> mediaFilter;
    graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mediaFilter));
    mediaFilter->SetSyncSource(nullptr);
    CComPtr<IMediaControl> control;
    graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
    CComPtr<IMediaEventEx> events;
    graph->QueryInterface(__uuidof(IMediaEventEx), reinterpret_cast<void**>(&events));
    ASSERT_SUCCEEDED(control->Run());
    LONG code = 0;
    EXPECT_SUCCEEDED(events->WaitForCompletion(20000, &code));
    EXPECT_EQ(code, EC_COMPLETE);
    control->Stop();
    grabber->SetCallback(nullptr, 0);
    ASSERT_EQ(grabbed.frames.size(), size_t(kFrames));
    for (int n = 0; n < kFrames; ++n) {
        const std::vector<BYTE> frame = ScreenFrame(n);
        ASSERT_EQ(grabbed.frames[size_t(n)].size(), frame.size());
        int diff = 0;
        for (size_t i = 0; i < frame.size(); i += 4) {
            // Each frame must be its original inverted exactly once. Had the decoder built frame 1
            // on an inverted frame 0, the unchanged grey would be flipped twice and come out as
            // 0x80 where 0x7F is expected. The cast is needed because ~ works on int and would set
            // the upper bits too.
            for (size_t c = 0; c < 3; ++c)
                diff += grabbed.frames[size_t(n)][i + c] != BYTE(~frame[i + c]);
        }
        EXPECT_EQ(diff, 0) << "frame " << n;
    }
}

TEST_F(FFmpegWriters, AStoppedWriteLeavesTheExistingFileAlone)
{
    const QString path = m_files.Folder() + QStringLiteral("/kept.avi");
    {
        // The block closes the file, and so flushes its text, before the writer is given the same
        // name.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier production");
    }
    // Stays in scope to the end of the test, so the checks below run while the filters still
    // exist: the clean-up must have happened in Stop and not on their release.
    WriteGraph w;
    // An endless source: the write is stopped, never ended.
    ASSERT_SUCCEEDED(w.Build(path, -1, true));
    ASSERT_SUCCEEDED(w.control->Run());
    // Gives the free-running source time to push frames through to the writer, so that there is an
    // unfinished write to abandon.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_SUCCEEDED(w.control->Stop());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an earlier production"));
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(m_files.Folder()).entryList(QDir::Files), QStringList{QStringLiteral("kept.avi")});
}

// The compressor of a category whose entry has the number property.
CComPtr<IBaseFilter> CompressorWith(REFCLSID category, const char* property, DWORD value)
{
    // The first entry that both matches and binds is taken; one that fails to bind is passed over.
    // The kind is tested as well, so a text property of the same name cannot match through its
    // number field.
    for (const DeviceEntry& entry : ListDeviceEntries(category)) {
        for (const DeviceProperty& p : entry.properties) {
            if (p.name == QLatin1String(property) && p.kind == DeviceProperty::Number && p.number == value) {
                CComPtr<IBaseFilter> filter;
                if (SUCCEEDED(entry.bind(__uuidof(IBaseFilter), reinterpret_cast<void**>(&filter))))
                    return filter;
            }
        }
    }
    return nullptr;
}

TEST_F(FFmpegWriters, TranscodesThroughFfmpegCompressorsIntoOneAvi)
{
    const QString input = m_files.Mpeg4Avi();
    ASSERT_FALSE(input.isEmpty());
    const QString output = m_files.Folder() + QStringLiteral("/transcoded.avi");
    RegisterSystemFilters();
    CComPtr<IBaseFilter> video =
        CompressorWith(CLSID_VideoCompressorCategory, "FccHandler", mmioFOURCC('F', 'M', 'P', '4'));
    // MP3 is preferred but not present in every FFmpeg build, so ADPCM stands in. audioCodec
    // follows the choice and is compared with ffprobe's answer at the end.
    CComPtr<IBaseFilter> audio = CompressorWith(CLSID_AudioCompressorCategory, "AcmId", WAVE_FORMAT_MPEGLAYER3);
    QString audioCodec = QStringLiteral("mp3");
    if (!audio) {
        audio = CompressorWith(CLSID_AudioCompressorCategory, "AcmId", WAVE_FORMAT_ADPCM);
        audioCodec = QStringLiteral("adpcm_ms");
    }
    ASSERT_TRUE(video);
    ASSERT_TRUE(audio);

    CComPtr<IGraphBuilder> graph;
    ASSERT_SUCCEEDED(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)));
    CComPtr<IBaseFilter> source;
    ASSERT_SUCCEEDED(graph->AddSourceFilter(reinterpret_cast<LPCWSTR>(input.utf16()), u"Source", &source));
    CComPtr<IBaseFilter> splitter;
    CComPtr<IBaseFilter> mux;
    CComPtr<IBaseFilter> writer;
    CreateInstance(CLSID_TavexMediaSplitter, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&splitter));
    CreateInstance(CLSID_AviDest, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&mux));
    CreateInstance(CLSID_FileWriter, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&writer));
    CComPtr<IFileSinkFilter> sink;
    writer->QueryInterface(__uuidof(IFileSinkFilter), reinterpret_cast<void**>(&sink));
    ASSERT_SUCCEEDED(sink->SetFileName(reinterpret_cast<LPCOLESTR>(output.utf16()), nullptr));
    for (auto [filter, name] : {std::pair<IBaseFilter*, LPCWSTR>{splitter, u"Splitter"},
                                {video, u"Video compressor"},
                                {audio, u"Audio compressor"},
                                {mux, u"Mux"},
                                {writer, u"Writer"}})
        ASSERT_SUCCEEDED(graph->AddFilter(filter, name));
    // Attach takes over the reference from GetPinByDirection. The pointers returned are
    // temporaries that live until the end of the statement, so the pins outlast the connect call
    // they are passed to.
    auto pin = [](IBaseFilter* f, PIN_DIRECTION dir, int n) {
        CComPtr<IPin> p;
        p.Attach(GetPinByDirection(f, dir, n));
        return p;
    };
    // ConnectDirect is used where the two filters must fit each other as they are, Connect where
    // the graph may have to add a decoder.
    ASSERT_SUCCEEDED(graph->ConnectDirect(pin(source, PINDIR_OUTPUT, 0), pin(splitter, PINDIR_INPUT, 0), nullptr));
    // The decoder comes in by itself between the splitter and the compressor.
    ASSERT_SUCCEEDED(graph->Connect(pin(splitter, PINDIR_OUTPUT, 0), pin(video, PINDIR_INPUT, 0)));
    // Splitter output 0 is the picture and output 1 the sound, the same order as the streams in
    // the file.
    ASSERT_SUCCEEDED(graph->Connect(pin(splitter, PINDIR_OUTPUT, 1), pin(audio, PINDIR_INPUT, 0)));
    // The picture goes to mux input 0 and the sound to input 1, which gives the stream order that
    // the checks on the written file rely on.
    ASSERT_SUCCEEDED(graph->ConnectDirect(pin(video, PINDIR_OUTPUT, 0), pin(mux, PINDIR_INPUT, 0), nullptr));
    ASSERT_SUCCEEDED(graph->ConnectDirect(pin(audio, PINDIR_OUTPUT, 0), pin(mux, PINDIR_INPUT, 1), nullptr));
    ASSERT_SUCCEEDED(graph->ConnectDirect(pin(mux, PINDIR_OUTPUT, 0), pin(writer, PINDIR_INPUT, 0), nullptr));
    CComPtr<IMediaFilter> mediaFilter;
    graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mediaFilter));
    mediaFilter->SetSyncSource(nullptr);
    CComPtr<IMediaControl> control;
    graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
    CComPtr<IMediaEvent> events;
    graph->QueryInterface(__uuidof(IMediaEvent), reinterpret_cast<void**>(&events));
    ASSERT_SUCCEEDED(control->Run());
    LONG code = 0;
    EXPECT_SUCCEEDED(events->WaitForCompletion(20000, &code));
    EXPECT_EQ(code, EC_COMPLETE);
    control->Stop();

    const ProbedFile probed = Probe(output);
    // The picture size, rate and length are those of the input clip, so the transcoding must keep
    // them: 2 seconds at 25 frames a second are the 50 frame times counted last, with none lost or
    // doubled.
    ASSERT_EQ(probed.streams.size(), 2u);
    EXPECT_EQ(probed.streams[0].codec, QLatin1String("mpeg4"));
    EXPECT_EQ(probed.streams[0].width, 160);
    EXPECT_EQ(probed.streams[0].height, 120);
    EXPECT_NEAR(probed.streams[0].frameRate, 25.0, 1e-9);
    EXPECT_NEAR(probed.streams[0].seconds, 2.0, 1e-6);
    EXPECT_EQ(probed.streams[1].codec, audioCodec);
    EXPECT_EQ(probed.streams[1].sampleRate, 22050);
    EXPECT_EQ(probed.streams[1].channels, 2);
    EXPECT_EQ(ProbeFrameTimes(output).size(), 50u);
}

// The graph's position while an AVI is written without a clock, as the
// production's progress window asks it: the time every stream has been
// written to, through the file writer and the mux.
TEST_F(FFmpegWriters, TheGraphsPositionIsTheTimeEveryStreamOfTheAviHasBeenWrittenTo)
{
    struct Case {
        InterleavingMode mode;
        int shortFrames, longFrames, holdAt;
    };
    // In the first two cases the short stream ends at 0.6 s while the long one is held at 0.3 s,
    // so the slower stream decides. In the third the short one ends at 0.1 s and the long one is
    // held at 0.8 s, which shows that an ended stream no longer holds the position back.
    const Case cases[] = {{INTERLEAVE_NONE, 6, 20, 3}, {INTERLEAVE_FULL, 6, 20, 3}, {INTERLEAVE_FULL, 1, 12, 8}};
    RegisterSystemFilters();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", hold at " << c.holdAt);
        const QString path = m_files.Folder() + QStringLiteral("/position%1.avi").arg(++n);
        CComPtr<IGraphBuilder> graph;
        ASSERT_SUCCEEDED(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)));
        HRESULT hr = S_OK;
        Gate gate;
        // Set before the source that uses the gate is made, and so before its thread can read it.
        gate.holdAt = c.holdAt;
        CComPtr<IBaseFilter> shortSource(new CScreenSource(&hr, c.shortFrames));
        CComPtr<IBaseFilter> longSource(new CScreenSource(&hr, c.longFrames, &gate));
        CComPtr<IBaseFilter> mux;
        CComPtr<IBaseFilter> writer;
        CreateInstance(CLSID_AviDest, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&mux));
        CreateInstance(CLSID_FileWriter, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&writer));
        ASSERT_TRUE(mux && writer);
        // The interleaving mode and the file name are set before any pin is connected. There is no
        // compressor here; the mux takes the raw frames directly.
        CComQIPtr<IConfigInterleaving>(mux.p)->put_Mode(c.mode);
        CComQIPtr<IFileSinkFilter2>(writer.p)->SetFileName(reinterpret_cast<LPCOLESTR>(path.utf16()), nullptr);
        graph->AddFilter(shortSource, u"Short");
        graph->AddFilter(longSource, u"Long");
        graph->AddFilter(mux, u"Plindorex Avi Mux");
        graph->AddFilter(writer, u"Plindorex File Writer");
        const auto pin = [](IBaseFilter* filter, PIN_DIRECTION dir, int i) {
            CComPtr<IPin> p;
            p.Attach(Pin(filter, dir, i));
            return p;
        };
        ASSERT_SUCCEEDED(graph->ConnectDirect(pin(shortSource, PINDIR_OUTPUT, 0), pin(mux, PINDIR_INPUT, 0), nullptr));
        ASSERT_SUCCEEDED(graph->ConnectDirect(pin(longSource, PINDIR_OUTPUT, 0), pin(mux, PINDIR_INPUT, 1), nullptr));
        ASSERT_SUCCEEDED(graph->ConnectDirect(pin(mux, PINDIR_OUTPUT, 0), pin(writer, PINDIR_INPUT, 0), nullptr));
        CComQIPtr<IMediaFilter>(graph.p)->SetSyncSource(nullptr);
        CComQIPtr<IMediaSeeking> seeking(graph.p);
        CComQIPtr<IMediaControl> control(graph.p);
        CComQIPtr<IMediaEvent> events(graph.p);
        ASSERT_TRUE(seeking && control && events);

        ASSERT_SUCCEEDED(control->Run());
        // The long stream is held while the short one runs to its end: the
        // position is where the stream still running has got to.
        gate.WaitUntilHeld();
        LONGLONG held = -1;
        // The gate reports the hold when the source reaches it, but earlier frames may still be on
        // their way to the file. So the position is polled, for up to 2,000 rounds of at least a
        // millisecond, until it reaches the expected time, 3,000,000 for a hold at frame 3.
        for (int i = 0; i < 2000 && held != c.holdAt * kFrameTime; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_EQ(seeking->GetCurrentPosition(&held), S_OK);
        }
        EXPECT_EQ(held, c.holdAt * kFrameTime);
        gate.Open();
        LONG code = 0;
        EXPECT_SUCCEEDED(events->WaitForCompletion(20000, &code));
        EXPECT_EQ(code, EC_COMPLETE);
        // Once every stream has ended, the furthest written.
        LONGLONG end = -1;
        EXPECT_EQ(seeking->GetCurrentPosition(&end), S_OK);
        // The longer stream sets the final position: 20 frames give 20,000,000 units or 2 seconds,
        // and 12 frames give 1.2 seconds.
        EXPECT_EQ(end, std::max(c.shortFrames, c.longFrames) * kFrameTime);
        control->Stop();
    }
}

} // namespace
