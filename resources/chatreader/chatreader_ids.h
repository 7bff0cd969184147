// String ids of the EventReader library, the chat reader (its own numbering:
// TavexEventReader and the program use the same numbers for other texts).
#pragma once

constexpr unsigned IDS_CHAT_STREAM_NAME = 103;
constexpr unsigned IDS_CHAT_SERVICE_CHAT = 104;
constexpr unsigned IDS_CHAT_QUOTED_PARTICIPANT_CHAT = 106;
constexpr unsigned IDS_CHAT_QUOTED_OBSERVER_CHAT = 107;
constexpr unsigned IDS_CHAT_SENT_BY = 108;
constexpr unsigned IDS_CHAT_THE_FACILITATOR = 109;
constexpr unsigned IDS_CHAT_THE_PARTICIPANT = 110;
constexpr unsigned IDS_CHAT_SPECIFIC_LOWER = 111;
constexpr unsigned IDS_CHAT_OBSERVERS = 112;
constexpr unsigned IDS_CHAT_THE_SYSTEM = 113;
constexpr unsigned IDS_CHAT_MESSAGE = 114;
constexpr unsigned IDS_CHAT_SELECT_CONVERSATION = 115;
constexpr unsigned IDS_CHAT_SELECT_SOURCE = 116;
constexpr unsigned IDS_CHAT_MESSAGES = 117;
constexpr unsigned IDS_CHAT_SPECIFIC = 118;
constexpr unsigned IDS_CHAT_OR = 119;
constexpr unsigned IDS_CHAT_ALL_LOWER = 120;
constexpr unsigned IDS_CHAT_WITH = 121;
constexpr unsigned IDS_CHAT_THE = 122;
constexpr unsigned IDS_CHAT_TEXT = 123;
constexpr unsigned IDS_CHAT_QUOTE = 124;
constexpr unsigned IDS_CHAT_IN = 125;
constexpr unsigned IDS_CHAT_MATCH_CASE = 126;
constexpr unsigned IDS_CHAT_ALL = 127;

// Result-list column titles and values.
constexpr unsigned IDS_CHAT_COLUMN_EVENT = 128;
constexpr unsigned IDS_CHAT_COLUMN_NOTES = 129;
constexpr unsigned IDS_CHAT_COLUMN_CREATOR = 130;
constexpr unsigned IDS_CHAT_SENDER_FACILITATOR = 131;
constexpr unsigned IDS_CHAT_SENDER_PARTICIPANT = 132;
constexpr unsigned IDS_CHAT_SENDER_SYSTEM = 133;
constexpr unsigned IDS_CHAT_CONVERSATION_PARTICIPANT = 134;
constexpr unsigned IDS_CHAT_CONVERSATION_OBSERVERS = 135;
