// The marker and task set-up dialogs over a study of the test's own: the
// lists they take from it, what they load and store, and OK's checks.
#include <eventreaders/AnnotationSetupDialogs.h>
#include <eventreaders/testing/AnnotationHost.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;

namespace {

// Holds the study and replaces two process-wide hooks: the message box handler, which records
// texts, and the modal hook, which drives a dialog in place of a user. A test calls Hook first and
// then runs the set-up function, whose dialog executes the steps.
class AnnotationSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Type 1 has no definition on purpose: it must be listed after types 0 and 2, and as "B"
        // alone, without a dash.
        study.markerTypes = {{0, {QStringLiteral("A"), QStringLiteral("Error")}},
                             {1, {QStringLiteral("B"), QString()}},
                             {2, {QStringLiteral("C"), QStringLiteral("Help")}}};
        // Labels number upwards from the lowest value, so Low is 1 and High is 2. The task scale
        // below starts at 0, which makes Failed 0 and Done 1.
        study.markerScoreLowest = 1;
        study.markerScoreLabels = {QStringLiteral("Low"), QStringLiteral("High")};
        study.tasks = {{7, {QStringLiteral("Log in"), {}}}, {9, {QStringLiteral("Pay"), {}}}};
        study.taskScoreLowest = 0;
        study.taskScoreLabels = {QStringLiteral("Failed"), QStringLiteral("Done")};
        // Answering IDOK at once keeps a refused OK from waiting for a user. The handler captures
        // this fixture, so it must be taken out again before the fixture goes away.
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        tavex::SetMessageBoxHandler(m_previous);
    }
    // The steps are copied into the hook because it runs later, when the dialog opens. If they
    // leave the dialog visible, it is cancelled, so a run cannot hang on a dialog that nobody
    // closes.
    void Hook(const std::function<void(CDialog&)>& steps)
    {
        CDialog::SetModalHook([steps](CDialog* d) {
            steps(*d);
            if (d->GetWidget() && d->GetWidget()->isVisible())
                d->EndDialog(IDCANCEL);
        });
    }
    // The cast is unchecked: the id must belong to a check list of the dialog.
    static CCheckListCtrl* List(CDialog& d, int id) { return static_cast<CCheckListCtrl*>(d.GetDlgItem(id)); }
    // One string per row in display order, with " [x]" after a checked one, so a single comparison
    // covers texts, order and checks.
    static QStringList Rows(CDialog& d, int id)
    {
        QStringList rows;
        CCheckListCtrl* list = List(d, id);
        for (int i = 0; i < list->GetItemCount(); ++i)
            rows << list->GetItemText(i, 0).toQString() + (list->GetCheck(i) ? QStringLiteral(" [x]") : QString());
        return rows;
    }
    static void Click(CDialog& d, int id)
    {
        qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(id))->click();
        // Handles events the click has queued before the next step looks at the dialog.
        QCoreApplication::processEvents();
    }
    static bool Enabled(CDialog& d, int id) { return d.GetDlgItemWidget(id)->isEnabled(); }
    static void Shot(CDialog& d, const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
        QDir().mkpath(dir);
        d.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    AnnotationProject study;
    // Texts of the message boxes shown, in order.
    std::vector<QString> boxes;

private:
    tavex::MessageBoxHandler m_previous;
};

} // namespace

