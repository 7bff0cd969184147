// The recording's tree folders (adding, renaming, deleting, the prefix
// tests), the shared list normaliser, rebuilding from fake marker and task
// streams, and what the streams are told on save and move.
#include "FakeStreams.h"
#include "RecordingTestSupport.h"

#include <project/ProjectListener.h>
#include <project/TreeFolderList.h>

using namespace project_test;

namespace {

// Checks the rules of a recording's folder lists: the normaliser by itself, then adding, deleting
// and renaming, the rebuild from marker and task streams, and loading from files cut short. Two
// helpers convert lists so that a whole list can be compared with its expected texts, and a
// listener counts the folder notices sent to the project. Along the way the tests also cover audio
// notes, saving, moving and unloading, and one of them follows the references that keep an open
// recording alive.
CStringArray List(std::initializer_list<const char16_t*> entries)
{
    CStringArray list;
    for (const char16_t* entry : entries)
        list.Add(entry);
    return list;
}

QStringList Texts(const CStringArray& list)
{
    QStringList texts;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        texts << Q(list[i]);
    return texts;
}

// Counts only the notices that have Folders set, so other changes to the project do not disturb
// the numbers.
class CountingListener : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        if (info.Folders)
            ++folderNotices;
        return TRUE;
    }
    int folderNotices = 0;
};

} // namespace

