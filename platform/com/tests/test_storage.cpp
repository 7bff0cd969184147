// Compound files through IStorage/IStream: round trips, changes to existing
// files, transactions, stream semantics, failures, and a check by another
// reader of the format (python3-olefile, when installed).
#include <platform/com/ComPtr.h>
#include <platform/com/Storage.h>
#include <platform/testing/TestEnvironment.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::u16string U16(const QString& s)
{
    return s.toStdU16String();
}

QString TestPath(const QString& name)
{
    return tavex::testing::Home() + u'/' + name;
}

// Each byte is (31 * i + 7 * seed + i / 256) modulo 256. With seed 1, byte 0 is 7 and byte 256 is
// 8. Without the last term the content would repeat every 256 bytes, and sectors read back in the
// wrong order could go unnoticed.
QByteArray Pattern(int size, int seed)
{
    // Left uninitialized because the loop below sets each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return bytes;
}

// Creates the stream and fills it in one go. With STGM_CREATE in the default mode an existing
// stream of that name is replaced. Callers that want to see the collision pass a mode without it.
HRESULT WriteStream(IStorage* storage, const QString& name, const QByteArray& bytes,
                    DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE)
{
    CComPtr<IStream> stream;
    // Kept in a named variable so that the characters behind c_str() live through the call.
    const auto wide = U16(name);
    HRESULT hr = storage->CreateStream(wide.c_str(), mode, 0, 0, &stream);
    if (FAILED(hr))
        return hr;
    ULONG written = 0;
    hr = stream->Write(bytes.constData(), static_cast<ULONG>(bytes.size()), &written);
    // A write that reports success but stores fewer bytes is turned into a failure, so S_OK from
    // this helper means that everything was written.
    if (SUCCEEDED(hr) && written != static_cast<ULONG>(bytes.size()))
        hr = E_FAIL;
    return hr;
}

// The whole stream, or an empty optional-like marker through ok.
QByteArray ReadStream(IStorage* storage, const QString& name, HRESULT* result = nullptr)
{
    // Reads in pieces of 1000 bytes until a piece comes up short. A stream of 300 bytes ends with
    // the first read, while one of 70000 takes 70 full reads and another that brings nothing. The
    // result parameter gets the code of opening the stream, which is how callers tell a missing
    // stream from an empty one.
    CComPtr<IStream> stream;
    const auto wide = U16(name);
    HRESULT hr = storage->OpenStream(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (result)
        *result = hr;
    if (FAILED(hr))
        return {};
    QByteArray all;
    char buffer[1000];
    for (;;) {
        ULONG got = 0;
        hr = stream->Read(buffer, sizeof buffer, &got);
        // Appended before hr is looked at, because the last piece arrives together with S_FALSE.
        all.append(buffer, got);
        if (hr != S_OK || got == 0)
            break;
    }
    return all;
}

struct Element {
    QString name;
    DWORD type;
    ULONGLONG size;
};

std::vector<Element> ListElements(IStorage* storage)
{
    std::vector<Element> list;
    CComPtr<IEnumSTATSTG> elements;
    // A storage that can't be enumerated gives the same empty list as one without elements.
    if (FAILED(storage->EnumElements(0, nullptr, 0, &elements)))
        return list;
    STATSTG stat;
    ULONG fetched = 0;
    while (elements->Next(1, &stat, &fetched) == S_OK) {
        list.push_back({QString::fromUtf16(stat.pwcsName), stat.type, stat.cbSize.QuadPart});
        // The name in a STATSTG is allocated for the caller, who must free it. fromUtf16 has
        // already made its own copy by then.
        CoTaskMemFree(stat.pwcsName);
    }
    return list;
}

QStringList Names(const std::vector<Element>& elements)
{
    QStringList names;
    for (const auto& e : elements)
        names << e.name;
    return names;
}

// Reports a failure without ending the test, as a function with a return value can't use ASSERT.
// Callers that go on to use the storage can check it with ASSERT_TRUE.
CComPtr<IStorage> Create(const QString& path, DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE)
{
    CComPtr<IStorage> storage;
    const auto wide = U16(path);
    EXPECT_EQ(StgCreateDocfile(wide.c_str(), mode, 0, &storage), S_OK);
    return storage;
}

// Without a result pointer, success is expected here. With one, the code is handed over unjudged,
// which is what a test of failing opens needs.
CComPtr<IStorage> Open(const QString& path, DWORD mode, HRESULT* result = nullptr)
{
    CComPtr<IStorage> storage;
    const auto wide = U16(path);
    const HRESULT hr = StgOpenStorage(wide.c_str(), nullptr, mode, nullptr, 0, &storage);
    if (result)
        *result = hr;
    else
        EXPECT_EQ(hr, S_OK);
    return storage;
}

// A file that can't be opened reads as empty, so comparisons of before and after rely on the
// fixture being there.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file with three streams at the root (big, small and empty) and a
// sub-storage holding one more.
const QByteArray kBig = Pattern(70000, 1);
// The sizes lie on both sides of 4096 bytes, the limit below which the format keeps a stream in
// the shared mini stream. At 300 bytes this one goes there, while 5000 and 70000 bytes get sectors
// of their own, so the fixture covers both ways of storing data.
const QByteArray kSmall = Pattern(300, 2);
const QByteArray kInner = Pattern(5000, 3);
constexpr CLSID kRootClass = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves this function but not the
// calling test, which goes on with whatever was written.
void WriteFixture(const QString& path)
{
    CComPtr<IStorage> root = Create(path);
    ASSERT_TRUE(root);
    ASSERT_EQ(WriteStream(root, "Video", kBig), S_OK);
    ASSERT_EQ(WriteStream(root, "Events", kSmall), S_OK);
    ASSERT_EQ(WriteStream(root, "Empty", QByteArray()), S_OK);
    ASSERT_EQ(root->SetClass(kRootClass), S_OK);
    // Declared after root and therefore released before it, so the parent outlasts its child. When
    // the function returns, both are closed and a test can open the file anew.
    CComPtr<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"Camera", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub), S_OK);
    ASSERT_EQ(WriteStream(sub, "Frames", kInner), S_OK);
}

