/*
 * Writes an incoming byte stream to a file that takes the target's place only on success.
 * Activating the input pin opens a QSaveFile, Receive puts each sample at the offset given by its
 * start time, and the end of the stream commits the file. Inactive comes after that and discards a
 * file still open, unless an upstream filter has asked the pin for IStream. Stream writes go to
 * the open file or, after a commit, to the finished one by name. The pin forwards its calls to
 * CFileWriter, where one lock guards the file and the stream position.
 */
#include <platform/dshow/PosPassThru.h>
#include <platform/dshow/ffmpeg/Writers.h>

#include <platform/dshow/Errors.h>
#include <platform/dshow/InputPin.h>
#include <platform/dshow/Wide_p.h>

#include <platform/com/Storage.h>
#include <platform/win/File.h>

#include <QFile>
#include <QSaveFile>

#include <memory>
#include <atomic>
#include <mutex>
#include <new>

namespace tavex::dshow {

namespace {

const AMOVIESETUP_MEDIATYPE kStreamType = {&MEDIATYPE_Stream, &GUID_NULL};
const AMOVIESETUP_PIN kInputPin = {u"in", TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kStreamType};
// This merit keeps the filter out of automatic graph building; a program has to add it by name.
AMOVIESETUP_FILTER kSetup = {&CLSID_FileWriter, u"File writer", MERIT_DO_NOT_USE, 1, &kInputPin};

class CFileWriter;

// The pin also answers IStream (Seek and Write) for upstream filters that
// rewrite a header once streaming has stopped.
class CWriterInputPin final : public CRenderedInputPin, public IStream
{
public:
    CWriterInputPin(CFileWriter* filter, CCritSec* lock, HRESULT* phr);
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // The stream can be written but not read; the count is still cleared for callers that look at
    // it alone.
    STDMETHODIMP Read(void*, ULONG, ULONG* pcbRead) override
    {
        if (pcbRead)
            *pcbRead = 0;
        return E_NOTIMPL;
    }
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    STDMETHODIMP Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

    // Any subtype will do, as the bytes are written without being interpreted.
    HRESULT CheckMediaType(const CMediaType* pmt) override
    {
        return pmt->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
    }
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    HRESULT Active() override;
    HRESULT Inactive() override;

private:
    // Plain back pointer: the pin is a member of the writer and cannot outlive it.
    CFileWriter* m_writer;
};

// Writes into a temporary file beside the target, which replaces the target
// only when the stream has ended: a stopped or failed write leaves an
// existing file as it was. Sample times are byte offsets into the file.
// Once an upstream filter has asked the pin for IStream, a stop keeps the
// file too, and stream writes after the stop land in the kept file.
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
        // IFileSinkFilter2 extends IFileSinkFilter, so one pointer answers both.
        if (riid == __uuidof(IFileSinkFilter) || riid == __uuidof(IFileSinkFilter2))
            return GetInterface(static_cast<IFileSinkFilter2*>(this), ppv);
        // As a renderer does, positions are asked of what feeds the writer,
        // so a capture graph's stop position reaches its source.
        if (riid == __uuidof(IMediaSeeking) || riid == __uuidof(IMediaPosition)) {
            // The helper is made at the first request and kept; the lock stops two threads from
            // making one each.
            CAutoLock lock(&m_filterLock);
            if (!m_position) {
                const HRESULT hr = CreatePosPassThru(GetOwner(), FALSE, &m_pin, &m_position);
                if (FAILED(hr))
                    return hr;
            }
            // The caller gets a reference of its own, while the one in m_position lasts until the
            // destructor.
            return m_position->QueryInterface(riid, ppv);
        }
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    ~CFileWriter() override
    {
        if (m_position)
            m_position->Release();
    }

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
    LPAMOVIESETUP_FILTER GetSetupData() override { return &kSetup; }

