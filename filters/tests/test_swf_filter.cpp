// The SWF Writer in a graph: its pins, the sink name, starts that cannot
// write, frames paired with sound, and stops that must end a wait for sound
// (from another thread and from the GUI thread).
#include <filters/FilterFactories.h>
#include <filters/tests/SwfFixture.h>

#include <platform/dshow/testing/TestFilters.h>
#include <platform/com/TaskMem.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_swf_filter {

using namespace tavex::filters;
using namespace tavex::filters::testing;
namespace dt = tavex::dshow::testing;

namespace {

// One second in DirectShow reference time, which counts units of 100 nanoseconds. A tenth of it is
// the frame time of the 10 frames per second used here.
constexpr long long kSecond = 10000000;

// An audio source that connects and never delivers.
class CSilentSource : public CBaseFilter
{
public:
    explicit CSilentSource(HRESULT* phr) : CBaseFilter(u"Silent", nullptr, &m_lock, GUID_NULL, phr), m_pin(this, phr) {}
    int GetPinCount() override { return 1; }
    // The pin is a member of the filter and is handed out as a plain pointer, without a reference
    // for the caller. Indexes other than 0 give null.
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

private:
    class Pin : public CBaseOutputPin
    {
    public:
        Pin(CSilentSource* f, HRESULT* phr) : CBaseOutputPin(u"Silent out", f, &f->m_lock, phr, u"Out") {}
        HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
        // Offers a single type, at index 0, and ends the enumeration at any other index. The type
        // names PCM sound but sets no wave format; the tests supply that through
        // config.m_pAudioFormat.
        HRESULT GetMediaType(int i, CMediaType* pmt) override
        {
            if (i != 0)
                return VFW_S_NO_MORE_ITEMS;
            pmt->InitMediaType();
            pmt->SetType(&MEDIATYPE_Audio);
            pmt->SetSubtype(&MEDIASUBTYPE_PCM);
            return S_OK;
        }
        // A connection needs an allocator with agreed buffers even though no sample is ever sent,
        // so the smallest count, one buffer of 4096 bytes, is requested.
        HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* props) override
        {
            props->cBuffers = 1;
            props->cbBuffer = 4096;
            ALLOCATOR_PROPERTIES actual;
            return alloc->SetProperties(props, &actual);
        }
    };
    // Declared before the pin because members are constructed in this order and the pin's
    // constructor is given the lock's address.
    CCritSec m_lock;
    Pin m_pin;
};

// A writer and a video source in one graph. The constructor creates and adds the filters, the test
// changes settings, Prepare sets up the writer and connects the video, AddAudio optionally
// connects sound, and Control runs the graph. The run is the first member, so it is destroyed
// last, after the graph and the filter pointers have let go.
struct Graph {
    SwfRun run;
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    CComPtr<IBaseFilter> writer, video;
    CComPtr<IBaseFilter> audio;
    // 16 bit mono PCM: 22050 samples of 2 bytes make 44100 bytes per second. The configuration
    // keeps a pointer to this member, so a test can change the format in place before Prepare.
    WAVEFORMATEX format{1, 1, 22050, 44100, 2, 16, 0};

    explicit Graph(int frames)
    {
        run.object->NonDelegatingQueryInterface(__uuidof(IBaseFilter), reinterpret_cast<void**>(&writer));
        dt::SourceOptions options;
        options.frames = frames;
        // Size and rate must agree with the 8 by 4 at 10 frames per second that Prepare announces
        // to the writer, and the frame count with the one passed there.
        options.width = 8;
        options.height = 4;
        options.frameTime = kSecond / 10;
        HRESULT hr = S_OK;
        auto* source = new dt::CCounterSource(nullptr, &hr, options);
        source->NonDelegatingQueryInterface(__uuidof(IBaseFilter), reinterpret_cast<void**>(&video));
        graph->AddFilter(writer, u"Plindorex SWF Writer");
        graph->AddFilter(video, u"Video");
        run.config.m_pAudioFormat = &format;
    }
    // Clears the pointer to the format before the members go, since the run outlives the format
    // during destruction.
    ~Graph() { run.config.m_pAudioFormat = nullptr; }
    // Kept apart from the constructor so that settings and templates can still be changed before
    // Init receives them. The writer gets its video format and file name before its pin is
    // connected.
    void Prepare(int frames)
    {
        run.writer->Init(&run.settings, &run.config, CString(run.templateFolder), CString(run.namingPath),
                         CString(run.path), &run.markers, &run.overlays, run.title);
        run.writer->SetRenderRange(0, 0, 0, 0);
        // Three frames at 10 per second give 3,000,000 units, or 0.3 seconds.
        const long long duration = kSecond * frames / 10;
        run.writer->SetVideoFormat(8, 4, 10, 32, DWORD(duration), 0, -1, -1, 0, 0);
        ASSERT_EQ(run.writer->SetFileName(CString(run.path), nullptr), S_OK);
        ASSERT_EQ(graph->ConnectDirect(dt::Out(video), dt::In(writer, 0), nullptr), S_OK);
    }
    // Sound goes to the writer's second input. The member keeps a reference to the source for the
    // life of the graph.
    void AddAudio(IBaseFilter* source)
    {
        audio = source;
        graph->AddFilter(audio, u"Audio");
        ASSERT_EQ(graph->ConnectDirect(dt::Out(audio), dt::In(writer, 1), nullptr), S_OK);
    }
    CComQIPtr<IMediaControl> Control() { return CComQIPtr<IMediaControl>(graph); }
};

