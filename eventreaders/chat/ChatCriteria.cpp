#include <eventreaders/chat/ChatCriteria.h>

#include <cstring>

namespace tavex::chatreader {

namespace {

constexpr std::size_t kFixedPart = 17; // three masks, the allow-all byte, the text length

void PutU32(std::vector<BYTE>& out, DWORD v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<BYTE>(v >> shift));
}

DWORD GetU32(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

std::vector<BYTE> EncodeChatCriteria(const ChatCriteria& criteria)
{
    std::vector<BYTE> out;
    const auto length = static_cast<DWORD>(criteria.text.GetLength());
    out.reserve(4 + kFixedPart + 2 * static_cast<std::size_t>(length));
    PutU32(out, kChatCriteriaVersion);
    PutU32(out, criteria.textFlags);
    PutU32(out, criteria.conversationMask);
    PutU32(out, criteria.senderMask);
    out.push_back(criteria.allowAll ? 1 : 0);
    PutU32(out, length);
    LPCWSTR units = criteria.text;
    for (DWORD i = 0; i < length; ++i) {
        out.push_back(static_cast<BYTE>(units[i]));
        out.push_back(static_cast<BYTE>(units[i] >> 8));
    }
    return out;
}

bool DecodeChatCriteria(const BYTE* data, std::size_t size, ChatCriteria* criteria)
{
    if (size < kFixedPart)
        return false;
    const DWORD length = GetU32(data + 13);
    // As a count of units against the bytes left: no product that can wrap.
    if (length > (size - kFixedPart) / 2)
        return false;
    ChatCriteria read;
    read.textFlags = GetU32(data);
    read.conversationMask = GetU32(data + 4);
    read.senderMask = GetU32(data + 8);
    read.allowAll = data[12] != 0;
    if (length > 0) {
        LPWSTR buffer = read.text.GetBuffer(static_cast<int>(length));
        std::memcpy(buffer, data + kFixedPart, 2 * static_cast<std::size_t>(length));
        read.text.ReleaseBuffer(static_cast<int>(length));
    }
    *criteria = read;
    return true;
}

} // namespace tavex::chatreader
