// Writes under the progress object: the real progress window to the end, on
// Cancel, on an aborted graph and on a write that cannot start; sound-only
// and nameless outputs; and a scripted progress object that shows the
// writer's calls in order.
#include <media/tests/FileWritingProgressDouble.h>
#include <media/audionotes/GraphNotify.h>
#include <media/QVXDSFileWriter.h>
#include <media/tests/ClipTimeline.h>
#include <media/tests/WriterPolling.h>

#include <timeline/QVXDSTimeline.h>
#include <timeline/tests/GraphDoubles.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/TestEnvironment.h>

#include <platform/com/ComPtr.h>
#include <platform/win/AppFolders.h>
#include <platform/win/ui/WindowTimers.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_file_writing_progress {

namespace {

// Writes short movies and tones through the writer, then checks the result, the file on disk and
// the state left in the writer, graph and progress object. The fixture gives the writer a timeline
// and settings; a test attaches a progress object and calls WriteFile, which hands that object a
// worker proc and enters its DoModal. The worker starts the graph, the caller's thread polls it,
// and the modal answer and the cancel state decide between result 1 and 0. The timeline's notice
// window changes for the run and must be back afterwards. Times are in units of 100 ns, so a
// second is 10000000.
constexpr REFERENCE_TIME kSecond = 10000000;

// The using declarations make inherited members public, so that the tests can compare the worker
// procs by address, read the timeline's pump window and set the ownership flag. Nothing is
// overridden, so the writes run the writer's own code.
class TestWriter : public QVXDSFileWriter
{
public:
    using QVXDSFileWriter::AudioWorker;
    using QVXDSFileWriter::m_bOwnsProgress;
    using QVXDSFileWriter::m_pTimeline;
    using QVXDSFileWriter::VideoWorker;
};

class WriterUnderProgress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Graph events reach a window as posted messages through this poster.
        InstallGraphNotifyPoster();
        tavex::dshow::RegisterSystemFilters();
        tavex::timeline::testing::RegisterLibraryFilters();
        m_timeline = tavex::media::testing::MakeClipTimeline(true);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // timeline.
        ASSERT_TRUE(m_timeline);
        tavex::media::testing::SetPlainAviSettings(m_settings);
        m_settings.m_bAviEncodeAudio = TRUE;
        m_writer.SetProductionSettings(&m_settings, u"Highlights", nullptr);
        m_writer.SetSource(m_timeline.get());
        // The window the timeline tells outside a write.
        m_writer.m_pTimeline->SetPumpWindow(reinterpret_cast<HWND>(&m_noticeWindow));
    }
    // The hook belongs to CDialog, not to one dialog, and the one set by WhenWriting holds a
    // reference to this fixture's writer. Left in place, it would act on a destroyed writer in a
    // later test's dialog.
    void TearDown() override { CDialog::SetModalHook({}); }

    // Once the graph runs, the step is done on the window (the GUI thread).
    static void WhenWriting(TestWriter& writer, std::function<void(CDialog*)> step)
    {
        // The step is captured by copy because it runs after this function has returned. The
        // writer is captured by reference and must outlive the dialog.
        CDialog::SetModalHook([&writer, step](CDialog* dialog) {
            // The dialog's widget is the parent, so a timer that never saw the writer running is
            // deleted with the dialog.
            auto* timer = new QTimer(dialog->GetWidget());
            QObject::connect(timer, &QTimer::timeout, [timer, &writer, step, dialog] {
                // The modal loop may turn before the worker has the graph running. Acting that
                // early would test a write that had not begun, so the tick is passed over and the
                // next one asks again.
                if (!writer.IsWriting())
                    return;
                // Stopped before the step, since the step may close the dialog or let events run,
                // and another tick would then do it twice.
                timer->stop();
                step(dialog);
            });
            timer->start(1);
        });
    }
    OAFilterState GraphState()
    {
        CComPtr<IGraphBuilder> graph;
        m_writer.GetFilterGraph(&graph);
        // State_Stopped is 0, so starting from -1 keeps a query that filled in nothing from
        // looking like a stopped graph.
        OAFilterState state = -1;
        CComQIPtr<IMediaControl>(graph.p)->GetState(0, &state);
        return state;
    }

    // Members are destroyed in reverse order, so the writer goes first, while the settings, the
    // timeline and the notice window it was given still exist. Keep m_writer last.
    QWidget m_noticeWindow;
    std::unique_ptr<QVXDSTimeline> m_timeline;
    QVXDSMovieConfig m_settings;
    TestWriter m_writer;
};

