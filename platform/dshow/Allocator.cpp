/*
 * Lends media samples from a free list and takes each one back when its last reference goes. The
 * working order is SetProperties, Commit, GetBuffer, then Decommit. GetBuffer hands out a sample
 * holding one reference; the final Release passes it to ReleaseBuffer, which relists it and wakes
 * waiting threads. The allocator's lock guards the list, the counts and the commit flags.
 * Comparing the list length with m_lAllocated shows whether samples are still lent, which decides
 * if properties may change and when a decommit can finish.
 */
#include <platform/dshow/Allocator.h>

#include <algorithm>
#include <cstring>
#include <new>

// ---- CMediaSample ----

CMediaSample::CMediaSample(LPCWSTR, CBaseAllocator* pAllocator, HRESULT* phr, BYTE* pBuffer, LONG length)
    : m_pBuffer(pBuffer), m_cbBuffer(length), m_pAllocator(pAllocator)
{
    if (length < 0 && phr)
        *phr = VFW_E_BUFFER_OVERFLOW;
}

CMediaSample::~CMediaSample()
{
    DeleteMediaType(m_pMediaType);
}

STDMETHODIMP CMediaSample::QueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    // IMediaSample2 extends IMediaSample, so one pointer serves all three interface ids and object
    // identity holds.
    if (riid == IID_IUnknown || riid == __uuidof(IMediaSample) || riid == __uuidof(IMediaSample2))
        return GetInterface(static_cast<IMediaSample2*>(this), ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CMediaSample::AddRef()
{
    return static_cast<ULONG>(++m_cRef);
}

STDMETHODIMP_(ULONG) CMediaSample::Release()
{
    // The count goes into a local because the return statement may run after this object has been
    // deleted.
    const LONG count = --m_cRef;
    if (count == 0) {
        // The next borrower gets this same object, so its state is reset before it is relisted.
        // Clearing the flags is enough to make GetTime and GetMediaTime report that no time is
        // set, although the old numbers stay in the fields.
        m_dwFlags = 0;
        m_dwTypeSpecificFlags = 0;
        m_dwStreamId = AM_STREAM_MEDIA;
        DeleteMediaType(m_pMediaType);
        m_pMediaType = nullptr;
        // The allocator may delete this sample before the call returns.
        m_pAllocator->ReleaseBuffer(this);
    }
    return static_cast<ULONG>(count);
}

// Points the sample at other memory without freeing the previous buffer. The data length returns
// to 0 because it described the old contents.
HRESULT CMediaSample::SetPointer(BYTE* ptr, LONG cBytes)
{
    if (cBytes < 0)
        return VFW_E_BUFFER_OVERFLOW;
    m_pBuffer = ptr;
    m_cbBuffer = cBytes;
    m_lActual = 0;
    return S_OK;
}

STDMETHODIMP CMediaSample::GetPointer(BYTE** ppBuffer)
{
    CheckPointer(ppBuffer, E_POINTER);
    *ppBuffer = m_pBuffer;
    return S_OK;
}

STDMETHODIMP_(LONG) CMediaSample::GetSize()
{
    return m_cbBuffer;
}

STDMETHODIMP CMediaSample::GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd)
{
    // The stop flag is tested first because a valid stop implies a valid start, a rule that
    // SetTime and SetProperties both keep. With only a start of 500, the caller gets 500 and 501,
    // and may pass a null end pointer.
    if (!(m_dwFlags & Sample_StopValid)) {
        if (!(m_dwFlags & Sample_TimeValid))
            return VFW_E_SAMPLE_TIME_NOT_SET;
        CheckPointer(pTimeStart, E_POINTER);
        *pTimeStart = m_Start;
        if (pTimeEnd)
            *pTimeEnd = m_Start + 1;
        return VFW_S_NO_STOP_TIME;
    }
    CheckPointer(pTimeStart, E_POINTER);
    CheckPointer(pTimeEnd, E_POINTER);
    *pTimeStart = m_Start;
    *pTimeEnd = m_End;
    return S_OK;
}

