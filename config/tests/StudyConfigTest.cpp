/*
 * Checks the study definition against a stored default file and against itself. The first tests
 * compare bytes, digest and values with that file; the later ones change a document or a study and
 * look at the bit mask that ReadSection and CompareWith return, with one bit for each part read or
 * matched. Reading can also give a study a new identity and mark it as modified, and writing with
 * TRUE clears that mark. The last test follows the owner pointers that parts hold to their study.
 */
#include "ConfigTestUtil.h"

#include <config/QVXSorvaStudyConfig.h>

#include <QCryptographicHash>

using namespace configtest;

namespace {

// The directory is a macro set at build time, so the tests find their data whatever the working
// directory is.
CString GoldenPath(const char* name)
{
    return CString(QDir(QStringLiteral(CONFIG_TESTDATA_DIR)).filePath(QString::fromUtf8(name)));
}

// The study is taken by non-const reference because writing with TRUE also clears its modified
// mark.
CString WrittenStudy(QVXSorvaStudyConfig& study)
{
    QVXXmlString doc;
    study.WriteSection(doc, TRUE);
    return doc;
}

} // namespace

TEST(StudyDefinition, DefaultStudyFileIsTheGoldenImage)
{
    QVXSorvaStudyConfig study;
    QVXXmlString doc;
    ASSERT_EQ(study.WriteSection(doc, TRUE), 0);
    const CString path = TempPath("default.trcfg");
    SaveDocument(path, doc);
    const QByteArray written = ReadBytes(path);
    const QByteArray golden = ReadBytes(GoldenPath("default_study.trcfg"));
    // Stops here if no golden bytes were read, so that a missing data file is not reported as a
    // difference in content.
    ASSERT_FALSE(golden.isEmpty());
    // On failure the file is printed as text: the first two bytes, the byte order mark, are
    // skipped and the rest is read as UTF-16, two bytes per unit. A file of 202 bytes gives 100
    // units.
    EXPECT_TRUE(written == golden) << "written:\n"
                                   << QString::fromUtf16(reinterpret_cast<const char16_t*>(written.constData() + 2),
                                                         (written.size() - 2) / 2)
                                          .toStdString();
}

TEST(StudyDefinition, GoldenImageCarriesTheDigestOfItsText)
{
    QVXXmlString golden = LoadDocument(GoldenPath("default_study.trcfg"));
    // Computed here from the text itself: the MD5 of the Windows-1252 form
    // without the Validation element.
    const int open = golden.Find(u"<Validation>");
    const int close = golden.Find(u"</Validation>");
    ASSERT_GT(open, 0);
    // The opening tag has 12 characters and an MD5 in hex has 32, so the closing tag must begin
    // exactly 44 characters after the opening one.
    ASSERT_EQ(close, open + 12 + 32);
    const CString stored = golden.Mid(open + 12, 32);
    CString hashed = golden;
    // Removes 12 + 32 + 13 = 57 characters, the element with both tags. The digest cannot cover
    // itself, so it is taken over the text without it.
    hashed.Delete(open, close + 13 - open);
    // The text must end with the root's closing tag; one trailing line break would already change
    // the digest.
    EXPECT_TRUE(hashed.Right(16) == u"</SorvaneConfig>");
    const std::string ansi = hashed.ToAnsi();
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size())), QCryptographicHash::Md5)
            .toHex();
    EXPECT_EQ(stored.toUtf8(), digest.toStdString());
    EXPECT_TRUE(golden.CheckValidation());
}

TEST(StudyDefinition, DefaultStudyReadsBackEqual)
{
    QVXXmlString golden = LoadDocument(GoldenPath("default_study.trcfg"));
    QVXSorvaStudyConfig read;
    // A different name is set first, so the match below can only come from what was read.
    read.SetStudyName(u"something else");
    EXPECT_EQ(read.ReadSection(golden, FALSE), 0xCFu);
    const QVXSorvaStudyConfig defaults;
    EXPECT_EQ(read.CompareWith(defaults), kStudyFullMatch);
    EXPECT_EQ(defaults.CompareWith(read), kStudyFullMatch);
    // The mask for a full match has one bit more than the 0xCF from reading: 0x10 appears in
    // comparisons but not in ReadSection's result.
    EXPECT_EQ(read.CompareWith(read), 0xDFu);
    EXPECT_EQ(read.GetStudyGUID(), kDefaultStudyGuid);
    EXPECT_FALSE(read.IsModified());
}

