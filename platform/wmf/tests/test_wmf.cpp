// The Windows Media layer on files made by ffmpeg: the header's attributes
// and codec entries, failures reported through OnStatus, the writer's
// refusals, and a sample copy read back under the caller's stream numbers.
#include <platform/wmf/Wmf.h>

#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// Blocks until the tool ends. False covers a program that did not start, a run longer than 60 s
// and a nonzero exit code. With -y an old output file is overwritten, and -nostdin keeps the tool
// from reading the test's console.
bool Ffmpeg(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-y"), QStringLiteral("-nostdin"),
                                                  QStringLiteral("-loglevel"), QStringLiteral("error")} +
                                          args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

// csv=p=0 prints the bare number without a section name, so the text converts directly. Empty or
// unreadable output converts to 0, which fails a comparison with a three-second clip instead of
// passing it.
double ProbeSeconds(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
}

// Points into the string's own buffer, so the result is good only while that string lives
// unchanged. Passing a temporary, as in W(folder + ...), works because it lives until the end of
// the full call expression.
LPCWSTR W(const QString& text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

// Waits for each status and keeps the samples that arrive.
class Callback : public IWMReaderCallback, public IWMReaderCallbackAdvanced
{
public:
    // Both bases derive from IUnknown, so the cast decides which pointer the caller gets. IUnknown
    // is answered through IWMReaderCallback each time, which keeps the object's COM identity the
    // same. No count is raised because AddRef and Release here keep none.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IWMReaderCallbackAdvanced)) {
            *ppv = static_cast<IWMReaderCallbackAdvanced*>(this);
            return S_OK;
        }
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IWMReaderCallback)) {
            *ppv = static_cast<IWMReaderCallback*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    // Fixed counts: the object lives on a test's stack and Release must not delete it. It
    // therefore has to outlive the reader that calls it, which is why the tests declare the
    // callback before the reader.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(OnStatus)(WMT_STATUS status, HRESULT hr, WMT_ATTR_DATATYPE, BYTE*, void*) override
    {
        std::lock_guard<std::mutex> hold(lock);
        // Statuses are kept, not just signalled, so one that arrives before the test calls WaitFor
        // is still found there.
        statuses.push_back({status, hr});
        wake.notify_all();
        return S_OK;
    }
    STDMETHOD(OnSample)(DWORD, QWORD, QWORD, DWORD, INSSBuffer*, void*) override { return S_OK; }
    // Keeps the figures of a sample and not its buffer, so no reference to the buffer outlives the
    // call. The lock is the one OnStatus takes, as the reader may call from a thread other than
    // the test's.
    STDMETHOD(OnStreamSample)(WORD number, QWORD time, QWORD, DWORD, INSSBuffer* sample, void*) override
    {
        std::lock_guard<std::mutex> hold(lock);
        DWORD length = 0;
        sample->GetLength(&length);
        samples.push_back({number, time, length});
        return S_OK;
    }
    STDMETHOD(OnTime)(QWORD time, void*) override
    {
        // Times are in units of 100 ns, so 10000000 is one second. Each time reached asks for one
        // second more: after 1 s comes 2 s, then 3 s, until the file ends. Without a user-provided
        // clock the pointer stays null and nothing is delivered.
        if (advanced)
            advanced->DeliverTime(time + 10000000);
        return S_OK;
    }
    STDMETHOD(OnStreamSelection)(WORD, WORD*, WMT_STREAM_SELECTION*, void*) override { return S_OK; }
    STDMETHOD(OnOutputPropsChanged)(DWORD, WM_MEDIA_TYPE*, void*) override { return S_OK; }
    STDMETHOD(AllocateForStream)(WORD, DWORD, INSSBuffer**, void*) override { return E_NOTIMPL; }
    STDMETHOD(AllocateForOutput)(DWORD, DWORD, INSSBuffer**, void*) override { return E_NOTIMPL; }

    // The result of the status, or E_ABORT after 20 s.
    HRESULT WaitFor(WMT_STATUS wanted)
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            // The list is never cleared, so each pass starts from its front and a status seen
            // earlier is found at once. A failed result ends the wait whatever its status, so an
            // error does not have to sit out the timeout.
            for (const auto& [status, hr] : statuses)
                if (status == wanted || FAILED(hr))
                    return hr;
            // The lock is released while waiting, which lets OnStatus add its entry. Each wake-up
            // that brings no match starts a new 20 s.
            if (wake.wait_for(hold, std::chrono::seconds(20)) == std::cv_status::timeout)
                return E_ABORT;
        }
    }

    struct Sample {
        WORD number;
        QWORD time;
        DWORD length;
    };
    std::mutex lock;
    std::condition_variable wake;
    std::vector<std::pair<WMT_STATUS, HRESULT>> statuses;
    std::vector<Sample> samples;
    // Borrowed, without a reference. Set it before Start, and only when the test drives the clock
    // through OnTime.
    IWMReaderAdvanced* advanced = nullptr;
};

