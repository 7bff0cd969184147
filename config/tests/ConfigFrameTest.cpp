/*
 * Pins down the XML frame that the configuration sections share: a declaration, the SorvaneConfig
 * root, the sections and a FileVersion at the end. The tests reach it through the static helpers
 * of QVXSorvaneConfigBase and through the WriteSection methods of the session, user field and
 * study classes, which work on one document passed from call to call. The write calls return 0 on
 * success. Many texts are compared whole, so a changed line break or hex digit fails a test.
 */
#include "ConfigTestUtil.h"

#include <config/QVXSorvaSessConfig.h>
#include <config/QVXSorvaSessMetaConfig.h>
#include <config/QVXSorvaStudyConfig.h>

using namespace configtest;

namespace {

// This is the text before the first section, so its length is the offset at which a newly added
// section is expected.
constexpr char16_t kDeclaration[] = u"<?xml version=\"1.0\" ?><SorvaneConfig>";

} // namespace

TEST(ConfigFrame, OneSectionInAnEmptyDocumentGivesTheWholeFrame)
{
    QVXXmlString doc;
    ASSERT_EQ(QVXSorvaneConfigBase::StoreSection(doc, u"SorvaneSessConfig", u"<Audio>1</Audio>\n"), 0);
    // Content follows an opening tag directly, and a line break comes after a closing tag, except
    // after that of the root.
    EXPECT_EQ(doc, CString(u"<?xml version=\"1.0\" ?><SorvaneConfig><SorvaneSessConfig><Audio>1</Audio>\n"
                           u"</SorvaneSessConfig>\n<FileVersion>0x20000</FileVersion>\n</SorvaneConfig>"));
}

TEST(ConfigFrame, EditorConfigurationDocumentIsExact)
{
    QVXSorvaSessMetaConfig fields;
    // An empty value is still written as an element, and the prompt flag appears in Edit as
    // 0x10000000.
    ASSERT_EQ(fields.SetField(0, u"Description", u"", 0, kUserFieldPromptOnStop), 0);
    QVXXmlString doc;
    ASSERT_EQ(fields.WriteSection(doc), 0);
    EXPECT_EQ(doc, CString(u"<?xml version=\"1.0\" ?><SorvaneConfig><SorvaneUserDefConfig><Item><Name>Description"
                           u"</Name>\n<Value></Value>\n<Edit>0x10000000</Edit>\n</Item>\n</SorvaneUserDefConfig>\n"
                           u"<FileVersion>0x20000</FileVersion>\n</SorvaneConfig>"));
}

TEST(ConfigFrame, LaterSectionsLandFirstInsideTheRoot)
{
    // The configuration editor's order of writing.
    QVXSorvaSessConfig settings;
    QVXSorvaSessMetaConfig fields;
    QVXSorvaStudyConfig study;
    QVXXmlString doc;
    // A new section is inserted right after the root tag, so the text shows the calls in reverse:
    // settings, fields, study ends up as study, fields, settings, with FileVersion last.
    ASSERT_EQ(settings.WriteSection(doc), 0);
    ASSERT_EQ(fields.WriteSection(doc), 0);
    ASSERT_EQ(study.WriteSection(doc, TRUE), 0);

    EXPECT_EQ(doc.Find(kDeclaration), 0);
    EXPECT_EQ(At(doc, u"<StudyConfig>"), WideLength(kDeclaration));
    EXPECT_LT(At(doc, u"<StudyConfig>"), At(doc, u"<SorvaneUserDefConfig>"));
    EXPECT_LT(At(doc, u"<SorvaneUserDefConfig>"), At(doc, u"<SorvaneSessConfig>"));
    EXPECT_LT(At(doc, u"<SorvaneSessConfig>"), At(doc, u"<FileVersion>"));
    const CString tail(u"</SorvaneSessConfig>\n<FileVersion>0x20000</FileVersion>\n</SorvaneConfig>");
    EXPECT_EQ(doc.Right(tail.GetLength()), tail);
}

