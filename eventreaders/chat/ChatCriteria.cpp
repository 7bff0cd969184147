/*
 * Turns chat search criteria into a byte blob and back. Both functions take the fields in the same
 * order, so a field added to one must be added at the same place in the other; encoding also
 * writes the version word, which decoding expects to have been passed already.
 */
#include <eventreaders/chat/ChatCriteria.h>

#include <search/params/CriteriaBytes.h>

namespace tavex::chatreader {

namespace bytes = tavex::eventreaders::criteria_bytes;

std::vector<BYTE> EncodeChatCriteria(const ChatCriteria& criteria)
{
    std::vector<BYTE> out;
    // The version, three masks, the allow-all byte, the text length and the text.
    out.reserve(21 + 2 * static_cast<std::size_t>(criteria.text.GetLength()));
    bytes::PutU32(out, kChatCriteriaVersion);
    bytes::PutU32(out, criteria.textFlags);
    bytes::PutU32(out, criteria.conversationMask);
    bytes::PutU32(out, criteria.senderMask);
    out.push_back(criteria.allowAll ? 1 : 0);
    bytes::PutText(out, criteria.text);
    return out;
}

bool DecodeChatCriteria(const BYTE* data, std::size_t size, ChatCriteria* criteria)
{
    bytes::Reader in(data, size);
    // Filled completely before it is copied out, because a read can still fail after earlier
    // fields were taken.
    ChatCriteria read;
    if (!in.U32(&read.textFlags) || !in.U32(&read.conversationMask) || !in.U32(&read.senderMask) ||
        !in.Flag(&read.allowAll) || !in.Text(&read.text))
        return false;
    *criteria = read;
    return true;
}

} // namespace tavex::chatreader
