// The render engine's reader of QVXC screen video read with FFmpeg's
// demuxer and our decoder.
#pragma once

#include <platform/dshow/editing/SourceReaders_p.h>

namespace tavex::dshow::editing {

// Null when the stream is not QVXC of 16, 24 or 32 bits.
std::unique_ptr<VideoSource> OpenQvxcVideoSource(const CString& name, long stream);

} // namespace tavex::dshow::editing
