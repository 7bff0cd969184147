// Undoing matches: a free type's definition and the types matched onto it,
// tasks given back to the study or dropped as added; reopening a matched
// category; the ids and names of tasks added as new.
#include <configeditor/ReconcileMatching.h>

#include <platform/win/MessageBox.h>

#include <gtest/gtest.h>

namespace {

// The study's free types are made with a defined value of 0 and an empty text.
CStudyInfoItem Row(LONG id, LPCWSTR text, LPCWSTR name = u"", DWORD defined = 1)
{
    CStudyInfoItem item;
    item.id = id;
    item.text = text;
    item.name = name;
    item.defined = defined;
    return item;
}

CStudyInfoItemList ListOf(std::initializer_list<CStudyInfoItem> rows)
{
    CStudyInfoItemList list;
    for (const CStudyInfoItem& row : rows)
        list.Add(row);
    return list;
}

// Answers every message box with one fixed button and records the text asked. The handler captures
// this object by address and is removed in the destructor, so no box can reach it after the scope
// ends, even when an assertion leaves the test early.
struct Answering {
    explicit Answering(int answer)
    {
        tavex::SetMessageBoxHandler([this, answer](const tavex::MessageBoxCall& call) {
            questions.push_back(call.text);
            return answer;
        });
    }
    ~Answering() { tavex::SetMessageBoxHandler(nullptr); }
    std::vector<QString> questions;
};

// Match and Unmatch take row indexes, which shift as rows move between the lists. Tests that think
// in ids look the index up just before each call.
INT_PTR IndexOf(const CStudyInfoItemList& list, LONG id)
{
    return list.Find(id);
}

TEST(ReconcileUnmatch, UndoingAFreeTypesDefinerAsksAndTakesTheOthersAlong)
{
    const auto recording = ListOf({Row(2, u"Login"), Row(4, u"Logged in")});
    const auto study = ListOf({Row(3, u"", u"", 0)});
    // Each answer gets a fresh model, so the refused undo cannot influence the accepted one.
    for (int answer : {IDNO, IDYES}) {
        CReconcileMarkerDefDlg markers(recording, study);
        // The first type matched onto a free study type gives it its definition: C takes the text
        // "Login", and type 2 is noted in addedMap.
        ASSERT_TRUE(markers.Match(IndexOf(markers.GetImportingList(), 2), 0));
        EXPECT_TRUE(markers.GetObject().addedMap.Contains(2)) << "B defines the free type C";
        EXPECT_EQ(markers.GetObject().GetDefinition(3), CString(u"Login"));
        // The second type merely joins C, which is defined by now. It empties the importing list,
        // and the category becomes matched.
        ASSERT_TRUE(markers.Match(IndexOf(markers.GetImportingList(), 4), 0));
        EXPECT_TRUE(markers.GetObject().IsMatched());

        // Installed after the matches, so the recorded questions can only come from the undo.
        Answering boxes(answer);
        const bool undone = markers.Unmatch(markers.GetMatchedList().Find(2));
        ASSERT_EQ(boxes.questions.size(), 1u);
        // The count leaves out the definer itself: two types sit on C, so one other would go with
        // it.
        EXPECT_EQ(boxes.questions[0],
                  QStringLiteral("If you remove this item, 1 other items will also be removed.  Continue?"));
        if (answer == IDNO) {
            EXPECT_FALSE(undone);
            EXPECT_EQ(markers.GetMatchedList().GetSize(), 2);
            EXPECT_TRUE(markers.GetObject().IsMatched());
            continue;
        }
        // The others cannot stay once their definition is withdrawn. Both types return to the
        // importing list, and C is free again, with no definition and a use count of 0.
        EXPECT_TRUE(undone);
        EXPECT_EQ(markers.GetMatchedList().GetSize(), 0);
        EXPECT_EQ(markers.GetImportingList().GetSize(), 2);
        EXPECT_FALSE(markers.GetObject().addedMap.Contains(2));
        EXPECT_FALSE(markers.GetObject().definitions.Contains(3));
        EXPECT_EQ(markers.GetDestinationList().GetAt(0).useCount, 0);
        EXPECT_FALSE(markers.GetObject().IsMatched());
    }
}

TEST(ReconcileUnmatch, ASingleDefinerGoesBackWithoutAQuestion)
{
    Answering boxes(IDYES);
    CReconcileMarkerDefDlg markers(ListOf({Row(2, u"Login")}), ListOf({Row(3, u"", u"", 0)}));
    ASSERT_TRUE(markers.Match(0, 0));
    // No other type depends on the definition here, so the undo goes through at once.
    EXPECT_TRUE(markers.Unmatch(0));
    EXPECT_TRUE(boxes.questions.empty());
    EXPECT_EQ(markers.GetImportingList().GetSize(), 1);
}

TEST(ReconcileUnmatch, AReopenedTaskCategoryIsAllMatchedAndOffersNoTakenTask)
{
    const auto recording = ListOf({Row(1, u"Buy", u"Task 1"), Row(2, u"Sell", u"Task 2")});
    const auto study = ListOf({Row(1, u"Buy", u"Task 1"), Row(5, u"Other", u"Task 5")});
    CReconcileTaskDefDlg first(recording, study);
    first.AutoMatch();
    // Automatic matching has taken "Buy", so row 0 of the importing list is now "Sell". The
    // category ends with one taken task and one added task.
    ASSERT_TRUE(first.AddAsNew(0));
    ASSERT_TRUE(first.GetObject().IsMatched());

    CReconcileTaskDefDlg reopened(recording, study);
    // The model is built from the full original lists, so SetObject has to sort the rows again:
    // both recording tasks go to the matched list, and study task 1 leaves the destination list.
    reopened.SetObject(first.GetObject());
    EXPECT_TRUE(reopened.GetObject().IsMatched());
    EXPECT_EQ(reopened.GetImportingList().GetSize(), 0);
    EXPECT_EQ(reopened.GetMatchedList().GetSize(), 2);
    ASSERT_EQ(reopened.GetDestinationList().GetSize(), 1);
    EXPECT_EQ(reopened.GetDestinationList().GetAt(0).id, 5);

    // Giving the taken task back offers it again.
    ASSERT_TRUE(reopened.Unmatch(reopened.GetMatchedList().Find(1)));
    EXPECT_EQ(reopened.GetDestinationList().GetSize(), 2);
    // The task given back is appended after task 5, at index 1, and is unused again.
    EXPECT_EQ(reopened.GetDestinationList().GetAt(1).useCount, 0);
    EXPECT_FALSE(reopened.GetObject().IsMatched());
}

TEST(ReconcileUnmatch, AddedIdsStayAboveEveryIdAcrossReopenings)
{
    // Study ids are not consecutive: 2 and 6.
    const auto recording = ListOf({Row(1, u"A", u"One"), Row(2, u"B", u"Two"), Row(3, u"C", u"Three")});
    const auto study = ListOf({Row(2, u"x", u"X"), Row(6, u"y", u"Y")});
    CReconcileTaskDefDlg first(recording, study);
    // Without AutoMatch all three tasks are still importing. Each call adds row 0 and the rest
    // move up, so the same index serves twice.
    ASSERT_TRUE(first.AddAsNew(0));
    ASSERT_TRUE(first.AddAsNew(0));
    // Numbering continues after the highest study id, 6, and leaves the gap between 2 and 6
    // unfilled.
    EXPECT_EQ(first.GetObject().addedMap.Lookup(1), 7);
    EXPECT_EQ(first.GetObject().addedMap.Lookup(2), 8);

    CReconcileTaskDefDlg reopened(recording, study);
    reopened.SetObject(first.GetObject());
    ASSERT_EQ(reopened.GetImportingList().GetSize(), 1);
    ASSERT_TRUE(reopened.AddAsNew(0));
    // The study lists still end at 6. The 9 shows that the ids 7 and 8, carried over in the
    // object, are taken into account too.
    EXPECT_EQ(reopened.GetObject().addedMap.Lookup(3), 9);

    // An id given up is not handed out again within the dialog.
    ASSERT_TRUE(reopened.Unmatch(reopened.GetMatchedList().Find(3)));
    ASSERT_TRUE(reopened.AddAsNew(0));
    // Task 3 gave up id 9, yet it gets 10 now: the next id moves on even when the highest one has
    // become free.
    EXPECT_EQ(reopened.GetObject().addedMap.Lookup(3), 10);
}

TEST(ReconcileUnmatch, AddedNamesAvoidTakenAndAddedTasks)
{
    // All three recording tasks have the same name, but only the first also has the text of the
    // study's task. The other two remain to be added as new.
    const auto recording = ListOf({Row(1, u"Buy", u"Task 1"), Row(2, u"Other", u"Task 1"), Row(3, u"More", u"Task 1")});
    const auto study = ListOf({Row(10, u"Buy", u"Task 1")});
    CReconcileTaskDefDlg tasks(recording, study);
    tasks.AutoMatch(); // takes the study's Task 1
    // With the destination list empty, a search for used names there alone would find "Task 1"
    // free. The taken tasks have to be searched as well.
    ASSERT_EQ(tasks.GetDestinationList().GetSize(), 0);
    ASSERT_TRUE(tasks.AddAsNew(0));
    ASSERT_TRUE(tasks.AddAsNew(0));
    const CReconcileObject& object = tasks.GetObject();
    EXPECT_EQ(object.addedNames.Lookup(object.addedMap.Lookup(2)), CString(u"Task 1(2)"));
    // The study has no "Task 1(2)"; that name belongs to the task added just before, so added
    // names count as used too.
    EXPECT_EQ(object.addedNames.Lookup(object.addedMap.Lookup(3)), CString(u"Task 1(3)"));
}

TEST(ReconcileUnmatch, ScoresGoBackAndFreeTheirStudyValue)
{
    CReconcileScoreDlg scores(ListOf({Row(0, u"Poor"), Row(1, u"Good")}), ListOf({Row(0, u"Bad")}));
    // Unlike a study task, a study score can serve several recording scores. "Poor" leaves the
    // importing list, "Good" moves up to row 0, and both land on "Bad", which raises its use count
    // to 2.
    ASSERT_TRUE(scores.Match(0, 0));
    ASSERT_TRUE(scores.Match(0, 0));
    EXPECT_EQ(scores.GetDestinationList().GetAt(0).useCount, 2);
    ASSERT_TRUE(scores.Unmatch(0));
    EXPECT_EQ(scores.GetDestinationList().GetAt(0).useCount, 1);
    // One matched row is left, so index 5 is out of range and is refused without a question.
    EXPECT_FALSE(scores.Unmatch(5));
}

} // namespace
