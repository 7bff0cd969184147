// Mouse movement and clicks, and web page changes, inside a task's segments.
#include "AnalysisTestSupport.h"

using namespace tavex::analysis::testing;

namespace {

// These bits serve twice: as the buttons of a recorded mouse event and, joined with |, as the
// click mask of an options blob. A mouse move is a bit of the same field, so moves and clicks
// share one record list.
constexpr int kLeftDown = 0x1;
constexpr int kLeftUp = 0x80;
constexpr int kRightDown = 0x2;
constexpr int kLeftDouble = 0x100;
constexpr int kMove = 0x2000;
constexpr int kShift = 4;

// Holds one recording in a fake study. Each helper starts a new tool run over that recording, so
// one test can measure the same events under several options without one run affecting the next.
class MouseMetricsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = study.AddSession(u"P1");
        // An empty record list, not a missing one. The two differ: a test resets this pointer to
        // get kMissing.
        session->mouse = MakeRecords<MouseRecord>();
    }
    void Move(double seconds, int x, int y, const char16_t* title = u"Doc", int appTag = 0)
    {
        MouseRecord record;
        record.time = Seconds(seconds);
        record.buttons = kMove;
        record.x = x;
        record.y = y;
        record.windowTitle = title;
        record.appTag = appTag;
        session->mouse->push_back(record);
    }
    // Sets no position, title or application, so it suits only tests whose options leave windows
    // and applications unfiltered.
    void Click(double seconds, int buttons, int modifiers = 0)
    {
        MouseRecord record;
        record.time = Seconds(seconds);
        record.buttons = buttons;
        record.modifiers = modifiers;
        session->mouse->push_back(record);
    }
    // The flags say which choices apply: 1 the click mask, 2 the modifier mask, 4 the window text.
    // The application list is used when selectedApps is 1. Fields are appended in a fixed order,
    // and unused ones are still written, so a new field must keep its place.
    static CBlob Options(DWORD flags, DWORD clickMask, DWORD modifierMask = 0, DWORD selectedApps = 0,
                         std::initializer_list<const char16_t*> apps = {}, DWORD textFlags = 0,
                         const char16_t* text = u"")
    {
        return CBlob()
            .Dword(0x10000)
            .Dword(flags)
            .Dword(clickMask)
            .Dword(modifierMask)
            .Dword(selectedApps)
            .Texts(apps)
            .Dword(textFlags)
            .Text(text);
    }
    double Movement(std::vector<std::pair<double, double>> segments, const CBlob* options = nullptr)
    {
        CToolRun run(kToolMouseMovement, study);
        // With a null pointer SetOptions is not called at all, and the tool measures with its own
        // defaults.
        if (options)
            EXPECT_TRUE(run.SetOptions(*options));
        run.Add(MakeTask(*session, 1, 0, std::move(segments)));
        return run.Value();
    }
    double Clicks(const CBlob& options)
    {
        CToolRun run(kToolMouseClicks, study);
        EXPECT_TRUE(run.SetOptions(options));
        // The task covers 0 to 100 seconds, so a click at 200 must stay uncounted.
        run.Add(MakeTask(*session, 1, 0, {{0, 100}}));
        return run.Value();
    }

    CFakeStudy study;
    std::shared_ptr<CFakeSession> session;
};

TEST_F(MouseMetricsTest, MovementFollowsThePathOfTheMoves)
{
    // The path is 5 (3 across, 4 down) plus 6 straight down, 11 in all. In the split case the move
    // at second 2 lies exactly on the first segment's end and must still count, or the path would
    // run straight from 0,0 to 3,10, about 10.44.
    Move(1, 0, 0);
    Move(2, 3, 4);
    Move(3, 3, 10);
    EXPECT_DOUBLE_EQ(Movement({{0, 10}}), 11.0);
    // Split over two segments: the last point of the first carries over.
    EXPECT_DOUBLE_EQ(Movement({{0, 2}, {2.5, 3.5}}), 11.0);
}

