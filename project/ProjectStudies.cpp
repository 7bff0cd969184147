// The project's studies: the default study, their sub-folders, and placing a
// recording into the study of its definition.
#include <project/ManagerProject.h>

#include <project/QVXSorvaSession.h>
#include <project/SessionFolderServices.h>
#include <project/TavexStudy.h>

#include <resources/manager/project_ids.h>

#include <algorithm>

void CManagerProject::EnsureDefaultStudy()
{
    if (!m_studies.empty())
        return;
    CTavexStudy* study = new CTavexStudy();
    CString name;
    name.LoadString(IDS_DEFAULT_STUDY_FOLDER);
    study->SetName(name, true);
    AppendStudy(study);
    // Gives up the reference held here since creation; study must not be used after this.
    study->Release();
}

void CManagerProject::AddStudyFolder(const std::shared_ptr<CSorvaneSessionFolder>& folder, CTavexStudy* study)
{
    if (!folder)
        return;
    // No study given means the first one. EnsureDefaultStudy has to run before front(), which is
    // undefined on an empty list.
    if (!study) {
        EnsureDefaultStudy();
        study = m_studies.front();
    }
    study->AddSubFolder(folder);
    study->SetFolderModified(true);
    m_modified = true;
    NotifyListeners(ProjectChange::Folders);
}

// Stops at the first study that gives the folder up, and marks nothing modified when none does.
void CManagerProject::RemoveStudyFolder(const std::shared_ptr<CSorvaneSessionFolder>& folder)
{
    for (const auto& study : m_studies) {
        if (study && study->RemoveSubFolder(folder)) {
            m_modified = true;
            NotifyListeners(ProjectChange::Folders);
            return;
        }
    }
}

CString CManagerProject::MakeUniqueStudyName(LPCWSTR name) const
{
    const CString base(name ? name : u"");
    CString candidate = base;
    const auto taken = [this](const CString& text) {
        return std::any_of(m_studies.begin(), m_studies.end(),
                           [&text](const auto& study) { return study && study->GetName() == text; });
    };
    // Each candidate is built from base, so suffixes do not pile up: with Pilot and Pilot (2)
    // taken, Pilot gives Pilot (3). The loop ends because every pass tries a new name against a
    // finite list.
    for (int n = 2; taken(candidate); ++n)
        candidate.Format(u"%s (%d)", base.GetString(), n);
    return candidate;
}
