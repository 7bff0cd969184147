// The production writer under its progress dialog: a file produced with its
// stream header corrected at 2 fps, Cancel answered No and Yes, an error
// event, a graph that cannot be built, the move onto a held file, and the
// output facts without a timeline.
#include <presenter/FileWriter.h>
#include <presenter/FileWritingProgressDlg.h>
#include <presenter/tests/production/ProductionFixture.h>

#include <resources/manager/production_ids.h>

#include <platform/com/ComPtr.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <cstring>

using namespace tavex::presenter_test;

namespace {

// Renders a real timeline into a project folder through CFileWriter and its progress dialog. The
// fixture owns the timeline and the settings and the writer gets plain pointers to them, so each
// test keeps its writer local and lets it go before the fixture.
class ProductionWriter : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        m_timeline = tavex::media::testing::MakeClipTimeline(true);
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_timeline
        // without checking it.
        ASSERT_TRUE(m_timeline);
        SetPlainAvi(m_settings);
        m_folder = tavex::testing::Home() + QStringLiteral("/project");
        QDir().mkpath(m_folder);
    }
    // A writer on the timeline with its dialog, polling every 5 ms.
    void Prepare(CFileWriter& writer, CFileWritingProgressDlg& dialog)
    {
        writer.SetProductionSettings(&m_settings, u"Highlights", nullptr);
        writer.SetSource(m_timeline.get());
        writer.SetTempFolder(CString(m_folder));
        // Writer and dialog now refer to each other, the dialog having been given the writer when
        // it was constructed. Both must live until Write has returned.
        writer.AttachProgressDialog(&dialog);
        dialog.m_nTimerMs = 5;
    }
    // Once the graph runs, the step runs on the dialog.
    static void WhenWriting(CFileWriter& writer, std::function<void(CDialog*)> step)
    {
        // The graph may not be running yet when the hook is called, so the hook only starts a
        // timer. Its ticks wait for IsWriting and then run the step once, from the dialog's own
        // event loop.
        CDialog::SetModalHook([&writer, step](CDialog* dialog) {
            // As a child of the dialog's widget the timer goes away with it and cannot tick later
            // for a writer that is gone.
            auto* timer = new QTimer(dialog->GetWidget());
            QObject::connect(timer, &QTimer::timeout, [timer, &writer, step, dialog] {
                if (!writer.IsWriting())
                    return;
                // Stopped before the step, since a step that processes events could otherwise be
                // started a second time by the next tick.
                timer->stop();
                step(dialog);
            });
            timer->start(1);
        });
    }
    static void ClickCancel(CDialog* dialog)
    {
        // The button is found by its object name, which is its id as text: IDCANCEL is 2, so the
        // name is "2".
        auto* cancel = dialog->GetWidget()->findChild<QPushButton*>(QString::number(IDCANCEL));
        ASSERT_TRUE(cancel);
        cancel->click();
    }
    QString CancelText() const
    {
        CString text;
        text.LoadString(IDS_CONFIRM_CANCEL);
        return text.qt();
    }

    std::unique_ptr<QVXDSTimeline> m_timeline;
    CMovieConfig m_settings;
    QString m_folder;
};

