#include <utility/CsvField.h>

#include <gtest/gtest.h>

TEST(QuoteCsvField, QuotesDoubleAndLineBreaksTurnIntoBlanks)
{
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"", u"\"\""},
        {u"Group 1", u"\"Group 1\""},
        {u"say \"hi\"", u"\"say \"\"hi\"\"\""},
        {u"it's", u"\"it's\""},
        {u"a\r\nb", u"\"a  b\""},
        {u"a\nb\rc", u"\"a\nb\rc\""}, // lone breaks stay
        {u"\r\n\r\n", u"\"    \""},
    };
    for (const auto& c : cases) {
        CString text(c.in);
        EXPECT_TRUE(QuoteCsvField(text));
        EXPECT_EQ(text, CString(c.out)) << CString(c.in).toUtf8();
    }
}
