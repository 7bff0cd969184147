// The recording method sheet over a view: the file page's processing rule
// and checks, the capture page's timeout and corrections, the start and
// stop page's kinds, restart rule, time checks and hours.
#include "EditorFixture.h"

#include <configeditor/ConfigSummary.h>
#include <configeditor/RecordingMethodSheet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace configeditor_tests;

namespace {

// Runs the real sheet over a real view. Each test puts values into the view's session, opens one
// page through Edit, and then reads the session back to see what was stored.
class RecordingSheet : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        host.resize(600, 600);
        ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 553, 500}, &host, AFX_IDW_PANE_FIRST));
        // Called by hand because there is no frame window here to start the view's first update.
        view.OnInitialUpdate();
    }
    // Opens the sheet on the page, lets the callback drive it, then presses the button.
    INT_PTR Edit(int pageIndex, const std::function<void(CRecordingMethodPropertySheet&, QWidget*)>& drive,
                 int button = IDOK)
    {
        // Registered before the sheet opens, since EditRecordingDetails is modal and returns only
        // after the sheet has closed. The button is pressed once the callback has finished.
        OnNextSheet(
            [&](CPropertySheet& sheet) {
                // The cast relies on EditRecordingDetails opening this type of sheet.
                auto& recording = static_cast<CRecordingMethodPropertySheet&>(sheet);
                // The page is activated first, so that the active page handed to the callback is
                // the one asked for.
                recording.SetActivePage(pageIndex);
                drive(recording, recording.GetActivePage()->GetWidget());
            },
            button);
        // When OK was pressed and the result is still IDCANCEL, a check on the page has refused
        // the input.
        return view.EditRecordingDetails();
    }
    QWidget host;
    // Declared after the host so that it is destroyed first, while its parent window still exists.
    CConfigView view;
};

TEST_F(RecordingSheet, BatchProcessingWinsOverPasswordProtection)
{
    // The stored value asks for both settings, which exclude each other. The page shows batch
    // processing alone, and OK without an edit stores 2 in place of 3.
    view.GetSession().SetOutputPassword(3, 0);
    const INT_PTR result = Edit(0, [&](CRecordingMethodPropertySheet&, QWidget* page) {
        EXPECT_TRUE(Find<QCheckBox>(page, 10096)->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(page, 10058)->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(page, 10058)->isEnabled());
        Shot(page, QStringLiteral("file-page-batch"));
    });
    EXPECT_EQ(result, IDOK);
    DWORD password = 0;
    view.GetSession().GetOutputPassword(password);
    EXPECT_EQ(password, 2u);
}

TEST_F(RecordingSheet, NamesAndFoldersAreChecked)
{
    struct Case {
        const char* name;
        const char* folder;
        bool prompt;
        // Only the beginning is compared, so the rest of a message may change freely.
        const char* message; // start of the message, or null when it passes
    } const cases[] = {
        {"a:b", "/out", false, "The filename you entered (a:b)"},
        {"   ", "/out", false, "You must either enter a recording name"},
        {"a b", "c:\\out", false, nullptr},
        {"", "", true, nullptr},
        {"ok", "", false, "You must either enter an output folder name"},
        {"ok", "o|ut", false, "The folder name you entered (o|ut)"},
    };
    for (const Case& c : cases) {
        // The recorder keeps its boxes between sheets; without this, a case would count those of
        // the case before.
        recorded.boxes.clear();
        const INT_PTR result = Edit(0, [&](CRecordingMethodPropertySheet&, QWidget* page) {
            Find<QLineEdit>(page, 10014)->setText(QString::fromUtf8(c.name));
            Find<QLineEdit>(page, 10013)->setText(QString::fromUtf8(c.folder));
            // With the prompt ticked the name may stay empty, as the fourth case shows. Without
            // it, a name of blanks is refused.
            Find<QCheckBox>(page, 10031)->setChecked(c.prompt);
        });
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL) << c.name;
            // Each bad case yields exactly one message, though more than one field is filled in.
            ASSERT_EQ(recorded.boxes.size(), 1u) << c.name;
            EXPECT_TRUE(recorded.boxes[0].startsWith(QString::fromUtf8(c.message))) << recorded.boxes[0].toStdString();
        } else {
            EXPECT_EQ(result, IDOK) << c.name;
            EXPECT_TRUE(recorded.boxes.empty()) << c.name;
        }
    }
    CString name;
    view.GetSession().GetOutputFilename(name);
    // The two rows after it were refused, so "ok" must not have reached the session. The empty
    // name comes from the prompt case.
    EXPECT_EQ(name, CString(u"")); // the last that passed
}