TEST(ConfigFrame, RewritingAnUnchangedDocumentIsByteIdentical)
{
    QVXSorvaSessConfig settings;
    QVXSorvaSessMetaConfig fields;
    fields.SetField(0, u"Description", u"a < b & c", 0, kUserFieldPromptOnStop);
    QVXSorvaStudyConfig study;
    QVXXmlString doc;
    settings.WriteSection(doc);
    fields.WriteSection(doc);
    study.WriteSection(doc, TRUE);
    const CString first = doc;

    // Existing sections are replaced where they stand. If they were removed and inserted again at
    // the front, this order of calls would turn their order in the text around.
    ASSERT_EQ(study.WriteSection(doc, TRUE), 0);
    ASSERT_EQ(fields.WriteSection(doc), 0);
    ASSERT_EQ(settings.WriteSection(doc), 0);
    EXPECT_EQ(doc, first);
}

TEST(ConfigFrame, RewritingOneSectionLeavesTheRestAsItWas)
{
    // A recorder's document with an element this system does not know and
    // an older version.
    QVXXmlString doc(u"<?xml version=\"1.0\" ?><SorvaneConfig><RecorderOnly><X>1</X>\n</RecorderOnly>\n"
                     u"<SorvaneUserDefConfig></SorvaneUserDefConfig>\n<FileVersion>0x10300</FileVersion>\n"
                     u"</SorvaneConfig>");
    QVXSorvaSessMetaConfig fields;
    fields.SetField(0, u"Room", u"2", 0, 0);
    // The user field section is already present, so it is filled in at its place after
    // RecorderOnly, and neither the unknown element nor the older version changes.
    ASSERT_EQ(fields.WriteSection(doc), 0);
    EXPECT_EQ(doc, CString(u"<?xml version=\"1.0\" ?><SorvaneConfig><RecorderOnly><X>1</X>\n</RecorderOnly>\n"
                           u"<SorvaneUserDefConfig><Item><Name>Room</Name>\n<Value>2</Value>\n<Edit>0x0</Edit>\n"
                           u"</Item>\n</SorvaneUserDefConfig>\n<FileVersion>0x10300</FileVersion>\n"
                           u"</SorvaneConfig>"));

    // A new section still goes first; the version stays 0x10300.
    QVXSorvaSessConfig settings;
    ASSERT_EQ(settings.WriteSection(doc), 0);
    EXPECT_EQ(At(doc, u"<SorvaneSessConfig>"), WideLength(kDeclaration));
    EXPECT_EQ(QVXSorvaneConfigBase::ReadFileVersion(doc), 0x10300u);
}

TEST(ConfigFrame, FileVersionReadsAsTheFrameWroteIt)
{
    struct Case {
        const char16_t* text;
        DWORD version;
    };
    // The text is read as hexadecimal with or without 0x: 20000 gives 0x20000, not decimal 20000,
    // which would be 0x4E20. A missing or unreadable version counts as 0x10000.
    const Case cases[] = {
        {u"<SorvaneConfig><FileVersion>0x20000</FileVersion>\n</SorvaneConfig>", 0x20000},
        {u"<SorvaneConfig><FileVersion>20000</FileVersion>\n</SorvaneConfig>", 0x20000},
        {u"<SorvaneConfig><FileVersion>0x10300</FileVersion>\n</SorvaneConfig>", 0x10300},
        {u"<SorvaneConfig></SorvaneConfig>", 0x10000},
        {u"<SorvaneConfig><FileVersion>new</FileVersion>\n</SorvaneConfig>", 0x10000},
    };
    for (const Case& c : cases) {
        QVXXmlString doc(c.text);
        EXPECT_EQ(QVXSorvaneConfigBase::ReadFileVersion(doc), c.version) << U8(c.text);
    }
}

