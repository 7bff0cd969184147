/*
 * Filters that let a test follow single video frames through a graph. The counter source writes
 * the frame number into a sample's first four bytes and zeros after it, each stamp filter adds
 * 0x100 to the next four, the converter carries those eight bytes over to RGB24, and the recording
 * renderer reads them back with the sample's times. Source and renderer work on streaming threads
 * while the test looks on, so both guard their records with a lock. The functions at the end help
 * with graphs, pins and events.
 */
#include <platform/dshow/testing/TestFilters.h>

#include <platform/com/TaskMem.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace tavex::dshow::testing {

// Builds an uncompressed video type. RGB24 gets 24 bits a pixel and any other subtype 32, so only
// 32-bit formats fit besides it.
CMediaType VideoType(REFGUID subtype, LONG width, LONG height, REFERENCE_TIME frameTime)
{
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&subtype);
    mt.SetFormatType(&FORMAT_VideoInfo);
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    vih->AvgTimePerFrame = frameTime;
    vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih->bmiHeader.biWidth = width;
    vih->bmiHeader.biHeight = height; // bottom-up
    vih->bmiHeader.biPlanes = 1;
    vih->bmiHeader.biBitCount = subtype == MEDIASUBTYPE_RGB24 ? 24 : 32;
    vih->bmiHeader.biCompression = BI_RGB;
    // Comes after width, height and bit count, which DIBSIZE reads. It rounds rows up to 4 bytes:
    // 5 pixels of 24 bits take 15 bytes, stored as 16.
    vih->bmiHeader.biSizeImage = DIBSIZE(vih->bmiHeader);
    mt.SetSampleSize(vih->bmiHeader.biSizeImage);
    mt.SetTemporalCompression(FALSE);
    return mt;
}

// ---- counter source ----

CCounterStream::CCounterStream(HRESULT* phr, CSource* filter, const SourceOptions& options)
    : CSeekableSourceStream(u"Counter stream", u"Counter seeking", phr, filter, u"Out"), m_options(options)
{
    // 10 frames of 400,000 units last 4,000,000, or 0.4 s. A negative count means a source without
    // end; half of MAX_TIME leaves room to add to it without overflow.
    m_rtDuration = options.frames >= 0 ? options.frames * options.frameTime : MAX_TIME / 2;
    m_rtStop = m_rtDuration;
}

HRESULT CCounterStream::GetMediaType(CMediaType* pmt)
{
    *pmt = VideoType(m_options.subtype, m_options.width, m_options.height, m_options.frameTime);
    return S_OK;
}

// Keeps a larger request from downstream but asks for at least one whole picture. The allocator
// may grant less than asked, and a buffer too small for the picture fails the connection.
HRESULT CCounterStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest)
{
    pRequest->cBuffers = std::max(pRequest->cBuffers, m_options.buffers);
    pRequest->cbBuffer = std::max<LONG>(pRequest->cbBuffer, LONG(m_mt.GetSampleSize()));
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr))
        return hr;
    return actual.cbBuffer < pRequest->cbBuffer ? E_FAIL : S_OK;
}

// Called by CSourceStream's loop for each sample; S_FALSE makes the loop send the end of the
// stream. The end is checked before failFrame, so with a limit of 10 frames a failFrame of 10 is
// not reached.
HRESULT CCounterStream::FillBuffer(IMediaSample* pSample)
{
    CAutoLock lock(&m_shared);
    if (m_options.frames >= 0 && m_frame >= m_options.frames)
        return S_FALSE;
    if (m_frame == m_options.failFrame)
        return m_options.failResult;
    BYTE* data = nullptr;
    pSample->GetPointer(&data);
    const LONG size = std::min<LONG>(pSample->GetSize(), LONG(m_mt.GetSampleSize()));
    // Buffers are used again, so the old stamp in bytes 4 to 7 has to be cleared or stamps would
    // add up from one round to the next.
    std::memset(data, 0, std::size_t(size));
    const DWORD counter = DWORD(m_frame);
    std::memcpy(data, &counter, sizeof counter);
    pSample->SetActualDataLength(size);
    // Times count from the seek, the counter from the stream's beginning. After a seek to
    // 2,000,000 with 400,000 a frame, the first sample carries counter 5 but starts at firstTime.
    REFERENCE_TIME start = m_options.firstTime + (m_frame - m_seekFrame) * m_options.frameTime;
    REFERENCE_TIME stop = start + m_options.frameTime;
    pSample->SetTime(&start, &stop);
    pSample->SetSyncPoint(TRUE);
    ++m_frame;
    ++m_delivered;
    return S_OK;
}

