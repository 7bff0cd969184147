// The WMFSDK Writer filter: stream samples through our writer read back by
// ffprobe, the callback's veto and its keeping, the thread that writes only
// the newest sample, and the pause that completes without a sample.
#include "FilterTestSupport.h"

#include <filters/WMFSDKWriter.h>

#include <platform/dshow/Allocator.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/dshow/testing/TestFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <condition_variable>
#include <mutex>

using namespace tavex::filters;
using namespace tavex::filters::testing;
namespace dt = tavex::dshow::testing;

namespace {

// One WMV2 stream, number 3; samples given to it pass as they are.
const char16_t kProfile[] = uR"(<profile version="589824" name="One stream">
  <streamconfig majortype="{73646976-0000-0010-8000-00AA00389B71}" streamnumber="3" bitrate="100000">
    <wmmediatype subtype="{32564D57-0000-0010-8000-00AA00389B71}" bfixedsizesamples="0" btemporalcompression="1">
      <videoinfoheader avgtimeperframe="400000">
        <bitmapinfoheader biwidth="8" biheight="4" bicompression="WMV2"/>
      </videoinfoheader>
    </wmmediatype>
  </streamconfig>
</profile>)";

// Records what is written; buffers come from our writer. A gate holds the
// first write until it is opened.
class FakeWriter : public IWMWriter, public IWMWriterAdvanced
{
public:
    // The real writer made here serves AllocateSample alone; no profile or output file is set on
    // it, so nothing reaches the disk.
    FakeWriter() { WMCreateWriter(nullptr, &m_buffers); }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // IWMWriter and IWMWriterAdvanced each carry their own IUnknown base. IUnknown is answered
        // with the IWMWriter one whichever pointer is asked, because COM compares IUnknown
        // pointers to tell whether two interfaces belong to one object.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IWMWriter))
            *ppv = static_cast<IWMWriter*>(this);
        else if (riid == __uuidof(IWMWriterAdvanced))
            *ppv = static_cast<IWMWriterAdvanced*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        // The count is kept in a local because the object may be gone by the time it is returned.
        const ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }
    // The setup calls answer E_NOTIMPL, so a test that drove the filter into configuring the
    // writer would see a failure and not a silent success.
    STDMETHOD(SetProfile)(IWMProfile*) override { return E_NOTIMPL; }
    STDMETHOD(SetOutputFilename)(LPCWSTR) override { return E_NOTIMPL; }
    STDMETHOD(GetInputCount)(DWORD*) override { return E_NOTIMPL; }
    STDMETHOD(GetInputProps)(DWORD, IWMInputMediaProps**) override { return E_NOTIMPL; }
    STDMETHOD(SetInputProps)(DWORD, IWMInputMediaProps*) override { return E_NOTIMPL; }
    STDMETHOD(BeginWriting)() override { return E_NOTIMPL; }
    STDMETHOD(EndWriting)() override { return E_NOTIMPL; }
    STDMETHOD(AllocateSample)(DWORD size, INSSBuffer** sample) override
    {
        return m_buffers->AllocateSample(size, sample);
    }
    STDMETHOD(WriteSample)(DWORD input, QWORD time, DWORD, INSSBuffer* buffer) override
    {
        Record(input, time, buffer);
        return S_OK;
    }
    STDMETHOD(WriteStreamSample)
    (WORD stream, QWORD time, DWORD, QWORD duration, DWORD flags, INSSBuffer* buffer) override
    {
        // This list is filled outside m_lock. The test that reads it starts no writer thread, so
        // the write has returned by then. The stream number goes here, and Record gets input 0 as
        // a filler.
        streamWrites.push_back({stream, duration, flags});
        Record(0, time, buffer);
        return S_OK;
    }

    // Notes one write, on whichever thread the filter calls from. The write is announced before
    // the gate is waited on, so WaitEntered can return while the write is still held; it joins the
    // written list only after the gate opens.
    void Record(DWORD input, QWORD time, INSSBuffer* buffer)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_entered = true;
        m_changed.notify_all();
        // Waiting gives up m_lock, which lets Open and WaitEntered take it while a write hangs
        // here.
        m_changed.wait(hold, [&] { return m_open; });
        BYTE* data = nullptr;
        buffer->GetBuffer(&data);
        DWORD counter = 0;
        // The first four bytes are the counter that Samples::Get put there; they identify the
        // sample whatever its time.
        std::memcpy(&counter, data, sizeof counter);
        written.push_back({input, time, counter});
        m_changed.notify_all();
    }
    void Close()
    {
        // No notification is needed, since closing the gate can't satisfy a waiter. A write that
        // has already passed the gate is not called back.
        std::lock_guard<std::mutex> hold(m_lock);
        m_open = false;
    }
    void Open()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // m_entered is never reset, so this tells of the first write only. After ten seconds
        // without one it returns false instead of hanging the test.
        return m_changed.wait_for(hold, std::chrono::seconds(10), [&] { return m_entered; });
    }
    bool WaitWritten(size_t n)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // Returns as soon as n writes are there, and later ones may follow; a test that wants an
        // exact number must check the size itself.
        return m_changed.wait_for(hold, std::chrono::seconds(10), [&] { return written.size() >= n; });
    }

    struct Write {
        DWORD input;
        QWORD time;
        DWORD counter;
    };
    std::vector<Write> written;
    struct StreamWrite {
        WORD stream;
        QWORD duration;
        DWORD flags;
    };
    std::vector<StreamWrite> streamWrites;

