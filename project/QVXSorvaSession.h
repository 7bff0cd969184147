// One recording of the open project: its identity and folders (RO_DATA the
// unpacked package, MOD_DATA the analyst's edits, TMP_DATA caches), the
// configuration sections its summary holds, its media files per segment
// with their time base, the event-reader streams, its segments, video
// clips, tree folders and survey answers, and the error codes of project and
// recording operations with their texts. Load, save and unload are in
// QVXSorvaSessionLoad.cpp and QVXSorvaSessionSave.cpp, the media rules in
// QVXSorvaSessionMedia.cpp, the tree folders in QVXSorvaSessionFolders.cpp,
// the component face in QVXSorvaSessionFace.cpp.
// Tests: tests/test_recording_*.cpp, tests/test_session_errors.cpp,
// tests/test_project_document.cpp.
#pragma once

#include <interfaces/AnalysisStudy.h>
#include <interfaces/HostServices.h>
#include <interfaces/ProjectClip.h>
#include <project/RecordingTaskFace.h>
#include <annotations/SessionAnnotation.h>

#include <config/QVXSorvaHWConfig.h>
#include <config/QVXSorvaSessConfig.h>
#include <config/QVXSorvaSessMetaConfig.h>
#include <config/QVXSorvaSessSummary.h>
#include <config/StudyConfig.h>
#include <config/SurveyConfig.h>

#include <search/SearchListManager.h>

#include <platform/com/ComPtr.h>
#include <platform/com/Guid.h>
#include <platform/win/Archive.h>
#include <platform/win/CString.h>

#include <atomic>
#include <memory>
#include <vector>

class CManagerProject;
class CProgressScope;
class CQueryArray;
class CWMVStreamSplit;
class QImage;
class QVXXmlString;

class QVXSorvaSession : public IAnalysisSession, public CSearchListManagerListener
{
public:
    // Results of project and recording operations; 0 is success.
    enum SessionError : int {
        SE_NO_ERROR = 0,
        SE_NOT_OPEN = 1,
        SE_PATHS_ALREADY_SET = 2,
        SE_PATHS_NOT_SET = 3,
        SE_NEEDS_SAVE = 4,
        SE_DAMAGED_FILE = 5,
        SE_DOCUMENT_SET = 6,
        SE_TEMP_FILE_SET = 7,
        SE_INVALID_PATH = 8,
        SE_INVALID_PROJECT_PATH = 9,
        SE_PROJECT_CANNOT_SAVE = 10,
        SE_DISK_FULL = 11,
        SE_ALREADY_IMPORTED = 12,
        SE_CREATE_FOLDER = 13,
        SE_CREATE_RO_DATA = 14,
        SE_CREATE_MOD_DATA = 15,
        SE_CREATE_TMP_DATA = 16,
        SE_UNZIP = 17,
        SE_INVALID_STATE = 18,
        SE_NAME_GUID = 19,
        SE_FIND_GUID = 20,
        SE_VALIDATE_GUID = 21,
        SE_OUT_OF_MEMORY = 22,
        SE_ENCRYPTION = 23,
        SE_INVALID_CONTENT = 24,
        SE_CONFIG_FILE = 25,
        SE_FILES_MISSING = 26,
        SE_LOAD_MARKERS = 27,
        SE_LOAD_SEGMENTS = 28,
        SE_LOAD_VIDEO_CLIPS = 29,
        SE_LOAD_TITLE_CLIPS = 30,
        SE_SAVE_MARKERS = 31,
        SE_SAVE_SEGMENTS = 32, // no text
        SE_SAVE_VIDEO_CLIPS = 33,
        SE_SAVE_TITLE_CLIPS = 34,
        SE_UNRECOGNIZED_DATA = 35,
        SE_HW_CONFIG_FILE = 36,
        SE_DELETE_CANCELLED = 37,
        SE_DELETE_FILE = 38,
        SE_FILE_EXISTS = 39,
        SE_CREATE_FILE = 40,
        SE_IMPORT_CANCELLED = 41,
        SE_INVALID_PASSWORD = 42,
        SE_SCREEN_CODEC = 43,
        SE_CAMERA_CODEC = 44,
        SE_AUDIO_CODEC = 45,
        SE_FILE_NOT_FOUND = 46,
        SE_UNSUPPORTED_VERSION = 47,
        SE_READ_FAILED = 48,
        SE_MEDIA_PARSE = 49,
        SE_CODE_50 = 50,            // no text
        SE_CODE_51 = 51,            // no text
        SE_READER_NOT_CREATED = 52, // no text
        SE_READER_TOO_NEW = 53,     // no text
        SE_SURVEY_DATA = 54,
        SE_SURVEY_SAVE = 55,
        SE_CODE_COUNT = 56,
    };

