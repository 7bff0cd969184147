// Splitting combined Windows Media recordings: what each output holds
// (checked with ffprobe's packet hashes), the first sample times, the
// recording's renames and codes, "Duration" 0, cancelling and progress.
#include "RecordingTestSupport.h"

#include <controls/ProgressScope.h>
#include <project/WMVStreamSplit.h>

#include <QProcess>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using namespace project_test;

namespace {

// Splits generated combined files and compares source and outputs from the outside. ffprobe lists
// each packet with its stream, time and hash, so equal hash lists mean that the packets were
// carried over unchanged and in order. Stream numbers are read through the Windows Media reader
// interface instead, because ffprobe counts its streams from 0. A scripted splitter takes over the
// cancel and progress hooks, and a recording class passes such a splitter to the opening of a
// recording. The first tests call Split directly; the last two go through OpenRecording and check
// its code.
struct Packet {
    int stream;
    double pts;
    QString hash;
};

// Waits for ffprobe to end and then reads one line per packet, holding index, time and hash; "p=0"
// leaves out the section name that would otherwise come first. If ffprobe cannot run, the list is
// empty.
std::vector<Packet> Probe(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_data_hash"),
                 QStringLiteral("MD5"), QStringLiteral("-show_entries"),
                 QStringLiteral("packet=stream_index,pts_time,data_hash"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(30000);
    std::vector<Packet> packets;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.trimmed().split(QLatin1Char(','));
        // Drops the empty piece after the last line break and lines that lack one of the three
        // fields.
        if (fields.size() == 3)
            packets.push_back({fields[0].toInt(), fields[1].toDouble(), fields[2]});
    }
    return packets;
}

// Keeps the order of the file, so comparing two lists checks the order as well as the content.
QStringList HashesOf(const std::vector<Packet>& packets, int stream)
{
    QStringList hashes;
    for (const Packet& p : packets)
        if (p.stream == stream)
            hashes << p.hash;
    return hashes;
}

// Takes the first packet in file order, which need not have the smallest time. -1 means that the
// stream has no packet.
double FirstPts(const std::vector<Packet>& packets, int stream)
{
    for (const Packet& p : packets)
        if (p.stream == stream)
            return p.pts;
    return -1;
}

// Counts the lines, one for each stream. Trimming first matters, because the final line break
// would otherwise add one more.
int StreamCount(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=index"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).size();
}

// The stream numbers our reader reports for a file.
std::vector<WORD> StreamNumbers(const QString& path)
{
    // This callback lives on the stack, so AddRef and Release return fixed numbers and never
    // delete it. OnStatus may arrive on another thread, which is why done and result are set under
    // the lock.
    struct Opened : IWMReaderCallback {
        STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
        STDMETHOD_(ULONG, AddRef)() override { return 2; }
        STDMETHOD_(ULONG, Release)() override { return 1; }
        STDMETHOD(OnStatus)(WMT_STATUS status, HRESULT hr, WMT_ATTR_DATATYPE, BYTE*, void*) override
        {
            std::lock_guard<std::mutex> hold(lock);
            if (status == WMT_OPENED) {
                result = hr;
                done = true;
            }
            return S_OK;
        }
        STDMETHOD(OnSample)(DWORD, QWORD, QWORD, DWORD, INSSBuffer*, void*) override { return S_OK; }
        std::mutex lock;
        bool done = false;
        // Starts as a failure, so that an open that never reports back leads to an empty list.
        HRESULT result = E_FAIL;
    } callback;
    CComPtr<IWMReader> reader;
    EXPECT_EQ(WMCreateReader(nullptr, 0, &reader), S_OK);
    EXPECT_EQ(reader->Open(C(path), &callback, nullptr), S_OK);
    // Open returns before the file is ready, and the outcome comes with WMT_OPENED. This waits up
    // to 500 times 10 ms, about 5 s. The inner block gives the lock back before the sleep, so that
    // OnStatus can take it in the meantime.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> hold(callback.lock);
            if (callback.done)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<WORD> numbers;
    // The reader also answers for its profile, which lists the streams. The numbers are collected
    // in the profile's order, and the tests compare them in that order.
    CComQIPtr<IWMProfile> profile(reader.p);
    DWORD count = 0;
    if (SUCCEEDED(callback.result) && profile && SUCCEEDED(profile->GetStreamCount(&count))) {
        for (DWORD i = 0; i < count; ++i) {
            CComPtr<IWMStreamConfig> config;
            WORD number = 0;
            profile->GetStream(i, &config);
            config->GetStreamNumber(&number);
            numbers.push_back(number);
        }
    }
    // The reader has to be closed while the callback still exists, since both end with this
    // function.
    reader->Close();
    return numbers;
}

// A splitter whose user presses Cancel when the script says, and whose
// percents are recorded.
class ScriptedSplit : public CWMVStreamSplit
{
public:
    std::function<bool()> cancel;
    std::mutex lock;
    // Filled while a split is running, so it is read and cleared only under lock.
    std::vector<int> percents;
    std::atomic<int> asked{0};

protected:
    bool CheckCancelled() override
    {
        ++asked;
        // The script is asked first. If there is none, or it says no, the ordinary check still
        // decides.
        return (cancel && cancel()) || CWMVStreamSplit::CheckCancelled();
    }
    void OnPercent(int percent) override
    {
        std::lock_guard<std::mutex> hold(lock);
        percents.push_back(percent);
    }
};

// A recording whose splitter the user cancels at once.
class CancellingRecording : public QVXSorvaSession
{
public:
    using QVXSorvaSession::QVXSorvaSession;

protected:
    // The recording asks here for the splitter it will use. The script is set before the splitter
    // is handed over, so the very first check already cancels.
    std::unique_ptr<CWMVStreamSplit> MakeStreamSplitter() override
    {
        auto splitter = std::make_unique<ScriptedSplit>();
        splitter->cancel = [] { return true; };
        return splitter;
    }
};

} // namespace

