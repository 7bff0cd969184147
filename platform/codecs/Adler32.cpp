#include <platform/codecs/Adler32.h>

#include <emmintrin.h>

namespace tavex::codecs {
namespace {

constexpr std::uint32_t kBase = 65521;
// Bytes summed before the sums are reduced: the most for which the second
// sum cannot pass 32 bits (zlib's NMAX), in whole 16-byte chunks.
constexpr std::size_t kBlock = 5552 / 16 * 16;

} // namespace

std::uint32_t Adler32(std::uint32_t adler, const unsigned char* data, std::size_t length)
{
    std::uint32_t a = adler & 0xFFFF;
    std::uint32_t b = adler >> 16;
    const __m128i zero = _mm_setzero_si128();
    // Byte t of a chunk counts 16 - t times in the second sum of the chunk.
    const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (length >= 16) {
        const std::size_t block = length < kBlock ? length / 16 * 16 : kBlock;
        __m128i sum = zero;      // bytes of the block so far
        __m128i earlier = zero;  // the byte sums before each chunk, added up
        __m128i weighted = zero; // each chunk's bytes by their weight
        for (std::size_t at = 0; at < block; at += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            earlier = _mm_add_epi32(earlier, sum);
            sum = _mm_add_epi32(sum, _mm_sad_epu8(chunk, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(chunk, zero), weightsLow));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(chunk, zero), weightsHigh));
        }
        alignas(16) std::uint32_t s[4], e[4], w[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(s), sum);
        _mm_store_si128(reinterpret_cast<__m128i*>(e), earlier);
        _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
        const std::uint64_t bytes = std::uint64_t(s[0]) + s[2];
        const std::uint64_t before = std::uint64_t(e[0]) + e[2];
        const std::uint64_t weights = std::uint64_t(w[0]) + w[1] + w[2] + w[3];
        b = static_cast<std::uint32_t>((b + std::uint64_t(a) * block + 16 * before + weights) % kBase);
        a = static_cast<std::uint32_t>((a + bytes) % kBase);
        data += block;
        length -= block;
    }
    for (std::size_t i = 0; i < length; ++i) {
        a += data[i];
        b += a;
    }
    return ((b % kBase) << 16) | (a % kBase);
}

} // namespace tavex::codecs
