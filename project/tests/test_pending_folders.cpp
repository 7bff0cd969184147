// Provisional folder changes: added folders, ".del" renames, commit, discard,
// and the start-up recovery of what an interrupted run left. Every test runs
// with birth times, and again with birth times hidden (as on file systems
// that keep none), the folders told apart by the program's mark in an
// extended attribute or in a hidden file.
#include "ProjectTestSupport.h"

#include <utility/FileItems.h>

#include <platform/win/Registry.h>

#include <QThread>

using namespace project_test;

namespace {

constexpr const WCHAR* kRecoveryKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Recovery";

// A missing key and a missing value both give false. The query passes no buffer and asks only for
// the size, so it works for a value of any type or length.
bool RecoveryValueExists(LPCWSTR name)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kRecoveryKey, KEY_READ) != ERROR_SUCCESS)
        return false;
    ULONG size = 0;
    return key.QueryValue(name, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

// The ways a folder can be told from another of the same name. SetUp turns each one into a pair of
// switches.
enum class Identity { BirthTime, MarkInAttribute, MarkInHiddenFile };

// The folder at path is replaced by a new one of the same name, with other
// contents. False when only birth times can tell them apart and the file
// system keeps none.
bool ReplaceFolder(const QString& path, Identity identity)
{
    // A newly made folder does not carry the program's mark, so it already differs and no times
    // need comparing.
    if (identity != Identity::BirthTime) {
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        WriteFile(path + QStringLiteral("/someone-elses.txt"));
        return true;
    }
    FILETIME before{0, 0};
    FILETIME after{0, 0};
    // Gives up before deleting anything when the birth time cannot be read or is zero, so a caller
    // that skips has left the folder as it was.
    if (!tavex::project::GetItemCreationTime(C(path), before) || FileTimeToQuad(before) == 0)
        return false;
    // A coarse clock can give the new folder the same birth time as the old one. The folder is
    // remade after a millisecond's pause until the times differ, for at most 100 passes.
    int attempts = 0;
    do {
        QDir(path).removeRecursively();
        QThread::msleep(1);
        QDir().mkpath(path);
        tavex::project::GetItemCreationTime(C(path), after);
    } while (FileTimeToQuad(after) == FileTimeToQuad(before) && ++attempts < 100);
    WriteFile(path + QStringLiteral("/someone-elses.txt"));
    // Still false if all 100 passes gave the same time. The two folders could not be told apart
    // then, and callers skip the test.
    return FileTimeToQuad(after) != FileTimeToQuad(before);
}

} // namespace

class PendingFoldersTest : public ProjectTest, public ::testing::WithParamInterface<Identity>
{
protected:
    void SetUp() override
    {
        // The switches are set before the base SetUp and before the project opens, so no identity
        // is taken under the wrong mode. BirthTime sets neither, MarkInAttribute hides birth times
        // only, and MarkInHiddenFile hides them and refuses attributes as well, which leaves the
        // hidden file.
        tavex::project::SetBirthTimesHiddenForTesting(GetParam() != Identity::BirthTime);
        tavex::project::SetExtendedAttributesRefusedForTesting(GetParam() == Identity::MarkInHiddenFile);
        ProjectTest::SetUp();
        folder = OpenProjectIn(QStringLiteral("Study"));
    }
    void TearDown() override
    {
        ProjectTest::TearDown();
        // The switches outlive the fixture, so they are cleared for later tests, but only after
        // the base TearDown has finished in the mode the test ran with.
        tavex::project::SetBirthTimesHiddenForTesting(false);
        tavex::project::SetExtendedAttributesRefusedForTesting(false);
    }
    // This member hides the free function of the same name, hence the leading "::". Without it the
    // call would look only at the class's own one-argument version.
    bool ReplaceFolder(const QString& path) { return ::ReplaceFolder(path, GetParam()); }

