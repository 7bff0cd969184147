// A screen video in the recorder's own codec: frames of a moving block on a
// grey desktop, compressed by the installed QVXC compressor and written
// through the AVI mux and the file writer (ffmpeg has no QVXC encoder).
// Tests: project/tests/test_recording_media.cpp.
#pragma once

#include <QString>

namespace tavex::capturegen {

// frames at 10 frames/s, 64 x 48; false when the graph cannot be built or run.
bool MakeQvxcAvi(const QString& path, int frames);

} // namespace tavex::capturegen
