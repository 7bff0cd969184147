// The marker and task criteria: their blobs as the host stores them (and
// every way a stored blob can be wrong), the numbers worked out from the
// study's texts, the sentences that word them and the marker rules.
#include "AnnotationTestSupport.h"

#include <eventreaders/AnnotationCriteriaParams.h>

#include <platform/win/MessageBox.h>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;

namespace {

std::vector<BYTE> Words(std::initializer_list<DWORD> words)
{
    std::vector<BYTE> out;
    for (DWORD w : words) {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<BYTE>(w >> shift));
    }
    return out;
}

void Append(std::vector<BYTE>& out, const std::vector<BYTE>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

std::vector<BYTE> Text(const std::u16string& text)
{
    std::vector<BYTE> out = Words({static_cast<DWORD>(text.size())});
    for (char16_t unit : text) {
        out.push_back(static_cast<BYTE>(unit));
        out.push_back(static_cast<BYTE>(unit >> 8));
    }
    return out;
}

SAFEARRAY* Blob(const std::vector<BYTE>& bytes)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    return array;
}

HRESULT SetBlob(ITavexSearchableStream* stream, const std::vector<BYTE>& bytes)
{
    SAFEARRAY* blob = Blob(bytes);
    const HRESULT hr = stream->SetSearchCriteria(blob);
    SafeArrayDestroy(blob);
    return hr;
}

std::vector<BYTE> GetBlob(ITavexSearchableStream* stream)
{
    SAFEARRAY* blob = nullptr;
    EXPECT_EQ(stream->GetSearchCriteria(&blob), S_OK);
    std::vector<BYTE> bytes;
    if (blob) {
        void* data = nullptr;
        SafeArrayAccessData(blob, &data);
        bytes.assign(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + blob->rgsabound[0].cElements);
        SafeArrayUnaccessData(blob);
        SafeArrayDestroy(blob);
    }
    return bytes;
}

MarkerCriteria SampleMarkerCriteria()
{
    MarkerCriteria c;
    c.allEvents = false;
    c.typeMask = 0x6;
    c.createdInMask = 1;
    c.textFlags = 0x1801;
    c.criteriaFlags = 0x1F;
    c.text = u"menu";
    c.creatorNames = {CString(u"Dana"), CString(u"Lee")};
    c.scoreNotSet = true;
    c.scoreTexts = {CString(u"High")};
    return c;
}

TaskCriteria SampleTaskCriteria()
{
    TaskCriteria c;
    c.allEvents = false;
    c.taskNames = {CString(u"Log in")};
    c.scoreNotSet = false;
    c.scoreTexts = {CString(u"Alone"), CString(u"With help")};
    return c;
}

class AnnotationCriteria : public ::testing::Test
{
protected:
    AnnotationRecording m_recording;
    AnnotationProject m_project;
};

} // namespace

TEST_F(AnnotationCriteria, MarkerBlobHasTheStoredLayoutAndReadsBack)
{
    std::vector<BYTE> expected = Words({0x10000, 0x6, 1, 0x1801});
    expected.push_back(0);
    Append(expected, Words({0x1F}));
    Append(expected, Text(u"menu"));
    Append(expected, Words({2}));
    Append(expected, Text(u"Dana"));
    Append(expected, Text(u"Lee"));
    expected.push_back(1);
    Append(expected, Words({1}));
    Append(expected, Text(u"High"));
    EXPECT_EQ(EncodeMarkerCriteria(SampleMarkerCriteria()), expected);
    EXPECT_EQ(EncodeMarkerCriteria(MarkerCriteria()).size(), 34u);

    MarkerStream stream(&m_recording, &m_project);
    ASSERT_EQ(SetBlob(stream.searchable(), expected), S_OK);
    EXPECT_TRUE(stream->GetCriteria().SameStoredFields(SampleMarkerCriteria()));
    EXPECT_EQ(GetBlob(stream.searchable()), expected);
}

