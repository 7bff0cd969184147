// The project's title clips and the tree folders they are filed under.
#include <project/ManagerProject.h>

#include <project/FolderList.h>
#include <interfaces/ProjectTrees.h>
#include <project/TavexStudy.h>

#include <algorithm>

void CManagerProject::AddTitleClip(const std::shared_ptr<IProjectClip>& clip)
{
    if (!clip)
        return;
    m_titleClips.push_back(clip);
    AddTitleClipFolder(clip->GetFolder(), kTreeFolderTitleClipsProject);
    clip->SetAudioNoteBaseFolder(m_projectFolder.IsEmpty() ? nullptr : m_projectFolder.GetString());
    m_modified = true;
    NotifyListeners(ProjectChange::TitleClips);
    // Comes after the notification, so a view that rebuilds its nodes on that notice can already
    // have one for the clip.
    if (IProjectTreeView* tree = GetActiveProjectTree())
        tree->SelectTitleClipNode(clip.get());
}

void CManagerProject::RemoveTitleClip(const std::shared_ptr<IProjectClip>& clip)
{
    const auto found = std::find(m_titleClips.begin(), m_titleClips.end(), clip);
    if (found == m_titleClips.end())
        return;
    // The clip's folder stays in m_titleClipFolders, even if this was the last clip in it.
    m_titleClips.erase(found);
    m_modified = true;
    NotifyListeners(ProjectChange::TitleClips);
}

// Null asks for all title clips, while an empty string selects just the clips filed under no
// folder. The match is on the whole path, ignoring case, so clips in sub-folders are left out.
void CManagerProject::GetTitleClipsInFolder(std::vector<std::shared_ptr<IProjectClip>>& clips, LPCWSTR folder) const
{
    if (!folder) {
        clips = m_titleClips;
        return;
    }
    clips.clear();
    for (const auto& clip : m_titleClips) {
        if (clip && clip->GetFolder().CompareNoCase(folder) == 0)
            clips.push_back(clip);
    }
}

BOOL CManagerProject::IsTitleClipFolderKnown(LPCWSTR path, DWORD kind) const
{
    // The root needs no entry and counts as known for any kind.
    if (!path || !*path)
        return TRUE;
    if (kind != kTreeFolderTitleClipsProject)
        return FALSE;
    const CString wanted(path);
    for (INT_PTR i = 0; i < m_titleClipFolders.GetSize(); ++i) {
        // Compares the start of each listed folder with the path, so a parent is known through its
        // children: with only A\B listed, A is known too.
        if (m_titleClipFolders[i].Left(wanted.GetLength()) == wanted)
            return TRUE;
    }
    return FALSE;
}

void CManagerProject::AddTitleClipFolder(LPCWSTR path, DWORD kind)
{
    if (kind != kTreeFolderTitleClipsProject || !path || !*path)
        return;
    // A false result ends the call before the project is marked modified or listeners are told;
    // renaming and deleting below follow the same pattern.
    if (!AddFolderToList(m_titleClipFolders, CString(path)))
        return;
    m_modified = true;
    NotifyListeners(ProjectChange::Folders);
}

void CManagerProject::RenameTitleClipFolder(LPCWSTR oldPath, LPCWSTR newPath, DWORD kind)
{
    if (kind != kTreeFolderTitleClipsProject || !oldPath || !newPath)
        return;
    if (!RenameFolderInList(m_titleClipFolders, CString(oldPath), CString(newPath)))
        return;
    m_modified = true;
    NotifyListeners(ProjectChange::Folders);
}

void CManagerProject::DeleteTitleClipFolder(LPCWSTR path, DWORD kind)
{
    if (kind != kTreeFolderTitleClipsProject || !path)
        return;
    if (!DeleteFolderFromList(m_titleClipFolders, CString(path)))
        return;
    m_modified = true;
    NotifyListeners(ProjectChange::Folders);
}

// Passes kind on unchanged, so any kind but kTreeFolderTitleClipsProject adds nothing.
void CManagerProject::AddFoldersOfTitleClips(DWORD kind)
{
    BeginUpdate();
    for (const auto& clip : m_titleClips) {
        if (clip)
            AddTitleClipFolder(clip->GetFolder(), kind);
    }
    EndUpdate();
}
