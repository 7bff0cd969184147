/*
 * Checks the two pairs of static escape functions, which change a string in place. Escape and
 * Unescape handle the five XML characters; EscapeHtml and UnescapeHtml add the names from the
 * NamedEntities table. In both pairs the second function must restore exactly what the first was
 * given, and references that are not known stay in the text unchanged.
 */
#include <utility/QVXXmlString.h>
#include <utility/QVXXmlStringEntities_p.h>

#include <utility/tests/XmlTestUtil.h>

#include <gtest/gtest.h>

#include <QSet>

using xmltest::U8;

namespace {

// The functions need a string they can modify, so the literal is copied first.
CString Escaped(LPCWSTR text)
{
    CString s(text);
    return QVXXmlString::Escape(s);
}

TEST(XmlEscape, FiveCharacters)
{
    // The ampersands that escaping itself adds are not escaped again: '<' becomes &lt; and not
    // &amp;lt;.
    EXPECT_EQ(U8(Escaped(u"a&b<c>d\"e'f")), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    EXPECT_EQ(U8(Escaped(u"&lt;")), "&amp;lt;");
    EXPECT_EQ(U8(Escaped(u"plain é")), "plain é");

    // An unknown name and a reference without its semicolon are both left as they are.
    CString s(u"a&amp;b&lt;c&gt;d&quot;e&apos;f &unknown; &amp");
    QVXXmlString::Unescape(s);
    EXPECT_EQ(U8(s), "a&b<c>d\"e'f &unknown; &amp");
}

// Traced for "&lt;": escaping gives "&amp;lt;", and a single pass back gives "&lt;". A second pass
// over that result would wrongly turn it into '<'.
TEST(XmlEscape, UnescapeUndoesEscapeExactly)
{
    // A typed reference must come back as typed, not resolved twice.
    for (LPCWSTR text : {u"&lt;", u"&amp;amp;", u"x & y", u"<a href='1'>\"q\"</a>", u"&eacute; é", u""}) {
        CString s(text);
        QVXXmlString::Escape(s);
        QVXXmlString::Unescape(s);
        EXPECT_EQ(U8(s), U8(text));

        CString h(text);
        QVXXmlString::EscapeHtml(h);
        QVXXmlString::UnescapeHtml(h);
        EXPECT_EQ(U8(h), U8(text));
    }
}

TEST(XmlEscape, NamedEntityTable)
{
    const auto table = tavex::xml::NamedEntities();
    ASSERT_EQ(table.size(), 121u);
    const struct {
        std::size_t row;
        WCHAR ch;
        LPCWSTR name;
    } rows[] = {{0, 0x80, u"&euro;"},    {1, 0x82, u"&sbquo;"}, {11, 0x8C, u"&OElig;"}, {12, 0x91, u"&lsquo;"},
                {24, 0x9F, u"&Yuml;"},   {25, 0xA0, u"&nbsp;"}, {38, 0xAD, u"&shy;"},   {57, 0xC0, u"&Agrave;"},
                {98, 0xE9, u"&eacute;"}, {120, 0xFF, u"&yuml;"}};
    for (const auto& r : rows) {
        EXPECT_EQ(table[r.row].ch, r.ch) << r.row;
        EXPECT_EQ(U8(table[r.row].name), U8(r.name)) << r.row;
    }
    // Rows 26-121 are U+00A0-U+00FF in order; no character or name twice.
    QSet<int> chars;
    QSet<QString> names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Counting from zero, this range starts at index 25: row 98 is 0xA0 + 73, which is 0xE9.
        // With 25 rows before it and 96 in it, the table has 121.
        if (i >= 25) {
            EXPECT_EQ(table[i].ch, 0xA0 + (i - 25));
        }
        chars.insert(table[i].ch);
        names.insert(QString::fromUtf16(table[i].name));
    }
    // A set drops duplicates, so a full count proves that all entries differ.
    EXPECT_EQ(chars.size(), 121);
    EXPECT_EQ(names.size(), 121);
}

TEST(XmlEscape, EscapeHtml)
{
    // The real euro sign U+20AC passes through unchanged, while the code point U+0080 is what
    // becomes &euro;.
    CString s(u"Caf\u00e9 \u20ac 5 & <b> \u00a0\u0080\u009f\u00ff\u0100");
    QVXXmlString::EscapeHtml(s);
    EXPECT_EQ(U8(s), "Caf&eacute; \u20ac 5 &amp; &lt;b&gt; &nbsp;&euro;&Yuml;&yuml;\u0100");

    // The entity names of 0x80-0x9F stand for those code points, not for the
    // characters' Unicode values.
    CString e(u"&euro;&trade;&eacute;&Eacute;&amp;&lt;&bogus;");
    QVXXmlString::UnescapeHtml(e);
    EXPECT_EQ(U8(e), "\u0080\u0099\u00e9\u00c9&<&bogus;");

    // Every row round-trips.
    CString all;
    for (const auto& row : tavex::xml::NamedEntities())
        all.AppendChar(row.ch);
    const CString original = all;
    QVXXmlString::EscapeHtml(all);
    EXPECT_EQ(all.Find(u'\u00e9'), -1);
    QVXXmlString::UnescapeHtml(all);
    EXPECT_EQ(U8(all), U8(original));
}

} // namespace
