// Opening a recording: the project file's "Session" element, the open with
// its progress, and the load of the summary, the sections, the media files,
// the saved items, survey edits and marker definitions.
#include <project/QVXSorvaSession.h>

#include <utility/FileItems.h>
#include <interfaces/HostServices.h>
#include <project/ManagerProject.h>
#include <controls/ProgressScope.h>
#include <project/RecordingFiles_p.h>
#include <project/TreeFolderList.h>

#include <config/MarkerMap.h>
#include <config/QVXSorvaneConfigBase.h>
#include <config/RecordingMarkers.h>

#include <platform/win/File.h>

#include <resources/manager/config_ids.h>
#include <resources/manager/project_ids.h>

#include <utility/PathUtils.h>
#include <utility/QVXXmlString.h>
#include <utility/XmlDocumentFile.h>

#include <algorithm>
#include <string>

using tavex::project::JoinPath;

namespace {

constexpr DWORD kLowestFormatVersion = 0x10000;
constexpr DWORD kHighestFormatVersion = 0x20000;
constexpr UINT kWorkKindMedia = PROGRESS_WORK_COPY_BYTES;
constexpr double kProgressUnitBytes = PROGRESS_UNIT_COPY_BYTES;

// Reads a whole document file; false when it cannot be opened or read.
bool ReadDocumentFile(LPCWSTR path, QVXXmlString& document)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    try {
        CArchive archive(&file, CArchive::load);
        archive >> document;
    } catch (CMemoryException*) {
        throw;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

// Sorted without regard to case, duplicates without regard to case dropped.
void SortUniqueNoCase(CStringArray& list)
{
    NormalizeFolderList(list, false);
}

CString OpeningTitle(const CString& name)
{
    CString title;
    title.Format(IDS_RECORDING_OPENING, name.GetString());
    return title;
}

} // namespace

bool QVXSorvaSession::ReadXml(QVXXmlString& document, const std::shared_ptr<QVXSorvaSession>& self)
{
    try {
        CString guidText;
        int cursor = 0;
        if (!document.FindElement(u"SessionGUID", guidText, cursor) || guidText.IsEmpty())
            return false;
        const std::string narrow = WideToUtf8(guidText);
        if (!SetGUIDFromString(narrow.c_str()))
            return false;
        CString name;
        cursor = 0;
        if (document.FindElement(u"SessionName", name, cursor) && !name.IsEmpty())
            m_name = QVXXmlString::UnescapeHtml(name);
        const CString projectFolder = m_project ? m_project->GetProjectFolder() : CString();
        const int created = CreateFolders(projectFolder, false);
        if (created != SE_NO_ERROR) {
            m_status = created;
            return false;
        }
        return Open(m_guid, self) == SE_NO_ERROR;
    } catch (CException* e) {
        e->Delete();
        m_status = SE_OUT_OF_MEMORY;
    } catch (...) {
        m_status = SE_OUT_OF_MEMORY;
    }
    return false;
}

namespace {

// The progress dialog refreshes faster while a recording opens; the period
// before comes back at every exit.
class RefreshPeriodDuringOpen
{
public:
    RefreshPeriodDuringOpen() : m_previous(SetProgressRefreshPeriod(150)) {}
    ~RefreshPeriodDuringOpen()
    {
        if (m_previous >= 1 && m_previous <= 1000)
            SetProgressRefreshPeriod(m_previous);
    }
    RefreshPeriodDuringOpen(const RefreshPeriodDuringOpen&) = delete;
    RefreshPeriodDuringOpen& operator=(const RefreshPeriodDuringOpen&) = delete;

private:
    int m_previous;
};

} // namespace

int QVXSorvaSession::Open(const GUID& guid, const std::shared_ptr<QVXSorvaSession>& self)
{
    CProgressScope scope(0);
    RefreshPeriodDuringOpen refresh;
    scope.SetTitle(OpeningTitle(m_name));
    scope.SetText(u"");
    scope.SetPercent(0);
    scope.ShowCancelButton(false);
    if (m_status == SE_NO_ERROR && (m_modified || m_surveyEdited)) {
        m_status = SE_NEEDS_SAVE;
        return m_status;
    }
    if (m_recordingFolder.IsEmpty()) {
        if (m_guid != GUID_NULL) {
            m_status = SE_INVALID_STATE;
            return m_status;
        }
        const CString projectFolder = m_project ? m_project->GetProjectFolder() : CString();
        if (projectFolder.IsEmpty() || !IsDirectory(projectFolder)) {
            m_status = SE_INVALID_PROJECT_PATH;
            return m_status;
        }
        if (!SetGUID(guid)) {
            m_status = SE_NAME_GUID;
            return m_status;
        }
        const int created = CreateFolders(projectFolder, false);
        if (created != SE_NO_ERROR) {
            m_status = created;
            return m_status;
        }
    }
    scope.AddWork(kWorkKindMedia, static_cast<double>(GetFolderSize(m_dataFolder, TRUE)) / kProgressUnitBytes);
    scope.SetPercent(3);
    const int loaded = Load();
    if (loaded != SE_NO_ERROR) {
        m_status = loaded;
        return m_status;
    }
    SortUniqueNoCase(m_appNames);
    scope.SetPercent(80);
    SortUniqueNoCase(m_windowClasses);
    scope.SetPercent(84);
    ClassifyWindowClasses();
    scope.SetPercent(88);
    LoadEventStreams(scope);
    AssignAttributeColumns();
    RegisterAudioNotes();
    scope.SetPercent(100);
    m_self = self;
    AddRef();
    return SE_NO_ERROR;
}

int QVXSorvaSession::Load()
{
    try {
        CProgressScope scope(1000);
        scope.SetTitle(OpeningTitle(m_name));
        scope.SetText(u"");
        m_status = SE_NOT_OPEN;
        if (m_dataFolder.IsEmpty())
            return m_status = SE_PATHS_NOT_SET;
        // A second load finds the media again rather than listing them twice.
        m_screenFiles.RemoveAll();
        m_audioFiles.RemoveAll();
        m_cameraFiles.RemoveAll();
        m_missingMedia.RemoveAll();
        m_summaryFile.Empty();
        m_presentKinds = 0;
        CString summaryPath = JoinPath(m_dataFolder, kSummaryFileName);
        if (!tavex::project::ResolveInFolder(summaryPath) || IsDirectory(summaryPath)) {
            AddMissingFile(summaryPath);
            return m_status = SE_FILES_MISSING;
        }
        scope.SetPercent(6);
        QVXXmlString summaryDoc;
        if (!ReadDocumentFile(summaryPath, summaryDoc))
            return m_status = SE_FIND_GUID;
        CStringArray baseNames;
        int result = LoadSummaryAndSections(summaryDoc, baseNames);
        if (result != SE_NO_ERROR)
            return m_status = result;
        LoadSurveyAnswers(summaryDoc);
        DWORD rate = 0, scale = 0, unit = 0;
        m_hardware.m_screen.GetFrameRate(rate, scale, unit);
        if (scale != 0 && rate != 0)
            m_frameDuration = 1000.0 / (static_cast<double>(rate) / static_cast<double>(scale));
        scope.SetPercent(21);
        result = SplitMediaStreams(baseNames);
        if (result != SE_NO_ERROR)
            return m_status = result;
        CollectMediaFiles(baseNames, KindSummary);
        scope.SetPercent(24);
        CollectMediaFiles(baseNames, KindScreen);
        scope.SetPercent(27);
        DWORD option = 0;
        if (m_settings.GetAudio(option) && option) {
            scope.SetPercent(30);
            CollectMediaFiles(baseNames, KindAudio);
            scope.SetPercent(33);
        }
        if (m_settings.GetCamera(option) && option) {
            CollectMediaFiles(baseNames, KindCamera);
            scope.SetPercent(36);
        }
        if (!m_missingMedia.IsEmpty())
            return m_status = SE_FILES_MISSING;
        ComputeVideoTimes();
        ComputeSegmentDurations();
        result = LoadItems();
        if (result != SE_NO_ERROR)
            return m_status = result;
        RebuildAllTreeFolders();
        scope.SetPercent(68);
        m_status = SE_NO_ERROR;
        m_status = CheckScreenCodec();
        scope.SetPercent(78);
        m_studyParts = m_ownStudy.ReadXml(summaryDoc);
        if (!LoadMarkerDefinitionsFile() && !(m_studyParts & StudyPartMarkers))
            ApplyApplicationMarkerDefinitions();
        LoadInitialQuery();
        m_modified = false;
        return m_status;
    } catch (CMemoryException* e) {
        e->Delete();
        return m_status = SE_OUT_OF_MEMORY;
    } catch (CException* e) {
        // Anything else a damaged document raises counts as unreadable.
        e->Delete();
        return m_status = SE_FIND_GUID;
    } catch (const std::bad_alloc&) {
        return m_status = SE_OUT_OF_MEMORY;
    }
}

int QVXSorvaSession::LoadSummaryAndSections(QVXXmlString& summaryDoc, CStringArray& baseNames)
{
    if (m_summary.ReadSection(summaryDoc, TRUE) != 0)
        return SE_FIND_GUID;
    CString summaryGuid;
    m_summary.GetUUIDString(summaryGuid);
    if (summaryGuid != m_guidText)
        return SE_VALIDATE_GUID;
    m_formatVersion = QVXSorvaneConfigBase::ReadFileVersion(summaryDoc);
    if (m_formatVersion < kLowestFormatVersion || m_formatVersion > kHighestFormatVersion)
        return SE_UNSUPPORTED_VERSION;
    m_summary.GetApplicationNames(m_appNames, TRUE);
    if (m_project) {
        for (INT_PTR i = 0; i < m_appNames.GetSize(); ++i)
            m_project->AppNameToAlias(m_appNames[i]);
    }
    m_windowClasses.RemoveAll();
    m_summary.GetWndClassNames(m_windowClasses, FALSE);
    m_summaryDuration = m_summary.GetSessionDuration() * 10000;
    if (m_userFields.ReadSection(summaryDoc, FALSE) != 0)
        return SE_FIND_GUID;
    if (m_userFields.GetFieldCount() > 0) {
        CString name;
        m_userFields.GetField(0, name, m_description);
        CString expected;
        expected.LoadString(IDS_USER_FIELD_DESCRIPTION);
        if (name != expected)
            m_description.Empty();
    }
    m_summary.GetFileNames(baseNames);
    if (baseNames.IsEmpty())
        return SE_INVALID_CONTENT;
    if (m_settings.ReadSection(summaryDoc, TRUE) != 0)
        return SE_CONFIG_FILE;
    if (m_hardware.ReadSection(summaryDoc, TRUE) != 0)
        return SE_HW_CONFIG_FILE;
    return SE_NO_ERROR;
}

void QVXSorvaSession::LoadSurveyAnswers(QVXXmlString& summaryDoc)
{
    QVXXmlString editsDoc;
    QVXXmlString* source = &summaryDoc;
    CString editsPath = JoinPath(m_modifiedDataFolder, kSurveyEditsFileName);
    if (!m_modifiedDataFolder.IsEmpty() && tavex::project::ResolveInFolder(editsPath)) {
        // The edits file stands for the answers even when it holds none.
        if (!ReadDocumentFile(editsPath, editsDoc))
            return;
        source = &editsDoc;
    }
    QVXXmlString answers;
    int cursor = 0;
    if (!source->FindElement(u"UserSurveyAnswer", answers, cursor))
        return;
    std::int32_t count = 0;
    int countCursor = 0;
    if (!answers.ReadValue(u"Count", count, countCursor, 2))
        return;
    // The answers read replace those held, so a second load does not
    // repeat them.
    std::vector<CBaseConfigItemAnswer> read;
    int itemCursor = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        QVXXmlString item;
        if (!answers.FindElement(u"Item", item, itemCursor))
            break;
        CBaseConfigItemAnswer answer;
        if (answer.ReadXml(item))
            read.push_back(answer);
    }
    m_answers = std::move(read);
}

