/*
 * Turns survey answers into metrics of three sub-kinds: 0 gives one usability score per recording,
 * 1 counts how often each choice was picked, 2 gives the number of the chosen answer. The
 * constructor reads the question texts, styles and choice counts from the project, and the options
 * add the texts of the selected questions. PruneAnalysisSet cuts tasks, groups and recordings down
 * to what the sub-kind needs. During Run, ComputeTask works from the recording's survey events and
 * reads what its tasks share just once; Run then labels the choices of a frequency result.
 */
#include <analysis/AnalysisViews.h>
#include <analysis/CTavexAnalysisSurvey.h>
#include <config/SurveyConfig.h>

#include <analysis/AnalysisOptionsDialogs.h>
#include <analysis/AnalysisText_p.h>
#include <analysis/CTavexAnalysisResult.h>
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/OptionBlob_p.h>
#include <analysis/RunStreams_p.h>
#include <analysis/TaskFrame_p.h>

#include <resources/manager/analysis_ids.h>

#include <platform/com/SafeArray.h>

#include <algorithm>
#include <memory>

using namespace tavex::analysis;

namespace {

constexpr DWORD kVersion = 0x10000;

bool SurveyType(ITavexHostProject* project, int& type)
{
    type = 0;
    return project && SUCCEEDED(project->GetSurveyOption2(0, &type));
}

// The participant's first chosen answer of one question, read in place;
// false when the answers are not a one-dimensional VT_R8 array.
bool ReadFirstAnswer(ITavexEventSurveyQuestion* question, bool& read, bool& answered, double& first)
{
    SAFEARRAY* array = nullptr;
    answered = false;
    // Answers that cannot be fetched are no error: the function returns true with read false, and
    // the caller decides. False is kept for an array of the wrong form.
    read = SUCCEEDED(question->GetSelectedChoices(&array));
    if (!read)
        return true;
    // The answers are read in place; the array goes when this does.
    std::unique_ptr<SAFEARRAY, decltype(&SafeArrayDestroy)> held(array, &SafeArrayDestroy);
    const CDoubleArrayData answers(array);
    if (!answers.Valid())
        return false;
    answered = answers.Size() > 0;
    if (answered)
        first = *answers.begin();
    return true;
}

// Here read tells whether the question gave a style, and the return value whether it can be used.
// A failed read returns true and leaves style as the caller set it; a style that is not VT_I4
// returns false.
bool ReadStyle(ITavexEventSurveyQuestion* question, bool& read, int& style)
{
    VARIANT value;
    VariantInit(&value);
    read = SUCCEEDED(question->GetQuestionStyle(&value));
    const bool valid = !read || value.vt == VT_I4;
    if (read && valid)
        style = value.lVal;
    VariantClear(&value);
    return valid;
}

} // namespace

CTavexAnalysisSurvey::CTavexAnalysisSurvey(CTavexAnalysisToolBase* tool, int subKind)
    : CTavexAnalysisBase(tool), m_nSubKind(subKind)
{
    LoadSurveyDefinition();
}

// Fills the question lists in step, so one index means the same question in all three. If an array
// fails to read or the lengths differ, the lists stay as they were. Styles and counts are
// appended, not replaced, so the lists must be empty on entry, as they are in the constructor.
void CTavexAnalysisSurvey::LoadSurveyDefinition()
{
    ITavexHostProject* project = Project();
    if (!project)
        return;
    project->GetSurveyOption2(0, &m_nSurveyType);
    SAFEARRAY* texts = nullptr;
    SAFEARRAY* styles = nullptr;
    SAFEARRAY* counts = nullptr;
    std::vector<CString> readTexts;
    std::vector<LONGLONG> readStyles;
    std::vector<LONGLONG> readCounts;
    const bool read = SUCCEEDED(project->GetSurveyQuestionTexts(0, &texts)) &&
                      SUCCEEDED(project->GetSurveyQuestionTypes(0, &styles)) &&
                      SUCCEEDED(project->GetSurveyQuestionValues(0, &counts)) && ReadTextArray(texts, readTexts) &&
                      ReadIntArray(styles, VT_I4, readStyles) && ReadIntArray(counts, VT_UI4, readCounts) &&
                      readTexts.size() == readStyles.size() && readTexts.size() == readCounts.size();
    // The && chain stops at the first failure, so later arrays may still be null; those fetched
    // are freed on both outcomes.
    for (SAFEARRAY* array : {texts, styles, counts}) {
        if (array)
            SafeArrayDestroy(array);
    }
    if (!read)
        return;
    m_arrQuestionTexts = std::move(readTexts);
    for (LONGLONG style : readStyles)
        m_arrQuestionStyles.push_back(static_cast<int>(style));
    for (LONGLONG count : readCounts)
        m_arrChoiceCounts.push_back(static_cast<ULONG>(count));
}

