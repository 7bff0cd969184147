// What the production file writer asks of the SWF Writer filter (class
// CLSID_SWFWriter): ISWFWriter and the SWF output settings it hands over.
#pragma once

#include <interfaces/FilterIds.h>

#include <platform/com/Unknown.h>

#include <platform/win/CString.h>
#include <platform/win/Collections.h>

class COverlay;
class QVXDSMovieConfig;
struct IIndexMarker;

// The SWF output settings; the writer gives their meaning.
struct CSWFSettings {
    int m_nOption9 = 0;
    int m_nOption10 = 0;
    float m_fScale = 1.0f;
};

struct ISWFWriter : IUnknown {
    STDMETHOD(Init)
    (CSWFSettings* settings, QVXDSMovieConfig* productionSettings, LPCWSTR productionName, LPCWSTR text, LPCWSTR path,
     CArray<COverlay*>* overlays, CArray<IIndexMarker*>* markers, LPCWSTR text2) PURE;
    STDMETHOD(SetVideoFormat)
    (int width, int height, double fps, int bits, LONGLONG duration, int value6, int value7, int value8,
     int extraHeight) PURE;
    STDMETHOD(SetRenderRange)(REFERENCE_TIME start, REFERENCE_TIME stop) PURE;
    STDMETHOD(SetSwfOption9)(int value) PURE;
    STDMETHOD(SetSwfOption10)(int value) PURE;
    STDMETHOD(SetSwfScale)(float value) PURE;
};
TAVEX_BIND_IID(ISWFWriter, IID_ISWFWriter)
