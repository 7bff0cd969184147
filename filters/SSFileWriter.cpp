/*
 * Stores incoming samples in a stream of an IStorage that the caller supplies, reading each
 * sample's times as byte positions. The stream is made by CreateOutputStream, which needs a
 * storage, a stream name and a file name; SetFileName, Run and Stop each try it, so SetStorage and
 * SetStreamName normally come first. Samples arrive through the input pin and end in Write, unless
 * the upstream filter takes the IStream from the pin and writes to it directly.
 */
#include <filters/FilterFactories.h>
#include <filters/SSFileWriter.h>

#include <platform/com/TaskMem.h>

#include <new>

namespace tavex::filters {

namespace {

constexpr HRESULT kInvalidName = 123;     // the system's code for an invalid name
constexpr HRESULT kFileNameTooLong = 206; // and for a file name that is too long

} // namespace

// The writer's only pin. It accepts any media type, since only the times and bytes of a sample
// matter, and passes each sample on to the writer. m_writer is a plain pointer without a
// reference: the writer owns the pin and outlives it.
class CSSFileWriterInputPin final : public CRenderedInputPin
{
public:
    CSSFileWriterInputPin(CSSFileWriter* writer, CCritSec* lock, HRESULT* phr)
        : CRenderedInputPin(u"SS writer input", writer, lock, phr, u"Input"), m_writer(writer)
    {
    }
    // An upstream multiplexer that asks for IStream writes through the
    // storage stream itself.
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        if (riid == __uuidof(IStream)) {
            IStream* stream = m_writer->Stream();
            if (!stream) {
                *ppv = nullptr;
                return E_NOINTERFACE;
            }
            // A query hands out a counted reference, so the caller's Release leaves the writer's
            // own one intact.
            stream->AddRef();
            *ppv = stream;
            return S_OK;
        }
        return CRenderedInputPin::NonDelegatingQueryInterface(riid, ppv);
    }
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    // The pin proposes no type, so a connection uses one that the upstream pin offers.
    HRESULT GetMediaType(int, CMediaType*) override { return E_UNEXPECTED; }
    HRESULT CompleteConnect(IPin*) override { return S_OK; }
    STDMETHODIMP Receive(IMediaSample* pSample) override { return m_writer->Write(pSample); }
    STDMETHODIMP ReceiveCanBlock() override { return S_FALSE; }
    STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
    STDMETHODIMP EndOfStream() override
    {
        // Waits for a Write in progress, so the end is not reported while a sample is still being
        // stored.
        CAutoLock lock(m_writer->ReceiveLock());
        return CRenderedInputPin::EndOfStream();
    }

private:
    CSSFileWriter* m_writer;
};

CSSFileWriter::CSSFileWriter(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(u"Plindorex Structured Storage Writer", pUnk, &m_filterLock, CLSID_SSFileWriter, phr)
{
    m_pin = std::make_unique<CSSFileWriterInputPin>(this, &m_filterLock, phr);
}

CSSFileWriter::~CSSFileWriter()
{
    // The stream is released before the storage that contains it.
    if (m_pStream)
        m_pStream->Release();
    if (m_pStorage)
        m_pStorage->Release();
    if (m_pPosition)
        m_pPosition->Release();
}

CBasePin* CSSFileWriter::GetPin(int n)
{
    return n == 0 ? m_pin.get() : nullptr;
}

STDMETHODIMP CSSFileWriter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    CAutoLock lock(&m_filterLock);
    if (riid == __uuidof(IFileSinkFilter2))
        return GetInterface(static_cast<IFileSinkFilter2*>(this), ppv);
    if (riid == __uuidof(ISSFileWriter))
        return GetInterface(static_cast<ISSFileWriter*>(this), ppv);
    if (riid == __uuidof(IMediaPosition) || riid == __uuidof(IMediaSeeking)) {
        if (!m_pPosition) {
            // Seeking is forwarded upstream through the input pin by a helper object, made at the
            // first request and kept for later ones. After a failure the pointer is null again, so
            // the next request makes a new attempt.
            const HRESULT hr = CreatePosPassThru(GetOwner(), FALSE, m_pin.get(), &m_pPosition);
            if (FAILED(hr)) {
                m_pPosition = nullptr;
                return hr;
            }
        }
        return m_pPosition->QueryInterface(riid, ppv);
    }
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

// Call with m_filterLock held. Once the stream exists this returns at once, which matters because
// STGM_CREATE replaces a stream of the same name: a second creation from Run or Stop would lose
// what was written. The file name only has to be non-empty; nothing here opens it.
HRESULT CSSFileWriter::CreateOutputStream()
{
    if (m_pStream && m_pStorage)
        return S_OK;
    if (m_fileName.IsEmpty() || m_streamName.IsEmpty())
        return kInvalidName;
    // Overwrite mode deletes no file: the stream lives in the caller's
    // storage, and the name may be that storage's own file.
    if (!m_pStorage)
        return E_FAIL;
    IStream* stream = nullptr;
    const HRESULT hr =
        m_pStorage->CreateStream(m_streamName, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream);
    if (FAILED(hr) || !stream)
        return E_FAIL;
    m_pStream = stream;
    return S_OK;
}

STDMETHODIMP CSSFileWriter::Run(REFERENCE_TIME tStart)
{
    CAutoLock lock(&m_filterLock);
    m_bWriteError = FALSE;
    // The result is ignored: without a stream the filter still runs, and Write drops the samples.
    CreateOutputStream();
    return CBaseFilter::Run(tStart);
}

STDMETHODIMP CSSFileWriter::Stop()
{
    CAutoLock lock(&m_filterLock);
    // Makes the stream even if the filter never ran, provided the storage and names are set, but
    // not after a write error.
    if (!m_bWriteError)
        CreateOutputStream();
    return CBaseFilter::Stop();
}

STDMETHODIMP CSSFileWriter::SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*)
{
    CheckPointer(pszFileName, E_POINTER);
    CAutoLock lock(&m_filterLock);
    const CString name(pszFileName);
    // A name of 260 characters passes and one of 261 is refused, before the earlier name is
    // touched.
    if (name.GetLength() > 260)
        return kFileNameTooLong;
    m_fileName = name;
    m_bWriteError = FALSE;
    // The name is kept even if this fails. With a stream name but no storage the call gives
    // E_FAIL, and a later Run or Stop tries again.
    return CreateOutputStream();
}

