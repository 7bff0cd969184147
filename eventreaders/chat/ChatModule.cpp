/*
 * Defines the chat library's logging category and its single lock count, built on first use.
 */
#include <eventreaders/chat/ChatModule.h>

Q_LOGGING_CATEGORY(lcChatReader, "tavex.eventreaders.chat")

namespace tavex::chatreader {

tavex::eventreaders::CModuleLocks& ChatModuleLocks()
{
    static tavex::eventreaders::CModuleLocks locks;
    return locks;
}

} // namespace tavex::chatreader
