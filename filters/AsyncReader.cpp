#include <filters/AsyncReader_p.h>
#include <filters/QVXFileSource.h>

#include <platform/dshow/Allocator.h>

#include <platform/com/TaskMem.h>

#include <chrono>

namespace tavex::filters {

namespace {

constexpr LONGLONG kUnits = 10000000;
constexpr HRESULT kDiscontinuityRead = 0x40000; // OLE_S_FIRST from a stream

bool IsAligned(LONGLONG value, DWORD alignment)
{
    return alignment <= 1 || value % alignment == 0;
}

} // namespace

// ---- request queue ----

CReadQueue::~CReadQueue()
{
    BeginFlush();
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

HRESULT CReadQueue::Queue(const CReadRequest& request)
{
    const DWORD alignment = m_stream->Alignment();
    if (request.aligned && (!IsAligned(request.position, alignment) || !IsAligned(request.length, alignment) ||
                            !IsAligned(reinterpret_cast<uintptr_t>(request.buffer), alignment)))
        return VFW_E_BADALIGN;
    std::lock_guard lock(m_lock);
    if (m_flushing)
        return VFW_E_WRONG_STATE;
    m_work.push_back(request);
    if (!m_worker.joinable())
        m_worker = std::thread([this] { Work(); });
    m_changed.notify_all();
    return S_OK;
}

void CReadQueue::Work()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_work.empty(); });
        if (m_stop)
            return;
        CReadRequest request = m_work.front();
        m_work.pop_front();
        ++m_inProgress;
        lock.unlock();
        request.result = Complete(m_stream, &request);
        lock.lock();
        m_done.push_back(request);
        --m_inProgress;
        m_changed.notify_all();
    }
}

HRESULT CReadQueue::Complete(QVXASyncFileStream* stream, CReadRequest* request)
{
    stream->Lock();
    HRESULT hr = stream->SetPointer(request->position);
    if (hr != S_OK) {
        stream->Unlock();
        return hr;
    }
    DWORD read = 0;
    hr = request->length > 0
             ? stream->Read(request->buffer, static_cast<DWORD>(request->length), request->aligned, &read)
             : S_OK;
    if (hr == kDiscontinuityRead) {
        if (request->context)
            request->context->SetDiscontinuity(TRUE);
        hr = S_OK;
    }
    if (SUCCEEDED(hr)) {
        if (static_cast<LONG>(read) != request->length) {
            request->length = static_cast<LONG>(read);
            hr = S_FALSE;
        } else {
            hr = S_OK;
        }
    }
    stream->Unlock();
    return hr;
}

HRESULT CReadQueue::WaitForNext(DWORD timeoutMs, IMediaSample** context, DWORD_PTR* user, LONG* read)
{
    if (!context || !user || !read)
        return E_POINTER;
    *context = nullptr;
    std::unique_lock lock(m_lock);
    auto ready = [this] { return !m_done.empty() || (m_flushing && m_inProgress == 0); };
    if (timeoutMs == INFINITE) {
        m_changed.wait(lock, ready);
    } else if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return VFW_E_TIMEOUT;
    }
    if (m_done.empty())
        return VFW_E_WRONG_STATE; // flushing, nothing left
    CReadRequest request = m_done.front();
    m_done.pop_front();
    lock.unlock();
    HRESULT hr = request.result;
    if (hr == S_FALSE)
        hr = request.position + request.length == m_stream->Size() ? S_OK : E_FAIL;
    *read = request.length;
    *context = request.context;
    *user = request.user;
    return hr;
}

HRESULT CReadQueue::SyncRead(LONGLONG position, LONG length, BYTE* buffer, BOOL aligned, LONG* read)
{
    const DWORD alignment = m_stream->Alignment();
    if (aligned && (!IsAligned(position, alignment) || !IsAligned(length, alignment) ||
                    !IsAligned(reinterpret_cast<uintptr_t>(buffer), alignment)))
        return VFW_E_BADALIGN;
    CReadRequest request;
    request.position = position;
    request.length = length;
    request.aligned = aligned;
    request.buffer = buffer;
    const HRESULT hr = Complete(m_stream, &request);
    if (read)
        *read = request.length;
    return hr;
}

