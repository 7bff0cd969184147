// A study of the project: one study definition shared by its recordings,
// the recordings in its main folder (the study is that folder) and in
// sub-folders, its saved graphs with their tree folders and the two graph
// files beside the project file, its part of the project file, and the
// tinted marker and task icons of the project tree. Counted: the project's
// list holds one reference, each bound recording one more. Towards the
// readers and the analysis engine it is their ITavexProject, with the
// engine's survey operations (StudyProjectFace.cpp).
// Tests: tests/test_project_document.cpp, tests/test_study.cpp,
// tests/test_study_folders.cpp, tests/test_project_file.cpp.
#pragma once

#include <interfaces/AnalysisStudy.h>
#include <interfaces/ProjectClip.h>
#include <project/SorvaneSessionFolder.h>

#include <config/StudyConfig.h>
#include <interfaces/TavexEventReaderLib.h>

#include <platform/com/Guid.h>
#include <platform/win/WinTypes.h>

#include <QImage>

#include <memory>
#include <vector>

class CReconcileDlg;
class CReconcileResults;
class CStudyInfoItemList;
class CReportClip;

// Tree folder kinds of the items a study files.
constexpr DWORD kTreeFolderMarkers = 0x4;
constexpr DWORD kTreeFolderSegments = 0x40;
constexpr DWORD kTreeFolderTitleClips = 0x200;
constexpr DWORD kTreeFolderTitleClipsProject = 512;
constexpr DWORD kTreeFolderVideoClips = 0x800;
constexpr DWORD kTreeFolderGraphs = 0x80000;
constexpr DWORD kTreeFolderTasks = 0x100000;

// Icon resources: marker variants and task icons.
constexpr UINT IDB_MARKER_PLAIN = 525;
constexpr UINT IDB_MARKER_AUDIO = 549;
constexpr UINT IDB_MARKER_TEXT = 550;
constexpr UINT IDB_MARKER_TEXT_AUDIO = 551;
constexpr UINT IDB_TASK = 1015;
constexpr UINT IDB_TASK_TEXT = 1017;
constexpr UINT IDB_TASK_UNDEFINED = 1066;

// The version the project writes the graph file with.
constexpr DWORD kGraphFileVersion = 0x20000;

class CTavexStudy : public IAnalysisStudy, public CSorvaneSessionFolder
{
public:
    // One reference (the creator's), empty definition, modified flag clear.
    CTavexStudy();
    CTavexStudy(const CTavexStudy&) = delete;
    CTavexStudy& operator=(const CTavexStudy&) = delete;

    // ---- IUnknown and ITavexProject ----
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    // The last Release destroys the study.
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
    // ---- the analysis engine's survey operations and look-up ----
    STDMETHOD(GetSurveyQuestionTexts)(LONG reserved, SAFEARRAY** ppTexts) override;
    STDMETHOD(GetSurveyQuestionTypes)(LONG reserved, SAFEARRAY** ppTypes) override;
    STDMETHOD(GetSurveyChoices)(LONG reserved, SAFEARRAY** ppChoices) override;
    STDMETHOD(GetSurveyOption)(LONG reserved, int* pCount) override;
    STDMETHOD(GetSurveyQuestionValues)(LONG reserved, SAFEARRAY** ppCounts) override;
    STDMETHOD(GetSurveyOption2)(LONG reserved, int* pType) override;
    std::shared_ptr<IAnalysisSession> FindAnalysisSession(REFGUID recordingUUID) override;

    // ---- definition ----
    CStudyConfig& GetStudyConfig() { return m_config; }
    const CStudyConfig& GetStudyConfig() const { return m_config; }
    const GUID& GetStudyGUID() const { return m_config.m_guid; }
    void SetStudyGUID(const GUID& guid) { m_config.SetStudyGUID(guid); }
    // Copies identity, texts, scales, marker and task definitions and the
    // survey; the icons are rebuilt on the next request. True when every
    // part was copied.
    bool SetStudyConfig(const CStudyConfig& source);
    UINT CompareConfig(const CStudyConfig& other) const { return m_config.CompareWith(other); }
    // The StudyConfig section alone; the modified flag stays as it is.
    bool WriteConfigXml(QVXXmlString& document);

    void SetModified(bool modified = true) { m_modified = modified; }
    // The study's flag, a sub-folder's or any recording's.
    bool IsModified() const;
    void ResetImages();

