/*
 * Checks three kinds of version data and the language codes. The file version tests read the
 * version block of the running test program and compare it with the values built into it, then
 * cover a file without a block and a closed reader. The version number tests go through parsing,
 * ordering, validity and text, and the Windows test maps system versions to codes. The language
 * tests look codes up in both directions, including languages that have no code.
 */
#include <platform/testing/TestEnvironment.h>
#include <utility/FileVersionInfo.h>
#include <utility/Language.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

CString OwnExecutable()
{
    return CString(QCoreApplication::applicationFilePath());
}

} // namespace

// The build compiles a version block into this test program.
TEST(FileVersionInfo, ReadsTheBlockOfABuiltProgram)
{
    CFileVersionInfo info;
    ASSERT_TRUE(info.Create(OwnExecutable()));
    // The high word 0x0409 is the language, US English, and the low word 0x04B0 is code page 1200,
    // Unicode.
    EXPECT_EQ(info.GetTranslation(), 0x040904B0u);
    EXPECT_EQ(info.GetFileDescription(), CString(u"Tavex utility tests"));
    EXPECT_EQ(info.GetInternalName(), CString(u"utility_tests"));
    // Compared with the name on disk, so renaming the test program without changing its version
    // block makes this fail.
    EXPECT_EQ(info.GetOriginalFilename(), CString(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));

    VS_FIXEDFILEINFO fixed{};
    ASSERT_TRUE(info.GetFixedInfo(fixed));
    EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(fixed.dwFileType, 1u); // an application
    // The fixed words and the text come from the same project version.
    EXPECT_EQ(info.GetFileVersion(), info.GetString(u"FileVersion"));
    // Two empty strings would pass the comparison above, so the text must also be present.
    EXPECT_FALSE(info.GetFileVersion().IsEmpty());
}

TEST(FileVersionInfo, TextsOfAnotherTranslationOrNameAreEmpty)
{
    CFileVersionInfo info;
    ASSERT_TRUE(info.Create(OwnExecutable()));
    EXPECT_EQ(info.GetString(u"InternalName", 0x040904B0), CString(u"utility_tests"));
    // 0x0407 is German, which the block does not contain. The lookup gives an empty text and does
    // not fall back to the translation that exists.
    EXPECT_TRUE(info.GetString(u"InternalName", 0x040704B0).IsEmpty());
    EXPECT_TRUE(info.GetString(u"CompanyName").IsEmpty());
}

