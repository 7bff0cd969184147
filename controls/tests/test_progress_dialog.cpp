// The progress dialog on the GUI thread while the work runs on a worker:
// the delay, the main window's disabling, nesting on screen, cancel, Escape,
// and the owner of message boxes.
#include "ControlsTestSupport.h"

#include <controls/ProgressManager_p.h>
#include <controls/ProgressScope.h>
#include <controls/ProgressUIDlg_p.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/GuiThread.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using controls_test::SaveShot;
using controls_test::TestTickClock;
using tavex::win::RunOnGuiThread;

// Runs progress scopes on a worker through RunWithProgress while the GUI thread serves the dialog.
// Each work function moves the test clock, sleeps in Settle so that posted updates are handled,
// and then looks at the widgets through RunOnGuiThread. Some results are checked there, others are
// kept in locals and checked once the work has ended. The progress manager is reset before and
// after each test, so no scope or dialog state passes from one to the next.
class ProgressDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CProgressManager::ResetForTests();
        main.setObjectName(QStringLiteral("main"));
        main.resize(800, 600);
        main.show();
        tavex::win::SetAppMainWidget(&main);
    }
    void TearDown() override
    {
        // The main widget is unregistered before the fixture destroys it, and events still posted
        // are delivered while the window and the manager's state exist.
        tavex::win::SetAppMainWidget(nullptr);
        QCoreApplication::sendPostedEvents();
        CProgressManager::ResetForTests();
    }

    // Worker side: waits until the GUI thread served what was posted.
    static void Settle() { QThread::msleep(250); }

    static CProgressUIDlg* VisibleDialog()
    {
        CProgressUIDlg* shown = nullptr;
        // Widgets may be touched only on the GUI thread. The result is null when there is no
        // progress thread, no dialog yet, or a hidden one.
        RunOnGuiThread([&] {
            if (CProgDlgThread* thread = CProgressManager::Instance().GetThread())
                if (thread->GetDialog() && thread->GetDialog()->isVisible())
                    shown = thread->GetDialog();
        });
        return shown;
    }

    // Finds a control by its id, which is its object name in decimal. A missing control or one of
    // another type gives null.
    template <class T> static T* Child(QWidget* dialog, UINT id) { return dialog->findChild<T*>(QString::number(id)); }

    // The delays follow this clock and not real time, so the sleep in Settle does not bring the
    // dialog closer.
    TestTickClock clock;
    QWidget main;
};

TEST_F(ProgressDialogTest, AScopeEndingBeforeItsDelayShowsNothingButDisablesTheMainWindowMeanwhile)
{
    // Both flags start at the value that would fail, so a work function that never ran could not
    // pass.
    bool disabled = false;
    bool shown = true;
    RunWithProgress([&] {
        CProgressScope scope(500);
        scope.SetText(u"Quick");
        // Leaves the scope 100 ms short of its delay of 500.
        clock.Advance(400);
        Settle();
        RunOnGuiThread([&] { disabled = !main.isEnabled(); });
        shown = VisibleDialog() != nullptr;
    });
    EXPECT_TRUE(disabled);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(QApplication::activeWindow(), &main);
    SaveShot(&main, QStringLiteral("progress_main_after_quick_scope"));
}

TEST_F(ProgressDialogTest, DelayZeroShowsAfterTwoHundredMillisecondsAndMinusOneNever)
{
    bool before = true, after = false;
    RunWithProgress([&] {
        CProgressScope scope(0);
        scope.SetTitle(u"Importing recordings");
        scope.SetText(u"Session 1");
        scope.SetPercent(30);
        clock.Advance(199);
        Settle();
        before = VisibleDialog() != nullptr;
        // 199 ms were not enough; these two bring the clock to 201, just past the 200 ms that even
        // a delay of zero waits.
        clock.Advance(2);
        Settle();
        CProgressUIDlg* dialog = VisibleDialog();
        after = dialog != nullptr;
        if (dialog)
            RunOnGuiThread([&] {
                EXPECT_EQ(Child<QLabel>(dialog, IDC_PROGRESS_TEXT)->text(), QStringLiteral("Session 1"));
                EXPECT_EQ(Child<QProgressBar>(dialog, IDC_PROGRESS_BAR)->value(), 30);
                // The scope never asked for a Cancel button, so it stays hidden.
                EXPECT_FALSE(Child<QPushButton>(dialog, IDCANCEL)->isVisible());
                SaveShot(dialog, QStringLiteral("progress_shown"));
            });
    });
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);

    bool never = false;
    RunWithProgress([&] {
        // This is minus one as an unsigned number and means no dialog at all, even after 100
        // seconds on the clock.
        CProgressScope scope(0xFFFFFFFF);
        clock.Advance(100000);
        Settle();
        never = VisibleDialog() == nullptr;
    });
    EXPECT_TRUE(never);
}

