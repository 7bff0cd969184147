// The recording's media files: their names per segment and format version,
// the split of combined Windows Media files, the time base of each segment
// from the summary's tick stamps, durations, and the screen codec check.
#include <project/QVXSorvaSession.h>

#include <utility/FileItems.h>
#include <interfaces/HostServices.h>
#include <project/ManagerProject.h>
#include <controls/ProgressScope.h>
#include <project/RecordingFiles_p.h>
#include <project/WMVStreamSplit.h>

#include <media/facts/QVXDShowFacts.h>

#include <platform/dshow/DShow.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>

#include <resources/manager/project_ids.h>

#include <utility/ImageLoader.h>
#include <utility/PathUtils.h>

#include <QImage>

using tavex::project::IsPlainBaseName;
using tavex::project::JoinPath;
using tavex::project::ResolveInFolder;

namespace {

constexpr DWORD kAsfNamingVersion = 0x10100;
constexpr double kUnitsPerSecond = 10000000.0;
constexpr double kProgressUnitBytes = PROGRESS_UNIT_COPY_BYTES;
constexpr UINT kWorkKindMedia = PROGRESS_WORK_COPY_BYTES;

LONGLONG TicksToUnits(ULONGLONG ticks, ULONGLONG base, ULONGLONG frequency)
{
    // A summary without a tick frequency gives times 0, not a division by 0.
    if (frequency == 0)
        return 0;
    const double seconds = (static_cast<double>(ticks) - static_cast<double>(base)) / static_cast<double>(frequency);
    return static_cast<LONGLONG>(seconds * kUnitsPerSecond);
}

LONGLONG AtOrZero(const std::vector<LONGLONG>& values, UINT index)
{
    return index < values.size() ? values[index] : 0;
}

void ReportFileSize(CProgressScope& scope, LPCWSTR path)
{
    const ULONGLONG size = GetFileSize64(path, 0);
    if (size != 0)
        scope.CompleteWork(kWorkKindMedia, static_cast<double>(size) / kProgressUnitBytes);
}

} // namespace

int QVXSorvaSession::AddMissingFile(LPCWSTR path)
{
    if (!path || !*path)
        return -1;
    for (INT_PTR i = 0; i < m_missingMedia.GetSize(); ++i)
        if (m_missingMedia[i].CompareNoCase(path) == 0)
            return static_cast<int>(i);
    return static_cast<int>(m_missingMedia.Add(path));
}

void QVXSorvaSession::CollectMediaFiles(const CStringArray& baseNames, DWORD kind)
{
    CStringArray* list = nullptr;
    LPCWSTR ending = nullptr;
    const bool asf = m_formatVersion >= kAsfNamingVersion;
    switch (kind) {
    case KindCamera:
        list = &m_cameraFiles;
        ending = asf ? u"cam.asf" : u"cvd.avi";
        break;
    case KindScreen:
        list = &m_screenFiles;
        ending = asf ? u"scr.asf" : u"avi";
        break;
    case KindAudio:
        list = &m_audioFiles;
        ending = asf ? u"scr.asf" : u"wav";
        break;
    case KindSummary: {
        CString path = JoinPath(m_dataFolder, kSummaryFileName);
        if (ResolveInFolder(path)) {
            m_summaryFile = path;
            m_presentKinds |= KindSummary;
        } else {
            AddMissingFile(path);
        }
        return;
    }
    default:
        return;
    }
    CString importedExtension;
    if (kind != KindCamera) {
        if (m_summary.GetImportedVideoExt(importedExtension) != 0)
            return;
    }
    for (INT_PTR i = 0; i < baseNames.GetSize(); ++i) {
        const CString& baseName = baseNames[i];
        CString path = JoinPath(m_dataFolder, baseName);
        EnsureExtension(path, importedExtension.IsEmpty() ? ending : importedExtension.GetString());
        // A name that would leave the data folder is never looked up.
        if (IsPlainBaseName(baseName) && ResolveInFolder(path) && !IsDirectory(path)) {
            list->Add(path);
            m_presentKinds |= kind;
        } else {
            AddMissingFile(path);
        }
    }
}

int QVXSorvaSession::GetMediaFiles(DWORD kind, CStringArray& files) const
{
    files.RemoveAll();
    switch (kind) {
    case KindCamera:
        files.Copy(m_cameraFiles);
        break;
    case KindScreen:
        files.Copy(m_screenFiles);
        break;
    case KindAudio:
        files.Copy(m_audioFiles);
        break;
    case KindSummary:
        if (!m_summaryFile.IsEmpty() && FileExists(m_summaryFile))
            files.Add(m_summaryFile);
        break;
    default:
        break;
    }
    return static_cast<int>(files.GetSize());
}

std::unique_ptr<CWMVStreamSplit> QVXSorvaSession::MakeStreamSplitter()
{
    return std::make_unique<CWMVStreamSplit>();
}

