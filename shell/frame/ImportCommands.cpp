// The main frame's File > Import commands: the choice of files, the
// progress estimate, the stop on cancel, and the merge of the new
// recordings into the studies that were there before, with its questions
// and tips. Tests: shell/tests/test_import_commands.cpp.
#include <shell/frame/CMainFrame.h>

#include <resources/manager/archive_ids.h>
#include <resources/manager/lifecycle_ids.h>
#include <resources/manager/shell_dialogs_ids.h>

#include <configeditor/ReconcileModel.h>
#include <controls/ProgressScope.h>
#include <project/ManagerProject.h>
#include <project/MergeOptionsDlg.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>
#include <utility/PathUtils.h>
#include <utility/Tips.h>

#include <algorithm>

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

void ShowOneTimeTip(UINT heading, UINT text, QWidget* owner)
{
    TipRequest tip;
    tip.text = LoadText(text);
    tip.parent = owner;
    tip.captionId = IDS_TIP_CAPTION;
    ShowTipMessage(heading, tip);
}

// Serves the progress estimate only; it has no say in how a file is imported.
bool IsPackage(const CString& path)
{
    return path.GetLength() >= 3 && path.Right(3) == u"rdg";
}

// Null only for a null study; the callers below check the study before they dereference the
// result.
const GUID* IdentityOf(CTavexStudy* study)
{
    return study ? &study->GetStudyConfig().GetStudyGUID() : nullptr;
}

} // namespace

void CMainFrame::OnImportRecordings(bool recordingsFirst)
{
    CManagerProject* project = CManagerProject::GetInstance();
    CStringArray files;
    if (CManagerProject::ChooseImportFiles(files, 1, recordingsFirst ? 1 : 0, GetWidget()) != IDOK)
        return;
    ULONGLONG all = 0, packages = 0;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        const ULONGLONG size = GetFileSize64(files[i], 0);
        all += size;
        if (IsPackage(files[i]))
            packages += size;
    }
    auto scope = std::make_unique<CProgressScope>(1000);
    scope->ShowCancelButton(true);
    scope->SetTitle(LoadText(recordingsFirst ? IDS_IMPORTING_RECORDINGS : IDS_IMPORTING_VIDEOS));
    scope->ShowOverallProgress(true);
    // The weights come from file sizes, and a package counts in all three. A package of 30,000,000
    // bytes with a video of 10,000,000 gives 3000, 400 and 2000.
    scope->AddWork(4, static_cast<double>(packages) / 10000.0);
    scope->AddWork(3, static_cast<double>(all) / 100000.0);
    scope->AddWork(5, static_cast<double>(packages) / 15000.0);

    // Copied before the import adds anything, so the merge can tell old studies from new ones; the
    // smart pointers keep each study alive even if the project drops it meanwhile.
    std::vector<CComPtr<CTavexStudy>> before = project->GetStudies();
    project->BeginUpdate();
    std::vector<std::shared_ptr<QVXSorvaSession>> imported;
    // Cancelling ends the loop but undoes nothing here: recordings already collected still go
    // through the merge below.
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        if (project->ImportFiles(files[i], imported) == QVXSorvaSession::SE_IMPORT_CANCELLED)
            break;
    // Progress is finished before the merge, which may open dialogs of its own.
    scope->Finish();
    bool merged = true;
    if (!imported.empty())
        merged = MergeImportedRecordings(imported, before);
    project->EndUpdate();
    scope.reset();
    if (!merged)
        ShowOneTimeTip(IDS_TIP_DRAG_TO_MERGE, IDS_TIP_DRAG_TO_MERGE_TEXT, GetWidget());
}

void CMainFrame::OnImportComponents()
{
    CManagerProject* project = CManagerProject::GetInstance();
    CStringArray files;
    if (CManagerProject::ChooseImportFiles(files, 0, 0, GetWidget()) != IDOK)
        return;
    ULONGLONG all = 0;
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        all += GetFileSize64(files[i], 0);
    auto scope = std::make_unique<CProgressScope>(100);
    scope->ShowCancelButton(false);
    scope->SetTitle(LoadText(IDS_IMPORTING_COMPONENTS));
    scope->ShowOverallProgress(true);
    scope->AddWork(5, static_cast<double>(all) / 15000.0);
    scope->AddWork(3, static_cast<double>(all) / 100000.0);

    std::vector<CComPtr<CTavexStudy>> before = project->GetStudies();
    project->BeginUpdate();
    std::vector<std::shared_ptr<QVXSorvaSession>> imported;
    // There is no cancel button here and no result is looked at, so every chosen file gets its
    // turn.
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        project->ImportComponents(files[i], imported);
    scope->Finish();
    bool merged = true;
    if (!imported.empty())
        merged = MergeImportedRecordings(imported, before);
    project->EndUpdate();
    scope.reset();
    if (!merged)
        ShowOneTimeTip(IDS_TIP_DRAG_TO_MERGE, IDS_TIP_DRAG_TO_MERGE_TEXT, GetWidget());
}