TEST(CompoundFile, WrittenFileReadsBackWithSameElementsAndBytes)
{
    const QString path = TestPath("fixture.cf");
    WriteFixture(path);

    CComPtr<IStorage> root = Open(path, STGM_READ | STGM_SHARE_DENY_WRITE);
    ASSERT_TRUE(root);
    // Five letters come before six: Empty and Video, then Camera and Events, each pair in
    // alphabetical order. The order in which the fixture wrote them plays no part.
    const auto elements = ListElements(root);
    // Directory order: by length, then by the upper-case name.
    EXPECT_EQ(Names(elements), QStringList({"Empty", "Video", "Camera", "Events"}));
    std::map<QString, Element> byName;
    for (const auto& e : elements)
        byName[e.name] = e;
    EXPECT_EQ(byName["Camera"].type, STGTY_STORAGE);
    EXPECT_EQ(byName["Video"].type, STGTY_STREAM);
    EXPECT_EQ(byName["Video"].size, static_cast<ULONGLONG>(kBig.size()));
    EXPECT_EQ(ReadStream(root, "Video"), kBig);
    EXPECT_EQ(ReadStream(root, "Events"), kSmall);
    EXPECT_EQ(ReadStream(root, "Empty"), QByteArray());

    STATSTG stat;
    // STATFLAG_NONAME leaves the name out, so there is nothing to free afterwards.
    ASSERT_EQ(root->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.clsid, kRootClass);
    EXPECT_EQ(stat.pwcsName, nullptr);

    CComPtr<IStorage> sub;
    ASSERT_EQ(root->OpenStorage(u"Camera", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub), S_OK);
    EXPECT_EQ(Names(ListElements(sub)), QStringList({"Frames"}));
    EXPECT_EQ(ReadStream(sub, "Frames"), kInner);
}

