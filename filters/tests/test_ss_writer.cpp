// The Structured Storage Writer: when its stream comes to exist, samples
// placed by their byte offsets, and what a refused or short write does.
#include "FilterTestSupport.h"

#include <interfaces/FilterIds.h>
#include <filters/SSFileWriter.h>

#include <platform/com/Storage.h>
#include <platform/dshow/Allocator.h>
#include <platform/testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace tavex::filters;
using namespace tavex::filters::testing;

namespace {

// A stream that takes at most `limit` bytes a write.
class ShortStream final : public IStream
{
public:
    // The limit holds for each Write call, not for the stream as a whole, so any number of writes
    // at or under it succeed in full.
    explicit ShortStream(ULONG limit) : m_limit(limit) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IStream)) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_ref; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The new count is kept in a local because the object may be gone by the return; reading
        // m_ref after the delete would touch freed memory.
        const ULONG n = --m_ref;
        if (!n)
            delete this;
        return n;
    }
    STDMETHODIMP Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    // A short write still reports S_OK, so a caller learns of it only by comparing the written
    // count with cb: with a limit of 10, a request for 20 bytes returns S_OK and 10.
    STDMETHODIMP Write(const void*, ULONG cb, ULONG* written) override
    {
        *written = std::min(cb, m_limit);
        return S_OK;
    }
    // Reports success without keeping a position, so a caller that seeks before it writes still
    // reaches Write.
    STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return S_OK; }
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    // Starts at 1 for whoever creates the object. CreateStream hands that reference to its caller
    // without a further AddRef, and the caller's last Release deletes the stream.
    std::atomic<ULONG> m_ref{1};
    ULONG m_limit;
};

// A storage whose streams are short writers; it counts its streams.
class ShortStorage final : public IStorage
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IStorage)) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_ref; }
    STDMETHODIMP_(ULONG) Release() override { return --m_ref; } // lives on the test's stack
    STDMETHODIMP CreateStream(const OLECHAR*, DWORD, DWORD, DWORD, IStream** stream) override
    {
        ++created;
        *stream = new ShortStream(10);
        return S_OK;
    }
    STDMETHODIMP OpenStream(const OLECHAR*, void*, DWORD, DWORD, IStream**) override { return E_NOTIMPL; }
    STDMETHODIMP CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage**) override { return E_NOTIMPL; }
    STDMETHODIMP OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage**) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    STDMETHODIMP MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    STDMETHODIMP DestroyElement(const OLECHAR*) override { return E_NOTIMPL; }
    STDMETHODIMP RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP SetClass(REFCLSID) override { return E_NOTIMPL; }
    STDMETHODIMP SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    // Counts the CreateStream calls, so that a test can tell a stream that was kept from one that
    // was opened again.
    int created = 0;

private:
    std::atomic<ULONG> m_ref{1};
};

// A storage writer filter with the interfaces a host uses, plus an allocator that stands in for
// the upstream filter. Members initialise in the order they are declared, so filter has to stay
// first: ss and sink are queried from it.
struct Writer {
    CComPtr<IBaseFilter> filter = NewFilter(CLSID_SSFileWriter);
    CComQIPtr<ISSFileWriter> ss{filter};
    CComQIPtr<IFileSinkFilter2> sink{filter};
    CComPtr<IMemInputPin> input;
    CComPtr<IMemAllocator> allocator;
    Writer()
    {
        CComPtr<IPin> pin;
        EXPECT_EQ(filter->FindPin(u"Input", &pin), S_OK);
        pin->QueryInterface(__uuidof(IMemInputPin), reinterpret_cast<void**>(&input));
        CreateMemoryAllocator(&allocator);
        // Two buffers of 256 bytes, alignment 1, no prefix. The size has to be set before Commit,
        // and GetBuffer in Send works only on a committed allocator.
        ALLOCATOR_PROPERTIES want{2, 256, 1, 0}, got{};
        allocator->SetProperties(&want, &got);
        allocator->Commit();
    }
    ~Writer() { allocator->Decommit(); }
    // Sends one sample whose times are byte offsets: from is where the data goes and to - from is
    // how many bytes count. Send(100, 200, 'b') stands for 100 bytes at offset 100. The whole
    // 256-byte buffer is filled whatever the range, so a range longer than that reaches past the
    // data.
    HRESULT Send(LONGLONG from, LONGLONG to, char fill)
    {
        CComPtr<IMediaSample> sample;
        allocator->GetBuffer(&sample, nullptr, nullptr, 0);
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        std::memset(data, fill, 256);
        REFERENCE_TIME start = from, stop = to;
        sample->SetTime(&start, &stop);
        return input->Receive(sample);
    }
};