    // Kinds of recording data, one bit each: media, event and tree-folder kinds.
    enum ItemKind : DWORD {
        KindCamera = 0x1,
        KindMarkers = 0x4,
        KindSegments = 0x40,
        KindSummary = 0x80,
        KindTitleClips = 0x200,
        KindScreen = 0x400,
        KindVideoClips = 0x800,
        KindAudio = 0x1000,
        KindSurvey = 0x40000,
        KindGraphs = 0x80000,
        KindTasks = 0x100000,
    };

    // The recording folder's sub-folders.
    static constexpr const WCHAR* kDataFolderName = u"RO_DATA";
    static constexpr const WCHAR* kModifiedDataFolderName = u"MOD_DATA";
    static constexpr const WCHAR* kTemporaryFolderName = u"TMP_DATA";
    // The folder of the recording's own audio notes, inside MOD_DATA.
    static constexpr const WCHAR* kAudioNotesFolderName = u"AudioNotes";
    static constexpr const WCHAR* kSummaryFileName = u"SessionSummary.xml";
    static constexpr const WCHAR* kSurveyEditsFileName = u"SurveyEdits.surv";
    static constexpr const WCHAR* kMarkerDefinitionsFileName = u"MarkerDefinitions.tmmd";
    // The schema the segment and video-clip lists write.
    static constexpr DWORD kItemListSchema = 0x10300;

    explicit QVXSorvaSession(CManagerProject* project);
    virtual ~QVXSorvaSession();
    QVXSorvaSession(const QVXSorvaSession&) = delete;
    QVXSorvaSession& operator=(const QVXSorvaSession&) = delete;

    // The error texts, read once per process from the string table.
    static void InitErrorTexts();
    // Puts (or with append adds) the code's text into text; false, with text
    // untouched, for a code without one.
    static bool GetErrorText(CString& text, int code, bool append);

    // ---- identity and folders ----
    // Clears the identity, folders, media lists and items (not the tree
    // folders, times, streams or sections).
    void Reset();
    // Stores the GUID and its text (empty for the null GUID); false when the
    // GUID cannot be turned into text (nothing changed then). Folders are
    // CreateFolders' business.
    bool SetGUID(const GUID& guid);
    // False for null or text that is no GUID.
    bool SetGUIDFromString(const char* text);
    // The recording folder (project folder + GUID text) and its three
    // sub-folders: 0, 2 (open already), 8, 9, 13, 14, 15 or 16.
    int CreateFolders(LPCWSTR projectFolder, bool create);

    const GUID& GetGUID() const { return m_guid; }
    const CString& GetGUIDString() const { return m_guidText; }
    const CString& GetName() const { return m_name; }
    void SetName(LPCWSTR name) { m_name = name; }
    const CString& GetDescription() const { return m_description; }
    int GetStatus() const { return m_status; }
    DWORD GetFormatVersion() const { return m_formatVersion; }
    DWORD GetPresentKinds() const { return m_presentKinds; }
    CManagerProject* GetProject() const { return m_project; }
    double GetFrameDurationMs() const { return m_frameDuration; }
    // Items, tree folders or edits changed since the last save.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsSurveyEdited() const { return m_surveyEdited; }

    // Empty until CreateFolders set them.
    const CString& GetRecordingFolder() const { return m_recordingFolder; }
    const CString& GetDataFolder() const { return m_dataFolder; }
    const CString& GetModifiedDataFolder() const { return m_modifiedDataFolder; }
    const CString& GetTemporaryFolder() const { return m_temporaryFolder; }
    // The data folder or the modified-data folder; null when not set.
    LPCWSTR GetSessionFolderOrNull() const;
    LPCWSTR GetModifiedDataFolderOrNull() const;
    // GUID text + "\MOD_DATA".
    CString GetRelativeModifiedDataFolder() const;

