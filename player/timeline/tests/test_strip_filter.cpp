// The strip's marker filter over the recording-reader fixture library: its
// marker stream gives the hits, keeps the criteria bytes set on it and logs
// the time ranges it is asked to search.
#include "StripTestSupport.h"

#include <project/tests/fixtures/RecordingReaderControl.h>

#include <interfaces/TavexEventReaderLib.h>
#include <platform/com/ClassFactory.h>
#include <search/QueryArray.h>
#include <search/SearchHost.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_strip_filter {

using namespace timeline_test;
using namespace CPlayerPanelObjects;

namespace {

constexpr LONGLONG S = 10000000;
const GUID kRecording = tavex::com::GuidLiteral("{21111111-2222-3333-4444-555555555555}");
const GUID kOther = tavex::com::GuidLiteral("{31111111-2222-3333-4444-555555555555}");

class FixtureStripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        void* library = dlopen(TAVEX_FIXTURE_RECORDING_READER, RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        auto control = reinterpret_cast<FixtureReaderControlFn>(dlsym(library, "TavexFixtureReaderControl"));
        using GetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
        auto getClass = reinterpret_cast<GetClassObject>(dlsym(library, "DllGetClassObject"));
        ASSERT_TRUE(control && getClass);
        fixture = control();
        *fixture = FixtureReaderControl{};
        // Five markers of types 1, 2, 1, 3, 4 at 8 s apart; the first and
        // third match; the stream's own criteria are the byte 9.
        const int types[] = {1, 2, 1, 3, 4};
        for (int i = 0; i < 5; ++i)
            fixture->markers.emplace_back((i + 1) * 8 * S, types[i]);
        fixture->hits = {0, 2};
        fixture->keepsCriteria = true;
        fixture->criteria = {9};
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(getClass(CLSID_CoMarkerEvents, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(ITavexEventStream), reinterpret_cast<void**>(&stream)),
                  S_OK);
        f.recording = std::make_shared<QVXSorvaSession>(nullptr);
        f.recording->AddStream(stream);
        f.strip.SetRecordingLookup([this](const GUID&) { return f.recording; });
    }
    void TearDown() override { *fixture = FixtureReaderControl{}; }

    int Coloured() const
    {
        CPanelLine* line = f.strip.GetMarkerLine();
        int coloured = 0;
        for (int i = 0; i < line->GetObjectCount(); ++i)
            if (!dynamic_cast<DisabledBookmark*>(line->GetObjectAt(i)))
                ++coloured;
        return coloured;
    }
    // The fixture's calls that start with the text, without the class tag.
    std::vector<std::string> Calls(const std::string& start) const
    {
        std::vector<std::string> out;
        for (const std::string& call : fixture->calls) {
            const std::string name = call.substr(call.find(':') + 1);
            if (name.rfind(start, 0) == 0)
                out.push_back(name);
        }
        return out;
    }

    StripFixture f;
    FixtureReaderControl* fixture = nullptr;
    CComPtr<ITavexEventStream> stream;
};

// The search's view of the open recordings: any identity is a 60-s recording.
class OneMinuteRecordings : public ISearchRecordings, public ISearchRecording
{
public:
    std::shared_ptr<ISearchRecording> FindSession(const GUID&) override
    {
        return std::shared_ptr<ISearchRecording>(std::shared_ptr<ISearchRecording>{}, this);
    }
    CString GetName() override { return u"Session 1"; }
    LONGLONG GetDuration() override { return 60 * S; }
    std::vector<CString> GetApplicationNames() override { return {}; }
    bool FindTask(int, ITavexEventTask**) override { return false; }
    CString GetStudyTaskName(int) override { return {}; }
};

// A query of the recording whose marker criteria, active, are the bytes given.
CQueryArray MarkerQuery(const std::vector<char>& bytes)
{
    CQueryArray query;
    query.SetRecordingID(kRecording);
    query.AddCriteria(GUID_MarkerEventStream);
    query.SetCriteriaData(GUID_MarkerEventStream, FakeMarkerStream::MakeCriteria(bytes), false);
    query.SetCriteriaActive(GUID_MarkerEventStream, true);
    return query;
}

} // namespace