TEST(StudyDefinition, DefaultsAreTheFixedStudy)
{
    const CStudyConfig study;
    EXPECT_EQ(study.GetStudyName(), CString(u"Default Study"));
    EXPECT_EQ(study.GetStudyDescription(), CString(u"Default study configuration data as provided by Plindorex, Inc."));
    EXPECT_EQ(study.m_tasks.GetCount(), 20);
    // This counts markers in use, not slots. Markers are addressed by slot, so slot 19 can be
    // filled although the count is 8, and slot 1 is unused and has no colour.
    EXPECT_EQ(study.m_markers.GetCount(), 8);
    EXPECT_EQ(study.m_survey.GetType(), kSurveyTypeNone);
    EXPECT_EQ(study.m_survey.GetQuestionCount(), 0);
    int first = -1, last = -1;
    EXPECT_TRUE(study.GetMarkerScoreRange(0, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    EXPECT_FALSE(study.GetMarkerScoreRange(27, first, last));
    EXPECT_EQ(study.GetMarkerColor(1), kMarkerColorUndefined);
    CString text;
    EXPECT_TRUE(study.GetMarkerScoreName(3, 1, text));
    EXPECT_EQ(text, CString(u"Medium"));
    EXPECT_TRUE(study.GetTaskScoreName(19, 2, text));
    EXPECT_EQ(text, CString(u"Failed to complete"));
    EXPECT_FALSE(study.GetTaskScoreName(20, 0, text));
    EXPECT_FALSE(study.GetTaskScoreRange(20, first, last));
    CArray<LONG, LONG> ids;
    ASSERT_TRUE(study.GetTaskIds(ids));
    ASSERT_EQ(ids.GetSize(), 20);
    EXPECT_EQ(ids[19], 19);
    EXPECT_TRUE(study.GetTaskName(4, text));
    // Indexes and ids start at 0 but the names count from 1, so index 4 is "Task 5" and the last
    // valid index is 19.
    EXPECT_EQ(text, CString(u"Task 5"));
    COLORREF color = 0;
    EXPECT_TRUE(study.GetTaskColor(4, color));
    // A COLORREF holds blue, green and red from high to low byte, so this is cyan.
    EXPECT_EQ(color, 0x00FFFF00u);
    EXPECT_FALSE(study.GetTaskDescription(-1, text));
}

TEST(StudyDefinition, OneBasedScalesShiftTheRange)
{
    CStudyConfig study;
    // Only the numbering moves: the three scores 0 to 2 become 1 to 3.
    study.m_markerScores.SetOneBased(TRUE);
    int first = -1, last = -1;
    EXPECT_TRUE(study.GetMarkerScoreRange(5, first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
}

TEST(StudyDefinition, DocumentsWithoutAStudyGiveTheDefaults)
{
    QVXXmlString doc(u"<?xml version=\"1.0\" ?><SorvaneConfig><FileVersion>0x20000</FileVersion>\n</SorvaneConfig>");
    QVXSorvaStudyConfig study;
    // Identity and name are changed first to show that a document without a study replaces them
    // with the defaults and does not leave them alone. The result 0 means that no part was read,
    // and the study does not count as modified.
    study.NewStudyGUID();
    study.SetStudyName(u"x");
    EXPECT_EQ(study.ReadSection(doc, FALSE), 0u);
    EXPECT_EQ(study.GetStudyGUID(), kDefaultStudyGuid);
    EXPECT_EQ(study.GetStudyName(), CString(u"Default Study"));
    EXPECT_FALSE(study.IsModified());

    // An old marker list alone gives the markers and a new identity.
    QVXXmlString old(u"<SorvaneConfig><SorvaneSessConfig><MarkerList><Count>0x1</Count>\n<Marker><ListCtrlPosition>"
                     u"0x0</ListCtrlPosition>\n<Type>0x1</Type>\n<Definition>Login</Definition>\n</Marker>\n"
                     u"</MarkerList>\n</SorvaneSessConfig>\n</SorvaneConfig>");
    EXPECT_EQ(study.ReadSection(old, TRUE), StudyPartMarkers);
    EXPECT_EQ(study.GetStudyName(), CString(u"Unnamed Study"));
    EXPECT_NE(study.GetStudyGUID(), kDefaultStudyGuid);
    EXPECT_TRUE(study.IsModified());
    // The eight default markers are replaced by the one from the list, not merged with it.
    EXPECT_EQ(study.m_markers.GetCount(), 1);
}

TEST(StudyDefinition, AnUnreadableGuidGivesANewOne)
{
    QVXSorvaStudyConfig written;
    CString text = WrittenStudy(written);
    struct Case {
        const char16_t* what;
        const char16_t* replacement;
    };
    const Case cases[] = {
        {u"missing", u""},
        {u"braces", u"<StudyGUID>{06ede1cd-b8f5-11da-b46d-00123f40712b}</StudyGUID>\n"},
    };
    for (const Case& c : cases) {
        QVXXmlString doc(text);
        doc.Replace(u"<StudyGUID>06ede1cd-b8f5-11da-b46d-00123f40712b</StudyGUID>\n", c.replacement);
        QVXSorvaStudyConfig study;
        // 0xCE is the full read result 0xCF without bit 0x01, which belongs to the GUID. The other
        // parts are still read. The new GUID differs from the document's content, so the study
        // counts as modified until it is written.
        EXPECT_EQ(study.ReadSection(doc, TRUE), 0xCEu) << U8(c.what);
        EXPECT_NE(study.GetStudyGUID(), kDefaultStudyGuid) << U8(c.what);
        EXPECT_TRUE(study.IsModified());
        // Written again with the flag, the mark clears.
        QVXXmlString again;
        study.WriteSection(again, TRUE);
        EXPECT_FALSE(study.IsModified());
    }
}

TEST(StudyDefinition, NamesAreWrittenWithHtmlEntities)
{
    QVXSorvaStudyConfig study;
    study.SetStudyName(u"Café & Co");
    study.SetStudyDescription(u"<b>bold</b> \"quoted\"");
    QVXXmlString doc;
    study.WriteSection(doc, TRUE);
    EXPECT_GE(doc.Find(u"<StudyName>Caf&eacute; &amp; Co</StudyName>\n"), 0);
    QVXSorvaStudyConfig read;
    read.ReadSection(doc, TRUE);
    EXPECT_EQ(read.GetStudyName(), CString(u"Café & Co"));
    EXPECT_EQ(read.GetStudyDescription(), CString(u"<b>bold</b> \"quoted\""));
    EXPECT_EQ(read.CompareWith(study), kStudyFullMatch);
}

// The task scale and the task list share bit 0x02, so losing the scale alone turns 0xCF into 0xCD,
// although all 20 tasks were read.
TEST(StudyDefinition, AMissingPartLeavesItsBitClear)
{
    QVXSorvaStudyConfig written;
    QVXXmlString doc(WrittenStudy(written));
    int cursor = 0;
    doc.RemoveElements(u"TaskScoreConfig", cursor, 1);
    QVXSorvaStudyConfig study;
    EXPECT_EQ(study.ReadSection(doc, TRUE), 0xCDu);
    EXPECT_EQ(study.m_taskScores.GetScoreCount(), 0) << "empty, not the default scale";
    EXPECT_EQ(study.m_tasks.GetCount(), 20);
}

// Each row changes one thing in a default study and gives the mask left of 0xDF. The name has bit
// 0x40, so 0xDF becomes 0x9F; the description has 0x80, the survey 0x08, markers with their scale
// 0x04, and tasks with their scale 0x02. Case is ignored in the study name and marker texts, and a
// task's name does not count at all, while its description does.
TEST(StudyDefinition, ComparisonIsPartByPart)
{
    const CStudyConfig base;
    struct Case {
        const char* what;
        void (*change)(CStudyConfig&);
        UINT match;
    };
    const Case cases[] = {
        {"case of the name", [](CStudyConfig& s) { s.SetStudyName(u"DEFAULT study"); }, 0xDF},
        {"name", [](CStudyConfig& s) { s.SetStudyName(u"Other"); }, 0x9F},
        {"description", [](CStudyConfig& s) { s.SetStudyDescription(u""); }, 0x5F},
        {"guid", [](CStudyConfig& s) { s.NewStudyGUID(); }, 0xDE},
        {"marker text case", [](CStudyConfig& s) { s.m_markers[19].Definition = u"START TASK"; }, 0xDF},
        {"marker text", [](CStudyConfig& s) { s.m_markers[19].Definition = u"Begin"; }, 0xDB},
        {"extra marker", [](CStudyConfig& s) { s.m_markers[1].Definition = u"A"; }, 0xDB},
        {"marker scale", [](CStudyConfig& s) { s.m_markerScores.SetOneBased(TRUE); }, 0xDB},
        {"task description", [](CStudyConfig& s) { s.m_tasks.GetAt(3).m_strDescription = u"x"; }, 0xDD},
        {"task name", [](CStudyConfig& s) { s.m_tasks.GetAt(3).m_strName = u"x"; }, 0xDF},
        {"task scale", [](CStudyConfig& s) { s.m_taskScores.AddScoreName(u"Skipped"); }, 0xDD},
        {"survey", [](CStudyConfig& s) { s.m_survey.SetStandardQuestions(); }, 0xD7},
    };
    for (const Case& c : cases) {
        CStudyConfig changed;
        c.change(changed);
        EXPECT_EQ(changed.CompareWith(base), c.match) << c.what;
    }
}

// The comparison is not symmetric: the tasks of the argument have to be present in the object it
// is called on. With 21 tasks against 20 the bit stays set, but the other way round the extra task
// is missing and the bit is cleared.
TEST(StudyDefinition, TasksOnlyThisDefinitionHasDoNotMatter)
{
    CStudyConfig more;
    CTaskConfig extra;
    extra.SetDescription(u"extra");
    more.m_tasks.Add(extra, true);
    const CStudyConfig fewer;
    EXPECT_EQ(more.CompareWith(fewer) & StudyPartTasks, StudyPartTasks);
    EXPECT_EQ(fewer.CompareWith(more) & StudyPartTasks, 0u);
}

TEST(StudyDefinition, CopiedPartsBelongToTheirNewStudy)
{
    // Held by pointer so that the source can be destroyed before the checks; an owner pointer
    // still aimed at it would then dangle.
    auto source = std::make_unique<CStudyConfig>();
    source->m_survey.SetStandardQuestions();
    CStudyConfig copy(*source);
    CStudyConfig target;
    target.SetSurveyConfig(source->m_survey);
    target.SetTaskDefinitions(*source);
    // Both studies hold the default markers here and the call returns FALSE. The marker scale must
    // still name the target as its owner, which is checked below.
    EXPECT_FALSE(target.SetMarkerDefinitions(*source));
    source.reset();
    EXPECT_EQ(copy.m_survey.m_pOwner, &copy);
    EXPECT_EQ(copy.m_tasks.m_pOwner, &copy);
    EXPECT_EQ(copy.m_tasks.GetAt(0).m_pOwner, &copy);
    EXPECT_EQ(target.m_survey.m_pOwner, &target);
    EXPECT_EQ(target.m_taskScores.m_pOwner, &target);
    EXPECT_EQ(target.m_markerScores.m_pOwner, &target);
    EXPECT_EQ(target.m_survey.GetQuestionCount(), 10);
}
