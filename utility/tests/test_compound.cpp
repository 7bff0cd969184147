// StructuredStorage over compound files written by our storage layer: element
// names in order, streams of the root, and failures kept as last results.
#include <utility/StructuredStorage.h>

#include <platform/testing/TestEnvironment.h>

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Keeps the files in the test environment's home folder and returns UTF-16, which the storage
// calls take.
std::u16string PathIn(const char* name)
{
    return (tavex::testing::Home() + u'/' + name).toStdU16String();
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure is
// recorded, but the caller carries on.
void AddStream(IStorage* storage, const char16_t* name, const std::string& bytes)
{
    CComPtr<IStream> stream;
    ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
}

// A root with three streams and a sub-storage, written through our storage layer.
std::u16string WriteRecording()
{
    // The root is released on return, which gives up the exclusive access, so a test can open the
    // file straight away.
    const std::u16string path = PathIn("recording.cf");
    CComPtr<IStorage> root;
    EXPECT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root), S_OK);
    // Streams under 4096 bytes share the small-block area of a compound file. 9000 bytes lie above
    // that limit, so reading this stream and a short one back covers both kinds of storage.
    AddStream(root, u"Screen", std::string(9000, 's'));
    AddStream(root, u"Keys", "kbd events");
    AddStream(root, u"Mouse", "mouse events");
    CComPtr<IStorage> sub;
    EXPECT_EQ(root->CreateStorage(u"Camera", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub), S_OK);
    // EXPECT doesn't stop the function after a failure, so a null pointer has to be ruled out
    // here.
    if (sub)
        AddStream(sub, u"Frames", "frames");
    return path;
}

std::string ReadAll(IStream* stream)
{
    std::string all;
    char buffer[512];
    ULONG got = 0;
    // A successful read can still deliver nothing at the end of a stream, so the loop also stops
    // at 0 bytes. The 9000-byte stream takes 17 full reads and one of 296.
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0)
        all.append(buffer, got);
    return all;
}

QStringList Names(const CStringArray& names)
{
    QStringList list;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        list << names[i].qt();
    return list;
}

TEST(StructuredStorage, ListsTheRootsElementsInDirectoryOrderAndReadsItsStreams)
{
    const std::u16string path = WriteRecording();
    StructuredStorage storage;
    ASSERT_TRUE(storage.Open(path.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE));
    EXPECT_EQ(storage.GetLastResult(), S_OK);
    EXPECT_EQ(storage.GetPath(), CString(path.c_str()));

    CStringArray names;
    names.Add(CString(u"kept"));
    // The names have 4, 5, 6 and 6 letters, so only Camera and Screen need the alphabet to order
    // them. The sub-storage is listed like a stream, but its own Frames isn't, as the listing
    // doesn't descend.
    storage.GetElementNames(&names);
    // Appended after what was there; shorter names first, then by upper case.
    EXPECT_EQ(Names(names), QStringList({"kept", "Keys", "Mouse", "Camera", "Screen"}));

    CComPtr<IStream> keys;
    ASSERT_TRUE(storage.OpenStream(&keys, u"Keys", STGM_READ | STGM_SHARE_EXCLUSIVE));
    EXPECT_EQ(ReadAll(keys), "kbd events");
    CComPtr<IStream> screen;
    ASSERT_TRUE(storage.OpenStream(&screen, u"Screen", STGM_READ | STGM_SHARE_EXCLUSIVE));
    EXPECT_EQ(ReadAll(screen), std::string(9000, 's'));
}

TEST(StructuredStorage, FailuresGiveFalseAndKeepTheirResult)
{
    const std::u16string recording = WriteRecording();
    const std::u16string text = PathIn("notes.txt");
    {
        QFile f(QString::fromStdU16String(text));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 2048 bytes are more than the 512-byte header of a compound file, so the content and not
        // the length causes the refusal. The block closes the file before it is opened again.
        f.write(QByteArray(2048, 'n'));
    }
    const std::u16string empty = PathIn("empty.cf");
    {
        // Releasing the root at the end of the block frees the file for the later open.
        CComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(empty.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root), S_OK);
    }
    auto streamBeforeOpen = [](StructuredStorage& s) {
        // The pointer starts as a non-null dummy to show that a failed call sets it to null, so a
        // caller can't go on to use a stale value.
        IStream* stream = reinterpret_cast<IStream*>(0x1);
        const bool ok = s.OpenStream(&stream, u"Keys", STGM_READ | STGM_SHARE_EXCLUSIVE);
        EXPECT_EQ(stream, nullptr);
        return ok;
    };
    auto openText = [&](StructuredStorage& s) { return s.Open(text.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE); };
    auto openMissing = [](StructuredStorage& s) {
        return s.Open(PathIn("missing.cf").c_str(), STGM_READ | STGM_SHARE_DENY_WRITE);
    };
    auto missingStream = [&](StructuredStorage& s) {
        // EXPECT is used because ASSERT can't leave a lambda that returns bool.
        EXPECT_TRUE(s.Open(recording.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE));
        CComPtr<IStream> stream;
        return s.OpenStream(&stream, u"Nothing", STGM_READ | STGM_SHARE_EXCLUSIVE);
    };
    auto textAfterRecording = [&](StructuredStorage& s) {
        EXPECT_TRUE(s.Open(recording.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE));
        return s.Open(text.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE);
    };
    struct Case {
        const char* what;
        std::function<bool(StructuredStorage&)> run;
        HRESULT lastResult;
    };
    // An existing file with other content is reported as STG_E_FILEALREADYEXISTS, which is the
    // platform's own code for this case. A missing stream and a missing file share one code.
    const Case cases[] = {
        {"stream before open", streamBeforeOpen, E_POINTER},
        {"not a compound file", openText, STG_E_FILEALREADYEXISTS},
        {"no such file", openMissing, STG_E_FILENOTFOUND},
        {"no such stream", missingStream, STG_E_FILENOTFOUND},
        {"a failed open closes the one before", textAfterRecording, STG_E_FILEALREADYEXISTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new object, so a result kept from an earlier one can't satisfy the
        // check.
        StructuredStorage storage;
        EXPECT_FALSE(c.run(storage));
        EXPECT_EQ(storage.GetLastResult(), c.lastResult);
    }

    // After a failed open nothing is open: no path and no elements.
    StructuredStorage storage;
    ASSERT_TRUE(storage.Open(recording.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE));
    // The recording is closed even though its replacement couldn't be opened, so callers can't
    // fall back on the old content.
    EXPECT_FALSE(storage.Open(text.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE));
    EXPECT_TRUE(storage.GetPath().IsEmpty());
    CStringArray names;
    storage.GetElementNames(&names);
    EXPECT_EQ(names.GetSize(), 0);

    // A root with no elements leaves the array as it was; no array is no-op.
    ASSERT_TRUE(storage.Open(empty.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE));
    names.Add(CString(u"kept"));
    storage.GetElementNames(&names);
    storage.GetElementNames(nullptr);
    EXPECT_EQ(Names(names), QStringList({"kept"}));

    // Close also resets the last result, so success here doesn't mean that the calls before it
    // succeeded.
    storage.Close();
    EXPECT_EQ(storage.GetLastResult(), S_OK);
    EXPECT_TRUE(storage.GetPath().IsEmpty());
}

} // namespace
