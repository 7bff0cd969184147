/*
 * Builds output as a list of pieces, each either owned bytes or a reference to a caller's block,
 * with a started byte held apart in m_bits. Whole-byte writes flush that byte first, so bit fields
 * are padded and the order is kept. Bytes joins the pieces into one vector.
 */
#include <platform/swf/SwfStream.h>

#include <cstring>

// After a referenced block a new owned piece is opened, so later bytes land behind the block.
std::vector<uint8_t>& FSWFStream::Tail()
{
    if (m_pieces.empty() || m_pieces.back().ref)
        m_pieces.emplace_back();
    return m_pieces.back().own;
}

void FSWFStream::WriteByte(uint32_t value)
{
    FlushBits();
    Tail().push_back(uint8_t(value));
}

void FSWFStream::WriteWord(uint32_t value)
{
    WriteByte(value & 0xFF);
    WriteByte((value >> 8) & 0xFF);
}

void FSWFStream::WriteDWord(uint32_t value)
{
    WriteWord(value & 0xFFFF);
    WriteWord(value >> 16);
}

void FSWFStream::WriteBits(uint32_t value, int count)
{
    // Bits carry over between calls, and a negative number cast to uint32_t keeps its two's
    // complement low bits. A count of 0 writes nothing.
    for (int i = count - 1; i >= 0; --i) {
        m_bits = (m_bits << 1) | ((value >> i) & 1u);
        if (++m_bitCount == 8) {
            Tail().push_back(uint8_t(m_bits));
            m_bits = 0;
            m_bitCount = 0;
        }
    }
}

void FSWFStream::FlushBits()
{
    if (m_bitCount == 0)
        return;
    Tail().push_back(uint8_t(m_bits << (8 - m_bitCount)));
    m_bits = 0;
    m_bitCount = 0;
}

void FSWFStream::WriteBytes(const void* data, size_t count)
{
    FlushBits();
    if (!count)
        return;
    auto& tail = Tail();
    const auto* bytes = static_cast<const uint8_t*>(data);
    tail.insert(tail.end(), bytes, bytes + count);
}

void FSWFStream::WriteLargeData(const uint8_t* data, size_t count)
{
    FlushBits();
    if (!data || !count)
        return;
    Piece piece;
    piece.ref = data;
    piece.refSize = count;
    m_pieces.push_back(std::move(piece));
}

void FSWFStream::Append(const FSWFStream& other)
{
    FlushBits();
    for (const Piece& piece : other.m_pieces) {
        if (piece.ref)
            WriteLargeData(piece.ref, piece.refSize);
        else
            WriteBytes(piece.own.data(), piece.own.size());
    }
    // The started byte of other is still pending in its m_bits, so it is padded here; other itself
    // stays unchanged.
    if (other.m_bitCount)
        WriteByte(uint8_t(other.m_bits << (8 - other.m_bitCount)));
}

size_t FSWFStream::Size() const
{
    size_t size = m_bitCount ? 1 : 0;
    for (const Piece& piece : m_pieces)
        size += piece.ref ? piece.refSize : piece.own.size();
    return size;
}

std::vector<uint8_t> FSWFStream::Bytes() const
{
    std::vector<uint8_t> out;
    out.reserve(Size());
    for (const Piece& piece : m_pieces) {
        if (piece.ref)
            out.insert(out.end(), piece.ref, piece.ref + piece.refSize);
        else
            out.insert(out.end(), piece.own.begin(), piece.own.end());
    }
    if (m_bitCount)
        out.push_back(uint8_t(m_bits << (8 - m_bitCount)));
    return out;
}

int UnsignedBitCount(uint32_t value)
{
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

int SignedBitCount(int32_t value)
{
    // For negatives the complement is measured, since the range reaches one further below zero: -4
    // gives 3, which takes 2 bits plus the sign, while 4 takes 3 plus the sign.
    const uint32_t magnitude = value < 0 ? ~uint32_t(value) : uint32_t(value);
    return UnsignedBitCount(magnitude) + 1;
}