TEST(FileVersionInfo, AFileWithoutABlockLoadsNothing)
{
    const QString path = QDir(tavex::testing::Home()).filePath(QStringLiteral("plain.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no version here\x7F");
    file.close();

    // After a failed Create the getters can still be called and answer with empty texts, false or
    // 0.
    CFileVersionInfo info;
    EXPECT_FALSE(info.Create(CString(path)));
    EXPECT_TRUE(info.GetString(u"FileDescription").IsEmpty());
    EXPECT_TRUE(info.GetFileVersion().IsEmpty());
    VS_FIXEDFILEINFO fixed{};
    EXPECT_FALSE(info.GetFixedInfo(fixed));
    EXPECT_EQ(info.GetTranslation(), 0u);
}

TEST(FileVersionInfo, CloseForgetsTheBlock)
{
    CFileVersionInfo info;
    ASSERT_TRUE(info.Create(OwnExecutable()));
    info.Close();
    EXPECT_EQ(info.GetTranslation(), 0u);
    EXPECT_TRUE(info.GetInternalName().IsEmpty());
}

TEST(VersionNumber, ParsesLikeTheUpgradeManifestNeeds)
{
    struct Case {
        const char16_t* text;
        int major, minor, build;
    };
    // Empty parts are skipped, so "2..1" gives 2, 1, 0 and ".4." gives 4, 0, 0. A part without a
    // leading number counts as 0, text after the digits is ignored, and a fourth part is dropped.
    const Case cases[] = {
        {u"3", 3, 0, 0}, {u"2.0.1beta", 2, 0, 1}, {u"2..1", 2, 1, 0}, {u"1.2.3.4", 1, 2, 3}, {u"x.5", 0, 5, 0},
        {u"", 0, 0, 0},  {u"-1.2", -1, 2, 0},     {u" 7.8", 7, 8, 0}, {u".4.", 4, 0, 0},     {u"10.20.30", 10, 20, 30},
    };
    for (const Case& c : cases) {
        // Starts at 9.9.9 to show that Parse resets parts the text lacks: "3" must give 3, 0, 0
        // and not 3, 9, 9.
        CVersionNumber version(9, 9, 9);
        version.Parse(c.text);
        int major = -5, minor = -5, build = -5;
        version.Get(&major, &minor, &build);
        EXPECT_EQ(major, c.major) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(minor, c.minor) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(build, c.build) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(VersionNumber, ComparesMajorThenMinorThenBuild)
{
    struct Case {
        CVersionNumber a, b;
        bool sameOrNewer, newer;
    };
    // Parts compare as numbers, so 2.0.2 is older than 2.0.10 although its text would sort later.
    // A higher part decides alone: 2.1.0 is newer than 2.0.9 whatever the builds are.
    const Case cases[] = {
        {{2, 0, 1}, {2, 0, 1}, true, false},   {{2, 0, 0}, {2, 0, 1}, false, false},
        {{3, 0, 0}, {2, 9, 9}, true, true},    {{2, 1, 0}, {2, 0, 9}, true, true},
        {{2, 0, 2}, {2, 0, 10}, false, false}, {{1, 9, 9}, {2, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.IsSameOrNewer(c.b), c.sameOrNewer)
            << c.a.ToString().toUtf8() << " vs " << c.b.ToString().toUtf8();
        EXPECT_EQ(c.a.IsNewerThan(c.b), c.newer) << c.a.ToString().toUtf8() << " vs " << c.b.ToString().toUtf8();
    }
}

TEST(VersionNumber, ValidityAndText)
{
    // A major number of 0 or a negative minor number makes a version invalid, while zeros after
    // the major number are allowed.
    EXPECT_FALSE(CVersionNumber(0, 9, 0).IsValid());
    EXPECT_TRUE(CVersionNumber(1, 0, 0).IsValid());
    EXPECT_FALSE(CVersionNumber(1, -1, 0).IsValid());
    EXPECT_EQ(CVersionNumber(2, 0, 11).ToString(), CString(u"2.0.11"));

    CVersionNumber version;
    version.Set(4, 5, 6);
    int minor = 0;
    // Get accepts null for the parts a caller does not want.
    version.Get(nullptr, &minor, nullptr);
    EXPECT_EQ(minor, 5);
}

TEST(WindowsVersion, SortsEachSystemIntoItsCode)
{
    struct Case {
        bool nt;
        DWORD major, minor;
        int code;
    };
    // The NT flag matters as much as the numbers: 4.0 gives 3 without it and 6 with it. NT
    // versions from 6.0 up share code 10.
    const Case cases[] = {
        {false, 3, 10, 1}, {true, 3, 51, 2}, {false, 4, 0, 3},  {false, 5, 0, 3}, {false, 4, 10, 4},
        {false, 4, 90, 5}, {true, 4, 0, 6},  {true, 5, 0, 7},   {true, 5, 1, 8},  {true, 5, 2, 9},
        {true, 6, 0, 10},  {true, 6, 1, 10}, {true, 10, 0, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsVersionCodeOf(c.nt, c.major, c.minor), c.code) << c.nt << " " << c.major << "." << c.minor;
    // The running system answers as Windows 7.
    EXPECT_EQ(GetWindowsVersionCode(), 10);
}

TEST(Language, TableGivesTheCodesOfTheLinks)
{
    using QVXUtl::QVXLanguage;
    struct Case {
        QVXLanguage::eLanguage language;
        const char16_t* code;
    };
    const Case cases[] = {{QVXLanguage::neutral, u"UNKNOWN"}, {QVXLanguage::German, u"deu"},
                          {QVXLanguage::English, u"enu"},     {QVXLanguage::French, u"fra"},
                          {QVXLanguage::Japanese, u"jpn"},    {QVXLanguage::Korean, u"kor"}};
    for (const Case& c : cases) {
        EXPECT_EQ(QVXLanguage(c.language).GetCode(), CString(c.code));
        // Made without a language, so the result can only come from the code lookup.
        QVXLanguage fromCode;
        fromCode.SetLanguageFromCode(c.code);
        EXPECT_EQ(fromCode.GetLanguage(), c.language);
    }
}

TEST(Language, CodesCompareWithCaseAndUnknownLanguagesGetNoCode)
{
    using QVXUtl::QVXLanguage;
    // Starts as French to show that a failed lookup resets the language to neutral and does not
    // keep the old one. "ENU" differs from the known code only in case.
    QVXLanguage language(QVXLanguage::French);
    language.SetLanguageFromCode(u"ENU");
    EXPECT_EQ(language.GetLanguage(), QVXLanguage::neutral);
    EXPECT_EQ(language.GetCode(), CString(u"UNKNOWN"));

    // A value without a code in the table. It is kept as the language, but its code is empty,
    // unlike neutral, whose code is the text "UNKNOWN".
    const auto spanish = static_cast<QVXLanguage::eLanguage>(10);
    QVXLanguage unknown(spanish);
    EXPECT_EQ(unknown.GetLanguage(), spanish);
    EXPECT_TRUE(unknown.GetCode().IsEmpty());
    const QVXLanguage copy(unknown);
    EXPECT_EQ(copy.GetLanguage(), spanish);
    EXPECT_TRUE(copy.GetCode().IsEmpty());
    // Known codes still win over the entry the lookup added.
    language.SetLanguageFromCode(u"kor");
    EXPECT_EQ(language.GetLanguage(), QVXLanguage::Korean);
}
