// The project document's profile values, the machine's example paths, the
// folder the file dialogs start in, and the recovery state in the registry.
#include "ProjectTestSupport.h"

#include <utility/FileItems.h>

#include <platform/win/Registry.h>
#include <utility/PathUtils.h>

#include <cstring>

using namespace project_test;

namespace {

// Checks the project's settings and recovery state against the registry, with the tests writing
// and reading the values themselves on one side and the project document working on the other.
// Tests of loading store their values before their first Project() call, and tests of saving read
// them back after DestroyInstance. The recovery state has its own subkey and is written, read and
// cleared by explicit calls. The example paths use the same profile key path, but under the
// machine's root.
constexpr const WCHAR* kProfileKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager";
constexpr const WCHAR* kRecoveryKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Recovery";

// Create also opens a key that is already there. A failed ASSERT returns from this helper only:
// the failure is recorded, but the calling test goes on.
void SetBinary(LPCWSTR name, const void* data, ULONG size)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kProfileKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetBinaryValue(name, data, size), ERROR_SUCCESS);
}

// Asks for the size first and then for the data, accepting a value of whatever type and handing
// the type out. A missing key or value gives an empty vector and leaves *type as the caller set
// it.
std::vector<BYTE> GetBinary(LPCWSTR keyName, LPCWSTR name, DWORD* type = nullptr)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, keyName, KEY_READ) != ERROR_SUCCESS)
        return {};
    DWORD valueType = REG_NONE;
    ULONG size = 0;
    if (key.QueryValue(name, &valueType, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::vector<BYTE> data(size);
    key.QueryValue(name, &valueType, data.data(), &size);
    if (type)
        *type = valueType;
    return data;
}

// Gives 0 unless the data is exactly eight bytes long, so a missing or short value fails a
// comparison with a real duration.
LONGLONG AsDuration(const std::vector<BYTE>& data)
{
    LONGLONG value = 0;
    if (data.size() == sizeof value)
        std::memcpy(&value, data.data(), sizeof value);
    return value;
}

// Asks only for the size, so no data is copied. A missing key gives false just like a missing
// value; a caller that cares about the difference has to check the key separately.
bool ValueExists(LPCWSTR keyName, LPCWSTR name)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, keyName, KEY_READ) != ERROR_SUCCESS)
        return false;
    ULONG size = 0;
    return key.QueryValue(name, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

} // namespace

class SettingsTest : public ProjectTest
{
};

TEST_F(SettingsTest, DurationsDefaultToThreeSecondsAndHalfASecond)
{
    // Durations count in units of 100 ns, ten million to the second: 30000000 is 3 s and 5000000
    // is 0.5 s.
    EXPECT_EQ(Project()->GetTransitionDuration(), 30000000);
    EXPECT_EQ(Project()->GetBlackVideoDurationDuringFade(), 5000000);
    EXPECT_EQ(CManagerProject::LastImportPath(), GetDefaultProjectFolder());
}

TEST_F(SettingsTest, DurationsAreReadOnlyFromEightByteBinaries)
{
    // A LONG has four bytes, so this value has the right registry type but the wrong size and the
    // default stays. The eight-byte value below is taken as stored, 1.2 s.
    const LONG four = 10000000;
    SetBinary(u"TransitionDuration", &four, sizeof four);
    const LONGLONG eight = 12000000;
    SetBinary(u"BlackVideoDurationDuringFade", &eight, sizeof eight);
    EXPECT_EQ(Project()->GetTransitionDuration(), 30000000) << "four bytes count as missing";
    EXPECT_EQ(Project()->GetBlackVideoDurationDuringFade(), 12000000);
}

TEST_F(SettingsTest, ADurationOfAnotherTypeIsIgnored)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kProfileKey), ERROR_SUCCESS);
    // A QWORD has eight bytes as well, so it is the type alone, not the size, that gets this value
    // ignored.
    ASSERT_EQ(key.SetQWORDValue(u"TransitionDuration", 7), ERROR_SUCCESS);
    EXPECT_EQ(Project()->GetTransitionDuration(), 30000000);
}

