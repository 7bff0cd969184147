// A richer in-memory host for the marker, task and chat tests: the names of
// a recording's observers and chat users and its tree folders, and a study
// with marker types, task definitions and the two score scales.
#pragma once

#include <eventreaders/testing/FakeHost.h>

#include <vector>

namespace tavex::eventreaders::testing {

class AnnotationRecording : public FakeRecording
{
public:
    // GetRemoteViewerName answers S_OK for these creator tags.
    std::map<int, QString> observers;
    // GetChatUserName answers these tags, E_INVALIDARG for others.
    std::map<int, QString> chatUsers;
    // Tree folders per stream identifier (markers and tasks only).
    std::map<GUID, std::vector<QString>> folders;
    HRESULT addFolderResult = S_OK;
    // The tags GetChatUserName was asked for.
    std::vector<int> chatUserRequests;

    STDMETHOD(GetRemoteViewerName)(int nTag, BSTR* pName) override;
    STDMETHOD(GetChatUserName)(int nTag, BSTR* pName) override;
    STDMETHOD(GetTreeviewStreamFolders)(GUID* pStreamID, SAFEARRAY** ppFolders) override;
    STDMETHOD(AddTreeviewStreamFolder)(GUID* pStreamID, BSTR bstrPath) override;
};

class AnnotationProject : public FakeProject
{
public:
    AnnotationProject();

    // Marker types that have a text: type -> {type text, definition}. A
    // type with an empty definition answers S_FALSE.
    struct MarkerType {
        QString text;
        QString definition;
    };
    std::map<int, MarkerType> markerTypes;
    // The marker scale: consecutive values from lowest with these labels.
    int markerScoreLowest = 1;
    std::vector<QString> markerScoreLabels;

    struct Task {
        QString name;
        QString definition;
    };
    // In definition order.
    std::vector<std::pair<UINT, Task>> tasks;
    int taskScoreLowest = 0;
    std::vector<QString> taskScoreLabels;
    // A task's own scale in place of the shared one.
    std::map<UINT, std::vector<QString>> taskScoreLabelsOf;
    // What the study answers for a task it does not define.
    QString undefinedTaskName = QStringLiteral("Undefined Task");
    bool failTaskDefinitions = false;

    STDMETHOD(GetMarkerStrings)(ULONG localeID, int nMarkerID, BSTR* pType, BSTR* pDefinition) override;
    STDMETHOD(GetMarkerScores)(int nMarkerID, SAFEARRAY** ppScores) override;
    STDMETHOD(GetMarkerScoreString)(int nMarkerID, int nScore, BSTR* pText) override;
    STDMETHOD(GetTaskIDs)(SAFEARRAY** ppTaskIDs) override;
    STDMETHOD(GetTaskDefinition)(UINT nTaskID, BSTR* pName, BSTR* pDefinition) override;
    STDMETHOD(GetTaskScores)(UINT nTaskID, SAFEARRAY** ppScores) override;
    STDMETHOD(GetTaskScoreString)(UINT nTaskID, int nScore, BSTR* pText) override;
};

} // namespace tavex::eventreaders::testing
