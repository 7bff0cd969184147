/*
 * Combines a main video stream with an optional camera stream into zoomed, captioned output
 * frames. A main sample enters through Receive, which hands it on as it is when nothing would
 * change, or else fetches an output buffer, waits for the camera picture with the same start time
 * and calls Transform to compose the frame. Camera pictures wait in a queue under its own lock,
 * and events tell the two streaming sides when one is available, consumed or to be abandoned. The
 * host's settings are read anew for each frame; its key frames and camera records are copied under
 * the host's lock first. Stop and flush raise the abort event, without which a main frame could
 * keep waiting for its camera picture.
 */
#include <filters/ZoomPIPFilter.h>
#include <filters/ZoomPIPFilter_p.h>

#include <filters/FilterFactories.h>

#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/MediaTypes.h>
#include <platform/win/ui/GdiPlus.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string_view>
#include <utility>

using namespace tavex::filters::zoompip;

// ---- CZoomPIPFilter ----

CZoomPIPFilter::CZoomPIPFilter(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(u"Plindorex ZoomPIP Filter", pUnk, &m_csFilter, CLSID_ZoomPIPFilter, phr)
{
    // Starts signalled, since no thread is inside the allocator until Receive resets the event.
    m_evNotInAllocator.Set();
}

CZoomPIPFilter::~CZoomPIPFilter()
{
    // The filter owns its pins. Any that were not created are null, which delete accepts.
    delete m_pInput;
    delete m_pOutput;
    delete m_pPIPInput;
}

// Failure to allocate is reported through phr and a null result; errors from the constructor come
// through phr with an object the caller still has to dispose of.
CUnknown* CZoomPIPFilter::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* filter = new (std::nothrow) CZoomPIPFilter(pUnk, phr);
    if (!filter && phr)
        *phr = E_OUTOFMEMORY;
    return filter;
}

