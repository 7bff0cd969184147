// The Structured Storage Writer: writes the byte stream arriving on its
// one pin into a named stream of a compound file that the caller opened.
// Sample times are byte offsets. Tests: tests/test_ss_writer.cpp.
#pragma once

#include <interfaces/FilterIds.h>

#include <platform/com/Storage.h>
#include <platform/dshow/DShow.h>
#include <platform/win/CString.h>

#include <atomic>
#include <memory>

struct ISSFileWriter : IUnknown {
    STDMETHOD(SetStreamName)(LPCWSTR pszStreamName) PURE;
    STDMETHOD(SetStorage)(IStorage* pStorage) PURE;
};
TAVEX_BIND_IID(ISSFileWriter, IID_ISSFileWriter)

namespace tavex::filters {

class CSSFileWriterInputPin;

class CSSFileWriter : public CBaseFilter, public IFileSinkFilter2, public ISSFileWriter
{
public:
    CSSFileWriter(LPUNKNOWN pUnk, HRESULT* phr);
    ~CSSFileWriter() override;
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override;
    STDMETHODIMP Run(REFERENCE_TIME tStart) override;
    STDMETHODIMP Stop() override;

    // 206 for a name over 260 characters, else the stream's opening.
    STDMETHODIMP SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP SetMode(DWORD dwFlags) override;
    STDMETHODIMP GetMode(DWORD* pdwFlags) override;

    STDMETHODIMP SetStreamName(LPCWSTR pszStreamName) override;
    STDMETHODIMP SetStorage(IStorage* pStorage) override;

    // The pin's sample: data at its start offset; a refused or short write
    // stops the filter and fails with E_FAIL.
    HRESULT Write(IMediaSample* pSample);
    IStream* Stream() const { return m_pStream; }
    CCritSec* ReceiveLock() { return &m_receiveLock; }

private:
    // S_OK once storage and stream exist; 123 without names; E_FAIL else.
    HRESULT CreateOutputStream();

    IStorage* m_pStorage = nullptr;
    IStream* m_pStream = nullptr;
    CCritSec m_filterLock;
    CCritSec m_receiveLock;
    std::unique_ptr<CSSFileWriterInputPin> m_pin;
    IUnknown* m_pPosition = nullptr;
    CString m_fileName;
    CString m_streamName;
    BOOL m_bOverwrite = FALSE;
    std::atomic<BOOL> m_bWriteError{FALSE};
};

} // namespace tavex::filters