TEST_F(ProgressDialogTest, NestedScopeShowsItsParentsTextsUntilItSetsItsOwn)
{
    RunWithProgress([&] {
        CProgressScope outer(0);
        outer.SetText(u"Saving project");
        outer.SetPercent(10);
        outer.ShowCancelButton(true);
        clock.Advance(300);
        Settle();
        CProgressUIDlg* dialog = VisibleDialog();
        // A failed ASSERT leaves only this lambda: the scope closes, RunWithProgress returns, and
        // the rest of the test body still runs.
        ASSERT_NE(dialog, nullptr);
        {
            CProgressScope inner(0);
            // The inner scope sets a percentage and hides Cancel but gives no text, so the outer
            // text has to stay.
            inner.SetPercent(80);
            inner.ShowCancelButton(false);
            Settle();
            RunOnGuiThread([&] {
                EXPECT_EQ(Child<QLabel>(dialog, IDC_PROGRESS_TEXT)->text(), QStringLiteral("Saving project"));
                EXPECT_EQ(Child<QProgressBar>(dialog, IDC_PROGRESS_BAR)->value(), 80);
                EXPECT_FALSE(Child<QPushButton>(dialog, IDCANCEL)->isVisible());
                SaveShot(dialog, QStringLiteral("progress_nested"));
            });
            inner.SetText(u"Zipping");
            Settle();
            RunOnGuiThread(
                [&] { EXPECT_EQ(Child<QLabel>(dialog, IDC_PROGRESS_TEXT)->text(), QStringLiteral("Zipping")); });
        }
        // The inner scope has ended at the brace above; the wait lets the GUI thread show the
        // outer scope's values again.
        Settle();
        RunOnGuiThread([&] {
            // Percent and Cancel come back at once, the text only when set again.
            EXPECT_EQ(Child<QProgressBar>(dialog, IDC_PROGRESS_BAR)->value(), 10);
            EXPECT_TRUE(Child<QPushButton>(dialog, IDCANCEL)->isVisible());
            EXPECT_EQ(Child<QLabel>(dialog, IDC_PROGRESS_TEXT)->text(), QStringLiteral("Zipping"));
            SaveShot(dialog, QStringLiteral("progress_after_nested"));
        });
    });
}