class StreamSplitTest : public RecordingTest
{
protected:
    QString Path(const char* name) const { return home + QLatin1Char('/') + QLatin1String(name); }
};

TEST_F(StreamSplitTest, EachOutputGetsItsSourceStreamsPacketsInOrder)
{
    const QString source = Path("Rec1.cvd.asf");
    // The 2 makes the camera start about two seconds into the file, and true adds the audio
    // stream; the time and stream checks below build on both.
    ASSERT_TRUE(gen::MakeCombinedAsf(source, 4, 2, true));
    const std::vector<Packet> in = Probe(source);
    ASSERT_EQ(StreamNumbers(source), (std::vector<WORD>{1, 2, 3}));

    CWMVStreamSplit splitter;
    splitter.SetFileCount(1);
    ASSERT_EQ(splitter.Split(C(source), C(Path("Rec1.scr.asf")), C(Path("Rec1.cam.asf"))), S_OK);
    const std::vector<Packet> screen = Probe(Path("Rec1.scr.asf"));
    const std::vector<Packet> camera = Probe(Path("Rec1.cam.asf"));
    EXPECT_EQ(StreamCount(Path("Rec1.scr.asf")), 2);
    EXPECT_EQ(StreamCount(Path("Rec1.cam.asf")), 1);
    // Source index 0 is stream 1 (camera), 1 the screen, 2 the audio.
    EXPECT_EQ(HashesOf(screen, 0), HashesOf(in, 1));
    EXPECT_EQ(HashesOf(screen, 1), HashesOf(in, 2));
    EXPECT_EQ(HashesOf(camera, 0), HashesOf(in, 0));
    // Two empty lists would be equal as well, so this shows that packets were really read.
    EXPECT_FALSE(HashesOf(camera, 0).isEmpty());
    // The screen keeps its first time; the late camera's first packet is at 0.
    EXPECT_NEAR(FirstPts(screen, 0), FirstPts(in, 1), 0.002);
    // The camera starts near 2 s in the source, so a first time below 0.1 s in the output means
    // that its times were shifted and not simply copied.
    EXPECT_GT(FirstPts(in, 0), 1.9);
    EXPECT_LT(FirstPts(camera, 0), 0.1);
    // Our reader hands the outputs' streams out under the source's numbers.
    EXPECT_EQ(StreamNumbers(Path("Rec1.scr.asf")), (std::vector<WORD>{2, 3}));
    EXPECT_EQ(StreamNumbers(Path("Rec1.cam.asf")), (std::vector<WORD>{1}));
}

