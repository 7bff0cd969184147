// The document's life, its listeners and its studies.
#include <project/ManagerProject.h>

#include <utility/FileItems.h>
#include <interfaces/HostServices.h>
#include <project/ProjectListener.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <platform/win/FileSystem.h>
#include <platform/win/Sync.h>
#include <utility/PathUtils.h>

#include <algorithm>
#include <atomic>

namespace {

// Serialises the creation and destruction of the document. Plain reads of g_instance go without
// it, which is why the pointer is atomic.
CRITICAL_SECTION g_instanceLock;
std::atomic<CManagerProject*> g_instance{nullptr};

} // namespace

// ---- creation and destruction ----

CManagerProject* CManagerProject::GetInstance()
{
    if (CManagerProject* project = g_instance.load())
        return project;
    EnterCriticalSection(&g_instanceLock);
    // Read again under the lock: another thread may have created the document between the first
    // test and the entry, and a second one must not be made.
    CManagerProject* project = g_instance.load();
    if (!project) {
        project = new CManagerProject();
        g_instance.store(project);
        project->Init();
    }
    LeaveCriticalSection(&g_instanceLock);
    return project;
}

CManagerProject* CManagerProject::GetExistingInstance()
{
    // Never creates the document, so code that may run before it exists or after it is gone must
    // expect null.
    return g_instance.load();
}

void CManagerProject::DestroyInstance()
{
    EnterCriticalSection(&g_instanceLock);
    if (CManagerProject* project = g_instance.load()) {
        // Settings are saved while the document is complete and can still be reached through
        // GetInstance.
        project->SaveSettings();
        project->m_projectStudy = nullptr;
        // Listeners that outlive the document must not find it half destroyed.
        g_instance.store(nullptr);
        // The lock is still held, so a GetInstance call on another thread that finds null waits
        // here and then builds a new document.
        delete project;
    }
    LeaveCriticalSection(&g_instanceLock);
}

CManagerProject::CManagerProject()
{
    LoadAliasFile();
    LoadSettings();
    ResetStoryboards();
    // Attach takes the new object over without adding a reference.
    m_projectStudy.Attach(new CTavexStudy());
}

CManagerProject::~CManagerProject()
{
    // Studies are closed explicitly, while the list still holds them, instead of relying on the
    // release of the pointers.
    for (const auto& study : m_studies) {
        if (study)
            study->Close();
    }
}

void CManagerProject::Init()
{
    m_videoCompressors.clear();
    m_audioCompressors.clear();
    EnumerateCompressors(CompressorKindVideo, m_videoCompressors);
    EnumerateCompressors(CompressorKindAudio, m_audioCompressors);
}

// ---- change notification ----

BOOL CManagerProject::AddListener(IProjectListener* listener)
{
    // A listener with notifyFirst goes before all present ones, so of two such listeners the one
    // added later is told first. The others are told in the order they were added.
    if (listener && listener->notifyFirst && !m_listeners.empty())
        m_listeners.insert(m_listeners.begin(), listener);
    else
        m_listeners.push_back(listener);
    return TRUE;
}

BOOL CManagerProject::RemoveListener(IProjectListener* listener)
{
    // Takes out one registration only; a listener added twice must be removed twice.
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found == m_listeners.end())
        return FALSE;
    m_listeners.erase(found);
    return TRUE;
}

// Counts the change, then either collects it for EndUpdate or tells the listeners. The result is
// that of the last listener told, or TRUE if none was.
BOOL CManagerProject::NotifyListeners(ProjectChangeInfo info)
{
    ++m_changeCount;
    if (IsUpdating()) {
        m_pending |= info;
        return TRUE;
    }
    // Without a main window the change is dropped, not kept for later.
    const IProjectShell* shell = GetProjectHost().shell;
    if (!shell || !shell->MainWindowExists())
        return TRUE;
    // A listener may add or remove listeners while it is told: the walk goes
    // over the listeners registered at its start, and skips any that has
    // been removed (and perhaps destroyed) by the time its turn comes.
    BOOL result = TRUE;
    const std::vector<IProjectListener*> listeners = m_listeners;
    for (IProjectListener* listener : listeners) {
        if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            result = listener->OnProjectChanged(info);
    }
    return result;
}

// Each call needs its own EndUpdate. With two nested pairs, the flags of both are merged and the
// listeners are told once, at the outer end.
void CManagerProject::BeginUpdate()
{
    ++m_updateCount;
}

void CManagerProject::EndUpdate()
{
    --m_updateCount;
    if (m_updateCount > 0)
        return;
    const ProjectChangeInfo pending = m_pending;
    // Cleared before the listeners are told, so a batch that one of them opens starts empty and
    // does not repeat these flags.
    m_pending = ProjectChange::None;
    if (!pending.IsEmpty())
        NotifyListeners(pending);
}

// ---- content ----

void CManagerProject::AppendStudy(CTavexStudy* study)
{
    if (study)
        m_studies.emplace_back(study);
}

