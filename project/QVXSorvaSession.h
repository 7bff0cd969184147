// One recording of the open project. So far only what the project document
// and the annotations use of it: its identity, name and folders, its segments
// and video clips, the audio notes its items name, and the error codes of
// project and recording operations with their texts. Loading, saving, the
// event-reader streams and the component faces join it later.
// Tests: tests/test_session_errors.cpp, tests/test_project_document.cpp.
#pragma once

#include <project/ProjectClip.h>
#include <project/SessionAnnotation.h>

#include <platform/com/Guid.h>
#include <platform/win/Archive.h>
#include <platform/win/CString.h>

#include <memory>
#include <vector>

class CManagerProject;

class QVXSorvaSession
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

    // The recording folder's sub-folders.
    static constexpr const WCHAR* kDataFolderName = u"RO_DATA";
    static constexpr const WCHAR* kModifiedDataFolderName = u"MOD_DATA";
    static constexpr const WCHAR* kTemporaryFolderName = u"TMP_DATA";
    // The folder of the recording's own audio notes, inside MOD_DATA.
    static constexpr const WCHAR* kAudioNotesFolderName = u"AudioNotes";

    explicit QVXSorvaSession(CManagerProject* project);
    virtual ~QVXSorvaSession();
    QVXSorvaSession(const QVXSorvaSession&) = delete;
    QVXSorvaSession& operator=(const QVXSorvaSession&) = delete;

    // The error texts, read once per process from the string table.
    static void InitErrorTexts();
    // Puts (or with append adds) the code's text into text; false, with text
    // untouched, for a code without one.
    static bool GetErrorText(CString& text, int code, bool append);

    // The identity; its text names the recording's folder in the project folder.
    void SetGUID(const GUID& guid);
    const GUID& GetGUID() const { return m_guid; }
    const CString& GetGUIDString() const { return m_guidText; }
    const CString& GetName() const { return m_name; }
    void SetName(LPCWSTR name) { m_name = name; }
    // Items, tree folders or edits changed since the last save.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Empty until the identity is set and the project has a folder.
    const CString& GetRecordingFolder() const { return m_recordingFolder; }
    const CString& GetDataFolder() const { return m_dataFolder; }
    const CString& GetModifiedDataFolder() const { return m_modifiedDataFolder; }
    const CString& GetTemporaryFolder() const { return m_temporaryFolder; }

    std::vector<std::shared_ptr<CSessionSegment>>& GetSegments() { return m_segments; }
    const std::vector<std::shared_ptr<CSessionSegment>>& GetSegments() const { return m_segments; }
    std::vector<std::shared_ptr<IProjectMovieClip>>& GetMovieClips() { return m_movieClips; }

    // Every audio note file that the recording's items name, whether or not
    // the file exists: its markers and tasks, segments and video clips. False
    // when not every item could be asked (then a purge must leave the
    // recording's notes alone).
    bool GetAudioNotesInUse(CStringArray& paths) const;

    // Lets go of the recording's streams; the folders keep their files.
    virtual void Unload() {}

protected:
    // The notes of the marker and task events of the recording's streams;
    // false when the events are not at hand.
    virtual bool GetEventAudioNotes(CStringArray& paths) const;

    CManagerProject* m_project;
    GUID m_guid = GUID_NULL;
    CString m_guidText;
    CString m_name;
    bool m_modified = false;
    CString m_recordingFolder;
    CString m_dataFolder;
    CString m_modifiedDataFolder;
    CString m_temporaryFolder;
    std::vector<std::shared_ptr<CSessionSegment>> m_segments;
    std::vector<std::shared_ptr<IProjectMovieClip>> m_movieClips;
};

// The GUID in its 36-character lower-case text form without braces; empty
// for the null GUID.
CString GuidToFolderName(const GUID& guid);