TEST_F(StreamSplitTest, WithoutAudioTheScreenFileHoldsStream2Alone)
{
    const QString source = Path("Rec1.cvd.asf");
    ASSERT_TRUE(gen::MakeCombinedAsf(source, 3, 1, false));
    CWMVStreamSplit splitter;
    ASSERT_EQ(splitter.Split(C(source), C(Path("Rec1.scr.asf")), C(Path("Rec1.cam.asf"))), S_OK);
    EXPECT_EQ(StreamCount(Path("Rec1.scr.asf")), 1);
    EXPECT_EQ(StreamNumbers(Path("Rec1.scr.asf")), (std::vector<WORD>{2}));
    // ffprobe calls the only stream of the output index 0, while the reader still reports it as
    // stream 2. In the source, the same stream has index 1.
    EXPECT_EQ(HashesOf(Probe(Path("Rec1.scr.asf")), 0), HashesOf(Probe(source), 1));
}

TEST_F(StreamSplitTest, AZeroDurationOrANullPathIsRefusedBeforeAnyOutput)
{
    const QString source = Path("Rec1.cvd.asf");
    ASSERT_TRUE(gen::MakeCombinedAsf(source, 3, 1, true));
    ASSERT_TRUE(gen::ZeroAsfDuration(source));
    CWMVStreamSplit splitter;
    EXPECT_EQ(splitter.Split(C(source), C(Path("a.asf")), C(Path("b.asf"))), E_INVALIDARG);
    // The refusal has to come before the output files are created, so nothing may be left behind
    // to clean up.
    EXPECT_FALSE(QFileInfo::exists(Path("a.asf")));
    EXPECT_FALSE(QFileInfo::exists(Path("b.asf")));
    EXPECT_EQ(splitter.Split(nullptr, C(Path("a.asf")), C(Path("b.asf"))), E_INVALIDARG);
    // For a missing source only failure is required, not a particular code.
    EXPECT_TRUE(FAILED(splitter.Split(C(Path("missing.asf")), C(Path("a.asf")), C(Path("b.asf")))));
}

TEST_F(StreamSplitTest, ACancelEndsTheSplitAndNoCallbackOutlivesTheSplitter)
{
    const QString source = Path("Rec1.cvd.asf");
    ASSERT_TRUE(gen::MakeCombinedAsf(source, 4, 1, true));
    // Declared outside the block, so that it outlives the splitter and a late call could still be
    // counted.
    std::atomic<int> calls{0};
    {
        ScriptedSplit splitter;
        // The first five checks let the split go on; the sixth raises the count to 6 and cancels,
        // so the split is already under way.
        splitter.cancel = [&calls] { return ++calls > 5; };
        EXPECT_EQ(splitter.Split(C(source), C(Path("a.asf")), C(Path("b.asf"))), E_FAIL);
        EXPECT_TRUE(splitter.IsCancelled());
    }
    // The splitter is gone; a late callback would count (and, under the
    // sanitizers, touch freed memory).
    const int after = calls;
    // Gives a stray callback time to arrive before the count is compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls, after) << "a callback ran after the splitter was gone";
}

TEST_F(StreamSplitTest, ProgressCoversEachFilesShareOfTheBatch)
{
    const QString source = Path("one.cvd.asf");
    ASSERT_TRUE(gen::MakeCombinedAsf(source, 3, 1, true));
    for (UINT count : {2u, 3u}) {
        ScriptedSplit splitter;
        std::mutex& lock = splitter.lock;
        std::vector<int>& percents = splitter.percents;
        splitter.SetFileCount(count);
        // Whole-number division: two files get 50 percent each, three get 33 each, so a batch of
        // three ends at 99.
        const int share = 100 / static_cast<int>(count);
        for (UINT file = 0; file < count; ++file) {
            {
                // One splitter serves the whole batch and moves on to the next share with each
                // Split. Clearing in between leaves only the percents of the file at hand.
                std::lock_guard<std::mutex> hold(lock);
                percents.clear();
            }
            ASSERT_EQ(splitter.Split(C(source), C(Path("a.asf")), C(Path("b.asf"))), S_OK);
            std::lock_guard<std::mutex> hold(lock);
            ASSERT_FALSE(percents.empty());
            EXPECT_GE(*std::min_element(percents.begin(), percents.end()), share * static_cast<int>(file));
            EXPECT_LE(*std::max_element(percents.begin(), percents.end()), share * static_cast<int>(file + 1));
            // For the second of three files the percents must lie between 33 and 66, and the last
            // one must be above 33 + 16 = 49.
            EXPECT_GT(percents.back(), share * static_cast<int>(file) + share / 2) << "the file ran to its end";
        }
    }
}