STDMETHODIMP CMediaSample::SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd)
{
    // A null start clears both times, even when an end is given. A start without an end must also
    // drop the stop flag, or GetTime would return the m_End of an earlier call.
    if (!pTimeStart) {
        m_dwFlags &= ~(Sample_TimeValid | Sample_StopValid);
    } else if (!pTimeEnd) {
        m_Start = *pTimeStart;
        m_dwFlags |= Sample_TimeValid;
        m_dwFlags &= ~Sample_StopValid;
    } else {
        m_Start = *pTimeStart;
        m_End = *pTimeEnd;
        m_dwFlags |= Sample_TimeValid | Sample_StopValid;
    }
    return S_OK;
}

// Both answers are success codes, so callers must compare with S_OK; SUCCEEDED() is true either
// way. IsPreroll and IsDiscontinuity answer in the same way.
STDMETHODIMP CMediaSample::IsSyncPoint()
{
    return (m_dwFlags & Sample_SyncPoint) ? S_OK : S_FALSE;
}

STDMETHODIMP CMediaSample::SetSyncPoint(BOOL bIsSyncPoint)
{
    if (bIsSyncPoint)
        m_dwFlags |= Sample_SyncPoint;
    else
        m_dwFlags &= ~Sample_SyncPoint;
    return S_OK;
}

STDMETHODIMP CMediaSample::IsPreroll()
{
    return (m_dwFlags & Sample_Preroll) ? S_OK : S_FALSE;
}

STDMETHODIMP CMediaSample::SetPreroll(BOOL bIsPreroll)
{
    if (bIsPreroll)
        m_dwFlags |= Sample_Preroll;
    else
        m_dwFlags &= ~Sample_Preroll;
    return S_OK;
}

STDMETHODIMP_(LONG) CMediaSample::GetActualDataLength()
{
    return m_lActual;
}

STDMETHODIMP CMediaSample::SetActualDataLength(LONG lActual)
{
    // Zero and the full buffer size are both accepted; only lengths outside that range are
    // refused, and the old length then stays.
    if (lActual < 0 || lActual > m_cbBuffer)
        return VFW_E_BUFFER_OVERFLOW;
    m_lActual = lActual;
    return S_OK;
}

STDMETHODIMP CMediaSample::GetMediaType(AM_MEDIA_TYPE** ppMediaType)
{
    CheckPointer(ppMediaType, E_POINTER);
    if (!(m_dwFlags & Sample_TypeChanged) || !m_pMediaType) {
        *ppMediaType = nullptr;
        return S_FALSE;
    }
    *ppMediaType = CreateMediaType(m_pMediaType);
    return *ppMediaType ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CMediaSample::SetMediaType(AM_MEDIA_TYPE* pMediaType)
{
    // The old type goes first, so if the copy fails the sample is left with no type at all. Each
    // path sets or clears the flag to match m_pMediaType.
    DeleteMediaType(m_pMediaType);
    m_pMediaType = nullptr;
    if (!pMediaType) {
        m_dwFlags &= ~Sample_TypeChanged;
        return S_OK;
    }
    m_pMediaType = CreateMediaType(pMediaType);
    if (!m_pMediaType) {
        m_dwFlags &= ~Sample_TypeChanged;
        return E_OUTOFMEMORY;
    }
    m_dwFlags |= Sample_TypeChanged;
    return S_OK;
}

STDMETHODIMP CMediaSample::IsDiscontinuity()
{
    return (m_dwFlags & Sample_Discontinuity) ? S_OK : S_FALSE;
}

STDMETHODIMP CMediaSample::SetDiscontinuity(BOOL bDiscont)
{
    if (bDiscont)
        m_dwFlags |= Sample_Discontinuity;
    else
        m_dwFlags &= ~Sample_Discontinuity;
    return S_OK;
}

STDMETHODIMP CMediaSample::GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd)
{
    if (!(m_dwFlags & Sample_MediaTimeValid))
        return VFW_E_MEDIA_TIME_NOT_SET;
    // The end is rebuilt from the stored offset: SetMediaTime with 1000 and 1500 keeps 1000 and
    // 500, and this returns 1000 and 1500.
    CheckPointer(pTimeStart, E_POINTER);
    CheckPointer(pTimeEnd, E_POINTER);
    *pTimeStart = m_MediaStart;
    *pTimeEnd = m_MediaStart + m_MediaEnd;
    return S_OK;
}

