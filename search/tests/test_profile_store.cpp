// The profile store: first start, loading orders and failures, the last run
// over a restart, notifications and what a save deletes and keeps.
#include "SearchTestSupport.h"

using namespace tavex::search;
using namespace tavex::search::testing;

namespace {

// The helpers below append to this path, so the paths given to them start with a backslash. An
// empty path addresses the root key itself, where the DefaultQuery and LastRunQuery values are
// kept.
const CString kRoot = CSearchListManager::kRegistryKey;

// Writes a group key straight into the registry, past the store, so that a test can plant states a
// normal save would not leave behind. The ASSERT inside returns from this helper and not from the
// test that called it, so a failed create is recorded while the test runs on.
void SetGroup(const CString& key, const char16_t* name, DWORD ordering)
{
    CRegKey group;
    ASSERT_EQ(group.Create(HKEY_CURRENT_USER, kRoot + u"\\Groups\\" + key), ERROR_SUCCESS);
    // A null name leaves the value out altogether instead of writing an empty one. The tests use
    // this to make a key that counts as unreadable.
    if (name)
        group.SetStringValue(u"Name", name);
    group.SetDWORDValue(u"Ordering", ordering);
}

// The profile counterpart of SetGroup. The group is written as given and need not exist, which is
// how the tests plant profiles that cannot be placed.
void SetSearch(const CString& id, const char16_t* name, const CString& group, DWORD ordering)
{
    CRegKey search;
    ASSERT_EQ(search.Create(HKEY_CURRENT_USER, kRoot + u"\\Searches\\" + id), ERROR_SUCCESS);
    CQueryArray query;
    // Saving an empty query gives the key a QueryData subkey that loads. The defect a test adds
    // later, such as a missing name or a changed version, is then the one thing wrong with the
    // profile.
    ASSERT_TRUE(query.SaveToRegistry(search));
    if (name)
        search.SetStringValue(u"Name", name);
    search.SetStringValue(u"Group", group);
    search.SetDWORDValue(u"Ordering", ordering);
}

// Opens for reading and does not create, so asking about a key leaves the registry as the save
// left it.
bool KeyExists(const CString& path)
{
    CRegKey key;
    return key.Open(HKEY_CURRENT_USER, kRoot + path, KEY_READ) == ERROR_SUCCESS;
}

// A failed read comes back as a readable marker instead of an empty string, so that a failed
// comparison shows whether the key or the value was missing.
CString StringAt(const CString& path, LPCWSTR name)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kRoot + path, KEY_READ) != ERROR_SUCCESS)
        return u"<no key>";
    WCHAR buffer[256];
    // The count goes in as the capacity of the buffer in characters. A value that does not fit
    // makes the query fail and is reported as having no value.
    ULONG chars = 256;
    if (key.QueryStringValue(name, buffer, &chars) != ERROR_SUCCESS)
        return u"<no value>";
    return CString(buffer);
}

DWORD DwordAt(const CString& path, LPCWSTR name)
{
    CRegKey key;
    // Stays in place when the key does not open or the value is missing. An expected ordering of 0
    // can therefore not be met by a value that was never written.
    DWORD value = 0xDEADBEEF;
    if (key.Open(HKEY_CURRENT_USER, kRoot + path, KEY_READ) == ERROR_SUCCESS)
        key.QueryDWORDValue(name, value);
    return value;
}

// Takes the names by position, so a comparison with the result checks the order of the groups as
// well as their presence. The null argument declines the other output.
std::vector<CString> GroupNames(const CSearchListManager& store)
{
    std::vector<CString> names;
    for (int i = 0; i < store.GetGroupCount(); ++i) {
        CString name;
        store.GetGroupAt(i, &name, nullptr);
        names.push_back(name);
    }
    return names;
}

// Lists the profiles of one group in their order there. The pointer is used unchecked, which
// relies on each index below the count giving a query.
std::vector<CString> QueryNames(const CSearchListManager& store, const CString& key)
{
    std::vector<CString> names;
    for (int i = 0; i < store.GetGroupQueryCount(key); ++i) {
        CQueryArray* query = nullptr;
        store.GetGroupQueryAt(i, key, &query);
        names.push_back(query->GetName());
    }
    return names;
}