TEST_F(ProductionWriter, AtTwoFramesPerSecondTheFirstStreamHeaderHoldsTheSettingsRateAndScale)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    m_settings.m_frameRate.Set(2, 1, 1);
    CFileWriter writer;
    CFileWritingProgressDlg dialog(&writer);
    Prepare(writer, dialog);
    dialog.SetVideoNumber(2, 3);
    CString path;
    int started = 0;
    ASSERT_EQ(writer.Write(path, &started), CFileWriter::Outcome::Produced);
    EXPECT_EQ(started, 1);
    const QFileInfo written(path.qt());
    EXPECT_EQ(written.absolutePath(), QDir(m_folder).absolutePath());
    EXPECT_TRUE(written.fileName().startsWith(QStringLiteral("FileWriter")));
    EXPECT_EQ(written.suffix(), QStringLiteral("avi"));
    EXPECT_EQ(dialog.GetTitle(), CString(u"Rendering"));
    EXPECT_EQ(dialog.GetStatus(), CString(u"Video Length:"));
    EXPECT_TRUE(dialog.GetRenderingLine().qt().startsWith(QStringLiteral("Rendering video 2 of 3 - ")));
    EXPECT_FALSE(writer.IsCancelled());

    QFile file(path.qt());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The first "strh" belongs to the first stream. Four bytes of id and four of size come before
    // the header, hence the 8; within the header the scale is at 20 and the rate at 24. Rate over
    // scale is frames a second: 2 / 1 = 2.
    const qsizetype strh = bytes.indexOf("strh");
    ASSERT_GT(strh, 0);
    DWORD scale = 0, rate = 0;
    // Copied rather than read through a cast pointer, because the position in the buffer need not
    // be aligned for a DWORD.
    std::memcpy(&scale, bytes.constData() + strh + 8 + 20, 4);
    std::memcpy(&rate, bytes.constData() + strh + 8 + 24, 4);
    EXPECT_EQ(scale, 1u);
    EXPECT_EQ(rate, 2u);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ProductionWriter, CancelAnsweredNoGoesOnAndYesStopsTheRender)
{
    {
        // The inner block ends this writer and dialog before a second pair is set on the same
        // timeline.
        CFileWriter writer;
        CFileWritingProgressDlg dialog(&writer);
        Prepare(writer, dialog);
        // Given before Write, because the question comes up while Write is still running.
        Answer(IDNO);
        WhenWriting(writer, [](CDialog* d) {
            const QString folder = QStringLiteral(TAVEX_PRODUCTION_SHOTS);
            QDir().mkpath(folder);
            d->GetWidget()->grab().save(folder + QStringLiteral("/progress.png"));
            ClickCancel(d);
        });
        CString path;
        EXPECT_EQ(writer.Write(path, nullptr), CFileWriter::Outcome::Produced);
        EXPECT_EQ(BoxesWith(CancelText()), 1);
        EXPECT_FALSE(writer.IsCancelled());
        EXPECT_TRUE(QFileInfo::exists(path.qt()));
    }
    boxes.clear();
    CFileWriter writer;
    CFileWritingProgressDlg dialog(&writer);
    Prepare(writer, dialog);
    Answer(IDYES);
    WhenWriting(writer, ClickCancel);
    CString path;
    EXPECT_EQ(writer.Write(path, nullptr), CFileWriter::Outcome::Cancelled);
    EXPECT_EQ(BoxesWith(CancelText()), 1);
    EXPECT_TRUE(writer.IsCancelled());
    EXPECT_TRUE(dialog.m_bCancelConfirmed);
    // The render must have stopped by the time Write returns, since the writer and the dialog are
    // destroyed right afterwards.
    EXPECT_FALSE(writer.IsWriting());
}

TEST_F(ProductionWriter, AnErrorEventShowsTheFatalMessageOnceAndCountsAsCancelled)
{
    CFileWriter writer;
    CFileWritingProgressDlg dialog(&writer);
    Prepare(writer, dialog);
    // The errors go in through the graph's own event sink, so they reach the writer the way a
    // filter's would. Two are sent at once, and the user must still see one message only.
    WhenWriting(writer, [&writer](CDialog*) {
        CComPtr<IGraphBuilder> graph;
        writer.GetFilterGraph(&graph);
        CComQIPtr<IMediaEventSink> sink(graph.p);
        ASSERT_TRUE(sink);
        sink->Notify(EC_ERRORABORT, E_FAIL, 0);
        sink->Notify(EC_ERRORABORT, E_FAIL, 0);
    });
    CString path;
    EXPECT_EQ(writer.Write(path, nullptr), CFileWriter::Outcome::Cancelled);
    CString fatal;
    fatal.LoadString(IDS_FATAL_PRODUCTION_ERROR);
    EXPECT_EQ(BoxesWith(fatal.qt()), 1);
    EXPECT_EQ(boxes.size(), 1);
    // The fatal mark is down again after Write, so a caller has to go by the outcome. The start
    // did not fail either, because the graph was already running.
    EXPECT_FALSE(writer.IsFatalError());
    EXPECT_FALSE(writer.HasStartFailed());
    EXPECT_FALSE(writer.IsWriting());
}

