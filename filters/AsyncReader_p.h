// The pull half of the File Source: the request queue with its worker
// thread and the IAsyncReader output pin. Byte positions travel in sample
// times multiplied by 10,000,000.
#pragma once

#include <filters/QVXAsyncFileStream.h>

#include <platform/dshow/DShow.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tavex::filters {

struct CReadRequest {
    LONGLONG position = 0;
    LONG length = 0; // after completion: the bytes read
    BOOL aligned = FALSE;
    BYTE* buffer = nullptr;
    IMediaSample* context = nullptr; // null for synchronous reads
    DWORD_PTR user = 0;
    HRESULT result = VFW_E_TIMEOUT;
};

class CReadQueue
{
public:
    explicit CReadQueue(QVXASyncFileStream* stream) : m_stream(stream) {}
    ~CReadQueue();

    HRESULT Queue(const CReadRequest& request);
    HRESULT WaitForNext(DWORD timeoutMs, IMediaSample** context, DWORD_PTR* user, LONG* read);
    // On the caller's thread.
    HRESULT SyncRead(LONGLONG position, LONG length, BYTE* buffer, BOOL aligned, LONG* read);
    HRESULT BeginFlush();
    HRESULT EndFlush();

    // Seek and read under the stream lock; S_FALSE with the shorter length
    // when fewer bytes came.
    static HRESULT Complete(QVXASyncFileStream* stream, CReadRequest* request);

private:
    void Work();

    QVXASyncFileStream* const m_stream;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_flushing = false;
    bool m_stop = false;
    int m_inProgress = 0;
    std::deque<CReadRequest> m_work;
    std::deque<CReadRequest> m_done;
    std::thread m_worker;
};

class CQVXFileSource;

class CAsyncOutputPin final : public CBasePin, public IAsyncReader
{
public:
    CAsyncOutputPin(CQVXFileSource* filter, CCritSec* lock, CReadQueue* queue, QVXASyncFileStream* stream,
                    const CMediaType& type, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    HRESULT CheckConnect(IPin* pPin) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT BreakConnect() override;
    STDMETHODIMP QueryId(LPWSTR* Id) override;
    STDMETHODIMP EndOfStream() override { return E_UNEXPECTED; }
    STDMETHODIMP QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }

    STDMETHODIMP RequestAllocator(IMemAllocator* pPreferred, ALLOCATOR_PROPERTIES* pProps,
                                  IMemAllocator** ppActual) override;
    STDMETHODIMP Request(IMediaSample* pSample, DWORD_PTR dwUser) override;
    STDMETHODIMP WaitForNext(DWORD dwTimeout, IMediaSample** ppSample, DWORD_PTR* pdwUser) override;
    STDMETHODIMP SyncReadAligned(IMediaSample* pSample) override;
    STDMETHODIMP SyncRead(LONGLONG llPosition, LONG lLength, BYTE* pBuffer) override;
    STDMETHODIMP Length(LONGLONG* pTotal, LONGLONG* pAvailable) override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;

    const CMediaType& StreamType() const { return m_streamType; }

private:
    // The sample's byte range, trimmed to the data; its stop time follows.
    HRESULT RangeOf(IMediaSample* pSample, LONGLONG* position, LONG* length);

    CReadQueue* const m_queue;
    QVXASyncFileStream* const m_stream;
    const CMediaType m_streamType;
    bool m_queried = false;
};

} // namespace tavex::filters
