// Test seam of the decoders: with refuse set, the decoder answers the first
// offer of every packet with EAGAIN, as a decoder with frames waiting does.
#pragma once

namespace tavex::dshow {

void SetDecodersRefuseFirstSendForTesting(bool refuse);

} // namespace tavex::dshow
