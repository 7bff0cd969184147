// What capture devices answer beyond the filter and pin interfaces: the
// audio input mixer that a capture filter's input pins (the lines) and the
// filter itself (the master) give, to choose a line and set its level.
#pragma once

#include <platform/dshow/Interfaces.h>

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
