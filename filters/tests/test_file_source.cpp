// The File Source: how names split into container, stream and kind, what a
// load opens and offers, and the pull reader's requests, reads and flushes
// over plain files, URLs and streams of compound files.
#include "FilterTestSupport.h"

#include <interfaces/FilterIds.h>
#include <filters/QVXFileSource.h>
#include <filters/SourceName.h>

#include <media/facts/MediaNames.h>
#include <platform/com/TaskMem.h>
#include <platform/dshow/Allocator.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/dshow/testing/TestFilters.h>
#include <platform/testing/TestEnvironment.h>
#include <tools/mediagen/MediaFixtures.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

using namespace tavex::filters;
using namespace tavex::filters::testing;

namespace {

// The pull reader states byte positions as times, one byte to a second of 100 ns units: byte 100
// is time 1,000,000,000.
constexpr LONGLONG kUnits = 10000000;

// The last exclamation mark divides container from stream, so "/r/a!b.velrec!s.avi" gives the
// container "/r/a!b.velrec". The recording scheme and the recording ending are recognised in
// either case, and the ending is removed only when no scheme was. The extension is the text after
// the last dot, or the whole name when it has none.
TEST(SourceName, SplitsContainerStreamAndExtension)
{
    struct Case {
        const char16_t* name;
        const char16_t* container;
        const char16_t* stream;
        const char16_t* extension;
    } cases[] = {
        {u"qvxrec4:///r/C.velrec!Screen.WMV", u"/r/C.velrec", u"Screen.WMV", u"WMV"},
        {u"/r/C.velrec!Screen.wmv.qvxrec4", u"/r/C.velrec", u"Screen.wmv", u"wmv"},
        {u"/r/C.velrec!Screen.wmv.QVXRec4", u"/r/C.velrec", u"Screen.wmv", u"wmv"},
        // Scheme and ending: the stream keeps the ending.
        {u"qvxrec4:///r/C.velrec!Screen.wmv.qvxrec4", u"/r/C.velrec", u"Screen.wmv.qvxrec4", u"qvxrec4"},
        {u"QVXREC:///r/C.velrec!s.avi", u"/r/C.velrec", u"s.avi", u"avi"},
        {u"qvxrec4:///r/a!b.velrec!s.avi", u"/r/a!b.velrec", u"s.avi", u"avi"},
        {u"/r/C.velrec!Camera", u"/r/C.velrec", u"Camera", u"Camera"},
        {u"/m/movie.Avi", u"/m/movie.Avi", u"", u"Avi"},
        // URLs keep their scheme.
        {u"http://127.0.0.1:8080/x.avi", u"http://127.0.0.1:8080/x.avi", u"", u"avi"},
        {u"file:///m/x.wav", u"file:///m/x.wav", u"", u"wav"},
        {u"noext", u"noext", u"", u"noext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        const SourceNameParts parts = SplitSourceName(CString(c.name));
        EXPECT_EQ(parts.container.qt(), QString::fromUtf16(c.container));
        EXPECT_EQ(parts.stream.qt(), QString::fromUtf16(c.stream));
        EXPECT_EQ(parts.extension.qt(), QString::fromUtf16(c.extension));
    }
}

class FileSource : public ::testing::Test
{
protected:
    // The streams "Camera" and "x.wmv.qvxrec4" hold the same bytes as "s.avi", so a difference in
    // the type of their pins can come only from the name.
    void SetUp() override
    {
        m_dir = tavex::testing::Home();
        tavex::mediagen::AviSpec recipe;
        recipe.frames = 10;
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(m_dir + "/s.avi", recipe));
        ASSERT_TRUE(QFile::copy(m_dir + "/s.avi", m_dir + "/movie.AVI"));
        ASSERT_TRUE(tavex::mediagen::WriteToneWav(m_dir + "/t.wav", 8000, 1, 0.5, 440, 8000));
        ASSERT_TRUE(
            tavex::mediagen::WriteRecordingFileFrom(m_dir + "/C.velrec", {{"s.avi", m_dir + "/s.avi"},
                                                                          {"t.wav", m_dir + "/t.wav"},
                                                                          {"Camera", m_dir + "/s.avi"},
                                                                          {"x.wmv.qvxrec4", m_dir + "/s.avi"}}));
    }

    QByteArray Bytes(const QString& file)
    {
        QFile f(m_dir + "/" + file);
        // A function that returns a value cannot use ASSERT_TRUE; a failed open is recorded and
        // gives an empty array.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QString m_dir;
};

// The extension decides the type, not the content: "Camera" is AVI data, yet its pin has null
// types. The scheme works in mixed case, and a plain file, a file URL and a recording stream
// follow the same rules.
TEST_F(FileSource, LoadOpensTheNamedMediaAndTypesItsPinByExtension)
{
    // A local copy gives the table an address for "untyped" beside those of the real type
    // constants.
    const GUID none = GUID_NULL;
    struct Case {
        QString name;
        HRESULT result;
        const GUID* major;
        const GUID* subtype;
    } cases[] = {
        {"qvxrec4://" + m_dir + "/C.velrec!s.avi", S_OK, &MEDIATYPE_Stream, &MEDIASUBTYPE_Avi},
        {m_dir + "/C.velrec!s.avi.qvxrec4", S_OK, &MEDIATYPE_Stream, &MEDIASUBTYPE_Avi},
        {"QvxRec://" + m_dir + "/C.velrec!t.wav", S_OK, &MEDIATYPE_Stream, &MEDIASUBTYPE_WAVE},
        // The ending stays with the scheme: no such stream.
        {"qvxrec4://" + m_dir + "/C.velrec!s.avi.qvxrec4", E_FAIL, nullptr, nullptr},
        // ... and a stream under the longer name is untyped.
        {"qvxrec4://" + m_dir + "/C.velrec!x.wmv.qvxrec4", S_OK, &none, &none},
        {m_dir + "/C.velrec!Camera", S_OK, &none, &none},
        {m_dir + "/C.velrec!missing.avi", E_FAIL, nullptr, nullptr},
        {m_dir + "/s.avi!s.avi", E_FAIL, nullptr, nullptr}, // not a compound file
        {m_dir + "/movie.AVI", S_OK, &MEDIATYPE_Stream, &MEDIASUBTYPE_Avi},
        {m_dir + "/t.wav", S_OK, &MEDIATYPE_Stream, &MEDIASUBTYPE_WAVE},
        {QUrl::fromLocalFile(m_dir + "/t.wav").toString(), S_OK, &MEDIATYPE_Stream, &MEDIASUBTYPE_WAVE},
        {m_dir + "/C.velrec", S_OK, &none, &none},
        {m_dir + "/nothing.avi", E_FAIL, nullptr, nullptr},
        {m_dir, E_FAIL, nullptr, nullptr}, // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        CComPtr<IBaseFilter> filter = NewFilter(CLSID_QVXFileSource);
        ASSERT_TRUE(filter);
        CComQIPtr<IFileSourceFilter> source(filter);
        ASSERT_TRUE(source);
        const std::u16string name = c.name.toStdU16String();
        EXPECT_EQ(source->Load(name.c_str(), nullptr), c.result);
        // A filter whose load failed offers no pin.
        if (FAILED(c.result)) {
            EXPECT_EQ(PinCount(filter), 0);
            continue;
        }
        ASSERT_EQ(PinCount(filter), 1);
        AM_MEDIA_TYPE type{};
        LPOLESTR current = nullptr;
        ASSERT_EQ(source->GetCurFile(&current, &type), S_OK);
        EXPECT_EQ(QString::fromUtf16(current), c.name); // exactly as passed
        // The name returned by GetCurFile belongs to the caller, as does the format block of the
        // type released below.
        CoTaskMemFree(current);
        EXPECT_EQ(type.majortype, *c.major);
        EXPECT_EQ(type.subtype, *c.subtype);
        EXPECT_EQ(type.formattype, GUID_NULL);
        // The pin describes a plain byte stream: fixed samples of one byte and no format block.
        EXPECT_TRUE(type.bFixedSizeSamples);
        EXPECT_EQ(type.lSampleSize, 1u);
        FreeMediaType(type);
    }
}

// Before a load the filter methods answer E_NOTIMPL. The same object works normally once Load
// succeeds, so no second filter is made.
TEST_F(FileSource, AnUnloadedFilterRefusesTheGraphAndALoadedOneFindsItsPinByNumber)
{
    CComPtr<IBaseFilter> filter = NewFilter(CLSID_QVXFileSource);
    ASSERT_TRUE(filter);
    FILTER_STATE state;
    CLSID clsid;
    CComPtr<IReferenceClock> clock;
    CComPtr<IPin> pin;
    FILTER_INFO info{};
    EXPECT_EQ(filter->GetClassID(&clsid), E_NOTIMPL);
    EXPECT_EQ(filter->Pause(), E_NOTIMPL);
    EXPECT_EQ(filter->Run(0), E_NOTIMPL);
    EXPECT_EQ(filter->Stop(), E_NOTIMPL);
    EXPECT_EQ(filter->GetState(0, &state), E_NOTIMPL);
    EXPECT_EQ(filter->GetSyncSource(&clock), E_NOTIMPL);
    EXPECT_EQ(filter->FindPin(u"1", &pin), E_NOTIMPL);
    EXPECT_EQ(filter->QueryFilterInfo(&info), E_NOTIMPL);
    EXPECT_EQ(filter->JoinFilterGraph(nullptr, u"x"), E_NOTIMPL);
    CComPtr<IGraphBuilder> graph = tavex::dshow::testing::NewGraph();
    // Adding a filter calls its JoinFilterGraph, which has just been seen to refuse.
    EXPECT_TRUE(FAILED(graph->AddFilter(filter, u"Source")));
    CComQIPtr<IFileSourceFilter> source(filter);
    EXPECT_EQ(source->Load(nullptr, nullptr), E_POINTER);
    // The pointer starts as a non-null value to prove that GetCurFile itself sets it to null when
    // nothing is loaded.
    LPOLESTR current = reinterpret_cast<LPOLESTR>(1);
    EXPECT_EQ(source->GetCurFile(&current, nullptr), S_OK);
    EXPECT_EQ(current, nullptr);

    const std::u16string name = (m_dir + "/s.avi").toStdU16String();
    ASSERT_EQ(source->Load(name.c_str(), nullptr), S_OK);
    EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_QVXFileSource);
    EXPECT_EQ(graph->AddFilter(filter, u"Source"), S_OK);
    ASSERT_EQ(filter->FindPin(u"1", &pin), S_OK);
    LPWSTR id = nullptr;
    ASSERT_EQ(pin->QueryId(&id), S_OK);
    EXPECT_EQ(QString::fromUtf16(id), QStringLiteral("1"));
    CoTaskMemFree(id);
    PIN_INFO pinInfo{};
    ASSERT_EQ(pin->QueryPinInfo(&pinInfo), S_OK);
    EXPECT_EQ(pinInfo.dir, PINDIR_OUTPUT);
    EXPECT_EQ(QString::fromUtf16(pinInfo.achName), QString());
    EXPECT_EQ(pinInfo.pFilter, filter.p);
    // QueryPinInfo returns the filter with a reference added, which the caller has to release.
    pinInfo.pFilter->Release();
    for (const char16_t* missing : {u"0", u"2", u"x"}) {
        CComPtr<IPin> none;
        EXPECT_EQ(filter->FindPin(missing, &none), VFW_E_NOT_FOUND);
    }

    // A peer that never asks for the reader is refused.
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> sink(new tavex::dshow::testing::CSinkFilter(nullptr, &hr));
    ASSERT_EQ(graph->AddFilter(sink, u"Sink"), S_OK);
    // The pin offers its data only through IAsyncReader. Without a request for that interface
    // during the connection there is no transport, and the attempt has to be undone, which
    // ConnectedTo checks next.
    EXPECT_EQ(graph->ConnectDirect(pin, tavex::dshow::testing::In(sink), nullptr), VFW_E_NO_TRANSPORT);
    CComPtr<IPin> peer;
    EXPECT_EQ(pin->ConnectedTo(&peer), VFW_E_NOT_CONNECTED);
}

// Samples of a memory allocator for queued requests.
struct Samples {
    CComPtr<IMemAllocator> allocator;
    // The count limits how many samples can be out at once; a further GetBuffer waits until one is
    // released.
    explicit Samples(LONG count = 4, LONG size = 4096)
    {
        EXPECT_EQ(CreateMemoryAllocator(&allocator), S_OK);
        ALLOCATOR_PROPERTIES want{count, size, 1, 0};
        ALLOCATOR_PROPERTIES got{};
        EXPECT_EQ(allocator->SetProperties(&want, &got), S_OK);
        EXPECT_EQ(allocator->Commit(), S_OK);
    }
    // Committed buffers are freed only by a decommit.
    ~Samples() { allocator->Decommit(); }
    // The caller owns the returned reference. The times carry the byte range from "from" up to but
    // not including "to", so Get(100, 1100) asks for 1000 bytes and has to fit the buffer size.
    IMediaSample* Get(LONGLONG from, LONGLONG to)
    {
        IMediaSample* sample = nullptr;
        EXPECT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
        REFERENCE_TIME start = from * kUnits;
        REFERENCE_TIME stop = to * kUnits;
        sample->SetTime(&start, &stop);
        return sample;
    }
};

// The result is null when the pin has no reader interface, so callers test it before use.
CComPtr<IAsyncReader> ReaderOf(IBaseFilter* filter)
{
    CComPtr<IPin> pin;
    EXPECT_EQ(filter->FindPin(u"1", &pin), S_OK);
    CComQIPtr<IAsyncReader> reader(pin);
    return CComPtr<IAsyncReader>(reader.p);
}

// Both names lead to the same bytes, once as a file and once inside a compound file, and each
// check has to come out the same for both.
TEST_F(FileSource, ThePullReaderReadsPlainFilesAndCompoundStreamsAlike)
{
    const QByteArray expected = Bytes("s.avi");
    const LONGLONG size = expected.size();
    for (const QString& name : {m_dir + "/s.avi", "qvxrec4://" + m_dir + "/C.velrec!s.avi"}) {
        SCOPED_TRACE(name.toStdString());
        CComPtr<IBaseFilter> filter = NewFilter(CLSID_QVXFileSource);
        CComQIPtr<IFileSourceFilter> source(filter);
        const std::u16string text = name.toStdU16String();
        ASSERT_EQ(source->Load(text.c_str(), nullptr), S_OK);
        CComPtr<IAsyncReader> reader = ReaderOf(filter);
        ASSERT_TRUE(reader);

        LONGLONG total = 0;
        LONGLONG available = 0;
        ASSERT_EQ(reader->Length(&total, &available), S_OK);
        EXPECT_EQ(total, size);
        // Nothing is still being fetched, so the available length equals the total.
        EXPECT_EQ(available, size);
        QByteArray all(static_cast<int>(size), '\0');
        ASSERT_EQ(reader->SyncRead(0, static_cast<LONG>(size), reinterpret_cast<BYTE*>(all.data())), S_OK);
        EXPECT_EQ(all, expected);
        // A synchronous read past the end gives the bytes there and S_FALSE.
        QByteArray tail(100, '\0');
        EXPECT_EQ(reader->SyncRead(size - 10, 100, reinterpret_cast<BYTE*>(tail.data())), S_FALSE);
        EXPECT_EQ(tail.left(10), expected.right(10));

        Samples samples;
        // Inside the data, across its end, and wholly past it.
        struct Want {
            LONGLONG from, to;
            LONG length;
            LONGLONG stop;
        } wants[] = {{100, 1100, 1000, 1100}, {size - 10, size + 90, 10, size}, {size + 50, size + 150, 0, size + 50}};
        // One request is out at a time, so the sample that comes back must be the one just queued.
        // The end of the data trims the range: asking for 100 bytes from size - 10 gives 10 and
        // moves the stop time to size. A range wholly past the end succeeds with no bytes, and its
        // stop equals its start.
        for (const Want& w : wants) {
            IMediaSample* sample = samples.Get(w.from, w.to);
            ASSERT_EQ(reader->Request(sample, 7), S_OK);
            IMediaSample* done = nullptr;
            DWORD_PTR user = 0;
            EXPECT_EQ(reader->WaitForNext(5000, &done, &user), S_OK);
            ASSERT_EQ(done, sample);
            // The number given with a request comes back unchanged, which lets a caller match
            // answers to requests.
            EXPECT_EQ(user, 7u);
            EXPECT_EQ(done->GetActualDataLength(), w.length);
            REFERENCE_TIME start = 0, stop = 0;
            done->GetTime(&start, &stop);
            EXPECT_EQ(start, w.from * kUnits);
            EXPECT_EQ(stop, w.stop * kUnits);
            BYTE* data = nullptr;
            done->GetPointer(&data);
            // An empty result leaves nothing in the buffer to compare.
            if (w.length > 0) {
                EXPECT_EQ(QByteArray(reinterpret_cast<char*>(data), w.length), expected.mid(w.from, w.length));
            }
            // This is the same object as sample, with the one reference from Get, so a single
            // release returns the buffer to the allocator.
            done->Release();
        }
        // SyncReadAligned trims like a request.
        IMediaSample* sample = samples.Get(size - 4, size + 4);
        // Eight bytes are asked for and four exist. The call reports S_OK and shortens the sample,
        // where SyncRead reports a short read with S_FALSE.
        EXPECT_EQ(reader->SyncReadAligned(sample), S_OK);
        EXPECT_EQ(sample->GetActualDataLength(), 4);
        sample->Release();

        // Nothing pending: a timeout.
        IMediaSample* none = nullptr;
        DWORD_PTR user = 0;
        EXPECT_EQ(reader->WaitForNext(10, &none, &user), VFW_E_TIMEOUT);
        EXPECT_EQ(reader->WaitForNext(10, nullptr, &user), E_POINTER);
    }
}

// Eight requests are queued and a flush begins while some may still be unread. Each must be handed
// back exactly once, and until EndFlush the reader takes no new ones.
TEST_F(FileSource, AFlushHandsBackEveryRequestAndRefusesNewOnes)
{
    CComPtr<IBaseFilter> filter = NewFilter(CLSID_QVXFileSource);
    CComQIPtr<IFileSourceFilter> source(filter);
    const std::u16string text = (m_dir + "/s.avi").toStdU16String();
    ASSERT_EQ(source->Load(text.c_str(), nullptr), S_OK);
    CComPtr<IAsyncReader> reader = ReaderOf(filter);
    // Eight samples stay queued and a ninth is the extra one. None is released before the end, so
    // a smaller allocator would block in GetBuffer.
    Samples samples(9);
    std::vector<IMediaSample*> queued;
    for (int i = 0; i < 8; ++i) {
        queued.push_back(samples.Get(i * 100, i * 100 + 100));
        ASSERT_EQ(reader->Request(queued.back(), DWORD_PTR(i)), S_OK);
    }
    ASSERT_EQ(reader->BeginFlush(), S_OK);
    IMediaSample* extra = samples.Get(0, 10);
    // A refused request leaves the sample with the caller, who can queue it again after the flush.
    EXPECT_EQ(reader->Request(extra, 99), VFW_E_WRONG_STATE);
    // A set shows a sample that was returned twice: its size would stay below 8.
    std::set<IMediaSample*> back;
    for (int i = 0; i < 8; ++i) {
        IMediaSample* done = nullptr;
        DWORD_PTR user = 0;
        const HRESULT hr = reader->WaitForNext(1000, &done, &user);
        // Completed before the flush, or abandoned by it.
        EXPECT_TRUE(hr == S_OK || hr == VFW_E_TIMEOUT) << std::hex << hr;
        // An abandoned request also reports a timeout but still names its sample; a true timeout,
        // with nothing pending, has none to return.
        ASSERT_NE(done, nullptr);
        back.insert(done);
    }
    EXPECT_EQ(back.size(), 8u);
    IMediaSample* none = nullptr;
    DWORD_PTR user = 0;
    // With the queue empty during a flush, the wait reports the wrong state rather than a timeout.
    EXPECT_EQ(reader->WaitForNext(1000, &none, &user), VFW_E_WRONG_STATE);
    ASSERT_EQ(reader->EndFlush(), S_OK);
    // The reader accepts requests again after EndFlush, and the sample it refused before now
    // completes.
    EXPECT_EQ(reader->Request(extra, 99), S_OK);
    IMediaSample* done = nullptr;
    EXPECT_EQ(reader->WaitForNext(5000, &done, &user), S_OK);
    EXPECT_EQ(done, extra);
    // The test still owns its nine references and gives them up before the allocator is
    // decommitted by the destructor of Samples.
    extra->Release();
    for (IMediaSample* s : queued)
        s->Release();
}

// A one-shot web server on the loopback address; it serves one body, or a
// 404 for paths that end in "missing".
class LoopbackServer : public QObject
{
public:
    explicit LoopbackServer(QByteArray body) : m_body(std::move(body))
    {
        // No port is given, so the system picks a free one, which Url reads back. The server has
        // no thread of its own and answers only while the test thread processes events.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request can arrive in pieces; the answer waits for the blank line that
                    // ends the headers. The buffer is shared by the sockets, so requests have to
                    // come one after another.
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    // Only the request line is searched, so a header that contains the word
                    // changes nothing.
                    const bool missing = m_request.left(m_request.indexOf("\r\n")).contains("missing");
                    m_request.clear();
                    const QByteArray body = missing ? QByteArray("gone") : m_body;
                    socket->write((missing ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n") +
                                  QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    // Qt sends the bytes still waiting to be written before it closes the
                    // connection.
                    socket->disconnectFromHost();
                });
                // The socket is inside its own signal here, so its deletion is left to the event
                // loop.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
    }

private:
    QTcpServer m_server;
    QByteArray m_body;
    QByteArray m_request;
};

TEST_F(FileSource, FileAndLoopbackWebUrlsReadTheSameBytes)
{
    const QByteArray expected = Bytes("s.avi");
    LoopbackServer server(expected);
    // A file URL and a web URL must give the same type, length and bytes as the file on disk.
    for (const QString& url : {QUrl::fromLocalFile(m_dir + "/s.avi").toString(), server.Url("x.avi")}) {
        SCOPED_TRACE(url.toStdString());
        CComPtr<IBaseFilter> filter = NewFilter(CLSID_QVXFileSource);
        CComQIPtr<IFileSourceFilter> source(filter);
        const std::u16string text = url.toStdU16String();
        ASSERT_EQ(source->Load(text.c_str(), nullptr), S_OK);
        AM_MEDIA_TYPE type{};
        LPOLESTR current = nullptr;
        ASSERT_EQ(source->GetCurFile(&current, &type), S_OK);
        CoTaskMemFree(current);
        EXPECT_EQ(type.subtype, MEDIASUBTYPE_Avi);
        FreeMediaType(type);
        CComPtr<IAsyncReader> reader = ReaderOf(filter);
        LONGLONG total = 0;
        // The second argument may be null when the available length is of no interest.
        ASSERT_EQ(reader->Length(&total, nullptr), S_OK);
        ASSERT_EQ(total, expected.size());
        QByteArray all(expected.size(), '\0');
        ASSERT_EQ(reader->SyncRead(0, LONG(total), reinterpret_cast<BYTE*>(all.data())), S_OK);
        EXPECT_EQ(all, expected);
    }
    CComPtr<IBaseFilter> filter = NewFilter(CLSID_QVXFileSource);
    CComQIPtr<IFileSourceFilter> source(filter);
    const std::u16string missing = server.Url("missing.avi").toStdU16String();
    // The 404 answer has a body of its own, which must not be taken for media: the load fails and
    // no pin appears.
    EXPECT_EQ(source->Load(missing.c_str(), nullptr), E_FAIL);
    EXPECT_EQ(PinCount(filter), 0);
}

// The frames a graph renders from a source pin, through the system
// splitter and converters into a recording renderer.
std::vector<tavex::dshow::testing::RenderedSample> RenderFrames(IGraphBuilder* graph, IBaseFilter* source)
{
    HRESULT hr = S_OK;
    // The raw pointer reaches the test methods of the renderer; the reference below keeps the
    // object alive until the function returns. The renderer takes RGB24 alone, so the graph has to
    // decode or convert to that format.
    auto* renderer = new tavex::dshow::testing::CRecordingRenderer(nullptr, &hr, {MEDIASUBTYPE_RGB24});
    CComPtr<IBaseFilter> rendererFilter(renderer);
    EXPECT_EQ(graph->AddFilter(rendererFilter, u"Renderer"), S_OK);
    // Connect may insert further filters between the two pins, which ConnectDirect would not do.
    EXPECT_EQ(graph->Connect(tavex::dshow::testing::Out(source), tavex::dshow::testing::In(rendererFilter)), S_OK);
    CComPtr<IMediaControl> control;
    graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
    // Run may return S_FALSE while the change of state is still under way, so any success code is
    // accepted.
    EXPECT_EQ(SUCCEEDED(control->Run()), true);
    // Ten is the number of frames that the fixture writes into its AVI file.
    EXPECT_TRUE(renderer->WaitForCount(10));
    control->Stop();
    // The list is read after the stop, when no more samples are arriving.
    return renderer->Samples();
}

TEST_F(FileSource, AGraphRendersTheSameFramesFromARecordingStreamAsFromThePlainFile)
{
    // The library must be registered before a filter is created by its class. Declared first, it
    // is also destroyed last, after the graphs and filters of this test.
    RegisteredLibrary library;
    ASSERT_TRUE(library.ok());
    CComPtr<IGraphBuilder> plainGraph = tavex::dshow::testing::NewGraph();
    CComPtr<IBaseFilter> plainSource;
    const std::u16string path = (m_dir + "/s.avi").toStdU16String();
    ASSERT_EQ(plainGraph->AddSourceFilter(path.c_str(), u"Source", &plainSource), S_OK);
    const auto expected = RenderFrames(plainGraph, plainSource);
    // The plain file sets the expectation, so its own count is checked first; otherwise two empty
    // lists would compare equal.
    ASSERT_EQ(expected.size(), 10u);

    // Created by class through the runtime, as the media names do.
    CComPtr<IBaseFilter> filter;
    ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_QVXFileSource, nullptr, IID_OF(IBaseFilter),
                                           reinterpret_cast<void**>(&filter)),
              S_OK);
    CComQIPtr<IFileSourceFilter> source(filter);
    const std::u16string name = ("qvxrec4://" + m_dir + "/C.velrec!s.avi").toStdU16String();
    ASSERT_EQ(source->Load(name.c_str(), nullptr), S_OK);
    CComPtr<IGraphBuilder> graph = tavex::dshow::testing::NewGraph();
    ASSERT_EQ(graph->AddFilter(filter, u"Plindorex File Source"), S_OK);
    const auto seen = RenderFrames(graph, filter);
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].start, expected[i].start) << i;
        // The counter tells which numbered frame was shown. Together with the start time it proves
        // the same pictures in the same order.
        EXPECT_EQ(seen[i].counter, expected[i].counter) << i;
    }

    // The media detector takes the loaded File Source for a recording name.
    CComPtr<IMediaDet> det;
    ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, IID_OF(IMediaDet), reinterpret_cast<void**>(&det)),
              S_OK);
    const QString recording = "qvxrec4://" + m_dir + "/C.velrec!s.avi";
    EXPECT_EQ(PutMediaDetFilename(det, SysAllocString(reinterpret_cast<LPCWSTR>(recording.utf16()))), S_OK);
    CComPtr<IUnknown> held;
    // The filter held by the detector answers for IFileSourceFilter and returns the full recording
    // name, so the detector did not fall back on another source.
    ASSERT_EQ(det->get_Filter(&held), S_OK);
    CComQIPtr<IFileSourceFilter> loaded(held);
    ASSERT_TRUE(loaded);
    LPOLESTR current = nullptr;
    ASSERT_EQ(loaded->GetCurFile(&current, nullptr), S_OK);
    EXPECT_EQ(QString::fromUtf16(current), recording);
    CoTaskMemFree(current);
}

} // namespace

