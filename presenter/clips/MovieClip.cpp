/*
 * Implements the clip cut from a recording: a time range, the media files that cover it and the
 * trims at both ends. InitFromSelection picks the recording and range, and ReadRecordingMedia
 * turns them into file lists, segment times and trims, which GetSegmentMediaRange later reads
 * back. Serialize keeps all this in a fixed field order. EditProperties runs the installed editor
 * on a copy and takes it over only after acceptance. The editor, the storyboard test and the
 * selection source are process-wide hooks, and an empty hook is allowed.
 */
#include <presenter/clips/MovieClip.h>

#include <presenter/clips/TitleClip.h>

#include <interfaces/HostServices.h>
#include <media/facts/QVXDShowFacts.h>
#include <platform/win/AppProfile.h>
#include <platform/win/File.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/GdiObjects.h>
#include <interfaces/ProjectTrees.h>
#include <project/ManagerProject.h>
#include <project/ProjectChangeInfo.h>
#include <project/QVXSorvaSession.h>
#include <resources/manager/clips_ids.h>
#include <resources/manager/host_ids.h>
#include <resources/manager/package_ids.h>
#include <resources/manager/shell_ids.h>
#include <resources/manager/workspace_ids.h>
#include <utility/PathUtils.h>

#include <QPainter>

namespace {

// The stored default is found by this exact text; with another one, loading would fall back to 1,
// the original audio.
constexpr const WCHAR* kUseOriginalAudioEntry = u"Movie Clip Default - Use Original Audio";
constexpr int kTooltipNoteLength = 50;

// The three hooks live in function statics, built on first use, so installing one does not depend
// on the order in which other globals are initialised.
CMovieClip::Editor& ClipEditor()
{
    static CMovieClip::Editor editor;
    return editor;
}

CMovieClip::StoryboardTest& StoryboardTestHook()
{
    static CMovieClip::StoryboardTest test;
    return test;
}

CMovieClip::SelectedRecordingSource& SelectedRecordingHook()
{
    static CMovieClip::SelectedRecordingSource source;
    return source;
}

CString FormatTime(LONGLONG time)
{
    // Times are in 100-ns units, so 100000 of them make a hundredth of a second. 615000000 becomes
    // 6150 hundredths and shows as 0 hours, 1 minute, 1 second and 50 hundredths.
    const LONGLONG hundredths = time / 100000;
    CString text;
    text.Format(IDS_TIME_FORMAT, static_cast<int>(hundredths / 360000), static_cast<int>(hundredths / 6000 % 60),
                static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100));
    return text;
}

// The archive's array form of 64-bit times: the count, then the raw values.
void StoreTimes(CArchive& ar, const std::vector<LONGLONG>& times)
{
    ar.WriteCount(times.size());
    for (LONGLONG t : times)
        ar << t;
}

void LoadTimes(CArchive& ar, std::vector<LONGLONG>& times)
{
    times.clear();
    const DWORD_PTR count = ar.ReadCount();
    // The count comes from the archive, so it is checked against the element size before memory is
    // taken for it.
    ar.CheckCount(count, sizeof(LONGLONG));
    times.resize(count);
    for (LONGLONG& t : times)
        ar >> t;
}

// Low half first, then high: 0x100000002 is stored as 2 and 1. The unsigned casts keep a negative
// value's bit pattern, so LoadSplit returns it unchanged.
void StoreSplit(CArchive& ar, LONGLONG value)
{
    ar << static_cast<DWORD>(static_cast<ULONGLONG>(value) & 0xFFFFFFFF)
       << static_cast<DWORD>(static_cast<ULONGLONG>(value) >> 32);
}

LONGLONG LoadSplit(CArchive& ar)
{
    DWORD low = 0, high = 0;
    ar >> low >> high;
    return static_cast<LONGLONG>((static_cast<ULONGLONG>(high) << 32) | low);
}