TEST(TreeFolderList, NormalisingSortsDropsDuplicatesAndKeepsTheDeepest)
{
    struct Row {
        CStringArray in;
        bool deepest;
        QStringList out;
    };
    // Two comparisons are at work. Sorting and dropping duplicates ignore case, so x and X leave
    // x, and C comes after b. The parent test minds case and needs a backslash after the prefix,
    // so a\b stays beside A\B\C and A stays beside AB.
    Row rows[] = {
        {List({u"A\\B", u"A", u"A\\B\\C", u"D"}), true, {QStringLiteral("A\\B\\C"), QStringLiteral("D")}},
        {List({u"A", u"AB"}), true, {QStringLiteral("A"), QStringLiteral("AB")}},
        {List({u"a\\b", u"A\\B\\C"}), true, {QStringLiteral("a\\b"), QStringLiteral("A\\B\\C")}},
        {List({u"x", u"X"}), false, {QStringLiteral("x")}},
        {List({u"b", u"C", u"a"}), false, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")}},
        // An empty entry is the root, a parent of every entry that starts
        // with a backslash, and of nothing else.
        {List({u"", u"\\A"}), true, {QStringLiteral("\\A")}},
        {List({u"\\A\\B", u""}), true, {QStringLiteral("\\A\\B")}},
        {List({u"", u"A"}), true, {QString(), QStringLiteral("A")}},
    };
    for (Row& row : rows) {
        // The list is changed in place, which is why the rows are not const.
        NormalizeFolderList(row.in, row.deepest);
        EXPECT_EQ(Texts(row.in), row.out);
    }
}

class RecordingFoldersTest : public RecordingTest
{
};

TEST_F(RecordingFoldersTest, AddingRenamingAndDeletingFollowThePrefixRules)
{
    struct Row {
        const char* what;
        std::initializer_list<const char16_t*> before;
        int op; // 0 add, 1 delete, 2 rename to Z
        const char16_t* path;
        QStringList after;
        bool changed;
    };
    // Adding a parent of a listed folder changes nothing, since the longer path already implies
    // it. Adding Tasks beside tasks passes the parent test, which minds case, but is then dropped
    // as a duplicate: the list looks the same, yet the recording counts as modified.
    const Row rows[] = {
        {"a parent of a listed folder", {u"A\\B\\C"}, 0, u"A\\B", {QStringLiteral("A\\B\\C")}, false},
        {"a child replaces its parent", {u"A\\B"}, 0, u"A\\B\\C", {QStringLiteral("A\\B\\C")}, true},
        {"the prefix test minds case", {u"tasks"}, 0, u"Tasks", {QStringLiteral("tasks")}, true},
        {"an empty path", {u"A"}, 0, u"", {QStringLiteral("A")}, false},
        {"deleting moves entries to the parent",
         {u"A\\B", u"A\\B\\C"},
         1,
         u"A\\B",
         {QStringLiteral("A"), QStringLiteral("A")},
         true},
        {"deleting a top folder removes it all", {u"A", u"A\\B", u"AB"}, 1, u"A", {QStringLiteral("AB")}, true},
        {"renaming keeps look-alikes", {u"A\\B", u"AB"}, 2, u"A", {QStringLiteral("Z\\B"), QStringLiteral("AB")}, true},
        {"renaming what is not there", {u"AB"}, 2, u"A", {QStringLiteral("AB")}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a new recording, so the modified flag and the list start clean.
        QVXSorvaSession recording(Project());
        CountingListener listener;
        Project()->AddListener(&listener);
        // The list is filled directly, because AddTreeFolder would merge parents with children,
        // set the modified flag and send notices before the step under test. The pointer stays in
        // use afterwards, as the operations change this same list.
        CStringArray* list = const_cast<CStringArray*>(recording.GetTreeFolders(QVXSorvaSession::KindMarkers));
        for (const char16_t* entry : row.before)
            list->Add(entry);
        if (row.op == 0)
            recording.AddTreeFolder(row.path, QVXSorvaSession::KindMarkers);
        else if (row.op == 1)
            recording.DeleteTreeFolder(row.path, QVXSorvaSession::KindMarkers);
        else
            recording.RenameTreeFolder(row.path, u"Z", QVXSorvaSession::KindMarkers);
        // Deleting replaces each entry at or below the path with the parent and does not
        // normalise, so A\B and A\B\C become A twice. A top folder has no parent, so its entries
        // vanish. Renaming keeps the order, so Z\B still stands before AB.
        EXPECT_EQ(Texts(*list), row.after);
        EXPECT_EQ(recording.IsModified(), row.changed);
        EXPECT_EQ(listener.folderNotices, row.changed ? 1 : 0);
        // The listener lives for one pass of the loop, so the project must let go of it here.
        Project()->RemoveListener(&listener);
    }
    QVXSorvaSession recording(Project());
    recording.AddTreeFolder(u"A\\B", QVXSorvaSession::KindTasks);
    // Only A\B is stored, but its ancestors count as present, the root (an empty path) among them.
    // Case matters, and the kinds have separate lists.
    EXPECT_TRUE(recording.HasTreeFolder(u"", QVXSorvaSession::KindTasks));
    EXPECT_TRUE(recording.HasTreeFolder(u"A", QVXSorvaSession::KindTasks));
    EXPECT_FALSE(recording.HasTreeFolder(u"a", QVXSorvaSession::KindTasks));
    EXPECT_FALSE(recording.HasTreeFolder(u"A\\B", QVXSorvaSession::KindMarkers));
    // Kinds the project keeps are not the recording's.
    recording.AddTreeFolder(u"Titles", QVXSorvaSession::KindTitleClips);
    // There is no list for such a kind, not even an empty one, so callers must be ready for null.
    EXPECT_EQ(recording.GetTreeFolders(QVXSorvaSession::KindTitleClips), nullptr);
}

TEST_F(RecordingFoldersTest, FoldersAndAudioNotesComeFromTheMarkerAndTaskStreams)
{
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    Project()->SetFileVersion(kProjectFileVersion);
    auto* study = new CTavexStudy();
    Project()->AppendStudy(study);
    study->AddSession(recording, false);
    // The reference from new is given back only after the last use of the pointer; from here on
    // the study lives by the project's reference.
    study->Release();

    CComPtr<FakeAnnotationStream> markers;
    markers.Attach(new FakeAnnotationStream(GUID_MarkerEventStream, false));
    markers->Add(u"Odd\\Moments", u"m1.wav");
    // A marker without a folder adds no entry, so the rebuilt list below holds Odd\Moments alone.
    markers->Add(u"");
    CComPtr<FakeAnnotationStream> tasks;
    tasks.Attach(new FakeAnnotationStream(GUID_TaskEventStream, true));
    tasks->Add(u"Checkout", u"t1.wav");
    recording->AddStream(markers);
    recording->AddStream(tasks);

    recording->RebuildAllTreeFolders();
    EXPECT_EQ(Texts(*recording->GetTreeFolders(QVXSorvaSession::KindMarkers)),
              QStringList{QStringLiteral("Odd\\Moments")});
    EXPECT_EQ(Texts(*recording->GetTreeFolders(QVXSorvaSession::KindTasks)), QStringList{QStringLiteral("Checkout")});

    // The task's note survives a purge as the marker's does.
    const QString notes = ModData() + QStringLiteral("/AudioNotes/");
    for (const char* name : {"m1.wav", "t1.wav", "stale.wav"})
        WriteFile(notes + QLatin1String(name));
    // The order matters: the purge deletes each note not registered since the list was cleared.
    // Without RegisterAudioNotes m1.wav and t1.wav would go as well as stale.wav.
    Project()->ClearFilesInUse();
    recording->RegisterAudioNotes();
    Project()->PurgeUnusedAudioNotes();
    QStringList left = QDir(notes).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("m1.wav"), QStringLiteral("t1.wav")}));

    // Saving tells every editable stream; a move tells them the new folder.
    recording->SetModified(true);
    EXPECT_EQ(recording->Save(), 0);
    EXPECT_EQ(markers->saves, 1);
    EXPECT_EQ(tasks->saves, 1);
    const QString other = home + QStringLiteral("/Moved");
    // The recording's folders and files are laid out under its GUID in the new place before the
    // move is asked for.
    const QString copied = other + QLatin1Char('/') + Q(recording->GetGUIDString());
    for (const char* sub : {"/RO_DATA", "/MOD_DATA", "/TMP_DATA"})
        QDir().mkpath(copied + QLatin1String(sub));
    for (const char* file : {"/RO_DATA/SessionSummary.xml", "/RO_DATA/Rec1.scr.asf", "/RO_DATA/Rec1.cam.asf"})
        WriteFile(copied + QLatin1String(file));
    EXPECT_EQ(recording->MoveToProjectFolder(C(other)), 0);
    EXPECT_EQ(QString::fromStdU16String(tasks->lastFolder), copied + QStringLiteral("/MOD_DATA"));

    // Unloading lets the streams go.
    recording->Unload();
    opened.clear();
    // The test's own pointers still hold both fakes; it is the recording that no longer lists
    // them.
    EXPECT_TRUE(recording->GetStreams().empty());
    EXPECT_FALSE(recording->HasSelfReference());
}

