#include <project/QVXSorvaSession.h>

#include <project/FileItems_p.h>
#include <project/ManagerProject.h>

CString GuidToFolderName(const GUID& guid)
{
    if (guid == GUID_NULL)
        return {};
    RPC_WSTR text = nullptr;
    if (UuidToStringW(&guid, &text) != RPC_S_OK || !text)
        return {};
    CString result(text);
    RpcStringFreeW(&text);
    return result.MakeLower();
}

QVXSorvaSession::QVXSorvaSession(CManagerProject* project) : m_project(project)
{
    InitErrorTexts();
}

QVXSorvaSession::~QVXSorvaSession() = default;

void QVXSorvaSession::SetGUID(const GUID& guid)
{
    m_guid = guid;
    m_guidText = GuidToFolderName(guid);
    m_recordingFolder.Empty();
    m_dataFolder.Empty();
    m_modifiedDataFolder.Empty();
    m_temporaryFolder.Empty();
    if (m_guidText.IsEmpty() || !m_project || m_project->GetProjectFolder().IsEmpty())
        return;
    using tavex::project::JoinPath;
    m_recordingFolder = JoinPath(m_project->GetProjectFolder(), m_guidText);
    m_dataFolder = JoinPath(m_recordingFolder, kDataFolderName);
    m_modifiedDataFolder = JoinPath(m_recordingFolder, kModifiedDataFolderName);
    m_temporaryFolder = JoinPath(m_recordingFolder, kTemporaryFolderName);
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

bool QVXSorvaSession::GetEventAudioNotes(CStringArray& /*paths*/) const
{
    // Without its event streams the recording cannot name its markers' and
    // tasks' notes.
    return false;
}
