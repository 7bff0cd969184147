// Push sources: CSource (a filter that owns its output pins) and
// CSourceStream (an output pin with a streaming thread). The thread starts
// when the filter pauses, asks the derived pin to FillBuffer one delivery
// buffer after another and delivers them until FillBuffer returns S_FALSE
// (end of stream) or an error (end of stream and EC_ERRORABORT), or until
// the filter stops. Stopping does not hold the filter lock while it waits
// for the thread. Tests: tests/test_state_cycle.cpp, tests/test_stop_midstream.cpp.
#pragma once

#include <platform/dshow/OutputPin.h>

#include <vector>

class CSourceStream;

class CSource : public CBaseFilter
{
public:
    CSource(LPCWSTR pName, LPUNKNOWN lpunk, CLSID clsid, HRESULT* phr);
    CSource(LPCWSTR pName, LPUNKNOWN lpunk, CLSID clsid);
    // Deletes the pins it still owns.
    ~CSource() override;

    int GetPinCount() override;
    CBasePin* GetPin(int n) override;
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;
    // Start and stop the pins' threads without holding the filter lock: a
    // thread may need it while it starts or ends.
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME tStart) override;

    // Pins add and remove themselves.
    HRESULT AddPin(CSourceStream* pStream);
    HRESULT RemovePin(CSourceStream* pStream);
    // The pin's index, -1 when it is not this filter's.
    int FindPinNumber(IPin* iPin);

    CCritSec* pStateLock() { return &m_cStateLock; }

protected:
    CCritSec m_cStateLock;
    std::vector<CSourceStream*> m_paStreams;
    int m_iPins = 0;
};

class CSourceStream : public CAMThread, public CBaseOutputPin
{
public:
    CSourceStream(LPCWSTR pObjectName, HRESULT* phr, CSource* pms, LPCWSTR pName);
    ~CSourceStream() override;

    // Fills the sample with data and times: S_OK to deliver it, S_FALSE to
    // end the stream, an error to abort it.
    virtual HRESULT FillBuffer(IMediaSample* pSample) = 0;

    // On the thread: before the first buffer, after the last.
    virtual HRESULT OnThreadCreate() { return S_OK; }
    virtual HRESULT OnThreadDestroy() { return S_OK; }
    virtual HRESULT OnThreadStartPlay() { return S_OK; }

    // Starts the thread and sends it into streaming.
    HRESULT Active() override;
    // Decommits the allocator and ends the thread.
    HRESULT Inactive() override;

    // A single type: position 0 is GetMediaType(CMediaType*), further
    // positions VFW_S_NO_MORE_ITEMS, negative ones E_INVALIDARG.
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    virtual HRESULT GetMediaType(CMediaType* pMediaType);
    // Equal to the single type (E_FAIL otherwise).
    HRESULT CheckMediaType(const CMediaType* pMediaType) override;

    STDMETHODIMP QueryId(LPWSTR* Id) override;
    STDMETHODIMP Notify(IBaseFilter* pSelf, Quality q) override;

    // Commands to the thread, each waiting for the thread's reply.
    enum Command { CMD_INIT, CMD_PAUSE, CMD_RUN, CMD_STOP, CMD_EXIT };
    HRESULT Init() { return static_cast<HRESULT>(CallWorker(CMD_INIT)); }
    HRESULT Exit() { return static_cast<HRESULT>(CallWorker(CMD_EXIT)); }
    HRESULT Run() { return static_cast<HRESULT>(CallWorker(CMD_RUN)); }
    HRESULT Pause() { return static_cast<HRESULT>(CallWorker(CMD_PAUSE)); }
    HRESULT Stop() { return static_cast<HRESULT>(CallWorker(CMD_STOP)); }
    using CBasePin::Run;

protected:
    Command GetRequest() { return static_cast<Command>(CAMThread::GetRequest()); }
    BOOL CheckRequest(Command* pCom) { return CAMThread::CheckRequest(reinterpret_cast<DWORD*>(pCom)); }

    DWORD ThreadProc() override;
    // The delivery loop; returns when a command other than run or pause
    // arrives (S_FALSE) or the stream ends.
    virtual HRESULT DoBufferProcessingLoop();

    CSource* m_pFilter;
};
