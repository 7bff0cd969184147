// The criteria sentences and validation rules of markers and tasks, and how
// their criteria objects take and give back a stream's criteria.
#include <eventreaders/AnnotationCriteriaParams.h>

#include <eventreaders/ModuleState.h>

#include <resources/eventreader/annotation_ids.h>
#include <resources/eventreader/eventreader_ids.h>

#include <platform/com/SafeArray.h>
#include <platform/win/MessageBox.h>
#include <platform/win/StringTable.h>

using namespace tavex::eventreaders;

namespace {

// Most words are in the module's default language; the score parts and the
// validation messages in the caller's.
CString Word(UINT id, LANGID language = LANG_ENGLISH_US)
{
    // An id with no text yields an empty string, so a missing resource leaves a gap in the
    // sentence instead of failing the call.
    const LPCWSTR text = FindStringResource(id, language);
    return text ? CString(text) : CString();
}

// Starts each further condition on its own indented line below the noun.
constexpr LPCWSTR kNextLine = u"\n   ";

// Appending keeps the caller's text and always adds one space, even when that text is empty;
// otherwise whatever out held is discarded.
void Begin(CString& out, bool append)
{
    if (append)
        out += u' ';
    else
        out.Empty();
}

// With markup the same token stands before and after the noun, so both additions must stay paired.
void AddNoun(CString& out, UINT id, bool markup, LANGID language = LANG_ENGLISH_US)
{
    if (markup)
        out += u"#h";
    out += Word(id, language);
    if (markup)
        out += u"#h";
}

// The resource text itself is the format string, so it must hold exactly one string placeholder;
// Counted needs an integer one in the same way.
CString Formatted(UINT id, LANGID language, LPCWSTR value)
{
    CString text;
    text.Format(Word(id, language).GetString(), value);
    return text;
}

CString Counted(UINT id, LANGID language, int count)
{
    CString text;
    text.Format(Word(id, language).GetString(), count);
    return text;
}

// "a score of ..." for the chosen values; label answers the text of one
// value from the study.
template <class Label> CString ScorePhrase(const std::vector<int>& values, LANGID language, Label label)
{
    // The order of the tests matters: front() may only be read once the list is known not to be
    // empty. For example, {} reads as none selected, {2, 5} as a count of 2, {-1} as score not
    // set, and {3} asks label for its text.
    if (values.empty())
        return Formatted(IDS_ANN_SCORE_OF, language, Word(IDS_ANN_NONE_SELECTED, language).GetString());
    if (values.size() > 1)
        return Counted(IDS_ANN_SCORE_VALUES_SELECTED, language, static_cast<int>(values.size()));
    if (values.front() == -1)
        return Formatted(IDS_ANN_SCORE_OF, language, Word(IDS_ANN_SCORE_NOT_SET, language).GetString());
    CComBSTR text;
    // Callers rely on this fallback: their label returns a failure code when there is no project,
    // and the sentence then says only that a single score is selected.
    if (FAILED(label(values.front(), &text)))
        return Word(IDS_ANN_SCORE_SINGLE_SELECTED, language);
    return Formatted(IDS_ANN_SCORE_OF, language, text.ToCString().GetString());
}

// Always returns false, so a failed rule can show its message and end the validation in one return
// statement.
bool Refuse(bool showMessage, UINT messageId, LANGID language)
{
    if (showMessage)
        AfxMessageBox(Word(messageId, language), MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace

// Markers

bool CMarkerSearchParam::DescribeWithProject(CString& out, bool markup, bool append, ITavexProject* project,
                                             ULONG localeID) const
{
    const LANGID language = LanguageOfLocale(localeID);
    Begin(out, append);
    // Criteria that test nothing admit every marker.
    if (IsAllowAll() || m_criteriaFlags == 0) {
        out += Word(IDS_CRIT_ALL) + u' ';
        AddNoun(out, IDS_ANN_MARKERS, markup);
        return true;
    }
    out += Word(IDS_CRIT_SPECIFIC) + u' ';
    AddNoun(out, IDS_ANN_MARKERS, markup);

    // A set flag with an empty list adds no line here, though the sentence has already said
    // "specific"; ValidateMarkerCriteria is what rejects that state.
    if ((m_criteriaFlags & kMarkerTestType) && !m_markerTypes.empty()) {
        out += kNextLine;
        if (m_markerTypes.size() > 1) {
            out += Word(IDS_ANN_OF_MULTIPLE_TYPES);
            out.AppendFormat(u" (%u)", static_cast<unsigned>(m_markerTypes.size()));
        } else {
            out += Word(IDS_ANN_OF_MARKER_TYPE);
            CComBSTR typeText;
            // Without a project, or when the lookup fails, the phrase stays without the type's
            // name and the description still succeeds.
            if (project && SUCCEEDED(project->GetMarkerStrings(localeID, static_cast<int>(m_markerTypes.front()),
                                                               &typeText, nullptr)))
                out += u' ' + typeText.ToCString();
        }
    }
    // Unlike the types and creators, an empty score list is not skipped, because ScorePhrase has
    // its own wording for it.
    if (m_criteriaFlags & kMarkerTestScore) {
        out += kNextLine;
        out += Word(IDS_CRIT_WITH) + u' ';
        out += ScorePhrase(m_scoreValues, language, [&](int value, BSTR* text) {
            return project ? project->GetMarkerScoreString(0, value, text) : E_FAIL;
        });
    }
    if ((m_criteriaFlags & kMarkerTestCreator) && !m_creatorNames.empty()) {
        out += kNextLine;
        if (m_creatorNames.size() > 1) {
            out += Word(IDS_ANN_BY_MULTIPLE_CREATORS);
            out.AppendFormat(u" (%u)", static_cast<unsigned>(m_creatorNames.size()));
        } else {
            out += Word(IDS_ANN_CREATED_BY) + u' ' + m_creatorNames.front();
        }
    }
    if ((m_criteriaFlags & kMarkerTestPlace) && m_creationPlace != 0) {
        out += kNextLine;
        out += Word(IDS_ANN_CREATED_IN) + u' ';
        // Remembered so that the "or" appears only when both places are set; one place alone is
        // named without it.
        const bool manager = (m_creationPlace & kMarkerPlaceManager) != 0;
        if (manager)
            out += Word(IDS_ANN_PLACE_MANAGER);
        if (m_creationPlace & kMarkerPlaceRecording) {
            if (manager)
                out += u' ' + Word(IDS_CRIT_OR) + u' ';
            out += Word(IDS_ANN_PLACE_OBSERVER);
        }
    }
    if ((m_criteriaFlags & kMarkerTestText) && !m_searchText.IsEmpty()) {
        const CString quote = Word(IDS_CRIT_QUOTE);
        out += kNextLine;
        out += Word(IDS_CRIT_WITH) + u' ' + Word(IDS_CRIT_THE_LOWER) + u' ' + Word(IDS_CRIT_TEXT) + u' ' + quote +
               m_searchText + quote + u' ' + Word(IDS_ANN_IN_THE_MARKER);
        // Only the name and notes bits are put into words. With both set the line ends in name
        // "or" notes; with neither it ends after the marker phrase.
        const bool name = (m_searchField & kMarkerFieldName) != 0;
        if (name)
            out += u' ' + Word(IDS_ANN_NAME);
        if (m_searchField & kMarkerFieldNotes) {
            if (name)
                out += u' ' + Word(IDS_CRIT_OR);
            out += u' ' + Word(IDS_ANN_NOTES);
        }
    }
    return true;
}

// Checks each condition only if its flag is set and stops at the first failure, so at most one
// message appears. Criteria that allow everything pass whatever the other fields hold.
bool CMarkerSearchParam::ValidateMarkerCriteria(ULONG localeID, bool showMessage) const
{
    if (IsAllowAll())
        return true;
    const LANGID language = LanguageOfLocale(localeID);
    // Only the two lowest bits count as a place; a mask with just higher bits set is refused like
    // an empty one.
    if ((m_criteriaFlags & kMarkerTestPlace) && !(m_creationPlace & 3))
        return Refuse(showMessage, IDS_ANN_SELECT_PLACE, language);
    // An empty search text passes even with no field chosen, matching the description, which
    // leaves the text condition out then.
    if ((m_criteriaFlags & kMarkerTestText) && !m_searchText.IsEmpty() && m_searchField == 0)
        return Refuse(showMessage, IDS_CRIT_SELECT_CRITERIA, language);
    if ((m_criteriaFlags & kMarkerTestType) && m_markerTypes.empty())
        return Refuse(showMessage, IDS_ANN_SELECT_MARKER_TYPE, language);
    if ((m_criteriaFlags & kMarkerTestScore) && m_scoreValues.empty())
        return Refuse(showMessage, IDS_ANN_SELECT_SCORE, language);
    if ((m_criteriaFlags & kMarkerTestCreator) && m_creatorNames.empty())
        return Refuse(showMessage, IDS_ANN_SELECT_CREATOR, language);
    return true;
}

void CMarkerSearchParam::FromStreamCriteria(const MarkerCriteria& criteria)
{
    SetAllowAll(criteria.allEvents);
    // Bit 0 is taken as it is, bit 1 is inverted. A textFlags value of 3 gives case sensitive and
    // no substrings, and ToStreamCriteria turns that back into 3.
    m_caseSensitive = (criteria.textFlags & 1) != 0;
    m_allowSubstring = (criteria.textFlags & 2) == 0;
    m_markerTypes.clear();
    // Unpacks the mask into a list in ascending order: 0x5 becomes {0, 2}. Bits above 26 are
    // dropped and do not come back in ToStreamCriteria.
    for (DWORD type = 0; type <= 26; ++type) {
        if (criteria.typeMask & (1u << type))
            m_markerTypes.push_back(type);
    }
    m_creatorNames = criteria.creatorNames;
    m_criteriaFlags = criteria.criteriaFlags;
    m_creationPlace = criteria.createdInMask;
    m_searchText = criteria.text;
    m_searchField = ((criteria.textFlags & kMarkerTextInName) ? kMarkerFieldName : 0) |
                    ((criteria.textFlags & kMarkerTextInNotes) ? kMarkerFieldNotes : 0) |
                    ((criteria.textFlags & kMarkerTextChosen) ? kMarkerFieldChosen : 0);
    m_scoreValues = criteria.scoreValues;
}

void CMarkerSearchParam::ToStreamCriteria(MarkerCriteria& criteria) const
{
    criteria.allEvents = IsAllowAll();
    // Built afresh from the fields, so any other bit that textFlags held before is lost.
    criteria.textFlags = (m_caseSensitive ? 1u : 0u) | (m_allowSubstring ? 0u : 2u) |
                         ((m_searchField & kMarkerFieldName) ? kMarkerTextInName : 0) |
                         ((m_searchField & kMarkerFieldNotes) ? kMarkerTextInNotes : 0) |
                         ((m_searchField & kMarkerFieldChosen) ? kMarkerTextChosen : 0);
    criteria.typeMask = 0;
    // Order and duplicates don't matter: {2, 0, 2} gives 0x5. The limit matches FromStreamCriteria
    // and also keeps the shift below the width of the mask, beyond which it would be undefined.
    for (DWORD type : m_markerTypes) {
        if (type <= 26)
            criteria.typeMask |= 1u << type;
    }
    criteria.creatorNames = m_creatorNames;
    criteria.criteriaFlags = m_criteriaFlags;
    criteria.createdInMask = m_creationPlace;
    criteria.text = m_searchText;
    criteria.scoreValues = m_scoreValues;
}

// Tasks

bool CTaskSearchParam::DescribeWithProject(CString& out, bool markup, bool append, ITavexProject* project,
                                           ULONG localeID) const
{
    // Unlike the marker sentence, every word here is taken in the caller's language.
    const LANGID language = LanguageOfLocale(localeID);
    Begin(out, append);
    // Tasks have no criteria flags; an empty list itself means that nothing is tested.
    if (IsAllowAll() || (m_taskIds.empty() && m_scoreValues.empty())) {
        out += Word(IDS_CRIT_ALL, language) + u' ';
        AddNoun(out, IDS_ANN_TASKS, markup, language);
        return true;
    }
    // With scores but no task ids the sentence speaks of all tasks and the score line below
    // narrows it.
    out += Word(m_taskIds.empty() ? IDS_CRIT_ALL : IDS_CRIT_SPECIFIC, language) + u' ';
    AddNoun(out, IDS_ANN_TASKS, markup, language);
    if (m_taskIds.size() > 1) {
        out += u' ' + Counted(IDS_ANN_TYPES_SELECTED, language, static_cast<int>(m_taskIds.size()));
    } else if (m_taskIds.size() == 1) {
        CComBSTR name;
        const bool named =
            project && SUCCEEDED(project->GetTaskDefinition(static_cast<UINT>(m_taskIds.front()), &name, nullptr));
        const CString value = named ? name.ToCString() : Word(IDS_ANN_UNKNOWN_TYPE, language);
        out += u' ' + Formatted(IDS_ANN_TYPE_IS, language, value.GetString());
    }
    // At least one list is filled here, so the score line is always written; with task ids alone
    // it reads as any score.
    out += kNextLine;
    out += Word(IDS_CRIT_WITH, language) + u' ';
    if (m_scoreValues.empty()) {
        out += Word(IDS_ANN_ANY_SCORE, language);
        return true;
    }
    // Scores are read on the scale of the study's first task.
    out += ScorePhrase(m_scoreValues, language, [&](int value, BSTR* text) -> HRESULT {
        if (!project)
            return E_FAIL;
        SAFEARRAY* ids = nullptr;
        if (FAILED(project->GetTaskIDs(&ids)) || !ids)
            return E_FAIL;
        ULONG first = 0;
        LONG lower = 0;
        // The lower bound is asked for because a SAFEARRAY need not start at 0. An array without
        // elements makes the element call fail, which leads to the general score wording.
        HRESULT hr = SafeArrayGetLBound(ids, 1, &lower);
        if (SUCCEEDED(hr))
            hr = SafeArrayGetElement(ids, &lower, &first);
        // The array belongs to this function once received, so it is released on success and
        // failure alike; the id has already been copied into first.
        SafeArrayDestroy(ids);
        return SUCCEEDED(hr) ? project->GetTaskScoreString(first, value, text) : hr;
    });
    return true;
}

// Both lists are taken over even when all events are allowed, so a chosen selection survives the
// round trip through ToStreamCriteria.
void CTaskSearchParam::FromStreamCriteria(const TaskCriteria& criteria)
{
    SetAllowAll(criteria.allEvents);
    m_taskIds = criteria.taskIds;
    m_scoreValues = criteria.scoreValues;
}

void CTaskSearchParam::ToStreamCriteria(TaskCriteria& criteria) const
{
    criteria.allEvents = IsAllowAll();
    criteria.taskIds = m_taskIds;
    criteria.scoreValues = m_scoreValues;
}