class WmfTest : public ::testing::Test
{
protected:
    // Makes a fresh clip for each test: 3 s of 96x64 video at 10 frames a second with a sine tone,
    // titled "Lab session". The tests count on the video being stream 1. A failure here keeps the
    // test body from running.
    void SetUp() override
    {
        folder = tavex::testing::Home();
        file = folder + QStringLiteral("/clip.wmv");
        ASSERT_TRUE(Ffmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=size=96x64:rate=10:duration=3"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=sample_rate=22050:duration=3"), QStringLiteral("-metadata"),
             QStringLiteral("title=Lab session"), QStringLiteral("-c:v"), QStringLiteral("wmv2"),
             QStringLiteral("-c:a"), QStringLiteral("wmav2"), QStringLiteral("-f"), QStringLiteral("asf"), file}));
    }

    QString folder;
    QString file;
};

} // namespace

TEST_F(WmfTest, TheHeaderGivesDurationTextAttributesAndCodecEntries)
{
    Callback callback;
    CComPtr<IWMReader> reader;
    ASSERT_EQ(WMCreateReader(nullptr, 0, &reader), S_OK);
    ASSERT_EQ(reader->Open(W(file), &callback, nullptr), S_OK);
    ASSERT_EQ(callback.WaitFor(WMT_OPENED), S_OK);
    // The header interface is another face of the reader, and has something to tell only once
    // WMT_OPENED has arrived.
    CComQIPtr<IWMHeaderInfo3> header(reader.p);
    ASSERT_TRUE(header);
    WORD stream = 0;
    WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
    QWORD duration = 0;
    // The length goes in as the buffer's size in bytes and comes back as the size of the value.
    WORD length = sizeof duration;
    ASSERT_EQ(header->GetAttributeByName(&stream, u"Duration", &type, reinterpret_cast<BYTE*>(&duration), &length),
              S_OK);
    EXPECT_EQ(type, WMT_TYPE_QWORD);
    // Duration counts 100 ns units, so dividing by 1e7 gives seconds: about 30,000,000 for this
    // clip. The two readings need to agree only within 0.15 s.
    EXPECT_NEAR(static_cast<double>(duration) / 1e7, ProbeSeconds(file), 0.15);

    // A null buffer asks for the size alone; the second call then fills a buffer of that size. The
    // size is in bytes and includes the terminator, 24 for "Lab session", and the string built
    // below relies on that terminator.
    length = 0;
    ASSERT_EQ(header->GetAttributeByName(&stream, u"Title", &type, nullptr, &length), S_OK);
    std::vector<BYTE> title(length);
    ASSERT_EQ(header->GetAttributeByName(&stream, u"Title", &type, title.data(), &length), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(title.data())), u"Lab session");

    DWORD codecs = 0;
    ASSERT_EQ(header->GetCodecInfoCount(&codecs), S_OK);
    // One entry for the video codec and one for the audio codec.
    EXPECT_EQ(codecs, 2u);
    WORD nameLength = 0, descriptionLength = 0, infoLength = 0;
    WMT_CODEC_INFO_TYPE codecType = WMT_CODECINFO_UNKNOWN;
    ASSERT_EQ(
        header->GetCodecInfo(0, &nameLength, nullptr, &descriptionLength, nullptr, &codecType, &infoLength, nullptr),
        S_OK);
    // The length includes the terminator, so a length of 1 would be an empty name.
    EXPECT_GT(nameLength, 1);
    reader->Close();
}

