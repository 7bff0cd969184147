// The media detector (class CLSID_MediaDet): the streams of a media file with
// their types, lengths and frame rates, and frame grabs at a time as 24-bit
// bitmaps (a 40-byte BITMAPINFOHEADER followed by the bottom-up rows). Format
// blocks come in the layouts the callers read by offset (VIDEOINFOHEADER,
// WAVEFORMATEX with its extra bytes). Streams and frames come from FFmpeg;
// QVXC video is decoded with the installed screen codec.
// Tests: tests/test_ffmpeg_mediadet.cpp.
#pragma once

#include <platform/dshow/BaseUnknown.h>
#include <platform/dshow/Interfaces.h>

#include <platform/com/Bstr.h>

struct ISampleGrabber;

struct IMediaDet : IUnknown {
    STDMETHOD(get_Filter)(IUnknown** pVal) PURE;
    // The streams are the filter's output pins; behind a pin that carries a
    // byte stream (a pull source) the registered splitter is connected, in
    // the filter's graph or the detector's own, and its outputs are.
    STDMETHOD(put_Filter)(IUnknown* newVal) PURE;
    STDMETHOD(get_OutputStreams)(LONG* pVal) PURE;
    STDMETHOD(get_CurrentStream)(LONG* pVal) PURE;
    // E_INVALIDARG for a stream that does not exist.
    STDMETHOD(put_CurrentStream)(LONG newVal) PURE;
    STDMETHOD(get_StreamType)(GUID* pVal) PURE;
    STDMETHOD(get_StreamTypeB)(BSTR* pVal) PURE;
    // Seconds.
    STDMETHOD(get_StreamLength)(double* pVal) PURE;
    STDMETHOD(get_Filename)(BSTR* pVal) PURE;
    // A file FFmpeg cannot open: VFW_E_INVALID_FILE_FORMAT (a missing one:
    // HRESULT_FILE_NOT_FOUND); the detector then has no streams.
    STDMETHOD(put_Filename)(BSTR newVal) PURE;
    // With pBuffer null only *pBufferSize is set. The frame of the current
    // (video) stream at StreamTime seconds, scaled to Width x Height.
    STDMETHOD(GetBitmapBits)(double StreamTime, LONG* pBufferSize, char* pBuffer, LONG Width, LONG Height) PURE;
    STDMETHOD(WriteBitmapBits)(double StreamTime, LONG Width, LONG Height, BSTR Filename) PURE;
    // The type is the caller's to free (FreeMediaType).
    STDMETHOD(get_StreamMediaType)(AM_MEDIA_TYPE* pVal) PURE;
    STDMETHOD(GetSampleGrabber)(ISampleGrabber** ppVal) PURE;
    STDMETHOD(get_FrameRate)(double* pVal) PURE;
    STDMETHOD(EnterBitmapGrabMode)(double SeekTime) PURE;
};
TAVEX_DEFINE_IID(IMediaDet, "65BD0710-24D2-4FF7-9324-ED2E5D3ABAFA");

namespace tavex::dshow {

HRESULT CreateMediaDet(REFIID riid, void** ppv);
CUnknown* CreateMediaDetInstance(LPUNKNOWN pUnkOuter, HRESULT* phr);

} // namespace tavex::dshow
