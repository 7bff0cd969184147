// Option blobs of every analysis class: what SetOptions takes GetOptions
// gives back byte for byte, older versions come back in the current one,
// and blobs that are short, of an unknown version or with counts past
// their end leave the class's reset options.
#include "AnalysisTestSupport.h"

#include <analysis/AnalysisOptionsDialogs.h>

#include <platform/win/MessageBox.h>

using namespace tavex::analysis::testing;

namespace {

// Drives the options of the analysis classes along both ways they can change: a blob passed to
// SetOptions, and a dialog opened by EditOptions. In either case the outcome is read back through
// GetOptions and compared as bytes, so a field that is lost, moved or wrongly reset shows up. The
// helpers build the blobs expected after a refusal, and ScriptedDialog answers in place of the
// user. Many tests set distinctive options first, because a reset or a kept field can be told
// apart only from a state that differs from it.
class OptionsTest : public ::testing::Test
{
protected:
    // The survey dialogs are later expected to see these figures: survey type 1, ten questions and
    // five choices for the first question.
    void SetUp() override { study.SetSurvey(1, 10, 0x1000001, 5); }
    CFakeStudy study;
};

TEST_F(OptionsTest, EveryToolGivesBackTheBlobItWasGiven)
{
    for (const auto& [kind, blob] : OptionsOfEveryTool()) {
        CToolRun run(kind, study);
        ASSERT_TRUE(run.SetOptions(blob)) << "tool " << kind;
        EXPECT_EQ(OptionsOf(run.analysis), blob.bytes) << "tool " << kind;
    }
}

struct OldBlobCase {
    int kind;
    CBlob current; // set first
    CBlob old;
    CBlob expected;
};

TEST_F(OptionsTest, OlderTaskAndTimeBlobsComeBackInTheCurrentVersionKeepingTheUnit)
{
    // The old layouts have no unit field, so the unit must come from the options held before. Time
    // on task gets sub-kind 16 and keeps unit 1. Window time takes everything else from the old
    // blob, so the text "x" gives way to "Report", and the kept unit 2 is written between sub-kind
    // and text flags.
    const OldBlobCase cases[] = {
        // The sub-kind alone; the unit of minutes stays.
        {kToolTimeOnTask, CBlob().Dword(0x10001).Dword(1).Dword(1), CBlob().Dword(0x10000).Dword(16),
         CBlob().Dword(0x10001).Dword(16).Dword(1)},
        {kToolWindowTime, CBlob().Dword(0x10001).Dword(2).Dword(2).Dword(0).Dword(10).Texts({}).Texts({}).Text(u"x"),
         CBlob().Dword(0x10000).Dword(2).Dword(1).Dword(0x12).Texts({u"App"}).Texts({u"http://a/"}).Text(u"Report"),
         CBlob()
             .Dword(0x10001)
             .Dword(2)
             .Dword(2)
             .Dword(1)
             .Dword(0x12)
             .Texts({u"App"})
             .Texts({u"http://a/"})
             .Text(u"Report")},
    };
    for (const OldBlobCase& row : cases) {
        CToolRun run(row.kind, study);
        ASSERT_TRUE(run.SetOptions(row.current));
        ASSERT_TRUE(run.SetOptions(row.old)) << "tool " << row.kind;
        EXPECT_EQ(OptionsOf(run.analysis), row.expected.bytes) << "tool " << row.kind;
    }
}

struct RefusedBlobCase {
    // Becomes the end of the test's name, for which GoogleTest accepts letters, digits and
    // underscores and wants no two alike.
    const char* name;
    int kind;
    CBlob before; // the options set first
    CBlob refused;
    // E_FAIL for a version the class does not know, E_INVALIDARG for a blob whose length or counts
    // do not fit.
    HRESULT expected;
    CBlob after; // GetOptions afterwards: the class's reset state
};

CBlob MarkerReset()
{
    // After the version come sub-kind 0 and the byte that admits all markers, so the empty lists
    // behind it restrict nothing.
    return CBlob().Dword(0x10000).Dword(0).Byte(1).Dword(0).Dword(0).Texts({}).Byte(0).Texts({});
}

CBlob MouseReset(DWORD clickMask)
{
    // The fields are version, filter flags, click mask, modifier mask, the switch for chosen
    // applications, their names, text flags and text. The filter flags reset to 1, not 0, and the
    // click mask depends on the tool: 1 for clicks, 0x2000 for movement.
    return CBlob().Dword(0x10000).Dword(1).Dword(clickMask).Dword(0).Dword(0).Texts({}).Dword(0).Text(u"");
}

// Sub-kind 0 and no texts or lists; the unit and the input flags stay.
CBlob TimeReset(DWORD unit, DWORD inputFlags)
{
    // The fields are version, sub-kind, unit, text flags, input flags, application names, page
    // addresses and window text.
    return CBlob().Dword(0x10001).Dword(0).Dword(unit).Dword(0).Dword(inputFlags).Texts({}).Texts({}).Text(u"");
}

class RefusedBlobs : public OptionsTest, public ::testing::WithParamInterface<RefusedBlobCase>
{
};

TEST_P(RefusedBlobs, LeaveTheResetOptions)
{
    const RefusedBlobCase& row = GetParam();
    CToolRun run(row.kind, study);
    // These options come first so that a reset can be seen: an analysis that kept them, or took in
    // half of the refused blob, would give back other bytes than row.after.
    ASSERT_TRUE(run.SetOptions(row.before));
    // The analysis is called directly because the exact HRESULT matters here; it takes a pointer,
    // hence the named variant.
    CComVariant refused = row.refused.Variant();
    EXPECT_EQ(run.analysis->SetOptions(&refused), row.expected);
    EXPECT_EQ(OptionsOf(run.analysis), row.after.bytes);
}

// Each field after the version differs from MouseReset(1), so a field the reset forgets is
// noticed. kMarkers is made the same way against MarkerReset.
const CBlob kClicks =
    CBlob().Dword(0x10000).Dword(3).Dword(0x101).Dword(8).Dword(1).Texts({u"App"}).Dword(0x1C).Text(u"Title");
const CBlob kMarkers =
    CBlob().Dword(0x10000).Dword(5).Byte(0).Dword(7).Dword(6).Texts({u"Ann"}).Byte(1).Texts({u"Level 2"});
// Unit 1 and input flags 0x19 are the two values that must survive a refusal; they return as the
// arguments of TimeReset(1, 0x19) below.
const CBlob kWindows =
    CBlob().Dword(0x10001).Dword(2).Dword(1).Dword(3).Dword(0x19).Texts({u"A"}).Texts({u"B"}).Text(u"Report");

// Cut keeps the given number of leading bytes, so a text or list ends before its count says. The
// huge counts are chosen for their products: 0x80000000 characters of two bytes, or 0x40000000
// entries of four, come to exactly 0 in 32 bits, and a length check done in that width would let
// them through. With 0x40000001 the product is 4, which even looks plausible. The two time-on-task
// rows expect their earlier options back, since that class does not reset on a refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedBlobs,
    ::testing::Values(
        RefusedBlobCase{"BrowserTextPastTheEnd", kToolWebPageChanges, CBlob().Dword(0x10000).Dword(2).Text(u"Shop"),
                        CBlob().Dword(0x10000).Dword(2).Text(u"Shop").Cut(15), E_INVALIDARG,
                        CBlob().Dword(0x10000).Dword(0).Text(u"")},
        RefusedBlobCase{"BrowserHugeTextCount", kToolWebPageChanges, CBlob().Dword(0x10000).Dword(2).Text(u"Shop"),
                        CBlob().Dword(0x10000).Dword(2).Dword(0x80000000u).Dword(0x410041), E_INVALIDARG,
                        CBlob().Dword(0x10000).Dword(0).Text(u"")},
        RefusedBlobCase{"BrowserNewerVersion", kToolWebPageChanges, CBlob().Dword(0x10000).Dword(2).Text(u"Shop"),
                        CBlob().Dword(0x10002).Dword(2).Text(u"Shop"), E_FAIL,
                        CBlob().Dword(0x10000).Dword(0).Text(u"")},
        RefusedBlobCase{"MarkerTwentyOneBytes", kToolMarkerScoreDistribution, kMarkers, kMarkers.Cut(25), E_INVALIDARG,
                        MarkerReset()},
        RefusedBlobCase{"MarkerNothingAfterCreators", kToolMarkerScoreDistribution, kMarkers,
                        CBlob().Dword(0x10000).Dword(5).Byte(0).Dword(7).Dword(6).Texts({u"Ann", u"Bob"}), E_INVALIDARG,
                        MarkerReset()},
        RefusedBlobCase{"MarkerHugeCreatorCount", kToolMarkerCount, kMarkers,
                        CBlob().Dword(0x10000).Dword(0).Byte(0).Dword(4).Dword(0).Dword(0x40000000).Dword(1).Byte(0),
                        E_INVALIDARG, MarkerReset()},
        RefusedBlobCase{"MarkerLabelPastTheEnd", kToolMarkerCount, kMarkers, kMarkers.Cut(kMarkers.bytes.size() - 1),
                        E_INVALIDARG, MarkerReset()},
        RefusedBlobCase{"MouseClicksTextPastTheEnd", kToolMouseClicks, kClicks, kClicks.Cut(kClicks.bytes.size() - 2),
                        E_INVALIDARG, MouseReset(1)},
        RefusedBlobCase{
            "MouseMovementNoTextPart", kToolMouseMovement,
            CBlob().Dword(0x10000).Dword(5).Dword(0x2000).Dword(0).Dword(1).Texts({u"App"}).Dword(0).Text(u""),
            CBlob().Dword(0x10000).Dword(5).Dword(0x2000).Dword(0).Dword(1).Texts({}).Dword(0), E_INVALIDARG,
            MouseReset(0x2000)},
        RefusedBlobCase{"MouseHugeNameCount", kToolMouseClicks, kClicks,
                        CBlob().Dword(0x10000).Dword(1).Dword(1).Dword(0).Dword(1).Dword(0x40000001).Dword(0).Dword(0),
                        E_INVALIDARG, MouseReset(1)},
        RefusedBlobCase{"MouseNewerVersion", kToolMouseClicks, kClicks, CBlob().Dword(0x10002), E_FAIL, MouseReset(1)},
        RefusedBlobCase{"TimeTitlePastTheEnd", kToolWindowTime, kWindows, kWindows.Cut(kWindows.bytes.size() - 1),
                        E_INVALIDARG, TimeReset(1, 0x19)},
        RefusedBlobCase{
            "TimeHugePageCount", kToolWebPageTime, kWindows,
            CBlob().Dword(0x10001).Dword(1).Dword(0).Dword(0).Dword(10).Texts({}).Dword(0x40000000).Dword(0),
            E_INVALIDARG, TimeReset(1, 0x19)},
        RefusedBlobCase{"TimeTooShortForItsVersion", kToolApplicationTime, kWindows,
                        CBlob().Dword(0x10000).Dword(3).Dword(0).Dword(0).Dword(0), E_INVALIDARG, TimeReset(1, 0x19)},
        RefusedBlobCase{"TaskTooShortKeepsItsOptions", kToolTimeOnTask, CBlob().Dword(0x10001).Dword(1).Dword(2),
                        CBlob().Dword(0x10001).Dword(16), E_INVALIDARG, CBlob().Dword(0x10001).Dword(1).Dword(2)},
        RefusedBlobCase{"TaskNewerVersionKeepsItsOptions", kToolTimeOnTask, CBlob().Dword(0x10001).Dword(1).Dword(2),
                        CBlob().Dword(0x10002).Dword(16).Dword(0), E_FAIL, CBlob().Dword(0x10001).Dword(1).Dword(2)},
        RefusedBlobCase{"SurveyQuestionPastTheEnd", kToolAnswerFrequency,
                        CBlob().Dword(0x10000).Dword(1).Texts({u"Question 1"}),
                        CBlob().Dword(0x10000).Dword(1).Texts({u"Question 1"}).Cut(20), E_INVALIDARG,
                        CBlob().Dword(0x10000).Dword(0).Texts({})},
        RefusedBlobCase{"SurveyHugeQuestionCount", kToolAverageScores, CBlob().Dword(0x10000).Dword(2).Texts({u"Q"}),
                        CBlob().Dword(0x10000).Dword(2).Dword(0x40000000).Dword(0), E_INVALIDARG,
                        CBlob().Dword(0x10000).Dword(0).Texts({})},
        RefusedBlobCase{"SurveyOtherVersion", kToolAverageScores, CBlob().Dword(0x10000).Dword(2).Texts({u"Q"}),
                        CBlob().Dword(0x10001).Dword(2).Texts({u"Q"}), E_FAIL,
                        CBlob().Dword(0x10000).Dword(0).Texts({})}),
    [](const ::testing::TestParamInfo<RefusedBlobCase>& info) { return std::string(info.param.name); });

