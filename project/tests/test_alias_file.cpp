// The alias file: dialog and menu window classes and program aliases.
#include "ProjectTestSupport.h"

#include <platform/win/Archive.h>
#include <platform/win/File.h>
#include <utility/QVXXmlString.h>
#include <utility/XmlDocumentFile.h>

#include <QCoreApplication>

using namespace project_test;

namespace {

// Writes the text in the document file form (FF FE, UTF-16, digest).
void WriteAliasFile(const QString& path, LPCWSTR text)
{
    // The assertion below leaves this helper only. After a failed open the test goes on, and its
    // own load then reports the missing file. The archive is closed explicitly, so its buffer
    // reaches the file while the file is still open.
    QVXXmlString document(text);
    CFile file;
    ASSERT_TRUE(file.Open(C(path), CFile::modeCreate | CFile::modeWrite));
    CArchive archive(&file, CArchive::store);
    archive << document;
    archive.Close();
}

// Turns the array into a vector so that one comparison covers the length, the order and the texts
// together.
std::vector<CString> ToVector(const CStringArray& array)
{
    std::vector<CString> out;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        out.push_back(array[i]);
    return out;
}

// One document serves several tests. The dialog list has an empty item between two good ones, the
// aliases have items at both sides of each length limit, and the ampersand entity has to arrive as
// a plain character in the program name.
constexpr const WCHAR* kAliases = u"<?xml version=\"1.0\" ?>\n"
                                  u"<TavexAlias>\n"
                                  u"<Dialogs>\n"
                                  u"<Item>#32770</Item>\n"
                                  u"<Item></Item>\n"
                                  u"<Item>bosa_sdm_XL9</Item>\n"
                                  u"</Dialogs>\n"
                                  u"<Menus>\n"
                                  u"<Item>#32768</Item>\n"
                                  u"</Menus>\n"
                                  u"<AppAlias>\n"
                                  u"<Item>x\\ab</Item>\n"
                                  u"<Item>\\abc</Item>\n"
                                  u"<Item>abc\\</Item>\n"
                                  u"<Item>abc\\d</Item>\n"
                                  u"<Item>WINWORD.EXE\\Word</Item>\n"
                                  u"<Item>winword.exe\\Word again</Item>\n"
                                  u"<Item>excel.exe\\WORD</Item>\n"
                                  u"<Item>iexplore.exe\\Internet Explorer\\8</Item>\n"
                                  u"<Item>a&amp;b.exe\\A and B</Item>\n"
                                  u"</AppAlias>\n"
                                  u"</TavexAlias>\n";

} // namespace

class AliasFileTest : public ProjectTest
{
protected:
    QString path() const { return home + QStringLiteral("/TavexAlias.xml"); }
};

TEST_F(AliasFileTest, DialogAndMenuClassesAreReadWithoutEmptyItems)
{
    WriteAliasFile(path(), kAliases);
    ASSERT_TRUE(Project()->LoadAliasFileFrom(C(path())));
    // The empty item is dropped without ending the list, so the class name after it is still read.
    EXPECT_EQ(ToVector(Project()->GetDialogClassNames()), (std::vector<CString>{u"#32770", u"bosa_sdm_XL9"}));
    EXPECT_EQ(ToVector(Project()->GetMenuClassNames()), std::vector<CString>{u"#32768"});
}