    // A recording folder with some content.
    QString MakeRecordingFolder(const char* guidText)
    {
        const QString path = folder + QLatin1Char('/') + QLatin1String(guidText);
        WriteFile(path + QStringLiteral("/RO_DATA/screen.asf"));
        WriteFile(path + QStringLiteral("/MOD_DATA/edits.seg"));
        return path;
    }

    QString folder;
};

TEST_P(PendingFoldersTest, AnAddedFolderClosedWithoutSavingIsGone)
{
    const QString added = MakeRecordingFolder("11111111-1111-1111-1111-111111111111");
    ASSERT_TRUE(Project()->AddPendingNewFolder(C(added)));
    EXPECT_TRUE(RecoveryValueExists(u"NewFolders")) << "the recovery state follows every change";

    // Discarding deletes the added folder from disk, empties the list and removes the recovery
    // value, so a later start finds nothing to undo.
    EXPECT_TRUE(Project()->DiscardPendingFolderChanges());
    EXPECT_FALSE(Exists(added));
    EXPECT_TRUE(Project()->GetPendingNewFolders().IsEmpty());
    EXPECT_FALSE(RecoveryValueExists(u"NewFolders"));
}

TEST_P(PendingFoldersTest, ARemovedFolderIsMarkedThenDeletedAtSave)
{
    const QString old = MakeRecordingFolder("22222222-2222-2222-2222-222222222222");
    // Scheduling renames the folder to ".del" with its contents intact and deletes nothing yet.
    // That is what allows a discard to bring it back.
    ASSERT_TRUE(Project()->SchedulePendingRemoval(C(old)));
    EXPECT_FALSE(Exists(old));
    EXPECT_TRUE(Exists(old + QStringLiteral(".del/MOD_DATA/edits.seg")));
    ASSERT_EQ(Project()->GetPendingRemovals().GetSize(), 1);

    // Only the commit deletes the ".del" folder. After it the removal can no longer be undone, and
    // the recovery value goes too.
    EXPECT_TRUE(Project()->CommitPendingFolderChanges());
    EXPECT_FALSE(Exists(old + QStringLiteral(".del")));
    EXPECT_FALSE(Exists(old));
    EXPECT_TRUE(Project()->GetPendingRemovals().IsEmpty());
    EXPECT_FALSE(RecoveryValueExists(u"RenameFolders"));
}

TEST_P(PendingFoldersTest, ARemovedFolderComesBackWhenClosingWithoutSaving)
{
    const QString old = MakeRecordingFolder("33333333-3333-3333-3333-333333333333");
    ASSERT_TRUE(Project()->SchedulePendingRemoval(C(old)));
    EXPECT_TRUE(Project()->DiscardPendingFolderChanges());
    EXPECT_TRUE(Exists(old + QStringLiteral("/MOD_DATA/edits.seg")));
    EXPECT_FALSE(Exists(old + QStringLiteral(".del")));
}

// The saved project never knew this folder, so there is nothing to restore on discard. The two
// pending changes cancel out: no ".del" copy is made and both lists end up empty.
TEST_P(PendingFoldersTest, RemovingAFolderAddedSinceTheLastSaveDeletesItAtOnce)
{
    const QString added = MakeRecordingFolder("44444444-4444-4444-4444-444444444444");
    ASSERT_TRUE(Project()->AddPendingNewFolder(C(added)));
    ASSERT_TRUE(Project()->SchedulePendingRemoval(C(added)));
    EXPECT_FALSE(Exists(added));
    EXPECT_FALSE(Exists(added + QStringLiteral(".del")));
    EXPECT_TRUE(Project()->GetPendingNewFolders().IsEmpty());
    EXPECT_TRUE(Project()->GetPendingRemovals().IsEmpty());
}