class ProfileStore : public SearchTest
{
protected:
    // A new process: the store is made again and reads the registry.
    CSearchListManager& Restart()
    {
        // The old store has to go first, or Instance() would hand back the same object with its
        // contents still in memory. References and query pointers taken before a restart are dead
        // afterwards, which is why the tests bind a new name to each store.
        CSearchListManager::DeleteInstance();
        // What was saved survives this call: the tests read it back through the new store. Keys
        // opened before a restart are not used after it; a test that needs one again opens it
        // anew.
        tavex::ResetRegistryForTesting();
        return CSearchListManager::Instance();
    }
};

// In the order in which they stand in the preset group, since the first start is compared with the
// whole list.
const std::vector<CString> kPresetNames = {u"All Web Page Changes", u"All Markers and Tasks",
                                           u"Marker Information for Export"};

} // namespace

TEST_F(ProfileStore, FirstStartMakesTheTwoGroupsAndThePresetsOnce)
{
    CSearchListManager& store = CSearchListManager::Instance();
    RecordingListener listener;
    store.AddListener(&listener);
    // Adding the same listener again must not double its notifications. Otherwise the list below
    // would hold 0x200 twice.
    store.AddListener(&listener);
    EXPECT_TRUE(store.LoadAll());
    // Adding a group or a query by hand sends 0x2 or 0x1, as a later test shows. The two groups
    // and three presets made during the load send none of these, so a listener hears of the load
    // once.
    EXPECT_EQ(listener.m_flags, std::vector<DWORD>{0x200}) << "one 0x200, nothing while loading";
    EXPECT_EQ(GroupNames(store), (std::vector<CString>{u"My Profiles", u"Preset Profiles"}));
    EXPECT_EQ(store.GetGroupQueryCount(CSearchListManager::kMyProfilesKey), 0);
    EXPECT_EQ(QueryNames(store, CSearchListManager::kPresetGroupKey), kPresetNames);
    ASSERT_NE(store.GetDefaultQuery(), nullptr);
    EXPECT_EQ(store.GetDefaultQuery()->GetIdentity(), CString(CSearchListManager::kPresetMarkersTasksID));
    // With no saved profile to refer to, the ID of the last-run slot itself is returned instead of
    // an empty string.
    EXPECT_EQ(store.GetLastRunQueryID(), CString(CSearchListManager::kLastRunID)) << "no last run yet";
    const CQueryArray* web = store.FindQueryByID(CSearchListManager::kPresetWebPagesID);
    ASSERT_NE(web, nullptr);
    EXPECT_FALSE(web->GetAppParam().IsAllowAll());
    EXPECT_EQ(web->GetAppParam().GetNames(), std::vector<CString>{u"Internet Explorer"});
    EXPECT_TRUE(store.FindQueryByID(CSearchListManager::kPresetMarkerExportID)->GetAppParam().IsAllowAll());
    // The store was given the address of a local object, so the listener is taken off before the
    // changes and the restart that follow.
    store.RemoveListener(&listener);

    // A renamed and moved preset is not made again; a deleted one comes back.
    CQueryArray renamed = *store.FindQueryByID(CSearchListManager::kPresetMarkerExportID);
    // The edit is made on a copy and handed back through UpdateQuery, so the store learns of it.
    // The identity stays the preset's own, and by that identity the next start recognises it under
    // its new name and in its new group.
    renamed.SetName(u"Mine now");
    ASSERT_TRUE(store.UpdateQuery(CSearchListManager::kPresetMarkerExportID, renamed));
    ASSERT_TRUE(store.MoveQueryToGroup(CSearchListManager::kPresetMarkerExportID, CSearchListManager::kMyProfilesKey));
    ASSERT_TRUE(store.DeleteQuery(CSearchListManager::kPresetWebPagesID));
    store.SaveAll();
    CSearchListManager& second = Restart();
    EXPECT_TRUE(second.LoadAll());
    EXPECT_EQ(QueryNames(second, CSearchListManager::kMyProfilesKey), std::vector<CString>{u"Mine now"});
    // Of these two, the save held just the second. The deleted preset is made again and takes its
    // place in front instead of being appended, while the renamed one stays in the user's group.
    EXPECT_EQ(QueryNames(second, CSearchListManager::kPresetGroupKey),
              (std::vector<CString>{u"All Web Page Changes", u"All Markers and Tasks"}));
    // Reports success without adding anything. A second round of presets would raise the count
    // above 2.
    EXPECT_TRUE(second.CreatePresets());
    EXPECT_EQ(second.GetGroupQueryCount(CSearchListManager::kPresetGroupKey), 2) << "made once per store";
}

