/*
 * Checks the score scales and the task list, mostly by reading small XML documents and comparing
 * what the objects then hold. Expected values are written out as literals, so a change in
 * defaults, numbering or XML layout shows up here. Failed reads are checked twice: for the
 * returned false and for what stays in the object afterwards. The task tests share two helpers,
 * one turning ids into a document and one turning a list back into ids.
 */
#include "ConfigTestUtil.h"

#include <config/ScoreConfig.h>
#include <config/TaskConfig.h>

#include <vector>

using namespace configtest;

namespace {

// Writes the tasks straight into the document, without going through CTaskDefinitionConfig, so
// repeated ids reach the reader exactly as given.
QVXXmlString TaskList(const std::vector<LONG>& ids)
{
    QVXXmlString doc;
    doc.OpenElement(u"TaskDefinitionConfig");
    doc.AddElement(u"Count", 2, static_cast<int>(ids.size()));
    for (LONG id : ids) {
        CTaskConfig task;
        task.m_nTaskID = id;
        task.WriteXml(doc);
    }
    doc.CloseElement(u"TaskDefinitionConfig");
    return doc;
}

std::vector<LONG> Ids(const CTaskDefinitionConfig& tasks)
{
    std::vector<LONG> ids;
    for (INT_PTR i = 0; i < tasks.GetCount(); ++i)
        ids.push_back(tasks.GetAt(i).m_nTaskID);
    return ids;
}

} // namespace

// The score is an index into three names, shifted by one on a one-based scale: score 3 is past the
// end when zero-based but is the third name when one-based, and score 0 is then invalid.
TEST(ScoreScales, NamesFollowTheScoreValue)
{
    CTaskScoreConfig scale;
    scale.SetDefaults();
    struct Case {
        BOOL oneBased;
        int score;
        bool found;
        const char16_t* name;
    };
    const Case cases[] = {
        {0, 0, true, u"Completed with ease"},
        {0, 2, true, u"Failed to complete"},
        {0, 3, false, u""},
        {0, -1, false, u""},
        {1, 1, true, u"Completed with ease"},
        {1, 0, false, u""},
        {1, 3, true, u"Failed to complete"},
    };
    for (const Case& c : cases) {
        scale.SetOneBased(c.oneBased);
        // Starts non-empty so that a failed lookup has to clear the output, not just return false.
        CString name(u"stale");
        EXPECT_EQ(scale.GetScoreName(c.score, name), c.found) << c.oneBased << " " << c.score;
        EXPECT_EQ(name, CString(c.name));
    }
}

// Duplicates are compared with case: "Medium" is refused against the default, while "medium" is
// accepted and brings the three defaults to four. Empty and null names are refused alike.
TEST(ScoreScales, AddingRefusesEmptyAndExactDuplicates)
{
    CMarkerScoreConfig scale;
    scale.SetDefaults();
    EXPECT_FALSE(scale.AddScoreName(u"Medium"));
    EXPECT_TRUE(scale.AddScore(u"medium"));
    EXPECT_FALSE(scale.AddScoreName(u""));
    EXPECT_FALSE(scale.AddScoreName(nullptr));
    CStringArray names;
    EXPECT_EQ(scale.GetScoreNames(names), 4);
    EXPECT_EQ(names[0], CString(u"Severe"));
}