STDMETHODIMP CMediaSample::SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd)
{
    if (!pTimeStart) {
        m_dwFlags &= ~Sample_MediaTimeValid;
        return S_OK;
    }
    // Unlike SetTime, a start without an end is refused, and the previous media time stays in
    // force.
    CheckPointer(pTimeEnd, E_POINTER);
    m_MediaStart = *pTimeStart;
    m_MediaEnd = static_cast<LONG>(*pTimeEnd - *pTimeStart);
    m_dwFlags |= Sample_MediaTimeValid;
    return S_OK;
}

// Fills a whole record locally, then copies only as many bytes as the caller has room for. A short
// record is therefore a valid prefix, and its cbData tells how much was written.
STDMETHODIMP CMediaSample::GetProperties(DWORD cbProperties, BYTE* pbProperties)
{
    if (cbProperties == 0)
        return S_OK;
    CheckPointer(pbProperties, E_POINTER);
    AM_SAMPLE2_PROPERTIES props{};
    props.cbData = std::min<DWORD>(cbProperties, sizeof props);
    // The media-time bit is internal to this class; SetProperties rejects it, so it must not show
    // up in a record that a caller may hand back.
    props.dwSampleFlags = m_dwFlags & ~Sample_MediaTimeValid;
    props.dwTypeSpecificFlags = m_dwTypeSpecificFlags;
    props.pbBuffer = m_pBuffer;
    props.cbBuffer = m_cbBuffer;
    props.lActual = m_lActual;
    props.tStart = m_Start;
    props.tStop = m_End;
    props.dwStreamId = m_dwStreamId;
    // This pointer is borrowed, not copied as in GetMediaType. It is valid only until the sample's
    // type is replaced or the sample is released.
    props.pMediaType = (m_dwFlags & AM_SAMPLE_TYPECHANGED) ? m_pMediaType : nullptr;
    std::memcpy(pbProperties, &props, props.cbData);
    return S_OK;
}