TEST_F(ProfileStore, StoredOrderingsPlaceGroupsAndOddOnesGoLast)
{
    // Neither built-in group has a key yet, but both are placed in front of the stored ones. A,
    // with the lowest stored ordering, therefore comes third.
    SetGroup(Braced(1), u"A", 0);
    SetGroup(Braced(2), u"B", 5);
    SetGroup(Braced(3), u"C", 5);
    CSearchListManager& store = CSearchListManager::Instance();
    EXPECT_TRUE(store.LoadAll());
    EXPECT_EQ(GroupNames(store), (std::vector<CString>{u"My Profiles", u"Preset Profiles", u"A", u"C", u"B"}))
        << "of the two 5s the later one first";
    store.SaveAll();
    // The save writes positions, not the orderings it read. The built-in groups take 0 and 1, so
    // A, C and B get 2, 3 and 4, and both the gap and the double 5 are gone.
    for (const auto& [key, ordering] : {std::pair{Braced(1), 2u}, std::pair{Braced(3), 3u}, std::pair{Braced(2), 4u}})
        EXPECT_EQ(DwordAt(u"\\Groups\\" + key, u"Ordering"), ordering);

    // Negative and huge orderings: last in the order read, without a run of
    // empty slots.
    CRegKey root;
    ASSERT_EQ(root.Open(HKEY_CURRENT_USER, kRoot), ERROR_SUCCESS);
    // Removes the keys of the built-in groups too, which the save above has written, so the second
    // half again starts from nothing but what it plants.
    root.RecurseDeleteKey(u"Groups");
    // As a signed number this is -1. Neither it nor the huge ordering further down can serve as a
    // position among four groups, so First and Second take theirs from 0 and 1, and the two odd
    // ones follow in the order they were read.
    SetGroup(Braced(1), u"Negative", 0xFFFFFFFF);
    SetGroup(Braced(2), u"First", 0);
    SetGroup(Braced(3), u"Huge", 0x7FFFFFFF);
    SetGroup(Braced(4), u"Second", 1);
    CSearchListManager& again = Restart();
    EXPECT_TRUE(again.LoadAll());
    EXPECT_EQ(GroupNames(again),
              (std::vector<CString>{u"My Profiles", u"Preset Profiles", u"First", u"Second", u"Negative", u"Huge"}));
}