// The ".del" name is already taken by the first removal, which holds the content the saved project
// refers to. The second folder was made after that, so it is deleted outright, and the list still
// has its single entry for the twin.
TEST_P(PendingFoldersTest, RemovingAPathAgainWhileItsMarkedTwinWaitsDeletesThePathAtOnce)
{
    const QString path = MakeRecordingFolder("55555555-5555-5555-5555-555555555555");
    ASSERT_TRUE(Project()->SchedulePendingRemoval(C(path)));
    // The same recording imported again, then removed again.
    MakeRecordingFolder("55555555-5555-5555-5555-555555555555");
    ASSERT_TRUE(Project()->SchedulePendingRemoval(C(path)));
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(Exists(path + QStringLiteral(".del/RO_DATA/screen.asf"))) << "the marked twin is untouched";
    EXPECT_EQ(Project()->GetPendingRemovals().GetSize(), 1);
}

TEST_P(PendingFoldersTest, AFileIsSetAsideAndRestoredLikeAFolder)
{
    const QString graphs = folder + QStringLiteral("/study.arv");
    WriteFile(graphs, "graphs");
    ASSERT_TRUE(Project()->SchedulePendingRemoval(C(graphs)));
    // The result depends on the mode: with birth times or an attribute the file is renamed to
    // ".del" and can be restored, while the hidden-file mode leaves it where it is.
    if (GetParam() == Identity::MarkInHiddenFile) {
        // A file can carry no hidden mark: it stays, unlisted, rather than
        // become an item that nothing can tell again.
        EXPECT_TRUE(Exists(graphs));
        EXPECT_TRUE(Project()->GetPendingRemovals().IsEmpty());
        return;
    }
    EXPECT_TRUE(Exists(graphs + QStringLiteral(".del")));
    EXPECT_TRUE(Project()->DiscardPendingFolderChanges());
    EXPECT_TRUE(Exists(graphs));
}

TEST_P(PendingFoldersTest, AMoveThatFailsLeavesNothingListed)
{
    // A foreign ".del" item already has the name: the move cannot happen, and
    // the list must not take over the foreign item, which a save would delete.
    const QString path = MakeRecordingFolder("66666666-6666-6666-6666-666666666666");
    WriteFile(path + QStringLiteral(".del/foreign.txt"));
    // The call reports success even though the rename did not happen, so the return value alone
    // does not say that the folder was set aside. The empty list below does.
    ASSERT_TRUE(Project()->SchedulePendingRemoval(C(path)));
    EXPECT_TRUE(Project()->GetPendingRemovals().IsEmpty());
    // The commit's result is not checked. What counts is that neither the foreign item nor the
    // original folder is deleted.
    Project()->CommitPendingFolderChanges();
    EXPECT_TRUE(Exists(path + QStringLiteral(".del/foreign.txt")));
    EXPECT_TRUE(Exists(path + QStringLiteral("/RO_DATA/screen.asf")));
}

// The path alone is not enough to delete a folder: its identity must match the one noted when it
// was added. Here a different folder has taken the path, so the discard reports false and leaves
// it alone.
TEST_P(PendingFoldersTest, DiscardOnlyDeletesTheFolderItAdded)
{
    const QString added = MakeRecordingFolder("77777777-7777-7777-7777-777777777777");
    ASSERT_TRUE(Project()->AddPendingNewFolder(C(added)));
    // Only the birth-time mode can end up here, since the two mark modes can always make a
    // distinguishable folder.
    if (!ReplaceFolder(added))
        GTEST_SKIP() << "the file system keeps no creation times";
    EXPECT_FALSE(Project()->DiscardPendingFolderChanges()) << "the folder could not be deleted";
    EXPECT_TRUE(Exists(added + QStringLiteral("/someone-elses.txt")));
    EXPECT_TRUE(Project()->GetPendingNewFolders().IsEmpty()) << "the lists are emptied all the same";
}

// ---- start-up recovery ----

class RecoveryTest : public PendingFoldersTest
{
protected:
    // What an interrupted run leaves: the recovery state, and the document gone.
    void Crash()
    {
        // Writes the state and then destroys the document without closing it, so none of the
        // tidying of a normal close takes place. A failed ASSERT here returns from this helper
        // only, not from the calling test.
        ASSERT_TRUE(Project()->WriteRecoveryState());
        CManagerProject::DestroyInstance();
        tavex::ResetRegistryForTesting();
    }