TEST_F(AliasFileTest, AliasItemsNeedAProgramBeforeAndTwoCharactersAfterTheBackslash)
{
    WriteAliasFile(path(), kAliases);
    ASSERT_TRUE(Project()->LoadAliasFileFrom(C(path())));
    struct Row {
        LPCWSTR program;
        bool known;
        LPCWSTR alias;
    };
    // The backslash at the start leaves no program, the one at the end leaves no alias, and
    // "abc\d" leaves a single character. "x\ab" has exactly the two characters needed and is kept.
    const Row rows[] = {
        {u"x", true, u"ab"},
        {u"abc", false, nullptr},                         // "\abc", "abc\" and "abc\d" are all skipped
        {u"winword.exe", true, u"Word"},                  // the first of two names that differ only in case
        {u"WINWORD.EXE", true, u"Word"},                  // looked up without regard to case
        {u"excel.exe", false, nullptr},                   // its alias "WORD" is taken already
        {u"iexplore.exe", true, u"Internet Explorer\\8"}, // split at the first backslash
        {u"a&b.exe", true, u"A and B"},
        {u"", false, nullptr},
    };
    // The lookup replaces the name in place when it succeeds and leaves it as it was when it
    // fails. Both the answer and the text are therefore checked for each row.
    for (const Row& row : rows) {
        CString name(row.program);
        EXPECT_EQ(Project()->AppNameToAlias(name), row.known ? TRUE : FALSE) << Q(CString(row.program)).toStdString();
        EXPECT_EQ(name, row.known ? row.alias : row.program) << Q(CString(row.program)).toStdString();
    }
}

TEST_F(AliasFileTest, AliasesTranslateBackToTheirProgram)
{
    WriteAliasFile(path(), kAliases);
    ASSERT_TRUE(Project()->LoadAliasFileFrom(C(path())));
    // The alias is found without regard to case, and the program comes back as the file spells it.
    // "Word again" belonged to the second winword.exe item, which was dropped as a duplicate, so
    // it leads nowhere and the name stays unchanged.
    CString name(u"word");
    EXPECT_TRUE(Project()->AliasToAppName(name));
    EXPECT_EQ(name, u"WINWORD.EXE");
    name = u"Word again";
    EXPECT_FALSE(Project()->AliasToAppName(name));
    EXPECT_EQ(name, u"Word again");
}

TEST_F(AliasFileTest, AMissingFileFailsAndAnEmptyOneGivesEmptyLists)
{
    // A good load comes first, so that the failed one has lists and aliases to clear.
    WriteAliasFile(path(), kAliases);
    ASSERT_TRUE(Project()->LoadAliasFileFrom(C(path())));
    EXPECT_FALSE(Project()->LoadAliasFileFrom(C(home + QStringLiteral("/missing.xml"))));
    EXPECT_TRUE(Project()->GetDialogClassNames().IsEmpty()) << "a failed load leaves no stale lists";
    CString name(u"x");
    EXPECT_FALSE(Project()->AppNameToAlias(name));

    // A file of zero bytes counts as loaded, unlike a missing one, and still replaces the earlier
    // lists with empty ones.
    WriteFile(path(), QByteArray());
    EXPECT_TRUE(Project()->LoadAliasFileFrom(C(path())));
    EXPECT_TRUE(Project()->GetMenuClassNames().IsEmpty());
}

TEST_F(AliasFileTest, AFileWithoutTheListsGivesNoAliases)
{
    // The length is given because the text holds zero bytes, where a plain string constructor
    // would stop. The eight bytes are the mark FF FE and the three characters of one tag in
    // UTF-16, low byte first.
    WriteFile(path(), QByteArray("\xFF\xFE<\0x\0>\0", 8));
    EXPECT_TRUE(Project()->LoadAliasFileFrom(C(path())));
    EXPECT_TRUE(Project()->GetDialogClassNames().IsEmpty());
    WriteFile(path(), QByteArray("plain text, no markup"));
    EXPECT_TRUE(Project()->LoadAliasFileFrom(C(path())));
    EXPECT_TRUE(Project()->GetMenuClassNames().IsEmpty());
}

TEST_F(AliasFileTest, TheDocumentReadsTheFileBesideTheProgramWhenItIsMade)
{
    // Whether an alias file lies beside the test program depends on where the tests run, so the
    // expected answer is worked out first. When there is one, its content is not checked.
    const bool beside = QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/TavexAlias.xml"));
    EXPECT_EQ(Project()->LoadAliasFile(), beside ? TRUE : FALSE);
    if (!beside) {
        EXPECT_TRUE(Project()->GetDialogClassNames().IsEmpty());
    }
}
