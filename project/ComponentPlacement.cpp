// The import of a component archive: choose, extract, open and place each
// recording into a study by the definition that travelled with it, keeping
// the recordings of one archived study together.
#include <project/ManagerProject.h>

#include <project/ChooseSessionDlg.h>
#include <utility/FileItems.h>
#include <project/QVXSorvaSession.h>
#include <annotations/SessionAnnotation.h>
#include <project/SessionFolderServices.h>
#include <project/TavexStudy.h>

#include <controls/ProgressScope.h>

#include <platform/win/MessageBox.h>
#include <resources/manager/archive_ids.h>
#include <resources/manager/project_ids.h>
#include <utility/PathUtils.h>
#include <utility/XmlDocumentFile.h>

#include <algorithm>

using tavex::project::JoinPath;

namespace {

constexpr DWORD kVideoClipFolders = 0x800;

void Tell(CProgressScope& progress, UINT id, LPCWSTR first, LPCWSTR second = nullptr)
{
    CString message;
    if (second)
        message.Format(id, first, second);
    else
        message.Format(id, first);
    progress.PauseTiming();
    AfxMessageBox(message, MB_OK | MB_TOPMOST);
    progress.ResumeTiming();
}

} // namespace

CTavexStudy* CManagerProject::FindStudyByIdentity(const GUID& identity) const
{
    for (const auto& study : m_studies) {
        if (study && IsEqualGUID(study->GetStudyGUID(), identity))
            return study.p;
    }
    return nullptr;
}

void CManagerProject::ConvertSegmentsToClips(const std::shared_ptr<QVXSorvaSession>& recording)
{
    const auto segments = recording->GetSegments();
    if (segments.empty())
        return;
    CString folder;
    folder.LoadString(IDS_CONVERTED_SEGMENTS_FOLDER);
    if (!recording->HasTreeFolder(folder, kVideoClipFolders))
        recording->AddTreeFolder(folder, kVideoClipFolders);
    SessionFolderServices& services = GetSessionFolderServices();
    for (const auto& segment : segments) {
        if (!segment)
            continue;
        if (auto clip = segment->MakeMovieClip(recording.get(), recording)) {
            clip->SetFolder(folder);
            services.insertMovieClip(*recording, clip);
        }
    }
}

CTavexStudy* CManagerProject::PlaceArchivedSession(const std::shared_ptr<QVXSorvaSession>& recording,
                                                   ArchiveIdentityTable& table, bool& studyCreated)
{
    // The definition that travelled with the recording, else its own.
    CStudyConfig travelled;
    bool fromFile = false;
    {
        const CString path = JoinPath(recording->GetModifiedDataFolder(), u"StudyConfig.xml");
        CFile file;
        if (!recording->GetModifiedDataFolder().IsEmpty() && file.Open(path, CFile::modeRead)) {
            try {
                QVXXmlString document;
                CArchive ar(&file, CArchive::load);
                ar >> document;
                travelled.ReadXml(document);
                fromFile = true;
            } catch (CException* e) {
                e->Delete();
            }
        }
    }
    if (!fromFile) {
        const CStudyConfig* own = GetSessionFolderServices().studyDefinition(*recording);
        if (own)
            travelled = *own;
    }
    const GUID archived = travelled.GetStudyGUID();
    CTavexStudy* target = nullptr;
    if (const GUID* used = table.Find(archived)) {
        travelled.SetStudyGUID(*used);
        // The study made for the identity used, also when that is a fresh one.
        target = FindStudyByIdentity(*used);
    } else if (FindStudyByIdentity(archived)) {
        GUID fresh{};
        CoCreateGuid(&fresh);
        travelled.SetStudyGUID(fresh);
        table.archived.push_back(archived);
        table.used.push_back(fresh);
    } else {
        table.archived.push_back(archived);
        table.used.push_back(archived);
    }
    if (!target) {
        auto* study = new CTavexStudy();
        study->SetStudyConfig(travelled);
        study->SetStudyGUID(travelled.GetStudyGUID());
        CString name = travelled.GetStudyName();
        if (name.IsEmpty())
            name.LoadString(IDS_UNTITLED_STUDY);
        name = MakeUniqueStudyName(name);
        study->GetStudyConfig().SetStudyName(name);
        study->SetName(name, true);
        AppendStudy(study);
        study->Release();
        target = study;
        studyCreated = true;
    }
    target->AddSession(recording, true);
    AddPendingNewFolder(recording->GetRecordingFolder());
    return target;
}

