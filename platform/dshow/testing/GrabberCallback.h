// A sample grabber callback that lives on the test's stack (it must outlive
// the graph that calls it): no reference counting, and both callbacks do
// nothing until a test overrides the one it asks the grabber for; and what
// such a callback reads of a sample.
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

// What a callback reads of a sample: its bytes and its times.
struct SampleView {
    const BYTE* data = nullptr;
    LONG length = 0;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
};

inline SampleView ViewOf(IMediaSample* sample)
{
    SampleView view;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    view.data = data;
    view.length = sample->GetActualDataLength();
    sample->GetTime(&view.start, &view.stop);
    return view;
}

} // namespace tavex::dshow::testing
