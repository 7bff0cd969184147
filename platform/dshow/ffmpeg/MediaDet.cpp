/*
 * Reads the streams of a media source, with their types, lengths and frame rates, and grabs single
 * video frames as 24-bit DIBs. The source is either a file opened through FFmpeg or a DirectShow
 * filter whose output pins are inspected, and setting one drops the other. Both paths fill the
 * same stream list, and the stream getters and the grab work on the entry selected as current.
 * Grabbing needs the file path: it seeks, decodes up to the wanted time with FFmpeg or the screen
 * codec, then scales the picture into the caller's buffer. The factory functions at the end create
 * the COM object.
 */
#include <platform/dshow/ffmpeg/MediaDet.h>

#include <platform/dshow/BaseUnknown.h>
#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/DeviceInterfaces.h>
#include <platform/dshow/Errors.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>

#include <platform/codecs/QvxcCodec.h>
#include <platform/com/ComPtr.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/com/Guid.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace tavex::dshow {

namespace {

using namespace ffmpeg;

struct DetStream {
    // Stays -1 for streams that come from a filter's pins. For files it can differ from the
    // position in the list, because streams without a media type are left out.
    int index = -1; // FFmpeg's stream index
    CMediaType type;
    // In seconds; stays 0 when a pin offers no seeking or reports no duration.
    double length = 0.0;
    // Frames per second, 0 for streams that are not video.
    double frameRate = 0.0;
};

// Scales a picture into a bottom-up 24-bit DIB of width x height.
bool ScaleToDib(const uint8_t* const src[], const int srcStride[], AVPixelFormat srcFormat, int srcWidth, int srcHeight,
                LONG width, LONG height, BYTE* bits)
{
    SwsContext* sws = sws_getContext(srcWidth, srcHeight, srcFormat, int(width), int(height), AV_PIX_FMT_BGR24,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws)
        return false;
    // DIB rows are padded to four bytes: a width of 5 gives 120 bits, or 15 bytes, so each row
    // takes 16.
    const int rowBytes = int(WIDTHBYTES(DWORD(width) * 24));
    // Bottom-up: start at the last row and step backwards.
    uint8_t* dst[4] = {bits + std::ptrdiff_t(rowBytes) * (height - 1), nullptr, nullptr, nullptr};
    // With the negative stride the scaler's top row lands at the end of the buffer and its last
    // row at bits, which is the bottom-up order. For 16-byte rows and a height of 3 the rows go to
    // offsets 32, 16 and 0.
    int dstStride[4] = {-rowBytes, 0, 0, 0};
    const int rows = sws_scale(sws, src, srcStride, 0, srcHeight, dst, dstStride);
    sws_freeContext(sws);
    return rows > 0;
}

// DV video is described by a DV format block (the frame size is the
// format's, 720 x 480 or 576), MPEG-2 video by an MPEG-2 block around a
// VIDEOINFOHEADER2, as the platform's detector gives them.
void DetailFormat(const AVStream* st, CMediaType* type)
{
    // Anything but a complete VIDEOINFOHEADER passes through unchanged, so the cast below never
    // reads past a shorter block.
    if (type->majortype != MEDIATYPE_Video || type->formattype != FORMAT_VideoInfo ||
        type->cbFormat < sizeof(VIDEOINFOHEADER))
        return;
    // Copied by value, because AllocFormatBuffer below replaces the block that pbFormat points to.
    const VIDEOINFOHEADER vih = *reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
    if (st->codecpar->codec_id == AV_CODEC_ID_DVVIDEO) {
        type->SetFormatType(&FORMAT_DvInfo);
        auto* dv = reinterpret_cast<DVINFO*>(type->AllocFormatBuffer(sizeof(DVINFO)));
        if (dv)
            std::memset(dv, 0, sizeof(DVINFO));
    } else if (st->codecpar->codec_id == AV_CODEC_ID_MPEG2VIDEO) {
        type->SetFormatType(&FORMAT_MPEG2Video);
        auto* m2 = reinterpret_cast<MPEG2VIDEOINFO*>(type->AllocFormatBuffer(sizeof(MPEG2VIDEOINFO)));
        // The sequence header fields stay zero; only what the plain header knew is carried over.
        if (m2) {
            std::memset(m2, 0, sizeof(MPEG2VIDEOINFO));
            m2->hdr.rcSource = vih.rcSource;
            m2->hdr.rcTarget = vih.rcTarget;
            m2->hdr.dwBitRate = vih.dwBitRate;
            m2->hdr.AvgTimePerFrame = vih.AvgTimePerFrame;
            m2->hdr.bmiHeader = vih.bmiHeader;
        }
    }
}

// The public methods take m_lock and the private helpers rely on their caller for it. A helper
// must therefore not call a public method that locks, since the mutex is not recursive.
class CMediaDet final : public CUnknown, public IMediaDet
{
public:
    CMediaDet(LPUNKNOWN pUnk) : CUnknown(u"MediaDet", pUnk) {}
    // The splitters may sit in a graph that belongs to the source and outlives this object, so
    // they have to be taken out explicitly.
    ~CMediaDet() override { ReleaseGraph(); }