// The stored form of a full media path: from the recording's folder marker
// on, with backslashes as the documents keep them.
CString StoredPath(const CString& full, const CString& marker)
{
    // With the marker "\Rec\Data\", "C:/Work/Rec/Data/a.avi" is kept as "\Rec\Data\a.avi". Slashes
    // are turned first because the marker is written with backslashes. A path without the marker
    // is kept whole.
    CString path = full;
    path.Replace(u"/", u"\\");
    const int at = path.Find(marker);
    return at >= 0 ? path.Mid(at) : path;
}

// Compares whole path parts, so "\Rec\..\a.avi" is caught while "\Rec\a..b.avi" is not.
bool StepsOutside(const CString& stored)
{
    CString path = stored;
    path.Replace(u"/", u"\\");
    int from = 0;
    // The bound includes the length itself, so the part behind a final backslash is looked at too;
    // an empty path makes one pass over an empty part.
    while (from <= path.GetLength()) {
        int next = path.Find(u'\\', from);
        if (next < 0)
            next = path.GetLength();
        if (path.Mid(from, next - from) == u"..")
            return true;
        from = next + 1;
    }
    return false;
}

} // namespace

// The name and type text come from the resources, and the audio choice from the profile. A given
// recording sets only the identity; the media stay empty until ReadRecordingMedia runs.
CMovieClip::CMovieClip(const GUID* recording) : m_pip(kSettingsSection)
{
    LoadUseOriginalAudioDefault();
    m_name.LoadString(IDS_VIDEO_CLIP_NAME);
    m_typeText.LoadString(IDS_VIDEO_CLIP_TYPE);
    if (recording)
        m_recording = *recording;
}

// IProjectClip is a virtual base, which the most derived class constructs, so it is named here
// besides CClipBase. The assignment then fills in the movie fields.
CMovieClip::CMovieClip(const CMovieClip& other) : IProjectClip(other), CClipBase(other), IProjectMovieClip(other)
{
    *this = other;
}

CMovieClip& CMovieClip::operator=(const CMovieClip& other)
{
    if (this == &other)
        return *this;
    // The base assignment leaves the thumbnail alone, so this one drops it at the end. A field
    // added to the class must be added here too, since copying and taking over an edit both come
    // through this operator.
    CClipBase::operator=(other);
    m_segmentLengths = other.m_segmentLengths;
    m_screenFiles.Copy(other.m_screenFiles);
    m_cameraFiles.Copy(other.m_cameraFiles);
    m_audioFiles.Copy(other.m_audioFiles);
    m_screenStart = other.m_screenStart;
    m_cameraStart = other.m_cameraStart;
    m_screenStop = other.m_screenStop;
    m_cameraStop = other.m_cameraStop;
    m_startTrim = other.m_startTrim;
    m_endTrim = other.m_endTrim;
    std::copy(std::begin(other.m_reservedTimes), std::end(other.m_reservedTimes), m_reservedTimes);
    m_start = other.m_start;
    m_end = other.m_end;
    m_frameWidth = other.m_frameWidth;
    m_frameHeight = other.m_frameHeight;
    m_reservedSizes[0] = other.m_reservedSizes[0];
    m_reservedSizes[1] = other.m_reservedSizes[1];
    m_hasCamera = other.m_hasCamera;
    m_pip = other.m_pip;
    m_hasAudio = other.m_hasAudio;
    m_useOriginalAudio = other.m_useOriginalAudio;
    m_reservedValue = other.m_reservedValue;
    DeleteThumbnail();
    return *this;
}

// The audio note's length counts on top of the cut: a 3 s note with a range from 4 s to 25 s gives
// 24 s.
LONGLONG CMovieClip::GetDuration()
{
    return GetAudioNoteLength() + m_end - m_start;
}

