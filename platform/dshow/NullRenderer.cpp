/*
 * Supplies the registration record and the overrides that turn the base renderer into a sink:
 * every type and every sample is answered with S_OK, and neither is looked at.
 */
#include <platform/dshow/NullRenderer.h>

#include <new>

namespace {

const AMOVIESETUP_MEDIATYPE kAnyType = {&GUID_NULL, &GUID_NULL};
const AMOVIESETUP_PIN kInputPin = {u"In", TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kAnyType};
// Never chosen by intelligent connection: a graph that renders into it
// shows nothing.
AMOVIESETUP_FILTER kSetup = {&CLSID_NullRenderer, u"Null Renderer", MERIT_DO_NOT_USE, 1, &kInputPin};

} // namespace

CNullRenderer::CNullRenderer(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseRenderer(CLSID_NullRenderer, u"Null Renderer", pUnk, phr)
{
}

CUnknown* CNullRenderer::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    // Null when memory runs out, in which case phr has not been written, so the pointer itself
    // must be checked.
    return new (std::nothrow) CNullRenderer(pUnk, phr);
}

const AMOVIESETUP_FILTER* CNullRenderer::SetupData()
{
    return &kSetup;
}

HRESULT CNullRenderer::CheckMediaType(const CMediaType*)
{
    return S_OK;
}

HRESULT CNullRenderer::DoRenderSample(IMediaSample*)
{
    return S_OK;
}

LPAMOVIESETUP_FILTER CNullRenderer::GetSetupData()
{
    return &kSetup;
}
