// A plain video into a new recording: copied into RO_DATA and given a session
// summary of its own, identified by its size and creation time.
#include "QVXSorvaSession.h"

#include "ManagerProject.h"
#include "VideoImport_p.h"

#include <config/QVXSorvaStudyConfig.h>
#include <controls/ProgressScope.h>
#include <media/facts/MediaNames.h>
#include <media/facts/QVXDShowFacts.h>
#include <platform/com/Bstr.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/MediaType.h>
#include <platform/win/Archive.h>
#include <platform/win/File.h>
#include <platform/win/FileCopy.h>
#include <platform/win/FileSystem.h>
#include <platform/win/Time.h>
#include <resources/manager/import_ids.h>
#include <utility/PathUtils.h>
#include <utility/XmlDocumentFile.h>

#include <QFileInfo>

#include <cstring>

namespace {

constexpr ULONGLONG kTicksPerSecond = 10000000;

// Builds the value byte by byte, lowest first, so p needs no alignment: 10 02 00 00 gives 0x210.
// The caller must have checked that four bytes are there.
DWORD Read32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
ULONGLONG Read64(const BYTE* p)
{
    return ULONGLONG(Read32(p)) | ULONGLONG(Read32(p + 4)) << 32;
}

// Carries the progress scope through CopyFileExW's untyped data pointer; it has to live until that
// call returns.
struct CopyProgress {
    CProgressScope* scope;
};

// Called by CopyFileExW during the copy. PROGRESS_CANCEL makes the copy fail with
// ERROR_REQUEST_ABORTED, which ImportVideo reports as SE_IMPORT_CANCELLED.
DWORD CALLBACK_Progress(LONGLONG total, LONGLONG done, LONGLONG, LONGLONG, DWORD, DWORD, HANDLE, HANDLE, LPVOID data)
{
    auto* progress = static_cast<CopyProgress*>(data);
    if (progress->scope->IsCancelled())
        return PROGRESS_CANCEL;
    // An empty file has a total of 0 and must not reach the division; 300 of 1200 bytes give 25.
    if (total > 0)
        progress->scope->SetPercent(int(done * 100 / total));
    return PROGRESS_CONTINUE;
}

// Takes both values from the directory entry, without opening the video. The size joins two
// halves: a high part of 1 and a low part of 0 mean 4 GiB.
bool CreationFileTime(LPCWSTR path, FILETIME& creation, ULONGLONG& size)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    creation = data.ftCreationTime;
    size = ULONGLONG(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return true;
}

MediaDetectorFactory& DetectorFactory()
{
    static MediaDetectorFactory factory;
    return factory;
}

// The system filters are registered whichever detector is used, before it is created.
HRESULT CreateMediaDetector(IMediaDet** det)
{
    tavex::dshow::RegisterSystemFilters();
    if (DetectorFactory())
        return DetectorFactory()(det);
    return tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, __uuidof(IMediaDet), reinterpret_cast<void**>(det));
}

} // namespace

void SetMediaDetectorFactoryForTesting(MediaDetectorFactory factory)
{
    DetectorFactory() = std::move(factory);
}