TEST_F(RecordingFoldersTest, AnOpenRecordingHoldsItselfUntilItsLastComponentReferenceGoes)
{
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    // A weak pointer sees whether the recording is alive without keeping it so.
    std::weak_ptr<QVXSorvaSession> watch;
    ITavexRecording* face = nullptr;
    {
        auto recording = NewRecording();
        ASSERT_EQ(recording->CreateFolders(C(projectFolder), false), 0);
        // The recording is handed a shared pointer to itself, which it keeps while open. The count
        // of 1 below belongs to that self reference.
        ASSERT_EQ(recording->Open(recording->GetGUID(), recording), 0);
        watch = recording;
        EXPECT_EQ(recording->GetRefCount(), 1u);
        // A reader keeps the recording's face.
        ASSERT_EQ(recording->QueryInterface(__uuidof(ITavexRecording), reinterpret_cast<void**>(&face)), S_OK);
        recording->Unload();
        EXPECT_TRUE(recording->HasSelfReference()) << "the reader's reference still holds it";
    }
    // The shared pointer of the inner block is gone, and Unload could not end the self reference
    // while face was held.
    ASSERT_FALSE(watch.expired()) << "only the self reference keeps it now";
    GUID guid = GUID_NULL;
    EXPECT_EQ(face->GetRecordingUUID(&guid), S_OK);
    EXPECT_EQ(guid, GuidOf(0x21));
    // The release that reaches 0 drops the self reference and destroys the recording, so face must
    // not be used after this line.
    EXPECT_EQ(face->Release(), 0u);
    EXPECT_TRUE(watch.expired()) << "the last release let it go";
}

// A folder list cut short keeps the entries read before the cut, the rest of
// the count empty and the list not normalised; a whole one is normalised.
TEST_F(RecordingFoldersTest, ACutFolderFileKeepsTheEntriesReadBeforeTheCut)
{
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    const QString path = ModData() + QStringLiteral("/cut.bmkf");
    // Out of order and with the parent A beside A\B, so the result shows whether it was
    // normalised: the whole file gives A\B, C, Z.
    const gen::Bytes whole = gen::FolderListBytes({u"Z", u"A\\B", u"A", u"C"});
    // The count takes two bytes for one entry as for four, so the length of a shorter list is the
    // offset in the whole file at which its last entry ends.
    const std::size_t afterZ = gen::FolderListBytes({u"Z"}).size();
    const std::size_t afterAB = gen::FolderListBytes({u"Z", u"A\\B"}).size();
    struct Row {
        std::size_t cut;
        QStringList list;
    } rows[] = {
        {whole.size(), {QStringLiteral("A\\B"), QStringLiteral("C"), QStringLiteral("Z")}},
        {whole.size() - 1, {QStringLiteral("Z"), QStringLiteral("A\\B"), QStringLiteral("A"), QString()}},
        {afterAB + 1, {QStringLiteral("Z"), QStringLiteral("A\\B"), QString(), QString()}},
        {afterAB - 1, {QStringLiteral("Z"), QString(), QString(), QString()}},
        {afterZ, {QStringLiteral("Z"), QString(), QString(), QString()}},
        {3, {QString(), QString(), QString(), QString()}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cut);
        ASSERT_TRUE(gen::WriteBytes(path, gen::Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(row.cut))));
        // A cut file also returns 0, so the code does not reveal the loss. One byte short of A\B's
        // end drops that entry entirely, and a cut after 3 bytes still gives four empty entries,
        // as the count was read. Each load replaces the list of the row before.
        EXPECT_EQ(recording->LoadTreeFolders(C(path), QVXSorvaSession::KindMarkers), 0);
        EXPECT_EQ(Texts(*recording->GetTreeFolders(QVXSorvaSession::KindMarkers)), row.list);
    }
    // A count in the long form (here 0x10000) keeps the entries read only.
    gen::Bytes huge = {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00};
    // Entries are copied from offset 2, past the short count, up to the end of A\B. The new count
    // promises 65536 entries but two follow, and the list ends up with two, not padded with empty
    // ones as after a short count.
    huge.insert(huge.end(), whole.begin() + 2, whole.begin() + std::ptrdiff_t(afterAB));
    ASSERT_TRUE(gen::WriteBytes(path, huge));
    EXPECT_EQ(recording->LoadTreeFolders(C(path), QVXSorvaSession::KindMarkers), 0);
    EXPECT_EQ(Texts(*recording->GetTreeFolders(QVXSorvaSession::KindMarkers)),
              (QStringList{QStringLiteral("Z"), QStringLiteral("A\\B")}));
}