TEST_F(MouseMetricsTest, TheJumpBetweenTwoSegmentsIsMeasured)
{
    // Only 0,0 and 6,8 lie in the segments, and the line between them is 10 long. Reading the
    // middle move too would give about 273.
    Move(1, 0, 0);
    Move(5, 100, 100); // between the segments
    Move(9, 6, 8);
    // The move outside both segments is not read into the path.
    EXPECT_DOUBLE_EQ(Movement({{0, 2}, {8, 10}}), 10.0);
}

// A single point is a valid path of length zero. Without segments, or without a mouse recording,
// there is nothing to measure and the value is missing instead.
TEST_F(MouseMetricsTest, OneMoveGivesZeroAndNoSegmentsGiveNoValue)
{
    Move(1, 50, 50);
    EXPECT_EQ(Movement({{0, 10}}), 0.0);
    EXPECT_EQ(Movement({}), kMissing);
    session->mouse.reset();
    EXPECT_EQ(Movement({{0, 10}}), kMissing);
}

TEST_F(MouseMetricsTest, PointsLeftOfOrAboveThePrimaryScreenAreMeasuredAsThere)
{
    // From -3,0 to 0,-4 is 3 across and 4 up, so 5. Clamping negative coordinates to zero would
    // make both points equal and give 0.
    Move(1, -3, 0);
    Move(2, 0, -4);
    EXPECT_DOUBLE_EQ(Movement({{0, 10}}), 5.0);
}

TEST_F(MouseMetricsTest, AWindowFailingTheTextTestBreaksThePath)
{
    Move(1, 0, 0, u"Report");
    Move(2, 100, 100, u"Mail");
    Move(3, 3, 4, u"Report");
    Move(4, 6, 8, u"My report");
    // Flag 4 turns on the text test, and 0x1C makes it caseless here: "report" must match both
    // "Report" and "My report". Merely skipping the mail move would join 0,0 to 3,4 and give 10.
    const CBlob inReports = Options(1 | 4, 0x2000, 0, 0, {}, 0x1C, u"report");
    // 0-0 and 3-4 are not joined across the mail window; 3,4 to 6,8 is 5.
    EXPECT_DOUBLE_EQ(Movement({{0, 10}}, &inReports), 5.0);
    const double whole = Movement({{0, 10}});
    EXPECT_NEAR(whole, std::hypot(100, 100) + std::hypot(97, 96) + 5.0, 1e-9);
}

TEST_F(MouseMetricsTest, AnApplicationOutsideTheChoiceBreaksThePath)
{
    // The options name applications while the records carry tags, and the session's map links
    // them: tag 3 belongs to Editor, tag 9 does not. Both Editor moves are kept but stand alone on
    // either side of the break, hence 0 and not 5.
    session->appTags[QStringLiteral("Editor")] = {3};
    Move(1, 0, 0, u"Doc", 3);
    Move(2, 50, 50, u"Doc", 9);
    Move(3, 3, 4, u"Doc", 3);
    const CBlob inEditor = Options(1, 0x2000, 0, 1, {u"Editor"});
    EXPECT_EQ(Movement({{0, 10}}, &inEditor), 0.0);
}

TEST_F(MouseMetricsTest, ClicksCountTheChosenControlsAndModifiers)
{
    Click(1, kLeftDown);
    Click(1.1, kLeftUp);
    Click(2, kRightDown, kShift);
    Click(3, kLeftDouble, kShift);
    Move(4, 1, 1);
    Click(200, kLeftDown);
    // Only the press at second 1 counts: the release has another bit, and the press at 200 lies
    // outside the task.
    EXPECT_EQ(Clicks(Options(1, kLeftDown)), 1);
    EXPECT_EQ(Clicks(Options(1, kLeftDown | kLeftDouble)), 2);
    // Every kind of mouse event but moves.
    EXPECT_EQ(Clicks(Options(0, 0)), 4);
    // Flag 2 alone tests only the modifiers, so the shifted events at 2 and 3 count whatever their
    // button.
    EXPECT_EQ(Clicks(Options(2, 0, kShift)), 2);
    EXPECT_EQ(Clicks(Options(1 | 2, kRightDown, kShift)), 1);
    // With flag 2 set, an empty modifier mask matches nothing, not even the plain left press at
    // second 1.
    EXPECT_EQ(Clicks(Options(1 | 2, kLeftDown, 0)), 0);
}