STDMETHODIMP CZoomPIPFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(IZoomPIPFilter))
        return GetInterface(static_cast<IZoomPIPFilter*>(this), ppv);
    if (riid == __uuidof(ISetStart))
        return GetInterface(static_cast<ISetStart*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

// Creates the pins on demand. The main input and the output are made as a pair, both or neither,
// so code that finds the input set may use the output as well. The camera pin stands apart: if it
// fails, the pair stays, and the next call tries again.
void CZoomPIPFilter::CreatePins()
{
    CAutoLock lock(&m_csFilter);
    if (!m_pInput) {
        HRESULT hr = S_OK;
        auto* input = new (std::nothrow) CZoomTransformInputPin(u"ZoomPIP input", this, &hr, u"Video In");
        CZoomTransformOutputPin* output =
            input && SUCCEEDED(hr) ? new (std::nothrow) CZoomTransformOutputPin(this, &hr) : nullptr;
        if (!input || !output || FAILED(hr)) {
            delete input;
            delete output;
        } else {
            m_pInput = input;
            m_pOutput = output;
        }
    }
    if (!m_pPIPInput) {
        HRESULT hr = S_OK;
        auto* pip = new (std::nothrow) CPIPInputPin(this, &hr);
        if (pip && FAILED(hr))
            delete std::exchange(pip, nullptr);
        m_pPIPInput = pip;
    }
}

// Index 0 is the main input, 1 the camera input and 2 the output. The pointer carries no reference
// for the caller and is null if the pin could not be created.
CBasePin* CZoomPIPFilter::GetPin(int n)
{
    if (!m_pInput || !m_pPIPInput)
        CreatePins();
    switch (n) {
    case 0:
        return m_pInput;
    case 1:
        return m_pPIPInput;
    case 2:
        return m_pOutput;
    default:
        return nullptr;
    }
}

// The names are compared exactly. The pin found gets a reference that the caller has to release,
// unlike one from GetPin.
STDMETHODIMP CZoomPIPFilter::FindPin(LPCWSTR Id, IPin** ppPin)
{
    CheckPointer(ppPin, E_POINTER);
    *ppPin = nullptr;
    CheckPointer(Id, E_POINTER);
    CBasePin* pin = nullptr;
    if (std::u16string_view(Id) == u"Video In")
        pin = GetPin(0);
    else if (std::u16string_view(Id) == u"PIP In")
        pin = GetPin(1);
    else if (std::u16string_view(Id) == u"Video Out")
        pin = GetPin(2);
    if (!pin)
        return VFW_E_NOT_FOUND;
    pin->AddRef();
    *ppPin = pin;
    return S_OK;
}

// The number may be out of date once the lock is released, so Receive looks at the queue again
// under the lock before it relies on it.
size_t CZoomPIPFilter::QueuedPIPCount()
{
    CAutoLock lock(&m_csPIPQueue);
    return m_pipQueue.size();
}

std::vector<REFERENCE_TIME> CZoomPIPFilter::QueuedPIPStarts()
{
    CAutoLock lock(&m_csPIPQueue);
    // Returns a copy in queue order, so the caller needs no lock to read it.
    std::vector<REFERENCE_TIME> starts;
    for (const SampleInfo& info : m_pipQueue)
        starts.push_back(info.start);
    return starts;
}

void CZoomPIPFilter::DropOldestPIP()
{
    CAutoLock lock(&m_csPIPQueue);
    if (!m_pipQueue.empty())
        m_pipQueue.pop_front();
}

void CZoomPIPFilter::EmptyPIPQueue()
{
    CAutoLock lock(&m_csPIPQueue);
    m_pipQueue.clear();
}

// Records a dropped frame. The flag makes the next buffer request mention the gap, and the
// exchange lets just the first drop notify the graph until Pause clears it.
void CZoomPIPFilter::NoteSkipped()
{
    m_bSampleSkipped = TRUE;
    if (!m_bQualityChanged.exchange(TRUE))
        NotifyEvent(EC_QUALITY_CHANGE, 0, 0);
}

// The band adds height just when captions are on and not laid over the picture: 480 with a band of
// 60 gives 540, or 480 when overlaid.
int CZoomPIPFilter::OutputHeightWithBand() const
{
    const bool band = m_bCaptionsEnabled && !m_bCaptionsOverlaid;
    return m_nOutputHeight + (band ? m_nCaptionBand.load() : 0);
}

// Shuts streaming down in an order that lets blocked threads leave first: the inputs go inactive,
// the abort event wakes a waiting frame, and then the receive locks are taken. With an unconnected
// main input or output there is no streaming to end, and just the state changes.
STDMETHODIMP CZoomPIPFilter::Stop()
{
    CAutoLock lock(&m_csFilter);
    if (m_State == State_Stopped)
        return S_OK;
    m_bStopping = TRUE;
    HRESULT hr = S_OK;
    if (m_pInput && m_pInput->IsConnected() && m_pOutput->IsConnected()) {
        m_pInput->Inactive();
        if (m_pPIPInput && m_pPIPInput->IsConnected())
            m_pPIPInput->Inactive();
        m_evAbort.Set();
        CAutoLock receive(&m_csReceive);
        m_csPIPGate.Lock();
        // Receive resets the event when it acts on it, so it is raised again after each lock for a
        // thread that started waiting meanwhile.
        m_evAbort.Set();
        m_csPIPReceive.Lock();
        m_csPIPGate.Unlock();
        m_evAbort.Set();
        m_pOutput->Inactive();
        hr = StopStreaming();
        // The filter counts as stopped only if streaming ended well. The end-of-stream mark is
        // cleared so that a later Pause may send it again.
        if (SUCCEEDED(hr)) {
            m_State = State_Stopped;
            m_bEOSDelivered = FALSE;
        }
        m_csPIPReceive.Unlock();
    } else {
        m_State = State_Stopped;
    }
    // Pictures queued before the stop must not be paired with frames of the next run.
    EmptyPIPQueue();
    m_rtCurrentMain = 0;
    m_bStopping = FALSE;
    return hr;
}

// Has three cases: without a main input it sends end of stream, without an output it just changes
// state, and with both it starts streaming and lets the base class activate the pins.
STDMETHODIMP CZoomPIPFilter::Pause()
{
    CAutoLock lock(&m_csFilter);
    m_evAbort.Reset();
    HRESULT hr = S_OK;
    if (m_State == State_Paused) {
        // Nothing to do.
    } else if (!m_pInput || !m_pInput->IsConnected()) {
        // No data will come, so downstream is told once and does not wait for it. The mark
        // prevents a repeat on the next Pause.
        if (m_pOutput && !m_bEOSDelivered) {
            m_pOutput->DeliverEndOfStream();
            m_bEOSDelivered = TRUE;
        }
        m_State = State_Paused;
    } else if (!m_pOutput->IsConnected()) {
        m_State = State_Paused;
    } else {
        // Coming from running, streaming is already set up. From stopped, both receive locks keep
        // samples out while it starts.
        if (m_State == State_Stopped) {
            CAutoLock receive(&m_csReceive);
            CAutoLock pip(&m_csPIPReceive);
            hr = StartStreaming();
        }
        if (SUCCEEDED(hr))
            hr = CBaseFilter::Pause();
    }
    // Drops from before the pause are forgotten, so the next one notifies the graph again.
    m_bSampleSkipped = FALSE;
    m_bQualityChanged = FALSE;
    return hr;
}

HRESULT CZoomPIPFilter::StartStreaming()
{
    m_evAbort.Reset();
    return S_OK;
}

HRESULT CZoomPIPFilter::StopStreaming()
{
    m_evAbort.Set();
    return S_OK;
}

HRESULT CZoomPIPFilter::EndOfStream()
{
    // Receive delivers a frame before it returns, so no main frame is left in the filter to send
    // first.
    return m_pOutput ? m_pOutput->DeliverEndOfStream() : S_OK;
}

HRESULT CZoomPIPFilter::BeginFlush()
{
    // Raised before the flush goes downstream, to free a main frame that is waiting for its camera
    // picture.
    m_evAbort.Set();
    return m_pOutput ? m_pOutput->DeliverBeginFlush() : S_OK;
}

HRESULT CZoomPIPFilter::EndFlush()
{
    // The flush's abort only wakes a main frame waiting for its camera
    // picture; left set, it would drop the first frame after the flush.
    m_evAbort.Reset();
    return m_pOutput ? m_pOutput->DeliverEndFlush() : S_OK;
}

HRESULT CZoomPIPFilter::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate)
{
    return m_pOutput ? m_pOutput->DeliverNewSegment(tStart, tStop, dRate) : S_OK;
}

