// A new project with its first imports, and the merge of imported recordings
// into one study that follows an import.
#include <project/ManagerProject.h>

#include <utility/FileItems.h>
#include <interfaces/HostServices.h>
#include <project/ImportReconciliationDlg.h>
#include <project/MergeOptionsDlg.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <configeditor/ReconcileModel.h>
#include <controls/ProgressScope.h>

#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <resources/manager/lifecycle_ids.h>
#include <utility/PathUtils.h>
#include <utility/Tips.h>

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

QWidget* MainWindow()
{
    IProjectShell* shell = GetProjectHost().shell;
    return shell ? shell->GetMainWindow() : nullptr;
}

} // namespace

// Moves the imported recordings into the one study picked in a dialog. False covers both a
// dismissed dialog and a recording that failed to reconcile; chosen, when given, tells them apart,
// since it turns true as soon as a valid study is picked. Studies in studiesBefore survive even if
// emptied.
bool CManagerProject::MergeImportedRecordings(const std::vector<std::shared_ptr<QVXSorvaSession>>& imported,
                                              const std::vector<CTavexStudy*>* studiesBefore, QWidget* parent,
                                              bool* chosen)
{
    if (chosen)
        *chosen = false;
    std::vector<CTavexStudy*> candidates;
    for (const auto& study : m_studies)
        candidates.push_back(study.p);
    CImportReconciliationDlg choose(&candidates, &imported, studiesBefore, parent);
    // The selection indexes candidates, so it is range-checked before use; with three studies only
    // 0 to 2 pass.
    if (choose.DoModal() != IDOK || choose.m_selection < 0 || choose.m_selection >= static_cast<int>(candidates.size()))
        return false;
    if (chosen)
        *chosen = true;
    CComPtr<CTavexStudy> target(candidates[static_cast<size_t>(choose.m_selection)]);
    bool merged = true;
    int position = 0;
    for (const auto& recording : imported) {
        // The index counts skipped entries too, so it stays in step with the total: for a
        // recording, a null and a recording the calls get 0 of 3 and 2 of 3.
        const int index = position++;
        if (!recording)
            continue;
        CComPtr<CTavexStudy> former(FindStudyOfSession(recording->GetGUID()));
        if (!former || former.p == target.p)
            continue;
        CReconcileResults results;
        if (!former->ReconcileSessionDefinitions(target, results, recording, index, static_cast<int>(imported.size()),
                                                 true)) {
            // One failed recording stays in its former study and the loop goes on, so a false
            // result can still mean that others moved.
            merged = false;
            continue;
        }
        // The shared pointer in imported keeps the recording alive between leaving one study and
        // joining the other.
        former->RemoveSession(recording.get(), true);
        target->AddSession(recording, true);
        const bool existedBefore =
            studiesBefore && std::find(studiesBefore->begin(), studiesBefore->end(), former.p) != studiesBefore->end();
        // With studiesBefore null, as NewProject passes it, no study counts as older, so a source
        // study left without recordings is deleted.
        if (!existedBefore && former->GetSessionCount() == 0) {
            std::vector<std::shared_ptr<QVXSorvaSession>> rest;
            former->GetAllSessions(rest);
            if (rest.empty())
                DeleteStudy(former);
        }
    }
    m_modified = true;
    return merged;
}

