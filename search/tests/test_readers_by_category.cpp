// The search over the real reader libraries, found through the categories
// manager: the cache, a new query's criteria, the presets' blobs and older
// export files read into the readers' streams.
#include "SearchTestSupport.h"

#include <interfaces/ChatReaderLib.h>
#include <eventreaders/testing/FakeHost.h>

#include <tools/capturegen/SampleCaptures.h>

#include <platform/com/Bstr.h>

using namespace tavex::search;
using namespace tavex::search::testing;

namespace {

std::vector<GUID> StreamIds(const EventReaderList& readers)
{
    std::vector<GUID> ids;
    for (const auto& reader : readers) {
        GUID id{};
        EXPECT_EQ(reader->GetEventStreamID(&id), S_OK);
        ids.push_back(id);
    }
    return ids;
}

QByteArray DefaultBlob(ITavexSearchableStream* reader)
{
    SAFEARRAY* criteria = nullptr;
    EXPECT_EQ(reader->SetDefaultCriteria(), S_OK);
    EXPECT_EQ(reader->GetSearchCriteria(&criteria), S_OK);
    const QByteArray bytes = BytesOf(criteria);
    SafeArrayDestroy(criteria);
    return bytes;
}

QByteArray DataOf(const CQueryArray& query, const GUID& stream)
{
    SAFEARRAY* held = nullptr;
    if (!query.GetCriteriaData(stream, &held, false))
        return QByteArray("<no criteria>");
    return held ? BytesOf(held) : QByteArray("<none>");
}

bool ActiveOf(const CQueryArray& query, const GUID& stream)
{
    bool active = false;
    EXPECT_TRUE(query.GetCriteriaActive(stream, &active));
    return active;
}

class ReadersByCategory : public ReaderTest
{
};

} // namespace

TEST_F(ReadersByCategory, TheCacheHoldsOneObjectPerClassMadeOnce)
{
    EventReaderList first, second;
    ASSERT_TRUE(EnumEventReaders(first));
    ASSERT_EQ(first.size(), 8u) << "seven readers and the chat reader";
    second.push_back(first.front());
    ASSERT_TRUE(EnumEventReaders(second));
    ASSERT_EQ(second.size(), first.size()) << "the list given is emptied first";
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].p, second[i].p) << "the same objects, not made again";
    const std::vector<GUID> ids = StreamIds(first);
    for (const GUID& kind :
         {GUID_MouseEventStream, GUID_KeybEventStream, GUID_TextEventStream, GUID_AAEventStream,
          GUID_BrowserEventStream, GUID_MarkerEventStream, GUID_TaskEventStream, GUID_ChatEventStream})
        EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [&](const GUID& id) { return IsEqualGUID(id, kind); }), 1);

    // A new query: one inactive criteria without data per class, in order.
    CQueryArray query;
    ASSERT_EQ(query.GetCriteria().size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(IsEqualGUID(query.GetCriteria()[i]->m_streamId, ids[i])) << i;
        EXPECT_FALSE(query.GetCriteria()[i]->m_active);
        EXPECT_EQ(query.GetCriteria()[i]->m_criteria, nullptr);
    }

    // The shell's own cache, once plugged in, is the one asked.
    int asked = 0;
    GetSearchHost().readers = [&](EventReaderList& out) {
        ++asked;
        out.assign(first.begin(), first.begin() + 2);
        return true;
    };
    CQueryArray small;
    EXPECT_EQ(small.GetCriteria().size(), 2u);
    EXPECT_EQ(asked, 1);
}

