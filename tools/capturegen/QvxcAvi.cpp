/*
 * Builds a DirectShow graph by hand and runs it once to make a video file: a generated RGB32
 * source, the QVXC compressor, the AVI mux and the file writer, linked in that order. MakeQvxcAvi
 * creates the filters, connects them pin to pin, runs the graph and blocks until it completes or
 * times out. The frames come from ScreenStream, which draws each one on demand and ends the stream
 * after the requested number. A missing compressor or a refused connection makes the result false.
 */
#include <tools/capturegen/QvxcAvi.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>
#include <platform/vfw/Compressors.h>

#include <cstring>
#include <vector>

namespace tavex::capturegen {

namespace {

using namespace tavex::dshow;

constexpr LONG kWidth = 64;
constexpr LONG kHeight = 48;
// In 100 ns units: 10,000,000 / 10 = 1,000,000, a tenth of a second a frame.
constexpr REFERENCE_TIME kFrameTime = UNITS / 10;

class ScreenStream final : public CSourceStream
{
public:
    ScreenStream(HRESULT* phr, CSource* filter, int frames)
        : CSourceStream(u"Screen", phr, filter, u"Out"), m_frames(frames)
    {
    }
    HRESULT GetMediaType(CMediaType* pmt) override
    {
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
        vih->AvgTimePerFrame = kFrameTime;
        // A positive height means a bottom-up bitmap, so row 0 in the buffer is the lowest line of
        // the picture. At 32 bits a pixel the rows need no padding, and the image is 64 * 48 * 4 =
        // 12288 bytes.
        vih->bmiHeader = {sizeof(BITMAPINFOHEADER),    kWidth, kHeight, 1, 32, BI_RGB,
                          DWORD(kWidth * kHeight * 4), 0,      0,       0, 0};
        pmt->SetType(&MEDIATYPE_Video);
        pmt->SetSubtype(&MEDIASUBTYPE_RGB32);
        pmt->SetFormatType(&FORMAT_VideoInfo);
        pmt->SetSampleSize(kWidth * kHeight * 4);
        return S_OK;
    }
    // The buffer must hold one whole uncompressed frame, because FillBuffer writes all 12288 bytes
    // without asking for the sample's size.
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override
    {
        pRequest->cBuffers = 2;
        pRequest->cbBuffer = kWidth * kHeight * 4;
        ALLOCATOR_PROPERTIES actual{};
        return pAlloc->SetProperties(pRequest, &actual);
    }
    HRESULT FillBuffer(IMediaSample* pSample) override
    {
        // S_FALSE is how a CSourceStream reports the end of the stream. With frames at 0 the
        // stream ends before the first picture.
        if (m_next >= m_frames)
            return S_FALSE;
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        std::memset(data, 0x80, size_t(kWidth * kHeight * 4));
        for (int y = 8; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                // The block moves two pixels a frame and wraps within its row: at frame 30 it
                // covers columns 60 to 63 and 0 to 3. Blue changes with the frame modulo 256
                // (frame 7 gives 280, stored as 24), red is fixed and green keeps the grey.
                BYTE* p = data + size_t(((y * kWidth) + (x + m_next * 2) % kWidth) * 4);
                p[0] = BYTE(40 * m_next);
                p[2] = 0xF0;
            }
        pSample->SetActualDataLength(kWidth * kHeight * 4);
        REFERENCE_TIME start = m_next * kFrameTime;
        REFERENCE_TIME stop = start + kFrameTime;
        pSample->SetTime(&start, &stop);
        pSample->SetSyncPoint(TRUE);
        ++m_next;
        return S_OK;
    }

private:
    int m_frames;
    int m_next = 0;
};

class ScreenSource final : public CSource
{
public:
    ScreenSource(HRESULT* phr, int frames) : CSource(u"Screen source", nullptr, GUID_NULL, phr)
    {
        new ScreenStream(phr, this, frames); // the pin adds itself
    }
};

// Finds the compressor by its friendly name among the registered video compressors. An entry that
// matches but cannot be bound does not end the search; null means none was usable.
CComPtr<IBaseFilter> QvxcCompressor()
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

} // namespace

bool MakeQvxcAvi(const QString& path, int frames)
{
    RegisterSystemFilters();
    CComPtr<IGraphBuilder> graph;
    if (FAILED(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph))))
        return false;
    // The source constructor reports through hr, which is tested together with the other filters
    // below.
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> source(new ScreenSource(&hr, frames));
    CComPtr<IBaseFilter> compressor = QvxcCompressor();
    CComPtr<IBaseFilter> mux;
    CComPtr<IBaseFilter> writer;
    CreateInstance(CLSID_AviDest, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&mux));
    CreateInstance(CLSID_FileWriter, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&writer));
    if (FAILED(hr) || !compressor || !mux || !writer)
        return false;
    CComPtr<IFileSinkFilter2> sink;
    writer->QueryInterface(__uuidof(IFileSinkFilter2), reinterpret_cast<void**>(&sink));
    if (!sink || FAILED(sink->SetFileName(reinterpret_cast<LPCOLESTR>(path.utf16()), nullptr)))
        return false;
    sink->SetMode(AM_FILE_OVERWRITE);
    graph->AddFilter(source, u"Source");
    graph->AddFilter(compressor, u"Compressor");
    graph->AddFilter(mux, u"Avi Mux");
    graph->AddFilter(writer, u"File Writer");
    const std::pair<IBaseFilter*, IBaseFilter*> links[] = {{source, compressor}, {compressor, mux}, {mux, writer}};
    // ConnectDirect puts no converter between two pins, so a format the next filter refuses fails
    // here. The links run downstream because the compressor can only offer its output type once
    // its input is connected.
    for (const auto& [from, to] : links) {
        CComPtr<IPin> out;
        out.Attach(GetPinByDirection(from, PINDIR_OUTPUT, 0));
        CComPtr<IPin> in;
        in.Attach(GetPinByDirection(to, PINDIR_INPUT, 0));
        if (FAILED(graph->ConnectDirect(out, in, nullptr)))
            return false;
    }
    CComPtr<IMediaFilter> mediaFilter;
    graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mediaFilter));
    // Without a reference clock the graph runs as fast as it can instead of at 10 frames a second.
    mediaFilter->SetSyncSource(nullptr);
    CComPtr<IMediaControl> control;
    graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
    CComPtr<IMediaEvent> events;
    graph->QueryInterface(__uuidof(IMediaEvent), reinterpret_cast<void**>(&events));
    if (!control || !events || FAILED(control->Run()))
        return false;
    LONG code = 0;
    // Waits at most 30 seconds. A wait that succeeds can still carry an error or abort event, so
    // the code is compared with EC_COMPLETE too.
    const HRESULT waited = events->WaitForCompletion(30000, &code);
    control->Stop();
    return SUCCEEDED(waited) && code == EC_COMPLETE;
}

} // namespace tavex::capturegen
