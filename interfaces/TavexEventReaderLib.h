// The event readers' component contract, shared by the host and the reader
// libraries: the type library's interfaces in slot order, the reader classes,
// their stream identifiers and the two component categories. Interfaces
// implemented by the host (recording and study) are declared here as well.
#pragma once

#include <platform/com/SafeArray.h>
#include <platform/com/Unknown.h>
#include <platform/com/Variant.h>

struct ITavexEvent;
struct IEnumTavexEvent;
struct ITavexEventStream;
struct ITavexRecording;
struct ITavexProject;
struct IEnumTavexRecording;

inline constexpr GUID LIBID_TavexEventReaderLib = tavex::com::GuidLiteral("{C870B7AE-AE3F-4E6E-9C19-D74EC145DF04}");

// A capture or edits file of a version newer than the reader knows.
constexpr HRESULT TAVEX_E_FILEVERSION = static_cast<HRESULT>(0x80040200u);
// A criteria blob of an unknown version.
constexpr HRESULT TAVEX_E_CRITERIAVERSION = static_cast<HRESULT>(0x80040201u);

struct ITavexEventStream : IUnknown {
    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) PURE;
    STDMETHOD(GetEventCount)(ULONG* pCount) PURE;
    STDMETHOD(GetEventStreamID)(GUID* pStreamID) PURE;
    STDMETHOD(SetRecording)(ITavexRecording* pRecording) PURE;
    STDMETHOD(SetProject)(ITavexProject* pProject) PURE;
    STDMETHOD(ReadEventFile)(BSTR bstrPath) PURE;
    STDMETHOD(GetStreamName)(ULONG localeID, BSTR* pName) PURE;
    STDMETHOD(SetTempDirectory)(BSTR bstrFolder) PURE;
    STDMETHOD(SetStartTime)(VARIANT varTickCount, VARIANT varSysTime) PURE;
};
TAVEX_DEFINE_IID(ITavexEventStream, "{C8CC8AD7-F920-4167-A397-8FAC322D619D}")

struct ITavexSearchableStream : ITavexEventStream {
    STDMETHOD(ShowSearchSetupDialog)(ULONG localeID, VARIANT varWndParent) PURE;
    STDMETHOD(SetSearchCriteria)(SAFEARRAY* pCriteria) PURE;
    STDMETHOD(SetDefaultCriteria)() PURE;
    STDMETHOD(GetSearchCriteria)(SAFEARRAY** ppCriteria) PURE;
    STDMETHOD(RunSearch)(IEnumTavexEvent** ppHits, ULONG* pHitCount) PURE;
    STDMETHOD(GetSearchCriteriaString)(ULONG localeID, BSTR* pText) PURE;
    STDMETHOD(SetSearchTimeRange)(VARIANT_BOOL bAllowAll, VARIANT varStartTimes, VARIANT varEndTimes) PURE;
    STDMETHOD(SetSearchApplications)(VARIANT_BOOL bAllowAll, VARIANT varApps) PURE;
    STDMETHOD(GetItemAttributeCount)(int* pCount) PURE;
    STDMETHOD(GetItemAttributeName)(ULONG localeID, int nIndex, BSTR* pName) PURE;
    STDMETHOD(SetItemAttributeDisplayColID)(int nIndex, int nColID) PURE;
};
TAVEX_DEFINE_IID(ITavexSearchableStream, "{4139705A-7CEF-43CD-BE7B-5FCB7191230F}")

struct ITavexEditableStream : ITavexEventStream {
    STDMETHOD(SetModifiedFileDirectory)(BSTR bstrFolder) PURE;
    STDMETHOD(CreateNewEvent)(VARIANT varTimeStart, VARIANT varTimeEnd, ITavexEvent** ppEvent) PURE;
    STDMETHOD(DeleteEvent)(ITavexEvent* pEvent) PURE;
    STDMETHOD(EditEvent)(ULONG localeID, VARIANT varWndParent, SAFEARRAY* pArrayPlayerTimes, ITavexEvent* pEvent) PURE;
    STDMETHOD(SaveEdits)() PURE;
    STDMETHOD(IsEditPending)(VARIANT_BOOL* pPending) PURE;
    STDMETHOD(UndoLastEdit)() PURE;
    STDMETHOD(RedoLastUndoneEdit)() PURE;
    STDMETHOD(SetUndoLevelLimit)(int* pLimit) PURE;
    STDMETHOD(SetRedoLevelLimit)(int* pLimit) PURE;
    STDMETHOD(GetEventDisplayName)(ULONG localeID, ITavexEvent* pEvent, BSTR* pName) PURE;
    STDMETHOD(GetEventDisplayImage)(ITavexEvent* pEvent, VARIANT* pImage) PURE;
    STDMETHOD(SetEventDisplayName)(ITavexEvent* pEvent, BSTR bstrName) PURE;
    STDMETHOD(SetEventDisplayPath)(ITavexEvent* pEvent, BSTR bstrPath) PURE;
    STDMETHOD(SetEventTimes)(ITavexEvent* pEvent, VARIANT varTimeStart, VARIANT varTimeEnd) PURE;
};
TAVEX_DEFINE_IID(ITavexEditableStream, "{6995B1C2-80CC-469F-9C3C-E50C60CDAD9F}")