TEST_F(ReadersByCategory, PresetsHoldTheReadersDefaultBlobs)
{
    CSearchListManager& store = CSearchListManager::Instance();
    ASSERT_TRUE(store.LoadAll());
    EventReaderList readers;
    EnumEventReaders(readers);
    const std::vector<GUID> ids = StreamIds(readers);
    struct Preset {
        LPCWSTR id;
        std::vector<GUID> active;
    };
    for (const Preset& preset :
         {Preset{CSearchListManager::kPresetWebPagesID, {GUID_BrowserEventStream}},
          Preset{CSearchListManager::kPresetMarkerExportID, {GUID_MarkerEventStream}},
          Preset{CSearchListManager::kPresetMarkersTasksID, {GUID_MarkerEventStream, GUID_TaskEventStream}}}) {
        const CQueryArray* query = store.FindQueryByID(preset.id);
        ASSERT_NE(query, nullptr);
        ASSERT_EQ(query->GetCriteria().size(), readers.size());
        for (std::size_t i = 0; i < readers.size(); ++i) {
            EXPECT_EQ(DataOf(*query, ids[i]), DefaultBlob(readers[i])) << i;
            const bool wanted = std::any_of(preset.active.begin(), preset.active.end(),
                                            [&](const GUID& id) { return IsEqualGUID(id, ids[i]); });
            EXPECT_EQ(ActiveOf(*query, ids[i]), wanted) << i;
        }
    }

    // Exported, saved and read again, the blobs come back byte for byte.
    const QString path = HomePath("presets.mgrsrch");
    ASSERT_TRUE(store.ExportGroupToFile(path, CSearchListManager::kPresetGroupKey));
    ASSERT_TRUE(store.AddGroup(Braced(1), u"Imported"));
    ASSERT_TRUE(store.ImportFile(path, CString()));
    const CSearchListManager::CGroupInfo* copies = store.FindGroupByName(u"Preset Profiles");
    ASSERT_EQ(copies->m_queries.size(), 6u) << "imported into the group of the same name";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(copies->m_queries[static_cast<std::size_t>(i)]->IsEqual(
            *copies->m_queries[static_cast<std::size_t>(i + 3)], true));
    store.SaveAll();
    CSearchListManager::DeleteInstance();
    tavex::ResetRegistryForTesting();
    CSearchListManager& again = CSearchListManager::Instance();
    ASSERT_TRUE(again.LoadAll());
    const CQueryArray* reread = again.FindQueryByID(CSearchListManager::kPresetMarkersTasksID);
    ASSERT_NE(reread, nullptr);
    for (std::size_t i = 0; i < readers.size(); ++i)
        EXPECT_EQ(DataOf(*reread, ids[i]), DefaultBlob(readers[i])) << i;
}

TEST_F(ReadersByCategory, OlderArchivesFillTheirKindsAndDropTheRest)
{
    CSearchListManager& store = CSearchListManager::Instance();
    for (const char* name : {"older_10200.mgrsrch", "older_10300.mgrsrch"}) {
        const QString path = HomePath(name);
        ASSERT_TRUE(WriteFile(path, Golden(name)));
        ASSERT_TRUE(store.ImportFile(path, CString())) << name;
    }
    const CSearchListManager::CGroupInfo* old = store.FindGroupByName(u"Old");
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->m_queries.size(), 2u);
    for (const auto& query : old->m_queries) {
        EXPECT_EQ(query->GetCriteria().size(), 8u) << "the segment record is read and dropped";
        EXPECT_EQ(query->FindCriteria(GUID_SegmentStream), nullptr);
        EXPECT_EQ(DataOf(*query, GUID_KeybEventStream), Golden("keyb_blob.bin"));
        EXPECT_EQ(DataOf(*query, GUID_MarkerEventStream), Golden("marker_1_33_blob.bin"));
        EXPECT_EQ(DataOf(*query, GUID_BrowserEventStream), Golden("web_blob.bin"));
        EXPECT_EQ(DataOf(*query, GUID_TextEventStream), Golden("text_blob.bin"));
        EXPECT_TRUE(ActiveOf(*query, GUID_MouseEventStream));
        EXPECT_FALSE(ActiveOf(*query, GUID_AAEventStream));
        EXPECT_EQ(DataOf(*query, GUID_TaskEventStream), QByteArray("<none>")) << "no older record of tasks";
        EXPECT_EQ(DataOf(*query, GUID_ChatEventStream), QByteArray("<none>"));
    }
    EXPECT_EQ(old->m_queries[0]->GetName(), CString(u"Seven"));
    EXPECT_FALSE(ActiveOf(*old->m_queries[0], GUID_ChatEventStream)) << "seven records: no chat";
    EXPECT_EQ(old->m_queries[1]->GetName(), CString(u"Nine"));
    EXPECT_TRUE(ActiveOf(*old->m_queries[1], GUID_ChatEventStream)) << "0x00010300 also reads QD_CHAT";

    // The readers take the blobs the older records became.
    EventReaderList readers;
    EnumEventReaders(readers);
    for (const auto& reader : readers) {
        GUID id{};
        reader->GetEventStreamID(&id);
        SAFEARRAY* criteria = nullptr;
        old->m_queries[1]->GetCriteriaData(id, &criteria, false);
        if (criteria)
            EXPECT_EQ(reader->SetSearchCriteria(criteria), S_OK);
    }
}