    STDMETHODIMP SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*) override
    {
        CheckPointer(pszFileName, E_POINTER);
        CAutoLock lock(&m_filterLock);
        // The path is read when the pin becomes active, so it may change only while the filter is
        // stopped.
        if (!IsStopped())
            return VFW_E_NOT_STOPPED;
        // Kept as given; the file is the one the path names here, where a
        // program's backslashes are separators.
        m_name = ToQString(pszFileName);
        m_path = NativePath(pszFileName);
        // An empty name is stored too before it is refused, and Open then fails until another one
        // is set.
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
            // The type reported is always a plain byte stream, whatever was passed to SetFileName.
            CMediaType type(&MEDIATYPE_Stream);
            CopyMediaType(pmt, &type);
        }
        return AMGetWideString(Utf16(m_name), ppszFileName);
    }
    STDMETHODIMP SetMode(DWORD dwFlags) override
    {
        // AM_FILE_OVERWRITE is the one flag accepted; with any other bit set the mode stays as it
        // was.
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

    // Called when the pin becomes active. A failure here goes back through Active, so the filter
    // does not start.
    HRESULT Open()
    {
        std::lock_guard lock(m_fileLock);
        if (m_name.isEmpty())
            return E_FAIL;
        // Forgets the last run's file first, so that stream writes cannot reach it if opening the
        // new one fails.
        m_keptName.clear();
        m_file = std::make_unique<QSaveFile>(m_path);
        // Opens the temporary file; the target is not touched before commit.
        if (!m_file->open(QIODevice::WriteOnly)) {
            m_file.reset();
            return E_ACCESSDENIED;
        }
        return S_OK;
    }
    HRESULT Write(IMediaSample* sample)
    {
        std::lock_guard lock(m_fileLock);
        // The file is gone once Finish has run; Receive treats this code as a normal stop, not as
        // an error.
        if (!m_file)
            return VFW_E_WRONG_STATE;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        // The start is the byte offset itself, without scaling: a start of 4096 puts the data at
        // byte 4096. The stop time is not used; the length comes from the sample's data.
        if (FAILED(sample->GetTime(&start, &stop)))
            start = m_file->pos(); // untimed: append
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const LONG length = sample->GetActualDataLength();
        // The tests run in order, so nothing is written after a failed seek, and a partial write
        // counts as a failure.
        if (start < 0 || !m_file->seek(start) || m_file->write(reinterpret_cast<const char*>(data), length) != length) {
            // Once cancelled, a later commit fails, so Finish cannot replace the target with an
            // incomplete file.
            m_file->cancelWriting();
            return E_FAIL;
        }
        return S_OK;
    }
    // Stream access: on the open file while streaming, else on the file
    // that a stop kept.
    HRESULT StreamSeek(LONGLONG position)
    {
        std::lock_guard lock(m_fileLock);
        if (position < 0)
            return STG_E_INVALIDFUNCTION;
        // Only noted here; the device itself is moved in StreamWrite, so seeking works without an
        // open file.
        m_streamPosition = position;
        return S_OK;
    }
    HRESULT StreamWrite(const void* pv, ULONG cb, ULONG* pcbWritten)
    {
        std::lock_guard lock(m_fileLock);
        if (pcbWritten)
            *pcbWritten = 0;
        // Declared outside the branch because device may point to it until the end of the
        // function; it closes itself on return.
        QFile kept;
        QIODevice* device = m_file.get();
        if (!device) {
            // Neither an open file nor a kept one: nothing has been started yet, or the last file
            // was discarded or could not be committed.
            if (m_keptName.isEmpty())
                return STG_E_ACCESSDENIED;
            kept.setFileName(m_keptName);
            // ReadWrite keeps the existing contents; WriteOnly would empty the file before the
            // header is rewritten.
            if (!kept.open(QIODevice::ReadWrite))
                return STG_E_ACCESSDENIED;
            device = &kept;
        }
        // While streaming this also moves the position at which an untimed sample is appended.
        if (!device->seek(m_streamPosition))
            return STG_E_SEEKERROR;
        const qint64 written = device->write(static_cast<const char*>(pv), cb);
        // On a short write the stream position stays put and the caller's count stays 0, so the
        // same write can be repeated.
        if (written != qint64(cb))
            return STG_E_WRITEFAULT;
        // The next write goes on from here: 40 bytes written at 100 leave the position at 140.
        m_streamPosition += cb;
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }
    // The flag is set once and not cleared again, so it holds for later runs of the same filter
    // too.
    void StreamAsked() { m_streamAsked = true; }
    bool WasStreamAsked() const { return m_streamAsked; }

    HRESULT Finish(bool keep)
    {
        std::lock_guard lock(m_fileLock);
        // A second call finds no file and does nothing. This is what lets Inactive call
        // Finish(false) after the end of the stream without undoing the commit.
        if (!m_file)
            return S_OK;
        keep = keep || m_streamAsked;
        HRESULT hr = S_OK;
        if (keep) {
            // Puts the temporary file in the target's place. The name is remembered only on
            // success, so stream writes never go to a target that was not replaced.
            if (!m_file->commit())
                hr = E_FAIL;
            else
                m_keptName = m_path;
        } else {
            m_file->cancelWriting();
        }
        // From here on Write refuses samples and StreamWrite turns to the kept file.
        m_file.reset();
        return hr;
    }

private:
    CCritSec m_filterLock;
    CWriterInputPin m_pin;
    // Guards m_file, m_keptName and m_streamPosition, which the streaming thread and the threads
    // that stop the filter or use IStream share.
    std::mutex m_fileLock;
    // Set only between Open and Finish; its presence is how the other methods tell that a file is
    // being written.
    std::unique_ptr<QSaveFile> m_file;
    QString m_name;
    QString m_path;
    QString m_keptName; // the file the last stop kept
    LONGLONG m_streamPosition = 0;
    // Atomic because the pin sets it without the file lock, while Finish reads it on another path.
    std::atomic<bool> m_streamAsked{false};
    DWORD m_mode = 0;
    // A counted reference, null until positions are first asked for.
    IUnknown* m_position = nullptr; // the pass-through's non-delegating side
};