private:
    std::atomic<ULONG> m_refs{1};
    CComPtr<IWMWriter> m_buffers;
    std::mutex m_lock;
    std::condition_variable m_changed;
    // Open from the start, so that only a test that calls Close has its writes held.
    bool m_open = true;
    bool m_entered = false;
};

// Gives one fixed answer to every buffer and keeps the start times it was shown, so a test can
// tell both that it was asked and what its answer did.
class Callback : public IAMWMBufferPassCallback
{
public:
    explicit Callback(HRESULT answer) : m_answer(answer) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (riid != __uuidof(IUnknown) && riid != __uuidof(IAMWMBufferPassCallback)) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = this;
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }
    STDMETHOD(Notify)(INSSBuffer3* buffer, IPin* pin, LONGLONG* start, LONGLONG*) override
    {
        EXPECT_NE(buffer, nullptr);
        EXPECT_NE(pin, nullptr);
        // Noted before the answer is given, so a vetoed buffer leaves its mark too.
        starts.push_back(*start);
        return m_answer;
    }
    std::vector<LONGLONG> starts;

private:
    std::atomic<ULONG> m_refs{1};
    HRESULT m_answer;
};

// A committed pool of four 16-byte buffers. The thread test takes four samples in all, so it can't
// run the pool dry; with flags of 0, GetBuffer would otherwise wait for a buffer to come back.
struct Samples {
    CComPtr<IMemAllocator> allocator;
    Samples()
    {
        CreateMemoryAllocator(&allocator);
        ALLOCATOR_PROPERTIES want{4, 16, 1, 0}, got{};
        allocator->SetProperties(&want, &got);
        allocator->Commit();
    }
    ~Samples() { allocator->Decommit(); }
    CComPtr<IMediaSample> Get(DWORD counter, REFERENCE_TIME start)
    {
        CComPtr<IMediaSample> sample;
        allocator->GetBuffer(&sample, nullptr, nullptr, 0);
        // The stop lies one frame after the start, which makes dt::kFrame the duration the stream
        // test expects.
        REFERENCE_TIME stop = start + dt::kFrame;
        sample->SetTime(&start, &stop);
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        std::memcpy(data, &counter, sizeof counter);
        sample->SetActualDataLength(16);
        return sample;
    }
};

CComPtr<CWMFSDKWriterFilter> NewWriterFilter()
{
    HRESULT hr = S_OK;
    // CComPtr's constructor adds a reference of its own. The fakes above begin with a count of one
    // and are therefore taken over with Attach.
    return CComPtr<CWMFSDKWriterFilter>(new CWMFSDKWriterFilter(nullptr, &hr));
}

// Source -> writer filter.
struct WriterGraph {
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    CComPtr<IBaseFilter> source;
    CComPtr<CWMFSDKWriterFilter> writer = NewWriterFilter();

    explicit WriterGraph(int frames)
    {
        HRESULT hr = S_OK;
        dt::SourceOptions options;
        options.frames = frames;
        source = new dt::CCounterSource(nullptr, &hr, options);
        graph->AddFilter(source, u"Source");
        graph->AddFilter(static_cast<IBaseFilter*>(writer.p), u"Writer");
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and can't be
        // used in a constructor.
        EXPECT_EQ(graph->ConnectDirect(dt::Out(source), dt::In(writer), nullptr), S_OK);
    }
};