    // ---- folder overrides ----
    int GetSessionCount() const override;
    // Binds the recording to this study, then the folder's own add.
    void AddSession(const std::shared_ptr<QVXSorvaSession>& session, bool markModified) override;
    // The main folder and then every sub-folder.
    void Close() override;
    // Also names the study's definition.
    void SetName(LPCWSTR name, bool markModified) override;

    // ---- recordings ----
    // The main folder, then each sub-folder in order.
    std::shared_ptr<QVXSorvaSession> FindSession(const GUID& guid) const;
    bool GetAllSessions(std::vector<std::shared_ptr<QVXSorvaSession>>& sessions) const;
    // Into the main folder or one of the sub-folders; false for another folder.
    bool AddSessionToFolder(const std::shared_ptr<QVXSorvaSession>& session, CSorvaneSessionFolder* folder);
    // From the main folder, else the first sub-folder that holds it; the
    // study is then marked modified when asked.
    bool RemoveSession(const QVXSorvaSession* session, bool markModified);
    bool IsFolderOfStudy(const CSorvaneSessionFolder* folder) const;
    bool AddSubFolder(const std::shared_ptr<CSorvaneSessionFolder>& folder);
    bool RemoveSubFolder(const std::shared_ptr<CSorvaneSessionFolder>& folder);
    const std::vector<std::shared_ptr<CSorvaneSessionFolder>>& GetSubFolders() const { return m_subFolders; }
    void GetSubFolders(std::vector<std::shared_ptr<CSorvaneSessionFolder>>& folders, bool append) const;
    // Orders the GUIDs by their recordings' names (case-sensitive, code
    // unit by code unit, empty names first); false when one has no
    // recording here.
    bool SortSessionGuidsByName(std::vector<GUID>& guids) const;

    // ---- graphs ----
    // Appends; files its folder, marks modified, announces graphs and selects
    // the graph's node in the active tree.
    void AddGraph(const std::shared_ptr<IProjectClip>& graph);
    void RemoveGraph(const std::shared_ptr<IProjectClip>& graph);
    const std::vector<std::shared_ptr<IProjectClip>>& GetGraphs() const { return m_graphs; }
    bool HasGraph(const IProjectClip* graph) const;
    bool GetGraphNames(CStringArray& names) const;
    std::shared_ptr<IProjectClip> FindGraphByName(LPCWSTR name) const;
    // With no path a copy of all; else those whose folder equals it (no case).
    void GetGraphsInFolder(std::vector<std::shared_ptr<IProjectClip>>& graphs, LPCWSTR path) const;
    // Sets a graph's folder and marks the study modified.
    void SetItemFolder(IProjectClip* graph, LPCWSTR path);

    // The graph files beside the project file, named by the study's GUID.
    bool GetGraphFilePath(LPCWSTR folder, CString& path, bool folderList) const;
    // Reads the graphs up to the first that cannot be read (those before
    // stay) and then names the file in a message; false unless the whole
    // file was read.
    bool LoadGraphs(LPCWSTR projectFolder);
    // A file that held unreadable graphs is first renamed to
    // "<name>.unreadable" (or "<name> (2).unreadable", ...); when that
    // fails, nothing is written and the save fails.
    bool SaveGraphs(LPCWSTR projectFolder, DWORD version);
    bool HasUnreadableGraphFile() const { return m_graphFileUnreadable; }
    bool LoadGraphFolders(LPCWSTR projectFolder, DWORD kind);
    bool SaveGraphFolders(LPCWSTR projectFolder, DWORD kind);

    // ---- graph folders (kind 0x80000; kind 512 goes to the project) ----
    void AddStudyTreeFolder(LPCWSTR path, DWORD kind);
    void RemoveStudyTreeFolder(LPCWSTR path, DWORD kind);
    bool RenameStudyTreeFolder(LPCWSTR oldPath, LPCWSTR newPath, DWORD kind);
    void RebuildStudyTreeFolders(DWORD kind);
    // Plain prefix test; an empty path is always there.
    bool HasStudyTreeFolder(LPCWSTR path, DWORD kind) const;
    const CStringArray& GetGraphFolders() const { return m_graphFolders; }

