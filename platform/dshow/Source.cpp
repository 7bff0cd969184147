/*
 * Runs one worker thread for each connected output pin and pushes the samples it fills downstream.
 * Pausing a stopped filter calls Active on those pins, which creates the thread, sends CMD_INIT
 * and then CMD_PAUSE; the latter takes ThreadProc into DoBufferProcessingLoop. Stopping calls
 * Inactive, which decommits the allocator, sends CMD_STOP and CMD_EXIT and closes the thread. Pin
 * list, pin count and filter state share one lock; Stop and Pause copy the list under it and then
 * work on the copy with the lock free.
 */
#include <platform/dshow/Source.h>

#include <platform/dshow/Wide_p.h>

#include <algorithm>

// ---- CSource ----

CSource::CSource(LPCWSTR pName, LPUNKNOWN lpunk, CLSID clsid, HRESULT*)
    : CBaseFilter(pName, lpunk, &m_cStateLock, clsid)
{
}

CSource::CSource(LPCWSTR pName, LPUNKNOWN lpunk, CLSID clsid) : CBaseFilter(pName, lpunk, &m_cStateLock, clsid) {}

CSource::~CSource()
{
    // Each pin removes itself from the list as it goes.
    while (!m_paStreams.empty())
        delete m_paStreams.back();
}

int CSource::GetPinCount()
{
    CAutoLock lock(&m_cStateLock);
    return m_iPins;
}

// The pointer comes without a reference of its own, unlike the one FindPin hands out.
CBasePin* CSource::GetPin(int n)
{
    CAutoLock lock(&m_cStateLock);
    if (n >= 0 && n < m_iPins)
        return m_paStreams[std::size_t(n)];
    return nullptr;
}

STDMETHODIMP CSource::FindPin(LPCWSTR Id, IPin** ppPin)
{
    CheckPointer(ppPin, E_POINTER);
    CheckPointer(Id, E_POINTER);
    CAutoLock lock(&m_cStateLock);
    for (CSourceStream* pin : m_paStreams) {
        if (tavex::dshow::SameWide(pin->Name(), Id)) {
            *ppPin = pin;
            pin->AddRef();
            return S_OK;
        }
    }
    *ppPin = nullptr;
    return VFW_E_NOT_FOUND;
}

int CSource::FindPinNumber(IPin* iPin)
{
    CAutoLock lock(&m_cStateLock);
    for (int i = 0; i < m_iPins; ++i) {
        if (static_cast<IPin*>(m_paStreams[std::size_t(i)]) == iPin)
            return i;
    }
    return -1;
}

HRESULT CSource::AddPin(CSourceStream* pStream)
{
    CAutoLock lock(&m_cStateLock);
    m_paStreams.push_back(pStream);
    m_iPins = int(m_paStreams.size());
    // Lets pin enumerators made earlier notice that the list has changed.
    IncrementPinVersion();
    return S_OK;
}

// Called from the pin's destructor; S_FALSE when the pin is not in the list, which then stays as
// it was.
HRESULT CSource::RemovePin(CSourceStream* pStream)
{
    CAutoLock lock(&m_cStateLock);
    auto it = std::find(m_paStreams.begin(), m_paStreams.end(), pStream);
    if (it == m_paStreams.end())
        return S_FALSE;
    m_paStreams.erase(it);
    m_iPins = int(m_paStreams.size());
    IncrementPinVersion();
    return S_OK;
}

STDMETHODIMP CSource::Stop()
{
    std::vector<CSourceStream*> pins;
    {
        CAutoLock lock(&m_cStateLock);
        if (m_State == State_Stopped)
            return S_OK;
        m_State = State_Stopped;
        pins = m_paStreams;
    }
    HRESULT hr = S_OK;
    // A pin that fails does not keep the others from being stopped; the first failure is what the
    // caller gets.
    for (CSourceStream* pin : pins) {
        if (!pin->IsConnected())
            continue;
        const HRESULT hrTmp = pin->Inactive();
        if (FAILED(hrTmp) && SUCCEEDED(hr))
            hr = hrTmp;
    }
    return hr;
}

