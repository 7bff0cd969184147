// The study as the readers' and the analysis engine's project interface:
// recordings, application names, marker, task and score definitions, and
// the survey definition as arrays.
#include "ProjectTestSupport.h"

#include <interfaces/AnalysisViews.h>
#include <project/SessionFolderServices.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>

using namespace project_test;

namespace {

// Starts from VT_EMPTY, so a failed query gives a type that no test expects instead of an
// undefined value.
VARTYPE TypeOf(SAFEARRAY* array)
{
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(array, &vt);
    return vt;
}

// Copies a one-dimensional array of 32-bit elements straight from its data. It also serves VT_UI4
// arrays, which have the same element size and hold small numbers here. The array must not be
// null, so callers first assert that the call succeeded.
std::vector<LONG> Longs(SAFEARRAY* array)
{
    const auto* data = static_cast<const LONG*>(array->pvData);
    return std::vector<LONG>(data, data + array->rgsabound[0].cElements);
}

// The array keeps ownership of its strings; each one is copied into a QString. An empty array
// gives an empty vector without touching the data pointer.
std::vector<QString> Texts(SAFEARRAY* array)
{
    std::vector<QString> texts;
    const auto* data = static_cast<const BSTR*>(array->pvData);
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
        texts.push_back(CStringFromBSTR(data[i]).qt());
    return texts;
}

// Only reads the BSTR. Freeing it stays with the caller, either by SysFreeString or through a
// CComBSTR.
QString TextOf(BSTR text)
{
    return CStringFromBSTR(text).qt();
}

// Owns one array returned through an output parameter. Pass &p only once for each holder, since a
// second call would overwrite the pointer and leak the first array.
struct ArrayHolder {
    // Starts as null, so a test can see that a refused call stored nothing, and the destructor has
    // nothing to free.
    SAFEARRAY* p = nullptr;
    ~ArrayHolder()
    {
        // SafeArrayDestroy also frees what the elements own: strings, and for variants the arrays
        // nested in them.
        if (p)
            SafeArrayDestroy(p);
    }
};

} // namespace

// Holds two separate studies. A recording added to the second one serves as a foreign GUID that
// the first must not find.
class StudyFaceTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        study.Attach(new CTavexStudy());
        other.Attach(new CTavexStudy());
    }
    // Both studies are closed before their references are dropped, and the base class cleans up
    // last because it was set up first.
    void TearDown() override
    {
        study->Close();
        other->Close();
        study = nullptr;
        other = nullptr;
        ResetSessionFolderServices();
        ProjectTest::TearDown();
    }

    // Creates a recording with the given application names; an empty list means none. A null
    // folder selects the main folder of the study, and a sub-folder must already have been added
    // to that study.
    std::shared_ptr<QVXSorvaSession> Add(CTavexStudy* into, BYTE guid, std::initializer_list<LPCWSTR> apps,
                                         CSorvaneSessionFolder* folder = nullptr)
    {
        auto recording = std::make_shared<QVXSorvaSession>(Project());
        recording->SetGUID(GuidOf(guid));
        CStringArray names;
        for (LPCWSTR app : apps)
            names.Add(app);
        recording->SetApplicationNames(names);
        if (folder)
            into->AddSessionToFolder(recording, folder);
        else
            into->AddSession(recording, true);
        return recording;
    }

    CComPtr<CTavexStudy> study;
    CComPtr<CTavexStudy> other;
};