TEST_F(WmfTest, FailuresToOpenArriveThroughOnStatus)
{
    {
        // The inner block ends the QFile's life, which flushes and closes it before a reader opens
        // the path.
        QFile junk(folder + QStringLiteral("/junk.asf"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a media file at all");
    }
    for (const QString& path : {folder + QStringLiteral("/missing.asf"), folder + QStringLiteral("/junk.asf"),
                                folder /* a folder in the file's place */}) {
        // A new callback for each path, because a failure kept from the previous one would satisfy
        // WaitFor immediately.
        Callback callback;
        CComPtr<IWMReader> reader;
        ASSERT_EQ(WMCreateReader(nullptr, 0, &reader), S_OK);
        // Open itself succeeds even for a path that cannot be read; the failure comes later as the
        // result of a status.
        ASSERT_EQ(reader->Open(W(path), &callback, nullptr), S_OK);
        const HRESULT hr = callback.WaitFor(WMT_OPENED);
        EXPECT_TRUE(FAILED(hr)) << path.toStdString();
        // E_ABORT is a failure code too, so the check above would also pass on a timeout. This one
        // tells a reported error from silence.
        EXPECT_NE(hr, E_ABORT) << "the wait ended";
        EXPECT_EQ(reader->Start(0, 0, 1.0f, nullptr), NS_E_INVALID_REQUEST);
        reader->Close();
    }
}

TEST_F(WmfTest, TheWriterCopiesSamplesAndRefusesOnlyWhatItCannotWrite)
{
    Callback callback;
    CComPtr<IWMReader> reader;
    ASSERT_EQ(WMCreateReader(nullptr, 0, &reader), S_OK);
    ASSERT_EQ(reader->Open(W(file), &callback, nullptr), S_OK);
    ASSERT_EQ(callback.WaitFor(WMT_OPENED), S_OK);
    // The reader also serves as the profile of the file it has open.
    CComQIPtr<IWMProfile> profile(reader.p);
    CComPtr<IWMStreamConfig> video;
    ASSERT_EQ(profile->GetStreamByNumber(1, &video), S_OK);
    GUID major = GUID_NULL;
    CComQIPtr<IWMMediaProps> props(video.p);
    ASSERT_EQ(props->GetType(&major), S_OK);
    EXPECT_EQ(major, WMMEDIATYPE_Video);

    // Video only, renumbered 5 by the caller.
    CComPtr<IWMProfileManager> manager;
    ASSERT_EQ(WMCreateProfileManager(&manager), S_OK);
    CComPtr<IWMProfile> empty;
    ASSERT_EQ(manager->CreateEmptyProfile(WMT_VER_9_0, &empty), S_OK);
    // AddStream takes the number the config carries at that moment. Setting the config back to 1
    // afterwards must not reach the profile, and the read-back under number 5 at the end of the
    // test depends on that.
    ASSERT_EQ(video->SetStreamNumber(5), S_OK);
    ASSERT_EQ(empty->AddStream(video), S_OK);
    ASSERT_EQ(video->SetStreamNumber(1), S_OK);
    CComPtr<IWMWriter> writer;
    ASSERT_EQ(WMCreateWriter(nullptr, &writer), S_OK);
    ASSERT_EQ(writer->SetProfile(empty), S_OK);
    ASSERT_EQ(writer->SetOutputFilename(W(folder + QStringLiteral("/copy.asf"))), S_OK);
    CComQIPtr<IWMHeaderInfo> header(writer.p);
    const QWORD zero = 0;
    // The file's duration is not the caller's to set, even through stream 0, which stands for the
    // whole file.
    EXPECT_EQ(header->SetAttribute(0, u"Duration", WMT_TYPE_QWORD, reinterpret_cast<const BYTE*>(&zero), 8),
              E_INVALIDARG);
    const char16_t title[] = u"Copied";
    // Stream 5 exists, yet a title belongs to the file and is taken only for stream 0. sizeof
    // counts the terminator: seven units, 14 bytes.
    EXPECT_EQ(header->SetAttribute(5, u"Title", WMT_TYPE_STRING, reinterpret_cast<const BYTE*>(title), sizeof title),
              E_INVALIDARG);
    EXPECT_EQ(header->SetAttribute(0, u"Title", WMT_TYPE_STRING, reinterpret_cast<const BYTE*>(title), sizeof title),
              S_OK);
    // Null properties announce that input 0 gets samples that are already compressed, so the
    // writer does not encode them. This has to be settled before BeginWriting.
    ASSERT_EQ(writer->SetInputProps(0, nullptr), S_OK);
    ASSERT_EQ(writer->BeginWriting(), S_OK);

    CComQIPtr<IWMReaderAdvanced> advanced(reader.p);
    // Set before Start, so that the first OnTime already finds the pointer and can move the clock
    // on.
    callback.advanced = advanced;
    ASSERT_EQ(advanced->SetUserProvidedClock(TRUE), S_OK);
    // Stream 1 is delivered as it is stored, through OnStreamSample, instead of decoded through
    // OnSample.
    ASSERT_EQ(advanced->SetReceiveStreamSamples(1, TRUE), S_OK);
    ASSERT_EQ(reader->Start(0, 0, 1.0f, nullptr), S_OK);
    // Sets the clock going with the first second; OnTime asks for each one after it.
    ASSERT_EQ(advanced->DeliverTime(10000000), S_OK);
    ASSERT_EQ(callback.WaitFor(WMT_EOF), S_OK);
    // Closed before the samples are read, since the lines below look at them without taking the
    // lock.
    reader->Close();
    ASSERT_FALSE(callback.samples.empty());
    EXPECT_EQ(callback.samples[0].number, 1);
    for (std::size_t i = 1; i < callback.samples.size(); ++i)
        EXPECT_GE(callback.samples[i].time, callback.samples[i - 1].time) << "in time order";

    // Samples come back as the reader gave them; writing after the end is refused.
    CComQIPtr<IWMWriterAdvanced> writing(writer.p);
    // Writes each sample from inside the reader's callback, so the copy needs no storage of its
    // own between reading and writing.
    struct Copy : Callback {
        IWMWriterAdvanced* out = nullptr;
        int written = 0;
        STDMETHOD(OnStreamSample)(WORD, QWORD time, QWORD duration, DWORD flags, INSSBuffer* sample, void*) override
        {
            // The number given is the writer's 5, not the reader's 1. Time, duration and flags
            // pass through unchanged, so key frame marks survive; the zero is the send time. Only
            // accepted samples are counted.
            if (SUCCEEDED(out->WriteStreamSample(5, time, 0, duration, flags, sample)))
                ++written;
            return S_OK;
        }
    };
    Copy copy;
    copy.out = writing;
    CComPtr<IWMReader> third;
    ASSERT_EQ(WMCreateReader(nullptr, 0, &third), S_OK);
    ASSERT_EQ(third->Open(W(file), &copy, nullptr), S_OK);
    ASSERT_EQ(copy.WaitFor(WMT_OPENED), S_OK);
    CComQIPtr<IWMReaderAdvanced> thirdAdvanced(third.p);
    thirdAdvanced->SetReceiveStreamSamples(1, TRUE);
    // No user clock this time, so the reader paces itself and OnTime has nothing to do. The 3 s
    // clip ends well within the 20 s wait.
    ASSERT_EQ(third->Start(0, 0, 1.0f, nullptr), S_OK);
    ASSERT_EQ(copy.WaitFor(WMT_EOF), S_OK);
    third->Close();
    // The first run counted the clip's video samples; an equal number here means the writer
    // accepted each one.
    EXPECT_EQ(copy.written, static_cast<int>(callback.samples.size()));
    ASSERT_EQ(writer->EndWriting(), S_OK);
    EXPECT_EQ(writer->EndWriting(), NS_E_INVALID_REQUEST);
    EXPECT_TRUE(FAILED(writing->WriteStreamSample(5, 0, 0, 0, 0, nullptr)));

    // The copy reads back under the caller's number, with its title.
    Callback check;
    CComPtr<IWMReader> readBack;
    ASSERT_EQ(WMCreateReader(nullptr, 0, &readBack), S_OK);
    ASSERT_EQ(readBack->Open(W(folder + QStringLiteral("/copy.asf")), &check, nullptr), S_OK);
    ASSERT_EQ(check.WaitFor(WMT_OPENED), S_OK);
    CComQIPtr<IWMProfile> copied(readBack.p);
    DWORD count = 0;
    ASSERT_EQ(copied->GetStreamCount(&count), S_OK);
    // The new profile held the video alone, so the clip's sound must not turn up in the copy.
    ASSERT_EQ(count, 1u);
    CComPtr<IWMStreamConfig> only;
    EXPECT_EQ(copied->GetStreamByNumber(5, &only), S_OK);
    CComQIPtr<IWMHeaderInfo> copiedHeader(readBack.p);
    WORD stream = 0, length = 0;
    WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
    EXPECT_EQ(copiedHeader->GetAttributeByName(&stream, u"Title", &type, nullptr, &length), S_OK);
    readBack->Close();
}

// Frames at 15 a second fall between the file's milliseconds: each must read
// back at or just before the time it was written at, so that a seek to that
// time shows it rather than the frame before.
TEST(WmfWriter, FramesBetweenMillisecondsReadBackNoLaterThanWritten)
{
    const QString file = tavex::testing::Home() + QStringLiteral("/fifteen.wmv");
    // The smallest profile this test needs: one WMV2 stream of 16x16 pixels at 666666 units a
    // frame.
    const QString text = QStringLiteral(R"(<profile version="458752" name="Fifteen">
  <streamconfig majortype="{73646976-0000-0010-8000-00AA00389B71}" streamnumber="1" streamname="Video Stream" bitrate="200000">
    <wmmediatype subtype="{32564D57-0000-0010-8000-00AA00389B71}" bfixedsizesamples="0" btemporalcompression="1" lsamplesize="0">
      <videoinfoheader dwbitrate="200000" avgtimeperframe="666666">
        <bitmapinfoheader biwidth="16" biheight="16" biplanes="1" bibitcount="24" bicompression="WMV2"/>
      </videoinfoheader>
    </wmmediatype>
  </streamconfig>
</profile>)");
    CComPtr<IWMProfileManager> manager;
    ASSERT_EQ(WMCreateProfileManager(&manager), S_OK);
    CComPtr<IWMProfile> profile;
    ASSERT_EQ(manager->LoadProfileByData(W(text), &profile), S_OK);
    CComPtr<IWMWriter> writer;
    ASSERT_EQ(WMCreateWriter(nullptr, &writer), S_OK);
    ASSERT_EQ(writer->SetProfile(profile), S_OK);
    ASSERT_EQ(writer->SetOutputFilename(W(file)), S_OK);
    ASSERT_EQ(writer->BeginWriting(), S_OK);
    std::vector<QWORD> written;
    for (int n = 0; n < 30; ++n) {
        CComPtr<INSSBuffer> sample;
        // A row takes 48 bytes, already a multiple of four, so 768 bytes hold the frame without
        // padding.
        ASSERT_EQ(writer->AllocateSample(16 * 16 * 3, &sample), S_OK);
        BYTE* data = nullptr;
        ASSERT_EQ(sample->GetBuffer(&data), S_OK);
        // Each frame gets its own shade; the last is 29 * 8 = 232, still within a byte.
        std::memset(data, n * 8, 16 * 16 * 3);
        // Frame 1 is due at 666,667 units, or 66.6667 ms. Rounding each product separately keeps
        // an error from adding up over the frames.
        written.push_back(static_cast<QWORD>(std::llround(n * 1e7 / 15)));
        ASSERT_EQ(writer->WriteSample(0, written.back(), 0, sample), S_OK);
    }
    ASSERT_EQ(writer->EndWriting(), S_OK);

    Callback callback;
    CComPtr<IWMReader> reader;
    ASSERT_EQ(WMCreateReader(nullptr, 0, &reader), S_OK);
    ASSERT_EQ(reader->Open(W(file), &callback, nullptr), S_OK);
    ASSERT_EQ(callback.WaitFor(WMT_OPENED), S_OK);
    CComQIPtr<IWMReaderAdvanced> advanced(reader.p);
    ASSERT_EQ(advanced->SetUserProvidedClock(TRUE), S_OK);
    ASSERT_EQ(advanced->SetReceiveStreamSamples(1, TRUE), S_OK);
    ASSERT_EQ(reader->Start(0, 0, 1.0f, nullptr), S_OK);
    // Ten seconds in one step, past the end of the two-second file. The callback's advanced
    // pointer stays null here, so OnTime adds nothing.
    ASSERT_EQ(advanced->DeliverTime(100000000), S_OK);
    ASSERT_EQ(callback.WaitFor(WMT_EOF), S_OK);
    reader->Close();
    ASSERT_EQ(callback.samples.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_LE(callback.samples[i].time, written[i]) << "frame " << i;
        // 10000 units are one millisecond. Frame 1, written at 666,667, may read back as 660,000
        // (66 ms): not later than written, and less than a millisecond early. 670,000 would fail
        // the check above.
        EXPECT_GT(callback.samples[i].time + 10000, written[i]) << "frame " << i;
    }
}