TEST_F(MouseMetricsTest, MetricTextsDescribeTheChoice)
{
    const struct {
        int kind;
        CBlob options;
        const char16_t* text;
    } rows[] = {
        {kToolMouseMovement, Options(1, 0x2000), u"Movement, in all windows/dialogs and in all applications"},
        {kToolMouseClicks, Options(1 | 2 | 4, 0x1, 8, 1, {u"Editor"}, 0x1C, u"Report"),
         u"Specific types of clicks using selected modifier keys, in windows/dialogs containing the text "
         u"\"Report\" and in selected applications"},
        {kToolMouseClicks, Options(0, 0),
         u"All types of clicks using any modifier keys, in all windows/dialogs and in "
         u"all applications"},
        // A button-up bit alone is no click.
        {kToolMouseClicks, Options(1, 0x80),
         u"Please select some types of mouse clicks by clicking the \"Edit Metric...\" button"},
    };
    for (const auto& row : rows) {
        CToolRun run(row.kind, study);
        // ASSERT ends the whole test at the first row that fails, while the EXPECT on the text
        // lets the remaining rows run.
        ASSERT_TRUE(run.SetOptions(row.options));
        CComBSTR text;
        ASSERT_EQ(run.analysis->GetDescription(0x0409, &text), S_OK);
        EXPECT_EQ(TextOf(text), CString(row.text));
    }
}

class WebChangesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = study.AddSession(u"P1");
        // Each record holds a time, a kind, a URL and a title. Kinds 0x01 and 0x80 count as page
        // changes and 0x02 does not, so the cart page is never counted, though its URL holds the
        // text. The last record lies outside the 0 to 10 task.
        session->web = MakeRecords<WebRecord>({
            {Seconds(1), 0x01, u"http://www.SHOP.example/", u"Welcome"},
            {Seconds(2), 0x01, u"http://news.example/", u"Shop news"},
            {Seconds(3), 0x80, u"http://tabs.example/", u"Tab"},
            {Seconds(4), 0x02, u"http://shop.example/cart", u"Cart"},
            {Seconds(20), 0x01, u"http://shop.example/late", u"Late"},
        });
    }
    double Changes(DWORD searchIn, const char16_t* text)
    {
        CToolRun run(kToolWebPageChanges, study);
        EXPECT_TRUE(run.SetOptions(CBlob().Dword(0x10000).Dword(searchIn).Text(text)));
        run.Add(MakeTask(*session, 1, 0, {{0, 10}}));
        return run.Value();
    }

    CFakeStudy study;
    std::shared_ptr<CFakeSession> session;
};

TEST_F(WebChangesTest, EachModeLooksForTheTextWhereItSays)
{
    // Mode 0 ignores the text and counts the records at 1, 2 and 3.
    EXPECT_EQ(Changes(0, u"ignored"), 3);
    // In the URL, in any case; a title alone does not count.
    EXPECT_EQ(Changes(2, u"Shop"), 1);
    // Mode 1 looks in the title, where only "Shop news" matches.
    EXPECT_EQ(Changes(1, u"Shop"), 1);
    // Mode 3 accepts either place: the URL at second 1 and the title at second 2.
    EXPECT_EQ(Changes(3, u"Shop"), 2);
    // A mode from a blob that is none counts nothing.
    EXPECT_EQ(Changes(7, u"Shop"), 0);
}

TEST_F(WebChangesTest, AFilterWithoutTextIsNotConfigured)
{
    CToolRun run(kToolWebPageChanges, study);
    // The options are accepted as they are; it is Run that refuses a search mode with empty text,
    // with an error and not a count of zero.
    ASSERT_TRUE(run.SetOptions(CBlob().Dword(0x10000).Dword(1).Text(u"")));
    run.Add(MakeTask(*session, 1, 0, {{0, 10}}));
    CComPtr<ITavexAnalysisResult> result;
    EXPECT_EQ(run.Run(result), TAVEX_E_ANALYSIS_NOT_CONFIGURED);
}

