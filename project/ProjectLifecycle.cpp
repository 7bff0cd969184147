// Opening, closing and saving the project. The project file is written to a
// temporary file in the project folder and renamed over the old one, so a
// crash or a full disk leaves the last saved file whole.
#include <project/ManagerProject.h>

#include <project/ArchiveFiles_p.h>
#include <interfaces/HostServices.h>
#include <project/MainWindowGuard_p.h>
#include <interfaces/ProjectTrees.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <controls/ModalDialogs.h>
#include <controls/ProgressScope.h>

#include <platform/win/MessageBox.h>
#include <resources/manager/lifecycle_ids.h>
#include <utility/FileDialogs.h>
#include <utility/PathUtils.h>
#include <utility/XmlDocumentFile.h>

#include <QFileInfo>

#include <atomic>

namespace {

// Depth of nested CMainWindowDisabler objects, and below it the state the outermost one found.
// Both are plain globals, so the disablers belong on one thread.
int g_disableCount = 0;
bool g_wasEnabled = true;

// May return null when no shell is set, so callers test the result before using it.
IProjectShell* Shell()
{
    return GetProjectHost().shell;
}

QWidget* MainWindow()
{
    IProjectShell* shell = Shell();
    return shell ? shell->GetMainWindow() : nullptr;
}

// 0x10200 gives " (1.2.0)"; the leading space lets it follow a message directly.
CString VersionText(DWORD version)
{
    CString text;
    text.Format(u" (%u.%u.%u)", version >> 16, (version >> 8) & 0xFF, version & 0xFF);
    return text;
}

// The three mode frames' trees, in the order Analyze, Graph, Present.
bool ModeTrees(IProjectTreeView* (&trees)[3])
{
    const ProjectTrees& all = GetProjectTrees();
    trees[0] = all.analyze;
    trees[1] = all.graph;
    trees[2] = all.present;
    // CTreeFreeze uses the three pointers without testing them, so Open gives up when one is
    // missing.
    return trees[0] && trees[1] && trees[2];
}

// Holds the trees' redrawing and selection notices for its lifetime.
class CTreeFreeze
{
public:
    // Keeps a reference to the caller's array, not a copy, so the array must outlive the freeze.
    explicit CTreeFreeze(IProjectTreeView* (&trees)[3]) : m_trees(trees)
    {
        for (IProjectTreeView* tree : m_trees) {
            tree->HoldSelectionChanges();
            tree->LockRedraw();
        }
    }
    ~CTreeFreeze()
    {
        for (IProjectTreeView* tree : m_trees) {
            // Undone in the reverse order: redrawing comes back while selection notices are still
            // held.
            tree->UnlockRedraw();
            tree->ReleaseSelectionChanges();
        }
    }
    CTreeFreeze(const CTreeFreeze&) = delete;
    CTreeFreeze& operator=(const CTreeFreeze&) = delete;

private:
    IProjectTreeView* (&m_trees)[3];
};

ULONGLONG FolderBytes(const CString& folder)
{
    return folder.IsEmpty() ? 0 : GetFolderSize(folder, TRUE);
}

} // namespace

// Disables the main window for the object's lifetime. Only the outermost object acts, so a nested
// one can't enable the window too early.
CMainWindowDisabler::CMainWindowDisabler()
{
    // The first object sees 0 and goes on; a second sees 1, raises the count to 2 and returns.
    if (g_disableCount++ > 0)
        return;
    if (IProjectShell* shell = Shell()) {
        // Focus is saved first, because a disabled window can't keep it.
        shell->SaveFocus();
        g_wasEnabled = shell->EnableMainWindow(false);
    }
}

// Acts when the count is back at 0. It restores the state that was found instead of plain true, so
// a window that was already disabled stays so. Focus comes last, once the window can take it
// again.
CMainWindowDisabler::~CMainWindowDisabler()
{
    if (--g_disableCount > 0)
        return;
    if (IProjectShell* shell = Shell()) {
        shell->EnableMainWindow(g_wasEnabled);
        shell->RestoreFocus();
    }
}

// ---- open ----