    // ---- tree facade (StudyTree.cpp): a known recording GUID forwards to the
    // recording, any other means the study level ----
    void AddTreeFolder(const GUID& recording, LPCWSTR path, DWORD kind);
    void RebuildTreeFolders(const GUID& recording, DWORD kind);
    void RemoveTreeFolder(const GUID& recording, LPCWSTR path, DWORD kind);
    bool RenameTreeFolder(const GUID& recording, LPCWSTR oldPath, LPCWSTR newPath, DWORD kind);
    // Empty path: true; kind 512: the project's title clip folders.
    bool HasTreeFolder(const GUID& recording, LPCWSTR path, DWORD kind) const;
    // A video clip of the recording moves to the folder.
    void SetSessionItemFolder(const GUID& recording, IProjectClip* clip, LPCWSTR path);
    void SetItemFolderShared(const std::shared_ptr<IProjectClip>& graph, LPCWSTR path)
    {
        SetItemFolder(graph.get(), path);
    }
    // A project item (a title clip) moves; the project is marked modified.
    void SetProjectItemFolder(IProjectClip* clip, LPCWSTR path);
    // Null path: all; else folders equal without regard to case. The array
    // is left as it was for an unknown recording.
    void GetVideoClipsInFolder(const GUID& recording, std::vector<std::shared_ptr<IProjectClip>>& clips,
                               LPCWSTR path) const;
    // The open project's title clips in the folder; else emptied.
    void GetTitleClipsInFolder(std::vector<std::shared_ptr<IProjectClip>>& clips, LPCWSTR path) const;
    // Kind 512 makes a title clip (the editor may cancel: out stays empty).
    void CreateItem(const GUID& recording, std::shared_ptr<IProjectClip>& out, DWORD kind, LONGLONG first,
                    LONGLONG second, LPCWSTR folder);
    void CreateTitleClip(std::shared_ptr<IProjectClip>& out, LONGLONG first, LONGLONG second, LPCWSTR folder);
    // 100-ns units; 0 for an unknown recording.
    LONGLONG GetSessionDuration(const GUID& recording, bool recompute) const;

    // ---- task lists for graph definitions ----
    bool IsTaskInSessions(LONG taskId, const std::vector<GUID>& recordings) const;
    // The definition's task ids that one of the recordings uses.
    bool GetTaskIdsUsedBy(CArray<LONG, LONG>& ids, const std::vector<GUID>& recordings) const;
    bool GetUsedTaskIds(CArray<LONG, LONG>& ids) const;

    // ---- reconciling a recording with another study (StudyReconcile.cpp) ----
    // Called on the recording's own study: lists what the recording uses and
    // what the target defines and uses, runs the automatic matching and,
    // with apply, asks the user for what is left and rewrites the recording
    // and the target in the target's terms. True when the results are
    // complete (the recording may then join the target).
    bool ReconcileSessionDefinitions(CTavexStudy* target, CReconcileResults& results,
                                     const std::shared_ptr<QVXSorvaSession>& recording, int position, int count,
                                     bool apply);
    // Shows the dialog unless the results are complete; complete results
    // renumber the recording's markers and tasks, add the definitions it
    // keeps as new to the target and give it answers to the target's survey.
    static void ApplyReconcileResults(CReconcileResults& results, CReconcileDlg& dialog, QVXSorvaSession& recording,
                                      CTavexStudy* target, const CStudyInfoItemList& markerList,
                                      const CStudyInfoItemList& taskList);

    // ---- icons ----
    // Types 0-26; null for others or when the artwork cannot be loaded.
    const QImage* GetMarkerImage(int type, bool hasText, bool hasAudio);
    const QImage* GetTaskImage(LONG taskId, bool hasText);
    bool IsMarkerImageCacheLoaded() const;
    // Grey pixels (equal, non-zero red, green and blue) scaled into the
    // colour (0xFFRRGGBB); others unchanged, alpha kept.
    static void TintGreyPixels(QImage& image, QRgb color);

    // ---- project file ----
    // The Study element. Every element is written; false when the
    // definition or a recording failed to write, and then the study stays
    // modified.
    bool WriteXml(QVXXmlString& document);
    // From the Study element's content; 0 or a SessionError.
    int ReadXml(QVXXmlString& content);

protected:
    ~CTavexStudy() override;
    // The definition's section; a seam for a definition that cannot be written.
    virtual bool WriteStudyConfigSection(QVXXmlString& document);

private:
    bool LoadMarkerImages();
    bool LoadTaskImages();

    LONG m_refCount = 1;
    CStudyConfig m_config;
    std::vector<std::shared_ptr<CSorvaneSessionFolder>> m_subFolders;
    std::vector<std::shared_ptr<IProjectClip>> m_graphs;
    // The graph file held graphs that could not be read: the next save sets
    // it aside first.
    bool m_graphFileUnreadable = false;
    CStringArray m_graphFolders;
    QImage m_markerImages[4][27];
    bool m_markerImagesLoaded = false;
    QImage m_taskImages[3];
    bool m_taskImagesLoaded = false;
};