// What each class holds after a refused blob, when the options of
// OptionsOfEveryTool came before it.
CBlob ResetStateAfterEveryToolOptions(int kind, const CBlob& before)
{
    switch (kind) {
    case kToolTimeOnTask:
    case kToolTaskScores:
        // These two classes leave their options alone when they refuse a blob.
        return before;
    case kToolMarkerCount:
    case kToolMarkerScores:
    case kToolMarkerTypeDistribution:
    case kToolMarkerScoreDistribution:
        return MarkerReset();
    case kToolMouseMovement:
        return MouseReset(0x2000);
    case kToolMouseClicks:
        return MouseReset(1);
    case kToolMaxTimeBetweenInputs:
        // The arguments here and in the next time tools are the unit and input flags of that
        // tool's blob in OptionsOfEveryTool, so a change to that table has to be repeated here.
        return TimeReset(1, 0x19);
    case kToolWebPageTime:
        return TimeReset(2, 10);
    case kToolApplicationTime:
        return TimeReset(0, 10);
    case kToolWindowTime:
        return TimeReset(1, 10);
    case kToolWebPageChanges:
        return CBlob().Dword(0x10000).Dword(0).Text(u"");
    default:
        // The survey tools end up here, among them the usability scale: sub-kind 0 and no
        // questions.
        return CBlob().Dword(0x10000).Dword(0).Texts({});
    }
}

