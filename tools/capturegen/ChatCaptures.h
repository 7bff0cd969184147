// Writers of chat capture files, byte for byte: the 28-byte header (kind,
// version, record count, handler class) and length-prefixed messages
// {conversation, time in ms, sender tag, text length, UTF-16 text with its
// terminating zero}. Damaged variants override any count or drop the zero.
#pragma once

#include <tools/capturegen/CaptureGen.h>

namespace tavex::capturegen {

inline constexpr GUID kClassChat = tavex::com::GuidLiteral("{63D0A3A5-290B-4562-952C-3CBA80A59C00}");
constexpr std::uint32_t kChatVersion = 0x10300;

enum ChatConversation : std::uint32_t {
    kChatWithParticipant = 1,
    kChatAmongObservers = 2,
};

enum ChatSender : std::uint32_t {
    kSenderSystem = 0,
    kSenderFacilitator = 1,
    kSenderParticipant = 2,
    kSenderFirstObserver = 10,
};

struct ChatRecord {
    std::uint32_t conversation = kChatWithParticipant;
    std::uint32_t time = 0; // ms from the recording's start
    std::uint32_t sender = kSenderFacilitator;
    std::u16string text;
    // Written instead of the text's units with the zero (0 for no text).
    CountOverride textLength;
    bool terminator = true;
    CountOverride lengthWord;
};

// The body behind its length word.
Bytes ChatRecordBytes(const ChatRecord& r);

struct ChatFileOptions {
    std::uint32_t kind = kKindChat;
    std::uint32_t version = kChatVersion;
    CountOverride count;
    GUID classId = kClassChat;
    Bytes trailing;
};
Bytes ChatFile(const std::vector<ChatRecord>& records, const ChatFileOptions& options = {});

// A short conversation: the facilitator, the participant, an observer (tag
// 12), the system, a message without text, and one in the observers' chat.
std::vector<ChatRecord> SampleChat();

} // namespace tavex::capturegen