    // The next Project() call after Crash works on a new instance, so what it recovers can only
    // come from the stored state and the disk.
    int Recover(CString* name = nullptr) { return Project()->RecoverAfterCrash(name); }
};

TEST_P(RecoveryTest, ANeverSavedProjectFolderIsDeletedWithMessage167)
{
    MakeRecordingFolder("88888888-8888-8888-8888-888888888888");
    // Set before Crash because the flag has to be part of the state that is written. It is what
    // makes recovery delete the whole project folder instead of undoing single changes.
    Project()->SetNeverSaved(true);
    Crash();

    CString name;
    EXPECT_EQ(Recover(&name), CManagerProject::RecoveryDone);
    EXPECT_FALSE(Exists(folder));
    EXPECT_EQ(name, u"Study");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Manager encountered a problem before the \"Study\" project was saved. "
                                            "Manager could not recover the associated project files. Please "
                                            "recreate the project."));
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_OK);

    boxes.clear();
    // Recovery clears its state once it has run, so the message is not repeated at every start.
    EXPECT_EQ(Recover(), CManagerProject::RecoveryNothing) << "the state was cleared";
    EXPECT_TRUE(boxes.empty());
}

// The recorded path now holds a different folder. Recovery does not delete it, reports failure,
// and shows another message than when the deletion succeeds.
TEST_P(RecoveryTest, AReplacedNeverSavedFolderIsLeftInPlace)
{
    Project()->SetNeverSaved(true);
    Crash();
    if (!ReplaceFolder(folder))
        GTEST_SKIP() << "the file system keeps no creation times";

    EXPECT_EQ(Recover(), CManagerProject::RecoveryFailed);
    EXPECT_TRUE(Exists(folder + QStringLiteral("/someone-elses.txt")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Manager encountered a problem and cannot recover any \"Study\" project "
                                            "files. Please recreate the project."));
}

// Recovery undoes both kinds of pending change, as a discard would: the added folder is deleted
// and the ".del" folder gets its old name back. The project file stays, because the project had
// been saved before.
TEST_P(RecoveryTest, ASavedProjectsUnsavedChangesAreUndoneWithMessage1101)
{
    const QString added = MakeRecordingFolder("99999999-9999-9999-9999-999999999999");
    const QString removed = MakeRecordingFolder("aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa");
    ASSERT_TRUE(Project()->AddPendingNewFolder(C(added)));
    ASSERT_TRUE(Project()->SchedulePendingRemoval(C(removed)));
    WriteFile(folder + QStringLiteral("/Study.tpr"));
    Crash();

    CString name;
    EXPECT_EQ(Recover(&name), CManagerProject::RecoveryDone);
    EXPECT_FALSE(Exists(added));
    EXPECT_TRUE(Exists(removed + QStringLiteral("/RO_DATA/screen.asf")));
    EXPECT_FALSE(Exists(removed + QStringLiteral(".del")));
    EXPECT_TRUE(Exists(folder + QStringLiteral("/Study.tpr")));
    EXPECT_EQ(name, u"Study");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Manager encountered a problem. Manager restored the \"Study\" project "
                                            "with the changes you made up to the last time you saved the project."));
}