TEST_F(SettingsTest, TheDocumentWritesItsSettingsWhenItIsDestroyed)
{
    // Called for its effect, so that there is a document to destroy. The import path is set only
    // afterwards, because a new document takes that path from the registry.
    Project();
    CManagerProject::LastImportPath() = u"/data/imports";
    CManagerProject::DestroyInstance();

    DWORD type = REG_NONE;
    const auto transition = GetBinary(kProfileKey, u"TransitionDuration", &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(transition.size(), 8u);
    EXPECT_EQ(AsDuration(transition), 30000000);
    EXPECT_EQ(AsDuration(GetBinary(kProfileKey, u"BlackVideoDurationDuringFade")), 5000000);
    WCHAR import[64] = {};
    // RegGetValueW counts the buffer in bytes, not characters, and writes the size of the data
    // back into this variable.
    DWORD bytes = sizeof import;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kProfileKey, u"LastImportPath", RRF_RT_REG_SZ, nullptr, import, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(CString(import), u"/data/imports");
}

TEST_F(SettingsTest, TheLastImportPathRoundTrips)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kProfileKey), ERROR_SUCCESS);
    // Has to be stored before the Project() call below, which is where the path is loaded.
    ASSERT_EQ(key.SetStringValue(u"LastImportPath", u"/media/usb"), ERROR_SUCCESS);
    Project();
    EXPECT_EQ(CManagerProject::LastImportPath(), u"/media/usb");
    CManagerProject::LastImportPath() = u"/media/other";
    CManagerProject::DestroyInstance();
    Project();
    EXPECT_EQ(CManagerProject::LastImportPath(), u"/media/other");
}

TEST_F(SettingsTest, TheOpenFolderIsTheMostRecentProjectsElseThePreferences)
{
    shell.preferencesSavedPath = u"/saved";
    shell.baseProjectPath = u"/base";
    shell.recent = {u"/work/Alpha/Alpha.tpr", u"/work/Beta/Beta.tpr"};
    // All three sources are set and the first recent project wins, cut down to its folder; the
    // second entry plays no part.
    EXPECT_EQ(Project()->GetOpenFolder(), u"/work/Alpha");
    // An empty first entry counts as no recent project, so the saved path from the preferences is
    // next in line, and the base project path after that.
    shell.recent = {u""};
    EXPECT_EQ(Project()->GetOpenFolder(), u"/saved");
    shell.preferencesSavedPath.Empty();
    EXPECT_EQ(Project()->GetOpenFolder(), u"/base");
    shell.recent.clear();
    EXPECT_EQ(Project()->GetOpenFolder(), u"/base");
}

TEST_F(SettingsTest, ExamplePathsComeFromTheMachineValues)
{
    CString path(u"unchanged");
    EXPECT_FALSE(GetExampleProjectPath(path));
    CRegKey key;
    // Until this key exists the lookup fails. Each example path is then a separate value under it,
    // and one can be present without the other.
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, kProfileKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(u"ExampleProjectPath", u"/opt/tavex/Example/Example.tpr"), ERROR_SUCCESS);
    EXPECT_TRUE(GetExampleProjectPath(path));
    EXPECT_EQ(path, u"/opt/tavex/Example/Example.tpr");
    EXPECT_FALSE(GetExampleStudyPath(path)) << "the key is there, the value is not";
    ASSERT_EQ(key.SetStringValue(u"ExampleStudyPath", u"/opt/tavex/Example/Study.trcfg"), ERROR_SUCCESS);
    EXPECT_TRUE(GetExampleStudyPath(path));
    EXPECT_EQ(path, u"/opt/tavex/Example/Study.trcfg");
}

// ---- recovery state ----