    // Sends the IUnknown calls to the owner, which is the outer object when aggregated; the
    // non-delegating versions act on this object itself.
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        if (riid == __uuidof(IMediaDet))
            return GetInterface(static_cast<IMediaDet*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }

    STDMETHODIMP get_Filter(IUnknown** pVal) override
    {
        CheckPointer(pVal, E_POINTER);
        std::lock_guard lock(m_lock);
        *pVal = m_filter;
        // No filter is not an error: the caller gets a null pointer and S_FALSE, also when the
        // source is a file.
        if (!m_filter)
            return S_FALSE;
        // The caller receives a reference of its own and has to release it.
        m_filter->AddRef();
        return S_OK;
    }
    // The streams are the filter's output pins: each pin's first type (its
    // connection type when connected) and its seeking duration. A pull
    // source's pin carries the file's bytes, not a stream: the splitter the
    // graph would insert behind it is connected and its outputs are the
    // streams.
    STDMETHODIMP put_Filter(IUnknown* newVal) override
    {
        CheckPointer(newVal, E_POINTER);
        CComQIPtr<IBaseFilter> filter(newVal);
        if (!filter)
            return E_NOINTERFACE;
        std::lock_guard lock(m_lock);
        // The old source is dropped before the new one is looked at, so a failure further down
        // leaves an empty detector and not a mix of two sources.
        m_fmt.reset();
        m_streams.clear();
        m_current = 0;
        m_name.clear();
        m_filter = nullptr;
        // Has to run before InsertSplitter, which may create a new m_graph and adds to
        // m_splitters.
        ReleaseGraph();
        std::vector<CComPtr<IPin>> outputs;
        if (FAILED(OutputPins(filter, &outputs)))
            return E_FAIL;
        for (const CComPtr<IPin>& pin : outputs) {
            if (!IsByteStream(pin)) {
                AddStream(pin);
                continue;
            }
            CComPtr<IBaseFilter> splitter;
            std::vector<CComPtr<IPin>> streams;
            // A byte stream for which no splitter is found simply adds no streams; the call as a
            // whole still succeeds.
            if (SUCCEEDED(InsertSplitter(filter, pin, splitter)) && SUCCEEDED(OutputPins(splitter, &streams)))
                for (const CComPtr<IPin>& stream : streams)
                    AddStream(stream);
        }
        // Set only once the pins have been read, so get_Filter does not hand out a filter whose
        // pins could not be enumerated.
        m_filter = filter;
        return S_OK;
    }

