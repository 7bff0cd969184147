// Task and time metrics: time on task and task scores, the longest and the
// average pause between inputs, and the time spent in windows,
// applications and on web pages inside a task's segments.
#include "AnalysisTestSupport.h"

#include <analysis/CTavexAnalysisTime.h>
#include <analysis/UrlScheme_p.h>

using namespace tavex::analysis::testing;

namespace {

constexpr int kLeftDown = 0x1;
constexpr int kMove = 0x2000;

class TaskMetricsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = study.AddSession(u"P1");
        // Each record starts with the task id and its score: id 3 comes twice, first with 2 and
        // then with 1, and the -1 of id 4 stands for a task without a score.
        session->tasks = MakeRecords<TaskRecord>({{3, 2, {}, u"Find", u""}, {3, 1, {}, u"Again", u""}, {4, -1, {}}});
    }
    CFakeStudy study;
    std::shared_ptr<CFakeSession> session;
};

TEST_F(TaskMetricsTest, TimeOnTaskAddsUpOverlappingSegmentsInTheChosenUnit)
{
    // Segments 0-2 and 1-4 last 2 and 3 seconds, and the second they share counts twice: 5
    // seconds, not 4. A unit other than 0, 1 or 2, here 7, gives the bare time in steps of 100 ns,
    // 5 * 10,000,000, under the units text "Value".
    const struct {
        DWORD unit;
        double expected;
        const char16_t* units;
    } rows[] = {
        {0, 5.0, u"Seconds"},
        {1, 5.0 / 60, u"Minutes"},
        {2, 5.0 / 3600, u"Hours"},
        {7, 50000000.0, u"Value"},
    };
    for (const auto& row : rows) {
        CToolRun run(kToolTimeOnTask, study);
        ASSERT_TRUE(run.SetOptions(CBlob().Dword(0x10001).Dword(1).Dword(row.unit)));
        run.Add(MakeTask(*session, 1, 0, {{0, 2}, {1, 4}}, 3));
        CComPtr<ITavexAnalysisResult> result;
        ASSERT_EQ(run.Run(result), S_OK);
        CComVariant value;
        ASSERT_EQ(result->GetTaskData(1, &value), S_OK);
        // The tolerance is relative to the expected value, so it is as strict for hours, about
        // 0.0014, as for the fifty million of the bare time.
        EXPECT_NEAR(value.dblVal, row.expected, 1e-12 * row.expected) << "unit " << row.unit;
        CComBSTR units;
        result->GetUnits(0, &units);
        EXPECT_EQ(TextOf(units), CString(row.units));
    }
}

TEST_F(TaskMetricsTest, ScoresComeFromTheFirstTaskEventWithTheTasksId)
{
    CToolRun scores(kToolTaskScores, study);
    scores.Add(MakeTask(*session, 1, 0, {{0, 1}}, 3));
    scores.Add(MakeTask(*session, 2, 0, {{0, 1}}, 4)); // never scored
    scores.Add(MakeTask(*session, 3, 0, {{0, 1}}, 9)); // no such task event
    scores.Add(MakeTask(*session, 4, 0, {}, 3));       // no segments
    const std::vector<double> values = scores.Values({1, 2, 3, 4});
    // Task 1 gets the 2 of the first event with id 3, not the 1 of the later one. Task 4 names the
    // same scored id but has no segments, and that alone makes its score missing.
    EXPECT_EQ(values, (std::vector<double>{2, kMissing, kMissing, kMissing}));

    // Without options this tool measures in seconds. A task without segments has a missing time,
    // not zero, and a task that was not scored still has its time: id 4 gives 3 seconds.
    CToolRun time(kToolTimeOnTask, study);
    time.Add(MakeTask(*session, 1, 0, {}, 3));
    time.Add(MakeTask(*session, 2, 0, {{0, 3}}, 4));
    EXPECT_EQ(time.Values({1, 2}), (std::vector<double>{kMissing, 3.0}));
}

