// The Null Renderer: takes any media type and throws every sample away at
// its presentation time, so a stream can run to its end without a device.
// Tests: tests/test_state_cycle.cpp.
#pragma once

#include <platform/dshow/Renderer.h>

class CNullRenderer : public CBaseRenderer
{
public:
    CNullRenderer(LPUNKNOWN pUnk, HRESULT* phr);

    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    static const AMOVIESETUP_FILTER* SetupData();

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT DoRenderSample(IMediaSample* pMediaSample) override;
    LPAMOVIESETUP_FILTER GetSetupData() override;
};
