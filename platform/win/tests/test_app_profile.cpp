// The application profile's sections and entries in the registry, and the
// recent-file list kept in one section.
#include <platform/win/AppProfile.h>
#include <platform/win/RecentFileList.h>

#include <gtest/gtest.h>

namespace {

// The registry contents and the current-profile pointer outlive a single test, so both are reset
// around each one. The tests here use a profile rooted at Software\Plindorex\Tavex below
// HKEY_CURRENT_USER.
class AppProfile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::ResetRegistryForTesting();
        profile.SetRegistryKey(u"Plindorex", u"Tavex");
        // CRecentFileList takes no profile argument, so this pointer is what connects the list in
        // the last test to the fixture's profile.
        AfxSetAppProfile(&profile);
    }
    void TearDown() override
    {
        // The fixture and its profile member are destroyed after TearDown, so the pointer has to
        // be dropped here or it would dangle.
        AfxSetAppProfile(nullptr);
        tavex::ResetRegistryForTesting();
    }
    CWinAppProfile profile;
};

TEST_F(AppProfile, EntriesLieInTheSectionKeysBelowTheProfileRoot)
{
    EXPECT_TRUE(profile.WriteProfileString(u"1.0\\Tool", u"Name", u"value"));
    EXPECT_TRUE(profile.WriteProfileInt(u"1.0\\Tool", u"Count", -3));
    const BYTE bytes[] = {1, 2, 3};
    EXPECT_TRUE(profile.WriteProfileBinary(u"1.0\\Tool", u"Blob", bytes, 3));

    // Opening the key by its full path checks where the entries lie without relying on the
    // profile's own readers. The handle stays open for the last check of the test.
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tool", KEY_READ), ERROR_SUCCESS);
    DWORD count = 0;
    EXPECT_EQ(key.QueryDWORDValue(u"Count", count), ERROR_SUCCESS);
    EXPECT_EQ(static_cast<int>(count), -3);

    EXPECT_EQ(profile.GetProfileString(u"1.0\\Tool", u"Name", u"x"), CString(u"value"));
    EXPECT_EQ(static_cast<int>(profile.GetProfileInt(u"1.0\\Tool", u"Count", 7)), -3);
    std::vector<BYTE> data;
    EXPECT_TRUE(profile.GetProfileBinary(u"1.0\\Tool", u"Blob", data));
    EXPECT_EQ(data, (std::vector<BYTE>{1, 2, 3}));

    // Defaults for absent entries and entries of another type.
    EXPECT_EQ(profile.GetProfileString(u"1.0\\Tool", u"Missing", u"dflt"), CString(u"dflt"));
    // Name holds a string, so the integer read returns the default 7 and does not try to convert
    // the text.
    EXPECT_EQ(profile.GetProfileInt(u"1.0\\Tool", u"Name", 7), 7u);
    EXPECT_FALSE(profile.GetProfileBinary(u"1.0\\Tool", u"Count", data));

    // A null value deletes the entry, a null entry the section.
    EXPECT_TRUE(profile.WriteProfileString(u"1.0\\Tool", u"Name", nullptr));
    EXPECT_EQ(profile.GetProfileString(u"1.0\\Tool", u"Name", u"gone"), CString(u"gone"));
    EXPECT_TRUE(profile.WriteProfileString(u"1.0\\Tool", nullptr, nullptr));
    // The key was opened before its section was deleted, so the stale handle reports
    // ERROR_KEY_DELETED, not a missing value.
    EXPECT_EQ(key.QueryDWORDValue(u"Count", count), ERROR_KEY_DELETED);
}

TEST_F(AppProfile, WithoutARegistryKeyReadsGiveDefaultsAndWritesFail)
{
    // SetRegistryKey is never called on this one, so it has no root to write below.
    CWinAppProfile none;
    EXPECT_FALSE(none.WriteProfileInt(u"S", u"E", 1));
    EXPECT_EQ(none.GetProfileInt(u"S", u"E", 5), 5u);
}

TEST_F(AppProfile, RecentFilesMoveToTheTopAndRoundTripThroughTheirSection)
{
    CRecentFileList list(0, u"1.0\\Tool\\Recent Files", u"File%d", 4);
    // With room for four, the list after the fourth add is A, c, b; d makes it d, A, c, b, and e
    // pushes b out.
    for (const char16_t* path : {u"/p/a.tpr", u"/p/b.tpr", u"/p/c.tpr", u"/p/A.TPR", u"/p/d.tpr", u"/p/e.tpr"})
        EXPECT_TRUE(list.Add(path));
    EXPECT_FALSE(list.Add(u""));
    EXPECT_FALSE(list.Add(CString(u'x', MAX_PATH)));
    // Newest first; the case-insensitive duplicate moved up, b fell off.
    const std::vector<CString> expected{u"/p/e.tpr", u"/p/d.tpr", u"/p/A.TPR", u"/p/c.tpr"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[i], expected[static_cast<size_t>(i)]) << i;

    // This drops /p/d.tpr and closes the gap: e, A, c. Entry names count from 1, so index 2 is
    // written as File3 and nothing is written as File4.
    list.Remove(1);
    list.WriteList();
    EXPECT_EQ(profile.GetProfileString(u"1.0\\Tool\\Recent Files", u"File3", u"?"), CString(u"/p/c.tpr"));
    EXPECT_EQ(profile.GetProfileString(u"1.0\\Tool\\Recent Files", u"File4", u"absent"), CString(u"absent"));

    // A second list with the same section and name pattern starts empty, so what it shows after
    // ReadList came from the registry.
    CRecentFileList read(0, u"1.0\\Tool\\Recent Files", u"File%d", 4);
    read.ReadList();
    EXPECT_EQ(read[0], CString(u"/p/e.tpr"));
    EXPECT_EQ(read[1], CString(u"/p/A.TPR"));
    EXPECT_TRUE(read[3].IsEmpty());
}

} // namespace
