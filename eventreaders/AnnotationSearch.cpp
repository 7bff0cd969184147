// Searching the marker and task streams: the scores and tasks worked out
// from the study and the run that hands the hits out.
#include <eventreaders/AnnotationStreams_p.h>
#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/EventEnumerators.h>
#include <eventreaders/EventTexts.h>
#include <search/params/SearchCriteria.h>

#include <platform/com/SafeArray.h>

#include <algorithm>
#include <new>

using namespace tavex::eventreaders;

namespace {

// Ignores case and compares whole texts, so "easy" equals "Easy" but not "Easy task". An empty
// list equals nothing.
bool EqualsOneOf(const CString& text, const std::vector<CString>& texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const CString& candidate) { return candidate.CompareNoCase(text) == 0; });
}

bool Contains(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The consecutive values of a score scale (a VT_I4 array).
std::vector<int> ScaleValues(SAFEARRAY* scale)
{
    std::vector<int> values;
    // These bounds describe an empty array, so the loop adds nothing if they stay unchanged. A
    // scale with bounds 0 to 2 is read at indexes 0, 1 and 2; an element that cannot be read is
    // skipped.
    LONG lower = 0, upper = -1;
    if (!scale || FAILED(SafeArrayGetLBound(scale, 1, &lower)) || FAILED(SafeArrayGetUBound(scale, 1, &upper)))
        return values;
    for (LONG i = lower; i <= upper; ++i) {
        LONG value = 0;
        if (SUCCEEDED(SafeArrayGetElement(scale, &i, &value)))
            values.push_back(static_cast<int>(value));
    }
    return values;
}

// Appends the values of the scale (which it destroys) whose study texts,
// named by scoreText(value, &text), are among the saved texts.
template <class ScoreText>
void AppendNamedScores(SAFEARRAY* scale, const std::vector<CString>& texts, ScoreText scoreText,
                       std::vector<int>& values)
{
    // The score is matched by its text in the current study, so a saved search still finds it when
    // the study gives that text another number. A null scale yields no values, and a value without
    // a readable text is left out.
    for (int value : ScaleValues(scale)) {
        CComBSTR text;
        if (SUCCEEDED(scoreText(value, &text)) && EqualsOneOf(text.ToCString(), texts))
            values.push_back(value);
    }
    SafeArrayDestroy(scale);
}

// The saved texts of the score values, -1 standing for "not set".
template <class Criteria, class ScoreText>
void StoreScoreTexts(Criteria& criteria, const std::vector<int>& values, ScoreText scoreText)
{
    criteria.scoreTexts.clear();
    criteria.scoreNotSet = false;
    // For the values -1 and 2, scoreNotSet becomes true and only the text of 2 is saved. A value
    // whose text cannot be read leaves no text behind.
    for (int value : values) {
        if (value == -1) {
            criteria.scoreNotSet = true;
            continue;
        }
        CComBSTR text;
        if (SUCCEEDED(scoreText(value, &text)))
            criteria.scoreTexts.push_back(text.ToCString());
    }
}

// The study's text of a marker score, and of a score on a task's scale.
auto MarkerScoreText(ITavexProject* project)
{
    // The function returned keeps the bare project pointer and takes no reference, so it must not
    // outlive the caller's use of the project.
    return [project](int value, BSTR* text) { return project->GetMarkerScoreString(0, value, text); };
}

auto TaskScoreText(ITavexProject* project, int task)
{
    return [project, task](int value, BSTR* text) {
        return project->GetTaskScoreString(static_cast<UINT>(task), value, text);
    };
}

// A search pattern as every search takes it: lowered unless case counts.
CString SearchPattern(const CString& text, bool matchCase)
{
    // Only the pattern is prepared here. Matching must be told about case separately, which the
    // marker search does by passing the same textFlags to MatchEventText.
    if (matchCase)
        return text;
    const std::u16string lowered = LowerText(text);
    return CString(lowered.data(), static_cast<int>(lowered.size()));
}

} // namespace

// ---- markers ----

bool CTavexMarkerStream::ResolveScoreStrings()
{
    // The names can only be turned into numbers with a project. RunSearch reports E_FAIL on false,
    // before it has looked at a single event.
    if (!m_project)
        return false;
    std::vector<int> values;
    if (m_criteria.scoreNotSet)
        values.push_back(-1);
    SAFEARRAY* scale = nullptr;
    if (SUCCEEDED(m_project->GetMarkerScores(0, &scale)))
        AppendNamedScores(scale, m_criteria.scoreTexts, MarkerScoreText(m_project), values);
    // Replaced only once the new list is complete, so values from an earlier call never mix with
    // these.
    m_criteria.scoreValues = std::move(values);
    return true;
}

