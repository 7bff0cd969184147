// The chat file writer's bytes against the layout written out by hand.
#include <tools/capturegen/ChatCaptures.h>

#include <gtest/gtest.h>

using namespace tavex::capturegen;

TEST(ChatCaptures, AMessageIsItsHeadAndTerminatedText)
{
    const Bytes record = ChatRecordBytes({kChatAmongObservers, 0x01020304, 12, u"Hi", {}, true, {}});
    const Bytes expected = {22,  0, 0,   0, // body length
                            2,   0, 0,   0, // conversation
                            4,   3, 2,   1, // time in ms
                            12,  0, 0,   0, // sender tag
                            3,   0, 0,   0, // text length with the zero
                            'H', 0, 'i', 0, 0, 0};
    EXPECT_EQ(record, expected);

    const Bytes empty = ChatRecordBytes({kChatWithParticipant, 5, kSenderSystem, u"", {}, true, {}});
    EXPECT_EQ(empty.size(), 20u);
    EXPECT_EQ(empty[16], 0) << "no text, length 0";

    const Bytes unterminated = ChatRecordBytes({kChatWithParticipant, 5, kSenderSystem, u"ab", 9u, false, 40u});
    EXPECT_EQ(unterminated.size(), 24u);
    EXPECT_EQ(unterminated[0], 40);
    EXPECT_EQ(unterminated[16], 9);
}

TEST(ChatCaptures, TheHeaderNamesTheChatClass)
{
    const Bytes file = ChatFile({{}, {}});
    ASSERT_GE(file.size(), 28u);
    EXPECT_EQ(file[0], 13);
    EXPECT_EQ(file[4] | file[5] << 8 | file[6] << 16, 0x10300);
    EXPECT_EQ(file[8], 2);
    const Bytes clsid = {0xA5, 0xA3, 0xD0, 0x63, 0x0B, 0x29, 0x62, 0x45,
                         0x95, 0x2C, 0x3C, 0xBA, 0x80, 0xA5, 0x9C, 0x00};
    EXPECT_EQ(Bytes(file.begin() + 12, file.begin() + 28), clsid);
    EXPECT_EQ(ChatFile({}).size(), 28u);
}
