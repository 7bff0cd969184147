// The file source (CLSID_AsyncReader): opens a file and hands its bytes out
// through IAsyncReader on its one output pin, typed as a byte stream with
// the container's subtype (AVI, ASF, WAVE, MPEG audio, else none), for a
// splitter to pull from. Tests: tests/test_ffmpeg_graph.cpp.
#pragma once

#include <platform/dshow/BaseFilter.h>

namespace tavex::dshow {

// The byte-stream subtype of MPEG audio files.
inline constexpr GUID kMpeg1AudioStream = com::GuidLiteral("E436EB87-524F-11CE-9F53-0020AF0BA770");

CUnknown* CreateFileSourceInstance(LPUNKNOWN pUnk, HRESULT* phr);
const AMOVIESETUP_FILTER* FileSourceSetup();

// The stream subtype of a file's first bytes.
GUID StreamSubtypeOf(const BYTE* head, size_t size);

} // namespace tavex::dshow
