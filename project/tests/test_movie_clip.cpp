// The video clip: its archive form round trip, refusal of newer schemas,
// truncated archives, its audio note path and the factory the host plugs in.
#include "ProjectTestSupport.h"

#include <project/MovieClip.h>

#include <platform/win/Archive.h>
#include <platform/win/File.h>

using namespace project_test;

namespace {

using Bytes = std::vector<BYTE>;

// Takes the clip by non-const reference because the same Serialize call both stores and loads,
// depending on the archive's direction.
Bytes StoreClip(CMovieClip& clip)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        EXPECT_TRUE(clip.Serialize(archive, kMovieClipSchema));
        // The archive buffers its writes, so it is closed before the length is read. Otherwise the
        // byte vector could miss the tail of the clip.
        archive.Close();
    }
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The bytes arrive by value, so the memory file works on a private copy that lives until the call
// returns. An exception from Serialize passes through to the caller, which the truncation test
// relies on.
bool LoadClip(CMovieClip& clip, Bytes bytes, DWORD schema)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    return clip.Serialize(archive, schema);
}

// Sets every audio note part except the base folder. AudioNotePathNeedsAllThreeParts depends on
// that gap for its first expectation.
CMovieClip FilledClip()
{
    const GUID guid = GuidOf(0x31);
    CMovieClip clip(&guid);
    clip.SetName(u"Login trouble");
    clip.SetFolder(u"Highlights\\Login");
    clip.SetTextNote(u"Second try");
    clip.SetStartTime(20000000);
    clip.SetEndTime(45000000);
    clip.SetAudioNoteSubFolder(u"AudioNotes");
    clip.SetAudioNoteFileName(u"n1.wav");
    return clip;
}

} // namespace

TEST(MovieClip, StoresAndLoadsEveryField)
{
    CMovieClip clip = FilledClip();
    const Bytes bytes = StoreClip(clip);
    CMovieClip loaded;
    ASSERT_TRUE(LoadClip(loaded, bytes, kMovieClipSchema));
    EXPECT_TRUE(loaded == clip);
    EXPECT_EQ(loaded.GetRecordingGUID(), GuidOf(0x31));
    EXPECT_EQ(loaded.GetFolder(), CString(u"Highlights\\Login"));
    EXPECT_EQ(loaded.GetEndTime(), 45000000);
}

TEST(MovieClip, RefusesANewerSchemaAndChangesNothing)
{
    CMovieClip clip = FilledClip();
    const Bytes bytes = StoreClip(clip);
    CMovieClip loaded;
    // Refusal is a false return here, not an exception, and the comparison with a default clip
    // shows that nothing was read before the schema was checked.
    EXPECT_FALSE(LoadClip(loaded, bytes, kMovieClipSchema + 0x100));
    EXPECT_TRUE(loaded == CMovieClip());
}

TEST(MovieClip, EveryTruncationThrowsAnArchiveException)
{
    CMovieClip clip = FilledClip();
    const Bytes bytes = StoreClip(clip);
    // Runs from 0 to one byte short of the full length. The full length is left out because it
    // loads normally.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        CMovieClip loaded;
        try {
            LoadClip(loaded, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)), kMovieClipSchema);
            // Reached whenever LoadClip returns at all, so a quiet false for a short archive
            // counts as a failure just as true does.
            ADD_FAILURE() << "no exception at size " << size;
        } catch (CArchiveException* e) {
            // MFC exceptions are thrown as pointers, and the catcher must release them with
            // Delete.
            e->Delete();
        }
    }
}

TEST(MovieClip, AudioNotePathNeedsAllThreeParts)
{
    CMovieClip clip = FilledClip();
    EXPECT_TRUE(clip.GetAudioNotePath().IsEmpty());
    clip.SetAudioNoteBaseFolder(u"/p/MOD");
    EXPECT_EQ(clip.GetAudioNotePath(), CString(u"/p/MOD\\AudioNotes\\n1.wav"));
    // A null base folder clears the earlier value, so the path falls back to empty instead of
    // keeping "/p/MOD".
    clip.SetAudioNoteBaseFolder(nullptr);
    EXPECT_TRUE(clip.GetAudioNotePath().IsEmpty());
}

TEST(MovieClip, FactoryAndRecordingMediaTakeTheRecordingsIdentity)
{
    CMovieClipFactory factory;
    const GUID guid = GuidOf(0x07);
    auto made = std::dynamic_pointer_cast<CMovieClip>(factory.CreateMovieClip(&guid));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetRecordingGUID(), guid);
    EXPECT_EQ(made->GetClipKind(), IProjectClip::VideoClip);

    auto recording = std::make_shared<QVXSorvaSession>(nullptr);
    recording->SetGUID(GuidOf(0x09));
    // Reading media replaces the identity given by the factory: 0x07 becomes 0x09, and 10 and 20
    // become the start and end times.
    made->ReadRecordingMedia(10, 20, recording.get(), recording);
    EXPECT_EQ(made->GetRecordingGUID(), GuidOf(0x09));
    EXPECT_EQ(made->GetStartTime(), 10);
    EXPECT_EQ(made->GetEndTime(), 20);
    EXPECT_EQ(made->EditProperties(recording, true), 2);
}
