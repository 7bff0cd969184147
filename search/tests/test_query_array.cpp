// The query and its two scope parameters: equality, scopes, descriptions,
// time ranges, validation messages and result columns.
#include "SearchTestSupport.h"

#include <search/QueryArray.h>

using namespace tavex::search;
using namespace tavex::search::testing;

namespace {

constexpr GUID kRecording = {0x1234, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

class QueryArrayTest : public SearchTest
{
protected:
    // The tests get one known recording through the search host. An identity other than kRecording
    // finds nothing there, which is how they make a query without a recording.
    void SetUp() override
    {
        SearchTest::SetUp();
        m_recording = std::make_shared<FakeRecording>();
        m_recording->m_name = u"Session 1";
        // In units of which 10,000 make a millisecond: 123456789 gives 12345 after rounding down,
        // the end that the test of the time ranges expects.
        m_recording->m_duration = 123456789;
        // Twelve, so that the recording's count cannot be confused with the one to three names the
        // tests put into a query.
        for (int i = 0; i < 12; ++i)
            m_recording->m_applications.push_back(CString(QStringLiteral("app%1").arg(i)));
        m_recordings.m_recordings.push_back({kRecording, m_recording});
        GetSearchHost().recordings = &m_recordings;
    }

    // A query bound to the fake recording with two criteria, one with data.
    static CQueryArray Bound()
    {
        // Added criteria start out inactive, so a query from here has two criteria but no active
        // one.
        CQueryArray query;
        query.AddCriteria(GUID_MouseEventStream);
        query.AddCriteria(GUID_KeybEventStream);
        // With false the query takes over the array itself, so nothing here destroys it
        // afterwards.
        query.SetCriteriaData(GUID_MouseEventStream, ArrayOf("abc"), false);
        query.SetRecordingID(kRecording);
        return query;
    }

    std::shared_ptr<FakeRecording> m_recording;
    FakeRecordings m_recordings;
};

} // namespace

TEST_F(QueryArrayTest, EqualityComparesScopesAndCriteriaButNotNamesOrIdentities)
{
    // Each change is judged twice, with and without the time scope. A change to the time scope
    // alone gives a different answer in each.
    struct Case {
        const char* change;
        std::function<void(CQueryArray&)> apply;
        bool equalWithTime;
        bool equalWithoutTime;
    };
    const std::vector<Case> cases = {
        {"name", [](CQueryArray& q) { q.SetName(u"Other"); }, true, true},
        {"identity", [](CQueryArray& q) { q.NewID(); }, true, true},
        {"recording",
         [](CQueryArray& q) {
             q.SetRecordingID(GUID{9, 0, 0, {}});
         },
         true, true},
        {"application name case", [](CQueryArray& q) { q.GetAppParam().SetNames({u"NOTEPAD"}); }, true, true},
        {"application names", [](CQueryArray& q) { q.GetAppParam().SetNames({u"calc"}); }, false, false},
        {"task name case", [](CQueryArray& q) { q.GetTimeParam().SetTask(3, u"LOGIN"); }, false, true},
        {"time scope", [](CQueryArray& q) { q.SetTimeScope(1); }, false, true},
        {"active flag", [](CQueryArray& q) { q.SetCriteriaActive(GUID_KeybEventStream, true); }, false, false},
        {"criteria bytes", [](CQueryArray& q) { q.SetCriteriaData(GUID_MouseEventStream, ArrayOf("abd"), false); },
         false, false},
        {"criteria without data", [](CQueryArray& q) { q.SetCriteriaData(GUID_MouseEventStream, nullptr, false); },
         false, false},
        {"one more criteria", [](CQueryArray& q) { q.AddCriteria(GUID_TextEventStream); }, false, false},
    };
    for (const Case& c : cases) {
        // Every case starts from new queries, so one change cannot influence the next. The names
        // set here are what the cases differing in case alone are compared with.
        CQueryArray a = Bound();
        a.GetAppParam().SetNames({u"notepad"});
        a.GetTimeParam().SetTask(3, u"Login");
        CQueryArray b = a;
        EXPECT_TRUE(a.IsEqual(b, true)) << "a copy";
        c.apply(b);
        EXPECT_EQ(a.IsEqual(b, true), c.equalWithTime) << c.change;
        EXPECT_EQ(a.IsEqual(b, false), c.equalWithoutTime) << c.change;
    }

    CQueryArray a = Bound();
    CQueryArray b = a;
    b.SetTimeScope(1);
    EXPECT_TRUE(a.IsSameRecordingQuery(b)) << "the run query is compared without the time scope";
    // IsEqual passes over the recording, as the table shows, but this comparison does not: the
    // same criteria on another recording are another query.
    b.SetRecordingID(GUID{9, 0, 0, {}});
    EXPECT_FALSE(a.IsSameRecordingQuery(b));

    CQueryArray copy;
    copy.Copy(a, false);
    EXPECT_EQ(copy.GetTimeParam().GetScope(), 0);
    EXPECT_TRUE(IsEqualGUID(copy.GetRecordingID(), kRecording));
    // Source and destination are the same object, so clearing the destination before copying would
    // lose both criteria.
    copy.Copy(copy, true);
    EXPECT_EQ(copy.GetCriteria().size(), 2u) << "a copy onto itself does nothing";
}

TEST_F(QueryArrayTest, TimeScopesGiveTheirRangesAndWords)
{
    CQueryArray query = Bound();
    std::vector<LONG> starts, ends;
    int scope = -1;
    ASSERT_TRUE(query.GetTimeRanges(starts, ends, &scope));
    EXPECT_EQ(scope, 0);
    EXPECT_EQ(starts, std::vector<LONG>{0});
    EXPECT_EQ(ends, std::vector<LONG>{12345}) << "milliseconds, rounded down";
    CString text;
    // The first parameter, 0, is the time scope and 1 the applications. With the third argument
    // true, the text has #h around the part to be emphasised.
    EXPECT_TRUE(query.DescribeParam(0, text, true, false));
    EXPECT_EQ(text, CString(u"Session 1: #hentire recording#h"));

    // The task scope needs to know which task is meant, and this call cannot say. It is refused,
    // and the scope set before remains.
    EXPECT_FALSE(query.SetTimeScope(4)) << "the task scope only through SetTaskScope";
    EXPECT_EQ(query.GetTimeParam().GetScope(), 0);
    EXPECT_EQ(query.GetTaskScopeName(), nullptr);

    // The player's selection: none without an Analyze frame; 0-0, which
    // validates, when nothing is selected.
    ASSERT_TRUE(query.SetTimeScope(1));
    EXPECT_FALSE(query.GetTimeRanges(starts, ends, &scope));
    // The vectors still held 0 and 12345 from the call above. A failing call empties them, so a
    // caller cannot go on with an old range.
    EXPECT_TRUE(starts.empty() && ends.empty());
    FakeShell shell;
    FakeSearchView view;
    GetProjectHost().shell = &shell;
    GetProjectHost().searchView = &view;
    ASSERT_TRUE(query.GetTimeRanges(starts, ends, &scope));
    EXPECT_EQ(starts, std::vector<LONG>{0});
    EXPECT_EQ(ends, std::vector<LONG>{0});
    // Start and end are equal here and pass. What validation rejects is a start later than the
    // end.
    EXPECT_TRUE(query.Validate(true, true));
    // Gives 5 to 2 milliseconds, a reversed selection. The first argument of Validate says whether
    // the time scope is checked, the second whether a message is shown.
    view.m_start = 50000;
    view.m_end = 20000;
    EXPECT_FALSE(query.Validate(true, false));
    EXPECT_TRUE(m_boxes.empty()) << "924 only when asked";
    EXPECT_FALSE(query.Validate(true, true));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], QStringLiteral("The start time cannot be greater than the end time."));
    EXPECT_TRUE(query.Validate(false, true)) << "without the time scope";

    // These two scopes can be chosen and described, but they have no name to show here and give no
    // range, so they do not validate.
    for (int named : {2, 3}) {
        ASSERT_TRUE(query.SetTimeScope(named));
        // Old text that must be gone afterwards: the description replaces it instead of being
        // appended.
        text = u"old";
        EXPECT_TRUE(query.DescribeParam(0, text, true, false));
        EXPECT_EQ(text, CString(u"Session 1: #h#h"));
        EXPECT_TRUE(query.DescribeParam(0, text, false, false));
        EXPECT_EQ(text, CString(u"Session 1: "));
        EXPECT_FALSE(query.GetTimeRanges(starts, ends, &scope));
        EXPECT_FALSE(query.ValidateParam(0, false));
    }

    query.SetRecordingID(GUID{5, 0, 0, {}});
    EXPECT_FALSE(query.DescribeParam(0, text, false, false)) << "no recording";
    // Even the entire recording fails without a recording, since the end of the range is its
    // duration.
    ASSERT_TRUE(query.SetTimeScope(0));
    EXPECT_FALSE(query.GetTimeRanges(starts, ends, &scope));
    // The same value that Cancel returns in the test of the setup dialog, so a caller sees that
    // nothing was changed.
    EXPECT_EQ(query.ShowParamSetupDialog(0, nullptr), 2);
    EXPECT_EQ(query.ShowParamSetupDialog(5, nullptr), 2) << "no such parameter";
    EXPECT_FALSE(query.DescribeParam(2, text, false, false));
}