// python3-olefile is Debian's reader of the format; the system one is tried
// first because a user's own python may lack the module.
QString OlefilePython()
{
    // Each candidate is tried by importing the module, because a python that exists may still lack
    // it. One that can't be started makes waitForFinished fail, and the next gets its turn. If
    // both paths name the same program it is merely tried twice.
    QStringList candidates = {"/usr/bin/python3"};
    const QString onPath = QStandardPaths::findExecutable("python3");
    if (!onPath.isEmpty())
        candidates << onPath;
    for (const QString& python : candidates) {
        QProcess probe;
        probe.start(python, {"-c", "import olefile"});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return {};
}

TEST(CompoundFile, AnotherReaderOfTheFormatSeesTheSameStreamsAndBytes)
{
    const QString python = OlefilePython();
    // GTEST_SKIP returns from the function it stands in, so it has to be here in the test body and
    // not in OlefilePython.
    if (python.isEmpty())
        GTEST_SKIP() << "python3-olefile is not installed; the cross-check with another reader is skipped";
    const QString path = TestPath("olecheck.cf");
    WriteFixture(path);

    // Prints one JSON object. Stream contents go through it as hexadecimal text, since JSON has no
    // way to carry raw bytes, and the parts of a nested name are joined with a slash, as in
    // Camera/Frames.
    const char* script = R"(
import json, sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
out = {"streams": {}, "storages": [], "clsid": ole.root.clsid}
for entry in ole.listdir(streams=True, storages=False):
    out["streams"]["/".join(entry)] = ole.openstream(entry).read().hex()
for entry in ole.listdir(streams=False, storages=True):
    out["storages"].append("/".join(entry))
print(json.dumps(out))
)";
    QProcess reader;
    // With -c the script takes no place of its own among the arguments, so the path arrives as
    // sys.argv[1].
    reader.start(python, {"-c", script, path});
    // Up to a minute is allowed. The exit code may be read only after the process has finished.
    ASSERT_TRUE(reader.waitForFinished(60000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QJsonObject result = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    const QJsonObject streams = result["streams"].toObject();

    // A QJsonObject keeps its keys sorted, so this list is alphabetical and says nothing about the
    // directory order in the file.
    EXPECT_EQ(streams.keys(), QStringList({"Camera/Frames", "Empty", "Events", "Video"}));
    EXPECT_EQ(QByteArray::fromHex(streams["Video"].toString().toLatin1()), kBig);
    EXPECT_EQ(QByteArray::fromHex(streams["Events"].toString().toLatin1()), kSmall);
    EXPECT_EQ(QByteArray::fromHex(streams["Empty"].toString().toLatin1()), QByteArray());
    EXPECT_EQ(QByteArray::fromHex(streams["Camera/Frames"].toString().toLatin1()), kInner);
    EXPECT_EQ(result["storages"].toArray(), QJsonArray({"Camera"}));
    // The text form of kRootClass. In the file its first three fields are stored in little-endian
    // order, so a wrong byte order would show up here even if our own reader and writer agreed
    // with each other.
    EXPECT_EQ(result["clsid"].toString(), "12345678-9ABC-DEF0-0102-030405060708");
}

TEST(CompoundFile, ElementsAreListedInDirectoryOrderAndFoundWithoutRegardToCase)
{
    const QString path = TestPath("order.cf");
    {
        // The inner block releases the writing storage before the file is opened again below.
        CComPtr<IStorage> root = Create(path);
        // Written in an order unlike the expected one. Length decides first, then the upper-case
        // name: "aa" counts as AA and comes before AC, although a plain comparison of characters
        // would put AC first.
        for (const char* name : {"Zzz", "aa", "B", "AC", "a"})
            ASSERT_EQ(WriteStream(root, name, QByteArray(name)), S_OK);
        // Same name in another case replaces nothing without STGM_CREATE.
        EXPECT_EQ(WriteStream(root, "ZZZ", "x", STGM_READWRITE | STGM_SHARE_EXCLUSIVE), STG_E_FILEALREADYEXISTS);
    }
    CComPtr<IStorage> root = Open(path, STGM_READ | STGM_SHARE_DENY_WRITE);
    EXPECT_EQ(Names(ListElements(root)), QStringList({"a", "B", "aa", "AC", "Zzz"}));
    // Shows two things at once: the lookup ignores case, and the refused "ZZZ" left the original
    // content in place.
    EXPECT_EQ(ReadStream(root, "zZZ"), QByteArray("Zzz"));
}

TEST(CompoundFile, ChangesToAnExistingFileKeepTheUntouchedStreams)
{
    const QString path = TestPath("edit.cf");
    WriteFixture(path);
    {
        CComPtr<IStorage> root = Open(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
        ASSERT_TRUE(root);
        CComPtr<IStream> events;
        // This stream stays open and changed while other elements are added and destroyed, so its
        // edit must survive changes to the directory around it.
        ASSERT_EQ(root->OpenStream(u"Events", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &events), S_OK);
        LARGE_INTEGER at;
        at.QuadPart = 10;
        ASSERT_EQ(events->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
        // Replaces bytes 10 to 12 and leaves the length at 300, which the comparison with the
        // whole stream confirms after reopening.
        ASSERT_EQ(events->Write("XYZ", 3, nullptr), S_OK);
        ASSERT_EQ(WriteStream(root, "Notes", "new"), S_OK);
        ASSERT_EQ(root->DestroyElement(u"Empty"), S_OK);
        EXPECT_EQ(root->DestroyElement(u"Empty"), STG_E_FILENOTFOUND);
    }
    CComPtr<IStorage> root = Open(path, STGM_READ | STGM_SHARE_DENY_WRITE);
    QByteArray expected = kSmall;
    expected.replace(10, 3, "XYZ");
    EXPECT_EQ(ReadStream(root, "Events"), expected);
    EXPECT_EQ(ReadStream(root, "Video"), kBig);
    EXPECT_EQ(ReadStream(root, "Notes"), QByteArray("new"));
    HRESULT hr = S_OK;
    // The bytes are of no interest here. It is the code of the open that tells a destroyed stream
    // from an empty one.
    ReadStream(root, "Empty", &hr);
    EXPECT_EQ(hr, STG_E_FILENOTFOUND);
    CComPtr<IStorage> sub;
    ASSERT_EQ(root->OpenStorage(u"Camera", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub), S_OK);
    EXPECT_EQ(ReadStream(sub, "Frames"), kInner);
}

TEST(CompoundFile, TransactedChangesReachTheFileOnlyAtCommit)
{
    const QString path = TestPath("transacted.cf");
    WriteFixture(path);
    // The whole file is compared byte by byte, so even a change that leaves the listed elements
    // alone would be noticed.
    const QByteArray before = FileBytes(path);
    {
        CComPtr<IStorage> root = Open(path, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE);
        // No Commit follows, so releasing the storage at the end of the block must discard the
        // stream.
        ASSERT_EQ(WriteStream(root, "Dropped", "abc"), S_OK);
    }
    EXPECT_EQ(FileBytes(path), before);
    {
        CComPtr<IStorage> root = Open(path, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE);
        ASSERT_EQ(WriteStream(root, "Kept", "abc"), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        ASSERT_EQ(WriteStream(root, "Reverted", "abc"), S_OK);
        // Goes back to the last commit and not to the opening: Kept stays and Reverted goes. The
        // same storage object remains usable afterwards, as the listing shows.
        ASSERT_EQ(root->Revert(), S_OK);
        EXPECT_EQ(Names(ListElements(root)), QStringList({"Kept", "Empty", "Video", "Camera", "Events"}));
    }
    CComPtr<IStorage> root = Open(path, STGM_READ | STGM_SHARE_DENY_WRITE);
    EXPECT_EQ(Names(ListElements(root)), QStringList({"Kept", "Empty", "Video", "Camera", "Events"}));
    EXPECT_EQ(ReadStream(root, "Video"), kBig);
}

TEST(CompoundFile, StreamsSeekReadWriteAndResizeAsStreams)
{
    const QString path = TestPath("stream.cf");
    CComPtr<IStorage> root = Create(path);
    CComPtr<IStream> stream;
    ASSERT_EQ(root->CreateStream(u"S", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
    ASSERT_EQ(stream->Write("abcdef", 6, nullptr), S_OK);

    ULARGE_INTEGER pos;
    LARGE_INTEGER move;
    // Two back from the end of six bytes is position 4, so the read of 8 bytes finds "ef" and
    // stops at position 6.
    move.QuadPart = -2;
    ASSERT_EQ(stream->Seek(move, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 4u);
    char buffer[8] = {};
    ULONG got = 0;
    // Fewer bytes than asked at the end: S_FALSE with what there was.
    EXPECT_EQ(stream->Read(buffer, 8, &got), S_FALSE);
    EXPECT_EQ(std::string(buffer, got), "ef");

    // Before the start is refused and the position stays.
    move.QuadPart = -100;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_CUR, &pos), STG_E_INVALIDFUNCTION);
    // Moving by nothing from the current position is the way to ask where the stream stands.
    move.QuadPart = 0;
    ASSERT_EQ(stream->Seek(move, STREAM_SEEK_CUR, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 6u);

    // A write past the end leaves zeros in the gap.
    move.QuadPart = 8;
    // Position 8 lies beyond the six bytes written. Seeking there is allowed, and the one-byte
    // write then makes the size 9, with bytes 6 and 7 as the gap.
    ASSERT_EQ(stream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(stream->Write("Z", 1, nullptr), S_OK);
    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 9u);
    EXPECT_EQ(QString::fromUtf16(stat.pwcsName), "S");
    EXPECT_EQ(stat.type, STGTY_STREAM);
    // STATFLAG_DEFAULT brings the name along, so it has to be freed here, unlike with
    // STATFLAG_NONAME.
    CoTaskMemFree(stat.pwcsName);

    ULARGE_INTEGER size;
    // Cuts the stream while its position is still at 9, far behind the new end. The gap is cut off
    // too, so zeros in a gap are checked on a second stream below.
    size.QuadPart = 3;
    ASSERT_EQ(stream->SetSize(size), S_OK);
    // Let go first, because ReadStream opens the stream for exclusive use.
    stream.Release();
    EXPECT_EQ(ReadStream(root, "S"), QByteArray("abc"));

    ASSERT_EQ(WriteStream(root, "Gap", QByteArray()), S_OK);
    CComPtr<IStream> gap;
    ASSERT_EQ(root->OpenStream(u"Gap", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &gap), S_OK);
    move.QuadPart = 3;
    ASSERT_EQ(gap->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(gap->Write("!", 1, nullptr), S_OK);
    gap.Release();
    // The length is given because the text begins with zero bytes. Without it the array would end
    // before the first one.
    EXPECT_EQ(ReadStream(root, "Gap"), QByteArray("\0\0\0!", 4));
}

// Tries changes at each level: on the storage itself, through a stream asked for with write
// access, and on a stream that was properly opened for reading. Commit succeeds, since there is
// nothing to write, and the final comparison shows that the file kept its bytes.
TEST(CompoundFile, ReadOnlyOpensRefuseEveryChangeAndLeaveTheFileAlone)
{
    const QString path = TestPath("readonly.cf");
    WriteFixture(path);
    const QByteArray before = FileBytes(path);
    {
        CComPtr<IStorage> root = Open(path, STGM_READ | STGM_SHARE_DENY_WRITE);
        EXPECT_EQ(WriteStream(root, "New", "x"), STG_E_ACCESSDENIED);
        EXPECT_EQ(root->DestroyElement(u"Video"), STG_E_ACCESSDENIED);
        CComPtr<IStream> video;
        EXPECT_EQ(root->OpenStream(u"Video", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &video),
                  STG_E_ACCESSDENIED);
        EXPECT_EQ(video, nullptr);
        ASSERT_EQ(root->OpenStream(u"Video", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &video), S_OK);
        EXPECT_EQ(video->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
        ULARGE_INTEGER size;
        size.QuadPart = 0;
        EXPECT_EQ(video->SetSize(size), STG_E_ACCESSDENIED);
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    EXPECT_EQ(FileBytes(path), before);
}

TEST(CompoundFile, BadRequestsGiveTheirStorageCodes)
{
    const QString fixture = TestPath("codes.cf");
    WriteFixture(fixture);
    const QString text = TestPath("plain.txt");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("This is not a compound file, but it is long enough to hold a header of one. ");
        // Makes the file longer than the 512 bytes of a compound file header, so it must be turned
        // down for its content and not for being too short. The empty file covers the other
        // reason.
        f.write(QByteArray(1024, 'x'));
    }
    const QString empty = TestPath("empty.bin");
    // Opening for writing creates the file, and the temporary closes it at the end of the
    // statement.
    QFile(empty).open(QIODevice::WriteOnly);

    struct Case {
        const char* what;
        QString path;
        DWORD mode;
        HRESULT expected;
    };
    // A missing file and a missing folder have codes of their own, while a file that is not a
    // compound file gives STG_E_FILEALREADYEXISTS. The last three cases use the good fixture, so
    // there the mode alone can be at fault. The access bits know 0, 1 and 2 for read, write and
    // both, which leaves 3 without a meaning.
    const Case cases[] = {
        {"missing file", TestPath("missing.cf"), STGM_READ, STG_E_FILENOTFOUND},
        {"missing folder", TestPath("nowhere/missing.cf"), STGM_READ, STG_E_PATHNOTFOUND},
        {"text file", text, STGM_READ | STGM_SHARE_DENY_WRITE, STG_E_FILEALREADYEXISTS},
        {"empty file", empty, STGM_READ, STG_E_FILEALREADYEXISTS},
        {"a folder", tavex::testing::Home(), STGM_READ, STG_E_ACCESSDENIED},
        {"access bits 3", fixture, 3, STG_E_INVALIDFLAG},
        {"unknown mode bit", fixture, STGM_READ | 0x80, STG_E_INVALIDFLAG},
        {"create on open", fixture, STGM_READWRITE | STGM_CREATE, STG_E_INVALIDFLAG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HRESULT hr = S_OK;
        // Passing hr keeps Open from expecting success, as each of these cases is meant to fail.
        CComPtr<IStorage> storage = Open(c.path, c.mode, &hr);
        EXPECT_EQ(hr, c.expected);
        EXPECT_EQ(storage, nullptr);
    }

    // An existing file is not replaced without STGM_CREATE.
    const QByteArray before = FileBytes(fixture);
    // Used for the three refused calls below and checked after the first. The fixture must come
    // through unharmed, because the element names are tried on it afterwards.
    CComPtr<IStorage> again;
    const auto wide = U16(fixture);
    EXPECT_EQ(StgCreateDocfile(wide.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &again),
              STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(FileBytes(fixture), before);
    // Creating a file needs write access, so STGM_READ is refused even together with STGM_CREATE.
    EXPECT_EQ(StgCreateDocfile(wide.c_str(), STGM_READ | STGM_CREATE, 0, &again), STG_E_INVALIDFLAG);
    EXPECT_EQ(StgCreateDocfile(nullptr, STGM_READWRITE | STGM_CREATE, 0, &again), STG_E_INVALIDNAME);

    // Element names.
    CComPtr<IStorage> root = Open(fixture, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    // Tries the limit from both sides: a name of exactly this length is accepted, and one
    // character more is refused.
    const QString longest(STG_MAX_NAME_LENGTH, u'n');
    EXPECT_EQ(WriteStream(root, longest, "ok"), S_OK);
    EXPECT_EQ(WriteStream(root, longest + "n", "x"), STG_E_INVALIDNAME);
    EXPECT_EQ(WriteStream(root, "", "x"), STG_E_INVALIDNAME);
    EXPECT_EQ(WriteStream(root, "a/b", "x"), STG_E_INVALIDNAME);
    HRESULT hr = S_OK;
    // Camera exists in the fixture, but as a storage, so a lookup that went by name alone would
    // wrongly find it.
    ReadStream(root, "Camera", &hr);
    EXPECT_EQ(hr, STG_E_FILENOTFOUND) << "a storage is not a stream";
}

TEST(CompoundFile, ObjectsOfADestroyedElementReportItReverted)
{
    const QString path = TestPath("gone.cf");
    CComPtr<IStorage> root = Create(path);
    ASSERT_EQ(WriteStream(root, "S", "abc"), S_OK);
    CComPtr<IStream> stream;
    // Opened before the element is destroyed. The reference keeps the stream object itself alive,
    // so later calls on it are valid and must answer with a code instead of reaching for data that
    // is gone.
    ASSERT_EQ(root->OpenStream(u"S", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    ASSERT_EQ(root->DestroyElement(u"S"), S_OK);
    char c;
    EXPECT_EQ(stream->Read(&c, 1, nullptr), STG_E_REVERTED);
    EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_REVERTED);
}

} // namespace