// Orderings past the number stored (left by keys deleted by hand or by an
// older save) are gaps: the items keep their stored order, and so does the
// next save. In both read orders, for groups and for profiles.
TEST_F(ProfileStore, OrderingsPastTheNumberStoredKeepTheirOrder)
{
    // The lower-numbered keys are the ones read first. In the row with 7 and 3 the key read second
    // has to come out in front, which a store that appended such items in the order of reading
    // would get wrong.
    struct Row {
        DWORD first, second; // orderings of the keys read first and second
        std::vector<CString> order;
    } rows[] = {
        {3, 7, {u"Read first", u"Read second"}},
        {7, 3, {u"Read second", u"Read first"}},
        {0xFFFF, 2, {u"Read second", u"Read first"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        CRegKey root;
        // On the first pass the root may not exist yet, so a failed open is no error. On later
        // passes the keys saved for the row before must go, or their orderings would mix with the
        // new ones.
        if (root.Open(HKEY_CURRENT_USER, kRoot) == ERROR_SUCCESS) {
            root.RecurseDeleteKey(u"Groups");
            root.RecurseDeleteKey(u"Searches");
        }
        SetGroup(Braced(1), u"Read first", row.first);
        SetGroup(Braced(2), u"Read second", row.second);
        // The profiles get the same names and orderings as the groups, so a single expected order
        // serves both checks.
        SetSearch(Braced(10), u"Read first", Braced(1), row.first);
        SetSearch(Braced(11), u"Read second", Braced(1), row.second);
        CSearchListManager& store = Restart();
        EXPECT_TRUE(store.LoadAll());
        // The built-in groups come first whatever the stored orderings are. In the last row
        // nothing is placed at 65535: the list still has four entries.
        std::vector<CString> expected = {u"My Profiles", u"Preset Profiles"};
        expected.insert(expected.end(), row.order.begin(), row.order.end());
        EXPECT_EQ(GroupNames(store), expected);
        EXPECT_EQ(QueryNames(store, Braced(1)), row.order);
        // Loading the saved result once more shows that the order was really written down, and was
        // not just right in memory after the first load.
        store.SaveAll();
        CSearchListManager& again = Restart();
        EXPECT_TRUE(again.LoadAll());
        EXPECT_EQ(GroupNames(again), expected) << "the save keeps the order";
        EXPECT_EQ(QueryNames(again, Braced(1)), row.order);
    }
}

TEST_F(ProfileStore, AnUnreadableGroupKeyCostsOnlyThatGroupAndNothingIsDeleted)
{
    // A missing Name makes this group unreadable. The third group has a name, but gets an Ordering
    // of the wrong type below.
    SetGroup(Braced(1), nullptr, 0);
    SetGroup(Braced(2), u"Good", 1);
    SetGroup(Braced(3), u"Wide ordering", 0);
    CRegKey wide;
    ASSERT_EQ(wide.Open(HKEY_CURRENT_USER, kRoot + u"\\Groups\\" + Braced(3)), ERROR_SUCCESS);
    // Replaces the four-byte value written by SetGroup with an eight-byte one under the same name.
    // The number would be a usable ordering; it is the type that makes the key unreadable.
    wide.SetQWORDValue(u"Ordering", 1);
    SetSearch(Braced(10), u"Kept", Braced(2), 0);
    SetSearch(Braced(11), u"Of the bad group", Braced(1), 0);
    CRegKey bad;
    ASSERT_EQ(bad.Open(HKEY_CURRENT_USER, kRoot + u"\\Groups\\" + Braced(1)), ERROR_SUCCESS);
    // The store knows nothing of this value. Finding it after the save proves that the key was
    // left untouched, and not deleted and written again.
    bad.SetDWORDValue(u"Marker", 42);

    CSearchListManager& store = CSearchListManager::Instance();
    // One unreadable group turns the result to false, but loading goes on: the good group, its
    // profile and the presets are all there.
    EXPECT_FALSE(store.LoadAll()) << "the caller shows 943";
    EXPECT_EQ(GroupNames(store), (std::vector<CString>{u"My Profiles", u"Preset Profiles", u"Good"}));
    EXPECT_EQ(QueryNames(store, Braced(2)), std::vector<CString>{u"Kept"});
    EXPECT_EQ(store.GetGroupQueryCount(CSearchListManager::kPresetGroupKey), 3) << "presets are still made";
    // The single message is about the profile whose group is missing. The two unreadable groups
    // bring up no box of their own; the return value reports them.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], QStringLiteral("An error occurred while processing the search profile \"Of the bad group\" "
                                         "after it was loaded.\nThe search profile will not be available."));
    store.SaveAll();
    EXPECT_EQ(DwordAt(u"\\Groups\\" + Braced(1), u"Marker"), 42u) << "the bad key is left as it was";
    EXPECT_TRUE(KeyExists(u"\\Groups\\" + Braced(3))) << "an Ordering wider than four bytes is unreadable too";
    EXPECT_TRUE(KeyExists(u"\\Searches\\" + Braced(11))) << "its profile survives the save";

    // Once the group is readable again, everything comes back.
    bad.SetStringValue(u"Name", u"Mended");
    wide.SetDWORDValue(u"Ordering", 2);
    CSearchListManager& mended = Restart();
    EXPECT_TRUE(mended.LoadAll());
    EXPECT_EQ(QueryNames(mended, Braced(1)), std::vector<CString>{u"Of the bad group"});
}