TEST_F(AnnotationSetupTest, MarkerListsComeFromTheStudyAndTheStoredChoicesCheckTheirRows)
{
    MarkerCriteria criteria;
    criteria.allEvents = false;
    // Type n is bit n of the mask, so this is 2 + 4 = 6: B and C are checked and A is not.
    criteria.typeMask = (1u << 1) | (1u << 2);
    criteria.creatorNames = {CString(u"ALICE")};
    // Only the type and creator tests are switched on; the score test stays off, which is why its
    // list is expected to be disabled.
    criteria.criteriaFlags = kMarkerTestType | kMarkerTestCreator;
    Hook([](CDialog& d) {
        // Types with a definition first, each group in id order.
        EXPECT_EQ(Rows(d, 1122), (QStringList{"A - Error", "C - Help [x]", "B [x]"}));
        // A stored creator in other case still checks its row.
        EXPECT_EQ(Rows(d, 1123), (QStringList{"Alice [x]", "Bob"}));
        EXPECT_EQ(Rows(d, 1125), (QStringList{"Score not set", "Low (1)", "High (2)"}));
        EXPECT_TRUE(Enabled(d, 1122));
        EXPECT_FALSE(Enabled(d, 1125)) << "the score switch is off";
        EXPECT_FALSE(Enabled(d, 1104));
        Shot(d, QStringLiteral("marker_setup"));
        // A switch turned off keeps its checks.
        Click(d, 201);
        // The second click on 201 turns the switch on again, so OK stores the types with their
        // test active.
        EXPECT_FALSE(Enabled(d, 1122));
        EXPECT_EQ(Rows(d, 1122).filter(QStringLiteral("[x]")).size(), 2);
        Click(d, 201);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunMarkerSetup(criteria, &study, 0x0409, {CString(u"Alice"), CString(u"Bob")}, nullptr), S_OK);
    EXPECT_EQ(criteria.typeMask, (1u << 1) | (1u << 2));
    // The stored name takes the spelling of the list passed in, so "ALICE" comes back as "Alice".
    EXPECT_EQ(criteria.creatorNames, std::vector<CString>{CString(u"Alice")});
}

TEST_F(AnnotationSetupTest, OkRefusesASwitchWithNothingCheckedUnderIt)
{
    struct Case {
        const char* what;
        int switchId;
        const char* message;
    };
    for (const Case& c : {Case{"types", 201, "At least one marker type must be selected"},
                          Case{"scores", 205, "At least one score value must be selected."},
                          Case{"creators", 202, "At least one creator must be selected."}}) {
        SCOPED_TRACE(c.what);
        // The fixture lives through all three cases, so texts of the previous one must go before
        // the count is checked.
        boxes.clear();
        MarkerCriteria criteria;
        criteria.allEvents = false;
        Hook([&](CDialog& d) {
            // The criteria start with no test switched on, so one click turns the switch on while
            // its list has nothing checked.
            Click(d, c.switchId);
            Click(d, IDOK);
        });
        // The refused OK leaves the dialog open, Hook then cancels it, and the cancel is reported
        // as S_FALSE.
        EXPECT_EQ(RunMarkerSetup(criteria, &study, 0x0409, {CString(u"Alice")}, nullptr), S_FALSE);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], QString::fromLatin1(c.message));
    }
}

TEST_F(AnnotationSetupTest, TaskListsUseTheLastTasksScaleAndDropWhatTheStudyLacks)
{
    TaskCriteria criteria;
    criteria.allEvents = false;
    // Task 42 is not in the study and score 5 is outside the 0 to 1 scale. Neither has a row to
    // check, so after OK only task 9 and score 1 remain.
    criteria.taskIds = {9, 42};
    criteria.scoreValues = {1, 5};
    Hook([](CDialog& d) {
        EXPECT_EQ(Rows(d, 208), (QStringList{"Log in", "Pay [x]"}));
        EXPECT_EQ(Rows(d, 209), (QStringList{"Score not set", "Failed (0)", "Done (1) [x]"}));
        EXPECT_FALSE(qobject_cast<QLabel*>(d.GetDlgItemWidget(IDC_SEARCH_SENTENCE))->text().isEmpty());
        Shot(d, QStringLiteral("task_setup"));
        Click(d, IDOK);
    });
    EXPECT_EQ(RunTaskSetup(criteria, &study, 0x0409, nullptr), S_OK);
    EXPECT_EQ(criteria.taskIds, std::vector<int>{9});
    EXPECT_EQ(criteria.scoreValues, std::vector<int>{1});
    // Without a study every list stays empty, "Score not set" included.
    Hook([](CDialog& d) {
        EXPECT_TRUE(Rows(d, 208).isEmpty());
        EXPECT_TRUE(Rows(d, 209).isEmpty());
    });
    // These steps never press OK, so the result is that of Hook's cancel.
    EXPECT_EQ(RunTaskSetup(criteria, nullptr, 0x0409, nullptr), S_FALSE);
}
