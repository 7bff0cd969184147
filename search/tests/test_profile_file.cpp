// The profile export file: golden bytes of the independent writer, the
// atomic export, import into groups, and damaged files.
#include "SearchTestSupport.h"

#include <QDir>

#include <random>

using namespace tavex::search;
using namespace tavex::search::testing;

namespace {

class ProfileFile : public SearchTest
{
protected:
    static CQueryArray* TwoApps()
    {
        auto* query = new CQueryArray;
        query->SetName(u"Two apps");
        query->GetAppParam().SetAllowAll(false);
        query->GetAppParam().SetNames({u"Notepad", u"Calc"});
        query->AddCriteria(GUID_MouseEventStream);
        query->AddCriteria(GUID_KeybEventStream);
        query->SetCriteriaActive(GUID_MouseEventStream, true);
        query->SetCriteriaData(GUID_MouseEventStream, ArrayOf(Golden("mouse_blob.bin")), false);
        query->NewID();
        return query;
    }

    static QByteArray Export(CSearchListManager& store, const CString& key)
    {
        const QString path = HomePath("export.mgrsrch");
        EXPECT_TRUE(store.ExportGroupToFile(path, key));
        return ReadFile(path);
    }

    static std::vector<CString> Names(const CSearchListManager& store, const CString& key)
    {
        std::vector<CString> names;
        for (int i = 0; i < store.GetGroupQueryCount(key); ++i) {
            CQueryArray* query = nullptr;
            store.GetGroupQueryAt(i, key, &query);
            names.push_back(query->GetName());
        }
        return names;
    }

    bool Import(const QByteArray& bytes, const CString& target = CString())
    {
        const QString path = HomePath("import.mgrsrch");
        EXPECT_TRUE(WriteFile(path, bytes));
        return CSearchListManager::Instance().ImportFile(path, target);
    }
};

const QByteArray kEofBytes = QByteArray::fromHex("fffeff0345004f004600");

} // namespace

TEST_F(ProfileFile, ExportsEqualTheIndependentWritersBytes)
{
    CSearchListManager& store = CSearchListManager::Instance();
    const QString path = HomePath("all.mgrsrch");
    ASSERT_TRUE(store.ExportAllToFile(path));
    EXPECT_EQ(ReadFile(path), Golden("no_groups.mgrsrch"));
    EXPECT_EQ(ReadFile(path).size(), 10);

    ASSERT_TRUE(store.AddGroup(Braced(1), u"A"));
    const QByteArray group = Export(store, Braced(1));
    EXPECT_EQ(group, Golden("empty_group_A.mgrsrch"));
    EXPECT_EQ(group.size(), 26);
    EXPECT_EQ(group, QByteArray::fromHex("fffeff03470052005000fffeff014100fffeff0345004f004600"));

    CQueryArray* profile = TwoApps();
    ASSERT_TRUE(store.AddQueryToGroup(profile, Braced(1)));
    ASSERT_TRUE(store.ExportQueryToFile(path, profile->GetIdentity()));
    EXPECT_EQ(ReadFile(path), Golden("profile_two_apps.mgrsrch"));
    EXPECT_TRUE(store.IsSingleSearchFile(path));

    ASSERT_TRUE(store.ExportGroupToFile(path, Braced(1)));
    EXPECT_FALSE(store.IsSingleSearchFile(path));
    ASSERT_TRUE(WriteFile(path, QByteArray()));
    EXPECT_FALSE(store.IsSingleSearchFile(path)) << "an empty file";
    EXPECT_FALSE(store.IsSingleSearchFile(HomePath("missing.mgrsrch")));
    EXPECT_FALSE(store.IsSingleSearchFile(tavex::testing::Home())) << "a folder";
}

