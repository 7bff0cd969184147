// The ZoomPIP filter's zoom and pan: for one frame, which keyframes apply
// and the rectangle of the input frame that is shown. Recomputed for every
// frame from a copy of the host's keyframes. Tests: tests/test_zoompip_zoom.cpp.
#pragma once

#include <timeline/records/TimelineRecords.h>

#include <vector>

namespace tavex::filters {

// A keyframe as one frame sees it: a copy, with its key time taken once.
struct ZoomKey {
    CZoomInfo info;
    REFERENCE_TIME keyTime = 0;
};

struct ZoomFrame {
    REFERENCE_TIME start = 0;       // Fs, start offset included
    REFERENCE_TIME stop = 0;        // Fe
    REFERENCE_TIME windowStart = 0; // Ws: the movie-size segment (0, 0 for none)
    REFERENCE_TIME windowStop = 0;  // We
    float width = 0;                // W, H: the main input frame
    float height = 0;
    float clipWidth = 0; // SW, SH: the clip picture inside it
    float clipHeight = 0;
    float shareX = 1; // sx, sy: SW / W and SH / H under a segment, else 1
    float shareY = 1;
};

struct ZoomChoice {
    int current = -1; // index into the keys, -1 for none
    int previous = -1;
    REFERENCE_TIME currentMotionStart = 0;
    double progress = 1.0;
};

struct ZoomRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

ZoomChoice ChooseZoomKeys(const std::vector<ZoomKey>& keys, const ZoomFrame& frame, bool zoomEnabled,
                          bool disableSlowZooms);
// The shown rectangle, in input-frame pixels with the origin top left.
ZoomRect ComputeZoomSource(const std::vector<ZoomKey>& keys, const ZoomFrame& frame, bool zoomEnabled,
                           bool disableSlowZooms);

} // namespace tavex::filters
