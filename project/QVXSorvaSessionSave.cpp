// Saving a recording's edits into MOD_DATA (each file through a temporary
// file renamed into place), its "Session" element, the move to a new project
// folder, unloading and the audio notes it keeps in use.
#include <project/QVXSorvaSession.h>

#include <utility/FileItems.h>
#include <project/ManagerProject.h>
#include <project/RecordingFiles_p.h>

#include <interfaces/TavexAnnotationEvents.h>

#include <platform/com/Bstr.h>
#include <platform/win/File.h>

#include <resources/manager/project_ids.h>

#include <utility/ImageLoader.h>
#include <utility/PathUtils.h>
#include <utility/QVXXmlString.h>
#include <utility/XmlDocumentFile.h>

using tavex::project::JoinPath;
using tavex::project::WriteFileReplacing;

namespace {

// The file holds the schema, the item count, then one record per item: three segments give the
// schema, 3 and three records. An empty list still writes the schema and a count of 0.
template <class Item> void WriteItemList(CArchive& archive, const std::vector<std::shared_ptr<Item>>& items)
{
    archive << QVXSorvaSession::kItemListSchema;
    archive.WriteCount(items.size());
    for (const auto& item : items)
        item->Serialize(archive, QVXSorvaSession::kItemListSchema);
}

bool WriteDocument(LPCWSTR path, QVXXmlString& document)
{
    return WriteFileReplacing(path, [&document](CArchive& archive) { archive << document; });
}

} // namespace

// Runs Save first, then adds the recording's element to the project document, and answers true
// only when Save gave SE_NO_ERROR. A CException from Save is deleted and becomes
// SE_PROJECT_CANNOT_SAVE, so the element is still written.
bool QVXSorvaSession::WriteXml(QVXXmlString& document)
{
    int saved = SE_NO_ERROR;
    try {
        saved = Save();
    } catch (CException* e) {
        e->Delete();
        saved = SE_PROJECT_CANNOT_SAVE;
    }
    // The element is written whatever the save gave, so the project file
    // never loses the recording.
    document.OpenElement(u"Session");
    document.AddElement(u"SessionGUID", 1, m_guidText.GetString());
    if (!m_name.IsEmpty()) {
        CString name = m_name;
        document.AddElement(u"SessionName", 1, QVXXmlString::EscapeHtml(name).GetString());
    }
    document.CloseElement(u"Session");
    return saved == SE_NO_ERROR;
}

// Writes the edit files only when m_status is SE_NO_ERROR and something changed; the study
// configuration and the audio notes are handled on every call. A failing file doesn't stop the
// ones after it, and the first error found is the one returned.
int QVXSorvaSession::Save()
{
    int result = SE_NO_ERROR;
    if (m_status == SE_NO_ERROR && (m_modified || m_surveyEdited)) {
        const CString base = JoinPath(m_modifiedDataFolder, m_guidText);
        for (const auto& stream : m_streams) {
            CComQIPtr<ITavexEditableStream> editable(stream.p);
            if (editable)
                editable->SaveEdits();
        }
        CString path = base;
        ReplaceExtension(path, u"seg");
        if (SaveItemFile(path, KindSegments) != SE_NO_ERROR)
            result = SE_SAVE_SEGMENTS;
        // ReplaceExtension changed path in place, so it starts again from base.
        path = base;
        ReplaceExtension(path, u"smc");
        // Each outcome goes into its own bool because joining the calls with && would skip the
        // files after the first failure. When the seg and smc files both fail, the three folder
        // lists are still tried and the result is SE_SAVE_SEGMENTS.
        const bool clipsSaved = SaveItemFile(path, KindVideoClips) == SE_NO_ERROR;
        const bool markersSaved = SaveTreeFolders(base + u".bmkf", KindMarkers) == SE_NO_ERROR;
        const bool tasksSaved = SaveTreeFolders(base + u".ttkf", KindTasks) == SE_NO_ERROR;
        const bool clipFoldersSaved = SaveTreeFolders(base + u".smcf", KindVideoClips) == SE_NO_ERROR;
        if (result == SE_NO_ERROR && !(clipsSaved && markersSaved && tasksSaved && clipFoldersSaved))
            result = SE_SAVE_VIDEO_CLIPS;
        if (m_surveyEdited) {
            const int survey = SaveSurveyEdits();
            if (result == SE_NO_ERROR)
                result = survey;
        }
    }
    SaveStudyConfigIfDifferent();
    RegisterAudioNotes();
    // A file that did not reach the disk leaves the recording changed, so the
    // next save tries again.
    m_modified = result != SE_NO_ERROR;
    return result;
}

