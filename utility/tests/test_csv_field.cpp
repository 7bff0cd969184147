/*
 * Runs two in-place text conversions for CSV output over tables of input and expected text. One
 * wraps a field in quotes, the other puts an apostrophe before text that a spreadsheet would take
 * for a formula.
 */
#include <utility/CsvField.h>

#include <gtest/gtest.h>

TEST(QuoteCsvField, QuotesDoubleAndLineBreaksTurnIntoBlanks)
{
    // Each character of a CR LF pair becomes a blank, so one line break gives two and the field
    // keeps its length.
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

TEST(DefuseCsvFormula, TextASpreadsheetWouldRunGetsAnApostropheNumbersStay)
{
    // A leading sign is left alone only if the whole text is a number: -5 stays, while -2+3 and a
    // lone minus get the apostrophe.
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"", u""},
        {u"Save As", u"Save As"},
        {u"a=b", u"a=b"},
        {u"=HYPERLINK(\"x\")", u"'=HYPERLINK(\"x\")"},
        {u"+1+cmd", u"'+1+cmd"},
        {u"-2+3", u"'-2+3"},
        {u"@SUM(A1)", u"'@SUM(A1)"},
        {u"\t=1", u"'\t=1"},
        {u"\r=1", u"'\r=1"},
        {u"-5", u"-5"},
        {u"+3.25", u"+3.25"},
        {u"-", u"'-"},
    };
    for (const auto& c : cases) {
        CString text(c.in);
        EXPECT_TRUE(DefuseCsvFormula(text));
        EXPECT_EQ(text, CString(c.out)) << CString(c.in).toUtf8();
    }
}