int QVXSorvaSession::SplitMediaStreams(const CStringArray& baseNames)
{
    // Made only when a combined file is there: the splitter shows progress.
    std::unique_ptr<CWMVStreamSplit> made;
    auto splitter = [&]() -> CWMVStreamSplit& {
        if (!made) {
            made = MakeStreamSplitter();
            made->SetFileCount(static_cast<UINT>(baseNames.GetSize()));
        }
        return *made;
    };
    for (INT_PTR i = 0; i < baseNames.GetSize(); ++i) {
        if (!IsPlainBaseName(baseNames[i]))
            continue;
        CString source = JoinPath(m_dataFolder, baseNames[i]);
        EnsureExtension(source, u"cvd.asf");
        if (!ResolveInFolder(source) || IsDirectory(source))
            continue;
        int streamCount = 0;
        bool hasAudio = false;
        if (!CWMVStreamSplit::DetectStreams(source, streamCount, hasAudio))
            return SE_MEDIA_PARSE;
        // "Rec1.cvd.asf" becomes "Rec1.scr.asf" and "Rec1.cam.asf".
        CString screen = source.Left(source.GetLength() - 7);
        CString camera = screen;
        screen += u"scr.asf";
        camera += u"cam.asf";
        if (streamCount == 3 || (streamCount == 2 && !hasAudio)) {
            if (FAILED(splitter().Split(source, screen, camera)))
                return splitter().IsCancelled() ? SE_IMPORT_CANCELLED : SE_MEDIA_PARSE;
            SetFileAttributesW(screen, FILE_ATTRIBUTE_READONLY);
            SetFileAttributesW(camera, FILE_ATTRIBUTE_READONLY);
            SetFileAttributesW(source, FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(source))
                return SE_MEDIA_PARSE;
        } else if (streamCount == 1 || streamCount == 2) {
            SetFileAttributesW(source, FILE_ATTRIBUTE_NORMAL);
            if (!MoveFileExW(source, screen, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
                return SE_MEDIA_PARSE;
            SetFileAttributesW(screen, FILE_ATTRIBUTE_READONLY);
        } else {
            return SE_MEDIA_PARSE;
        }
    }
    return SE_NO_ERROR;
}

void QVXSorvaSession::ComputeVideoTimes()
{
    m_screenStart.clear();
    m_screenStop.clear();
    m_cameraStart.clear();
    m_cameraStop.clear();
    const ULONGLONG frequency = m_summary.GetStartStopTimeResolution();
    const INT_PTR screenStamps = m_summary.GetVideoRecTimeCount(TRUE);
    const INT_PTR cameraStamps = m_summary.GetVideoRecTimeCount(FALSE);
    for (INT_PTR i = 0; i < m_screenFiles.GetSize(); ++i) {
        // A summary with fewer stamps than files gives those segments 0.
        const ULONGLONG s = i < screenStamps ? m_summary.GetVideoRecTime(TRUE, TRUE, static_cast<int>(i)) : 0;
        const ULONGLONG e = i < screenStamps ? m_summary.GetVideoRecTime(TRUE, FALSE, static_cast<int>(i)) : 0;
        ULONGLONG base = s;
        if (i < m_cameraFiles.GetSize()) {
            const ULONGLONG c = i < cameraStamps ? m_summary.GetVideoRecTime(FALSE, TRUE, static_cast<int>(i)) : 0;
            const ULONGLONG d = i < cameraStamps ? m_summary.GetVideoRecTime(FALSE, FALSE, static_cast<int>(i)) : 0;
            base = c < s ? c : s;
            m_cameraStart.push_back(TicksToUnits(c, base, frequency));
            m_cameraStop.push_back(TicksToUnits(d, base, frequency));
        }
        m_screenStart.push_back(TicksToUnits(s, base, frequency));
        m_screenStop.push_back(TicksToUnits(e, base, frequency));
    }
}

void QVXSorvaSession::ComputeSegmentDurations()
{
    CProgressScope scope(1000);
    m_segmentDurations.assign(static_cast<std::size_t>(m_screenFiles.GetSize()), 0);
    for (INT_PTR i = 0; i < m_screenFiles.GetSize(); ++i) {
        ReportFileSize(scope, m_screenFiles[i]);
        LONGLONG d = QVXDShowFacts::GetMajorTypeLength(m_screenFiles[i], MEDIATYPE_Video);
        if (i < m_cameraFiles.GetSize()) {
            const LONGLONG camera = QVXDShowFacts::GetMajorTypeLength(m_cameraFiles[i], MEDIATYPE_Video);
            if (camera >= d)
                d = camera;
            ReportFileSize(scope, m_cameraFiles[i]);
        }
        if (i < m_audioFiles.GetSize()) {
            const LONGLONG audio = QVXDShowFacts::GetMajorTypeLength(m_audioFiles[i], MEDIATYPE_Audio);
            if (audio >= d)
                d = audio;
            if (m_audioFiles[i] != m_screenFiles[i])
                ReportFileSize(scope, m_audioFiles[i]);
        }
        m_segmentDurations[static_cast<std::size_t>(i)] = d;
    }
}

LONGLONG QVXSorvaSession::GetScreenVideoStartTime(UINT segment) const
{
    return AtOrZero(m_screenStart, segment);
}

LONGLONG QVXSorvaSession::GetCameraVideoStartTime(UINT segment) const
{
    return AtOrZero(m_cameraStart, segment);
}

LONGLONG QVXSorvaSession::GetScreenVideoStopTime(UINT segment) const
{
    return AtOrZero(m_screenStop, segment);
}

LONGLONG QVXSorvaSession::GetCameraVideoStopTime(UINT segment) const
{
    return AtOrZero(m_cameraStop, segment);
}

LONGLONG QVXSorvaSession::GetSegmentDuration(UINT segment) const
{
    return AtOrZero(m_segmentDurations, segment);
}

LONGLONG QVXSorvaSession::GetDuration(bool measure)
{
    if (!measure)
        return m_summaryDuration;
    if (m_mediaDuration != 0)
        return m_mediaDuration;
    if (IProjectPlayer* player = GetProjectHost().player) {
        if (player->ShowsRecording(m_guid)) {
            const LONGLONG length = player->GetPlayLength();
            if (length != 0) {
                m_mediaDuration = length;
                return length;
            }
        }
    }
    if (m_screenFiles.IsEmpty())
        return m_summaryDuration;
    LONGLONG sum = 0;
    for (INT_PTR i = 0; i < m_screenFiles.GetSize(); ++i) {
        int hasVideo = 0, hasAudio = 0, width = 0, height = 0, bitDepth = 0;
        LONGLONG length = 0;
        double frameRate = 0;
        if (SUCCEEDED(QVXDShowFacts::GetMediaInformation(m_screenFiles[i], &hasVideo, &hasAudio, &length, &width, &height,
                                                    &frameRate, &bitDepth, nullptr, FALSE, nullptr)))
            sum += length;
    }
    if (sum == 0)
        return m_summaryDuration;
    m_mediaDuration = sum;
    return sum;
}

double QVXSorvaSession::GetFrameRate(DWORD kind) const
{
    if (kind == KindCamera)
        return m_hardware.m_camera.GetFramesPerSecond();
    if (kind == KindScreen)
        return m_hardware.m_screen.GetFramesPerSecond();
    return 0;
}

CString QVXSorvaSession::GetCodecName(DWORD kind) const
{
    CString name;
    DWORD code = 0;
    if (kind == KindCamera) {
        if (const_cast<CCameraConfig&>(m_hardware.m_camera).GetCodec(&code, &name) != 0)
            name.Empty();
    } else if (kind == KindScreen) {
        if (const_cast<CScreenConfig&>(m_hardware.m_screen).GetCodec(&code, &name) != 0)
            name.Empty();
    } else if (kind == KindAudio) {
        name = m_hardware.m_audio.GetFormatName();
    }
    return name;
}

bool QVXSorvaSession::AskProceedWithoutCodec(const CString& codecName)
{
    CString what;
    what.LoadString(IDS_RECORDING_SCREEN_VIDEO);
    CString text;
    text.Format(IDS_RECORDING_CODEC_WARNING, codecName.GetString(), what.GetString());
    return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) != IDNO;
}

int QVXSorvaSession::CheckScreenCodec()
{
    CProgressScope scope(1000);
    if (m_screenFiles.IsEmpty())
        return SE_FILES_MISSING;
    DWORD code = 0;
    CString name;
    m_hardware.m_screen.GetCodec(&code, &name);
    bool found = code == 0;
    if (!found && m_project) {
        const CDSCodecInfoList& installed = m_project->GetInstalledVideoCompressors();
        for (std::size_t i = 0; i < installed.size() && !found; ++i)
            found = installed[i].m_name.CompareNoCase(name) == 0;
    }
    scope.SetPercent(71);
    if (found)
        return SE_NO_ERROR;
    // The time the user spends on the question is no work of the open.
    scope.PauseTiming();
    const bool proceed = AskProceedWithoutCodec(name);
    scope.ResumeTiming();
    return proceed ? SE_NO_ERROR : SE_SCREEN_CODEC;
}

CString QVXSorvaSession::FindSegmentFile(const CStringArray& files, LONGLONG time, LONGLONG* start)
{
    LONGLONG running = 0;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        const LONGLONG length = QVXDShowFacts::GetStreamLength(files[i]);
        if (running <= time && time < running + length) {
            if (start)
                *start = running;
            return files[i];
        }
        running += length;
    }
    return {};
}

namespace {

std::unique_ptr<QImage> FrameAt(const CStringArray& files, LONGLONG time)
{
    LONGLONG start = 0;
    const CString file = QVXSorvaSession::FindSegmentFile(files, time, &start);
    if (file.IsEmpty())
        return nullptr;
    return CImageLoader::GetThumbnail(file, static_cast<UINT>((time - start) / 10000), true);
}

} // namespace

std::unique_ptr<QImage> QVXSorvaSession::GetScreenFrameBitmap(LONGLONG time) const
{
    return FrameAt(m_screenFiles, time);
}

std::unique_ptr<QImage> QVXSorvaSession::GetCameraFrameBitmap(LONGLONG time) const
{
    return FrameAt(m_cameraFiles, time);
}