// Writes the whole answer list, with its size first. m_surveyEdited is cleared only once the file
// is in place; after a failure it stays set and lets the next Save try again.
int QVXSorvaSession::SaveSurveyEdits()
{
    QVXXmlString document;
    document.OpenElement(u"UserSurveyAnswer");
    document.AddElement(u"Count", 2, static_cast<int>(m_answers.size()));
    for (const CBaseConfigItemAnswer& answer : m_answers)
        answer.WriteXml(document);
    document.CloseElement(u"UserSurveyAnswer");
    if (!WriteDocument(JoinPath(m_modifiedDataFolder, kSurveyEditsFileName), document))
        return SE_SURVEY_SAVE;
    m_surveyEdited = false;
    return SE_NO_ERROR;
}

void QVXSorvaSession::SaveStudyConfigIfDifferent()
{
    const CStudyConfig* study = GetStudyConfig();
    if (!study || m_modifiedDataFolder.IsEmpty())
        return;
    const UINT match = study->CompareWith(m_ownStudy);
    constexpr UINT kCompared =
        StudyPartGuid | StudyPartName | StudyPartDescription | StudyPartTasks | StudyPartMarkers | StudyPartSurvey;
    // A set bit stands for a part that matches, so one missing bit is enough to write: with only
    // StudyPartTasks unset, the whole study goes to the file. Bits outside kCompared don't count.
    // m_ownStudy isn't updated here, so a study that differs is written again on each call.
    if ((match & kCompared) == kCompared)
        return;
    QVXXmlString document(u"<?xml version=\"1.0\" ?>");
    if (!const_cast<CStudyConfig*>(study)->WriteXml(document, false))
        return;
    CString name;
    name.LoadString(IDS_RECORDING_STUDY_CONFIG_FILE);
    // A file that cannot be written is passed over, as the old one stays.
    WriteDocument(JoinPath(m_modifiedDataFolder, name), document);
}

// Markers are reported as saved without a file; a kind other than segments or video clips is
// refused before a file is opened.
int QVXSorvaSession::SaveItemFile(LPCWSTR path, DWORD kind)
{
    if (kind == KindMarkers)
        return SE_NO_ERROR;
    if (kind != KindSegments && kind != KindVideoClips)
        return SE_UNRECOGNIZED_DATA;
    const bool written = WriteFileReplacing(path, [this, kind](CArchive& archive) {
        if (kind == KindSegments)
            WriteItemList(archive, m_segments);
        else
            WriteItemList(archive, m_movieClips);
    });
    return written ? SE_NO_ERROR : (kind == KindSegments ? SE_SAVE_SEGMENTS : SE_SAVE_VIDEO_CLIPS);
}

// A kind without a folder list gives SE_UNRECOGNIZED_DATA. A failed write gives
// SE_SAVE_VIDEO_CLIPS for marker and task folders too, so the code doesn't tell which list failed.
int QVXSorvaSession::SaveTreeFolders(LPCWSTR path, DWORD kind)
{
    CStringArray* list = TreeFolderList(kind);
    if (!list)
        return SE_UNRECOGNIZED_DATA;
    const bool written = WriteFileReplacing(path, [list](CArchive& archive) { list->Serialize(archive); });
    return written ? SE_NO_ERROR : SE_SAVE_VIDEO_CLIPS;
}