HRESULT CCounterStream::OnThreadStartPlay()
{
    REFERENCE_TIME start, stop;
    double rate;
    {
        // Each run of the thread starts at the seek position; frames filled
        // while a flush went on do not count.
        CAutoLock lock(&m_shared);
        // Rounds down to a whole frame: 1,000,000 at 400,000 a frame starts at frame 2.
        m_frame = int(m_rtStart / m_options.frameTime);
        m_seekFrame = m_frame;
        start = m_rtStart;
        stop = m_rtStop;
        rate = m_dRateSeeking;
    }
    // Sent with the lock released, as it calls into the next filter and seeks should not have to
    // wait for that.
    return DeliverNewSegment(start, stop, rate);
}

// Counts filled samples over all runs, as a seek does not reset it: 10 frames, then 5 more after a
// seek, give 15.
int CCounterStream::FramesDelivered()
{
    CAutoLock lock(&m_shared);
    return m_delivered;
}

// The new pin adds itself to CSource, whose destructor deletes its pins, so m_stream needs no
// delete here.
CCounterSource::CCounterSource(LPUNKNOWN pUnk, HRESULT* phr, const SourceOptions& options, REFCLSID clsid)
    : CSource(u"Counter source", pUnk, clsid, phr), m_stream(new CCounterStream(phr, this, options))
{
}

CUnknown* CCounterSource::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new CCounterSource(pUnk, phr);
}

CFileCounterSource::CFileCounterSource(LPUNKNOWN pUnk, HRESULT* phr)
    : CCounterSource(pUnk, phr, {}, CLSID_TestFileSource)
{
}

STDMETHODIMP CFileCounterSource::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IFileSourceFilter))
        return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
    return CCounterSource::NonDelegatingQueryInterface(riid, ppv);
}

// Opens no file: a name ending in .missing gives the file-not-found error, and any other succeeds.
// The name is kept in both cases.
STDMETHODIMP CFileCounterSource::Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*)
{
    CheckPointer(pszFileName, E_POINTER);
    loaded = QString::fromUtf16(pszFileName);
    return loaded.endsWith(QStringLiteral(".missing")) ? HRESULT_FILE_NOT_FOUND : S_OK;
}

STDMETHODIMP CFileCounterSource::GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE*)
{
    return AMGetWideString(reinterpret_cast<LPCWSTR>(loaded.utf16()), ppszFileName);
}

CUnknown* CFileCounterSource::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new CFileCounterSource(pUnk, phr);
}

// ---- stamp ----

CStampFilter::CStampFilter(LPUNKNOWN pUnk, HRESULT* phr, bool modifiesData)
    : CTransInPlaceFilter(u"Stamp", pUnk, CLSID_TestStamp, phr, modifiesData)
{
}

HRESULT CStampFilter::CheckInputType(const CMediaType* mtIn)
{
    return *mtIn->Type() == MEDIATYPE_Video ? S_OK : E_INVALIDARG;
}

// Counts dropped samples too. S_FALSE tells the base class not to pass the sample on. The stamp is
// added, not set, so two of these filters in a row leave 0x200.
HRESULT CStampFilter::Transform(IMediaSample* pSample)
{
    ++seen;
    if (drop)
        return S_FALSE;
    BYTE* data = nullptr;
    pSample->GetPointer(&data);
    if (pSample->GetActualDataLength() >= 8) {
        DWORD stamp;
        std::memcpy(&stamp, data + 4, 4);
        stamp += 0x100;
        std::memcpy(data + 4, &stamp, 4);
    }
    return S_OK;
}

