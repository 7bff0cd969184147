// String table of the EventReader library. Only English ships; other
// languages read these texts.
#include <resources/chatreader/chatreader_ids.h>

#include <platform/win/StringTable.h>

TAVEX_STRING_TABLE(LANG_ENGLISH_US, {
                                        {IDS_CHAT_STREAM_NAME, u"Orrinex Chat"},
                                        {IDS_CHAT_SERVICE_CHAT, u"Orrinex chat"},
                                        {IDS_CHAT_QUOTED_PARTICIPANT_CHAT, u"\"Orrinex Chat with Participant\""},
                                        {IDS_CHAT_QUOTED_OBSERVER_CHAT, u"\"Orrinex Chat with Observers\""},
                                        {IDS_CHAT_SENT_BY, u"sent by"},
                                        {IDS_CHAT_THE_FACILITATOR, u"the facilitator"},
                                        {IDS_CHAT_THE_PARTICIPANT, u"the participant"},
                                        {IDS_CHAT_SPECIFIC_LOWER, u"specific"},
                                        {IDS_CHAT_OBSERVERS, u"observers"},
                                        {IDS_CHAT_THE_SYSTEM, u"the system"},
                                        {IDS_CHAT_MESSAGE, u"message"},
                                        {IDS_CHAT_SELECT_CONVERSATION, u"You must select a chat conversation."},
                                        {IDS_CHAT_SELECT_SOURCE, u"You must select a message source."},
                                        {IDS_CHAT_MESSAGES, u"messages"},
                                        {IDS_CHAT_SPECIFIC, u"Specific"},
                                        {IDS_CHAT_OR, u"or"},
                                        {IDS_CHAT_ALL_LOWER, u"all"},
                                        {IDS_CHAT_WITH, u"with"},
                                        {IDS_CHAT_THE, u"the"},
                                        {IDS_CHAT_TEXT, u"text"},
                                        {IDS_CHAT_QUOTE, u"\""},
                                        {IDS_CHAT_IN, u"in"},
                                        {IDS_CHAT_MATCH_CASE, u"match case"},
                                        {IDS_CHAT_ALL, u"All"},
                                        {IDS_CHAT_COLUMN_EVENT, u"Event"},
                                        {IDS_CHAT_COLUMN_NOTES, u"Notes"},
                                        {IDS_CHAT_COLUMN_CREATOR, u"Creator"},
                                        {IDS_CHAT_SENDER_FACILITATOR, u"Facilitator"},
                                        {IDS_CHAT_SENDER_PARTICIPANT, u"Participant"},
                                        {IDS_CHAT_SENDER_SYSTEM, u"System"},
                                        {IDS_CHAT_CONVERSATION_PARTICIPANT, u"Chat with Participant"},
                                        {IDS_CHAT_CONVERSATION_OBSERVERS, u"Chat with Observers"},
                                    })
