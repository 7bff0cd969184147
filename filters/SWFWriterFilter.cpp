// The SWF Writer's filter and pins: states, and the pairing of each video
// frame with its share of sound. The video thread waits for sound without
// the state lock, so that a stop (which takes it) can always free it.
#include <filters/SWFWriter.h>

#include <cstring>
#include <new>

namespace tavex::filters {

namespace {
constexpr LONG kStoppedWhileWaiting = 0x0B;
}

CSWFVideoPin::CSWFVideoPin(CSWFWriterFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name, int index)
    : CRenderedInputPin(u"SWF Writer input", filter, lock, phr, name), m_pFilter(filter), m_index(index)
{
}

HRESULT CSWFVideoPin::CheckMediaType(const CMediaType*)
{
    return S_OK;
}

// The audio pin inherits this method, and m_index (0 for video, 1 for audio) picks the path
// through the filter.
STDMETHODIMP CSWFVideoPin::Receive(IMediaSample* pSample)
{
    return m_index == 0 ? m_pFilter->ReceiveVideo(pSample) : m_pFilter->ReceiveAudio(pSample);
}

STDMETHODIMP CSWFVideoPin::EndOfStream()
{
    // Waits for a frame still being encoded, so that completion is reported only after it.
    CAutoLock lock(m_pFilter->VideoReceiveLock());
    return CRenderedInputPin::EndOfStream();
}

STDMETHODIMP CSWFVideoPin::BeginFlush()
{
    return m_pFilter->BeginFlush(m_index);
}

STDMETHODIMP CSWFVideoPin::EndFlush()
{
    return m_pFilter->EndFlush(m_index);
}

CSWFAudioPin::CSWFAudioPin(CSWFWriterFilter* filter, CCritSec* lock, HRESULT* phr)
    : CSWFVideoPin(filter, lock, phr, u"Audio Input", 1)
{
}

// The base class is not called, so the audio pin reports no completion of its own. The flag and
// the event let the remaining frames go on without waiting for more sound.
STDMETHODIMP CSWFAudioPin::EndOfStream()
{
    m_pFilter->AudioEndOfStream();
    return S_OK;
}

CSWFWriterFilter::CSWFWriterFilter(CSWFWriter* owner, LPUNKNOWN pUnk, CCritSec* lock, HRESULT* phr)
    : CBaseFilter(u"Plindorex SWF Writer", pUnk, lock, CLSID_SWFWriter, phr), m_pOwner(owner)
{
    CreatePins(phr);
}

CSWFWriterFilter::~CSWFWriterFilter() = default;

// Runs from the constructor and again from GetPin, and fills in only what is missing, so a pin
// whose allocation failed is tried again. GetPin can still answer null.
void CSWFWriterFilter::CreatePins(HRESULT* phr)
{
    if (!m_video)
        m_video.reset(new (std::nothrow) CSWFVideoPin(this, m_pLock, phr, u"Video Input", 0));
    if (!m_audio)
        m_audio.reset(new (std::nothrow) CSWFAudioPin(this, m_pLock, phr));
}

CBasePin* CSWFWriterFilter::GetPin(int n)
{
    HRESULT hr = S_OK;
    CreatePins(&hr);
    if (n == 0)
        return m_video.get();
    if (n == 1)
        return m_audio.get();
    return nullptr;
}

STDMETHODIMP CSWFWriterFilter::FindPin(LPCWSTR Id, IPin** ppPin)
{
    CheckPointer(ppPin, E_POINTER);
    *ppPin = nullptr;
    if (!Id)
        return VFW_E_NOT_FOUND;
    const CString id(Id);
    CBasePin* pin = nullptr;
    if (id == CString(u"Video Input"))
        pin = GetPin(0);
    else if (id == CString(u"Audio Input"))
        pin = GetPin(1);
    if (!pin)
        return VFW_E_NOT_FOUND;
    pin->AddRef();
    *ppPin = pin;
    return S_OK;
}

STDMETHODIMP CSWFWriterFilter::Run(REFERENCE_TIME tStart)
{
    CAutoLock lock(m_pLock);
    // Without the file, or after a failed start of the movie, there is
    // nothing to write: the graph is told so.
    if (m_pOwner->BeginFailed())
        return E_FAIL;
    const HRESULT hr = m_pOwner->CreateOutputFile();
    if (FAILED(hr))
        return hr;
    return CBaseFilter::Run(tStart);
}

STDMETHODIMP CSWFWriterFilter::Pause()
{
    CAutoLock state(&m_stateLock);
    if (m_pOwner->BeginFailed())
        return E_FAIL;
    const HRESULT hr = m_pOwner->CreateOutputFile();
    if (FAILED(hr))
        return hr;
    // Stop leaves this event set; if it stayed so, it could end the first wait for sound of the
    // next run.
    m_stopEvent.Reset();
    HRESULT result = S_OK;
    if (m_State != State_Paused) {
        if (m_State == State_Stopped && m_video->IsConnected()) {
            CAutoLock video(&m_videoReceive);
            CAutoLock audio(&m_audioReceive);
            m_stopEvent.Reset();
        }
        result = CBaseFilter::Pause();
    }
    m_bCompletionNotified = false;
    return result;
}

STDMETHODIMP CSWFWriterFilter::Stop()
{
    CAutoLock state(&m_stateLock);
    HRESULT hr = S_OK;
    if (m_State != State_Stopped) {
        m_bStopping = true;
        if (m_video->IsConnected()) {
            // Wakes a video thread that waits for sound while holding m_videoReceive; without this
            // the next line could block for ever. That thread resets the event as it leaves, so
            // the event is set again after each lock is won.
            m_stopEvent.Set();
            m_videoReceive.Lock();
            m_stopEvent.Set();
            // The closed gate keeps new audio calls out while this thread waits for the one
            // inside, so a busy source cannot keep winning m_audioReceive.
            m_audioGate.Lock();
            m_stopEvent.Set();
            m_audioReceive.Lock();
            m_audioGate.Unlock();
            m_stopEvent.Set();
            // With both receive locks held, no sample is being handled. A call that was waiting
            // for a lock finds the stopped state afterwards and is turned away by the base
            // receive.
            hr = CBaseFilter::Stop();
            {
                CAutoLock pending(&m_pendingLock);
                m_pending.clear();
                m_pending.shrink_to_fit();
            }
            m_bStopping = false;
            // The movie is closed only once no streaming thread is inside it.
            const bool written = m_pOwner->CloseMovie();
            m_audioReceive.Unlock();
            m_videoReceive.Unlock();
            return written ? hr : E_FAIL;
        }
        hr = CBaseFilter::Stop();
        m_bStopping = false;
    }
    // Also reached when the filter was already stopped or has no video connected.
    return m_pOwner->CloseMovie() ? hr : E_FAIL;
}

HRESULT CSWFWriterFilter::BeginFlush(int pin)
{
    CAutoLock state(&m_stateLock);
    CSWFVideoPin* p = pin == 0 ? m_video.get() : m_audio.get();
    if (!p->IsConnected())
        return VFW_E_NOT_CONNECTED;
    // The base is called by name because the pin's own override leads back here. The pin is marked
    // as flushing before the event is set, so a woken video thread can see the flush.
    const HRESULT hr = p->CBaseInputPin::BeginFlush();
    m_stopEvent.Set();
    return hr;
}

HRESULT CSWFWriterFilter::EndFlush(int pin)
{
    CAutoLock state(&m_stateLock);
    CSWFVideoPin* p = pin == 0 ? m_video.get() : m_audio.get();
    if (!p->IsConnected())
        return VFW_E_NOT_CONNECTED;
    return p->CRenderedInputPin::EndFlush();
}

void CSWFWriterFilter::AudioEndOfStream()
{
    m_audio->m_bEndOfStream = true;
    m_audioReady.Set();
}

HRESULT CSWFWriterFilter::ReceiveAudio(IMediaSample* pSample)
{
    CheckPointer(pSample, E_POINTER);
    {
        // Passes through the gate without keeping it; this blocks only while Stop holds it.
        CAutoLock gate(&m_audioGate);
    }
    if (m_audio->m_bEndOfStream.exchange(false))
        m_stopEvent.Reset();
    CAutoLock receive(&m_audioReceive);
    const HRESULT hr = m_audio->BaseReceive(pSample);
    if (hr != S_OK || IsStopped())
        return hr;
    BYTE* data = nullptr;
    if (FAILED(pSample->GetPointer(&data)) || !data)
        return S_OK;
    const long length = pSample->GetActualDataLength();
    CAutoLock pending(&m_pendingLock);
    if (length > 0) {
        m_pending.insert(m_pending.end(), data, data + length);
        m_bAudioAppended = true;
    }
    // Signals once a whole frame's sound is there. A size of 0 signals on every sample that gets
    // here, and the max keeps a negative size from becoming a huge size_t.
    if (m_pending.size() >= size_t(std::max(m_pOwner->SoundBytesPerFrame(), 0)))
        m_audioReady.Set();
    return S_OK;
}

HRESULT CSWFWriterFilter::ReceiveVideo(IMediaSample* pSample)
{
    CheckPointer(pSample, E_POINTER);
    // Takes the locks in the same order as Stop. The state lock is released before the frame is
    // processed, because Stop and BeginFlush need it to end the wait for sound.
    m_stateLock.Lock();
    m_videoReceive.Lock();
    const HRESULT hr = m_video->BaseReceive(pSample);
    REFERENCE_TIME start = 0, stop = 0;
    if (SUCCEEDED(pSample->GetTime(&start, &stop)))
        m_lastStart = start;
    m_stateLock.Unlock();
    HRESULT result = hr;
    if (hr == S_OK && !m_video->IsFlushing())
        result = ProcessVideoFrame(pSample) == 1 ? S_OK : S_OK;
    m_videoReceive.Unlock();
    return result;
}

int CSWFWriterFilter::ProcessVideoFrame(IMediaSample* pSample)
{
    if (m_audio->IsConnected()) {
        HANDLE events[2] = {m_audioReady, m_stopEvent};
        // m_audioReady resets itself when a wait takes it, while m_stopEvent stays set until it is
        // reset by hand. If both are set, the lower index is reported, so the frame goes on with
        // its sound unless the pin is flushing.
        const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0 + 1 || m_video->IsFlushing()) {
            CAutoLock lock(&m_stopWait);
            if (woken == WAIT_OBJECT_0 + 1)
                m_stopEvent.Reset();
            // One notification for each Pause, however many waits are cut short.
            if (!m_bCompletionNotified.exchange(true))
                NotifyEvent(kStoppedWhileWaiting, 0, 0);
            m_audioReady.Reset();
            return woken == WAIT_OBJECT_0 + 1 ? 1 : 0;
        }
    }
    const CMediaType& type = m_video->CurrentMediaType();
    BYTE* data = nullptr;
    pSample->GetPointer(&data);
    m_bAudioAppended = false;
    if (type.cbFormat < sizeof(VIDEOINFOHEADER) || !type.pbFormat)
        return 0;
    const BITMAPINFOHEADER* header = &reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
    BITMAPINFOHEADER checked = *header;
    // Rows are padded to 4 bytes: 101 pixels of 24 bits give (2424 + 31) / 8 = 306, cut down to
    // 304, and 50 rows need 15200 bytes. A top-down bitmap has a negative height, hence the abs.
    if (checked.biSizeImage == 0)
        checked.biSizeImage =
            DWORD((checked.biBitCount * checked.biWidth + 31) / 8 / 4 * 4 * std::abs(checked.biHeight));
    // A sample shorter than its format is never read past its end.
    if (!data || pSample->GetActualDataLength() < long(checked.biSizeImage))
        data = nullptr;

    {
        CAutoLock pending(&m_pendingLock);
        m_pOwner->TakeFrameSound(m_pending, m_audio->IsConnected());
    }
    // The pending lock is free during encoding, so audio can keep arriving. New bytes go to the
    // end, so the bytes taken are still at the front when they are erased.
    const int taken = m_pOwner->ProcessFrame(&checked, data);
    CAutoLock pending(&m_pendingLock);
    if (taken > 0)
        m_pending.erase(m_pending.begin(), m_pending.begin() + std::min<size_t>(size_t(taken), m_pending.size()));
    const size_t frame = size_t(std::max(m_pOwner->SoundBytesPerFrame(), 0));
    const bool eos = m_audio->m_bEndOfStream;
    // Prepares the next frame's wait. At 4000 bytes a frame, 10000 pending bytes leave 6000 after
    // one frame (set) and 2000 after two (reset). Once audio has ended the event is set whatever
    // is left.
    if (m_pending.size() < frame && !eos)
        m_audioReady.Reset();
    if (m_pending.size() >= frame || eos)
        m_audioReady.Set();
    return 0;
}

} // namespace tavex::filters
