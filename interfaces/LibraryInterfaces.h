// What the timeline asks of the media filter library: its class identifiers
// and the Overlay filter's interface, in the library's method order. The
// library itself lives elsewhere; tests register doubles of its classes.
#pragma once

#include <interfaces/FilterIds.h>
// ZoomPIP's interface and records, as the library defines them.
#include <interfaces/ZoomPIPInterfaces.h>

#include <platform/dshow/Interfaces.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/win/CString.h>
#include <platform/win/Collections.h>
#include <platform/win/Sync.h>

#include <platform/com/Unknown.h>

class COverlay;
class CZoomInfo;
class CPIPInfo;
class CRectTracker;
namespace Gdiplus {
class Bitmap;
}

// The library's one id header holds the values; these are the timeline's
// names for three of them.
inline constexpr GUID CLSID_QVXImageSource = CLSID_ImageSource;
inline constexpr GUID CLSID_Overlay = CLSID_OverlayFilter;
inline constexpr GUID CLSID_ZoomFilter = CLSID_ZoomPIPFilter;

struct IOverlayFilter : IUnknown {
    STDMETHOD(SetOverlayArray)(CArray<COverlay*>* overlays) PURE;
    STDMETHOD(SetOverlaysEnabled)(BOOL enabled) PURE;
    STDMETHOD(SetDisableFading)(BOOL disable) PURE;
    STDMETHOD(SetShowSingleFrameImages)(BOOL show) PURE;
    STDMETHOD(SetCornerImage)(BOOL on, Gdiplus::Bitmap* image) PURE;
    STDMETHOD(SetWatermark)
    (BOOL include, const CString* path, float scale, float opacity, float horzOffset, float vertOffset,
     BOOL useTransparentColor, BOOL keepAspectRatio, BOOL smoothScaling, BOOL preserveImageSize, DWORD transparentColor,
     int placement, BOOL emboss, int embossDepth, int embossDirection, Gdiplus::Bitmap* image) PURE;
    STDMETHOD(SetFrameBitmap)(Gdiplus::Bitmap* bitmap, int unused) PURE;
    STDMETHOD(GetLock)(CSyncObject** lock) PURE;
    STDMETHOD(SetStretchToFit)(BOOL stretch) PURE;
    STDMETHOD(ClearTransitions)() PURE;
    STDMETHOD(AddTransition)(REFERENCE_TIME start, REFERENCE_TIME stop, const CString& name) PURE;
    STDMETHOD(SetSampleReadyCallback)(BOOL singleSample, IUnknown* callback) PURE;
};
TAVEX_BIND_IID(IOverlayFilter, IID_IOverlayFilter)