TEST(ConfigFrame, EnsureRootWritesAtMostTheCurrentVersionAndOnlyOnce)
{
    QVXXmlString doc;
    QVXSorvaneConfigBase::EnsureRoot(doc, 0x10300);
    EXPECT_EQ(doc, CString(u"<?xml version=\"1.0\" ?><SorvaneConfig><FileVersion>0x10300</FileVersion>\n"
                           u"</SorvaneConfig>"));
    // The document has a root by now, so this call changes nothing and 0x10300 stays.
    QVXSorvaneConfigBase::EnsureRoot(doc, 0x20000);
    EXPECT_EQ(QVXSorvaneConfigBase::ReadFileVersion(doc), 0x10300u);

    QVXXmlString future;
    // A version above the current 0x20000 is lowered to it.
    QVXSorvaneConfigBase::EnsureRoot(future, 0x30000);
    EXPECT_EQ(QVXSorvaneConfigBase::ReadFileVersion(future), 0x20000u);
    EXPECT_EQ(QVXSorvaneConfigBase::HasNoRoot(future), 0);
    QVXXmlString none(u"<Other></Other>");
    EXPECT_EQ(QVXSorvaneConfigBase::HasNoRoot(none), 1);
}

TEST(ConfigFrame, ValueEncodingsReadBackWhatTheyWrite)
{
    QVXXmlString doc;
    ASSERT_EQ(QVXSorvaneConfigBase::WriteValueElement(doc, u"X", 1), 0);
    EXPECT_EQ(doc, CString(u"<X><Value>0x1</Value>\n</X>\n"));

    doc.Empty();
    const DWORD zero = 0;
    ASSERT_EQ(QVXSorvaneConfigBase::WriteNamedValue(doc, u"X", u"Tom & \"Jerry\" <3", &zero), 0);
    EXPECT_EQ(doc, CString(u"<X><Name>Tom &amp; &quot;Jerry&quot; &lt;3</Name>\n<Value>0x0</Value>\n</X>\n"));
    CString text;
    // Starting at 7 shows that the stored 0 was really read back.
    DWORD value = 7;
    ASSERT_EQ(QVXSorvaneConfigBase::ReadNamedValue(doc, u"X", text, &value), 0);
    EXPECT_EQ(text, CString(u"Tom & \"Jerry\" <3"));
    EXPECT_EQ(value, 0u);

    // Typed entity text survives.
    doc.Empty();
    // The ampersand must itself be escaped on writing; otherwise reading would turn the typed text
    // into a single less-than sign.
    QVXSorvaneConfigBase::WriteNamedValue(doc, u"X", u"&lt;");
    ASSERT_EQ(QVXSorvaneConfigBase::ReadNamedValue(doc, u"X", text), 0);
    EXPECT_EQ(text, CString(u"&lt;"));

    doc.Empty();
    const DWORD five = 5;
    // The low half is passed before the high half, but TimeHigh is written first. Leading zeros
    // are dropped, so 0x01234567 becomes 0x1234567. Reading joins the halves as high * 2^32 + low.
    ASSERT_EQ(QVXSorvaneConfigBase::WriteNamedTimedValue(doc, u"T", u"n", &five, 0x89ABCDEF, 0x01234567), 0);
    EXPECT_EQ(doc, CString(u"<T><Name>n</Name>\n<Value>0x5</Value>\n<TimeHigh>0x1234567</TimeHigh>\n"
                           u"<TimeLow>0x89ABCDEF</TimeLow>\n</T>\n"));
    ULONGLONG time = 0;
    ASSERT_EQ(QVXSorvaneConfigBase::ReadNamedTimedValue(doc, u"T", &text, &value, time), 0);
    EXPECT_EQ(time, 0x0123456789ABCDEFull);
    EXPECT_EQ(text, CString(u"n"));
    EXPECT_EQ(value, 5u);
}