int QVXSorvaSession::LoadItems()
{
    const CString base = JoinPath(m_modifiedDataFolder, m_guidText);
    CString path = base + u".bmkf";
    if (FileExists(path))
        LoadTreeFolders(path, KindMarkers);
    path = base;
    ReplaceExtension(path, u"seg");
    if (FileExists(path) && LoadItemFile(path, KindSegments) != SE_NO_ERROR)
        return SE_LOAD_SEGMENTS;
    path = base + u".ttkf";
    if (FileExists(path))
        LoadTreeFolders(path, KindTasks);
    path = base;
    ReplaceExtension(path, u"smc");
    if (FileExists(path) && LoadItemFile(path, KindVideoClips) != SE_NO_ERROR)
        return SE_LOAD_VIDEO_CLIPS;
    path = base + u".smcf";
    if (FileExists(path))
        LoadTreeFolders(path, KindVideoClips);
    return SE_NO_ERROR;
}

namespace {

// Reads one item list; false when the archive is damaged (the list is then
// emptied, so nothing half read stays).
template <class Item, class Make>
bool ReadItemList(CArchive& archive, std::vector<std::shared_ptr<Item>>& list, DWORD& schemaRead, Make make)
{
    DWORD schema = 0;
    archive >> schema;
    const DWORD_PTR count = archive.ReadCount();
    list.clear();
    schemaRead = schema;
    if (schema > QVXSorvaSession::kItemListSchema)
        return true;
    std::vector<std::shared_ptr<Item>> items;
    for (DWORD_PTR i = 0; i < count; ++i) {
        std::shared_ptr<Item> item = make();
        // Without the clip model the list cannot be read; it is left as it is.
        if (!item)
            AfxThrowArchiveException(CArchiveException::badClass);
        item->Serialize(archive, schema);
        items.push_back(std::move(item));
    }
    list = std::move(items);
    return true;
}

} // namespace

