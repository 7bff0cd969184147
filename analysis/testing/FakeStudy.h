// An in-memory study for the engine's tests and benchmark: recordings with
// event records of every kind the analyses read (mouse, keystrokes, window
// and dialog events, web page changes, markers, tasks, survey answers), the
// study's marker and task definitions with their score scales, and its
// survey. Streams exist for the kinds whose record lists are set; events are
// made afresh for every Next, as the readers make them. Record lists are
// shared pointers, so recordings can share one list.
#pragma once

#include <interfaces/AnalysisStudy.h>

#include <platform/win/CString.h>

#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tavex::analysis::testing {

// 100-ns units.
constexpr LONGLONG Seconds(double seconds)
{
    return static_cast<LONGLONG>(seconds * 10000000.0);
}

struct MouseRecord {
    LONGLONG time = 0;
    int buttons = 0;
    int x = 0;
    int y = 0;
    int modifiers = 0;
    int appTag = 0;
    CString windowTitle;
    CString parentTitle;
};

struct KeyRecord {
    LONGLONG time = 0;
    int appTag = 0;
};

struct WindowRecord {
    LONGLONG time = 0;
    int eventID = 0x8005;
    int appTag = 0;
    CString text1;
    CString text2;
    CString text3;
    DWORD hwnd = 0;
    DWORD windowHwnd = 0;
    DWORD relatedHwnd = 0;
};

struct WebRecord {
    LONGLONG time = 0;
    int flags = 0x01;
    CString url;
    CString title;
    DWORD hwnd = 0;
};

struct MarkerRecord {
    LONGLONG time = 0;
    int type = 0;
    int score = -1;
    CString creator;
};

struct TaskRecord {
    int id = 0;
    int score = -1;
    std::vector<std::pair<LONGLONG, LONGLONG>> segments;
    CString name;
    CString notes;
};

struct SurveyAnswer {
    int style = 0x1000001;
    int choices = 5;
    // 0-based choice numbers; empty when unanswered.
    std::vector<double> answers;
    // The typed answer or comment.
    CString comment;
};

template <class Record> using Records = std::shared_ptr<std::vector<Record>>;

template <class Record> Records<Record> MakeRecords(std::vector<Record> records = {})
{
    return std::make_shared<std::vector<Record>>(std::move(records));
}

// The text test of the readers' events: flags 1 match case, 2 the whole text.
bool MatchEventText(const CString& candidate, BSTR pattern, int flags);

class CFakeSession final : public IAnalysisSession
{
public:
    CFakeSession(const CString& name, REFGUID uuid);
    CFakeSession(const CFakeSession&) = delete;
    CFakeSession& operator=(const CFakeSession&) = delete;

    CString name;
    CString description;
    GUID uuid{};
    LONGLONG length = Seconds(600);
    Records<MouseRecord> mouse;
    Records<KeyRecord> keys;
    Records<WindowRecord> windows;
    Records<WebRecord> web;
    Records<MarkerRecord> markers;
    Records<TaskRecord> tasks;
    std::shared_ptr<std::vector<SurveyAnswer>> survey;
    // Friendly application name to the tags the recording gives it.
    std::map<QString, std::vector<int>> appTags;
    // Streams handed out, so tests see how often a run reads the recording.
    int streamsHandedOut = 0;
    // Streams whose enumerators fail (E_FAIL) once they have handed out that
    // many events.
    std::map<GUID, std::size_t> failAfter;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetName)(BSTR* pName) override;
    STDMETHOD(GetDescription)(BSTR* pDescription) override;
    STDMETHOD(GetRecordingUUID)(GUID* pUuid) override;
    STDMETHOD(GetDataStream)(GUID* pStreamID, ITavexEventStream** ppStream) override;
    STDMETHOD(GetAppTags)(BSTR bstrName, VARIANT_BOOL bFriendlyName, VARIANT* pTags) override;
    STDMETHOD(GetAppName)(int nTag, BSTR* pExeName, BSTR* pFriendlyName) override;
    STDMETHOD(GetFrameDuration)(VARIANT* pDuration) override;
    STDMETHOD(GetRemoteViewerName)(int nTag, BSTR* pName) override;
    STDMETHOD(GetChatUserName)(int nTag, BSTR* pName) override;
    STDMETHOD(GetTreeviewStreamFolders)(GUID* pStreamID, SAFEARRAY** ppFolders) override;
    STDMETHOD(AddTreeviewStreamFolder)(GUID* pStreamID, BSTR bstrPath) override;
    STDMETHOD(GetRecordingLength)(VARIANT* pLength) override;
    STDMETHOD(WndClassNameToTag)(BSTR bstrName, int* pTag) override;
    STDMETHOD(WndClassTagToName)(int nTag, ULONG localeID, VARIANT_BOOL bFriendlyName, BSTR* pName) override;

    bool FindTask(int taskID, ITavexEventTask** ppTask) override;

