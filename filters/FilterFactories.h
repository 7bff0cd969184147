// The creation functions of the library's 26 classes, one per entry of the
// class table (FactoryTable.cpp). Each returns the new object's
// non-delegating side, or null with a failure in *phr.
#pragma once

#include <platform/dshow/BaseUnknown.h>

namespace tavex::filters {

using FilterCreator = CUnknown* (*)(LPUNKNOWN pUnkOuter, HRESULT* phr);

CUnknown* CreateQVXFileSource(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateTee(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreatePerfSkipFilter(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateFrameSkipFilter(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateWaveDestFilter(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreatePushVMR(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreatePushBitmap(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateAsyncPushBitmap(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateWMFSDKWriterFilter(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateWaveBuffer(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateForceColor8(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateForceColor555(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateForceColor565(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateForceColor24(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateForceColor32(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateForceColor32a(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateTimeAdjust(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateSeekingMultiPassThru(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateSWFWriter(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateSSFileWriter(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateSimplePushBitmap(LPUNKNOWN pUnkOuter, HRESULT* phr);

// The compositing filters.
CUnknown* CreateTitleSource(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateImageSource(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateOverlayFilter(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateZoomPIPFilter(LPUNKNOWN pUnkOuter, HRESULT* phr);
CUnknown* CreateSimplePIP(LPUNKNOWN pUnkOuter, HRESULT* phr);

// For the entries whose class is not built: null with E_NOTIMPL.
inline CUnknown* NotImplemented(LPUNKNOWN, HRESULT* phr)
{
    if (phr)
        *phr = E_NOTIMPL;
    return nullptr;
}

} // namespace tavex::filters