TEST_F(RecordingSheet, TheObserverTimeoutShowsInSecondsAndIsStoredOnlyAfterAChange)
{
    // The session counts in milliseconds and the page in seconds. 5000 would be 5 but shows as 10,
    // and 600000 would be 600 but shows as 300: the display is held within limits.
    view.GetSession().SetObserverTimeOut(5000, 0);
    Edit(
        1,
        [&](CRecordingMethodPropertySheet&, QWidget* page) {
            EXPECT_EQ(Find<QLineEdit>(page, 10101)->text(), QStringLiteral("10"));
        },
        IDCANCEL);
    view.GetSession().SetObserverTimeOut(600000, 0);
    Edit(1, [&](CRecordingMethodPropertySheet&, QWidget* page) {
        EXPECT_EQ(Find<QLineEdit>(page, 10101)->text(), QStringLiteral("300"));
    });
    DWORD timeout = 0;
    view.GetSession().GetObserverTimeOut(timeout);
    // OK alone does not store the 300 on display. The larger value stays until the user changes
    // something on the page.
    EXPECT_EQ(timeout, 600000u);
    Edit(1, [&](CRecordingMethodPropertySheet&, QWidget* page) {
        // A change to another control is enough: the page is then stored as a whole, so the
        // timeout becomes the displayed 300 seconds, or 300000.
        Find<QCheckBox>(page, 9998)->click();
        Shot(page, QStringLiteral("capture-page"));
    });
    view.GetSession().GetObserverTimeOut(timeout);
    EXPECT_EQ(timeout, 300000u);
}

TEST_F(RecordingSheet, AnUnknownCameraValueIsResetWhenThePageOpensEvenOnCancel)
{
    // The page does not know this value and shows the box unticked.
    view.GetSession().SetCamera(2, 0);
    Edit(
        1,
        [&](CRecordingMethodPropertySheet&, QWidget* page) { EXPECT_FALSE(Find<QCheckBox>(page, 9997)->isChecked()); },
        IDCANCEL);
    // Starts at a value that is neither the old setting nor the expected one, so the 0 must have
    // been read from the session.
    DWORD camera = 9;
    view.GetSession().GetCamera(camera);
    // The reset happens while the page opens, so the Cancel above does not bring the 2 back.
    EXPECT_EQ(camera, 0u);
}

TEST_F(RecordingSheet, AKeyPressStartShowsMouseClickAndStoresItOnAChange)
{
    SYSTEMTIME none{};
    // The page has no choice of its own for this kind and falls back to showing "Mouse Click".
    view.GetSession().SetStart(64, none, u"", 0);
    Edit(2, [&](CRecordingMethodPropertySheet&, QWidget* page) {
        EXPECT_TRUE(Find<QRadioButton>(page, 10008)->isChecked());
        EXPECT_EQ(Find<QComboBox>(page, 10007)->currentText(), QStringLiteral("Mouse Click"));
        Shot(page, QStringLiteral("start-stop-key-press"));
    });
    DWORD kind = 0;
    view.GetSession().GetStart(kind);
    EXPECT_EQ(kind, 64u); // no change, nothing stored
    Edit(2, [&](CRecordingMethodPropertySheet&, QWidget* page) {
        Find<QLineEdit>(page, 11131)->setText(QStringLiteral("calc.exe"));
        // In Qt, setText does not emit textEdited, so the signal a typing user would cause is sent
        // by hand. The page counts as changed only through it.
        emit Find<QLineEdit>(page, 11131)->textEdited(QStringLiteral("calc.exe"));
    });
    CString app;
    view.GetSession().GetStart(kind, nullptr, &app);
    // Now that the page is stored, the kind follows the combo box on display: 64 becomes 8,
    // together with the program name.
    EXPECT_EQ(kind, 8u);
    EXPECT_EQ(app, CString(u"calc.exe"));
    EXPECT_TRUE(view.IsModified());
}