// ---- media types ----

HRESULT CZoomPIPFilter::CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut)
{
    if (!IsVideoInfo(mtIn) || !IsVideoInfo(mtOut))
        return E_FAIL;
    // Nothing but the picture size may differ between input and output, as the frame is composed
    // in the input's pixel format.
    if (mtIn->majortype != mtOut->majortype || mtIn->subtype != mtOut->subtype ||
        mtIn->formattype != mtOut->formattype || mtIn->cbFormat != mtOut->cbFormat)
        return E_FAIL;
    const BITMAPINFOHEADER* in = HEADER(mtIn->pbFormat);
    const BITMAPINFOHEADER* out = HEADER(mtOut->pbFormat);
    // A size above 0 is binding; otherwise the input's own size is expected. With a set width of
    // 640, an input 1280 wide needs an output 640 wide.
    const LONG width = m_nOutputWidth > 0 ? m_nOutputWidth.load() : in->biWidth;
    const LONG height = OutputHeightWithBand() > 0 ? OutputHeightWithBand() : in->biHeight;
    // OutputHeader takes its row order from the input, so the two types must agree on it.
    if ((in->biHeight > 0) != (out->biHeight > 0))
        return E_FAIL;
    if (out->biWidth != width || std::abs(out->biHeight) != std::abs(height))
        return E_FAIL;
    return S_OK;
}