// Reading keeps repeated names, unlike AddScoreName, because a name's position is its score and
// dropping one would renumber those after it.
TEST(ScoreScales, ScalesRoundTripWithDuplicateNamesAndMarkup)
{
    QVXXmlString doc(u"<MarkerScoreConfig>\n<ScoreConfig>\n<ScoreCount>3</ScoreCount>\n"
                     u"<ScoreOneBased>7</ScoreOneBased>\n<ScoreName>Bad</ScoreName>\n<ScoreName>Bad</ScoreName>\n"
                     u"<ScoreName>Gr&ouml;&szlig;er &amp; mehr</ScoreName>\n</ScoreConfig>\n</MarkerScoreConfig>\n");
    CMarkerScoreConfig scale;
    ASSERT_TRUE(scale.ReadXml(doc));
    // A non-zero flag reads as one-based; the stored 7 is written back as 1 below.
    EXPECT_TRUE(scale.IsOneBased());
    CStringArray names;
    ASSERT_EQ(scale.GetScoreNames(names), 3);
    EXPECT_EQ(names[1], CString(u"Bad"));
    EXPECT_EQ(names[2], CString(u"Größer & mehr"));

    QVXXmlString written;
    ASSERT_TRUE(scale.WriteXml(written));
    EXPECT_EQ(written, CString(u"<MarkerScoreConfig>\n<ScoreConfig>\n<ScoreCount>3</ScoreCount>\n"
                               u"<ScoreOneBased>1</ScoreOneBased>\n<ScoreName>Bad</ScoreName>\n"
                               u"<ScoreName>Bad</ScoreName>\n<ScoreName>Gr&ouml;&szlig;er &amp; mehr</ScoreName>\n"
                               u"</ScoreConfig>\n</MarkerScoreConfig>\n"));
}

TEST(ScoreScales, AMissingScaleIsEmptyNotTheDefault)
{
    CTaskScoreConfig scale;
    scale.SetDefaults();
    QVXXmlString doc(u"<MarkerScoreConfig>\n</MarkerScoreConfig>\n");
    // The document holds the other scale's element, so the read fails and the defaults set before
    // it are gone.
    EXPECT_FALSE(scale.ReadXml(doc));
    EXPECT_EQ(scale.GetScoreCount(), 0);

    // Fewer names than the count: those found stay, the read fails.
    QVXXmlString shortList(u"<TaskScoreConfig><ScoreConfig><ScoreCount>2</ScoreCount>\n<ScoreOneBased>0"
                           u"</ScoreOneBased>\n<ScoreName>Only</ScoreName>\n</ScoreConfig>\n</TaskScoreConfig>\n");
    EXPECT_FALSE(scale.ReadXml(shortList));
    EXPECT_EQ(scale.GetScoreCount(), 1);
}

// Names count from 1 and ids from 0, so "Task 20" has id 19 and the next id is 20.
TEST(TaskDefinitions, DefaultTasksAreNumberedFromZero)
{
    CTaskDefinitionConfig tasks;
    tasks.SetDefaultTasks();
    ASSERT_EQ(tasks.GetCount(), 20);
    EXPECT_EQ(tasks.GetAt(0).m_strName, CString(u"Task 1"));
    EXPECT_EQ(tasks.GetAt(0).m_nTaskID, 0);
    EXPECT_EQ(tasks.GetAt(19).m_strName, CString(u"Task 20"));
    EXPECT_EQ(tasks.GetAt(19).m_nTaskID, 19);
    EXPECT_EQ(tasks.GetAt(7).m_strDescription, CString(u"Default task provided by Plindorex, Inc."));
    EXPECT_EQ(tasks.GetAt(7).m_crColor, 0x00FFFF00u);
    EXPECT_EQ(tasks.ComputeNextTaskId(), 20);
}

// Ids are settled in reading order: the earlier task keeps its id and a later duplicate counts up
// to the first one not yet taken. For {3, 3, 4} the second 3 becomes 4, which pushes the stored 4
// to 5. The next id is the highest result plus one, so {7, 2, 7, 2} ends with 9.
TEST(TaskDefinitions, DuplicateIdsMoveUpUntilUnique)
{
    struct Case {
        std::vector<LONG> read;
        std::vector<LONG> result;
        LONG next;
    };
    const Case cases[] = {
        {{5, 5, 5}, {5, 6, 7}, 8},
        {{1, 2, 1}, {1, 2, 3}, 4},
        {{3, 3, 4}, {3, 4, 5}, 6},
        {{7, 2, 7, 2}, {7, 2, 8, 3}, 9},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        QVXXmlString doc = TaskList(c.read);
        CTaskDefinitionConfig tasks;
        EXPECT_TRUE(tasks.ReadXml(doc));
        EXPECT_EQ(Ids(tasks), c.result);
        EXPECT_EQ(tasks.GetNextTaskId(), c.next);
    }
}

