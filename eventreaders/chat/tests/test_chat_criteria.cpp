// The chat criteria: their blob as the host stores it (and every way a
// stored blob can be wrong), the sentence that words them and the rules that
// decide whether they can be searched.
#include "ChatTestSupport.h"

#include <eventreaders/chat/CChatSearchParam.h>
#include <eventreaders/chat/ChatCriteria.h>

#include <platform/win/MessageBox.h>

using namespace tavex::chatreader;
using namespace tavex::chatreader::testing;

namespace {

// Compares the stored bytes, the sentence and the validity of chat criteria with values written
// out by hand. LittleEndian builds the expected words without the encoder, so a mistake shared by
// encoding and decoding would still show. The blob fixture sends bytes through the stream and
// reads them back, which lets a test tell a refusal that resets the criteria from one that leaves
// them. The table tests for sentence and validity skip the stream and fill a new CChatSearchParam
// per row.
std::vector<BYTE> LittleEndian(std::initializer_list<DWORD> words)
{
    std::vector<BYTE> out;
    for (DWORD w : words) {
        // Lowest byte first, on whatever machine runs the test: 0x1001 becomes 01 10 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<BYTE>(w >> shift));
    }
    return out;
}

// Both masks and the allow-all flag differ from the parameter's defaults of 3, 15 and true, so a
// field lost on the way shows up.
ChatCriteria Sample()
{
    ChatCriteria c;
    c.text = u"Settings";
    c.textFlags = kChatTextMatchCase | kChatTextFromDialog;
    c.conversationMask = 1;
    c.senderMask = 6;
    c.allowAll = false;
    return c;
}

class ChatCriteriaBlob : public ChatStreamTest
{
protected:
    HRESULT Set(const std::vector<BYTE>& bytes)
    {
        SAFEARRAY* blob = Blob(bytes);
        const HRESULT hr = m_stream->SetSearchCriteria(blob);
        // The stream does not take the array over, so it is destroyed here whatever the result
        // was.
        SafeArrayDestroy(blob);
        return hr;
    }
    std::vector<BYTE> Get()
    {
        SAFEARRAY* blob = nullptr;
        EXPECT_EQ(m_stream->GetSearchCriteria(&blob), S_OK);
        std::vector<BYTE> bytes = BytesOf(blob);
        SafeArrayDestroy(blob);
        return bytes;
    }
};

} // namespace

TEST_F(ChatCriteriaBlob, HasTheStoredLayoutAndReadsBackUnchanged)
{
    const std::vector<BYTE> blob = EncodeChatCriteria(Sample());
    // Version, text flags (match case plus from-dialog), conversations and senders take four bytes
    // each; allow-all follows as a single byte, so the length word starts at the unaligned offset
    // 17.
    std::vector<BYTE> expected = LittleEndian({0x10000, 0x1001, 1, 6});
    expected.push_back(0);
    // The length counts UTF-16 units and no terminating zero is stored: 8 units are 16 bytes,
    // giving 21 + 16 = 37 in total.
    const std::vector<BYTE> length = LittleEndian({8});
    expected.insert(expected.end(), length.begin(), length.end());
    for (char16_t unit : std::u16string(u"Settings")) {
        expected.push_back(static_cast<BYTE>(unit));
        expected.push_back(0);
    }
    EXPECT_EQ(blob, expected);
    EXPECT_EQ(blob.size(), 21u + 2 * 8);

    ASSERT_EQ(Set(blob), S_OK);
    EXPECT_EQ(Chat()->GetCriteria(), Sample());
    EXPECT_EQ(Get(), blob);
}