namespace {

// The hits of one stream for a criteria array.
ULONG Hits(ITavexSearchableStream* stream, SAFEARRAY* criteria)
{
    EXPECT_EQ(stream->SetSearchCriteria(criteria), S_OK);
    CComPtr<IEnumTavexEvent> hits;
    ULONG count = 0;
    EXPECT_EQ(stream->RunSearch(&hits, &count), S_OK);
    return count;
}

} // namespace

TEST_F(ReadersByCategory, AnExportedProfileSearchesEachStreamAsItsOwnBlobDoes)
{
    namespace gen = tavex::capturegen;
    // Every reader's default criteria, and for keystrokes the narrower blob
    // an older parameter builds.
    EventReaderList readers;
    EnumEventReaders(readers);
    auto* profile = new CQueryArray;
    profile->SetName(u"Everything");
    profile->NewID();
    for (const auto& reader : readers) {
        GUID id{};
        reader->GetEventStreamID(&id);
        SAFEARRAY* criteria = nullptr;
        reader->SetDefaultCriteria();
        reader->GetSearchCriteria(&criteria);
        profile->SetCriteriaData(id, criteria, false);
        profile->SetCriteriaActive(id, true);
    }
    CQueryParamKeybReader keys;
    keys.m_virtualKeys = {0x41, 0x42, 0x0D};
    keys.SetAllowAll(false);
    profile->SetCriteriaData(GUID_KeybEventStream, keys.BuildCriteria(), false);

    CSearchListManager& store = CSearchListManager::Instance();
    ASSERT_TRUE(store.AddGroup(Braced(1), u"Sent"));
    ASSERT_TRUE(store.AddQueryToGroup(profile, Braced(1)));
    const QString path = HomePath("sent.mgrsrch");
    ASSERT_TRUE(store.ExportGroupToFile(path, Braced(1)));
    ASSERT_TRUE(store.RenameGroup(Braced(1), u"Kept apart"));
    ASSERT_TRUE(store.ImportFile(path, CString()));
    const CSearchListManager::CGroupInfo* received = store.FindGroupByName(u"Sent");
    ASSERT_NE(received, nullptr);
    ASSERT_EQ(received->m_queries.size(), 1u);
    const CQueryArray& imported = *received->m_queries.front();

    tavex::eventreaders::testing::FakeRecording recording;
    tavex::eventreaders::testing::FakeProject project;
    ULONG total = 0;
    for (const gen::SampleFile& sample : gen::SampleRecordingFiles()) {
        SCOPED_TRACE(sample.fileName);
        CComPtr<ITavexSearchableStream> stream;
        ASSERT_EQ(CoCreateInstance(sample.readerClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITavexSearchableStream),
                                   reinterpret_cast<void**>(&stream)),
                  S_OK);
        stream->SetRecording(&recording);
        stream->SetProject(&project);
        VARIANT tick, date;
        VariantInit(&tick);
        VariantInit(&date);
        tick.vt = VT_UI4;
        tick.ulVal = 100000;
        date.vt = VT_DATE;
        date.date = 45000.5;
        stream->SetStartTime(tick, date);
        const QString file = HomePath(sample.fileName.c_str());
        ASSERT_TRUE(gen::WriteBytes(file.toStdString(), sample.bytes));
        ASSERT_EQ(stream->ReadEventFile(CComBSTR(CString(file))), S_OK);
        GUID id{};
        stream->GetEventStreamID(&id);
        SAFEARRAY* sent = nullptr;
        SAFEARRAY* got = nullptr;
        ASSERT_TRUE(profile->GetCriteriaData(id, &sent, false));
        ASSERT_TRUE(imported.GetCriteriaData(id, &got, false));
        ASSERT_NE(got, nullptr);
        const ULONG expected = Hits(stream, sent);
        EXPECT_EQ(Hits(stream, got), expected);
        total += expected;
        stream->SetRecording(nullptr);
        stream->SetProject(nullptr);
    }
    EXPECT_GT(total, 0u);
}
