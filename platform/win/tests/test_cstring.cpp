/*
 * Checks CString and the functions that work with it: printf-style formatting, searching and
 * editing in UTF-16 units, direct buffer access, ANSI conversion and string resources. The broad
 * areas are tables of small functions with an expected result, run by one loop each and labelled
 * by name; behaviour that takes several steps has its own test. The locale and the resource
 * language are shared by the whole process, so a test that changes one sets it back.
 */
#include <platform/win/CString.h>
#include <platform/win/StringTable.h>

#include <gtest/gtest.h>

#include <clocale>

namespace {

struct FormatCase {
    const char* name;
    // A captureless lambda converts to this pointer, so each row can call TFormat with its own
    // argument types, and the call runs inside the test, not while the table is built.
    CString (*make)();
    const char16_t* expected;
};

// Some rows aim at particular traps. -9007199254740993 is beyond the integers a double holds
// exactly, and 2.5 rounds to the even 2. In "%ld|%d" an argument read at the wrong width could
// spoil the 7 after it. RGB keeps red in the low byte, so (0x00, 0x80, 0xFF) prints as 0x00FF8000.
// The sign counts towards the width, so -42 in %05d is -0042, and an unknown conversion loses its
// percent sign.
const FormatCase kFormatCases[] = {
    {"wide %s", [] { return TFormat(u"[%s]", u"wide"); }, u"[wide]"},
    {"narrow %hs", [] { return TFormat(u"[%hs]", "narrow"); }, u"[narrow]"},
    {"narrow %S", [] { return TFormat(u"[%S]", "narrow"); }, u"[narrow]"},
    {"%s null", [] { return TFormat(u"%s", static_cast<const char16_t*>(nullptr)); }, u"(null)"},
    {"%s precision", [] { return TFormat(u"%.3s", u"abcdef"); }, u"abc"},
    {"%-6s|", [] { return TFormat(u"%-6s|", u"ab"); }, u"ab    |"},
    {"%I64d big", [] { return TFormat(u"%I64d", static_cast<long long>(-9007199254740993LL)); }, u"-9007199254740993"},
    {"%I64u max", [] { return TFormat(u"%I64u", 18446744073709551615ULL); }, u"18446744073709551615"},
    {"%d min", [] { return TFormat(u"%d", static_cast<int>(-2147483647 - 1)); }, u"-2147483648"},
    {"%ld is 32-bit", [] { return TFormat(u"%ld|%d", static_cast<LONG>(-5), 7); }, u"-5|7"},
    {"%u", [] { return TFormat(u"%u", 4294967295u); }, u"4294967295"},
    {"%X", [] { return TFormat(u"0x%X", 27u); }, u"0x1B"},
    {"%08X", [] { return TFormat(u"0x%08X", RGB(0x00, 0x80, 0xFF)); }, u"0x00FF8000"},
    {"%x", [] { return TFormat(u"%x", 0xABCDu); }, u"abcd"},
    {"%#x", [] { return TFormat(u"%#x", 255u); }, u"0xff"},
    {"%.2d", [] { return TFormat(u"%d:%.2d:%.2d.%.2d", 1, 2, 3, 4); }, u"1:02:03.04"},
    {"%5d", [] { return TFormat(u"%5d|%-5d|%05d", 42, 42, -42); }, u"   42|42   |-0042"},
    {"%+d", [] { return TFormat(u"%+d % d", 3, 3); }, u"+3  3"},
    {"%0.2f", [] { return TFormat(u"%0.2f", 1.5); }, u"1.50"},
    {"%0.3f", [] { return TFormat(u"%0.3f", 1.5); }, u"1.500"},
    {"%f default", [] { return TFormat(u"%f", 2.25); }, u"2.250000"},
    {"%.0f rounds", [] { return TFormat(u"%.0f", 2.5); }, u"2"},
    {"%8.2f", [] { return TFormat(u"%8.2f|%-8.2f|", -3.14159, 3.14159); }, u"   -3.14|3.14    |"},
    {"%e", [] { return TFormat(u"%e", 12345.678); }, u"1.234568e+04"},
    {"%g", [] { return TFormat(u"%g %g", 0.0001, 123456789.0); }, u"0.0001 1.23457e+08"},
    {"%c wide", [] { return TFormat(u"%c%c", u'\u00e9', u'x'); }, u"\u00e9x"},
    {"%%", [] { return TFormat(u"100%%"); }, u"100%"},
    {"%*d", [] { return TFormat(u"%*d", 4, 7); }, u"   7"},
    {"unknown conversion", [] { return TFormat(u"%y"); }, u"y"},
};

} // namespace

