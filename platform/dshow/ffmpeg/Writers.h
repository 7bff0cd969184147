// The writing side: the AVI mux (CLSID_AviDest) over FFmpeg's AVI muxer,
// whose byte stream goes out as samples timed by their file offsets; the
// file writer (CLSID_FileWriter), which writes such samples at their
// offsets; and the screen codec's compressor filter, which the video
// compressor category binds "Plindorex Screen Capture Codec" to.
// Tests: tests/test_ffmpeg_writers.cpp.
#pragma once

#include <platform/dshow/BaseFilter.h>

#include <QString>

namespace tavex::dshow {

CUnknown* CreateAviMuxInstance(LPUNKNOWN pUnk, HRESULT* phr);
const AMOVIESETUP_FILTER* AviMuxSetup();
CUnknown* CreateFileWriterInstance(LPUNKNOWN pUnk, HRESULT* phr);
const AMOVIESETUP_FILTER* FileWriterSetup();
CUnknown* CreateQvxcCompressorInstance(LPUNKNOWN pUnk, HRESULT* phr);
// A compressor over the named FFmpeg encoder (video or sound);
// REGDB_E_CLASSNOTREG when FFmpeg lacks it or the container has no code for it.
HRESULT CreateFFmpegCompressor(bool video, const QString& encoderName, const QString& friendlyName, REFIID riid,
                               void** ppv);

} // namespace tavex::dshow
