// The kit's output stream: bytes and 16/32-bit values little-endian, bit
// fields most significant bit first, large blocks by reference (read when
// the stream is written out, so their owner keeps them alive until then).
// Tests: tests/test_swf_stream.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FSWFStream
{
public:
    void WriteByte(uint32_t value);
    void WriteWord(uint32_t value);
    void WriteDWord(uint32_t value);
    // The low count bits of value, most significant first.
    void WriteBits(uint32_t value, int count);
    // Pads a started byte with zero bits.
    void FlushBits();
    // Copies the bytes.
    void WriteBytes(const void* data, size_t count);
    // Keeps only the address: the bytes are read by Bytes().
    void WriteLargeData(const uint8_t* data, size_t count);
    void Append(const FSWFStream& other);
    // Counts the referenced blocks and a started byte.
    size_t Size() const;
    std::vector<uint8_t> Bytes() const;

private:
    struct Piece {
        std::vector<uint8_t> own;
        const uint8_t* ref = nullptr;
        size_t refSize = 0;
    };
    std::vector<uint8_t>& Tail();

    std::vector<Piece> m_pieces;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
};

// Bits of a signed field that holds value (at least 1).
int SignedBitCount(int32_t value);
// Bits of an unsigned field that holds value (0 for 0).
int UnsignedBitCount(uint32_t value);