CWriterInputPin::CWriterInputPin(CFileWriter* filter, CCritSec* lock, HRESULT* phr)
    : CRenderedInputPin(u"Writer input", filter, lock, phr, u"in"), m_writer(filter)
{
}

STDMETHODIMP CWriterInputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(IStream)) {
        // The request alone counts: even if nothing is ever written through the stream, a stop now
        // keeps the file.
        m_writer->StreamAsked();
        return GetInterface(static_cast<IStream*>(this), ppv);
    }
    return CRenderedInputPin::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CWriterInputPin::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    // A null pointer is accepted with a count of zero, as there is nothing to read from it.
    if (!pv && cb)
        return STG_E_INVALIDPOINTER;
    return m_writer->StreamWrite(pv, cb, pcbWritten);
}

STDMETHODIMP CWriterInputPin::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    // Only absolute positions are taken; moves relative to the current position or the end are
    // refused.
    if (dwOrigin != STREAM_SEEK_SET)
        return STG_E_INVALIDFUNCTION;
    const HRESULT hr = m_writer->StreamSeek(dlibMove.QuadPart);
    if (SUCCEEDED(hr) && plibNewPosition)
        plibNewPosition->QuadPart = ULONGLONG(dlibMove.QuadPart);
    return hr;
}

STDMETHODIMP CWriterInputPin::Receive(IMediaSample* pSample)
{
    // The base class checks first whether samples may come in at all. Anything but S_OK, including
    // the S_FALSE of a flush, goes back upstream and nothing is written.
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    hr = m_writer->Write(pSample);
    // A sample that meets the file already closed by a stop is refused
    // quietly: the graph is stopping, nothing failed.
    if (FAILED(hr) && hr != VFW_E_WRONG_STATE)
        m_writer->NotifyEvent(EC_ERRORABORT, hr, 0);
    return hr;
}

// The file is committed before the base class signals completion, so a program that reacts to
// EC_COMPLETE finds the finished file in place. The base class is called after a failed commit as
// well, so the graph still reaches its end.
STDMETHODIMP CWriterInputPin::EndOfStream()
{
    const HRESULT hr = m_writer->Finish(true);
    if (FAILED(hr))
        m_writer->NotifyEvent(EC_ERRORABORT, hr, 0);
    return CRenderedInputPin::EndOfStream();
}

HRESULT CWriterInputPin::Active()
{
    // The file comes first: if it cannot be opened, the pin does not become active and no sample
    // arrives without a place to go.
    const HRESULT hr = m_writer->Open();
    if (FAILED(hr))
        return hr;
    return CRenderedInputPin::Active();
}

HRESULT CWriterInputPin::Inactive()
{
    // Closes the file before the pin goes inactive. After a normal end of stream there is none
    // left; otherwise the data is dropped, or kept if IStream was asked for.
    m_writer->Finish(false);
    return CRenderedInputPin::Inactive();
}

} // namespace

// Does not throw when memory runs out: it returns null, with E_OUTOFMEMORY in *phr if the caller
// passed one.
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
