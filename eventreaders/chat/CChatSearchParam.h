// The chat query parameter: the chat stream fills one from its criteria to
// put them into words or to check them. Its texts are the chat library's
// own, in the library's default language. Tests: chat/tests/test_chat_criteria.cpp.
#pragma once

#include <search/params/QueryParams.h>
#include <eventreaders/chat/ChatCriteria.h>

// Conversation bits.
constexpr DWORD kChatConversationParticipant = 0x1;
constexpr DWORD kChatConversationObservers = 0x2;
// Sender bits; the dialog turns specific observers into all observers.
constexpr DWORD kChatSenderSystem = 0x1;
constexpr DWORD kChatSenderFacilitator = 0x2;
constexpr DWORD kChatSenderParticipant = 0x4;
constexpr DWORD kChatSenderObservers = 0x8;
constexpr DWORD kChatSenderSpecificObservers = 0x10;

class CChatSearchParam : public CQueryParamBase
{
public:
    // Both conversations, the four senders.
    CChatSearchParam();

    bool Describe(CString& out, bool markup, bool append) const override;
    void SetDefaults() override;
    // A conversation must be chosen, and a sender that can take part in one
    // of the chosen conversations; with showMessage a failure is shown.
    bool Validate(bool showMessage) const override;

    void CopyFrom(const CChatSearchParam& other);
    // Runs the set-up dialog on a copy; IDOK takes it back. What DoModal answered.
    int ShowDialog(HWND parent, LANGID language);
    bool IsEqual(const CChatSearchParam& other) const;

    // allow-all, text, match case from text flag 1, the two masks.
    void FromStreamCriteria(const tavex::chatreader::ChatCriteria& criteria);
    // Back after an edit: the text flags become the match-case flag and the
    // mark of criteria set through the dialog.
    void ToStreamCriteria(tavex::chatreader::ChatCriteria& criteria) const;

    DWORD m_conversationMask = kChatConversationParticipant | kChatConversationObservers;
    DWORD m_senderMask = kChatSenderSystem | kChatSenderFacilitator | kChatSenderParticipant | kChatSenderObservers;
};