namespace {

// Damaged recordings: every truncation and random byte changes of a small
// .velrec either load and read, or fail to load; nothing else happens.
TEST(FileSourceDamage, TruncatedAndChangedRecordingsLoadOrFail)
{
    const QString dir = tavex::testing::Home();
    // The stream content is a byte pattern and no real AVI. That is enough here, since the pin
    // takes its type from the extension and the test reads plain bytes.
    QByteArray small(700, '\0');
    for (int i = 0; i < small.size(); ++i)
        small[i] = char(i * 7);
    {
        // The inner scope closes the file, so its bytes are written out before the recording is
        // made from it.
        QFile f(dir + "/media.avi");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(small);
    }
    ASSERT_TRUE(tavex::mediagen::WriteRecordingFileFrom(dir + "/R.velrec", {{"s.avi", dir + "/media.avi"}}));
    QFile whole(dir + "/R.velrec");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray original = whole.readAll();
    whole.close();

    // The damaged copy has its own name, and the intact bytes stay in memory as the base of each
    // variant.
    const QString damaged = dir + "/D.velrec";
    const std::u16string name = ("qvxrec4://" + damaged + "!s.avi").toStdU16String();
    int loaded = 0;
    auto attempt = [&](const QByteArray& bytes) {
        HRESULT hr = S_OK;
        CComPtr<IBaseFilter> filter = LoadDamaged(damaged, bytes, name, &hr);
        // Any failure code other than E_FAIL counts as an error. A failed ASSERT here leaves the
        // lambda, not the whole test.
        ASSERT_TRUE(hr == S_OK || hr == E_FAIL) << std::hex << hr;
        if (hr != S_OK)
            return;
        ++loaded;
        CComPtr<IPin> pin;
        ASSERT_EQ(filter->FindPin(u"1", &pin), S_OK);
        CComQIPtr<IAsyncReader> reader(pin);
        LONGLONG total = 0;
        reader->Length(&total, nullptr);
        // A damaged file may claim any length, so the buffer is capped at 1 MiB. The 16 extra
        // bytes take the read of a smaller stream past its end: the intact 700 bytes are read with
        // a buffer of 716. The result is ignored, as the read merely has to return.
        QByteArray buffer(int(std::min<LONGLONG>(total, 1 << 20)) + 16, '\0');
        reader->SyncRead(0, LONG(buffer.size()), reinterpret_cast<BYTE*>(buffer.data()));
    };
    ForEachDamage(original, attempt);
    // If every variant failed to load, the read above would never have run and the test would
    // prove little.
    EXPECT_GT(loaded, 0);
}

} // namespace
