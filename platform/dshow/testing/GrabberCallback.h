// A sample grabber callback that lives on the test's stack (it must outlive
// the graph that calls it): no reference counting, and both callbacks do
// nothing until a test overrides the one it asks the grabber for.
#pragma once

#include <platform/dshow/ffmpeg/SampleGrabber.h>

namespace tavex::dshow::testing {

class CStackGrabberCB : public ISampleGrabberCB
{
public:
    virtual ~CStackGrabberCB() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == __uuidof(ISampleGrabberCB)) {
            *ppv = static_cast<ISampleGrabberCB*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP SampleCB(double, IMediaSample*) override { return S_OK; }
    STDMETHODIMP BufferCB(double, BYTE*, LONG) override { return S_OK; }
};

} // namespace tavex::dshow::testing
