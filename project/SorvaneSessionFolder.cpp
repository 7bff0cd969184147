#include <project/SorvaneSessionFolder.h>

#include <project/ManagerProject.h>
#include <project/OpenSessionErrorDlg.h>
#include <project/QVXSorvaSession.h>
#include <project/SessionFolderServices.h>

#include <platform/win/MessageBox.h>
#include <resources/manager/project_ids.h>

#include <algorithm>

CSorvaneSessionFolder::~CSorvaneSessionFolder()
{
    for (const auto& session : m_sessions) {
        if (session)
            session->Unload();
    }
}

int CSorvaneSessionFolder::GetSessionCount() const
{
    return static_cast<int>(m_sessions.size());
}

void CSorvaneSessionFolder::AddSession(const std::shared_ptr<QVXSorvaSession>& session, bool markModified)
{
    m_sessions.push_back(session);
    if (markModified)
        m_modified = true;
    CManagerProject::GetInstance()->NotifyListeners(ProjectChange::Recordings);
}

void CSorvaneSessionFolder::Close()
{
    for (const auto& session : m_sessions) {
        if (session)
            session->Unload();
    }
}

void CSorvaneSessionFolder::SetName(LPCWSTR name, bool markModified)
{
    if (m_name == name)
        return;
    m_name = name;
    if (markModified)
        m_modified = true;
    CManagerProject::GetInstance()->NotifyListeners(ProjectChange::Folders);
}

bool CSorvaneSessionFolder::RemoveSession(const QVXSorvaSession* session, bool markModified)
{
    const auto found = std::find_if(m_sessions.begin(), m_sessions.end(),
                                    [session](const auto& held) { return held.get() == session; });
    if (found == m_sessions.end())
        return false;
    m_sessions.erase(found);
    if (markModified)
        m_modified = true;
    return true;
}

bool CSorvaneSessionFolder::IsModified() const
{
    if (m_modified)
        return true;
    return std::any_of(m_sessions.begin(), m_sessions.end(),
                       [](const auto& session) { return session && session->IsModified(); });
}

std::shared_ptr<QVXSorvaSession> CSorvaneSessionFolder::FindSession(const GUID& guid) const
{
    for (const auto& session : m_sessions) {
        if (session && session->GetGUID() == guid)
            return session;
    }
    return {};
}

bool CSorvaneSessionFolder::WriteXml(QVXXmlString& document)
{
    CString name = m_name;
    document.AddElement(u"FolderName", 1, QVXXmlString::Escape(name).GetString());
    document.AddElement(u"NumSessions", 2, static_cast<int>(m_sessions.size()));
    SessionFolderServices& services = GetSessionFolderServices();
    bool ok = true;
    for (const auto& session : m_sessions) {
        // A recording whose save failed must still fail the project's save.
        if (session && !services.writeXml(*session, document))
            ok = false;
    }
    if (ok)
        m_modified = false;
    return ok;
}

int CSorvaneSessionFolder::ReadXml(QVXXmlString& content, CTavexStudy* study)
{
    int cursor = 0;
    CString name;
    if (content.FindElement(u"FolderName", name, cursor) && !name.IsEmpty())
        m_name = QVXXmlString::Unescape(name);
    cursor = 0;
    std::int32_t count = 0;
    if (!content.ReadValue(u"NumSessions", count, cursor, 2))
        return 0;

    SessionFolderServices& services = GetSessionFolderServices();
    CManagerProject* project = CManagerProject::GetInstance();
    bool lostOne = false;
    int result = 0;
    int sessionCursor = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        QVXXmlString element;
        if (!content.FindElement(u"Session", element, sessionCursor))
            continue;
        std::shared_ptr<QVXSorvaSession> recording = services.createRecording(project);
        if (!recording)
            return QVXSorvaSession::SE_OUT_OF_MEMORY;
        services.bindStudy(*recording, study);
        AddSession(recording, false);
        if (services.readXml(recording, element))
            continue;

        QWidget* owner = services.progressParentWindow(2000);
        services.pauseTiming(true);
        COpenSessionErrorDlg dialog(services.errorCode(*recording), services.fileVersion(*recording),
                                    recording->GetName(), owner);
        int answer = dialog.DoModal();
        if (answer == IDC_OPEN_SESSION_DELETE) {
            CString question;
            question.LoadString(IDS_CONFIRM_DELETE_RECORDING);
            if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
                // Deleted through the project first, while the study still
                // holds it, so that its folder goes with it.
                if (services.deleteRecording(recording, false) != 0)
                    AfxMessageBox(IDS_DELETE_RECORDING_FAILED, MB_OK | MB_ICONEXCLAMATION);
                RemoveSession(recording.get(), false);
                lostOne = true;
                services.pauseTiming(false);
                continue;
            }
            answer = IDCANCEL;
        }
        services.pauseTiming(false);
        RemoveSession(recording.get(), false);
        lostOne = true;
        if (answer != IDC_OPEN_SESSION_SKIP) {
            result = dialog.GetCode();
            break;
        }
    }
    m_modified = lostOne;
    return result;
}