TEST_F(QueryArrayTest, TaskScopeReadsEverySegmentAndFailsWholeOnABrokenOne)
{
    // In the recording's units, so 10000 to 50000 becomes 1 to 5 milliseconds, and 100000 to
    // 200000 becomes 10 to 20.
    FakeTask task({{10000, 50000}, {100000, 200000}});
    // The broken segment stands between two good ones. The test can thus see both that the range
    // read before it is discarded and that the one after it is still read.
    FakeTask broken({{10000, 50000}, {0, 1, true}, {300000, 400000}});
    m_recording->m_tasks = {{3, &task}, {4, &broken}};
    // Task 4 gets no name here, so the name given for it below can come from nowhere but the
    // caller.
    m_recording->m_taskNames = {{3, u"Log in"}};

    CQueryArray query = Bound();
    query.SetTaskScope(3);
    ASSERT_NE(query.GetTaskScopeName(), nullptr);
    EXPECT_EQ(*query.GetTaskScopeName(), CString(u"Log in")) << "the study's name";
    std::vector<LONG> starts, ends;
    int scope = -1;
    ASSERT_TRUE(query.GetTimeRanges(starts, ends, &scope));
    // A task gives one start and one end per segment, matched by index, where the other scopes
    // give a single pair.
    EXPECT_EQ(scope, 4);
    EXPECT_EQ(starts, (std::vector<LONG>{1, 10}));
    EXPECT_EQ(ends, (std::vector<LONG>{5, 20}));
    CString text;
    query.DescribeParam(0, text, false, false);
    EXPECT_EQ(text, CString(u"Session 1: Log in"));

    const CString given = u"Given";
    query.SetTaskScope(4, &given);
    EXPECT_EQ(*query.GetTaskScopeName(), given);
    EXPECT_FALSE(query.GetTimeRanges(starts, ends, &scope));
    EXPECT_TRUE(starts.empty() && ends.empty());
    EXPECT_EQ(broken.m_segmentsRead, 3) << "the segments after a broken one are still read";

    query.SetTaskScope(99);
    // The pointer is valid and the name empty. A null pointer means something else: that the scope
    // is not a task at all.
    EXPECT_TRUE(query.GetTaskScopeName()->IsEmpty()) << "an unknown task has no name";
    EXPECT_FALSE(query.GetTimeRanges(starts, ends, &scope)) << "no such task";
}

