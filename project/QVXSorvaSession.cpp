/*
 * Gives a recording its identity, folder paths, study link and survey answers, and keeps the event
 * streams that are looked up by kind. SetGUID has to come before CreateFolders, because the GUID
 * text names the recording folder. The same GUID leads through the project to the study that holds
 * the recording, and that study's survey definition and the stored answers together make the
 * survey stream. The object is registered with the search list manager from construction to
 * destruction.
 */
#include <project/QVXSorvaSession.h>

#include <utility/FileItems.h>
#include <project/ManagerProject.h>
#include <project/SurveyStream_p.h>
#include <project/TavexStudy.h>

#include <search/QueryArray.h>

#include <platform/win/FileSystem.h>
#include <platform/win/Registry.h>

#include <utility/PathUtils.h>

using tavex::project::JoinPath;

CString GuidToFolderName(const GUID& guid)
{
    if (guid == GUID_NULL)
        return {};
    RPC_WSTR text = nullptr;
    if (UuidToStringW(&guid, &text) != RPC_S_OK || !text)
        return {};
    // Copied before RpcStringFreeW releases the buffer that the RPC runtime allocated.
    CString result(text);
    RpcStringFreeW(&text);
    return result.MakeLower();
}

QVXSorvaSession::QVXSorvaSession(CManagerProject* project)
    : m_project(project), m_workingQuery(std::make_unique<CQueryArray>()),
      m_lastRunQuery(std::make_unique<CQueryArray>())
{
    Reset();
    InitErrorTexts();
    // Registered last, so a change notice finds the queries and the cleared state in place.
    CSearchListManager::Instance().AddListener(this);
}

QVXSorvaSession::~QVXSorvaSession()
{
    // Leaves the listener list first, so no notice arrives while the results and streams are being
    // released.
    CSearchListManager::Instance().RemoveListener(this);
    m_searchResults.clear();
    m_surveyStream.Release();
    m_streams.clear();
}

void QVXSorvaSession::Reset()
{
    m_frameDuration = 0;
    m_status = SE_NOT_OPEN;
    m_modified = false;
    m_surveyEdited = false;
    m_filterActive = false;
    m_guid = GUID_NULL;
    m_guidText.Empty();
    m_name.Empty();
    m_description.Empty();
    m_recordingFolder.Empty();
    m_dataFolder.Empty();
    m_modifiedDataFolder.Empty();
    m_temporaryFolder.Empty();
    m_presentKinds = 0;
    m_mediaDuration = 0;
    m_summaryDuration = 0;
    m_segments.clear();
    m_movieClips.clear();
    m_missingMedia.RemoveAll();
    m_summaryFile.Empty();
    m_screenFiles.RemoveAll();
    m_audioFiles.RemoveAll();
    m_cameraFiles.RemoveAll();
    m_appNames.RemoveAll();
    m_windowClasses.RemoveAll();
    DWORD useLast = 0;
    DWORD bytes = sizeof useLast;
    // Read again on every reset. A missing value, or one that is not a DWORD, leaves the option
    // off.
    m_useLastSearch =
        RegGetValueW(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Filter",
                     u"UseLastSearchAsInitialSearch", RRF_RT_REG_DWORD, nullptr, &useLast, &bytes) == ERROR_SUCCESS &&
        useLast != 0;
}

bool QVXSorvaSession::SetGUID(const GUID& guid)
{
    RPC_WSTR text = nullptr;
    // A trial conversion before any member changes, so a failure here leaves the old identity
    // whole; its text is discarded.
    if (UuidToStringW(&guid, &text) != RPC_S_OK || !text)
        return false;
    RpcStringFreeW(&text);
    m_guidText.Empty();
    m_guid = guid;
    m_guidText = GuidToFolderName(guid);
    // Both queries carry the recording's id, so they must follow each change of m_guid.
    m_workingQuery->SetRecordingID(guid);
    m_lastRunQuery->SetRecordingID(guid);
    return true;
}

bool QVXSorvaSession::SetGUIDFromString(const char* text)
{
    if (!text)
        return false;
    GUID guid;
    if (UuidFromStringA(reinterpret_cast<RPC_CSTR>(const_cast<char*>(text)), &guid) != RPC_S_OK)
        return false;
    return SetGUID(guid);
}