bool CMovieClip::Serialize(CArchive& ar, DWORD schema)
{
    CClipBase::Serialize(ar, schema);
    if (ar.IsStoring()) {
        m_screenFiles.Serialize(ar);
        m_cameraFiles.Serialize(ar);
        m_audioFiles.Serialize(ar);
        m_pip.Serialize(ar);
        // The segment lengths come last of the five lists, so a reader of the older form can stop
        // after the first four.
        for (const auto* times : {&m_screenStart, &m_screenStop, &m_cameraStart, &m_cameraStop, &m_segmentLengths})
            StoreTimes(ar, *times);
        ar << static_cast<LONG>(m_hasCamera) << static_cast<LONG>(m_hasAudio) << static_cast<LONG>(m_useOriginalAudio)
           << m_reservedValue;
        // The order is part of the format: reserved times 1 and 0 are swapped, and the end trim
        // precedes the start trim. The loading branch must read in the same order.
        for (LONGLONG value : {m_reservedTimes[1], m_reservedTimes[0], m_reservedTimes[2], m_reservedTimes[3],
                               m_endTrim, m_startTrim, m_start, m_end})
            StoreSplit(ar, value);
        ar << static_cast<LONG>(m_frameWidth) << static_cast<LONG>(m_frameHeight)
           << static_cast<LONG>(m_reservedSizes[0]) << static_cast<LONG>(m_reservedSizes[1]);
        return true;
    }
    m_screenFiles.RemoveAll();
    m_cameraFiles.RemoveAll();
    m_audioFiles.RemoveAll();
    m_screenFiles.Serialize(ar);
    m_cameraFiles.Serialize(ar);
    m_audioFiles.Serialize(ar);
    m_pip.Serialize(ar);
    for (auto* times : {&m_screenStart, &m_screenStop, &m_cameraStart, &m_cameraStop})
        LoadTimes(ar, *times);
    m_segmentLengths.clear();
    // Schema 0x10100 is above the limit and reads the lengths; 0x100FF has none, and reading them
    // there would shift every later field.
    if (schema > kClipSchemaNoSegments)
        LoadTimes(ar, m_segmentLengths);
    // The flags are stored as LONG, so they are read into LONG locals and only then put into the
    // members.
    LONG hasCamera = 0, hasAudio = 0, useOriginal = 0;
    ar >> hasCamera >> hasAudio >> useOriginal >> m_reservedValue;
    m_hasCamera = hasCamera;
    m_hasAudio = hasAudio;
    m_useOriginalAudio = useOriginal;
    m_reservedTimes[1] = LoadSplit(ar);
    m_reservedTimes[0] = LoadSplit(ar);
    m_reservedTimes[2] = LoadSplit(ar);
    m_reservedTimes[3] = LoadSplit(ar);
    m_endTrim = LoadSplit(ar);
    m_startTrim = LoadSplit(ar);
    m_start = LoadSplit(ar);
    m_end = LoadSplit(ar);
    LONG width = 0, height = 0, reserved0 = 0, reserved1 = 0;
    ar >> width >> height >> reserved0 >> reserved1;
    m_frameWidth = width;
    m_frameHeight = height;
    m_reservedSizes[0] = reserved0;
    m_reservedSizes[1] = reserved1;
    DeleteThumbnail();
    return true;
}

int CMovieClip::GetToolTipText(CString& text)
{
    CString note;
    if (m_textNote.IsEmpty())
        note.LoadString(IDS_CLIP_NOTE_NONE);
    else
        note = TruncateNoteForDisplay(m_textNote, kTooltipNoteLength);
    // The length shown here is that of the cut alone, without the audio note that GetDuration
    // adds. The temporary strings live until the whole call ends, so their pointers stay good
    // inside Format.
    text.Format(IDS_VIDEO_CLIP_TOOLTIP, note.GetString(), FormatTime(m_end - m_start).GetString(),
                FormatTime(m_start).GetString(), FormatTime(m_end).GetString());
    return text.GetLength();
}

HRESULT CMovieClip::GetTimeRange(VARIANT* start, VARIANT* end)
{
    return MakeTimeRange(m_start, m_end, start, end);
}

