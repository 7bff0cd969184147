// A seekable source pin for test sources: a CSourceStream that answers
// IMediaSeeking through CSourceSeeking over one lock, both CUnknown sides
// through the pin's owner; a new start flushes downstream and runs the
// streaming thread again from there. A test pin adds its type, buffers and
// samples.
#pragma once

#include <platform/dshow/DShow.h>

namespace tavex::dshow::testing {

class CSeekableSourceStream : public CSourceStream, public CSourceSeeking
{
public:
    CSeekableSourceStream(LPCWSTR name, LPCWSTR seekingName, HRESULT* phr, CSource* filter, LPCWSTR pinName);

    // Both CUnknown sides answer through the pin.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        return CSourceStream::GetOwner()->QueryInterface(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return CSourceStream::GetOwner()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return CSourceStream::GetOwner()->Release(); }
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

protected:
    HRESULT ChangeStart() override;
    HRESULT ChangeStop() override { return S_OK; }
    HRESULT ChangeRate() override { return S_OK; }

    // The seeking lock, which also guards the pin's own position.
    CCritSec m_shared;
};

} // namespace tavex::dshow::testing
