/*
 * Serves a local file's bytes to a downstream splitter that pulls them through IAsyncReader. Load
 * opens the file, guesses the stream type from its first bytes and only then lets the single
 * output pin appear. A connected splitter reads directly with SyncRead or SyncReadAligned, or
 * queues samples with Request and collects them with WaitForNext. Request does its reading before
 * it returns, so there is no worker thread and the queue holds finished samples only. All reads
 * end in CFileSource::ReadAt, where one lock covers the shared file position.
 */
#include <platform/dshow/ffmpeg/FileSource.h>

#include <platform/dshow/Allocator.h>
#include <platform/dshow/BasePin.h>
#include <platform/dshow/Errors.h>
#include <platform/dshow/Wide_p.h>

#include <platform/com/TaskMem.h>

#include <QFile>

#include <cstring>
#include <deque>
#include <mutex>
#include <new>

namespace tavex::dshow {

namespace {

// Registered without a subtype, as the actual one is known only once a file has been loaded.
const AMOVIESETUP_MEDIATYPE kStreamType = {&MEDIATYPE_Stream, &GUID_NULL};
const AMOVIESETUP_PIN kOutputPin = {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kStreamType};
// Sources are created for files, never inserted between pins.
AMOVIESETUP_FILTER kSetup = {&CLSID_AsyncReader, u"File Source (Async.)", MERIT_UNLIKELY, 1, &kOutputPin};

class CFileSource;

// The pulling side of the filter. It is a member of CFileSource and reaches the file through a
// plain back pointer, so it adds no reference to its owner.
class CAsyncOutputPin final : public CBasePin, public IAsyncReader
{
public:
    CAsyncOutputPin(CFileSource* filter, CCritSec* lock, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        // A splitter finds the reader by asking the connected pin for this interface.
        if (riid == __uuidof(IAsyncReader))
            return GetInterface(static_cast<IAsyncReader*>(this), ppv);
        return CBasePin::NonDelegatingQueryInterface(riid, ppv);
    }

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    // The reader is pulled, not pushed: the peer must be an input that takes it.
    HRESULT CheckConnect(IPin* pPin) override { return CBasePin::CheckConnect(pPin); }

    STDMETHODIMP RequestAllocator(IMemAllocator* pPreferred, ALLOCATOR_PROPERTIES* pProps,
                                  IMemAllocator** ppActual) override;
    STDMETHODIMP Request(IMediaSample* pSample, DWORD_PTR dwUser) override;
    STDMETHODIMP WaitForNext(DWORD dwTimeout, IMediaSample** ppSample, DWORD_PTR* pdwUser) override;
    STDMETHODIMP SyncReadAligned(IMediaSample* pSample) override;
    STDMETHODIMP SyncRead(LONGLONG llPosition, LONG lLength, BYTE* pBuffer) override;
    STDMETHODIMP Length(LONGLONG* pTotal, LONGLONG* pAvailable) override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;

private:
    HRESULT ReadSample(IMediaSample* pSample);

    CFileSource* m_source;
    // Guards the queue and the flush flag. It is not held during a file read, so a slow disk does
    // not block a flush or WaitForNext.
    std::mutex m_queueLock;
    // Samples already read, oldest first, each with the caller's token and one reference of its
    // own.
    std::deque<std::pair<IMediaSample*, DWORD_PTR>> m_done;
    // While set, Request turns new work away; samples already queued can still be collected.
    bool m_flushing = false;
};

// Holds the open file and its type. The object serves one file: after a successful Load a second
// one is refused, whereas a Load that could not open its file may be tried again.
class CFileSource final : public CBaseFilter, public IFileSourceFilter
{
public:
    CFileSource(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseFilter(u"File Source (Async.)", pUnk, &m_filterLock, CLSID_AsyncReader, phr),
          m_pin(this, &m_filterLock, phr)
    {
    }

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        if (riid == __uuidof(IFileSourceFilter))
            return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }

    // No pin is shown before a file is open, since its type is not yet known; GetPin applies the
    // same test.
    int GetPinCount() override { return m_file.isOpen() ? 1 : 0; }
    CBasePin* GetPin(int n) override { return n == 0 && m_file.isOpen() ? &m_pin : nullptr; }
    LPAMOVIESETUP_FILTER GetSetupData() override { return &kSetup; }