TEST_F(TaskMetricsTest, ScoresAreFoundByIdWhetherTheIdsLieCloseOrFarApart)
{
    // Ids close together, and the same with one far off: the first event of
    // an id gives its score, an id between or beyond them none.
    const std::vector<TaskRecord> close = {{5, 1, {}}, {7, 4, {}}, {7, 2, {}}, {-2, 3, {}}};
    std::vector<TaskRecord> far = close;
    // The ids in close span ten values, from -2 to 7. This one stretches the span to about two
    // billion, so a lookup that keeps a slot for each id in the range would not do here.
    far.push_back({2000000000, 2, {}});
    const int asked[] = {5, 6, 7, -2, 8, -3, 2000000000};
    // The two passes differ just in the last id asked for, which has no event in the first list
    // and score 2 in the second. The other six answers must stay the same.
    for (const auto& [records, last] : {std::pair{close, kMissing}, std::pair{far, 2.0}}) {
        session->tasks = MakeRecords<TaskRecord>(records);
        CToolRun scores(kToolTaskScores, study);
        for (int i = 0; i < 7; ++i)
            scores.Add(MakeTask(*session, i + 1, 0, {{0, 1}}, asked[i]));
        // Id 7 gets the 4 of its first event. Ids 6, 8 and -3 lie between, above and below the
        // close ids and have no score, and the negative id -2 is found like the others.
        EXPECT_EQ(scores.Values({1, 2, 3, 4, 5, 6, 7}),
                  (std::vector<double>{1, kMissing, 4, 3, kMissing, kMissing, last}))
            << records.size() << " task events";
    }
}

TEST_F(TaskMetricsTest, EachRecordingsTasksAreScoredFromItsOwnTaskStream)
{
    // Tasks listed in turns from two recordings: each recording's task
    // stream is looked up, and its scores read, once for its own tasks.
    auto other = study.AddSession(u"P2");
    // The same ids as in the first recording but with other scores, so a score read from the wrong
    // stream would show: id 3 gives 5 here and 2 there.
    other->tasks = MakeRecords<TaskRecord>({{3, 5, {}}, {4, 1, {}}});
    CToolRun scores(kToolTaskScores, study);
    scores.Add(MakeTask(*session, 1, 0, {{0, 1}}, 3));
    scores.Add(MakeTask(*other, 2, 0, {{0, 1}}, 3));
    scores.Add(MakeTask(*session, 3, 0, {{0, 1}}, 4));
    scores.Add(MakeTask(*other, 4, 0, {{0, 1}}, 4));
    EXPECT_EQ(scores.Values({1, 2, 3, 4}), (std::vector<double>{2, 5, kMissing, 1}));
    // The other recording without a task stream fails the run, for either metric.
    other->tasks.reset();
    // The first recording still has its stream and could be measured, but the run gives no partial
    // result. Time on task fails as well, although its value comes from the segments.
    for (int kind : {kToolTaskScores, kToolTimeOnTask}) {
        CToolRun run(kind, study);
        run.Add(MakeTask(*session, 1, 0, {{0, 1}}, 3));
        run.Add(MakeTask(*other, 2, 0, {{0, 1}}, 3));
        CComPtr<ITavexAnalysisResult> result;
        EXPECT_EQ(run.Run(result), E_FAIL) << "tool " << kind;
    }
}

TEST_F(TaskMetricsTest, TheSubKindIsPartOfTheOptions)
{
    CToolRun run(kToolTimeOnTask, study);
    // The tool was created for time on task, but 16 in the second place turns it into the score
    // metric. The result is the score 2 of id 3, not the 10 seconds of the segment, and the name
    // follows too.
    ASSERT_TRUE(run.SetOptions(CBlob().Dword(0x10001).Dword(16).Dword(0)));
    run.Add(MakeTask(*session, 1, 0, {{0, 10}}, 3));
    EXPECT_EQ(run.Value(), 2.0);
    CComBSTR name;
    run.analysis->GetName(0, &name);
    EXPECT_EQ(TextOf(name), CString(u"Task Scores"));
}