BOOL CManagerProject::NewProject(LPCWSTR name, const CStringArray& files)
{
    // The guard pairs BeginUpdate with EndUpdate on every return, the early ones included.
    BeginUpdate();
    struct EndAtExit {
        CManagerProject* project;
        ~EndAtExit() { project->EndUpdate(); }
    } endAtExit{this};

    IProjectShell* shell = GetProjectHost().shell;
    const CString base = shell ? shell->GetBaseProjectPath() : CString();
    const CString projectName(name ? name : u"");
    if (projectName.IsEmpty()) {
        AfxMessageBox(IDS_NEW_PROJECT_INVALID_NAME, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (base.IsEmpty() || !IsDirectory(base)) {
        AfxMessageBox(IDS_NEW_PROJECT_BAD_FOLDER, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString folder = base;
    RemoveTrailingBackslash(folder);
    folder = tavex::project::JoinPath(folder, projectName);
    if (FileExists(folder)) {
        AfxMessageBox(IDS_NEW_PROJECT_EXISTS, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!CreateDirectoryW(folder, nullptr)) {
        // errno is saved first because later library calls may overwrite it before the reason is
        // formatted.
        const int error = errno;
        CString message;
        message.LoadString(IDS_NEW_PROJECT_CANNOT_CREATE);
        CString reason(QString::fromLocal8Bit(std::strerror(error)));
        reason.Trim();
        message += u"\r\n\r\n" + reason;
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!IsDirectory(folder)) {
        AfxMessageBox(IDS_NEW_PROJECT_BAD_FOLDER, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }

    // Every failure return lies above this point, so the document's state is replaced only once
    // the new folder exists. A project called Trial gets the folder Trial and, in it, Trial.tpr.
    ResetStoryboards();
    m_projectFolder = folder;
    m_fileName = projectName;
    m_filePath = tavex::project::JoinPath(folder, projectName + u".tpr");
    m_projectText.Empty();
    m_open = true;
    m_modified = true;
    // While this is set, WriteRecoveryState records the project folder under ProjectName.
    m_neverSaved = true;
    m_fileVersion = kProjectFileVersion;
    ClearFilesInUse();

    ULONGLONG allBytes = 0, recordingBytes = 0;
    // Recordings count in both sums: a 300-byte rdg file and a 100-byte file of another kind give
    // 300 for recordings and 400 for all.
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        const ULONGLONG size = GetFileSize64(files[i], 0);
        allBytes += size;
        if (files[i].Right(3) == u"rdg")
            recordingBytes += size;
    }
    std::vector<std::shared_ptr<QVXSorvaSession>> imported;
    {
        CProgressScope progress(1000);
        CString title;
        title.LoadString(IDS_IMPORTING_RECORDINGS);
        progress.SetTitle(title);
        progress.ShowCancelButton(true);
        progress.ShowOverallProgress(true);
        progress.AddWork(PROGRESS_WORK_MEDIA_BYTES, static_cast<double>(recordingBytes) / PROGRESS_UNIT_MEDIA_BYTES);
        progress.AddWork(PROGRESS_WORK_COPY_BYTES, static_cast<double>(allBytes) / PROGRESS_UNIT_COPY_BYTES);
        progress.AddWork(PROGRESS_WORK_EXTRACT_BYTES,
                         static_cast<double>(recordingBytes) / PROGRESS_UNIT_EXTRACT_BYTES);
        for (INT_PTR i = 0; i < files.GetSize(); ++i) {
            // Result 41 ends the whole import; any other moves on to the next file. Recordings
            // already collected still go through the steps below.
            if (ImportFiles(files[i], imported) == 41)
                break;
        }
        progress.Finish();
    }

    if (!m_studies.empty()) {
        bool merged = false;
        // Merging needs at least two studies. A declined dialog and an incomplete merge both leave
        // merged false and lead to the drag tip.
        if (m_studies.size() >= 2) {
            CMergeOptionsDlg options;
            options.DoModal();
            if (options.m_merge)
                merged = MergeImportedRecordings(imported, nullptr, MainWindow());
        }
        PadSurveyAnswers(imported);
        NotifyListeners(ProjectChange::All);
        WriteRecoveryState();
        TipRequest tip;
        tip.parent = MainWindow();
        tip.captionId = IDS_TIP_CAPTION;
        if (merged) {
            tip.text.LoadString(IDS_TIP_MERGED_TEXT);
            ShowTipMessage(IDS_TIP_MERGED, tip);
        } else {
            tip.text.LoadString(IDS_TIP_DRAG_TO_MERGE_TEXT);
            ShowTipMessage(IDS_TIP_DRAG_TO_MERGE, tip);
        }
    } else {
        // With nothing imported the project starts with one new study. Release gives up the
        // reference held since new, so AppendStudy must have taken its own by then.
        CTavexStudy* study = new CTavexStudy();
        AppendStudy(study);
        study->Release();
        NotifyListeners(ProjectChange::All);
        WriteRecoveryState();
    }
    if (shell)
        shell->UpdateTitle();
    return TRUE;
}
