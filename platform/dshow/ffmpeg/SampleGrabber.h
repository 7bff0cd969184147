// The sample grabber (CLSID_SampleGrabber): an in-place filter that hands
// every sample passing through, or a copy of the last one, to its owner. A
// media type set before connection (major type, subtype and format type,
// GUID_NULL for any) limits what its input takes.
// Tests: tests/test_ffmpeg_graph.cpp.
#pragma once

#include <platform/dshow/BaseFilter.h>

struct ISampleGrabberCB : IUnknown {
    STDMETHOD(SampleCB)(double SampleTime, IMediaSample* pSample) PURE;
    STDMETHOD(BufferCB)(double SampleTime, BYTE* pBuffer, LONG BufferLen) PURE;
};
TAVEX_DEFINE_IID(ISampleGrabberCB, "0579154A-2B53-4994-B0D0-E773148EFF85");

struct ISampleGrabber : IUnknown {
    // After one sample the grabber lets no more through.
    STDMETHOD(SetOneShot)(BOOL OneShot) PURE;
    STDMETHOD(SetMediaType)(const AM_MEDIA_TYPE* pType) PURE;
    STDMETHOD(GetConnectedMediaType)(AM_MEDIA_TYPE* pType) PURE;
    STDMETHOD(SetBufferSamples)(BOOL BufferThem) PURE;
    // With pBuffer null only *pBufferSize is set; VFW_E_WRONG_STATE before
    // a sample was kept.
    STDMETHOD(GetCurrentBuffer)(LONG* pBufferSize, LONG* pBuffer) PURE;
    STDMETHOD(GetCurrentSample)(IMediaSample** ppSample) PURE;
    // WhichMethodToCallback: 0 SampleCB, 1 BufferCB. Called on the streaming thread.
    STDMETHOD(SetCallback)(ISampleGrabberCB* pCallback, LONG WhichMethodToCallback) PURE;
};
TAVEX_DEFINE_IID(ISampleGrabber, "6B652FFF-11FE-4FCE-92AD-0266B5D7C78F");

namespace tavex::dshow {

CUnknown* CreateSampleGrabberInstance(LPUNKNOWN pUnk, HRESULT* phr);
const AMOVIESETUP_FILTER* SampleGrabberSetup();

} // namespace tavex::dshow