STDMETHODIMP CSource::Pause()
{
    std::vector<CSourceStream*> pins;
    {
        CAutoLock lock(&m_cStateLock);
        // Already paused or running: the threads exist, and a second Active would answer
        // E_UNEXPECTED, so only the state changes.
        if (m_State != State_Stopped) {
            m_State = State_Paused;
            return S_OK;
        }
        pins = m_paStreams;
    }
    // The state becomes State_Paused only after every connected pin has started, so a failure here
    // leaves the filter stopped.
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (!pins[i]->IsConnected())
            continue;
        const HRESULT hr = pins[i]->Active();
        if (FAILED(hr)) {
            // Leave no thread of the pins already started behind.
            for (std::size_t j = 0; j < i; ++j) {
                if (pins[j]->IsConnected())
                    pins[j]->Inactive();
            }
            return hr;
        }
    }
    CAutoLock lock(&m_cStateLock);
    m_State = State_Paused;
    return S_OK;
}

STDMETHODIMP CSource::Run(REFERENCE_TIME tStart)
{
    if (IsStopped()) {
        const HRESULT hr = Pause();
        if (FAILED(hr))
            return hr;
    }
    // Paused now: running only tells the pins, no thread is waited for.
    return CBaseFilter::Run(tStart);
}

// ---- CSourceStream ----

CSourceStream::CSourceStream(LPCWSTR pObjectName, HRESULT* phr, CSource* pms, LPCWSTR pName)
    : CAMThread(phr), CBaseOutputPin(pObjectName, pms, pms->pStateLock(), phr, pName), m_pFilter(pms)
{
    // Pins take their index from the order of construction, as AddPin appends to the list.
    m_pFilter->AddPin(this);
}

CSourceStream::~CSourceStream()
{
    if (ThreadExists()) {
        Stop();
        Exit();
        Close();
    }
    m_pFilter->RemovePin(this);
}

HRESULT CSourceStream::Active()
{
    {
        CAutoLock lock(m_pFilter->pStateLock());
        if (!IsConnected())
            return S_OK;
        const HRESULT hr = CBaseOutputPin::Active();
        if (FAILED(hr))
            return hr;
        if (ThreadExists())
            return E_UNEXPECTED;
        if (!Create())
            return E_FAIL;
    }
    // Outside the filter lock: the thread may take it while it starts.
    const HRESULT hr = Init();
    // ThreadProc replies to CMD_INIT only after OnThreadCreate, so a failure of that hook arrives
    // here.
    if (FAILED(hr))
        return hr;
    // This is the thread command, not the filter's Pause. It is answered before the first buffer
    // is filled, so Active does not wait for data.
    return Pause();
}

HRESULT CSourceStream::Inactive()
{
    {
        CAutoLock lock(m_pFilter->pStateLock());
        if (!IsConnected())
            return S_OK;
        // Decommitting first releases a thread that waits for a buffer.
        const HRESULT hr = CBaseOutputPin::Inactive();
        if (FAILED(hr))
            return hr;
    }
    if (ThreadExists()) {
        // The order matters: the delivery loop ends on CMD_STOP but answers CMD_EXIT with
        // E_UNEXPECTED, so the thread has to be back in ThreadProc's command loop before Exit.
        HRESULT hr = Stop();
        if (FAILED(hr))
            return hr;
        hr = Exit();
        if (FAILED(hr))
            return hr;
        Close();
    }
    return S_OK;
}

HRESULT CSourceStream::GetMediaType(int iPosition, CMediaType* pMediaType)
{
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    return GetMediaType(pMediaType);
}

// A derived pin overrides this or the indexed form. With neither, CheckMediaType answers E_FAIL
// for any type.
HRESULT CSourceStream::GetMediaType(CMediaType*)
{
    return E_UNEXPECTED;
}

