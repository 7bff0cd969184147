// The project document: the one open project of the process with its studies,
// title clips, storyboards and settings, the listeners that every change is
// announced to, the data folders and files kept beside the recordings, the
// alias file, and the provisional folder changes that closing without saving
// rolls back. Reached through GetInstance; tests reset it with
// DestroyInstance. UI thread only.
// Tests: tests/test_change_notification.cpp, tests/test_project_document.cpp,
// tests/test_data_folders.cpp, tests/test_settings.cpp, tests/test_alias_file.cpp,
// tests/test_pending_folders.cpp, tests/test_storyboards.cpp,
// tests/test_companion_files.cpp, tests/test_project_file.cpp,
// tests/test_study_folders.cpp.
#pragma once

#include <project/PendingFolder.h>
#include <project/ProjectChangeInfo.h>
#include <interfaces/ProjectClip.h>
#include <project/Storyboard.h>
#include <project/TavexStudy.h>
#include <search/QueryArray.h>

#include <config/CDSCodecInfo.h>

#include <platform/com/ComPtr.h>
#include <platform/com/Guid.h>
#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/Time.h>
#include <utility/QVXXmlString.h>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class IProjectListener;
class QWidget;
class QVXSorvaSession;
class CSorvaneSessionFolder;

// File versions: major in the high 16 bits, minor in bits 8-15, patch in 0-7.
constexpr DWORD kProjectFileVersion = 0x20001;
// From this version on the data folders live in "MOD_Project_Data".
constexpr DWORD kProjectDataFolderVersion = 0x20000;

class CManagerProject
{
public:
    // Results of RecoverAfterCrash.
    enum RecoveryResult { RecoveryDone = 1, RecoveryFailed = 2, RecoveryNothing = 3 };

    // Creates the document on first use (then Init), under a process-wide lock.
    static CManagerProject* GetInstance();
    // The document when it exists, else null; never creates it.
    static CManagerProject* GetExistingInstance();
    // Writes the settings and destroys the document; the next GetInstance
    // makes a fresh one.
    static void DestroyInstance();

    // Fills the installed compressor lists: video first, then audio.
    void Init();
    // The recording compares its recorded codec names with the video list.
    const CDSCodecInfoList& GetInstalledVideoCompressors() const { return m_videoCompressors; }
    const CDSCodecInfoList& GetInstalledAudioCompressors() const { return m_audioCompressors; }

    // ---- change notification ----
    // Notify-first listeners go to the front; others are appended.
    BOOL AddListener(IProjectListener* listener);
    // FALSE when the listener is not in the list.
    BOOL RemoveListener(IProjectListener* listener);
    // Merged into the pending record while a batch is open; dropped while the
    // main window does not exist; else handed to every listener in list
    // order. The last listener's answer, TRUE without listeners.
    BOOL NotifyListeners(ProjectChangeInfo info);
    // Counts every change reported, batched or not: a view built from the
    // project compares it to know whether it is still current.
    int GetChangeCount() const { return m_changeCount; }
    void BeginUpdate();
    // The outermost end sends the merged record once, unless it is empty.
    void EndUpdate();
    bool IsUpdating() const { return m_updateCount > 0; }

    // ---- content ----
    // Sets the study's graph files aside for deletion and drops the study.
    void DeleteStudy(CTavexStudy* study);
    // FALSE when no study held the recording.
    BOOL RemoveSessionFromProject(const std::shared_ptr<QVXSorvaSession>& session, BOOL deleteFolder);
    // Appends a study; the list takes its own reference.
    void AppendStudy(CTavexStudy* study);

    bool IsModified() const;
    void SetModified(bool modified = true) { m_modified = modified; }
    std::vector<CComPtr<CTavexStudy>> GetStudies() const { return m_studies; }
    std::vector<std::shared_ptr<QVXSorvaSession>> GetAllSessions() const;
    std::vector<std::shared_ptr<IProjectClip>> GetAllGraphs() const;
    std::shared_ptr<QVXSorvaSession> FindSession(const GUID& guid) const;
    CTavexStudy* FindStudyOfSession(const GUID& guid) const;
    CTavexStudy* FindStudy(const GUID& studyGuid) const;
    CTavexStudy* FindStudyOfGraph(const IProjectClip* graph) const;
    // The project-level study that owns the project's own tree items.
    CTavexStudy* GetProjectStudy() const { return m_projectStudy; }
    // The project's current search: the Search Editor copies its query here,
    // without the time scope, when a search starts.
    CQueryArray& GetSearchQuery();

