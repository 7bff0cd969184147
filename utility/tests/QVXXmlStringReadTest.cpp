/*
 * Builds small QVXXmlString documents in memory and checks what the read methods get back from
 * them. The readers share one protocol: the caller passes a start position by reference, a hit
 * moves it to the last character of the element's closing tag, and a miss leaves it alone. A
 * sequence read with one cursor must therefore ask for elements in the order they stand in the
 * text. Outputs usually start with marker values, so that a failed read can be shown to have
 * written nothing.
 */
#include <utility/QVXXmlString.h>

#include <utility/tests/XmlTestUtil.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using xmltest::U8;

namespace {

// One text read under one type code. The expected value is kept as 32 raw bits, because the signed
// and the unsigned overload are both checked against it: "-5" is 0xFFFFFFFB in one and -5 in the
// other.
struct ReadCase {
    int code;
    LPCWSTR content;
    bool found;
    std::uint32_t bits;
};

// The code decides how the text is scanned, not the text itself. "0x1B" gives 27 under code 5 but
// 0 under code 2, and code 5 also takes "1b" without a prefix. Trailing characters are ignored
// once a number has been read, as in "  42abc".
TEST(QVXXmlStringRead, ReadValueScansByTypeCode)
{
    const ReadCase cases[] = {
        {2, u"-5", true, std::uint32_t(-5)},
        {3, u"  42abc", true, 42},
        {6, u"200", true, 200},
        {10, u"+7", true, 7},
        {2, u"0x1B", true, 0}, // "%d" stops at the x
        {4, u"4294967295", true, 0xFFFFFFFFu},
        {4, u"\t12", true, 12},
        {5, u"0x1B", true, 27},
        {9, u"0x0000001B", true, 27},
        {5, u"1b", true, 27},
        {9, u"0XFF8040", true, 0xFF8040},
        {2, u"abc", false, 0},
        {2, u"", false, 0},
        {5, u"zz", false, 0},
        {2, u"-", false, 0},
        // Codes that are not scanned.
        {0, u"5", false, 0},
        {1, u"5", false, 0},
        {7, u"5", false, 0},
        {8, u"5", false, 0},
        {11, u"5", false, 0},
        {19, u"5", false, 0},
    };
    for (const ReadCase& c : cases) {
        QVXXmlString doc;
        doc.AddElement(u"V", 1, c.content);
        const std::string label = "code " + std::to_string(c.code) + " '" + U8(c.content) + "'";
        // These markers are not expected values in the table, so finding them afterwards proves
        // that a failed read did not store anything.
        std::uint32_t u = 0xDEADBEEF;
        std::int32_t s = 0x12345678;
        int cursor = 0;
        EXPECT_EQ(doc.ReadValue(u"V", u, cursor, c.code), c.found) << label;
        // The second read needs its own cursor, since a successful first read has already moved
        // past the single V element.
        int cursor2 = 0;
        EXPECT_EQ(doc.ReadValue(u"V", s, cursor2, c.code), c.found) << label;
        if (c.found) {
            EXPECT_EQ(u, c.bits) << label;
            EXPECT_EQ(s, static_cast<std::int32_t>(c.bits)) << label;
        } else {
            EXPECT_EQ(u, 0xDEADBEEF) << label;
            EXPECT_EQ(s, 0x12345678) << label;
        }
    }
}

TEST(QVXXmlStringRead, WrittenNumbersReadBack)
{
    QVXXmlString doc;
    doc.AddElement(u"Hex", 5, 27);
    doc.AddElement(u"Colour", 9, 27);
    doc.AddElement(u"Count", 2, -12);
    doc.AddElement(u"Size", 4, 0xFFFFFFF0u);
    doc.AddElement(u"Ratio", 7, 0.25);
    std::int32_t v = 0;
    int cursor = 0;
    EXPECT_TRUE(doc.ReadValue(u"Hex", v, cursor, 5));
    EXPECT_EQ(v, 27);
    EXPECT_TRUE(doc.ReadValue(u"Colour", v, cursor, 9));
    EXPECT_EQ(v, 27);
    EXPECT_TRUE(doc.ReadValue(u"Count", v, cursor, 2));
    EXPECT_EQ(v, -12);
    std::uint32_t size = 0;
    EXPECT_TRUE(doc.ReadValue(u"Size", size, cursor, 4));
    EXPECT_EQ(size, 0xFFFFFFF0u);
    float ratio = 0;
    EXPECT_TRUE(doc.ReadFloat(u"Ratio", ratio, cursor));
    EXPECT_FLOAT_EQ(ratio, 0.25f);
    // Code 7 is written but never scanned as an integer.
    cursor = 0;
    // The cursor was set back to the start first, so this refusal comes from code 7 and not from
    // the element having been passed.
    EXPECT_FALSE(doc.ReadValue(u"Ratio", v, cursor, 7));
}

// The longest valid number at the start counts. In "2e" the exponent has no digits, so the result
// is 2, while "-." has no digit at all and fails.
TEST(QVXXmlStringRead, ReadFloatScansLeadingNumber)
{
    const struct {
        LPCWSTR content;
        bool found;
        float value;
    } cases[] = {{u"1.5", true, 1.5f},    {u" -2.25x", true, -2.25f}, {u"3", true, 3.0f}, {u".5", true, 0.5f},
                 {u"1e3", true, 1000.0f}, {u"2e", true, 2.0f},        {u"abc", false, 0}, {u"", false, 0},
                 {u"-.", false, 0}};
    for (const auto& c : cases) {
        QVXXmlString doc;
        doc.AddElement(u"F", 1, c.content);
        float value = -99.0f;
        int cursor = 0;
        EXPECT_EQ(doc.ReadFloat(u"F", value, cursor), c.found) << U8(c.content);
        EXPECT_FLOAT_EQ(value, c.found ? c.value : -99.0f) << U8(c.content);
    }
}

// A null content and an empty one differ: <A></A> is found with empty text, while <Item/> is not
// found at all.
struct FindCase {
    LPCWSTR text;
    LPCWSTR name;
    LPCWSTR content; // nullptr: not found
};

TEST(QVXXmlStringRead, FindElementCases)
{
    // The name may be given with its angle brackets. Names match whole and by case, and a
    // self-closed element is passed over in favour of a later one with content. A raw double quote
    // in the content also keeps references unresolved, so &amp; stays as it is beside "q" but
    // becomes & in "a &amp; b".
    const FindCase cases[] = {
        // Nested elements of the same name are counted; a container's text
        // (it holds '<') is returned unresolved.
        {u"<A><A>x</A></A>", u"A", u"<A>x</A>"},
        {u"<A>a &amp; b</A>", u"A", u"a & b"},
        {u"<A>&lt;b&gt; &quot;c&quot; &apos;d&apos;</A>", u"A", u"<b> \"c\" 'd'"},
        {u"<A>\"q\" &amp;</A>", u"A", u"\"q\" &amp;"},
        {u"<Count>3</Count>", u"<Count>", u"3"},
        {u"<Item type=\"2\">v</Item>", u"Item", u"v"},
        {u"<Item/><Item>v</Item>", u"Item", u"v"},
        {u"<Item/>", u"Item", nullptr},
        {u"<item>v</item>", u"Item", nullptr},
        {u"<Items>v</Items>", u"Item", nullptr},
        {u"<A>x", u"A", nullptr},
        {u"<A>x</A >", u"A", nullptr},
        {u"<A></A>", u"A", u""},
        {u"</A><A>y</A>", u"A", u"y"},
        // Not a tree: the first element of the name in document order.
        {u"<R><S><V>1</V></S><V>2</V></R>", u"V", u"1"},
        {u"<A>1</A>", u"", nullptr},
        {u"<A>1</A>", u"<>", nullptr},
    };
    for (const FindCase& c : cases) {
        QVXXmlString doc(c.text);
        CString out(u"untouched");
        int cursor = 0;
        const std::string label = U8(c.text) + " / " + U8(c.name);
        const bool found = doc.FindElement(c.name, out, cursor);
        EXPECT_EQ(found, c.content != nullptr) << label;
        if (c.content) {
            EXPECT_EQ(U8(out), U8(c.content)) << label;
            // A hit leaves the cursor on the final '>' of the closing tag, which lets the next
            // search start from there without meeting the same element again.
            EXPECT_EQ(doc.GetAt(cursor), u'>') << label;
        } else {
            EXPECT_EQ(U8(out), "untouched") << label;
            EXPECT_EQ(cursor, 0) << label;
        }
    }
    QVXXmlString doc(u"<A>1</A>");
    CString out;
    int cursor = 0;
    // A null name is accepted as input and simply finds nothing.
    EXPECT_FALSE(doc.FindElement(nullptr, out, cursor));
}

// Shows how a list is read: the count first, then that many items with the same cursor. Resetting
// the cursor inside the loop would return 10 three times instead of 10, 20, 30.
TEST(QVXXmlStringRead, RunningCursorTakesRepeatedItemsInOrder)
{
    QVXXmlString doc;
    doc.OpenElement(u"List");
    doc.AddElement(u"Count", 5, 3);
    for (int i = 1; i <= 3; ++i)
        doc.AddElement(u"Item", 2, i * 10);
    doc.CloseElement(u"List");

    int cursor = 0;
    std::int32_t count = 0;
    ASSERT_TRUE(doc.ReadValue(u"Count", count, cursor, 5));
    EXPECT_EQ(count, 3);
    for (int i = 1; i <= 3; ++i) {
        std::int32_t v = 0;
        ASSERT_TRUE(doc.ReadValue(u"Item", v, cursor, 2)) << i;
        EXPECT_EQ(v, i * 10);
        // "</Item>" has seven characters and the cursor stands on the last, so the tag begins at
        // cursor - 6.
        EXPECT_EQ(U8(doc.Mid(cursor - 6, 7)), "</Item>");
    }
    const int end = cursor;
    std::int32_t v = -1;
    EXPECT_FALSE(doc.ReadValue(u"Item", v, cursor, 2));
    EXPECT_EQ(cursor, end);
    EXPECT_EQ(v, -1);
}

TEST(QVXXmlStringRead, CursorOutsideTheTextFindsNothing)
{
    QVXXmlString doc(u"<A>1</A>");
    CString out;
    // The text has eight characters, at positions 0 to 7, so 8 is the first position past the end.
    for (int start : {-1, 8, 100}) {
        int cursor = start;
        EXPECT_FALSE(doc.FindElement(u"A", out, cursor)) << start;
        EXPECT_EQ(cursor, start);
    }
}

// m_nMatch holds the first and last position of the opening tag, then of the closing tag. Here <S>
// covers 4 to 6 and </S> covers 15 to 18, and the cursor ends on that same 18.
TEST(QVXXmlStringRead, LastMatchPositionsAndChildDocument)
{
    QVXXmlString doc(u"<R>\n<S><V>7</V></S>\n</R>");
    QVXXmlString section;
    section.m_nDecimals = 5;
    int cursor = 0;
    ASSERT_TRUE(doc.FindElement(u"S", section, cursor));
    EXPECT_EQ(doc.m_nMatch[0], 4);
    EXPECT_EQ(doc.m_nMatch[1], 6);
    EXPECT_EQ(doc.m_nMatch[2], 15);
    EXPECT_EQ(doc.m_nMatch[3], 18);
    EXPECT_EQ(cursor, 18);
    EXPECT_EQ(U8(section), "<V>7</V>");
    EXPECT_EQ(section.m_nDecimals, 5); // only the text is replaced
    std::int32_t v = 0;
    // The section is a document with its own text, so its positions start again at 0 and have
    // nothing to do with the outer cursor.
    int inner = 0;
    EXPECT_TRUE(section.ReadValue(u"V", v, inner, 2));
    EXPECT_EQ(v, 7);

    CString out;
    int again = 0;
    EXPECT_FALSE(doc.FindElement(u"Missing", out, again));
    // A failed search clears the positions of the earlier hit, so they must be used before the
    // next search.
    for (int m : doc.m_nMatch)
        EXPECT_EQ(m, -1);
}

TEST(QVXXmlStringRead, GuidReadsOnlyTheRpcForm)
{
    const GUID guid = {0xF0F05E37, 0xEE0E, 0x4BB4, {0xB2, 0xEA, 0xB4, 0x23, 0x52, 0x22, 0xF1, 0x4E}};
    QVXXmlString doc;
    doc.AddGuid(u"G", guid);
    doc.AddElement(u"Braced", 1, u"{f0f05e37-ee0e-4bb4-b2ea-b4235222f14e}");
    doc.AddElement(u"Short", 1, u"f0f05e37-ee0e-4bb4-b2ea");
    GUID read = GUID_NULL;
    int cursor = 0;
    EXPECT_TRUE(doc.ReadGuid(u"G", read, cursor));
    EXPECT_EQ(read, guid);
    // Braces, a missing last group and an absent element are each refused, and the output still
    // equals the null GUID it started with.
    for (LPCWSTR name : {u"Braced", u"Short", u"Missing"}) {
        GUID other = GUID_NULL;
        int c = 0;
        EXPECT_FALSE(doc.ReadGuid(name, other, c)) << U8(name);
        EXPECT_EQ(other, GUID_NULL);
    }
}

// The structure is zeroed first because FontRoundTrip compares it byte by byte, including the
// unused end of the face name. The copy stops one short of LF_FACESIZE, which keeps a terminating
// zero.
LOGFONT SampleFont(LPCWSTR face)
{
    LOGFONT font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = -13;
    font.lfWidth = 0;
    font.lfEscapement = 900;
    font.lfOrientation = 450;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfUnderline = 0;
    font.lfStrikeOut = 1;
    font.lfCharSet = 204;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 5;
    font.lfPitchAndFamily = 34;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        font.lfFaceName[i] = face[i];
    return font;
}

TEST(QVXXmlStringRead, FontRoundTrip)
{
    const LOGFONT font = SampleFont(u"Tahoma");
    QVXXmlString doc;
    ASSERT_TRUE(doc.AddFont(u"TitleFont", font, 0x11));
    // Position 0 means the document starts with this text. The flags 0x11 are written in decimal,
    // as 17.
    EXPECT_EQ(doc.Find(u"<TitleFont>\n<Font.DisplayFlags>17</Font.DisplayFlags>\n<Font.Height>-13</Font.Height>\n"), 0);
    EXPECT_GT(doc.Find(u"<Font.Weight>700</Font.Weight>\n<Font.Italic>1</Font.Italic>\n"), 0);
    EXPECT_GT(doc.Find(u"<Font.CharSet>204</Font.CharSet>\n"), 0);
    const CString tail =
        u"<Font.PitchAndFamily>34</Font.PitchAndFamily>\n<Font.Face>Tahoma</Font.Face>\n</TitleFont>\n";
    EXPECT_EQ(U8(doc.Right(tail.GetLength())), U8(tail));

    LOGFONT read;
    // The fill shows up in the comparison below if ReadFont leaves a byte of the structure unset.
    std::memset(&read, 0xCC, sizeof read);
    int flags = 0;
    int cursor = 0;
    ASSERT_TRUE(doc.ReadFont(u"TitleFont", read, flags, cursor));
    EXPECT_EQ(std::memcmp(&read, &font, sizeof font), 0);
    EXPECT_EQ(flags, 0x11);
}

// The 26 capitals and a to e make 31 characters; the last of the 32 places, index 31, is kept for
// the terminator.
TEST(QVXXmlStringRead, FontFaceIsCutAt31Characters)
{
    QVXXmlString doc;
    doc.OpenElement(u"F");
    doc.AddElement(u"Font.Face", 1, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"); // 40
    doc.CloseElement(u"F");
    LOGFONT read;
    std::memset(&read, 0xCC, sizeof read);
    int flags = 77;
    int cursor = 0;
    ASSERT_TRUE(doc.ReadFont(u"F", read, flags, cursor));
    EXPECT_EQ(U8(CString(read.lfFaceName)), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    EXPECT_EQ(read.lfFaceName[31], 0);
    // Children that are absent leave their fields zero and the flags alone.
    EXPECT_EQ(read.lfHeight, 0);
    EXPECT_EQ(read.lfCharSet, 0);
    EXPECT_EQ(flags, 77);
}

// ReadFont looks for the height before the weight. Finding the height moves the cursor beyond the
// weight written ahead of it, so the weight stays zero, yet the call still succeeds.
TEST(QVXXmlStringRead, FontChildrenOutOfOrderAreNotFound)
{
    QVXXmlString doc;
    doc.OpenElement(u"F");
    doc.AddElement(u"Font.Weight", 2, 700);
    doc.AddElement(u"Font.Height", 2, -20);
    doc.CloseElement(u"F");
    LOGFONT read;
    int flags = 0;
    int cursor = 0;
    ASSERT_TRUE(doc.ReadFont(u"F", read, flags, cursor));
    EXPECT_EQ(read.lfHeight, -20);
    EXPECT_EQ(read.lfWeight, 0); // passed by the running cursor

    // When the font element itself is absent, the structure is not cleared, so a caller can fill
    // in defaults beforehand.
    LOGFONT untouched = SampleFont(u"Keep");
    int c = 0;
    EXPECT_FALSE(doc.ReadFont(u"Missing", untouched, flags, c));
    EXPECT_EQ(untouched.lfWeight, 700);
}

} // namespace