TEST_F(ChatCriteriaBlob, ACutOrOversizedBlobResetsToTheDefaults)
{
    const std::vector<BYTE> whole = EncodeChatCriteria(Sample());
    const std::vector<BYTE> defaults = EncodeChatCriteria(ChatCriteria());
    // Starts at 4, the first size that holds a whole version word; with 3 bytes the criteria are
    // left alone instead, as the next test shows.
    for (std::size_t size = 4; size < whole.size(); ++size) {
        // Put back before each cut, since defaults left by the previous round would hide a missing
        // reset.
        ASSERT_EQ(Set(whole), S_OK);
        EXPECT_EQ(Set(std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(size))), E_INVALIDARG)
            << size << " bytes";
        EXPECT_EQ(Get(), defaults) << size << " bytes";
    }
    // Lengths whose byte count wraps in 32 bits, and one a byte too long.
    for (DWORD length : {0x80000000u, 0xFFFFFFFFu, 0x80000001u, 9u}) {
        // Keeps the 17 bytes before the length word; 16 bytes of text will follow it. Doubled in
        // 32 bits, 0x80000000 gives 0 and 0x80000001 gives 2, which would seem to fit; 9 units
        // need 18 bytes.
        std::vector<BYTE> crafted(whole.begin(), whole.begin() + 17);
        const std::vector<BYTE> word = LittleEndian({length});
        crafted.insert(crafted.end(), word.begin(), word.end());
        crafted.insert(crafted.end(), 16, 'x');
        ASSERT_EQ(Set(whole), S_OK);
        EXPECT_EQ(Set(crafted), E_INVALIDARG) << std::hex << length;
        EXPECT_EQ(Get(), defaults);
    }
}

TEST_F(ChatCriteriaBlob, AnArrayOfTheWrongKindOrVersionLeavesTheCriteria)
{
    const std::vector<BYTE> whole = EncodeChatCriteria(Sample());
    ASSERT_EQ(Set(whole), S_OK);

    std::vector<BYTE> newer = whole;
    // Byte 1 holds bits 8 to 15 of the version word. The rest of the blob is unchanged, so the
    // refusal can come only from the version.
    newer[1] = 0x01; // version 0x10100
    EXPECT_EQ(Set(newer), static_cast<HRESULT>(0x80040201u));
    EXPECT_EQ(Set(std::vector<BYTE>(whole.begin(), whole.begin() + 3)), E_INVALIDARG);

    // Enough bytes for a blob, eight elements of 4, but the wrong element type.
    SAFEARRAY* words = SafeArrayCreateVector(VT_I4, 0, 8);
    EXPECT_EQ(m_stream->SetSearchCriteria(words), E_INVALIDARG);
    SafeArrayDestroy(words);
    SAFEARRAYBOUND bounds[2] = {{4, 0}, {8, 0}};
    SAFEARRAY* square = SafeArrayCreate(VT_UI1, 2, bounds);
    EXPECT_EQ(m_stream->SetSearchCriteria(square), E_INVALIDARG);
    SafeArrayDestroy(square);
    // One look is enough for the four refusals: had one of them reset or changed the criteria, the
    // whole blob would not come back.
    EXPECT_EQ(Get(), whole);

    // Null is not an error: it puts the defaults back.
    EXPECT_EQ(m_stream->SetSearchCriteria(nullptr), S_OK);
    EXPECT_EQ(Get(), EncodeChatCriteria(ChatCriteria()));
}

