// What writers offer their builders: the interleaving of a multiplexer
// (IConfigInterleaving) and file metadata handed over in a media property
// bag (IMediaPropertyBag, IPersistMediaPropertyBag), with the bag's class.
#pragma once

#include <platform/dshow/DeviceInterfaces.h>
#include <platform/dshow/MediaGuids.h>

enum InterleavingMode {
    INTERLEAVE_NONE = 0,
    INTERLEAVE_CAPTURE = 1,
    INTERLEAVE_FULL = 2,
    INTERLEAVE_NONE_BUFFERED = 3
};

struct IConfigInterleaving : IUnknown {
    STDMETHOD(put_Mode)(InterleavingMode mode) PURE;
    STDMETHOD(get_Mode)(InterleavingMode* pMode) PURE;
    // Times in 100 ns; either may be null to leave it.
    STDMETHOD(put_Interleaving)(const REFERENCE_TIME* prtInterleave, const REFERENCE_TIME* prtPreroll) PURE;
    STDMETHOD(get_Interleaving)(REFERENCE_TIME* prtInterleave, REFERENCE_TIME* prtPreroll) PURE;
};
TAVEX_DEFINE_IID(IConfigInterleaving, "BEE3D220-157B-11D0-BD23-00A0C911CE86");

struct IMediaPropertyBag : IPropertyBag {
    // The name and value of property i (copies the caller clears);
    // E_INVALIDARG past the last.
    STDMETHOD(EnumProperty)(ULONG iProperty, VARIANT* pvarPropertyName, VARIANT* pvarPropertyValue) PURE;
};
TAVEX_DEFINE_IID(IMediaPropertyBag, "6025A880-C0D5-11D0-BD4E-00A0C911CE86");

struct IPersistMediaPropertyBag : IPersist {
    STDMETHOD(InitNew)() PURE;
    STDMETHOD(Load)(IMediaPropertyBag* pPropBag, IErrorLog* pErrorLog) PURE;
    STDMETHOD(Save)(IMediaPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) PURE;
};
TAVEX_DEFINE_IID(IPersistMediaPropertyBag, "5738E040-B67F-11D0-BD4D-00A0C911CE86");

TAVEX_MEDIA_GUID(CLSID_MediaPropertyBag, "CDBD8D00-C193-11D0-BD4E-00A0C911CE86");