TEST_F(WriterUnderProgress, AWriteToTheEndGivesOneAndAFileTheWindowPolled)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    CFileWritingProgressDouble progress(nullptr, 2);
    m_writer.AttachProgress(&progress, FALSE);
    CString path(tavex::testing::Home() + QStringLiteral("/movie.avi"));
    // Neither 0 nor 1, so a result the writer never set cannot pass for a failed or a finished
    // write.
    int result = -1;
    EXPECT_TRUE(m_writer.WriteFile(path, &result, -1, -1));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(progress.IsFailed());
    EXPECT_FALSE(progress.IsCancelled());
    EXPECT_FALSE(m_writer.IsWriting());
    EXPECT_EQ(progress.GetBarPosition(), 0);
    // The notices went to the progress window for the run, and back after.
    EXPECT_EQ(m_writer.m_pTimeline->m_hPumpWnd, reinterpret_cast<HWND>(&m_noticeWindow));

    // The window polled the writer while it ran, up to the end: the time
    // the AVI has been written to.
    const std::vector<REFERENCE_TIME>& shown = progress.GetShownPositions();
    // Fatal, because front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    ASSERT_GE(shown.size(), 2u);
    // Sorted positions could still all be equal; this asks that the position really moved during
    // the write.
    EXPECT_LT(shown.front(), shown.back());
    // Within a frame (30 per second) of the end.
    EXPECT_NEAR(double(shown.back()), double(2 * kSecond), double(kSecond / 30));
    EXPECT_TRUE(progress.GetTimeText().qt().contains(QStringLiteral(" of 2 seconds (")))
        << progress.GetTimeText().qt().toStdString();

    const auto probed = tavex::dshow::testing::Probe(path.qt());
    // One video and one sound stream, since the fixture turned sound encoding on. A wrong count
    // has to end the test before streams[0] is read.
    ASSERT_EQ(probed.streams.size(), 2u);
    EXPECT_NEAR(probed.streams[0].seconds, 2.0, 0.05);
    // Two seconds at 30 frames per second make 60 frames, so one dropped or doubled frame fails
    // here even where the length above is within its tolerance.
    EXPECT_EQ(tavex::dshow::testing::ProbeFrameTimes(path.qt()).size(), 60u);
}

TEST_F(WriterUnderProgress, CancelWhileWritingStopsTheGraphAndGivesZero)
{
    CFileWritingProgressDouble progress(nullptr, 2);
    m_writer.AttachProgress(&progress, FALSE);
    WhenWriting(m_writer, [](CDialog* dialog) {
        // The button is found by its object name, the decimal text of its command ID. Clicking it
        // takes the same way as a user's click, through the dialog's own handling.
        auto* cancel = dialog->GetWidget()->findChild<QPushButton*>(QString::number(IDCANCEL));
        // This returns from the lambda only. Without the button the write would run on to its end
        // and the expectations after WriteFile would fail as well.
        ASSERT_TRUE(cancel);
        cancel->click();
    });
    CString path(tavex::testing::Home() + QStringLiteral("/cancelled.avi"));
    int result = -1;
    EXPECT_FALSE(m_writer.WriteFile(path, &result, -1, -1));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_FALSE(progress.IsFailed());
    EXPECT_FALSE(m_writer.IsWriting());
    // Asked after WriteFile has returned: a cancelled write must not leave its graph running
    // behind the caller's back.
    EXPECT_EQ(GraphState(), State_Stopped);
    EXPECT_EQ(m_writer.m_pTimeline->m_hPumpWnd, reinterpret_cast<HWND>(&m_noticeWindow));
}