STDMETHODIMP CTavexAnalysisSurvey::GetName(ULONG localeID, BSTR* pName)
{
    switch (m_nSubKind) {
    case 0:
        return LoadTextToBSTR(IDS_SURVEY_NAME_SUS, localeID, pName);
    case 1:
        return LoadTextToBSTR(IDS_SURVEY_NAME_FREQUENCY, localeID, pName);
    case 2:
        return LoadTextToBSTR(IDS_SURVEY_NAME_SCORES, localeID, pName);
    default:
        return CopyToBSTR(CString(), pName);
    }
}

// The tests run from the general to the particular: no survey first, then no question selected,
// then the sub-kind. A case that none of them takes leaves id at 0 and gives an empty text.
STDMETHODIMP CTavexAnalysisSurvey::GetDescription(ULONG localeID, BSTR* pDescription)
{
    int type = 0;
    UINT id = 0;
    if (!SurveyType(Project(), type) || type == kSurveyTypeNone)
        id = IDS_SURVEY_NO_SURVEY;
    else if (m_arrSelectedQuestions.empty() && m_nSubKind == 0)
        id = type == kSurveyTypeUsabilityScale ? IDS_SURVEY_SUS_STANDARD : IDS_SURVEY_NO_SUS;
    else if (m_arrSelectedQuestions.empty() && (m_nSubKind == 1 || m_nSubKind == 2))
        id = IDS_SURVEY_SELECT_QUESTIONS;
    else if (m_nSubKind == 1)
        id = IDS_SURVEY_FREQUENCY_SELECTED;
    else if (m_nSubKind == 2)
        id = IDS_SURVEY_AVERAGE_SELECTED;
    return CopyToBSTR(id ? LoadText(id, localeID) : CString(), pDescription);
}

// The dialog works on copies in the request, and the selection is taken over after S_OK alone, so
// another outcome leaves it as it was. Sub-kind 0 has nothing to choose and returns S_FALSE.
STDMETHODIMP CTavexAnalysisSurvey::EditOptions(ULONG localeID, VARIANT varParent)
{
    if (m_nSubKind != 1 && m_nSubKind != 2)
        return S_FALSE;
    CAnalysisOptionsRequest request;
    request.dialog = m_nSubKind == 1 ? EAnalysisOptionsDialog::SurveyFrequency : EAnalysisOptionsDialog::SurveyAverage;
    request.localeID = localeID;
    request.parentWindow = ParentWindowOf(varParent);
    request.project = Project();
    request.questionTexts = m_arrQuestionTexts;
    request.questionStyles = m_arrQuestionStyles;
    request.choiceCounts = m_arrChoiceCounts;
    request.surveyType = m_nSurveyType;
    request.selectedQuestions = m_arrSelectedQuestions;
    const HRESULT hr = RunOptionsDialog(request);
    if (hr == S_OK)
        m_arrSelectedQuestions = request.selectedQuestions;
    return hr;
}

// LoadOptions gets the version as a parameter and reads the sub-kind and the texts in the order
// written here, so a change to this layout needs the same change there and a new kVersion.
HRESULT CTavexAnalysisSurvey::SaveOptions(COptionWriter& writer)
{
    writer.Dword(kVersion);
    writer.Dword(static_cast<DWORD>(m_nSubKind));
    writer.TextList(m_arrSelectedQuestions);
    return S_OK;
}

HRESULT CTavexAnalysisSurvey::LoadOptions(const BYTE* data, UINT size, DWORD version)
{
    if (version != kVersion)
        return E_FAIL;
    if (!data || size < 8)
        return E_INVALIDARG;
    COptionReader reader(data, size);
    // The size test above leaves room for this read. From here on the old sub-kind is overwritten,
    // which is why a broken list resets the options instead of keeping half of them.
    reader.Int(m_nSubKind);
    std::vector<CString> questions;
    if (!reader.TextList(questions)) {
        ResetOptions();
        return E_INVALIDARG;
    }
    m_arrSelectedQuestions = std::move(questions);
    return S_OK;
}