TEST_F(OptionsTest, ValuesThatAreNoBlobsAreRefusedAndLeaveTheResetOptions)
{
    // Three ways of not being a blob: an array too short for even the four bytes of a version, a
    // plain integer that happens to equal a valid version, and no variant at all.
    CComVariant threeBytes = CBlob().Byte(0).Byte(0).Byte(1).Variant();
    CComVariant number(0x10000);
    for (const auto& [kind, blob] : OptionsOfEveryTool()) {
        const std::vector<BYTE> expected = ResetStateAfterEveryToolOptions(kind, blob).bytes;
        for (VARIANT* refused :
             {static_cast<VARIANT*>(&threeBytes), static_cast<VARIANT*>(&number), static_cast<VARIANT*>(nullptr)}) {
            CToolRun run(kind, study);
            ASSERT_TRUE(run.SetOptions(blob));
            EXPECT_EQ(run.analysis->SetOptions(refused), E_INVALIDARG) << "tool " << kind;
            EXPECT_EQ(OptionsOf(run.analysis), expected) << "tool " << kind;
        }
    }
}

// Stands in for the user in the options dialogs, for the length of a test.
class ScriptedDialog
{
public:
    explicit ScriptedDialog(std::function<INT_PTR(CAnalysisOptionsRequest&)> answer)
    {
        // The handler is one setting for the whole process, so two scripted dialogs must not
        // overlap: the destructor clears the setting and does not bring back an earlier handler.
        SetAnalysisOptionsDialogHandler(std::move(answer));
    }
    ~ScriptedDialog() { SetAnalysisOptionsDialogHandler({}); }
};

