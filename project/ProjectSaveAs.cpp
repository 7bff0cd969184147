// Save As: the project folder is copied into a new folder beside the chosen
// file, the recordings move there, and the project is saved; any failure
// leaves the old project as last saved and deletes a folder this call made.
#include <project/ManagerProject.h>

#include <utility/FileItems.h>
#include <interfaces/HostServices.h>
#include <project/QVXSorvaSession.h>

#include <controls/ModalDialogs.h>
#include <controls/ProgressScope.h>

#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <resources/manager/lifecycle_ids.h>
#include <utility/FileDialogs.h>
#include <utility/PathUtils.h>

namespace {

QWidget* MainWindow()
{
    IProjectShell* shell = GetProjectHost().shell;
    return shell ? shell->GetMainWindow() : nullptr;
}

void Tell(UINT id, UINT icon = MB_ICONEXCLAMATION)
{
    AfxMessageBox(id, MB_OK | icon);
}

// The copy hands one user value to its progress and its filter alike.
struct CopyProgress {
    CProgressScope* scope = nullptr;
    ULONGLONG reported = 0;
    LPCWSTR oldFolder = nullptr;
};

// Unpacks the old folder from the shared user value, so the copy obeys the same filter that
// measured its size.
void CopyFilter(LPCWSTR path, BOOL isFolder, LPVOID userData, BOOL* include)
{
    auto* progress = static_cast<CopyProgress*>(userData);
    CManagerProject::SaveAsCopyFilter(path, isFolder, const_cast<LPWSTR>(progress->oldFolder), include);
}

// copied is a running total, while CompleteWork is given increments: after reports of 100 and 250
// bytes it receives 100 and then 150, each scaled to progress units. A repeated or lower total
// adds nothing. A cancel request goes back to the copy through the cancel flag.
void OnCopied(ULONGLONG copied, ULONGLONG /*total*/, LPVOID userData, BOOL* cancel)
{
    auto* progress = static_cast<CopyProgress*>(userData);
    if (copied > progress->reported) {
        progress->scope->CompleteWork(PROGRESS_WORK_SAVE_AS_BYTES,
                                      static_cast<double>(copied - progress->reported) / PROGRESS_UNIT_SAVE_AS_BYTES);
        progress->reported = copied;
    }
    if (cancel && progress->scope->IsCancelled())
        *cancel = TRUE;
}

} // namespace