    // The file name without a ".tpr" extension.
    CString GetProjectName() const;
    const CString& GetProjectFolder() const { return m_projectFolder; }
    const CString& GetFileName() const { return m_fileName; }
    const CString& GetFilePath() const { return m_filePath; }
    bool IsOpen() const { return m_open; }
    bool IsNeverSaved() const { return m_neverSaved; }
    DWORD GetFileVersion() const { return m_fileVersion; }

    // For the lifecycle: the project file (empty: none), its version read,
    // and whether it was never saved.
    void SetProjectFile(LPCWSTR filePath);
    void SetFileVersion(DWORD version) { m_fileVersion = version; }
    void SetNeverSaved(bool neverSaved) { m_neverSaved = neverSaved; }
    // The creation time of a project folder the program made itself.
    void SetCreatedFolderTime(const FILETIME& time) { m_createdFolderTime = time; }
    const FILETIME& GetCreatedFolderTime() const { return m_createdFolderTime; }

    // The storyboards (never empty) and title clips, for the operations on them.
    std::vector<CStoryboard>& Storyboards() { return m_storyboards; }
    int GetCurrentStoryboardIndex() const { return m_currentStoryboard; }
    std::vector<std::shared_ptr<IProjectClip>>& TitleClips() { return m_titleClips; }
    // One empty storyboard, current.
    void ResetStoryboards();

    // ---- storyboards (ProjectStoryboards.cpp) ----
    // Every index argument takes -1, or any index past the end, for the
    // current storyboard.
    int NormalizeStoryboardIndex(int index) const;
    int GetStoryboardCount() const { return static_cast<int>(m_storyboards.size()); }
    CString GetStoryboardName(int index = -1) const;
    int GetStoryboardClipCount(int index = -1) const;
    BOOL GetStoryboardFadeIn(int index = -1) const;
    BOOL GetStoryboardFadeOut(int index = -1) const;
    void GetStoryboardClips(std::vector<std::shared_ptr<IProjectClip>>& clips, int index = -1) const;
    void GetStoryboardTransitions(std::vector<std::shared_ptr<CMovieTransition>>& transitions, int index = -1) const;
    void SetStoryboardFadeIn(BOOL fade, int index = -1);
    void SetStoryboardFadeOut(BOOL fade, int index = -1);
    void SetStoryboardName(LPCWSTR name, int index = -1);
    BOOL SetCurrentStoryboard(int index);
    void AddStoryboard(BOOL makeCurrent);
    // FALSE, with nothing changed, for the only storyboard.
    BOOL DeleteStoryboard(int index);
    void InsertStoryboardClip(const std::shared_ptr<IProjectClip>& clip, int position, int index = -1);
    void RemoveStoryboardClip(const std::shared_ptr<IProjectClip>& clip, int index = -1);
    // Also deletes a video clip's cached start-frame pictures.
    void RemoveStoryboardClipAt(int position, int index = -1);
    void MoveStoryboardClip(int from, int to, int index = -1);
    int CountStoryboardClipsOfSession(const GUID& recording) const;

    // ---- title clips and their folders (ProjectTitleClips.cpp) ----
    // Files the clip's folder, gives it the project folder for its audio
    // note, announces title clips and selects its node in the active tree.
    void AddTitleClip(const std::shared_ptr<IProjectClip>& clip);
    void RemoveTitleClip(const std::shared_ptr<IProjectClip>& clip);
    void GetTitleClips(std::vector<std::shared_ptr<IProjectClip>>& clips) const { clips = m_titleClips; }
    // Null folder: all.
    void GetTitleClipsInFolder(std::vector<std::shared_ptr<IProjectClip>>& clips, LPCWSTR folder) const;
    // Each acts for kind 512 only.
    BOOL IsTitleClipFolderKnown(LPCWSTR path, DWORD kind) const;
    void AddTitleClipFolder(LPCWSTR path, DWORD kind);
    void RenameTitleClipFolder(LPCWSTR oldPath, LPCWSTR newPath, DWORD kind);
    void DeleteTitleClipFolder(LPCWSTR path, DWORD kind);
    void AddFoldersOfTitleClips(DWORD kind);
    const CStringArray& GetTitleClipFolders() const { return m_titleClipFolders; }