TEST_F(WriterUnderProgress, AnAbortedGraphMarksTheProductionFailed)
{
    CFileWritingProgressDouble progress(nullptr, 2);
    m_writer.AttachProgress(&progress, FALSE);
    // A lambda cannot capture a member by name, so the fixture's writer gets a local reference
    // first.
    TestWriter& writer = m_writer;
    WhenWriting(m_writer, [&writer](CDialog*) {
        CComPtr<IGraphBuilder> graph;
        writer.GetFilterGraph(&graph);
        CComQIPtr<IMediaEventSink> sink(graph.p);
        ASSERT_TRUE(sink);
        // Puts the abort into the graph's event queue through the sink that filters use, so the
        // writer meets it as an error in the middle of a run. The progress object must then say
        // failed and not cancelled, although the result is 0 in both cases.
        sink->Notify(EC_ERRORABORT, E_FAIL, 0);
    });
    CString path(tavex::testing::Home() + QStringLiteral("/aborted.avi"));
    int result = -1;
    EXPECT_FALSE(m_writer.WriteFile(path, &result, -1, -1));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(progress.IsFailed());
    EXPECT_FALSE(progress.IsCancelled());
    EXPECT_FALSE(m_writer.IsWriting());
    EXPECT_EQ(GraphState(), State_Stopped);
}

TEST_F(WriterUnderProgress, AWriteThatCannotStartClosesTheWindowAsFailed)
{
    // A folder where the file should go refuses the open: no graph events come.
    CFileWritingProgressDouble progress(nullptr, 2);
    m_writer.AttachProgress(&progress, FALSE);
    CString path(tavex::testing::Home() + QStringLiteral("/blocked.avi"));
    // The file name is taken by a folder before the write begins.
    QDir().mkpath(path.qt());
    int result = -1;
    EXPECT_FALSE(m_writer.WriteFile(path, &result, -1, -1));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(progress.IsFailed());
    EXPECT_FALSE(m_writer.IsWriting());
    // The failed write must not have removed or replaced what stood at the path.
    EXPECT_TRUE(QFileInfo(path.qt()).isDir());
}

TEST_F(WriterUnderProgress, ASoundOnlyWriteGivesTheWavAndAGrowingPosition)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    // The checks below need at least two polled positions, so the sound is ten minutes long to
    // keep the graph busy over several polls.
    std::unique_ptr<QVXDSTimeline> sound = tavex::media::testing::MakeToneTimeline(600);
    ASSERT_TRUE(sound);
    m_writer.SetSource(sound.get());
    // The pump window is kept by the timeline, not by the writer, so a new source needs it set
    // again before the check that it comes back.
    m_writer.m_pTimeline->SetPumpWindow(reinterpret_cast<HWND>(&m_noticeWindow));
    CFileWritingProgressDouble progress(nullptr, 1);
    m_writer.AttachProgress(&progress, TRUE);
    CString path(tavex::testing::Home() + QStringLiteral("/sound.wav"));
    int result = -1;
    // A range of 0 to 0 writes the whole timeline, as the 600 seconds measured below show.
    EXPECT_TRUE(m_writer.WriteFile(path, &result, 0, 0));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(m_writer.IsWriting());
    EXPECT_EQ(m_writer.m_pTimeline->m_hPumpWnd, reinterpret_cast<HWND>(&m_noticeWindow));
    const std::vector<REFERENCE_TIME>& shown = progress.GetShownPositions();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LT(shown.front(), shown.back());
    // The tolerance is a tenth of a second, 1000000 units, as there are no video frames to measure
    // by.
    EXPECT_NEAR(double(shown.back()), double(600 * kSecond), double(kSecond / 10));
    EXPECT_TRUE(progress.GetTimeText().qt().contains(QStringLiteral(" of 600 seconds (")))
        << progress.GetTimeText().qt().toStdString();
    const auto probed = tavex::dshow::testing::Probe(path.qt());
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].type, QLatin1String("audio"));
    EXPECT_NEAR(probed.streams[0].seconds, 600.0, 0.05);
}