struct ITavexEvent : IUnknown {
    STDMETHOD(GetTime)(VARIANT* pVarElapsed, VARIANT* pVarDate) PURE;
    STDMETHOD(GetTimeRange)(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes) PURE;
    STDMETHOD(GetAppTag)(int* pTag) PURE;
    STDMETHOD(GetWndClassTag)(int* pTag) PURE;
    STDMETHOD(GetHWND)(VARIANT* pHwnd) PURE;
    STDMETHOD(GetEventTypeID)(GUID* pTypeID) PURE;
};
TAVEX_DEFINE_IID(ITavexEvent, "{975F418C-AA02-468E-A398-A1BC1381B3FE}")

// What every event of the searchable kinds adds: the text of a result-list
// column (by the host's column id) and the rectangle the player highlights.
struct ITavexSearchableEvent : ITavexEvent {
    STDMETHOD(GetItemAttributeValue)(ULONG localeID, int nColumnID, BSTR* pValue) PURE;
    STDMETHOD(GetEventRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) PURE;
};
TAVEX_DEFINE_IID(ITavexSearchableEvent, "{62925057-535C-4EEE-9685-3010ED75330E}")

// The kind interfaces of the record kinds. Texts come back as new BSTRs, a
// null BSTR when the record has none.
struct ITavexEventKeyb : ITavexSearchableEvent {
    STDMETHOD(GetObjectRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) PURE;
    STDMETHOD(GetKeyInfo)(int* pKeyDatum1, int* pVirtualKey, int* pModifiers, int* pKeyDatum4, int* pKeyFlags) PURE;
};
TAVEX_DEFINE_IID(ITavexEventKeyb, "{F8E9DAB6-4645-43A7-A82D-6AC56ADD108A}")

struct ITavexEventMouse : ITavexSearchableEvent {
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) PURE;
    STDMETHOD(GetPoint)(int* pX, int* pY) PURE;
    STDMETHOD(GetButtonFlags)(int* pFlags) PURE;
    STDMETHOD(GetModifierFlags)(int* pFlags) PURE;
    STDMETHOD(GetTargetHwnd)(VARIANT* pHwnd) PURE;
    STDMETHOD(GetWindowTitle)(BSTR* pTitle) PURE;
    STDMETHOD(GetParentTitle)(BSTR* pTitle) PURE;
};
TAVEX_DEFINE_IID(ITavexEventMouse, "{55BB8B15-E5E5-4778-90D0-C75A9861F29D}")

struct ITavexEventText : ITavexSearchableEvent {
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) PURE;
    STDMETHOD(GetObjectRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) PURE;
    STDMETHOD(GetTextInfo)(int* pLevel, int* pTextDatum2, int* pTextDatum3, int* pTextDatum4) PURE;
    STDMETHOD(GetTargetHwnd)(VARIANT* pHwnd) PURE;
    STDMETHOD(GetText)(BSTR* pText) PURE;
    STDMETHOD(GetWindowTitle)(BSTR* pTitle) PURE;
};
TAVEX_DEFINE_IID(ITavexEventText, "{B47BEB4A-AE9E-451F-9CEF-7E9BC4D00825}")

struct ITavexEventAA : ITavexSearchableEvent {
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) PURE;
    STDMETHOD(GetObjectRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) PURE;
    STDMETHOD(GetEventInfo)(int* pEventID, int* pSecondValue, int* pDepth) PURE;
    STDMETHOD(GetWindowHwnd)(VARIANT* pHwnd) PURE;
    STDMETHOD(GetRelatedHwnd)(VARIANT* pHwnd) PURE;
    STDMETHOD(GetText1)(BSTR* pText) PURE;
    STDMETHOD(GetText2)(BSTR* pText) PURE;
    STDMETHOD(GetText3)(BSTR* pText) PURE;
};
TAVEX_DEFINE_IID(ITavexEventAA, "{AFEE7ECF-713A-4801-B3BD-1C9BE90DBC56}")

