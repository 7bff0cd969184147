// The search run through the recording, on fixture streams: what each
// stream is handed, the hit count, the results and the two queries.
#include "ReaderFixtureSupport.h"

#include <controls/ProgressScope.h>
#include <search/QueryArray.h>
#include <search/ScopeParams.h>
#include <search/SearchHost.h>
#include <search/SearchListManager.h>

using namespace project_test;

namespace {

class SelectionView : public IFilterSearchView
{
public:
    // A fixed selection from 10 s to 20 s in 100-ns units, which the range test expects to find
    // unchanged in the stream's time arrays.
    void GetPlayerSelection(LONGLONG* start, LONGLONG* end) override
    {
        *start = 100000000;
        *end = 200000000;
    }
};

class RecordingSearchTest : public ReaderFixtureTest
{
protected:
    void SetUp() override
    {
        ReaderFixtureTest::SetUp();
        RegisterMarkerAndTask();
        Register(CLSID_CoMouseEvents);
        gen::SummarySpec recipe = Spec();
        // word.exe stands here twice, at index 1 and in capitals at 3, so that a match by name has
        // to find both.
        recipe.applications = {u"a.exe", u"word.exe", u"b.exe", u"WORD.exe"};
        recording = OpenWith(
            recipe, [](const QString& ro) { WriteCapture(ro + QStringLiteral("Rec1.mse"), CLSID_CoMouseEvents); });
        ASSERT_EQ(recording->GetStreams().size(), 3u);
        // Opening the recording may already have logged calls; the tests compare whole call lists
        // and must start from none.
        fixture->calls.clear();
    }
    void TearDown() override
    {
        // The recording goes first, since it follows the search store's changes of the default
        // query.
        recording.reset();
        CSearchListManager::DeleteInstance();
        tavex::search::ReleaseEventReaders();
        ReaderFixtureTest::TearDown();
    }

    // A query of this recording with the streams' criteria active.
    CQueryArray Query(std::initializer_list<GUID> active) const
    {
        // Starts from a copy of the working query. Each of the three streams gets a block and only
        // the listed ones are switched on; an empty list gives a query with no active block.
        CQueryArray query = recording->GetWorkingQuery();
        for (const GUID& id : {GUID_MarkerEventStream, GUID_TaskEventStream, CLSID_CoMouseEvents})
            query.AddCriteria(id);
        for (const GUID& id : active)
            query.SetCriteriaActive(id, true);
        return query;
    }

    std::shared_ptr<QVXSorvaSession> recording;
};

TEST_F(RecordingSearchTest, OnlyActiveBlocksAreSearchedWithEveryTimeAndApplication)
{
    EXPECT_EQ(recording->Search(Query({GUID_MarkerEventStream, CLSID_CoMouseEvents})), 4);
    EXPECT_EQ(recording->GetHitCount(), 4);
    // With nothing narrowed, applications and times are still sent, as -1 with empty values, so a
    // stream does not keep limits from an earlier search. All settings come before the run.
    const std::vector<std::string> searched = {"SetSearchCriteria(null)", "SetSearchApplications(-1,EMPTY)",
                                               "SetSearchTimeRange(-1,EMPTY,EMPTY)", "RunSearch"};
    EXPECT_EQ(CallsOf("5D07EBA3"), searched);
    EXPECT_EQ(CallsOf("637217E2"), searched);
    EXPECT_TRUE(CallsOf("DD2F4319").empty());
    std::vector<CComPtr<IEnumTavexEvent>> results;
    EXPECT_EQ(recording->GetSearchResults(results, false), 2);
}

TEST_F(RecordingSearchTest, RangesAndApplicationsArriveAsArrays)
{
    SelectionView view;
    GetProjectHost().searchView = &view;
    CQueryArray query = Query({GUID_MarkerEventStream});
    // Scope 1 takes the player's selection, which is asked of the host's search view.
    query.SetTimeScope(1);
    query.GetAppParam().SetAllowAll(false);
    // Each name is turned into the indexes of the entries that match without regard to case:
    // word.exe gives 1 and 3. The doubled name is not merged, hence 1, 3, 1, 3.
    query.GetAppParam().SetNames({u"word.exe", u"word.exe"});
    EXPECT_EQ(recording->RunSearchStreams(query), 2);
    // The view is a local, so the host must not keep its address past this test.
    GetProjectHost().searchView = nullptr;
    const std::vector<std::string> expected = {"SetSearchCriteria(null)", "SetSearchApplications(0,[I4:1:3:1:3])",
                                               "SetSearchTimeRange(0,[I8:100000000],[I8:200000000])", "RunSearch"};
    EXPECT_EQ(CallsOf("5D07EBA3"), expected);
}

TEST_F(RecordingSearchTest, NoActiveBlockFailsAndStillBecomesTheLastRunQuery)
{
    // This first run finds hits, so the 0 results below show that a run without an active block
    // does not keep the earlier ones.
    EXPECT_EQ(recording->RunSearchStreams(Query({GUID_MarkerEventStream})), 2);
    CQueryArray none = Query({});
    none.SetName(u"none");
    EXPECT_EQ(recording->RunSearchStreams(none), -1);
    std::vector<CComPtr<IEnumTavexEvent>> results;
    EXPECT_EQ(recording->GetSearchResults(results, false), 0);
    EXPECT_EQ(recording->GetLastRunQuery().GetName().qt(), QStringLiteral("none"));
}

TEST_F(RecordingSearchTest, AFailingRunSearchLeavesANullEntry)
{
    fixture->failRunSearch = true;
    EXPECT_EQ(recording->RunSearchStreams(Query({GUID_MarkerEventStream, GUID_TaskEventStream})), 0);
    std::vector<CComPtr<IEnumTavexEvent>> results;
    // A failed stream still takes its place in the list, so that results stay aligned with the
    // searched streams, and it adds 0 hits rather than turning the total into -1.
    EXPECT_EQ(recording->GetSearchResults(results, false), 2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].p, nullptr);
    EXPECT_EQ(results[1].p, nullptr);
}