// Looked up by identity on each call rather than kept, so a clip holds no recording alive; null
// when no project is open or it lacks the recording.
std::shared_ptr<QVXSorvaSession> CMovieClip::FindRecording() const
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    return project ? project->FindSession(m_recording) : nullptr;
}

CString CMovieClip::ProjectFolder() const
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    return project ? project->GetProjectFolder() : CString();
}

// A stored path begins with the backslash of its folder marker, which joins it to the project
// folder. With no open project the folder part is empty, and a path with a ".." part gives an
// empty result.
CString CMovieClip::FullPath(const CString& stored) const
{
    if (StepsOutside(stored))
        return {};
    // The stored form keeps backslashes; the media layer takes native paths.
    return CString(NativePath(ProjectFolder() + stored));
}

// An index outside the list leaves the path untouched; a rejected stored path empties it. Both
// answer FALSE.
BOOL CMovieClip::GetScreenFilePath(int index, CString& path) const
{
    if (index < 0 || index >= m_screenFiles.GetSize())
        return FALSE;
    path = FullPath(m_screenFiles[index]);
    return path.IsEmpty() ? FALSE : TRUE;
}

std::unique_ptr<QImage> CMovieClip::GetScreenFrame() const
{
    const auto recording = FindRecording();
    return recording ? recording->GetScreenFrameBitmap(m_start) : nullptr;
}

std::unique_ptr<QImage> CMovieClip::GetCameraFrame() const
{
    const auto recording = FindRecording();
    return recording ? recording->GetCameraFrameBitmap(m_start) : nullptr;
}

// Starts from the screen frame at the clip's start and lays the camera frame over it when the PIP
// is shown. Without a recording or a screen frame, the placeholder from the resources stands in; a
// missing camera frame just leaves the screen picture.
std::unique_ptr<QImage> CMovieClip::CreateThumbnail()
{
    std::unique_ptr<QImage> screen = GetScreenFrame();
    if (!screen || screen->isNull())
        return std::make_unique<QImage>(LoadModuleImage(ImageKind::Png, IDB_VIDEO_CLIP_PLACEHOLDER));
    if (m_pip.IsShown()) {
        if (const std::unique_ptr<QImage> camera = GetCameraFrame(); camera && !camera->isNull()) {
            RECT place{0, 0, 0, 0};
            // The placement is worked out for the size read from the media file; a clip without
            // one, whose size is still 0, uses the size of the picture.
            const int w = m_frameWidth > 0 ? m_frameWidth : screen->width();
            const int h = m_frameHeight > 0 ? m_frameHeight : screen->height();
            m_pip.ToPixels(place, w, h);
            // The conversion replaces the image, so it must be done before the painter opens on
            // it.
            if (screen->format() != QImage::Format_ARGB32)
                *screen = screen->convertToFormat(QImage::Format_ARGB32);
            QPainter painter(screen.get());
            DrawImageWithOpacity(painter, *camera, place.left, place.top, place.right, place.bottom,
                                 m_pip.GetOpacity());
        }
    }
    return screen;
}

void CMovieClip::SetPIPPosition(const CPIPPosition& pip)
{
    // A clip without camera files keeps its old placement, and the new one is ignored.
    if (m_hasCamera)
        m_pip = pip;
    DeleteThumbnail();
}

void CMovieClip::LoadUseOriginalAudioDefault()
{
    m_useOriginalAudio = AfxGetAppProfile()->GetProfileInt(kSettingsSection, kUseOriginalAudioEntry, 1) != 0;
}

// Makes this clip's choice the default that later clips pick up in their constructor.
void CMovieClip::SaveUseOriginalAudioDefault() const
{
    AfxGetAppProfile()->WriteProfileInt(kSettingsSection, kUseOriginalAudioEntry, m_useOriginalAudio ? 1 : 0);
}