TEST_F(OptionsTest, EditingAnswersOkAfterOkAndFalseAfterCancel)
{
    CToolRun run(kToolTimeOnTask, study);
    CComVariant parent(42);
    {
        ScriptedDialog dialog([](CAnalysisOptionsRequest& request) {
            EXPECT_EQ(request.dialog, EAnalysisOptionsDialog::TimeOnTask);
            EXPECT_EQ(request.parentWindow, 42);
            // Just the unit changes; the sub-kind 1 in the blob below is the one the analysis
            // started with.
            request.unit = 2;
            return static_cast<INT_PTR>(IDOK);
        });
        EXPECT_EQ(run.analysis->EditOptions(0x0409, parent), S_OK);
    }
    EXPECT_EQ(OptionsOf(run.analysis), CBlob().Dword(0x10001).Dword(1).Dword(2).bytes);
    {
        ScriptedDialog dialog([](CAnalysisOptionsRequest& request) {
            // Written to the request and then cancelled, so the unit has to stay at 2 below.
            request.unit = 0;
            return static_cast<INT_PTR>(IDCANCEL);
        });
        EXPECT_EQ(run.analysis->EditOptions(0x0409, parent), S_FALSE);
    }
    EXPECT_EQ(OptionsOf(run.analysis), CBlob().Dword(0x10001).Dword(1).Dword(2).bytes);
    {
        // -1 is what the Windows dialog functions return when a dialog could not be created.
        ScriptedDialog dialog([](CAnalysisOptionsRequest&) { return static_cast<INT_PTR>(-1); });
        EXPECT_EQ(run.analysis->EditOptions(0x0409, parent), E_FAIL);
    }
    // Without the dialogs, editing is not there yet.
    EXPECT_EQ(run.analysis->EditOptions(0x0409, parent), E_NOTIMPL);

    CToolRun scores(kToolTaskScores, study);
    // Starts as true so that the false below must have been written by the call.
    VARIANT_BOOL has = VARIANT_TRUE;
    ASSERT_EQ(scores.analysis->HasOptions(&has), S_OK);
    EXPECT_EQ(has, VARIANT_FALSE);
    // An analysis without options fails here whether or not a handler is set, unlike the E_NOTIMPL
    // above.
    EXPECT_EQ(scores.analysis->EditOptions(0x0409, parent), E_FAIL);
    EXPECT_EQ(scores.analysis->HasOptions(nullptr), E_POINTER);
}