// Takes a record that may be cut short and changes only the fields it covers. All checks, and the
// one allocation that can fail, come before the first change, so an error leaves the sample as it
// was.
STDMETHODIMP CMediaSample::SetProperties(DWORD cbProperties, const BYTE* pbProperties)
{
    if (cbProperties == 0)
        return S_OK;
    CheckPointer(pbProperties, E_POINTER);
    if (cbProperties > sizeof(AM_SAMPLE2_PROPERTIES) || cbProperties < sizeof(DWORD))
        return E_INVALIDARG;
    AM_SAMPLE2_PROPERTIES props{};
    std::memcpy(&props, pbProperties, cbProperties);
    if (props.cbData != cbProperties)
        return E_INVALIDARG;
    // A field counts only if it lies wholly inside the record. With cbProperties 12, the three
    // leading DWORDs are covered, so hasFlags is true, while lActual would need 16 bytes and is
    // ignored.
    auto has = [&](std::size_t offset, std::size_t size) { return cbProperties >= offset + size; };
    const bool hasFlags = has(offsetof(AM_SAMPLE2_PROPERTIES, dwSampleFlags), sizeof(DWORD));
    const bool hasType = has(offsetof(AM_SAMPLE2_PROPERTIES, pMediaType), sizeof(void*));
    if (hasFlags) {
        if (props.dwSampleFlags & (~Sample_ValidFlags | Sample_MediaTimeValid))
            return E_INVALIDARG;
        if ((props.dwSampleFlags & AM_SAMPLE_STOPVALID) && !(props.dwSampleFlags & AM_SAMPLE_TIMEVALID))
            return E_INVALIDARG;
        if ((props.dwSampleFlags & AM_SAMPLE_TYPECHANGED) && (!hasType || !props.pMediaType))
            return E_INVALIDARG;
    }
    if (has(offsetof(AM_SAMPLE2_PROPERTIES, pbBuffer), sizeof(void*)) && props.pbBuffer != m_pBuffer)
        return E_INVALIDARG;
    if (has(offsetof(AM_SAMPLE2_PROPERTIES, cbBuffer), sizeof(LONG)) && props.cbBuffer != m_cbBuffer)
        return E_INVALIDARG;
    const bool hasActual = has(offsetof(AM_SAMPLE2_PROPERTIES, lActual), sizeof(LONG));
    if (hasActual && (props.lActual < 0 || props.lActual > m_cbBuffer))
        return E_INVALIDARG;

    // Validated: apply what the record covers.
    if (hasFlags && (props.dwSampleFlags & AM_SAMPLE_TYPECHANGED)) {
        // The copy is made before the old type is deleted, because the record may carry the very
        // pointer that GetProperties gave out.
        AM_MEDIA_TYPE* copy = CreateMediaType(props.pMediaType);
        if (!copy)
            return E_OUTOFMEMORY;
        DeleteMediaType(m_pMediaType);
        m_pMediaType = copy;
    }
    if (has(offsetof(AM_SAMPLE2_PROPERTIES, dwTypeSpecificFlags), sizeof(DWORD)))
        m_dwTypeSpecificFlags = props.dwTypeSpecificFlags;
    if (hasFlags) {
        // A record that covers the flags but lacks the type-changed bit removes the attached type.
        // One too short to cover the flags leaves it alone.
        if (!(props.dwSampleFlags & AM_SAMPLE_TYPECHANGED)) {
            DeleteMediaType(m_pMediaType);
            m_pMediaType = nullptr;
        }
        // The media-time bit is carried over from the old flags, since the record cannot express
        // it.
        m_dwFlags = props.dwSampleFlags | (m_dwFlags & Sample_MediaTimeValid);
    }
    if (hasActual)
        m_lActual = props.lActual;
    // tStart lies before tStop in the record, so covering the stop time means the start is covered
    // too.
    if (has(offsetof(AM_SAMPLE2_PROPERTIES, tStop), sizeof(REFERENCE_TIME))) {
        m_Start = props.tStart;
        m_End = props.tStop;
    } else if (has(offsetof(AM_SAMPLE2_PROPERTIES, tStart), sizeof(REFERENCE_TIME))) {
        m_Start = props.tStart;
    }
    if (has(offsetof(AM_SAMPLE2_PROPERTIES, dwStreamId), sizeof(DWORD)))
        m_dwStreamId = props.dwStreamId;
    return S_OK;
}

// ---- CBaseAllocator ----

void CBaseAllocator::CSampleList::Add(CMediaSample* pSample)
{
    // Samples are added and taken at the head, so the one returned last is lent out first. Callers
    // hold the allocator's lock; the list has none of its own.
    pSample->m_pNext = m_List;
    m_List = pSample;
    ++m_nOnList;
}

CMediaSample* CBaseAllocator::CSampleList::RemoveHead()
{
    CMediaSample* pSample = m_List;
    if (pSample) {
        m_List = pSample->m_pNext;
        pSample->m_pNext = nullptr;
        --m_nOnList;
    }
    return pSample;
}

void CBaseAllocator::CSampleList::Remove(CMediaSample* pSample)
{
    // Walks the links rather than the nodes, so removing the head needs no special case. A sample
    // that is not listed changes nothing.
    CMediaSample** link = &m_List;
    while (*link && *link != pSample)
        link = &(*link)->m_pNext;
    if (*link) {
        *link = pSample->m_pNext;
        pSample->m_pNext = nullptr;
        --m_nOnList;
    }
}

// The semaphore starts at 0, so a wait blocks until NotifySample releases it.
CBaseAllocator::CBaseAllocator(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr, BOOL, BOOL)
    : CUnknown(pName, pUnk), m_hSem(CreateSemaphore(nullptr, 0, 0x7FFFFFFF))
{
    if (!m_hSem && phr)
        *phr = E_OUTOFMEMORY;
}

