/*
 * Checks a chat query and turns it into a readable sentence, working on two bit masks, one for
 * conversations and one for senders, beside the text, match-case and allow-all settings of the
 * base class. FromStreamCriteria fills the object from a stream's criteria; Validate and Describe
 * then read it, and ToStreamCriteria writes it back after an edit. Allow-all overrides everything
 * else in both reading methods. Observers and the participant count only together with their own
 * conversation, a pairing that Validate and Describe must keep alike.
 */
#include <eventreaders/chat/CChatSearchParam.h>

#include <resources/chatreader/chatreader_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/StringTable.h>

using tavex::chatreader::ChatCriteria;

namespace {

constexpr DWORD kBothConversations = kChatConversationParticipant | kChatConversationObservers;
// These are bits 0x1 to 0x8, together 0xF. The specific observers bit 0x10 stays out, so a mask of
// 0x1F is not the full set and Describe spells it out.
constexpr DWORD kFourSenders =
    kChatSenderSystem | kChatSenderFacilitator | kChatSenderParticipant | kChatSenderObservers;

// The chat library's texts in its default language.
CString Word(UINT id)
{
    // A missing text gives an empty string, so a sentence loses a word instead of failing.
    const LPCWSTR text = FindStringResource(id);
    return text ? CString(text) : CString();
}

void AddNoun(CString& out, bool markup)
{
    if (markup)
        out += u"#h";
    out += Word(IDS_CHAT_MESSAGES);
    if (markup)
        out += u"#h";
}

bool Refuse(bool showMessage, UINT messageId)
{
    if (showMessage)
        AfxMessageBox(Word(messageId), MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace

CChatSearchParam::CChatSearchParam() : CQueryParamBase(kQueryTypeChat) {}

void CChatSearchParam::SetDefaults()
{
    m_senderMask = kFourSenders;
    m_conversationMask = kBothConversations;
    CQueryParamBase::SetDefaults();
}

void CChatSearchParam::CopyFrom(const CChatSearchParam& other)
{
    if (&other == this)
        return;
    // The base part is copied by its own operator; a field added to this class has to be added
    // here, in IsEqual and in both criteria methods.
    CQueryParamBase::operator=(other);
    m_conversationMask = other.m_conversationMask;
    m_senderMask = other.m_senderMask;
}

bool CChatSearchParam::IsEqual(const CChatSearchParam& other) const
{
    return CQueryParamBase::operator==(other) && m_conversationMask == other.m_conversationMask &&
           m_senderMask == other.m_senderMask;
}

bool CChatSearchParam::Validate(bool showMessage) const
{
    if (IsAllowAll())
        return true;
    if (m_conversationMask == 0)
        return Refuse(showMessage, IDS_CHAT_SELECT_CONVERSATION);
    const bool participantChat = (m_conversationMask & kChatConversationParticipant) != 0;
    const bool observerChat = (m_conversationMask & kChatConversationObservers) != 0;
    // System and facilitator can write in either conversation, the others only in their own.
    // Participant conversation 0x1 with sender 0x8 fails, since observers need bit 0x2;
    // conversations 0x3 with the same sender pass.
    if ((m_senderMask & (kChatSenderSystem | kChatSenderFacilitator)) ||
        ((m_senderMask & kChatSenderParticipant) && participantChat) ||
        ((m_senderMask & (kChatSenderObservers | kChatSenderSpecificObservers)) && observerChat))
        return true;
    return Refuse(showMessage, IDS_CHAT_SELECT_SOURCE);
}

bool CChatSearchParam::Describe(CString& out, bool markup, bool append) const
{
    if (append)
        out += u' ';
    else
        out.Empty();

    // With both masks complete the sentence starts as for allow-all, but a search text is still
    // added below.
    if (IsAllowAll() || (m_conversationMask == kBothConversations && m_senderMask == kFourSenders)) {
        out += Word(IDS_CHAT_ALL) + u' ' + Word(IDS_CHAT_SERVICE_CHAT) + u' ';
        AddNoun(out, markup);
    } else {
        const bool participantChat = (m_conversationMask & kChatConversationParticipant) != 0;
        const bool observerChat = (m_conversationMask & kChatConversationObservers) != 0;
        out += Word(IDS_CHAT_SPECIFIC) + u' ';
        if (participantChat)
            out += Word(IDS_CHAT_QUOTED_PARTICIPANT_CHAT) + u' ';
        if (observerChat) {
            if (participantChat)
                out += Word(IDS_CHAT_OR) + u' ';
            out += Word(IDS_CHAT_QUOTED_OBSERVER_CHAT) + u' ';
        }
        AddNoun(out, markup);
        out += u' ';
        // Specific observers alone do not open "sent by", yet still name
        // themselves on a line of their own.
        const bool specificAlone =
            observerChat && !(m_senderMask & kFourSenders) && (m_senderMask & kChatSenderSpecificObservers);
        if (specificAlone)
            out += u"\n   " + Word(IDS_CHAT_SPECIFIC_LOWER) + u' ' + Word(IDS_CHAT_OBSERVERS) + u' ';
        if ((participantChat || observerChat) && (m_senderMask & kFourSenders)) {
            out += u"\n   " + Word(IDS_CHAT_SENT_BY) + u' ';
            bool first = true;
            // Puts "or" before each sender but the first. Mask 0x6 with both conversations gives
            // the facilitator, then "or", then the participant.
            auto addSender = [&](const CString& words) {
                if (!first)
                    out += Word(IDS_CHAT_OR) + u' ';
                out += words + u' ';
                first = false;
            };
            if (m_senderMask & kChatSenderFacilitator)
                addSender(Word(IDS_CHAT_THE_FACILITATOR));
            if ((m_senderMask & kChatSenderParticipant) && participantChat)
                addSender(Word(IDS_CHAT_THE_PARTICIPANT));
            if ((m_senderMask & (kChatSenderObservers | kChatSenderSpecificObservers)) && observerChat) {
                // All observers include the specific ones, so with both bits set (0x18) the wider
                // word wins.
                const UINT which = (m_senderMask & kChatSenderObservers) ? IDS_CHAT_ALL_LOWER : IDS_CHAT_SPECIFIC_LOWER;
                addSender(Word(which) + u' ' + Word(IDS_CHAT_OBSERVERS));
            }
            if (m_senderMask & kChatSenderSystem)
                addSender(Word(IDS_CHAT_THE_SYSTEM));
        }
    }

    // Allow-all ignores the text when searching, so the sentence does not mention it either.
    if (!IsAllowAll() && !m_searchText.IsEmpty()) {
        const CString quote = Word(IDS_CHAT_QUOTE);
        out += u"\n   " + Word(IDS_CHAT_WITH) + u' ' + Word(IDS_CHAT_THE) + u' ' + Word(IDS_CHAT_TEXT) + u' ' + quote +
               m_searchText + quote + u' ' + Word(IDS_CHAT_IN) + u' ' + Word(IDS_CHAT_THE) + u' ' +
               Word(IDS_CHAT_MESSAGE);
        if (m_caseSensitive)
            out += u" (" + Word(IDS_CHAT_MATCH_CASE) + u')';
    }
    return true;
}

void CChatSearchParam::FromStreamCriteria(const ChatCriteria& criteria)
{
    m_allowAll = criteria.allowAll;
    m_searchText = criteria.text;
    // Other text flags are dropped here, so a round trip through ToStreamCriteria does not bring
    // them back.
    m_caseSensitive = (criteria.textFlags & tavex::chatreader::kChatTextMatchCase) != 0;
    m_conversationMask = criteria.conversationMask;
    m_senderMask = criteria.senderMask;
}

void CChatSearchParam::ToStreamCriteria(ChatCriteria& criteria) const
{
    criteria.allowAll = m_allowAll;
    criteria.text = m_searchText;
    criteria.conversationMask = m_conversationMask;
    criteria.senderMask = m_senderMask;
    criteria.textFlags =
        (m_caseSensitive ? tavex::chatreader::kChatTextMatchCase : 0) | tavex::chatreader::kChatTextFromDialog;
}