// One entry that cannot be undone does not stop the others: the replaced folder is left, the
// removed one is still renamed back, and the result as a whole is a failure.
TEST_P(RecoveryTest, AnAddedFolderThatIsNoLongerTheSameIsLeftAndTheRestoreReportedAsFailed)
{
    const QString added = MakeRecordingFolder("bbbbbbbb-bbbb-bbbb-bbbb-bbbbbbbbbbbb");
    const QString removed = MakeRecordingFolder("cccccccc-cccc-cccc-cccc-cccccccccccc");
    ASSERT_TRUE(Project()->AddPendingNewFolder(C(added)));
    ASSERT_TRUE(Project()->SchedulePendingRemoval(C(removed)));
    Crash();
    if (!ReplaceFolder(added))
        GTEST_SKIP() << "the file system keeps no creation times";

    EXPECT_EQ(Recover(), CManagerProject::RecoveryFailed);
    EXPECT_TRUE(Exists(added + QStringLiteral("/someone-elses.txt")));
    EXPECT_TRUE(Exists(removed + QStringLiteral("/RO_DATA/screen.asf"))) << "the rest is still undone";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Manager encountered a problem attempting to restore \"Study\" project "
                                            "files. Please recreate the project."));
}

// Identity is also checked when restoring, not only when deleting. A rename without that check
// would put a stranger's content under the recording's name.
TEST_P(RecoveryTest, ASavedProjectsDelFolderReplacedWhileNotRunningIsNotRestored)
{
    const QString removed = MakeRecordingFolder("eeeeeeee-eeee-eeee-eeee-eeeeeeeeeeee");
    ASSERT_TRUE(Project()->SchedulePendingRemoval(C(removed)));
    const QString marked = removed + QStringLiteral(".del");
    ASSERT_TRUE(Exists(marked + QStringLiteral("/RO_DATA/screen.asf")));
    Crash();
    // Meanwhile someone else's folder took the ".del" name.
    if (!ReplaceFolder(marked))
        GTEST_SKIP() << "the file system keeps no creation times";

    EXPECT_EQ(Recover(), CManagerProject::RecoveryFailed);
    EXPECT_TRUE(Exists(marked + QStringLiteral("/someone-elses.txt")));
    EXPECT_FALSE(Exists(removed)) << "someone else's folder is not taken for the recording";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Manager encountered a problem attempting to restore \"Study\" project "
                                            "files. Please recreate the project."));
}

TEST_P(RecoveryTest, ARecordWithoutCreationTimesDeletesNothing)
{
    const QString added = MakeRecordingFolder("dddddddd-dddd-dddd-dddd-dddddddddddd");
    // The state is written by hand instead of through Crash, so that it lists a folder without
    // anything to identify it. Such an entry counts as a failure, and the folder is kept.
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kRecoveryKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(u"ProjectName", u""), ERROR_SUCCESS);
    // A multi-string value ends each string with a null and the whole list with one more, so a
    // single path needs two.
    std::u16string list = Q(C(added)).toStdU16String();
    list.push_back(0);
    list.push_back(0);
    ASSERT_EQ(key.SetMultiStringValue(u"NewFolders", list.c_str()), ERROR_SUCCESS);

    EXPECT_EQ(Recover(), CManagerProject::RecoveryFailed);
    EXPECT_TRUE(Exists(added + QStringLiteral("/RO_DATA/screen.asf")));
}

TEST_P(RecoveryTest, WithoutRecoveryStateNothingIsShown)
{
    // The first call finds no state at all, the second one finds the state of a project without
    // pending changes. Both give RecoveryNothing, and the project folder must survive.
    EXPECT_EQ(Recover(), CManagerProject::RecoveryNothing);
    // A state with nothing in it (a cleared key) is the same.
    Crash();
    EXPECT_EQ(Recover(), CManagerProject::RecoveryNothing);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Exists(folder));
}

// Runs each test of the suite once per identity mode.
INSTANTIATE_TEST_SUITE_P(Identities, PendingFoldersTest,
                         ::testing::Values(Identity::BirthTime, Identity::MarkInAttribute, Identity::MarkInHiddenFile));
// Parameterized tests belong to the suite they are named after, so the derived fixture needs its
// own instantiation. The tests of PendingFoldersTest are not run again through it.
INSTANTIATE_TEST_SUITE_P(Identities, RecoveryTest,
                         ::testing::Values(Identity::BirthTime, Identity::MarkInAttribute, Identity::MarkInHiddenFile));
