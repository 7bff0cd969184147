/*
 * Checks the MD5 helper and the Validation element that QVXXmlString builds on it. AddValidation
 * puts the digest of the text, taken without any such element, in front of the last closing tag.
 * CheckValidation calculates a fresh element in the same way and compares it with the one held, so
 * it modifies the document it checks. FindValidation serves both purposes: it locates an existing
 * element or reports where a new one would go.
 */
#include <utility/MD5.h>
#include <utility/QVXXmlString.h>

#include <utility/tests/XmlTestUtil.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>

using xmltest::U8;

namespace {

std::string Md5Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
}

// These texts are pure ASCII, so their Windows-1252 bytes equal the bytes the vectors are defined
// on. The last one has 80 bytes and needs more than one 64-byte MD5 block.
TEST(MD5, Rfc1321Vectors)
{
    const struct {
        LPCWSTR text;
        const char* digest;
    } cases[] = {
        {u"", "d41d8cd98f00b204e9800998ecf8427e"},
        {u"a", "0cc175b9c0f1b6a831c399e269772661"},
        {u"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {u"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {u"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(MD5HexDigest(CString(c.text))), c.digest) << U8(c.text);
}

TEST(MD5, HashesTheWindows1252Bytes)
{
    // é and € are in the code page (E9, 80); U+0100 is not and becomes '?'.
    const CString text(u"<A>caf\u00e9 \u20ac \u0100</A>\n");
    const QByteArray ansi("<A>caf\xE9 \x80 ?</A>\n");
    EXPECT_EQ(U8(MD5HexDigest(text)), Md5Of(ansi));
    // Guards against hashing UTF-8, which would give the same digest for ASCII text and differ
    // only with characters such as é.
    EXPECT_NE(U8(MD5HexDigest(text)), Md5Of(text.qt().toUtf8()));
}

TEST(XmlValidation, AddValidationInsertsDigestBeforeTheRootsClosingTag)
{
    QVXXmlString doc(u"<A>x</A>\n");
    ASSERT_TRUE(doc.AddValidation());
    const std::string digest = Md5Of("<A>x</A>\n");
    EXPECT_EQ(U8(doc), "<A>x<Validation>" + digest + "</Validation></A>\n");

    // -2 is neither a position nor the -1 used for "no place", so a call that sets nothing would
    // be noticed.
    int position = -2;
    EXPECT_TRUE(doc.FindValidation(position));
    EXPECT_EQ(position, 4);

    // A second call replaces the element rather than adding one.
    ASSERT_TRUE(doc.AddValidation());
    EXPECT_EQ(U8(doc), "<A>x<Validation>" + digest + "</Validation></A>\n");
    EXPECT_TRUE(doc.CheckValidation());
}

// The return value says whether an element exists, and the position is filled in even when it is
// false. In the second text the closing root tag starts at 16, after 6 + 1 + 8 + 1 characters.
TEST(XmlValidation, InsertionPoint)
{
    const struct {
        LPCWSTR text;
        int position;
    } cases[] = {
        {u"<A>x</A>\n", 4}, {u"<Root>\n<B>1</B>\n</Root>", 16},  {u"no tags", -1},
        {u"", -1},          {u"<A>x</A>\n<B>trailing text", -1}, // the last '<' opens a tag inside the text
        {u"<A><B>", 3},                                          // ... but not when it is that near the end
    };
    for (const auto& c : cases) {
        QVXXmlString doc(c.text);
        int position = -2;
        EXPECT_FALSE(doc.FindValidation(position)) << U8(c.text);
        EXPECT_EQ(position, c.position) << U8(c.text);
    }
}

TEST(XmlValidation, NoInsertionPointMeansNoDigest)
{
    for (LPCWSTR text : {u"no tags", u"<A>x</A>\n<B>trailing text", u"<A>"}) {
        QVXXmlString doc(text);
        EXPECT_FALSE(doc.AddValidation()) << U8(text);
        // On refusal the text is unchanged, so a caller may still save it without a digest.
        EXPECT_EQ(U8(doc), U8(text));
        EXPECT_FALSE(doc.CheckValidation());
    }
}

TEST(XmlValidation, CheckValidationDetectsChanges)
{
    QVXXmlString saved(u"<Root>\n<Name>caf\u00e9</Name>\n</Root>\n");
    ASSERT_TRUE(saved.AddValidation());

    QVXXmlString same(saved);
    EXPECT_TRUE(same.CheckValidation());
    EXPECT_EQ(U8(same), U8(saved)); // left holding the fresh element

    QVXXmlString changed(saved);
    // Changes "caf" to "cAf", which leaves the length and the stored digest as they were.
    changed.SetAt(changed.Find(u"caf") + 1, u'A');
    EXPECT_FALSE(changed.CheckValidation());
    // The fresh element is left in place even when the check fails.
    CString fresh;
    int cursor = 0;
    ASSERT_TRUE(changed.FindElement(u"Validation", fresh, cursor));
    // The expected digest is taken over the changed text with no Validation element in it, which
    // is what the check hashes.
    EXPECT_EQ(U8(fresh), U8(MD5HexDigest(CString(u"<Root>\n<Name>cAf\u00e9</Name>\n</Root>\n"))));

    QVXXmlString upper(saved);
    // The opening tag has 12 characters, and the 32 hex digits follow directly.
    const int at = upper.Find(u"<Validation>") + 12;
    const CString digest = upper.Mid(at, 32);
    CString upperDigest = digest;
    upperDigest.MakeUpper();
    ASSERT_NE(U8(upperDigest), U8(digest)); // the digest holds a letter
    upper.Delete(at, 32);
    upper.Insert(at, upperDigest);
    // The digests are compared by case, so the right value in upper case is still refused.
    EXPECT_FALSE(upper.CheckValidation());

    // With no element to compare against, the check fails and, unlike the failure above, adds
    // nothing to the text.
    QVXXmlString none(u"<Root>\n</Root>\n");
    EXPECT_FALSE(none.CheckValidation());
    EXPECT_EQ(U8(none), "<Root>\n</Root>\n");
}

} // namespace