TEST_F(TaskMetricsTest, ARecordingWithoutTaskStreamFailsTheRun)
{
    session->tasks.reset();
    CToolRun run(kToolTimeOnTask, study);
    run.Add(MakeTask(*session, 1, 0, {{0, 10}}, 3));
    CComPtr<ITavexAnalysisResult> result;
    EXPECT_EQ(run.Run(result), E_FAIL);
    // A failed run must leave the result pointer null, so a caller cannot take an empty result for
    // a measured one.
    EXPECT_EQ(result, nullptr);
}

// ---- pauses between inputs ----

class InputPauseTest : public ::testing::Test
{
protected:
    // Neither a mouse nor a key stream is attached here. Tests add what they need, and a stream
    // that was not added counts as missing, which is not the same as an empty one.
    void SetUp() override { session = study.AddSession(u"P1"); }

    // Measures the pauses of one task under the given input flags. The application, page and title
    // fields stay empty, as this metric does not need them, but they are part of the layout the
    // options are read from.
    double Pause(DWORD inputFlags, std::vector<std::pair<double, double>> segments)
    {
        CToolRun run(kToolMaxTimeBetweenInputs, study);
        EXPECT_TRUE(run.SetOptions(
            CBlob().Dword(0x10001).Dword(4).Dword(0).Dword(0).Dword(inputFlags).Texts({}).Texts({}).Text(u"")));
        run.Add(MakeTask(*session, 1, 0, std::move(segments)));
        return run.Value();
    }
    void Clicks(std::initializer_list<double> seconds)
    {
        // Replaces the stream, so clicks of an earlier call do not remain. Clicks({}) leaves a
        // stream with no events, for which the longest pause is 0 and not missing.
        session->mouse = MakeRecords<MouseRecord>();
        for (double s : seconds)
            session->mouse->push_back({Seconds(s), kLeftDown});
    }

    CFakeStudy study;
    std::shared_ptr<CFakeSession> session;
};

constexpr DWORD kMaxClicks = CTavexAnalysisTime::kInputMaximum | CTavexAnalysisTime::kInputClicks;
// The maximum flag stays set beside the average one, and the tests expect the average then, so
// kInputAverage takes precedence.
constexpr DWORD kAverageClicks = kMaxClicks | CTavexAnalysisTime::kInputAverage;
constexpr DWORD kMaxInputs = kMaxClicks | CTavexAnalysisTime::kInputKeystrokes;

TEST_F(InputPauseTest, TheLongestPauseLeavesOutTheTrailingPieceTheAverageKeepsIt)
{
    // The clicks cut the task into 0-1, 1-4 and 4-10. The longest pause passes over the last
    // piece, which no input ends, and is 3 instead of 6. The average counts it: (1 + 3 + 6) / 3.
    Clicks({1, 4});
    EXPECT_DOUBLE_EQ(Pause(kMaxClicks, {{0, 10}}), 3.0);
    EXPECT_DOUBLE_EQ(Pause(kAverageClicks, {{0, 10}}), 10.0 / 3);
}

TEST_F(InputPauseTest, WithoutClicksTheLongestPauseIsZeroAndTheAverageTheWholeTask)
{
    // The stream has to exist for this case. Without clicks the whole task is one trailing piece,
    // which gives 0 for the longest pause and 10 / 1 for the average.
    Clicks({});
    // Moves are no inputs.
    session->mouse->push_back({Seconds(5), kMove, 10, 10});
    EXPECT_DOUBLE_EQ(Pause(kMaxClicks, {{0, 10}}), 0.0);
    EXPECT_DOUBLE_EQ(Pause(kAverageClicks, {{0, 10}}), 10.0);
}