int QVXSorvaSession::CreateFolders(LPCWSTR projectFolder, bool create)
{
    // Refuses only when the status is SE_NO_ERROR; a recording with any other status may set its
    // folders again.
    if (!m_recordingFolder.IsEmpty() && m_status == SE_NO_ERROR)
        return SE_PATHS_ALREADY_SET;
    if (!projectFolder || !*projectFolder || !IsDirectory(projectFolder))
        return SE_INVALID_PROJECT_PATH;
    // An empty identity would make the project folder itself the recording's.
    if (m_guidText.IsEmpty())
        return SE_INVALID_PATH;
    const CString folder = JoinPath(projectFolder, m_guidText);
    // Creating demands a folder that does not exist yet, since CreateDirectoryW fails on an
    // existing one; opening demands one that does.
    if (create) {
        if (!CreateDirectoryW(folder, nullptr))
            return SE_CREATE_FOLDER;
    } else if (!IsDirectory(folder)) {
        return SE_INVALID_PATH;
    }
    m_recordingFolder = folder;
    struct SubFolder {
        LPCWSTR name;
        CString* member;
        int failure;
    };
    const SubFolder subFolders[] = {
        {kDataFolderName, &m_dataFolder, SE_CREATE_RO_DATA},
        {kModifiedDataFolderName, &m_modifiedDataFolder, SE_CREATE_MOD_DATA},
        {kTemporaryFolderName, &m_temporaryFolder, SE_CREATE_TMP_DATA},
    };
    // Missing sub-folders are made in both modes. Each member is set once its folder exists, so a
    // failure at MOD_DATA returns SE_CREATE_MOD_DATA with the recording and RO_DATA paths already
    // set.
    for (const SubFolder& sub : subFolders) {
        const CString path = JoinPath(m_recordingFolder, sub.name);
        if (!IsDirectory(path) && !CreateDirectoryW(path, nullptr))
            return sub.failure;
        *sub.member = path;
    }
    return SE_NO_ERROR;
}

LPCWSTR QVXSorvaSession::GetSessionFolderOrNull() const
{
    return m_dataFolder.IsEmpty() ? nullptr : m_dataFolder.GetString();
}

LPCWSTR QVXSorvaSession::GetModifiedDataFolderOrNull() const
{
    return m_modifiedDataFolder.IsEmpty() ? nullptr : m_modifiedDataFolder.GetString();
}

CString QVXSorvaSession::GetRelativeModifiedDataFolder() const
{
    return m_guidText + u"\\" + kModifiedDataFolderName;
}

void QVXSorvaSession::SetStudy(ITavexProject* study)
{
    if (study != m_study.p)
        m_study = study;
    if (!m_study)
        return;
    CComPtr<ITavexProject> project;
    if (FAILED(m_study->QueryInterface(__uuidof(ITavexProject), reinterpret_cast<void**>(&project))) || !project)
        return;
    // Runs even when the study is unchanged, so streams added since the last call get it;
    // AddStream does not pass it on.
    for (const auto& stream : m_streams)
        if (stream)
            stream->SetProject(project);
}

const CStudyConfig* QVXSorvaSession::GetStudyConfig() const
{
    if (!m_project)
        return nullptr;
    CTavexStudy* study = m_project->FindStudyOfSession(m_guid);
    return study ? &study->GetStudyConfig() : nullptr;
}

void QVXSorvaSession::SetSurveyAnswers(const std::vector<CBaseConfigItemAnswer>& answers)
{
    // Stored first, because ReplaceSurveyStream builds the new stream from m_answers.
    m_answers = answers;
    if (CTavexStudy* study = m_project ? m_project->FindStudyOfSession(m_guid) : nullptr)
        ReplaceSurveyStream(study->GetStudyConfig().m_survey);
    m_surveyEdited = true;
}

void QVXSorvaSession::SetSurveyAnswersWithDefinition(const std::vector<CBaseConfigItemAnswer>& answers,
                                                     const CSurveyConfig& survey)
{
    m_answers = answers;
    ReplaceSurveyStream(survey);
    m_surveyEdited = true;
}

void QVXSorvaSession::ReplaceSurveyStream(const CSurveyConfig& survey)
{
    CComPtr<ITavexEventStream> stream;
    // Attach takes over the returned reference without adding another; a null result keeps the
    // previous stream.
    stream.Attach(tavex::project::CreateSurveyStream(survey, m_answers));
    if (stream)
        m_surveyStream = stream;
}

void QVXSorvaSession::AddStream(ITavexEventStream* stream)
{
    if (stream)
        m_streams.emplace_back(stream);
}

ITavexEventStream* QVXSorvaSession::FindStream(const GUID& streamId) const
{
    for (const auto& stream : m_streams) {
        GUID id = GUID_NULL;
        // A stream that fails to give its id is skipped. The pointer goes out without an added
        // reference, so the caller must not release it.
        if (stream && SUCCEEDED(stream->GetEventStreamID(&id)) && id == streamId)
            return stream;
    }
    return nullptr;
}

bool QVXSorvaSession::GetAudioNotesInUse(CStringArray& paths) const
{
    const CString base = m_project ? m_project->GetProjectFolder() : CString();
    for (const auto& segment : m_segments) {
        if (!segment)
            continue;
        // The owner gives the base after loading; name the note even when it
        // has not yet.
        CAudioNote note = segment->GetAudioNote();
        // The base is set on a local copy of the segment's note, whereas the video clips below are
        // given the base themselves.
        note.SetBaseFolder(base);
        const CString path = note.GetFilePath();
        if (!path.IsEmpty())
            paths.Add(path);
    }
    for (const auto& clip : m_movieClips) {
        if (!clip)
            continue;
        clip->SetAudioNoteBaseFolder(base.IsEmpty() ? nullptr : base.GetString());
        const CString path = clip->GetAudioNotePath();
        if (!path.IsEmpty())
            paths.Add(path);
    }
    return GetEventAudioNotes(paths);
}