TEST(SwfWriterFilter, PinsAreFoundByNameAndAnswerItAsTheirId)
{
    SwfRun run;
    CComPtr<IBaseFilter> filter;
    ASSERT_EQ(run.object->NonDelegatingQueryInterface(__uuidof(IBaseFilter), reinterpret_cast<void**>(&filter)), S_OK);
    for (const auto& [name, index] : {std::pair{u"Video Input", 0}, std::pair{u"Audio Input", 1}}) {
        CComPtr<IPin> pin;
        ASSERT_EQ(filter->FindPin(name, &pin), S_OK);
        EXPECT_EQ(pin.p, dt::In(filter, index));
        LPWSTR id = nullptr;
        ASSERT_EQ(pin->QueryId(&id), S_OK);
        EXPECT_EQ(QString::fromUtf16(id), QString::fromUtf16(name));
        // QueryId allocates the string for its caller, who has to release it with the COM task
        // allocator.
        CoTaskMemFree(id);
    }
    CComPtr<IPin> none;
    EXPECT_EQ(filter->FindPin(u"Other", &none), VFW_E_NOT_FOUND);
    EXPECT_EQ(none.p, nullptr);
    // The null out pointer is reported ahead of the unknown name, which alone would give
    // VFW_E_NOT_FOUND.
    EXPECT_EQ(filter->FindPin(u"Other", nullptr), E_POINTER);
    CComQIPtr<IMediaSeeking> seeking(filter);
    EXPECT_TRUE(seeking);
}

TEST(SwfWriterFilter, ANameTooLongIsRefusedAndAGraphWithoutItsFileDoesNotStart)
{
    Graph g(3);
    g.Prepare(3);
    // 261 characters is one more than the 260 of MAX_PATH. Win32 error 206 says that a file name
    // is too long.
    const CString tooLong(QString(261, QLatin1Char('a')));
    EXPECT_EQ(g.run.writer->SetFileName(tooLong, nullptr), HRESULT_FROM_WIN32(206));
    EXPECT_EQ(g.run.writer->SetFileName(nullptr, nullptr), E_POINTER);
    LPOLESTR current = nullptr;
    ASSERT_EQ(g.run.writer->GetCurFile(&current, nullptr), S_OK);
    // Neither refused call may disturb the name set in Prepare.
    EXPECT_EQ(QString::fromUtf16(current), g.run.path);
    CoTaskMemFree(current);
    // A folder in the file's place: the file cannot be claimed.
    QDir().mkpath(g.run.path + QStringLiteral(".dir"));
    // Setting the name succeeds because the file is not claimed until the filter leaves the
    // stopped state; the failure shows in Pause and Run.
    ASSERT_EQ(g.run.writer->SetFileName(CString(g.run.path + QStringLiteral(".dir")), nullptr), S_OK);
    EXPECT_TRUE(FAILED(g.writer->Pause()));
    EXPECT_TRUE(FAILED(g.writer->Run(0)));
}

TEST(SwfWriterFilter, AStartThatCouldNotWriteItsCompanionsFailsTheGraph)
{
    Graph g(3);
    MakeTemplates(g.run.templateFolder, QStringLiteral("cws"));
    // These settings have to be in place before Prepare, where the companions are written and the
    // compressed template is refused.
    g.run.settings.ControllerMode = 2;
    g.run.settings.WriteControllerFiles = 1;
    g.run.settings.FlashVersion = 7;
    // The handler is needed around Prepare only, because the error box comes up there and not when
    // the graph is paused.
    tavex::MessageBoxHandler previous = tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall&) { return IDOK; });
    g.Prepare(3);
    tavex::SetMessageBoxHandler(previous);
    // The failure remembered from Prepare has to surface here, as a graph that does not start.
    EXPECT_TRUE(FAILED(g.Control()->Pause()));
    g.Control()->Stop();
    EXPECT_FALSE(QFile::exists(g.run.path));
}