TEST_F(StreamSplitTest, TheRecordingSplitsMovesOrRefusesItsCombinedFiles)
{
    struct Row {
        const char* what;
        int kind; // 0 three streams, 1 two without audio, 2 one stream, 3 video with audio, 4 garbage, 5 four streams
        // The code that opening the recording gives: 0 is success, and 49 is the error for a file
        // that could not be parsed.
        int expected;
        // True when the source is divided into a screen and a camera file, false when it is moved
        // whole or refused.
        bool split;
    };
    // The two rows with a screen and a camera stream are split. A single stream, or one video with
    // audio, is moved to the screen file's name as it is. Unreadable data and four streams are
    // refused with 49.
    const Row rows[] = {
        {"three streams", 0, 0, true},    {"two without audio", 1, 0, true}, {"one stream", 2, 0, false},
        {"video and audio", 3, 0, false}, {"unreadable", 4, 49, false},      {"four streams", 5, 49, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString folder = Make(Spec());
        const QString data = folder + QStringLiteral("/RO_DATA/");
        const QString source = data + QStringLiteral("Rec1.cvd.asf");
        switch (row.kind) {
        case 0:
            ASSERT_TRUE(gen::MakeCombinedAsf(source, 3, 1, true));
            break;
        case 1:
            ASSERT_TRUE(gen::MakeCombinedAsf(source, 3, 1, false));
            break;
        case 2:
            ASSERT_TRUE(gen::MakeSingleStreamAsf(source, 2));
            break;
        case 3:
            ASSERT_TRUE(gen::MakeScreenAsf(source, 2, true));
            break;
        case 4:
            WriteFile(source, "not a media file");
            break;
        case 5:
            // Maps the same test picture four times, which gives a readable file with one stream
            // more than the largest combination that is accepted.
            ASSERT_TRUE(gen::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=size=64x48:rate=5:duration=1"), QStringLiteral("-map"),
                                        QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("0:v"),
                                        QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                                        QStringLiteral("0:v"), QStringLiteral("-c:v"), QStringLiteral("wmv2"),
                                        QStringLiteral("-f"), QStringLiteral("asf"), source}));
            break;
        }
        QFile in(source);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // Read before the recording is opened, because a successful open removes the source and
        // the moved file is compared with these bytes.
        const QByteArray original = in.readAll();
        in.close();
        // Comes after the source has been written, so the recording has to deal with a read-only
        // source when it removes or moves it.
        gen::MarkReadOnly(data);
        // A split makes the camera file; a moved file leaves it to the recorder.
        if (row.kind == 2 || row.kind == 3)
            WriteFile(data + QStringLiteral("Rec1.cam.asf"));
        auto recording = NewRecording();
        EXPECT_EQ(OpenRecording(recording), row.expected);
        if (row.expected == 0) {
            EXPECT_FALSE(QFileInfo::exists(source)) << "the source is gone";
            const QFileInfo screen(data + QStringLiteral("Rec1.scr.asf"));
            EXPECT_TRUE(screen.exists());
            // The permission bits, not isWritable: tests may run as root.
            EXPECT_FALSE(screen.permissions() & QFileDevice::WriteOwner) << "outputs are read-only";
            if (row.split) {
                EXPECT_FALSE(QFileInfo(data + QStringLiteral("Rec1.cam.asf")).permissions() & QFileDevice::WriteOwner);
            } else {
                QFile moved(screen.filePath());
                ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
                EXPECT_EQ(moved.readAll(), original) << "moved unsplit";
            }
        }
        // The recording is unloaded before its folder is deleted; the next row starts with a new
        // folder and a new recording.
        recording->Unload();
        QDir(folder).removeRecursively();
    }
}

TEST_F(StreamSplitTest, ACancelledSplitGivesTheRecording41)
{
    const QString folder = Make(Spec());
    // The same kind of file splits without trouble in the first row of the table above, so the 41
    // here comes from the cancel and not from the source.
    ASSERT_TRUE(gen::MakeCombinedAsf(folder + QStringLiteral("/RO_DATA/Rec1.cvd.asf"), 3, 1, true));
    auto recording = std::make_shared<CancellingRecording>(Project());
    // This recording is made directly, because it has to be of the cancelling class, and so its
    // GUID is set here before it is opened.
    ASSERT_TRUE(recording->SetGUID(GuidOf(0x21)));
    EXPECT_EQ(OpenRecording(recording), 41);
    // The code is not only returned but also kept as the recording's status.
    EXPECT_EQ(recording->GetStatus(), 41);
}
