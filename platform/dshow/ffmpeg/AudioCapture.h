// The audio input category: an audio capture source per capture device of
// the sound layer (platform/winmm), with its lines as input pins that answer
// IAMAudioInputMixer, and a capture output answering IAMStreamConfig,
// IAMBufferNegotiation and the capture pin category.
// Tests: tests/test_audio_capture.cpp.
#pragma once

namespace tavex::dshow {

// Installs the category's provider; RegisterSystemFilters calls it.
void RegisterAudioCaptureDevices();

} // namespace tavex::dshow
