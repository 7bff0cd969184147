// The media detector that ProbeVideoFile reads a video with. The system's
// detector is a built-in class the probe registers afresh, so tests hand in
// their double here instead.
#pragma once

#include <platform/win/WinTypes.h>

#include <functional>

struct IMediaDet;

// Gives an AddRef'd detector in *det.
using MediaDetectorFactory = std::function<HRESULT(IMediaDet** det)>;

// Null restores the system's detector.
void SetMediaDetectorFactoryForTesting(MediaDetectorFactory factory);
