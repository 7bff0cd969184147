/*
 * Runs QVXXmlString through CArchive in both directions and checks the bytes and the text that
 * result. Storing writes the mark FF FE, then the text as little-endian UTF-16 with a Validation
 * element holding an MD5 digest, if there is a place for one. Loading picks UTF-16 or ANSI by that
 * mark and leaves the element in the text; CheckValidation is a separate step for the caller. Most
 * tests use memory files through the two helpers, and one goes through a real file.
 */
#include <utility/XmlDocumentFile.h>

#include <utility/MD5.h>

#include <platform/testing/TestEnvironment.h>
#include <utility/tests/XmlTestUtil.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

#include <vector>

using xmltest::U8;

namespace {

// Each UTF-16 unit takes two bytes, and the conversion fixes their order whatever the machine's
// own order is.
QByteArray Utf16LE(const QString& text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// The document is passed by non-const reference because storing can change it: a Validation
// element it already holds is removed.
QByteArray Saved(QVXXmlString& doc)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        archive << doc;
        // Closing flushes what the archive still buffers; without it the length read below could
        // be too short.
        archive.Close();
    }
    QByteArray bytes(static_cast<qsizetype>(file.GetLength()), Qt::Uninitialized);
    // Writing left the file position at the end, so it has to go back before reading.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The memory file works directly on the buffer of bytes rather than on a copy. Taking the array by
// value gives it a writable buffer that lives until the function returns.
QVXXmlString Loaded(QByteArray bytes)
{
    CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    QVXXmlString doc;
    archive >> doc;
    return doc;
}

std::string Md5Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
}

TEST(XmlDocumentFile, SaveWritesMarkTextAndDigestThroughAFile)
{
    const QString path = tavex::testing::Home() + QStringLiteral("/doc.xml");
    QVXXmlString doc(u"<A>x</A>\n");
    {
        CFile file;
        ASSERT_TRUE(file.Open(CString(path), CFile::modeCreate | CFile::modeWrite));
        CArchive archive(&file, CArchive::store);
        archive << doc;
        archive.Close();
        file.Close();
    }
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();

    // The digest covers the text as it was before the element went in, final line feed included.
    const std::string digest = Md5Of("<A>x</A>\n");
    const QByteArray expected =
        QByteArray("\xFF\xFE") + Utf16LE(QString::fromStdString("<A>x<Validation>" + digest + "</Validation></A>\n"));
    EXPECT_EQ(bytes.toHex().toStdString(), expected.toHex().toStdString());
    // The element exists only in the file; the document in memory is as it was before saving.
    EXPECT_EQ(U8(doc), "<A>x</A>\n");

    {
        CFile file;
        ASSERT_TRUE(file.Open(CString(path), CFile::modeRead | CFile::shareDenyWrite));
        CArchive archive(&file, CArchive::load);
        QVXXmlString loaded;
        archive >> loaded;
        // Loading keeps the element; checking it is the caller's business.
        EXPECT_EQ(U8(loaded), "<A>x<Validation>" + digest + "</Validation></A>\n");
        EXPECT_TRUE(loaded.CheckValidation());
    }
}

TEST(XmlDocumentFile, DigestIsOverTheWindows1252Form)
{
    // é is E9 in the code page, € is 80, U+0100 has no place and becomes '?'.
    QVXXmlString doc(u"<Root>\n<Name>Caf\u00e9 \u20ac \u0100</Name>\n</Root>\n");
    const QByteArray bytes = Saved(doc);
    const std::string digest = Md5Of("<Root>\n<Name>Caf\xE9 \x80 ?</Name>\n</Root>\n");
    // Skips the two bytes of the mark, and halves the remaining byte count to get UTF-16 units.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_EQ(text.toStdString(),
              "<Root>\n<Name>Caf\u00e9 \u20ac \u0100</Name>\n<Validation>" + digest + "</Validation></Root>\n");

    QVXXmlString loaded = Loaded(bytes);
    EXPECT_GT(loaded.Find(u"\u0100"), 0); // the text keeps what the digest could not

    // The check passes although U+0100 was hashed as '?', because checking converts the loaded
    // text the same way.
    EXPECT_TRUE(loaded.CheckValidation());
}

TEST(XmlDocumentFile, ChangedFilesFailTheCheck)
{
    QVXXmlString doc(u"<Root>\n<V>1</V>\n</Root>\n");
    const QByteArray bytes = Saved(doc);
    // "<Validation>" is 12 characters, or 24 bytes in UTF-16, so this is the first byte of the
    // digest.
    const qsizetype digestAt = bytes.indexOf(Utf16LE(QStringLiteral("<Validation>"))) + 24;

    QByteArray changed = bytes;
    // Only the low byte of the digit is replaced; its high byte is zero for '2' as well.
    changed[changed.indexOf(Utf16LE(QStringLiteral("1</V>")))] = '2';
    EXPECT_FALSE(Loaded(changed).CheckValidation());

    // The same digest in upper case.
    QByteArray upper = bytes;
    bool anyLetter = false;
    // The 32 hex digits fill 64 bytes, and a step of two visits just their low bytes.
    for (qsizetype i = digestAt; i < digestAt + 64; i += 2) {
        if (upper[i] >= 'a' && upper[i] <= 'f') {
            upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
            anyLetter = true;
        }
    }
    // A digest made of decimal digits alone would look the same in upper case, and the next check
    // would prove nothing.
    ASSERT_TRUE(anyLetter);
    EXPECT_FALSE(Loaded(upper).CheckValidation());
    EXPECT_TRUE(Loaded(bytes).CheckValidation());
}