TEST_F(ProfileFile, AFailedOrUnknownExportLeavesNoFileAndAnOldOneUnchanged)
{
    CSearchListManager& store = CSearchListManager::Instance();
    ASSERT_TRUE(store.AddGroup(Braced(1), u"A"));
    const QString old = HomePath("old.mgrsrch");
    ASSERT_TRUE(WriteFile(old, "old bytes"));
    EXPECT_FALSE(store.ExportQueryToFile(old, Braced(7)));
    EXPECT_FALSE(store.ExportGroupToFile(old, Braced(7)));
    EXPECT_EQ(ReadFile(old), QByteArray("old bytes"));
    EXPECT_FALSE(store.ExportGroupToFile(HomePath("new.mgrsrch"), Braced(7)));
    EXPECT_FALSE(QFile::exists(HomePath("new.mgrsrch")));

    // A folder in the file's place refuses the write; nothing is left beside it.
    ASSERT_TRUE(QDir(tavex::testing::Home()).mkdir(QStringLiteral("taken.mgrsrch")));
    EXPECT_FALSE(store.ExportGroupToFile(HomePath("taken.mgrsrch"), Braced(1)));
    EXPECT_EQ(QDir(tavex::testing::Home()).entryList(QDir::Files), QStringList{QStringLiteral("old.mgrsrch")});
    ASSERT_TRUE(store.ExportGroupToFile(old, Braced(1)));
    EXPECT_EQ(ReadFile(old), Golden("empty_group_A.mgrsrch")) << "a whole export replaces it";
}

TEST_F(ProfileFile, ImportJoinsGroupsByNameAndMakesNamesUnique)
{
    CSearchListManager& store = CSearchListManager::Instance();
    ASSERT_TRUE(store.AddGroup(Braced(1), u"Web"));
    CQueryArray* first = TwoApps();
    first->SetName(u"Shop");
    ASSERT_TRUE(store.AddQueryToGroup(first, Braced(1)));
    CQueryArray* second = TwoApps();
    second->SetName(u"Other");
    ASSERT_TRUE(store.AddQueryToGroup(second, Braced(1)));
    const QByteArray file = Export(store, Braced(1));
    ASSERT_TRUE(store.DeleteGroup(Braced(1)));
    ASSERT_TRUE(store.AddGroup(Braced(2), u"web"));
    CQueryArray* local = TwoApps();
    local->SetName(u"shop");
    ASSERT_TRUE(store.AddQueryToGroup(local, Braced(2)));

    RecordingListener listener;
    store.AddListener(&listener);
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(listener.m_flags, std::vector<DWORD>{0x200});
    EXPECT_EQ(store.GetGroupCount(), 1) << "joined the existing group";
    EXPECT_EQ(Names(store, Braced(2)), (std::vector<CString>{u"shop", u"Shop (1)", u"Other"}));
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Names(store, Braced(2)),
              (std::vector<CString>{u"shop", u"Shop (1)", u"Other", u"Shop (2)", u"Other (1)"}));
    std::vector<CString> ids;
    for (int i = 0; i < 5; ++i) {
        CQueryArray* query = nullptr;
        store.GetGroupQueryAt(i, Braced(2), &query);
        EXPECT_TRUE(std::find(ids.begin(), ids.end(), query->GetIdentity()) == ids.end()) << "a new identity each";
        ids.push_back(query->GetIdentity());
    }
    CQueryArray* imported = nullptr;
    store.GetGroupQueryAt(1, Braced(2), &imported);
    EXPECT_TRUE(imported->IsEqual(*local, true)) << "the profile's content came across";
    store.RemoveListener(&listener);
}