    // ---- sections and definitions ----
    QVXSorvaSessSummary& GetSummary() { return m_summary; }
    QVXSorvaSessConfig& GetSettings() { return m_settings; }
    // The capture option bits of the session configuration; 0 for an
    // imported video without captured events. A recording whose
    // configuration names no bits counts as recorded locally (bit 2).
    DWORD GetCaptureOptions() const
    {
        CString extension;
        m_summary.GetImportedVideoExt(extension);
        if (!extension.IsEmpty())
            return 0;
        const DWORD word = m_settings.GetCaptureWord();
        return word ? word : 2;
    }
    QVXSorvaHWConfig& GetHardware() { return m_hardware; }
    QVXSorvaSessMetaConfig& GetUserFields() { return m_userFields; }
    // The definition the recording was made with.
    CStudyConfig& GetOwnStudyConfig() { return m_ownStudy; }
    UINT GetStudyParts() const { return m_studyParts; }
    // Links the recording to its study (one reference held) and hands the
    // study to every stream.
    void SetStudy(ITavexProject* study);
    ITavexProject* GetStudy() const { return m_study; }
    // The definition of the study that holds the recording; null when the
    // project has no such study.
    virtual const CStudyConfig* GetStudyConfig() const;

    // ---- media ----
    // One list per kind during a load; see the .cpp for the naming rules.
    void CollectMediaFiles(const CStringArray& baseNames, DWORD kind);
    // Number of files of the kind; 0x80 the summary file.
    int GetMediaFiles(DWORD kind, CStringArray& files) const;
    // Splits every "cvd.asf" of the base names: 0, 41 (cancelled) or 49.
    int SplitMediaStreams(const CStringArray& baseNames);
    void ComputeVideoTimes();
    void ComputeSegmentDurations();
    LONGLONG GetScreenVideoStartTime(UINT segment) const;
    LONGLONG GetCameraVideoStartTime(UINT segment) const;
    LONGLONG GetScreenVideoStopTime(UINT segment) const;
    LONGLONG GetCameraVideoStopTime(UINT segment) const;
    LONGLONG GetSegmentDuration(UINT segment) const;
    // 100-ns units; without measure the summary's.
    LONGLONG GetDuration(bool measure);
    double GetFrameRate(DWORD kind) const;
    CString GetCodecName(DWORD kind) const;
    // 0, 26 (no screen video) or 43 (the user declined the codec warning).
    int CheckScreenCodec();
    // The file whose span holds the time and the start of that span; empty
    // when none does.
    static CString FindSegmentFile(const CStringArray& files, LONGLONG time, LONGLONG* start);
    // The frame of the screen or camera video at that recording time (100-ns
    // units), through the image loader's cache; null past the media's end.
    std::unique_ptr<QImage> GetScreenFrameBitmap(LONGLONG time) const;
    std::unique_ptr<QImage> GetCameraFrameBitmap(LONGLONG time) const;
    // Position in the missing-media list; -1 for an empty path.
    int AddMissingFile(LPCWSTR path);
    const CStringArray& GetMissingFiles() const { return m_missingMedia; }
    const CString& GetSummaryFile() const { return m_summaryFile; }

    // ---- tree folders (kinds 0x4, 0x100000, 0x40, 0x800; others go to the project) ----
    void AddTreeFolder(LPCWSTR path, DWORD kind);
    void RenameTreeFolder(LPCWSTR oldPath, LPCWSTR newPath, DWORD kind);
    void DeleteTreeFolder(LPCWSTR path, DWORD kind);
    bool HasTreeFolder(LPCWSTR path, DWORD kind) const;
    void RebuildTreeFolders(DWORD kind);
    void RebuildAllTreeFolders();
    // The kind's list; null for kinds the project keeps.
    const CStringArray* GetTreeFolders(DWORD kind) const;
    void ClassifyWindowClasses();
    const CStringArray& GetApplicationNames() const { return m_appNames; }
    // As a load fills them from the summary.
    void SetApplicationNames(const CStringArray& names) { m_appNames.Copy(names); }
    const CStringArray& GetWindowClasses() const { return m_windowClasses; }
    const std::vector<DWORD>& GetMenuClasses() const { return m_menuClasses; }
    const std::vector<DWORD>& GetDialogClasses() const { return m_dialogClasses; }