bool CTavexMarkerStream::StoreScoreStrings(const std::vector<int>& values)
{
    if (!m_project)
        return false;
    // Keeps both forms: the texts, from which ResolveScoreStrings later rebuilds the numbers, and
    // the numbers themselves for use until then.
    StoreScoreTexts(m_criteria, values, MarkerScoreText(m_project));
    m_criteria.scoreValues = values;
    return true;
}

// Each criterion whose flag is set must hold; the first that fails rejects the marker. Time is not
// tested here, so RunSearch checks it beforehand. The pattern must already have gone through
// SearchPattern.
bool CTavexMarkerStream::MatchesKindCriteria(const CTavexMarkerEvent& marker, const CString& pattern) const
{
    const MarkerCriteria& c = m_criteria;
    if (c.allEvents)
        return true;
    const LONG type = marker.CSessionAnnotation::GetMarkerType();
    // The range test comes first because shifting a 32-bit value by a negative count or by more
    // than 31 is undefined. Type 5 tests bit 5 of the mask, value 32.
    if ((c.criteriaFlags & kMarkerTestType) && (type < 0 || type > 31 || !(c.typeMask & (1u << type))))
        return false;
    if (c.criteriaFlags & kMarkerTestPlace) {
        const bool observer = (marker.GetFlags() & CSessionAnnotation::FlagObserver) != 0;
        if (!(c.createdInMask & (observer ? kMarkerPlaceRecording : kMarkerPlaceManager)))
            return false;
    }
    if (c.criteriaFlags & kMarkerTestText) {
        // The name and the notes each need their own flag bit as well as a match, and one of the
        // two is enough. With neither bit set, no marker passes the text test.
        const bool inName =
            (c.textFlags & kMarkerTextInName) && MatchEventText(&marker.GetNameText(), &pattern, c.textFlags);
        const bool inNotes =
            (c.textFlags & kMarkerTextInNotes) && MatchEventText(&marker.GetTextNote(), &pattern, c.textFlags);
        if (!inName && !inNotes)
            return false;
    }
    // An empty creator list leaves the markers unfiltered, whereas an empty score list in the next
    // test rejects every marker.
    if ((c.criteriaFlags & kMarkerTestCreator) && !c.creatorNames.empty() &&
        !EqualsOneOf(marker.CSessionAnnotation::GetCreator(), c.creatorNames))
        return false;
    if ((c.criteriaFlags & kMarkerTestScore) && !Contains(c.scoreValues, marker.GetScoreValue()))
        return false;
    return true;
}

STDMETHODIMP CTavexMarkerStream::RunSearch(IEnumTavexEvent** ppHits, ULONG* pHitCount)
{
    if (!ppHits || !pHitCount)
        return E_POINTER;
    *ppHits = nullptr;
    *pHitCount = 0;
    try {
        if (!ResolveScoreStrings())
            return E_FAIL;
        // With no limit on time or kind every marker is a hit, so the stream's ordinary enumerator
        // serves and no hit list is built.
        if (m_allTimes && (m_criteria.allEvents || m_criteria.criteriaFlags == 0)) {
            const HRESULT hr = EnumEvents(ppHits);
            if (SUCCEEDED(hr))
                *pHitCount = static_cast<ULONG>(m_events.size());
            return hr;
        }
        const CString pattern = SearchPattern(m_criteria.text, (m_criteria.textFlags & 1) != 0);
        std::vector<ITavexEvent*> hits;
        for (CTavexMarkerEvent* marker : m_events) {
            // Times are divided by 10000 to get milliseconds: 25,000,000 becomes 2,500. This test
            // also runs when allEvents is set, since that setting lifts only the kind criteria.
            if (!m_allTimes && !TimeRangesAdmitMs(marker->CSessionAnnotation::GetTime() / 10000))
                continue;
            if (MatchesKindCriteria(*marker, pattern))
                hits.push_back(static_cast<ITavexEventMarker*>(marker));
        }
        // Equal sizes mean nothing was filtered out, so the ordinary enumerator is used again. An
        // empty stream also ends up here, with 0 equal to 0.
        if (hits.size() == m_events.size()) {
            const HRESULT hr = EnumEvents(ppHits);
            if (SUCCEEDED(hr))
                *pHitCount = static_cast<ULONG>(m_events.size());
            return hr;
        }
        *ppHits = new CEnumTavexEventArray(hits, 0);
        *pHitCount = static_cast<ULONG>(hits.size());
        return S_OK;
    } catch (const std::bad_alloc&) {
        // Exceptions must not leave a COM method, so running out of memory becomes a result code.
        // The outputs still hold null and 0.
        return E_OUTOFMEMORY;
    }
}

// ---- tasks ----

