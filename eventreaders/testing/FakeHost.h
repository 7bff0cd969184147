// An in-memory host for the readers' tests: a recording and its study with
// the values the readers ask of them. Calls the readers do not make yet
// answer E_NOTIMPL. Reference counts are visible so tests can check that
// streams give back what they hold.
#pragma once

#include <interfaces/TavexEventReaderLib.h>

#include <QString>

#include <map>

namespace tavex::eventreaders::testing {

class FakeRecording : public ITavexRecording
{
public:
    FakeRecording();
    FakeRecording(const FakeRecording&) = delete;
    FakeRecording& operator=(const FakeRecording&) = delete;

    QString name = QStringLiteral("Participant 1");
    QString description = QStringLiteral("First session");
    GUID uuid{};
    // GetFrameDuration: VT_I8 in 100-ns units, unless frameDurationType says otherwise.
    LONGLONG frameDuration = 666666;
    VARTYPE frameDurationType = VT_I8;
    HRESULT frameDurationResult = S_OK;
    LONGLONG recordingLength = 600000000;
    struct AppNames {
        QString exeName;
        QString friendlyName;
    };
    std::map<int, AppNames> apps;
    // How many times a stream asked for the frame duration.
    int frameDurationCalls = 0;

    LONG refCount() const { return m_refCount; }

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

private:
    // Lives on the test's stack; the count only shows who holds it.
    LONG m_refCount = 1;
};

class FakeProject : public ITavexProject
{
public:
    FakeProject() = default;
    FakeProject(const FakeProject&) = delete;
    FakeProject& operator=(const FakeProject&) = delete;

    // GetRecording answers these by their GUID.
    std::map<GUID, ITavexRecording*> recordings;

    LONG refCount() const { return m_refCount; }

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

private:
    LONG m_refCount = 1;
};

} // namespace tavex::eventreaders::testing
