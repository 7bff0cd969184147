// The library's interfaces of its sample-flow filters: re-stamping, the
// skip switch and the load-based skipping.
#pragma once

#include <interfaces/FilterIds.h>

#include <platform/com/Unknown.h>
#include <platform/win/ReferenceTime.h>

struct ITimeAdjust : IUnknown {
    STDMETHOD(ResetOffset)() PURE;
    STDMETHOD(SetOffset)(REFERENCE_TIME rtOffset) PURE;
    STDMETHOD(GetOffset)(REFERENCE_TIME* prtOffset) PURE;
};
TAVEX_BIND_IID(ITimeAdjust, IID_ITimeAdjust)

struct IFrameSkip : IUnknown {
    STDMETHOD(SetSkip)(int bSkip) PURE;
};
TAVEX_BIND_IID(IFrameSkip, IID_IFrameSkip)

struct IPerfSkip : IUnknown {
    // 0 to 100; E_INVALIDARG otherwise, the value unchanged.
    STDMETHOD(SetMaxCpu)(int nMaxCpu) PURE;
};
TAVEX_BIND_IID(IPerfSkip, IID_IPerfSkip)