TEST_F(ProgressDialogTest, CancelReachesEveryScopeAndTheDialogStaysAway)
{
    bool outerCancelled = false, innerCancelled = false, laterCancelled = false, reappeared = true;
    RunWithProgress([&] {
        CProgressScope outer(0);
        outer.ShowCancelButton(true);
        // This scope says nothing about Cancel, and the button its parent asked for stays usable.
        CProgressScope inner(0);
        clock.Advance(300);
        Settle();
        CProgressUIDlg* dialog = VisibleDialog();
        ASSERT_NE(dialog, nullptr);
        RunOnGuiThread([&] {
            SaveShot(dialog, QStringLiteral("progress_with_cancel"));
            QTest::mouseClick(Child<QPushButton>(dialog, IDCANCEL), Qt::LeftButton);
        });
        Settle();
        outerCancelled = outer.IsCancelled();
        innerCancelled = inner.IsCancelled();
        // A scope opened after the click must report the cancel from its start, without another
        // click.
        CProgressScope later(0);
        laterCancelled = later.IsCancelled();
        // Far beyond the 200 ms that would normally bring the dialog up, so its absence comes from
        // the cancel.
        clock.Advance(1000);
        Settle();
        reappeared = VisibleDialog() != nullptr;
    });
    EXPECT_TRUE(outerCancelled);
    EXPECT_TRUE(innerCancelled);
    EXPECT_TRUE(laterCancelled);
    EXPECT_FALSE(reappeared);
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(ProgressDialogTest, EscapeWithCancelHiddenDoesNothing)
{
    bool stillShown = false, cancelled = true;
    RunWithProgress([&] {
        CProgressScope scope(0);
        scope.SetText(u"Cannot be stopped");
        clock.Advance(300);
        Settle();
        CProgressUIDlg* dialog = VisibleDialog();
        ASSERT_NE(dialog, nullptr);
        RunOnGuiThread([&] {
            QTest::keyClick(dialog, Qt::Key_Escape);
            // Closing the window is a second way out besides Escape, and with Cancel hidden
            // neither may cancel the work or hide the dialog.
            dialog->close();
        });
        Settle();
        stillShown = VisibleDialog() != nullptr;
        cancelled = scope.IsCancelled();
        if (stillShown)
            RunOnGuiThread([&] { SaveShot(dialog, QStringLiteral("progress_after_escape")); });
    });
    EXPECT_TRUE(stillShown);
    EXPECT_FALSE(cancelled);
}

TEST_F(ProgressDialogTest, OverallGroupAndRemainingTimeFollowTheWork)
{
    RunWithProgress([&] {
        CProgressScope scope(0);
        scope.ShowOverallProgress(true);
        scope.ShowElapsedTime(true);
        scope.AddWork(PROGRESS_WORK_COPY_BYTES, 100);
        clock.Advance(200);
        // 40 of 100 units done gives the 40 on the overall bar.
        scope.CompleteWork(PROGRESS_WORK_COPY_BYTES, 40);
        clock.Advance(100);
        Settle();
        CProgressUIDlg* dialog = VisibleDialog();
        ASSERT_NE(dialog, nullptr);
        RunOnGuiThread([&] {
            EXPECT_TRUE(Child<QProgressBar>(dialog, IDC_PROGRESS_OVERALL_BAR)->isVisible());
            EXPECT_EQ(Child<QProgressBar>(dialog, IDC_PROGRESS_OVERALL_BAR)->value(), 40);
            // 1.2 x 300 ms plus a second.
            EXPECT_EQ(Child<QLabel>(dialog, IDC_PROGRESS_REMAINING)->text(), QStringLiteral("0:00:01"));
            EXPECT_TRUE(Child<QLabel>(dialog, IDC_PROGRESS_ELAPSED)->isVisible());
            // Times are shown in whole seconds: 300 ms have passed and read as zero, while the
            // estimate of 1360 ms reads as one second.
            EXPECT_EQ(Child<QLabel>(dialog, IDC_PROGRESS_ELAPSED)->text(), QStringLiteral("0:00:00"));
            SaveShot(dialog, QStringLiteral("progress_overall"));
        });
    });
}

TEST_F(ProgressDialogTest, MessageBoxesDuringProgressBelongToTheDialogOrTheMainWindow)
{
    QWidget* before = nullptr;
    QWidget* during = nullptr;
    QWidget* handle = nullptr;
    QWidget* dialogWidget = nullptr;
    RunWithProgress([&] {
        CProgressScope scope(0);
        // With no time to wait and the dialog not yet due, the main window is the parent.
        before = GetProgressParentWindow(0);
        clock.Advance(300);
        // There is no Settle after the clock moved, so this call itself has to wait, up to its
        // limit of 2000, for the dialog to appear.
        during = GetProgressParentWindow(2000);
        handle = GetProgressParentHwnd(2000);
        // Kept only to compare addresses once the work has ended; it is not dereferenced there, as
        // the dialog need not exist any longer.
        dialogWidget = VisibleDialog();
    });
    EXPECT_EQ(before, &main);
    ASSERT_NE(dialogWidget, nullptr);
    EXPECT_EQ(during, dialogWidget);
    EXPECT_EQ(handle, dialogWidget);
    EXPECT_EQ(GetProgressParentWindow(0), &main);
    // Without a dialog the two functions differ: the window falls back to the main window, the
    // handle is null.
    EXPECT_EQ(GetProgressParentHwnd(0), nullptr);
}

} // namespace