CUnknown* CStampFilter::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new CStampFilter(pUnk, phr);
}

// ---- converter ----

CConverter::CConverter(LPUNKNOWN pUnk, HRESULT*, REFCLSID clsid) : CTransformFilter(u"Converter", pUnk, clsid) {}

// One set for all converters, keyed by class id, so a test can make a class refuse before the
// graph creates an instance. Entries stay until removed and would carry over into later tests.
std::set<GUID>& CConverter::Refusing()
{
    static std::set<GUID> refusing;
    return refusing;
}

HRESULT CConverter::CheckInputType(const CMediaType* mtIn)
{
    if (Refusing().count(m_clsid))
        return E_INVALIDARG;
    return *mtIn->Subtype() == MEDIASUBTYPE_RGB32 && *mtIn->FormatType() == FORMAT_VideoInfo ? S_OK : E_INVALIDARG;
}

HRESULT CConverter::CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut)
{
    if (FAILED(CheckInputType(mtIn)) || *mtOut->Subtype() != MEDIASUBTYPE_RGB24 ||
        *mtOut->FormatType() != FORMAT_VideoInfo)
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CConverter::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp)
{
    pProp->cBuffers = std::max<LONG>(pProp->cBuffers, 1);
    pProp->cbBuffer = LONG(m_pOutput->CurrentMediaType().GetSampleSize());
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = pAlloc->SetProperties(pProp, &actual);
    if (FAILED(hr))
        return hr;
    return actual.cbBuffer < pProp->cbBuffer ? E_FAIL : S_OK;
}

// Offers one type, with the picture size of the connected input, so the input side has to be
// connected first. VFW_S_NO_MORE_ITEMS ends the enumeration.
HRESULT CConverter::GetMediaType(int iPosition, CMediaType* pMediaType)
{
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    const auto* in = HEADER(m_pInput->CurrentMediaType().Format());
    *pMediaType = VideoType(MEDIASUBTYPE_RGB24, in->biWidth, in->biHeight);
    return S_OK;
}

// Converts no pixels: the output is black except for the counter and stamp, which is what the
// renderer reads.
HRESULT CConverter::Transform(IMediaSample* pIn, IMediaSample* pOut)
{
    BYTE* from = nullptr;
    BYTE* to = nullptr;
    pIn->GetPointer(&from);
    pOut->GetPointer(&to);
    std::memset(to, 0, std::size_t(pOut->GetSize()));
    std::memcpy(to, from, 8);
    pOut->SetActualDataLength(pOut->GetSize());
    return S_OK;
}

// ---- renderers and sinks ----

CRecordingRenderer::CRecordingRenderer(LPUNKNOWN pUnk, HRESULT* phr, std::set<GUID> subtypes)
    : CBaseRenderer(CLSID_TestRenderer, u"Recording renderer", pUnk, phr), m_subtypes(std::move(subtypes))
{
}

CUnknown* CRecordingRenderer::CreateRgb24Instance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new CRecordingRenderer(pUnk, phr, {MEDIASUBTYPE_RGB24});
}

HRESULT CRecordingRenderer::CheckMediaType(const CMediaType* pmt)
{
    if (*pmt->Type() != MEDIATYPE_Video)
        return E_INVALIDARG;
    return m_subtypes.empty() || m_subtypes.count(*pmt->Subtype()) ? S_OK : E_INVALIDARG;
}