HRESULT CReadQueue::BeginFlush()
{
    std::unique_lock lock(m_lock);
    m_flushing = true;
    while (!m_work.empty()) {
        m_done.push_back(m_work.front()); // result stays VFW_E_TIMEOUT
        m_work.pop_front();
    }
    m_changed.wait(lock, [this] { return m_inProgress == 0; });
    m_changed.notify_all();
    return S_OK;
}

HRESULT CReadQueue::EndFlush()
{
    std::lock_guard lock(m_lock);
    m_flushing = false;
    m_changed.notify_all();
    return S_OK;
}

// ---- output pin ----

CAsyncOutputPin::CAsyncOutputPin(CQVXFileSource* filter, CCritSec* lock, CReadQueue* queue, QVXASyncFileStream* stream,
                                 const CMediaType& type, HRESULT* phr)
    : CBasePin(u"Async output pin", filter, lock, phr, u"", PINDIR_OUTPUT), m_queue(queue), m_stream(stream),
      m_streamType(type)
{
}

STDMETHODIMP CAsyncOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(IAsyncReader)) {
        m_queried = true;
        return GetInterface(static_cast<IAsyncReader*>(this), ppv);
    }
    return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CAsyncOutputPin::CheckMediaType(const CMediaType* pmt)
{
    CheckPointer(pmt, E_POINTER);
    if (pmt->majortype != m_streamType.majortype)
        return S_FALSE;
    return (pmt->subtype == GUID_NULL || pmt->subtype == m_streamType.subtype) ? S_OK : S_FALSE;
}

HRESULT CAsyncOutputPin::GetMediaType(int iPosition, CMediaType* pMediaType)
{
    CheckPointer(pMediaType, E_POINTER);
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    *pMediaType = m_streamType;
    return S_OK;
}

HRESULT CAsyncOutputPin::CheckConnect(IPin* pPin)
{
    m_queried = false;
    return CBasePin::CheckConnect(pPin);
}

HRESULT CAsyncOutputPin::CompleteConnect(IPin* pReceivePin)
{
    // A peer that never asked for the reader cannot pull from it.
    if (!m_queried)
        return VFW_E_NO_TRANSPORT;
    return CBasePin::CompleteConnect(pReceivePin);
}

HRESULT CAsyncOutputPin::BreakConnect()
{
    m_queried = false;
    return CBasePin::BreakConnect();
}

STDMETHODIMP CAsyncOutputPin::QueryId(LPWSTR* Id)
{
    CheckPointer(Id, E_POINTER);
    return AMGetWideString(u"1", Id);
}

STDMETHODIMP CAsyncOutputPin::RequestAllocator(IMemAllocator* pPreferred, ALLOCATOR_PROPERTIES* pProps,
                                               IMemAllocator** ppActual)
{
    CheckPointer(pPreferred, E_POINTER);
    CheckPointer(pProps, E_POINTER);
    CheckPointer(ppActual, E_POINTER);
    *ppActual = nullptr;
    const LONG alignment = static_cast<LONG>(m_stream->Alignment());
    if (pProps->cbAlign == 0 || pProps->cbAlign % alignment != 0)
        pProps->cbAlign = alignment;
    ALLOCATOR_PROPERTIES actual{};
    HRESULT hr = pPreferred->SetProperties(pProps, &actual);
    if (SUCCEEDED(hr) && actual.cbAlign % alignment == 0) {
        pPreferred->AddRef();
        *ppActual = pPreferred;
        return S_OK;
    }
    IMemAllocator* own = nullptr;
    hr = CreateMemoryAllocator(&own);
    if (FAILED(hr))
        return hr;
    hr = own->SetProperties(pProps, &actual);
    if (SUCCEEDED(hr) && actual.cbAlign % alignment == 0) {
        *ppActual = own;
        return S_OK;
    }
    own->Release();
    return SUCCEEDED(hr) ? VFW_E_BADALIGN : hr;
}