TEST_F(ProfileStore, ProfilesThatCannotBeReadOrPlacedAreReportedAndDroppedAtTheNextSave)
{
    SetGroup(Braced(1), u"G", 0);
    // No key exists for this group, so the profile can be read but not placed. That differs from a
    // group whose key is there but unreadable, where the profile would be kept.
    SetSearch(Braced(10), u"Orphan", Braced(9), 0);
    SetSearch(Braced(11), u"Stray", CSearchListManager::kNoGroup, 0);
    // Readable and in an existing group, so it is the key's name alone that makes the load pass
    // over it. The save then removes it without a message.
    SetSearch(CSearchListManager::kSkippedSearchKey, u"Old", Braced(1), 0);
    CSearchListManager& store = CSearchListManager::Instance();
    // Profiles that cannot be placed do not turn the result to false, unlike unreadable groups.
    // The message boxes are the sign of them.
    EXPECT_TRUE(store.LoadAll());
    EXPECT_EQ(m_boxes.size(), 2u) << "948 twice; the skipped key says nothing";
    EXPECT_EQ(store.GetGroupQueryCount(Braced(1)), 0);
    store.SaveAll();
    EXPECT_FALSE(KeyExists(u"\\Searches\\" + Braced(10)));
    EXPECT_FALSE(KeyExists(u"\\Searches\\" + Braced(11)));
    EXPECT_FALSE(KeyExists(CString(u"\\Searches\\") + CSearchListManager::kSkippedSearchKey));

    // Unreadable profiles: 944 without a name, 949 with one; their keys stay.
    m_boxes.clear();
    SetSearch(Braced(12), nullptr, Braced(1), 0);
    SetSearch(Braced(13), u"Newer", Braced(1), 0);
    CRegKey newer;
    ASSERT_EQ(newer.Open(HKEY_CURRENT_USER, kRoot + u"\\Searches\\" + Braced(13) + u"\\QueryData"), ERROR_SUCCESS);
    // Overwrites the version that SetSearch stored with one the load refuses. The name lies
    // outside QueryData and can still be read, so the message can quote it.
    newer.SetDWORDValue(u"QueryVersion", 0x00010301);
    CSearchListManager& again = Restart();
    EXPECT_TRUE(again.LoadAll());
    // One box for each profile, in the order the keys were read: first the one without a name,
    // then the one with it.
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0], QStringLiteral("An error occurred while loading a search profile from the registry.\n"
                                         "The search profile will not be available."));
    EXPECT_EQ(m_boxes[1], QStringLiteral("An error occurred while loading the search profile \"Newer\" from the "
                                         "registry.\nThe search profile will not be available."));
    again.SaveAll();
    // The orphans above could be read and were dropped. This one could not be read, so the save
    // cannot tell what it would destroy and leaves the key.
    EXPECT_TRUE(KeyExists(u"\\Searches\\" + Braced(13))) << "a newer profile is never deleted";
}

TEST_F(ProfileStore, LastRunOfSavedAndUnsavedProfilesOverARestart)
{
    CSearchListManager& store = CSearchListManager::Instance();
    store.LoadAll();
    const CString saved = CSearchListManager::kPresetMarkerExportID;
    // The store keeps a copy of its own beside the profile it was made from. The copy takes the
    // last-run identity and a fixed name, and a separate reference remembers the saved profile.
    ASSERT_TRUE(store.SetLastRunQuery(*store.FindQueryByID(saved)));
    ASSERT_NE(store.GetLastRunQuery(), nullptr);
    EXPECT_EQ(store.GetLastRunQuery()->GetIdentity(), CString(CSearchListManager::kLastRunID));
    EXPECT_EQ(store.GetLastRunQuery()->GetName(), CString(u"Last Search"));
    CQueryArray* found = nullptr;
    // Asking for the last-run identity follows that reference: it gives the saved profile while
    // one is known, and otherwise the copy, as the end of this test shows.
    ASSERT_TRUE(store.FindQuery(CSearchListManager::kLastRunID, &found));
    EXPECT_EQ(found->GetIdentity(), saved);
    EXPECT_EQ(store.GetLastRunQueryID(), saved);
    store.SaveAll();
    const CString lastKey = CString(u"\\Searches\\") + CSearchListManager::kLastRunID;
    // The root value carries the reference, and the copy has a key of its own under Searches that
    // belongs to no group. Both are needed for the lookup after a restart.
    EXPECT_EQ(StringAt(u"", u"LastRunQuery"), saved);
    EXPECT_EQ(StringAt(lastKey, u"Group"), CString(CSearchListManager::kNoGroup));
    EXPECT_EQ(StringAt(lastKey, u"Name"), CString(u"Last Search"));
    EXPECT_EQ(DwordAt(lastKey, u"Ordering"), 0u);

    CSearchListManager& second = Restart();
    second.LoadAll();
    ASSERT_TRUE(second.FindQuery(CSearchListManager::kLastRunID, &found));
    EXPECT_EQ(found->GetIdentity(), saved) << "the saved profile, not the copy";

    // An unsaved query: the copy keeps its identity until the restart.
    CQueryArray unsaved;
    // A fresh identity that no group holds is what makes this query an unsaved one.
    unsaved.NewID();
    unsaved.SetTimeScope(1);
    ASSERT_TRUE(second.SetLastRunQuery(unsaved));
    // For a saved profile the copy answered with the last-run identity. Here it answers with the
    // query's own, because there is no saved profile to refer to.
    EXPECT_EQ(second.GetLastRunQuery()->GetIdentity(), unsaved.GetIdentity());
    EXPECT_EQ(second.GetLastRunQuery()->GetTimeParam().GetScope(), 0) << "the copy has no time scope";
    second.SaveAll();
    CSearchListManager& third = Restart();
    third.LoadAll();
    EXPECT_EQ(third.GetLastRunQueryID(), CString(CSearchListManager::kLastRunID));
    ASSERT_TRUE(third.FindQuery(CSearchListManager::kLastRunID, &found));
    // Compares pointers, not contents. No stored profile has the old identity after the restart,
    // so the lookup has to end at the last-run copy itself.
    EXPECT_EQ(found, third.GetLastRunQuery());
}

