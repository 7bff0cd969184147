// The FFmpeg-backed system filters and the media detector as classes of this
// process: the file source (CLSID_AsyncReader), the splitter, the video and
// audio decoders, the colour and audio converters, the sample grabber, the
// AVI mux, the file writer, the Windows Media ASF writer (with the Windows
// Media runtime's module name) and the media detector, registered with
// merits so that RenderFile and Connect insert them. Idempotent; programs
// call it once at start-up, before the first graph is built.
// Tests: tests/test_ffmpeg_graph.cpp.
#pragma once

#include <platform/dshow/MediaGuids.h>

#include <QString>

// Our own classes (no platform identifiers exist for them).
TAVEX_MEDIA_GUID(CLSID_TavexMediaSplitter, "5B0B7A31-6E0C-4B8E-9C1D-3F2A64C0A101");
TAVEX_MEDIA_GUID(CLSID_TavexVideoDecoder, "5B0B7A31-6E0C-4B8E-9C1D-3F2A64C0A102");
TAVEX_MEDIA_GUID(CLSID_TavexAudioDecoder, "5B0B7A31-6E0C-4B8E-9C1D-3F2A64C0A103");

namespace tavex::dshow {

void RegisterSystemFilters();

// The module file a system filter names under its class's HKLM
// InprocServer32 key: "tavex-" and its friendly name in small letters and
// dashes, ".so". RegisterSystemFilters writes them for the filters that
// intelligent connection may choose.
QString SystemFilterModule(const QString& friendlyName);
void RegisterSystemFilterModules();

} // namespace tavex::dshow
