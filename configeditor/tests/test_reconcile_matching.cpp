// The automatic matching of each category, and adding a recording's task
// to the study as new under a unique name.
#include <configeditor/ReconcileMatching.h>

#include <gtest/gtest.h>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_reconcile_matching {

namespace {

// A defined value of 0 makes a free type: a study row that has a number but no definition yet.
CStudyInfoItem Row(LONG id, LPCWSTR text, LPCWSTR name = u"", DWORD defined = 1)
{
    CStudyInfoItem item;
    item.id = id;
    item.text = text;
    item.name = name;
    item.defined = defined;
    return item;
}

// Keeps the rows in the order given, so a row's position in the braces is its index in the list.
// The oneBased flag belongs to the whole list and tells where its scale starts.
CStudyInfoItemList ListOf(std::initializer_list<CStudyInfoItem> rows, bool oneBased = false)
{
    CStudyInfoItemList list;
    for (const CStudyInfoItem& row : rows)
        list.Add(row);
    list.oneBased = oneBased;
    return list;
}

} // namespace

TEST(ReconcileMatching, MarkersMatchTheSameTypeWithTheSameDefinitionOrTheGenericType)
{
    // Type 0 matches type 0 whatever its text, here "anything" against an undefined row. Type 1
    // matches because "LOGIN" and "Login" differ only in case. Type 2 is in both lists but with
    // another definition, so it stays open.
    const auto recording = ListOf({Row(0, u"anything"), Row(1, u"LOGIN"), Row(2, u"Error")});
    const auto study = ListOf({Row(1, u"Login"), Row(2, u"Warning"), Row(0, u"", u"", 0)});
    CReconcileMarkerDefDlg markers(recording, study);
    markers.AutoMatch();
    const CReconcileObject& object = markers.GetObject();
    EXPECT_EQ(object.GetMapping(0), 0);
    EXPECT_EQ(object.GetMapping(1), 1);
    EXPECT_EQ(object.GetDefinition(1), CString(u"Login")) << "the study's definition";
    EXPECT_EQ(object.GetMapping(2), -1);
    EXPECT_FALSE(object.IsMatched());
    ASSERT_EQ(markers.GetImportingList().GetSize(), 1);
    // What could not be matched stays in the importing list, where the user can still match it by
    // hand.
    EXPECT_EQ(markers.GetImportingList().GetAt(0).id, 2);

    // An empty recording list is matched from the start.
    CReconcileMarkerDefDlg none(CStudyInfoItemList{}, study);
    none.AutoMatch();
    EXPECT_TRUE(none.GetObject().IsMatched());
}

TEST(ReconcileMatching, ScoresMatchTheSamePlaceOnBothScalesWithTheSameName)
{
    // Recording zero-based 0 "Bad", 1 "Good"; study one-based 1 "Bad", 2 "Fine".
    const auto recording = ListOf({Row(0, u"Bad"), Row(1, u"Good")}, false);
    // Places are compared after taking off each scale's start: recording 0 and study 1 are both
    // the first place, recording 1 and study 2 the second. The mapping then holds the study's id,
    // so 0 maps to 1.
    const auto study = ListOf({Row(1, u"bad"), Row(2, u"Fine")}, true);
    CReconcileScoreDlg scores(recording, study);
    scores.AutoMatch();
    EXPECT_EQ(scores.GetObject().GetMapping(0), 1);
    EXPECT_EQ(scores.GetObject().GetMapping(1), -1) << "same place, other name";
    EXPECT_FALSE(scores.GetObject().IsMatched());
    // Match takes row indexes, not ids. "Bad" has left the importing list, so row 0 is now "Good",
    // and study row 1 is "Fine" with id 2. A match by hand does not need equal names.
    EXPECT_TRUE(scores.Match(0, 1));
    EXPECT_EQ(scores.GetObject().GetMapping(1), 2);
    EXPECT_TRUE(scores.GetObject().IsMatched());
}

TEST(ReconcileMatching, AStudyTaskIsTakenByOneRecordingTaskOnly)
{
    // Both recording tasks equal study task 10 apart from case. The earlier row takes it, and task
    // 4 stays open instead of sharing it.
    const auto recording = ListOf({Row(3, u"Pay the bill", u"Pay"), Row(4, u"pay the bill", u"PAY")});
    const auto study = ListOf({Row(10, u"Pay the bill", u"Pay"), Row(11, u"Log in", u"Login")});
    CReconcileTaskDefDlg tasks(recording, study);
    tasks.AutoMatch();
    EXPECT_EQ(tasks.GetObject().GetMapping(3), 10);
    EXPECT_EQ(tasks.GetObject().GetMapping(4), -1);
    // A taken task moves from the destination list to takenItems, so it is no longer offered to
    // other recording tasks.
    ASSERT_EQ(tasks.GetObject().takenItems.GetSize(), 1);
    EXPECT_EQ(tasks.GetObject().takenItems.GetAt(0).id, 10);
    EXPECT_EQ(tasks.GetDestinationList().Find(10), -1);
    EXPECT_FALSE(tasks.GetObject().IsMatched());
}

TEST(ReconcileMatching, ATaskAddedAsNewGetsAFreshIdAndAUniqueName)
{
    struct Case {
        std::vector<LPCWSTR> studyNames;
        LPCWSTR recordingName;
        LPCWSTR expected;
    };
    // Numbering starts at (2) and climbs until the name is free: with "Task 1" and "Task 1(2)" in
    // use the result is "Task 1(3)". The comparison minds case, so "task 1" does not block "Task
    // 1".
    const Case cases[] = {
        {{u"Other"}, u"Task 1", u"Task 1"},
        {{u"Task 1"}, u"Task 1", u"Task 1(2)"},
        {{u"Task 1", u"Task 1(2)"}, u"Task 1", u"Task 1(3)"},
        {{u"task 1"}, u"Task 1", u"Task 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.expected).qt().toStdString());
        CStudyInfoItemList study;
        LONG id = 18;
        for (LPCWSTR name : c.studyNames)
            study.Add(Row(id++, u"elsewhere", name));
        // The names above get ids 18 and 19 at most, so 20 is the highest id and stands in the
        // last row.
        study.Add(Row(20, u"largest", u"Largest"));
        const auto recording = ListOf({Row(3, u"Find the form", c.recordingName)});
        CReconcileTaskDefDlg tasks(recording, study);
        // The text "Find the form" is nowhere in the study, so automatic matching leaves this task
        // open at row 0 for AddAsNew.
        tasks.AutoMatch();
        ASSERT_TRUE(tasks.AddAsNew(0));
        const CReconcileObject& object = tasks.GetObject();
        const LONG added = object.GetMapping(3);
        EXPECT_GT(added, 20) << "clear of every study task id";
        // The new id ties three maps together: addedMap leads from the recording's id to it, while
        // addedNames and the definitions are looked up by it.
        EXPECT_EQ(object.addedMap.Lookup(3), added);
        EXPECT_EQ(object.addedNames.Lookup(added), CString(c.expected));
        EXPECT_EQ(object.GetDefinition(added), CString(u"Find the form"));
        EXPECT_TRUE(object.IsMatched());
    }
}

} // namespace test_reconcile_matching