// The slots marked unsupported only keep the slot order; they answer E_NOTIMPL.
struct ITavexEventWebPage : ITavexSearchableEvent {
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) PURE;
    STDMETHOD(GetObjectRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) PURE;
    STDMETHOD(GetPageEventFlags)(int* pFlags) PURE;
    STDMETHOD(GetUnsupported2)(VARIANT* pValue1, VARIANT* pValue2, VARIANT* pValue3) PURE;
    STDMETHOD(GetURL)(BSTR* pUrl) PURE;
    STDMETHOD(GetUnsupported1)(VARIANT* pValue) PURE;
    STDMETHOD(GetUnsupported3)(VARIANT* pValue) PURE;
    STDMETHOD(GetUnsupported4)(VARIANT* pValue) PURE;
    STDMETHOD(GetUnsupported5)(VARIANT* pValue) PURE;
    STDMETHOD(GetPageTitle)(BSTR* pTitle) PURE;
};
TAVEX_DEFINE_IID(ITavexEventWebPage, "{79E8074E-D643-4853-AF92-1DB74EF88AE5}")

struct IEnumTavexBase : IUnknown {
    STDMETHOD(Skip)(ULONG nCount) PURE;
    STDMETHOD(Reset)() PURE;
};
TAVEX_DEFINE_IID(IEnumTavexBase, "{B1CAD005-AEA3-4D00-BBE3-DD606AA1007B}")

struct IEnumTavexEvent : IEnumTavexBase {
    STDMETHOD(Next)(ULONG nCount, ITavexEvent** ppEvents, ULONG* pFetched) PURE;
    STDMETHOD(Clone)(IEnumTavexEvent** ppEnum) PURE;
};
TAVEX_DEFINE_IID(IEnumTavexEvent, "{A0DE954C-40B9-47F4-8FC2-F61D990BC4B1}")

// Host side: the recording that owns a set of streams.
struct ITavexRecording : IUnknown {
    STDMETHOD(GetName)(BSTR* pName) PURE;
    STDMETHOD(GetDescription)(BSTR* pDescription) PURE;
    STDMETHOD(GetRecordingUUID)(GUID* pUuid) PURE;
    STDMETHOD(GetDataStream)(GUID* pStreamID, ITavexEventStream** ppStream) PURE;
    STDMETHOD(GetAppTags)(BSTR bstrName, VARIANT_BOOL bFriendlyName, VARIANT* pTags) PURE;
    STDMETHOD(GetAppName)(int nTag, BSTR* pExeName, BSTR* pFriendlyName) PURE;
    STDMETHOD(GetFrameDuration)(VARIANT* pDuration) PURE;
    STDMETHOD(GetRemoteViewerName)(int nTag, BSTR* pName) PURE;
    STDMETHOD(GetChatUserName)(int nTag, BSTR* pName) PURE;
    STDMETHOD(GetTreeviewStreamFolders)(GUID* pStreamID, SAFEARRAY** ppFolders) PURE;
    STDMETHOD(AddTreeviewStreamFolder)(GUID* pStreamID, BSTR bstrPath) PURE;
    STDMETHOD(GetRecordingLength)(VARIANT* pLength) PURE;
    STDMETHOD(WndClassNameToTag)(BSTR bstrName, int* pTag) PURE;
    STDMETHOD(WndClassTagToName)(int nTag, ULONG localeID, VARIANT_BOOL bFriendlyName, BSTR* pName) PURE;
};
TAVEX_DEFINE_IID(ITavexRecording, "{91779701-2890-47F3-9FEE-4FB079A8F718}")

