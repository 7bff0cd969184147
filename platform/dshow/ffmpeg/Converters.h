// Format converters: the colour space converter (swscale) from the YUV
// layouts that cameras and decoders give to RGB32, RGB24, RGB565 and RGB555;
// the audio converter (swresample) between PCM formats (rate, channels, 8-,
// 16-, 24- and 32-bit integer and 32-bit float samples), its output type set
// by the connection. Tests: tests/test_ffmpeg_converters.cpp.
#pragma once

#include <platform/dshow/BaseFilter.h>

TAVEX_MEDIA_GUID(CLSID_TavexColourConverter, "5B0B7A31-6E0C-4B8E-9C1D-3F2A64C0A104");
TAVEX_MEDIA_GUID(CLSID_TavexAudioConverter, "5B0B7A31-6E0C-4B8E-9C1D-3F2A64C0A105");

namespace tavex::dshow {

CUnknown* CreateColourConverterInstance(LPUNKNOWN pUnk, HRESULT* phr);
const AMOVIESETUP_FILTER* ColourConverterSetup();
CUnknown* CreateAudioConverterInstance(LPUNKNOWN pUnk, HRESULT* phr);
const AMOVIESETUP_FILTER* AudioConverterSetup();

} // namespace tavex::dshow