// Works in stages: choose and check the target, make or accept its folder, copy, move the
// recordings, then save. Before the path switch a failure only has to remove a new folder; a
// failure among the moves also restores the paths and returns recordings already moved.
BOOL CManagerProject::SaveAs()
{
    if (!m_open)
        return FALSE;
    // Cleared so that a time from an earlier call cannot be taken for this folder's;
    // WriteRecoveryState reads it.
    m_createdFolderTime = FILETIME{0, 0};
    BeginUpdate();
    struct EndAtExit {
        CManagerProject* project;
        ~EndAtExit() { project->EndUpdate(); }
    } endAtExit{this};

    CPlaybackPauser pauser;
    CString name, filter, title;
    name.LoadString(IDS_OPEN_PROJECT_FILTER_NAME);
    filter.Format(u"%s (*.tpr)|*.tpr||", name.GetString());
    title.LoadString(IDS_SAVE_AS_TITLE);
    CLongFileDialog dialog(FALSE, u"tpr", nullptr, OFN_HIDEREADONLY, filter, MainWindow(), 260, u".tpr");
    dialog.m_ofn.lpstrTitle = title;
    IProjectShell* shell = GetProjectHost().shell;
    const CString saved = shell ? shell->GetPreferencesSavedPath() : CString();
    const CString start = saved.IsEmpty() ? GetOpenFolder() : saved;
    dialog.m_ofn.lpstrInitialDir = start;
    dialog.m_ofn.nMaxFile = 260;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    const CString chosen = dialog.GetPathName();
    if (!IsValidSaveAsTarget(chosen)) {
        Tell(IDS_SAVE_AS_INVALID_FOLDER, 0);
        return FALSE;
    }
    // Five characters are the least that can hold a name before .tpr: a.tpr passes, .tpr alone has
    // four.
    if (chosen.GetLength() < 5) {
        Tell(IDS_SAVE_AS_INVALID_NAME, 0);
        return FALSE;
    }
    // Taken before the purges and Save, which may change the flag; the rollback and both purges
    // depend on the state at the start.
    const bool wasModified = IsModified();
    CString fileTitle, extension;
    SplitFileTitleAndExtension(GetFileNameOfPath(chosen), &fileTitle, &extension);

    CProgressScope progress;
    CString heading;
    heading.Format(IDS_SAVING_PROJECT_AS, fileTitle.GetString());
    progress.SetTitle(heading);
    progress.ShowCancelButton(true);

    CString parent = GetFolderOfPath(chosen);
    RemoveTrailingBackslash(parent);
    // Choosing Trial.tpr in a folder Work gives the project folder Work/Trial, with Trial.tpr
    // inside it.
    const CString newFolder = tavex::project::JoinPath(parent, fileTitle);
    bool created = false;
    // A folder's time changes as the copy fills it and not every file
    // system keeps a birth time: its identity guards the deletion.
    tavex::project::ItemIdentity createdIdentity;
    bool identityKnown = false;
    // Only a free name leads to a new folder. An existing directory goes through to the copy with
    // created left false; an existing file is refused further down.
    if (!IsDirectory(newFolder) && !FileExists(newFolder)) {
        if (!CreateFolderChain(newFolder)) {
            Tell(IDS_SAVE_AS_CANNOT_CREATE);
            return FALSE;
        }
        created = true;
        FILETIME born{0, 0};
        // Without a birth time the mark would be a file in the folder the
        // copy needs empty: it is set once the copy is done.
        if (tavex::project::GetItemCreationTime(newFolder, born) && FileTimeToQuad(born) != 0)
            identityKnown = tavex::project::MarkItemIdentity(newFolder, createdIdentity);
        FILETIME time{0, 0};
        if (tavex::project::GetItemCreationTime(newFolder, time))
            m_createdFolderTime = time;
    }
    if (!FileExists(newFolder)) {
        Tell(IDS_SAVE_AS_NO_FOLDER);
        return FALSE;
    }
    if (!IsDirectory(newFolder)) {
        Tell(IDS_SAVE_AS_FOLDER_EXISTS);
        return FALSE;
    }
    // Captures by reference, so a mark set after the copy still counts. With a known identity, a
    // folder that has since been replaced by another is not deleted; without one, created alone
    // decides.
    auto deleteCreated = [&]() {
        if (!created)
            return;
        if (!identityKnown || tavex::project::HasItemIdentity(newFolder, createdIdentity))
            DeleteFolderTree(newFolder);
        m_createdFolderTime = FILETIME{0, 0};
    };

    // A copy of its own: the path switch below overwrites m_projectFolder, and CopyProgress points
    // into this string.
    const CString oldFolder = m_projectFolder;
    const double work = static_cast<double>(GetFolderSizeFiltered(oldFolder, TRUE, SaveAsCopyFilter,
                                                                  const_cast<LPWSTR>(oldFolder.GetString()))) /
                        PROGRESS_UNIT_SAVE_AS_BYTES;
    progress.AddWork(PROGRESS_WORK_SAVE_AS_BYTES, work);
    progress.ShowOverallProgress(true);
    CopyProgress copyProgress{&progress, 0, oldFolder.GetString()};
    const int copied = CopyFolderWithProgress(oldFolder, newFolder, TRUE, OnCopied, &copyProgress, CopyFilter);
    if (copied != COPYFOLDER_OK) {
        const UINT message = (copied == 5 || copied == 8 || copied == 9) ? IDS_SAVE_AS_LOW_RESOURCES
                             : copied == COPYFOLDER_CANCELLED            ? IDS_SAVE_AS_CANCELLED
                                                                         : IDS_SAVE_AS_FAILED;
        Tell(message, created ? MB_ICONEXCLAMATION : 0);
        deleteCreated();
        return FALSE;
    }
    if (created && !identityKnown)
        identityKnown = tavex::project::MarkItemIdentity(newFolder, createdIdentity);
    // The button goes first, then the last check catches a cancel that came after the final copy
    // callback. Past this point the user can no longer stop the call.
    progress.ShowCancelButton(false);
    if (progress.IsCancelled()) {
        deleteCreated();
        return FALSE;
    }
    // Runs while the paths still name the old folder; the same pair runs again after Save, under
    // the new ones.
    if (wasModified) {
        PurgeUnusedAudioNotes();
        PurgeUnusedImages();
    }

    const CString oldFileName = m_fileName;
    const CString oldFilePath = m_filePath;
    m_fileName = fileTitle + u"." + extension;
    m_projectFolder = newFolder;
    m_filePath = tavex::project::JoinPath(newFolder, m_fileName);

    const auto recordings = GetAllSessions();
    for (size_t i = 0; i < recordings.size(); ++i) {
        // Zero means moved; a null entry has nothing to move.
        if (!recordings[i] || recordings[i]->MoveToProjectFolder(newFolder) == 0)
            continue;
        m_fileName = oldFileName;
        m_projectFolder = oldFolder;
        m_filePath = oldFilePath;
        // Recording i did not move, so only those before it go back.
        bool movedBack = true;
        // If recording 2 fails, 0 and 1 are moved back; the first one that will not return ends
        // the attempt.
        for (size_t j = 0; j < i && movedBack; ++j) {
            if (recordings[j])
                movedBack = recordings[j]->MoveToProjectFolder(oldFolder) == 0;
        }
        // The paths are already restored when Close runs. It runs when a recording could not
        // return or the project had unsaved changes; an unmodified project with all recordings
        // back stays open.
        if (!movedBack) {
            Tell(IDS_SAVE_AS_DATA_ERROR);
            Close(TRUE, FALSE);
        } else if (wasModified) {
            Tell(IDS_SAVE_AS_ERROR);
            Close(TRUE, FALSE);
        }
        if (created) {
            Tell(IDS_SAVE_AS_DELETED);
            deleteCreated();
        }
        return FALSE;
    }

    // The view state is saved before the player is cleared; InitPlayer is called only after Save
    // has succeeded.
    IProjectPlayer* player = GetProjectHost().player;
    if (player) {
        player->SaveViewState();
        player->ClearPlayer();
    }
    DiscardPendingFolderChanges();
    if (Save(FALSE) != IDYES) {
        Tell(IDS_SAVE_AS_DATA_ERROR);
        Close(TRUE, FALSE);
        return FALSE;
    }
    if (wasModified) {
        PurgeUnusedAudioNotes();
        PurgeUnusedImages();
    }
    if (player)
        player->InitPlayer();
    if (shell) {
        shell->AddToRecentProjects(m_filePath);
        shell->UpdateTitle();
    }
    return TRUE;
}