    // ---- studies (ProjectStudies.cpp) ----
    // The study "Recordings" when the project has none.
    void EnsureDefaultStudy();
    // Into the study's sub-folders, or the first study's (made when none).
    void AddStudyFolder(const std::shared_ptr<CSorvaneSessionFolder>& folder, CTavexStudy* study);
    void RemoveStudyFolder(const std::shared_ptr<CSorvaneSessionFolder>& folder);
    // The first study of the recording's study identity, else a new study
    // of the recording's definition; null when none could be made.
    // The files to import: kind 0 component archives, 1 recordings and videos
    // (recording 1: "Import Recording", 0: "Import Video"). IDOK with the paths.
    static INT_PTR ChooseImportFiles(CStringArray& files, int kind, int recording, QWidget* parent);
    // A package or video into the project (ProjectImport.cpp): 0 when imported
    // and placed, else the recording's code after one message box.
    int ImportFiles(LPCWSTR path, std::vector<std::shared_ptr<QVXSorvaSession>>& imported,
                    CSorvaneSessionFolder* target = nullptr);
    CTavexStudy* PlaceImportedSession(const std::shared_ptr<QVXSorvaSession>& recording);
    bool IsSessionInProject(const GUID& guid) const { return FindSession(guid) != nullptr; }
    // Whether the recording's marker definitions agree with the study's once
    // reconciled (markers only, nothing shown or applied).
    using MarkerReconciler = std::function<bool(CTavexStudy& target, QVXSorvaSession& recording)>;
    static MarkerReconciler SetMarkerReconciler(MarkerReconciler reconciler);
    CString MakeUniqueStudyName(LPCWSTR name) const;

    // ---- lifecycle (ProjectLifecycle.cpp, ProjectSaveAs.cpp) ----
    // Results of Close.
    enum CloseResult { Closed = 1, NotClosedSaveFailed = 2, CloseCancelled = 3 };
    // TRUE when the project was created with its imports (not yet written).
    BOOL NewProject(LPCWSTR name, const CStringArray& files);
    // An empty path asks for a file; TRUE when the project is open.
    BOOL Open(LPCWSTR path);
    // See CloseResult.
    int Close(BOOL notify, BOOL askToSave);
    // IDYES (saved or nothing to save), IDNO (declined) or IDCANCEL.
    int SaveModified();
    // IDYES, IDCANCEL on failure, or the answer to the conversion question.
    // The project file is written whole or not at all.
    int Save(BOOL askBeforeConverting);
    // TRUE when saved under the new name and open there.
    BOOL SaveAs();
    // Reads the file into the project text: FALSE for a wrong name, an
    // unreadable file, a version outside 1 to 2.0.1 or a declined conversion.
    BOOL CheckProjectFile(LPCWSTR path);
    // 0, or the SessionError of the studies read.
    int LoadProject();
    // The merge step after an import: the user picks a study among all of
    // the project's (studiesBefore tells "In project" from "Importing") and
    // each imported recording that reconciles moves into it; studies left
    // empty go unless they were there before the import. True when every
    // recording was merged; false also when no study was chosen, which
    // chosen (when given) tells apart.
    bool MergeImportedRecordings(const std::vector<std::shared_ptr<QVXSorvaSession>>& imported,
                                 const std::vector<CTavexStudy*>* studiesBefore, QWidget* parent,
                                 bool* chosen = nullptr);
    // Appends blank answers until each recording has one per survey question.
    void PadSurveyAnswers(const std::vector<std::shared_ptr<QVXSorvaSession>>& recordings);
    // Why the last Save failed to write the project file; empty when it did not.
    const CString& GetLastSaveError() const { return m_lastSaveError; }

    // ---- component archives (ComponentExport.cpp, ComponentImport.cpp, ComponentPlacement.cpp) ----
    // The command's whole work; reports through message boxes.
    void ExportComponents();
    // Appends the recordings it imported and placed to the list.
    void ImportComponents(LPCWSTR archivePath, std::vector<std::shared_ptr<QVXSorvaSession>>& imported);
    // 0 read, 1 not a valid archive, 2 unsupported version (the password then
    // holds the version as "%d.%d"), 3 cancelled. The recordings carry only
    // an identity and a name.
    int ReadArchiveSummary(LPCWSTR archivePath, CString& password,
                           std::vector<std::shared_ptr<QVXSorvaSession>>& recordings, bool& hasTitleClips);
    // Only the entries under the recording's GUID and a separator.
    bool ExtractArchivedSession(LPCWSTR archivePath, const CString& password,
                                const std::shared_ptr<QVXSorvaSession>& recording);
    bool ImportArchivedTitleClips(LPCWSTR archivePath, const CString& password);
    // The identities of one archive's studies as archived and as used here.
    struct ArchiveIdentityTable {
        std::vector<GUID> archived;
        std::vector<GUID> used;
        const GUID* Find(const GUID& id) const
        {
            for (size_t i = 0; i < archived.size(); ++i) {
                if (IsEqualGUID(archived[i], id))
                    return &used[i];
            }
            return nullptr;
        }
    };
    // Into the study of its travelled definition's identity (see the table),
    // else a new study; the folder is recorded as added.
    CTavexStudy* PlaceArchivedSession(const std::shared_ptr<QVXSorvaSession>& recording, ArchiveIdentityTable& table,
                                      bool& studyCreated);
    // A "Converted Segments" video clip per segment.
    void ConvertSegmentsToClips(const std::shared_ptr<QVXSorvaSession>& recording);
    CTavexStudy* FindStudyByIdentity(const GUID& identity) const;

