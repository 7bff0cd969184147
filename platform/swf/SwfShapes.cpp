/*
 * Collects styles and shape records in memory and turns them into one tag when WriteToSWFStream
 * runs. The Add and edge calls only append to vectors, so styles may still be added after edges;
 * index widths are worked out from the final counts. Records are replayed in call order, since
 * each edge starts where the one before it ended.
 */
#include <platform/swf/SwfShapes.h>

#include <algorithm>
#include <cstdlib>

FDTDefineShape::FDTDefineShape(const FRect& bounds, bool shape3)
    : m_id(swfkit::NextCharacterId()), m_bounds(bounds), m_shape3(shape3)
{
}

// Returns the size after the push, which is the new fill's 1-based index: the first call gives 1.
// Index 0 stays free for no fill.
int FDTDefineShape::AddFillStyle(const FFillStyle& fill)
{
    m_fills.push_back(fill);
    return int(m_fills.size());
}

int FDTDefineShape::AddLineStyle(const FLineStyle& line)
{
    m_lines.push_back(line);
    return int(m_lines.size());
}

// An index of -1 leaves that style as it is, while 0 selects none. Pass a move or at least one
// style: with neither, the six flag bits would all be zero, which is the end record.
void FDTDefineShape::StyleChange(bool moveTo, int32_t x, int32_t y, int fill0, int fill1, int line)
{
    m_records.push_back({0, moveTo, x, y, 0, 0, fill0, fill1, line});
}

void FDTDefineShape::StraightEdge(int32_t dx, int32_t dy)
{
    m_records.push_back({1, false, dx, dy, 0, 0, -1, -1, -1});
}

void FDTDefineShape::CurvedEdge(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy)
{
    m_records.push_back({2, false, controlDx, controlDy, anchorDx, anchorDy, -1, -1, -1});
}

void FDTDefineShape::WriteColour(FSWFStream* s, const FRGB& c) const
{
    s->WriteByte(c.r);
    s->WriteByte(c.g);
    s->WriteByte(c.b);
    if (m_shape3)
        s->WriteByte(c.a);
}

void FDTDefineShape::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteWord(m_id);
    m_bounds.Write(&body);
    body.WriteByte(uint32_t(m_fills.size()));
    for (const FFillStyle& fill : m_fills) {
        body.WriteByte(fill.type);
        if (fill.type == 0x00) {
            WriteColour(&body, fill.colour);
        } else {
            body.WriteWord(fill.bitmapId);
            fill.matrix.Write(&body);
        }
    }
    body.WriteByte(uint32_t(m_lines.size()));
    for (const FLineStyle& line : m_lines) {
        body.WriteWord(line.width);
        WriteColour(&body, line.colour);
    }
    // Wide enough for the highest index: 3 fills need 2 bits. With no styles the width is 0 and
    // WriteBits then writes nothing.
    const int fillBits = UnsignedBitCount(uint32_t(m_fills.size()));
    const int lineBits = UnsignedBitCount(uint32_t(m_lines.size()));
    body.WriteBits(uint32_t(fillBits), 4);
    body.WriteBits(uint32_t(lineBits), 4);
    for (const Record& r : m_records) {
        if (r.kind == 0) {
            body.WriteBits(0, 1);
            body.WriteBits(0, 1); // no new styles
            // Flags go out as line, fill1, fill0, move, but the values below follow in the reverse
            // order.
            body.WriteBits(r.line >= 0 ? 1 : 0, 1);
            body.WriteBits(r.fill1 >= 0 ? 1 : 0, 1);
            body.WriteBits(r.fill0 >= 0 ? 1 : 0, 1);
            body.WriteBits(r.moveTo ? 1 : 0, 1);
            if (r.moveTo) {
                const int bits = std::max(SignedBitCount(r.a), SignedBitCount(r.b));
                body.WriteBits(uint32_t(bits), 5);
                body.WriteBits(uint32_t(r.a), bits);
                body.WriteBits(uint32_t(r.b), bits);
            }
            if (r.fill0 >= 0)
                body.WriteBits(uint32_t(r.fill0), fillBits);
            if (r.fill1 >= 0)
                body.WriteBits(uint32_t(r.fill1), fillBits);
            if (r.line >= 0)
                body.WriteBits(uint32_t(r.line), lineBits);
        } else if (r.kind == 1) {
            // The 4-bit field stores the width less 2, hence the minimum of 2. An edge of (300, 0)
            // needs 10 bits, so 8 is stored, then general 0, the horizontal flag 0 and 300 in 10
            // bits.
            const int bits = std::max({2, SignedBitCount(r.a), SignedBitCount(r.b)});
            body.WriteBits(1, 1);
            body.WriteBits(1, 1);
            body.WriteBits(uint32_t(bits - 2), 4);
            const bool general = r.a != 0 && r.b != 0;
            body.WriteBits(general ? 1 : 0, 1);
            if (general) {
                body.WriteBits(uint32_t(r.a), bits);
                body.WriteBits(uint32_t(r.b), bits);
            } else if (r.a == 0) {
                body.WriteBits(1, 1); // vertical
                body.WriteBits(uint32_t(r.b), bits);
            } else {
                body.WriteBits(0, 1);
                body.WriteBits(uint32_t(r.a), bits);
            }
        } else {
            // One width serves all four deltas, so the largest sets it.
            const int bits =
                std::max({2, SignedBitCount(r.a), SignedBitCount(r.b), SignedBitCount(r.c), SignedBitCount(r.d)});
            body.WriteBits(1, 1);
            body.WriteBits(0, 1);
            body.WriteBits(uint32_t(bits - 2), 4);
            for (int32_t v : {r.a, r.b, r.c, r.d})
                body.WriteBits(uint32_t(v), bits);
        }
    }
    body.WriteBits(0, 6); // end record
    body.FlushBits();
    WriteTag(stream, m_shape3 ? stagDefineShape3 : stagDefineShape, body);
}