TEST(SwfWriterFilter, WithoutSoundEveryFrameIsEncodedAndNoSoundTagsAreWritten)
{
    Graph g(3);
    g.Prepare(3);
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    LONG code = 0;
    CComQIPtr<IMediaEvent> events(g.graph);
    // Waits at most 10 seconds. If the stream has not ended by then, the code is not EC_COMPLETE
    // and the next line reports it.
    events->WaitForCompletion(10000, &code);
    EXPECT_EQ(code, EC_COMPLETE);
    g.Control()->Stop();
    const QJsonObject movie = ReadSwf(g.run.path);
    // The three frames of the source read back as four in the header.
    EXPECT_EQ(movie.value("header").toObject().value("frames").toInt(), 4);
    EXPECT_TRUE(TagsOf(movie, 45).empty());
    EXPECT_TRUE(TagsOf(movie, 19).empty());
}

TEST(SwfWriterFilter, AStopWhileAFrameWaitsForSoundEndsTheWaitAndKeepsTheMovie)
{
    Graph g(5);
    g.Prepare(5);
    HRESULT hr = S_OK;
    auto* silent = new CSilentSource(&hr);
    CComPtr<IBaseFilter> audio;
    silent->NonDelegatingQueryInterface(__uuidof(IBaseFilter), reinterpret_cast<void**>(&audio));
    g.AddAudio(audio);
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    // Gives the streaming thread time to deliver a frame and block on the missing sound, so that
    // Stop meets a wait in progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The waiting frame must be released by Stop itself, since the silent source will never send
    // what it waits for.
    EXPECT_TRUE(dt::Returns([&] { g.Control()->Stop(); }, 20));
    // Read here, without a second process (the thread sanitizer runs this).
    QFile file(g.run.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 20);
    EXPECT_EQ(bytes.left(3), QByteArray("FWS"));
    // The header's length field, at offset 4 in little-endian order, must cover the whole file:
    // the movie was properly finished although its first frame never got through.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(bytes.size()));
    // The stage rectangle starts at byte 8 with a 5 bit field width followed by four fields of
    // that width, rounded up to whole bytes. Nine-bit fields take 9 * 4 + 5 = 41 bits, so 6 bytes.
    // The frame count follows after two bytes of frame rate, here at 8 + 6 + 2 = 16.
    const int rectBytes = ((uint8_t(bytes[8]) >> 3) * 4 + 5 + 7) / 8;
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 8 + rectBytes + 2), 0); // no frame was encoded
}

TEST(SwfWriterFilter, ARunWithARefusedRateStoppedFromTheGuiThreadEndsAndShowsTheBoxAfter)
{
    Graph g(4);
    // Changed before Prepare so that the writer meets the refused rate: 48000 samples of 2 bytes
    // are 96000 bytes per second.
    g.format = WAVEFORMATEX{1, 1, 48000, 96000, 2, 16, 0};
    g.Prepare(4);
    dt::SourceOptions options;
    options.frames = -1;
    options.width = 64;
    options.height = 64;
    HRESULT hr = S_OK;
    // The counter source normally plays the video; here its buffers arrive at the audio input, and
    // the format above says how they are to be taken.
    auto* sound = new dt::CCounterSource(nullptr, &hr, options);
    CComPtr<IBaseFilter> audio;
    sound->NonDelegatingQueryInterface(__uuidof(IBaseFilter), reinterpret_cast<void**>(&audio));
    g.AddAudio(audio);
    QStringList boxes;
    // Must stay installed until the events have been processed, since the box is shown from the
    // event queue and not during the run.
    tavex::MessageBoxHandler previous = tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        boxes << call.text;
        return IDOK;
    });
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    g.Control()->Stop(); // here, on the GUI thread, with the box still queued
    // Stop must return without the box having been shown. A streaming thread that waited for the
    // box while this thread waited in Stop would lock both up.
    EXPECT_TRUE(boxes.isEmpty());
    QCoreApplication::processEvents();
    tavex::SetMessageBoxHandler(previous);
    ASSERT_EQ(boxes.size(), 1);
    // Only the end of the text is compared, which leaves room for whatever the writer puts in
    // front.
    EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("Audio sample rate not supported")));
    const QJsonObject movie = ReadSwf(g.run.path);
    // Sound was connected, but after the refusal the movie is written as if there were none.
    EXPECT_TRUE(TagsOf(movie, 45).empty());
    EXPECT_TRUE(TagsOf(movie, 19).empty());
}

} // namespace

} // namespace test_swf_filter