TEST_F(RecordingSearchTest, CancelAfterTheFirstOfThreeStreamsGivesNoResults)
{
    int runs = 0;
    fixture->onRunSearch = [&runs] {
        // Pressed inside the first stream's run; the recording notices before the second starts
        // and drops even the hits already found.
        if (++runs == 1)
            tavex::progress::PressCancel();
    };
    EXPECT_EQ(recording->Search(Query({GUID_MarkerEventStream, GUID_TaskEventStream, CLSID_CoMouseEvents})), -1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(recording->GetHitCount(), 0);
    std::vector<CComPtr<IEnumTavexEvent>> results;
    EXPECT_EQ(recording->GetSearchResults(results, false), 0);
}

TEST_F(RecordingSearchTest, OnlyAQueryOtherThanTheWorkingOneSetsFilterActive)
{
    const CQueryArray working = recording->GetWorkingQuery();
    recording->RunSearchStreams(working);
    EXPECT_FALSE(recording->IsFilterActive());
    recording->RunSearchStreams(Query({GUID_MarkerEventStream}));
    EXPECT_TRUE(recording->IsFilterActive());
}

TEST_F(RecordingSearchTest, ResultClonesAreIndependentAndAtTheirStart)
{
    ASSERT_EQ(recording->RunSearchStreams(Query({GUID_MarkerEventStream})), 2);
    std::vector<CComPtr<IEnumTavexEvent>> first, second;
    ASSERT_EQ(recording->GetSearchResults(first, false), 1);
    first[0]->Skip(5);
    ASSERT_EQ(recording->GetSearchResults(second, true), 1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first[0].p, second[0].p);
    CComPtr<IEnumTavexEvent> third;
    second[0]->Clone(&third);
    ITavexEvent* event = nullptr;
    ULONG fetched = 7;
    EXPECT_EQ(third->Next(1, &event, &fetched), S_FALSE);
}

TEST_F(RecordingSearchTest, AChangeOfTheWorkingSearchesReloadsTheWorkingQueryOverTheWholeRecording)
{
    CSearchListManager& store = CSearchListManager::Instance();
    ASSERT_TRUE(store.AddGroup(u"{00000000-0000-0000-0000-0000000000AB}", u"Mine"));
    auto* preset = new CQueryArray;
    preset->SetName(u"Clicks");
    preset->SetIdentity(tavex::search::MakeGuidString());
    preset->SetTimeScope(1);
    const CString id = preset->GetIdentity();
    ASSERT_TRUE(store.AddQueryToGroup(preset, u"{00000000-0000-0000-0000-0000000000AB}"));
    ASSERT_TRUE(store.SetDefaultQuery(&id));
    // The store announces the new default to its listeners.
    EXPECT_EQ(recording->GetWorkingQuery().GetName().qt(), QStringLiteral("Clicks"));
    // The preset was given no recording and has scope 1: the recording puts in its own GUID and
    // sets the time scope back to 0, the whole recording.
    EXPECT_EQ(recording->GetWorkingQuery().GetRecordingID(), recording->GetGUID());
    EXPECT_EQ(recording->GetWorkingQuery().GetTimeParam().GetScope(), 0);
}

} // namespace