    // ---- load, save, unload ----
    // Inside a "Session" element of the project document; true when opened.
    bool ReadXml(QVXXmlString& document, const std::shared_ptr<QVXSorvaSession>& self);
    // Always writes the element; false when Save failed.
    bool WriteXml(QVXXmlString& document);
    int Open(const GUID& guid, const std::shared_ptr<QVXSorvaSession>& self);
    // A package or a video into a new recording (RecordingImport.cpp).
    int ImportFile(LPCWSTR path, const std::shared_ptr<QVXSorvaSession>& self);
    static int ValidateRecording(LPCWSTR path, CString& password, GUID& guid, DWORD* version = nullptr);
    int ImportVideo(LPCWSTR path, const std::shared_ptr<QVXSorvaSession>& self);
    // The identity from size and creation time; the codec and audio format
    // into the hardware section. False when the file is no video.
    bool ProbeVideoFile(LPCWSTR path, GUID& identity, bool& hasAudio);
    // Set when placement gave it a study of its own for unmatched markers.
    bool IsUnreconciled() const { return m_unreconciled; }
    void SetUnreconciled(bool unreconciled) { m_unreconciled = unreconciled; }
    int Load();
    // 0, 32, 33 or 55.
    int Save();
    // 0, 2, 8 or 9.
    int MoveToProjectFolder(LPCWSTR newProjectFolder);
    // Lets go of the recording's streams, study and self reference; the
    // folders keep their files.
    virtual void Unload();
    int LoadItemFile(LPCWSTR path, DWORD kind);
    int SaveItemFile(LPCWSTR path, DWORD kind);
    int LoadTreeFolders(LPCWSTR path, DWORD kind);
    int SaveTreeFolders(LPCWSTR path, DWORD kind);
    bool LoadMarkerDefinitionsFile();
    bool ApplyApplicationMarkerDefinitions();
    void RegisterAudioNotes();
    // ---- event-reader binding (EventReaderBinding.cpp) ----
    // With the summary's session start value and time.
    bool LoadEventStreams(CProgressScope& progress);
    // Creates the marker and task streams, then one stream per further
    // reader class of the capture files in RO_DATA; false when a step failed
    // (the recording opens all the same).
    bool LoadEventStreams(CProgressScope& progress, DWORD startTick, const SYSTEMTIME& startTime);
    // The summary's reader record of the class; outputs untouched when absent.
    bool FindReaderInfo(const GUID& clsid, DWORD& majorVersion, DWORD& minorVersion, CString& name, CString& url);
    // Gives every searchable stream the result-column ids of its attributes.
    virtual void AssignAttributeColumns();
    // The working query from the search profile store.
    virtual void LoadInitialQuery();

    // ---- items ----
    std::vector<std::shared_ptr<CSessionSegment>>& GetSegments() { return m_segments; }
    const std::vector<std::shared_ptr<CSessionSegment>>& GetSegments() const { return m_segments; }
    std::vector<std::shared_ptr<IProjectMovieClip>>& GetMovieClips() { return m_movieClips; }
    const std::vector<std::shared_ptr<IProjectMovieClip>>& GetMovieClips() const { return m_movieClips; }
    DWORD GetSegmentsSchemaRead() const { return m_segmentsSchemaRead; }
    DWORD GetMovieClipsSchemaRead() const { return m_movieClipsSchemaRead; }
    std::vector<CBaseConfigItemAnswer>& GetSurveyAnswers() { return m_answers; }
    // Replaces the answers; they are written at the next save. The survey
    // stream is made again over the study's survey when the project finds
    // the study, else kept.
    void SetSurveyAnswers(const std::vector<CBaseConfigItemAnswer>& answers);
    // The same over the given survey (when studies are merged).
    void SetSurveyAnswersWithDefinition(const std::vector<CBaseConfigItemAnswer>& answers, const CSurveyConfig& survey);

    // ---- streams ----
    // The binding adds each stream (tests add fakes); one reference held.
    void AddStream(ITavexEventStream* stream);
    const std::vector<CComPtr<ITavexEventStream>>& GetStreams() const { return m_streams; }
    // The stream of that event kind; null when none.
    ITavexEventStream* FindStream(const GUID& streamId) const;

    // Every audio note file that the recording's items name, whether or not
    // the file exists: its markers and tasks, segments and video clips. False
    // when not every item could be asked (then a purge must leave the
    // recording's notes alone).
    bool GetAudioNotesInUse(CStringArray& paths) const;