TEST_F(ProfileStore, EveryChangeSendsItsFlagAndFailuresSendNothing)
{
    CSearchListManager& store = CSearchListManager::Instance();
    store.LoadAll();
    RecordingListener listener;
    store.AddListener(&listener);
    const CString my = CSearchListManager::kMyProfilesKey;
    // Makes a query on the heap. A successful add hands it to the store, while after a refused one
    // the caller still owns it and has to delete it.
    const auto profile = [](const char16_t* name, const CString& id) {
        auto* query = new CQueryArray;
        query->SetName(name);
        query->SetIdentity(id);
        return query;
    };
    struct Step {
        const char* what;
        std::function<bool()> run;
        bool result;
        std::vector<DWORD> flags;
    };
    const CString unknown = Braced(99);
    // The steps share one store and depend on their order: the second add fails because of the
    // first, and the deletes need what was added before. A new step can change what later ones and
    // the checks after the loop find.
    const std::vector<Step> steps = {
        {"add group", [&] { return store.AddGroup(Braced(1), u"G"); }, true, {0x2}},
        {"add group twice", [&] { return store.AddGroup(Braced(1), u"G"); }, false, {}},
        {"rename", [&] { return store.RenameGroup(Braced(1), u"H"); }, true, {0x8}},
        {"rename unknown", [&] { return store.RenameGroup(unknown, u"H"); }, false, {}},
        {"move first group up", [&] { return store.MoveGroup(my, -1); }, true, {0x80}},
        {"add Report", [&] { return store.AddQueryToGroup(profile(u"Report", Braced(10)), my); }, true, {0x1}},
        {"add Report (1)", [&] { return store.AddQueryToGroup(profile(u"Report (1)", Braced(11)), my); }, true, {0x1}},
        {"add report", [&] { return store.AddQueryToGroup(profile(u"report", Braced(12)), my); }, true, {0x1}},
        {"update",
         [&] {
             // Name and identity equal those of the profile being replaced. It must not count as a
             // clash with itself, or the name would come out with a number.
             CQueryArray replacement;
             replacement.SetName(u"Report");
             replacement.SetIdentity(Braced(10));
             return store.UpdateQuery(Braced(10), replacement);
         },
         true,
         {0x4}},
        {"move query", [&] { return store.MoveQuery(Braced(10), 5); }, true, {0x40}},
        {"move query to its own group", [&] { return store.MoveQueryToGroup(Braced(11), my); }, true, {0x100}},
        {"move query to no group", [&] { return store.MoveQueryToGroup(Braced(11), unknown); }, false, {}},
        {"default unknown", [&] { return store.SetDefaultQuery(&unknown); }, false, {}},
        {"default none", [&] { return store.SetDefaultQuery(nullptr); }, true, {0x1000}},
        {"delete query", [&] { return store.DeleteQuery(Braced(12)); }, true, {0x10}},
        {"delete unknown query", [&] { return store.DeleteQuery(unknown); }, false, {}},
        {"delete group", [&] { return store.DeleteGroup(Braced(1)); }, true, {0x20}},
        {"delete empty key", [&] { return store.DeleteGroup(CString()); }, false, {}},
        {"last run", [&] { return store.SetLastRunQuery(CQueryArray()); }, true, {0x400}},
    };
    for (const Step& step : steps) {
        // Cleared before each step, so an unwanted notification shows up at the step that sent it.
        listener.m_flags.clear();
        EXPECT_EQ(step.run(), step.result) << step.what;
        EXPECT_EQ(listener.m_flags, step.flags) << step.what;
    }
    // Moving the first group up succeeded and sent its flag, but there is no place above it, so it
    // is still first.
    EXPECT_EQ(GroupNames(store)[0], CString(u"My Profiles"));
    // Report (1) was sent to the end of the group after Report had been moved, so it comes last
    // wherever that move put Report. The third profile has been deleted.
    EXPECT_EQ(QueryNames(store, my), (std::vector<CString>{u"Report", u"Report (1)"}))
        << "moved to the end of its own group";
    auto* duplicate = profile(u"Other", Braced(10));
    EXPECT_FALSE(store.AddQueryToGroup(duplicate, my)) << "an identity the group holds";
    delete duplicate;
    auto* named = profile(u"report", Braced(20));
    ASSERT_TRUE(store.AddQueryToGroup(named, my));
    // The name clashes with Report, since case does not count, and (1) is taken as well, so the
    // next number is 2. The caller's pointer shows the new name: the store took over the object
    // itself and renamed it in place.
    EXPECT_EQ(named->GetName(), CString(u"report (2)"));
    EXPECT_EQ(store.GetDefaultQuery(), nullptr);
    CString key;
    // The lookup fails, but the output is still set, so a caller that ignores the result gets the
    // key for no group and not an old value.
    EXPECT_FALSE(store.GetQueryGroupKey(unknown, &key));
    EXPECT_EQ(key, CString(CSearchListManager::kNoGroup));

    listener.m_flags.clear();
    store.DeleteAll();
    // One flag for the whole operation, however many groups and profiles go with it.
    EXPECT_EQ(listener.m_flags, std::vector<DWORD>{0x800});
    store.RemoveListener(&listener);
}