// Besides answering identity and hasAudio, this fills m_hardware, which ImportVideo later writes
// into the summary. The identity is set only on success, but hasAudio and m_hardware may have
// changed even when the answer is false.
bool QVXSorvaSession::ProbeVideoFile(LPCWSTR path, GUID& identity, bool& hasAudio)
{
    hasAudio = false;
    if (!path || !QFileInfo::exists(CString(path).qt()))
        return false;
    CComPtr<IMediaDet> det;
    if (FAILED(CreateMediaDetector(&det)) || !det || FAILED(PutMediaDetFilename(det, SysAllocString(path))))
        return false;
    LONG streams = 0;
    if (FAILED(det->get_OutputStreams(&streams)) || streams <= 0)
        return false;
    bool video = false;
    for (LONG i = 0; i < streams; ++i) {
        AM_MEDIA_TYPE mt{};
        // A stream that cannot be read is passed over, and the others still decide the result.
        if (FAILED(det->put_CurrentStream(i)) || FAILED(det->get_StreamMediaType(&mt)))
            continue;
        if (mt.majortype == MEDIATYPE_Audio) {
            hasAudio = true;
            // 18 bytes is a full WAVEFORMATEX, whose first two bytes hold the format tag, low byte
            // first: 55 00 gives 0x0055. A later audio stream replaces the tag, whereas only the
            // first video stream counts.
            if (mt.formattype == FORMAT_WaveFormatEx && mt.cbFormat >= 18 && mt.pbFormat)
                m_hardware.m_audio.SetFormatFromAcmTag(mt.pbFormat[0] | mt.pbFormat[1] << 8);
        } else if (mt.majortype == MEDIATYPE_Video && !video) {
            video = true;
            // Offset of biCompression in the format block. The bitmap header starts at 48 in
            // VIDEOINFOHEADER and at 72 in VIDEOINFOHEADER2, and the field lies 16 bytes into it,
            // giving 64 and 88. The MPEG blocks begin with the same headers; the size tests keep
            // the reads below inside the block.
            int compressionAt = -1;
            if ((mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= 88) ||
                (mt.formattype == FORMAT_MPEGVideo && mt.cbFormat >= 104))
                compressionAt = 64;
            else if ((mt.formattype == FORMAT_VideoInfo2 && mt.cbFormat >= 112) ||
                     (mt.formattype == FORMAT_MPEG2Video && mt.cbFormat >= 136))
                compressionAt = 88;
            if (compressionAt >= 0 && mt.pbFormat) {
                m_hardware.m_screen.SetCodec(Read32(mt.pbFormat + compressionAt), true, mt.majortype, mt.subtype);
                // Both header kinds share their first 48 bytes, so the bit rate at 32 and the
                // frame time at 40 need no case of their own.
                m_hardware.m_screen.SetDataRate(Read32(mt.pbFormat + 32));
                const ULONGLONG perFrame = Read64(mt.pbFormat + 40);
                // Whole frames per second, rounded down: 400000 ticks a frame give 25, 333667 give
                // 29. A missing frame time gives 0 instead of a division by zero.
                m_hardware.m_screen.SetFrameRate(perFrame ? DWORD(kTicksPerSecond / perFrame) : 0, 1);
            } else {
                CString unknown;
                unknown.LoadString(IDS_UNKNOWN_CODEC);
                m_hardware.m_screen.SetCodecName(unknown);
                m_hardware.m_screen.SetFrameRate(0, 1);
            }
        }
        FreeMediaType(mt);
    }
    // Sound alone is not enough for a recording.
    if (!video)
        return false;
    FILETIME creation{};
    ULONGLONG size = 0;
    if (!CreationFileTime(path, creation, size))
        return false;
    // The size fills the first three fields from its high end: 0x123456789 gives 1, 0x2345 and
    // 0x6789. The creation time fills Data4. The same video therefore gets the same identity on a
    // second import, which is how duplicates are found; another layout would no longer match
    // recordings already imported.
    identity.Data1 = DWORD(size >> 32);
    identity.Data2 = WORD((size >> 16) & 0xFFFF);
    identity.Data3 = WORD(size & 0xFFFF);
    std::memcpy(identity.Data4, &creation.dwLowDateTime, 4);
    std::memcpy(identity.Data4 + 4, &creation.dwHighDateTime, 4);
    return true;
}