// Offers a single type, the input's with the output size put in. It also settles sizes given as 0,
// so a call can change the filter's state.
HRESULT CZoomPIPFilter::GetMediaType(int iPosition, CMediaType* pMediaType)
{
    if (!m_pInput || !m_pInput->IsConnected())
        return E_UNEXPECTED;
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    CheckPointer(pMediaType, E_POINTER);
    *pMediaType = m_pInput->CurrentMediaType();
    // With no size chosen the input type is offered unchanged.
    if (m_nOutputWidth < 0 && OutputHeightWithBand() < 0)
        return S_OK;
    const BITMAPINFOHEADER in = *HEADER(m_pInput->CurrentMediaType().pbFormat);
    const int band = m_bCaptionsEnabled && !m_bCaptionsOverlaid ? m_nCaptionBand.load() : 0;
    if (m_nOutputWidth == 0)
        m_nOutputWidth = in.biWidth;
    // The band is taken off, so picture and band together match the input: 480 with a band of 60
    // leaves 420.
    if (m_nOutputHeight == 0)
        m_nOutputHeight = std::max(0, std::abs(in.biHeight) - band);
    BITMAPINFOHEADER* out = HEADER(pMediaType->pbFormat);
    const int outW = m_nOutputWidth;
    const int outH = OutputHeightWithBand();
    // Scales the input's image size by both ratios: 921600 bytes at 640 by 480 become 230400 at
    // 320 by 240.
    float size =
        float(in.biSizeImage) * (float(outH) / float(std::abs(in.biHeight))) * (float(outW) / float(in.biWidth));
    out->biWidth = outW;
    out->biHeight = outH;
    // A zero image size is legal for RGB; the buffer still has to hold the frame.
    const DWORD dib = static_cast<DWORD>(CDibView::Stride(*out) * std::abs(outH));
    out->biSizeImage = std::max(static_cast<DWORD>(size), dib);
    pMediaType->SetSampleSize(out->biSizeImage);
    return S_OK;
}

// Asks for one buffer that can hold both an input sample and a whole output frame.
HRESULT CZoomPIPFilter::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp)
{
    if (!m_pInput || !m_pInput->IsConnected())
        return E_UNEXPECTED;
    CheckPointer(pAlloc, E_POINTER);
    CheckPointer(pProp, E_POINTER);
    const CMediaType& outType = m_pOutput->CurrentMediaType();
    LONG outSize = static_cast<LONG>(outType.GetSampleSize());
    if (outType.pbFormat && outType.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        // The size is also worked out from the header, because the sample size in the type may be
        // smaller than the frame.
        const BITMAPINFOHEADER* h = HEADER(outType.pbFormat);
        outSize = std::max<LONG>(outSize, static_cast<LONG>(CDibView::Stride(*h) * std::abs(h->biHeight)));
    }
    pProp->cBuffers = 1;
    pProp->cbBuffer = std::max<LONG>(static_cast<LONG>(m_pInput->CurrentMediaType().GetSampleSize()), outSize);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = pAlloc->SetProperties(pProp, &actual);
    if (FAILED(hr))
        return hr;
    // An allocator may succeed and still grant less than requested, so the result is checked.
    if (actual.cBuffers < pProp->cBuffers || actual.cbBuffer < pProp->cbBuffer)
        return E_FAIL;
    return S_OK;
}

// Returns a copy, so the connected type stays as it is. The compression is set to plain RGB for
// the drawing code. The main input must have a type, as its format block is read unchecked.
BITMAPINFOHEADER CZoomPIPFilter::InputHeader()
{
    BITMAPINFOHEADER h = *HEADER(m_pInput->CurrentMediaType().pbFormat);
    h.biCompression = BI_RGB;
    return h;
}

BITMAPINFOHEADER CZoomPIPFilter::OutputHeader()
{
    BITMAPINFOHEADER h = InputHeader();
    h.biWidth = m_nOutputWidth;
    const int height = OutputHeightWithBand();
    // A negative height means rows from the top down, and the output keeps the input's order: -480
    // in and 540 out gives -540.
    h.biHeight = InputHeader().biHeight < 0 ? -height : height;
    h.biSizeImage = static_cast<DWORD>(height * h.biWidth * h.biBitCount / 8);
    return h;
}

BITMAPINFOHEADER CZoomPIPFilter::PIPHeader()
{
    return *HEADER(m_pPIPInput->CurrentMediaType().pbFormat);
}

// ---- streaming ----

