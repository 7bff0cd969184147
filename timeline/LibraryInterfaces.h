// What the timeline asks of the media filter library: its class identifiers
// and the Overlay filter's interface, in the library's method order. The
// library itself lives elsewhere; tests register doubles of its classes.
#pragma once

#include <filters/FilterIds.h>

#include <platform/dshow/Interfaces.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/win/CString.h>
#include <platform/win/Collections.h>
#include <platform/win/Sync.h>

#include <platform/com/Unknown.h>

// Forward declarations are enough here, since the interfaces below mention these types just
// through pointers and array pointers. Code that touches the elements must include the full
// definitions.
class COverlay;
class CZoomInfo;
class CPIPInfo;
class CRectTracker;
struct tagCAPTIONENTRY;
namespace Gdiplus {
class Bitmap;
}

TAVEX_MEDIA_GUID(CLSID_QVXImageSource, "D832F2B1-E90B-11DB-B5E7-005056C00008");
TAVEX_MEDIA_GUID(CLSID_Overlay, "D832F2BD-E90B-11DB-B5E7-005056C00008");

// Calls reach the library by position in the method table. Inserting, removing or reordering a
// method, or changing its parameters, would make calls land on the wrong function without any
// compile error.
struct IOverlayFilter : IUnknown {
    // The array holds pointers, so the overlays stay shared with whoever filled it. Deleting one
    // calls for the lock from GetLock, as QVXDSTimeline::ClearTimeline does.
    STDMETHOD(SetOverlayArray)(CArray<COverlay*>* overlays) PURE;
    STDMETHOD(SetOverlaysEnabled)(BOOL enabled) PURE;
    STDMETHOD(SetDisableFading)(BOOL disable) PURE;
    STDMETHOD(SetShowSingleFrameImages)(BOOL show) PURE;
    STDMETHOD(SetCornerImage)(BOOL on, Gdiplus::Bitmap* image) PURE;
    // Four floats stand in a row, followed by four BOOLs, so two swapped arguments compile without
    // complaint. Check the order at every call.
    STDMETHOD(SetWatermark)
    (BOOL include, const CString* path, float scale, float opacity, float horzOffset, float vertOffset,
     BOOL useTransparentColor, BOOL keepAspectRatio, BOOL smoothScaling, BOOL preserveImageSize, DWORD transparentColor,
     int placement, BOOL emboss, int embossDepth, int embossDirection, Gdiplus::Bitmap* image) PURE;
    STDMETHOD(SetFrameBitmap)(Gdiplus::Bitmap* bitmap, int unused) PURE;
    // Callers test both the result and the returned pointer before they lock, because a successful
    // call alone does not prove that a lock was given.
    STDMETHOD(GetLock)(CSyncObject** lock) PURE;
    STDMETHOD(SetStretchToFit)(BOOL stretch) PURE;
    STDMETHOD(ClearTransitions)() PURE;
    // Times are in units of 100 ns, so a transition from 5 s to 6 s is passed as 50,000,000 and
    // 60,000,000.
    STDMETHOD(AddTransition)(REFERENCE_TIME start, REFERENCE_TIME stop, const CString& name) PURE;
    STDMETHOD(SetSampleReadyCallback)(BOOL singleSample, IUnknown* callback) PURE;
};
// Ties the identifier to the type, which is what lets CComQIPtr<IOverlayFilter> query a plain
// filter pointer for this interface.
TAVEX_DEFINE_IID(IOverlayFilter, "D832F2A6-E90B-11DB-B5E7-005056C00008");

// One segment of the main video at its native size (32 bytes).
struct tagMOVIESIZEINFO {
    // Two times of 8 bytes and four ints of 4 bytes give the 32 bytes without padding. Arrays of
    // this record cross to the library by pointer, so size and field order are part of the
    // contract.
    REFERENCE_TIME rtStart = 0;
    REFERENCE_TIME rtStop = 0;
    int nWidth = 0;
    int nHeight = 0;
    int nReserved = -1;
    int nUnused = 0;
};

TAVEX_MEDIA_GUID(CLSID_ZoomFilter, "D832F2B7-E90B-11DB-B5E7-005056C00008");

// The order of methods is binding here too, as in IOverlayFilter.
struct IZoomPIPFilter : IUnknown {
    // This array holds the keyframes themselves, whereas SetPIPInfoArray takes an array of
    // pointers to records.
    STDMETHOD(SetZoomInfoArray)(CArray<CZoomInfo>* keyframes) PURE;
    // Width and height are kept only when both are >= 0 (else E_FAIL).
    STDMETHOD(SetOutputSize)(int width, int height, int reserved, int scalingMode) PURE;
    // Size comes first and times second, the reverse of the field order in tagMOVIESIZEINFO.
    STDMETHOD(AddMovieSizeInfo)(int width, int height, REFERENCE_TIME start, REFERENCE_TIME stop) PURE;
    STDMETHOD(SetPIPInfoArray)(CArray<CPIPInfo*>* records) PURE;
    STDMETHOD(ClearMovieSizeInfo)() PURE;
    STDMETHOD(SetMovieSizeInfo)(CArray<tagMOVIESIZEINFO>* sizes) PURE;
    STDMETHOD(GetMovieSizeInfo)(CArray<tagMOVIESIZEINFO>* sizes) PURE;
    STDMETHOD(ClearPIPInfoArray)() PURE;
    STDMETHOD(SetBackgroundColor)(DWORD argb) PURE;
    STDMETHOD(SetZoomEnabled)(BOOL enabled) PURE;
    STDMETHOD(SetReservedFlag)(BOOL flag) PURE;
    STDMETHOD(SetDisableSlowZooms)(BOOL disable) PURE;
    STDMETHOD(SetShowZoomRects)(BOOL show) PURE;
    STDMETHOD(SetCameraMainVideo)(BOOL camera) PURE;
    STDMETHOD(SetPIPBackgroundImage)(CString path) PURE;
    STDMETHOD(SetPIPTracker)(CRectTracker* tracker) PURE;
    STDMETHOD(SetShowPIPTracker)(BOOL show) PURE;
    STDMETHOD(SetCaptionsEnabled)(BOOL enabled) PURE;
    STDMETHOD(SetCaptionLineLength)(int length) PURE;
    STDMETHOD(SetCaptionLayout)(int bandHeight, int lines, BOOL overlaid) PURE;
    // The list is passed together with a synchronisation object, so both arguments have to belong
    // to each other.
    STDMETHOD(SetCaptionList)(CArray<tagCAPTIONENTRY>* captions, CSyncObject* lock) PURE;
    STDMETHOD(SetCaptionFont)(CString family) PURE;
};
TAVEX_DEFINE_IID(IZoomPIPFilter, "D832F2A5-E90B-11DB-B5E7-005056C00008");
