// A search profile that travelled as an export file, run through a recording
// bound by the real reader libraries: each stream finds what RunSearch finds
// on it for the profile's own blob.
#include "InstalledReadersSupport.h"

#include <project/TavexStudy.h>
#include <search/QueryArray.h>
#include <search/SearchHost.h>
#include <search/SearchListManager.h>
#include <search/params/QueryParams.h>

#include <interfaces/ChatReaderLib.h>

#include <tools/capturegen/CaptureGen.h>
#include <tools/capturegen/ChatCaptures.h>
#include <tools/capturegen/SampleCaptures.h>

#include <platform/com/Guid.h>
#include <platform/com/Variant.h>

#include <string>
#include <vector>

using namespace project_test;

namespace {

// The search store and the list of readers are shared by the whole process, so both are dropped
// after each test, before the base fixture undoes its own set-up; otherwise the next test could
// start with this one's groups.
class RecordingProfileSearchTest : public InstalledReadersTest
{
protected:
    void TearDown() override
    {
        CSearchListManager::DeleteInstance();
        tavex::search::ReleaseEventReaders();
        InstalledReadersTest::TearDown();
    }
};

std::string Text(const GUID& id)
{
    OLECHAR text[40] = {};
    StringFromGUID2(id, text, 40);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text)).toStdString();
}

// Each event as its elapsed time and type, so two runs compare hit by hit.
std::vector<std::string> EventsOf(IEnumTavexEvent* events)
{
    std::vector<std::string> out;
    // A null result counts as no events, so it equals a direct run that finds none.
    if (!events)
        return out;
    events->Reset();
    for (;;) {
        ITavexEvent* event = nullptr;
        ULONG fetched = 0;
        // Any answer other than one fetched event ends the list; each event received is a
        // reference this loop must release.
        if (events->Next(1, &event, &fetched) != S_OK || fetched != 1 || !event)
            break;
        VARIANT elapsed, date;
        VariantInit(&elapsed);
        VariantInit(&date);
        event->GetTime(&elapsed, &date);
        VARIANT ticks;
        VariantInit(&ticks);
        // The elapsed time may arrive in another type, so it is brought to 64 bits first. A value
        // that cannot be converted becomes a question mark, and the event still counts in the
        // comparison.
        const bool numeric = SUCCEEDED(VariantChangeType(&ticks, &elapsed, 0, VT_I8));
        GUID type = GUID_NULL;
        event->GetEventTypeID(&type);
        out.push_back((numeric ? std::to_string(ticks.llVal) : std::string("?")) + ' ' + Text(type));
        VariantClear(&ticks);
        VariantClear(&elapsed);
        VariantClear(&date);
        event->Release();
    }
    return out;
}