// Points the recording at its folder already standing under the new project folder; no file is
// moved or copied here. That folder must bear the recording's GUID text and hold the data,
// modified data and temporary folders.
int QVXSorvaSession::MoveToProjectFolder(LPCWSTR newProjectFolder)
{
    if (m_recordingFolder.IsEmpty() || m_status != SE_NO_ERROR)
        return SE_INVALID_PATH;
    if (!newProjectFolder || !IsDirectory(newProjectFolder))
        return SE_INVALID_PROJECT_PATH;
    const CString folder = JoinPath(newProjectFolder, m_guidText);
    if (!IsDirectory(folder))
        return SE_INVALID_PATH;
    // A path that differs only in case counts as the same folder, and the call ends before a
    // stream or clip is touched.
    if (folder.CompareNoCase(m_recordingFolder) == 0)
        return SE_PATHS_ALREADY_SET;
    const CString data = JoinPath(folder, kDataFolderName);
    const CString modified = JoinPath(folder, kModifiedDataFolderName);
    if (!IsDirectory(data) || !IsDirectory(modified))
        return SE_INVALID_PATH;
    for (const auto& stream : m_streams) {
        CComQIPtr<ITavexEditableStream> editable(stream.p);
        if (editable) {
            CComBSTR text(modified);
            editable->SetModifiedFileDirectory(text);
        }
    }
    for (const auto& segment : m_segments)
        segment->SetAudioNoteBaseFolder(newProjectFolder);
    for (const auto& clip : m_movieClips)
        clip->SetAudioNoteBaseFolder(newProjectFolder);
    const CString temporary = JoinPath(folder, kTemporaryFolderName);
    if (!IsDirectory(temporary))
        return SE_INVALID_PATH;
    // Keeps each file's name and swaps its folder, so a.avi must exist in the new data folder. The
    // first missing file ends it with false; an empty list passes.
    auto repoint = [&data](const CStringArray& from, CStringArray& to) {
        to.RemoveAll();
        for (INT_PTR i = 0; i < from.GetSize(); ++i) {
            const CString path = JoinPath(data, GetFileNameOfPath(from[i]));
            if (!FileExists(path))
                return false;
            to.Add(path);
        }
        return true;
    };
    CStringArray screen, audio, camera;
    if (!repoint(m_screenFiles, screen) || !repoint(m_audioFiles, audio) || !repoint(m_cameraFiles, camera))
        return SE_INVALID_PATH;
    CString summary;
    if (!m_summaryFile.IsEmpty()) {
        summary = JoinPath(data, GetFileNameOfPath(m_summaryFile));
        if (!FileExists(summary))
            return SE_INVALID_PATH;
    }
    // These members change only now, when each listed file has been found, so a missing file
    // leaves them on the old folder.
    m_screenFiles.Copy(screen);
    m_audioFiles.Copy(audio);
    m_cameraFiles.Copy(camera);
    m_summaryFile = summary;
    m_recordingFolder = folder;
    m_dataFolder = data;
    m_modifiedDataFolder = modified;
    m_temporaryFolder = temporary;
    return SE_NO_ERROR;
}

void QVXSorvaSession::Unload()
{
    // The result enumerators hold the streams, and the streams the recording
    // and its study: kept, they would keep the unloaded recording alive.
    m_searchResults.clear();
    m_streams.clear();
    m_study.Release();
    if (!m_guidText.IsEmpty())
        CImageLoader::ForgetThumbnails(m_guidText);
    // Release comes last because it may give up the final reference; no member may be used after
    // it.
    if (m_self)
        Release();
}

// Gathers the note paths of markers, tasks, segments and clips, then reports them to the project.
// The answer of GetEventAudioNotes can be ignored, as false means it added nothing.
void QVXSorvaSession::RegisterAudioNotes()
{
    if (!m_project)
        return;
    CStringArray paths;
    // Marker and task notes are named by file inside MOD_DATA\AudioNotes.
    GetEventAudioNotes(paths);
    for (const auto& segment : m_segments) {
        if (segment->GetFlags() & CSessionAnnotation::FlagAudioNote) {
            CString path;
            segment->GetAudioNotePath(path);
            if (!path.IsEmpty())
                paths.Add(path);
        }
    }
    for (const auto& clip : m_movieClips)
        if (clip->AudioNoteExists())
            paths.Add(clip->GetAudioNotePath());
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        m_project->AddAudioNoteInUse(paths[i]);
}

// Appends to paths without clearing it. False means there are no streams to ask; true is given
// even when no note was found.
bool QVXSorvaSession::GetEventAudioNotes(CStringArray& paths) const
{
    // Markers and tasks both hand out their note's file name; the purge and
    // the registration take them from here alike.
    if (m_streams.empty())
        return false;
    const CString notes = JoinPath(m_modifiedDataFolder, kAudioNotesFolderName);
    for (const GUID& id : {GUID_MarkerEventStream, GUID_TaskEventStream}) {
        ITavexEventStream* stream = FindStream(id);
        if (!stream)
            continue;
        CComPtr<IEnumTavexEvent> events;
        if (FAILED(stream->EnumEvents(&events)) || !events)
            continue;
        for (;;) {
            // Declared inside the loop, so each pass starts with an empty pointer and the previous
            // event has been released.
            CComPtr<ITavexEvent> event;
            if (events->Next(1, &event, nullptr) != S_OK || !event)
                break;
            CComBSTR name;
            // Stays a failure when the event is neither a marker nor a task, so such an event adds
            // no path.
            HRESULT hr = E_NOINTERFACE;
            if (CComQIPtr<ITavexEventMarker> marker = event.p)
                hr = marker->GetAudioNotePath(&name);
            else if (CComQIPtr<ITavexEventTask> task = event.p)
                hr = task->GetAudioNotePath(&name);
            if (SUCCEEDED(hr) && name.Length() > 0)
                paths.Add(JoinPath(notes, CString(name.m_str)));
        }
    }
    return true;
}