TEST_F(WriterUnderProgress, AnEmptyPathWritesATemporaryFileWriterFile)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    struct Case {
        BOOL audioOnly;
        const char* suffix;
        size_t streams;
    };
    const Case cases[] = {{FALSE, "avi", 2}, {TRUE, "wav", 1}};
    for (const Case& c : cases) {
        CFileWritingProgressDouble progress(nullptr, 2);
        m_writer.AttachProgress(&progress, c.audioOnly);
        // Empty on the way in; the writer fills in the name it chose, and the checks below read it
        // from here.
        CString path;
        int result = -1;
        EXPECT_TRUE(m_writer.WriteFile(path, &result, 0, 0)) << c.suffix;
        EXPECT_EQ(result, 1);
        const QFileInfo written(path.qt());
        // Both sides go through absolutePath, so a trailing separator on the temporary folder
        // makes no difference.
        EXPECT_EQ(written.absolutePath(), QDir(tavex::TempFolder()).absolutePath());
        EXPECT_TRUE(written.fileName().startsWith(QStringLiteral("FileWriter"))) << written.fileName().toStdString();
        EXPECT_EQ(written.suffix(), QLatin1String(c.suffix));
        EXPECT_EQ(tavex::dshow::testing::Probe(path.qt()).streams.size(), c.streams) << c.suffix;
    }
}

// ---- the writer's calls, in order ----

class ScriptedProgress : public IFileWritingProgress
{
public:
    // The answer is what DoModal will return and the cancel state what IsCancelled will say, so a
    // test can set the two against each other. The optional flag outlives the object and reports
    // its deletion.
    ScriptedProgress(TestWriter& writer, INT_PTR answer, BOOL cancelState, bool* deleted = nullptr)
        : m_writer(writer), m_answer(answer), m_cancelState(cancelState), m_deleted(deleted)
    {
    }
    ~ScriptedProgress() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    void SetRange(int upper, int lower) override
    {
        Record("SetRange(" + std::to_string(upper) + "," + std::to_string(lower) + ")");
    }
    void SetWorkerProc(AFX_THREADPROC proc, QVXDSFileWriter* writer) override
    {
        // Kept for DoModal, which runs the proc with this writer. An unknown proc is recorded with
        // a question mark, so a wrong worker shows up in the compared list.
        m_proc = proc;
        m_param = writer;
        Record(proc == &TestWriter::VideoWorker   ? "SetWorkerProc(video)"
               : proc == &TestWriter::AudioWorker ? "SetWorkerProc(audio)"
                                                  : "SetWorkerProc(?)");
    }
    // Does a modal window's work without showing one: starts the timer, runs the worker proc on a
    // thread of its own, waits for it, and polls the writer to the end if the answer is IDOK.
    INT_PTR DoModal() override
    {
        Record("DoModal");
        ::SetTimer(GetSafeHwndUnrecorded(), kTimer, 1000, nullptr);
        std::thread worker([this] {
            {
                // The thread stores its own ID before it calls the proc, so Record can tell the
                // worker's first call from the caller's. The lock is needed because Record reads
                // the ID on both threads.
                std::lock_guard<std::mutex> lock(m_lock);
                m_workerThread = std::this_thread::get_id();
            }
            m_proc(m_param);
        });
        // The proc returns once its step is done, and polling starts after that. The poll
        // therefore runs on the thread that called WriteFile, as a window's timer would.
        worker.join();
        // For any other answer the graph is left as it is, and the writer has to stop it after
        // DoModal returns.
        if (m_answer == IDOK)
            tavex::media::testing::PollUntilTheEnd(m_writer, 2);
        return m_answer;
    }
    BOOL IsCancelled() const override
    {
        // The interface declares this method const, while recording changes the call list and
        // takes the lock.
        const_cast<ScriptedProgress*>(this)->Record("IsCancelled");
        return m_cancelState;
    }
    UINT_PTR GetTimerId() const override
    {
        const_cast<ScriptedProgress*>(this)->Record("GetTimerId");
        return kTimer;
    }
    HWND GetSafeHwnd() const override
    {
        const_cast<ScriptedProgress*>(this)->Record("GetSafeHwnd");
        return GetSafeHwndUnrecorded();
    }
    void Reset(int position) override { Record("Reset(" + std::to_string(position) + ")"); }
    void Start() override { Record("Start"); }
    void SetText(const CString& text) override { Record("SetText(" + text.qt().toStdString() + ")"); }
    void SetSubText(const CString& text) override { Record("SetSubText(" + text.qt().toStdString() + ")"); }