    STDMETHODIMP Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override
    {
        CheckPointer(pszFileName, E_POINTER);
        CAutoLock lock(&m_filterLock);
        if (m_file.isOpen())
            return E_UNEXPECTED;
        m_name = ToQString(pszFileName);
        m_file.setFileName(m_name);
        if (!m_file.exists())
            return HRESULT_FILE_NOT_FOUND;
        if (!m_file.open(QIODevice::ReadOnly))
            return E_ACCESSDENIED;
        // Taken once; a file that grows later still reports this length.
        m_length = m_file.size();
        // Sixteen bytes cover the longest signature StreamSubtypeOf compares. A shorter file
        // yields fewer, and a read error counts as none.
        BYTE head[16] = {};
        const qint64 got = m_file.read(reinterpret_cast<char*>(head), sizeof head);
        m_type.InitMediaType();
        m_type.SetType(&MEDIATYPE_Stream);
        GUID subtype = StreamSubtypeOf(head, got > 0 ? size_t(got) : 0);
        m_type.SetSubtype(&subtype);
        // A type given by the caller overrides the guess as a whole, unless its major type is
        // GUID_NULL.
        if (pmt && pmt->majortype != GUID_NULL)
            m_type = *pmt;
        // The pin count has just gone from 0 to 1; the new version tells existing pin enumerators
        // that they are out of date.
        IncrementPinVersion();
        return S_OK;
    }
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override
    {
        CheckPointer(ppszFileName, E_POINTER);
        *ppszFileName = nullptr;
        CAutoLock lock(&m_filterLock);
        if (!m_file.isOpen())
            return E_FAIL;
        HRESULT hr = AMGetWideString(Utf16(m_name), ppszFileName);
        // The type is optional and is copied only once the name has been handed out.
        if (SUCCEEDED(hr) && pmt)
            hr = CopyMediaType(pmt, &m_type);
        return hr;
    }