TEST_F(StudyFaceTest, MarkerStringsNameTheTypeAndGiveItsDefinitionWhenThereIsOne)
{
    _MARKER marker;
    marker.Definition = u"Error";
    study->GetStudyConfig().m_markers.SetAt(2, marker);

    // One row for each marker type. A null text means that the output must be left exactly as the
    // caller passed it, not set to null.
    struct Case {
        int type;
        HRESULT result;
        LPCWSTR typeText;   // null: left alone
        LPCWSTR definition; // null: left alone
    };
    // Types run from 0 to 26: 0 is the generic marker and letters start with "A" at 1. A valid
    // type without a definition still gives its name, with S_FALSE; a type outside the range
    // writes neither output.
    const Case cases[] = {
        {0, S_FALSE, u" (generic)", nullptr}, {1, S_FALSE, u"A", nullptr},          {2, S_OK, u"B", u"Error"},
        {27, E_INVALIDARG, nullptr, nullptr}, {-1, E_INVALIDARG, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // This value is only compared, never read as a string. Unlike null, it also reveals a call
        // that clears its output before failing.
        const BSTR untouched = reinterpret_cast<BSTR>(0x1);
        BSTR type = untouched;
        BSTR definition = untouched;
        EXPECT_EQ(study->GetMarkerStrings(0x409, c.type, &type, &definition), c.result);
        if (c.typeText) {
            EXPECT_EQ(TextOf(type), QString::fromUtf16(c.typeText));
            // Freed only in this branch, where the call has stored a real string; otherwise the
            // variable still holds the marker value.
            SysFreeString(type);
        } else {
            EXPECT_EQ(type, untouched);
        }
        if (c.definition) {
            EXPECT_EQ(TextOf(definition), QString::fromUtf16(c.definition));
            SysFreeString(definition);
        } else {
            EXPECT_EQ(definition, untouched);
        }
    }
    // One output is enough; none is refused.
    CComBSTR only;
    EXPECT_EQ(study->GetMarkerStrings(0, 2, nullptr, &only), S_OK);
    EXPECT_EQ(TextOf(only), QString("Error"));
    EXPECT_EQ(study->GetMarkerStrings(0, 2, nullptr, nullptr), E_POINTER);
}

TEST_F(StudyFaceTest, EveryMarkerTypeSharesTheOneScoreScale)
{
    CStudyConfig& config = study->GetStudyConfig();
    config.m_markerScores.RemoveAll();
    for (LPCWSTR name : {u"One", u"Two", u"Three", u"Four", u"Five"})
        config.m_markerScores.AddScoreName(name);
    // The order matters: the last pass leaves the scale zero-based, and the look-ups by score
    // after the loop rely on that.
    for (const bool oneBased : {true, false}) {
        config.m_markerScores.SetOneBased(oneBased);
        const std::vector<LONG> expected =
            oneBased ? std::vector<LONG>{1, 2, 3, 4, 5} : std::vector<LONG>{0, 1, 2, 3, 4};
        // Covers every valid type, generic one included. The holder lives inside the loop, so each
        // array is freed before the next call.
        for (int type = 0; type <= 26; ++type) {
            ArrayHolder scores;
            ASSERT_EQ(study->GetMarkerScores(type, &scores.p), S_OK) << type;
            EXPECT_EQ(TypeOf(scores.p), VT_I4);
            EXPECT_EQ(Longs(scores.p), expected) << "type " << type << " one-based " << oneBased;
        }
    }
    ArrayHolder none;
    EXPECT_EQ(study->GetMarkerScores(27, &none.p), E_INVALIDARG);
    EXPECT_EQ(none.p, nullptr);
    EXPECT_EQ(study->GetMarkerScores(0, nullptr), E_POINTER);

    // Zero-based: score 1 is the second name.
    CComBSTR name;
    ASSERT_EQ(study->GetMarkerScoreString(3, 1, &name), S_OK);
    EXPECT_EQ(TextOf(name), QString("Two"));
    CComBSTR missing;
    // Five names on a zero-based scale have scores 0 to 4, so 5 is the first score without a name.
    EXPECT_EQ(study->GetMarkerScoreString(3, 5, &missing), E_INVALIDARG);
    EXPECT_EQ(study->GetMarkerScoreString(27, 1, &missing), E_INVALIDARG);
}

TEST_F(StudyFaceTest, TasksComeWithTheirIdsNamesAndScores)
{
    CStudyConfig& config = study->GetStudyConfig();
    config.m_tasks.Clear();
    // The ids are added in falling order. Getting 7, 3 back therefore shows definition order; a
    // sorted result would be 3, 7.
    for (const LONG id : {7L, 3L}) {
        CTaskConfig task;
        task.m_nTaskID = id;
        task.SetName(id == 7 ? u"Log in" : u"Pay");
        task.SetDescription(id == 7 ? u"Open the account" : u"Pay the bill");
        config.m_tasks.Add(task, false);
    }
    config.m_taskScores.RemoveAll();
    config.m_taskScores.AddScoreName(u"Failed");
    config.m_taskScores.AddScoreName(u"Passed");
    config.m_taskScores.SetOneBased(TRUE);

    ArrayHolder ids;
    ASSERT_EQ(study->GetTaskIDs(&ids.p), S_OK);
    EXPECT_EQ(TypeOf(ids.p), VT_UI4);
    EXPECT_EQ(Longs(ids.p), (std::vector<LONG>{7, 3})) << "definition order";

    CComBSTR name;
    CComBSTR definition;
    ASSERT_EQ(study->GetTaskDefinition(3, &name, &definition), S_OK);
    EXPECT_EQ(TextOf(name), QString("Pay"));
    EXPECT_EQ(TextOf(definition), QString("Pay the bill"));

    CComBSTR unknownName;
    CComBSTR unknownDefinition;
    // An unknown task id is not an error here: both strings become "Undefined Task" with S_OK. The
    // score calls below treat the same id 99 differently and return E_INVALIDARG.
    EXPECT_EQ(study->GetTaskDefinition(99, &unknownName, &unknownDefinition), S_OK);
    EXPECT_EQ(TextOf(unknownName), QString("Undefined Task"));
    EXPECT_EQ(TextOf(unknownDefinition), QString("Undefined Task"));
    CComBSTR onlyDefinition;
    EXPECT_EQ(study->GetTaskDefinition(7, nullptr, &onlyDefinition), S_OK);
    EXPECT_EQ(TextOf(onlyDefinition), QString("Open the account"));
    EXPECT_EQ(study->GetTaskDefinition(7, nullptr, nullptr), E_POINTER);

    ArrayHolder scores;
    ASSERT_EQ(study->GetTaskScores(7, &scores.p), S_OK);
    // Two names on a one-based scale give scores 1 and 2, so score 2 is "Passed" and 0 has no
    // name.
    EXPECT_EQ(Longs(scores.p), (std::vector<LONG>{1, 2}));
    ArrayHolder noScores;
    EXPECT_EQ(study->GetTaskScores(99, &noScores.p), E_INVALIDARG);
    CComBSTR scoreName;
    ASSERT_EQ(study->GetTaskScoreString(3, 2, &scoreName), S_OK);
    EXPECT_EQ(TextOf(scoreName), QString("Passed"));
    CComBSTR noName;
    EXPECT_EQ(study->GetTaskScoreString(3, 0, &noName), E_INVALIDARG) << "one-based: 0 has no name";
    EXPECT_EQ(study->GetTaskScoreString(99, 1, &noName), E_INVALIDARG);
}

TEST_F(StudyFaceTest, RecordingsAreFoundInSubFoldersAndEnumeratedInStudyOrder)
{
    auto sub = std::make_shared<CSorvaneSessionFolder>();
    study->AddSubFolder(sub);
    // The recording in the sub-folder is added first on purpose. The enumeration must still begin
    // with the main folder, so its order follows the folders and not the time of adding.
    const auto inSub = Add(study, 2, {}, sub.get());
    const auto inMain = Add(study, 1, {});
    Add(other, 3, {});

    GUID wanted = GuidOf(2);
    CComPtr<ITavexRecording> found;
    ASSERT_EQ(study->GetRecording(&wanted, &found), S_OK);
    EXPECT_EQ(found, static_cast<ITavexRecording*>(inSub.get()));
    GUID foreign = GuidOf(3);
    // A raw pointer is used because a CComPtr would try to release this made-up address. The
    // failed call must leave it unchanged.
    ITavexRecording* untouched = reinterpret_cast<ITavexRecording*>(0x1);
    EXPECT_EQ(study->GetRecording(&foreign, &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched, reinterpret_cast<ITavexRecording*>(0x1));
    EXPECT_EQ(study->GetRecording(&wanted, nullptr), E_POINTER);

    CComPtr<IEnumTavexRecording> recordings;
    ASSERT_EQ(study->EnumRecordings(&recordings), S_OK);
    ITavexRecording* items[3] = {};
    ULONG fetched = 0;
    // Asking for three when two exist returns S_FALSE and reports two fetched. As usual for COM
    // enumerators, each item comes with its own reference, which is released by hand below.
    EXPECT_EQ(recordings->Next(3, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(items[0], static_cast<ITavexRecording*>(inMain.get())) << "main folder first";
    EXPECT_EQ(items[1], static_cast<ITavexRecording*>(inSub.get()));
    items[0]->Release();
    items[1]->Release();
    EXPECT_EQ(study->EnumRecordings(nullptr), E_POINTER);

    // The analysis engine's look-up sees the same recordings.
    EXPECT_EQ(study->FindAnalysisSession(GuidOf(2)).get(), static_cast<IAnalysisSession*>(inSub.get()));
    EXPECT_EQ(study->FindAnalysisSession(GuidOf(3)), nullptr);
}

TEST_F(StudyFaceTest, ApplicationNamesAreMergedWithoutRegardToCase)
{
    CComVariant empty;
    // A study without recordings gives an empty string array, not an empty variant, so callers can
    // read the array without a special case.
    ASSERT_EQ(study->GetAllAppNames(&empty), S_OK);
    EXPECT_EQ(empty.vt, VT_ARRAY | VT_BSTR);
    EXPECT_TRUE(Texts(empty.parray).empty());

    Add(study, 1, {u"Word", u"Excel"});
    // "excel" is merged with the "Excel" of the first recording, whose spelling is kept. The
    // result is sorted by name, although "Word" was met first.
    Add(study, 2, {u"excel", u"Notepad"});
    CComVariant names;
    ASSERT_EQ(study->GetAllAppNames(&names), S_OK);
    // Checked with ASSERT because parray is meaningful only when the variant really holds an
    // array.
    ASSERT_EQ(names.vt, VT_ARRAY | VT_BSTR);
    EXPECT_EQ(Texts(names.parray), (std::vector<QString>{"Excel", "Notepad", "Word"}));
    EXPECT_EQ(study->GetAllAppNames(nullptr), E_POINTER);
}

TEST_F(StudyFaceTest, TheSurveyComesAsParallelArrays)
{
    // No questions: four empty arrays and a count of 0.
    {
        ArrayHolder texts, types, choices, counts;
        ASSERT_EQ(study->GetSurveyQuestionTexts(0, &texts.p), S_OK);
        ASSERT_EQ(study->GetSurveyQuestionTypes(0, &types.p), S_OK);
        ASSERT_EQ(study->GetSurveyChoices(0, &choices.p), S_OK);
        ASSERT_EQ(study->GetSurveyQuestionValues(0, &counts.p), S_OK);
        for (SAFEARRAY* array : {texts.p, types.p, choices.p, counts.p})
            EXPECT_EQ(array->rgsabound[0].cElements, 0u);
        // Starts at -1, so that reading 0 afterwards proves the call stored the count.
        int count = -1;
        ASSERT_EQ(study->GetSurveyOption(0, &count), S_OK);
        EXPECT_EQ(count, 0);
    }

    CSurveyConfig survey;
    survey.SetType(kSurveyTypeCustom);
    // One question with choices and one without: together they show that every array keeps an
    // entry for each question, so index 0 and index 1 mean the same question in all four.
    CUserSurveyItem pick;
    pick.SetStyle(kSurveyStyleSelectOne);
    pick.SetQuestion(u"Which browser?");
    pick.AddChoice(u"One");
    pick.AddChoice(u"Other");
    survey.AddQuestion(pick);
    CUserSurveyItem free;
    free.SetStyle(kSurveyStyleFreeform);
    free.SetQuestion(u"Comments");
    survey.AddQuestion(free);
    study->GetStudyConfig().SetSurveyConfig(survey);

    ArrayHolder texts, types, choices, counts;
    ASSERT_EQ(study->GetSurveyQuestionTexts(0, &texts.p), S_OK);
    EXPECT_EQ(TypeOf(texts.p), VT_BSTR);
    EXPECT_EQ(Texts(texts.p), (std::vector<QString>{"Which browser?", "Comments"}));
    ASSERT_EQ(study->GetSurveyQuestionTypes(0, &types.p), S_OK);
    EXPECT_EQ(TypeOf(types.p), VT_I4);
    EXPECT_EQ(Longs(types.p),
              (std::vector<LONG>{static_cast<LONG>(kSurveyStyleSelectOne), static_cast<LONG>(kSurveyStyleFreeform)}));
    ASSERT_EQ(study->GetSurveyChoices(0, &choices.p), S_OK);
    ASSERT_EQ(TypeOf(choices.p), VT_VARIANT);
    ASSERT_EQ(choices.p->rgsabound[0].cElements, 2u);
    // Each element is a variant that holds its own string array, because questions differ in their
    // number of choices. The free-form question gets an empty array rather than an empty variant.
    const auto* lists = static_cast<const VARIANT*>(choices.p->pvData);
    ASSERT_EQ(lists[0].vt, VT_ARRAY | VT_BSTR);
    EXPECT_EQ(Texts(lists[0].parray), (std::vector<QString>{"One", "Other"}));
    ASSERT_EQ(lists[1].vt, VT_ARRAY | VT_BSTR);
    EXPECT_TRUE(Texts(lists[1].parray).empty());
    ASSERT_EQ(study->GetSurveyQuestionValues(0, &counts.p), S_OK);
    EXPECT_EQ(TypeOf(counts.p), VT_UI4);
    // These values are the number of choices for each question: 2 for the browser question and 0
    // for the comments.
    EXPECT_EQ(Longs(counts.p), (std::vector<LONG>{2, 0}));
    int count = 0;
    int type = 0;
    // GetSurveyOption gives the number of questions, while GetSurveyOption2 gives the type of the
    // survey.
    EXPECT_EQ(study->GetSurveyOption(0, &count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(study->GetSurveyOption2(0, &type), S_OK);
    EXPECT_EQ(type, static_cast<int>(kSurveyTypeCustom));
    EXPECT_EQ(study->GetSurveyChoices(0, nullptr), E_POINTER);
}

TEST_F(StudyFaceTest, OnlyTheProjectInterfaceIsAnswered)
{
    CComPtr<ITavexProject> project;
    ASSERT_EQ(study->QueryInterface(__uuidof(ITavexProject), reinterpret_cast<void**>(&project)), S_OK);
    EXPECT_EQ(project, static_cast<ITavexProject*>(study.p));
    CComPtr<ITavexRecording> recording;
    // The study is a project and not a recording, so this request is refused and the output stays
    // null.
    EXPECT_EQ(study->QueryInterface(__uuidof(ITavexRecording), reinterpret_cast<void**>(&recording)), E_NOINTERFACE);
    EXPECT_EQ(recording, nullptr);
}