TEST_F(QueryArrayTest, ApplicationScopeDescribesAndValidates)
{
    struct Case {
        bool allowAll;
        std::vector<CString> names;
        bool bound;
        bool markup;
        const char16_t* text;
    };
    // One name is spelled out and several are counted. With all applications allowed, the bound
    // recording supplies the number, 12, even though one name is kept. Without a recording, the
    // three kept names are counted instead.
    const std::vector<Case> cases = {
        {false, {u"a", u"b"}, true, true, u"In specific #happlications#h (2)"},
        {false, {u"Notepad"}, true, false, u" specific applications (Notepad)"},
        {false, {}, true, true, u"In specific #happlications#h#hERROR"},
        {false, {}, true, false, u" specific applications"},
        {true, {u"kept"}, true, false, u" all applications (12) that were running during record time"},
        {true, {u"a", u"b", u"c"}, false, false, u" all applications (3) that were running during record time"},
    };
    for (const Case& c : cases) {
        CQueryArray query = Bound();
        if (!c.bound)
            query.SetRecordingID(GUID{5, 0, 0, {}});
        query.GetAppParam().SetAllowAll(c.allowAll);
        query.GetAppParam().SetNames(c.names);
        CString text = u"old";
        EXPECT_TRUE(query.DescribeParam(1, text, c.markup, false));
        EXPECT_EQ(text, CString(c.text));
    }

    CQueryArray query = Bound();
    query.GetAppParam().SetNames({u"Notepad"});
    // Switching to all applications hides the list but does not clear it.
    query.GetAppParam().SetAllowAll(false);
    query.GetAppParam().SetAllowAll(true);
    query.GetAppParam().SetAllowAll(false);
    EXPECT_EQ(query.GetAppParam().GetNames().size(), 1u) << "switching back shows the old names";
    // Specific applications with an empty list is the state that cannot be searched, so validation
    // fails with or without the message.
    query.GetAppParam().SetNames({});
    EXPECT_FALSE(query.Validate(false, false));
    EXPECT_TRUE(m_boxes.empty()) << "925 only when asked";
    EXPECT_FALSE(query.Validate(false, true));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], QStringLiteral("Select at least one application"));

    // Specific applications with no names write nothing.
    CRegKey profile;
    ASSERT_EQ(profile.Create(HKEY_CURRENT_USER, u"Software\\Test\\Profile"), ERROR_SUCCESS);
    // The check comes before the first write. Not even the QueryData key is created, so no
    // half-written profile is left.
    EXPECT_FALSE(query.SaveToRegistry(profile));
    CRegKey queryData;
    EXPECT_NE(queryData.Open(profile, u"QueryData", KEY_READ), ERROR_SUCCESS);
}