bool CTavexTaskStream::ResolveScoreStrings()
{
    if (!m_project)
        return false;
    std::vector<int> studyTasks;
    StudyTaskIds(m_project, &studyTasks);
    std::vector<int> ids;
    // Saved task names are turned back into the ids of this study. Two tasks with the same name
    // both get in, and a task without a readable definition is skipped.
    for (int id : studyTasks) {
        CComBSTR name;
        if (SUCCEEDED(m_project->GetTaskDefinition(static_cast<UINT>(id), &name, nullptr)) &&
            EqualsOneOf(name.ToCString(), m_criteria.taskNames))
            ids.push_back(id);
    }
    std::vector<int> values;
    if (m_criteria.scoreNotSet)
        values.push_back(-1);
    SAFEARRAY* scale = nullptr;
    // The first task of the study supplies both the scale and the score texts. The emptiness test
    // must come first, because front() on an empty vector is undefined.
    if (!studyTasks.empty() && SUCCEEDED(m_project->GetTaskScores(static_cast<UINT>(studyTasks.front()), &scale)))
        AppendNamedScores(scale, m_criteria.scoreTexts, TaskScoreText(m_project, studyTasks.front()), values);
    m_criteria.taskIds = std::move(ids);
    m_criteria.scoreValues = std::move(values);
    return true;
}

bool CTavexTaskStream::StoreScoreStrings(const std::vector<int>& taskIds, const std::vector<int>& scoreValues)
{
    if (!m_project)
        return false;
    m_criteria.taskNames.clear();
    for (int id : taskIds) {
        CComBSTR name;
        if (SUCCEEDED(m_project->GetTaskDefinition(static_cast<UINT>(id), &name, nullptr)))
            m_criteria.taskNames.push_back(name.ToCString());
    }
    // Scores are named on the scale of the last chosen task, else the study's first.
    int scaleTask = taskIds.empty() ? -1 : taskIds.back();
    // For the chosen tasks 3 and 8 the scale is that of 8; with none chosen, the first task id of
    // the study takes its place.
    if (taskIds.empty()) {
        std::vector<int> studyTasks;
        StudyTaskIds(m_project, &studyTasks);
        if (!studyTasks.empty())
            scaleTask = studyTasks.front();
    }
    StoreScoreTexts(m_criteria, scoreValues, TaskScoreText(m_project, scaleTask));
    m_criteria.taskIds = taskIds;
    m_criteria.scoreValues = scoreValues;
    return true;
}

bool CTavexTaskStream::MatchesKindCriteria(const CTavexTaskEvent& task) const
{
    // A task that stands for no task of the study is never a hit.
    if (task.GetTaskIdValue() == -1)
        return false;
    if (m_criteria.allEvents)
        return true;
    // Here an empty list means no restriction, for tasks as well as for scores, unlike the score
    // test of the markers.
    if (!m_criteria.taskIds.empty() && !Contains(m_criteria.taskIds, task.GetTaskIdValue()))
        return false;
    if (!m_criteria.scoreValues.empty() && !Contains(m_criteria.scoreValues, task.GetScoreValue()))
        return false;
    return true;
}

STDMETHODIMP CTavexTaskStream::RunSearch(IEnumTavexEvent** ppHits, ULONG* pHitCount)
{
    if (!ppHits || !pHitCount)
        return E_POINTER;
    *ppHits = nullptr;
    *pHitCount = 0;
    std::vector<ITavexEvent*> hits;
    try {
        if (!ResolveScoreStrings())
            return E_FAIL;
        for (CTavexTaskEvent* task : m_events) {
            if (!MatchesKindCriteria(*task))
                continue;
            for (std::size_t s = 0; s < task->SegmentCount(); ++s) {
                // Each segment can give two hits, its start and its end, and each is tested by its
                // own time. A task with two segments gives four hits when all times are allowed,
                // while a segment that begins before an allowed range and ends inside it gives
                // only its end.
                for (const bool isStart : {true, false}) {
                    const LONGLONG time = isStart ? task->SegmentStart(s) : task->SegmentEnd(s);
                    if (!m_allTimes && !TimeRangesAdmitMs(time / 10000))
                        continue;
                    // The slot is made before the object, so growing the vector cannot fail while
                    // a new reference has no owner. If the allocation then fails, the slot stays
                    // null and the cleanup passes over it.
                    hits.push_back(nullptr);
                    hits.back() = new CTavexTaskEventRef(task, static_cast<int>(s), isStart);
                }
            }
        }
        *ppHits = new CEnumTavexEventArray(hits, 0);
        *pHitCount = static_cast<ULONG>(hits.size());
    } catch (const std::bad_alloc&) {
        // Each non-null entry is a reference object created in this call, so this call must
        // release it. The marker search has no such step because its hits point at the stream's
        // own markers.
        for (ITavexEvent* hit : hits) {
            if (hit)
                hit->Release();
        }
        return E_OUTOFMEMORY;
    }
    // The enumerator holds the hits now.
    for (ITavexEvent* hit : hits)
        hit->Release();
    return S_OK;
}