    // ---- component face (ITavexRecording) ----
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    // At 0 the self reference goes, which may destroy the recording.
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
    // Bit 0x1000 (the working searches' profiles changed) reloads the
    // working query; the answer is always TRUE.
    int OnSearchListChanged(DWORD flags) override;

    // The recording as one task (task id -1).
    ITavexEventTask* GetTaskFace() { return &m_taskFace; }

    // ---- event editing and queries (SessionEventEdits.cpp) ----
    HRESULT GetEditableStream(ITavexEvent* event, ITavexEditableStream** ppStream);
    bool IsEventEditable(ITavexEvent* event);
    HRESULT EditEvent(ITavexEvent* event);
    HRESULT DeleteEvent(ITavexEvent* event);
    // Creates a marker or task and opens its dialog; S_FALSE (out null) when
    // the user cancelled.
    HRESULT CreateEvent(ITavexEvent** ppEvent, const GUID& streamId, const LONGLONG* starts, int startCount,
                        const LONGLONG* ends, int endCount, LPCWSTR displayPath);
    HRESULT SetEventTimes(ITavexEvent* event, const LONGLONG* starts, int startCount, const LONGLONG* ends,
                          int endCount);
    HRESULT SetEventName(ITavexEvent* event, LPCWSTR text);
    bool HasDataOfKind(DWORD kind);

    // ---- items (SessionItems.cpp) ----
    int GetMarkers(std::vector<CComPtr<ITavexEventMarker>>& out, LPCWSTR folder);
    int GetTasks(std::vector<CComPtr<ITavexEventTask>>& out, LPCWSTR folder);
    bool EnumMarkerEvents(IEnumTavexEvent** ppEnum);
    bool EnumTaskEvents(IEnumTavexEvent** ppEnum);
    // A marker (0x4), task (0x100000) or video clip (0x800); out holds the new
    // event or clip, empty when cancelled.
    void CreateItem(CComPtr<ITavexEvent>& event, std::shared_ptr<IProjectMovieClip>& clip, DWORD kind, LONGLONG first,
                    LONGLONG second, LPCWSTR folder);
    void InsertMovieClip(const std::shared_ptr<IProjectMovieClip>& clip);
    void AddMovieClip(const std::shared_ptr<IProjectMovieClip>& clip) { InsertMovieClip(clip); }
    void RemoveMovieClip(const std::shared_ptr<IProjectMovieClip>& clip);
    void GetMovieClipsInFolder(std::vector<std::shared_ptr<IProjectMovieClip>>& out, LPCWSTR folder) const;
    void CreateWholeRecordingClip(std::shared_ptr<IProjectMovieClip>& out);
    int CreateMovieClipsFromEvent(ITavexEventTask* task, std::vector<std::shared_ptr<IProjectMovieClip>>& out);
    void GetUsedMarkerTypes(std::vector<int>& out);
    void GetUsedMarkerScores(std::vector<int>& out);
    void GetUsedTaskIds(std::vector<int>& out);
    void GetUsedTaskScores(std::vector<int>& out);
    // The event's reference is released in every case.
    void SetEventFolder(ITavexEvent* event, LPCWSTR folder);
    void SetItemFolder(const std::shared_ptr<IProjectMovieClip>& clip, LPCWSTR folder);
    COLORREF GetMarkerColor(int type);
    // 0, or 37 when the user said No.
    int DeleteRecording(bool confirm);

    // ---- search run (SessionSearch.cpp) ----
    // The hit count, or -1 when the run failed or was cancelled.
    int Search(const CQueryArray& query);
    int RunSearchStreams(const CQueryArray& query);
    // Clones of the results, each at its start.
    int GetSearchResults(std::vector<CComPtr<IEnumTavexEvent>>& out, bool append);
    bool GetSearchableStreams(std::vector<CComPtr<ITavexSearchableStream>>& out);
    bool GetEditableStreams(std::vector<CComPtr<ITavexEditableStream>>& out);
    // The active filter's time window in milliseconds, and its scope.
    bool GetFilterTimeRange(std::vector<LONGLONG>& starts, std::vector<LONGLONG>& ends, int& mode);
    // The task text of a mode-4 scope; empty otherwise.
    CString GetFilterScopeText();
    int GetHitCount() const { return m_hitCount; }
    bool IsFilterActive() const { return m_filterActive; }
    const CQueryArray& GetWorkingQuery() const { return *m_workingQuery; }
    const CQueryArray& GetLastRunQuery() const { return *m_lastRunQuery; }
    // The timeline's filter: the last search run once it differed from the
    // working query, else the working query.
    const CQueryArray& GetCurrentFilterQuery() const { return m_filterActive ? *m_lastRunQuery : *m_workingQuery; }

