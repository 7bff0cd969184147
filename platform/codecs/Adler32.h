// The Adler-32 checksum of zlib streams (RFC 1950), sixteen bytes at a time:
// the decoder checks each frame's checksum itself, because zlib's own
// byte-at-a-time sum took a third of the time of inflating a screen frame.
// Gives what zlib's adler32() gives for the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavex::codecs {

std::uint32_t Adler32(std::uint32_t adler, const unsigned char* data, std::size_t length);

} // namespace tavex::codecs
