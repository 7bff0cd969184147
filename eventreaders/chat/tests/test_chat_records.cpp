// Reading chat records: a message's text stops at the first zero or at the
// end of its record, a record shorter than its head still has a time, and a
// block keeps only the records that fit.
#include <eventreaders/chat/ChatRecords.h>

#include <tools/capturegen/ChatCaptures.h>

#include <gtest/gtest.h>

using namespace tavex::chatreader;
namespace gen = tavex::capturegen;

namespace {

// The body of one record (without its length word).
gen::Bytes BodyOf(const gen::ChatRecord& record)
{
    const gen::Bytes framed = gen::ChatRecordBytes(record);
    return gen::Bytes(framed.begin() + 4, framed.end());
}

} // namespace

TEST(ChatRecords, TextEndsAtTheFirstZeroOrTheRecordsEnd)
{
    struct Case {
        const char* what;
        gen::ChatRecord record;
        std::size_t cutBytes; // taken off the end of the body
        const char16_t* expected;
    };
    const Case cases[] = {
        {"terminated, length counts the zero", {1, 10, 1, u"Hello", {}, true, {}}, 0, u"Hello"},
        {"terminated, length without the zero", {1, 10, 1, u"Hello", 5u, true, {}}, 0, u"Hello"},
        {"no terminator, length past the record", {1, 10, 1, u"Hello", 40u, false, {}}, 0, u"Hello"},
        {"record cut inside the text", {1, 10, 1, u"Hello", {}, true, {}}, 6, u"Hel"},
        {"a zero inside the counted text", {1, 10, 1, std::u16string(u"ab\0cd", 5), {}, true, {}}, 0, u"ab"},
        {"length 0 with units after it", {1, 10, 1, u"ignored", 0u, true, {}}, 0, u""},
        {"length shorter than the text", {1, 10, 1, u"Hello", 2u, true, {}}, 0, u"He"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gen::Bytes body = BodyOf(c.record);
        body.resize(body.size() - c.cutBytes);
        EXPECT_EQ(ReadChatText(body.data(), static_cast<UINT>(body.size())), CString(c.expected));
    }
}

TEST(ChatRecords, TheTimeNeedsEightBytesAndTheHeadSixteen)
{
    const gen::Bytes body = BodyOf({2, 4321, 12, u"", {}, true, {}});
    ASSERT_EQ(body.size(), 16u);
    DWORD time = 0;
    EXPECT_FALSE(ReadChatTime(body.data(), 7, &time));
    ASSERT_TRUE(ReadChatTime(body.data(), 8, &time));
    EXPECT_EQ(time, 4321u);

    ChatHead head;
    EXPECT_FALSE(ReadChatHead(body.data(), 15, &head));
    ASSERT_TRUE(ReadChatHead(body.data(), 16, &head));
    EXPECT_EQ(head.conversation, 2u);
    EXPECT_EQ(head.sender, 12u);
    EXPECT_EQ(head.textLength, 0u);
    EXPECT_EQ(ReadChatText(body.data(), 12), CString());
}

TEST(ChatRecords, ABlockKeepsTheRecordsThatFitWhole)
{
    gen::Bytes block;
    for (const gen::ChatRecord& r : gen::SampleChat()) {
        const gen::Bytes bytes = gen::ChatRecordBytes(r);
        block.insert(block.end(), bytes.begin(), bytes.end());
    }
    const UINT size = static_cast<UINT>(block.size());
    EXPECT_EQ(CountWholeChatRecords(block.data(), size, 6), 6u);
    EXPECT_EQ(CountWholeChatRecords(block.data(), size, 4), 4u) << "the header's count is the limit";
    EXPECT_EQ(CountWholeChatRecords(block.data(), size, 9), 6u);
    EXPECT_EQ(CountWholeChatRecords(block.data(), size - 1, 6), 5u);

    // A length word that reaches past the block ends the walk there.
    gen::ChatRecord huge{1, 0, 1, u"x", {}, true, 0xFFFFFFF0u};
    const gen::Bytes bad = gen::ChatRecordBytes(huge);
    block.insert(block.begin(), bad.begin(), bad.end());
    EXPECT_EQ(CountWholeChatRecords(block.data(), static_cast<UINT>(block.size()), 7), 0u);
}
