// Doubles of the filter library's sources (File Source, Image Source) and a
// media detector that reports sizes by name, registered as built-in
// classes for the length of a test.
#pragma once

#include <platform/dshow/ffmpeg/MediaDet.h>

#include <platform/win/CString.h>

#include <vector>

namespace tavex::timeline::testing {

// The names the source doubles were loaded with, in order.
std::vector<CString>& LoadedNames();

// Serves the two source doubles (one 800 x 600 video pin each).
void RegisterSourceDoubles();
void UnregisterSourceDoubles();

// A detector whose one video stream's size follows the name: "dv" in it
// gives a DV block, "800x600", "640x480", "neg600" (800 x -600) give
// VIDEOINFOHEADERs, "mpeg2" a 1024 x 768 MPEG-2 block; anything else fails
// to load. Replaces the real detector until Restore.
void UseSizeDetector();
void RestoreDetector();

} // namespace tavex::timeline::testing