TEST_F(WebChangesTest, ARecordingWithoutPageChangesHasNoValueAndTheStatisticsSkipIt)
{
    // This session gets no web records, so its task's value is kMissing, not 0.
    auto other = study.AddSession(u"P2");
    CToolRun run(kToolWebPageChanges, study);
    run.Add(MakeTask(*session, 1, 5, {{0, 10}}));
    run.Add(MakeTask(*other, 2, 5, {{0, 10}}));
    EXPECT_EQ(run.Values({1, 2}), (std::vector<double>{3, kMissing}));
    CComPtr<ITavexAnalysisResult> result;
    ASSERT_EQ(run.Run(result), S_OK);
    CComVariant mean;
    // Both tasks are in group 5. The mean is 3 because the missing value is left out; taken as
    // zero it would give 1.5.
    ASSERT_EQ(result->GetGroupDataValue(5, ITavexAnalysisResult::Mean, &mean), S_OK);
    EXPECT_EQ(mean.dblVal, 3);
}

TEST_F(WebChangesTest, ChangesOutOfTimeOrderCountInEveryTaskTheyLieIn)
{
    // Times that go down: no task may look for its changes by time alone.
    auto unordered = study.AddSession(u"P2");
    unordered->web = MakeRecords<WebRecord>({
        {Seconds(8), 0x01, u"http://shop.example/8", u"Eight"},
        {Seconds(1), 0x01, u"http://shop.example/1", u"One"},
        {Seconds(5), 0x80, u"http://shop.example/5", u"Five"},
        {Seconds(12), 0x01, u"http://news.example/12", u"Twelve"},
        {Seconds(3), 0x01, u"http://shop.example/3", u"Three"},
        {Seconds(6), 0x02, u"http://shop.example/6", u"Six"},
    });
    CToolRun run(kToolWebPageChanges, study);
    ASSERT_TRUE(run.SetOptions(CBlob().Dword(0x10000).Dword(2).Text(u"shop")));
    run.Add(MakeTask(*unordered, 1, 0, {{0, 4}}));
    run.Add(MakeTask(*unordered, 2, 0, {{4, 10}}));
    run.Add(MakeTask(*unordered, 3, 0, {{0, 2}, {7, 13}}));
    // The first recording's, in order, between the others' tasks.
    run.Add(MakeTask(*session, 4, 0, {{0, 3}, {15, 25}}));
    run.Add(MakeTask(*unordered, 5, 0, {{6, 6}}));
    // Task 1 finds seconds 1 and 3; task 2 finds 8 and 5; task 3 finds 1 and 8, as the page at 12
    // lacks the text. Task 4 finds 1 and 20 in the other recording. Task 5 covers just the instant
    // 6, whose record is of the uncounted kind 0x02.
    EXPECT_EQ(run.Values({1, 2, 3, 4, 5}), (std::vector<double>{2, 2, 2, 2, 0}));
}

TEST_F(WebChangesTest, MetricTextsNameWhereTheTextIsLookedFor)
{
    // The sentence comes from the options alone, with no task added. The last row is described
    // without a text clause, though running with a search mode and no text fails.
    const struct {
        DWORD searchIn;
        const char16_t* text;
        const char16_t* sentence;
    } rows[] = {
        {0, u"", u"All Web page changes with any text in the URL or in the page title"},
        {3, u"Shop", u"Specific Web page changes with the text \"Shop\" in the URL or in the page title"},
        {2, u"Shop", u"Specific Web page changes with the text \"Shop\" in the URL"},
        {1, u"", u"Specific Web page changes"},
    };
    for (const auto& row : rows) {
        CToolRun run(kToolWebPageChanges, study);
        ASSERT_TRUE(run.SetOptions(CBlob().Dword(0x10000).Dword(row.searchIn).Text(row.text)));
        CComBSTR sentence;
        ASSERT_EQ(run.analysis->GetDescription(0x0409, &sentence), S_OK);
        EXPECT_EQ(TextOf(sentence), CString(row.sentence));
    }
}

} // namespace
