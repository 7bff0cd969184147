/*
 * Provides the building blocks that the tags share: character ids, tag headers, action records and
 * bit-packed geometry. Records write themselves into a stream handed to them; a tag gathers them
 * in a body first, so that WriteTag can state its length. The id counter is global to the process,
 * so definitions made for different movies draw from the same sequence until it is reset.
 */
#include <platform/swf/SwfObjects.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
std::atomic<uint32_t> g_nextId{1};
}

namespace swfkit {

// The atomic increment gives concurrent callers different counter values. Only the low 16 bits are
// returned, so ids repeat after 65536 calls without a reset.
uint16_t NextCharacterId()
{
    return uint16_t(g_nextId.fetch_add(1));
}

void ResetCharacterIds()
{
    g_nextId = 1;
}

std::vector<uint8_t> BytesOf(FActionRecord& record)
{
    FSWFStream stream;
    record.WriteToSWFStream(&stream);
    return stream.Bytes();
}

std::vector<uint8_t> BytesOf(FObj& object)
{
    FSWFStream stream;
    object.WriteToSWFStream(&stream);
    return stream.Bytes();
}

} // namespace swfkit

void FDT::WriteTagHeader(FSWFStream* stream, uint16_t code, uint32_t length, bool forceLong)
{
    // The length shares a word with the code and has six bits. The value 63 marks the long form,
    // so 62 is the largest short length: code 1 with length 0 gives 64.
    if (length <= 62 && !forceLong) {
        stream->WriteWord(uint32_t(code) * 64 + length);
        return;
    }
    // The long form puts the real length in the 32-bit field behind the marker; forceLong selects
    // it for small bodies too.
    stream->WriteWord(uint32_t(code) * 64 + 0x3F);
    stream->WriteDWord(length);
}

void FDT::WriteTag(FSWFStream* stream, uint16_t code, const FSWFStream& body, bool forceLong)
{
    WriteTagHeader(stream, code, uint32_t(body.Size()), forceLong);
    stream->Append(body);
}

// Takes ownership of the action; null is ignored.
void FCTDoAction::AddAction(FActionRecord* action)
{
    if (action)
        m_actions.emplace_back(action);
}

void FCTDoAction::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    for (auto& action : m_actions)
        action->WriteToSWFStream(&body);
    // A zero byte ends the action list, even when the list is empty.
    body.WriteByte(0);
    WriteTag(stream, stagDoAction, body);
}

// The caller owns the returned record until it is handed to a tag, for example with AddAction.
FActionPush* FActionPush::String(const std::string& text)
{
    auto* push = new FActionPush;
    push->AddString(text);
    return push;
}

FActionPush* FActionPush::Integer(int32_t value)
{
    auto* push = new FActionPush;
    push->AddInteger(value);
    return push;
}

FActionPush* FActionPush::Float(float value)
{
    auto* push = new FActionPush;
    push->AddFloat(value);
    return push;
}

// An entry is the type byte 0, the text and a closing zero, so "hi" becomes 00 68 69 00.
void FActionPush::AddString(const std::string& text)
{
    m_entries.push_back(0);
    m_entries.insert(m_entries.end(), text.begin(), text.end());
    m_entries.push_back(0);
}