CBaseAllocator::~CBaseAllocator()
{
    if (m_hSem)
        CloseHandle(m_hSem);
}

STDMETHODIMP CBaseAllocator::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IMemAllocator))
        return GetInterface(static_cast<IMemAllocator*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseAllocator::SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual)
{
    CheckPointer(pRequest, E_POINTER);
    CheckPointer(pActual, E_POINTER);
    CAutoLock lock(this);
    if (m_bCommitted)
        return VFW_E_ALREADY_COMMITTED;
    // The counts differ while any sample is lent, which can still be so after Decommit has cleared
    // m_bCommitted.
    if (m_lAllocated != m_lFree.GetCount())
        return VFW_E_BUFFERS_OUTSTANDING;
    if (pRequest->cBuffers < 0 || pRequest->cbBuffer < 0 || pRequest->cbPrefix < 0 || pRequest->cbAlign < 0)
        return E_INVALIDARG;
    *pActual = *pRequest;
    m_lCount = pRequest->cBuffers;
    m_lSize = pRequest->cbBuffer;
    m_lAlignment = pRequest->cbAlign;
    m_lPrefix = pRequest->cbPrefix;
    // Makes the next Alloc rebuild the samples instead of reusing those made for the old sizes.
    m_bChanged = TRUE;
    return S_OK;
}

STDMETHODIMP CBaseAllocator::GetProperties(ALLOCATOR_PROPERTIES* pActual)
{
    CheckPointer(pActual, E_POINTER);
    CAutoLock lock(this);
    pActual->cBuffers = m_lCount;
    pActual->cbBuffer = m_lSize;
    pActual->cbAlign = m_lAlignment;
    pActual->cbPrefix = m_lPrefix;
    return S_OK;
}

STDMETHODIMP CBaseAllocator::Commit()
{
    CAutoLock lock(this);
    if (m_bCommitted)
        return S_OK;
    m_bCommitted = TRUE;
    if (m_bDecommitInProgress) {
        // The samples never left; the reference of the earlier commit is still held.
        m_bDecommitInProgress = FALSE;
        return S_OK;
    }
    // The base Alloc refuses counts or sizes that are not positive, so a Commit before
    // SetProperties fails here and the commit flag is taken back.
    const HRESULT hr = Alloc();
    if (FAILED(hr)) {
        m_bCommitted = FALSE;
        return hr;
    }
    // This reference keeps the allocator alive while samples point to it. It is dropped once, by
    // Decommit or by the ReleaseBuffer that brings the last sample home.
    AddRef();
    return S_OK;
}

STDMETHODIMP CBaseAllocator::Decommit()
{
    BOOL bRelease = FALSE;
    {
        CAutoLock lock(this);
        // Nothing to undo. A repeated call while samples are still out passes this test, but only
        // marks the decommit as pending again.
        if (!m_bCommitted && !m_bDecommitInProgress)
            return S_OK;
        m_bCommitted = FALSE;
        if (m_lFree.GetCount() < m_lAllocated) {
            m_bDecommitInProgress = TRUE;
        } else {
            // Every sample is back: the memory and the commit's reference go now.
            m_bDecommitInProgress = FALSE;
            Free();
            bRelease = TRUE;
        }
        NotifySample();
    }
    // Release may destroy the allocator along with its lock, so it has to wait until the lock
    // scope has closed.
    if (bRelease)
        Release();
    return S_OK;
}