TEST(CStringFormat, WritesEachConversionAsTheRuntimeDid)
{
    for (const FormatCase& c : kFormatCases)
        EXPECT_EQ(c.make(), CString(c.expected)) << c.name;
}

TEST(CStringFormat, NumbersIgnoreACommaDecimalLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the text that the returned pointer
    // refers to.
    const std::string saved = old ? old : "C";
    // German writes 1,50, so a formatter that follows the C locale would fail here. The test is
    // skipped if the system lacks the locale.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    EXPECT_EQ(TFormat(u"%0.2f", 1.5), CString(u"1.50"));
    // The check above is an EXPECT, so the locale is restored even when it fails.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The arguments point into the string that Format is about to replace, so the result must be built
// elsewhere before the old text is given up.
TEST(CStringFormat, MayFormatItsOwnText)
{
    CString s(u"abc");
    s.Format(u"%s-%s", s.GetString(), s.GetString());
    EXPECT_EQ(s, u"abc-abc");
    s.AppendFormat(u"+%d", 5);
    EXPECT_EQ(s, u"abc-abc+5");
}

// A character outside the basic plane is two code units; every position
// and count is in code units, as on the original platform.
struct PositionCase {
    const char* name;
    int (*run)();
    int expected;
};

// Index 0 is a, 1 and 2 are the pair, and 3 is b.
const CString kSurrogate(u"a😀b"); // a, two units, b

// Out-of-range arguments are clamped and do not fail: Mid(-2, 2) starts at 0 and still takes two
// units, and Insert at 9 appends. Insert and Delete return the new length, while Replace and
// Remove return how many matches they handled. Mid(2) on the surrogate sample cuts the pair and
// keeps its second half and b.
const PositionCase kPositionCases[] = {
    {"length counts units", [] { return kSurrogate.GetLength(); }, 4},
    {"Find after pair", [] { return kSurrogate.Find(u'b'); }, 3},
    {"Find substring", [] { return CString(u"x😀y😀").Find(u"😀", 2); }, 4},
    {"ReverseFind", [] { return CString(u"a\\b\\c").ReverseFind(u'\\'); }, 3},
    {"ReverseFind absent", [] { return CString(u"abc").ReverseFind(u'z'); }, -1},
    {"Find start beyond end", [] { return CString(u"abc").Find(u'a', 5); }, -1},
    {"Find empty at start", [] { return CString(u"abc").Find(u"", 2); }, 2},
    {"Mid splits a pair", [] { return kSurrogate.Mid(2).GetLength(); }, 2},
    {"Left clamps", [] { return CString(u"abc").Left(10).GetLength(); }, 3},
    {"Right clamps negative", [] { return CString(u"abc").Right(-1).GetLength(); }, 0},
    {"Mid beyond end", [] { return CString(u"abc").Mid(7, 2).GetLength(); }, 0},
    {"Mid negative first", [] { return CString(u"abc").Mid(-2, 2).GetLength(); }, 2},
    {"Insert clamps index", [] { CString s(u"ab"); return s.Insert(9, u"cd"); }, 4},
    {"Delete returns new length", [] { CString s(u"abcdef"); return s.Delete(1, 2); }, 4},
    {"Delete past end", [] { CString s(u"abc"); return s.Delete(2, 10); }, 2},
    {"Replace counts", [] { CString s(u"a.b.c"); return s.Replace(u".", u"::"); }, 2},
    {"Replace empty old", [] { CString s(u"abc"); return s.Replace(u"", u"x"); }, 0},
    {"Replace char", [] { CString s(u"a/b/c"); return s.Replace(u'/', u'\\'); }, 2},
    {"Remove", [] { CString s(u"a-b-c"); return s.Remove(u'-'); }, 2},
    {"FindOneOf", [] { return CString(u"name.ext").FindOneOf(u"./"); }, 4},
    {"CompareNoCase equal", [] { return CString(u"Settings").CompareNoCase(u"SETTINGS"); }, 0},
    {"CompareNoCase order", [] { return CString(u"apple").CompareNoCase(u"Banana"); }, -1},
    {"Compare is by unit", [] { return CString(u"B").Compare(u"a"); }, -1},
};

TEST(CStringPositions, CountInUtf16Units)
{
    for (const PositionCase& c : kPositionCases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

// The editors change the string in place, so later steps build on earlier ones: TrimRight receives
// abcxx, already trimmed on the left. The case functions must convert accented letters as well as
// ASCII.
TEST(CStringEditing, ResultsOfTheEditors)
{
    CString s(u"abcdef");
    s.Delete(1, 2);
    EXPECT_EQ(s, u"adef");
    s.Insert(1, u'X');
    EXPECT_EQ(s, u"aXdef");
    CString t(u"  \t padded \n ");
    EXPECT_EQ(t.Trim(), u"padded");
    CString u(u"xxabcxx");
    EXPECT_EQ(u.TrimLeft(u'x'), u"abcxx");
    EXPECT_EQ(u.TrimRight(u"x"), u"abc");
    CString m(u"\u00c9t\u00e9 ABC");
    EXPECT_EQ(m.MakeLower(), u"\u00e9t\u00e9 abc");
    EXPECT_EQ(m.MakeUpper(), u"\u00c9T\u00c9 ABC");
    CString r(u"a.b.c");
    r.Replace(u".", u"::");
    EXPECT_EQ(r, u"a::b::c");
}

// Leading and repeated separators are skipped, so no empty token appears between a and bc. pos
// carries the progress between calls, and -1 tells the real end apart from an empty token.
TEST(CStringEditing, TokenizeWalksThroughSeparators)
{
    CString s(u";a;;bc;");
    int pos = 0;
    EXPECT_EQ(s.Tokenize(u";", pos), u"a");
    EXPECT_EQ(s.Tokenize(u";", pos), u"bc");
    EXPECT_EQ(s.Tokenize(u";", pos), u"");
    EXPECT_EQ(pos, -1);
}

TEST(CStringBuffer, ReleaseBufferTakesLengthUpToFirstZero)
{
    CString s;
    // The buffer has room for ten characters and a terminating zero. The string's length is not
    // valid again until ReleaseBuffer.
    LPWSTR buf = s.GetBuffer(10);
    buf[0] = u'h';
    buf[1] = u'i';
    buf[2] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_EQ(s, u"hi");
    // GetBuffer keeps the text hi, and the explicit length 1 then cuts it to h without searching
    // for a zero.
    s.GetBuffer(5);
    s.ReleaseBuffer(1);
    EXPECT_EQ(s, u"h");
}

TEST(CStringText, EmbeddedZeroKeepsItsLength)
{
    const char16_t raw[] = {u'a', 0, u'b'};
    // The length is given explicitly, since a scan for the terminator would stop after a.
    CString s(raw, 3);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.GetAt(1), 0);
    EXPECT_EQ(s.GetAt(9), 0) << "out of range reads a zero, never past the end";
}

TEST(CStringAnsi, Windows1252WithQuestionMarkDefault)
{
    const CString text(u"\u00e9\u20ac\u0416\U0001F600!");
    EXPECT_EQ(text.ToAnsi(), std::string("\xE9\x80?" "?!"));
    // Byte 0x81 has no character assigned in Windows-1252 and passes through as U+0081.
    EXPECT_EQ(CString::FromAnsi("\xE9\x80\x81", 3), CString(u"\u00e9\u20ac\u0081"));
    EXPECT_EQ(CString("caf\xE9"), CString(u"caf\u00e9")) << "char* text is ANSI";
}

TEST(CStringResources, LoadStringFromTheModuleTable)
{
    CString s;
    ASSERT_TRUE(s.LoadString(100));
    EXPECT_EQ(s, u"Test string");
    EXPECT_FALSE(s.LoadString(99999));
    EXPECT_EQ(s, u"Test string") << "a missing id leaves the text";
    // The first argument is a resource id, and the string loaded for it serves as the format.
    ASSERT_TRUE(s.Format(101, 3, u"x"));
    EXPECT_EQ(s, u"Value 3 of x");

    SetResourceLanguage(0x0407);
    s.LoadString(100);
    EXPECT_EQ(s, u"Testtext");
    SetResourceLanguage(0x040C);
    s.LoadString(101);
    EXPECT_EQ(s, u"Value %d of %s") << "other languages fall back to 0x0409";
    // The language applies to later lookups too, so it is set back before going on.
    SetResourceLanguage(LANG_ENGLISH_US);

    // Five units hold four characters and the terminating zero, so the text is cut to Test. The
    // return value leaves out the zero.
    WCHAR small[5];
    EXPECT_EQ(LoadStringW(nullptr, 100, small, 5), 4);
    EXPECT_EQ(CString(small), u"Test");
}
