// The progress manager without a dialog on screen: nesting, work and learned
// costs, refresh periods and the stored values.
#include "ControlsTestSupport.h"

#include <controls/ProgressManager_p.h>
#include <controls/ProgressScope.h>

#include <platform/win/Registry.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using controls_test::TestTickClock;

// Runs progress scopes against the one manager behind them, with time driven by a test clock, and
// reads the results back from the manager's work counters and its thread's task list. A scope
// opens a task, adds and completes work, and ends through Finish or its destructor; the manager
// turns the ticks that passed into a cost in milliseconds per unit. Because the manager is shared,
// it is reset before and after each test. A test that expects a certain cost must advance the
// clock before the call that completes the work or ends the scope.
class ProgressScopeTest : public ::testing::Test
{
protected:
    void SetUp() override { CProgressManager::ResetForTests(); }
    void TearDown() override
    {
        // Posted events are delivered before the reset, so that none is left to run during the
        // next test.
        QCoreApplication::sendPostedEvents();
        CProgressManager::ResetForTests();
    }
    CProgressManager& Manager() { return CProgressManager::Instance(); }
    TestTickClock clock;
};

// Size and type are passed separately so that a test can store values the loader must reject. A
// failed ASSERT leaves only this helper; the calling test goes on.
void WriteBinary(LPCWSTR name, const void* data, DWORD size, DWORD type = REG_BINARY)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\ProgressDlg", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

// Gives -1 when the key cannot be opened, a value no learned cost or amount takes, so a failed
// read cannot pass for a stored zero.
double ReadDouble(LPCWSTR name)
{
    HKEY key = nullptr;
    double value = -1;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\ProgressDlg", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return value;
    DWORD type = 0, size = sizeof(value);
    RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return value;
}

TEST_F(ProgressScopeTest, NestedScopeStartsWithWhatIsShownAndEachEndsOnce)
{
    CProgressScope outer(1000);
    outer.SetText(u"Copying files");
    outer.SetPercent(40);
    outer.ShowCancelButton(true);
    {
        CProgressScope inner(0);
        EXPECT_EQ(inner.GetTaskInfo().text, CString(u"Copying files"));
        EXPECT_EQ(inner.GetTaskInfo().percent, 40);
        EXPECT_TRUE(inner.GetTaskInfo().cancelShown);
        // The innermost scope stands at the front of the task list, and ending it brings the outer
        // one back there.
        EXPECT_EQ(Manager().GetThread()->m_tasks.front(), &inner.GetTaskInfo());
        EXPECT_TRUE(inner.Finish());
        EXPECT_FALSE(inner.Finish());
        EXPECT_EQ(Manager().GetThread()->m_tasks.front(), &outer.GetTaskInfo());
    }
    EXPECT_TRUE(outer.Finish());
    // The thread goes with the last scope, so a pointer from GetThread must not be kept past that
    // point.
    EXPECT_EQ(Manager().GetThread(), nullptr);
    EXPECT_FALSE(outer.Finish());
}

TEST_F(ProgressScopeTest, OnlyTheOutermostScopeAnnouncesWorkButAnyScopeCompletesIt)
{
    CProgressScope outer(1000);
    outer.AddWork(PROGRESS_WORK_COPY_BYTES, 100);
    {
        CProgressScope inner(1000);
        // These 50 units are dropped because a scope is already open: the total stays 100.
        // Completing 40 from the inner scope still counts, which leaves 60.
        inner.AddWork(PROGRESS_WORK_COPY_BYTES, 50);
        EXPECT_EQ(Manager().GetWork(PROGRESS_WORK_COPY_BYTES).total, 100);
        clock.Advance(200);
        inner.CompleteWork(PROGRESS_WORK_COPY_BYTES, 40);
    }
    const auto work = Manager().GetWork(PROGRESS_WORK_COPY_BYTES);
    EXPECT_EQ(work.left, 60);
    EXPECT_EQ(work.done, 40);
    EXPECT_DOUBLE_EQ(work.cost, 5.0); // 200 ms over 40 units
    // T = 100 x 5, R = 60 x 5: 40 % done, 1.2 x 300 ms plus a second left.
    CProgDlgThread* thread = Manager().GetThread();
    EXPECT_EQ(thread->m_overallPercent, 40);
    EXPECT_EQ(thread->m_remaining, 1360);
}