// The old element must go before the digest is calculated, or the digest would cover it. The stale
// 0123 therefore never reaches the file.
TEST(XmlDocumentFile, SavingReplacesAHeldValidationElement)
{
    QVXXmlString doc(u"<Root>\n<V>1</V>\n<Validation>0123</Validation></Root>\n");
    const QByteArray bytes = Saved(doc);
    EXPECT_EQ(U8(doc), "<Root>\n<V>1</V>\n</Root>\n");
    QVXXmlString loaded = Loaded(bytes);
    EXPECT_EQ(loaded.Find(u"0123"), -1);
    EXPECT_TRUE(loaded.CheckValidation());

    // Without an insertion point the text is written without a digest.
    QVXXmlString plain(u"no tags at all");
    EXPECT_EQ(Saved(plain), QByteArray("\xFF\xFE") + Utf16LE(QStringLiteral("no tags at all")));
    EXPECT_EQ(U8(plain), "no tags at all");
}

TEST(XmlDocumentFile, LoadChoosesUtf16OrAnsi)
{
    // Lengths are given explicitly because the data contains zero bytes. The literals are split
    // after \xFE since a following A or B would otherwise be read as part of the hex escape.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray(), QString()},
        {QByteArray("\xFF\xFE", 2), QString()},
        {QByteArray("\xFF\xFE"
                    "A\0B\0",
                    6),
         QStringLiteral("AB")},
        {QByteArray("\xFF\xFE"
                    "A\0B",
                    5),
         QStringLiteral("A")}, // odd: the last byte is lost
        {QByteArray("\xFF\xFE\xAC\x20", 4), QString(QChar(0x20AC))},
        {QByteArray("x", 1), QStringLiteral("x")},     // one byte: ANSI
        {QByteArray("\xFF", 1), QString(QChar(0xFF))}, // even a lone FF
        {QByteArray("caf\xE9 \x80", 6), QStringLiteral("caf\u00e9 \u20ac")},
        // UTF-16 without the mark, and big-endian, are taken as ANSI bytes.
        {QByteArray("A\0B\0", 4), QString::fromUtf16(u"A\0B\0", 4)},
        {QByteArray("\xFE\xFF\0A", 4), QString::fromUtf16(u"\u00fe\u00ff\0A", 4)},
    };
    for (const auto& c : cases) {
        const QVXXmlString doc = Loaded(c.bytes);
        EXPECT_EQ(doc.qt(), c.text) << c.bytes.toHex().toStdString();
    }
}

// The UTF-16 text has 510 + 2 + 1500 + 1 = 2013 units, which with the mark makes 4028 bytes and so
// reaches into a fourth block.
TEST(XmlDocumentFile, LoadAcrossBlockBoundaries)
{
    // Long enough for several 1024-byte blocks; a surrogate pair straddles
    // the first boundary (its units at bytes 1022-1025).
    QString text = QString(510, QChar(u'a'));
    // The mark takes 2 bytes and the letters 1020, so the first half of the pair fills bytes 1022
    // and 1023 and the second half opens the next block.
    text += QString::fromUtf16(u"\U0001F600");
    for (int i = 0; i < 1500; ++i)
        text += QChar(u'b' + i % 20);
    text += QChar(0x20AC);
    const QVXXmlString utf16 = Loaded(QByteArray("\xFF\xFE") + Utf16LE(text));
    EXPECT_EQ(utf16.qt(), text);

    // The ANSI path gets 3000 bytes, where each byte must become exactly one character; every
    // seventh is E9, outside ASCII.
    QByteArray ansi;
    QString expected;
    for (int i = 0; i < 3000; ++i) {
        ansi += i % 7 == 0 ? '\xE9' : static_cast<char>('a' + i % 26);
        expected += i % 7 == 0 ? QChar(0xE9) : QChar(u'a' + i % 26);
    }
    EXPECT_EQ(Loaded(ansi).qt(), expected);
}

// Loading replaces the settings as well as the text, so a caller who wants other values must set
// them after the load, not before.
TEST(XmlDocumentFile, LoadResetsTheDocument)
{
    QByteArray bytes("\xFF\xFE"
                     "<\0A\0>\0",
                     8);
    CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    QVXXmlString doc(u"old text");
    doc.m_nDecimals = 5;
    doc.m_nPretty = 0;
    doc.m_strIndentUnit = u"  ";
    doc.AdjustIndent(3);
    archive >> doc;
    EXPECT_EQ(U8(doc), "<A>");
    EXPECT_EQ(doc.m_nDecimals, 2);
    EXPECT_EQ(doc.m_nPretty, 1);
    EXPECT_EQ(doc.m_nIndentDepth, 0);
    EXPECT_TRUE(doc.m_strIndentUnit.IsEmpty());
}

} // namespace