void CMovieClip::ReadRecordingMedia(LONGLONG start, LONGLONG end, QVXSorvaSession* recording,
                                    const std::shared_ptr<QVXSorvaSession>& owner)
{
    // The shared pointer built below points at the recording but shares the owner's count. With an
    // empty owner it holds nothing, so the recording must then outlive the call.
    if (!recording)
        return;
    // The owner keeps the recording alive; a plain pointer is lent.
    ReadRecordingMedia(start, end, std::shared_ptr<QVXSorvaSession>(owner, recording));
}

// Rebuilds the media lists for a range given in the recording's time. Answers 1 when done, 0
// without a recording or screen files; in the second case the lists are already cleared, but the
// range and trims keep their old values.
int CMovieClip::ReadRecordingMedia(LONGLONG start, LONGLONG end, const std::shared_ptr<QVXSorvaSession>& recording)
{
    if (!recording)
        return 0;
    m_screenFiles.RemoveAll();
    m_cameraFiles.RemoveAll();
    m_audioFiles.RemoveAll();
    m_segmentLengths.clear();
    m_screenStart.clear();
    m_screenStop.clear();
    m_cameraStart.clear();
    m_cameraStop.clear();
    m_frameWidth = m_frameHeight = 0;
    m_reservedSizes[0] = m_reservedSizes[1] = 0;

    CStringArray camera, screen, audio;
    recording->GetMediaFiles(QVXSorvaSession::KindCamera, camera);
    recording->GetMediaFiles(QVXSorvaSession::KindScreen, screen);
    recording->GetMediaFiles(QVXSorvaSession::KindAudio, audio);
    if (screen.IsEmpty())
        return 0;
    CString marker;
    marker.Format(u"\\%s\\%s\\", GetFileNameOfPath(recording->GetRecordingFolder()).GetString(),
                  QVXSorvaSession::kDataFolderName);

    m_start = start;
    m_end = end;
    m_hasCamera = camera.GetSize() > 0;
    m_hasAudio = audio.GetSize() > 0;
    // Hiding the PIP keeps CreateThumbnail from asking for a camera frame the recording does not
    // have.
    if (!m_hasCamera)
        m_pip.SetShown(FALSE);
    m_startTrim = m_endTrim = 0;
    {
        int bits = 0;
        double fps = 0;
        // The first screen file gives the frame size for the whole clip; the rate and bit depth
        // are not kept.
        QVXDShowFacts::GetVideoDimensions(screen[0], &m_frameWidth, &m_frameHeight, &fps, &bits);
    }

    // Newer recordings are described by segment lengths, older ones by start and stop times for
    // each file. Only one of the two sets is filled.
    const bool segmentLayout = recording->GetFormatVersion() >= kSegmentLayoutVersion;
    auto append = [&](int i, LONGLONG length) {
        m_screenFiles.Add(StoredPath(screen[i], marker));
        if (segmentLayout) {
            m_segmentLengths.push_back(length);
        } else {
            m_screenStart.push_back(recording->GetScreenVideoStartTime(i));
            m_screenStop.push_back(recording->GetScreenVideoStopTime(i));
        }
        // The audio and camera lists may be shorter than the screen list, so each is tested on its
        // own before its file is added.
        if (m_hasAudio && i < audio.GetSize())
            m_audioFiles.Add(StoredPath(audio[i], marker));
        if (m_hasCamera && i < camera.GetSize()) {
            m_cameraFiles.Add(StoredPath(camera[i], marker));
            if (!segmentLayout) {
                m_cameraStart.push_back(recording->GetCameraVideoStartTime(i));
                m_cameraStop.push_back(recording->GetCameraVideoStopTime(i));
            }
        }
    };
    LONGLONG segmentStart = 0;
    const LONGLONG S = start, E = end;
    for (int i = 0; i < screen.GetSize(); ++i) {
        const LONGLONG length = segmentLayout
                                    ? recording->GetSegmentDuration(i)
                                    : recording->GetScreenVideoStopTime(i) - recording->GetScreenVideoStartTime(i);
        // Segments are laid end to end from 0, and each takes in its start but not its end: with
        // 10 s segments, a clip starting at 10 s begins in the second.
        const LONGLONG segmentEnd = segmentStart + length;
        const bool startsHere = segmentStart <= S && S < segmentEnd;
        // The whole clip lies in one segment: 4 s to 8 s within the first 10 s gives a start trim
        // of 4 s and an end trim of 2 s.
        if (startsHere && E <= segmentEnd) {
            m_startTrim = S - segmentStart;
            m_endTrim = segmentEnd - E;
            append(i, length);
            break;
        }
        // The clip runs on past this segment. From 4 s to 25 s over three 10 s segments, the first
        // sets the start trim to 4 s, the second is added whole, and the third sets the end trim
        // to 5 s.
        if (startsHere) {
            m_startTrim = S - segmentStart;
            append(i, length);
        } else if (S < segmentStart && segmentStart <= E && E <= segmentEnd) {
            m_endTrim = segmentEnd - E;
            append(i, length);
            break;
        } else if (S < segmentStart && E > segmentEnd) {
            append(i, length);
        }
        segmentStart = segmentEnd;
    }
    DeleteThumbnail();
    return 1;
}