TEST_F(InputPauseTest, APauseAcrossSegmentsCountsOnlyInsideThem)
{
    // The clicks are 10 seconds apart, but the time from 5 to 10 lies in no segment. The rest is
    // not joined either: it makes a piece of 3 and one of 2 seconds, so the longest pause is 3,
    // not 5.
    Clicks({2, 12});
    EXPECT_DOUBLE_EQ(Pause(kMaxClicks, {{0, 5}, {10, 15}}), 3.0);
    // Pieces 0-2, 2-5, 10-12 and the trailing 12-15.
    EXPECT_DOUBLE_EQ(Pause(kAverageClicks, {{0, 5}, {10, 15}}), 10.0 / 4);
}

TEST_F(InputPauseTest, InputsBeforeTheTaskDoNotCount)
{
    // The first pause starts with the segment at 5 s and not with the click at 1 s, so it lasts 1
    // second where it would otherwise last 5.
    Clicks({1, 6, 8});
    // Pieces 5-6 and 6-8; the click at 1 s lies before the segment.
    EXPECT_DOUBLE_EQ(Pause(kMaxClicks, {{5, 10}}), 2.0);
}

TEST_F(InputPauseTest, KeystrokesAndClicksBothEndAndStartPauses)
{
    Clicks({7});
    session->keys = MakeRecords<KeyRecord>({{Seconds(3)}});
    // Clicks alone give 0-7. With the keystroke at 3 s that pause splits into 0-3 and 3-7, so the
    // longest is 4, and keystrokes alone leave 0-3. The trailing pieces, even the 7 seconds after
    // the lone keystroke, are not taken.
    EXPECT_DOUBLE_EQ(Pause(kMaxClicks, {{0, 10}}), 7.0);
    EXPECT_DOUBLE_EQ(Pause(kMaxInputs, {{0, 10}}), 4.0);
    EXPECT_DOUBLE_EQ(Pause(CTavexAnalysisTime::kInputMaximum | CTavexAnalysisTime::kInputKeystrokes, {{0, 10}}), 3.0);
}

TEST_F(InputPauseTest, AClickAndAKeystrokeAtOneTimeAreTwoInputsNotTheInputsEnd)
{
    Clicks({5});
    session->keys = MakeRecords<KeyRecord>({{Seconds(5)}});
    // Pauses 0-5 s and 5-10 s; the inputs at 5 s leave none between them.
    EXPECT_DOUBLE_EQ(Pause(kMaxInputs, {{0, 10}}), 5.0);
    // The average divides by two pieces, 10 / 2. An empty pause between the two inputs at 5 s
    // would make it 10 / 3.
    EXPECT_DOUBLE_EQ(Pause(kMaxInputs | CTavexAnalysisTime::kInputAverage, {{0, 10}}), 5.0);
}

TEST_F(InputPauseTest, ARecordingWithoutTheInputStreamHasNoValue)
{
    EXPECT_EQ(Pause(kMaxClicks, {{0, 10}}), kMissing);
    // With clicks but no key stream, a metric that asks for both has no value: it does not fall
    // back on the stream that is there. The last check has its stream but no segments, and that is
    // missing as well.
    Clicks({1});
    EXPECT_EQ(Pause(kMaxInputs, {{0, 10}}), kMissing);
    EXPECT_EQ(Pause(kMaxClicks, {}), kMissing);
}

// ---- windows, applications and web pages ----

class FocusTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = study.AddSession(u"P1");
        // An empty window stream is attached from the start, so a test without focus changes
        // differs from a recording that has no window events.
        session->windows = MakeRecords<WindowRecord>();
    }
    // Appends one focus change. Nothing sorts the records, so tests must add them in ascending
    // time. A window keeps the focus until the next change or, after the last one, to the end of
    // the task.
    void Focus(double seconds, const char16_t* title, int appTag = 0, DWORD hwnd = 0)
    {
        WindowRecord record;
        record.time = Seconds(seconds);
        record.text1 = title;
        record.appTag = appTag;
        record.hwnd = hwnd;
        session->windows->push_back(record);
    }
    double Time(const CBlob& options, std::vector<std::pair<double, double>> segments)
    {
        // The tool is picked by kind, so a test for applications or pages has to set kind before
        // it calls this.
        CToolRun run(kind, study);
        EXPECT_TRUE(run.SetOptions(options));
        run.Add(MakeTask(*session, 1, 0, std::move(segments)));
        return run.Value();
    }
    static CBlob Windows(const char16_t* title, DWORD textFlags)
    {
        // The three builders fill one layout: the second number tells windows (2), applications
        // (3) and pages (1) apart, and the lists and text that do not belong to the metric stay
        // empty. In textFlags, 1 asks for matching case and 2 for the exact title.
        return CBlob().Dword(0x10001).Dword(2).Dword(0).Dword(textFlags).Dword(10).Texts({}).Texts({}).Text(title);
    }
    static CBlob Applications(std::initializer_list<const char16_t*> names)
    {
        return CBlob().Dword(0x10001).Dword(3).Dword(0).Dword(0).Dword(10).Texts(names).Texts({}).Text(u"");
    }
    static CBlob Pages(std::initializer_list<const char16_t*> pages)
    {
        return CBlob().Dword(0x10001).Dword(1).Dword(0).Dword(0).Dword(10).Texts({}).Texts(pages).Text(u"");
    }

    int kind = kToolWindowTime;
    CFakeStudy study;
    std::shared_ptr<CFakeSession> session;
};

TEST_F(FocusTimeTest, AWindowCountsWhileItsTitleHoldsTheTextWithoutCaseOrExactness)
{
    Focus(2, u"Report - Editor");
    Focus(5, u"Mail");
    Focus(7, u"report");
    // "Report - Editor" has the focus from 2 to 5 s and "report" from 7 to the end of the segment
    // at 10 s. Both hold the text when case is ignored.
    EXPECT_DOUBLE_EQ(Time(Windows(u"report", 0), {{0, 10}}), 3.0 + 3.0);
    // Exact matching: only the window titled "report".
    EXPECT_DOUBLE_EQ(Time(Windows(u"report", 2), {{0, 10}}), 3.0);
    // Matching case: neither "Report - Editor" nor "report" holds "Report - x".
    EXPECT_DOUBLE_EQ(Time(Windows(u"Report - x", 1), {{0, 10}}), 0.0);
    // With matching case the capital R is found in "Report - Editor" alone, which leaves 2-5 s.
    EXPECT_DOUBLE_EQ(Time(Windows(u"Report", 1), {{0, 10}}), 3.0);
}

TEST_F(FocusTimeTest, AWindowThatNeverHasFocusGivesZeroNotAMissingValue)
{
    Focus(2, u"Mail");
    // The stream could be read and the window was simply not used, so the answer is a real 0.
    // Missing is kept for recordings or tasks that cannot be measured.
    EXPECT_EQ(Time(Windows(u"report", 0), {{0, 10}}), 0.0);
    // No options were set, so there is no window to look for, and the run must say that instead of
    // returning zeros.
    CToolRun unset(kToolWindowTime, study);
    CComPtr<ITavexAnalysisResult> result;
    EXPECT_EQ(unset.Run(result), TAVEX_E_ANALYSIS_NOT_CONFIGURED);
}

TEST_F(FocusTimeTest, TimeInAWindowIsClippedToTheSegments)
{
    Focus(2, u"Report");
    Focus(12, u"Mail");
    // The window has the focus from 2 to 12 s. That leaves 2-5, 8-10 and 11-12 inside the
    // segments. No focus change falls into 8-10, so the walk has to carry the focused window over
    // from one segment to the next.
    EXPECT_DOUBLE_EQ(Time(Windows(u"report", 0), {{0, 5}, {8, 10}, {11, 20}}), 3.0 + 2.0 + 1.0);
}