// Host side: the study of a recording.
struct ITavexProject : IUnknown {
    STDMETHOD(GetRecording)(GUID* pRecordingID, ITavexRecording** ppRecording) PURE;
    STDMETHOD(GetAllAppNames)(VARIANT* pNames) PURE;
    STDMETHOD(EnumRecordings)(IEnumTavexRecording** ppEnum) PURE;
    STDMETHOD(GetMarkerStrings)(ULONG localeID, int nMarkerID, BSTR* pType, BSTR* pDefinition) PURE;
    STDMETHOD(GetMarkerScores)(int nMarkerID, SAFEARRAY** ppScores) PURE;
    STDMETHOD(GetMarkerScoreString)(int nMarkerID, int nScore, BSTR* pText) PURE;
    STDMETHOD(GetTaskIDs)(SAFEARRAY** ppTaskIDs) PURE;
    STDMETHOD(GetTaskDefinition)(UINT nTaskID, BSTR* pName, BSTR* pDefinition) PURE;
    STDMETHOD(GetTaskScores)(UINT nTaskID, SAFEARRAY** ppScores) PURE;
    STDMETHOD(GetTaskScoreString)(UINT nTaskID, int nScore, BSTR* pText) PURE;
};
TAVEX_DEFINE_IID(ITavexProject, "{48000048-23DD-426C-843B-D6A888F521FD}")

struct IEnumTavexRecording : IEnumTavexBase {
    STDMETHOD(Next)(ULONG nCount, ITavexRecording** ppRecordings, ULONG* pFetched) PURE;
    STDMETHOD(Clone)(IEnumTavexRecording** ppEnum) PURE;
};
TAVEX_DEFINE_IID(IEnumTavexRecording, "{FE614A21-2396-41A2-AAAF-61F4E6116B4D}")

// Reader classes.
inline constexpr CLSID CLSID_CoMouseEvents = tavex::com::GuidLiteral("{637217E2-B62E-4390-A363-C91FEE81653E}");
inline constexpr CLSID CLSID_CoKeybEvents = tavex::com::GuidLiteral("{7AC18890-FD57-4D9D-8269-16A9D9B2FF2D}");
inline constexpr CLSID CLSID_CoTextEvents = tavex::com::GuidLiteral("{303B04FC-9E5B-4AA7-A20C-149378CFCFD3}");
inline constexpr CLSID CLSID_CoAAEvents = tavex::com::GuidLiteral("{5A6FCA39-C3C7-4715-9511-444A4785E639}");
inline constexpr CLSID CLSID_CoBrowserEvents = tavex::com::GuidLiteral("{EA252B79-808A-4426-BD50-EDDFB1B9E336}");
inline constexpr CLSID CLSID_CoMarkerEvents = tavex::com::GuidLiteral("{5D07EBA3-220A-4B90-A78E-1EE96B9BCD8A}");
inline constexpr CLSID CLSID_CoTaskEvents = tavex::com::GuidLiteral("{DD2F4319-28BB-46EE-8DFA-54269E7CE5D1}");
// The chat reader of the other library.
inline constexpr CLSID CLSID_CoChatEvents = tavex::com::GuidLiteral("{63D0A3A5-290B-4562-952C-3CBA80A59C00}");

// Stream identifiers, also the type identifiers of their events.
inline constexpr GUID GUID_MouseEventStream = tavex::com::GuidLiteral("{87DFC9CA-BFBA-47A0-8A0F-60ED99813CA3}");
inline constexpr GUID GUID_KeybEventStream = tavex::com::GuidLiteral("{008D470B-493C-4974-9BD6-1112D90AC68B}");
inline constexpr GUID GUID_TextEventStream = tavex::com::GuidLiteral("{21351BCA-4590-40FC-B470-F6066D81C59A}");
inline constexpr GUID GUID_AAEventStream = tavex::com::GuidLiteral("{796ADB4D-E4A5-405C-85E0-6A5F57D65CF4}");
inline constexpr GUID GUID_BrowserEventStream = tavex::com::GuidLiteral("{C18F48AF-2DE8-40FD-AA87-DAAC8D198625}");
inline constexpr GUID GUID_MarkerEventStream = tavex::com::GuidLiteral("{84B82AB8-D096-43EF-A043-D30E2382C448}");
inline constexpr GUID GUID_TaskEventStream = tavex::com::GuidLiteral("{D0F89A2B-DF21-47F9-8507-9E538B6A41A7}");

// Every reader class of both libraries implements the first; the host
// enumerates it. Only the marker and task classes register the second.
inline constexpr CATID CATID_TavexEventReaders = tavex::com::GuidLiteral("{4F19F86C-0ABB-421b-B5EE-D5CEFC67DCB8}");
inline constexpr CATID CATID_TavexEditableEventReaders =
    tavex::com::GuidLiteral("{0A67B29C-431F-43a1-B904-45BE45754CDE}");
