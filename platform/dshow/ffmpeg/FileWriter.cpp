#include <platform/dshow/ffmpeg/Writers.h>

#include <platform/dshow/Errors.h>
#include <platform/dshow/InputPin.h>
#include <platform/dshow/Wide_p.h>

#include <QSaveFile>

#include <memory>
#include <mutex>
#include <new>

namespace tavex::dshow {

namespace {

const AMOVIESETUP_MEDIATYPE kStreamType = {&MEDIATYPE_Stream, &GUID_NULL};
const AMOVIESETUP_PIN kInputPin = {u"in", TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kStreamType};
AMOVIESETUP_FILTER kSetup = {&CLSID_FileWriter, u"File writer", MERIT_DO_NOT_USE, 1, &kInputPin};

class CFileWriter;

class CWriterInputPin final : public CRenderedInputPin
{
public:
    CWriterInputPin(CFileWriter* filter, CCritSec* lock, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override
    {
        return pmt->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
    }
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    HRESULT Active() override;
    HRESULT Inactive() override;

private:
    CFileWriter* m_writer;
};

// Writes into a temporary file beside the target, which replaces the target
// only when the stream has ended: a stopped or failed write leaves an
// existing file as it was.
class CFileWriter final : public CBaseFilter, public IFileSinkFilter2
{
public:
    CFileWriter(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseFilter(u"File writer", pUnk, &m_filterLock, CLSID_FileWriter, phr), m_pin(this, &m_filterLock, phr)
    {
    }

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        if (riid == __uuidof(IFileSinkFilter) || riid == __uuidof(IFileSinkFilter2))
            return GetInterface(static_cast<IFileSinkFilter2*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
    LPAMOVIESETUP_FILTER GetSetupData() override { return &kSetup; }

    STDMETHODIMP SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*) override
    {
        CheckPointer(pszFileName, E_POINTER);
        CAutoLock lock(&m_filterLock);
        if (!IsStopped())
            return VFW_E_NOT_STOPPED;
        m_name = ToQString(pszFileName);
        return m_name.isEmpty() ? E_INVALIDARG : S_OK;
    }
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override
    {
        CheckPointer(ppszFileName, E_POINTER);
        *ppszFileName = nullptr;
        CAutoLock lock(&m_filterLock);
        if (m_name.isEmpty())
            return E_FAIL;
        if (pmt) {
            CMediaType type(&MEDIATYPE_Stream);
            CopyMediaType(pmt, &type);
        }
        return AMGetWideString(Utf16(m_name), ppszFileName);
    }
    STDMETHODIMP SetMode(DWORD dwFlags) override
    {
        if (dwFlags & ~AM_FILE_OVERWRITE)
            return E_INVALIDARG;
        m_mode = dwFlags;
        return S_OK;
    }
    STDMETHODIMP GetMode(DWORD* pdwFlags) override
    {
        CheckPointer(pdwFlags, E_POINTER);
        *pdwFlags = m_mode;
        return S_OK;
    }

    HRESULT Open()
    {
        std::lock_guard lock(m_fileLock);
        if (m_name.isEmpty())
            return E_FAIL;
        m_file = std::make_unique<QSaveFile>(m_name);
        if (!m_file->open(QIODevice::WriteOnly)) {
            m_file.reset();
            return E_ACCESSDENIED;
        }
        return S_OK;
    }
    HRESULT Write(IMediaSample* sample)
    {
        std::lock_guard lock(m_fileLock);
        if (!m_file)
            return VFW_E_WRONG_STATE;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        if (FAILED(sample->GetTime(&start, &stop)))
            start = m_file->pos() * UNITS; // untimed: append
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const LONG length = sample->GetActualDataLength();
        if (!m_file->seek(start / UNITS) || m_file->write(reinterpret_cast<const char*>(data), length) != length) {
            m_file->cancelWriting();
            return E_FAIL;
        }
        return S_OK;
    }
    HRESULT Finish(bool keep)
    {
        std::lock_guard lock(m_fileLock);
        if (!m_file)
            return S_OK;
        HRESULT hr = S_OK;
        if (keep) {
            if (!m_file->commit())
                hr = E_FAIL;
        } else {
            m_file->cancelWriting();
        }
        m_file.reset();
        return hr;
    }

private:
    CCritSec m_filterLock;
    CWriterInputPin m_pin;
    std::mutex m_fileLock;
    std::unique_ptr<QSaveFile> m_file;
    QString m_name;
    DWORD m_mode = 0;
};

CWriterInputPin::CWriterInputPin(CFileWriter* filter, CCritSec* lock, HRESULT* phr)
    : CRenderedInputPin(u"Writer input", filter, lock, phr, u"in"), m_writer(filter)
{
}

STDMETHODIMP CWriterInputPin::Receive(IMediaSample* pSample)
{
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    hr = m_writer->Write(pSample);
    if (FAILED(hr))
        m_writer->NotifyEvent(EC_ERRORABORT, hr, 0);
    return hr;
}

STDMETHODIMP CWriterInputPin::EndOfStream()
{
    const HRESULT hr = m_writer->Finish(true);
    if (FAILED(hr))
        m_writer->NotifyEvent(EC_ERRORABORT, hr, 0);
    return CRenderedInputPin::EndOfStream();
}

HRESULT CWriterInputPin::Active()
{
    const HRESULT hr = m_writer->Open();
    if (FAILED(hr))
        return hr;
    return CRenderedInputPin::Active();
}

HRESULT CWriterInputPin::Inactive()
{
    m_writer->Finish(false);
    return CRenderedInputPin::Inactive();
}

} // namespace

CUnknown* CreateFileWriterInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* filter = new (std::nothrow) CFileWriter(pUnk, phr);
    if (!filter && phr)
        *phr = E_OUTOFMEMORY;
    return filter;
}

const AMOVIESETUP_FILTER* FileWriterSetup()
{
    return &kSetup;
}

} // namespace tavex::dshow