// Goes back to sub-kind 0, whatever the constructor was given; the question lists stay, as they
// come from the project and not from the options.
void CTavexAnalysisSurvey::ResetOptions()
{
    CTavexAnalysisBase::ResetOptions();
    m_nSubKind = 0;
    m_arrSelectedQuestions.clear();
}

// The score needs a usability-scale survey and no selection. Sub-kinds 1 and 2 need a selection
// and a survey with at least one question of a listed style; the styles are tested over the whole
// survey, not per selected question.
bool CTavexAnalysisSurvey::IsConfigured()
{
    if (m_nSubKind == 0) {
        int type = 0;
        return SurveyType(Project(), type) && type == kSurveyTypeUsabilityScale;
    }
    if (m_nSubKind == 1 || m_nSubKind == 2) {
        const bool answerable = std::any_of(m_arrQuestionStyles.begin(), m_arrQuestionStyles.end(), [](int style) {
            return (style & (kSurveyStyleScale | kSurveyStyleSeveralAnswers | kSurveyStyleOneAnswer)) != 0;
        });
        return answerable && !m_arrSelectedQuestions.empty();
    }
    return false;
}

bool CTavexAnalysisSurvey::GetUnits(ULONG localeID, BSTR* pUnits)
{
    switch (m_nSubKind) {
    case 0:
        return SUCCEEDED(CopyToBSTR(CString(), pUnits));
    case 1:
        return SUCCEEDED(LoadTextToBSTR(IDS_SURVEY_UNITS_COUNT, localeID, pUnits));
    case 2:
        return SUCCEEDED(LoadTextToBSTR(IDS_SURVEY_UNITS_VALUE, localeID, pUnits));
    default:
        return false;
    }
}

STDMETHODIMP CTavexAnalysisSurvey::Run(ITavexAnalysisResult** ppResult)
{
    if (!ppResult)
        return E_POINTER;
    // ComputeQuestion raises this to the longest choice list it meets, so it must be 0 before
    // RunFrame and is read after it.
    m_nMaxChoices = 0;
    CTavexAnalysisResult* result = nullptr;
    const HRESULT hr = RunFrame(&result);
    if (FAILED(hr))
        return hr;
    if (m_nSubKind == 1) {
        result->SetResultType(ITavexAnalysisResult::Vector);
        std::vector<CString> labels;
        // One label per choice of the longest question: with 5 choices A1 to A5, where A1 names
        // element 0 of a task's counts.
        for (ULONG i = 1; i <= m_nMaxChoices; ++i) {
            CString label;
            label.Format(u"A%d", static_cast<int>(i));
            labels.push_back(label);
        }
        result->SetValueLabels(labels);
    }
    return HandOut(result, ppResult);
}

bool CTavexAnalysisSurvey::ComputeTask(ITavexTaskInfo* task, VARIANT* value)
{
    // The tool holds its project for the whole run.
    ITavexHostProject* project = Project();
    if (!value || !project)
        return false;
    if (RunStreams().OpenRecording(project, task) != EStreamOpen::Ok)
        return false;
    // What all of the recording's tasks share, read once for them: the
    // survey's events, the survey type, the question count and the score.
    // The events stay the run's as long as this data does.
    struct CRecordingSurvey {
        bool read = false;
        bool usable = false;
        const CStreamEvents* events = nullptr;
        ULONG questionCount = 0;
        bool scoreKnown = false;
        bool scoreComputed = false;
        double score = 0;
    };
    CRecordingSurvey& survey = RunStreams().Data<CRecordingSurvey>();
    if (!survey.read) {
        // Set before the attempt, so a recording without a usable survey is not tried again for
        // its further tasks.
        survey.read = true;
        int type = 0;
        survey.usable = RunStreams().OpenStream(GUID_SurveyEventStream, survey.events, false) == EStreamOpen::Ok &&
                        SurveyType(project, type) && type != kSurveyTypeNone &&
                        SUCCEEDED(survey.events->stream->GetEventCount(&survey.questionCount));
    }
    if (!survey.usable)
        return false;
    const CStreamEvents& events = *survey.events;
    if (m_nSubKind == 1 || m_nSubKind == 2)
        return ComputeQuestion(events, survey.questionCount, task, value);
    if (m_nSubKind != 0)
        return false;
    // The score is the recording's: each of its tasks has the same.
    if (!survey.scoreKnown) {
        // A failed score is remembered as well, through scoreComputed, so later tasks skip the
        // work and fail at once.
        survey.scoreKnown = true;
        survey.scoreComputed = ComputeUsabilityScore(events, survey.questionCount, survey.score);
    }
    return survey.scoreComputed && SetNumber(value, survey.score);
}

