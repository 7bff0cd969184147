/*
 * Counts and decodes chat records, checking each read against the bytes present.
 * CountWholeChatRecords walks a block with its length prefixes, while the readers take a single
 * record's body without the prefix.
 */
#include <eventreaders/chat/ChatRecords.h>

namespace tavex::chatreader {

UINT CountWholeChatRecords(const BYTE* block, UINT size, UINT declared)
{
    UINT offset = 0;
    UINT fit = 0;
    while (fit < declared) {
        if (size - offset < 4)
            break;
        const DWORD length = ReadChatU32(block + offset);
        // Since offset never passes size, this subtraction cannot wrap, whereas offset + 4 +
        // length could for a huge length. With 30 bytes left, a length of 26 fits and 27 ends the
        // count.
        if (length > size - offset - 4)
            break;
        offset += 4 + length;
        ++fit;
    }
    return fit;
}

bool ReadChatTime(const BYTE* body, UINT size, DWORD* time)
{
    if (!body || size < kChatTimeEnd)
        return false;
    *time = ReadChatU32(body + 4);
    return true;
}

bool ReadChatHead(const BYTE* body, UINT size, ChatHead* head)
{
    if (!body || size < kChatHeadSize)
        return false;
    head->conversation = ReadChatU32(body);
    head->time = ReadChatU32(body + 4);
    head->sender = ReadChatU32(body + 8);
    head->textLength = ReadChatU32(body + 12);
    return true;
}

CString ReadChatText(const BYTE* body, UINT size)
{
    ChatHead head;
    if (!ReadChatHead(body, size, &head) || head.textLength == 0)
        return CString();
    // A body of 21 bytes has room for (21 - 16) / 2 = 2 units, even if the head claims more; the
    // odd byte is ignored.
    const UINT room = (size - kChatHeadSize) / 2;
    const UINT limit = head.textLength < room ? head.textLength : room;
    const BYTE* units = body + kChatHeadSize;
    UINT length = 0;
    while (length < limit) {
        WCHAR unit;
        // Copied bytewise because a body may start at an odd address.
        std::memcpy(&unit, units + 2 * length, sizeof unit);
        if (unit == 0)
            break;
        ++length;
    }
    CString text;
    if (length > 0) {
        LPWSTR buffer = text.GetBuffer(static_cast<int>(length));
        std::memcpy(buffer, units, 2 * static_cast<std::size_t>(length));
        text.ReleaseBuffer(static_cast<int>(length));
    }
    return text;
}

} // namespace tavex::chatreader