TEST(ConfigFrame, IncompleteValuesFailAndLeaveTheOutputs)
{
    // T has no TimeLow, N no Name and V no Value. N does hold a readable 0x3, yet value stays 9,
    // so a part that was found must not be stored when another is missing.
    QVXXmlString doc(u"<T><TimeHigh>0x1</TimeHigh>\n</T>\n<N><Value>0x3</Value>\n</N>\n<V><Other>1</Other>\n</V>\n");
    ULONGLONG time = 42;
    EXPECT_EQ(QVXSorvaneConfigBase::ReadNamedTimedValue(doc, u"T", nullptr, nullptr, time), 1);
    EXPECT_EQ(time, 42u);
    CString text(u"kept");
    DWORD value = 9;
    EXPECT_EQ(QVXSorvaneConfigBase::ReadNamedValue(doc, u"N", text, &value), 1);
    EXPECT_EQ(text, CString(u"kept"));
    EXPECT_EQ(value, 9u);
    EXPECT_EQ(QVXSorvaneConfigBase::ReadValueElement(doc, u"V", value), 1);
    EXPECT_EQ(QVXSorvaneConfigBase::ReadValueElement(doc, u"Missing", value), 1);
    EXPECT_EQ(value, 9u);
}

TEST(ConfigFrame, SystemTimesAreStoredAsTheirPlainCount)
{
    // 2024-03-05 10:20:30.400, no time-zone change.
    const SYSTEMTIME time{2024, 3, 2, 5, 10, 20, 30, 400};
    ULONGLONG count = 0;
    ASSERT_TRUE(SystemTimeToCount(time, count));
    QVXXmlString doc;
    ASSERT_EQ(QVXSorvaneConfigBase::WriteNamedSystemTime(doc, u"S", nullptr, nullptr, time), 0);
    ULONGLONG stored = 0;
    // Reading the plain count skips the conversion back, so a shift applied in both directions,
    // which a round trip would hide, is still caught.
    ASSERT_EQ(QVXSorvaneConfigBase::ReadNamedTimedValue(doc, u"S", nullptr, nullptr, stored), 0);
    EXPECT_EQ(stored, count);
    SYSTEMTIME back{};
    ASSERT_EQ(QVXSorvaneConfigBase::ReadNamedSystemTime(doc, u"S", nullptr, nullptr, back), 0);
    EXPECT_EQ(back.wYear, 2024);
    // The fourth field of the initialiser is the day; the 2 before it is the day of the week,
    // Tuesday.
    EXPECT_EQ(back.wDay, 5);
    EXPECT_EQ(back.wHour, 10);
    EXPECT_EQ(back.wMilliseconds, 400);
    // 1601-01-01 is the count 0.
    ASSERT_TRUE(SystemTimeToCount(SYSTEMTIME{1601, 1, 1, 1, 0, 0, 0, 0}, count));
    EXPECT_EQ(count, 0u);
}

TEST(ConfigFrame, OldDocumentsGetTheMarkerListInsideTheSessionSettings)
{
    QVXSorvaSessConfig settings;
    QVXXmlString doc;
    settings.WriteSection(doc);
    QVXSorvaStudyConfig study;
    // With version 0x10300 the study puts its markers into the session section that is already
    // there and writes no StudyConfig element.
    ASSERT_EQ(study.WriteSection(doc, TRUE, 0x10300), 0);
    // 19 is the length of the SorvaneSessConfig opening tag with its brackets, so the marker list
    // comes first inside the section.
    EXPECT_EQ(At(doc, u"<MarkerList>"), At(doc, u"<SorvaneSessConfig>") + 19);
    EXPECT_EQ(At(doc, u"<StudyConfig>"), -1);

    // Read back by the study reader: only markers, a new identity.
    QVXSorvaStudyConfig read;
    EXPECT_EQ(read.ReadSection(doc, TRUE), StudyPartMarkers);
    EXPECT_EQ(read.GetStudyName(), CString(u"Unnamed Study"));
    EXPECT_NE(read.GetStudyGUID(), kDefaultStudyGuid);
    EXPECT_TRUE(read.IsModified());
    EXPECT_EQ(read.m_markers.GetCount(), 8);
}