void CManagerProject::ImportComponents(LPCWSTR archivePath, std::vector<std::shared_ptr<QVXSorvaSession>>& imported)
{
    const CString archive(archivePath ? archivePath : u"");
    CProgressScope progress;
    CString heading;
    heading.LoadString(IDS_IMPORTING_COMPONENTS);
    progress.SetTitle(heading);

    CString password;
    std::vector<std::shared_ptr<QVXSorvaSession>> listed;
    bool hasTitleClips = false;
    const int read = ReadArchiveSummary(archive, password, listed, hasTitleClips);
    if (read == 1) {
        Tell(progress, IDS_NOT_A_COMPONENT_FILE, archive);
        return;
    }
    if (read == 2) {
        Tell(progress, IDS_UNSUPPORTED_COMPONENT_FILE, archive, password);
        return;
    }
    if (read == 3) {
        Tell(progress, IDS_COMPONENT_IMPORT_CANCELLED, archive);
        return;
    }
    std::vector<std::shared_ptr<QVXSorvaSession>> offered;
    for (const auto& recording : listed) {
        if (!FindSession(recording->GetGUID()))
            offered.push_back(recording);
    }
    if (offered.empty() && !hasTitleClips) {
        Tell(progress, IDS_COMPONENTS_EXIST, archive);
        return;
    }
    CChooseSessionDlg choose(CChooseSessionDlg::Import, CWnd::FromHandle(GetProgressParentWindow(2000)));
    choose.m_sessions = offered;
    choose.m_titleClipsOffered = hasTitleClips ? 1 : 0;
    choose.m_componentsInFile = static_cast<DWORD>(listed.size()) + (hasTitleClips ? 1 : 0);
    progress.PauseTiming();
    const INT_PTR answer = choose.DoModal();
    progress.ResumeTiming();
    if (answer != IDOK)
        return;
    const bool withTitles = hasTitleClips && choose.m_titleClipsChosen;
    if (choose.m_sessions.empty() && !withTitles) {
        progress.PauseTiming();
        AfxMessageBox(IDS_NOTHING_CHOSEN_FOR_IMPORT, MB_OK | MB_TOPMOST);
        progress.ResumeTiming();
        return;
    }

    bool studyCreated = false;
    std::vector<std::shared_ptr<QVXSorvaSession>> placed;
    if (!choose.m_sessions.empty()) {
        progress.ShowCancelButton(true);
        struct Chosen {
            std::shared_ptr<QVXSorvaSession> recording;
            bool newFolder = false;
            bool extracted = false;
            bool opened = false;
        };
        std::vector<Chosen> chosen;
        for (const auto& recording : choose.m_sessions)
            chosen.push_back({recording});
        for (Chosen& c : chosen) {
            const CString folder = JoinPath(m_projectFolder, GuidToFolderName(c.recording->GetGUID()));
            c.newFolder = !FileExists(folder);
            c.extracted = ExtractArchivedSession(archive, password, c.recording);
            if (!c.extracted && !progress.IsCancelled()) {
                Tell(progress, IDS_COMPONENT_NOT_EXTRACTED, c.recording->GetName(), archive);
                if (c.newFolder && FileExists(folder) && DeleteFolderTree(folder))
                    c.newFolder = false;
            }
            if (progress.IsCancelled())
                return;
        }
        for (Chosen& c : chosen) {
            if (progress.IsCancelled())
                return;
            if (!c.extracted)
                continue;
            const GUID guid = c.recording->GetGUID();
            const bool folders = c.recording->CreateFolders(m_projectFolder, false) == 0;
            c.opened = folders && c.recording->Open(guid, c.recording) == 0;
            if (!c.opened) {
                c.recording->Unload();
                if (c.newFolder) {
                    Tell(progress, IDS_COMPONENT_NOT_OPENED, c.recording->GetName());
                    DeleteFolderTree(JoinPath(m_projectFolder, GuidToFolderName(guid)));
                }
            }
        }
        ArchiveIdentityTable table;
        for (Chosen& c : chosen) {
            if (!c.opened)
                continue;
            if (HIWORD(c.recording->GetFormatVersion()) < 2)
                ConvertSegmentsToClips(c.recording);
            PlaceArchivedSession(c.recording, table, studyCreated);
            placed.push_back(c.recording);
        }
        progress.ShowCancelButton(false);
        if (progress.IsCancelled())
            return;
        imported.insert(imported.end(), placed.begin(), placed.end());
    }
    bool titlesImported = false;
    if (withTitles) {
        titlesImported = ImportArchivedTitleClips(archive, password);
        if (!titlesImported)
            Tell(progress, IDS_TITLE_CLIPS_NOT_EXTRACTED, archive);
    }
    if (!placed.empty()) {
        m_modified = true;
        if (studyCreated)
            NotifyListeners(ProjectChange::Folders);
        NotifyListeners(ProjectChange::ProjectReplaced | ProjectChange::VideoClips);
    }
    if (titlesImported)
        NotifyListeners(ProjectChange::TitleClips);
}