bool CMainFrame::MergeImportedRecordings(const std::vector<std::shared_ptr<QVXSorvaSession>>& imported,
                                         const std::vector<CComPtr<CTavexStudy>>& before)
{
    CManagerProject* project = CManagerProject::GetInstance();
    bool merged = true;
    const int count = static_cast<int>(imported.size());

    // 1. A recording put apart only for its marker definitions goes back to
    // the study of its identity once the markers match.
    for (int i = 0; i < count; ++i) {
        const auto& recording = imported[static_cast<size_t>(i)];
        if (!recording || !recording->IsUnreconciled())
            continue;
        // Held by a smart pointer because the study may be emptied and deleted further down while
        // still in use here.
        CComPtr<CTavexStudy> current(project->FindStudyOfSession(recording->GetGUID()));
        if (!current)
            continue;
        // Looks for another study object with the same identity among those present before the
        // import; without one there is nothing to rejoin, and the recording stays where it is.
        auto found = std::find_if(before.begin(), before.end(), [&](const CComPtr<CTavexStudy>& study) {
            return study.p != current.p && IsEqualGUID(*IdentityOf(study.p), *IdentityOf(current.p));
        });
        if (found == before.end())
            continue;
        CReconcileResults results;
        results.SetMarkersOnly(true);
        // Events are renumbered only when the match is complete, so only then
        // may the recording join that study.
        // A recording left apart keeps the drag-and-drop tip's hint.
        if (!current->ReconcileSessionDefinitions(found->p, results, recording, i, count, true) ||
            !results.IsComplete()) {
            // The loop goes on with the next recording. This false stands unless the user picks a
            // study in step 5, whose result then replaces it.
            merged = false;
            continue;
        }
        // Taken out before it is added, so the recording is not in two studies at once; the
        // imported list keeps it alive in between.
        current->RemoveSession(recording.get(), true);
        (*found)->AddSession(recording, true);
        recording->SetUnreconciled(false);
        if (current->GetSessionCount() == 0)
            project->DeleteStudy(current);
    }

    // 2. The distinct identities now holding the new recordings.
    std::vector<GUID> identities;
    // Looked up afresh, since step 1 may have moved recordings. Recordings in studies with
    // identities A, A and B give the list A, B.
    for (const auto& recording : imported) {
        CTavexStudy* study = recording ? project->FindStudyOfSession(recording->GetGUID()) : nullptr;
        if (!study)
            continue;
        const GUID& id = *IdentityOf(study);
        if (std::none_of(identities.begin(), identities.end(), [&](const GUID& g) { return IsEqualGUID(g, id); }))
            identities.push_back(id);
    }
    // One identity that was there before needs no question, nor does one identity in a project
    // that was empty. One new identity beside older studies is asked about with its own text, and
    // two identities are asked about even in an empty project.
    const bool knownIdentity =
        identities.size() == 1 && std::any_of(before.begin(), before.end(), [&](const CComPtr<CTavexStudy>& study) {
            return IsEqualGUID(*IdentityOf(study.p), identities[0]);
        });
    // 3. Nothing to ask.
    if (!(identities.size() == 1 && (before.empty() || knownIdentity))) {
        // 4. Whether to merge at all.
        CMergeOptionsDlg options(this);
        if (identities.size() == 1)
            options.m_message = LoadText(IDS_MERGE_NEW_IDENTITY_TEXT);
        if (options.DoModal() != IDOK || options.m_merge != 1) {
            merged = false;
        } else {
            // 5. Into the study the user chooses.
            std::vector<CTavexStudy*> studiesBefore;
            // Plain pointers for the call below; the before list keeps the studies alive
            // meanwhile.
            for (const auto& study : before)
                studiesBefore.push_back(study.p);
            // If this stays false, the call's result is ignored and merged keeps its value from
            // step 1.
            bool chosen = false;
            const bool all = project->MergeImportedRecordings(imported, &studiesBefore, GetWidget(), &chosen);
            if (chosen) {
                merged = all;
                if (merged)
                    ShowOneTimeTip(IDS_TIP_MERGED, IDS_TIP_MERGED_TEXT, GetWidget());
            }
        }
    }
    // 6. One answer per survey question.
    project->PadSurveyAnswers(imported);
    // The padding above runs on every path, also after a declined merge. A false answer makes both
    // import commands show the drag-to-merge tip.
    return merged;
}