// A failing enumerator abandons the segment the walk is in, and every later
// read fails too, so nothing after it counts; the events before it still do.
TEST_F(FocusTimeTest, AWindowStreamFailingWhileReadingAbandonsTheSegmentsFromThere)
{
    Focus(1, u"Report");
    Focus(5, u"Mail");
    Focus(22, u"Report");
    const struct {
        // The number of events handed out before the stream fails. The largest size_t is never
        // reached and so stands for no failure.
        std::size_t failAfter;
        double seconds;
    } rows[] = {
        {static_cast<std::size_t>(-1), 4.0 + 8.0}, // no failure: 1-5 s and 22-30 s
        {3, 4.0},                                  // fails after the third focus change
        {1, 0.0},                                  // fails before the first piece closes
    };
    for (const auto& row : rows) {
        // Overwrites the entry of the row before, so the rows do not depend on each other. The row
        // with 3 hands out the change at 22 s too, but the next read fails instead of reporting
        // the end, and the open piece 22-30 is lost.
        session->failAfter[GUID_AAEventStream] = row.failAfter;
        EXPECT_DOUBLE_EQ(Time(Windows(u"report", 0), {{0, 10}, {20, 30}}), row.seconds)
            << "failing after " << row.failAfter << " events";
    }
}

// The events handed out before a failure count wherever the failure falls
// among the reads of a long stream: each "Mail" closes one second in
// "Report", and an interval open when the stream fails is abandoned.
TEST_F(FocusTimeTest, EveryEventBeforeAFailureCountsWhereverItFalls)
{
    // "Report" gets the focus at odd seconds and "Mail" at even ones, which makes five closed
    // pieces: 1-2, 3-4 and so on to 9-10.
    for (int second = 1; second <= 10; ++second)
        Focus(second, second % 2 ? u"Report" : u"Mail");
    // After n events, n / 2 rounded down pieces are closed. With 9, four are closed and the one
    // opened at 9 s is dropped, giving 4. With 10 nothing is open, so the failure costs nothing
    // and the value equals that of the whole stream.
    const struct {
        std::size_t failAfter;
        double seconds;
    } rows[] = {
        {0, 0.0}, {1, 0.0}, {2, 1.0}, {3, 1.0}, {4, 2.0},  {5, 2.0},
        {6, 3.0}, {7, 3.0}, {8, 4.0}, {9, 4.0}, {10, 5.0}, {static_cast<std::size_t>(-1), 5.0},
    };
    for (const auto& row : rows) {
        session->failAfter[GUID_AAEventStream] = row.failAfter;
        EXPECT_DOUBLE_EQ(Time(Windows(u"report", 0), {{0, 20}}), row.seconds)
            << "failing after " << row.failAfter << " events";
    }
}

TEST_F(FocusTimeTest, ApplicationsCountBetweenTheirFocusChanges)
{
    kind = kToolApplicationTime;
    // Applications are chosen by name but focus changes carry tags, so this map joins the two. Tag
    // 5 has the focus at 2-6 and 9-10 s. A name without an entry gives 0 and does not fail the
    // run.
    session->appTags[QStringLiteral("Editor")] = {5};
    Focus(2, u"Doc", 5);
    Focus(6, u"Mail", 7);
    Focus(9, u"Doc 2", 5);
    EXPECT_DOUBLE_EQ(Time(Applications({u"Editor"}), {{0, 10}}), 4.0 + 1.0);
    EXPECT_EQ(Time(Applications({u"Nowhere"}), {{0, 10}}), 0.0);
}

TEST_F(FocusTimeTest, TheFirstInputBeforeAnyFocusChangeOpensTheApplicationAtTheTaskStart)
{
    kind = kToolApplicationTime;
    session->appTags[QStringLiteral("Editor")] = {5};
    session->mouse = MakeRecords<MouseRecord>({{Seconds(1), kLeftDown, 0, 0, 0, 5}});
    Focus(3, u"Mail", 7);
    // The click at 1 s shows that Editor was in use before the first focus change. It counts from
    // the start of the task, 0-3 s, and not from the click, which would give 2.
    EXPECT_DOUBLE_EQ(Time(Applications({u"Editor"}), {{0, 10}}), 3.0);
    // A keystroke in another application before the click decides instead.
    session->keys = MakeRecords<KeyRecord>({{Seconds(0.5), 7}});
    // The earliest input decides, whichever stream it comes from: the keystroke at 0.5 s gives the
    // opening time to the application with tag 7, and nothing is left for Editor.
    EXPECT_DOUBLE_EQ(Time(Applications({u"Editor"}), {{0, 10}}), 0.0);
}