HRESULT CZoomPIPFilter::CopySampleProperties(IMediaSample* in, IMediaSample* out)
{
    // Times and flags come from the properties the input pin stored for this sample; just the
    // media time is read from the sample.
    const AM_SAMPLE2_PROPERTIES* props = m_pInput->SampleProps();
    if (props->dwSampleFlags & AM_SAMPLE_TIMEVALID) {
        REFERENCE_TIME start = props->tStart, stop = props->tStop;
        // Without a valid stop time the start is passed alone.
        out->SetTime(&start, (props->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &stop : nullptr);
    }
    out->SetSyncPoint((props->dwSampleFlags & AM_SAMPLE_SPLICEPOINT) ? TRUE : FALSE);
    out->SetDiscontinuity((props->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) ? TRUE : FALSE);
    out->SetPreroll((props->dwSampleFlags & AM_SAMPLE_PREROLL) ? TRUE : FALSE);
    // The gap is already announced by the discontinuity mark on this frame.
    if (props->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY)
        m_bSampleSkipped = FALSE;
    LONGLONG mediaStart = 0, mediaEnd = 0;
    if (in->GetMediaTime(&mediaStart, &mediaEnd) == S_OK)
        out->SetMediaTime(&mediaStart, &mediaEnd);
    return S_OK;
}

bool CZoomPIPFilter::PassesUnchanged(IMediaSample* in)
{
    // A camera input pairs and insets; a sample with a type of its own, or
    // one upstream still reads, is not handed to filters that draw on it.
    const AM_SAMPLE2_PROPERTIES* props = m_pInput->SampleProps();
    if ((m_pPIPInput && m_pPIPInput->IsConnected()) || m_bCameraMainVideo || m_pInput->IsReadOnly() ||
        (props->dwSampleFlags & AM_SAMPLE_TYPECHANGED) || !(props->dwSampleFlags & AM_SAMPLE_TIMEVALID))
        return false;
    // A sample shorter than a full frame goes through composing, which copes with missing rows.
    const BITMAPINFOHEADER header = InputHeader();
    const size_t frameBytes = size_t(CDibView::Stride(header)) * size_t(std::abs(header.biHeight));
    if (in->GetActualDataLength() < 0 || size_t(in->GetActualDataLength()) < frameBytes)
        return false;
    REFERENCE_TIME start = 0, stop = 0;
    in->GetTime(&start, &stop);
    const REFERENCE_TIME fs = start + m_rtStartOffset;
    // Takes the same snapshot and plan as the composing path, so the answer matches what
    // ComposeFrame would do.
    const RecordSnapshot records = TakeSnapshot(fs);
    const FramePlan plan = PlanFrame(fs, stop + m_rtStartOffset, records);
    return plan.plainCopy && !CaptionAt(fs, plan.segmentUsed);
}

// Handles one main sample on the streaming thread. Once GetBuffer has succeeded, each way out has
// to release the output buffer. A frame dropped for timing or a flush returns S_OK so that
// upstream goes on, while an abort returns S_FALSE.
HRESULT CZoomPIPFilter::Receive(IMediaSample* pSample)
{
    const AM_SAMPLE2_PROPERTIES* props = m_pInput->SampleProps();
    // Samples of other streams are no pictures and go straight on.
    if (props->dwStreamId != AM_STREAM_MEDIA)
        return m_pOutput->Deliver(pSample);
    if (PassesUnchanged(pSample)) {
        m_rtCurrentMain = props->tStart + m_rtStartOffset;
        const HRESULT hr = m_pOutput->Deliver(pSample);
        m_bSampleSkipped = FALSE;
        return hr;
    }

    IMemAllocator* allocator = m_pOutput->PeekAllocator();
    IMediaSample* out = nullptr;
    // Not signalled just while GetBuffer may block.
    m_evNotInAllocator.Reset();
    HRESULT hr = allocator
                     ? allocator->GetBuffer(&out, nullptr, nullptr, m_bSampleSkipped ? AM_GBF_PREVFRAMESKIPPED : 0)
                     : VFW_E_NO_ALLOCATOR;
    m_evNotInAllocator.Set();
    if (SUCCEEDED(hr))
        hr = CopySampleProperties(pSample, out);
    if (FAILED(hr)) {
        if (out)
            out->Release();
        // The camera pin is told of the state change, and its oldest picture is dropped along with
        // the main frame.
        if (hr == VFW_E_STATE_CHANGED && m_pPIPInput)
            m_pPIPInput->m_bStateChanged = TRUE;
        m_evAbort.Set();
        DropOldestPIP();
        return hr;
    }
    // A sample without a time counts as starting at 0, and its camera picture is looked for there.
    const REFERENCE_TIME mainStart = (props->dwSampleFlags & AM_SAMPLE_TIMEVALID) ? props->tStart : 0;
    m_rtCurrentMain = mainStart + m_rtStartOffset;

    const bool pipConnected = m_pPIPInput && m_pPIPInput->IsConnected();
    HANDLE events[2] = {m_evPIPAvailable, m_evAbort};
    while (pipConnected) {
        const bool queued = QueuedPIPCount() > 0;
        if (!queued && !Signalled(m_evAbort) && !m_pInput->IsFlushing() && !Aborting() &&
            !m_pPIPInput->m_bEndOfStream) {
            // Either event ends the wait. The time limit is needed because a flush or the end of
            // the camera stream is seen by checking again, not by these events.
            WaitForMultipleObjects(2, events, FALSE, kWaitSlice);
            continue;
        }
        CAutoLock wait(&m_csWait);
        if (Signalled(m_evAbort) || Aborting()) {
            // The abort is used up here, so it does not drop the next frame as well.
            m_evAbort.Reset();
            out->Release();
            NoteSkipped();
            m_evPIPAvailable.Reset();
            m_rtCurrentMain = 0;
            return S_FALSE;
        }
        if (m_pInput->IsFlushing()) {
            out->Release();
            NoteSkipped();
            m_evPIPAvailable.Reset();
            return S_OK;
        }
        bool again = false;
        {
            CAutoLock queue(&m_csPIPQueue);
            // An ended camera stream leaves the frame without an inset.
            if (m_pipQueue.empty())
                break;
            // A camera picture matches when its start equals the main frame's. With pictures at 0,
            // 33 and 66, a frame at 33 drops the first and keeps the second. A frame at 40 drops
            // two, finds 66 ahead of it and is dropped itself, while 66 stays for later frames.
            while (!m_pipQueue.empty() && m_pipQueue.front().start < mainStart)
                m_pipQueue.pop_front();
            if (m_pipQueue.empty()) {
                // All the pictures were too old, so the loop goes back to waiting for a newer one.
                again = true;
            } else if (m_pipQueue.front().start > mainStart) {
                out->Release();
                NoteSkipped();
                return S_OK;
            }
        }
        if (!again)
            break;
        // The queue ran dry: the next wait has to block again, and the camera side learns that its
        // pictures were taken.
        m_evPIPAvailable.Reset();
        m_evPIPConsumed.Set();
    }

    try {
        hr = Transform(pSample, out);
    } catch (...) {
        // Nothing thrown may leave the streaming thread: the frame is dropped.
        hr = S_FALSE;
    }
    if (pipConnected)
        m_evPIPConsumed.Set();
    if (hr == S_OK) {
        hr = m_pOutput->Deliver(out);
        m_bSampleSkipped = FALSE;
    } else if (hr == S_FALSE) {
        out->Release();
        // The drop is noted for the graph, but upstream gets S_OK and goes on sending.
        NoteSkipped();
        return S_OK;
    }
    out->Release();
    return hr;
}

// Copies the key frames and the camera record for time t, so composing does not hold the host's
// lock and sees one state throughout.
CZoomPIPFilter::RecordSnapshot CZoomPIPFilter::TakeSnapshot(REFERENCE_TIME t)
{
    RecordSnapshot snapshot;
    CSyncObject* lock = m_pRecordLock;
    // Without a lock from the host the arrays are read unguarded; the second argument then keeps
    // CSingleLock from locking a null object.
    CSingleLock hold(lock, lock != nullptr);
    if (CArray<CZoomInfo>* keys = m_pKeyframes) {
        snapshot.keys.reserve(static_cast<size_t>(keys->GetSize()));
        for (INT_PTR i = 0; i < keys->GetSize(); ++i) {
            const CZoomInfo& info = keys->GetAt(i);
            // The key's time is worked out while the lock is held and stored beside the copy.
            snapshot.keys.push_back({info, info.GetKeyTime()});
        }
    }
    if (CArray<CPIPInfo*>* records = m_pCameraRecords) {
        for (INT_PTR i = 0; i < records->GetSize(); ++i) {
            CPIPInfo* record = records->GetAt(i);
            // Empty entries are skipped. The range is half-open, and the first record that covers
            // t wins.
            if (record && record->GetStartTime() <= t && t < record->GetStopTime()) {
                snapshot.camera = *record;
                break;
            }
        }
    }
    return snapshot;
}

// Composes one frame: main picture, then camera inset or background fade, then captions. S_FALSE
// tells Receive to drop the frame without an error.
HRESULT CZoomPIPFilter::Transform(IMediaSample* pIn, IMediaSample* pOut)
{
    if ((m_pPIPInput && m_pPIPInput->IsFlushing()) || m_pInput->IsFlushing())
        return S_FALSE;
    std::optional<SampleInfo> pip;
    if (m_pPIPInput && m_pPIPInput->IsConnected()) {
        CAutoLock queue(&m_csPIPQueue);
        if (!m_pipQueue.empty()) {
            // Receive left the matching picture at the front. It is moved out, so the queue is
            // free for the camera side while the frame is drawn.
            pip = std::move(m_pipQueue.front());
            m_pipQueue.pop_front();
            if (m_pipQueue.empty())
                m_evPIPAvailable.Reset();
        }
    }
    REFERENCE_TIME start = 0, stop = 0;
    pIn->GetTime(&start, &stop);
    // The start offset turns stream times into the times used by the host's records, segments and
    // captions.
    const REFERENCE_TIME fs = start + m_rtStartOffset;
    const REFERENCE_TIME fe = stop + m_rtStartOffset;
    BYTE* in = nullptr;
    BYTE* out = nullptr;
    if (FAILED(pIn->GetPointer(&in)) || FAILED(pOut->GetPointer(&out)) || !in || !out)
        return E_POINTER;
    // For the input the filled length counts, for the output the whole buffer.
    const size_t inLength = static_cast<size_t>(std::max<LONG>(0, pIn->GetActualDataLength()));
    const size_t outLength = static_cast<size_t>(std::max<LONG>(0, pOut->GetSize()));

    const RecordSnapshot records = TakeSnapshot(fs);
    bool segmentUsed = false;
    HRESULT hr = ComposeFrame(in, inLength, out, outLength, fs, fe, records, &segmentUsed);
    // The two are exclusive: a camera picture is drawn as an inset, and the background fade
    // applies when none is at hand.
    if (hr == S_OK && pip)
        hr = DrawCameraInset(out, outLength, pip->data.data(), pip->data.size(), pip->start + m_rtStartOffset, records);
    else if (m_bCameraMainVideo)
        hr |= DrawCameraMainVideo(out, outLength, fs, records);
    pip.reset();
    // Comes last so that no inset or background covers the text.
    DrawCaptions(out, outLength, fs, segmentUsed);
    const BITMAPINFOHEADER header = OutputHeader();
    pOut->SetActualDataLength(static_cast<LONG>(
        std::min<size_t>(outLength, size_t(CDibView::Stride(header)) * size_t(std::abs(header.biHeight)))));
    return hr;
}

// ---- settings ----

STDMETHODIMP CZoomPIPFilter::SetZoomInfoArray(CArray<CZoomInfo>* keyframes)
{
    // Just the pointer is kept. The array has to outlive its use here, and the host should change
    // it under the lock given to SetRecordLock.
    m_pKeyframes = keyframes;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetOutputSize(int width, int height, int, int scalingMode)
{
    // The scaling mode is stored even if the size is then refused. A size of 0 is accepted and
    // later replaced by the input's in GetMediaType.
    m_nScalingMode = scalingMode;
    if (width < 0 || height < 0)
        return E_FAIL;
    m_nOutputWidth = width;
    m_nOutputHeight = height;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::AddMovieSizeInfo(int width, int height, REFERENCE_TIME start, REFERENCE_TIME stop)
{
    CAutoLock lock(&m_csSettings);
    // The order of the calls matters where segments overlap, as the first match wins in PlanFrame.
    m_arrMovieSizes.Add(tagMOVIESIZEINFO{start, stop, width, height, -1, 0});
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetPIPInfoArray(CArray<CPIPInfo*>* records)
{
    m_pCameraRecords = records;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::ClearMovieSizeInfo()
{
    CAutoLock lock(&m_csSettings);
    m_arrMovieSizes.RemoveAll();
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetMovieSizeInfo(CArray<tagMOVIESIZEINFO>* sizes)
{
    CAutoLock lock(&m_csSettings);
    // Fills the camera's segment list, not the one that AddMovieSizeInfo builds and
    // GetMovieSizeInfo returns. A null list just empties it.
    m_arrCameraSizes.RemoveAll();
    if (sizes)
        m_arrCameraSizes = *sizes;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::GetMovieSizeInfo(CArray<tagMOVIESIZEINFO>* sizes)
{
    CheckPointer(sizes, E_POINTER);
    CAutoLock lock(&m_csSettings);
    sizes->RemoveAll();
    sizes->Append(m_arrMovieSizes);
    return S_OK;
}

// Empties the host's own array under its lock; the records it pointed to are not deleted.
STDMETHODIMP CZoomPIPFilter::ClearPIPInfoArray()
{
    CSyncObject* lock = m_pRecordLock;
    CSingleLock hold(lock, lock != nullptr);
    if (CArray<CPIPInfo*>* records = m_pCameraRecords)
        records->SetSize(0);
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetBackgroundColor(DWORD argb)
{
    m_clrBackground = argb;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetZoomEnabled(BOOL enabled)
{
    m_bZoomEnabled = enabled;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetReservedFlag(BOOL flag)
{
    m_bReservedFlag = flag;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetDisableSlowZooms(BOOL disable)
{
    m_bDisableSlowZooms = disable;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetShowZoomRects(BOOL show)
{
    m_bShowZoomRects = show;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetCameraMainVideo(BOOL on)
{
    m_bCameraMainVideo = on;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetPIPBackgroundImage(CString path)
{
    // The lock keeps DrawCameraMainVideo from using the old picture while it is replaced. An empty
    // path removes it.
    CAutoLock lock(&m_csSettings);
    m_strBackgroundPath = path;
    m_pBackground.reset();
    if (!path.IsEmpty()) {
        // A file that does not load leaves a picture that draws nothing.
        m_pBackground = std::make_unique<QImage>(QImage(path.qt()).convertToFormat(QImage::Format_ARGB32));
    }
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetPIPTracker(CRectTracker* tracker)
{
    // The pointer is borrowed: the filter does not delete the tracker.
    m_pPIPTracker = tracker;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetShowPIPTracker(BOOL show)
{
    m_bShowPIPTracker = show;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetCaptionsEnabled(BOOL enabled)
{
    m_bCaptionsEnabled = enabled;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetCaptionLineLength(int characters)
{
    m_nCaptionLineLength = characters;
    return S_OK;
}

// The band is part of the height that CheckTransform demands and OutputHeader uses for each frame,
// so it should be settled before the output connects.
STDMETHODIMP CZoomPIPFilter::SetCaptionLayout(int bandHeight, int lines, BOOL overlaid)
{
    m_nCaptionBand = bandHeight;
    m_nCaptionLines = lines;
    m_bCaptionsOverlaid = overlaid;
    return S_OK;
}

// Captions need both the list and its lock; if either is null, CaptionAt draws none.
STDMETHODIMP CZoomPIPFilter::SetCaptionList(CCaptionList* captions, CSyncObject* lock)
{
    m_pCaptions = captions;
    m_pCaptionLock = lock;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetCaptionFont(CString family)
{
    CAutoLock lock(&m_csSettings);
    m_strCaptionFont = family;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetRecordLock(CSyncObject* lock)
{
    m_pRecordLock = lock;
    return S_OK;
}

STDMETHODIMP CZoomPIPFilter::SetStart(REFERENCE_TIME start)
{
    m_rtStartOffset = start;
    return S_OK;
}

// Sets the new offset and discards the queued camera pictures, which belong to the old position.
// The available event is reset as well, so that a waiting frame does not take an emptied queue for
// a filled one.
void CZoomPIPFilter::BeginSeek(REFERENCE_TIME start)
{
    m_bSeeking = TRUE;
    SetStart(start);
    m_evSeek.Set();
    m_evPIPAvailable.Reset();
    EmptyPIPQueue();
}

void CZoomPIPFilter::EndSeek()
{
    m_bSeeking = FALSE;
    m_evSeek.Reset();
}

CUnknown* tavex::filters::CreateZoomPIPFilter(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return CZoomPIPFilter::CreateInstance(pUnkOuter, phr);
}