int QVXSorvaSession::ImportVideo(LPCWSTR path, const std::shared_ptr<QVXSorvaSession>& self)
{
    GUID identity = GUID_NULL;
    bool hasAudio = false;
    if (!ProbeVideoFile(path, identity, hasAudio))
        return m_status = SE_DAMAGED_FILE;
    // Checked before any folder is created or file copied, so a duplicate leaves nothing on disk.
    if (m_project && m_project->FindSession(identity))
        return m_status = SE_ALREADY_IMPORTED;
    SetGUID(identity);
    const CString projectFolder = m_project ? m_project->GetProjectFolder() : CString();
    if (projectFolder.IsEmpty() || !IsDirectory(projectFolder))
        return m_status = SE_INVALID_PROJECT_PATH;
    const int folders = CreateFolders(projectFolder, true);
    if (folders != SE_NO_ERROR)
        return m_status = folders;

    CProgressScope scope(1000);
    CString status;
    status.LoadString(IDS_EXTRACTING_RECORDING_FILES);
    scope.SetText(status);
    scope.SetPercent(0);
    scope.ShowCancelButton(true);

    const QFileInfo source(CString(path).qt());
    const CString fileName(source.fileName());
    const CString destination = m_dataFolder + u"/" + fileName;
    if (destination.GetLength() > MAX_PATH)
        return m_status = SE_READ_FAILED;
    CopyProgress progress{&scope};
    BOOL ok =
        CopyFileExW(path, destination, CALLBACK_Progress, &progress, nullptr, COPY_FILE_ALLOW_DECRYPTED_DESTINATION);
    // Tries again without the flag where it is rejected as a parameter. A cancelled copy has
    // another error code and is not started again.
    if (!ok && GetLastError() == ERROR_INVALID_PARAMETER)
        ok = CopyFileExW(path, destination, CALLBACK_Progress, &progress, nullptr, 0);
    if (!ok && GetLastError() != 0)
        return m_status = GetLastError() == ERROR_REQUEST_ABORTED ? SE_IMPORT_CANCELLED : SE_READ_FAILED;

    scope.SetPercent(0);
    m_summary.SetUUID(identity);
    const int dot = fileName.ReverseFind(u'.');
    const CString extension = dot >= 0 ? fileName.Mid(dot) : CString();
    // A name such as ".avi" is all extension and is refused. "a.b.avi" splits into "a.b" and
    // ".avi", and a name without a dot passes with an empty extension.
    if (extension.GetLength() == fileName.GetLength())
        return m_status = SE_CODE_51;
    m_summary.AddFileName(fileName.Left(dot >= 0 ? dot : fileName.GetLength()));
    m_summary.SetImportedVideoExt(extension);

    FILETIME creation{};
    ULONGLONG size = 0;
    if (!CreationFileTime(path, creation, size))
        return m_status = SE_READ_FAILED;
    scope.SetPercent(20);
    int hasVideo = 0, audio = 0, width = 0, height = 0, bits = 0;
    LONGLONG length = 0;
    double rate = 0;
    QVXDShowFacts::GetMediaInformation(path, &hasVideo, &audio, &length, &width, &height, &rate, &bits, nullptr, FALSE,
                                  nullptr);
    scope.SetPercent(40);
    // FILETIME counts 100-nanosecond ticks and the media length is added as it is: 50000000 puts
    // the stop five seconds after the start. A negative or unfilled length makes both times equal.
    const ULONGLONG start = ULONGLONG(creation.dwHighDateTime) << 32 | creation.dwLowDateTime;
    const ULONGLONG stop = start + ULONGLONG(std::max<LONGLONG>(length, 0));
    const FILETIME end{DWORD(stop & 0xFFFFFFFFu), DWORD(stop >> 32)};
    SYSTEMTIME startTime{}, endTime{};
    FileTimeToSystemTime(&creation, &startTime);
    FileTimeToSystemTime(&end, &endTime);
    m_summary.SetSessionStartTime(&startTime, 0);
    m_summary.SetSessionEndTime(endTime);
    _VID_REC_TIMES times;
    times.startTick = start;
    times.stopTick = stop;
    m_summary.AddVideoRecTimes(TRUE, times);
    m_summary.SetStartStopTimeResolution(kTicksPerSecond);

    QVXXmlString document;
    m_summary.WriteSection(document);
    // Only sound depends on the video; the other sources are written as switched off.
    m_settings.SetAudio(hasAudio ? 1 : 0, 0);
    m_settings.SetKeyboard(0, 0);
    m_settings.SetText(0, 0);
    m_settings.SetSysEvents(0, 0);
    m_settings.SetMouse(0, 0);
    m_settings.SetCamera(0, 0);
    m_settings.SetObserver(0, 0);
    m_settings.WriteSection(document);
    m_hardware.WriteSection(document);
    m_userFields.WriteSection(document);
    QVXSorvaStudyConfig study;
    study.WriteSection(document, FALSE);

    CFile file;
    if (!file.Open(m_dataFolder + u"/SessionSummary.xml", CFile::modeCreate | CFile::modeWrite))
        return m_status = SE_PROJECT_CANNOT_SAVE;
    try {
        // The archive buffers its output, so it is closed before the file. Both closes stay inside
        // the try, because a full disk may only show when the buffer is written.
        CArchive archive(&file, CArchive::store);
        archive << document;
        archive.Close();
        file.Close();
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and have to be deleted by the handler.
        e->Delete();
        return m_status = SE_PROJECT_CANNOT_SAVE;
    }
    scope.SetPercent(60);
    CString title, ext;
    SplitFileTitleAndExtension(path, &title, &ext);
    m_name = title;
    scope.SetPercent(80);
    const int opened = Open(identity, self);
    // Once the copy is over, the cancel button is not looked at until here, so a late cancel is
    // reported after the recording has been opened.
    if (opened == SE_NO_ERROR)
        return scope.IsCancelled() ? (m_status = SE_IMPORT_CANCELLED) : 0;
    return m_status = opened;
}