// The trims apply only to the outer segments. In the 4 s to 25 s example, the three ranges are 4
// to 10 s, 0 to 10 s and 0 to 5 s; with a single segment both trims apply to it.
void CMovieClip::GetSegmentMediaRange(int k, LONGLONG& mediaStart, LONGLONG& mediaStop) const
{
    const int count = static_cast<int>(m_segmentLengths.size());
    const LONGLONG length = k >= 0 && k < count ? m_segmentLengths[k] : 0;
    mediaStart = k == 0 ? m_startTrim : 0;
    mediaStop = k == count - 1 ? length - m_endTrim : length;
}

// EditProperties discards the working copy when this answers true, so an edit is noticed only if
// it changes something compared here.
bool CMovieClip::IsEqual(const CMovieClip& other) const
{
    if (this == &other)
        return true;
    return CClipBase::IsEqual(other) && m_screenFiles.GetSize() == other.m_screenFiles.GetSize() &&
           m_cameraFiles.GetSize() == other.m_cameraFiles.GetSize() &&
           m_audioFiles.GetSize() == other.m_audioFiles.GetSize() &&
           m_segmentLengths.size() == other.m_segmentLengths.size() &&
           m_screenStart.size() == other.m_screenStart.size() && m_screenStop.size() == other.m_screenStop.size() &&
           m_cameraStart.size() == other.m_cameraStart.size() && m_cameraStop.size() == other.m_cameraStop.size() &&
           m_hasCamera == other.m_hasCamera && m_hasAudio == other.m_hasAudio &&
           m_useOriginalAudio == other.m_useOriginalAudio && m_reservedValue == other.m_reservedValue &&
           m_pip == other.m_pip &&
           std::equal(std::begin(m_reservedTimes), std::end(m_reservedTimes), std::begin(other.m_reservedTimes)) &&
           m_startTrim == other.m_startTrim && m_endTrim == other.m_endTrim && m_start == other.m_start &&
           m_end == other.m_end && m_frameWidth == other.m_frameWidth && m_frameHeight == other.m_frameHeight &&
           m_reservedSizes[0] == other.m_reservedSizes[0] && m_reservedSizes[1] == other.m_reservedSizes[1];
}