TEST_F(ProgressScopeTest, CompletingMoreThanIsLeftCountsOnlyWhatIsLeft)
{
    CProgressScope scope(1000);
    scope.AddWork(PROGRESS_WORK_MEDIA_BYTES, 10);
    clock.Advance(100);
    scope.CompleteWork(PROGRESS_WORK_MEDIA_BYTES, 25);
    auto work = Manager().GetWork(PROGRESS_WORK_MEDIA_BYTES);
    EXPECT_EQ(work.left, 0);
    EXPECT_EQ(work.done, 10);
    EXPECT_DOUBLE_EQ(work.cost, 10.0);
    // Nothing left: the time still raises the cost of what was done.
    clock.Advance(50);
    // The 50 ms are added to the 100 ms already spent on the 10 finished units: 150 / 10 = 15.
    scope.CompleteWork(PROGRESS_WORK_MEDIA_BYTES, 5);
    work = Manager().GetWork(PROGRESS_WORK_MEDIA_BYTES);
    EXPECT_EQ(work.done, 10);
    EXPECT_DOUBLE_EQ(work.cost, 15.0);
}

TEST_F(ProgressScopeTest, ACostThatWouldBecomeZeroBecomesATenth)
{
    // The cost starts at zero instead of the usual 5.0, so neither the old cost nor the measured 0
    // ms over 10 units can keep the result above zero.
    Manager().SetWork(PROGRESS_WORK_SEARCH_HITS, {0, 0, 0, 0.0});
    CProgressScope scope(1000);
    scope.AddWork(PROGRESS_WORK_SEARCH_HITS, 10);
    scope.CompleteWork(PROGRESS_WORK_SEARCH_HITS, 10); // no time passed
    EXPECT_DOUBLE_EQ(Manager().GetWork(PROGRESS_WORK_SEARCH_HITS).cost, 0.1);
}

TEST_F(ProgressScopeTest, PausedTimingAndUnknownKindsAreNotLearned)
{
    CProgressScope scope(1000);
    scope.AddWork(PROGRESS_WORK_SORT, 10);
    scope.AddWork(12, 10);
    scope.PauseTiming();
    clock.Advance(500);
    // Completing work while timing is paused changes nothing, not even the amount left, which
    // stays 10.
    scope.CompleteWork(PROGRESS_WORK_SORT, 5);
    EXPECT_EQ(Manager().GetWork(PROGRESS_WORK_SORT).left, 10);
    scope.ResumeTiming();
    // Kind 12 is not one the manager knows; both calls with it are ignored and leave the cost of
    // the sort work at 5.0.
    scope.CompleteWork(12, 5);
    EXPECT_DOUBLE_EQ(Manager().GetWork(PROGRESS_WORK_SORT).cost, 5.0);
}

TEST_F(ProgressScopeTest, TheLastScopeLearnsFromWorkLeftUnlessCancelled)
{
    {
        CProgressScope scope(1000);
        scope.AddWork(PROGRESS_WORK_ARCHIVE_BYTES, 20);
        scope.AddWork(PROGRESS_WORK_VERIFY_BYTES, 10);
        // Nothing is completed here, so the scope's end counts all the work left as done: 300 ms /
        // 20 = 15 and 300 ms / 10 = 30. Total and left then return to zero, while done is kept for
        // later averages.
        clock.Advance(300);
    }
    auto archive = Manager().GetWork(PROGRESS_WORK_ARCHIVE_BYTES);
    auto verify = Manager().GetWork(PROGRESS_WORK_VERIFY_BYTES);
    EXPECT_DOUBLE_EQ(archive.cost, 15.0); // the same 300 ms for each kind
    EXPECT_DOUBLE_EQ(verify.cost, 30.0);
    EXPECT_EQ(archive.total, 0);
    EXPECT_EQ(archive.left, 0);
    EXPECT_EQ(archive.done, 20);

    {
        CProgressScope scope(1000);
        scope.AddWork(PROGRESS_WORK_ARCHIVE_BYTES, 20);
        clock.Advance(3000);
        // Declared after the scope, so the lock is released before the scope's destructor runs.
        // Cancelling keeps the 3000 ms out of the average but still clears what was announced.
        std::lock_guard<std::mutex> tasks(Manager().m_taskLock);
        const_cast<ProgressTaskInfo&>(scope.GetTaskInfo()).cancelled = true;
    }
    archive = Manager().GetWork(PROGRESS_WORK_ARCHIVE_BYTES);
    EXPECT_DOUBLE_EQ(archive.cost, 15.0);
    EXPECT_EQ(archive.left, 0);
    EXPECT_EQ(archive.total, 0);
}

