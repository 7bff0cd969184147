#include <utility/QVXXmlString.h>

#include <utility/tests/XmlTestUtil.h>

#include <gtest/gtest.h>

using xmltest::U8;

namespace {

constexpr char16_t kConfig[] =
    u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<SorvaneConfig>\n<A>1</A>\n</SorvaneConfig>\n";

TEST(QVXXmlStringEdit, FindTagContainingSkipsClosingTagsAndDeclaration)
{
    QVXXmlString doc(kConfig);
    CString text(u"<SorvaneConfig>");
    int cursor = 0;
    ASSERT_TRUE(doc.FindTagContaining(text, cursor));
    EXPECT_EQ(U8(text), "SorvaneConfig");
    EXPECT_EQ(cursor, doc.Find(u"<SorvaneConfig>") + 14);

    // From inside the root only its closing tag holds the name: skipped.
    CString again(u"Config");
    int from = cursor;
    EXPECT_FALSE(doc.FindTagContaining(again, from));
    EXPECT_EQ(from, cursor);
    EXPECT_EQ(U8(again), "Config");

    // Any part of the inner text matches, attributes included.
    CString part(u"encoding");
    int start = 0;
    ASSERT_TRUE(doc.FindTagContaining(part, start));
    EXPECT_EQ(U8(part), "?xml version=\"1.0\" encoding=\"UTF-16\"?");

    for (LPCWSTR empty : {u"", u"<>"}) {
        CString none(empty);
        int c = 0;
        EXPECT_FALSE(doc.FindTagContaining(none, c));
        EXPECT_EQ(c, 0);
    }
}

TEST(QVXXmlStringEdit, InsertElementAfterTagLandsFirstInsideTheRoot)
{
    QVXXmlString doc(kConfig);
    doc.m_nPretty = 0; // the inserted element has default settings anyway
    ASSERT_TRUE(doc.InsertElementAfterTag(u"SorvaneConfig", u"New", u"v"));
    EXPECT_EQ(U8(doc), "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<SorvaneConfig><New>v</New>\n\n<A>1</A>\n"
                       "</SorvaneConfig>\n");

    QVXXmlString unchanged(kConfig);
    EXPECT_FALSE(unchanged.InsertElementAfterTag(u"Missing", u"New", u"v"));
    EXPECT_EQ(U8(unchanged), U8(kConfig));
}

TEST(QVXXmlStringEdit, ReplaceElementValue)
{
    QVXXmlString doc(u"<R>\n<V>old</V>\n<V>second</V>\n</R>\n");
    int cursor = 0;
    EXPECT_EQ(doc.ReplaceElementValue(u"V", u"new value", cursor, 1), 1);
    EXPECT_EQ(U8(doc), "<R>\n<V>new value</V>\n<V>second</V>\n</R>\n");

    // Equal content counts as done and changes nothing.
    const CString before = doc;
    cursor = 0;
    EXPECT_EQ(doc.ReplaceElementValue(u"V", u"new value", cursor, 1), 1);
    EXPECT_EQ(U8(doc), U8(before));

    cursor = 0;
    EXPECT_EQ(doc.ReplaceElementValue(u"Missing", u"x", cursor, 1), 0);
    EXPECT_EQ(U8(doc), U8(before));
    EXPECT_EQ(cursor, 0);
}

TEST(QVXXmlStringEdit, ReplaceElementValueTakesEveryOccurrenceUpToCount)
{
    // Shorter and longer replacements must not make the cursor skip or land
    // inside an occurrence.
    for (LPCWSTR replacement : {u"x", u"a much longer value than before"}) {
        QVXXmlString doc(u"<V>first value</V>\n<V>second value</V>\n<V>third value</V>\n");
        int cursor = 0;
        EXPECT_EQ(doc.ReplaceElementValue(u"V", replacement, cursor, 2), 2) << U8(replacement);
        const CString r(replacement);
        EXPECT_EQ(U8(doc), "<V>" + U8(r) + "</V>\n<V>" + U8(r) + "</V>\n<V>third value</V>\n");
        EXPECT_EQ(doc.GetAt(cursor), u'>');
        EXPECT_EQ(cursor, doc.Find(u"\n<V>third") - 1);
    }
}

TEST(QVXXmlStringEdit, RemoveElements)
{
    QVXXmlString doc(u"<R>\n<V>1</V>\n<W>k</W>\n<V>2</V>\n<V>3</V>\n</R>\n");
    int cursor = 0;
    EXPECT_EQ(doc.RemoveElements(u"V", cursor, 1), 1);
    // The line break after the element stays.
    EXPECT_EQ(U8(doc), "<R>\n\n<W>k</W>\n<V>2</V>\n<V>3</V>\n</R>\n");

    cursor = 0;
    EXPECT_EQ(doc.RemoveElements(u"V", cursor, 5), 2);
    EXPECT_EQ(U8(doc), "<R>\n\n<W>k</W>\n\n\n</R>\n");

    cursor = 0;
    EXPECT_EQ(doc.RemoveElements(u"", cursor, 5), 0);
    EXPECT_EQ(doc.RemoveElements(nullptr, cursor, 5), 0);
    EXPECT_EQ(doc.RemoveElements(u"V", cursor, 5), 0);
    EXPECT_EQ(U8(doc), "<R>\n\n<W>k</W>\n\n\n</R>\n");
}

TEST(QVXXmlStringEdit, RemoveElementsTakesNestedElementWhole)
{
    QVXXmlString doc(u"<V>a<V>b</V>c</V><V>d</V>");
    int cursor = 0;
    EXPECT_EQ(doc.RemoveElements(u"V", cursor, 1), 1);
    EXPECT_EQ(U8(doc), "<V>d</V>");
    cursor = 0;
    EXPECT_EQ(doc.RemoveElements(u"V", cursor, 1), 1);
    EXPECT_TRUE(doc.IsEmpty());
}

} // namespace