    // For this class and the tests themselves, whose own use of the handle must not appear among
    // the writer's calls.
    HWND GetSafeHwndUnrecorded() const { return reinterpret_cast<HWND>(const_cast<QWidget*>(&m_window)); }
    std::vector<std::string> Calls()
    {
        // The list is copied under the lock, so the caller can compare it at leisure.
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }
    // The calls made from the worker's thread, by name.
    std::vector<std::string> WorkerCalls()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_workerCalls;
    }
    static constexpr UINT_PTR kTimer = 5;

private:
    void Record(const std::string& call)
    {
        // Calls arrive from the worker and from the thread in WriteFile, so both lists change
        // under one lock.
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(call);
        // Until the worker has stored its ID, m_workerThread is the default ID, which equals that
        // of no running thread, so earlier calls are not counted as the worker's.
        if (std::this_thread::get_id() == m_workerThread)
            m_workerCalls.push_back(call);
    }

    TestWriter& m_writer;
    INT_PTR m_answer;
    BOOL m_cancelState;
    bool* m_deleted;
    AFX_THREADPROC m_proc = nullptr;
    QVXDSFileWriter* m_param = nullptr;
    std::thread::id m_workerThread;
    QWidget m_window;
    std::mutex m_lock;
    std::vector<std::string> m_calls, m_workerCalls;
};