TEST_F(ProfileFile, SingleSearchesNeedATargetAndGoBeforeTheFirstGroup)
{
    CSearchListManager& store = CSearchListManager::Instance();
    ASSERT_TRUE(store.AddGroup(Braced(1), u"Target"));
    RecordingListener listener;
    store.AddListener(&listener);
    const QByteArray single = Golden("profile_two_apps.mgrsrch");
    EXPECT_FALSE(Import(single)) << "no target group";
    EXPECT_EQ(store.GetGroupQueryCount(Braced(1)), 0);
    EXPECT_EQ(store.GetLastRunQuery(), nullptr);
    EXPECT_TRUE(listener.m_flags.empty());

    ASSERT_TRUE(Import(single, Braced(1)));
    ASSERT_EQ(Names(store, Braced(1)), std::vector<CString>{u"Two apps"});
    CQueryArray* query = nullptr;
    store.GetGroupQueryAt(0, Braced(1), &query);
    EXPECT_EQ(query->GetCriteria().size(), 2u) << "criteria of kinds no reader offers are kept";
    EXPECT_EQ(query->GetAppParam().GetNames(), (std::vector<CString>{u"Notepad", u"Calc"}));

    const QByteArray profile = single.left(single.size() - kEofBytes.size());
    const QByteArray mixed = profile + profile + Golden("empty_group_A.mgrsrch").left(16) + profile + kEofBytes;
    ASSERT_TRUE(Import(mixed, Braced(1)));
    EXPECT_EQ(store.GetGroupQueryCount(Braced(1)), 3) << "the two before any group";
    ASSERT_NE(store.FindGroupByName(u"A"), nullptr);
    EXPECT_EQ(store.GetGroupQueryCount(store.FindGroupByName(u"A")->m_key), 1) << "the one after the group record";
    store.RemoveListener(&listener);
}

TEST_F(ProfileFile, ImportsThatFailKeepWhatCameBeforeAndSendNothing)
{
    CSearchListManager& store = CSearchListManager::Instance();
    RecordingListener listener;
    store.AddListener(&listener);
    const QByteArray group = Golden("empty_group_A.mgrsrch").left(16);
    const QByteArray profile = Golden("profile_two_apps.mgrsrch").left(Golden("profile_two_apps.mgrsrch").size() - 10);
    EXPECT_FALSE(Import(group + profile)) << "no EOF";
    ASSERT_NE(store.FindGroupByName(u"A"), nullptr);
    EXPECT_EQ(store.GetGroupQueryCount(store.FindGroupByName(u"A")->m_key), 1) << "what was read stays";
    QByteArray lower = group;
    lower.replace(QByteArray("G\0R\0P\0", 6), QByteArray("g\0r\0p\0", 6));
    EXPECT_FALSE(Import(lower + kEofBytes)) << "tags compare exactly";
    EXPECT_FALSE(Import(Golden("newer_20001.mgrsrch"))) << "a newer query";
    EXPECT_FALSE(Import(QByteArray())) << "an empty file";
    EXPECT_FALSE(store.ImportFile(HomePath("missing.mgrsrch"), Braced(1)));
    EXPECT_TRUE(listener.m_flags.empty());
    store.RemoveListener(&listener);
}

TEST_F(ProfileFile, EveryTruncationAndRandomDamageFailsCleanly)
{
    CSearchListManager& store = CSearchListManager::Instance();
    ASSERT_TRUE(store.AddGroup(Braced(1), u"Target"));
    const std::vector<QByteArray> files = {Golden("profile_two_apps.mgrsrch"), Golden("older_10300.mgrsrch"),
                                           Golden("older_10200.mgrsrch"), Golden("empty_group_A.mgrsrch")};
    for (const QByteArray& file : files)
        for (qsizetype length = 0; length < file.size(); ++length)
            EXPECT_FALSE(Import(file.left(length), Braced(1))) << length;

    // Random bytes changed, as a damaged copy would have them: each import
    // answers, and the store can still be saved and read back.
    std::mt19937 random(22);
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = files[static_cast<std::size_t>(round) % files.size()];
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i)
            damaged[static_cast<qsizetype>(random() % static_cast<unsigned>(damaged.size()))] =
                static_cast<char>(random() & 0xFF);
        if (Import(damaged, Braced(1)) && round % 100 != 0) {
            // Keep the store small; every hundredth success stays for the save.
            store.DeleteAll();
            store.AddGroup(Braced(1), u"Target");
        }
    }
    store.SaveAll();
    CSearchListManager::DeleteInstance();
    tavex::ResetRegistryForTesting();
    CSearchListManager::Instance().LoadAll();
    EXPECT_GT(CSearchListManager::Instance().GetGroupCount(), 0);
}
