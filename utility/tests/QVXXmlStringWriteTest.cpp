/*
 * Checks the text that QVXXmlString produces when elements, containers, fonts' simpler relatives
 * such as GUIDs, and nested documents are appended to it. A type code and the kind of the value
 * together decide the format, and a pair that does not fit is refused without touching the text.
 * The public settings for decimals, line feeds and indentation steer the output, and OpenElement
 * and CloseElement must be paired to keep the indent depth right. Results are compared as complete
 * strings, so a stray line feed or space fails a test.
 */
#include <utility/QVXXmlString.h>

#include <utility/tests/XmlTestUtil.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <variant>

using xmltest::U8;

namespace {

using Value = std::variant<std::monostate, LPCWSTR, std::int32_t, std::uint32_t, BYTE, double, std::int64_t>;

// One call to AddElement. The monostate alternative stands for a call without a value, which code
// 0 accepts and code 19 refuses.
struct AddCase {
    int code;
    Value value;
    LPCWSTR expected; // nullptr: refused, nothing written
};

// Passes the held value on with its own static type, so AddElement sees a BYTE, a double or a
// string just as it would in a direct call. A plain common type would hide the mismatches the
// table tests.
bool Add(QVXXmlString& doc, int code, const Value& value)
{
    return std::visit(
        [&](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return doc.AddElement(u"A", code);
            else
                return doc.AddElement(u"A", code, v);
        },
        value);
}

// Code 4 prints the bits as unsigned, so -1 becomes 4294967295. Code 5 writes hex without padding
// and code 9 pads to eight digits: 27 gives 0x1B and 0x0000001B. Text under code 1 is written as
// it stands, so a caller who needs references must escape it first.
TEST(QVXXmlStringWrite, AddElementFormatsEachTypeCode)
{
    const AddCase cases[] = {
        {0, std::monostate{}, u"<A></A>\n"},
        {1, LPCWSTR(u"x < & y"), u"<A>x < & y</A>\n"},
        {2, std::int32_t(-5), u"<A>-5</A>\n"},
        {3, std::int32_t(2147483647), u"<A>2147483647</A>\n"},
        {4, std::int32_t(-1), u"<A>4294967295</A>\n"},
        {5, std::int32_t(27), u"<A>0x1B</A>\n"},
        {5, std::uint32_t(0), u"<A>0x0</A>\n"},
        {6, BYTE(200), u"<A>200</A>\n"},
        {7, 1.5, u"<A>1.50</A>\n"},
        {7, -3.14159, u"<A>-3.14</A>\n"},
        {7, 2.999, u"<A>3.00</A>\n"},
        {7, std::int32_t(4), u"<A>4.00</A>\n"},
        {8, LPCWSTR(u"eight"), u"<A>eight</A>\n"},
        {9, std::int32_t(27), u"<A>0x0000001B</A>\n"},
        {9, std::uint32_t(0x00FF8040u), u"<A>0x00FF8040</A>\n"},
        {10, std::int32_t(-10), u"<A>-10</A>\n"},
        {11, LPCWSTR(u"t11"), u"<A>t11</A>\n"},
        {12, LPCWSTR(u"t12"), u"<A>t12</A>\n"},
        {13, LPCWSTR(u"t13"), u"<A>t13</A>\n"},
        {14, LPCWSTR(u"t14"), u"<A>t14</A>\n"},
        {15, LPCWSTR(u"t15"), u"<A>t15</A>\n"},
        {16, LPCWSTR(u"t16"), u"<A>t16</A>\n"},
        {17, std::int64_t(-9000000000LL), u"<A>-9000000000</A>\n"},
        {18, LPCWSTR(u"t18"), u"<A>t18</A>\n"},
        {19, LPCWSTR(u"x"), nullptr},
        {19, std::monostate{}, nullptr},
        {-1, std::int32_t(1), nullptr},
        // A value of the wrong kind for its code is refused too.
        {2, LPCWSTR(u"5"), nullptr},
        {1, std::int32_t(5), nullptr},
        {5, 1.5, nullptr},
    };
    for (const AddCase& c : cases) {
        // The document starts with some text, which shows both that a new element is appended and
        // that a refusal leaves earlier content intact.
        QVXXmlString doc(u"<R>");
        const bool written = Add(doc, c.code, c.value);
        const std::string label = "code " + std::to_string(c.code);
        if (c.expected) {
            EXPECT_TRUE(written) << label;
            EXPECT_EQ(U8(doc), "<R>" + U8(c.expected)) << label;
        } else {
            EXPECT_FALSE(written) << label;
            EXPECT_EQ(U8(doc), "<R>") << label;
        }
    }
}

// A negative count falls back to two decimals, while zero is a real setting: 1.75 is rounded to
// "2" with no decimal point.
TEST(QVXXmlStringWrite, FloatingValuesFollowTheDecimals)
{
    const struct {
        int decimals;
        LPCWSTR expected;
    } cases[] = {{3, u"<A>1.500</A>\n"}, {2, u"<A>1.50</A>\n"}, {0, u"<A>2</A>\n"}, {-1, u"<A>1.50</A>\n"}};
    for (const auto& c : cases) {
        QVXXmlString doc;
        doc.m_nDecimals = c.decimals;
        ASSERT_TRUE(doc.AddElement(u"A", 7, c.decimals == 0 ? 1.75 : 1.5));
        EXPECT_EQ(U8(doc), U8(c.expected)) << "decimals " << c.decimals;
    }
}

// Documents are exchanged between machines: a comma-decimal locale must not
// leak into the text.
TEST(QVXXmlStringWrite, FloatingValuesIgnoreTheProcessLocale)
{
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // came from.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    QVXXmlString doc;
    doc.AddElement(u"A", 7, 1.5);
    float read = 0;
    int cursor = 0;
    const bool found = doc.ReadFloat(u"A", read, cursor);
    // The locale is process-wide, so it is restored before the checks and before any later test
    // runs.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(U8(doc), "<A>1.50</A>\n");
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(read, 1.5f);
}

TEST(QVXXmlStringWrite, ContainersAndIndent)
{
    QVXXmlString doc;
    EXPECT_TRUE(doc.OpenElement(u"Root"));
    doc.AddElement(u"A", 2, 1);
    EXPECT_TRUE(doc.CloseElement(u"Root"));
    // Defaults: a line feed after every tag and no indentation.
    EXPECT_EQ(U8(doc), "<Root>\n<A>1</A>\n</Root>\n");

    // The unit is repeated once per open container: S stands at depth 1 with two spaces, A at
    // depth 2 with four. A closing tag lines up with its opening tag, and the depth is back at 0
    // after the last one.
    QVXXmlString indented;
    indented.m_strIndentUnit = u"  ";
    indented.OpenElement(u"R");
    indented.OpenElement(u"S");
    indented.AddElement(u"A", 0);
    indented.CloseElement(u"S");
    indented.CloseElement(u"R");
    EXPECT_EQ(U8(indented), "<R>\n  <S>\n    <A></A>\n  </S>\n</R>\n");
    EXPECT_EQ(indented.m_nIndentDepth, 0);

    QVXXmlString flat;
    flat.m_strIndentUnit = u"  ";
    // Turning this off drops the line feeds and the indentation too, even though an indent unit is
    // set.
    flat.m_nPretty = 0;
    flat.OpenElement(u"R");
    flat.AddElement(u"A", 1, u"v");
    flat.CloseElement(u"R");
    EXPECT_EQ(U8(flat), "<R><A>v</A></R>");
}

// The inner document goes in as plain text under code 1. No line feed follows <Parent>, but those
// the children wrote after their own tags are kept.
TEST(QVXXmlStringWrite, ScratchDocumentAsContainerValue)
{
    QVXXmlString children;
    children.AddElement(u"Child1", 1, u"v");
    children.AddElement(u"Child2", 1, u"v");
    QVXXmlString doc;
    doc.AddElement(u"Parent", 1, children);
    EXPECT_EQ(U8(doc), "<Parent><Child1>v</Child1>\n<Child2>v</Child2>\n</Parent>\n");
}

TEST(QVXXmlStringWrite, CopiesCarryTextAndSettings)
{
    QVXXmlString doc(u"<A>");
    doc.m_nDecimals = 4;
    doc.m_nPretty = 0;
    doc.m_strIndentUnit = u"\t";
    doc.AdjustIndent(2);
    // Copying a document takes its settings and current depth along, so appending to the copy
    // continues in the same layout.
    QVXXmlString copy(doc);
    EXPECT_EQ(U8(copy), "<A>");
    EXPECT_EQ(copy.m_nDecimals, 4);
    EXPECT_EQ(copy.m_nPretty, 0);
    EXPECT_EQ(copy.m_nIndentDepth, 2);
    EXPECT_EQ(U8(copy.m_strIndentUnit), "\t");

    // Building from a plain string instead starts with the defaults: two decimals, line feeds on,
    // depth 0 and no indent unit.
    QVXXmlString fresh(CString(u"<B>"));
    EXPECT_EQ(fresh.m_nDecimals, 2);
    EXPECT_EQ(fresh.m_nPretty, 1);
    EXPECT_EQ(fresh.m_nIndentDepth, 0);
    EXPECT_TRUE(fresh.m_strIndentUnit.IsEmpty());
}

// Hex digits are in lower case. The eight trailing bytes are split two and six, giving 94f5 and
// b9a564057976.
TEST(QVXXmlStringWrite, GuidIsWrittenInRpcFormWithoutBraces)
{
    const GUID guid = {0x76073897, 0x2CB9, 0x4DA7, {0x94, 0xF5, 0xB9, 0xA5, 0x64, 0x05, 0x79, 0x76}};
    QVXXmlString doc;
    ASSERT_TRUE(doc.AddGuid(u"GUID", guid));
    EXPECT_EQ(U8(doc), "<GUID>76073897-2cb9-4da7-94f5-b9a564057976</GUID>\n");
}

} // namespace