TEST_F(WriterUnderProgress, TheWriterDrivesItsProgressObjectInOrder)
{
    using Calls = std::vector<std::string>;
    // The calls up to DoModal prepare the window; those after it set the texts and start the
    // render step.
    const Calls videoStart{
        "SetRange(100,0)", "SetWorkerProc(video)", "DoModal", "SetSubText(Movie Length:)", "SetText(Rendering Movie)",
        "Start",           "GetSafeHwnd"};
    // What follows a cancelled write: the window and timer ID are fetched to kill the timer, then
    // the bar goes back to 0.
    const Calls cancelled{"GetSafeHwnd", "GetTimerId", "Reset(0)"};
    auto join = [](Calls a, const Calls& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* label;
        BOOL audioOnly;
        INT_PTR answer;
        BOOL cancelState;
        BOOL written;
        Calls calls;
    };
    // IDOK alone is not enough: the writer then asks IsCancelled, and TRUE turns the write into a
    // cancelled one. With IDCANCEL or -1 it does not ask. Sound sets a second range in
    // milliseconds, so the 2 second timeline gives 2000.
    const Case cases[] = {
        {"to the end", FALSE, IDOK, FALSE, TRUE, join(videoStart, {"IsCancelled"})},
        {"Cancel", FALSE, IDCANCEL, FALSE, FALSE, join(videoStart, cancelled)},
        {"cancel state", FALSE, IDOK, TRUE, FALSE, join(join(videoStart, {"IsCancelled"}), cancelled)},
        {"no window", FALSE, -1, FALSE, FALSE, join(videoStart, cancelled)},
        {"sound",
         TRUE,
         IDOK,
         FALSE,
         TRUE,
         {"SetRange(100,0)", "SetWorkerProc(audio)", "DoModal", "Start", "GetSafeHwnd", "SetRange(2000,0)", "Reset(0)",
          "IsCancelled"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        ScriptedProgress progress(m_writer, c.answer, c.cancelState);
        m_writer.AttachProgress(&progress, c.audioOnly);
        // The counter gives each case a file of its own, from scripted1.avi to scripted5.wav, so
        // no case finds an earlier one's output.
        CString path(tavex::testing::Home() +
                     QStringLiteral("/scripted%1.%2").arg(++n).arg(c.audioOnly ? "wav" : "avi"));
        int result = -1;
        EXPECT_EQ(m_writer.WriteFile(path, &result, 0, 0), c.written) << c.label;
        EXPECT_EQ(result, c.written ? 1 : 0) << c.label;
        EXPECT_EQ(progress.Calls(), c.calls) << c.label;
        EXPECT_FALSE(m_writer.IsWriting()) << c.label;
        // The render step runs on the progress object's worker thread.
        const Calls onWorker = progress.WorkerCalls();
        EXPECT_NE(std::find(onWorker.begin(), onWorker.end(), "Start"), onWorker.end()) << c.label;
        // A cancelled write killed the window's timer; a finished one left it.
        EXPECT_EQ(KillTimer(progress.GetSafeHwndUnrecorded(), ScriptedProgress::kTimer), c.written) << c.label;
        // Detached before the progress object leaves scope, so the writer does not keep a pointer
        // to it into the next case.
        m_writer.AttachProgress(nullptr, FALSE);
    }
}

TEST_F(WriterUnderProgress, ASoundWriteOnTheWorkerThreadIsPolledFromTheCallersThread)
{
    // The worker builds and runs the graph while this thread polls it.
    std::unique_ptr<QVXDSTimeline> sound = tavex::media::testing::MakeToneTimeline(60);
    ASSERT_TRUE(sound);
    m_writer.SetSource(sound.get());
    ScriptedProgress progress(m_writer, IDOK, FALSE);
    m_writer.AttachProgress(&progress, TRUE);
    CString path(tavex::testing::Home() + QStringLiteral("/worker.wav"));
    int result = -1;
    EXPECT_TRUE(m_writer.WriteFile(path, &result, 0, 0));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(m_writer.IsWriting());
    const std::vector<std::string> onWorker = progress.WorkerCalls();
    // The range is 60 seconds in milliseconds. IsCancelled is missing from this list because the
    // writer asks it on the calling thread, after DoModal.
    EXPECT_EQ(onWorker, (std::vector<std::string>{"Start", "GetSafeHwnd", "SetRange(60000,0)", "Reset(0)"}));
    // 60 seconds at 16000 bytes each plus a 44 byte WAV header make 960044 bytes, give or take 64.
    // The size shows that the sound was written to its end.
    EXPECT_NEAR(double(QFileInfo(path.qt()).size()), 60.0 * 16000 + 44, 64.0);
}

TEST_F(WriterUnderProgress, AnOwnedProgressObjectGoesWithTheWriterOrItsReplacement)
{
    bool firstDeleted = false, secondDeleted = false;
    {
        TestWriter writer;
        // With no progress object attached there is nobody to cancel, so the answer is FALSE.
        EXPECT_FALSE(writer.IsCancelled());
        writer.AttachProgress(new ScriptedProgress(writer, IDOK, TRUE, &firstDeleted), FALSE);
        writer.m_bOwnsProgress = TRUE;
        // The writer passes on the attached object's own answer, here the TRUE it was built with.
        EXPECT_TRUE(writer.IsCancelled());
        // Attaching a replacement deletes the owned object at once, not when the writer goes.
        writer.AttachProgress(new ScriptedProgress(writer, IDOK, FALSE, &secondDeleted), FALSE);
        EXPECT_TRUE(firstDeleted);
        writer.m_bOwnsProgress = TRUE;
        EXPECT_FALSE(secondDeleted);
    }
    EXPECT_TRUE(secondDeleted);

    // One the writer does not own stays.
    bool kept = false;
    // Declared outside the block, so it outlives the local writer and the flag can show whether
    // that writer deleted it.
    ScriptedProgress progress(m_writer, IDOK, FALSE, &kept);
    {
        TestWriter writer;
        writer.AttachProgress(&progress, FALSE);
    }
    EXPECT_FALSE(kept);
}

} // namespace

} // namespace test_file_writing_progress