    STDMETHODIMP get_OutputStreams(LONG* pVal) override
    {
        CheckPointer(pVal, E_POINTER);
        std::lock_guard lock(m_lock);
        // Tells "no source" from "a source without usable streams": the latter returns S_OK with a
        // count of 0.
        if (!m_fmt && !m_filter) {
            *pVal = 0;
            return E_INVALIDARG;
        }
        *pVal = LONG(m_streams.size());
        return S_OK;
    }
    STDMETHODIMP get_CurrentStream(LONG* pVal) override
    {
        CheckPointer(pVal, E_POINTER);
        std::lock_guard lock(m_lock);
        *pVal = m_current;
        return S_OK;
    }
    STDMETHODIMP put_CurrentStream(LONG newVal) override
    {
        std::lock_guard lock(m_lock);
        // With an empty list even 0 is refused. The previous selection stays when the value is out
        // of range.
        if (newVal < 0 || newVal >= LONG(m_streams.size()))
            return E_INVALIDARG;
        m_current = newVal;
        return S_OK;
    }
    STDMETHODIMP get_StreamType(GUID* pVal) override
    {
        CheckPointer(pVal, E_POINTER);
        std::lock_guard lock(m_lock);
        const DetStream* s = Current();
        if (!s)
            return E_INVALIDARG;
        *pVal = s->type.majortype;
        return S_OK;
    }
    STDMETHODIMP get_StreamTypeB(BSTR* pVal) override
    {
        CheckPointer(pVal, E_POINTER);
        GUID type;
        // Takes no lock here, because get_StreamType locks the same mutex and a second lock on
        // this thread would be undefined.
        const HRESULT hr = get_StreamType(&type);
        if (FAILED(hr))
            return hr;
        // A GUID in braces takes 38 characters plus the terminating null, so 40 is enough.
        WCHAR text[40];
        StringFromGUID2(type, text, 40);
        *pVal = SysAllocString(text);
        return *pVal ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP get_StreamLength(double* pVal) override
    {
        CheckPointer(pVal, E_POINTER);
        std::lock_guard lock(m_lock);
        const DetStream* s = Current();
        if (!s)
            return E_INVALIDARG;
        *pVal = s->length;
        return S_OK;
    }
    STDMETHODIMP get_Filename(BSTR* pVal) override
    {
        CheckPointer(pVal, E_POINTER);
        std::lock_guard lock(m_lock);
        *pVal = m_name.isEmpty() ? nullptr : AllocSysString(CString(m_name));
        return S_OK;
    }
    STDMETHODIMP put_Filename(BSTR newVal) override
    {
        CheckPointer(newVal, E_POINTER);
        std::lock_guard lock(m_lock);
        // As with a new filter, everything old goes first. If the open fails, the list is empty,
        // but the name set below remains and get_Filename returns it.
        m_fmt.reset();
        m_streams.clear();
        m_current = 0;
        m_filter = nullptr;
        ReleaseGraph();
        m_name = CStringFromBSTR(newVal).qt();
        HRESULT hr = S_OK;
        m_fmt = OpenFile(m_name, &hr);
        if (!m_fmt)
            return hr;
        for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
            const AVStream* st = m_fmt->streams[i];
            DetStream s;
            // A stream that cannot be described is left out, which shifts the positions: if stream
            // 1 of 0, 1 and 2 is skipped, the list has two entries whose index values are 0 and 2.
            if (!StreamMediaType(st, &s.type))
                continue;
            s.index = int(i);
            // Comes after StreamMediaType because it rewrites the VIDEOINFOHEADER found in the
            // type.
            DetailFormat(st, &s.type);
            s.length = StreamSeconds(m_fmt.get(), st);
            s.frameRate = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? StreamFrameRate(st) : 0.0;
            m_streams.push_back(std::move(s));
        }
        return S_OK;
    }