int QVXSorvaSession::LoadItemFile(LPCWSTR path, DWORD kind)
{
    if (!FileExists(path))
        return SE_INVALID_PATH;
    if (kind != KindMarkers && kind != KindSegments && kind != KindVideoClips)
        return SE_UNRECOGNIZED_DATA;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return SE_NO_ERROR;
    const CString projectFolder = m_project ? m_project->GetProjectFolder() : CString();
    try {
        CArchive archive(&file, CArchive::load);
        if (kind == KindSegments) {
            ReadItemList(archive, m_segments, m_segmentsSchemaRead, [] { return std::make_shared<CSessionSegment>(); });
            for (const auto& segment : m_segments)
                segment->SetAudioNoteBaseFolder(projectFolder);
        } else if (kind == KindVideoClips) {
            ReadItemList(archive, m_movieClips, m_movieClipsSchemaRead, [] { return MakeProjectMovieClip(nullptr); });
            for (const auto& clip : m_movieClips)
                clip->SetAudioNoteBaseFolder(projectFolder.IsEmpty() ? nullptr : projectFolder.GetString());
        }
    } catch (CMemoryException*) {
        throw;
    } catch (CException* e) {
        // A damaged file fails the load with the kind's code.
        e->Delete();
        return kind == KindSegments ? SE_LOAD_SEGMENTS : SE_LOAD_VIDEO_CLIPS;
    }
    return SE_NO_ERROR;
}

