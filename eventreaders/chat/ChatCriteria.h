// The chat stream's search criteria and their blob, the byte form in which
// the host keeps them inside queries and search profiles: u32 version
// 0x10000, u32 text flags, u32 conversation mask, u32 sender mask, the
// allow-all byte, u32 text length and the UTF-16 text. The text length is
// checked against the bytes left before it is used, so no blob, however
// crafted, is read past its end. Tests: chat/tests/test_chat_criteria.cpp.
#pragma once

#include <platform/win/CString.h>

#include <cstddef>
#include <vector>

namespace tavex::chatreader {

constexpr DWORD kChatCriteriaVersion = 0x10000;

// Text flags: 1 match case, 2 whole text; 0x1000 marks criteria set through
// the dialog, without which the text does not restrict the search.
constexpr DWORD kChatTextMatchCase = 0x1;
constexpr DWORD kChatTextWhole = 0x2;
constexpr DWORD kChatTextFromDialog = 0x1000;

// Conversation mask: 1 participant chat, 2 observer chat. Sender mask: 1
// the system, 2 the facilitator, 4 the participant, 8 observers.
struct ChatCriteria {
    CString text;
    DWORD textFlags = 0;
    DWORD conversationMask = 0;
    DWORD senderMask = 0;
    bool allowAll = true;

    friend bool operator==(const ChatCriteria&, const ChatCriteria&) = default;
};

std::vector<BYTE> EncodeChatCriteria(const ChatCriteria& criteria);

// The blob after its version word. False when it is too short or its text
// runs past the bytes given; *criteria is then untouched.
bool DecodeChatCriteria(const BYTE* data, std::size_t size, ChatCriteria* criteria);

} // namespace tavex::chatreader