TEST_F(RecordingProfileSearchTest, AnImportedProfileFindsPerStreamWhatRunSearchFindsForItsBlob)
{
    // A recording holding a capture file of every kind the readers know.
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    const QString ro = folder + QStringLiteral("/RO_DATA/");
    for (const gen::SampleFile& sample : gen::SampleRecordingFiles())
        ASSERT_TRUE(gen::WriteBytes(QFile::encodeName(ro + QString::fromStdString(sample.fileName)).toStdString(),
                                    sample.bytes));
    ASSERT_TRUE(gen::WriteBytes(QFile::encodeName(ro + QStringLiteral("chat")).toStdString(),
                                gen::ChatFile(gen::SampleChat())));
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    // The text after the check is built only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    // In a study, as analysed recordings are: the marker stream asks it for
    // the score scale.
    auto* study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0xA1));
    Project()->AppendStudy(study);
    study->AddSession(recording, true);
    // Gives up the test's own reference; the study lives on through the project it was appended
    // to.
    study->Release();

    // Every reader's default criteria, keystrokes narrowed by an older parameter.
    EventReaderList readers;
    ASSERT_TRUE(tavex::search::EnumEventReaders(readers));
    auto* profile = new CQueryArray;
    profile->SetName(u"Everything");
    profile->NewID();
    for (const auto& reader : readers) {
        GUID id{};
        reader->GetEventStreamID(&id);
        SAFEARRAY* criteria = nullptr;
        // Defaults first, then the read, so that the blob does not depend on criteria a reader
        // still holds.
        reader->SetDefaultCriteria();
        reader->GetSearchCriteria(&criteria);
        profile->SetCriteriaData(id, criteria, false);
        profile->SetCriteriaActive(id, true);
    }
    CQueryParamKeybReader keys;
    keys.m_virtualKeys = {0x41, 0x42, 0x0D};
    keys.SetAllowAll(false);
    // Replaces the default keystroke criteria that the loop stored, so it has to come after the
    // loop.
    profile->SetCriteriaData(GUID_KeybEventStream, keys.BuildCriteria(), false);

    CSearchListManager& store = CSearchListManager::Instance();
    const CString group(u"{00000001-0000-0000-0000-000000000000}");
    ASSERT_TRUE(store.AddGroup(group, u"Sent"));
    ASSERT_TRUE(store.AddQueryToGroup(profile, group));
    const CString path(home + QStringLiteral("/sent.mgrsrch"));
    ASSERT_TRUE(store.ExportGroupToFile(path, group));
    // Frees the name: with two groups called Sent, the lookup below could return the one that
    // never left the store.
    ASSERT_TRUE(store.RenameGroup(group, u"Kept apart"));
    ASSERT_TRUE(store.ImportFile(path, CString()));
    const CSearchListManager::CGroupInfo* received = store.FindGroupByName(u"Sent");
    ASSERT_NE(received, nullptr);
    ASSERT_EQ(received->m_queries.size(), 1u);
    // A copy, so the recording's GUID is not written into the query the store holds.
    CQueryArray imported = *received->m_queries.front();
    imported.SetRecordingID(recording->GetGUID());

    const int total = recording->Search(imported);
    std::vector<CComPtr<IEnumTavexEvent>> results;
    std::vector<CComPtr<ITavexSearchableStream>> streams;
    ASSERT_TRUE(recording->GetSearchableStreams(streams));
    ASSERT_EQ(recording->GetSearchResults(results, false), static_cast<int>(streams.size()))
        << "every stream's criteria is active";
    // Read out as text before the loop below, which sets criteria and runs searches on the
    // recording's streams again.
    std::vector<std::vector<std::string>> found;
    for (const auto& result : results)
        found.push_back(EventsOf(result));

    // Then each stream again, directly, with the blob that was sent.
    std::vector<GUID> kinds;
    int expectedTotal = 0;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        GUID id = GUID_NULL;
        ASSERT_EQ(streams[i]->GetEventStreamID(&id), S_OK);
        kinds.push_back(id);
        SCOPED_TRACE(Text(id));
        SAFEARRAY* sent = nullptr;
        // The blob comes from the original profile, not from the imported copy, so a loss on the
        // way through the file can show as a different hit list.
        ASSERT_TRUE(profile->GetCriteriaData(id, &sent, false));
        ASSERT_EQ(streams[i]->SetSearchCriteria(sent), S_OK);
        CComPtr<IEnumTavexEvent> direct;
        ULONG count = 0;
        ASSERT_EQ(streams[i]->RunSearch(&direct, &count), S_OK);
        expectedTotal += static_cast<int>(count);
        const std::vector<std::string> events = EventsOf(direct);
        EXPECT_EQ(events.size(), count);
        // Results keep the order of the streams, so index i is the same stream in both lists.
        EXPECT_EQ(found[i], events);
    }
    EXPECT_EQ(total, expectedTotal);
    EXPECT_EQ(recording->GetHitCount(), expectedTotal);
    // Two searches that find nothing would also agree; this keeps the test from passing that way.
    EXPECT_GT(expectedTotal, 0);
    // Each of the eight kinds must appear exactly once, so no reader is left out of the comparison
    // unnoticed.
    for (const GUID& kind :
         {GUID_MouseEventStream, GUID_KeybEventStream, GUID_TextEventStream, GUID_AAEventStream,
          GUID_BrowserEventStream, GUID_MarkerEventStream, GUID_TaskEventStream, GUID_ChatEventStream})
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kind), 1) << Text(kind);
}

} // namespace
