// Profile files: reads by section and key without regard to case, defaults,
// cut values, numbers, writes that create, replace and delete, and a write
// refused where a folder stands.
#include <platform/win/ProfileFile.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/CString.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The bytes are written without text translation, so each test decides on its own line endings.
CString Write(const char* name, const QByteArray& text)
{
    const QString path = tavex::testing::Home() + u'/' + QString::fromUtf8(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return CString(path);
}

// The size must not exceed the 300 characters of the local buffer.
CString Read(LPCWSTR section, LPCWSTR key, const CString& file, DWORD size = 260, LPCWSTR fallback = u"dflt")
{
    WCHAR buffer[300] = {};
    const DWORD n = GetPrivateProfileStringW(section, key, fallback, buffer, size, file);
    // The count returned leaves out the terminating null.
    EXPECT_EQ(n, DWORD(CString(buffer).GetLength()));
    return CString(buffer);
}

QByteArray Contents(const CString& file)
{
    QFile f(file.qt());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(ProfileFileTest, ReadsBySectionAndKeyInAnyCase)
{
    // The blanks around Bad.DLL are dropped, while the quotes are removed but protect the blank
    // inside them. Filter_0 stands in two sections to show that a search stays within its own.
    const CString ini = Write("a.ini", "; note\r\n[Filters]\r\nFilter_0 = Bad.DLL \r\nfilter_1=\"quoted \"\r\n"
                                       "[Other]\r\nFilter_0=elsewhere\r\n[Flags]\r\nWriteFilters=1\r\nNeg=-12x\r\n");
    struct Case {
        LPCWSTR section, key;
        const char16_t* expected;
    } cases[] = {
        {u"Filters", u"Filter_0", u"Bad.DLL"}, {u"FILTERS", u"FILTER_0", u"Bad.DLL"},
        {u"filters", u"Filter_1", u"quoted "}, {u"Other", u"Filter_0", u"elsewhere"},
        {u"Filters", u"Filter_2", u"dflt"},    {u"Missing", u"Filter_0", u"dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.section, c.key, ini), CString(c.expected)) << CString(c.key).qt().toStdString();
    // A file that does not exist acts like a missing key and gives the fallback.
    EXPECT_EQ(Read(u"Filters", u"Filter_0", CString(tavex::testing::Home() + QStringLiteral("/none.ini"))),
              CString(u"dflt"));
    EXPECT_EQ(GetPrivateProfileIntW(u"flags", u"writefilters", 0, ini), 1u);
    // Reading stops at the x, and the negative number comes back in an unsigned type, hence the
    // cast.
    EXPECT_EQ(GetPrivateProfileIntW(u"Flags", u"Neg", 0, ini), UINT(-12));
    EXPECT_EQ(GetPrivateProfileIntW(u"Flags", u"Missing", 7, ini), 7u);
}

TEST(ProfileFileTest, ALongValueIsCutToTheBuffer)
{
    const CString ini = Write("b.ini", "[S]\nK=abcdefghij\n");
    // The size of 5 includes the terminating null, so four characters are left.
    EXPECT_EQ(Read(u"S", u"K", ini, 5), CString(u"abcd"));
}

TEST(ProfileFileTest, WritesCreateReplaceAndDelete)
{
    const CString ini(tavex::testing::Home() + QStringLiteral("/log.txt"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Filters_Used", u"Decoder", u"dec.so", ini));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Filters_Used", u"Splitter", u"split.so", ini));
    ASSERT_TRUE(WritePrivateProfileStringW(u"filters_used", u"DECODER", u"dec2.so", ini));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Second", u"A", u"1", ini));
    // The third write found Decoder in spite of the case and replaced its line in place. The key
    // takes the new spelling, the section header keeps the old one, and lines end in CR LF.
    EXPECT_EQ(Contents(ini),
              QByteArray("[Filters_Used]\r\nDECODER=dec2.so\r\nSplitter=split.so\r\n[Second]\r\nA=1\r\n"));
    // A null value deletes the key; a null key, as in the next call, deletes the whole section
    // with its header.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Filters_Used", u"Splitter", nullptr, ini));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Second", nullptr, nullptr, ini));
    EXPECT_EQ(Contents(ini), QByteArray("[Filters_Used]\r\nDECODER=dec2.so\r\n"));
}

TEST(ProfileFileTest, AWriteWhereAFolderStandsFails)
{
    const QString blocker = tavex::testing::Home() + QStringLiteral("/blocked.ini");
    // The inner folder keeps the blocker from being empty, so it could not be swept away by a
    // plain folder removal.
    ASSERT_TRUE(QDir().mkpath(blocker + QStringLiteral("/inside")));
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"2", CString(blocker)));
    EXPECT_TRUE(QDir(blocker + QStringLiteral("/inside")).exists());
}
