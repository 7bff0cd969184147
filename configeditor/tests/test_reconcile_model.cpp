// The reconciliation's value types: maps that keep the first mapping of a
// key and answer absent keys, the matched categories and the results.
#include <configeditor/ReconcileModel.h>

#include <gtest/gtest.h>

TEST(ReconcileMaps, TypeMapKeepsTheFirstValueOfAKeyAndAnswersAbsentKeys)
{
    // After the four Adds the map holds 3 to 7, 4 to 7 and 5 to 8. The second Add for key 3 is
    // ignored and does not overwrite.
    CTypeToTypeMap map;
    map.Add(3, 7);
    map.Add(3, 9);
    map.Add(4, 7);
    map.Add(5, 8);
    EXPECT_EQ(map.Lookup(3), 7) << "first mapping stays";
    EXPECT_EQ(map.Lookup(6), -1);
    EXPECT_EQ(map.ReverseLookup(7), 3) << "earliest key";
    EXPECT_EQ(map.ReverseLookup(1), -1);
    // Replacement goes by value and reaches every key that holds it: 3 and 4 both move from 7 to
    // 21, while 5 keeps 8.
    map.ReplaceValue(7, 21);
    EXPECT_EQ(map.Lookup(3), 21);
    EXPECT_EQ(map.Lookup(4), 21);
    EXPECT_EQ(map.Lookup(5), 8);
    map.Remove(3);
    EXPECT_EQ(map.Lookup(3), -1);
    // With key 3 gone, the reverse search for 21 falls through to the next key that holds it.
    EXPECT_EQ(map.ReverseLookup(21), 4);
    map.Add(3, 1);
    EXPECT_EQ(map.Lookup(3), 1) << "a removed key maps anew";
}

TEST(ReconcileMaps, DefinitionMapAnswersAnAbsentKeyWithTheFailureText)
{
    CTypeToDefinitionMap map;
    map.Add(2, u"Login");
    map.Add(2, u"Logout");
    EXPECT_EQ(map.Lookup(2), CString(u"Login"));
    // An absent key yields this marker text and not an empty string, so callers that need to know
    // whether a key exists ask Contains.
    EXPECT_EQ(map.Lookup(5), CString(u"QVX_LOAD_DEF_FAILED_QVX"));
    EXPECT_FALSE(map.Contains(5));
    map.Remove(2);
    EXPECT_EQ(map.Lookup(2), CString(u"QVX_LOAD_DEF_FAILED_QVX"));
}

TEST(ReconcileLists, RowsAreFoundByIdAndIndexesOutsideAreRefused)
{
    // Ids may repeat in a list: the rows are 4, 9, 4 and Find returns the first hit. Once row 0 is
    // removed, the rows are 9, 4 and id 4 is found at index 1.
    CStudyInfoItemList list;
    CStudyInfoItem item;
    item.id = 4;
    list.Add(item);
    item.id = 9;
    list.Add(item);
    item.id = 4;
    list.Add(item);
    EXPECT_EQ(list.Find(4), 0);
    EXPECT_EQ(list.Find(1), -1);
    // Index 3 equals the row count, one past the last row. RemoveAt reports a bad index by
    // returning false, whereas GetAt throws.
    EXPECT_FALSE(list.RemoveAt(3));
    EXPECT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(list.Find(4), 1);
    bool refused = false;
    try {
        list.GetAt(-1);
    } catch (CInvalidArgException* e) {
        // MFC exceptions are thrown as pointers and the catcher must release them with Delete,
        // which EXPECT_THROW would not do.
        e->Delete();
        refused = true;
    }
    EXPECT_TRUE(refused);
}

TEST(ReconcileResults, CompleteOnlyWhenEveryCategoryAndTheSurveyAreMatched)
{
    CReconcileResults results;
    EXPECT_FALSE(results.IsComplete());
    EXPECT_FALSE(results.IsSurveyMatched());
    CReconcileObject matched;
    matched.SetMatched(true);
    results.SetMarkerDefs(matched);
    results.SetMarkerScoreDefs(matched);
    results.SetTaskDefs(matched);
    results.SetTaskScoreDefs(matched);
    EXPECT_FALSE(results.IsComplete()) << "the survey is still open";
    results.SetSurvey(std::vector<CBaseConfigItemAnswer>(1));
    EXPECT_TRUE(results.IsComplete());
    results.SetSurvey({});
    // A survey without answers reads as open, as it did at the start. The done flag settles it
    // when there is nothing to answer.
    results.SetSurveyDone();
    EXPECT_TRUE(results.IsComplete());

    results.SetMarkersOnly();
    results.SetRecordingName(u"Session 1");
    results.SetStudyName(u"Checkout");
    CReconcileResults copy;
    // Assigns to an existing object to exercise the assignment operator. The mode, the done flag,
    // both names and the matched state must all come across.
    copy = results;
    EXPECT_TRUE(copy.IsMarkersOnly());
    EXPECT_TRUE(copy.IsSurveyDone());
    EXPECT_EQ(copy.GetRecordingName(), CString(u"Session 1"));
    EXPECT_EQ(copy.GetStudyName(), CString(u"Checkout"));
    EXPECT_TRUE(copy.IsComplete());
}