    // Reads at a position; the bytes read, or -1.
    qint64 ReadAt(LONGLONG position, LONG length, BYTE* buffer)
    {
        // Seek and read have to be one step: two threads sharing the file position would otherwise
        // read from each other's place.
        std::lock_guard lock(m_readLock);
        if (position < 0 || !m_file.seek(position))
            return -1;
        // Near the end of the file this returns fewer bytes than asked; callers turn that into
        // S_FALSE.
        return m_file.read(reinterpret_cast<char*>(buffer), length);
    }
    LONGLONG FileLength() const { return m_length; }
    const CMediaType& StreamType() const { return m_type; }

private:
    // Declared ahead of the pin, which is handed its address on construction.
    CCritSec m_filterLock;
    CAsyncOutputPin m_pin;
    // Separate from the filter lock, so a read does not hold up calls on the filter itself.
    std::mutex m_readLock;
    QFile m_file;
    QString m_name;
    LONGLONG m_length = 0;
    CMediaType m_type;
};

CAsyncOutputPin::CAsyncOutputPin(CFileSource* filter, CCritSec* lock, HRESULT* phr)
    : CBasePin(u"Async output", filter, lock, phr, u"Output", PINDIR_OUTPUT), m_source(filter)
{
}

// A proposal without a subtype matches any file. A specific subtype must equal the file's, so a
// file of unrecognised content, whose own subtype is GUID_NULL, refuses it. S_FALSE is the
// refusal.
HRESULT CAsyncOutputPin::CheckMediaType(const CMediaType* pmt)
{
    const CMediaType& mine = m_source->StreamType();
    if (pmt->majortype != mine.majortype)
        return S_FALSE;
    if (pmt->subtype != GUID_NULL && pmt->subtype != mine.subtype)
        return S_FALSE;
    return S_OK;
}

HRESULT CAsyncOutputPin::GetMediaType(int iPosition, CMediaType* pMediaType)
{
    if (iPosition < 0)
        return E_INVALIDARG;
    // There is exactly one type to offer, the one fixed by Load.
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    *pMediaType = m_source->StreamType();
    return S_OK;
}

STDMETHODIMP CAsyncOutputPin::RequestAllocator(IMemAllocator* pPreferred, ALLOCATOR_PROPERTIES* pProps,
                                               IMemAllocator** ppActual)
{
    CheckPointer(pProps, E_POINTER);
    CheckPointer(ppActual, E_POINTER);
    *ppActual = nullptr;
    IMemAllocator* alloc = pPreferred;
    if (alloc) {
        // Adds a reference so that both branches hold one of their own: it is released if the
        // properties are refused and passes to the caller otherwise.
        alloc->AddRef();
    } else {
        const HRESULT hr = CreateMemoryAllocator(&alloc);
        if (FAILED(hr))
            return hr;
    }
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = alloc->SetProperties(pProps, &actual);
    if (FAILED(hr)) {
        alloc->Release();
        return hr;
    }
    *ppActual = alloc;
    return S_OK;
}

HRESULT CAsyncOutputPin::ReadSample(IMediaSample* pSample)
{
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    HRESULT hr = pSample->GetTime(&start, &stop);
    if (FAILED(hr))
        return hr;
    // Sample times carry byte positions multiplied by UNITS (10,000,000). A start of
    // 655,360,000,000 is byte 65,536; with a stop of 983,040,000,000 the length is 32,768.
    const LONGLONG position = start / UNITS;
    LONG length = LONG((stop - start) / UNITS);
    // Checked before reading, as the file would otherwise be read past the end of the sample's
    // buffer.
    if (length > pSample->GetSize())
        return E_INVALIDARG;
    BYTE* buffer = nullptr;
    pSample->GetPointer(&buffer);
    const qint64 got = m_source->ReadAt(position, length, buffer);
    if (got < 0)
        return E_FAIL;
    // The count really read is stored, so a sample cut short by the end of the file says how much
    // of it is valid.
    pSample->SetActualDataLength(LONG(got));
    return got == length ? S_OK : S_FALSE;
}

STDMETHODIMP CAsyncOutputPin::Request(IMediaSample* pSample, DWORD_PTR dwUser)
{
    CheckPointer(pSample, E_POINTER);
    {
        // Held only for the test and released before the read.
        std::lock_guard lock(m_queueLock);
        if (m_flushing)
            return VFW_E_WRONG_STATE;
    }
    // A failed read is answered here and never queued. A short one (S_FALSE) is queued like a full
    // one and shows only in the sample's data length.
    const HRESULT hr = ReadSample(pSample);
    if (FAILED(hr))
        return hr;
    std::lock_guard lock(m_queueLock);
    // Keeps the sample alive in the queue; WaitForNext passes this reference on to its caller.
    pSample->AddRef();
    m_done.emplace_back(pSample, dwUser);
    return S_OK;
}

// The timeout is ignored: an empty queue is answered at once, with VFW_E_WRONG_STATE during a
// flush and VFW_E_TIMEOUT otherwise.
STDMETHODIMP CAsyncOutputPin::WaitForNext(DWORD, IMediaSample** ppSample, DWORD_PTR* pdwUser)
{
    CheckPointer(ppSample, E_POINTER);
    *ppSample = nullptr;
    std::lock_guard lock(m_queueLock);
    if (m_done.empty())
        return m_flushing ? VFW_E_WRONG_STATE : VFW_E_TIMEOUT;
    *ppSample = m_done.front().first; // the reference taken in Request
    if (pdwUser)
        *pdwUser = m_done.front().second;
    m_done.pop_front();
    return S_OK;
}

// The same read as Request makes, without the queue; the flush flag plays no part in it.
STDMETHODIMP CAsyncOutputPin::SyncReadAligned(IMediaSample* pSample)
{
    CheckPointer(pSample, E_POINTER);
    return ReadSample(pSample);
}

// Position and length are plain bytes here, not multiplied by UNITS as in sample times.
STDMETHODIMP CAsyncOutputPin::SyncRead(LONGLONG llPosition, LONG lLength, BYTE* pBuffer)
{
    CheckPointer(pBuffer, E_POINTER);
    if (lLength < 0)
        return E_INVALIDARG;
    const qint64 got = m_source->ReadAt(llPosition, lLength, pBuffer);
    if (got < 0)
        return E_FAIL;
    return got == lLength ? S_OK : S_FALSE;
}

STDMETHODIMP CAsyncOutputPin::Length(LONGLONG* pTotal, LONGLONG* pAvailable)
{
    CheckPointer(pTotal, E_POINTER);
    *pTotal = m_source->FileLength();
    // A local file is there in full, so the available length equals the total.
    if (pAvailable)
        *pAvailable = *pTotal;
    return S_OK;
}

// Only raises the flag. Queued samples are not dropped: WaitForNext keeps handing them out, each
// with its reference, until the queue is empty.
STDMETHODIMP CAsyncOutputPin::BeginFlush()
{
    std::lock_guard lock(m_queueLock);
    m_flushing = true;
    return S_OK;
}

// Lets Request accept work again; whatever is still queued stays there.
STDMETHODIMP CAsyncOutputPin::EndFlush()
{
    std::lock_guard lock(m_queueLock);
    m_flushing = false;
    return S_OK;
}

} // namespace

// Each test checks the size before it looks at the bytes, so a short or empty head falls through
// to GUID_NULL.
GUID StreamSubtypeOf(const BYTE* head, size_t size)
{
    static const BYTE kAsfHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                        0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    // A RIFF file names its kind at offset 8, after the tag and a four-byte size, hence at least
    // 12 bytes.
    if (size >= 12 && std::memcmp(head, "RIFF", 4) == 0) {
        if (std::memcmp(head + 8, "AVI ", 4) == 0)
            return MEDIASUBTYPE_Avi;
        if (std::memcmp(head + 8, "WAVE", 4) == 0)
            return MEDIASUBTYPE_WAVE;
    }
    if (size >= 16 && std::memcmp(head, kAsfHeader, 16) == 0)
        return MEDIASUBTYPE_Asf;
    // An MP3 file may begin with an ID3 tag in front of its first audio frame.
    if (size >= 3 && std::memcmp(head, "ID3", 3) == 0)
        return kMpeg1AudioStream;
    // The MPEG audio sync is eleven set bits: 0xFF 0xFB passes, as 0xFB & 0xE0 is 0xE0, while 0xFF
    // 0x1B gives 0 and fails. As the loosest test it comes last.
    if (size >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0)
        return kMpeg1AudioStream;
    return GUID_NULL;
}

// Only a failed allocation is reported here; the constructors receive phr for errors of their own,
// and the object is returned in either case.
CUnknown* CreateFileSourceInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* source = new (std::nothrow) CFileSource(pUnk, phr);
    if (!source && phr)
        *phr = E_OUTOFMEMORY;
    return source;
}

const AMOVIESETUP_FILTER* FileSourceSetup()
{
    return &kSetup;
}

} // namespace tavex::dshow