TEST_F(OptionsTest, EditedMarkerScoresAreSavedByTheirLabels)
{
    CToolRun run(kToolMarkerScoreDistribution, study);
    ScriptedDialog dialog([](CAnalysisOptionsRequest& request) {
        EXPECT_EQ(request.dialog, EAnalysisOptionsDialog::Markers);
        EXPECT_EQ(request.mode, 2);
        request.allMarkers = false;
        request.filterFlags = 2;
        request.subKind = 5;
        // The choice arrives as numbers but is saved as a flag for -1 and as label texts, which
        // are looked up again on the scale of the study when the options are used.
        request.scores = {-1, 4, 9};
        return static_cast<INT_PTR>(IDOK);
    });
    ASSERT_EQ(run.analysis->EditOptions(0x0409, CComVariant()), S_OK);
    // -1 is "score not set"; 9 is on no scale and has no label.
    EXPECT_EQ(OptionsOf(run.analysis),
              CBlob().Dword(0x10000).Dword(5).Byte(0).Dword(2).Dword(0).Texts({}).Byte(1).Texts({u"Level 4"}).bytes);
}

} // namespace

namespace {

struct EditCase {
    int kind;
    EAnalysisOptionsDialog dialog;
    // Runs in the handler in the user's place: it writes the choice into the request and may check
    // what the analysis put there.
    std::function<void(CAnalysisOptionsRequest&)> choose;
    CBlob expected;
};

TEST_F(OptionsTest, EveryDialogsChoiceBecomesTheOptionsOnOkOnly)
{
    const EditCase cases[] = {
        {kToolMouseMovement, EAnalysisOptionsDialog::MouseMovement,
         [](CAnalysisOptionsRequest& r) {
             r.filterFlags = 5;
             r.textFlags = 0x1C;
             r.text = u"Doc";
             r.selectedApps = true;
             r.names = {u"Editor"};
             r.modifierMask = 8; // not a movement option
         },
         CBlob().Dword(0x10000).Dword(5).Dword(0x2000).Dword(0).Dword(1).Texts({u"Editor"}).Dword(0x1C).Text(u"Doc")},
        {kToolMouseClicks, EAnalysisOptionsDialog::MouseClicks,
         [](CAnalysisOptionsRequest& r) {
             r.filterFlags = 3;
             r.clickMask = 0x2;
             // selectedApps and the texts are left alone, so their fields stay 0 or empty in the
             // blob.
             r.modifierMask = 8;
         },
         CBlob().Dword(0x10000).Dword(3).Dword(0x2).Dword(8).Dword(0).Texts({}).Dword(0).Text(u"")},
        {kToolMaxTimeBetweenInputs, EAnalysisOptionsDialog::MaxTimeBetweenInputs,
         [](CAnalysisOptionsRequest& r) {
             r.inputFlags = 0x11;
             r.unit = 1;
         },
         CBlob().Dword(0x10001).Dword(4).Dword(1).Dword(0).Dword(0x11).Texts({}).Texts({}).Text(u"")},
        {kToolWebPageTime, EAnalysisOptionsDialog::TimeApplicationsOrPages,
         [](CAnalysisOptionsRequest& r) {
             EXPECT_EQ(r.mode, 1);
             // Mode 1 means pages: the same names member that holds applications in mode 0 goes to
             // the second list of the blob instead of the first.
             r.names = {u"http://a/"};
             r.unit = 2;
         },
         CBlob().Dword(0x10001).Dword(1).Dword(2).Dword(0).Dword(10).Texts({}).Texts({u"http://a/"}).Text(u"")},
        {kToolApplicationTime, EAnalysisOptionsDialog::TimeApplicationsOrPages,
         [](CAnalysisOptionsRequest& r) {
             EXPECT_EQ(r.mode, 0);
             r.names = {u"Editor"};
         },
         CBlob().Dword(0x10001).Dword(3).Dword(0).Dword(0).Dword(10).Texts({u"Editor"}).Texts({}).Text(u"")},
        {kToolWindowTime, EAnalysisOptionsDialog::TimeWindows,
         [](CAnalysisOptionsRequest& r) {
             // The text flags go into the field after the unit; the input flags 10 behind them are
             // the default that this dialog does not touch.
             r.textFlags = 2;
             r.text = u"Report";
         },
         CBlob().Dword(0x10001).Dword(2).Dword(0).Dword(2).Dword(10).Texts({}).Texts({}).Text(u"Report")},
        {kToolWebPageChanges, EAnalysisOptionsDialog::WebPageChanges,
         [](CAnalysisOptionsRequest& r) {
             r.searchIn = 2;
             r.text = u"Shop";
         },
         CBlob().Dword(0x10000).Dword(2).Text(u"Shop")},
        {kToolAnswerFrequency, EAnalysisOptionsDialog::SurveyFrequency,
         [](CAnalysisOptionsRequest& r) {
             // The analysis must have read the survey of SetUp before it opened the dialog.
             EXPECT_EQ(r.questionTexts.size(), 10u);
             EXPECT_EQ(r.choiceCounts.front(), 5u);
             EXPECT_EQ(r.surveyType, 1);
             r.selectedQuestions = {u"Question 2"};
         },
         CBlob().Dword(0x10000).Dword(1).Texts({u"Question 2"})},
        {kToolAverageScores, EAnalysisOptionsDialog::SurveyAverage,
         [](CAnalysisOptionsRequest& r) {
             r.selectedQuestions = {u"Question 3", u"Question 4"};
         },
         CBlob().Dword(0x10000).Dword(2).Texts({u"Question 3", u"Question 4"})},
    };
    for (const EditCase& row : cases) {
        CToolRun run(row.kind, study);
        const std::vector<BYTE> defaults = OptionsOf(run.analysis);
        // Cancel has to come first: the analysis still holds its defaults then. After OK it would
        // hold the chosen options, and the comparison with defaults would fail.
        for (INT_PTR answer : {static_cast<INT_PTR>(IDCANCEL), static_cast<INT_PTR>(IDOK)}) {
            ScriptedDialog dialog([&](CAnalysisOptionsRequest& request) {
                EXPECT_EQ(request.dialog, row.dialog) << "tool " << row.kind;
                // The cast brings both sides to the same interface pointer type; with several
                // bases the address of the study object itself could differ.
                EXPECT_EQ(request.project, static_cast<ITavexHostProject*>(&study));
                row.choose(request);
                return answer;
            });
            EXPECT_EQ(run.analysis->EditOptions(0x0409, CComVariant(7)), answer == IDOK ? S_OK : S_FALSE);
            EXPECT_EQ(OptionsOf(run.analysis), answer == IDOK ? row.expected.bytes : defaults) << "tool " << row.kind;
        }
    }
}

TEST_F(OptionsTest, AnalysesWithoutADialogDoNotOpenOne)
{
    ScriptedDialog dialog([](CAnalysisOptionsRequest&) {
        ADD_FAILURE() << "no dialog expected";
        return static_cast<INT_PTR>(IDOK);
    });
    CToolRun sus(kToolSus, study);
    // Both analyses report that they have no options, yet their answers differ: the usability
    // scale says S_FALSE, as after a cancelled dialog, and task scores say E_FAIL.
    EXPECT_EQ(sus.analysis->EditOptions(0x0409, CComVariant()), S_FALSE);
    VARIANT_BOOL has = VARIANT_TRUE;
    sus.analysis->HasOptions(&has);
    EXPECT_EQ(has, VARIANT_FALSE);
    CToolRun scores(kToolTaskScores, study);
    EXPECT_EQ(scores.analysis->EditOptions(0x0409, CComVariant()), E_FAIL);
}

} // namespace