TEST_F(FixtureStripTest, HitsShowColouredOverGreyCopiesAndTheStreamKeepsItsCriteria)
{
    f.strip.SetRecording(kRecording);
    EXPECT_EQ(f.strip.GetMarkerLine()->GetObjectCount(), 5);
    EXPECT_EQ(Coloured(), 5);

    // Unequal time lists: the whole recording is searched.
    const std::vector<DWORD> starts{0, 30000}, ends{20000};
    f.strip.SetMarkerFilter(FakeMarkerStream::MakeCriteria({1}), false, &starts, &ends);
    CPanelLine* line = f.strip.GetMarkerLine();
    ASSERT_EQ(line->GetObjectCount(), 7);
    EXPECT_EQ(Coloured(), 2);
    for (int i = 0; i < line->GetObjectCount(); ++i)
        if (!dynamic_cast<DisabledBookmark*>(line->GetObjectAt(i))) {
            ASSERT_GT(i, 0);
            EXPECT_NE(dynamic_cast<DisabledBookmark*>(line->GetObjectAt(i - 1)), nullptr);
            EXPECT_EQ(line->GetObjectAt(i - 1)->GetStart(), line->GetObjectAt(i)->GetStart());
        }
    EXPECT_EQ(fixture->criteria, std::vector<unsigned char>{9});
    EXPECT_EQ(Calls("SetSearchTimeRange("), std::vector<std::string>{"SetSearchTimeRange(-1,EMPTY,EMPTY)"});

    // Equal lists: the ranges as arrays of 64-bit times.
    fixture->calls.clear();
    const std::vector<DWORD> ends2{20000, 40000};
    f.strip.SetMarkerFilter(FakeMarkerStream::MakeCriteria({1}), false, &starts, &ends2);
    EXPECT_EQ(Calls("SetSearchTimeRange("),
              std::vector<std::string>{"SetSearchTimeRange(0,[I8:0:300000000],[I8:200000000:400000000])"});
    EXPECT_EQ(fixture->criteria, std::vector<unsigned char>{9});
    f.Shot(QStringLiteral("markers_filtered_by_reader"));

    // The same recording again searches nothing.
    fixture->calls.clear();
    f.strip.SetRecording(kRecording);
    EXPECT_TRUE(Calls("RunSearch").empty());
}

TEST_F(FixtureStripTest, FilterModeLoadsTheRecordingsCurrentQuery)
{
    // Filter mode with no saved criteria: every marker grey.
    f.strip.SetMarkerFilter(nullptr, true, nullptr, nullptr);
    f.strip.SetRecording(kRecording);
    EXPECT_EQ(f.strip.GetMarkerLine()->GetObjectCount(), 5);
    EXPECT_EQ(Coloured(), 0);

    // A search unlike the working query becomes the recording's filter: the
    // strip shows it, over the whole recording, when it loads the recording
    // again.
    OneMinuteRecordings recordings;
    GetSearchHost().recordings = &recordings;
    f.recording->RunSearchStreams(MarkerQuery({1}));
    ASSERT_TRUE(f.recording->IsFilterActive());
    const std::vector<unsigned char> searched = fixture->criteria;
    fixture->calls.clear();
    f.strip.SetRecording(kOther);
    f.strip.SetRecording(kRecording);
    EXPECT_EQ(f.strip.GetMarkerLine()->GetObjectCount(), 7);
    EXPECT_EQ(Coloured(), 2);
    EXPECT_EQ(fixture->criteria, searched); // the strip puts the stream's criteria back
    EXPECT_EQ(Calls("SetSearchTimeRange(").back(), "SetSearchTimeRange(0,[I8:0],[I8:600000000])");

    // Inactive criteria leave the markers grey.
    CQueryArray inactive = MarkerQuery({1});
    inactive.SetCriteriaActive(GUID_MarkerEventStream, false);
    f.recording->RunSearchStreams(inactive);
    const std::vector<unsigned char> before = fixture->criteria;
    f.strip.SetRecording(kOther);
    f.strip.SetRecording(kRecording);
    EXPECT_EQ(Coloured(), 0);
    EXPECT_EQ(fixture->criteria, before);
    GetSearchHost().recordings = nullptr;
}

} // namespace test_strip_filter