TEST_F(ProductionWriter, AGraphThatCannotBeBuiltFailsAfterTellingTheUser)
{
    // No timeline: the output graph cannot be built.
    CFileWriter writer;
    CFileWritingProgressDlg dialog(&writer);
    writer.SetProductionSettings(&m_settings, u"Highlights", nullptr);
    writer.SetTempFolder(CString(m_folder));
    writer.AttachProgressDialog(&dialog);
    CString path;
    int started = 0;
    EXPECT_EQ(writer.Write(path, &started), CFileWriter::Outcome::Failed);
    // The attempt counts as started although no graph came about, the same 1 as after a successful
    // render.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(writer.HasStartFailed());
    EXPECT_EQ(tips, QList<UINT>{IDS_PRODUCTION_FAILED});
    EXPECT_TRUE(boxes.isEmpty());
}

// MoveProducedFile is tried against a target that it cannot replace, once until the target is
// freed and once until the user gives up.
TEST_F(ProductionWriter, AHeldTargetIsAskedForUntilFreeOrTheUserCancels)
{
    const QString temp = m_folder + QStringLiteral("/FileWriter1.avi");
    const QString target = m_folder + QStringLiteral("/Highlights.avi");
    const auto makeTemp = [&] {
        QFile f(temp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    };
    // A folder with a file in it stands where the file goes: it cannot be deleted.
    const auto hold = [&] {
        QDir().mkpath(target);
        QFile f(target + QStringLiteral("/inside"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    CString unable;
    unable.LoadString(IDS_UNABLE_TO_SAVE_FILE);
    // The text has a placeholder for what is filled in, so only the part in front of the percent
    // sign can be looked for in the boxes.
    const QString asked = unable.qt().left(unable.qt().indexOf(QLatin1Char('%')));

    makeTemp();
    hold();
    // The answers are used in order. The first retry meets the folder again and brings up a second
    // box; the second answer removes the folder before it retries, and the third attempt succeeds.
    // Hence two boxes.
    Answer(IDRETRY);
    answers.push_back([&](const tavex::MessageBoxCall&) {
        QDir(target).removeRecursively();
        return IDRETRY;
    });
    EXPECT_TRUE(MoveProducedFile(CString(target), CString(temp)));
    EXPECT_EQ(BoxesWith(asked), 2);
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_FALSE(QFileInfo::exists(temp));

    boxes.clear();
    // The first part left a produced file at the target, and a folder of that name cannot be made
    // while it is there.
    QFile::remove(target);
    makeTemp();
    hold();
    Answer(IDCANCEL);
    EXPECT_FALSE(MoveProducedFile(CString(target), CString(temp)));
    EXPECT_EQ(BoxesWith(asked), 1);
    // Cancel gives up the produced file: the temporary one is deleted, while what holds the target
    // stays.
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_TRUE(QFileInfo(target).isDir());
}

// Without a source GetOutputInfo still returns S_OK, so the result code alone does not tell these
// defaults from the figures of a real timeline.
TEST_F(ProductionWriter, OutputFactsWithoutATimelineAreTheDefaults)
{
    CFileWriter writer;
    int width = 0, height = 0, bits = 0;
    double fps = 0;
    ASSERT_EQ(writer.GetOutputInfo(&width, &height, &fps, &bits), S_OK);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_DOUBLE_EQ(fps, 5.0);
    EXPECT_EQ(bits, 16);
}

} // namespace