STDMETHODIMP CBaseAllocator::GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME*, REFERENCE_TIME*, DWORD dwFlags)
{
    CheckPointer(ppBuffer, E_POINTER);
    *ppBuffer = nullptr;
    CMediaSample* pSample = nullptr;
    for (;;) {
        {
            CAutoLock lock(this);
            if (!m_bCommitted)
                return VFW_E_NOT_COMMITTED;
            pSample = m_lFree.RemoveHead();
            if (!pSample) {
                if (dwFlags & AM_GBF_NOWAIT)
                    return VFW_E_TIMEOUT;
                // Registered under the same lock that found the list empty, so a sample returned
                // right afterwards counts this thread. The semaphore keeps that signal even if the
                // wait below has not begun.
                ++m_lWaiting;
            }
        }
        if (pSample)
            break;
        // Waiting happens outside the lock, since ReleaseBuffer and Decommit need it to wake this
        // thread. A wake-up promises no sample: another thread may have taken it or the allocator
        // may be decommitted, so the loop checks both again.
        WaitForSingleObject(m_hSem, INFINITE);
    }
    // The sample is already off the list and belongs to this thread alone, so the count is set
    // without the lock.
    pSample->m_cRef = 1;
    *ppBuffer = pSample;
    return S_OK;
}

STDMETHODIMP CBaseAllocator::ReleaseBuffer(IMediaSample* pSample)
{
    CheckPointer(pSample, E_POINTER);
    BOOL bRelease = FALSE;
    {
        CAutoLock lock(this);
        m_lFree.Add(static_cast<CMediaSample*>(pSample));
        NotifySample();
        // The last sample to return completes a decommit that had to wait: with 3 allocated, that
        // is when the list reaches 3.
        if (m_bDecommitInProgress && m_lFree.GetCount() == m_lAllocated) {
            Free();
            m_bDecommitInProgress = FALSE;
            bRelease = TRUE;
        }
    }
    if (bRelease)
        Release();
    return S_OK;
}

HRESULT CBaseAllocator::Alloc()
{
    // Returns S_OK when the derived class must build samples, and S_FALSE when the existing ones
    // are all idle and still match the properties.
    if (m_lCount <= 0 || m_lSize <= 0 || m_lAlignment <= 0)
        return VFW_E_SIZENOTSET;
    if (m_lFree.GetCount() == m_lAllocated && !m_bChanged && m_lAllocated > 0)
        return S_FALSE;
    return S_OK;
}

// Called with the lock held. Every registered waiter is woken, even for a single returned sample;
// those that find none register again in GetBuffer.
void CBaseAllocator::NotifySample()
{
    if (m_lWaiting != 0) {
        ReleaseSemaphore(m_hSem, m_lWaiting, nullptr);
        m_lWaiting = 0;
    }
}

// ---- CMemAllocator ----

CMemAllocator::CMemAllocator(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr) : CBaseAllocator(pName, pUnk, phr) {}

CMemAllocator::~CMemAllocator()
{
    // A committed allocator holds a reference to itself, so it is never
    // destroyed while committed.
    ReallyFree();
}

CUnknown* CMemAllocator::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) CMemAllocator(u"CMemAllocator", pUnk, phr);
}

STDMETHODIMP CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual)
{
    CheckPointer(pRequest, E_POINTER);
    CheckPointer(pActual, E_POINTER);
    CAutoLock lock(this);
    if (m_bCommitted)
        return VFW_E_ALREADY_COMMITTED;
    if (m_lAllocated != m_lFree.GetCount())
        return VFW_E_BUFFERS_OUTSTANDING;
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16 and
    // is refused. Zero must be caught here, before it is used as a divisor.
    if (pRequest->cbAlign == 0 || (pRequest->cbAlign & (pRequest->cbAlign - 1)) != 0)
        return VFW_E_BADALIGN;
    if (pRequest->cBuffers < 0 || pRequest->cbBuffer < 0 || pRequest->cbPrefix < 0 || pRequest->cbAlign < 0)
        return E_INVALIDARG;
    // The sum is 64-bit so that adding the prefix cannot overflow. With buffer 1000, prefix 4 and
    // alignment 16, 1004 is rounded up to 1008, and the buffer size becomes 1004.
    LONGLONG size = static_cast<LONGLONG>(pRequest->cbBuffer) + pRequest->cbPrefix;
    const LONGLONG remainder = size % pRequest->cbAlign;
    if (remainder != 0)
        size += pRequest->cbAlign - remainder;
    if (size - pRequest->cbPrefix > 0x7FFFFFFF)
        return E_INVALIDARG;
    pActual->cbBuffer = m_lSize = static_cast<LONG>(size - pRequest->cbPrefix);
    pActual->cBuffers = m_lCount = pRequest->cBuffers;
    pActual->cbAlign = m_lAlignment = pRequest->cbAlign;
    pActual->cbPrefix = m_lPrefix = pRequest->cbPrefix;
    m_bChanged = TRUE;
    return S_OK;
}