// Type byte 7 and the value with its low byte first: 258 becomes 07 02 01 00 00.
void FActionPush::AddInteger(int32_t value)
{
    m_entries.push_back(7);
    for (int i = 0; i < 4; ++i)
        m_entries.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

void FActionPush::AddFloat(float value)
{
    uint32_t bits = 0;
    // Copies the bit pattern instead of converting the value, so 1.0 is stored as 01 00 00 80 3F,
    // type byte included.
    std::memcpy(&bits, &value, 4);
    m_entries.push_back(1);
    for (int i = 0; i < 4; ++i)
        m_entries.push_back(uint8_t(bits >> (8 * i)));
}

void FActionPush::WriteToSWFStream(FSWFStream* stream)
{
    stream->WriteByte(0x96);
    // Several added entries share one record, and the length covers all of them with their type
    // bytes.
    stream->WriteWord(uint32_t(m_entries.size()));
    stream->WriteBytes(m_entries.data(), m_entries.size());
}

void FActionIf::WriteToSWFStream(FSWFStream* stream)
{
    stream->WriteByte(0x9D);
    stream->WriteWord(2);
    // The cast keeps the two's complement form of a backward branch: -5 becomes FFFB.
    stream->WriteWord(uint16_t(m_offset));
}

void FActionJump::WriteToSWFStream(FSWFStream* stream)
{
    stream->WriteByte(0x99);
    stream->WriteWord(2);
    stream->WriteWord(uint16_t(m_offset));
}

void FActionGotoFrame::WriteToSWFStream(FSWFStream* stream)
{
    stream->WriteByte(0x81);
    stream->WriteWord(2);
    stream->WriteWord(m_frame);
}

void FActionGetURL::WriteToSWFStream(FSWFStream* stream)
{
    stream->WriteByte(0x83);
    // The 2 counts the closing zeros of both strings, which are written even when a string is
    // empty.
    stream->WriteWord(uint32_t(m_url.size() + m_window.size() + 2));
    stream->WriteBytes(m_url.data(), m_url.size());
    stream->WriteByte(0);
    stream->WriteBytes(m_window.data(), m_window.size());
    stream->WriteByte(0);
}

void FActionGetURL2::WriteToSWFStream(FSWFStream* stream)
{
    stream->WriteByte(0x9A);
    stream->WriteWord(1);
    stream->WriteByte(m_flags);
}

void FActionGotoFrame2::WriteToSWFStream(FSWFStream* stream)
{
    stream->WriteByte(0x9F);
    stream->WriteWord(1);
    stream->WriteByte(m_flags);
}

void FRect::Write(FSWFStream* stream) const
{
    // All four values share one width, set by the one that needs most bits; the 5-bit field can
    // state at most 31.
    int bits = 1;
    for (int32_t v : {xmin, xmax, ymin, ymax})
        bits = std::max(bits, SignedBitCount(v));
    stream->WriteBits(uint32_t(bits), 5);
    for (int32_t v : {xmin, xmax, ymin, ymax})
        stream->WriteBits(uint32_t(v), bits);
    // Pads to a whole byte, so that whatever follows starts on a byte boundary.
    stream->FlushBits();
}

FMatrix FMatrix::ScaleMove(int factor, int32_t x, int32_t y)
{
    FMatrix m;
    m.hasScale = true;
    // Scales are 16.16 fixed point, so a factor of 20 becomes 1310720.
    m.scaleX = m.scaleY = factor << 16;
    m.translateX = x;
    m.translateY = y;
    return m;
}

void FMatrix::Write(FSWFStream* stream) const
{
    stream->WriteBits(hasScale ? 1 : 0, 1);
    if (hasScale) {
        const int bits = std::max(SignedBitCount(scaleX), SignedBitCount(scaleY));
        stream->WriteBits(uint32_t(bits), 5);
        stream->WriteBits(uint32_t(scaleX), bits);
        stream->WriteBits(uint32_t(scaleY), bits);
    }
    stream->WriteBits(0, 1); // no rotation
    // Without a translation the width is 0 and no values follow. A matrix that also has no scale
    // takes 1 + 1 + 5 = 7 bits, padded to a single zero byte.
    int bits = 0;
    if (translateX || translateY)
        bits = std::max(SignedBitCount(translateX), SignedBitCount(translateY));
    stream->WriteBits(uint32_t(bits), 5);
    if (bits) {
        stream->WriteBits(uint32_t(translateX), bits);
        stream->WriteBits(uint32_t(translateY), bits);
    }
    stream->FlushBits();
}