    // ---- project file text (ProjectFileText.cpp) ----
    // The whole text of the project file (version 2.0.1) without its
    // validation element; false when a study failed to write.
    bool WriteProjectText(QVXXmlString& document);
    // The studies of a 2.x text; 0 or a SessionError.
    int ReadStudies(QVXXmlString& document);
    // The folders of a 1.x text, placed into studies by identity.
    int LoadVersion1Folders(QVXXmlString& document);

    // ---- companion files (ProjectCompanionFiles.cpp) ----
    // The project file's path with another extension ("ssc", "stc", ...).
    CString GetCompanionPath(LPCWSTR extension) const;
    // Reads the storyboards file (always leaves at least one storyboard).
    void LoadStoryboards(LPCWSTR path);
    bool SaveStoryboards(LPCWSTR path);
    void ReadStoryboard(CArchive& ar, int index);
    void LoadTitleClips(LPCWSTR path);
    bool SaveTitleClips(LPCWSTR path);
    BOOL LoadTitleClipFolders(LPCWSTR path, DWORD kind);
    BOOL SaveTitleClipFolders(LPCWSTR path, DWORD kind);
    // Path of at most 3 characters (or null): the project's ".stv".
    void SaveTreeState(LPCWSTR path);
    void LoadTreeState(LPCWSTR path);
    // The four companions and every study's graph files; false when one
    // could not be written.
    bool SaveCompanionFiles();
    // The companions in the order the project opens them.
    void LoadCompanionFiles();

    // ---- data folders ----
    // Full path, created when missing; empty without a project folder.
    CString GetImagesFolder();
    // Relative to the project folder ("MOD_Project_Data\AudioNotes" from
    // version 2.0, created when missing; else "AudioNotes").
    CString GetAudioNotesFolder();
    // Empties the three sets of files in use.
    void ClearFilesInUse();
    void AddAudioNoteInUse(LPCWSTR path);
    void AddTitleImageInUse(LPCWSTR path);
    void AddGraphImageInUse(LPCWSTR path);
    bool IsGraphImageInUse(LPCWSTR path) const;
    void CollectAudioNotesInUse();
    void CollectImagesInUse();
    // Deletes the notes that nothing in the project names.
    void PurgeUnusedAudioNotes();
    void PurgeUnusedImages();
    // Moves a 1.x project's data folders into "MOD_Project_Data".
    BOOL UpgradeDataFolders();

    // ---- folder helpers ----
    // Everything below the path and the folder itself; links are removed,
    // never followed.
    static BOOL DeleteFolderTree(LPCWSTR path);
    // Only the folder the program created (or any, with force).
    BOOL DeleteCreatedFolder(LPCWSTR path, BOOL force);
    static BOOL IsProjectFolderItem(LPCWSTR name);
    static BOOL IsValidSaveAsTarget(LPCWSTR path);
    // The Save As copy filter; userData is the old project folder (LPCWSTR).
    static void SaveAsCopyFilter(LPCWSTR path, BOOL isFolder, LPVOID userData, BOOL* include);

    // ---- settings and registry ----
    CString GetOpenFolder();
    void LoadSettings();
    void SaveSettings();
    LONGLONG GetTransitionDuration() const { return m_transitionDuration; }
    LONGLONG GetBlackVideoDurationDuringFade() const { return m_blackVideoDuration; }
    // The folder of the last import, shared with the import dialog.
    static CString& LastImportPath();