HRESULT CAsyncOutputPin::RangeOf(IMediaSample* pSample, LONGLONG* position, LONG* length)
{
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    HRESULT hr = pSample->GetTime(&start, &stop);
    if (FAILED(hr))
        return hr;
    LONGLONG p = start / kUnits;
    LONGLONG n = (stop - start) / kUnits;
    LONGLONG total = m_stream->Size();
    if (p + n > total) {
        const LONGLONG alignment = m_stream->Alignment();
        total = (total + alignment - 1) / alignment * alignment;
        if (p + n > total) {
            // A request that starts past the end reads nothing.
            n = std::max<LONGLONG>(0, total - p);
            REFERENCE_TIME end = std::max(start, total * kUnits);
            pSample->SetTime(&start, &end);
        }
    }
    *position = p;
    *length = static_cast<LONG>(n);
    return S_OK;
}

STDMETHODIMP CAsyncOutputPin::Request(IMediaSample* pSample, DWORD_PTR dwUser)
{
    CheckPointer(pSample, E_POINTER);
    CReadRequest request;
    HRESULT hr = RangeOf(pSample, &request.position, &request.length);
    if (FAILED(hr))
        return hr;
    hr = pSample->GetPointer(&request.buffer);
    if (FAILED(hr))
        return hr;
    request.aligned = TRUE;
    request.context = pSample;
    request.user = dwUser;
    return m_queue->Queue(request);
}

STDMETHODIMP CAsyncOutputPin::WaitForNext(DWORD dwTimeout, IMediaSample** ppSample, DWORD_PTR* pdwUser)
{
    CheckPointer(ppSample, E_POINTER);
    CheckPointer(pdwUser, E_POINTER);
    LONG read = 0;
    IMediaSample* sample = nullptr;
    const HRESULT hr = m_queue->WaitForNext(dwTimeout, &sample, pdwUser, &read);
    if (SUCCEEDED(hr) && sample)
        sample->SetActualDataLength(read);
    *ppSample = sample;
    return hr;
}

STDMETHODIMP CAsyncOutputPin::SyncReadAligned(IMediaSample* pSample)
{
    CheckPointer(pSample, E_POINTER);
    LONGLONG position = 0;
    LONG length = 0;
    HRESULT hr = RangeOf(pSample, &position, &length);
    if (FAILED(hr))
        return hr;
    BYTE* buffer = nullptr;
    hr = pSample->GetPointer(&buffer);
    if (FAILED(hr))
        return hr;
    LONG read = 0;
    hr = m_queue->SyncRead(position, length, buffer, TRUE, &read);
    pSample->SetActualDataLength(read);
    return hr;
}

STDMETHODIMP CAsyncOutputPin::SyncRead(LONGLONG llPosition, LONG lLength, BYTE* pBuffer)
{
    if (lLength < 0 || llPosition < 0)
        return E_INVALIDARG;
    if (lLength > 0 && !pBuffer)
        return E_POINTER;
    const DWORD alignment = m_stream->Alignment();
    const BOOL aligned = IsAligned(llPosition, alignment) && IsAligned(lLength, alignment) &&
                         IsAligned(reinterpret_cast<uintptr_t>(pBuffer), alignment);
    return m_queue->SyncRead(llPosition, lLength, pBuffer, aligned, nullptr);
}

STDMETHODIMP CAsyncOutputPin::Length(LONGLONG* pTotal, LONGLONG* pAvailable)
{
    CheckPointer(pTotal, E_POINTER);
    *pTotal = m_stream->Size(pAvailable);
    return S_OK;
}

STDMETHODIMP CAsyncOutputPin::BeginFlush()
{
    return m_queue->BeginFlush();
}

STDMETHODIMP CAsyncOutputPin::EndFlush()
{
    return m_queue->EndFlush();
}

} // namespace tavex::filters