class WebTimeTest : public FocusTimeTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it creates the session that the web stream is attached
        // to.
        FocusTimeTest::SetUp();
        kind = kToolWebPageTime;
        session->web = MakeRecords<WebRecord>();
    }
    // Appends a page change. hwnd links the page to the window given to Focus, since a page counts
    // only while its browser window has the focus.
    void Page(double seconds, const char16_t* url, DWORD hwnd, int flags = 0x01)
    {
        WebRecord record;
        record.time = Seconds(seconds);
        record.url = url;
        record.flags = flags;
        record.hwnd = hwnd;
        session->web->push_back(record);
    }
};

TEST_F(WebTimeTest, AChosenPageCountsFromItsChangeToTheNextPageInTheBrowserWindow)
{
    Focus(1, u"Browser", 0, 100);
    Page(2, u"http://a/", 100);
    Page(6, u"http://b/", 100);
    // The page is open from 2 to 6 s. The second before it, when the browser already had the
    // focus, does not count.
    EXPECT_DOUBLE_EQ(Time(Pages({u"http://a/"}), {{0, 10}}), 4.0);
    // The URL must equal the page: neither case nor a part will do.
    EXPECT_EQ(Time(Pages({u"HTTP://A/"}), {{0, 10}}), 0.0);
    EXPECT_EQ(Time(Pages({u"http://a"}), {{0, 10}}), 0.0);
}

TEST_F(WebTimeTest, FocusLeavingTheBrowserStopsThePageTime)
{
    Focus(1, u"Browser", 0, 100);
    Page(2, u"http://a/", 100);
    Focus(5, u"Mail", 0, 200);
    Focus(7, u"Browser", 0, 100);
    // The page counts from 2 to 5 s and again from 7 to 10 s. No page event follows the return to
    // the browser, so the window's current page must be remembered while another window has the
    // focus.
    EXPECT_DOUBLE_EQ(Time(Pages({u"http://a/"}), {{0, 10}}), 3.0 + 3.0);
}

TEST_F(WebTimeTest, AScriptAddressNeitherStopsNorStartsThePageTime)
{
    Focus(1, u"Browser", 0, 100);
    Page(2, u"http://a/", 100);
    Page(4, u"javascript:void(0)", 100);
    Page(6, u"http://b/", 100);
    // If the script address counted as a page, the time would end at 4 s and be 2. It is passed
    // over, and the page runs on to 6 s.
    EXPECT_DOUBLE_EQ(Time(Pages({u"http://a/"}), {{0, 10}}), 4.0);
}

TEST_F(WebTimeTest, EachPageKeepsItsOwnAnswerAmongManyOfOneLength)
{
    // Twelve pages of one length that differ in one letter only, the chosen
    // page and the script coming back after many others.
    Focus(1, u"Browser", 0, 100);
    const std::u16string pages = u"0123456789ab";
    double at = 2;
    // One page a second from 2 s on: p0 at 2, p3 at 5 and pb at 13 s, which then stays until 20 s.
    // The twelve addresses have the same length, so length alone cannot tell them apart.
    for (char16_t c : pages) {
        const std::u16string url = u"http://p" + std::u16string(1, c) + u"/";
        Page(at, url.c_str(), 100);
        at += 1;
    }
    Page(20, u"http://p3/", 100);
    Page(21, u"javascript:void(0)", 100);
    Page(22, u"http://p4/", 100);
    Page(23, u"http://p3/", 100);
    Page(25, u"http://p9/", 100);
    Page(26, u"javascript:void(0)", 100);
    Page(27, u"http://p3/", 100);
    Page(28, u"http://pa/", 100);
    // p3 from 5 to 6, 20 to 22 (the script neither stops nor starts it), 23 to 25 and 27 to 28.
    EXPECT_DOUBLE_EQ(Time(Pages({u"http://p3/"}), {{0, 30}}), 1.0 + 2.0 + 2.0 + 1.0);
    // The page met first, long forgotten among the last met.
    EXPECT_DOUBLE_EQ(Time(Pages({u"http://p0/"}), {{0, 30}}), 1.0);
}