HRESULT CRecordingRenderer::DoRenderSample(IMediaSample* pMediaSample)
{
    // Starts as zeros, so a sample shorter than 8 bytes is still recorded, with counter and stamp
    // 0.
    RenderedSample record{};
    pMediaSample->GetTime(&record.start, &record.stop);
    BYTE* data = nullptr;
    pMediaSample->GetPointer(&data);
    if (pMediaSample->GetActualDataLength() >= 8) {
        std::memcpy(&record.counter, data, 4);
        std::memcpy(&record.stamp, data + 4, 4);
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_samples.push_back(record);
    m_changed.notify_all();
    return S_OK;
}

// Returns at once if enough samples are already there, and false if the time runs out first.
bool CRecordingRenderer::WaitForCount(std::size_t count, int seconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_samples.size() >= count; });
}

std::vector<RenderedSample> CRecordingRenderer::Samples()
{
    // The copy is made under the lock, so the caller can go through it while more samples arrive.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_samples;
}

class CSinkFilter::Pin : public CRenderedInputPin
{
public:
    Pin(CSinkFilter* filter, CCritSec* lock, HRESULT* phr)
        : CRenderedInputPin(u"Sink pin", filter, lock, phr, u"Input"), m_sink(filter)
    {
    }
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    STDMETHODIMP Receive(IMediaSample* pSample) override
    {
        // The base class turns samples away while flushing or stopped; only those it accepts with
        // S_OK count.
        const HRESULT hr = CRenderedInputPin::Receive(pSample);
        if (hr == S_OK)
            ++m_sink->received;
        return hr;
    }

private:
    CSinkFilter* m_sink;
};

CSinkFilter::CSinkFilter(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(u"Sink", pUnk, &m_lock, CLSID_TestSink, phr), m_pin(new Pin(this, &m_lock, phr))
{
}

CSinkFilter::~CSinkFilter()
{
    delete m_pin;
}

CBasePin* CSinkFilter::GetPin(int n)
{
    return n == 0 ? m_pin : nullptr;
}

// ---- helpers ----

CComPtr<IGraphBuilder> NewGraph()
{
    CComPtr<IGraphBuilder> graph;
    CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph));
    return graph;
}

// Gives back a borrowed pointer: the reference is released here, so the caller must not release it
// and may use it only while the filter keeps the pin. Null if there is no such pin.
IPin* Out(IBaseFilter* filter, int n)
{
    IPin* pin = GetPinByDirection(filter, PINDIR_OUTPUT, n);
    if (pin)
        pin->Release();
    return pin;
}

IPin* In(IBaseFilter* filter, int n)
{
    IPin* pin = GetPinByDirection(filter, PINDIR_INPUT, n);
    if (pin)
        pin->Release();
    return pin;
}

// Tells whether f ends in time, so that a hang fails a test instead of blocking it. After a
// timeout the detached thread runs on, hence the shared promise, and whatever f refers to must
// outlive it too.
bool Returns(std::function<void()> f, int seconds)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([f = std::move(f), done] {
        f();
        done->set_value();
    }).detach();
    return finished.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
}

std::vector<CComPtr<IBaseFilter>> GraphFilters(IGraphBuilder* graph)
{
    std::vector<CComPtr<IBaseFilter>> filters;
    CComPtr<IEnumFilters> e;
    if (FAILED(graph->EnumFilters(&e)))
        return filters;
    IBaseFilter* filter = nullptr;
    while (e->Next(1, &filter, nullptr) == S_OK) {
        // The CComPtr takes a reference of its own, so the one that Next handed over is released.
        filters.emplace_back(filter);
        filter->Release();
    }
    return filters;
}

CLSID ClassOf(IBaseFilter* filter)
{
    CLSID clsid = GUID_NULL;
    filter->GetClassID(&clsid);
    return clsid;
}

// The parameters are freed before the return, so a string or interface among them must not be used
// afterwards; plain numbers stay good. A graph without IMediaEventEx gives all zeros.
Event NextEvent(IGraphBuilder* graph, LONG ms)
{
    CComQIPtr<IMediaEventEx> events(graph);
    Event event{0, 0, 0};
    if (events && SUCCEEDED(events->GetEvent(&event.code, &event.param1, &event.param2, ms)))
        events->FreeEventParams(event.code, event.param1, event.param2);
    return event;
}

} // namespace tavex::dshow::testing