// A task stands for one question: its definition id is the question's zero-based place among the
// survey events. It is checked against the stream's own count and against the events loaded. False
// leaves the task without a value, as when the style does not suit the sub-kind.
bool CTavexAnalysisSurvey::ComputeQuestion(const CStreamEvents& events, ULONG questionCount, ITavexTaskInfo* task,
                                           VARIANT* value)
{
    int index = -1;
    if (FAILED(task->GetTaskDefinitionID(&index)) || index < 0 || static_cast<ULONG>(index) >= questionCount)
        return false;
    // The question's event is the one a walk reaches by skipping the ones before.
    if (static_cast<std::size_t>(index) >= events.Size())
        return false;
    CComQIPtr<ITavexEventSurveyQuestion> question(events.At(static_cast<std::size_t>(index)));
    if (!question)
        return false;
    bool read = false;
    int style = 0;
    if (!ReadStyle(question, read, style) || !read)
        return false;
    SAFEARRAY* chosen = nullptr;
    if (FAILED(question->GetSelectedChoices(&chosen)))
        return false;
    // The answers are read in place; the array goes when this does.
    std::unique_ptr<SAFEARRAY, decltype(&SafeArrayDestroy)> held(chosen, &SafeArrayDestroy);
    const CDoubleArrayData answers(chosen);
    if (!answers.Valid())
        return false;
    int choices = 0;
    if (FAILED(question->GetChoiceCount(&choices)) || choices <= 0)
        return false;

    // Choices are numbered from 0 and each has one slot; numbers outside the range are left out.
    // With 4 choices the answers 0 and 2 give {1, 0, 1, 0}. With no answer the slots hold the
    // missing value, which tells an unanswered question from a choice not picked.
    if (m_nSubKind == 1 && (style & (kSurveyStyleOneAnswer | kSurveyStyleSeveralAnswers))) {
        m_nMaxChoices = std::max(m_nMaxChoices, static_cast<ULONG>(choices));
        // A scratch buffer shared with ComputeUsabilityScore; assign resizes and overwrites it, so
        // nothing carries over between tasks.
        std::vector<double>& counts = m_counts;
        counts.assign(static_cast<std::size_t>(choices), answers.Size() == 0 ? kAnalysisMissingValue : 0.0);
        for (double answer : answers) {
            if (answer >= 0 && answer < choices)
                counts[static_cast<std::size_t>(answer)] += 1;
        }
        return SetVectorValue(value, counts);
    }
    // The first answer, counted from 1: a stored 3 gives 4.
    if (m_nSubKind == 2 && (style & kSurveyStyleOneAnswer))
        return SetNumber(value, answers.Size() == 0 ? kAnalysisMissingValue : *answers.begin() + 1);
    return false;
}

// Fills one slot per question whose answers can be read, in event order, then sums the slots. A
// question known to have another style than one answer makes the whole score fail. Skipped
// questions take no slot, so it is the slot number, not the event number, that decides how an
// answer is weighed below.
bool CTavexAnalysisSurvey::ComputeUsabilityScore(const CStreamEvents& events, ULONG questionCount, double& score)
{
    std::vector<double>& values = m_counts;
    values.assign(questionCount, 0.0);
    std::size_t filled = 0;
    for (std::size_t i = 0; i < events.Size(); ++i) {
        CComQIPtr<ITavexEventSurveyQuestion> question(events.At(i));
        if (!question)
            continue;
        bool read = false;
        int style = 0;
        if (!ReadStyle(question, read, style) || (read && !(style & kSurveyStyleOneAnswer)))
            return false;
        bool answered = false;
        double first = 0;
        if (!ReadFirstAnswer(question, read, answered, first))
            return false;
        if (read && filled < values.size())
            values[filled++] = answered ? first + 1 : kAnalysisMissingValue;
    }
    double sum = 0;
    bool missing = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Slots that were not filled are still 0 and add nothing.
        if (!(values[i] > 0))
            continue;
        if (values[i] == kAnalysisMissingValue) {
            missing = true;
            continue;
        }
        // Odd-numbered questions are worded positively, even-numbered negatively.
        sum += i % 2 == 0 ? values[i] - 1 : 5 - values[i];
    }
    // An answer from 1 to 5 adds 0 to 4, so ten questions sum to at most 40 and the factor
    // stretches that to 100. Ten middle answers of 3 add 2 each: 20 * 2.5 = 50.
    score = missing ? kAnalysisMissingValue : sum * 2.5;
    return true;
}