TEST(ScriptAddresses, AreTheTwoScriptSchemesWithoutCaseAndNothingElse)
{
    // The part before the colon must be one of the two names in full. Case and blanks around the
    // name do not matter, but a blank inside it, a letter more or less, or a missing colon does.
    const struct {
        const char16_t* url;
        bool script;
    } rows[] = {
        {u"javascript:void(0)", true},
        {u"JavaScript:x", true},
        {u" vbscript :x", true},
        {u"VBSCRIPT:", true},
        {u"http://a/", false},
        {u"javascripts:x", false},
        {u"vbscrip:x", false},
        {u"java script:x", false},
        {u":javascript", false},
        {u"javascript", false},
        {u"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(tavex::analysis::IsScriptUrl(QStringView(row.url)), row.script)
            << QString::fromUtf16(row.url).toStdString();
}

TEST_F(WebTimeTest, ARecordingWithoutWindowEventsStillGivesATime)
{
    session->windows.reset();
    Page(2, u"http://a/", 0);
    Page(6, u"http://b/", 0);
    // Without window events the focus cannot be known, so the page counts for its whole time, 2-6
    // s, instead of being given up.
    EXPECT_DOUBLE_EQ(Time(Pages({u"http://a/"}), {{0, 10}}), 4.0);
    session->web.reset();
    // The web stream, unlike the window stream, is needed: without it the time is missing, not 0.
    EXPECT_EQ(Time(Pages({u"http://a/"}), {{0, 10}}), kMissing);
}

TEST(TimeDescriptions, SayWhatIsMeasuredOrWhatToChoose)
{
    CFakeStudy study;
    // An empty choice gives a prompt, a title is quoted in the text, and applications are not
    // listed by name. The last two rows differ in the bit 0x8, which adds the mouse clicks to the
    // description.
    const struct {
        int kind;
        CBlob options;
        const char16_t* text;
    } rows[] = {
        {kToolWebPageTime, CBlob().Dword(0x10001).Dword(1).Dword(0).Dword(0).Dword(10).Texts({}).Texts({}).Text(u""),
         u"Please select some Web pages by clicking the \"Edit Metric...\" button"},
        {kToolWindowTime,
         CBlob().Dword(0x10001).Dword(2).Dword(0).Dword(0).Dword(10).Texts({}).Texts({}).Text(u"Report"),
         u"Windows/dialogs containing the text \"Report\""},
        {kToolApplicationTime,
         CBlob().Dword(0x10001).Dword(3).Dword(0).Dword(0).Dword(10).Texts({u"A"}).Texts({}).Text(u""),
         u"Selected applications"},
        {kToolMaxTimeBetweenInputs,
         CBlob().Dword(0x10001).Dword(4).Dword(0).Dword(0).Dword(0x19).Texts({}).Texts({}).Text(u""),
         u"Maximum time between mouse clicks or keystrokes"},
        {kToolMaxTimeBetweenInputs,
         CBlob().Dword(0x10001).Dword(4).Dword(0).Dword(0).Dword(0x11).Texts({}).Texts({}).Text(u""),
         u"Maximum time between keystrokes"},
    };
    for (const auto& row : rows) {
        CToolRun run(row.kind, study);
        ASSERT_TRUE(run.SetOptions(row.options));
        CComBSTR text;
        ASSERT_EQ(run.analysis->GetDescription(0x0409, &text), S_OK);
        EXPECT_EQ(TextOf(text), CString(row.text));
    }
}

} // namespace
