// The media splitter: pulls a byte stream through IAsyncReader, opens it
// with FFmpeg (AVI, ASF, WAV, MP3 and whatever else FFmpeg reads) and offers
// one output pin per audio and video stream, typed as FFmpeg's parameters
// say in the platform's layouts. Its streaming thread delivers the packets
// with their times from the container's start, less the segment start after
// a seek (packets before the seek point come with negative times for the
// decoder to drop). A read error ends the streams with EC_ERRORABORT. Each
// output delivers through its own COutputQueue; a seek of the graph, which
// reaches every output, restarts the streams once.
// Tests: tests/test_ffmpeg_graph.cpp.
#pragma once

#include <platform/dshow/BaseFilter.h>

namespace tavex::dshow {

CUnknown* CreateSplitterInstance(LPUNKNOWN pUnk, HRESULT* phr);
const AMOVIESETUP_FILTER* SplitterSetup();

} // namespace tavex::dshow