    BOOL WriteRecoveryState();
    void ClearRecoveryState();
    // FALSE when there is no recovery key; the outputs are emptied first.
    BOOL ReadRecoveryState(CString& projectName, CPendingFolderList& newFolders, CPendingFolderList& removedFolders,
                           CPendingFolder* projectFolder = nullptr);

    // ---- alias file ----
    // "TavexAlias.xml" in the program's folder.
    BOOL LoadAliasFile();
    // The same from another path.
    BOOL LoadAliasFileFrom(LPCWSTR path);
    const CStringArray& GetDialogClassNames() const { return m_dialogClasses; }
    const CStringArray& GetMenuClassNames() const { return m_menuClasses; }
    BOOL AppNameToAlias(CString& name) const;
    BOOL AliasToAppName(CString& name) const;

    // ---- provisional folder changes ----
    bool AddPendingNewFolder(LPCWSTR path);
    bool SchedulePendingRemoval(LPCWSTR path);
    bool CommitPendingFolderChanges();
    bool DiscardPendingFolderChanges();
    // Deletes what the new list names and moves the removed items back;
    // empties both lists. False when a folder deletion or a move failed.
    static bool UndoPendingFolderChanges(CPendingFolderList& newFolders, CPendingFolderList& removedFolders);
    const CPendingFolderList& GetPendingNewFolders() const { return m_newFolders; }
    const CPendingFolderList& GetPendingRemovals() const { return m_removedFolders; }
    // Undoes what an interrupted run left; see RecoveryResult.
    int RecoverAfterCrash(CString* projectName);

private:
    CManagerProject();
    // Drops what the document holds (studies, title clips, storyboards,
    // paths and text) as Close does, without purges or folder deletions.
    void DiscardContent();
    // SaveModified's work; failed tells a failed save from the user's Cancel.
    int SaveModified(bool& failed);
    // The project file and its companions; fileWritten when the .tpr is new.
    int SaveOnce(bool& fileWritten, bool& secondSaveDue);

    ~CManagerProject();
    CManagerProject(const CManagerProject&) = delete;
    CManagerProject& operator=(const CManagerProject&) = delete;

    // Every clip whose audio note or picture the project keeps.
    std::vector<std::shared_ptr<IProjectClip>> GetProjectLevelClips() const;
    // A copy of an imported picture in the images folder (a fresh name when
    // the name is taken); empty when it cannot be copied.
    CString KeepImportedPicture(const CString& source);
    // The presenter's default title picture, which every purge keeps.
    static CString GetDefaultTitlePicture();
    // Files of the folder that are not in use.
    static void DeleteUnusedFiles(LPCWSTR folder, const std::unordered_set<CString>& keep);

    bool m_open = false;
    bool m_modified = false;
    bool m_neverSaved = false;
    CString m_projectFolder;
    CString m_fileName;
    CString m_filePath;

    std::vector<IProjectListener*> m_listeners;
    int m_changeCount = 0;

    CPendingFolderList m_newFolders;
    CPendingFolderList m_removedFolders;

    CStringArray m_dialogClasses;
    CStringArray m_menuClasses;
    CStringArray m_appNames;
    CStringArray m_appAliases;
    bool m_aliasCaseSensitive = false;

    // Canonical full paths of the files the saved project refers to.
    std::unordered_set<CString> m_audioNotesInUse;
    std::unordered_set<CString> m_titleImagesInUse;
    std::unordered_set<CString> m_graphImagesInUse;

    std::vector<CComPtr<CTavexStudy>> m_studies;
    std::vector<CStoryboard> m_storyboards;
    int m_currentStoryboard = 0;

    LONGLONG m_blackVideoDuration = 5000000;
    LONGLONG m_transitionDuration = 30000000;

    std::vector<std::shared_ptr<IProjectClip>> m_titleClips;
    CStringArray m_titleClipFolders;
    DWORD m_titleClipVersionRead = 0;

    DWORD m_fileVersion = 0;
    QVXXmlString m_projectText;
    CString m_lastSaveError;

    int m_updateCount = 0;
    ProjectChangeInfo m_pending;

    CDSCodecInfoList m_videoCompressors;
    CDSCodecInfoList m_audioCompressors;

    CComPtr<CTavexStudy> m_projectStudy;
    std::unique_ptr<CQueryArray> m_searchQuery;
    FILETIME m_createdFolderTime{0, 0};
    CString m_openFolder;
};

// The example project and study installed with the program (machine values).
BOOL GetExampleProjectPath(CString& path);
BOOL GetExampleStudyPath(CString& path);