BOOL CManagerProject::CheckProjectFile(LPCWSTR path)
{
    // Text and version are results too. After FALSE, Open reads them to tell the cases apart:
    // empty text is an unreadable file, a version in range is a user who declined, and the rest is
    // a wrong version.
    m_projectText.Empty();
    m_fileVersion = 0;
    const CString file(path ? path : u"");
    if (file.IsEmpty())
        return FALSE;
    CString title, extension;
    if (!SplitFileTitleAndExtension(GetFileNameOfPath(file), &title, &extension) || extension != u"tpr")
        return FALSE;
    if (!FileExists(file) || IsDirectory(file))
        return FALSE;
    CFile input;
    // Others may read the file meanwhile but not write it.
    if (!input.Open(file, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    // A damaged file can throw an archive exception or ask for more memory than there is. Both
    // leave the text empty, which Open reports as error 48.
    try {
        CArchive ar(&input, CArchive::load, 4096);
        ar >> m_projectText;
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        m_projectText.Empty();
        return FALSE;
    } catch (const std::bad_alloc&) {
        m_projectText.Empty();
        return FALSE;
    }
    int cursor = 0;
    // Starts at 0, which is refused below, so a text that yields no version isn't taken for a
    // project.
    std::uint32_t version = 0;
    m_projectText.ReadValue(u"Version", version, cursor, 4);
    m_fileVersion = version;
    if (version == 0 || version > kProjectFileVersion)
        return FALSE;
    if (version < kProjectFileVersion) {
        CString question;
        question.Format(IDS_OPEN_OLDER_PROJECT, VersionText(version).GetString());
        // Declining keeps text and version, so that Open can leave without an error message.
        if (MessageBoxW(MainWindow(), question, tavex::MessageBoxAppName().toStdU16String().c_str(),
                        MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return FALSE;
    }
    return TRUE;
}

// Turns m_projectText into studies and then loads the companion files. A failure in the studies
// returns before the companions are touched, and Open then discards what was read. An empty text
// skips the studies but still loads the rest.
int CManagerProject::LoadProject()
{
    ClearFilesInUse();
    if (!m_projectText.IsEmpty()) {
        int result = 0;
        switch (m_fileVersion) {
        // Versions 1.0 to 1.3 hold session folders and are converted into studies; 2.0.0 and 2.0.1
        // hold studies directly.
        case 0x10000:
        case 0x10100:
        case 0x10200:
        case 0x10300:
            result = LoadVersion1Folders(m_projectText);
            break;
        case 0x20000:
        case 0x20001:
            result = ReadStudies(m_projectText);
            break;
        // Catches a version that passed CheckProjectFile's range test but isn't one of those
        // above.
        default:
            result = 1;
            break;
        }
        NotifyListeners(ProjectChange::Folders);
        if (result != 0)
            return result;
    }
    LoadTitleClips(GetCompanionPath(u"stc"));
    NotifyListeners(ProjectChange::TitleClips);
    LoadTitleClipFolders(GetCompanionPath(u"stcf"), kTreeFolderTitleClipsProject);
    AddFoldersOfTitleClips(kTreeFolderTitleClipsProject);
    ResetStoryboards();
    LoadStoryboards(GetCompanionPath(u"ssc"));
    NotifyListeners(ProjectChange::StoryboardContent | ProjectChange::Storyboards);
    // The lists were cleared at the top and are filled only now, with all content loaded. A purge
    // before this would take files still in use for unused ones.
    CollectAudioNotesInUse();
    CollectImagesInUse();
    PurgeUnusedAudioNotes();
    PurgeUnusedImages();
    return 0;
}

// Closes the current project, asks for a file if path is null or empty, checks it and loads it.
// TRUE means LoadProject went through; after a failed load the project is empty, not half filled.
BOOL CManagerProject::Open(LPCWSTR path)
{
    CMainWindowDisabler disabler;
    if (m_open) {
        Close(TRUE, TRUE);
        // Still open means the user cancelled or the save failed, so the old project stays.
        if (m_open)
            return FALSE;
    }
    IProjectTreeView* trees[3];
    if (!ModeTrees(trees))
        return FALSE;
    for (IProjectTreeView* tree : trees) {
        if (tree->IsTreeVisible())
            tree->RebuildTree();
    }
    BOOL result = FALSE;
    int error = 0;
    CString file(path ? path : u"");
    {
        // Covers loading and messages; the block ends before the active tree is laid out again.
        CTreeFreeze freeze(trees);
        // Each way out of this block needs its own EndUpdate.
        BeginUpdate();
        if (IProjectShell* shell = Shell())
            shell->UpdateTitle();
        if (file.IsEmpty()) {
            CString name, filter;
            name.LoadString(IDS_OPEN_PROJECT_FILTER_NAME);
            filter.Format(u"%s (*.tpr)|*.tpr||", name.GetString());
            CString title;
            title.LoadString(IDS_OPEN_PROJECT_TITLE);
            CLongFileDialog dialog(TRUE, u"tpr", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, MainWindow(),
                                   260, u".tpr");
            dialog.m_ofn.lpstrTitle = title;
            const CString start = GetOpenFolder();
            dialog.m_ofn.lpstrInitialDir = start;
            dialog.m_ofn.nMaxFile = 260;
            if (dialog.DoModal() != IDOK) {
                EndUpdate();
                return FALSE;
            }
            file = dialog.GetPathName();
        }
        m_projectText.Empty();
        if (CheckProjectFile(file)) {
            CProgressScope progress;
            CString text;
            text.Format(IDS_OPENING_PROJECT, file.GetString());
            progress.SetTitle(text);
            progress.ShowOverallProgress(true);
            // The size of the whole project folder, in copy units, stands for the work to come.
            progress.AddWork(PROGRESS_WORK_COPY_BYTES,
                             static_cast<double>(FolderBytes(GetFolderOfPath(file))) / PROGRESS_UNIT_COPY_BYTES);
            // Must precede LoadProject: ReadStudies hands m_projectFolder to LoadGraphs, and the
            // companion paths follow from the project file.
            SetProjectFile(file);
            NotifyListeners(ProjectChange::ProjectReplaced);
            error = LoadProject();
            if (error == 0) {
                m_open = true;
                // Reset after loading, so changes made by the reading don't count as the user's.
                m_modified = false;
                m_neverSaved = false;
                if (IProjectShell* shell = Shell()) {
                    shell->AddToRecentProjects(file);
                    shell->UpdateTitle();
                }
                result = TRUE;
            } else {
                // What was read goes, so the next project inherits nothing.
                DiscardContent();
            }
        } else if (m_projectText.IsEmpty()) {
            error = 48;
        } else if (m_fileVersion >= 1 && m_fileVersion <= kProjectFileVersion) {
            // The user declined to open an older project: no message, and the file stays among the
            // recent projects.
            m_projectText.Empty();
            EndUpdate();
            return FALSE;
        } else {
            // Version 0 or one newer than this program writes.
            error = 47;
            m_projectText.Empty();
        }
        EndUpdate();
        if (result) {
            LoadTreeState(nullptr);
            if (IProjectShell* shell = Shell())
                shell->RefreshReporterGraph();
        } else {
            CString errorText;
            QVXSorvaSession::GetErrorText(errorText, error, false);
            CString message;
            message.Format(IDS_OPEN_PROJECT_FAILED, error, errorText.GetString());
            if (error == 47) {
                CString wrong;
                wrong.LoadString(IDS_WRONG_PROJECT_VERSION);
                // Only the text was emptied above, so the version read from the file can still be
                // shown.
                message += wrong + VersionText(m_fileVersion);
            }
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
            if (IProjectShell* shell = Shell())
                shell->RemoveRecentProject(file);
        }
    }
    if (IProjectTreeView* active = GetProjectTrees().active)
        active->Relayout();
    if (result)
        PadSurveyAnswers(GetAllSessions());
    return result;
}

// Lengthens each recording's answers to the number of questions in its study. With 5 questions, 3
// answers become 5 with two default ones, while 6 stay 6. Recordings that belong to no study are
// left alone.
void CManagerProject::PadSurveyAnswers(const std::vector<std::shared_ptr<QVXSorvaSession>>& recordings)
{
    for (const auto& recording : recordings) {
        if (!recording)
            continue;
        CTavexStudy* study = FindStudyOfSession(recording->GetGUID());
        if (!study)
            continue;
        const INT_PTR questions = study->GetStudyConfig().m_survey.GetQuestionCount();
        std::vector<CBaseConfigItemAnswer> answers = recording->GetSurveyAnswers();
        if (static_cast<INT_PTR>(answers.size()) >= questions)
            continue;
        answers.resize(static_cast<size_t>(questions));
        recording->SetSurveyAnswers(answers);
    }
}

// ---- close ----

int CManagerProject::SaveModified()
{
    bool failed = false;
    return SaveModified(failed);
}

// Finds out whether the project may be closed. IDYES means nothing is left to save, IDNO that the
// changes may go, IDCANCEL that closing must stop. Failed is set when a save error and not the
// user is the cause.
int CManagerProject::SaveModified(bool& failed)
{
    failed = false;
    CPlaybackPauser pauser;
    if (!m_open)
        return IDYES;
    if (IProjectShell* shell = Shell()) {
        // Asked even for an unmodified project, because a mode frame can refuse to close for its
        // own reasons.
        if (!shell->CanCloseModeFrames())
            return IDCANCEL;
    }
    if (!IsModified())
        return IDYES;
    CString question;
    question.Format(m_newFolders.IsEmpty() ? IDS_SAVE_CHANGES : IDS_SAVE_CHANGES_ADDED, m_filePath.GetString());
    const int answer = MessageBoxW(MainWindow(), question, tavex::MessageBoxAppName().toStdU16String().c_str(),
                                   MB_YESNOCANCEL | MB_ICONQUESTION | MB_TOPMOST);
    if (answer == IDNO)
        return IDNO;
    // Whatever isn't Yes or No counts as Cancel, so nothing is thrown away without a clear answer.
    if (answer != IDYES)
        return IDCANCEL;
    const int saved = Save(TRUE);
    if (saved == IDCANCEL && !m_lastSaveError.IsEmpty()) {
        // The user must learn that nothing was written; Close tells it apart from a Cancel.
        failed = true;
        CString message;
        message.Format(IDS_SAVE_PROJECT_FAILED, m_filePath.GetString(), m_lastSaveError.GetString());
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
    return saved;
}

// Empties the project for both Close and a failed Open. It leaves m_neverSaved alone, since Close
// still reads it afterwards.
void CManagerProject::DiscardContent()
{
    m_projectText.Empty();
    m_filePath.Empty();
    m_projectFolder.Empty();
    m_fileName.Empty();
    m_open = false;
    m_modified = false;
    // The copy keeps each study alive through its Close and keeps the loop valid if that changes
    // m_studies.
    const auto studies = m_studies;
    for (const auto& study : studies) {
        if (study)
            study->Close();
    }
    m_studies.clear();
    m_titleClips.clear();
    ResetStoryboards();
    m_titleClipFolders.RemoveAll();
}

// With askToSave the user decides through SaveModified; without it, changes are dropped unasked.
// The result separates closed, cancelled and save failed, and content is discarded only for the
// first.
int CManagerProject::Close(BOOL notify, BOOL askToSave)
{
    // Copied because DiscardContent empties m_projectFolder before the folder is needed below.
    const CString folder = m_projectFolder;
    BeginUpdate();
    int result = Closed;
    bool discarded = !askToSave;
    if (askToSave) {
        bool failed = false;
        const int answer = SaveModified(failed);
        if (answer == IDYES) {
            // The tree state must be saved while the content and its paths still exist.
            SaveTreeState(nullptr);
        } else if (answer == IDNO) {
            discarded = true;
        } else if (answer == IDCANCEL && !failed) {
            result = CloseCancelled;
        } else {
            result = NotClosedSaveFailed;
        }
    }
    if (result == Closed) {
        IProjectShell* shell = Shell();
        const bool wasEnabled = shell ? shell->EnableMainWindow(false) : true;
        // The purges run before the content is discarded, while the project still knows its files.
        PurgeUnusedAudioNotes();
        PurgeUnusedImages();
        DiscardContent();
        if (shell)
            shell->EnableMainWindow(wasEnabled);
    }
    EndUpdate();
    // After a failed save listeners are told too, though the project stays open; only a cancel is
    // silent.
    if (notify && result != CloseCancelled)
        NotifyListeners(ProjectChange::ProjectReplaced);
    if (result == Closed && discarded) {
        // Reached only when changes were dropped. After a save the pending folders are already
        // committed. A project that was never saved loses its whole folder, since no project file
        // refers to it.
        DiscardPendingFolderChanges();
        if (m_neverSaved && !folder.IsEmpty())
            DeleteCreatedFolder(folder, TRUE);
    }
    // Cleared only here, because the test above depends on it.
    if (result == Closed)
        m_neverSaved = false;
    if (result == Closed) {
        if (IProjectShell* shell = Shell())
            shell->UpdateTitle();
    }
    return result;
}

// ---- save ----

int CManagerProject::SaveOnce(bool& fileWritten, bool& secondSaveDue)
{
    // One pass of a save; Save decides about a second. FileWritten tells whether the project file
    // is on disk, even when the result is IDCANCEL because another part failed.
    fileWritten = false;
    secondSaveDue = false;
    m_lastSaveError.Empty();
    ClearFilesInUse();
    CollectAudioNotesInUse();
    CollectImagesInUse();

    QVXXmlString document;
    bool contentSaved = true;
    // The text is built in memory first, so running out of memory returns before a companion or
    // the project file is replaced.
    try {
        contentSaved = WriteProjectText(document);
    } catch (CException* e) {
        e->Delete();
        m_lastSaveError = u"Out of memory.";
        return IDCANCEL;
    } catch (const std::bad_alloc&) {
        m_lastSaveError = u"Out of memory.";
        return IDCANCEL;
    }
    // The companions go first: the project file is the save's last write,
    // so a save cut short never leaves a new project file beside old ones.
    const bool companionsSaved = SaveCompanionFiles();
    CString error;
    // An empty path skips the write and counts as a failure with the general message below.
    fileWritten = !m_filePath.IsEmpty() && tavex::project::WriteArchiveFile(
                                               m_filePath,
                                               [&document](CArchive& ar) {
                                                   ar << document;
                                                   return true;
                                               },
                                               &error);
    if (!fileWritten) {
        m_lastSaveError = error.IsEmpty() ? CString(u"The file could not be written.") : error;
        m_modified = true;
    }

    bool upgraded = true;
    if (fileWritten) {
        // Folder changes become final only with the project file on disk. If the write fails they
        // stay pending, and Close can still undo them.
        CommitPendingFolderChanges();
        // A recording or study that failed to write keeps the project modified.
        m_modified = !contentSaved || !companionsSaved;
        // A failed companion file keeps the project modified but not its studies, whose own data
        // was written.
        if (contentSaved) {
            for (const auto& study : m_studies) {
                if (study)
                    study->SetModified(false);
            }
        }
        m_neverSaved = false;
        // Only a written file gets here, so after a failed write the old version remains and Save
        // asks about converting again.
        if (m_fileVersion != kProjectFileVersion) {
            if (m_fileVersion < kProjectDataFolderVersion) {
                upgraded = UpgradeDataFolders() != FALSE;
                // Set even if the move failed, but Save repeats only after IDYES, so a failed
                // upgrade isn't saved a second time.
                secondSaveDue = true;
            }
            m_fileVersion = kProjectFileVersion;
        }
    }
    // A file written with a part missing is a failed save too: the user is told.
    if (fileWritten && !contentSaved)
        m_lastSaveError = u"A recording or study of the project could not be saved.";
    else if (fileWritten && !companionsSaved)
        m_lastSaveError = u"A storyboard, title clip or saved graph file of the project could not be saved.";
    else if (fileWritten && !upgraded)
        m_lastSaveError = u"The project's data folders could not be moved to their new place.";
    if (IProjectShell* shell = Shell())
        shell->AddToRecentProjects(m_filePath);
    return fileWritten && upgraded && contentSaved && companionsSaved ? IDYES : IDCANCEL;
}

// Saves the project, asking first if that would convert an older file. No and Cancel are returned
// as they are and nothing is written.
int CManagerProject::Save(BOOL askBeforeConverting)
{
    if (askBeforeConverting && m_fileVersion != kProjectFileVersion) {
        CString question;
        question.Format(IDS_SAVE_OLDER_PROJECT, VersionText(m_fileVersion).GetString());
        const int answer = MessageBoxW(MainWindow(), question, tavex::MessageBoxAppName().toStdU16String().c_str(),
                                       MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        if (answer != IDYES)
            return answer;
    }
    bool fileWritten = false;
    bool secondSaveDue = false;
    int result = SaveOnce(fileWritten, secondSaveDue);
    // The first pass wrote the text before the data folders moved, so it is written again. The
    // version is current by now, which keeps the inner call from asking or starting a third pass.
    if (secondSaveDue && result == IDYES) {
        IProjectPlayer* player = GetProjectHost().player;
        // The player saves its view before the second pass and is set up again after it, whether
        // or not that pass succeeded.
        if (player)
            player->SaveViewState();
        result = Save(FALSE);
        if (player)
            player->InitPlayer();
    }
    return result;
}