TEST_F(AnnotationCriteria, TaskBlobHasTheStoredLayoutAndReadsBack)
{
    std::vector<BYTE> expected = Words({0x10000});
    expected.push_back(0);
    Append(expected, Words({1}));
    Append(expected, Text(u"Log in"));
    expected.push_back(0);
    Append(expected, Words({2}));
    Append(expected, Text(u"Alone"));
    Append(expected, Text(u"With help"));
    EXPECT_EQ(EncodeTaskCriteria(SampleTaskCriteria()), expected);
    EXPECT_EQ(EncodeTaskCriteria(TaskCriteria()).size(), 14u);

    TaskStream stream(&m_recording, &m_project);
    ASSERT_EQ(SetBlob(stream.searchable(), expected), S_OK);
    EXPECT_TRUE(stream->GetCriteria().SameStoredFields(SampleTaskCriteria()));
    EXPECT_EQ(GetBlob(stream.searchable()), expected);
}

TEST_F(AnnotationCriteria, ABlobCutAnywhereIsMalformedAndResetsTheCriteria)
{
    MarkerStream markers(&m_recording, &m_project);
    TaskStream tasks(&m_recording, &m_project);
    struct Kind {
        ITavexSearchableStream* stream;
        std::vector<BYTE> whole;
        std::vector<BYTE> defaults;
    };
    const Kind kinds[] = {
        {markers.searchable(), EncodeMarkerCriteria(SampleMarkerCriteria()), EncodeMarkerCriteria(MarkerCriteria())},
        {tasks.searchable(), EncodeTaskCriteria(SampleTaskCriteria()), EncodeTaskCriteria(TaskCriteria())},
    };
    for (const Kind& kind : kinds) {
        for (std::size_t size = 4; size < kind.whole.size(); ++size) {
            ASSERT_EQ(SetBlob(kind.stream, kind.whole), S_OK);
            EXPECT_EQ(SetBlob(kind.stream, std::vector<BYTE>(kind.whole.begin(), kind.whole.begin() + size)),
                      E_INVALIDARG)
                << size << " of " << kind.whole.size() << " bytes";
            EXPECT_EQ(GetBlob(kind.stream), kind.defaults);
        }
    }
}

TEST_F(AnnotationCriteria, CountsAndLengthsBeyondTheBlobAreRefusedWithoutWrapping)
{
    MarkerStream stream(&m_recording, &m_project);
    // Fixed part, then a text, then the creator count, then one creator.
    auto marker = [](DWORD textLength, DWORD creators, DWORD creatorLength, DWORD scores) {
        std::vector<BYTE> blob = Words({0x10000, 0, 0, 0});
        blob.push_back(0);
        Append(blob, Words({0x10, textLength}));
        blob.insert(blob.end(), 8, 'x');
        Append(blob, Words({creators}));
        if (creators != 0) {
            Append(blob, Words({creatorLength}));
            blob.insert(blob.end(), 4, 'y');
        }
        blob.push_back(0);
        Append(blob, Words({scores}));
        return blob;
    };
    EXPECT_EQ(SetBlob(stream.searchable(), marker(4, 0, 0, 0)), S_OK) << "the well-formed base case";
    EXPECT_EQ(SetBlob(stream.searchable(), marker(4, 1, 2, 0)), S_OK) << "with one creator";
    for (DWORD length : {0x80000000u, 0xFFFFFFFFu, 0x80000004u}) {
        EXPECT_EQ(SetBlob(stream.searchable(), marker(length, 0, 0, 0)), E_INVALIDARG) << std::hex << length;
    }
    EXPECT_EQ(SetBlob(stream.searchable(), marker(4, 0x40000001u, 0, 0)), E_INVALIDARG);
    EXPECT_EQ(SetBlob(stream.searchable(), marker(4, 1, 0x80000000u, 0)), E_INVALIDARG);
    EXPECT_EQ(SetBlob(stream.searchable(), marker(4, 0, 0, 0xC0000000u)), E_INVALIDARG);
    EXPECT_EQ(GetBlob(stream.searchable()), EncodeMarkerCriteria(MarkerCriteria()));

    TaskStream tasks(&m_recording, &m_project);
    std::vector<BYTE> task = Words({0x10000});
    task.push_back(1);
    Append(task, Words({0x40000000u}));
    task.insert(task.end(), 16, 0);
    EXPECT_EQ(SetBlob(tasks.searchable(), task), E_INVALIDARG);
}