TEST_F(SettingsTest, TheRecoveryStateHoldsBothListsWithTheirItemsCreationTimes)
{
    const QString folder = OpenProjectIn(QStringLiteral("Rec"));
    const QString added = folder + QStringLiteral("/11111111-1111-1111-1111-111111111111");
    const QString removed = folder + QStringLiteral("/22222222-2222-2222-2222-222222222222");
    QDir().mkpath(added);
    QDir().mkpath(removed);
    ASSERT_TRUE(Project()->AddPendingNewFolder(C(added)));
    // From here on the folder is found under its old name plus ".del", which is why the list and
    // the creation time below use that name.
    ASSERT_TRUE(Project()->SchedulePendingRemoval(C(removed)));
    ASSERT_TRUE(Project()->WriteRecoveryState());

    // Holds junk beforehand, so that finding it empty shows that the read has really set it.
    CString name(u"junk");
    CPendingFolderList newFolders;
    CPendingFolderList removedFolders;
    CPendingFolder projectFolder;
    ASSERT_TRUE(Project()->ReadRecoveryState(name, newFolders, removedFolders, &projectFolder));
    EXPECT_TRUE(name.IsEmpty()) << "a saved project leaves the name empty";
    ASSERT_EQ(newFolders.GetSize(), 1);
    EXPECT_EQ(Q(newFolders[0].path), added);
    ASSERT_EQ(removedFolders.GetSize(), 1);
    EXPECT_EQ(Q(removedFolders[0].path), removed + QStringLiteral(".del"));

    FILETIME addedTime;
    FILETIME removedTime;
    // The expected times are read from the folders themselves. They are compared as single 64-bit
    // numbers, since a FILETIME is split into two 32-bit halves.
    ASSERT_TRUE(tavex::project::GetItemCreationTime(C(added), addedTime));
    ASSERT_TRUE(tavex::project::GetItemCreationTime(C(removed + QStringLiteral(".del")), removedTime));
    EXPECT_TRUE(newFolders[0].timeKnown);
    EXPECT_EQ(FileTimeToQuad(newFolders[0].created), FileTimeToQuad(addedTime));
    EXPECT_TRUE(removedFolders[0].timeKnown);
    EXPECT_EQ(FileTimeToQuad(removedFolders[0].created), FileTimeToQuad(removedTime));

    // The paths are the plain lists the values have always held.
    DWORD type = REG_NONE;
    // Only the type matters here. A missing value would leave type unchanged, at REG_NONE for this
    // check and REG_MULTI_SZ for the next, and neither would pass.
    GetBinary(kRecoveryKey, u"NewFolders", &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    GetBinary(kRecoveryKey, u"ProjectName", &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
}

TEST_F(SettingsTest, ANeverSavedProjectNamesItsFolderInTheRecoveryState)
{
    const QString folder = OpenProjectIn(QStringLiteral("Unsaved"));
    // This flag makes the difference: the name then carries the project's folder, where a saved
    // project leaves it empty, and the folder's creation time comes back through projectFolder.
    Project()->SetNeverSaved(true);
    ASSERT_TRUE(Project()->WriteRecoveryState());
    CString name;
    CPendingFolderList newFolders;
    CPendingFolderList removedFolders;
    CPendingFolder projectFolder;
    ASSERT_TRUE(Project()->ReadRecoveryState(name, newFolders, removedFolders, &projectFolder));
    EXPECT_EQ(Q(name), folder);
    EXPECT_TRUE(projectFolder.timeKnown);
    FILETIME created;
    ASSERT_TRUE(tavex::project::GetItemCreationTime(C(folder), created));
    EXPECT_EQ(FileTimeToQuad(projectFolder.created), FileTimeToQuad(created));
    EXPECT_TRUE(newFolders.IsEmpty());
}

TEST_F(SettingsTest, ClearingTheRecoveryStateKeepsTheKey)
{
    OpenProjectIn(QStringLiteral("Clear"));
    ASSERT_TRUE(Project()->WriteRecoveryState());
    Project()->ClearRecoveryState();
    // The name and the two folder lists each have a companion value for creation times, so six
    // values have to go.
    for (LPCWSTR name : {u"ProjectName", u"NewFolders", u"RenameFolders", u"ProjectNameCreated", u"NewFoldersCreated",
                         u"RenameFoldersCreated"})
        EXPECT_FALSE(ValueExists(kRecoveryKey, name)) << Q(CString(name)).toStdString();
    CString name;
    CPendingFolderList newFolders;
    CPendingFolderList removedFolders;
    EXPECT_TRUE(Project()->ReadRecoveryState(name, newFolders, removedFolders)) << "the key stays";
}

TEST_F(SettingsTest, WithoutARecoveryKeyThereIsNoStateAndTheOutputsAreEmptied)
{
    CString name(u"stale");
    CPendingFolderList newFolders;
    // A leftover entry shows that the outputs are emptied even when the read fails, so a caller
    // cannot mistake old entries for a stored state.
    newFolders.Add(CPendingFolder{u"/stale", {1, 2}, true});
    CPendingFolderList removedFolders;
    EXPECT_FALSE(Project()->ReadRecoveryState(name, newFolders, removedFolders));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(newFolders.IsEmpty());
}

TEST_F(SettingsTest, TimesThatDoNotMatchThePathsOneForOneAreNotTrusted)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kRecoveryKey), ERROR_SUCCESS);
    // Each path ends with its own zero, and the zero that closes the literal adds the empty string
    // that ends a multi-string list.
    ASSERT_EQ(key.SetMultiStringValue(u"NewFolders", u"/p/a\0/p/b\0"), ERROR_SUCCESS);
    // One eight-byte time for two paths leaves open which path it belongs to. Both paths are still
    // returned, but neither gets a known time.
    const ULONGLONG oneTime = 0x01D0000000000000ULL;
    ASSERT_EQ(key.SetBinaryValue(u"NewFoldersCreated", &oneTime, sizeof oneTime), ERROR_SUCCESS);
    CString name;
    CPendingFolderList newFolders;
    CPendingFolderList removedFolders;
    ASSERT_TRUE(Project()->ReadRecoveryState(name, newFolders, removedFolders));
    ASSERT_EQ(newFolders.GetSize(), 2);
    EXPECT_EQ(newFolders[0].path, u"/p/a");
    EXPECT_EQ(newFolders[1].path, u"/p/b");
    EXPECT_FALSE(newFolders[0].timeKnown);
    EXPECT_FALSE(newFolders[1].timeKnown);
}