TEST(TaskDefinitions, TasksRoundTripWithTheirFields)
{
    CTaskDefinitionConfig tasks;
    CTaskConfig task;
    task.m_nTaskID = -1;
    task.m_nOptimumTime = 90000;
    task.m_nChanceOfError = 3;
    task.SetName(u"Müller & Söhne");
    task.SetDescription(u"<find> the \"form\"");
    task.m_strInstructions = u"Use 'Save'";
    task.m_crColor = 0x00123456;
    tasks.Add(task, false);
    QVXXmlString doc;
    ASSERT_TRUE(tasks.WriteXml(doc));
    // The id is written as an unsigned 32-bit number, so -1 appears as 4294967295 and has to come
    // back as -1.
    EXPECT_GE(doc.Find(u"<TaskID>4294967295</TaskID>\n"), 0);
    EXPECT_GE(doc.Find(u"<Name>M&uuml;ller &amp; S&ouml;hne</Name>\n"), 0);
    EXPECT_GE(doc.Find(u"<Color>0x00123456</Color>\n"), 0);

    CTaskDefinitionConfig read;
    ASSERT_TRUE(read.ReadXml(doc));
    ASSERT_EQ(read.GetCount(), 1);
    const CTaskConfig& back = read.GetAt(0);
    EXPECT_EQ(back.m_nTaskID, -1);
    EXPECT_EQ(back.m_nOptimumTime, 90000);
    EXPECT_EQ(back.m_nChanceOfError, 3);
    EXPECT_EQ(back.m_strName, CString(u"Müller & Söhne"));
    EXPECT_EQ(back.m_strDescription, CString(u"<find> the \"form\""));
    EXPECT_EQ(back.m_strInstructions, CString(u"Use 'Save'"));
    EXPECT_EQ(back.m_crColor, 0x00123456u);
    // The highest id is -1, and one more gives 0.
    EXPECT_EQ(read.GetNextTaskId(), 0);
}

TEST(TaskDefinitions, AnIncompleteTaskIsDroppedAndTheOthersStay)
{
    QVXXmlString doc = TaskList({1, 2, 3});
    int cursor = 0;
    QVXXmlString item;
    // Two searches with the same cursor step to the second item, whose start is then used as the
    // place to search from; otherwise the first task's element would be cut.
    doc.FindElement(u"Item", item, cursor);
    doc.FindElement(u"Item", item, cursor);
    // The second task loses its ChanceOfError.
    const int at = doc.Find(u"<ChanceOfError>", doc.m_nMatch[0]);
    // The extra 1 takes the line's newline too: from 100 to a newline at 120, 21 characters go.
    doc.Delete(at, doc.Find(u"\n", at) - at + 1);

    CTaskDefinitionConfig tasks;
    EXPECT_FALSE(tasks.ReadXml(doc));
    EXPECT_EQ(Ids(tasks), (std::vector<LONG>{1, 3}));

    // A count beyond the items ends the list.
    QVXXmlString fewer = TaskList({4});
    fewer.Replace(u"<Count>1</Count>", u"<Count>3</Count>");
    // The same object is read into again, so the ids 1 and 3 from before must be replaced, not
    // added to.
    EXPECT_FALSE(tasks.ReadXml(fewer));
    EXPECT_EQ(Ids(tasks), (std::vector<LONG>{4}));

    QVXXmlString none(u"<Other></Other>");
    EXPECT_FALSE(tasks.ReadXml(none));
    EXPECT_EQ(tasks.GetCount(), 0);
}

// Without assignment the task keeps its 41; with it the given 3 is ignored and 42, one above the
// highest, is used. Clearing the list starts the numbering at 0 again.
TEST(TaskDefinitions, AddingWithAssignmentTakesTheNextId)
{
    CTaskDefinitionConfig tasks;
    CTaskConfig task;
    task.m_nTaskID = 41;
    tasks.Add(task, false);
    task.m_nTaskID = 3;
    tasks.Add(task, true);
    EXPECT_EQ(Ids(tasks), (std::vector<LONG>{41, 42}));
    EXPECT_EQ(tasks.ComputeNextTaskId(), 43);
    EXPECT_FALSE(task.SetName(nullptr));
    tasks.Clear();
    EXPECT_EQ(tasks.ComputeNextTaskId(), 0);
}