TEST(ChatSentence, WordsTheCriteriaExactly)
{
    struct Case {
        const char* what;
        bool allowAll;
        DWORD conversations;
        DWORD senders;
        const char16_t* text;
        bool matchCase;
        const char16_t* sentence;
    };
    // Senders are named in a fixed order, facilitator, participant, observers, system, whatever
    // their bit values: 9 is 8 + 1 and reads observers before system. A sender with no part in the
    // conversation is left out, so sender 4 in conversation 2 leaves a bare "sent by ". The
    // trailing spaces are compared too.
    const Case cases[] = {
        {"allow all", true, 1, 4, u"ignored", false, u"All Orrinex chat messages"},
        {"everything chosen", false, 3, 15, u"", false, u"All Orrinex chat messages"},
        {"everything chosen with a text", false, 3, 15, u"menu", false,
         u"All Orrinex chat messages\n   with the text \"menu\" in the message"},
        {"no conversation", false, 0, 15, u"", false, u"Specific messages "},
        {"participant chat from two senders", false, 1, 6, u"", false,
         u"Specific \"Orrinex Chat with Participant\" messages \n   sent by the facilitator or the participant "},
        {"both chats, observers and the system", false, 3, 9, u"", false,
         u"Specific \"Orrinex Chat with Participant\" or \"Orrinex Chat with Observers\" messages \n"
         u"   sent by all observers or the system "},
        {"specific observers", false, 2, 0x12, u"", false,
         u"Specific \"Orrinex Chat with Observers\" messages \n   sent by the facilitator or specific observers "},
        {"participant ignored in the observer chat", false, 2, 4, u"", false,
         u"Specific \"Orrinex Chat with Observers\" messages \n   sent by "},
        {"specific observers alone name themselves without sent by", false, 2, 0x10, u"", false,
         u"Specific \"Orrinex Chat with Observers\" messages \n   specific observers "},
        {"specific observers alone in the participant chat name nobody", false, 1, 0x10, u"", false,
         u"Specific \"Orrinex Chat with Participant\" messages "},
        {"with a text and match case", false, 1, 1, u"Settings", true,
         u"Specific \"Orrinex Chat with Participant\" messages \n   sent by the system \n"
         u"   with the text \"Settings\" in the message (match case)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CChatSearchParam param;
        param.m_allowAll = c.allowAll;
        param.m_conversationMask = c.conversations;
        param.m_senderMask = c.senders;
        param.m_searchText = c.text;
        param.m_caseSensitive = c.matchCase;
        // The old text shows that without the append flag, the third argument, Describe replaces
        // what the string held.
        CString out(u"old");
        EXPECT_TRUE(param.Describe(out, false, false));
        EXPECT_EQ(out, CString(c.sentence));
    }
}

TEST(ChatSentence, MarksTheNounAndAppends)
{
    CChatSearchParam param;
    param.m_allowAll = false;
    param.m_conversationMask = 0;
    CString out(u"Find:");
    // The second argument puts #h on both sides of the noun, the third appends after a space. With
    // no conversation the sentence stops before the senders, though their default is 15.
    ASSERT_TRUE(param.Describe(out, true, true));
    EXPECT_EQ(out, CString(u"Find: Specific #hmessages#h "));
    param.m_allowAll = true;
    ASSERT_TRUE(param.Describe(out, true, false));
    EXPECT_EQ(out, CString(u"All Orrinex chat #hmessages#h"));
}

TEST(ChatSentence, StreamAnswersTheSentenceOfItsCriteria)
{
    CComPtr<ITavexSearchableStream> stream;
    stream.Attach(new CTavexChatStream(CLSID_CoChatEvents));
    ChatCriteria criteria = Sample();
    criteria.textFlags = kChatTextMatchCase;
    SAFEARRAY* blob = Blob(EncodeChatCriteria(criteria));
    ASSERT_EQ(stream->SetSearchCriteria(blob), S_OK);
    SafeArrayDestroy(blob);
    CComBSTR sentence;
    // 0x0407 is the German locale, yet the English sentence is expected.
    ASSERT_EQ(stream->GetSearchCriteriaString(0x0407, &sentence), S_OK);
    EXPECT_EQ(sentence, u"Specific \"Orrinex Chat with Participant\" messages \n"
                        u"   sent by the facilitator or the participant \n"
                        u"   with the text \"Settings\" in the message (match case)");

    CComPtr<ITavexSearchableStream> other;
    other.Attach(new CTavexChatStream(CLSID_CoMouseEvents));
    CComBSTR none;
    EXPECT_EQ(other->GetSearchCriteriaString(0x0409, &none), E_INVALIDARG);
}

TEST(ChatValidation, NeedsAConversationAndASenderWhoTakesPartInIt)
{
    struct Case {
        bool allowAll;
        DWORD conversations;
        DWORD senders;
        const char16_t* message; // null: valid
    };
    // Conversation 1 takes senders 1, 2 and 4, so 8 or 16 alone fails there, while 9 passes on its
    // system bit. Allow-all passes even with both masks at 0.
    const Case cases[] = {
        {true, 0, 0, nullptr},
        {false, 0, 15, u"You must select a chat conversation."},
        {false, 1, 8, u"You must select a message source."},
        {false, 1, 0x10, u"You must select a message source."},
        {false, 1, 9, nullptr},
        {false, 1, 2, nullptr},
        {false, 1, 4, nullptr},
        {false, 2, 4, u"You must select a message source."},
        {false, 2, 0x10, nullptr},
        {false, 3, 0, u"You must select a message source."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "conversations " << c.conversations << " senders " << c.senders);
        CChatSearchParam param;
        param.m_allowAll = c.allowAll;
        param.m_conversationMask = c.conversations;
        param.m_senderMask = c.senders;
        std::vector<QString> shown;
        std::vector<UINT> types;
        // The handler refers to this round's vectors, so it must come out before they go. The
        // checks up to its removal are EXPECTs, because a failed ASSERT would return with it still
        // installed.
        const tavex::MessageBoxHandler previous = tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
            shown.push_back(call.text);
            types.push_back(call.type);
            return IDOK;
        });
        EXPECT_EQ(param.Validate(false), c.message == nullptr);
        EXPECT_TRUE(shown.empty()) << "no message without the flag";
        EXPECT_EQ(param.Validate(true), c.message == nullptr);
        tavex::SetMessageBoxHandler(previous);
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], QString::fromUtf16(c.message));
            EXPECT_EQ(types[0], static_cast<UINT>(MB_OK | MB_ICONWARNING));
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST(ChatParam, DefaultsCopyAndEquality)
{
    CChatSearchParam param;
    EXPECT_EQ(param.m_conversationMask, 3u);
    EXPECT_EQ(param.m_senderMask, 15u);
    EXPECT_EQ(param.GetQueryType(), 10u);
    param.m_conversationMask = 1;
    param.m_senderMask = 0x10;
    param.m_searchText = u"x";
    param.m_allowAll = false;

    CChatSearchParam copy;
    EXPECT_FALSE(copy.IsEqual(param));
    copy.CopyFrom(param);
    EXPECT_TRUE(copy.IsEqual(param));
    copy.CopyFrom(copy);
    EXPECT_TRUE(copy.IsEqual(param));
    copy.m_senderMask = 8;
    EXPECT_FALSE(copy.IsEqual(param));

    param.SetDefaults();
    EXPECT_EQ(param.m_conversationMask, 3u);
    EXPECT_EQ(param.m_senderMask, 15u);
    EXPECT_TRUE(param.IsAllowAll());
    EXPECT_TRUE(param.m_searchText.IsEmpty());
}

TEST(ChatParam, TakesTheStreamsCriteriaAndGivesThemBackMarkedAsFromTheDialog)
{
    ChatCriteria criteria = Sample();
    // The parameter holds match case as a bool, so kChatTextWhole does not come back from the
    // round trip, while ToStreamCriteria adds the from-dialog flag.
    criteria.textFlags = kChatTextMatchCase | kChatTextWhole;
    CChatSearchParam param;
    param.FromStreamCriteria(criteria);
    EXPECT_TRUE(param.m_caseSensitive);
    EXPECT_EQ(param.m_searchText, CString(u"Settings"));
    EXPECT_FALSE(param.IsAllowAll());
    ChatCriteria back;
    param.ToStreamCriteria(back);
    EXPECT_EQ(back.textFlags, kChatTextMatchCase | kChatTextFromDialog);
    EXPECT_EQ(back.conversationMask, 1u);
    EXPECT_EQ(back.senderMask, 6u);
    EXPECT_EQ(back.text, criteria.text);
}
