// Video and audio decoders over FFmpeg's decoders (the QVXC screen codec
// through the installed codec). Video comes out as bottom-up RGB32 or RGB24
// (QVXC at its own depth), sound as 16-bit PCM at the stream's rate and
// channels. Frames that end before the segment start (the preroll after a
// seek) are dropped; a packet the decoder refuses is reported once as
// EC_STREAM_ERROR_STILLPLAYING and playback goes on; one it answers with
// EAGAIN goes in again once its frames are taken. After a flush the sound
// decoder's times and resampler start afresh. QVXC frames build on the frame
// before: with a single output buffer, marked read-only downstream, each
// frame decodes straight into it instead of into an image of its own that is
// then copied.
// Tests: tests/test_ffmpeg_graph.cpp, tests/test_ffmpeg_writers.cpp,
// tests/test_ffmpeg_audio_flush.cpp.
#pragma once

#include <platform/dshow/BaseFilter.h>

namespace tavex::dshow {

CUnknown* CreateVideoDecoderInstance(LPUNKNOWN pUnk, HRESULT* phr);
const AMOVIESETUP_FILTER* VideoDecoderSetup();
CUnknown* CreateAudioDecoderInstance(LPUNKNOWN pUnk, HRESULT* phr);
const AMOVIESETUP_FILTER* AudioDecoderSetup();

} // namespace tavex::dshow