TEST(WMFSDKWriter, WithoutAWriterTheGraphRunsAndNothingIsWritten)
{
    // SetWriter is not called here. The filter must still take the three frames and pass the end
    // of the stream on, or RunToEnd would not succeed.
    WriterGraph g(3);
    EXPECT_TRUE(RunToEnd(g.graph));
}

// The paused graph's first sample is written once, though rendered again.
TEST(WMFSDKWriter, StreamSamplesThroughOurWriterKeepTimesAndKeyFlags)
{
    CComPtr<IWMProfileManager> manager;
    ASSERT_EQ(WMCreateProfileManager(&manager), S_OK);
    CComPtr<IWMProfile> profile;
    ASSERT_EQ(manager->LoadProfileByData(reinterpret_cast<LPCWSTR>(kProfile), &profile), S_OK);
    CComPtr<IWMWriter> writer;
    ASSERT_EQ(WMCreateWriter(nullptr, &writer), S_OK);
    const QString path = QDir(tavex::testing::Home()).filePath(QStringLiteral("stream.wmv"));
    // The order matters: the profile defines the inputs, so it comes before SetInputProps, and
    // everything must be set before BeginWriting.
    ASSERT_EQ(writer->SetProfile(profile), S_OK);
    ASSERT_EQ(writer->SetInputProps(0, nullptr), S_OK); // samples pass as they are
    ASSERT_EQ(writer->SetOutputFilename(reinterpret_cast<LPCWSTR>(path.utf16())), S_OK);
    ASSERT_EQ(writer->BeginWriting(), S_OK);

    WriterGraph g(4);
    CComQIPtr<IWMWriterAdvanced> advanced(writer.p);
    // The arguments are the input, the stream number and whether to write stream samples. With
    // TRUE the stream number counts, and 3 must match the streamnumber in kProfile.
    ASSERT_EQ(g.writer->SetWriter(advanced, 0, 3, TRUE), S_OK);
    ASSERT_TRUE(RunToEnd(g.graph));
    // The file must be finished before ffprobe reads it, as the writer completes its header and
    // index only here.
    ASSERT_EQ(writer->EndWriting(), S_OK);

    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("packet=pts_time,flags"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    // Four frames give four packets; a fifth would mean that the sample shown during pause was
    // written again on run.
    ASSERT_EQ(rows.size(), 4) << rows.join(QLatin1Char('|')).toStdString();
    const double first = rows[0].split(QLatin1Char(','))[0].toDouble();
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList f = rows[i].split(QLatin1Char(','));
        ASSERT_EQ(f.size(), 2) << rows[i].toStdString();
        // Times are compared with the first packet's, so a constant offset in the file doesn't
        // matter. Frame 3 is due at 3 * 0.04 = 0.12 s. ASF keeps whole milliseconds, hence the
        // tolerance just above one.
        EXPECT_NEAR(f[0].toDouble() - first, i * 0.04, 0.0011) << i;
        EXPECT_TRUE(f[1].startsWith(QLatin1Char('K'))) << i; // the source's frames are sync points
    }
}

TEST(WMFSDKWriter, ANullCallbackIsRefusedAndAFailingOneVetoesTheWrite)
{
    CComPtr<CWMFSDKWriterFilter> filter = NewWriterFilter();
    auto* writer = new FakeWriter();
    CComPtr<IWMWriter> held;
    // Attach takes over the reference the fake was born with. The raw pointer stays usable for the
    // checks as long as this holder lives.
    held.Attach(writer);
    filter->SetWriter(static_cast<IWMWriter*>(writer), 2, 0, FALSE);
    auto* veto = new Callback(E_ABORT);
    CComPtr<IAMWMBufferPassCallback> vetoHeld;
    vetoHeld.Attach(veto);
    ASSERT_EQ(filter->SetNotify(veto), S_OK);
    EXPECT_EQ(filter->SetNotify(nullptr), E_FAIL);

    Samples samples;
    // The callback's own error code must come back from the render call, not a general failure.
    EXPECT_EQ(filter->DoRenderSample(samples.Get(7, 5 * dt::kFrame)), E_ABORT);
    EXPECT_EQ(veto->starts, (std::vector<LONGLONG>{5 * dt::kFrame})); // the old callback still sees buffers
    EXPECT_TRUE(writer->written.empty());

    auto* pass = new Callback(S_OK);
    CComPtr<IAMWMBufferPassCallback> passHeld;
    passHeld.Attach(pass);
    ASSERT_EQ(filter->SetNotify(pass), S_OK);
    EXPECT_EQ(filter->DoRenderSample(samples.Get(8, 6 * dt::kFrame)), S_OK);
    // No writer thread was started, so the write happened inside DoRenderSample and the list can
    // be read without the lock.
    ASSERT_EQ(writer->written.size(), 1u);
    // The input is the 2 given to SetWriter, and the time is the sample's own start, passed on
    // unshifted.
    EXPECT_EQ(writer->written[0].input, 2u);
    EXPECT_EQ(writer->written[0].time, QWORD(6 * dt::kFrame));
    EXPECT_EQ(writer->written[0].counter, 8u);
}

