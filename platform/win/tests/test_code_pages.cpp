// Character sets to code pages, and the double-byte pages through iconv.
#include <platform/win/CodePages.h>

#include <gtest/gtest.h>

using namespace tavex;

// Charset 99 stands for an unknown one, and the mapping answers it with 0.
TEST(CodePages, CharsetsMapAsTheSystemMapsThem)
{
    const struct {
        int charset;
        UINT codePage;
    } cases[] = {{0, 1252}, {128, 932}, {129, 949}, {134, 936}, {136, 950}, {204, 1251}, {238, 1250}, {99, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.codePage, CodePageFromCharset(c.charset)) << c.charset;
}

// Both bytes of a pair must merge into one character; decoding byte by byte would give two.
// Single-byte page 1251 and page 0 go through the same function.
TEST(CodePages, DoubleByteCharactersBecomeOneCharacter)
{
    const struct {
        UINT codePage;
        std::string bytes;
        char16_t expected;
    } cases[] = {
        {932, "\x82\xA0", u'\u3042'},                         // hiragana a
        {936, "\xC4\xE3", u'\u4F60'},                         // ni
        {949, "\xB0\xA1", u'\uAC00'},                         // ga
        {950, "\xA7\x41", u'\u4F60'},                         // ni
        {1251, "\xC0", u'\u0410'},    {0, "\x80", u'\u20AC'}, // the system page: the euro
    };
    for (const auto& c : cases) {
        const QString text = FromCodePage(c.codePage, c.bytes);
        // An empty result would make the index below invalid, so the size is asserted first.
        ASSERT_EQ(1, text.size()) << c.codePage;
        EXPECT_EQ(c.expected, text[0].unicode()) << c.codePage;
    }
    // Whether a byte leads a pair depends on the page: 0x82 does in 932 but is a complete
    // character in 1252.
    EXPECT_TRUE(IsLeadByteOf(932, 0x82));
    EXPECT_FALSE(IsLeadByteOf(932, 0xA1)) << "half-width katakana stand alone";
    EXPECT_FALSE(IsLeadByteOf(1252, 0x82));
    EXPECT_EQ(QString(QChar(0xFFFD)), FromCodePage(932, "\x82")) << "a lead byte without its trail";
}