TEST_F(QueryArrayTest, SetupDialogIsTheInstalledOneOnACopy)
{
    CQueryArray query = Bound();
    EXPECT_EQ(query.ShowParamSetupDialog(1, nullptr), -1) << "no dialog installed";
    int shown = 0;
    // Makes the same changes both times but returns 2 on the first call and 1 on the second. What
    // differs afterwards can then come from the return value alone.
    CQueryParamApp::SetSetupDialog([&](CQueryParamApp& working, const GUID& recording, QWidget*) {
        EXPECT_TRUE(IsEqualGUID(recording, kRecording));
        working.SetAllowAll(false);
        working.SetNames({u"Calc"});
        return ++shown == 1 ? 2 : 1;
    });
    EXPECT_EQ(query.ShowParamSetupDialog(1, nullptr), 2);
    EXPECT_TRUE(query.GetAppParam().IsAllowAll()) << "Cancel changes nothing";
    EXPECT_EQ(query.ShowParamSetupDialog(1, nullptr), 1);
    // The dialog worked on a copy, and its changes are taken over because it returned 1.
    EXPECT_FALSE(query.GetAppParam().IsAllowAll());
    EXPECT_EQ(query.GetAppParam().GetNames(), std::vector<CString>{u"Calc"});
}

TEST_F(QueryArrayTest, ResultColumnsAndCriteriaAccess)
{
    // Adds the number of criteria as its column, so the 2 at the end of the result shows that it
    // was called with both.
    struct Columns : IResultColumnManager {
        bool AddStreamColumns(const StreamCriteriaList& criteria, std::vector<int>& ids) override
        {
            ids.push_back(static_cast<int>(criteria.size()));
            return true;
        }
    } manager;
    CQueryArray query = Bound();
    // The list is rebuilt and not added to: the 7 disappears, and the -3 that was already there
    // does not appear twice.
    std::vector<int> columns = {7, -3};
    EXPECT_TRUE(query.AddResultColumns(columns, &manager));
    EXPECT_EQ(columns, (std::vector<int>{-3, -2, 2})) << "-3 and -2 once, then the streams'";
    query.GetTimeParam().m_active = false;
    query.GetAppParam().m_active = false;
    // Without a manager there are no stream columns, and with both parameters inactive there are
    // no others. The old columns must still be removed.
    query.AddResultColumns(columns, nullptr);
    EXPECT_TRUE(columns.empty());

    EXPECT_TRUE(query.AddCriteria(GUID_MouseEventStream));
    EXPECT_EQ(query.GetCriteria().size(), 2u) << "no duplicate";
    bool active = true;
    EXPECT_FALSE(query.GetCriteriaActive(GUID_TextEventStream, &active));
    EXPECT_FALSE(query.SetCriteriaActive(GUID_TextEventStream, true));
    EXPECT_FALSE(query.HasActiveCriteria());
    query.SetCriteriaActive(GUID_KeybEventStream, true);
    EXPECT_TRUE(query.HasActiveCriteria());

    SAFEARRAY* copy = nullptr;
    // With true the caller gets a duplicate and has to destroy it. With false, as below, it gets
    // the array the query holds and must leave it alone.
    ASSERT_TRUE(query.GetCriteriaData(GUID_MouseEventStream, &copy, true));
    SAFEARRAY* held = nullptr;
    query.GetCriteriaData(GUID_MouseEventStream, &held, false);
    EXPECT_NE(copy, held);
    EXPECT_EQ(BytesOf(copy), QByteArray("abc"));
    ASSERT_TRUE(query.SetCriteriaData(GUID_KeybEventStream, copy, true));
    // Passing true made the query keep a duplicate, so the array can be destroyed here without
    // harming the query.
    SafeArrayDestroy(copy);
    query.GetCriteriaData(GUID_KeybEventStream, &held, false);
    EXPECT_EQ(BytesOf(held), QByteArray("abc")) << "a duplicate was kept";

    query.SetName(u"Kept");
    query.SetTimeScope(1);
    // Clears the criteria's data, the active criteria and the time scope, and turns the parameters
    // switched off above back on. The name stays, because it belongs to the profile and not to
    // what is searched.
    query.ResetAll();
    EXPECT_EQ(query.GetName(), CString(u"Kept"));
    EXPECT_FALSE(query.HasActiveCriteria());
    query.GetCriteriaData(GUID_MouseEventStream, &held, false);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(query.GetTimeParam().GetScope(), 0);
    EXPECT_TRUE(query.GetTimeParam().m_active);

    query.NewID(true);
    // Thirty-two hexadecimal digits, four hyphens and two braces.
    EXPECT_EQ(query.GetIdentity().GetLength(), 38);
    // MakeUpper changes the string it is called on, so the comparison uses a copy.
    EXPECT_EQ(query.GetIdentity(), CString(query.GetIdentity()).MakeUpper());
    EXPECT_TRUE(query.GetAppParam().m_active);
}