private:
    LONG m_ref = 1;
};

class CFakeStudy final : public IAnalysisStudy
{
public:
    CFakeStudy();
    CFakeStudy(const CFakeStudy&) = delete;
    CFakeStudy& operator=(const CFakeStudy&) = delete;

    // A new recording of the study with a GUID of its own.
    std::shared_ptr<CFakeSession> AddSession(const CString& name);

    std::vector<std::shared_ptr<CFakeSession>> sessions;
    // Marker and task score scales with their labels.
    std::vector<int> markerScores{1, 2, 3, 4, 5};
    std::map<int, CString> markerScoreLabels;
    std::map<int, CString> markerDefinitions;
    std::vector<int> taskScores{1, 2, 3};
    std::map<int, CString> taskScoreLabels;
    // Study task id to name and definition.
    std::map<UINT, std::pair<CString, CString>> taskDefinitions;
    std::vector<CString> appNames;
    int surveyType = 1;
    std::vector<CString> surveyTexts;
    std::vector<int> surveyStyles;
    std::vector<ULONG> surveyChoiceCounts;
    // Each question's choice texts (GetSurveyChoices); an empty entry stands
    // for a question without a choice array.
    std::vector<std::vector<CString>> surveyChoices;
    // A survey of n questions of one style and choice count.
    void SetSurvey(int type, int questions, int style, ULONG choices);

    LONG RefCount() const { return m_ref; }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetRecording)(GUID* pRecordingID, ITavexRecording** ppRecording) override;
    STDMETHOD(GetAllAppNames)(VARIANT* pNames) override;
    STDMETHOD(EnumRecordings)(IEnumTavexRecording** ppEnum) override;
    STDMETHOD(GetMarkerStrings)(ULONG localeID, int nMarkerID, BSTR* pType, BSTR* pDefinition) override;
    STDMETHOD(GetMarkerScores)(int nMarkerID, SAFEARRAY** ppScores) override;
    STDMETHOD(GetMarkerScoreString)(int nMarkerID, int nScore, BSTR* pText) override;
    STDMETHOD(GetTaskIDs)(SAFEARRAY** ppTaskIDs) override;
    STDMETHOD(GetTaskDefinition)(UINT nTaskID, BSTR* pName, BSTR* pDefinition) override;
    STDMETHOD(GetTaskScores)(UINT nTaskID, SAFEARRAY** ppScores) override;
    STDMETHOD(GetTaskScoreString)(UINT nTaskID, int nScore, BSTR* pText) override;

    STDMETHOD(GetSurveyQuestionTexts)(LONG reserved, SAFEARRAY** ppTexts) override;
    STDMETHOD(GetSurveyQuestionTypes)(LONG reserved, SAFEARRAY** ppTypes) override;
    STDMETHOD(GetSurveyChoices)(LONG reserved, SAFEARRAY** ppChoices) override;
    STDMETHOD(GetSurveyOption)(LONG reserved, int* pCount) override;
    STDMETHOD(GetSurveyQuestionValues)(LONG reserved, SAFEARRAY** ppCounts) override;
    STDMETHOD(GetSurveyOption2)(LONG reserved, int* pType) override;

    std::shared_ptr<IAnalysisSession> FindAnalysisSession(REFGUID recordingUUID) override;

private:
    LONG m_ref = 1;
    DWORD m_nextGuid = 1;
};

} // namespace tavex::analysis::testing
