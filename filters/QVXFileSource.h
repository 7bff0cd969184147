// The File Source: opens a file, URL or stream of a compound recording file
// by name and serves its bytes to a parser through one IAsyncReader pin,
// typed by the extension (AVI, WAVE, else untyped), or, for "WMV", one pin
// per Windows Media stream (WMVStreaming.h). Until a Load succeeds the
// filter answers its state and graph calls with E_NOTIMPL.
// Tests: tests/test_file_source.cpp.
#pragma once

#include <filters/AsyncReader_p.h>
#include <filters/QVXAsyncFileStream.h>
#include <filters/WMVStreaming.h>

#include <platform/dshow/DShow.h>

#include <memory>

namespace tavex::filters {

class CQVXFileSource : public CBaseFilter, public IFileSourceFilter
{
public:
    CQVXFileSource(LPUNKNOWN pUnk, HRESULT* phr);
    ~CQVXFileSource() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override;
    CBasePin* GetPin(int n) override;

    STDMETHODIMP GetClassID(CLSID* pClsID) override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME tStart) override;
    STDMETHODIMP GetState(DWORD dwMSecs, FILTER_STATE* State) override;
    STDMETHODIMP SetSyncSource(IReferenceClock* pClock) override;
    STDMETHODIMP GetSyncSource(IReferenceClock** pClock) override;
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;
    STDMETHODIMP QueryFilterInfo(FILTER_INFO* pInfo) override;
    STDMETHODIMP JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override;
    STDMETHODIMP QueryVendorInfo(LPWSTR* pVendorInfo) override;

    // Null name: E_POINTER; a name that cannot be opened, or a Windows
    // Media stream the reader does not open in time: E_FAIL, the filter
    // stays empty.
    STDMETHODIMP Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;

    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

private:
    bool Loaded() const { return m_pin != nullptr || m_wmv != nullptr; }

    CCritSec m_filterLock;
    CString m_fileName;
    // Destroyed in reverse: the pin, then the queue, then the stream.
    QVXASyncFileStream m_stream;
    std::unique_ptr<CReadQueue> m_queue;
    std::unique_ptr<CAsyncOutputPin> m_pin;
    std::unique_ptr<CWMVStreaming> m_wmv; // goes before the stream it reads
};

// The pull pin's type for an extension: "Avi" and "wav" (any case) are
// byte streams of those containers; anything else is untyped.
CMediaType PullTypeForExtension(const CString& extension);

} // namespace tavex::filters
