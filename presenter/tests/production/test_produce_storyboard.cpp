// Producing one storyboard: names, the custom and lossless routes with their
// reports, the frame rate a lossless production takes, and the partial-save
// question after a cancel or an error.
#include <presenter/FileWriter.h>
#include <presenter/FileWritingProgressDlg.h>
#include <presenter/ProduceStoryboard.h>
#include <presenter/tests/production/ProductionFixture.h>

#include <shell/settings/ManagerSettings.h>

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

// Runs ProduceStoryboardFile with a real writer and progress dialog on a short clip timeline, and
// judges it by what is left on disk, by the report text and by the message boxes that came up.
// SetUp prepares the custom settings, and a test changes m_settings before it produces. Finished
// files belong in one folder and temporary ones in another, so leftovers can be told from results.
// NewRun gives each production its own writer, while the runs of a test share the fixture's
// timeline. The last test needs no production and checks only how durations are worded.
class ProduceStoryboard : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        m_timeline = tavex::media::testing::MakeClipTimeline(true);
        ASSERT_TRUE(m_timeline);
        m_settings = std::make_unique<CManagerSettings>();
        CMovieConfig& m = m_settings->m_MovieConfig;
        SetPlainAvi(m);
        // This type picks the route: 0 is custom, and tests below switch to 1 for lossless and 2
        // for full motion.
        m.m_nMovieConfigType = 0;
        m.m_nProductionFormat = 0;
        // Deliberately not the timeline's own 30 fps, so that a file of about 20 frames for 2 s
        // shows that the setting was used.
        m.m_frameRate.Set(10, 1, 1);
        m_destination = tavex::testing::Home() + QStringLiteral("/videos");
        m_project = tavex::testing::Home() + QStringLiteral("/project");
        QDir().mkpath(m_destination);
        QDir().mkpath(m_project);
    }
    // Writer and dialog are each given the other's address, so they live together at one place on
    // the heap. The writer is declared first because the dialog's initialiser needs it, and it is
    // therefore destroyed last.
    struct Run {
        CFileWriter writer;
        CFileWritingProgressDlg dialog{&writer};
    };
    std::unique_ptr<Run> NewRun()
    {
        auto run = std::make_unique<Run>();
        // The writer gets a plain pointer; the fixture keeps ownership, and the timeline must
        // outlive the run.
        run->writer.SetSource(m_timeline.get());
        run->writer.SetTempFolder(CString(m_project));
        run->writer.AttachProgressDialog(&run->dialog);
        run->dialog.m_nTimerMs = 5;
        return run;
    }
    // Lists files only, in name order; subfolders do not count.
    QStringList Produced() const { return QDir(m_destination).entryList(QDir::Files, QDir::Name); }
    QStringList Temporary() const { return QDir(m_project).entryList(QDir::Files, QDir::Name); }
    // Loads the text from the resources, so the expected message boxes follow any rewording there.
    static QString Text(UINT id)
    {
        CString text;
        text.LoadString(id);
        return text.qt();
    }

    std::unique_ptr<QVXDSTimeline> m_timeline;
    std::unique_ptr<CManagerSettings> m_settings;
    QString m_destination, m_project;
};

TEST_F(ProduceStoryboard, InvalidCharactersBecomeUnderscoresAndASecondRunGetsAnotherName)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    QStringList paths;
    for (int i = 0; i < 2; ++i) {
        auto run = NewRun();
        // The name goes in as a title and comes back as the full path of the file, so it is set
        // afresh in each round to ask for the same title twice.
        CString name = u"Task: why?";
        CString report;
        ASSERT_TRUE(ProduceStoryboardFile(name, m_settings.get(), CString(m_destination), &run->writer, report));
        paths << name.qt();
        EXPECT_TRUE(QFileInfo(name.qt()).isFile());
    }
    // The colon and the question mark each turn into one underscore, while the space stays.
    EXPECT_EQ(QFileInfo(paths[0]).fileName(), QStringLiteral("Task_ why_.avi"));
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_EQ(Produced().size(), 2);
    // The temporary files were moved, none is left behind.
    EXPECT_TRUE(Temporary().isEmpty());

    // The frames of the file: 2 s at the custom 10 fps.
    const auto frames = tavex::dshow::testing::ProbeFrameTimes(paths[0]);
    EXPECT_NEAR(double(frames.size()), 20.0, 1.0);
}