HRESULT CSourceStream::CheckMediaType(const CMediaType* pMediaType)
{
    CheckPointer(pMediaType, E_POINTER);
    CAutoLock lock(m_pFilter->pStateLock());
    CMediaType mt;
    if (FAILED(GetMediaType(&mt)))
        return E_FAIL;
    return mt == *pMediaType ? S_OK : E_FAIL;
}

STDMETHODIMP CSourceStream::QueryId(LPWSTR* Id)
{
    CheckPointer(Id, E_POINTER);
    const int i = m_pFilter->FindPinNumber(this);
    if (i < 0)
        return VFW_E_NOT_FOUND;
    // Ids count from one: the pin at index 0 answers "1".
    const QString text = QString::number(i + 1);
    return AMGetWideString(tavex::dshow::Utf16(text), Id);
}

STDMETHODIMP CSourceStream::Notify(IBaseFilter*, Quality)
{
    return E_NOTIMPL;
}

// The thread serves one command at a time, and the caller blocks until Reply. Anything before
// CMD_INIT is refused with E_UNEXPECTED. When a stream ends by itself the thread returns to
// GetRequest and waits there, so a later CMD_STOP and CMD_EXIT still get their replies.
DWORD CSourceStream::ThreadProc()
{
    Command com;
    do {
        com = GetRequest();
        if (com != CMD_INIT)
            Reply(static_cast<DWORD>(E_UNEXPECTED));
    } while (com != CMD_INIT);

    HRESULT hr = OnThreadCreate();
    if (FAILED(hr)) {
        OnThreadDestroy();
        Reply(static_cast<DWORD>(hr));
        return 1;
    }
    Reply(static_cast<DWORD>(S_OK));

    Command cmd;
    do {
        cmd = GetRequest();
        switch (cmd) {
        case CMD_EXIT:
            Reply(static_cast<DWORD>(S_OK));
            break;
        case CMD_RUN:
        case CMD_PAUSE:
            // Replying first frees the caller; after the loop it would stay blocked for as long as
            // the stream plays.
            Reply(static_cast<DWORD>(S_OK));
            DoBufferProcessingLoop();
            break;
        case CMD_STOP:
            Reply(static_cast<DWORD>(S_OK));
            break;
        default:
            Reply(static_cast<DWORD>(E_NOTIMPL));
            break;
        }
    } while (cmd != CMD_EXIT);

    hr = OnThreadDestroy();
    return FAILED(hr) ? 1 : 0;
}

HRESULT CSourceStream::DoBufferProcessingLoop()
{
    Command com;
    OnThreadStartPlay();
    do {
        // Commands are looked for between buffers, so a caller may wait for one FillBuffer and one
        // Deliver to finish.
        while (!CheckRequest(&com)) {
            IMediaSample* pSample = nullptr;
            HRESULT hr = GetDeliveryBuffer(&pSample, nullptr, nullptr, 0);
            if (FAILED(hr)) {
                // Decommitted: a stop is on its way.
                Sleep(1);
                continue;
            }
            hr = FillBuffer(pSample);
            if (hr == S_OK) {
                hr = Deliver(pSample);
                pSample->Release();
                // Downstream refused (stopping, flushing, failing): stop
                // delivering until the next command.
                if (hr != S_OK)
                    return S_OK;
            } else if (hr == S_FALSE) {
                pSample->Release();
                DeliverEndOfStream();
                return S_OK;
            } else {
                pSample->Release();
                // Downstream gets its end of stream even on an error, then the graph learns the
                // cause through EC_ERRORABORT.
                DeliverEndOfStream();
                m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
                return hr;
            }
        }
        // A run or pause during streaming is only acknowledged, and delivery goes on. CMD_STOP
        // gets no reply here: CheckRequest leaves the request pending, so ThreadProc's GetRequest
        // receives it again and answers it.
        if (com == CMD_RUN || com == CMD_PAUSE)
            Reply(static_cast<DWORD>(S_OK));
        else if (com != CMD_STOP)
            Reply(static_cast<DWORD>(E_UNEXPECTED));
    } while (com != CMD_STOP);
    return S_FALSE;
}