namespace {
constexpr std::size_t kBlockAlignment = 64;
}

HRESULT CMemAllocator::Alloc()
{
    CAutoLock lock(this);
    HRESULT hr = CBaseAllocator::Alloc();
    if (FAILED(hr))
        return hr;
    // Free keeps the memory, so a new commit with unchanged properties reuses the same block and
    // samples.
    if (hr == S_FALSE)
        return S_OK;
    // Commit returns early while a decommit is pending, so every sample is on the free list here
    // and ReallyFree deletes them all.
    if (m_pBuffer)
        ReallyFree();
    LONGLONG alignedSize = static_cast<LONGLONG>(m_lSize) + m_lPrefix;
    if (m_lAlignment > 1) {
        const LONGLONG remainder = alignedSize % m_lAlignment;
        if (remainder)
            alignedSize += m_lAlignment - remainder;
    }
    // Continuing that example, the stride is 1008 and 3 buffers take 3024 bytes.
    const LONGLONG total = alignedSize * m_lCount;
    if (total <= 0 || total > (LONGLONG(1) << 40))
        return E_OUTOFMEMORY;
    const std::size_t alignment = std::max<std::size_t>(kBlockAlignment, static_cast<std::size_t>(m_lAlignment));
    m_pBuffer =
        static_cast<BYTE*>(::operator new(static_cast<std::size_t>(total), std::align_val_t(alignment), std::nothrow));
    if (!m_pBuffer)
        return E_OUTOFMEMORY;
    // Kept because the aligned delete in ReallyFree must be given the same alignment as this
    // allocation.
    m_lBufferAlignment = alignment;
    BYTE* next = m_pBuffer;
    for (LONG i = 0; i < m_lCount; ++i, next += alignedSize) {
        // The sample's pointer lies just past its prefix, so it is the start of the prefix that
        // falls on the alignment boundary.
        auto* pSample =
            new (std::nothrow) CMediaSample(u"Default memory media sample", this, &hr, next + m_lPrefix, m_lSize);
        // The samples made so far stay listed and counted, and m_bChanged is still set, so the
        // next Alloc frees them and starts over.
        if (!pSample)
            return E_OUTOFMEMORY;
        m_lFree.Add(pSample);
        ++m_lAllocated;
    }
    m_bChanged = FALSE;
    return S_OK;
}

void CMemAllocator::Free()
{
    // The memory stays until the properties change or the allocator goes.
}

void CMemAllocator::ReallyFree()
{
    // Reaches only idle samples, so none may be lent out when this runs. They go before the block
    // because their buffers point into it.
    while (CMediaSample* pSample = m_lFree.RemoveHead())
        delete pSample;
    m_lAllocated = 0;
    if (m_pBuffer) {
        ::operator delete(m_pBuffer, std::align_val_t(m_lBufferAlignment));
        m_pBuffer = nullptr;
    }
}

HRESULT CreateMemoryAllocator(IMemAllocator** ppAllocator)
{
    CheckPointer(ppAllocator, E_POINTER);
    *ppAllocator = nullptr;
    HRESULT hr = S_OK;
    auto* allocator = new (std::nothrow) CMemAllocator(u"CMemAllocator", nullptr, &hr);
    if (!allocator)
        return E_OUTOFMEMORY;
    // A temporary reference held across the query. If construction or the query failed, dropping
    // it destroys the allocator; otherwise the caller's reference keeps it alive.
    allocator->NonDelegatingAddRef();
    if (SUCCEEDED(hr))
        hr = allocator->NonDelegatingQueryInterface(__uuidof(IMemAllocator), reinterpret_cast<void**>(ppAllocator));
    allocator->NonDelegatingRelease();
    return hr;
}