TEST_F(RecordingSheet, AnUndatedStartAndAStopAfterHoursAllowRestartUntilADateIsTicked)
{
    // The members are year, month, weekday, day, hour, minute, second and milliseconds, so this is
    // nine o'clock. For an undated start the time of day is what counts.
    SYSTEMTIME at{2026, 1, 0, 1, 9, 0, 0, 0};
    view.GetSession().SetStart(1, at, u"", 0);
    // For a stop after some hours this structure carries a length and not a moment: one hour and
    // thirty minutes, which the page shows as 1.50.
    SYSTEMTIME duration{};
    duration.wHour = 1;
    duration.wMinute = 30;
    view.GetSession().SetStop(2, duration, u"", 0);
    Edit(
        2,
        [&](CRecordingMethodPropertySheet&, QWidget* page) {
            auto* restart = Find<QCheckBox>(page, 10088);
            // A start without a date can come round again, and a stop by length does not tie it to
            // one day, so restarting is allowed.
            EXPECT_TRUE(restart->isEnabled());
            EXPECT_EQ(Find<QComboBox>(page, 10039)->currentText(), QStringLiteral("1.50"));
            restart->click();
            // An assertion and not an expectation, as the next line reads the first element.
            ASSERT_EQ(recorded.tips.size(), 1u);
            EXPECT_EQ(recorded.tips[0], 11169u);
            Find<QCheckBox>(page, 10044)->click();
            // Ticking the date makes the start a single moment. The restart choice is cleared as
            // well as disabled, so it cannot be stored unseen, and a second tip explains it.
            EXPECT_FALSE(restart->isChecked());
            EXPECT_FALSE(restart->isEnabled());
            ASSERT_EQ(recorded.tips.size(), 2u);
            EXPECT_EQ(recorded.tips[1], 11174u);
            Shot(page, QStringLiteral("start-stop-dated"));
        },
        IDCANCEL);
}

TEST_F(RecordingSheet, StartAndStopTimesAreChecked)
{
    // Whole days away from now, so a slow run cannot carry the moments across the present.
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    const QDateTime future = QDateTime::currentDateTime().addDays(2);
    // A past dated start.
    INT_PTR result = Edit(2, [&](CRecordingMethodPropertySheet&, QWidget* page) {
        Find<QRadioButton>(page, 10009)->click();
        Find<QCheckBox>(page, 10044)->click();
        // Date and time are entered in separate fields but come from one moment; the check has to
        // join them again.
        Find<QDateTimeEdit>(page, 10011)->setDate(past.date());
        Find<QDateTimeEdit>(page, 10012)->setTime(past.time());
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0], QStringLiteral("Start time is in the past."));

    // A stop a minute before the start, both dated; then equal moments pass.
    for (int offset : {-60, 0}) {
        recorded.boxes.clear();
        // The first round is refused, so the second starts from a session without its values and
        // sets every field anew.
        result = Edit(2, [&](CRecordingMethodPropertySheet&, QWidget* page) {
            Find<QRadioButton>(page, 10009)->click();
            Find<QCheckBox>(page, 10044)->click();
            Find<QDateTimeEdit>(page, 10011)->setDate(future.date());
            Find<QDateTimeEdit>(page, 10012)->setTime(future.time());
            Find<QRadioButton>(page, 10022)->click();
            Find<QCheckBox>(page, 10043)->click();
            // The offset is applied to the full moment, so a minute taken off shortly after
            // midnight also moves the date back.
            const QDateTime stop = future.addSecs(offset);
            Find<QDateTimeEdit>(page, 10024)->setDate(stop.date());
            Find<QDateTimeEdit>(page, 10025)->setTime(stop.time());
        });
        if (offset < 0) {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(recorded.boxes.size(), 1u);
            EXPECT_EQ(recorded.boxes[0], QStringLiteral("Stop time must be after the start time."));
        } else {
            // Equal moments pass: the check refuses a stop only when it lies before the start.
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(recorded.boxes.empty());
            DWORD kind = 0;
            view.GetSession().GetStart(kind);
            // With the date ticked the start is stored under its own kind, not the 1 that an
            // undated start uses.
            EXPECT_EQ(kind, 16u);
        }
    }
}

