#include <project/SessionFolderServices.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

namespace {

// The recording's element: its GUID text and, when it has one, its name.
bool ReadSessionElement(const std::shared_ptr<QVXSorvaSession>& recording, QVXXmlString& content)
{
    CString text;
    int cursor = 0;
    if (!content.FindElement(u"SessionGUID", text, cursor) || text.IsEmpty())
        return false;
    GUID guid = GUID_NULL;
    std::u16string raw = text.qt().trimmed().toStdU16String();
    if (UuidFromStringW(reinterpret_cast<RPC_WSTR>(raw.data()), &guid) != RPC_S_OK || guid == GUID_NULL)
        return false;
    recording->SetGUID(guid);
    CString name;
    cursor = 0;
    if (content.FindElement(u"SessionName", name, cursor) && !name.IsEmpty())
        recording->SetName(name);
    return true;
}

bool WriteSessionElement(QVXSorvaSession& recording, QVXXmlString& document)
{
    document.OpenElement(u"Session");
    document.AddElement(u"SessionGUID", 1, recording.GetGUIDString().GetString());
    if (!recording.GetName().IsEmpty())
        document.AddElement(u"SessionName", 1, recording.GetName().GetString());
    document.CloseElement(u"Session");
    return true;
}

SessionFolderServices DefaultServices()
{
    SessionFolderServices services;
    services.createRecording = [](CManagerProject* project) { return std::make_shared<QVXSorvaSession>(project); };
    services.bindStudy = [](QVXSorvaSession&, CTavexStudy*) {};
    services.readXml = ReadSessionElement;
    services.writeXml = WriteSessionElement;
    services.errorCode = [](const QVXSorvaSession&) { return int(QVXSorvaSession::SE_INVALID_CONTENT); };
    services.fileVersion = [](const QVXSorvaSession&) { return DWORD(0); };
    services.deleteRecording = [](const std::shared_ptr<QVXSorvaSession>& recording, bool) {
        recording->Unload();
        CManagerProject::GetInstance()->RemoveSessionFromProject(recording, TRUE);
        return int(QVXSorvaSession::SE_NO_ERROR);
    };
    services.studyDefinition = [](QVXSorvaSession&) -> const CStudyConfig* { return nullptr; };
    services.insertMovieClip = [](QVXSorvaSession& recording, const std::shared_ptr<IProjectMovieClip>& clip) {
        const CString& folder = CManagerProject::GetInstance()->GetProjectFolder();
        clip->SetAudioNoteBaseFolder(folder.IsEmpty() ? nullptr : folder.GetString());
        recording.GetMovieClips().push_back(clip);
        recording.SetModified(true);
    };
    services.screenFileAt = [](QVXSorvaSession&, LONGLONG) { return CString(); };
    services.pauseTiming = [](bool) {};
    services.progressParentWindow = []() -> QWidget* { return nullptr; };
    return services;
}

} // namespace

SessionFolderServices& GetSessionFolderServices()
{
    static SessionFolderServices services = DefaultServices();
    return services;
}

void ResetSessionFolderServices()
{
    GetSessionFolderServices() = DefaultServices();
}
