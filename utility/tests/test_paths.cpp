// Path texts, invalid characters, roots and the number and size texts.
#include <utility/PathUtils.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>

#include <platform/testing/TestEnvironment.h>

namespace {

// Turns the text into a std::string that can be streamed into failure messages.
std::string U8(const CString& text)
{
    return text.toUtf8();
}

CString Repeat(WCHAR ch, int count)
{
    return CString(ch, count);
}

// The number and size texts follow the user's locale; each test fixes one.
class FixedLocale
{
public:
    // A default-made QLocale is a copy of the current default, and the member is set before the
    // body runs, so the old locale is saved before it is replaced. Restoring it in the destructor
    // also covers a test that leaves early.
    explicit FixedLocale(const QLocale& locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~FixedLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

TEST(PathText, TrailingSeparatorsFollowTheSeparatorThePathUses)
{
    struct Case {
        const char16_t* path;
        const char16_t* added;
        const char16_t* removed;
    };
    // A path that already ends in a separator gets no second one. The added one is a backslash
    // when the path uses backslashes, and a slash otherwise, also for a bare name or an empty
    // text. Removing from a text without a trailing separator changes nothing and still succeeds.
    const Case cases[] = {
        {u"/home/user", u"/home/user/", u"/home/user"},
        {u"/home/user/", u"/home/user/", u"/home/user"},
        {u"C:\\Data", u"C:\\Data\\", u"C:\\Data"},
        {u"C:\\Data\\", u"C:\\Data\\", u"C:\\Data"},
        {u"name", u"name/", u"name"},
        {u"", u"/", u""},
    };
    for (const Case& c : cases) {
        CString added(c.path);
        EXPECT_TRUE(AddTrailingBackslash(added));
        EXPECT_EQ(added, CString(c.added)) << U8(CString(c.path));
        CString removed(c.path);
        EXPECT_TRUE(RemoveTrailingBackslash(removed));
        EXPECT_EQ(removed, CString(c.removed)) << U8(CString(c.path));
    }
}

TEST(PathText, LengthOf260OrMoreIsReportedButStillApplied)
{
    CString path = CString(u"/") + Repeat(u'a', 258); // 259 characters
    // 259 characters and the separator make 260, so the result is false although the separator has
    // been added. A caller must not take false to mean that the path is untouched.
    EXPECT_FALSE(AddTrailingBackslash(path));
    EXPECT_EQ(path.GetLength(), 260);
    EXPECT_EQ(path.GetAt(259), u'/');
    EXPECT_TRUE(RemoveTrailingBackslash(path));
    EXPECT_EQ(path.GetLength(), 259);

    CString base = CString(u"/") + Repeat(u'b', 250);
    // The base has 251 characters: with a separator and 8 more it reaches 260 and is reported,
    // while with 7 more it stays at 259 and passes.
    EXPECT_FALSE(AppendPath(base, u"12345678"));
    EXPECT_EQ(base.GetLength(), 260);
    CString shorter = CString(u"/") + Repeat(u'b', 250);
    EXPECT_TRUE(AppendPath(shorter, u"1234567"));
}

TEST(PathText, AppendPathDropsLeadingSeparatorsOfThePart)
{
    struct Case {
        const char16_t* path;
        const char16_t* part;
        const char16_t* result;
    };
    // Exactly one separator joins the two, whatever the path ends with and however many the part
    // starts with. Separators inside the part stay as they are, and an empty part still leaves the
    // path with a trailing separator.
    const Case cases[] = {
        {u"/a", u"b", u"/a/b"},        {u"/a/", u"/b", u"/a/b"},          {u"/a", u"\\\\b/c", u"/a/b/c"},
        {u"C:\\x", u"y", u"C:\\x\\y"}, {u"C:\\x\\", u"\\y", u"C:\\x\\y"}, {u"/a", u"", u"/a/"},
    };
    for (const Case& c : cases) {
        CString path(c.path);
        // The result is not checked because it only tells about the length, which has its own
        // test.
        AppendPath(path, c.part);
        EXPECT_EQ(path, CString(c.result)) << U8(CString(c.path)) << " + " << U8(CString(c.part));
    }
}

TEST(PathText, SplitsAtTheLastSeparator)
{
    struct Case {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* name;
    };
    // The folder keeps its trailing separator, so folder and name put together give the path
    // again. Both kinds of slash count, even mixed in one path, and a path ending in a separator
    // has an empty name.
    const Case cases[] = {
        {u"/home/user/file.txt", u"/home/user/", u"file.txt"},
        {u"C:\\a\\b.txt", u"C:\\a\\", u"b.txt"},
        {u"RO_DATA\\sub/x", u"RO_DATA\\sub/", u"x"},
        {u"file.txt", u"", u"file.txt"},
        {u"/home/", u"/home/", u""},
    };
    for (const Case& c : cases) {
        // Old texts in both outputs show that an empty folder or name is really written.
        CString folder(u"old"), name(u"old");
        SplitPath(c.path, &folder, &name);
        EXPECT_EQ(folder, CString(c.folder)) << U8(CString(c.path));
        EXPECT_EQ(name, CString(c.name)) << U8(CString(c.path));
        EXPECT_EQ(GetFolderOfPath(c.path), CString(c.folder));
        EXPECT_EQ(GetFileNameOfPath(c.path), CString(c.name));
    }
    SplitPath(u"/a/b", nullptr, nullptr); // both outputs are optional
}

TEST(PathText, TitleAndExtensionComeFromTheLastDot)
{
    struct Case {
        const char16_t* path;
        bool found;
        const char16_t* title;
        const char16_t* extension;
    };
    // Being found means that there is a dot, not that both parts have text: "name." has an empty
    // extension and ".hidden" an empty title. Only the last dot splits, so archive.tar.gz keeps
    // "archive.tar" as its title.
    const Case cases[] = {
        {u"/x/archive.tar.gz", true, u"archive.tar", u"gz"},
        {u"C:\\a.b\\file", true, u"", u"b\\file"}, // a dot in a folder name
        {u"/x/noext", false, u"", u""},
        {u"name.", true, u"name", u""},
        {u".hidden", true, u"", u"hidden"},
    };
    for (const Case& c : cases) {
        CString title, extension;
        EXPECT_EQ(SplitFileTitleAndExtension(c.path, &title, &extension), c.found) << U8(CString(c.path));
        // Without a dot only the return value is fixed; what the outputs then hold is left open.
        if (c.found) {
            EXPECT_EQ(title, CString(c.title)) << U8(CString(c.path));
            EXPECT_EQ(extension, CString(c.extension)) << U8(CString(c.path));
        }
    }
}

TEST(PathText, SplitAtCharTakesTheFirstOccurrence)
{
    struct Case {
        const char16_t* text;
        bool split;
        const char16_t* left;
        const char16_t* right;
    };
    // The separator itself goes into neither half, and later ones stay in the right half. Without
    // one the whole text goes left and the right is emptied, so the return value is what tells
    // "abc" from "abc\".
    const Case cases[] = {
        {u"program\\friendly", true, u"program", u"friendly"},
        {u"a\\b\\c", true, u"a", u"b\\c"},
        {u"\\abc", true, u"", u"abc"},
        {u"abc\\", true, u"abc", u""},
        {u"abc", false, u"abc", u""},
        {u"", false, u"", u""},
    };
    for (const Case& c : cases) {
        CString left(u"old"), right(u"old");
        EXPECT_EQ(SplitAtChar(c.text, left, right, u'\\'), c.split) << U8(CString(c.text));
        EXPECT_EQ(left, CString(c.left)) << U8(CString(c.text));
        EXPECT_EQ(right, CString(c.right)) << U8(CString(c.text));
    }
}

TEST(PathText, ParentFolderStepsOverOneTrailingSeparator)
{
    struct Case {
        const char16_t* path;
        const char16_t* parent;
    };
    // Trailing spaces go first, then one trailing separator, and the rest is cut before its last
    // separator: "/a/b/  " becomes "/a/b/", then "/a/b", then "/a". A colon also counts as a
    // separator, as "C:x" shows. A text with none comes back whole, so an unchanged result means
    // that no parent was found.
    const Case cases[] = {
        {u"C:\\a\\b\\c", u"C:\\a\\b"},
        {u"C:\\a\\b\\", u"C:\\a"},
        {u"C:\\", u"C"},
        {u"/home/user/x", u"/home/user"},
        {u"/home/user/", u"/home"},
        {u"/top", u""},
        {u"C:x", u"C"},
        {u"name", u"name"},
        {u"/a/b  ", u"/a"},
        {u"/a/b/  ", u"/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetParentFolder(c.path), CString(c.parent)) << U8(CString(c.path));
}

TEST(PathText, ExtensionsAreEnsuredAndReplaced)
{
    struct Case {
        const char16_t* path;
        const char16_t* extension;
        const char16_t* ensured;
        const char16_t* replaced;
    };
    // Ensuring compares without regard to case and accepts the extension with or without its dot,
    // appending it when another one is there: report.txt becomes report.txt.csv. Replacing cuts at
    // the name's last dot and puts in a dot of its own, so it is the call that wants the extension
    // without one. A dot in a folder name is left alone by both.
    const Case cases[] = {
        {u"/x/report", u"csv", u"/x/report.csv", u"/x/report.csv"},
        {u"/x/report.CSV", u".csv", u"/x/report.CSV", u"/x/report..csv"},
        {u"/x/report.txt", u"csv", u"/x/report.txt.csv", u"/x/report.csv"},
        {u"/x/report.", u"csv", u"/x/report..csv", u"/x/report.csv"},
        {u"/dir.d/file", u"csv", u"/dir.d/file.csv", u"/dir.d/file.csv"},
    };
    for (const Case& c : cases) {
        CString ensured(c.path);
        EnsureExtension(ensured, c.extension);
        EXPECT_EQ(ensured, CString(c.ensured)) << U8(CString(c.path));
        CString replaced(c.path);
        ReplaceExtension(replaced, c.extension);
        EXPECT_EQ(replaced, CString(c.replaced)) << U8(CString(c.path));
    }
    CString unchanged(u"/x/report");
    // An empty extension adds nothing, not even a dot.
    EnsureExtension(unchanged, u"");
    EXPECT_EQ(unchanged, CString(u"/x/report"));
}

TEST(PathText, InvalidCharactersOfNamesAndPaths)
{
    struct Case {
        const char16_t* text;
        BOOL pathFlag;
        bool valid;
        const char16_t* replaced; // with '_'
    };
    // With the flag TRUE the text is a whole path and may hold slashes, backslashes and colons;
    // with FALSE it is a single name, where those are refused as well. Each refused character is
    // replaced one for one, so the length stays the same.
    const Case cases[] = {
        {u"/home/user/My Study", TRUE, true, u"/home/user/My Study"},
        {u"C:\\Data\\x", TRUE, true, u"C:\\Data\\x"},
        {u"/home/a?b", TRUE, false, u"/home/a_b"},
        {u"a<b>c|d\"e*f", TRUE, false, u"a_b_c_d_e_f"},
        {u"My Study", FALSE, true, u"My Study"},
        {u"a/b", FALSE, false, u"a_b"},
        {u"a:b\\c", FALSE, false, u"a_b_c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasNoInvalidFileNameChars(c.text, c.pathFlag), c.valid) << U8(CString(c.text));
        CString text(c.text);
        ReplaceInvalidFileNameChars(text, c.pathFlag, u'_');
        EXPECT_EQ(text, CString(c.replaced)) << U8(CString(c.text));
    }
    CString removed(u"a?b:c");
    // A replacement of 0 deletes the characters instead, so the text gets shorter.
    ReplaceInvalidFileNameChars(removed, FALSE, 0);
    EXPECT_EQ(removed, CString(u"abc"));
    // A name refuses two more characters than a path.
    EXPECT_EQ(GetInvalidFileNameChars(FALSE).GetLength(), GetInvalidFileNameChars(TRUE).GetLength() + 3);
}

TEST(PathText, RootsOfDrivesSharesAndNativePaths)
{
    struct Case {
        const char16_t* path;
        bool found;
        const char16_t* root;
    };
    // A drive root is the letter and colon without a separator. A share root needs both server and
    // share; its two leading slashes become backslashes and a closing backslash is added, while
    // the slash between the names is kept. A digit before the colon is not a drive.
    const Case cases[] = {
        {u"C:\\Projects\\x", true, u"C:"},
        {u"d:/x", true, u"d:"},
        {u"\\\\server\\share\\dir\\x", true, u"\\\\server\\share\\"},
        {u"\\/server/share", true, u"\\\\server/share\\"},
        {u"\\\\server", false, u""},
        {u"\\\\server\\", false, u""},
        {u"ab", false, u""},
        {u"relative/dir", false, u""},
        {u"1:\\x", false, u""},
    };
    for (const Case& c : cases) {
        CString path(c.path);
        EXPECT_EQ(GetPathRoot(path), c.found) << U8(CString(c.path));
        // The path is both input and output, and its text after a failure is not checked.
        if (c.found) {
            EXPECT_EQ(path, CString(c.root)) << U8(CString(c.path));
        }
    }
    // A native path has its mount point as root.
    CString home(tavex::testing::Home() + QStringLiteral("/missing/deeper"));
    const CString original = home;
    ASSERT_TRUE(GetPathRoot(home));
    EXPECT_TRUE(home.qt().endsWith(QLatin1Char('/')));
    // Which mount holds the home folder depends on the machine, so the test asks only for a
    // leading part of the path or the top folder.
    EXPECT_TRUE(original.qt().startsWith(home.qt()) || home == u"/") << U8(home);
}

TEST(PathText, InsideFolderMeansBelowItNotJustContainingItsText)
{
    struct Case {
        const char16_t* candidate;
        const char16_t* folder;
        bool inside;
    };
    // Whole folder names are compared, so "/a/bc" is not inside "/a/b" although it starts with
    // that text. The folder itself counts as inside, case matters, and the two kinds of slash are
    // equal. An empty text on either side gives false.
    const Case cases[] = {
        {u"/a/b/c", u"/a/b", true},   {u"/a/b", u"/a/b/", true},   {u"/a/bc", u"/a/b", false},
        {u"/x/a/b", u"/a/b", false},  {u"/A/b/c", u"/a/b", false}, {u"C:\\a\\b", u"C:\\a", true},
        {u"C:\\a\\b", u"C:/a", true}, {u"", u"/a", false},         {u"/a", u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPathInsideFolder(c.candidate, c.folder), c.inside)
            << U8(CString(c.candidate)) << " in " << U8(CString(c.folder));
}

TEST(PathText, WideToUtf8)
{
    // The literal is broken before the "e" because a hex escape takes in every hex digit that
    // follows, and "\x9Fe" would be read as a single escape.
    EXPECT_EQ(WideToUtf8(u"Gr\u00fc\u00dfe \u20ac"), std::string("Gr\xC3\xBC\xC3\x9F"
                                                                 "e \xE2\x82\xAC"));
    // A null pointer is accepted and gives an empty string.
    EXPECT_EQ(WideToUtf8(nullptr), std::string());
}

// ---- texts of numbers and sizes ----

TEST(TextFormat, FormatStringsSubstitutesNumberedTexts)
{
    // Numbers in a pattern start at 1, so %1 is the first text. The third text looks like a
    // placeholder itself, to show that inserted text is left as it is.
    LPCWSTR texts[] = {u"one", u"two", u"%1"};
    struct Case {
        const char16_t* pattern;
        int count;
        const char16_t* result;
    };
    const Case cases[] = {
        {u"%1 and %2", 2, u"one and two"},
        {u"%2%1", 2, u"twoone"},
        {u"%3", 3, u"%1"}, // substituted texts are not scanned again
        {u"%3", 2, u"?"},
        {u"100%% of %1", 1, u"100% of one"},
        {u"%0 %x %", 3, u"%0 %x %"},
    };
    for (const Case& c : cases) {
        CString out(u"old");
        FormatStrings(out, c.pattern, c.count, texts);
        EXPECT_EQ(out, CString(c.result)) << U8(CString(c.pattern));
    }
    CString kept(u"kept");
    // An identifier that yields no string leaves the output as it was, unlike FormatStrings, which
    // replaces the old text.
    FormatResourceStrings(kept, 65000, 2, texts);
    EXPECT_EQ(kept, CString(u"kept"));
}

TEST(TextFormat, IntegersTakeTheCallersFormat)
{
    EXPECT_EQ(FormatInt(42, u"%04d"), CString(u"0042"));
    EXPECT_EQ(FormatInt(-7, u"%d"), CString(u"-7"));
    // The value is 2 to the power of 33, whose low 32 bits are all zero, so cutting it to 32 bits
    // would print 0.
    EXPECT_EQ(FormatInt64(8589934592LL, u"%I64d"), CString(u"8589934592"));
}

TEST(TextFormat, ThousandsSeparatorComesFromTheLocale)
{
    struct Case {
        ULONGLONG value;
        const char16_t* english;
        const char16_t* german;
    };
    const Case cases[] = {
        {0, u"0", u"0"},
        {999, u"999", u"999"},
        {1000, u"1,000", u"1.000"},
        {1572864, u"1,572,864", u"1.572.864"},
        {18446744073709551615ULL, u"18,446,744,073,709,551,615", u"18.446.744.073.709.551.615"},
    };
    for (const Case& c : cases) {
        {
            // The inner block ends this locale before the German one is set.
            FixedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
            EXPECT_EQ(FormatWithThousands(c.value), CString(c.english)) << c.value;
        }
        {
            FixedLocale german(QLocale(QLocale::German, QLocale::Germany));
            EXPECT_EQ(FormatWithThousands(c.value), CString(c.german)) << c.value;
        }
    }
}

TEST(TextFormat, ByteSizesUnderAFixedLocale)
{
    FixedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        ULONGLONG size;
        BOOL exact;
        const char16_t* text;
    };
    // The ULL suffix makes the product 64 bits wide, which 2048 * GB below needs.
    const ULONGLONG GB = 1024ULL * 1024 * 1024;
    // The unit changes at 1024, and the bytes form has no decimals. 1535 / 1024 is 1.499, shown as
    // 1.49 where rounding would give 1.50. The exact flag appends the full count in brackets, but
    // only when the size is shown in a larger unit.
    const Case cases[] = {
        {0, FALSE, u"0 bytes"},       {512, TRUE, u"512 bytes"}, // no exact count in bytes
        {1023, FALSE, u"1023 bytes"}, {1024, FALSE, u"1.00 KB"},
        {1535, FALSE, u"1.49 KB"}, // hundredths are cut, not rounded
        {1572864, FALSE, u"1.50 MB"}, {1572864, TRUE, u"1.50 MB (1,572,864 bytes)"},
        {GB, FALSE, u"1.00 GB"},      {2048 * GB, FALSE, u"2048.00 GB"}, // GB is the largest unit
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatByteSize(c.size, c.exact), CString(c.text)) << c.size;
}

TEST(TextFormat, ByteSizesUseTheLocalesDecimalSeparator)
{
    FixedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatByteSize(1024, FALSE), CString(u"1,00 KB"));
    // Both separators follow the locale in one text: a comma before the decimals and dots between
    // the thousands.
    EXPECT_EQ(FormatByteSize(1572864, TRUE), CString(u"1,50 MB (1.572.864 bytes)"));
}