// Compares by exact text, so questions with the same wording are kept or dropped together. An
// index outside the loaded texts is not kept, which drops every task if the question lists are
// empty.
bool CTavexAnalysisSurvey::KeepsQuestion(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_arrQuestionTexts.size())
        return false;
    const CString& text = m_arrQuestionTexts[static_cast<std::size_t>(index)];
    return std::any_of(m_arrSelectedQuestions.begin(), m_arrSelectedQuestions.end(),
                       [&](const CString& chosen) { return chosen.Compare(text) == 0; });
}

// Edits the caller's three lists in place; an entry removed is also released, since the list held
// a reference to it. On false the lists may already be pruned in part.
bool CTavexAnalysisSurvey::PruneAnalysisSet(std::vector<CTavexTaskInfo*>& tasks,
                                            std::vector<CTavexTaskGroupInfo*>& groups,
                                            std::vector<CTavexRecordingInfo*>& recordings)
{
    // Drops a task from its recording entry and from the task list.
    auto dropTask = [&](std::size_t position) {
        // The pointer is held apart because erase removes its slot. The list's reference is
        // released last, so the task is still alive while its recording lets go of it.
        CTavexTaskInfo* task = tasks[position];
        int recordingID = 0;
        if (FAILED(task->GetRecordingID(&recordingID)))
            return false;
        for (CTavexRecordingInfo* recording : recordings) {
            int id = 0;
            if (FAILED(recording->GetRecordingID(&id)))
                return false;
            if (id == recordingID) {
                recording->RemoveTaskInfo(task);
                break;
            }
        }
        tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(position));
        task->Release();
        return true;
    };

    if (m_nSubKind == 1 || m_nSubKind == 2) {
        // The index stays put after a drop, because erase moves the next task into its place.
        for (std::size_t i = 0; i < tasks.size();) {
            int index = 0;
            if (FAILED(tasks[i]->GetTaskDefinitionID(&index)))
                return false;
            if (KeepsQuestion(index)) {
                ++i;
            } else if (!dropTask(i)) {
                return false;
            }
        }
    } else if (m_nSubKind == 0) {
        // One value per participant: the tasks of the first group stand for them.
        if (tasks.empty())
            return false;
        int firstGroup = 0;
        if (FAILED(tasks.front()->GetGroupID(&firstGroup)))
            return false;
        // Starts at 1 since the front task sets the group. With groups 4, 4, 7, 4 the third task
        // goes.
        for (std::size_t i = 1; i < tasks.size();) {
            int group = 0;
            if (FAILED(tasks[i]->GetGroupID(&group)))
                return false;
            if (group == firstGroup) {
                ++i;
            } else if (!dropTask(i)) {
                return false;
            }
        }
    }

    // Groups and recordings are judged by the tasks left over, so this has to follow the task
    // pass.
    std::vector<int> groupIDs;
    std::vector<int> recordingIDs;
    for (CTavexTaskInfo* task : tasks) {
        int group = 0;
        int recording = 0;
        if (FAILED(task->GetGroupID(&group)) || FAILED(task->GetRecordingID(&recording)))
            return false;
        groupIDs.push_back(group);
        recordingIDs.push_back(recording);
    }
    const CString susName = LoadText(IDS_SURVEY_GROUP_SUS, 0);
    for (std::size_t i = 0; i < groups.size();) {
        int id = 0;
        if (FAILED(groups[i]->GetGroupID(&id)))
            return false;
        if (std::find(groupIDs.begin(), groupIDs.end(), id) == groupIDs.end()) {
            groups[i]->Release();
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The group left for the score gets the score's own name, since its values no longer stand
        // for a single task.
        if (m_nSubKind == 0)
            groups[i]->SetName(susName);
        ++i;
    }
    for (std::size_t i = 0; i < recordings.size();) {
        int id = 0;
        if (FAILED(recordings[i]->GetRecordingID(&id)))
            return false;
        if (std::find(recordingIDs.begin(), recordingIDs.end(), id) == recordingIDs.end()) {
            recordings[i]->Release();
            recordings.erase(recordings.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    return true;
}