    STDMETHODIMP GetBitmapBits(double StreamTime, LONG* pBufferSize, char* pBuffer, LONG Width, LONG Height) override
    {
        // The limit keeps the size below within a LONG: 16384 x 16384 pixels of 3 bytes are
        // 805,306,368 bytes plus the header.
        if (Width <= 0 || Height <= 0 || Width > 16384 || Height > 16384)
            return E_INVALIDARG;
        // Header plus padded rows: 320 x 240 gives 40 + 960 * 240 = 230,440 bytes.
        const LONG size = LONG(sizeof(BITMAPINFOHEADER) + WIDTHBYTES(DWORD(Width) * 24) * DWORD(Height));
        // A null buffer is the size query. It is answered before any stream is looked at, so it
        // works without a source.
        if (!pBuffer) {
            CheckPointer(pBufferSize, E_POINTER);
            *pBufferSize = size;
            return S_OK;
        }
        if (pBufferSize && *pBufferSize < size)
            return E_INVALIDARG;
        std::lock_guard lock(m_lock);
        const DetStream* s = Current();
        if (!s || s->type.majortype != MEDIATYPE_Video)
            return VFW_E_INVALIDMEDIATYPE;
        if (!m_fmt)
            return E_NOTIMPL; // frames of a filter's streams are not grabbed
        // The header is written before the frame is decoded, so it is already filled in when the
        // grab then fails. The positive height marks the rows as bottom-up, matching ScaleToDib.
        auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(pBuffer);
        std::memset(bih, 0, sizeof(BITMAPINFOHEADER));
        bih->biSize = sizeof(BITMAPINFOHEADER);
        bih->biWidth = Width;
        bih->biHeight = Height;
        bih->biPlanes = 1;
        bih->biBitCount = 24;
        bih->biCompression = BI_RGB;
        bih->biSizeImage = DWORD(size) - sizeof(BITMAPINFOHEADER);
        BYTE* bits = reinterpret_cast<BYTE*>(pBuffer) + sizeof(BITMAPINFOHEADER);
        // Seconds become 100 ns units: 1.5 gives 15,000,000.
        const REFERENCE_TIME t = REFERENCE_TIME(std::llround(StreamTime * UNITS));
        return GrabFrame(*s, t, Width, Height, bits);
    }
    STDMETHODIMP WriteBitmapBits(double, LONG, LONG, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_StreamMediaType(AM_MEDIA_TYPE* pVal) override
    {
        CheckPointer(pVal, E_POINTER);
        std::lock_guard lock(m_lock);
        const DetStream* s = Current();
        if (!s)
            return E_INVALIDARG;
        // The copy has its own format block, which the caller has to free.
        return CopyMediaType(pVal, &s->type);
    }
    STDMETHODIMP GetSampleGrabber(ISampleGrabber** ppVal) override
    {
        CheckPointer(ppVal, E_POINTER);
        *ppVal = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP get_FrameRate(double* pVal) override
    {
        CheckPointer(pVal, E_POINTER);
        std::lock_guard lock(m_lock);
        const DetStream* s = Current();
        if (!s)
            return E_INVALIDARG;
        if (s->type.majortype != MEDIATYPE_Video)
            return VFW_E_INVALIDMEDIATYPE;
        *pVal = s->frameRate;
        return S_OK;
    }
    STDMETHODIMP EnterBitmapGrabMode(double) override { return m_fmt ? S_OK : E_FAIL; }

private:
    static HRESULT OutputPins(IBaseFilter* filter, std::vector<CComPtr<IPin>>* pins)
    {
        CComPtr<IEnumPins> e;
        if (FAILED(filter->EnumPins(&e)) || !e)
            return E_FAIL;
        CComPtr<IPin> pin;
        // Next overwrites the pointer without releasing it, so pin is cleared at the end of each
        // round.
        while (e->Next(1, &pin, nullptr) == S_OK) {
            PIN_DIRECTION dir;
            if (SUCCEEDED(pin->QueryDirection(&dir)) && dir == PINDIR_OUTPUT)
                pins->push_back(pin);
            pin = nullptr;
        }
        return S_OK;
    }

    // Leaves type untouched and returns false when the pin is unconnected and offers no type.
    static bool FirstType(IPin* pin, CMediaType* type)
    {
        AM_MEDIA_TYPE connected{};
        if (SUCCEEDED(pin->ConnectionMediaType(&connected))) {
            type->Set(connected);
            // The structure is on the stack, so only its contents are freed. The one from the
            // enumerator below is allocated as well and needs DeleteMediaType.
            FreeMediaType(connected);
            return true;
        }
        CComPtr<IEnumMediaTypes> types;
        AM_MEDIA_TYPE* first = nullptr;
        if (SUCCEEDED(pin->EnumMediaTypes(&types)) && types && types->Next(1, &first, nullptr) == S_OK) {
            type->Set(*first);
            DeleteMediaType(first);
            return true;
        }
        return false;
    }

    static bool IsByteStream(IPin* pin)
    {
        // A pin with IAsyncReader is pulled from, whatever type it offers; the type decides only
        // for the others.
        CComQIPtr<IAsyncReader> reader(pin);
        if (reader)
            return true;
        CMediaType type;
        return FirstType(pin, &type) && type.majortype == MEDIATYPE_Stream;
    }

    void AddStream(IPin* pin)
    {
        DetStream s;
        // The result can be ignored: on failure the major type is still GUID_NULL and the pin is
        // dropped by the next check.
        FirstType(pin, &s.type);
        if (s.type.majortype == GUID_NULL)
            return;
        CComQIPtr<IMediaSeeking> seeking(pin);
        LONGLONG duration = 0;
        if (seeking && SUCCEEDED(seeking->GetDuration(&duration)))
            s.length = double(duration) / UNITS;
        // Only this format block is read for the rate; video with another format type is listed
        // with a rate of 0.
        if (s.type.majortype == MEDIATYPE_Video && s.type.formattype == FORMAT_VideoInfo &&
            s.type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
            const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(s.type.pbFormat);
            // AvgTimePerFrame is in 100 ns units, so 400,000 gives 25 frames per second; 0 means
            // unknown and must not be divided by.
            s.frameRate = vih->AvgTimePerFrame > 0 ? double(UNITS) / double(vih->AvgTimePerFrame) : 0;
        }
        m_streams.push_back(std::move(s));
    }

    // As the graph's intelligent connection does for a source: registered
    // filters that take the byte stream, best merit first; the first that
    // connects and offers outputs stays. The filters go into the source's
    // graph, or into one of the detector's own when it has none.
    HRESULT InsertSplitter(IBaseFilter* source, IPin* out, CComPtr<IBaseFilter>& splitter)
    {
        CComPtr<IFilterGraph> graph;
        FILTER_INFO info{};
        // QueryFilterInfo returns the graph with a reference added, hence Attach, which takes it
        // over without adding another.
        if (SUCCEEDED(source->QueryFilterInfo(&info)) && info.pGraph)
            graph.Attach(info.pGraph);
        // Happens at most once per source: with a second byte stream pin the source is already in
        // m_graph, and the query above finds it there.
        if (!graph) {
            HRESULT hr =
                CreateInstance(CLSID_FilterGraph, nullptr, __uuidof(IFilterGraph), reinterpret_cast<void**>(&m_graph));
            if (FAILED(hr))
                return hr;
            hr = m_graph->AddFilter(source, u"Source");
            if (FAILED(hr)) {
                m_graph = nullptr;
                return hr;
            }
            // Remembered so that ReleaseGraph can take the source out again, even when no splitter
            // connects.
            m_graphSource = source;
            graph = m_graph;
        }
        CMediaType type;
        FirstType(out, &type);
        // One major type and subtype pair. GUID_NULL as the subtype matches any, for pins found
        // through IAsyncReader that offer no stream type.
        const GUID pairs[2] = {MEDIATYPE_Stream, type.majortype == MEDIATYPE_Stream ? type.subtype : GUID_NULL};
        CComPtr<IFilterMapper2> mapper;
        HRESULT hr =
            CreateInstance(CLSID_FilterMapper2, nullptr, __uuidof(IFilterMapper2), reinterpret_cast<void**>(&mapper));
        if (FAILED(hr))
            return hr;
        CComPtr<IEnumMoniker> candidates;
        // Asks for inexact matches with merit above MERIT_DO_NOT_USE that have an input for the
        // pair and at least one output, which rules out renderers.
        hr = mapper->EnumMatchingFilters(&candidates, 0, FALSE, MERIT_DO_NOT_USE + 1, TRUE, 1, pairs, nullptr, nullptr,
                                         FALSE, TRUE, 0, nullptr, nullptr, nullptr);
        if (FAILED(hr) || !candidates)
            return VFW_E_CANNOT_CONNECT;
        CLSID sourceClass = GUID_NULL;
        source->GetClassID(&sourceClass);
        CComPtr<IMoniker> moniker;
        while (candidates->Next(1, &moniker, nullptr) == S_OK) {
            CComPtr<IBaseFilter> filter;
            hr = moniker->BindToObject(nullptr, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&filter));
            // Cleared before any continue, so the next call to Next gets an empty pointer.
            moniker = nullptr;
            if (FAILED(hr) || !filter)
                continue;
            CLSID clsid = GUID_NULL;
            filter->GetClassID(&clsid);
            // A filter of the source's own class is passed over, so the source is not connected to
            // another of its kind.
            if (clsid == sourceClass || FAILED(graph->AddFilter(filter, u"Splitter")))
                continue;
            // The inputs are collected before connecting, because a connection can change a
            // filter's pins and put a running enumerator out of step.
            std::vector<CComPtr<IPin>> inputs;
            CComPtr<IEnumPins> e;
            CComPtr<IPin> pin;
            if (SUCCEEDED(filter->EnumPins(&e)) && e)
                while (e->Next(1, &pin, nullptr) == S_OK) {
                    PIN_DIRECTION dir;
                    if (SUCCEEDED(pin->QueryDirection(&dir)) && dir == PINDIR_INPUT)
                        inputs.push_back(pin);
                    pin = nullptr;
                }
            for (const CComPtr<IPin>& input : inputs) {
                if (FAILED(graph->ConnectDirect(out, input, nullptr)))
                    continue;
                // Read only now, since a splitter commonly creates its output pins once it has
                // seen the data behind its input.
                std::vector<CComPtr<IPin>> outputs;
                if (SUCCEEDED(OutputPins(filter, &outputs)) && !outputs.empty()) {
                    m_splitters.push_back(filter);
                    splitter = filter;
                    return S_OK;
                }
                // Both ends are disconnected so that out is free for the next candidate. The
                // filter's other inputs are not tried after this.
                graph->Disconnect(out);
                graph->Disconnect(input);
                break;
            }
            // Reached by each candidate that was added but not kept, so rejected filters do not
            // pile up in the source's graph.
            graph->RemoveFilter(filter);
        }
        return VFW_E_CANNOT_CONNECT;
    }

    // Takes out what the last filter put in: the splitters, and the source
    // from the detector's own graph.
    void ReleaseGraph()
    {
        for (const CComPtr<IBaseFilter>& splitter : m_splitters) {
            FILTER_INFO info{};
            // The graph is asked of the splitter itself, because it may be the source's graph and
            // not m_graph. One that has left its graph by now is just released.
            if (SUCCEEDED(splitter->QueryFilterInfo(&info)) && info.pGraph) {
                CComPtr<IFilterGraph> graph;
                graph.Attach(info.pGraph);
                graph->RemoveFilter(splitter);
            }
        }
        m_splitters.clear();
        // Comes after the splitters, whose removal from m_graph needs that graph to be alive
        // still.
        if (m_graph && m_graphSource)
            m_graph->RemoveFilter(m_graphSource);
        m_graphSource = nullptr;
        m_graph = nullptr;
    }

    // Null when the list is empty, since m_current is 0 then as well. The pointer goes into
    // m_streams and holds only while the lock is kept and the list is unchanged.
    const DetStream* Current() const
    {
        if (m_current < 0 || m_current >= LONG(m_streams.size()))
            return nullptr;
        return &m_streams[size_t(m_current)];
    }

    // The frame shown at t: the last one that starts at or before it (the
    // first frame for earlier times, the last for later ones).
    HRESULT GrabFrame(const DetStream& s, REFERENCE_TIME t, LONG width, LONG height, BYTE* bits)
    {
        AVStream* st = m_fmt->streams[s.index];
        // Timestamps need not begin at 0, so the start is added to the target and a time of 0
        // means the start of the stream.
        const int64_t startTs = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        const int64_t target = startTs + FromReferenceTime(t, st->time_base);
        // Seeks to a key frame at or before the target, as decoding has to begin at one. If that
        // fails, the start of the stream is tried, accepting any frame.
        if (av_seek_frame(m_fmt.get(), s.index, target, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(m_fmt.get(), s.index, startTs, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        const BITMAPINFOHEADER& in = HEADER(s.type.pbFormat)[0];
        // The codec test has to come first: DV and MPEG-2 types hold other format blocks, in which
        // this header would not be found at the same place.
        if (st->codecpar->codec_id == AV_CODEC_ID_NONE && in.biCompression == vfw::kQvxcFourCC)
            return GrabQvxc(s, target, width, height, bits);
        CodecPtr dec = OpenDecoder(st->codecpar);
        if (!dec)
            return VFW_E_NO_DECOMPRESSOR;
        PacketPtr pkt(av_packet_alloc());
        FramePtr frame(av_frame_alloc());
        // Holds the best frame so far while the decoder fills the other one, as the right frame is
        // known only when a later one turns up.
        FramePtr kept(av_frame_alloc());
        if (!pkt || !frame || !kept)
            return E_OUTOFMEMORY;
        bool haveFrame = false;
        bool done = false;
        bool draining = false;
        while (!done) {
            if (!draining) {
                const int err = av_read_frame(m_fmt.get(), pkt.get());
                if (err < 0) {
                    draining = true;
                    // A null packet makes the decoder give out the frames it still holds back;
                    // without it the last frames of a file could not be reached.
                    avcodec_send_packet(dec.get(), nullptr);
                } else {
                    if (pkt->stream_index == s.index)
                        avcodec_send_packet(dec.get(), pkt.get());
                    av_packet_unref(pkt.get());
                }
            }
            // Takes out all frames that are ready before the next packet goes in, so the decoder
            // has room for it. A packet can yield none or several.
            for (;;) {
                const int err = avcodec_receive_frame(dec.get(), frame.get());
                if (err == AVERROR(EAGAIN))
                    break;
                // End of the drained stream or a decoding error; a frame kept before still counts.
                if (err < 0) {
                    done = true;
                    break;
                }
                const int64_t pts = frame->best_effort_timestamp;
                // With frames at 0, 40, 80 and 120 and a target of 100, 80 is kept when 120 ends
                // the search. haveFrame lets the first frame through even if it is late, and
                // frames without a timestamp are kept as they come.
                if (haveFrame && pts != AV_NOPTS_VALUE && pts > target) {
                    done = true;
                    av_frame_unref(frame.get());
                    break;
                }
                // av_frame_move_ref overwrites its destination, so the old picture has to be
                // released first.
                av_frame_unref(kept.get());
                av_frame_move_ref(kept.get(), frame.get());
                haveFrame = true;
                // No later frame can fit better than an exact match, so there is no need to decode
                // one more.
                if (pts != AV_NOPTS_VALUE && pts == target) {
                    done = true;
                    break;
                }
            }
            // After the drain packet no more input follows, so another round could bring nothing
            // new.
            if (draining && !done)
                done = true;
        }
        if (!haveFrame)
            return E_FAIL;
        return ScaleToDib(kept->data, kept->linesize, AVPixelFormat(kept->format), kept->width, kept->height, width,
                          height, bits)
                   ? S_OK
                   : E_FAIL;
    }

    // The screen codec is not FFmpeg's: its frames go through the installed
    // codec, from the key frame before t on.
    HRESULT GrabQvxc(const DetStream& s, int64_t target, LONG width, LONG height, BYTE* bits)
    {
        const BITMAPINFOHEADER in = HEADER(s.type.pbFormat)[0];
        AVPixelFormat pixfmt = AV_PIX_FMT_NONE;
        // The layouts of uncompressed DIBs: 16 bits are 5-5-5, and 32 bits carry an unused fourth
        // byte. Other depths are refused before the codec is started.
        switch (in.biBitCount) {
        case 16:
            pixfmt = AV_PIX_FMT_RGB555LE;
            break;
        case 24:
            pixfmt = AV_PIX_FMT_BGR24;
            break;
        case 32:
            pixfmt = AV_PIX_FMT_BGR0;
            break;
        default:
            return VFW_E_NO_DECOMPRESSOR;
        }
        BITMAPINFOHEADER out = in;
        out.biCompression = BI_RGB;
        out.biSizeImage = 0;
        codecs::CQvxcCodec codec;
        if (codec.DecompressBegin(&in, &out) != ICERR_OK)
            return VFW_E_NO_DECOMPRESSOR;
        std::vector<BYTE> image(out.biSizeImage);
        PacketPtr pkt(av_packet_alloc());
        if (!pkt)
            return E_OUTOFMEMORY;
        bool haveFrame = false;
        // Reads on from where GrabFrame's seek left the file. Packets are decoded in order and
        // each goes into the same image, which at the end holds the last one decoded.
        while (av_read_frame(m_fmt.get(), pkt.get()) >= 0) {
            if (pkt->stream_index != s.index) {
                av_packet_unref(pkt.get());
                continue;
            }
            // As in GrabFrame, a late packet ends the search only once there is a picture, so a
            // time before the first frame still gives one.
            if (haveFrame && pkt->pts != AV_NOPTS_VALUE && pkt->pts > target) {
                av_packet_unref(pkt.get());
                break;
            }
            // Empty packets carry no picture and leave the image as it is.
            if (pkt->size > 0) {
                // A copy for each packet, since biSizeImage has to give the size of this packet's
                // data while in keeps the stream's own header.
                BITMAPINFOHEADER frameIn = in;
                frameIn.biSizeImage = DWORD(pkt->size);
                ICDECOMPRESS icd{};
                icd.lpbiInput = &frameIn;
                icd.lpInput = pkt->data;
                icd.lpbiOutput = &out;
                icd.lpOutput = image.data();
                // A packet that fails to decode is passed over and the search goes on.
                if (codec.Decompress(&icd) == ICERR_OK)
                    haveFrame = true;
            }
            av_packet_unref(pkt.get());
        }
        codec.DecompressEnd();
        if (!haveFrame)
            return E_FAIL;
        // Rows are padded here too: 101 pixels of 24 bits are 303 bytes and take 304.
        const int stride = int(DIBWIDTHBYTES(out));
        // A negative height marks a top-down DIB; the scaler needs the plain number of rows.
        const int rows = out.biHeight < 0 ? -out.biHeight : out.biHeight;
        // A bottom-up source is read from its last row backwards.
        const uint8_t* src[4] = {out.biHeight > 0 ? image.data() + std::ptrdiff_t(stride) * (rows - 1) : image.data(),
                                 nullptr, nullptr, nullptr};
        const int srcStride[4] = {out.biHeight > 0 ? -stride : stride, 0, 0, 0};
        return ScaleToDib(src, srcStride, pixfmt, out.biWidth, rows, width, height, bits) ? S_OK : E_FAIL;
    }

    std::mutex m_lock;
    QString m_name;
    // Set only for a file, as m_filter is only for a filter; each setter clears the other, and
    // after a failed one both are null.
    FormatPtr m_fmt;
    CComPtr<IBaseFilter> m_filter; // streams from a filter's pins
    CComPtr<IFilterGraph> m_graph; // the detector's own, for a source without one
    CComPtr<IBaseFilter> m_graphSource;
    // Kept across all byte stream pins of the source, whichever graph they were added to.
    std::vector<CComPtr<IBaseFilter>> m_splitters;
    std::vector<DetStream> m_streams;
    LONG m_current = 0;
};

} // namespace

// The object starts with a reference count of 0, so the caller has to add the first reference. phr
// is written only when the allocation fails.
CUnknown* CreateMediaDetInstance(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    auto* det = new (std::nothrow) CMediaDet(pUnkOuter);
    if (!det && phr)
        *phr = E_OUTOFMEMORY;
    return det;
}

HRESULT CreateMediaDet(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    *ppv = nullptr;
    HRESULT hr = S_OK;
    CUnknown* det = CreateMediaDetInstance(nullptr, &hr);
    if (!det)
        return hr;
    // Holds the object during the query. The release below leaves the caller's reference as the
    // only one, or destroys the object when riid is not supported.
    det->NonDelegatingAddRef();
    hr = det->NonDelegatingQueryInterface(riid, ppv);
    det->NonDelegatingRelease();
    return hr;
}

} // namespace tavex::dshow
