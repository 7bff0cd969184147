// What capture devices answer beyond the filter and pin interfaces: the
// audio input mixer that a capture filter's input pins (the lines) and the
// filter itself (the master) give, to choose a line and set its level.
#pragma once

#include <platform/dshow/Interfaces.h>
#include <platform/dshow/MediaGuids.h>

struct IAMAudioInputMixer : IUnknown {
    STDMETHOD(put_Enable)(BOOL fEnable) PURE;
    STDMETHOD(get_Enable)(BOOL* pfEnable) PURE;
    STDMETHOD(put_Mono)(BOOL fMono) PURE;
    STDMETHOD(get_Mono)(BOOL* pfMono) PURE;
    // Levels run from 0 to 1; a mixer without its own scale answers E_NOTIMPL.
    STDMETHOD(put_MixLevel)(double Level) PURE;
    STDMETHOD(get_MixLevel)(double* pLevel) PURE;
    STDMETHOD(put_Pan)(double Pan) PURE;
    STDMETHOD(get_Pan)(double* pPan) PURE;
    STDMETHOD(put_Loudness)(BOOL fLoudness) PURE;
    STDMETHOD(get_Loudness)(BOOL* pfLoudness) PURE;
    STDMETHOD(put_TrebleLevel)(double Level) PURE;
    STDMETHOD(get_TrebleLevel)(double* pLevel) PURE;
    STDMETHOD(get_TrebleLevelRange)(double* pRange) PURE;
    STDMETHOD(put_BassLevel)(double Level) PURE;
    STDMETHOD(get_BassLevel)(double* pLevel) PURE;
    STDMETHOD(get_BassLevelRange)(double* pRange) PURE;
};
TAVEX_DEFINE_IID(IAMAudioInputMixer, "54C39221-8380-11D0-B3F0-00AA003761C5");

// Properties of a pin: its category among them (AMPROPSETID_Pin,
// AMPROPERTY_PIN_CATEGORY), which capture pins answer with
// PIN_CATEGORY_CAPTURE.
struct IKsPropertySet : IUnknown {
    STDMETHOD(Set)
    (REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData, LPVOID pPropData,
     DWORD cbPropData) PURE;
    STDMETHOD(Get)
    (REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData, LPVOID pPropData,
     DWORD cbPropData, DWORD* pcbReturned) PURE;
    STDMETHOD(QuerySupported)(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport) PURE;
};
TAVEX_DEFINE_IID(IKsPropertySet, "31EFAC30-515C-11D0-A9AA-00AA0061BE93");

TAVEX_MEDIA_GUID(AMPROPSETID_Pin, "9B00F101-1567-11D1-B3F1-00AA003761C5");
constexpr DWORD AMPROPERTY_PIN_CATEGORY = 0;
constexpr HRESULT E_PROP_ID_UNSUPPORTED = HRESULT(0x80070490);
constexpr HRESULT E_PROP_SET_UNSUPPORTED = HRESULT(0x80070492);
constexpr DWORD KSPROPERTY_SUPPORT_GET = 1;
TAVEX_MEDIA_GUID(PIN_CATEGORY_CAPTURE, "FB6C4281-0353-11D1-905F-0000C0CC16BA");
