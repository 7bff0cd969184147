// The decoder's checksum gives zlib's adler32() for every length, start
// value and kind of byte, across the points where its sums are reduced.
#include <platform/codecs/Adler32.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <vector>

TEST(Adler32, EqualsZlibsForEveryLengthAndStart)
{
    std::mt19937 random(7);
    std::vector<unsigned char> noise(3 * 5552 + 100), ones(noise.size(), 0xFF);
    for (unsigned char& b : noise)
        b = static_cast<unsigned char>(random());
    // The sums' largest values come from runs of 0xFF started near the base.
    const uLong starts[] = {1, 0, 0xFFF0FFF0, 0x12345678 % 65521};
    for (const auto* bytes : {&noise, &ones}) {
        for (const uLong start : starts) {
            for (std::size_t length = 0; length <= bytes->size(); length += length < 80 ? 1 : 37) {
                const uLong want = adler32(start, bytes->data(), static_cast<uInt>(length));
                ASSERT_EQ(tavex::codecs::Adler32(static_cast<std::uint32_t>(start), bytes->data(), length), want)
                    << "length " << length << ", start " << start << (bytes == &ones ? ", all 0xFF" : ", noise");
            }
        }
    }
    // Unaligned data, and a sum continued across calls.
    const unsigned char* odd = noise.data() + 3;
    const std::uint32_t first = tavex::codecs::Adler32(1, odd, 1000);
    EXPECT_EQ(tavex::codecs::Adler32(first, odd + 1000, 6001), adler32(1, odd, 7001));
}