    ULONG GetRefCount() const { return m_refCount; }
    bool HasSelfReference() const { return static_cast<bool>(m_self); }

protected:
    // The notes of the marker and task events of the recording's streams;
    // false when the events are not at hand.
    virtual bool GetEventAudioNotes(CStringArray& paths) const;
    // Shows the codec warning; true to go on. Tests answer through the
    // message box handler.
    virtual bool AskProceedWithoutCodec(const CString& codecName);
    // The splitter of combined media files; tests script its cancel.
    virtual std::unique_ptr<CWMVStreamSplit> MakeStreamSplitter();

    CManagerProject* m_project;
    UINT m_studyParts = 0;
    QVXSorvaSessSummary m_summary;
    QVXSorvaSessConfig m_settings;
    QVXSorvaHWConfig m_hardware;
    QVXSorvaSessMetaConfig m_userFields;
    CComPtr<ITavexProject> m_study;
    std::vector<DWORD> m_menuClasses;
    std::vector<DWORD> m_dialogClasses;
    bool m_modified = false;
    DWORD m_formatVersion = 0;
    int m_status = SE_NOT_OPEN;
    bool m_unreconciled = false;
    double m_frameDuration = 0;
    GUID m_guid = GUID_NULL;
    CString m_guidText;
    CString m_name;
    CString m_description;
    CString m_recordingFolder;
    CString m_dataFolder;
    CString m_modifiedDataFolder;
    CString m_temporaryFolder;
    DWORD m_presentKinds = 0;
    LONGLONG m_mediaDuration = 0;
    LONGLONG m_summaryDuration = 0;
    std::vector<std::shared_ptr<CSessionSegment>> m_segments;
    DWORD m_segmentsSchemaRead = kItemListSchema;
    std::vector<std::shared_ptr<IProjectMovieClip>> m_movieClips;
    DWORD m_movieClipsSchemaRead = kItemListSchema;
    std::vector<CBaseConfigItemAnswer> m_answers;
    bool m_surveyEdited = false;
    CStringArray m_missingMedia;
    CString m_summaryFile;
    CStringArray m_screenFiles;
    CStringArray m_audioFiles;
    CStringArray m_cameraFiles;
    CStringArray m_appNames;
    CStringArray m_windowClasses;
    CStringArray m_markerFolders;
    CStringArray m_taskFolders;
    CStringArray m_segmentFolders;
    CStringArray m_clipFolders;
    std::vector<LONGLONG> m_screenStart;
    std::vector<LONGLONG> m_cameraStart;
    std::vector<LONGLONG> m_screenStop;
    std::vector<LONGLONG> m_cameraStop;
    bool m_filterActive = false;
    bool m_useLastSearch = false;
    std::vector<LONGLONG> m_segmentDurations;
    CStudyConfig m_ownStudy;
    std::shared_ptr<QVXSorvaSession> m_self;
    std::atomic<ULONG> m_refCount{0};
    std::vector<CComPtr<ITavexEventStream>> m_streams;
    CComPtr<ITavexEventStream> m_surveyStream;
    CRecordingTaskFace m_taskFace{*this};
    std::unique_ptr<CQueryArray> m_workingQuery;
    std::unique_ptr<CQueryArray> m_lastRunQuery;
    std::vector<CComPtr<IEnumTavexEvent>> m_searchResults;
    int m_hitCount = 0;

private:
    CStringArray* TreeFolderList(DWORD kind);
    int LoadSummaryAndSections(QVXXmlString& summaryDoc, CStringArray& baseNames);
    void LoadSurveyAnswers(QVXXmlString& summaryDoc);
    int LoadItems();
    int SaveSurveyEdits();
    void ReplaceSurveyStream(const CSurveyConfig& survey);
    void SaveStudyConfigIfDifferent();
};

// The GUID in its 36-character lower-case text form without braces; empty
// for the null GUID.
CString GuidToFolderName(const GUID& guid);