int QVXSorvaSession::LoadTreeFolders(LPCWSTR path, DWORD kind)
{
    if (!FileExists(path))
        return SE_INVALID_PATH;
    CStringArray* list = TreeFolderList(kind);
    if (!list)
        return SE_UNRECOGNIZED_DATA;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return SE_NO_ERROR;
    // The list takes the count read, then each entry in turn.
    constexpr DWORD_PTR kNoCount = ~DWORD_PTR(0);
    DWORD_PTR count = kNoCount;
    CStringArray read;
    try {
        CArchive archive(&file, CArchive::load);
        ReadFolderListEntries(archive, read, &count);
    } catch (CMemoryException*) {
        throw;
    } catch (CException* e) {
        // What was read stays, the rest of the count empty; a count past the
        // archive's short form (0xFFFF entries) is not padded, so a damaged
        // one costs no huge list.
        e->Delete();
        if (count == kNoCount)
            return SE_NO_ERROR;
        if (count < 0xFFFF)
            read.SetSize(INT_PTR(count));
        list->Copy(read);
        return SE_NO_ERROR;
    }
    list->Copy(read);
    NormalizeFolderList(*list, true);
    return SE_NO_ERROR;
}

bool QVXSorvaSession::LoadMarkerDefinitionsFile()
{
    CString path = JoinPath(m_modifiedDataFolder, kMarkerDefinitionsFileName);
    if (m_modifiedDataFolder.IsEmpty() || !tavex::project::ResolveInFolder(path))
        return false;
    CMarkerMap markers;
    if (markers.LoadFromFile(path, false) != 0)
        return false;
    return !m_ownStudy.SetMarkerMap(markers);
}

bool QVXSorvaSession::ApplyApplicationMarkerDefinitions()
{
    const IProjectShell* shell = GetProjectHost().shell;
    const CRecordingMarkers* list = shell ? shell->GetApplicationMarkers() : nullptr;
    if (!list)
        return false;
    const CRecordingMarkers& source = *list;
    CMarkerMap markers;
    markers.RemoveAll();
    if (source.GetCount() <= 27) {
        LONG added = 0;
        for (INT_PTR i = 0; i < source.GetCount(); ++i) {
            const WCHAR symbol = source.GetSymbolAt(i);
            if (symbol == 0xFFFF)
                return false;
            const WCHAR name[2] = {symbol, 0};
            const DWORD type = MarkerTypeFromName(name);
            CString description;
            if (!source.GetDescriptionAt(i, description))
                return false;
            if (description.IsEmpty())
                continue;
            description.Replace(u"\r\n", u"  ");
            _MARKER marker;
            marker.ListCtrlPosition = added++;
            marker.Definition = description;
            marker.ColorRef = 0x80FF;
            markers.SetAt(type, marker);
        }
    }
    return !m_ownStudy.SetMarkerMap(markers);
}