TEST_F(RecordingSheet, HoursAreStoredAsHoursAndMinutesAndNoTimeIsRefused)
{
    struct Case {
        const char* text;
        bool passes;
        WORD hours, minutes;
    } const cases[] = {
        {"1.5", true, 1, 30}, {"0.25", true, 0, 15}, {"2h", true, 2, 0}, {"abc", false, 0, 0}, {"0", false, 0, 0},
    };
    for (const Case& c : cases) {
        recorded.boxes.clear();
        const INT_PTR result = Edit(2, [&](CRecordingMethodPropertySheet&, QWidget* page) {
            Find<QRadioButton>(page, 10038)->click();
            Find<QComboBox>(page, 10039)->setEditText(QString::fromUtf8(c.text));
        });
        if (!c.passes) {
            EXPECT_EQ(result, IDCANCEL) << c.text;
            EXPECT_EQ(recorded.boxes.size(), 1u) << c.text;
            // A refused entry stores nothing, so there is no new stop to check.
            continue;
        }
        EXPECT_EQ(result, IDOK) << c.text;
        DWORD kind = 0;
        SYSTEMTIME time{};
        view.GetSession().GetStop(kind, &time);
        // Both the kind and the length are read back, since the page has to switch to a stop by
        // hours as well as store the time.
        EXPECT_EQ(kind, 2u) << c.text;
        EXPECT_EQ(time.wHour, c.hours) << c.text;
        EXPECT_EQ(time.wMinute, c.minutes) << c.text;
    }
}

TEST(Hours, ThePeriodAndTheLocaleSeparatorBothRead)
{
    // Covers one locale with a period and one with a comma as decimal sign. The period must read
    // as a decimal sign in German too, where it otherwise groups thousands.
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        int hours = 0, minutes = 0;
        ASSERT_TRUE(ReadHours(QStringLiteral("1.5"), hours, minutes));
        EXPECT_EQ(hours, 1);
        EXPECT_EQ(minutes, 30);
        // Gives "1.5" in the first round and "1,5" in the second.
        const QString local = QStringLiteral("1") + HoursSeparator() + QStringLiteral("5");
        ASSERT_TRUE(ReadHours(local, hours, minutes));
        EXPECT_EQ(minutes, 30);
        // A second separator or a letter in front makes the whole text unreadable; no part of it
        // is used.
        EXPECT_FALSE(ReadHours(QStringLiteral("1.5.1"), hours, minutes));
        EXPECT_FALSE(ReadHours(QStringLiteral("x1"), hours, minutes));
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    int hours = 0, minutes = 0;
    ASSERT_TRUE(ReadHours(QStringLiteral("2,75"), hours, minutes));
    EXPECT_EQ(hours, 2);
    // The part after the comma is three quarters of an hour, so 0.75 times 60 gives 45.
    EXPECT_EQ(minutes, 45);
    // Cleaning keeps the digits and the first separator and drops the second comma, the blank and
    // the letter.
    EXPECT_EQ(CleanHoursText(QStringLiteral("1,,5 h")), QStringLiteral("1,5"));
    // The default locale applies to the whole process, so this also keeps the German one from
    // reaching later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(CleanHoursText(QStringLiteral("abc")), QString());
}

} // namespace