TEST_F(AnnotationCriteria, ABlobOfAnotherVersionOrArrayType)
{
    MarkerStream markers(&m_recording, &m_project);
    TaskStream tasks(&m_recording, &m_project);
    std::vector<BYTE> markerBlob = EncodeMarkerCriteria(SampleMarkerCriteria());
    std::vector<BYTE> taskBlob = EncodeTaskCriteria(SampleTaskCriteria());
    ASSERT_EQ(SetBlob(markers.searchable(), markerBlob), S_OK);
    ASSERT_EQ(SetBlob(tasks.searchable(), taskBlob), S_OK);
    markerBlob[2] = 2;
    taskBlob[2] = 2;
    EXPECT_EQ(SetBlob(markers.searchable(), markerBlob), static_cast<HRESULT>(0x80040201u));
    EXPECT_TRUE(markers->GetCriteria().SameStoredFields(SampleMarkerCriteria())) << "markers keep theirs";
    EXPECT_EQ(SetBlob(tasks.searchable(), taskBlob), static_cast<HRESULT>(0x80040201u));
    EXPECT_TRUE(tasks->GetCriteria().SameStoredFields(TaskCriteria())) << "tasks reset";

    SAFEARRAY* words = SafeArrayCreateVector(VT_I4, 0, 10);
    EXPECT_EQ(markers->SetSearchCriteria(words), E_INVALIDARG);
    EXPECT_TRUE(markers->GetCriteria().SameStoredFields(SampleMarkerCriteria()));
    ASSERT_EQ(SetBlob(tasks.searchable(), EncodeTaskCriteria(SampleTaskCriteria())), S_OK);
    EXPECT_EQ(tasks->SetSearchCriteria(words), E_INVALIDARG);
    EXPECT_TRUE(tasks->GetCriteria().SameStoredFields(TaskCriteria()));
    SafeArrayDestroy(words);
    EXPECT_EQ(SetBlob(markers.searchable(), {0, 0, 1}), E_INVALIDARG);
    EXPECT_EQ(markers->SetSearchCriteria(nullptr), S_OK);
    EXPECT_TRUE(markers->GetCriteria().SameStoredFields(MarkerCriteria()));
}