STDMETHODIMP CSSFileWriter::GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt)
{
    CheckPointer(ppszFileName, E_POINTER);
    *ppszFileName = nullptr;
    CAutoLock lock(&m_filterLock);
    if (!m_fileName.IsEmpty()) {
        const HRESULT hr = AMGetWideString(m_fileName, ppszFileName);
        if (FAILED(hr))
            return hr;
    }
    // The writer keeps no type, so the caller gets an empty one with no format block to free.
    if (pmt)
        *pmt = AM_MEDIA_TYPE{};
    return S_OK;
}

STDMETHODIMP CSSFileWriter::SetMode(DWORD dwFlags)
{
    // Only the overwrite bit is remembered, so GetMode does not report other flags.
    m_bOverwrite = (dwFlags & AM_FILE_OVERWRITE) ? TRUE : FALSE;
    return S_OK;
}

STDMETHODIMP CSSFileWriter::GetMode(DWORD* pdwFlags)
{
    CheckPointer(pdwFlags, E_POINTER);
    *pdwFlags = m_bOverwrite ? AM_FILE_OVERWRITE : 0;
    return S_OK;
}

STDMETHODIMP CSSFileWriter::SetStreamName(LPCWSTR pszStreamName)
{
    // Only stores the name; a stream is created at the next SetFileName, Run or Stop.
    CAutoLock lock(&m_filterLock);
    m_streamName = CString(pszStreamName ? pszStreamName : u"");
    return S_OK;
}

STDMETHODIMP CSSFileWriter::SetStorage(IStorage* pStorage)
{
    CAutoLock lock(&m_filterLock);
    if (pStorage == m_pStorage)
        return S_OK;
    // The filter holds its own reference to the storage, taken on the new one before the old is
    // released. Null just lets go of the old one.
    if (pStorage)
        pStorage->AddRef();
    if (m_pStorage)
        m_pStorage->Release();
    m_pStorage = pStorage;
    return S_OK;
}

HRESULT CSSFileWriter::Write(IMediaSample* pSample)
{
    CheckPointer(pSample, E_POINTER);
    CAutoLock lock(&m_receiveLock);
    if (!m_pStorage || !m_pStream)
        return S_OK; // before the stream exists: dropped
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    pSample->GetTime(&start, &stop);
    BYTE* data = nullptr;
    HRESULT hr = pSample->GetPointer(&data);
    if (FAILED(hr))
        return hr;
    // The start time is the byte offset and the difference is the byte count: start 4096 and stop
    // 4608 write 512 bytes at offset 4096. A length of 0 succeeds without writing.
    const LONGLONG length = stop - start;
    // The length comes from the times; it never reaches past the buffer.
    bool failed = start < 0 || length < 0 || length > pSample->GetSize();
    if (!failed && length > 0) {
        LARGE_INTEGER at;
        at.QuadPart = start;
        ULONG written = 0;
        // Seeking for every sample lets upstream go back and rewrite earlier bytes, such as a
        // header at offset 0.
        hr = m_pStream->Seek(at, STREAM_SEEK_SET, nullptr);
        if (SUCCEEDED(hr))
            hr = m_pStream->Write(data, ULONG(length), &written);
        // A short write is a failure too.
        failed = FAILED(hr) || written != ULONG(length);
    }
    if (!failed)
        return S_OK;
    // Set before Stop, which reads the flag and then leaves out CreateOutputStream.
    m_bWriteError = TRUE;
    Stop();
    return E_FAIL;
}

CUnknown* CreateSSFileWriter(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) CSSFileWriter(pUnk, phr);
}

} // namespace tavex::filters