TEST(WMFSDKWriter, StreamSamplesCarryTheirDurationAndCleanPointFlag)
{
    CComPtr<CWMFSDKWriterFilter> filter = NewWriterFilter();
    auto* writer = new FakeWriter();
    CComPtr<IWMWriter> held;
    held.Attach(writer);
    // The cast settles which of the fake's two IUnknown bases is handed over; stream samples need
    // IWMWriterAdvanced, so that side is given here.
    filter->SetWriter(static_cast<IWMWriterAdvanced*>(writer), 0, 5, TRUE);
    Samples samples;
    CComPtr<IMediaSample> key = samples.Get(1, 0), other = samples.Get(2, dt::kFrame);
    key->SetSyncPoint(TRUE);
    other->SetSyncPoint(FALSE);
    ASSERT_EQ(filter->DoRenderSample(key), S_OK);
    ASSERT_EQ(filter->DoRenderSample(other), S_OK);
    ASSERT_EQ(writer->streamWrites.size(), 2u);
    EXPECT_EQ(writer->streamWrites[0].stream, 5);
    EXPECT_EQ(writer->streamWrites[0].duration, QWORD(dt::kFrame));
    EXPECT_EQ(writer->streamWrites[0].flags, WM_SF_CLEANPOINT);
    // The sample that is no sync point must carry no flag at all, not merely lack the clean point.
    EXPECT_EQ(writer->streamWrites[1].flags, 0u);
    EXPECT_EQ(writer->written[1].time, QWORD(dt::kFrame));
}

TEST(WMFSDKWriter, TheThreadWritesOnlyTheNewestSampleAfterTheCurrentOne)
{
    CComPtr<CWMFSDKWriterFilter> filter = NewWriterFilter();
    auto* writer = new FakeWriter();
    CComPtr<IWMWriter> held;
    held.Attach(writer);
    filter->SetWriter(static_cast<IWMWriter*>(writer), 0, 0, FALSE);
    ASSERT_EQ(filter->StartWriterThread(TRUE), S_OK);

    Samples samples;
    writer->Close();
    ASSERT_EQ(filter->DoRenderSample(samples.Get(0, 0)), S_OK);
    // Without this wait, sample 1 could replace sample 0 before the thread had picked it up, and
    // the first write would not be 0.
    ASSERT_TRUE(writer->WaitEntered()); // S0 is being written
    // These calls must return although the writer is blocked. Samples 1 and 2 are each displaced
    // by their successor, so when the gate opens only 3 is left, and the counters written are 0
    // and 3.
    for (DWORD n = 1; n <= 3; ++n)
        ASSERT_EQ(filter->DoRenderSample(samples.Get(n, n * dt::kFrame)), S_OK);
    writer->Open();
    ASSERT_TRUE(writer->WaitWritten(2));
    // WaitWritten returns at the second write; the pause gives a wrong third one time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(writer->written.size(), 2u);
    EXPECT_EQ(writer->written[0].counter, 0u);
    EXPECT_EQ(writer->written[1].counter, 3u);
}

TEST(WMFSDKWriter, PauseWithoutASampleCompletesOnlyAfterSetWriterValue)
{
    WriterGraph g(3);
    // The writer alone pauses; its source stays stopped and sends nothing.
    ASSERT_TRUE(SUCCEEDED(g.writer->Pause()));
    FILTER_STATE state{};
    // A timeout of 0 asks without waiting. The state is already reported as paused, while the
    // return code says the change is still unfinished.
    EXPECT_EQ(g.writer->GetState(0, &state), VFW_S_STATE_INTERMEDIATE);
    EXPECT_EQ(state, State_Paused);
    ASSERT_EQ(g.writer->SetWriterValue(TRUE), S_OK);
    EXPECT_EQ(g.writer->GetState(0, &state), S_OK);
    g.writer->Stop();
}

} // namespace