TEST_F(AnnotationCriteria, ScoreTextsAndTaskNamesBecomeTheStudysNumbers)
{
    MarkerStream markers(&m_recording, &m_project);
    MarkerCriteria m;
    m.scoreNotSet = true;
    m.scoreTexts = {CString(u"high"), CString(u"Retired label")};
    ASSERT_EQ(SetBlob(markers.searchable(), EncodeMarkerCriteria(m)), S_OK);
    ASSERT_TRUE(markers->ResolveScoreStrings());
    EXPECT_EQ(markers->GetCriteria().scoreValues, (std::vector<int>{-1, 3}))
        << "without case; a text the scale no longer has admits nothing";

    ASSERT_TRUE(markers->StoreScoreStrings({1, -1}));
    EXPECT_TRUE(markers->GetCriteria().scoreNotSet);
    EXPECT_EQ(markers->GetCriteria().scoreTexts, std::vector<CString>{CString(u"Low")});

    TaskStream tasks(&m_recording, &m_project);
    TaskCriteria t;
    t.taskNames = {CString(u"FIND SETTINGS"), CString(u"Gone")};
    t.scoreTexts = {CString(u"Alone")};
    ASSERT_EQ(SetBlob(tasks.searchable(), EncodeTaskCriteria(t)), S_OK);
    ASSERT_TRUE(tasks->ResolveScoreStrings());
    EXPECT_EQ(tasks->GetCriteria().taskIds, std::vector<int>{7});
    EXPECT_EQ(tasks->GetCriteria().scoreValues, std::vector<int>{2});
    ASSERT_TRUE(tasks->StoreScoreStrings({3}, {0, -1}));
    EXPECT_EQ(tasks->GetCriteria().taskNames, std::vector<CString>{CString(u"Log in")});
    EXPECT_EQ(tasks->GetCriteria().scoreTexts, std::vector<CString>{CString(u"Failed")});
    EXPECT_TRUE(tasks->GetCriteria().scoreNotSet);

    CComPtr<ITavexSearchableStream> orphan;
    orphan.Attach(static_cast<ITavexSearchableStream*>(new CTavexMarkerStream()));
    IEnumTavexEvent* hits = nullptr;
    ULONG count = 0;
    EXPECT_EQ(orphan->RunSearch(&hits, &count), E_FAIL) << "no study";
    CComBSTR sentence;
    EXPECT_EQ(orphan->GetSearchCriteriaString(0x0409, &sentence), E_FAIL);
    VARIANT parent;
    VariantInit(&parent);
    EXPECT_EQ(orphan->ShowSearchSetupDialog(0x0409, parent), E_FAIL);
}