TEST_F(ProfileStore, SaveDeletesStaleNeighboursAndLeavesOtherKeysAlone)
{
    SetGroup(Braced(1), u"One", 0);
    SetGroup(Braced(2), u"Two", 1);
    SetGroup(Braced(3), u"Three", 2);
    SetSearch(Braced(10), u"In two", Braced(2), 0);
    // A key under the same root that belongs to other code. A save that cleared the root before
    // writing would take it along.
    CRegKey bookmarks;
    ASSERT_EQ(bookmarks.Create(HKEY_CURRENT_USER, kRoot + u"\\BookmarkFilter"), ERROR_SUCCESS);
    bookmarks.SetDWORDValue(u"OptionActive", 1);
    CRegKey root;
    ASSERT_EQ(root.Open(HKEY_CURRENT_USER, kRoot), ERROR_SUCCESS);
    // The extra text makes this longer than the 38 characters of an identity. The value is not cut
    // down to the part that fits, but treated as if it were absent.
    root.SetStringValue(u"DefaultQuery", u"{C7A91EF3-1F9C-4CEF-A1B9-D8D16EFB32E1}-and-more-than-38");
    // Well formed, but no profile has this identity.
    root.SetStringValue(u"LastRunQuery", Braced(77));

    CSearchListManager& store = CSearchListManager::Instance();
    EXPECT_TRUE(store.LoadAll());
    EXPECT_EQ(store.GetDefaultQuery()->GetIdentity(), CString(CSearchListManager::kPresetMarkersTasksID))
        << "too long counts as missing";
    EXPECT_EQ(store.GetLastRunQueryID(), CString(CSearchListManager::kLastRunID)) << "unknown is emptied";
    // The two keys are next to each other on purpose. When keys are deleted while being listed by
    // index, the following key moves into the freed place, and a loop that then steps on would
    // skip it.
    ASSERT_TRUE(store.DeleteGroup(Braced(1)));
    ASSERT_TRUE(store.DeleteGroup(Braced(2)));
    store.SaveAll();
    EXPECT_FALSE(KeyExists(u"\\Groups\\" + Braced(1)));
    EXPECT_FALSE(KeyExists(u"\\Groups\\" + Braced(2))) << "the neighbour of a deleted key goes too";
    EXPECT_TRUE(KeyExists(u"\\Groups\\" + Braced(3)));
    EXPECT_FALSE(KeyExists(u"\\Searches\\" + Braced(10)));
    EXPECT_EQ(DwordAt(u"\\BookmarkFilter", u"OptionActive"), 1u) << "the player's key is not the store's";
    // The save writes the default that the load settled on, so the unusable text is replaced.
    EXPECT_EQ(StringAt(u"", u"DefaultQuery"), CString(CSearchListManager::kPresetMarkersTasksID));

    // The right value name with the wrong type. The load falls back to a default here too, instead
    // of ending up without one.
    root.SetDWORDValue(u"DefaultQuery", 5);
    root.SetStringValue(u"LastRunQuery", u"");
    CSearchListManager& again = Restart();
    again.LoadAll();
    EXPECT_NE(again.GetDefaultQuery(), nullptr) << "a number is no reference";
    CRegKey reopened;
    ASSERT_EQ(reopened.Open(HKEY_CURRENT_USER, kRoot), ERROR_SUCCESS);
    reopened.SetStringValue(u"DefaultQuery", u"");
    CSearchListManager& third = Restart();
    third.LoadAll();
    EXPECT_EQ(third.GetDefaultQuery(), nullptr) << "an empty reference stays empty";
}