TEST_F(ProgressScopeTest, RefreshPeriodIsSetOnlyFromOneToAThousand)
{
    // Each call returns the period in force before it, or -1 when no scope is open. A refused
    // value shows only in the following call, which still returns the old period.
    EXPECT_EQ(SetProgressRefreshPeriod(150), -1);
    CProgressScope scope(1000);
    EXPECT_EQ(SetProgressRefreshPeriod(150), 1000);
    EXPECT_EQ(SetProgressRefreshPeriod(1000), 150);
    EXPECT_EQ(SetProgressRefreshPeriod(0), 1000);
    EXPECT_EQ(SetProgressRefreshPeriod(-1), 1000);
    EXPECT_EQ(SetProgressRefreshPeriod(1001), 1000);
    EXPECT_EQ(SetProgressRefreshPeriod(1), 1000);
    EXPECT_EQ(SetProgressRefreshPeriod(0), 1);
}

TEST_F(ProgressScopeTest, LearnedValuesComeFromEightByteBinariesAndWorkDoneIsSavedCapped)
{
    const double cost = 7.5, done = 12000;
    const DWORD notBinary = 3;
    const BYTE shortValue[4] = {1, 2, 3, 4};
    WriteBinary(u"WorkCost(0)", &cost, 8);
    WriteBinary(u"WorkDone(0)", &done, 8);
    WriteBinary(u"WorkCost(1)", &notBinary, 4, REG_DWORD);
    WriteBinary(u"WorkCost(2)", shortValue, 4);
    // Eight bytes long but of the wrong type: size and type must both match, or the kind keeps its
    // default of 5.0.
    WriteBinary(u"WorkCost(3)", &cost, 8, REG_DWORD);
    // Drops the manager already in memory, so that the next access loads the values just written.
    CProgressManager::ResetForTests();
    EXPECT_DOUBLE_EQ(Manager().GetWork(0).cost, 7.5);
    EXPECT_DOUBLE_EQ(Manager().GetWork(0).done, 12000);
    for (UINT kind : {1u, 2u, 3u})
        EXPECT_DOUBLE_EQ(Manager().GetWork(kind).cost, 5.0) << kind;

    Manager().SaveLearned();
    // The cap applies on saving only: 12000 is loaded whole and written back as 5000. A smaller
    // stored amount lets new timings move the cost more.
    EXPECT_DOUBLE_EQ(ReadDouble(u"WorkDone(0)"), 5000);
    EXPECT_DOUBLE_EQ(ReadDouble(u"WorkCost(0)"), 7.5);
    EXPECT_DOUBLE_EQ(ReadDouble(u"WorkCost(8)"), 5.0);
    EXPECT_DOUBLE_EQ(ReadDouble(u"WorkDone(8)"), 0.0);
}

TEST_F(ProgressScopeTest, WorkWithoutAnyScopeIsIgnored)
{
    CProgressScope scope(1000);
    scope.Finish();
    // The scope object still exists but its task has ended, so both calls must leave the counters
    // at zero.
    scope.AddWork(PROGRESS_WORK_COPY_BYTES, 10);
    scope.CompleteWork(PROGRESS_WORK_COPY_BYTES, 10);
    EXPECT_EQ(Manager().GetWork(PROGRESS_WORK_COPY_BYTES).total, 0);
    EXPECT_EQ(Manager().GetWork(PROGRESS_WORK_COPY_BYTES).done, 0);
}

TEST_F(ProgressScopeTest, RunWithProgressHandsBackResultAndException)
{
    const int result = RunWithProgress([] {
        CProgressScope scope(0);
        return 42;
    });
    EXPECT_EQ(result, 42);
    // The exception must reach the caller with its own type, and no progress thread may remain
    // after either call.
    EXPECT_THROW(RunWithProgress([] { throw std::runtime_error("stopped"); }), std::runtime_error);
    EXPECT_EQ(Manager().GetThread(), nullptr);
}

} // namespace