TEST_F(AnnotationCriteria, MarkerSentencesNameTheStudysTexts)
{
    struct Case {
        const char* what;
        bool allowAll;
        DWORD flags;
        std::vector<DWORD> types;
        std::vector<int> scores;
        std::vector<CString> creators;
        DWORD place;
        const char16_t* text;
        DWORD field;
        const char16_t* sentence;
    };
    const Case cases[] = {
        {"allow all", true, 0x1F, {1}, {}, {}, 3, u"", 3, u"All markers"},
        {"no test chosen", false, 0, {1, 2}, {}, {}, 3, u"", 3, u"All markers"},
        {"one type", false, 1, {1}, {}, {}, 0, u"", 0, u"Specific markers\n   of marker type A"},
        {"two types", false, 1, {1, 2}, {}, {}, 0, u"", 0, u"Specific markers\n   of multiple marker types (2)"},
        {"a type without text", false, 1, {9}, {}, {}, 0, u"", 0, u"Specific markers\n   of marker type"},
        {"no score chosen",
         false,
         2,
         {},
         {},
         {},
         0,
         u"",
         0,
         u"Specific markers\n   with a score of \"(none selected)\""},
        {"score not set", false, 2, {}, {-1}, {}, 0, u"", 0, u"Specific markers\n   with a score of \"Score not set\""},
        {"one score", false, 2, {}, {2}, {}, 0, u"", 0, u"Specific markers\n   with a score of \"Medium\""},
        {"a score off the scale",
         false,
         2,
         {},
         {9},
         {},
         0,
         u"",
         0,
         u"Specific markers\n   with a score of (single value selected)"},
        {"two scores",
         false,
         2,
         {},
         {1, 3},
         {},
         0,
         u"",
         0,
         u"Specific markers\n   with a score of (2 values selected)"},
        {"one creator", false, 4, {}, {}, {CString(u"Dana")}, 0, u"", 0, u"Specific markers\n   created by Dana"},
        {"two creators",
         false,
         4,
         {},
         {},
         {CString(u"Dana"), CString(u"Lee")},
         0,
         u"",
         0,
         u"Specific markers\n   by multiple Creators (2)"},
        {"made in the program", false, 8, {}, {}, {}, 1, u"", 0, u"Specific markers\n   created in Manager"},
        {"made at the recording", false, 8, {}, {}, {}, 2, u"", 0, u"Specific markers\n   created in Observer"},
        {"either place", false, 8, {}, {}, {}, 3, u"", 0, u"Specific markers\n   created in Manager or Observer"},
        {"no place", false, 8, {}, {}, {}, 0, u"", 0, u"Specific markers"},
        {"text in name or notes",
         false,
         0x10,
         {},
         {},
         {},
         0,
         u"menu",
         3,
         u"Specific markers\n   with the text \"menu\" in the marker name or notes"},
        {"text in the notes",
         false,
         0x10,
         {},
         {},
         {},
         0,
         u"menu",
         2,
         u"Specific markers\n   with the text \"menu\" in the marker notes"},
        {"every test",
         false,
         0x1F,
         {2},
         {-1},
         {CString(u"Lee")},
         3,
         u"x",
         1,
         u"Specific markers\n   of marker type B\n   with a score of \"Score not set\"\n   created by Lee\n"
         u"   created in Manager or Observer\n   with the text \"x\" in the marker name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMarkerSearchParam param;
        param.m_allowAll = c.allowAll;
        param.m_criteriaFlags = c.flags;
        param.m_markerTypes = c.types;
        param.m_scoreValues = c.scores;
        param.m_creatorNames = c.creators;
        param.m_creationPlace = c.place;
        param.m_searchText = c.text;
        param.m_searchField = c.field;
        CString out(u"old");
        ASSERT_TRUE(param.DescribeWithProject(out, false, false, &m_project, 0x0409));
        EXPECT_EQ(out, CString(c.sentence));
    }
    CMarkerSearchParam param;
    CString out(u"Find:");
    ASSERT_TRUE(param.DescribeWithProject(out, true, true, &m_project, 0x0409));
    EXPECT_EQ(out, CString(u"Find: All #hmarkers#h"));
    CString base;
    EXPECT_FALSE(param.Describe(base, false, false)) << "markers word themselves only with the study";
}

TEST_F(AnnotationCriteria, TaskSentencesNameTheStudysTasksAndScores)
{
    struct Case {
        const char* what;
        bool allowAll;
        std::vector<int> ids;
        std::vector<int> scores;
        bool definitionsFail;
        const char16_t* sentence;
    };
    const Case cases[] = {
        {"allow all", true, {3}, {1}, false, u"All tasks"},
        {"nothing chosen", false, {}, {}, false, u"All tasks"},
        {"one task", false, {3}, {}, false, u"Specific tasks (type = \"Log in\")\n   with any score"},
        {"two tasks", false, {3, 7}, {}, false, u"Specific tasks (2 types selected)\n   with any score"},
        {"a score only", false, {}, {1}, false, u"All tasks\n   with a score of \"With help\""},
        {"score not set", false, {}, {-1}, false, u"All tasks\n   with a score of \"Score not set\""},
        {"two scores",
         false,
         {7},
         {0, 2},
         false,
         u"Specific tasks (type = \"Find settings\")\n   with a score of (2 values selected)"},
        {"a score off the scale", false, {}, {9}, false, u"All tasks\n   with a score of (single value selected)"},
        {"a task the study cannot name",
         false,
         {3},
         {},
         true,
         u"Specific tasks (type = \"unknown type\")\n   with any score"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_project.failTaskDefinitions = c.definitionsFail;
        CTaskSearchParam param;
        param.m_allowAll = c.allowAll;
        param.m_taskIds = c.ids;
        param.m_scoreValues = c.scores;
        CString out;
        ASSERT_TRUE(param.DescribeWithProject(out, false, false, &m_project, 0x0409));
        EXPECT_EQ(out, CString(c.sentence));
    }
    m_project.failTaskDefinitions = false;

    // The stream words its stored criteria the same way.
    TaskStream stream(&m_recording, &m_project);
    ASSERT_EQ(SetBlob(stream.searchable(), EncodeTaskCriteria(SampleTaskCriteria())), S_OK);
    CComBSTR sentence;
    ASSERT_EQ(stream->GetSearchCriteriaString(0x0409, &sentence), S_OK);
    EXPECT_EQ(sentence, u"Specific tasks (type = \"Log in\")\n   with a score of (2 values selected)");
}

TEST_F(AnnotationCriteria, MarkerRulesReportTheFirstThatFails)
{
    struct Case {
        bool allowAll;
        DWORD flags;
        DWORD place;
        const char16_t* text;
        DWORD field;
        bool types, scores, creators;
        const char16_t* message;
    };
    const Case cases[] = {
        {true, 0x1F, 0, u"x", 0, false, false, false, nullptr},
        {false, 0x09, 0, u"", 0, false, false, false, u"You must choose to search for local and/or observer markers"},
        {false, 0x10, 3, u"x", 0, true, true, true, u"At least one search criteria must be selected"},
        {false, 0x10, 3, u"", 0, true, true, true, nullptr},
        {false, 0x01, 3, u"", 0, false, true, true, u"At least one marker type must be selected"},
        {false, 0x02, 3, u"", 0, true, false, true, u"At least one score value must be selected."},
        {false, 0x04, 3, u"", 0, true, true, false, u"At least one creator must be selected."},
        {false, 0x1F, 3, u"x", 1, true, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags);
        CMarkerSearchParam param;
        param.m_allowAll = c.allowAll;
        param.m_criteriaFlags = c.flags;
        param.m_creationPlace = c.place;
        param.m_searchText = c.text;
        param.m_searchField = c.field;
        if (c.types)
            param.m_markerTypes = {1};
        if (c.scores)
            param.m_scoreValues = {2};
        if (c.creators)
            param.m_creatorNames = {CString(u"Dana")};
        std::vector<QString> shown;
        const tavex::MessageBoxHandler previous = tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
            shown.push_back(call.text);
            return IDOK;
        });
        EXPECT_EQ(param.ValidateMarkerCriteria(0x0409, false), c.message == nullptr);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(param.ValidateMarkerCriteria(0x0409, true), c.message == nullptr);
        EXPECT_TRUE(param.Validate(true)) << "the base rule always passes";
        tavex::SetMessageBoxHandler(previous);
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], QString::fromUtf16(c.message));
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(AnnotationCriteria, CriteriaObjectsTakeTheStreamsFieldsAndGiveThemBack)
{
    MarkerCriteria stored = SampleMarkerCriteria();
    stored.scoreValues = {-1, 3};
    CMarkerSearchParam param;
    param.FromStreamCriteria(stored);
    EXPECT_FALSE(param.IsAllowAll());
    EXPECT_TRUE(param.m_caseSensitive);
    EXPECT_TRUE(param.m_allowSubstring);
    EXPECT_EQ(param.m_markerTypes, (std::vector<DWORD>{1, 2}));
    EXPECT_EQ(param.m_searchField, kMarkerFieldName | kMarkerFieldNotes);
    EXPECT_EQ(param.m_creationPlace, 1u);
    EXPECT_EQ(param.m_criteriaFlags, 0x1Fu);
    EXPECT_EQ(param.m_scoreValues, (std::vector<int>{-1, 3}));
    MarkerCriteria back;
    param.ToStreamCriteria(back);
    EXPECT_EQ(back.typeMask, 0x6u);
    EXPECT_EQ(back.textFlags, 0x1801u);
    EXPECT_EQ(back.creatorNames, stored.creatorNames);

    param.m_allowSubstring = false;
    param.m_searchField = kMarkerFieldNotes | kMarkerFieldChosen;
    param.m_markerTypes = {0, 26};
    param.ToStreamCriteria(back);
    EXPECT_EQ(back.textFlags, 0x1u | 0x2u | 0x1000u | 0x2000u);
    EXPECT_EQ(back.typeMask, 0x4000001u);
}
