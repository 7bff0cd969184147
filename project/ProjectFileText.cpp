// The project file's text: the studies of a 2.x file and the folders of a
// 1.x file.
#include <project/ManagerProject.h>

#include <project/QVXSorvaSession.h>
#include <project/SessionFolderServices.h>
#include <project/SorvaneSessionFolder.h>
#include <project/TavexStudy.h>

#include <resources/manager/project_ids.h>

// Appends the whole project text to document. A study that fails to write doesn't stop the ones
// after it; false makes SaveOnce keep the project modified although the file is still written.
bool CManagerProject::WriteProjectText(QVXXmlString& document)
{
    document += u"<?xml version=\"1.0\" ?>\n";
    document.OpenElement(u"SorvaneProjectFile");
    document.AddElement(u"Version", 4, kProjectFileVersion);
    document.OpenElement(u"TavexStudies");
    // The count takes in null entries, which write no Study element.
    document.AddElement(u"NumStudies", 2, static_cast<int>(m_studies.size()));
    bool ok = true;
    for (const auto& study : m_studies) {
        if (study && !study->WriteXml(document))
            ok = false;
    }
    document.CloseElement(u"TavexStudies");
    document.CloseElement(u"SorvaneProjectFile");
    return ok;
}

// Fills m_studies from the text. A missing TavexStudies or NumStudies element gives a project
// without studies, not an error, and a negative count does the same since the loop doesn't run.
int CManagerProject::ReadStudies(QVXXmlString& document)
{
    int cursor = 0;
    QVXXmlString studies;
    if (!document.FindElement(u"TavexStudies", studies, cursor))
        return 0;
    cursor = 0;
    std::int32_t count = 0;
    if (!studies.ReadValue(u"NumStudies", count, cursor, 2))
        return 0;
    // Studies the count names past those written stay empty; a damaged
    // count of millions would make as many, so it is the memory it asks
    // for that fails.
    constexpr std::int32_t kMostStudies = 1024;
    // 1024 studies still load; 1025 returns 22 before one is made.
    if (count > kMostStudies)
        return 22;
    int studyCursor = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        CTavexStudy* study = new CTavexStudy();
        AppendStudy(study);
        // The list now holds its own reference, so the raw pointer stays usable below.
        study->Release();
        QVXXmlString element;
        if (!studies.FindElement(u"Study", element, studyCursor))
            continue;
        const int result = study->ReadXml(element);
        if (result != 0) {
            // The failed study is the last in the list, so pop_back takes exactly that one.
            // Earlier studies stay until Open calls DiscardContent.
            study->Close();
            m_studies.pop_back();
            return result;
        }
        study->LoadGraphs(m_projectFolder);
    }
    return 0;
}

// Reads SessionFolder0, SessionFolder1 and so on, and the first number not found ends the loop.
// Recordings are sorted into studies by their definition, so one old folder can end up spread over
// several studies.
int CManagerProject::LoadVersion1Folders(QVXXmlString& document)
{
    int cursor = 0;
    QVXXmlString folders;
    if (!document.FindElement(u"SorvaneFolders", folders, cursor))
        return 0;
    SessionFolderServices& services = GetSessionFolderServices();
    CString convertedFolder;
    convertedFolder.LoadString(IDS_CONVERTED_SEGMENTS_FOLDER);
    int folderCursor = 0;
    for (unsigned n = 0;; ++n) {
        CString name;
        name.Format(u"SessionFolder%u", n);
        QVXXmlString element;
        if (!folders.FindElement(name, element, folderCursor))
            break;
        CSorvaneSessionFolder temporary;
        const int result = temporary.ReadXml(element, nullptr);
        if (result != 0)
            return result;
        // A copy, because RemoveSession below changes the folder while the loop runs.
        const auto recordings = temporary.GetSessions();
        for (auto it = recordings.rbegin(); it != recordings.rend(); ++it) {
            const std::shared_ptr<QVXSorvaSession>& recording = *it;
            if (!recording)
                continue;
            const auto segments = recording->GetSegments();
            for (const auto& segment : segments) {
                if (!segment)
                    continue;
                if (auto clip = segment->MakeMovieClip(recording.get(), recording)) {
                    clip->SetFolder(convertedFolder);
                    services.insertMovieClip(*recording, clip);
                }
            }
            if (CTavexStudy* study = PlaceImportedSession(recording)) {
                study->AddSession(recording, false);
                temporary.RemoveSession(recording.get(), false);
            }
        }
    }
    NotifyListeners(ProjectChange::Folders);
    return 0;
}