// Answers IDCANCEL when there is no recording or editor or the user backs out, IDNO when nothing
// changed, and IDYES once the edit is taken over and announced. A given recording takes precedence
// over the clip's own identity.
int CMovieClip::EditProperties(const std::shared_ptr<QVXSorvaSession>& given, bool newClip)
{
    const StoryboardTest& test = StoryboardTestHook();
    const bool fromStoryboard = test ? test() : false;
    if (newClip && m_name.IsEmpty())
        m_name.LoadString(IDS_VIDEO_CLIP_NAME);
    const std::shared_ptr<QVXSorvaSession> recording = given ? given : FindRecording();
    const Editor& editor = ClipEditor();
    if (!recording || !editor)
        return IDCANCEL;
    // The editor works on a copy, so cancelling leaves this clip as it was. The copy outlives each
    // round of the loop, so after a No the dialog reopens with the user's entries.
    CMovieClip working(*this);
    for (;;) {
        if (editor(working, recording, fromStoryboard) != IDOK)
            return IDCANCEL;
        if (working.IsEqual(*this))
            return IDNO;
        // A folder the recording does not list is made only when the user
        // agrees; No goes back to the dialog.
        if (fromStoryboard || working.m_folder == m_folder ||
            recording->HasTreeFolder(working.m_folder, QVXSorvaSession::KindVideoClips))
            break;
        CString word, question;
        word.LoadString(IDS_VIDEO_CLIPS_WORD);
        question.Format(IDS_CREATE_FOLDER_QUESTION, word.GetString(), working.m_folder.GetString());
        if (AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
            break;
    }
    // Must be settled before the assignment, after which both folders are the same.
    const bool folderChanged = working.m_folder != m_folder;
    *this = working;
    recording->SetModified(true);
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (folderChanged) {
        if (project)
            project->BeginUpdate();
        if (project)
            project->NotifyListeners(ProjectChange::VideoClips);
        // The user has agreed to this folder, or the edit came from a storyboard, where no
        // question is asked. It must exist before the tree is rebuilt and the clip's node
        // selected.
        if (!recording->HasTreeFolder(m_folder, QVXSorvaSession::KindVideoClips))
            recording->AddTreeFolder(m_folder, QVXSorvaSession::KindVideoClips);
        // The clip's node moved to the new folder: the shown tree follows it.
        if (IProjectTreeView* tree = GetActiveProjectTree()) {
            tree->RebuildTree();
            tree->SelectItemNode(this);
        }
        // The same pointer is tested here as before BeginUpdate, so the two calls stay paired.
        if (project)
            project->EndUpdate();
    } else if (project) {
        project->NotifyListeners(fromStoryboard ? ProjectChange::StoryboardContent : ProjectChange::VideoClips);
    }
    return IDYES;
}

// Hands back the former hook so a caller can put it back later. An empty editor makes
// EditProperties answer IDCANCEL.
CMovieClip::Editor CMovieClip::SetEditor(Editor editor)
{
    Editor previous = std::move(ClipEditor());
    ClipEditor() = std::move(editor);
    return previous;
}

CMovieClip::SelectedRecordingSource CMovieClip::SetSelectedRecordingSource(SelectedRecordingSource source)
{
    SelectedRecordingSource previous = std::move(SelectedRecordingHook());
    SelectedRecordingHook() = std::move(source);
    return previous;
}

BOOL CMovieClip::InitFromSelection()
{
    const SelectedRecordingSource& source = SelectedRecordingHook();
    const std::shared_ptr<QVXSorvaSession> recording = source ? source() : nullptr;
    if (!recording)
        return FALSE;
    SetRecordingGUID(recording->GetGUID());
    LONGLONG start = 0, end = 0;
    // A selection of another recording's player means nothing here, and an
    // empty one would make a clip without length.
    if (IProjectPlayer* player = GetProjectHost().player; player && player->ShowsRecording(recording->GetGUID())) {
        start = player->GetSelectionStart();
        end = player->GetSelectionEnd();
    }
    // Also covers the case where no player shows this recording, as both times are then still 0;
    // the clip takes the full length.
    if (end <= start) {
        start = 0;
        end = recording->GetDuration(true);
    }
    return ReadRecordingMedia(start, end, recording) == 1 ? TRUE : FALSE;
}

CMovieClip::StoryboardTest CMovieClip::SetStoryboardTest(StoryboardTest test)
{
    StoryboardTest previous = std::move(StoryboardTestHook());
    StoryboardTestHook() = std::move(test);
    return previous;
}