TEST_F(ProduceStoryboard, TheReportHoldsItsLinesInOrderAndACustomSummary)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    auto run = NewRun();
    CString name = u"Report";
    CString report;
    ASSERT_TRUE(ProduceStoryboardFile(name, m_settings.get(), CString(m_destination), &run->writer, report));
    const QString r = report.qt();
    const QStringList heads = {QStringLiteral("Files created:\t") + name.qt(), QStringLiteral("Content duration:\t"),
                               QStringLiteral("Content size:\t"), QStringLiteral("Production time:\t"),
                               QStringLiteral("Production options:\r\n")};
    // Starting at -1 allows the first heading to stand at position 0. Each heading must be found
    // further on than the one before; a missing one yields -1 and fails the comparison.
    qsizetype at = -1;
    for (const QString& head : heads) {
        const qsizetype found = r.indexOf(head);
        EXPECT_GT(found, at) << head.toStdString();
        at = found;
    }
    EXPECT_TRUE(r.contains(QStringLiteral("Frame Rate:\t10\r\n"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Audio Codec:\tPCM (uncompressed audio)"))) << r.toStdString();
    // 8000 samples of 2 bytes in one channel make 16000 bytes a second, written as 16KB/s.
    EXPECT_TRUE(r.contains(QStringLiteral("Audio Format:\t8000Hz, 16 Bit, Mono, 16KB/s"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Interleave Audio:\tEvery 1 seconds"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral(" 2 sec"))) << r.toStdString();
}

TEST_F(ProduceStoryboard, ALosslessProductionRendersAtTheHighestHighlightRateAndSaysSo)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    CMovieConfig& m = m_settings->m_MovieConfig;
    m.m_nMovieConfigType = 1;
    m.m_nMaxHighlightFrameRate = 10;
    auto run = NewRun();
    // The clip timeline runs at 30 fps.
    EXPECT_DOUBLE_EQ(HighlightFrameRate(&run->writer, 10), 10.0);
    // The requested rate is capped by the timeline's: 50 gives 30, whereas 10 is below it and
    // stays 10.
    EXPECT_DOUBLE_EQ(HighlightFrameRate(&run->writer, 50), 30.0);
    EXPECT_DOUBLE_EQ(HighlightFrameRate(&run->writer, 0), 0.0);
    CString name = u"Lossless";
    CString report;
    ASSERT_TRUE(ProduceStoryboardFile(name, m_settings.get(), CString(m_destination), &run->writer, report));
    EXPECT_TRUE(report.qt().endsWith(QStringLiteral("Lossless Video"))) << report.qt().toStdString();
    // The screen codec is not ffprobe's: its stream header names it, and the
    // main header counts its frames; the sound is GSM 6.10.
    QFile file(name.qt());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const qsizetype strh = bytes.indexOf("strh");
    ASSERT_GT(strh, 0);
    // In a RIFF chunk the four-letter id and a 4-byte size come before the data, hence the 8. The
    // stream header's data opens with the stream type and the codec's code, read here as one
    // 8-byte string. The search finds the first header, so this also requires the video stream to
    // come first.
    EXPECT_EQ(bytes.mid(strh + 8, 8), QByteArray("vidsqvxc"));
    const qsizetype avih = bytes.indexOf("avih");
    ASSERT_GT(avih, 0);
    DWORD frames = 0;
    // After id and size, the total frame count is the fifth 32-bit field of the main header, 16
    // bytes in.
    std::memcpy(&frames, bytes.constData() + avih + 8 + 16, 4);
    EXPECT_NEAR(double(frames), 20.0, 1.0);
    const auto probed = tavex::dshow::testing::Probe(name.qt());
    ASSERT_EQ(probed.streams.size(), 2u);
    EXPECT_EQ(probed.streams[1].codec, QStringLiteral("gsm_ms"));
}

TEST_F(ProduceStoryboard, ACancelledOrFailedRenderAsksWhetherToKeepThePartAndNoLeavesNothing)
{
    // Cancel confirmed, then No to the question.
    {
        auto run = NewRun();
        CFileWriter& writer = run->writer;
        // The dialog blocks the test while it is modal, so the cancel has to come from a timer
        // inside it. The timer waits until the writer is really writing, and as a child of the
        // dialog's widget it cannot outlive it.
        CDialog::SetModalHook([&writer](CDialog* dialog) {
            auto* timer = new QTimer(dialog->GetWidget());
            QObject::connect(timer, &QTimer::timeout, [timer, &writer, dialog] {
                if (!writer.IsWriting())
                    return;
                // Stopped before the click, because the click brings up a confirmation during
                // which another tick could click again.
                timer->stop();
                dialog->GetWidget()->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
            });
            timer->start(1);
        });
        // Queued in the order of the boxes: yes to cancelling, then no to keeping the part.
        Answer(IDYES);
        Answer(IDNO);
        CString name = u"Cancelled";
        CString report;
        EXPECT_FALSE(ProduceStoryboardFile(name, m_settings.get(), CString(m_destination), &run->writer, report));
        EXPECT_EQ(boxes, QStringList({Text(IDS_CONFIRM_CANCEL), Text(IDS_SAVE_RENDERED_PART)}));
        EXPECT_TRUE(Produced().isEmpty());
        EXPECT_TRUE(Temporary().isEmpty());
    }
    // An error event: the fatal message once, then No.
    boxes.clear();
    auto run = NewRun();
    CFileWriter& writer = run->writer;
    // This also replaces the earlier hook, which refers to a writer that ended with the block
    // above.
    CDialog::SetModalHook([&writer](CDialog* dialog) {
        auto* timer = new QTimer(dialog->GetWidget());
        QObject::connect(timer, &QTimer::timeout, [timer, &writer] {
            if (!writer.IsWriting())
                return;
            timer->stop();
            CComPtr<IGraphBuilder> graph;
            writer.GetFilterGraph(&graph);
            // Puts an abort event into the running graph, as a filter does when streaming fails,
            // so the writer meets the error through its normal event path.
            CComQIPtr<IMediaEventSink>(graph.p)->Notify(EC_ERRORABORT, E_FAIL, 0);
        });
        timer->start(1);
    });
    Answer(IDOK);
    Answer(IDNO);
    CString name = u"Aborted";
    CString report;
    EXPECT_FALSE(ProduceStoryboardFile(name, m_settings.get(), CString(m_destination), &run->writer, report));
    // Comparing the whole list also proves that the fatal message came up once and that no cancel
    // confirmation was asked.
    EXPECT_EQ(boxes, QStringList({Text(IDS_FATAL_PRODUCTION_ERROR), Text(IDS_SAVE_RENDERED_PART)}));
    EXPECT_TRUE(Produced().isEmpty());
    EXPECT_TRUE(Temporary().isEmpty());
    EXPECT_TRUE(report.IsEmpty());
}

TEST_F(ProduceStoryboard, WithoutSettingsOrWriterNothingIsProduced)
{
    auto run = NewRun();
    CString name = u"x", report;
    EXPECT_FALSE(ProduceStoryboardFile(name, nullptr, CString(m_destination), &run->writer, report));
    EXPECT_FALSE(ProduceStoryboardFile(name, m_settings.get(), CString(m_destination), nullptr, report));
    // Full motion does not go the AVI way, nor the others the Windows Media way.
    m_settings->m_MovieConfig.m_nMovieConfigType = 2;
    // The AVI function must refuse type 2 and, below, the Windows Media function type 0; both
    // report it by returning false.
    EXPECT_FALSE(
        ProduceVideoFile(CString(m_destination + QStringLiteral("/a.avi")), m_settings.get(), &run->writer, report));
    m_settings->m_MovieConfig.m_nMovieConfigType = 0;
    EXPECT_FALSE(
        ProduceWmvFile(CString(m_destination + QStringLiteral("/a.wmv")), m_settings.get(), &run->writer, report));
    EXPECT_TRUE(Produced().isEmpty());
}

TEST(ProductionTexts, IntervalsAreReadable)
{
    EXPECT_EQ(FormatTimeInterval(2000, 6), CString(u" 2 sec"));
    // Fractions of a second are dropped: 65400 ms is 1 min 5.4 s and reads as 5 sec.
    EXPECT_EQ(FormatTimeInterval(65400, 6), CString(u" 1 min 5 sec"));
    EXPECT_EQ(FormatTimeInterval(3723000, 6), CString(u" 1 hr 2 min 3 sec"));
    // Units that are zero are left out above, yet a zero interval still names its seconds.
    EXPECT_EQ(FormatTimeInterval(0, 6), CString(u" 0 sec"));
}

} // namespace
