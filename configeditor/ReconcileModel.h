// The value types of reconciling one recording's definitions with another
// study: the rows both sides are listed in, the maps that hold the matches,
// one reconciliation per category, and the results a caller passes in and
// reads back. Plain values, copied by assignment.
// Tests: tests/test_reconcile_model.cpp.
#pragma once

#include <config/SurveyConfig.h>

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <vector>

// What a definition map answers for a key it does not hold.
inline constexpr const WCHAR* kReconcileMissingDefinition = u"QVX_LOAD_DEF_FAILED_QVX";

struct CStudyInfoItem {
    LONG id = 0;        // marker type, task id or score value
    CString name;       // task name; empty for markers and scores
    COLORREF color = 0; // marker or task colour
    CString text;       // marker definition, task description or score name
    DWORD defined = 0;  // 0 only for the free marker types padding a study list
    LONG useCount = 0;  // study side: recordings of the study use it, plus matches made
};

class CStudyInfoItemList
{
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // An index outside the list throws CInvalidArgException*.
    CStudyInfoItem& GetAt(INT_PTR index);
    const CStudyInfoItem& GetAt(INT_PTR index) const;
    // The first row with the id, or -1.
    INT_PTR Find(LONG id) const;
    void Add(const CStudyInfoItem& item) { m_items.push_back(item); }
    bool RemoveAt(INT_PTR index);
    void RemoveAll() { m_items.clear(); }

    // Score lists: the scale's one-based flag; definition lists 0.
    bool oneBased = false;

private:
    std::vector<CStudyInfoItem> m_items;
};

// Pairs in insertion order, each key once; the first mapping of a key stays.
class CTypeToTypeMap
{
public:
    void Add(LONG key, LONG value);
    void Remove(LONG key);
    // -1 when absent.
    LONG Lookup(LONG key) const;
    // The earliest key mapped to the value, or -1.
    LONG ReverseLookup(LONG value) const;
    void ReplaceValue(LONG oldValue, LONG newValue);
    bool Contains(LONG key) const;
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_keys.size()); }
    LONG GetKeyAt(INT_PTR index) const { return m_keys.at(static_cast<std::size_t>(index)); }
    LONG GetValueAt(INT_PTR index) const { return m_values.at(static_cast<std::size_t>(index)); }

private:
    std::vector<LONG> m_keys;
    std::vector<LONG> m_values;
};

class CTypeToDefinitionMap
{
public:
    void Add(LONG key, const CString& text);
    void Remove(LONG key);
    // kReconcileMissingDefinition when absent, so a reader testing for an
    // empty text takes an absent key for a present one: ask Contains first.
    CString Lookup(LONG key) const;
    bool Contains(LONG key) const;
    // Some key holds exactly this text.
    bool ContainsText(const CString& text) const
    {
        for (const CString& definition : m_definitions)
            if (definition == text)
                return true;
        return false;
    }

private:
    std::vector<LONG> m_keys;
    std::vector<CString> m_definitions;
};

class CReconcileObject
{
public:
    virtual ~CReconcileObject() = default;

    bool IsMatched() const { return matched; }
    void SetMatched(bool value) { matched = value; }
    void AddMapping(LONG from, LONG to) { typeMap.Add(from, to); }
    LONG GetMapping(LONG from) const { return typeMap.Lookup(from); }
    LONG FindSource(LONG to) const { return typeMap.ReverseLookup(to); }
    void RemoveMapping(LONG from) { typeMap.Remove(from); }
    void ReplaceMapping(LONG oldTo, LONG newTo) { typeMap.ReplaceValue(oldTo, newTo); }
    void AddDefinition(LONG id, const CString& text) { definitions.Add(id, text); }
    CString GetDefinition(LONG id) const { return definitions.Lookup(id); }
    void RemoveDefinition(LONG id) { definitions.Remove(id); }

    // Marker definitions: recording type to the free study type it defines.
    // Tasks: recording task to the id it is added as.
    CTypeToTypeMap addedMap;
    // Tasks: the study tasks a match took out of the destination list.
    CStudyInfoItemList takenItems;
    // Tasks: an added id to its unique name.
    CTypeToDefinitionMap addedNames;
    bool matched = false;
    // Recording value to study value.
    CTypeToTypeMap typeMap;
    // Markers and tasks: study id to the definition it will carry.
    CTypeToDefinitionMap definitions;
};

class CReconcileResults
{
public:
    virtual ~CReconcileResults() = default;

    CReconcileObject& GetMarkerDefs() { return markerDefs; }
    CReconcileObject& GetMarkerScoreDefs() { return markerScoreDefs; }
    CReconcileObject& GetTaskDefs() { return taskDefs; }
    CReconcileObject& GetTaskScoreDefs() { return taskScoreDefs; }
    const CReconcileObject& GetMarkerDefs() const { return markerDefs; }
    const CReconcileObject& GetMarkerScoreDefs() const { return markerScoreDefs; }
    const CReconcileObject& GetTaskDefs() const { return taskDefs; }
    const CReconcileObject& GetTaskScoreDefs() const { return taskScoreDefs; }
    void SetMarkerDefs(const CReconcileObject& object) { markerDefs = object; }
    void SetMarkerScoreDefs(const CReconcileObject& object) { markerScoreDefs = object; }
    void SetTaskDefs(const CReconcileObject& object) { taskDefs = object; }
    void SetTaskScoreDefs(const CReconcileObject& object) { taskScoreDefs = object; }
    bool IsMarkerDefsMatched() const { return markerDefs.IsMatched(); }
    bool IsMarkerScoreDefsMatched() const { return markerScoreDefs.IsMatched(); }
    bool IsTaskDefsMatched() const { return taskDefs.IsMatched(); }
    bool IsTaskScoreDefsMatched() const { return taskScoreDefs.IsMatched(); }

    const std::vector<CBaseConfigItemAnswer>& GetSurvey() const { return surveyAnswers; }
    void SetSurvey(const std::vector<CBaseConfigItemAnswer>& answers) { surveyAnswers = answers; }
    void SetSurveyDone(bool done = true) { surveyDone = done; }
    bool IsSurveyDone() const { return surveyDone; }
    // Answers are held, or the survey needs none.
    bool IsSurveyMatched() const { return !surveyAnswers.empty() || surveyDone; }
    bool IsComplete() const;

    void SetMarkersOnly(bool value = true) { markersOnly = value; }
    bool IsMarkersOnly() const { return markersOnly; }
    void SetRecordingName(const CString& name) { recordingName = name; }
    const CString& GetRecordingName() const { return recordingName; }
    void SetStudyName(const CString& name) { studyName = name; }
    const CString& GetStudyName() const { return studyName; }
    void ReplaceTaskMapping(LONG oldId, LONG newId) { taskDefs.ReplaceMapping(oldId, newId); }

private:
    CReconcileObject markerDefs;
    CReconcileObject markerScoreDefs;
    CReconcileObject taskDefs;
    CReconcileObject taskScoreDefs;
    std::vector<CBaseConfigItemAnswer> surveyAnswers;
    bool surveyDone = false;
    bool markersOnly = false;
    CString recordingName;
    CString studyName;
};