// An unreadable profile key is kept; the keys of what was deleted in the same
// session, and of profiles whose group is unknown, still go at the save.
TEST_F(ProfileStore, AnUnreadableKeyIsKeptWhileTheOtherStaleKeysGo)
{
    // Three groups, one to keep, one to delete and one that cannot be read, each with a profile of
    // its own. The store must judge every key singly: keeping all keys because one was unreadable
    // would bring deleted items back.
    SetGroup(Braced(1), u"Kept group", 0);
    SetGroup(Braced(2), u"Deleted group", 1);
    SetGroup(Braced(3), nullptr, 2);
    SetSearch(Braced(10), nullptr, Braced(1), 0);
    SetSearch(Braced(11), u"Deleted", Braced(1), 1);
    SetSearch(Braced(12), u"In the deleted group", Braced(2), 0);
    SetSearch(Braced(13), u"Orphan", Braced(9), 0);
    SetSearch(Braced(14), u"Waits for its group", Braced(3), 0);
    CSearchListManager& store = CSearchListManager::Instance();
    EXPECT_FALSE(store.LoadAll()) << "the group without a name";
    // Both deletions come after the failed load and before the save, so they test that an
    // incomplete load does not stop the save from removing keys.
    ASSERT_TRUE(store.DeleteQuery(Braced(11)));
    ASSERT_TRUE(store.DeleteGroup(Braced(2)));
    store.SaveAll();
    EXPECT_TRUE(KeyExists(u"\\Searches\\" + Braced(10))) << "unreadable: kept";
    EXPECT_TRUE(KeyExists(u"\\Groups\\" + Braced(3))) << "unreadable: kept";
    EXPECT_TRUE(KeyExists(u"\\Searches\\" + Braced(14))) << "its group could not be read";
    EXPECT_TRUE(KeyExists(u"\\Groups\\" + Braced(1)));
    EXPECT_FALSE(KeyExists(u"\\Searches\\" + Braced(11))) << "deleted in the session";
    EXPECT_FALSE(KeyExists(u"\\Groups\\" + Braced(2))) << "deleted in the session";
    EXPECT_FALSE(KeyExists(u"\\Searches\\" + Braced(12))) << "deleted with its group";
    EXPECT_FALSE(KeyExists(u"\\Searches\\" + Braced(13))) << "names no group";

    m_boxes.clear();
    CSearchListManager& again = Restart();
    again.LoadAll();
    EXPECT_EQ(GroupNames(again), (std::vector<CString>{u"My Profiles", u"Preset Profiles", u"Kept group"}))
        << "what was deleted stays deleted";
    // Of the two profiles stored in this group, one was deleted and the other still has no name,
    // so neither can appear.
    EXPECT_EQ(again.GetGroupQueryCount(Braced(1)), 0);
}