// Removes a study of this project and schedules its graph files for removal; null or a study not
// in the list changes nothing.
void CManagerProject::DeleteStudy(CTavexStudy* study)
{
    const auto found =
        std::find_if(m_studies.begin(), m_studies.end(), [study](const auto& held) { return held.p == study; });
    if (!study || found == m_studies.end())
        return;

    // The study's graph files: its GUID text, a dot and any extension.
    const CString prefix = GuidToFolderName(study->GetStudyGUID()) + u".";
    // An empty GUID text would leave the dot alone, and that prefix would match unrelated files
    // whose names begin with a dot. Without a project folder there is nothing to search.
    if (prefix.GetLength() > 1 && !m_projectFolder.IsEmpty()) {
        // Paths are collected first and scheduled after FindClose, so the folder is not changed
        // during its enumeration.
        CStringArray files;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(tavex::project::JoinPath(m_projectFolder, u"*"), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const CString name(data.cFileName);
                // The name must be longer than the prefix, so at least one character follows the
                // dot. Case is ignored and folders are skipped.
                if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.GetLength() > prefix.GetLength() &&
                    name.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
                    files.Add(tavex::project::JoinPath(m_projectFolder, name));
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        for (INT_PTR i = 0; i < files.GetSize(); ++i)
            SchedulePendingRemoval(files[i]);
    }

    // This drops the list's reference, so study must not be used below unless the caller holds
    // one.
    m_studies.erase(found);
    m_modified = true;
    NotifyListeners(ProjectChange::Folders);
}

BOOL CManagerProject::RemoveSessionFromProject(const std::shared_ptr<QVXSorvaSession>& session, BOOL deleteFolder)
{
    if (!session)
        return FALSE;
    bool removed = false;
    for (const auto& study : m_studies) {
        // The search ends at the first study that gives the session up. The caller's shared
        // pointer keeps the session alive, so its folder can still be read below.
        if (study && study->RemoveSession(session.get(), true)) {
            removed = true;
            break;
        }
    }
    if (!removed)
        return FALSE;
    m_modified = true;
    // Listeners are told before the folder is scheduled for removal, so they react to a session
    // that has already left its study.
    NotifyListeners(ProjectChange::Recordings);
    if (deleteFolder && !session->GetRecordingFolder().IsEmpty())
        SchedulePendingRemoval(session->GetRecordingFolder());
    return TRUE;
}

bool CManagerProject::IsModified() const
{
    if (m_modified)
        return true;
    // The project's own study is not part of m_studies and has to be asked separately.
    if (m_projectStudy && m_projectStudy->IsModified())
        return true;
    return std::any_of(m_studies.begin(), m_studies.end(),
                       [](const auto& study) { return study && study->IsModified(); });
}

std::vector<std::shared_ptr<QVXSorvaSession>> CManagerProject::GetAllSessions() const
{
    // Sessions come in the order of the studies; the project's own study is not searched.
    std::vector<std::shared_ptr<QVXSorvaSession>> all;
    for (const auto& study : m_studies) {
        if (!study)
            continue;
        std::vector<std::shared_ptr<QVXSorvaSession>> sessions;
        study->GetAllSessions(sessions);
        all.insert(all.end(), sessions.begin(), sessions.end());
    }
    return all;
}

std::vector<std::shared_ptr<IProjectClip>> CManagerProject::GetAllGraphs() const
{
    std::vector<std::shared_ptr<IProjectClip>> all;
    for (const auto& study : m_studies) {
        // begin and end come from two calls, so GetGraphs must return a reference to one
        // container, not a copy.
        if (study)
            all.insert(all.end(), study->GetGraphs().begin(), study->GetGraphs().end());
    }
    return all;
}

std::shared_ptr<QVXSorvaSession> CManagerProject::FindSession(const GUID& guid) const
{
    for (const auto& study : m_studies) {
        if (!study)
            continue;
        // The first study that knows the GUID wins; an empty pointer means none does.
        if (auto session = study->FindSession(guid))
            return session;
    }
    return {};
}

CQueryArray& CManagerProject::GetSearchQuery()
{
    // Created on first use and then kept, so the returned reference stays valid for later calls.
    if (!m_searchQuery)
        m_searchQuery = std::make_unique<CQueryArray>();
    return *m_searchQuery;
}

// Returns a borrowed pointer, as do the two searches below; the project keeps its reference, and
// null means not found.
CTavexStudy* CManagerProject::FindStudyOfSession(const GUID& guid) const
{
    for (const auto& study : m_studies) {
        if (study && study->FindSession(guid))
            return study;
    }
    return nullptr;
}

CTavexStudy* CManagerProject::FindStudy(const GUID& studyGuid) const
{
    for (const auto& study : m_studies) {
        if (study && study->GetStudyGUID() == studyGuid)
            return study;
    }
    return nullptr;
}

CTavexStudy* CManagerProject::FindStudyOfGraph(const IProjectClip* graph) const
{
    for (const auto& study : m_studies) {
        if (study && study->HasGraph(graph))
            return study;
    }
    return nullptr;
}

CString CManagerProject::GetProjectName() const
{
    CString name = m_fileName;
    // "Demo.tpr" gives "Demo", while "Demo.v2" stays whole. The comparison is case-sensitive, so
    // "Demo.TPR" also keeps its ending.
    const int dot = name.ReverseFind(u'.');
    if (dot >= 0 && name.Mid(dot, 4) == u".tpr")
        name.Delete(dot, 4);
    return name;
}

void CManagerProject::SetProjectFile(LPCWSTR filePath)
{
    // Null counts as empty, and an empty path marks the project as closed and clears the folder
    // and name derived from it.
    m_filePath = filePath ? filePath : u"";
    m_open = !m_filePath.IsEmpty();
    if (!m_open) {
        m_projectFolder.Empty();
        m_fileName.Empty();
        return;
    }
    m_projectFolder = GetFolderOfPath(m_filePath);
    RemoveTrailingBackslash(m_projectFolder);
    m_fileName = GetFileNameOfPath(m_filePath);
}

void CManagerProject::ResetStoryboards()
{
    // There is always at least one storyboard after this, so index 0 is valid.
    m_storyboards.clear();
    m_storyboards.emplace_back();
    m_currentStoryboard = 0;
}
