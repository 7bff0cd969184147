// The overlay filter's call back into the preview window when a frame with
// overlays is ready.
#pragma once

#include <platform/com/Unknown.h>

// Answered by the host's preview window; the filter neither counts nor
// frees its reference.
struct IOverlaySampleReadyCallback : IUnknown {
    STDMETHOD(SampleReady)(BOOL ready) PURE;
};
TAVEX_DEFINE_IID(IOverlaySampleReadyCallback, "5A0C2E61-7B3F-4C8E-9D21-3F6B8E4A1C70");
