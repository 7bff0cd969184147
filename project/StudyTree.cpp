// The study as the project tree's facade: folders and items of a recording
// named by GUID go to that recording, others stay at the study level or go
// to the project; and the task lists that graph definitions ask for.
#include <project/TavexStudy.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <algorithm>

void CTavexStudy::AddTreeFolder(const GUID& recording, LPCWSTR path, DWORD kind)
{
    if (const auto session = FindSession(recording))
        session->AddTreeFolder(path, kind);
    else
        AddStudyTreeFolder(path, kind);
}

void CTavexStudy::RebuildTreeFolders(const GUID& recording, DWORD kind)
{
    if (const auto session = FindSession(recording))
        session->RebuildTreeFolders(kind);
    else
        RebuildStudyTreeFolders(kind);
}

void CTavexStudy::RemoveTreeFolder(const GUID& recording, LPCWSTR path, DWORD kind)
{
    if (const auto session = FindSession(recording))
        session->DeleteTreeFolder(path, kind);
    else
        RemoveStudyTreeFolder(path, kind);
}

bool CTavexStudy::RenameTreeFolder(const GUID& recording, LPCWSTR oldPath, LPCWSTR newPath, DWORD kind)
{
    const auto session = FindSession(recording);
    if (!session)
        return RenameStudyTreeFolder(oldPath, newPath, kind);
    const CStringArray* list = session->GetTreeFolders(kind);
    CStringArray before;
    if (list)
        before.Copy(*list);
    session->RenameTreeFolder(oldPath, newPath, kind);
    if (!list)
        return false;
    if (before.GetSize() != list->GetSize())
        return true;
    for (INT_PTR i = 0; i < before.GetSize(); ++i) {
        if (before[i] != (*list)[i])
            return true;
    }
    return false;
}

bool CTavexStudy::HasTreeFolder(const GUID& recording, LPCWSTR path, DWORD kind) const
{
    if (!path || !*path)
        return true;
    if (kind == kTreeFolderTitleClipsProject)
        return CManagerProject::GetInstance()->IsTitleClipFolderKnown(path, kind) != FALSE;
    if (const auto session = FindSession(recording))
        return session->HasTreeFolder(path, kind);
    return HasStudyTreeFolder(path, kind);
}

void CTavexStudy::SetSessionItemFolder(const GUID& recording, IProjectClip* clip, LPCWSTR path)
{
    const auto session = FindSession(recording);
    if (!session || !clip)
        return;
    clip->SetFolder(path);
    session->SetModified(true);
}

void CTavexStudy::SetProjectItemFolder(IProjectClip* clip, LPCWSTR path)
{
    if (!clip)
        return;
    clip->SetFolder(path);
    if (CManagerProject* project = CManagerProject::GetExistingInstance(); project && project->IsOpen())
        project->SetModified();
}

void CTavexStudy::GetVideoClipsInFolder(const GUID& recording, std::vector<std::shared_ptr<IProjectClip>>& clips,
                                        LPCWSTR path) const
{
    const auto session = FindSession(recording);
    if (!session)
        return;
    clips.clear();
    for (const auto& clip : session->GetMovieClips()) {
        if (clip && (!path || clip->GetFolder().CompareNoCase(path) == 0))
            clips.push_back(clip);
    }
}

void CTavexStudy::GetTitleClipsInFolder(std::vector<std::shared_ptr<IProjectClip>>& clips, LPCWSTR path) const
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project || !project->IsOpen()) {
        clips.clear();
        return;
    }
    project->GetTitleClipsInFolder(clips, path);
}

void CTavexStudy::CreateItem(const GUID& /*recording*/, std::shared_ptr<IProjectClip>& out, DWORD kind, LONGLONG first,
                             LONGLONG second, LPCWSTR folder)
{
    // Markers, tasks and video clips are the recording's to make.
    if (kind == kTreeFolderTitleClipsProject)
        CreateTitleClip(out, first, second, folder);
}

void CTavexStudy::CreateTitleClip(std::shared_ptr<IProjectClip>& out, LONGLONG /*first*/, LONGLONG /*second*/,
                                  LPCWSTR folder)
{
    // A title clip has no place in a recording: the times are not kept.
    std::shared_ptr<IProjectClip> clip = MakeProjectClip(IProjectClip::TitleClip);
    if (!clip) {
        out.reset();
        return;
    }
    clip->SetFolder(folder);
    if (clip->EditProperties(nullptr, true) == 2) {
        out.reset();
        return;
    }
    out = clip;
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (project && project->IsOpen())
        project->AddTitleClip(clip);
}

LONGLONG CTavexStudy::GetSessionDuration(const GUID& recording, bool recompute) const
{
    const auto session = FindSession(recording);
    return session ? session->GetDuration(recompute) : 0;
}

bool CTavexStudy::IsTaskInSessions(LONG taskId, const std::vector<GUID>& recordings) const
{
    for (const GUID& guid : recordings) {
        const auto session = FindSession(guid);
        ITavexEventTask* task = nullptr;
        if (session && session->FindTask(taskId, &task)) {
            if (task)
                task->Release();
            return true;
        }
    }
    return false;
}

bool CTavexStudy::GetTaskIdsUsedBy(CArray<LONG, LONG>& ids, const std::vector<GUID>& recordings) const
{
    if (!m_config.GetTaskIds(ids))
        return false;
    for (INT_PTR i = ids.GetSize() - 1; i >= 0; --i) {
        if (!IsTaskInSessions(ids[i], recordings))
            ids.RemoveAt(i);
    }
    return true;
}

bool CTavexStudy::GetUsedTaskIds(CArray<LONG, LONG>& ids) const
{
    std::vector<std::shared_ptr<QVXSorvaSession>> sessions;
    GetAllSessions(sessions);
    std::vector<GUID> guids;
    for (const auto& session : sessions) {
        if (session)
            guids.push_back(session->GetGUID());
    }
    if (guids.empty()) {
        ids.RemoveAll();
        return true;
    }
    return GetTaskIdsUsedBy(ids, guids);
}
