// The chat capture file: a 28-byte header {kind, version, count, handler
// class} and length-prefixed records {conversation, time in ms, sender tag,
// text length, UTF-16 text}. Everything read from a record is checked against
// the record's own size: a message's text ends at the first zero or at the
// end of its record, whichever comes first, and a record too short for its
// text still has its time. Tests: chat/tests/test_chat_records.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <cstring>

namespace tavex::chatreader {

constexpr UINT kChatHeaderSize = 28;
constexpr DWORD kChatLastVersion = 0x10300;
// The time word ends at 8; the fixed head (conversation, time, sender, text
// length) at 16.
constexpr UINT kChatTimeEnd = 8;
constexpr UINT kChatHeadSize = 16;

// Conversations.
constexpr DWORD kConversationParticipant = 1;
constexpr DWORD kConversationObservers = 2;

// Sender tags; tags from 10 up are observers, 3 to 9 name nobody.
constexpr DWORD kSenderSystem = 0;
constexpr DWORD kSenderFacilitator = 1;
constexpr DWORD kSenderParticipant = 2;
constexpr DWORD kFirstObserverTag = 10;

inline DWORD ReadChatU32(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// How many of the `declared` records of a block fit wholly into its bytes.
UINT CountWholeChatRecords(const BYTE* block, UINT size, UINT declared);

struct ChatHead {
    DWORD conversation = 0;
    DWORD time = 0;
    DWORD sender = 0;
    DWORD textLength = 0;
};

// False when the body is shorter than the word asked for.
bool ReadChatTime(const BYTE* body, UINT size, DWORD* time);
bool ReadChatHead(const BYTE* body, UINT size, ChatHead* head);
// The message text; empty for a body without a head or a text length of 0.
CString ReadChatText(const BYTE* body, UINT size);

} // namespace tavex::chatreader