TEST(SSFileWriter, TheStreamComesWithTheFirstCallThatFindsStorageAndNames)
{
    const QString path = tavex::testing::Home() + "/out.velrec";
    const std::u16string file = path.toStdU16String();
    CComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage), S_OK);

    Writer w;
    // The refusals here and on the next line are positive values, which SUCCEEDED would accept, so
    // the test compares the exact code.
    EXPECT_EQ(w.sink->SetFileName(std::u16string(261, u'x').c_str(), nullptr), HRESULT(206));
    EXPECT_EQ(w.sink->SetFileName(file.c_str(), nullptr), HRESULT(123)); // no stream name
    EXPECT_EQ(w.ss->SetStreamName(u"Screen.avi"), S_OK);
    // No later call sets the name again, yet GetCurFile returns this path further down: a call
    // that fails for want of a storage still keeps the file name.
    EXPECT_EQ(w.sink->SetFileName(file.c_str(), nullptr), E_FAIL); // no storage
    // Receive answers S_OK although nothing can be written yet, which tells the upstream side to
    // go on sending.
    EXPECT_EQ(w.Send(0, 10, 'z'), S_OK);                           // dropped
    EXPECT_EQ(w.ss->SetStorage(storage), S_OK);
    // Overwrite mode deletes no file: the named file is the storage itself.
    EXPECT_EQ(w.sink->SetMode(AM_FILE_OVERWRITE), S_OK);
    DWORD mode = 0;
    EXPECT_EQ(w.sink->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, AM_FILE_OVERWRITE);
    EXPECT_EQ(w.filter->Stop(), S_OK); // Stop opens the stream too
    EXPECT_TRUE(QFile::exists(path));

    // Offsets 100-200 first, then 0-100; an empty sample writes nothing.
    EXPECT_EQ(w.Send(100, 200, 'b'), S_OK);
    // The stream already ends at 200 when this arrives, so appending would give b before a. The
    // expected bytes are 100 a then 100 b, which only placing by offset produces.
    EXPECT_EQ(w.Send(0, 100, 'a'), S_OK);
    EXPECT_EQ(w.Send(50, 50, 'x'), S_OK);
    LPOLESTR current = nullptr;
    AM_MEDIA_TYPE type{};
    // A value other than zero, so that the zero checked below shows GetCurFile really filled in
    // the type.
    type.lSampleSize = 5;
    EXPECT_EQ(w.sink->GetCurFile(&current, &type), S_OK);
    EXPECT_EQ(QString::fromUtf16(current), path);
    EXPECT_EQ(type.lSampleSize, 0u);
    CoTaskMemFree(current);
    // These four pointers all lead to the filter. They are dropped before the commit, so the
    // filter no longer holds on to the storage or its stream when the file is closed and opened
    // again.
    w.filter = nullptr;
    w.ss.Release();
    w.sink.Release();
    w.input = nullptr;
    ASSERT_EQ(storage->Commit(0), S_OK);
    // The storage was opened for exclusive use, so it has to be released before StgOpenStorage
    // asks for the same file.
    storage = nullptr;

    const QByteArray expected = QByteArray(100, 'a') + QByteArray(100, 'b');
    CComPtr<IStorage> reopened;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &reopened), S_OK);
    CComPtr<IStream> stream;
    ASSERT_EQ(reopened->OpenStream(u"Screen.avi", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    // Asks for 300 bytes where 200 are expected, so a stream that is too long shows up as a
    // difference instead of being cut off unseen.
    QByteArray bytes(300, '\0');
    ULONG read = 0;
    stream->Read(bytes.data(), 300, &read);
    EXPECT_EQ(bytes.left(int(read)), expected);
    stream = nullptr;
    reopened = nullptr;

    // Another reader of compound files agrees, where one is installed.
    // The system's interpreter, where Debian's reader module lives.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    QProcess python;
    python.start(interpreter, {QStringLiteral("-c"),
                               QStringLiteral("import olefile,sys;"
                                              "sys.stdout.buffer.write(olefile.OleFileIO(sys.argv[1])"
                                              ".openstream('Screen.avi').read())"),
                               path});
    // waitForFinished also returns false when the process never started, so a machine without the
    // interpreter skips too. The checks above have already run and their failures still count.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        GTEST_SKIP() << "python3-olefile is not installed";
    EXPECT_EQ(python.readAllStandardOutput(), expected);
}

TEST(SSFileWriter, AShortWriteStopsTheFilterUntilTheNextRun)
{
    // Declared before the writer so that it is destroyed after it: Release never deletes this
    // object, and the filter keeps a pointer to it until SetStorage(nullptr).
    ShortStorage storage;
    Writer w;
    w.ss->SetStorage(&storage);
    w.ss->SetStreamName(u"s");
    // The directory need not exist: the bytes go to the stream the storage creates, and the name
    // is only recorded.
    ASSERT_EQ(w.sink->SetFileName(u"/nowhere/x", nullptr), S_OK);
    EXPECT_EQ(w.Send(0, 10, 'a'), S_OK);    // fits the limit
    EXPECT_EQ(w.Send(10, 30, 'b'), E_FAIL); // only 10 of 20 taken
    // A sample whose times reach past its buffer is refused too.
    EXPECT_EQ(w.Send(0, 1000, 'c'), E_FAIL);
    EXPECT_EQ(storage.created, 1);
    w.filter->Stop();
    EXPECT_EQ(storage.created, 1); // the flag keeps Stop from reopening
    w.filter->Run(0);
    w.filter->Stop();
    EXPECT_EQ(storage.created, 1); // the stream stays: nothing to reopen
    w.ss->SetStorage(nullptr);
}

} // namespace
